// Tap-to-aim of the main tower: picking the tapped enemy, the modes that only tell the scripts, the aim
// state each frame and the challenge hint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/barrack/AimTarget.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace battletest;
using engine::Vector2;
using engine::Vector3;

// The camera looks along +z from (0, 0, -20): the screen's centre (960, 540) sees the origin, and one world
// unit across at z = 0 is about 47 pixels.
constexpr Vector2 kCentre{960, 540};

// Puts the camera in place before any tower or enemy is made, then offers the pieces of a tap: a
// tower with the aim component, enemies that can be hit, and the tap itself. aim belongs to the
// tower built last, so a test has to call MainTower before it reads aim.
class AimTargetTest : public BattleFixture {
protected:
    AimTargetTest() {
        engine::Screen::SetResolution(1920, 1080);
        // The object name matters: IgnoredTaps renames this object, and taps then have no effect.
        camera = engine::GameObject::Create("Main Camera");
        camera->transform()->SetPosition({0, 0, -20});
        camera->AddComponent<engine::Camera>();
    }

    /// The main tower at (0, 0, -8) with a ground gun of range 10, and the aim component on it.
    TestUnit MainTower(bool armed = true) {
        UnitSpec spec("main_tower");
        spec.Team(UnitTeam::Friend).Tags(UnitTag::Tower).At({0, 0, -8});
        if (armed)
            spec.Weapon<RangeWeapon>("gun", [](RangeWeapon& w, WeaponAttr& a) {
                // The gun hits ground units, which makes a unit tagged Air the forbidden kind in
                // the tests with the bat.
                w.targetTag = UnitTag::Land;
                a.initRange = 10;
                // Reset copies initRange into the live range, so it is run again once the 10 is
                // written.
                a.Reset();
            });
        TestUnit t = Make(spec);
        GiveHandle(t.unit);
        aim = t.go->AddComponent<AimTarget>();
        aim->mainTower = t.unit;
        return t;
    }
    TestUnit Enemy(const std::string& name, Vector3 at, UnitTag tags = UnitTag::Land) {
        TestUnit u = Make(UnitSpec(name).Team(UnitTeam::Enemy).Tags(tags).At(at).Box({1, 1, 1}));
        GiveHandle(u.unit);
        return u;
    }
    // A tap takes two frames, a press and a release at the same point. The default point is the
    // screen's centre, so the ray runs along the z axis through the origin.
    void Tap(Vector2 at = kCentre) {
        engine::InputSystem::Get()->TouchDown(0, at);
        clock.Step(0.02f);
        engine::InputSystem::Get()->TouchUp(0, at);
        clock.Step(0.02f);  // the tap is raised at this frame's start, before the aim's per-frame step
    }
    Weapon* Gun(const TestUnit& tower) const { return tower.weapons.at(0); }
    static std::string NameOf(const std::shared_ptr<UnitId>& h) {
        return h && h->unit ? h->unit->gameObject()->GetName() : "none";
    }

    engine::GameObject* camera = nullptr;
    AimTarget* aim = nullptr;
};

