/*
 * Checks scene objects through their transforms and scenes: conversion between local and world
 * space, re-parenting, facing, lookup by path, sibling order and scene loading. Each test gets a
 * new player and builds its own small hierarchy. Poses and parent links are read straight after a
 * change, with no frame stepped between. Only the scene test steps the player, before it checks
 * that the old scene's object is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "support/Near.h"

using namespace engine;

namespace {

using vtest::ExpectNear;

struct TransformFixture : ::testing::Test {
    Player player;
};

TEST_F(TransformFixture, WorldAndLocalRoundTrips) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // +z of a parent turned 90 degrees about y is +x; scale 2 doubles the offset.
    ExpectNear(child->transform()->position(), {3, 2, 3});
    // The child has no rotation of its own, so it faces where its parent does.
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    struct Case {
        Vector3 p;
    };
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{5, -1, 2}, Vector3{-3, 4, 0.5f}}) {
        ExpectNear(child->transform()->InverseTransformPoint(child->transform()->TransformPoint(p)), p);
        // The position is given in world space, so the parent's offset, turn and doubled scale
        // must be taken out before it is stored as a local value.
        child->transform()->SetPosition(p);
        ExpectNear(child->transform()->position(), p);
    }
    // A direction is only rotated and keeps its length, while a vector also takes the scale of 2.
    ExpectNear(parent->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->transform()->TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(TransformFixture, ReparentingKeepsOrDropsTheWorldPose) {
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 1, 1});
    b->transform()->SetRotation(Quaternion::Euler(10, 20, 30));
    Vector3 e = b->transform()->eulerAngles();
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 1, 1});
    // The angles pass through quaternions and A's frame and back, so they get a wider tolerance
    // than the position.
    ExpectNear(b->transform()->eulerAngles(), e, 1e-2f);
    b->transform()->SetParent(nullptr, false);
    // Dropping the world pose keeps the local values it had under A.
    Vector3 local = b->transform()->localPosition();
    ExpectNear(b->transform()->position(), local);
    // A parent inside one's own subtree is refused.
    b->transform()->SetParent(a->transform());
    a->transform()->SetParent(b->transform());
    // Accepting the parent would close a loop between A and B, and a walk up the parents would
    // never end.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

TEST_F(TransformFixture, LookAtAndEulerAngles) {
    GameObject* go = GameObject::Create("G");
    go->transform()->LookAt(Vector3{0, 0, -5});
    ExpectNear(go->transform()->forward(), {0, 0, -1});
    ExpectNear(go->transform()->eulerAngles(), {0, 180, 0}, 1e-3f);
    Quaternion before = go->transform()->rotation();
    go->transform()->LookAt(go->transform()->position());  // zero direction: unchanged
    EXPECT_EQ(go->transform()->rotation(), before);
    // A zero vector gives no direction to face, so this too must leave the rotation alone.
    go->transform()->SetForward(Vector3::zero());
    EXPECT_EQ(go->transform()->rotation(), before);
    struct Case {
        Vector3 in, out;
    };
    for (auto c :
         {Case{{0, -90, 0}, {0, 270, 0}}, Case{{30, 0, 0}, {30, 0, 0}}, Case{{-30, 0, 0}, {330, 0, 0}},
          Case{{10, 20, 30}, {10, 20, 30}}, Case{{0, 0, 360}, {0, 0, 0}}}) {
        // Angles come back wrapped into 0 up to but not including 360: -90 reads as 270, -30 as
        // 330 and 360 as 0.
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectNear(e, c.out, 1e-2f);
        EXPECT_GE(e.x, 0.f);
        EXPECT_LT(e.y, 360.f);
    }
}

TEST_F(TransformFixture, FindByPathAndSiblingOrder) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    GameObject* button = GameObject::Create("Button", panel->transform());
    GameObject* other = GameObject::Create("Other", panel->transform());
    // The path starts below the transform it is called on, so Canvas itself is not part of it.
    EXPECT_EQ(canvas->transform()->Find("Panel/Button"), button->transform());
    EXPECT_EQ(canvas->transform()->Find("Panel/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), button);
    // A bare name matches at any depth, while a path with slashes is followed from the root.
    EXPECT_EQ(GameObject::Find("Button"), button);
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), nullptr);  // inactive objects are not found
    EXPECT_EQ(canvas->transform()->Find("Panel/Button"), button->transform());  // but paths below are
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(panel->transform()->GetChild(0), other->transform());
    // Other now takes index 0 and pushes Button from 0 to 1.
    EXPECT_EQ(button->transform()->GetSiblingIndex(), 1);
    // An index past the last child gives null.
    EXPECT_EQ(panel->transform()->GetChild(5), nullptr);
}

TEST_F(TransformFixture, ScenesSingleAdditiveAndPersistent) {
    GameObject* keep = GameObject::Create("Keep");
    // Moves the object into the persistent scene, which has to happen before the single load below
    // for it to survive.
    GameObject::DontDestroyOnLoad(keep);
    GameObject* old = GameObject::Create("Old");
    Ref<GameObject> oldRef(old);
    Scene* add = SceneManager::CreateScene("Extra", "", LoadSceneMode::Additive);
    // Counts the scene that holds Old and the new one; the persistent scene is left out.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    Scene* single = SceneManager::CreateScene("Main", "Assets/Scenes/Main.scene", LoadSceneMode::Single);
    // A single load unloads additive scenes as well, and the old scene pointer can still be asked
    // about it.
    EXPECT_FALSE(add->isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), single);
    // A step of zero length lets pending destruction finish without moving time on.
    player.Step(0.f);
    EXPECT_TRUE(oldRef.IsNull());
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(keep->scene(), SceneManager::PersistentScene());
    GameObject* fresh = GameObject::Create("Fresh");
    // New objects go into the active scene, which the single load has just replaced.
    EXPECT_EQ(fresh->scene(), single);
}

}  // namespace
