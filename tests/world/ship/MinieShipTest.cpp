// Ship models in a fleet's slots: loads answered late, swaps, visibility, resets and returns to the pool.
#include <gtest/gtest.h>

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/ship/MinieShipCtrl.h"

using namespace worldtest;
using engine::GameObject;
using world::MinieShipCtrl;

namespace {

// Asks a fleet for ship models by slot number and follows each model from the pool into its slot
// and back. SetShipModel may be answered frames later, when the pool has loaded the prefab, so the
// tests run three frames before they look at m_modleDic. In between, a second call, a reset or a
// despawn can make the request outdated, and a late answer must then place nothing extra.
class ShipTest : public WorldMap {
protected:
    // ShipB has a position and a rotation of its own so that the swap test can tell whether
    // seating clears them. The base class is complete before the body runs, so Find can already be
    // used there.
    ShipTest()
        : WorldMap({{"ShipA.prefab", R"({"name": "ShipA"})"},
                    {"ShipB.prefab", R"({"name": "ShipB", "position": [5, 5, 5], "rotation": [0, 90, 0]})"},
                    {"Carrier.prefab", R"({"name": "Carrier", "components": [{"type": "MinieShipCtrl"}],
                                         "children": [{"name": "ship0"}, {"name": "ship1"}]})"}}) {
        fleet = Find("Fleet")->GetComponent<MinieShipCtrl>();
    }
    engine::Transform* Slot(int i) const { return fleet->transform()->Find("ship" + std::to_string(i)); }
    // The pool's mark on an instance: it names the pool and tells whether the instance is back in
    // it.
    static const Battle::PoolObject* Mark(GameObject* go) { return go->GetComponent<Battle::PoolObject>(); }

    MinieShipCtrl* fleet = nullptr;
};

}  // namespace

TEST_F(ShipTest, TwoCallsBeforeTheLoadPlaceOneModel) {
    fleet->SetShipModel(2, "ShipA");
    // Both requests wait for the same load. If each answer placed a model, the slot would end up
    // with two children.
    fleet->SetShipModel(2, "ShipA");
    EXPECT_TRUE(fleet->m_modleDic.empty()) << "the pool is still loading";
    Frames(3);
    ASSERT_EQ(fleet->m_modleDic.size(), 1u);
    GameObject* model = fleet->m_modleDic.at(2).Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Slot(2)->childCount(), 1);
    EXPECT_EQ(model->transform()->parent(), Slot(2));
    EXPECT_EQ(Mark(model)->poolName, "ShipA");

    fleet->SetShipModel(2, "ShipA");  // loaded now: answered inside the call, nothing changes
    EXPECT_EQ(fleet->m_modleDic.at(2).Get(), model);
    EXPECT_EQ(Slot(2)->childCount(), 1);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(ShipTest, ASwapReturnsTheOldModelAndSeatsTheNewOne) {
    fleet->SetShipModel(2, "ShipA");
    Frames(3);
    GameObject* a = fleet->m_modleDic.at(2).Get();
    fleet->SetShipModel(2, "ShipB");
    Frames(3);
    // The old pointer can still be read because a returned model is kept by the pool, not
    // destroyed.
    EXPECT_TRUE(Mark(a)->isPooled) << "A went back to the pool";
    GameObject* b = fleet->m_modleDic.at(2).Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Mark(b)->poolName, "ShipB");
    EXPECT_EQ(b->transform()->parent(), Slot(2));
    // The prefab stands at (5, 5, 5), turned by 90 degrees; in the slot both must be overwritten,
    // or the ship would sit beside it.
    EXPECT_EQ(b->transform()->localPosition(), engine::Vector3());
    EXPECT_EQ(b->transform()->localRotation(), engine::Quaternion::identity());
}

TEST_F(ShipTest, VisibilityIsTheSlotsAndResetsLeaveIt) {
    fleet->SetShipModel(1, "ShipA");
    Frames(3);
    GameObject* model = fleet->m_modleDic.at(1).Get();
    fleet->SetShipModelVisible(1, false);
    // Hiding acts on the slot object, so a model placed there later is hidden as well.
    EXPECT_FALSE(Slot(1)->gameObject()->activeSelf());
    EXPECT_FALSE(model->activeInHierarchy());
    EXPECT_TRUE(model->activeSelf()) << "the model itself is untouched";

    fleet->ResetAllModel();
    EXPECT_TRUE(fleet->m_modleDic.empty());
    EXPECT_TRUE(Mark(model)->isPooled);
    EXPECT_EQ(model->transform()->parent(), Slot(1)) << "returned where it stands";
    EXPECT_FALSE(Slot(1)->gameObject()->activeSelf()) << "the slot stays hidden";
    fleet->SetShipModelVisible(1, true);
    EXPECT_TRUE(Slot(1)->gameObject()->activeSelf());

    fleet->SetShipModelVisible(7, true);
    EXPECT_EQ(Logged("has no slot ship7"), 1);
}

TEST_F(ShipTest, ALoadAnsweredAfterAResetPlacesNothing) {
    fleet->SetShipModel(0, "ShipA");
    // No model is placed yet, so emptying the map is not enough: the reset must also make the
    // pending request void.
    fleet->ResetAllModel();
    Frames(3);
    EXPECT_TRUE(fleet->m_modleDic.empty());
    EXPECT_EQ(Slot(0)->childCount(), 0);

    // A pooled carrier sent home while its model loads takes no model into the pool.
    GameObject* carrierObj = Battle::EzPool::Spawn("Carrier", true);
    ASSERT_NE(carrierObj, nullptr);
    auto* carrier = carrierObj->GetComponent<MinieShipCtrl>();
    // ShipB has not been loaded in this test, so the request stays open. ShipA is loaded by now
    // and would be placed inside the call.
    carrier->SetShipModel(1, "ShipB");
    carrier->DespawnAll();
    EXPECT_TRUE(Mark(carrierObj)->isPooled);
    Frames(3);
    EXPECT_EQ(carrierObj->transform()->Find("ship1")->childCount(), 0);
    EXPECT_TRUE(carrier->m_modleDic.empty());
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(ShipTest, AModelThePoolCannotGiveLeavesTheSlotEmpty) {
    // No prefab of this name is registered. The failed load must leave no entry at all, not one
    // holding null.
    fleet->SetShipModel(0, "NoSuchShip");
    Frames(3);
    EXPECT_TRUE(fleet->m_modleDic.empty());
    EXPECT_EQ(Slot(0)->childCount(), 0);
    EXPECT_GE(Logged("NoSuchShip"), 1) << "the pool says why";

    fleet->SetShipModel(9, "ShipA");
    // The missing slot is reported inside the call, before any load could answer, and the frames
    // that follow place nothing.
    EXPECT_EQ(Logged("has no slot ship9"), 1);
    Frames(3);
    EXPECT_TRUE(fleet->m_modleDic.empty());
}