TEST_F(AimTargetTest, PickTable) {
    struct Body {
        const char* name;
        Vector3 at;
        UnitTag tags = UnitTag::Land;
    };
    struct Case {
        const char* name;
        std::vector<Body> bodies;
        const char* picked;  // nullptr: nothing is picked and nothing is raised
    };
    // The finger is at the centre, so a body's distance from it follows from x and depth. In the
    // first case orc_left is 0.5 units off, about 23 pixels, and orc_right 1.2 units, about 56.
    // The flag bearer at z = 6 is 26 units from the camera, where 1.5 units are about 54 pixels.
    // Boxes are one unit wide, so the orc at x = 1 begins 0.5 beside the ray: the pick has to
    // reach wider than the ray itself. At x = 30 the orc is off the screen.
    const Case cases[] = {
        {"the nearest on screen", {{"orc_right", {1.2f, 0, 0}}, {"orc_left", {-0.5f, 0, 0}}}, "orc_left"},
        // The flag bearer lies farther along the ray and farther from the finger, and still wins.
        {"the flag bearer first",
         {{"orc", {0.1f, 0, 0}}, {"troop_flag", {1.5f, 0, 6}}, {"orc_near", {0, 0, -3}}},
         "troop_flag"},
        {"invisible units are passed over",
         {{"ghost", {0, 0, 0}, UnitTag::Land | UnitTag::Invisible}, {"orc", {1, 0, 0}}},
         "orc"},
        {"only invisible units: nothing",
         {{"ghost", {0, 0, 0}, UnitTag::Land | UnitTag::Invisible}},
         nullptr},
        {"nothing under the finger", {{"orc", {30, 0, 0}}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUnit tower = MainTower();
        SetMode(BattleMode::Rob);
        std::vector<TestUnit> bodies;
        for (const Body& b : c.bodies)
            bodies.push_back(Enemy(b.name, b.at, b.tags));
        // A collider on the enemy layer without a unit is passed over too.
        engine::GameObject* rock = engine::GameObject::Create("rock");
        // The rock stands on the ray at z = -5, in front of every body in the table, so a pick
        // that simply took the first collider would fail here.
        rock->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
        rock->transform()->SetPosition({0, 0, -5});
        rock->AddComponent<engine::BoxCollider>();
        events.Clear();

        Tap();

        if (c.picked) {
            EXPECT_EQ(NameOf(aim->target), c.picked);
            EXPECT_EQ(NameOf(Gun(tower)->target), c.picked);
            EXPECT_EQ(events.lines(), (std::vector<std::string>{"Aim"}));
        } else {
            EXPECT_EQ(aim->target, nullptr);
            EXPECT_TRUE(events.lines().empty());
        }
        // Removed at once and not at a later frame, as colliders left behind would lie under the
        // next case's tap.
        for (TestUnit& b : bodies)
            engine::Object::DestroyImmediate(b.go);
        engine::Object::DestroyImmediate(rock);
        engine::Object::DestroyImmediate(tower.go);
    }
}

TEST_F(AimTargetTest, ModeTable) {
    Tables(R"({"Common": [{"SoftTipsChoose": 0}]})");  // no challenge hint here
    struct Case {
        BattleMode mode;
        bool aims;
    };
    const Case cases[] = {
        {BattleMode::Idle, false},         {BattleMode::Pvp, false},
        {BattleMode::Championship, false}, {BattleMode::GuildBattle, true},  // a PvP mode that still aims
        {BattleMode::Challenge, true},     {BattleMode::EndLessBattle, true},
    };
    TestUnit tower = MainTower();
    TestUnit orc = Enemy("orc", {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetMode(c.mode);
        // The case before may have left the orc as target. Clearing it first makes the Challenge
        // and EndLessBattle cases prove a new pick, and clearing the events afterwards drops
        // whatever this call raised.
        aim->SetTarget(nullptr);
        events.Clear();
        Tap();
        EXPECT_EQ(events.lines(), (std::vector<std::string>{c.aims ? "Aim" : "IdleAim"}));
        EXPECT_EQ(NameOf(aim->target), c.aims ? "orc" : "none");
        EXPECT_EQ(NameOf(Gun(tower)->target), c.aims ? "orc" : "none") << "the weapon is left alone";
    }
}

TEST_F(AimTargetTest, AKindTheWeaponCannotHitIsForbidden) {
    TestUnit tower = MainTower();
    TestUnit bat = Enemy("bat", {0, 0, 0}, UnitTag::Air);
    SetMode(BattleMode::Rob);
    Tap();
    // The tap splits here: the aim component keeps the bat and says Forbid, while the gun, which
    // hits Land and not Air, is given nothing.
    EXPECT_EQ(aim->aimState, AimState::Forbid);
    EXPECT_EQ(Gun(tower)->target, nullptr);
    EXPECT_EQ(NameOf(aim->target), "bat");
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"Aim"})) << "the scripts still hear of the tap";
    clock.Step(0.02f);
    EXPECT_EQ(aim->aimState, AimState::Forbid) << "without a live weapon target the state stays";
}

