// Death effects: the aircraft's crash flight (its draw, the ground, the ten-second cap, a pooled aircraft
// that must not take off again), the death clip (and a missing one), the tower's collapse into ruins and its
// own death effect (a recycled tower untouched by the stale delayed step), the hatching birth, and empty
// effect names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/AircraftCrash.h"
#include "battle/visuals/AnimDead.h"
#include "battle/visuals/SpiderFactorySpawnEffect.h"
#include "battle/visuals/TowerDead.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/ScriptState.h"

using namespace battletest;
using engine::Vector3;

namespace {

// The template holds no references to its two children. The crash finds them by the names "model"
// and "smoke", so renaming either one breaks the flight. The die name "boom1" does double duty:
// the registry spawns it at death, and the impact effect "boom2" is derived from it.
const char* kPlane = R"({"name": "plane", "components": [
    {"type": "Battle.Unit", "unitTag": 1}, {"type": "Battle.Health", "maxHealth": 10, "health": 10},
    {"type": "Battle.Attr", "die": "boom1"}, {"type": "Battle.BaseBehaviour"}, {"type": "Battle.AircraftCrash"}],
    "children": [{"name": "model", "components": [{"type": "ClipPlayer"}]},
                 {"name": "smoke", "active": false}]})";

// The clip lengths drive the timing checks below. "death" lasts 0.5 s and does not loop, so it has
// an end at which the object can go back, while "run" loops so that there is still a clip to fade
// out of.
const char* kOrc = R"({"name": "orc", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 10, "health": 10},
    {"type": "Battle.Attr"}, {"type": "Battle.AnimDead"},
    {"type": "ClipPlayer", "clips": [{"name": "run", "length": 1, "loop": true},
                                      {"name": "death", "length": 0.5}]}]})";

// The tower's layout: the ruin first (hidden), the fighting tower second, under the pooled root.
const char* kTower = R"({"name": "tower", "children": [
    {"name": "ruin", "active": false},
    {"name": "body", "components": [
        {"type": "Battle.Unit", "unitTag": 128}, {"type": "Battle.Health", "maxHealth": 50, "health": 50},
        {"type": "Battle.Attr"}, {"type": "Battle.TowerDead", "root": {"ref": "."}}]}]})";

// There is no death component here, so a removed spider goes back to the pool at once. The
// recycling test relies on that.
const char* kSpider = R"({"name": "spider", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 10, "health": 10},
    {"type": "Battle.Attr"}, {"type": "Battle.SpiderFactorySpawnEffect"},
    {"type": "ClipPlayer", "clips": [{"name": "birth", "length": 1}, {"name": "stand", "length": 1, "loop": true}]}]})";

class DeathTest : public BattleFixture {
protected:
    // The effect templates are bare named objects, because the tests look at the recorded name and
    // position of a spawn and never at what the effect contains.
    DeathTest() {
        Assets({{"plane.prefab", kPlane},
                {"orc.prefab", kOrc},
                {"tower.prefab", kTower},
                {"spider.prefab", kSpider},
                {"boom1.prefab", R"({"name": "boom1"})"},
                {"boom2.prefab", R"({"name": "boom2"})"},
                {"towerdie1.prefab", R"({"name": "towerdie1"})"},
                {"crumble.prefab", R"({"name": "crumble"})"},
                {"towerfx.prefab", R"({"name": "towerfx"})"},
                {"tower_destroy.prefab", R"({"name": "tower_destroy"})"}},
               0);
        pool = Pool();
        mgr = UnitRegistry();
    }

    /// A pooled unit of `name` at `at`, registered on `team`'s side.
    engine::GameObject* Spawned(const std::string& name, Vector3 at, UnitTeam team = UnitTeam::Enemy) {
        // The caller gets the pooled root back even when the registered unit is a child. For a
        // tower, Pooled must be asked about the root, while the registry calls need "body".
        engine::GameObject* go = EzPool::Spawn(name, at, true);
        // A child named "body" marks the tower layout. The plane, orc and spider have none, so
        // their root itself is registered.
        engine::GameObject* unitGo =
            go->transform()->Find("body") ? go->transform()->Find("body")->gameObject() : go;
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(unitGo);
        else
            mgr->AddFriend(unitGo);
        return go;
    }
    // Valid just for objects that came out of the pool. The PoolObject is dereferenced without a
    // check, so an object built by Make must not be passed in.
    static bool Pooled(engine::GameObject* go) { return go->GetComponent<PoolObject>()->isPooled; }
    // Names come in spawn order and include everything since the last Clear, which is why the
    // tests clear the records right before the step they examine.
    std::vector<std::string> SpawnNames() const {
        std::vector<std::string> out;
        for (const SpawnRecord& r : spawns.records())
            out.push_back(r.name);
        return out;
    }
    EzPool* pool = nullptr;
    UnitMgr* mgr = nullptr;
};

}  // namespace

