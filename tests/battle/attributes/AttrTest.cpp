/*
 * Builds units through the battle fixture and checks how their attribute components start up, take
 * changes and reset. The tests write fields straight into a component, call its methods and read
 * the results back, also from parts it drives, such as the navigation agent or the shield object.
 * The reset test is driven by a table of rules that is walked twice, once to dirty the fields and
 * once to judge them. The timed phases depend on the fixture's clock, so frame counts and steps
 * must change together.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "battle/attributes/BlackholeAttr.h"
#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/Invincible.h"
#include "battle/fixture/BattleFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

using namespace battletest;

namespace {

class AttrTest : public BattleFixture {};

// Every field of Attr, with what Reset does to it: kept or cleared (to 0/false, or 1 for the multipliers).
struct FieldRule {
    const char* name;
    std::function<void(Attr&)> dirty;
    // A rule fills one of these two checks and leaves the other as an empty std::function. The
    // reset test picks its branch by testing kept, so a rule with both empty would throw
    // std::bad_function_call.
    std::function<bool(const Attr&)> kept;     // still the dirty value
    std::function<bool(const Attr&)> cleared;  // back to its reset value
};

#define KEEP(field, value)                                                                                 \
    {                                                                                                      \
#field, [](Attr & a) { a.field = value; }, [](const Attr& a) { return a.field == value; }, nullptr \
    }
#define CLEAR(field, value, reset)                                                                         \
    {                                                                                                      \
#field, [](Attr & a) { a.field = value; }, nullptr, [](const Attr& a) { return a.field == reset; } \
    }

// In the cleared rows the dirty value must differ from the reset value, or the row would pass even
// if Reset did nothing: attack goes to 1.2 and has to come back as 1.
const FieldRule kRules[] = {
    KEEP(unitType, UnitType::Hero),
    KEEP(towerLevel, 3),
    KEEP(towerStage, 2),
    KEEP(damage, 50.f),
    CLEAR(taunt, 5, 0),
    CLEAR(attack, 1.2f, 1.f),
    CLEAR(speed, 2.f, 1.f),
    KEEP(pos, 7),
    KEEP(die, std::string("boom")),
    KEEP(dieSound, std::string("argh")),
    KEEP(id, 1001),
    CLEAR(critRate, 0.5f, 0.f),
    CLEAR(critDamage, 1.5f, 0.f),
    CLEAR(airDamage, 0.3f, 0.f),
    CLEAR(shieldDamage, 0.3f, 0.f),
    CLEAR(bounceCount, 2, 0),
    KEEP(weight, 4.f),
    CLEAR(vulnerable, 0.2f, 0.f),
    CLEAR(defendHitBack, 2, 0),
    KEEP(stunBulletEffectCount, 3),
    CLEAR(iceDefendTime, 1.f, 0.f),
    CLEAR(machineDamage, 0.1f, 0.f),
    CLEAR(corpsDamage, 0.1f, 0.f),
    CLEAR(moveSpeed, 3.f, 0.f),
    CLEAR(damageReduce, 0.5f, 0.f),
    CLEAR(recoverHpRate, 0.5f, 0.f),
    CLEAR(recoverRate, 1.f, 0.f),
    CLEAR(poisonDamageRate, 0.1f, 0.f),
    CLEAR(bounceDamageRate, 0.1f, 0.f),
    CLEAR(stealHpRate, 0.1f, 0.f),
    CLEAR(burnDamageRate, 0.1f, 0.f),
    CLEAR(hitStunRate, 0.1f, 0.f),
    CLEAR(furyRate, 0.1f, 0.f),
    CLEAR(ceateTrapRate, 0.1f, 0.f),
    CLEAR(iceExtraDamage, 0.1f, 0.f),
    CLEAR(comboRate, 0.1f, 0.f),
    CLEAR(hitCombo, true, false),
    CLEAR(doubleBulletRate, 0.1f, 0.f),
    CLEAR(activeCommander, true, false),
    KEEP(resistancePercent, 0.3f),
    CLEAR(originSpeed, 3.f, 0.f),
    KEEP(isPause, true),
};

}  // namespace

TEST_F(AttrTest, NewAttrAndDamage) {
    TestUnit u = Make(UnitSpec("u"));
    EXPECT_EQ(u.attr->pos, -1);
    EXPECT_EQ(u.attr->attack, 1);
    EXPECT_EQ(u.attr->speed, 1);
    u.attr->damage = 50;
    u.attr->attack = 1.2f;
    // 50 * 1.2 = 60, compared with a tolerance because 1.2f is not exact.
    EXPECT_FLOAT_EQ(u.attr->Damage(), 60);
}

TEST_F(AttrTest, ResetKeepsTheIdentityAndClearsTheModifiers) {
    TestUnit u = Make(UnitSpec("u").Agent(2.5f));
    for (const FieldRule& r : kRules)
        r.dirty(*u.attr);
    u.attr->Reset();
    for (const FieldRule& r : kRules) {
        if (r.kept)
            EXPECT_TRUE(r.kept(*u.attr)) << r.name << " is kept";
        else
            EXPECT_TRUE(r.cleared(*u.attr)) << r.name << " is cleared";
    }
    // The rules wrote 3 straight into moveSpeed and Reset cleared it to 0, yet the agent still has
    // the 2.5 it was built with, so neither step passes a speed on.
    EXPECT_EQ(u.go->GetComponent<engine::NavMeshAgent>()->speed(), 2.5f) << "the agent is left alone";
}

TEST_F(AttrTest, SpeedChangesDriveTheAgent) {
    TestUnit u = Make(UnitSpec("u").Agent());
    u.attr->SetOriginSpeed(3);
    auto* agent = u.go->GetComponent<engine::NavMeshAgent>();
    EXPECT_EQ(u.attr->originSpeed, 3);
    EXPECT_EQ(u.attr->moveSpeed, 3);
    EXPECT_EQ(agent->speed(), 3);
    // The sum is stored unclamped: 3 - 5 = -2 in moveSpeed, while the agent gets 0. That is what
    // lets the later +5 give back exactly 3 instead of 5.
    u.attr->ChgSpeed(-5);
    EXPECT_EQ(u.attr->moveSpeed, -2);
    EXPECT_EQ(agent->speed(), 0) << "never below 0";
    u.attr->ChgSpeed(5);
    EXPECT_EQ(u.attr->moveSpeed, 3);
    EXPECT_EQ(agent->speed(), 3);
    EXPECT_EQ(u.attr->originSpeed, 3);

    // No Agent() here: both calls have to work without a NavMeshAgent and still sum 2 + 1 = 3.
    TestUnit walkerless = Make(UnitSpec("tower"));
    walkerless.attr->SetOriginSpeed(2);
    walkerless.attr->ChgSpeed(1);
    EXPECT_EQ(walkerless.attr->moveSpeed, 3);
}

TEST_F(AttrTest, SmallerAttributeComponents) {
    TestUnit u = Make(UnitSpec("u").Also([](engine::GameObject& go) {
        auto* d = go.AddComponent<DefendAttr>();
        d->initAlertRange2 = 9;
        auto* b = go.AddComponent<BlackholeAttr>();
        b->initBlackholeDuration = 2;
        b->blackholeDuration = 0.5f;
        b->initBlackholeGravity = 3;
        b->blackholeGravity = 1;
    }));
    auto* d = u.go->GetComponent<DefendAttr>();
    EXPECT_TRUE(d->reseted) << "reset once at creation";
    EXPECT_EQ(d->alertRange1, 4);
    EXPECT_EQ(d->alertRange2, 9);

    auto* b = u.go->GetComponent<BlackholeAttr>();
    // The getters add the initial value and the current one: 2 + 0.5 and 3 + 1. Reset leaves the
    // 0.5 in place, so the sum is still 2.5 afterwards.
    EXPECT_EQ(b->BlackholeDuration(), 2.5f);
    EXPECT_EQ(b->BlackholeGravity(), 4);
    b->commanderDamage = 7;
    b->fireRate = 0.5f;
    b->isPause = true;
    b->Reset();
    EXPECT_EQ(b->commanderDamage, 0);
    EXPECT_FALSE(b->isPause);
    EXPECT_EQ(b->fireRate, 0.5f);
    EXPECT_EQ(b->BlackholeDuration(), 2.5f);

    ResetBehaviour& base = *d;
    // The pause flag tells the two resets apart: BlackholeAttr cleared it above, DefendAttr keeps
    // it, even when called through the base reference.
    d->isPause = true;
    base.Reset();  // virtual: the defender's own reset
    EXPECT_TRUE(d->isPause);
}

TEST_F(AttrTest, InvinciblePhases) {
    TestUnit u = Make(UnitSpec("hero").Child("fx/shield", false).Also([](engine::GameObject& go) {
        go.transform()->Find("fx/shield")->gameObject()->AddComponent<engine::ParticleSystem>();
        go.AddComponent<Invincible>();
    }));
    auto* inv = u.go->GetComponent<Invincible>();
    inv->cd = 4;
    inv->duration = 2;
    engine::GameObject* look = u.Child("shield");
    // Quarter-second frames; a frame's time counts in that frame's update.
    std::string phases;
    // 56 frames of 0.25 s are 14 s, and every fourth frame leaves one character, so position n of
    // the string is second n.
    for (int frame = 1; frame <= 56; ++frame) {
        clock.Step(0.25f);
        if (frame % 4 == 0) phases += inv->isInvincible() ? 'I' : '.';
        EXPECT_EQ(look->activeSelf(), inv->isInvincible()) << frame;
    }
    // Seconds 1..14: invulnerable from 4 s to 6 s and from 10 s to 12 s.
    EXPECT_EQ(phases, "...II....II...");
    EXPECT_EQ(look->GetComponent<engine::ParticleSystem>()->startLifetime(), 2);

    // Disabling resets it, and it stays idle until a duration is set again.
    clock.Run(4 * 3, 0.25f);  // into the next phase (16 s)
    // 12 more frames bring the clock to 17 s, inside the phase from 16 s to 18 s. Without an
    // active phase the checks after the disabling would prove nothing, hence the ASSERT.
    ASSERT_TRUE(inv->isInvincible());
    inv->SetEnabled(false);
    EXPECT_FALSE(inv->isInvincible());
    EXPECT_FALSE(look->activeSelf());
    EXPECT_EQ(inv->duration, 0);
    inv->SetEnabled(true);
    // 40 frames are 10 s, the moment at which the second phase began in the run above; with
    // duration at 0 there is none.
    clock.Run(40, 0.25f);
    EXPECT_FALSE(inv->isInvincible());

    inv->duration = 2;
    SetMode(BattleMode::EditHero);
    clock.Run(80, 0.25f);
    EXPECT_FALSE(inv->isInvincible()) << "never switches while a hero is being edited";
    SetMode(BattleMode::Challenge);
    clock.Run(16, 0.25f);
    EXPECT_TRUE(inv->isInvincible());
}
