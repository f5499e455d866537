// The placement footprint's colours (bounds by rounding, overlaps with buildings) and the shine.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "world/build/BuildCollider.h"
#include "world/build/BuildDataInstance.h"
#include "world/build/BuildMaterialAnim.h"
#include "world/fixture/WorldMapFixture.h"

using namespace worldtest;
using engine::Color;
using engine::Vector3;
using world::BuildCollider;

namespace {

// Moves the new building about in the build area and reads the footprint's state from isOut,
// colliders and its colour. Red means out of the square or overlapping a building, and green
// requires both to be false, so the tests change one condition at a time.
class PlacementTest : public WorldMap {
protected:
    PlacementTest() {
        building = Find("BuildArea/NewBuilding")->transform();
        engine::GameObject* fp = Find("BuildArea/NewBuilding/Base/Footprint");
        footprint = fp->GetComponent<BuildCollider>();
        fp->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Material::Create(nullptr, "Footprint"));
        // Enabled again, it paints its material.
        footprint->SetEnabled(false);
        footprint->SetEnabled(true);
    }
    // Reads the material the renderer itself draws with, which may be a copy of the shared one set
    // in the constructor.
    Color Colour() const { return footprint->meshRenderer->material()->color(); }
    /// Moves the building to `local` in the area and lets the trigger pass see it.
    void MoveTo(Vector3 local) {
        building->SetLocalPosition(local);
        Frames(2);
    }
    static constexpr Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

    engine::Transform* building = nullptr;
    BuildCollider* footprint = nullptr;
};

}  // namespace