// ---- aircraft ----

TEST_F(DeathTest, AircraftCrashDrawDecidesBetweenFlightAndVanishing) {
    struct Case {
        int draw;
        bool flies;
    };
    // The pair 29 and 30 pins the boundary at the default probability: a draw strictly below 30
    // flies, so 30 of the values 0 to 99 lead to a crash flight and the rest vanish.
    for (const Case c : {Case{0, true}, Case{29, true}, Case{30, false}, Case{99, false}}) {
        SCOPED_TRACE(c.draw);
        engine::GameObject* go = Spawned("plane", {0, 8, 0});
        auto* crash = go->GetComponent<AircraftCrash>();
        EXPECT_FALSE(crash->enabled()) << "no per-frame step before the death";
        EXPECT_EQ(crash->layerMask, 1 << engine::LayerMask::NameToLayer("Ground"));
        EXPECT_EQ(crash->plane.Get(), go->transform()->Find("model"));
        EXPECT_EQ(crash->smoke.Get(), go->transform()->Find("smoke")->gameObject());
        // The second draw, the roll speed between 60 and 80, is scripted for the flying cases
        // alone. An aircraft that vanishes must not consume it, or later draws would shift.
        if (c.flies)
            rng.Script({Draw::Int(0, 100, c.draw), Draw::Float(60, 80, 75)});
        else
            rng.Script({Draw::Int(0, 100, c.draw)});
        spawns.Clear();

        // Going through the registry runs the whole death: the registry spawns "boom1" and the
        // crash component then decides between taking off and returning the aircraft to the pool.
        mgr->RemoveEnemy(go, true);
        EXPECT_EQ(Pooled(go), !c.flies);
        EXPECT_EQ(crash->enabled(), c.flies);
        EXPECT_EQ(SpawnNames(), std::vector<std::string>{"boom1"}) << "the registry's own die effect only";
        if (c.flies) {
            // The speed has to be the scripted draw of 75, which shows that the second random
            // value ends up in this field.
            EXPECT_FLOAT_EQ(crash->rotateSpeed, 75);
            EXPECT_FLOAT_EQ(crash->selfRotate, 600);
            EXPECT_TRUE(crash->smoke->activeSelf());
            EzPool::Despawn(go);  // ends this flight; the next case takes the same aircraft from the pool
        }
        rng.VerifyDone();
        rng.Free();
    }
}

