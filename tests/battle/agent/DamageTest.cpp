// The damage resolution as one table of hits: each case shapes a target and an attacker, scripts every draw
// of the shared generator in the order the resolution makes them, settles the hit (and whatever follows it)
// and compares one line that sums up what the battle saw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/attributes/Invincible.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/PoolObject.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/Shield.h"
#include "battle/shields/WallShield.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "config/format/Config.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

// Declared ahead because Hit keeps a reference to the fixture, while the fixture's own methods
// take a Hit.
class DamageTest;

// One hit being set up: the units, the raw amount, and notes taken by a case's follow-up.
struct Hit {
    // The fixture reference lets a case's lambdas, which are plain functions outside the test
    // class, reach the clock, the generator, the mode and the agent.
    explicit Hit(DamageTest& t) : test(t) {}
    DamageTest& test;
    TestUnit target, attacker, boss;
    // When false, Strike passes a null attacker and Outcome leaves out the "atk" section, so it
    // may also be cleared halfway through a case whose attacker can no longer be read.
    bool withAttacker = true;
    float damage = 100;
    // How many times Resolves strikes with the same raw damage before the follow-up runs; the case
    // has to list the draws of all these hits.
    int hits = 1;
    // Outcome puts " |" straight in front of this text, so a note must begin with its own space,
    // as in " logged".
    std::string notes;
};

// Filled by position in the table, so reordering the fields would shift the values of existing
// rows. The fields from "then" on have defaults and may be left out; setup, then and shape may be
// null and are tested before they are called.
struct Case {
    std::string name;
    std::function<void(Hit&)> setup;  // numbers, tags, components and mode before the hit
    std::vector<Draw> draws;          // every draw of the hit, in order
    std::string expected;
    std::function<void(Hit&)> then = nullptr;        // what follows the hit (waits, more hits)
    std::function<void(UnitSpec&)> shape = nullptr;  // the target's make-up (weapons)
    UnitTeam targetTeam = UnitTeam::Enemy;
    UnitTeam attackerTeam = UnitTeam::Friend;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter of a test;
// without it a Case would be dumped as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Reads of the configuration file by a case's byte source.
int g_fileReads = 0;

// The draw of each floating number's jitter (answered 0) and of the critical roll.
const Draw N = Draw::Float(-0.3f, 0.3f, 0);
// The range 0 to 100 has to match what the resolution asks for. The crit cases below fix the limit
// as inclusive: a rate of 0.01 crits on a draw of 1 but not on 2, and a rate of 0.5 crits on 50
// but not on 51.
Draw Roll(int r) {
    return Draw::Int(0, 100, r);
}

// The effect children a unit's view shows.
const char* const kEffects[] = {"shell", "draw", "strike", "poisoning", "onfire"};

// Takes and returns the spec by value, so it can wrap a chained temporary. The children are added
// with false, and Outcome reports just those that have become active, so an untouched unit adds
// nothing to "shows".
UnitSpec WithEffects(UnitSpec spec) {
    for (const char* name : kEffects)
        spec.Child(name, false);
    return spec;
}

// The using-declarations make inherited members public, which the table needs because its lambdas
// are not members of the fixture.
class DamageTest : public BattleFixture, public ::testing::WithParamInterface<Case> {
public:
    // The cases shape their hits through these.
    using BattleFixture::agent;
    using BattleFixture::clock;
    using BattleFixture::log;
    using BattleFixture::Lua;
    using BattleFixture::Make;
    using BattleFixture::rng;
    using BattleFixture::SetMode;
    using BattleFixture::spawner;
    using BattleFixture::Tables;
    // Set by Resolves before a case's setup runs, so setups and follow-ups can use it without a
    // check.
    UnitMgr* mgr = nullptr;