TEST_F(AimTargetTest, TheAimStateFollowsTheTargetEachFrame) {
    TestUnit tower = MainTower();
    TestUnit orc = Enemy("orc", {0, 0, 0});
    SetMode(BattleMode::Rob);
    Tap();
    EXPECT_EQ(aim->aimState, AimState::InRange) << "8 from the tower, range 10";

    // 2.5 - (-8) = 10.5, just over the range of 10. No new tap is made: the next frame alone has
    // to work out the state again.
    orc.go->transform()->SetPosition({0, 0, 2.5f});
    clock.Step(0.02f);
    EXPECT_EQ(aim->aimState, AimState::OutRange);
    // 2 - (-8) = 10 equals the range and counts as inside. With the 60 units of height the full
    // distance would be about 61, so the measure is the horizontal one.
    orc.go->transform()->SetPosition({0, 60, 2});
    clock.Step(0.02f);
    EXPECT_EQ(aim->aimState, AimState::InRange) << "exactly at the range, and height does not count";

    tower.unit->unitId->isDead = true;
    clock.Step(0.02f);
    EXPECT_EQ(aim->aimState, AimState::Forbid) << "a dead main tower aims at nothing";
    // Set back before the next step, otherwise the dead tower would decide the state and hide the
    // effect of the invisible target.
    tower.unit->unitId->isDead = false;

    // Land stays set, so the gun could still hit this kind; the Invisible tag ends the aim, in the
    // component and in the gun.
    orc.unit->unitTag = UnitTag::Land | UnitTag::Invisible;
    clock.Step(0.02f);
    EXPECT_EQ(aim->aimState, AimState::Null) << "an aim at a unit that turned invisible clears";
    EXPECT_EQ(aim->target, nullptr);
    EXPECT_EQ(Gun(tower)->target, nullptr);
}

TEST_F(AimTargetTest, IgnoredTaps) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"over a button",
         [] {
             engine::GameObject* canvas = engine::GameObject::Create("Canvas");
             canvas->AddComponent<engine::Canvas>();
             engine::GameObject* button = engine::GameObject::Create("Button", canvas->transform());
             button->AddComponent<engine::Image>();
             button->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
         }},
        {"without the camera object", [this] { camera->SetName("Other Camera"); }},
        {"while the component is disabled", [this] { aim->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUnit tower = MainTower();
        TestUnit orc = Enemy("orc", {0, 0, 0});
        SetMode(BattleMode::Rob);
        // Runs after MainTower, because the third case disables aim and its lambda reads the
        // member at the time of the call, which has to be this round's component.
        c.setUp();
        events.Clear();
        Tap();
        EXPECT_EQ(aim->target, nullptr);
        EXPECT_TRUE(events.lines().empty());
        if (auto* canvas = engine::GameObject::Find("Canvas")) engine::Object::DestroyImmediate(canvas);
        camera->SetName("Main Camera");
        engine::Object::DestroyImmediate(orc.go);
        engine::Object::DestroyImmediate(tower.go);
    }
}

TEST_F(AimTargetTest, AMainTowerWithoutWeaponsIgnoresTaps) {
    TestUnit tower = MainTower(false);
    TestUnit orc = Enemy("orc", {0, 0, 0});
    SetMode(BattleMode::Challenge);
    Tap();
    // The second tap is there for the log: two ignored taps must give one message.
    Tap();
    EXPECT_EQ(aim->target, nullptr);
    EXPECT_TRUE(events.lines().empty());
    EXPECT_EQ(log.Count("has no weapon; taps are ignored"), 1);
    aim->SetIsEnabled(true);
    EXPECT_TRUE(aim->IsEnabled()) << "the switch is still kept";
}

TEST_F(AimTargetTest, IsEnabledSwitchesTheWeaponsOwnSearch) {
    TestUnit orc = Enemy("orc", {0, 0, 0});
    TestUnit tower = MainTower();
    // Compare the tower without weapons above: there the switch is kept; here, with no tower at
    // all, it stays false.
    aim->mainTower = nullptr;
    aim->SetIsEnabled(true);
    EXPECT_FALSE(aim->IsEnabled()) << "without a main tower the value is not kept";

    aim->mainTower = tower.unit;
    aim->SetIsEnabled(true);
    EXPECT_TRUE(aim->IsEnabled());
    EXPECT_TRUE(Gun(tower)->autoFindTarget);
    aim->SetTarget(orc.unit->unitId);
    EXPECT_EQ(NameOf(Gun(tower)->target), "orc");

    aim->SetIsEnabled(false);
    EXPECT_FALSE(aim->IsEnabled());
    EXPECT_FALSE(Gun(tower)->autoFindTarget) << "the weapon fires only at what it is handed";
    EXPECT_EQ(Gun(tower)->target, nullptr) << "and the aim is cleared";
    EXPECT_EQ(aim->target, nullptr);

    SetMode(BattleMode::Rob);
    Tap();
    EXPECT_EQ(NameOf(Gun(tower)->target), "orc") << "taps work whatever the switch says";
}