// Runs the same crash at 50, 20 and 4 frames per second. Each pass takes its aircraft from the
// pool after the previous one has landed, so leftovers from one flight would show up in the next.
TEST_F(DeathTest, AircraftCrashEndsAtTheGroundWithTheSecondExplosion) {
    Ground(400, false);
    // Low frame rates included: a move longer than the 0.2 look-ahead must not carry it through the ground.
    for (const float dt : {0.02f, 0.05f, 0.25f}) {
        SCOPED_TRACE(dt);
        engine::GameObject* go = Spawned("plane", {0, 1.5f, 0});
        auto* crash = go->GetComponent<AircraftCrash>();
        engine::Transform* model = go->transform()->Find("model");
        // A draw of 10 is below 30, so the aircraft is sure to fly, and 80 is the top of the roll
        // range.
        rng.Script({Draw::Int(0, 100, 10), Draw::Float(60, 80, 80)});
        // Calling the component directly bypasses the registry and its "boom1", leaving the impact
        // effect as the one spawn to look for.
        crash->DoDead();
        EXPECT_TRUE(go->GetComponent<BaseBehaviour>()->m_pause) << "the crash pauses the unit's behaviour";
        spawns.Clear();

        // These five frames must end before the impact, since landing puts the model back to its
        // identity rotation and the roll check would then read 0. At a step of 0.25 they already
        // cover 1.25 s of flight.
        clock.Run(5, dt);
        EXPECT_GT(engine::Quaternion::Angle(model->localRotation(), engine::Quaternion::identity()), 0.f)
            << "the model rolls";
        float lastY = go->transform()->position().y;
        // Starts at 5 to count the frames already run, so that dt * frames is the full flight
        // time. The limit of 1000 keeps the loop finite if the aircraft never lands.
        int frames = 5;
        while (!Pooled(go) && frames < 1000) {
            clock.Step(dt);
            ++frames;
            // The height is compared during the flight alone; once the aircraft is pooled its
            // position no longer belongs to the fall.
            if (!Pooled(go)) {
                EXPECT_LE(go->transform()->position().y, lastY + 1e-4f) << "the nose only drops";
                lastY = go->transform()->position().y;
            }
        }
        ASSERT_TRUE(Pooled(go));
        EXPECT_LT(dt * frames, AircraftCrash::kMaxSeconds - 1) << "ended by the ground, not the cap";
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns.records()[0].name, "boom2");
        EXPECT_LT(spawns.records()[0].position.y, 0.3f) << "the impact is at the ground";
        // The impact may lie below the ground by less than one frame of travel. With a step of
        // 0.25 that allows a quarter of moveSpeed, with 0.02 a fiftieth.
        EXPECT_GT(spawns.records()[0].position.y, -crash->moveSpeed * dt);
        // From here on the checks cover what the return has to undo: the per-frame step, the
        // timer, the roll and the smoke. The next life of the same object starts from these
        // values.
        EXPECT_FALSE(crash->enabled());
        EXPECT_FLOAT_EQ(crash->time, 0);
        EXPECT_FLOAT_EQ(engine::Quaternion::Angle(model->localRotation(), engine::Quaternion::identity()), 0);
        EXPECT_FALSE(crash->smoke->activeSelf());
        rng.Free();
    }
}

TEST_F(DeathTest, AircraftCrashWithoutGroundEndsAfterTenSeconds) {
    // At a height of 500 and with no ground set up, nothing but the time limit can end this
    // flight.
    engine::GameObject* go = Spawned("plane", {0, 500, 0});
    auto* crash = go->GetComponent<AircraftCrash>();
    crash->playDie2Effect = false;
    rng.Script({Draw::Int(0, 100, 0), Draw::Float(60, 80, 60)});
    crash->DoDead();
    spawns.Clear();
    // A step of 0.125 is exact in binary, so 79 steps add up to exactly 9.875 and the 80th reaches
    // 10 without rounding error. A step such as 0.1 could miss the limit by a frame.
    clock.Run(79, 0.125f);  // 9.875 s
    EXPECT_FALSE(Pooled(go));
    EXPECT_FLOAT_EQ(crash->time, 9.875f);
    clock.Step(0.125f);
    EXPECT_TRUE(Pooled(go)) << "ten seconds at most";
    EXPECT_TRUE(spawns.records().empty()) << "no second explosion when it is switched off";
}

TEST_F(DeathTest, AircraftReturnedMidFlightDoesNotTakeOffInItsNextLife) {
    engine::GameObject* go = Spawned("plane", {0, 8, 0});
    auto* crash = go->GetComponent<AircraftCrash>();
    rng.Script({Draw::Int(0, 100, 0), Draw::Float(60, 80, 70)});
    crash->DoDead();
    clock.Run(5, 0.1f);
    // The return happens after 0.5 s, far from the ground and from the ten-second cap, so the
    // flight's own ending never runs. The clean-up has to come from the return to the pool or from
    // the next spawn.
    EzPool::Despawn(go);  // the battle ends while it falls

    engine::GameObject* again = EzPool::Spawn("plane", Vector3{2, 8, 2}, true);
    ASSERT_EQ(again, go) << "the pool hands out the same aircraft";
    // Read back after the spawn and compared exactly later, so even one frame of leftover flight
    // would fail the test.
    const Vector3 spawnedAt = go->transform()->position();
    EXPECT_FALSE(crash->enabled());
    EXPECT_FALSE(crash->smoke->activeSelf());
    EXPECT_FLOAT_EQ(engine::Quaternion::Angle(crash->plane->localRotation(), engine::Quaternion::identity()),
                    0);
    clock.Run(5, 0.1f);
    EXPECT_EQ(go->transform()->position(), spawnedAt) << "it stays where it was spawned";
}

