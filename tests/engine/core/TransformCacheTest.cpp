// The cached world pose against the chain walk it replaced: every read must give the very floats that
// walking the parents on each call gave, whatever order changes and reads come in.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "support/Near.h"

using namespace engine;

namespace {

// The world pose worked out from the local values alone, the way the reads did before anything was kept.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Matrix4x4 matrix;
};

Walked Walk(const Transform* t) {
    if (!t->parent())
        return {t->localPosition(), t->localRotation(), t->localScale(),
                Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale())};
    const Walked up = Walk(t->parent());
    // TransformPoint still walks the chain level by level, so it is its own reference.
    return {t->parent()->TransformPoint(t->localPosition()), up.rotation * t->localRotation(),
            Vector3::Scale(up.scale, t->localScale()),
            up.matrix * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale())};
}

void ExpectSameAsWalk(const Transform* t, const std::string& where) {
    SCOPED_TRACE(where + ", object " + t->gameObject()->GetName());
    const Walked w = Walk(t);
    EXPECT_EQ(t->position(), w.position);
    EXPECT_EQ(t->rotation(), w.rotation);
    EXPECT_EQ(t->lossyScale(), w.scale);
    EXPECT_TRUE(t->localToWorldMatrix() == w.matrix);
    EXPECT_TRUE(t->worldToLocalMatrix() == w.matrix.Inverse());
    EXPECT_EQ(t->forward(), w.rotation * Vector3::forward());
}

using vtest::ExpectNear;

struct TransformCacheFixture : ::testing::Test {
    Player player;

    // A small deterministic generator of its own, so the sequence does not depend on the engine's.
    uint32_t seed = 12345;
    uint32_t Next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * float(Next() % 10000) / 10000.f; }
    Vector3 RandomVector(float lo, float hi) { return {Range(lo, hi), Range(lo, hi), Range(lo, hi)}; }
    Quaternion RandomRotation() { return Quaternion::Euler(RandomVector(-180, 180)); }
};