TEST_F(AimTargetTest, ChallengeHintTable) {
    struct Case {
        const char* name;
        BattleMode mode;
        int level;
        float distance;  // of the nearest live enemy from the tower
        bool hinted;
    };
    const Case cases[] = {
        {"an early challenge level", BattleMode::Challenge, 3, 6, true},
        {"at the range", BattleMode::Challenge, 3, 10, true},
        {"the first level without the hint", BattleMode::Challenge, 5, 6, false},
        {"out of range", BattleMode::Challenge, 3, 10.5f, false},
        {"another mode", BattleMode::Rob, 3, 6, false},
    };
    // The hint is given on levels below SoftTipsChoose: 3 is under 5 and gets it, 5 does not.
    Tables(R"({"Common": [{"SoftTipsChoose": 5}]})");
    UnitMgr* registry = UnitRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUnit tower = MainTower();
        SetMode(c.mode);
        spawner->level = c.level;
        // In list order: a dead enemy in range, one far off, then the candidate.
        TestUnit dead = Enemy("dead", {0, 0, -7}), far = Enemy("far", {0, 0, 20});
        // The tower is at z = -8, so the distance is added to that: 6 gives z = -2 and 10.5 gives
        // z = 2.5. The far one is 28 away and the dead one 1, so taking the nearest without a look
        // at isDead would name the wrong unit.
        TestUnit near = Enemy("near", {0, 0, -8 + c.distance});
        for (TestUnit* u : {&dead, &far, &near})
            registry->AddEnemy(u->unit);
        // Setting the flag directly leaves the unit in the registry's list, so the search really
        // meets a dead entry.
        dead.unit->unitId->isDead = true;
        events.Clear();

        clock.Run(3, 0.02f);

        const std::vector<std::string> thrice(3, "EnemyEnterRange(near)");
        EXPECT_EQ(events.lines(), c.hinted ? thrice : std::vector<std::string>{}) << "every frame, untapped";
        EXPECT_EQ(NameOf(aim->inRangeTarget), c.hinted ? "near" : "none");
        // The list is emptied before its units are destroyed, so the next case's search does not
        // walk over units that are gone.
        registry->enemies.clear();
        for (TestUnit* u : {&dead, &far, &near})
            engine::Object::DestroyImmediate(u->go);
        engine::Object::DestroyImmediate(tower.go);
    }
}

TEST_F(AimTargetTest, ScriptView) {
    TestUnit tower = MainTower();
    TestUnit bat = Enemy("bat", {0, 0, 0}, UnitTag::Air);
    SetMode(BattleMode::Rob);
    Lua().SetGlobal("aim", aim);
    Lua().SetGlobal("tower", tower.unit);
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    EXPECT_EQ(run("return Battle.AimState.Forbid .. ' ' .. Battle.AimState.OutRange"), "4 3");
    // The assignment goes through the setter, since the gun's own switch changes with it. Lua
    // indexes weapons from 1, so weapons[1] is the gun that C++ reads at 0.
    EXPECT_EQ(run("aim.IsEnabled = false return tostring(aim.IsEnabled) .. ' ' .. "
                  "tostring(tower.weapons[1].autoFindTarget)"),
              "false false");
    Tap();
    // 4 is Forbid: the bat is an air unit and the gun hits Land. An unset inRangeTarget reads as
    // nil, and mainTower compares equal to the unit given to the script as a global.
    EXPECT_EQ(run("return aim.aimState .. ' ' .. aim.target.unit.gameObject.name .. ' ' .. "
                  "tostring(aim.inRangeTarget) .. ' ' .. tostring(aim.mainTower == tower)"),
              "4 bat nil true");
}

}  // namespace