// ---- death clip ----

TEST_F(DeathTest, DeathClipReturnsTheObjectWhenItEnds) {
    engine::GameObject* go = Spawned("orc", {});
    auto* player = go->GetComponent<engine::ClipPlayer>();
    // Gives the player a running clip first; without it there would be nothing for the death clip
    // to fade from and the weight check would be empty.
    player->Play("run");
    clock.Step(0.1f);
    mgr->RemoveEnemy(go, true);
    EXPECT_FALSE(Pooled(go));
    clock.Step(0.1f);
    EXPECT_TRUE(player->IsPlaying("death"));
    // One step of 0.1 s is half of the fade, so both clips still contribute to the pose.
    EXPECT_GT(player->GetState("run")->weight(), 0.f) << "fading over 0.2 s";
    clock.Run(3, 0.1f);  // 0.4 s into the clip
    EXPECT_FALSE(Pooled(go));
    // Brings the total to 0.6 s, past the clip's 0.5 s. The extra step also gives a second return
    // the chance to happen, which the log check below would catch.
    clock.Run(2, 0.1f);
    EXPECT_TRUE(Pooled(go)) << "back at the clip's end";
    EXPECT_FALSE(log.Has("already in pool")) << log.Dump();
}

TEST_F(DeathTest, MissingDeathClipReturnsTheObjectAtOnce) {
    // "fall" is a name the orc's player does not have, and the empty string is no name at all.
    // Both must end in an immediate return, because no clip end will ever come to trigger it.
    for (const char* clip : {"fall", ""}) {
        SCOPED_TRACE(clip);
        engine::GameObject* go = Spawned("orc", {});
        auto* dead = go->GetComponent<AnimDead>();
        dead->animName = clip;
        mgr->RemoveEnemy(go, true);
        EXPECT_TRUE(Pooled(go)) << "not left standing for good";
        // The field was changed on the pooled instance itself, which the next Spawned call may
        // hand out again, so the name is put back.
        dead->animName = "death";
    }
    EXPECT_TRUE(log.Has("has no death clip \"fall\""));

    // Without any clip player at all: handed to the pool at once (this one is not a pooled instance).
    TestUnit bare = Make(
        UnitSpec("bare").Tags(UnitTag::Land).Also([](engine::GameObject& g) { g.AddComponent<AnimDead>(); }));
    mgr->AddEnemy(bare.unit);
    // Drops the message about "fall"; otherwise the next check would pass on that older line even
    // if the bare unit logged nothing.
    log.Clear();
    mgr->RemoveEnemy(bare.go, true);
    EXPECT_TRUE(log.Has("has no death clip"));
    EXPECT_TRUE(log.Has("Specified object is not a pooled instance: bare"));
}

// ---- towers ----