TEST_F(TransformCacheFixture, ReadsMatchTheChainWalkThroughAnyMixOfChangesAndReads) {
    // A forest of 12 objects, rotated and non-uniformly scaled, changed and re-parented at random with reads
    // of random objects in between, so some subtrees are cached and others stale at every step.
    std::vector<Transform*> all;
    for (int i = 0; i < 12; ++i) {
        Transform* parent = i == 0 || i == 6 ? nullptr : all[Next() % all.size()];
        GameObject* go = GameObject::Create("n" + std::to_string(i), parent);
        go->transform()->SetLocalPosition(RandomVector(-5, 5));
        go->transform()->SetLocalRotation(RandomRotation());
        go->transform()->SetLocalScale(RandomVector(0.5f, 2));
        all.push_back(go->transform());
    }
    using Op = std::function<void(Transform*)>;
    const std::vector<Op> ops = {
        [&](Transform* t) { t->SetLocalPosition(RandomVector(-5, 5)); },
        [&](Transform* t) { t->SetLocalRotation(RandomRotation()); },
        [&](Transform* t) { t->SetLocalScale(RandomVector(0.5f, 2)); },
        [&](Transform* t) { t->SetLocalEulerAngles(RandomVector(-90, 90)); },
        [&](Transform* t) { t->SetPosition(RandomVector(-10, 10)); },
        [&](Transform* t) { t->SetRotation(RandomRotation()); },
        [&](Transform* t) { t->SetEulerAngles(RandomVector(-90, 90)); },
        [&](Transform* t) { t->Translate(RandomVector(-1, 1), Next() % 2 == 0); },
        [&](Transform* t) { t->Rotate(RandomVector(-30, 30), Next() % 2 == 0); },
        [&](Transform* t) { t->RotateAround(RandomVector(-3, 3), Vector3::up(), Range(-45, 45)); },
        [&](Transform* t) { t->LookAt(RandomVector(-20, 20)); },
        [&](Transform* t) { t->SetPositionAndRotation(RandomVector(-10, 10), RandomRotation()); },
        [&](Transform* t) { t->SetForward(RandomVector(-1, 1)); },
        [&](Transform* t) {
            // A parent inside t's own subtree would be refused; pick only ones that are taken.
            Transform* p = Next() % 4 == 0 ? nullptr : all[Next() % all.size()];
            if (!p || !p->IsChildOf(t)) t->SetParent(p, Next() % 2 == 0);
        },
        [](Transform*) {},  // reads only
    };
    for (int step = 0; step < 600; ++step) {
        Transform* t = all[Next() % all.size()];
        const size_t op = Next() % ops.size();
        ops[op](t);
        for (int r = 0; r < 3; ++r) {
            const Transform* read = all[Next() % all.size()];
            ExpectSameAsWalk(read, "step " + std::to_string(step) + " op " + std::to_string(op));
        }
        if (step % 50 == 49)
            for (const Transform* each : all)
                ExpectSameAsWalk(each, "sweep after step " + std::to_string(step));
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_F(TransformCacheFixture, MovingAnAncestorMovesCachedDescendantsDownADeepChain) {
    std::vector<Transform*> chain;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("d" + std::to_string(i), chain.empty() ? nullptr : chain.back());
        go->transform()->SetLocalPosition({0, 0, 1});
        go->transform()->SetLocalRotation(Quaternion::Euler(0, 1, 0));
        chain.push_back(go->transform());
    }
    Transform* leaf = chain.back();
    Transform* middle = chain[150];
    const Vector3 before = leaf->position();
    ExpectSameAsWalk(leaf, "first read");
    // A change at the top reaches the cached leaf; a second change finds the subtree stale already.
    chain[0]->SetPosition({100, 0, 0});
    chain[0]->SetLocalScale({2, 2, 2});
    ExpectSameAsWalk(leaf, "after moving the root");
    // Relative to the root (first at 0,0,1) the leaf sits twice as far out.
    ExpectNear(leaf->position(), Vector3{100, 0, 0} + (before - Vector3{0, 0, 1}) * 2.f, 1e-2f);
    // A read of the middle refreshes only the upper half; moving the root must still reach the leaf.
    (void)middle->position();
    chain[0]->SetLocalPosition({0, 5, 0});
    ExpectSameAsWalk(middle, "middle after the second move");
    ExpectSameAsWalk(leaf, "leaf after the second move");
    // A change below the middle leaves the upper half's cache as it is.
    chain[200]->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectSameAsWalk(middle, "middle after a change below it");
    ExpectSameAsWalk(leaf, "leaf after a change above it");
}

TEST_F(TransformCacheFixture, ReparentingKeepsOrDropsTheWorldPoseOfACachedSubtree) {
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({0, 3, 0});
    GameObject* kid = GameObject::Create("Kid", b->transform());
    kid->transform()->SetLocalPosition({0, 0, 2});
    // Everything cached, then A moves after its pose was read: B goes under the moved A.
    (void)kid->transform()->position();
    (void)a->transform()->position();
    a->transform()->SetPosition({20, 0, 0});
    const Vector3 kidWorld = kid->transform()->position();

    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {0, 3, 0});
    ExpectNear(kid->transform()->position(), kidWorld);
    ExpectSameAsWalk(kid->transform(), "kept pose");
    // The subtree now follows A.
    a->transform()->Translate({0, 0, 5}, true);
    ExpectNear(kid->transform()->position(), kidWorld + Vector3{0, 0, 5});
    ExpectSameAsWalk(kid->transform(), "moved with A");

    // Dropping the pose keeps the local values: B at the root sits where its local position says.
    const Vector3 local = b->transform()->localPosition();
    b->transform()->SetParent(nullptr, false);
    EXPECT_EQ(b->transform()->position(), local);
    ExpectSameAsWalk(kid->transform(), "dropped pose");
    // Under A again without keeping the pose: the cached kid takes A's frame.
    b->transform()->SetParent(a->transform(), false);
    ExpectSameAsWalk(kid->transform(), "dropped pose under A");
    ExpectNear(b->transform()->position(), a->transform()->TransformPoint(local));
}

TEST_F(TransformCacheFixture, DetachedAndDestroyedParentsNoLongerMoveTheirFormerChildren) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({1, 0, 0});
    GameObject* kept = GameObject::Create("Kept", p->transform());
    kept->transform()->SetLocalPosition({0, 0, 1});
    GameObject* detached = GameObject::Create("Detached", p->transform());
    detached->transform()->SetLocalPosition({0, 2, 0});
    const Vector3 detachedWorld = detached->transform()->position();

    detached->transform()->SetParent(nullptr, true);
    p->transform()->SetPosition({50, 0, 0});
    EXPECT_EQ(detached->transform()->position(), detachedWorld);
    ExpectNear(kept->transform()->position(), {50, 0, 1});

    // DetachChildren keeps each child's world pose, and later moves of P leave them alone.
    p->transform()->DetachChildren();
    const Vector3 keptWorld = kept->transform()->position();
    p->transform()->SetPosition({-50, 0, 0});
    EXPECT_EQ(kept->transform()->position(), keptWorld);

    // A destroyed parent takes its subtree; a sibling tree keeps reading its own cached pose correctly.
    GameObject* other = GameObject::Create("Other");
    GameObject* otherKid = GameObject::Create("OtherKid", other->transform());
    otherKid->transform()->SetLocalPosition({0, 0, 3});
    Ref<GameObject> gone = GameObject::Create("Gone", p->transform());
    Object::Destroy(p);
    player.Step(0.f);
    EXPECT_TRUE(gone.IsNull());
    other->transform()->SetPosition({0, 7, 0});
    ExpectNear(otherKid->transform()->position(), {0, 7, 3});
    ExpectSameAsWalk(otherKid->transform(), "after a destroy elsewhere");
    // The survivors of P, now roots, still read correctly after being moved.
    kept->transform()->SetLocalPosition({4, 4, 4});
    EXPECT_EQ(kept->transform()->position(), Vector3(4, 4, 4));
}

}  // namespace
