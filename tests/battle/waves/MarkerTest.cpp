/*
 * Builds small scenes from box slabs and checks what spawn and grid markers do when their object
 * is activated and when OnValidate runs. The marker is put together while its object is inactive,
 * so its child reference is set before activation. The tests then read the marker's position, the
 * hidden child and the values derived from the public fields.
 */
#include <gtest/gtest.h>

#include "battle/fixture/BattleFixture.h"
#include "battle/waves/GridPoint.h"
#include "battle/waves/SpawnerPoint.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

using namespace battletest;
using engine::Vector3;

namespace {

class MarkerTest : public BattleFixture {
protected:
    // The box is 20 by 1 by 20 around its center, so the top face lies 0.5 above center.y and the
    // slab covers x and z within 10 of it.
    engine::GameObject* Slab(const char* name, Vector3 center, const char* layer) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        return go;
    }
    waves::SpawnerPoint* Marker(Vector3 at, engine::GameObject** visual = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("SpawnerPoint");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        engine::GameObject* range = engine::GameObject::Create("range", go->transform());
        auto* p = go->AddComponent<waves::SpawnerPoint>();
        p->range_obj = range;
        go->SetActive(true);
        if (visual) *visual = range;
        return p;
    }
};

}  // namespace

TEST_F(MarkerTest, SpawnPointDropsOntoTheGround) {
    Slab("ground", {0, -0.5f, 0}, "Ground");  // top face at height 0
    Slab("roof", {0, 20, 0}, "Enemy");        // in the way, but not ground
    engine::GameObject* visual = nullptr;
    waves::SpawnerPoint* p = Marker({2, 40, 3}, &visual);
    const Vector3 at = p->transform()->position();
    EXPECT_NEAR(at.x, 2, 1e-5f);
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_NEAR(at.z, 3, 1e-5f);
    EXPECT_FALSE(visual->activeSelf()) << "the range visual is hidden in the battle";
    EXPECT_EQ(p->range, 1.5f);
    p->range = 3;
    p->OnValidate();
    EXPECT_EQ(visual->transform()->localScale().x, 3);
    EXPECT_EQ(visual->transform()->localScale().z, 3);
}

TEST_F(MarkerTest, SpawnPointWithoutGroundBelowKeepsItsPlace) {
    Slab("deep", {0, -950, 0}, "Ground");  // beyond the 1000 looked down from height 100
    waves::SpawnerPoint* p = Marker({30, 40, 0});
    EXPECT_EQ(p->transform()->position().y, 40);
    waves::SpawnerPoint* q = Marker({0, 40, 0});
    EXPECT_EQ(q->transform()->position().y, 40);
}

TEST_F(MarkerTest, GridPointLabel) {
    engine::GameObject* go = engine::GameObject::Create("GridPoint");
    go->SetActive(false);
    go->transform()->SetPosition({3, 7, 4});
    engine::GameObject* dot = engine::GameObject::Create("dot", go->transform());
    auto* g = go->AddComponent<waves::GridPoint>();
    g->objPoint = dot;
    go->SetActive(true);
    EXPECT_FALSE(dot->activeSelf());
    // 3 and 4 across give 5; with the height of 7 included the label would show about 8.6.
    g->OnValidate();
    EXPECT_EQ(g->radius, "距离:5") << "horizontal distance only";
    go->transform()->SetPosition({1, 0, 1});
    g->OnValidate();
    EXPECT_EQ(g->radius, "距离:1.4142135");
}