TEST_F(DeathTest, TowerCollapsesIntoItsRuin) {
    // The start height of 2 matters: it makes the sinking measurable and separates the tower's own
    // position from the ground point where the effect and the sound belong.
    engine::GameObject* tower = Spawned("tower", {3, 2, 4}, UnitTeam::Friend);
    engine::GameObject* body = tower->transform()->Find("body")->gameObject();
    engine::GameObject* ruin = tower->transform()->Find("ruin")->gameObject();
    spawns.Clear();
    sounds.Clear();

    // The registry is given the body, but what it lists as a dead tower is the root, because the
    // root is what must later go back to the pool and what carries the ruin.
    mgr->RemoveFriend(body, true);
    EXPECT_TRUE(ruin->activeSelf());
    EXPECT_FALSE(body->activeSelf());
    ASSERT_EQ(mgr->deadTowers.size(), 1u);
    EXPECT_EQ(mgr->deadTowers[0].Get(), tower);
    ASSERT_EQ(SpawnNames(), std::vector<std::string>{"towerdie1"});
    // The default collapse effect is placed at ground level below the tower, with y 0 instead of
    // the tower's 2. The sound uses the same point.
    EXPECT_EQ(spawns.records()[0].position, (Vector3{3, 0, 4}));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "tower_destroy");
    EXPECT_EQ(sounds.records()[0].position, (Vector3{3, 0, 4}));
    clock.RunFor(1, 0.05f);
    EXPECT_GT(tower->transform()->position().y, 0.f);
    EXPECT_LT(tower->transform()->position().y, 2.f) << "sinking over 2 s";
    // Together with the first second this makes 2.1 s, just past the 2 s sinking time, so the
    // tower must have stopped at exactly 0.
    clock.RunFor(1.1f, 0.05f);
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 0);

    // The clear returns the ruin; the pool hands out a whole tower again.
    mgr->KillAllFriends();
    // The body left the friends when it died, so the tower can be reached here just through the
    // dead tower list. Clearing that list without returning its entries would leak the ruin.
    EXPECT_TRUE(Pooled(tower));
    EXPECT_TRUE(mgr->deadTowers.empty());
    engine::GameObject* again = EzPool::Spawn("tower", Vector3{0, 1, 0}, true);
    ASSERT_EQ(again, tower);
    // The swap is undone for the new life: without it the pool would hand out a ruin with a hidden
    // unit.
    EXPECT_FALSE(ruin->activeSelf());
    EXPECT_TRUE(body->activeInHierarchy());

    // A named collapse effect replaces the default one.
    mgr->AddFriend(body);
    // Set after the respawn and right before the second death, so the one recorded name shows that
    // the named effect takes the place of "towerdie1" and is not added to it.
    body->GetComponent<TowerDead>()->AppointEffect = "crumble";
    spawns.Clear();
    mgr->RemoveFriend(body, true);
    EXPECT_EQ(SpawnNames(), std::vector<std::string>{"crumble"});
    EXPECT_FALSE(log.Has("already in pool")) << log.Dump();
}

TEST_F(DeathTest, TowerOwnDeathEffectLeavesItsRuinAfterTheDelay) {
    engine::GameObject* tower = Spawned("tower", {3, 2, 4}, UnitTeam::Friend);
    engine::GameObject* body = tower->transform()->Find("body")->gameObject();
    auto* dead = body->GetComponent<TowerDead>();
    // Switches to the other death path: the tower's own effect plays first and the ruin entry
    // follows after DelayTime, in contrast to the immediate swap above.
    dead->UseSelfDeadEffect = true;
    dead->EffectName = "towerfx";
    dead->DelayTime = 1;  // 14 ticks
    spawns.Clear();
    sounds.Clear();

    mgr->RemoveFriend(body, true);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(tower->transform()->Find("ruin")->gameObject()->activeSelf()) << "no ruin swap";
    ASSERT_EQ(SpawnNames(), std::vector<std::string>{"towerfx"});
    // This path uses the tower's own position, y 2 included, where the default collapse drops to y
    // 0.
    EXPECT_EQ(spawns.records()[0].position, (Vector3{3, 2, 4}));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].position, (Vector3{3, 2, 4}));
    EXPECT_TRUE(mgr->deadTowers.empty());
    // 13 steps of 1/15 s leave the ruin step pending and 15 have it done, which brackets the 14
    // ticks with one step to spare on either side.
    clock.Run(13, 1.f / 15);
    EXPECT_TRUE(mgr->deadTowers.empty());
    EXPECT_LT(tower->transform()->position().y, 2.f) << "the tower sinks with its effect";
    clock.Run(2, 1.f / 15);
    ASSERT_EQ(mgr->deadTowers.size(), 1u);
    EXPECT_EQ(mgr->deadTowers[0].Get(), tower);
    clock.RunFor(2.1f, 0.05f);
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 0);
}