    // What the battle saw, one section per kind, empty sections left out.
    std::string Outcome(const Hit& h) const {
        std::ostringstream o;
        o << "hp " << h.target.health->health;
        // Read from the target's object at the end of the case: a shield that is used up still
        // prints "shield 0", while a target without the component prints nothing.
        if (auto* s = h.target.go->GetComponent<Shield>()) o << " shield " << s->value;
        if (auto* w = h.target.go->GetComponent<WallShield>()) o << " wall " << w->value;
        // The flag must be false if the attacker's health component was destroyed during the case,
        // since this line reads through the pointer.
        if (h.withAttacker) o << " | atk " << h.attacker.health->health;
        // The boss unit stays empty unless a setup makes one, and its object pointer tells the two
        // situations apart.
        if (h.boss.go) o << " | boss " << h.boss.health->health;
        // Numbers appear in the order they were spawned, which is why a heal or burn number can
        // stand before the number of the hit that caused it.
        List(o, "nums", [&](auto add) {
            for (const SpawnRecord& r : spawns.records())
                if (r.ui) add(r.name + " " + r.text + (r.scale == 2 ? " x2" : ""));
        });
        List(o, "fx", [&](auto add) {
            for (const SpawnRecord& r : spawns.records())
                if (!r.ui) add(r.name);
        });
        // Lists what was recorded since Resolves cleared the buff records, so buffs that a setup
        // gave the target do not show up here.
        List(o, "buffs", [&](auto add) {
            for (const BuffRecord& r : buffs.records()) {
                std::ostringstream b;
                b << r.type << " " << r.duration << "s " << r.value << (r.admitted ? "" : " refused");
                add(b.str());
            }
        });
        // The unit's name is part of the item, so the line tells an effect on the target (orc)
        // from one on the attacker (tower). A missing child is skipped.
        List(o, "shows", [&](auto add) {
            for (const TestUnit* u : {&h.target, &h.attacker})
                for (const char* name : kEffects)
                    if (engine::GameObject* c = u->Child(name); c && c->activeSelf())
                        add(u->go->GetName() + ":" + name);
        });
        // The letter tells which side's table holds the damage and the number is the key in it:
        // "F7=100" is 100 dealt by the friendly unit with id 7.
        List(o, "tally", [&](auto add) {
            for (const auto& [k, v] : agent->friendDamages)
                add("F" + std::to_string(k) + "=" + Str(v));
            for (const auto& [k, v] : agent->enemyDamages)
                add("E" + std::to_string(k) + "=" + Str(v));
        });
        List(o, "events", [&](auto add) {
            for (const std::string& line : events.lines())
                add(line);
        });
        if (!h.notes.empty()) o << " |" << h.notes;
        return o.str();
    }

    /// The target's state now: hidden (object off), its protective tags, a dead handle.
    std::string State(const Hit& h) const {
        // The parts are independent and can add up, as in " hidden Invincible Invisible dead"; "
        // shown" is returned when none of them applies.
        std::string s;
        if (!h.target.go->activeSelf()) s += " hidden";
        if (Util::HasTag(h.target.unit->unitTag, UnitTag::Invincible)) s += " Invincible";
        if (Util::HasTag(h.target.unit->unitTag, UnitTag::Invisible)) s += " Invisible";
        if (h.target.unit->unitId->IsDead()) s += " dead";
        return s.empty() ? " shown" : s;
    }

