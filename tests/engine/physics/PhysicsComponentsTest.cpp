/*
 * Checks colliders as components on game objects, queried through the static Physics functions
 * while a Player runs the frames. Tests build objects, change their transform, layer or state, and
 * then either sync or step the player before they look at the effect. Trigger events are seen
 * through Recorder, which logs each callback as text, so a test can compare both order and
 * content. Objects may be destroyed along the way, and raw component pointers taken from them must
 * not be used after that.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Passed to player.Step as the length of a frame. The trigger tests count on one such call
// reaching a fixed step, because they read the logs straight after it.
constexpr float kFixed = 0.02f;

// Records trigger callbacks as "enter:<other name>" / "exit:<null|name>".
struct Recorder : Behaviour, ITriggerHandler {
    std::vector<std::string> log;
    // Optional hook, run after the entry is logged. The other object's name is already copied by
    // then, so the hook is free to destroy that object.
    std::function<void(const Ref<Collider>&)> onEnter;
    void OnTriggerEnter(const Ref<Collider>& other) override {
        log.push_back("enter:" + (other ? other->gameObject()->GetName() : std::string("null")));
        if (onEnter) onEnter(other);
    }
    // The reference is empty when the other collider was destroyed, so it has to be tested before
    // its name is read.
    void OnTriggerExit(const Ref<Collider>& other) override {
        log.push_back("exit:" + (other ? other->gameObject()->GetName() : std::string("null")));
    }
};

// Moves its object to `to` in FixedUpdate, once.
struct Mover : Behaviour {
    Vector3 to;
    bool pending = false;
    void FixedUpdate() override {
        // The comma puts both assignments under the if, so one arming gives one move.
        if (pending) transform()->SetPosition(to), pending = false;
    }
};

GameObject* MakeBox(const char* name, Vector3 at, Vector3 size, int layer = 0, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->SetLayer(layer);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return go;
}

}  // namespace

TEST(PhysicsComponents, QueriesNameTheColliderAndFollowTransforms) {
    Player player;
    const int enemy = LayerMask::NameToLayer("Enemy"), ground = LayerMask::NameToLayer("Ground");
    GameObject* floor = MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20}, ground);
    // The box is 1 deep around z = 5, so its near face is at z = 4.5, the distance expected below
    // from z = 0.
    GameObject* foe = MakeBox("foe", {0, 1, 5}, {1, 2, 1}, enemy);
    auto* ball = GameObject::Create("ball");
    ball->SetLayer(enemy);
    ball->transform()->SetPosition({0, 1, 10});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit, 100, LayerMask::GetMask({"Enemy"})));
    EXPECT_EQ(hit.gameObject(), foe);
    EXPECT_EQ(hit.collider(), foe->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.transform(), foe->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit, 100, 1 << ground));
    EXPECT_EQ(hit.gameObject(), floor);
    // The ray runs level at y = 1, above the floor's top at 0, so a mask of ground alone finds
    // nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), 100, 1 << ground));

    std::vector<RaycastHit> all = Physics::RaycastAll(Ray({0, 1, 0}, {0, 0, 1}), 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), foe);
    EXPECT_EQ(all[1].gameObject(), ball);

    // Moving the object moves the collider once synced (every frame start and fixed step, or on request).
    foe->transform()->SetPosition({3, 1, 5});
    Physics::SyncTransforms();
    // The foe now spans x from 2.5 to 3.5, off the ray at x = 0, which leaves the ball behind it
    // as the first hit.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit, 100, 1 << enemy));
    EXPECT_EQ(hit.gameObject(), ball);

    // Layer moves (the registry moves units between sides) and parent scale are picked up too.
    ball->SetLayer(ground);
    // No explicit sync here: the step itself has to carry the layer change to the collider.
    player.Step(kFixed);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), 100, 1 << enemy));
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({4, 4, 4});
    GameObject* child = MakeBox("child", {0, 1, -10}, {0.5f, 0.5f, 0.5f});
    // With false the child keeps its local values and takes on the parent's scale. Its box of 0.5
    // becomes 2 wide, so the extent is 1.
    child->transform()->SetParent(parent->transform(), false);
    player.Step(kFixed);
    Bounds b = child->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, 1, 1e-4f) << "0.5 × 4 / 2";

    std::array<Collider*, kMaxQueryResults> found;
    // The floor (top at y = 0) is touched by the unmasked queries below, so they lift off it.
    int n = Physics::OverlapSphereNonAlloc({3, 1, 5}, 1, found, 1 << enemy);
    // The ball has moved to the ground layer, so the foe is the only enemy left to find.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], foe->GetComponent<BoxCollider>());
    // The query spans y from 0.5 to 2.5, clear of the floor, and finds only the ball.
    EXPECT_EQ(Physics::OverlapBox({0, 1.5f, 10}, {1, 1, 1}).size(), 1u);

    // Disabled colliders and inactive objects answer nothing; destroyed ones are gone.
    foe->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step or sync comes between these state changes and the queries, so enabling and
    // activating must take effect at once.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 1.5f, 5}, 1, found), 0);
    foe->GetComponent<BoxCollider>()->SetEnabled(true);
    foe->SetActive(false);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 1.5f, 5}, 1, found), 0);
    foe->SetActive(true);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 1.5f, 5}, 1, found), 1);
    // This hit on the foe is kept on purpose, to be read again after the foe is destroyed.
    ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 5}, {0, -1, 0}), hit, 100, 1 << enemy));
    Object::Destroy(foe);
    // Destroy only marks the object, and the step carries it out.
    player.Step(kFixed);
    EXPECT_EQ(hit.collider(), nullptr) << "a kept hit reads null once its collider is gone";
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 1.5f, 5}, 1, found), 0);
}

TEST(PhysicsComponents, TriggerCallbacksComeAfterTheFixedStepOnBothSides) {
    Player player;
    GameObject* zone = MakeBox("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* unit = GameObject::Create("unit");
    unit->transform()->SetPosition({5, 0, 0});
    unit->AddComponent<CapsuleCollider>();
    auto* unitLog = unit->AddComponent<Recorder>();
    auto* mover = unit->AddComponent<Mover>();
    player.Step(kFixed);
    EXPECT_TRUE(zoneLog->log.empty());

    // The capsule's near side comes to x = 1.2 - 0.5 = 0.7, inside the zone's face at 1.
    mover->to = {1.2f, 0, 0};  // capsule radius 0.5 reaches into the zone
    mover->pending = true;
    player.Step(kFixed);  // moved in FixedUpdate, stepped, delivered in the same fixed step
    ASSERT_EQ(zoneLog->log, std::vector<std::string>{"enter:unit"});
    EXPECT_EQ(unitLog->log, std::vector<std::string>{"enter:zone"});
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.size(), 1u) << "once per pair";

    unit->SetActive(false);
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.back(), "exit:unit") << "deactivation leaves the trigger";
    EXPECT_EQ(unitLog->log.back(), "exit:zone") << "the inactive side hears it too";
    unit->SetActive(true);
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.back(), "enter:unit");
    unit->GetComponent<CapsuleCollider>()->SetEnabled(false);
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.back(), "exit:unit");
    unit->GetComponent<CapsuleCollider>()->SetEnabled(true);
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.back(), "enter:unit");

    // Destroyed: the exit still comes, naming nothing.
    Object::Destroy(unit);
    player.Step(kFixed);  // destroyed at the end of this frame
    // The first step still ran with the unit present, so this is the one that finds the pair gone.
    // From here on only the zone's log is read, as the unit's recorder went with the unit.
    player.Step(kFixed);
    EXPECT_EQ(zoneLog->log.back(), "exit:null");
    // Three enters and three exits in turn: by deactivating, by disabling the collider and by
    // destroying the object.
    EXPECT_EQ(zoneLog->log.size(), 6u);
}

TEST(PhysicsComponents, CallbacksMayDestroyWhatTheyTouch) {
    Player player;
    GameObject* zone = MakeBox("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    auto* log = zone->AddComponent<Recorder>();
    // Destroys the other object at once, while callbacks are still being delivered. Delivery must
    // therefore check that each receiver still exists before calling it.
    log->onEnter = [](const Ref<Collider>& other) {
        if (other) Object::DestroyImmediate(other->gameObject());  // a pool would take it back here
    };
    GameObject* a = MakeBox("a", {0, 0, 0}, {1, 1, 1});
    a->AddComponent<Recorder>();  // never called: destroyed by the zone's callback before its turn
    // Both boxes lie inside the zone and also overlap each other, but neither is a trigger, so
    // each forms a pair with the zone only.
    MakeBox("b", {0.5f, 0, 0}, {1, 1, 1});
    player.Step(kFixed);
    // Destroying a during its own callback must not lose the enter still due for b.
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter:a", "enter:b"}));
    player.Step(kFixed);
    // Both pairs end in the next step. With the colliders gone, the two exits carry no name and
    // cannot be told apart.
    EXPECT_EQ(log->log.size(), 4u);
    EXPECT_EQ(log->log[2], "exit:null");
    EXPECT_EQ(log->log[3], "exit:null");
}