TEST_F(DeathTest, RecycledTowerIsUntouchedByTheStaleRuinStep) {
    engine::GameObject* tower = Spawned("tower", {3, 2, 4}, UnitTeam::Friend);
    engine::GameObject* body = tower->transform()->Find("body")->gameObject();
    auto* dead = body->GetComponent<TowerDead>();
    dead->UseSelfDeadEffect = true;
    // The delay of 2 s outlasts the 0.5 s of the first life, so the ruin step is still pending
    // when the tower is returned.
    dead->DelayTime = 2;
    mgr->RemoveFriend(body, true);
    clock.RunFor(0.5f, 0.05f);

    // The battle ends before the ruin step; the pool hands the tower out again for the next battle, which
    // has not registered it yet when the stale step comes due.
    EzPool::Despawn(tower);
    engine::GameObject* again = EzPool::Spawn("tower", Vector3{-3, 2, -4}, true);
    ASSERT_EQ(again, tower);
    EXPECT_TRUE(body->activeInHierarchy()) << "back whole";
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 2);

    // The clock reaches 3.5 s, while the old step was due at 2 s. Since the new tower is not
    // registered, the step cannot rely on the registry to notice that it belongs to an earlier
    // life.
    clock.RunFor(3, 0.05f);  // well past the first life's delay
    EXPECT_TRUE(body->activeInHierarchy()) << "the stale step leaves the new tower alone";
    EXPECT_TRUE(mgr->deadTowers.empty());
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 2);

    // The same through a second registration of the tower without a return to the pool.
    mgr->AddFriend(body);
    // Starts a fresh delayed step. The body is then switched on and registered again by hand, so
    // this time no pool return marks the new life; the new registration alone must make the
    // pending step stale.
    mgr->RemoveFriend(body, true);
    body->SetActive(true);
    mgr->AddFriend(body);
    clock.RunFor(3, 0.05f);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(mgr->deadTowers.empty());
}

// ---- hatching ----

TEST_F(DeathTest, HatchingUnitIsHiddenForThreeSecondsAndPlaysItsBirth) {
    engine::GameObject* go = Spawned("spider", {5, 0, 0});
    auto* unit = go->GetComponent<Unit>();
    auto* player = go->GetComponent<engine::ClipPlayer>();
    EXPECT_TRUE(Util::HasTag(unit->unitTag, UnitTag::Invisible));
    EXPECT_TRUE(player->IsPlaying("birth"));
    // Searches from the origin with a range of 100. The spider stands 5 away and is a land unit,
    // so a null result can come from its hidden state and not from distance or kind.
    auto find = [&] {
        return mgr->FindUnit(UnitTeam::Enemy, UnitTag::Land, TargetRule::Nearest, 100, {}, nullptr);
    };
    EXPECT_EQ(find(), nullptr);
    clock.RunFor(1.1f, 0.05f);
    EXPECT_TRUE(player->IsPlaying("stand")) << "stand after the birth";
    // Checks just before and just after the limit: 2.8 s here and 3.2 s after the next run, on
    // either side of 3 s.
    clock.RunFor(1.7f, 0.05f);  // 2.8 s
    EXPECT_EQ(find(), nullptr) << "no search finds it during its first 3 s";
    clock.RunFor(0.4f, 0.05f);
    EXPECT_EQ(find(), unit->unitId);
    EXPECT_FALSE(Util::HasTag(unit->unitTag, UnitTag::Invisible));
    EXPECT_TRUE(Util::HasTag(unit->unitTag, UnitTag::Land)) << "only the one bit cleared";

    // It turns to face the origin from where it is when it is enabled.
    TestUnit placed = Make(UnitSpec("hatchling").At({5, 0, 0}).Also([](engine::GameObject& g) {
        g.AddComponent<SpiderFactorySpawnEffect>();
    }));
    // From (5, 0, 0) the direction to the origin is (-5, 0, 0), which normalises to an x of -1.
    EXPECT_NEAR(placed.go->transform()->forward().x, -1, 1e-5f);
}

TEST_F(DeathTest, RecycledHatchlingKeepsItsOwnHiddenTime) {
    engine::GameObject* go = Spawned("spider", {5, 0, 0});
    // Stays usable across both lives because the pool hands out the same object again, so the tag
    // checks below read the second life through it.
    auto* unit = go->GetComponent<Unit>();
    clock.RunFor(1, 0.05f);
    mgr->RemoveEnemy(go, true);  // dies young: back to the pool at once
    clock.RunFor(1, 0.05f);
    ASSERT_EQ(Spawned("spider", {0, 0, 5}), go);  // its next life starts at 2 s
    clock.RunFor(1.5f, 0.05f);                    // 3.5 s: the first life's clear is due and stale
    EXPECT_TRUE(Util::HasTag(unit->unitTag, UnitTag::Invisible));
    // The second life began at 2 s and is hidden until 5 s. Had the first life's clear at 3 s been
    // obeyed, the check at 3.5 s would already have found the tag gone.
    clock.RunFor(1.6f, 0.05f);  // 5.1 s
    EXPECT_FALSE(Util::HasTag(unit->unitTag, UnitTag::Invisible));
}

// ---- empty effect names ----

