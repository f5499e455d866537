// Landing ships: the shore slots, the decks and their crews, the landing, ships that stay, ships sunk at
// sea and the sinking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/ships/UnitShip.h"
#include "battle/ships/UnitShipDead.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/ShipSpawnerPoint.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/script/ScriptState.h"
#include "support/Near.h"

using namespace battletest;

namespace {

// Sails pooled ships to shore on a stepped clock and checks what becomes of the ship and its crew
// on each way out: landing, sinking at sea and going back to the pool. The constructor loads
// tables and prefabs first, then Ship() spawns a boat, registers it, mans it through Init and
// starts its behaviour. From there UnitShip's m_state tells the stage: 0 idle, 1 sailing, 2
// landed. Passengers stay out of the enemy registry until they are ashore, which is why many
// checks compare `mgr` with m_ownUnits.
std::string Crew(const std::string& name) {
    // Carries the parts that boarding switches off and landing switches on again (collider, nav
    // agent and behaviour), plus the "stand" clip the passengers play on deck.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 10, "health": 10},
        {"type": "Battle.Attr"}, {"type": "Battle.DropItem"}, {"type": "Battle.BaseBehaviour"},
        {"type": "BoxCollider"}, {"type": "NavMeshAgent"},
        {"type": "ClipPlayer", "clips": [{"name": "stand", "length": 1, "loop": true}]}]})";
}

// Anchors under "pos": a single passenger at "center", the column heads "start1" and "start2", and the
// landing point 3 ahead of the ship's centre.
const char* kBoat = R"({"name": "boat", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 50, "health": 50},
    {"type": "Battle.Attr", "die": "boom"}, {"type": "Battle.DropItem", "gold": 7}, {"type": "BoxCollider"},
    {"type": "Battle.UnitShip"}, {"type": "Battle.UnitShipDead"}, {"type": "Battle.TroopShipBehaviour"}],
    "children": [{"name": "pos", "children": [
        {"name": "start1", "position": [-0.5, 1, 2]}, {"name": "start2", "position": [-1, 1, 2]},
        {"name": "center", "position": [0, 1, 0]}, {"name": "loginPoint", "position": [0, 0, 3]}]}]})";

// Model names the prefab to spawn. Rows 102 and 103 differ in their model, so a test can use
// deckhands whose template has not been loaded by an earlier sailor crew.
const char* kTables = R"({"Common": [{}], "Enemy": [
    {"Id": 501, "Model": "boat", "ModelSize": 1, "Hp": 50},
    {"Id": 102, "Model": "sailor", "ModelSize": 1, "Hp": 10, "MoveSpeed": 2},
    {"Id": 103, "Model": "deckhand", "ModelSize": 1, "Hp": 10, "MoveSpeed": 2}]})";

using vtest::ExpectNear;

class ShipTest : public BattleFixture {
protected:
    // The 0 is the load delay in frames: templates arrive at once, so a ship from Ship() is
    // already manned and sailing when the call returns.
    ShipTest() {
        Tables(kTables);
        Assets({{"boat.prefab", kBoat},
                {"sailor.prefab", Crew("sailor")},
                {"deckhand.prefab", Crew("deckhand")},
                {"boom.prefab", R"({"name": "boom"})"}},
               0);
        pool = Pool();
        mgr = UnitRegistry();
        agent->isFight = true;
        clock.Step(0.1f);
    }