    // Hands the raw amount to the agent and checks nothing itself. The draws of the hit must
    // already be expected, because the generator is strict by the time Resolves strikes.
    void Strike(Hit& h, float damage) {
        agent->DamageTarget(h.withAttacker ? h.attacker.unit : nullptr, h.target.unit->unitId, damage, false);
    }

private:
    // Streams the number so that 100.0 reads "100" as in the expected lines; std::to_string would
    // write "100.000000".
    static std::string Str(double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }
    // The fill callback receives an add function and the items are gathered before the title is
    // written, so a kind with no items leaves neither title nor separator.
    template <class Fill>
    static void List(std::ostringstream& o, const char* title, Fill fill) {
        std::vector<std::string> items;
        fill([&](std::string s) { items.push_back(std::move(s)); });
        if (items.empty()) return;
        o << " | " << title << " ";
        for (size_t i = 0; i < items.size(); ++i)
            o << (i ? ", " : "") << items[i];
    }
};

// The list must agree with the team given in the unit's spec; Resolves passes the same team to
// both.
void Register(UnitMgr* mgr, const TestUnit& u, UnitTeam team) {
    if (team == UnitTeam::Friend)
        mgr->AddFriend(u.unit);
    else
        mgr->AddEnemy(u.unit);
}

// The hit after a revive's 3 s: the unit is back, its revive used up, so the second lethal hit kills it.
void BackAfterThreeSecondsThenDies(Hit& h) {
    // Stops just short of the 3 s, then the next run of 0.2 s passes it, so the two notes frame
    // the moment of return.
    h.test.clock.RunFor(2.9f, 0.1f);
    h.notes += " 2.9s" + h.test.State(h);
    h.test.clock.RunFor(0.2f, 0.1f);
    h.notes += " 3.1s" + h.test.State(h);
    // The number's jitter is the one draw expected for the second hit. No revive draw is listed,
    // since the revive has been used.
    h.test.rng.Expect(N);
    // Far more than the 50 hit points restored, so the event reports -50 while the number and the
    // tally show the full 1000.
    h.test.Strike(h, 1000);
    h.notes += " again" + h.test.State(h);
}

// Makes the default hit of 100 exactly lethal and the revive certain: a rate of 1 accepts even a
// draw of 1. The unit then comes back with 0.5 of its 100, that is 50. Cases that want other rates
// must set them after this call.
void Revives(Hit& h) {
    h.target.attr->recoverRate = 1;
    h.target.attr->recoverHpRate = 0.5f;
    h.target.health->SetHealth(100);
}

// Must stay below N, which is copied into the rows while this vector is initialised. Unless a
// setup says otherwise, a hit is 100 raw damage on a target with 1000 hit points from an attacker
// with 50.
const std::vector<Case> kCases = {
    // ---- the attack factor and who can be hit ----
    {"AttackFactorDoublesAHitWithoutAttacker",
     [](Hit& h) {
         // The factor applies without an attacker too: 10 times 2 takes 20 from 1000. No tally
         // follows, as there is nobody to credit.
         h.test.agent->atkFix = 2;
         h.withAttacker = false;
         h.damage = 10;
     },
     {N},
     "hp 980 | nums bloodnum 20 | events EnemyHpChange(-20)"},
    {"AFriendIsUntouchableWhileDamageIsNotArmed",
     [](Hit& h) { h.attacker.attr->stealHpRate = 0.5f; },
     {},
     "hp 1000 | atk 50",
     nullptr,
     nullptr,
     UnitTeam::Friend,
     UnitTeam::Enemy},
    {"AnInvincibleTagTakesNothing",
     [](Hit& h) { Util::SetTag(h.target.unit->unitTag, UnitTag::Invincible); },
     {},
     "hp 1000 | atk 50"},
    {"ABlessedTargetShowsZero",
     [](Hit& h) {
         // The blocked hit still draws the jitter for its "0", but it gives no tally and no
         // hit-point event.
         auto req = std::make_shared<BuffArgs>();
         req->type = BuffType::GuangMingBiHu;
         req->duration = 5;
         h.target.buffs->AddBuff(req, nullptr, false);
     },
     {N},
     "hp 1000 | atk 50 | nums bloodnum 0"},
    {"ABlessingProtectsUntilItEnds",
     [](Hit& h) { h.target.buffs->AddBuff(BuffArgs::Of(BuffType::GuangMingBiHu, 5), nullptr, false); },
     {N, N},
     "hp 900 | atk 50 | nums bloodnum 0, bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)",
     [](Hit& h) {
         // The clock has not moved, so it is the removal that ends the protection: the first hit
         // shows 0 and the second takes the full 100.
         h.target.buffs->RemoveBuff(h.target.buffs->GetBuff(BuffType::GuangMingBiHu));
         h.test.Strike(h, 100);
     }},
    {"ABuffAScriptTurnsIntoABlessingProtects",
     [](Hit& h) { h.target.buffs->AddBuff(BuffArgs::Of(BuffType::AddMoveSpeed, 5), nullptr, false); },
     {N, N},
     "hp 900 | atk 50 | nums bloodnum 100, bloodnum 0 | tally F7=100 | events EnemyHpChange(-100)",
     [](Hit& h) {
         // The script changes the type inside the args of a buff the unit already carries. The
         // second hit shows 0, so protection has to follow the type held there at the time of the
         // hit, not the type the buff was added with.
         auto& lua = h.test.Lua();
         lua.SetGlobal("buffs", h.target.buffs);
         lua.DoString("buffs:GetBuff(Battle.BuffType.AddMoveSpeed).args.type = Battle.BuffType.GuangMingBiHu",
                      "test");
         h.test.Strike(h, 100);
     }},
    {"AnInvulnerablePhaseShowsZero",
     [](Hit& h) { h.target.go->AddComponent<Invincible>()->SetIsInvincible(true); },
     {N},
     "hp 1000 | atk 50 | nums bloodnum 0"},
    {"AHeroShieldReflectsOnTheAttackerAndTheHeroLosesNothing",
     [](Hit& h) { Util::SetTag(h.target.unit->unitTag, UnitTag::Hero8Shield); },
     {N},
     "hp 1000 | atk 30 | nums bloodnum 20",
     nullptr,
     [](UnitSpec& s) {
         // The weapon is part of the target's make-up and so goes into the spec before the unit is
         // made. With a rebounce of 0.2 a hit of 100 sends back 20, taking the attacker from 50 to
         // 30.
         s.Weapon<Hero8ShieldWeapon, Hero8ShieldWeaponAttr>(
             "aegis", [](auto&, Hero8ShieldWeaponAttr& a) { a.initRebounce = a.rebounce = 0.2f; });
     }},

    // ---- critical hits: 0..99 drawn only with an attacker whose rate is above 0 ----
    {"Crit001OnDraw1",
     [](Hit& h) { h.attacker.attr->critRate = 0.01f, h.attacker.attr->critDamage = 0.5f; },
     {Roll(1), N},
     "hp 800 | atk 50 | nums bloodnum 200 x2 | tally F7=200 | events EnemyHpChange(-200)"},
    {"Crit001NotOnDraw2",
     [](Hit& h) { h.attacker.attr->critRate = 0.01f, h.attacker.attr->critDamage = 0.5f; },
     {Roll(2), N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},
    {"Crit05OnDraw50",
     [](Hit& h) { h.attacker.attr->critRate = 0.5f; },
     {Roll(50), N},
     "hp 850 | atk 50 | nums bloodnum 150 x2 | tally F7=150 | events EnemyHpChange(-150)"},
    {"Crit05NotOnDraw51",
     [](Hit& h) { h.attacker.attr->critRate = 0.5f; },
     {Roll(51), N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},
    {"Crit099OnDraw99",
     [](Hit& h) { h.attacker.attr->critRate = 0.99f; },
     {Roll(99), N},
     "hp 850 | atk 50 | nums bloodnum 150 x2 | tally F7=150 | events EnemyHpChange(-150)"},

    {"WithoutCommonCritOnlyTheAttackersFactorCounts",
     [](Hit& h) {
         // Removes the common factor of 1.5 that Resolves loads. The critical factor is then 0
         // plus the attacker's 2, giving 200; with the table it would be 3.5.
         h.test.Tables("{}");
         h.attacker.attr->critRate = 1;
         h.attacker.attr->critDamage = 2;
     },
     {Roll(0), N},
     "hp 800 | atk 50 | nums bloodnum 200 x2 | tally F7=200 | events EnemyHpChange(-200) | logged",
     [](Hit& h) {
         // The note is added on exactly one message, so both silence and a repeated message change
         // the compared line.
         if (h.test.log.Count("battle: table Common has no row 0") == 1) h.notes += " logged";
     }},
    {"WithoutTheConfigurationFileItIsAskedForOnceAndLoggedOnce",
     [](Hit& h) {
         // The counter is shared by the whole program and must start from zero for this case.
         g_fileReads = 0;
         // An empty optional stands for a file that cannot be read, and the counter shows how
         // often it was asked for.
         table::Config::SetByteSource([](const std::string&) {
             ++g_fileReads;
             return std::optional<std::vector<std::uint8_t>>{};
         });
         // The configuration loaded by Resolves has to be dropped, or the hits would go on using
         // it and not reach the byte source.
         table::Config::ResetInstanceForTesting();
         h.attacker.attr->critRate = 1;
         h.attacker.attr->critDamage = 2;
         // Three hits look up the table three times, yet the expected note allows one read and one
         // message of each kind.
         h.hits = 3;
     },
     {Roll(0), N, Roll(0), N, Roll(0), N},
     "hp 400 | atk 50 | nums bloodnum 200 x2, bloodnum 200 x2, bloodnum 200 x2 | tally F7=600 | events "
     "EnemyHpChange(-200), EnemyHpChange(-200), EnemyHpChange(-200) | read 1 logged 1/1",
     [](Hit& h) {
         h.notes += " read " + std::to_string(g_fileReads) + " logged " +
                    std::to_string(h.test.log.Count("battle: no configuration tables")) + "/" +
                    std::to_string(h.test.log.Count("Config file not found"));
     }},
    {"ANaNAmountIsIgnored",
     [](Hit& h) { h.damage = std::nanf(""); },
     {},
     "hp 1000 | atk 50 | logged",
     [](Hit& h) {
         // The hit ends before any draw: no number, tally or event appears, and the message is the
         // sole trace.
         if (h.test.log.Has("is not a number; the hit is ignored")) h.notes += " logged";
     }},

    // ---- class bonuses, vulnerability and reduction ----
    {"AirBonusOnAnAirTarget",
     [](Hit& h) {
         // The air bonus makes 100 into 150. The corps bonus would double that, but does not count
         // because the target lacks the tag.
         Util::SetTag(h.target.unit->unitTag, UnitTag::Air);
         h.attacker.attr->airDamage = 0.5f;
         h.attacker.attr->corpsDamage = 1;  // not a corps target
     },
     {N},
     "hp 850 | atk 50 | nums bloodnum 150 | tally F7=150 | events EnemyHpChange(-150)"},
    {"MachineAndCorpsBonusesMultiply",
     [](Hit& h) {
         // The bonuses are multiplied, 100 times 1.5 times 2, which gives 300; adding them up
         // would give 250.
         Util::SetTag(h.target.unit->unitTag, UnitTag::Machine | UnitTag::Corps);
         h.attacker.attr->machineDamage = 0.5f;
         h.attacker.attr->corpsDamage = 1;
     },
     {N},
     "hp 700 | atk 50 | nums bloodnum 300 | tally F7=300 | events EnemyHpChange(-300)"},
    {"NegativeVulnerabilityLowersTheHit",
     [](Hit& h) { h.target.attr->vulnerable = -0.2f; },
     {N},
     "hp 920 | atk 50 | nums bloodnum 80 | tally F7=80 | events EnemyHpChange(-80)"},
    {"ReductionAbove07CountsAs07",
     [](Hit& h) { h.target.attr->damageReduce = 0.9f; },
     {N},
     "hp 970 | atk 50 | nums bloodnum 30 | shows orc:shell | tally F7=30 | events EnemyHpChange(-30)"},
    {"ReductionOf07",
     [](Hit& h) { h.target.attr->damageReduce = 0.7f; },
     {N},
     "hp 970 | atk 50 | nums bloodnum 30 | shows orc:shell | tally F7=30 | events EnemyHpChange(-30)"},
    {"NegativeReductionDoesNothing",
     [](Hit& h) { h.target.attr->damageReduce = -0.5f; },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},

    // ---- shields: the wall shield absorbs first; the attacker's bonus only on what they absorb ----
    {"WallShieldThenShield",
     [](Hit& h) {
         // The wall takes 50 and the shield 30, so 20 of the 100 reach the hit points.
         h.target.go->AddComponent<WallShield>()->SetShield(50);
         h.target.go->AddComponent<Shield>()->Init(30, 0);
     },
     {N},
     "hp 980 shield 0 wall 0 | atk 50 | nums bloodnum 20 | tally F7=20 | events EnemyHpChange(-20)"},
    {"WallShieldThenShieldWithShieldBonus",
     [](Hit& h) {
         // With a bonus of 1 the damage counts double against shields: the wall's 50 uses up 25 of
         // the hit and the shield's 30 uses up 15. The remaining 60 reach the hit points without
         // the bonus.
         h.target.go->AddComponent<WallShield>()->SetShield(50);
         h.target.go->AddComponent<Shield>()->Init(30, 0);
         h.attacker.attr->shieldDamage = 1;
     },
     {N},
     "hp 940 shield 0 wall 0 | atk 50 | nums bloodnum 60 | tally F7=60 | events EnemyHpChange(-60)"},
    {"AFullyAbsorbedHitShowsZero",
     [](Hit& h) {
         // The shield drops from 30 to 10. A hit that is absorbed still makes an entry of 0 in the
         // tally and an event of 0, unlike one stopped by a blessing.
         h.target.go->AddComponent<Shield>()->Init(30, 0);
         h.damage = 20;
     },
     {N},
     "hp 1000 shield 10 | atk 50 | nums bloodnum 0 | tally F7=0 | events EnemyHpChange(0)"},
    {"AForceFieldAbsorbsNothingAndReportsTheHit",
     [](Hit& h) { h.target.go->AddComponent<ForceField>(); },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100), ShieldChange(Enemy, "
     "-100)"},

    // ---- attacker effects from the real change ----
    {"LifestealFromWhatTheTargetHad",
     [](Hit& h) {
         // The hit of 100 can remove just 10, and lifesteal takes half of that: 5, from 50 to 55.
         // The number and the tally still show 100. The heal number comes first, hence two jitter
         // draws.
         h.target.health->health = 10;
         h.attacker.attr->stealHpRate = 0.5f;
     },
     {N, N},
     "hp 0 | atk 55 | nums healthnum 5, bloodnum 100 | shows tower:draw | tally F7=100 | events "
     "EnemyHpChange(-10), UnitDead(2)"},
    {"ReboundInChallengeTakesAllOfTheRealChange",
     [](Hit& h) {
         // The rebound is based on the 10 really lost, not on the 100 dealt, so the attacker falls
         // from 50 to 40.
         h.target.health->health = 10;
         h.target.attr->bounceDamageRate = 1;
     },
     {N, N},
     "hp 0 | atk 40 | nums bloodnum 10, bloodnum 100 | shows orc:strike | tally F7=100 | events "
     "EnemyHpChange(-10), UnitDead(2)"},
    {"ReboundInPvpTakesAFifth",
     [](Hit& h) {
         // Same hit as in Challenge, but a fifth of the 10 comes back: the attacker loses 2 and
         // keeps 48.
         h.test.SetMode(BattleMode::Pvp);
         h.target.health->health = 10;
         h.target.attr->bounceDamageRate = 1;
     },
     {N, N},
     "hp 0 | atk 48 | nums bloodnum 2, bloodnum 100 | shows orc:strike | tally F7=100 | events "
     "EnemyHpChange(-10), UnitDead(2)"},
    {"PoisonOnALiveTarget",
     [](Hit& h) {
         // The buff's value is taken from the attacker's own damage attribute, 10 times 0.5, and
         // not from the hit of 100.
         h.attacker.attr->damage = 10;
         h.attacker.attr->poisonDamageRate = 0.5f;
     },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | buffs 16 2s 5 | shows orc:poisoning | tally F7=100 | events "
     "EnemyHpChange(-100)"},
    {"BurningOnALiveTargetTicksAtOnce",
     [](Hit& h) {
         // The buff is worth 10 times 2. Its first tick lands within the hit, without the clock
         // moving: 1000 minus 100 minus 20 leaves 880. The tick is missing from the tally, which
         // stays at 100.
         h.attacker.attr->damage = 10;
         h.attacker.attr->burnDamageRate = 2;
     },
     {N, N},
     "hp 880 | atk 50 | nums burnnum 20, bloodnum 100 | buffs 20 5s 20 | shows orc:onfire | tally F7=100 | "
     "events EnemyHpChange(-100), EnemyHpChange(-20)"},
    {"AKilledTargetGetsNoPoisonNorBurning",
     [](Hit& h) {
         // The target dies from the hit, so neither buff is requested and no burn number takes a
         // second draw.
         h.target.health->health = 10;
         h.attacker.attr->damage = 10;
         h.attacker.attr->poisonDamageRate = 0.5f;
         h.attacker.attr->burnDamageRate = 0.5f;
     },
     {N},
     "hp 0 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-10), UnitDead(2)"},

    // ---- hit-point reports ----
    {"ATowerReportsItsHitPoints",
     [](Hit& h) { h.target.attr->pos = 4; },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100), TowerHpChange(Enemy, "
     "4, "
     "900, 1000)"},
    {"AKilledHeroLeavesThenIsReported",
     [](Hit& h) {
         // Arms damage to friends; without it the hit on this friendly hero would do nothing, as
         // in the untouchable case above.
         h.test.mgr->checkDamage = true;
         Util::SetTag(h.target.unit->unitTag, UnitTag::Hero);
         // The id and the position reappear in both hero events. The order matters too: the unit's
         // death is reported first, then the hero's, then its hit points.
         h.target.attr->id = 11;
         h.target.attr->pos = 2;
         h.damage = 1500;
     },
     {N},
     "hp 0 | atk 50 | nums bloodnum 1500 | tally E7=1500 | events UnitDead(2), HeroDead(Friend, 11, 2, 7, "
     "-1), "
     "HeroHpChange(Friend, 11, 0, 1000, 2)",
     nullptr,
     nullptr,
     UnitTeam::Friend,
     UnitTeam::Enemy},
    {"AHeroKilledWithoutAttackerNamesKillerZeroAtNoSlot",
     [](Hit& h) {
         // The position is left unset here, so the events give -1 where the previous case has 2,
         // and the killer is 0 in place of 7.
         h.test.mgr->checkDamage = true;
         Util::SetTag(h.target.unit->unitTag, UnitTag::Hero);
         h.target.attr->id = 11;
         h.withAttacker = false;
         h.damage = 1500;
     },
     {N},
     "hp 0 | nums bloodnum 1500 | events UnitDead(2), HeroDead(Friend, 11, -1, 0, -1), "
     "HeroHpChange(Friend, 11, 0, 1000, -1)",
     nullptr,
     nullptr,
     UnitTeam::Friend,
     UnitTeam::Enemy},

    // ---- the revive ----
    {"ReviveHidesThenComesBackWithReborn2AndDiesOnTheNextLethalHit",
     [](Hit& h) {
         // The death effect is expected at both lethal hits, with the revive effect between them.
         Revives(h);
         h.target.attr->die = "orc_die";
     },
     {Draw::Value(1), N},
     "hp 0 | atk 50 | nums bloodnum 100, bloodnum 1000 | fx orc_die, reborn2, orc_die | tally F7=1100 | "
     "events "
     "EnemyHpChange(-100), EnemyHpChange(50), EnemyHpChange(-50), UnitDead(2) | 2.9s hidden Invincible "
     "Invisible 3.1s shown again dead",
     BackAfterThreeSecondsThenDies},
    {"ATowerRevivesWithReborn1AndReportsItsReviveHitPoints",
     [](Hit& h) {
         // The revive restores 50 hit points at once and the tower report carries them, but the
         // EnemyHpChange of 50 follows when the unit comes back.
         Revives(h);
         Util::SetTag(h.target.unit->unitTag, UnitTag::Tower);
         h.target.attr->pos = 1;
     },
     {Draw::Value(0.25f), N},
     "hp 50 | atk 50 | nums bloodnum 100 | fx reborn1 | tally F7=100 | events EnemyHpChange(-100), "
     "TowerHpChange(Enemy, 1, 50, 100), EnemyHpChange(50) | back shown",
     [](Hit& h) {
         h.test.clock.RunFor(3.1f, 0.1f);
         h.notes += " back" + h.test.State(h);
     }},
    {"AHeroRevivesWithReborn3",
     [](Hit& h) {
         Revives(h);
         Util::SetTag(h.target.unit->unitTag, UnitTag::Hero);
     },
     {Draw::Value(0), N},
     "hp 50 | atk 50 | nums bloodnum 100 | fx reborn3 | tally F7=100 | events EnemyHpChange(-100), "
     "HeroHpChange(Enemy, 0, 50, 100, -1), EnemyHpChange(50)",
     [](Hit& h) { h.test.clock.RunFor(3.1f, 0.1f); }},
    {"ADrawAboveTheReviveChanceKills",
     [](Hit& h) {
         Revives(h);
         // Must follow Revives, which sets the rate to 1. The draw of 0.75 lies above 0.5, so the
         // unit dies.
         h.target.attr->recoverRate = 0.5f;
     },
     {Draw::Value(0.75f), N},
     "hp 0 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100), "
     "UnitDead(2)"},
    {"ARestoreAboveTheMaximumIsHeldToIt",
     [](Hit& h) {
         // Twice the maximum of 100 would be 200; the restored amount is capped at 100.
         Revives(h);
         h.target.attr->recoverHpRate = 2;
     },
     {Draw::Value(1), N},
     "hp 100 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},
    {"AHiddenUnitKeepsItsTagsThoughItsBuffsEnd",
     [](Hit& h) {
         // The target already carries a Hide buff when the revive hides it. If ending that buff
         // took the tags away, the note would lack "Invincible Invisible".
         Revives(h);
         auto hide = std::make_shared<BuffArgs>();
         hide->type = BuffType::Hide;
         hide->duration = 10;
         h.target.buffs->AddBuff(hide, nullptr, false);
     },
     {Draw::Value(1), N},
     "hp 50 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100) | hidden Invincible "
     "Invisible",
     [](Hit& h) { h.notes += h.test.State(h); }},
    {"AUnitRemovedWhileHiddenStaysGone",
     [](Hit& h) { Revives(h); },
     {Draw::Value(1), N},
     "hp 50 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100), DespawnAllUnits | "
     "hidden Invincible Invisible dead",
     [](Hit& h) {
         // The unit is removed during the 3 s. When they are over it must stay hidden and dead,
         // with no revive effect and no EnemyHpChange of 50.
         h.test.mgr->KillAllEnemies();
         h.test.clock.RunFor(3.1f, 0.1f);
         h.notes += h.test.State(h);
     }},
    {"AnObjectBackInThePoolIsLeftToIt",
     [](Hit& h) { Revives(h); },
     {Draw::Value(1), N},
     "hp 50 | atk 50 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100) | hidden Invincible "
     "Invisible",
     [](Hit& h) {
         // Marks the object as returned to the pool during the wait. The end of the 3 s must then
         // leave it inactive, as the pool may hand it out again.
         h.target.go->AddComponent<PoolObject>()->isPooled = true;
         h.test.clock.RunFor(3.1f, 0.1f);
         h.notes += h.test.State(h);
     }},

    // ---- the boss mirror ----
    {"BossModeWave2MirrorsTheRealChangeOnTheBoss",
     [](Hit& h) {
         h.test.SetMode(BattleMode::Boss);
         h.test.spawner->wave = 2;
         // With 30 hit points left, the hit of 100 really takes 30, and that is what the boss
         // loses: 1000 to 970.
         h.target.health->health = 30;
         h.boss = h.test.Make(UnitSpec("boss").Team(UnitTeam::Enemy).Hp(1000));
         h.test.mgr->AddEnemy(h.boss.unit);
         h.test.mgr->bossUnit = h.boss.unit->unitId;
     },
     {N},
     "hp 0 | atk 50 | boss 970 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-30), UnitDead(2), "
     "EnemyHpChange(-30)"},
    {"BossModeWave1MirrorsNothing",
     [](Hit& h) {
         h.test.SetMode(BattleMode::Boss);
         // Same arrangement as in wave 2, but the boss keeps its 1000.
         h.test.spawner->wave = 1;
         h.boss = h.test.Make(UnitSpec("boss").Team(UnitTeam::Enemy).Hp(1000));
         h.test.mgr->AddEnemy(h.boss.unit);
         h.test.mgr->bossUnit = h.boss.unit->unitId;
     },
     {N},
     "hp 900 | atk 50 | boss 1000 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},

    // ---- tallies ----
    {"TheSecondHitAddsToTheFirst",
     [](Hit& h) { h.hits = 2; },
     {N, N},
     "hp 800 | atk 50 | nums bloodnum 100, bloodnum 100 | tally F7=200 | events EnemyHpChange(-100), "
     "EnemyHpChange(-100)"},
    {"TheMainTowerIsTalliedUnderItsIdTimes100",
     [](Hit& h) {
         // The setup replaces the id 7 given by Resolves; the main tower's key becomes 3 times
         // 100, which keeps it apart from a plain tower with id 3.
         h.attacker.attr->unitType = UnitType::TowerMain;
         h.attacker.attr->id = 3;
     },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F300=100 | events EnemyHpChange(-100)"},
    {"ATowerIsTalliedUnderItsId",
     [](Hit& h) {
         h.attacker.attr->unitType = UnitType::Tower;
         h.attacker.attr->id = 3;
     },
     {N},
     "hp 900 | atk 50 | nums bloodnum 100 | tally F3=100 | events EnemyHpChange(-100)"},
    {"NothingIsTalliedNorShownInIdle",
     [](Hit& h) { h.test.SetMode(BattleMode::Idle); },
     {},
     "hp 900 | atk 50 | events EnemyHpChange(-100)"},

    // ---- what a unit keeps of its components between hits follows their changes ----
    {"AShieldAddedBetweenHitsTakesTheSecond",
     nullptr,
     {N, N},
     "hp 830 shield 0 | atk 50 | nums bloodnum 100, bloodnum 70 | tally F7=170 | events EnemyHpChange(-100), "
     "EnemyHpChange(-70)",
     [](Hit& h) {
         // The first hit found no shield. The second must notice the new one, which takes 30 of
         // its 100 and leaves 70.
         h.target.go->AddComponent<Shield>()->Init(30, 0);
         h.test.Strike(h, 100);
     }},
    {"AnAttrNamedBetweenHitsCountsOnTheSecond",
     nullptr,
     {N, N},
     "hp 700 | atk 50 | nums bloodnum 100, bloodnum 200 | tally F7=300 | events EnemyHpChange(-100), "
     "EnemyHpChange(-200)",
     [](Hit& h) {
         // The second Attr sits on a child object and is named as the unit's attribute in place of
         // the orc's own. Its vulnerability of 1 doubles the next hit to 200.
         auto* other = engine::GameObject::Create("other", h.target.go->transform())->AddComponent<Attr>();
         other->vulnerable = 1;
         h.target.unit->cachedAttr = other;
         h.test.Strike(h, 100);
     }},
    {"TheObjectsAttrCountsOnceTheNamedOneIsGone",
     [](Hit& h) {
         auto* other = engine::GameObject::Create("other", h.target.go->transform())->AddComponent<Attr>();
         other->vulnerable = 1;
         h.target.unit->cachedAttr = other;
     },
     {N, N},
     "hp 700 | atk 50 | nums bloodnum 200, bloodnum 100 | tally F7=300 | events EnemyHpChange(-200), "
     "EnemyHpChange(-100)",
     [](Hit& h) {
         // Destroying the child leaves the named reference dead; the next hit has to fall back to
         // the orc's own Attr and deal 100 again.
         engine::Object::DestroyImmediate(h.target.unit->cachedAttr.Get()->gameObject());
         h.test.Strike(h, 100);
     }},
    {"AnAttackerWhoseHealthGoesWhileTheHitRunsStealsNothing",
     [](Hit& h) {
         h.attacker.attr->stealHpRate = 0.5f;
         // The handler runs inside the hit, after the target's loss and before lifesteal. With the
         // attacker's health gone nothing is healed, so just one number is drawn.
         h.test.agent->EnemyHpChangeEvent.Add([&h](float) {
             // Makes the handler act once, as a further event would find the component already
             // destroyed.
             if (!h.withAttacker) return;
             h.withAttacker = false;  // its hit points are no longer there to show
             engine::Object::DestroyImmediate(h.attacker.health);
         });
     },
     {N},
     "hp 900 | nums bloodnum 100 | tally F7=100 | events EnemyHpChange(-100)"},
};

TEST_P(DamageTest, Resolves) {
    const Case& c = GetParam();
    // Sets the common critical factor the table relies on: 1.5 turns 100 into 150, and an
    // attacker's 0.5 on top makes 200. It is loaded before setup so that a case can replace it.
    Tables(R"({"Common": {"Crit": 1.5}})");
    SetMode(BattleMode::Challenge);
    mgr = UnitRegistry();
    UnitSpec targetSpec = WithEffects(UnitSpec("orc").Team(c.targetTeam).Hp(1000));
    // The shape works on the spec and so must run before Make; setup works on the finished units
    // and runs later.
    if (c.shape) c.shape(targetSpec);
    Hit h(*this);
    // Starts at 50 hit points so that both healing and reflected damage show in the result.
    h.attacker = Make(WithEffects(UnitSpec("tower").Team(c.attackerTeam).At({5, 0, 0}).Hp(100, 50)));
    // The id is the key of the tally (F7 or E7) and the killer named in a hero's death.
    h.attacker.attr->id = 7;
    h.target = Make(targetSpec);
    Register(mgr, h.attacker, c.attackerTeam);
    Register(mgr, h.target, c.targetTeam);
    if (c.setup) c.setup(h);
    // Setup may add buffs, units and effects; the records are emptied here so that the line covers
    // the hit and what follows it.
    events.Clear();
    spawns.Clear();
    buffs.Clear();

    for (const Draw& d : c.draws)
        rng.Expect(d);
    // Called once the case's draws are loaded. A follow-up can still add more with Expect, as the
    // revive case does for its second hit.
    rng.Strict();
    for (int i = 0; i < h.hits; ++i)
        Strike(h, h.damage);
    // Runs before the comparison, so whatever it strikes, waits for or notes is part of the
    // expected line.
    if (c.then) c.then(h);
    EXPECT_EQ(Outcome(h), c.expected);
}

// The case names become test names, so they have to be unique and made of letters and digits, with
// no spaces.
INSTANTIATE_TEST_SUITE_P(Hits, DamageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The script view: the resolution and the revive are reachable from the scripts.
class DamageScriptTest : public BattleFixture {};

// Idle mode shows no floating numbers, so the hit draws nothing and the one scripted value goes to
// the revive.
TEST_F(DamageScriptTest, ScriptsSettleHitsAndTryTheRevive) {
    SetMode(BattleMode::Idle);
    UnitRegistry();
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(100));
    UnitRegistry()->AddEnemy(orc.unit);
    auto& lua = Lua();
    lua.SetGlobal("orc", orc.unit);
    // Equal to the revive rate of 0.5, and the attempt must still succeed: just a draw above the
    // rate fails.
    rng.Script({Draw::Value(0.5f)});
    orc.attr->recoverRate = 0.5f;
    orc.attr->recoverHpRate = 0.25f;
    // The script calls the recovery itself on a unit that is still alive with 70 hit points, and
    // the string "true" is its success.
    EXPECT_EQ(lua.DoString(R"(
        local agent = Battle.BattleAgent.Instance
        agent:DamageTarget(nil, orc.UnitId, 30, false)
        return tostring(agent:HandleUnitRecovery(orc.UnitId)))",
                           "test")
                  .ToString(),
              "true");
    // A quarter of the maximum of 100. The hit points are set to this value, not added to the 70
    // left after the hit.
    EXPECT_EQ(orc.health->health, 25);
    // The object is switched off as in a revive during battle; the clock is not run, so it has not
    // come back.
    EXPECT_FALSE(orc.go->activeSelf());
}

}  // namespace