TEST_F(DeathTest, EmptyEffectNamesSpawnNothing) {
    // The results fit replacing the last character by "2": "boom1" becomes "boom2", and a single
    // "x" leaves nothing before the digit. The empty name has to stay empty, or a spawn of an
    // effect called "2" would be tried.
    EXPECT_EQ(AircraftCrash::ImpactEffectName("boom1"), "boom2");
    EXPECT_EQ(AircraftCrash::ImpactEffectName("x"), "2");
    EXPECT_EQ(AircraftCrash::ImpactEffectName(""), "");

    // An aircraft without a die effect crashes without the second explosion.
    engine::GameObject* plane = Spawned("plane", {0, 500, 0});
    plane->GetComponent<Attr>()->die.clear();
    rng.Script({Draw::Int(0, 100, 0), Draw::Float(60, 80, 60)});
    plane->GetComponent<AircraftCrash>()->DoDead();
    spawns.Clear();
    // 42 steps of 0.25 s, enough to pass the ten-second cap, which is the one ending open to an
    // aircraft at this height without ground.
    clock.RunFor(10.5f, 0.25f);
    EXPECT_TRUE(Pooled(plane));
    EXPECT_TRUE(spawns.records().empty());

    // A tower whose own death effect has no name still sinks and leaves its ruin.
    engine::GameObject* tower = Spawned("tower", {3, 2, 4}, UnitTeam::Friend);
    engine::GameObject* body = tower->transform()->Find("body")->gameObject();
    auto* dead = body->GetComponent<TowerDead>();
    // EffectName is left empty while the tower's own death path is on, so the missing name must
    // skip the effect without cutting short the sinking or the ruin step.
    dead->UseSelfDeadEffect = true;
    dead->DelayTime = 0.5f;
    spawns.Clear();
    mgr->RemoveFriend(body, true);
    EXPECT_TRUE(spawns.records().empty());
    // Covers both the 0.5 s delay and the 2 s of sinking, so the list and the height can be
    // checked together.
    clock.RunFor(2.5f, 0.05f);
    EXPECT_EQ(mgr->deadTowers.size(), 1u);
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 0);
    EXPECT_FALSE(log.Has("already in pool")) << log.Dump();
}

// ---- script and template view ----

TEST_F(DeathTest, ScriptsCallTheTowerDeathAndTemplatesSetTheCrash) {
    engine::GameObject* tower = Spawned("tower", {3, 2, 4}, UnitTeam::Friend);
    Lua().SetGlobal("dead", tower->transform()->Find("body")->GetComponent<TowerDead>());
    spawns.Clear();
    // The script reads the two fields before it triggers the death, so the returned text shows the
    // defaults: no own effect, and a delay of 3. DelayTime reaches the script as a float, hence
    // "3.0".
    EXPECT_EQ(Lua()
                  .DoString("dead.AppointEffect = 'crumble' "
                            "local before = tostring(dead.UseSelfDeadEffect) .. ' ' .. dead.DelayTime "
                            "dead:DoDead() "
                            "return before",
                            "test")
                  .ToString(),
              "false 3.0");
    EXPECT_EQ(SpawnNames(), std::vector<std::string>{"crumble"});
    // The tower is listed although the death came from the script and not from RemoveFriend, so
    // the component itself does the listing.
    ASSERT_EQ(mgr->deadTowers.size(), 1u);
    EXPECT_EQ(mgr->deadTowers[0].Get(), tower);

    TestUnit plane = FromTemplate(R"({"name": "p", "components": [{"type": "Battle.AircraftCrash",
        "crashProbability": 100, "moveSpeed": 8, "rotateAxis": [1, 0, 0], "playDie2Effect": false},
        {"type": "Battle.AnimDead", "animName": "fall"}]})");
    // No death is run here; the checks cover how template values reach the fields, among them the
    // three-number array that becomes a Vector3.
    auto* crash = plane.go->GetComponent<AircraftCrash>();
    EXPECT_EQ(crash->crashProbability, 100);
    EXPECT_FLOAT_EQ(crash->moveSpeed, 8);
    EXPECT_EQ(crash->rotateAxis, (Vector3{1, 0, 0}));
    EXPECT_FALSE(crash->playDie2Effect);
    EXPECT_EQ(plane.go->GetComponent<AnimDead>()->animName, "fall");
}