    /// A ship from the pool at `at`, registered and set sailing as the ship routine does.
    UnitShip* Ship(int crew, int count, engine::Vector3 at = {0, 0, -20}, engine::Vector3 target = {0, 0, -5},
                   float speed = 0.5f) {
        // The speed must be in place before Init, which may set the ship sailing at once and work
        // out m_speed from it. Registering comes first as well, so the ship has its uid before any
        // passenger exists.
        engine::GameObject* go = EzPool::Spawn("boat", at, true);
        // A fatal assertion cannot be used in a function that returns a value, hence the soft
        // check followed by an early return.
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        mgr->AddEnemy(go);
        auto* ship = go->GetComponent<UnitShip>();
        ship->m_speedValue = speed;
        ship->Init(crew, count, target);
        go->GetComponent<BaseBehaviour>()->EnableBehavior();
        return ship;
    }
    /// The agent's events without the hit-point reports of reused units.
    std::vector<std::string> Notices() const {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the line only, so this drops the lines
        // that begin with the prefix.
        for (const std::string& line : events.lines())
            if (line.rfind("EnemyHpChange", 0) != 0) out.push_back(line);
        return out;
    }
    // Needs a handle, a positive uid and a live state together, so a unit that has a handle but
    // was not registered, or has died, does not count.
    static bool Registered(const engine::GameObject* go) {
        const Unit* u = go->GetComponent<Unit>();
        return u->unitId && u->unitId->uid > 0 && !u->unitId->IsDead();
    }
    // The list holds references that may have gone null, so each is tested before its object is
    // compared.
    bool Listed(const engine::GameObject* go) const {
        for (const auto& ref : mgr->enemies)
            if (ref.Get() && ref.Get()->gameObject() == go) return true;
        return false;
    }

    EzPool* pool = nullptr;
    UnitMgr* mgr = nullptr;
};

}  // namespace

TEST_F(ShipTest, SlotMarker) {
    engine::GameObject* slot = engine::GameObject::Create("slot");
    // The child has to exist before the component is added, as the component hides the children it
    // finds.
    engine::GameObject* gizmo = engine::GameObject::Create("gizmo", slot->transform());
    engine::GameObject* target = engine::GameObject::Create("shore");
    slot->transform()->SetPosition({10, 5, 10});
    // Seen from above, the marker lies (3, 4) from the target, a distance of 5 and a direction of
    // (0.6, 0.8). Range 3 therefore gives 10 + 1.8 = 11.8 and 10 + 2.4 = 12.4. The heights 5 and 3
    // play no part in it.
    target->transform()->SetPosition({7, 3, 6});
    auto* point = slot->AddComponent<ShipSpawnerPoint>();
    point->m_target = target->transform();
    EXPECT_FALSE(gizmo->activeSelf()) << "the children only mark the slot in the editor";

    // On the line from the target through the marker, range beyond it, at height 0.
    const std::pair<float, engine::Vector3> starts[] = {
        {3, {11.8f, 0, 12.4f}}, {-1, {9.4f, 0, 9.2f}}, {0, {10, 0, 10}}};
    for (const auto& [range, expected] : starts)
        ExpectNear(point->GetStartPoint(range), expected, "range " + std::to_string(range));
    ExpectNear(point->GetTargetPoint(), {7, 0, 6});
    // Target and marker now coincide seen from above, so there is no direction to extend along.
    // The range is ignored and the result must stay finite.
    target->transform()->SetPosition({10, 0, 10});
    ExpectNear(point->GetStartPoint(3), {10, 0, 10}, "a marker on its target");

    // Occupying, the error on a second ship, freed the frame after its ship dies.
    TestUnit a = Make(UnitSpec("a")), b = Make(UnitSpec("b"));
    auto ha = GiveHandle(a.unit), hb = GiveHandle(b.unit);
    EXPECT_TRUE(point->IsFree());
    point->SetUnitShip(ha);
    EXPECT_FALSE(point->IsFree());
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    point->SetUnitShip(hb);
    EXPECT_TRUE(log.Has("该点已使用slot")) << log.Dump();
    EXPECT_EQ(point->m_createShip, hb) << "the later ship takes the slot";
    // The slot follows the ship it holds now, so the death of the replaced one changes nothing
    // even after a frame.
    ha->SetIsDead(true);
    clock.Step(0.1f);
    EXPECT_FALSE(point->IsFree()) << "the first ship's death does not matter";
    // The death is noticed in the frame update and not by IsFree itself, so the slot still reads
    // as taken until the clock steps.
    hb->SetIsDead(true);
    EXPECT_FALSE(point->IsFree());
    clock.Step(0.1f);
    EXPECT_TRUE(point->IsFree());
    EXPECT_EQ(point->m_createShip, nullptr);

    point->SetUnitShip(GiveHandle(a.unit));
    // Frees the slot in the call, with no frame step and no death.
    point->Reset();
    EXPECT_TRUE(point->IsFree());

    // Without a target: the marker's own place, logged once.
    point->m_target.Reset();
    ExpectNear(point->GetTargetPoint(), {10, 0, 10});
    // The second query hits the missing target again, this time through the other method, and the
    // two share one log line.
    point->GetStartPoint(1);
    EXPECT_EQ(log.Count("has no target"), 1);
}

