/*
 * Runs 2D physics components through a Player in fixed steps and checks what game scripts get to
 * see. Wall and Ball build the scene objects, and a Recorder on each side of a contact logs the
 * callbacks delivered during Player::Step. The tests then compare those logs with body velocities
 * and transforms. Objects are also switched off, destroyed or given a body between and during
 * steps, and later steps must show the effect.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/IContactHandler2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

using namespace engine;

namespace {

// One step is 0.02 s, so 250 steps make 5 s and a speed of 10 covers 0.2 units per step.
constexpr float kFixed = 0.02f;
// With this on both sides a bounce keeps the ball's speed. The pad and rock further down use {0.4,
// 0} instead, so that they stay in touch.
const PhysicsMaterial2D kBouncy{0, 1};

// A null reference becomes the text "null", which is how an exit from a destroyed collider shows
// up in a log.
std::string NameOf(const Ref<Collider2D>& c) {
    return c ? c->gameObject()->GetName() : "null";
}

// Logs what one object hears as "kind:other object", in order of arrival. Full collision data is
// kept for enters alone.
struct Recorder : Behaviour, IContactHandler2D {
    std::vector<std::string> log;
    std::vector<Collision2D> enters;
    std::vector<bool> duringFixedStep;
    std::function<void()> onEnter;
    void OnCollisionEnter2D(const Collision2D& c) override {
        log.push_back("enter:" + NameOf(c.collider));
        enters.push_back(c);
        // Sampled inside the callback, because after Player::Step returns the flag no longer tells
        // when the callback ran.
        duringFixedStep.push_back(Time::inFixedTimeStep());
        // The hook runs last, so the enter is already recorded when it deactivates the object that
        // owns this recorder.
        if (onEnter) onEnter();
    }
    void OnCollisionExit2D(const Collision2D& c) override { log.push_back("exit:" + NameOf(c.collider)); }
    void OnTriggerEnter2D(const Ref<Collider2D>& o) override { log.push_back("trigger:" + NameOf(o)); }
    void OnTriggerExit2D(const Ref<Collider2D>& o) override { log.push_back("untrigger:" + NameOf(o)); }
};

GameObject* Wall(const char* name, Vector2 at, Vector2 size, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({at.x, at.y, 0});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetSharedMaterial(kBouncy);
    c->SetIsTrigger(trigger);
    return go;
}

GameObject* Ball(Vector2 at, Vector2 velocity) {
    GameObject* go = GameObject::Create("ball");
    // Depth 5 differs from the walls' 0, so a step that overwrote z would be noticed.
    go->transform()->SetPosition({at.x, at.y, 5});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.25f);
    c->SetSharedMaterial(kBouncy);
    rb->SetVelocity(velocity);
    return go;
}

}  // namespace

TEST(Physics2DComponents, BallKeepsItsSpeedAndEachBounceIsReportedOnceAfterTheStep) {
    Player player;
    // Centres at 5.5 with a thickness of 1 put the inner faces at 5. With a radius of 0.25 the
    // ball's centre can move between -4.75 and 4.75, which is 9.5 units.
    GameObject* walls[4] = {Wall("left", {-5.5f, 0}, {1, 12}), Wall("right", {5.5f, 0}, {1, 12}),
                            Wall("bottom", {0, -5.5f}, {12, 1}), Wall("top", {0, 5.5f}, {12, 1})};
    std::array<Recorder*, 4> wallLogs;
    for (int i = 0; i < 4; ++i)
        wallLogs[i] = walls[i]->AddComponent<Recorder>();
    // The speed is sqrt(64 + 36) = 10. The right wall is reached after 4.75 / 8 = 0.59 s and the
    // top after 4.75 / 6 = 0.79 s, so "right" must be the first contact.
    GameObject* ball = Ball({0, 0}, {8, 6});
    auto* ballLog = ball->AddComponent<Recorder>();
    auto* rb = ball->GetComponent<Rigidbody2D>();

    for (int i = 0; i < 250; ++i) {
        player.Step(kFixed);
        ASSERT_NEAR(rb->velocity().Magnitude(), 10, 0.1f) << "frame " << i;
        Vector3 p = ball->transform()->position();
        ASSERT_EQ(p.x, rb->position().x) << "the transform follows the body";
        ASSERT_EQ(p.z, 5) << "depth is left alone";
    }
    // 5 s at 8 and 6 units/s across 9.5 units of free travel each way.
    int sideHits = int(wallLogs[0]->enters.size() + wallLogs[1]->enters.size());
    int capHits = int(wallLogs[2]->enters.size() + wallLogs[3]->enters.size());
    // 40 / 9.5 is 4.2, so 4 or 5 side hits pass. The slack is needed because the ball starts
    // mid-room, half a crossing from its first wall.
    EXPECT_NEAR(sideHits, 40 / 9.5, 1.2);
    EXPECT_NEAR(capHits, 30 / 9.5, 1.2);
    EXPECT_EQ(ballLog->enters.size(), size_t(sideHits + capHits)) << "the ball hears each one too";
    for (bool fixed : ballLog->duringFixedStep)
        EXPECT_TRUE(fixed);
    // Enter and exit alternate for every wall.
    for (Recorder* w : wallLogs)
        for (size_t i = 0; i < w->log.size(); ++i)
            EXPECT_EQ(w->log[i], i % 2 == 0 ? "enter:ball" : "exit:ball");
    // Seen from the ball, the normal points from the wall toward it and the wall's relative velocity is
    // against the ball's approach.
    ASSERT_FALSE(ballLog->enters.empty());
    const Collision2D& first = ballLog->enters.front();
    EXPECT_EQ(NameOf(first.collider), "right");
    EXPECT_NEAR(first.normal.x, -1, 1e-4f);
    EXPECT_LT(first.relativeVelocity.x, 0);
    EXPECT_TRUE(first.rigidbody.IsNull()) << "walls are static";
    // In a callback `collider` is the other party and `otherCollider` the receiver's own.
    EXPECT_EQ(NameOf(first.otherCollider), "ball");
}

TEST(Physics2DComponents, TriggersAndRemovalsFromInsideCallbacks) {
    Player player;
    // The trigger spans y from -3.5 to -2.5. The ball meets the brick's lower face with its centre
    // at 2.25, turns back, and has left the trigger once its centre is below -3.75, well within
    // the 1.2 s simulated.
    GameObject* floor = Wall("Bottom", {0, -3}, {10, 1}, true);
    auto* floorLog = floor->AddComponent<Recorder>();
    GameObject* brick = Wall("brick", {0, 3}, {2, 1});
    auto* brickLog = brick->AddComponent<Recorder>();
    GameObject* ball = Ball({0, 0}, {0, 10});
    auto* ballLog = ball->AddComponent<Recorder>();
    // The brick "dies" on its first contact: pooled away (deactivated) from inside the callback.
    brickLog->onEnter = [brick] { brick->SetActive(false); };

    for (int i = 0; i < 60; ++i)
        player.Step(kFixed);
    // At least one entry, not exactly one: whether the deactivated brick still hears its own exit
    // is left open.
    ASSERT_GE(brickLog->log.size(), 1u);
    EXPECT_EQ(brickLog->log[0], "enter:ball");
    EXPECT_FALSE(brick->activeSelf());
    // The ball bounced down through the trigger floor and out of it.
    EXPECT_EQ(floorLog->log, (std::vector<std::string>{"trigger:ball", "untrigger:ball"}));
    EXPECT_EQ(ballLog->log[0], "enter:brick");
    EXPECT_EQ(ballLog->log[1], "exit:brick") << "deactivating ends the contact";
    EXPECT_EQ(ballLog->log[2], "trigger:Bottom");
    EXPECT_LT(ball->transform()->position().y, -4);

    // Destroyed while touching: the other side hears an exit naming nothing.
    GameObject* pad = Wall("pad", {20, 0}, {1, 1});
    auto* padLog = pad->AddComponent<Recorder>();
    // Both sides drop the bouncy material; a rebound would log an exit before the rock is
    // destroyed.
    pad->GetComponent<BoxCollider2D>()->SetSharedMaterial({0.4f, 0});
    GameObject* rock = Ball({20, 1.5f}, {0, -5});
    rock->GetComponent<CircleCollider2D>()->SetSharedMaterial({0.4f, 0});  // comes to rest on the pad
    // The rock has a gap of 0.75 to close at 5 units/s, about 8 steps, so 30 is a generous limit.
    for (int i = 0; i < 30 && padLog->log.empty(); ++i)
        player.Step(kFixed);
    // Exactly one entry proves that the contact is still open when the rock is destroyed.
    ASSERT_EQ(padLog->log.size(), 1u);
    Object::Destroy(rock);
    player.Step(kFixed);
    player.Step(kFixed);
    EXPECT_EQ(padLog->log.back(), "exit:null");
}

TEST(Physics2DComponents, BodiesComeAndGoAndRaysNameTheirColliders) {
    Player player;
    Physics2D::SetGravity({0, -10});
    GameObject* crate = GameObject::Create("crate");
    crate->transform()->SetPosition({0, 5, 0});
    crate->transform()->SetLocalScale({2, 2, 1});
    crate->AddComponent<BoxCollider2D>();  // static until a body arrives
    player.Step(kFixed);
    EXPECT_EQ(crate->transform()->position().y, 5);
    auto* rb = crate->AddComponent<Rigidbody2D>();
    // Ten steps are 0.2 s, and a fall at 10 units/s² covers about 0.2 units in that time, twice
    // the 0.1 asked for.
    for (int i = 0; i < 10; ++i)
        player.Step(kFixed);
    EXPECT_LT(crate->transform()->position().y, 5 - 0.1f) << "now it falls";
    Object::Destroy(rb);
    // One step lets the removal take effect before the resting height is sampled.
    player.Step(kFixed);
    // Also used as the height of the rays below, so they meet the crate wherever its fall ended.
    float y = crate->transform()->position().y;
    player.Step(kFixed);
    EXPECT_EQ(crate->transform()->position().y, y) << "static again where it stood";

    GameObject* rail = GameObject::Create("rail");
    rail->SetLayer(LayerMask::NameToLayer("Ball_Box"));
    rail->AddComponent<EdgeCollider2D>()->SetPoints({{8, -10}, {8, 10}});
    player.Step(kFixed);
    // The crate's left face is at x = -1, 9 units from the start, and the rail at x = 8 is 18
    // away, so the crate must come first.
    std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({-10, y}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider()->gameObject(), crate);
    EXPECT_NEAR(hits[0].distance, 9, 1e-3f) << "the crate is 2 wide";
    EXPECT_EQ(hits[1].transform(), rail->transform());
    EXPECT_EQ(hits[1].layer, LayerMask::NameToLayer("Ball_Box"));
    // The crate is nearer but not on the masked layer, so the ray has to pass it and report the
    // rail.
    RaycastHit2D nearest = Physics2D::Raycast({-10, y}, {1, 0}, 100, LayerMask::GetMask({"Ball_Box"}));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest.transform(), rail->transform());
    // At y = 100 the ray runs far above the rail, which ends at y = 10; a miss converts to false.
    EXPECT_FALSE(Physics2D::Raycast({-10, 100}, {1, 0}));
}