TEST_F(PlacementTest, TheSquareIsTestedOnRoundedOffsets) {
    ASSERT_EQ(footprint->parent.Get(), building) << "the building is the footprint's grandparent";
    EXPECT_EQ(Colour(), kGreen);
    struct Case {
        Vector3 at;
        bool out;
    };
    // Offsets are rounded before the test and may reach 3 either way: 3.4 becomes 3 and is inside,
    // 3.5 becomes 4 and is out. The z axis follows the same rule, as (0.5, 3.5) shows.
    const Case cases[] = {
        {{3.4f, 0, 0}, false},   {{3.5f, 0, 0}, true},      {{-3.5f, 0, 0}, true}, {{-3.4f, 0, 0}, false},
        {{0.5f, 0, 3.5f}, true}, {{0.5f, 0, -3.4f}, false}, {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        MoveTo(c.at);
        EXPECT_EQ(footprint->isOut, c.out) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(Colour(), c.out ? kRed : kGreen);
        // No building is touched at these places, so the red comes from the square alone.
        EXPECT_TRUE(footprint->colliders.empty());
    }
    // The footprint's own offset counts too.
    footprint->transform()->SetLocalPosition({2, 0, 0});
    // The building's 1.5 would be inside by itself; with the footprint's 2 it makes 3.5, which
    // rounds to 4.
    MoveTo({1.5f, 0, 0});
    EXPECT_TRUE(footprint->isOut);
}

TEST_F(PlacementTest, AnOverlapKeepsTheFootprintRedUntilItEnds) {
    MoveTo({-2, 0, 3.5f});  // over the barracks and out of the square
    EXPECT_TRUE(footprint->isOut);
    EXPECT_EQ(footprint->colliders.size(), 1u);
    EXPECT_EQ(Colour(), kRed);
    // z 3 is inside the square again, so the overlap alone has to hold the red. A colour taken
    // from isOut only would turn green here.
    MoveTo({-2, 0, 3});  // back in, still over the barracks
    EXPECT_FALSE(footprint->isOut);
    EXPECT_EQ(Colour(), kRed);
    MoveTo({2, 0, 0});
    EXPECT_TRUE(footprint->colliders.empty());
    EXPECT_EQ(Colour(), kGreen) << "the exit turns it green";

    // Something that is no building does not count.
    engine::GameObject* rock = engine::GameObject::Create("Rock", Find("BuildArea")->transform());
    // The rock stands exactly where the footprint is, so they do touch; it is left off
    // kBuildingLayer, which depot is put on in the next test.
    rock->transform()->SetLocalPosition({2, 0, 0});
    rock->AddComponent<engine::BoxCollider>();
    Frames(2);
    EXPECT_TRUE(footprint->colliders.empty());
    EXPECT_EQ(Colour(), kGreen);
}

TEST_F(PlacementTest, TwoBuildingsMustBothLeave) {
    engine::GameObject* depot = engine::GameObject::Create("Depot", Find("BuildArea")->transform());
    depot->SetLayer(BuildCollider::kBuildingLayer);
    // The depot's box covers x -3 to -1 and z 3 to 5, so at (-2, 0, 3) the footprint touches it
    // and the barracks together.
    depot->transform()->SetLocalPosition({-2, 0, 4});
    depot->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
    MoveTo({-2, 0, 3});
    EXPECT_EQ(footprint->colliders.size(), 2u);
    EXPECT_EQ(Colour(), kRed);
    depot->transform()->SetLocalPosition({-40, 0, 0});
    Frames(2);
    // One exit removes one entry, and the red stays while another is left.
    EXPECT_EQ(footprint->colliders.size(), 1u);
    EXPECT_EQ(Colour(), kRed);

    // A building pulled down while touching stops overlapping as well.
    engine::Object::Destroy(Find("BuildArea/Barracks"));
    Frames(2);
    EXPECT_TRUE(footprint->colliders.empty());
    EXPECT_EQ(Colour(), kGreen);
}

TEST_F(PlacementTest, SwitchedOffTheFootprintHidesAndForgetsItsOverlaps) {
    MoveTo({-2, 0, 3});
    ASSERT_EQ(footprint->colliders.size(), 1u);
    // Forgetting the overlaps here matters because the building moves away while the footprint is
    // off; an old entry would keep it red when it is enabled again.
    footprint->SetEnabled(false);
    EXPECT_FALSE(footprint->meshRenderer->enabled());
    EXPECT_TRUE(footprint->colliders.empty());
    MoveTo({2, 0, 0});
    footprint->SetEnabled(true);
    EXPECT_TRUE(footprint->meshRenderer->enabled());
    EXPECT_EQ(Colour(), kGreen);
}

TEST_F(PlacementTest, TheShineFollowsTheCurveAndEndsAtZero) {
    world::BuildDataInstance* data = world::BuildDataInstance::Ins();
    ASSERT_NE(data, nullptr);
    engine::Material* model = engine::Material::Create(nullptr, "Model");
    Find("BuildArea/NewBuilding/Model")->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(model);
    // The shine runs on a component that the first call adds to the building. Later calls reuse it
    // and its material, so anim and shining stay valid to the end of the test.
    data->PlayBuildShinAnim(building->gameObject());
    auto* anim = building->GetComponent<world::BuildMaterialAnim>();
    ASSERT_NE(anim, nullptr) << "added on first use";
    ASSERT_NE(anim->m_material.Get(), nullptr);
    EXPECT_NE(anim->m_material.Get(), model) << "the renderer's own copy shines";
    engine::Material* shining = anim->m_material.Get();

    Frames(15);
    // 15 frames of 0.02 s make 0.3 s, half of the 0.6 s that the shine lasts.
    EXPECT_NEAR(anim->m_time, 0.3f, 1e-4f);
    EXPECT_NEAR(shining->GetFloat("_Metallic"), 1, 1e-3f) << "the curve's top";
    Frames(5);
    EXPECT_FLOAT_EQ(shining->GetFloat("_Metallic"), data->m_materialChgCure.Evaluate(anim->m_time));
    data->PlayBuildShinAnim(building->gameObject());
    EXPECT_EQ(anim->m_time, 0) << "a second call starts over";
    int frames = 0;
    // The limit of 100 ends the loop if the shine never stops, so the test fails on the count
    // instead of hanging. 0.6 s at 0.02 s a frame gives 30, with one frame allowed for rounding.
    while (anim->m_isPlay && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(shining->GetFloat("_Metallic"), 0);

    data->PlayBuildShinAnim(building->gameObject());
    // At 0.1 s the shine is still under way, so disabling must reset the material itself or the
    // model would keep a partial shine.
    Frames(5);
    anim->SetEnabled(false);
    EXPECT_EQ(shining->GetFloat("_Metallic"), 0);
    EXPECT_FALSE(anim->m_isPlay);

    // Unusable buildings are reported in the log, one message each, and the call returns without
    // throwing.
    data->PlayBuildShinAnim(Find("BuildArea/Barracks/Model"));
    EXPECT_EQ(Logged("has no model material on its first child"), 1);
    data->PlayBuildShinAnim(nullptr);
    EXPECT_EQ(Logged("PlayBuildShinAnim: the building is null"), 1);
}