TEST_F(ShipTest, DecksOfOneFiveSixAndTwelve) {
    struct Case {
        int count;
        std::vector<engine::Vector3> local;  // in boarding order, under "pos"
    };
    // One passenger takes "center". Up to five form a single column from "start1", each 1 behind
    // the last. From six on, the first five line up from "start2" at x = -1 and the rest stand 1
    // to the side at x = 0. The second column has no limit of five: with twelve aboard it takes
    // seven, the last at z = 2 - 6 = -4.
    const Case cases[] = {
        {1, {{0, 1, 0}}},
        {5, {{-0.5f, 1, 2}, {-0.5f, 1, 1}, {-0.5f, 1, 0}, {-0.5f, 1, -1}, {-0.5f, 1, -2}}},
        {6, {{-1, 1, 2}, {-1, 1, 1}, {-1, 1, 0}, {-1, 1, -1}, {-1, 1, -2}, {0, 1, 2}}},
        {12,
         {{-1, 1, 2},
          {-1, 1, 1},
          {-1, 1, 0},
          {-1, 1, -1},
          {-1, 1, -2},
          {0, 1, 2},
          {0, 1, 1},
          {0, 1, 0},
          {0, 1, -1},
          {0, 1, -2},
          {0, 1, -3},
          {0, 1, -4}}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.count) + " aboard";
        // Starting at x = 4 makes the course oblique, so a ship that kept its default heading
        // would fail the facing and velocity checks.
        UnitShip* ship = Ship(102, c.count, {4, 0, -20}, {0, 0, -5});
        engine::Transform* t = ship->transform();
        ExpectNear(t->forward(), engine::Vector3{-4, 0, 15}.Normalized(), what + ": faces the target");
        EXPECT_EQ(ship->m_state, 1) << what;
        ExpectNear(ship->m_speed, engine::Vector3{-4, 0, 15}.Normalized() * 0.5f,
                   what + ": sailing velocity");
        ExpectNear(ship->m_moveTarget, {0, 0, -5});
        EXPECT_FALSE(ship->m_start1.Get()->gameObject()->activeSelf()) << what;
        EXPECT_FALSE(ship->m_start2.Get()->gameObject()->activeSelf()) << what;
        ASSERT_EQ(ship->m_ownUnits.size(), c.local.size()) << what;
        for (size_t i = 0; i < c.local.size(); ++i) {
            engine::GameObject* p = ship->m_ownUnits[i].Get();
            ASSERT_NE(p, nullptr);
            const std::string who = what + ", passenger " + std::to_string(i);
            EXPECT_EQ(p->transform()->parent(), ship->m_memberParent.Get()) << who;
            // Positions are local to the deck parent and so do not depend on the ship's heading.
            ExpectNear(p->transform()->localPosition(), c.local[i], who);
            ExpectNear(p->transform()->forward(), t->forward(), who + ": faces the ship's way");
            // Aboard, a passenger has no live uid, collider, nav agent or running behaviour, so it
            // is carried along by its parent transform instead of moving by itself.
            EXPECT_FALSE(Registered(p)) << who;
            EXPECT_FALSE(p->GetComponent<engine::BoxCollider>()->enabled()) << who;
            EXPECT_FALSE(p->GetComponent<engine::NavMeshAgent>()->enabled()) << who;
            const auto* b = p->GetComponent<BaseBehaviour>();
            EXPECT_TRUE(!b->enabled() && b->m_pause) << who << ": its behaviour off";
            EXPECT_TRUE(p->GetComponent<engine::ClipPlayer>()->IsPlaying("stand")) << who;
        }
        EXPECT_EQ(mgr->enemies.size(), 1u) << what << ": only the ship is listed";
        // Empties the registry, or the next case would count two ships in the list.
        mgr->KillAllEnemies();
    }
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST_F(ShipTest, LandingSendsTheCrewAshoreAndTheShipDown) {
    for (const bool noBomb : {false, true}) {
        const std::string what = noBomb ? "a ship that stays" : "a ship that sinks";
        // m_noBomb has to be set before the ship sails, so one instance is taken from the pool,
        // marked and put back. The ASSERT below makes sure that Ship() was given that same
        // instance.
        engine::GameObject* go = EzPool::Spawn("boat", {0, 0, -20}, true);
        go->GetComponent<UnitShip>()->m_noBomb = noBomb;
        EzPool::Despawn(go);
        // The extra trip through the pool may have left records behind that the checks on notices
        // and effects would pick up.
        events.Clear();
        spawns.Clear();
        UnitShip* ship = Ship(102, 6, {0, 0, -20}, {0, 0, -5}, 5);
        ASSERT_EQ(ship->gameObject(), go);
        // Read while the ship is registered, since the expected UnitDead line needs it after the
        // ship has died.
        const int64_t shipUid = ship->GetComponent<Unit>()->unitId->uid;
        // A copy, because landing empties m_ownUnits while the same passengers still have to be
        // checked ashore.
        const std::vector<engine::Ref<engine::GameObject>> crew = ship->m_ownUnits;
        // The landing point, 3 ahead, comes within 1 of the target once the ship is 11 on: 2.2 s at 5.
        int frames = 0;
        // The limit of 100 ends the test with a failed check, not an endless loop, if the ship
        // does not land.
        while (ship->m_state == 1 && frames < 100) {
            EXPECT_FALSE(Registered(crew[0].Get())) << what << ": still aboard";
            clock.Step(0.1f);
            ++frames;
        }
        EXPECT_GE(frames, 22) << what;
        EXPECT_LE(frames, 24) << what;
        EXPECT_EQ(ship->m_state, 2) << what;
        EXPECT_TRUE(ship->m_ownUnits.empty()) << what;
        // All on the one point, the landing point at height 0 (a sinking ship has tilted it since).
        const engine::Vector3 p =
            noBomb ? ship->m_loginPoint.Get()->position() : crew[0].Get()->transform()->position();
        // The landing point stops 1 short of the target at z = -5, hence -6.
        EXPECT_NEAR(p.z, -6, 0.01f) << what;
        for (const auto& ref : crew) {
            engine::GameObject* m = ref.Get();
            ASSERT_NE(m, nullptr) << what;
            EXPECT_TRUE(Registered(m) && Listed(m)) << what;
            // The crew must leave the ship's hierarchy, or it would tilt and sink along with the
            // ship.
            EXPECT_EQ(m->transform()->parent(), pool->transform()) << what;
            ExpectNear(m->transform()->position(), {p.x, 0, p.z}, what);
            // From z = -6 the origin lies straight ahead along positive z.
            ExpectNear(m->transform()->forward(), {0, 0, 1}, what + ": facing the origin");
            EXPECT_TRUE(m->GetComponent<engine::BoxCollider>()->enabled()) << what;
            EXPECT_TRUE(m->GetComponent<engine::NavMeshAgent>()->enabled()) << what;
            const auto* b = m->GetComponent<BaseBehaviour>();
            EXPECT_TRUE(b->enabled() && !b->m_pause) << what;
        }
        // A ship that stays remains a listed enemy after landing, while one that sinks leaves the
        // list.
        EXPECT_EQ(Listed(go), noBomb) << what;
        bool boom = false;
        for (const auto& s : spawns.records())
            boom |= s.name == "boom";
        EXPECT_FALSE(boom) << what << ": a landed ship sinks rather than explodes";
        if (noBomb) {
            EXPECT_TRUE(Notices().empty()) << what;
            clock.Run(30, 0.1f);
            EXPECT_TRUE(go->activeSelf()) << what;
            EXPECT_FLOAT_EQ(go->transform()->position().y, 0) << what;
        } else {
            // The whole list is compared, so the order counts too: the boat's 7 gold comes before
            // its death notice, and nothing else is reported.
            EXPECT_EQ(Notices(),
                      (std::vector<std::string>{"AddGold(7)", "UnitDead(" + std::to_string(shipUid) + ")"}))
                << what;
            EXPECT_TRUE(go->GetComponent<UnitShipDead>()->m_downAnim) << what;
            // Sinking takes 2 s, or 20 frames of 0.1 s: the landing frame, these 18 and the single
            // step below.
            clock.Run(18, 0.1f);  // it sank for the first time in the frame it landed
            EXPECT_TRUE(go->activeSelf()) << what << ": still sinking";
            clock.Step(0.1f);
            EXPECT_FALSE(go->activeSelf()) << what << ": back in the pool after 2 s";
        }
        mgr->KillAllEnemies();
    }
}

TEST_F(ShipTest, AShipSunkAtSeaTakesItsCrewDown) {
    UnitShip* ship = Ship(102, 5);
    // Taken before the ship goes down, as m_ownUnits is empty afterwards. The references turn null
    // once their objects are destroyed.
    const std::vector<engine::Ref<engine::GameObject>> crew = ship->m_ownUnits;
    ASSERT_EQ(crew.size(), 5u);
    clock.Run(5, 0.1f);
    mgr->RemoveEnemy(ship->gameObject(), true);
    for (const auto& ref : crew)
        EXPECT_TRUE(ref.IsNull()) << "destroyed, not returned";
    EXPECT_TRUE(ship->m_ownUnits.empty());
    // The registry's counter stands at 1, the ship's own uid, so no passenger used one up even for
    // a moment.
    EXPECT_EQ(mgr->uid, 1) << "none of the crew was ever registered";
    EXPECT_TRUE(mgr->enemies.empty());
    bool boom = false;
    for (const auto& s : spawns.records())
        boom |= s.name == "boom";
    EXPECT_TRUE(boom) << "a ship sunk at sea explodes";
    clock.Run(30, 0.1f);
    EXPECT_FALSE(ship->gameObject()->activeSelf());
}

TEST_F(ShipTest, SinkingTiltsToADrawnSideAndGoesDown) {
    struct Case {
        int draw;
        float sign;
    };
    // The side turns on whether the draw exceeds 50. The pair 51 and 50 pins that boundary, 70 and
    // 0 lie well to either side.
    const Case cases[] = {{70, 1}, {51, 1}, {50, -1}, {0, -1}};
    for (const Case& c : cases) {
        const std::string what = "draw " + std::to_string(c.draw);
        UnitShip* ship = Ship(102, 0, {0, 0, -20}, {0, 0, -5});
        engine::Transform* t = ship->transform();
        // Kept from before the sinking, because the tilt is measured from the ship's heading and
        // not from the world axes.
        const engine::Quaternion upright = t->localRotation();
        // Scripted right before the removal and freed right after, so the single drawn number goes
        // to the sinking and not to the spawn.
        rng.Script({Draw::Int(0, 100, c.draw)});
        mgr->RemoveEnemy(ship->gameObject(), true);
        rng.Free();
        // The ship goes down at 1 unit per second, which makes 1.75 after seven steps.
        clock.Run(7, 0.25f);  // 1.75 s
        EXPECT_NEAR(t->position().y, -1.75f, 1e-3f) << what;
        EXPECT_NEAR(t->position().z, -20, 1e-4f) << what << ": straight down";
        // The tilt is eased toward 30 degrees about the ship's own x axis.
        const engine::Vector3 tilted =
            (upright * engine::Quaternion::AngleAxis(c.sign * 29.53f, engine::Vector3::right())) *
            engine::Vector3::forward();
        // A turn about the x axis lifts or lowers the forward vector, so comparing that vector
        // also catches a tilt to the wrong side.
        ExpectNear(t->localRotation() * engine::Vector3::forward(), tilted, what, 0.01f);
        // The eighth step completes the 2 s. The ship returns to the pool with m_downAnim cleared,
        // so its next trip does not begin by sinking.
        clock.Step(0.25f);
        EXPECT_FALSE(t->gameObject()->activeSelf()) << what;
        EXPECT_FALSE(ship->GetComponent<UnitShipDead>()->m_downAnim) << what;
    }
}

TEST_F(ShipTest, AShipLeavingThePoolLosesItsCrewAndALatePreloadBoardsNobody) {
    UnitShip* ship = Ship(102, 3);
    const std::vector<engine::Ref<engine::GameObject>> crew = ship->m_ownUnits;
    // Goes straight to the pool without the registry, so the crew has to be cleaned up by the
    // ship's own despawn handling.
    EzPool::Despawn(ship->gameObject());
    for (const auto& ref : crew)
        EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(ship->m_state, 0);

    // The deckhands' template takes two frames: the ship idles until it arrives. Sent back meanwhile, it
    // boards nobody when it does.
    Assets({}, 2);
    ship = Ship(103, 3);
    EXPECT_EQ(ship->m_state, 0);
    EXPECT_TRUE(ship->m_ownUnits.empty());
    // Three frames cover the two-frame load. The ship boards its crew and starts sailing when the
    // template arrives, with no second call to Init.
    clock.Run(3, 0.1f);
    EXPECT_EQ(ship->m_state, 1);
    EXPECT_EQ(ship->m_ownUnits.size(), 3u);
    mgr->KillAllEnemies();

    // A new model is needed here: "deckhand" has been loaded by now and would no longer leave the
    // ship waiting.
    Assets({{"deckhand2.prefab", Crew("deckhand2")}}, 2);
    Tables(R"({"Enemy": [{"Id": 104, "Model": "deckhand2", "ModelSize": 1, "Hp": 10}]})");
    ship = Ship(104, 3);
    // The load is still pending at this point. Its completion falls within the three frames below
    // and must find that the ship is no longer waiting for a crew.
    EzPool::Despawn(ship->gameObject());
    spawns.Clear();
    clock.Run(3, 0.1f);
    EXPECT_EQ(ship->m_state, 0);
    EXPECT_TRUE(ship->m_ownUnits.empty());
    for (const auto& s : spawns.records())
        EXPECT_NE(s.name, "deckhand2");
}

TEST_F(ShipTest, CrewCountsAndRowsThatCannotBoard) {
    // Row 999 is not in the table. The error is logged, and the ship still gets its state and
    // course.
    UnitShip* ship = Ship(999, 4);
    EXPECT_TRUE(log.Has("Enemy has no row 999")) << log.Dump();
    EXPECT_EQ(ship->m_state, 1) << "it sails empty rather than idling at sea for ever";
    EXPECT_TRUE(ship->m_ownUnits.empty());
    mgr->KillAllEnemies();

    ship = Ship(102, 500);
    EXPECT_EQ(ship->m_ownUnits.size(), size_t(UnitShip::kMaxCrew));
    EXPECT_TRUE(log.Has("cut to")) << log.Dump();
    mgr->KillAllEnemies();

    // A negative count is taken as an empty crew and, like the unknown row, does not keep the ship
    // from sailing.
    ship = Ship(102, -3);
    EXPECT_EQ(ship->m_state, 1);
    EXPECT_TRUE(ship->m_ownUnits.empty());
}

TEST_F(ShipTest, ScriptView) {
    UnitShip* ship = Ship(102, 2);
    engine::GameObject* slot = engine::GameObject::Create("slot");
    auto* point = slot->AddComponent<ShipSpawnerPoint>();
    Lua().SetGlobal("ship", ship);
    Lua().SetGlobal("slot", point);
    Lua().SetGlobal("dead", ship->GetComponent<UnitShipDead>());
    EXPECT_EQ(
        Lua()
            .DoString("return ship.m_state .. ' ' .. #ship.m_ownUnits .. ' ' .. tostring(ship.m_noBomb)", "t")
            .ToString(),
        "1 2 false");
    // The script sees the list after the call, so the method must empty m_ownUnits as well as
    // remove the passengers.
    EXPECT_EQ(Lua().DoString("ship:DespawnAllMember() return #ship.m_ownUnits", "t").ToString(), "0");
    EXPECT_EQ(Lua().DoString("return tostring(slot:IsFree())", "t").ToString(), "true");
    // One sum covers three defaults: 2 s of sinking, 1 unit per second and 30 degrees of tilt. The
    // ".0" shows that Lua receives a float.
    EXPECT_EQ(Lua().DoString("return dead.DownTime + dead.m_speed + dead.m_RotateDegree", "t").ToString(),
              "33.0");
}
