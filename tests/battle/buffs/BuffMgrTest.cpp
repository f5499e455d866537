// The buff manager: admission, refresh, replacement and stacking, end timers, the poison tick, the ice-bullet
// freeze, table requests and the reset when the unit leaves.
#include <gtest/gtest.h>

#include <cfloat>

#include "battle/attributes/Invincible.h"
#include "battle/buffs/BuffTestKit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Time.h"

namespace {

using namespace battletest;

// Checks which requests the buff manager admits, how long the admitted buffs live and what its
// counters hold afterwards. AddBuff() reports the outcome: a new buff, the live one that an aura
// refreshed, or null for a refusal. Tests hold on to the shared pointers, so isDead can still be
// read once the manager has dropped a buff. Ice-bullet hits come in through SetStunCount() and
// table rows through AddBuffByBuffEffect(). The expected lifetimes are sums of whole clock frames,
// with a check shortly before or after the end.
class BuffMgrTest : public BuffTest {
protected:
    // Starts at full health. 1000 points are enough for the poison and burning in these tests, so
    // a unit doesn't die in the middle of a check.
    TestUnit Orc(std::function<void(Attr&)> attr = {}) {
        return Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(1000).WithAttr(std::move(attr)));
    }
    // Both the Tower tag and the id matter: the caps on poison and burning are counted per id, and
    // for casters that carry the tag.
    TestUnit Tower(int id) {
        return Make(UnitSpec("tower").Team(UnitTeam::Friend).Tags(UnitTag::Tower).WithAttr([id](Attr& a) {
            a.id = id;
        }));
    }
    /// Frames of 0.125 s (exact in binary) until `seconds` of game time have passed.
    void Play(float seconds) { clock.RunFor(seconds, 0.125f); }
};

TEST_F(BuffMgrTest, EveryTypeIsAdmittedOnAPlainUnitAndEndsOnGameTime) {
    for (int t = 1; t <= 25; ++t) {  // 25 is outside the enumeration: admitted, without actions
        // A new unit for each type, because a live buff of an earlier type could refuse or replace
        // the next one.
        TestUnit u = Orc();
        const auto type = static_cast<BuffType>(t);
        std::shared_ptr<Buff> b = u.buffs->AddBuff(Req(type, 1, 1, 1, 0.5f), nullptr, false);
        ASSERT_NE(b, nullptr) << "type " << t;
        EXPECT_TRUE(u.buffs->HasBuff(type)) << t;
        EXPECT_TRUE(u.buffs->CheckHaveThisBuff(t)) << t;
        EXPECT_EQ(b->endTime, engine::Time::time() + 1) << t;
        // Seven frames reach 0.875 s, just before the end at 1 s. Two more reach 1.125 s, just
        // after it.
        Play(0.875f);
        EXPECT_FALSE(b->isDead) << t;
        Play(0.25f);
        EXPECT_TRUE(b->isDead) << t;
        EXPECT_FALSE(u.buffs->HasBuff(type)) << t;
        engine::Object::DestroyImmediate(u.go);
    }
    // The trace saw every request as admitted.
    ASSERT_EQ(buffs.size(), 25u);
    for (const BuffRecord& r : buffs.records())
        EXPECT_TRUE(r.admitted) << r.type;
}

TEST_F(BuffMgrTest, TheEndTimerRunsOnScaledGameTime) {
    TestUnit u = Orc();
    auto b = u.buffs->AddBuff(Req(BuffType::AttackSpeed, 1, 0.5f), nullptr, false);
    // Twelve frames at half speed make 0.75 s of game time, the pause adds nothing, and the last
    // 0.375 s brings the sum to 1.125 s, past the buff's 1 s.
    clock.SetTimeScale(0.5f);
    clock.RunFor(1.5f, 0.125f);
    EXPECT_FALSE(b->isDead) << "0.75 s of game time so far";
    clock.SetTimeScale(0);
    clock.RunFor(5, 0.125f);
    EXPECT_FALSE(b->isDead) << "a paused game stretches the buff";
    clock.SetTimeScale(1);
    Play(0.375f);
    EXPECT_TRUE(b->isDead);
    EXPECT_EQ(u.attr->speed, 1);
}

TEST_F(BuffMgrTest, RefusalsOfInactiveAndInvincibleHosts) {
    // Switched on once and off again, so this is a unit that has already been alive and not one
    // that was never started.
    TestUnit pooled = Make(UnitSpec("enemy_pooled").Team(UnitTeam::Enemy).Inactive());
    pooled.go->SetActive(true);
    pooled.go->SetActive(false);  // back in its pool
    EXPECT_EQ(pooled.buffs->AddBuff(Req(BuffType::Heal, 5, 1), nullptr, false), nullptr);

    // The tag is on the unit from its creation here; no Invincible buff is involved. Admission
    // looks at the tag, so both ways of getting it have the same effect.
    TestUnit boss = Make(UnitSpec("enemy_boss").Team(UnitTeam::Enemy).Tags(UnitTag::Invincible));
    EXPECT_EQ(boss.buffs->AddBuff(Req(BuffType::Stun, 5), nullptr, false), nullptr);
    EXPECT_EQ(boss.buffs->AddBuff(Req(BuffType::Blackhole, 5, 3), nullptr, false), nullptr);
    EXPECT_NE(boss.buffs->AddBuff(Req(BuffType::Frozen, 5), nullptr, false), nullptr) << "only stun and pull";
    // Refusals are traced as well. Record 0 is the pooled unit's heal, 1 the stun, 2 the pull and
    // 3 the freeze.
    ASSERT_EQ(buffs.size(), 4u);
    EXPECT_FALSE(buffs.records()[0].admitted);
    EXPECT_FALSE(buffs.records()[2].admitted);
    EXPECT_TRUE(buffs.records()[3].admitted);
}

TEST_F(BuffMgrTest, KnockBacksByStateAndDefence) {
    TestUnit u = Orc();
    // hitBackState is 0 without a push, 1 during a light one and 2 during a heavy one. A new push
    // is admitted only if it is stronger than the current state, so a second light push is refused
    // instead of extending the first.
    auto light = u.buffs->AddBuff(Req(BuffType::HitBack1, 1), nullptr, false);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(u.buffs->hitBackState, 1);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::HitBack1, 1), nullptr, false), nullptr);

    auto heavyReq = Req(BuffType::HitBack2, 1);
    // The direction travels in valueVector, and the start action makes it available as
    // hitBackForward.
    heavyReq->valueVector = {0, 0, -2};
    auto heavy = u.buffs->AddBuff(heavyReq, nullptr, false);
    ASSERT_NE(heavy, nullptr);
    EXPECT_TRUE(light->isDead) << "the heavy push ends the light one";
    EXPECT_EQ(u.buffs->hitBackState, 2);
    EXPECT_EQ(u.buffs->hitBackForward, (engine::Vector3{0, 0, -2}));
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::HitBack1, 1), nullptr, false), nullptr);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::HitBack2, 1), nullptr, false), nullptr);
    // The refused requests must not have prolonged the heavy push, which still ends after its own
    // 1 s.
    Play(1.125f);
    EXPECT_EQ(u.buffs->hitBackState, 0);

    struct Case {
        int defendHitBack;
        bool light, heavy;
    };
    // defendHitBack 1 stops light pushes and 2 stops both kinds. With 1 the light request is
    // refused and leaves the state at 0, so the heavy one is judged by the defence alone.
    for (const Case& c : {Case{1, false, true}, Case{2, false, false}}) {
        TestUnit d = Orc([&](Attr& a) { a.defendHitBack = c.defendHitBack; });
        EXPECT_EQ(d.buffs->AddBuff(Req(BuffType::HitBack1, 1), nullptr, false) != nullptr, c.light)
            << c.defendHitBack;
        EXPECT_EQ(d.buffs->AddBuff(Req(BuffType::HitBack2, 1), nullptr, false) != nullptr, c.heavy)
            << c.defendHitBack;
    }
}

TEST_F(BuffMgrTest, TheStrongestSlowWinsAndAnEqualOneReplaces) {
    TestUnit u = Orc([](Attr& a) { a.SetOriginSpeed(3); });
    // At most one slow is alive at a time. The speed goes from 3 to 2.75 and then to 2.5; if the
    // two slows added up it would be 2.25.
    auto weak = u.buffs->AddBuff(Req(BuffType::DownMoveSpeed, 5, 0.25f), nullptr, false);
    auto strong = u.buffs->AddBuff(Req(BuffType::DownMoveSpeed, 5, 0.5f), nullptr, false);
    ASSERT_NE(strong, nullptr);
    EXPECT_TRUE(weak->isDead);
    EXPECT_EQ(u.attr->moveSpeed, 2.5f);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::DownMoveSpeed, 5, 0.125f), nullptr, false), nullptr);
    // An equal slow is admitted although it changes no value, because the replacement starts its 5
    // s anew. A weaker one is refused and leaves the live slow untouched.
    auto again = u.buffs->AddBuff(Req(BuffType::DownMoveSpeed, 5, 0.5f), nullptr, false);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(strong->isDead);
    EXPECT_EQ(u.buffs->buffs.size(), 1u);
    EXPECT_EQ(u.attr->moveSpeed, 2.5f);
    EXPECT_EQ(u.buffs->GetMaxDownSpeedBuff(), again);
}

TEST_F(BuffMgrTest, TowerPoisonAndBurningCapsPerConfigurationId) {
    TestUnit u = Orc();
    TestUnit tower7 = Tower(7);
    TestUnit tower8 = Tower(8);
    // Has the same id as the first tower but not the tag, so its poison must not run into that
    // tower's full count.
    TestUnit soldier = Make(UnitSpec("friend_1").Team(UnitTeam::Friend).WithAttr([](Attr& a) { a.id = 7; }));
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), tower7.unit, false), nullptr) << i;
    EXPECT_EQ(u.buffs->GetPoisonTowerEffectCount(7), 10);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), tower7.unit, false), nullptr) << "the eleventh";
    EXPECT_NE(u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), tower8.unit, false), nullptr);
    EXPECT_NE(u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), soldier.unit, false), nullptr) << "not a tower";
    EXPECT_NE(u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), nullptr, false), nullptr);
    // 10 from the first tower plus one each from the second tower, the soldier and the request
    // without a caster. poisonCount covers them all, while the caps look at a single tower id.
    EXPECT_EQ(u.buffs->poisonCount, 13);

    // Burning allows one live buff per tower id where poison allows ten.
    auto burn = u.buffs->AddBuff(Req(BuffType::Burning, 2, 1, 0, 1), tower7.unit, false);
    ASSERT_NE(burn, nullptr);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::Burning, 2, 1, 0, 1), tower7.unit, false), nullptr);
    // The caster is recycled as another tower before the burning ends: the count of the id it had at the
    // start is given back all the same.
    tower7.attr->id = 9;
    Play(2.125f);
    EXPECT_TRUE(burn->isDead);
    EXPECT_EQ(u.buffs->GetBurnTowerEffectCount(7), 0);
    EXPECT_EQ(u.buffs->GetBurnTowerEffectCount(9), 0);
    tower7.attr->id = 7;
    // The cap is free again once the first burning has ended, so the tower can set the unit on
    // fire anew.
    EXPECT_NE(u.buffs->AddBuff(Req(BuffType::Burning, 2, 1, 0, 1), tower7.unit, false), nullptr);
    // The clock is now 7.125 s past the poisons' start, and they lasted 5 s. Their end actions
    // have counted the tower down to 0 but left its entry in the map.
    Play(5);
    EXPECT_EQ(u.buffs->GetPoisonTowerEffectCount(7), 0) << "entries fall back to 0";
    EXPECT_EQ(u.buffs->m_towerPoisonCount.count(7), 1u) << "and stay";
    EXPECT_EQ(u.buffs->poisonCount, 0);
}

TEST_F(BuffMgrTest, AnAuraRefreshesItsCastersBuffAndStacksBesideOthers) {
    TestUnit u = Orc();
    TestUnit healer = Make(UnitSpec("friend_healer").Team(UnitTeam::Friend));
    TestUnit other = Make(UnitSpec("friend_other").Team(UnitTeam::Friend));
    // The request is kept in a variable so that the check below can compare pointers: the buff
    // goes on holding this very object.
    auto aura = Req(BuffType::AddDamagePercent, 0.5f, 0.25f);
    std::shared_ptr<Buff> first = u.buffs->AddBuff(aura, healer.unit, true);
    for (int i = 0; i < 16; ++i) {  // 2 s, repeated every frame with changed values
        // The value of 9 must have no effect. A refresh restarts the time and ignores the rest of
        // the request; otherwise the attack would jump to 10.
        auto again = Req(BuffType::AddDamagePercent, 0.5f, 9);
        EXPECT_EQ(u.buffs->AddBuff(again, healer.unit, true), first);
        // 16 frames of 0.125 s are four times the buff's 0.5 s, so it would have ended long ago
        // without the refreshes.
        clock.Step(0.125f);
    }
    EXPECT_FALSE(first->isDead) << "every refresh restarts the end timer";
    EXPECT_EQ(first->args, aura) << "the first request stays";
    EXPECT_EQ(u.attr->attack, 1.25f);
    // The match is made by type and caster together: another caster's aura gets a buff of its own,
    // and the attack goes from 1.25 to 1.5.
    auto second = u.buffs->AddBuff(Req(BuffType::AddDamagePercent, 0.5f, 0.25f), other.unit, true);
    EXPECT_NE(second, first);
    EXPECT_EQ(u.attr->attack, 1.5f);
    // Two casterless auras count as one caster.
    auto none = u.buffs->AddBuff(Req(BuffType::Heal, 1, 1), nullptr, true);
    EXPECT_EQ(u.buffs->AddBuff(Req(BuffType::Heal, 1, 1), nullptr, true), none);
    // Without new requests both attack auras run out: the first had 0.375 s left after its last
    // refresh, the second its full 0.5 s.
    Play(0.625f);
    EXPECT_TRUE(first->isDead);
    EXPECT_TRUE(second->isDead);
    EXPECT_EQ(u.attr->attack, 1);
}

TEST_F(BuffMgrTest, ReplacingTypesEndTheLiveOneFirst) {
    TestUnit u = Orc();
    auto hide1 = u.buffs->AddBuff(Req(BuffType::Hide, 5), nullptr, false);
    // The old buff's end must run before the new one's start. The other way round, the end action
    // would clear the Invisible tag that the new buff had just set.
    auto hide2 = u.buffs->AddBuff(Req(BuffType::Hide, 5), nullptr, false);
    EXPECT_TRUE(hide1->isDead);
    EXPECT_FALSE(hide2->isDead);
    EXPECT_TRUE(Util::HasTag(u.unit->unitTag, UnitTag::Invisible)) << "cleared by the old, set by the new";
    EXPECT_EQ(u.buffs->buffs.size(), 1u);
    // Other types stack.
    u.buffs->AddBuff(Req(BuffType::CritRate, 5, 0.125f), nullptr, false);
    u.buffs->AddBuff(Req(BuffType::CritRate, 5, 0.25f), nullptr, false);
    EXPECT_EQ(u.attr->critRate, 0.375f);
    // The largest single value is returned, not the sum of 0.375 that the attribute shows. With no
    // live buff of the type the result is the lowest float and not 0, so a caller has to expect
    // it.
    EXPECT_EQ(u.buffs->GetMaxBuffValue(BuffType::CritRate), 0.25f);
    EXPECT_EQ(u.buffs->GetMaxBuffValue(BuffType::Heal), -FLT_MAX);
    EXPECT_EQ(u.buffs->GetMaxBuffValue(BuffType::Heal), -3.4028235e38f);
}

TEST_F(BuffMgrTest, ResistanceShortensStunAndFreezeButNeverBelowZero) {
    struct Case {
        float resistance;
        float lives;
    };
    // The duration is multiplied by 1 - resistance: 4 * 0.75 = 3 s, and the full 4 s without
    // resistance.
    for (const Case& c : {Case{0.25f, 3}, Case{0, 4}}) {
        TestUnit u = Orc([&](Attr& a) { a.resistancePercent = c.resistance; });
        auto stun = u.buffs->AddBuff(Req(BuffType::Stun, 4), nullptr, false);
        // The shortened time goes into the end timer alone. Writing it back to the request would
        // shorten it a second time if the request were used again.
        EXPECT_EQ(stun->args->duration, 4) << "the request keeps its value";
        Play(c.lives - 0.125f);
        EXPECT_FALSE(stun->isDead) << c.resistance;
        Play(0.25f);
        EXPECT_TRUE(stun->isDead) << c.resistance;
    }
    // 4 * (1 - 1.5) would be -2 and put the end into the past, so the time is held at 0. Even then
    // the buff is admitted, runs its start action and ends with the next frame, which brings the
    // counter back to 0.
    for (float resistance : {1.f, 1.5f}) {
        TestUnit u = Orc([&](Attr& a) { a.resistancePercent = resistance; });
        auto freeze = u.buffs->AddBuff(Req(BuffType::Frozen, 4), nullptr, false);
        EXPECT_EQ(u.buffs->frozen, 1) << "the start action ran";
        EXPECT_EQ(freeze->endTime, engine::Time::time()) << resistance;
        clock.Step(0.125f);
        EXPECT_TRUE(freeze->isDead) << resistance;
        EXPECT_EQ(u.buffs->frozen, 0);
    }
}

TEST_F(BuffMgrTest, PoisonIsOneSummedTickASecondWithCarryOver) {
    ShowNumbers();
    TestUnit u = Orc();
    // Ten poisons of 3 make one tick of 30 with one number, instead of ten small hits with ten
    // numbers.
    for (int i = 0; i < 10; ++i)
        u.buffs->AddBuff(Req(BuffType::Poison, 10, 3), nullptr, false);
    spawns.Clear();
    // Frames of 0.3125 s: ticks at the 4th, 7th and 10th frame, the excess kept each time (without it the
    // third tick would wait for the 12th).
    for (int i = 0; i < 10; ++i)
        clock.Step(0.3125f);
    EXPECT_EQ(u.health->health, 1000 - 3 * 30);
    EXPECT_EQ(Numbers("bloodnum"), (std::vector<std::string>{"30", "30", "30"}));
    EXPECT_EQ(spawns.size(), 3u);

    // On an invincible host the tick deals 0 and still shows 0.
    auto* inv = u.go->AddComponent<Invincible>();
    inv->SetIsInvincible(true);
    // The carried 0.125 s and this second make 1.125 s, which is one tick and the same carry
    // again. The second in Idle below works out the same way.
    clock.RunFor(1, 0.125f);
    EXPECT_EQ(u.health->health, 910);
    EXPECT_EQ(Numbers("bloodnum").back(), "0");

    // No numbers in Idle, but the damage still comes.
    inv->SetIsInvincible(false);
    SetMode(BattleMode::Idle);
    spawns.Clear();
    clock.RunFor(1, 0.125f);
    EXPECT_EQ(u.health->health, 880);
    EXPECT_EQ(spawns.size(), 0u);
}

TEST_F(BuffMgrTest, ALethalPoisonTickRemovesTheUnitThroughTheRegistry) {
    UnitMgr* registry = UnitRegistry();
    TestUnit u = Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(50));
    registry->AddEnemy(u.unit);
    // Read before the death, so the expected event text doesn't depend on what the dead unit still
    // offers.
    const int64_t uid = u.unit->unitId->uid;
    // The first poison tick comes only after a full second, unlike burning and healing, which tick
    // at once. It deals 60 against 50 health.
    u.buffs->AddBuff(Req(BuffType::Poison, 10, 60), nullptr, false);
    clock.RunFor(1.125f, 0.125f);
    EXPECT_TRUE(registry->enemies.empty());
    EXPECT_NE(
        std::find(events.lines().begin(), events.lines().end(), "UnitDead(" + std::to_string(uid) + ")"),
        events.lines().end());
    EXPECT_TRUE(u.unit->GetUnitId()->IsDead());
    const double left = u.health->health;
    // The poison was requested for 10 s, so another tick would be due here if the manager didn't
    // look at the dead id.
    clock.RunFor(1.125f, 0.125f);
    EXPECT_EQ(u.health->health, left) << "a dead handle takes no more ticks";
}

TEST_F(BuffMgrTest, IceBulletsCountTowardAFreezeWithAnImmunityAfter) {
    TestUnit gunner = Make(UnitSpec("tower_ice")
                               .Team(UnitTeam::Friend)
                               .WithAttr([](Attr& a) { a.iceExtraDamage = 0.5f; })
                               .Weapon<RangeWeapon>("gun"));
    auto* gun = gunner.WeaponAs<RangeWeapon>();
    // Set after Make(), since the weapon's own reset would overwrite a bonus given during
    // construction.
    gun->weaponAttr->stunBulletExtraTime = 1;  // a bonus its upgrades give after the weapon's reset
    TestUnit u = Orc([](Attr& a) {
        a.stunBulletEffectCount = 3;
        a.resistancePercent = 0.5f;
    });
    // A hit counts up to the target's stunBulletEffectCount, here 3, and the hit that reaches it
    // starts the freeze. The weapon supplies the extra time and the origin supplies the extra
    // damage.
    u.buffs->SetStunCount(gun, gunner.unit);
    u.buffs->SetStunCount(gun, gunner.unit);
    EXPECT_EQ(u.buffs->frozen, 0);
    EXPECT_EQ(u.buffs->stunBulletCount, 2);
    u.buffs->SetStunCount(gun, gunner.unit);
    EXPECT_EQ(u.buffs->frozen, 1) << "the third hit freezes";
    ASSERT_EQ(u.buffs->buffs.size(), 2u);
    EXPECT_EQ(u.buffs->buffs[0]->type(), BuffType::Vulnerable) << "the vulnerability comes first";
    // The vulnerability lasts the full 1 + 3 = 4 s because resistance shortens stuns and freezes
    // but not this type. It therefore outlives the 2 s freeze.
    EXPECT_EQ(u.buffs->buffs[0]->args->duration, 4);
    EXPECT_EQ(u.buffs->buffs[0]->args->value, 0.5f);
    EXPECT_EQ(u.attr->vulnerable, 0.5f);
    std::shared_ptr<Buff> freeze = u.buffs->buffs[1];
    EXPECT_EQ(freeze->endTime - engine::Time::time(), 2) << "(1 + 3) s, halved by resistance";

    u.buffs->SetStunCount(gun, gunner.unit);  // while frozen: not counted
    EXPECT_EQ(u.buffs->stunBulletCount, 0);
    Play(2.125f);
    EXPECT_TRUE(freeze->isDead);
    u.buffs->SetStunCount(gun, gunner.unit);  // thawed, but immune for 10 s of real time
    EXPECT_EQ(u.buffs->stunBulletCount, 0);
    clock.SetTimeScale(0);
    // About 10.25 s of real time have passed since the freeze began: 2.125 s of play, these 8 s
    // and one frame. Since the thaw it is little more than 8 s, so the immunity is counted from
    // the freeze's start.
    clock.AdvanceReal(8);  // real time runs on while the game is paused
    clock.Step(0.125f);
    clock.SetTimeScale(1);
    u.buffs->SetStunCount(gun, nullptr);
    EXPECT_EQ(u.buffs->stunBulletCount, 1) << "counting starts again from 0";

    // A boss never counts; a count of 0 freezes at every counted hit, without a vulnerability when the
    // origin is unknown.
    TestUnit boss = Make(UnitSpec("enemy_boss").Team(UnitTeam::Enemy).Tags(UnitTag::Boss));
    // With a count of 0 the next counted hit would freeze, so the Boss tag has to be looked at
    // before the counting.
    boss.attr->stunBulletEffectCount = 0;
    boss.buffs->SetStunCount(gun, nullptr);
    EXPECT_EQ(boss.buffs->stunBulletCount, 0);
    TestUnit any = Orc([](Attr& a) { a.stunBulletEffectCount = 0; });
    // Both pointers may be null. The freeze then lasts the basic 3 s without a weapon's bonus, and
    // no vulnerability is added.
    any.buffs->SetStunCount(nullptr, nullptr);
    EXPECT_EQ(any.buffs->frozen, 1);
    ASSERT_EQ(any.buffs->buffs.size(), 1u);
    EXPECT_EQ(any.buffs->buffs[0]->endTime - engine::Time::time(), 3);
}

TEST_F(BuffMgrTest, RequestsFromTheBuffEffectTable) {
    // EffectPara comes in pairs of a mode and a number: mode 0 takes the number as it is, mode 1
    // takes it as a share of one of the unit's own values. A second pair fills value1.
    Tables(R"({"BuffEffect": [
        {"Id": 1, "BuffType": 7, "EffectTime": -1, "EffectInterval": 1, "EffectPara": [1, 0.2]},
        {"Id": 2, "BuffType": 17, "EffectTime": 5, "EffectPara": [0, 50, 0, 0.5]},
        {"Id": 3, "BuffType": 18, "EffectTime": 5, "EffectPara": [1, 0.5]},
        {"Id": 4, "BuffType": 2, "EffectTime": 5, "EffectPara": [1]},
        {"Id": 5, "BuffType": 99, "EffectTime": 1, "EffectPara": [0, 1]}]})");
    TestUnit u = Make(
        UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(500).WithAttr([](Attr& a) { a.SetOriginSpeed(4); }));
    // Only builds the request and adds nothing. The unit is passed because relative rows need its
    // numbers: 0.2 * 500 = 100.
    auto heal = BuffMgr::CreateBuffArgsByBuffEffect(1, u.unit);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->duration, 10000) << "a negative EffectTime";
    EXPECT_EQ(heal->value, 100) << "relative to the maximum health";
    EXPECT_EQ(heal->value1, 1) << "so it shows no number";
    auto big = BuffMgr::CreateBuffArgsByBuffEffect(2, u.unit);
    EXPECT_EQ(big->value, 50);
    EXPECT_EQ(big->value1, 0.5f);
    // Relative to the unit's speed: 0.5 * 4 = 2. Which attribute a share refers to depends on the
    // buff type.
    EXPECT_EQ(BuffMgr::CreateBuffArgsByBuffEffect(3, u.unit)->value, 2);
    EXPECT_EQ(BuffMgr::CreateBuffArgsByBuffEffect(4, u.unit), nullptr) << "too few EffectPara numbers";
    // Builds and adds in one call. A missing row gives null and a log line, and the unit stays as
    // it was.
    EXPECT_EQ(u.buffs->AddBuffByBuffEffect(77, nullptr), nullptr);
    EXPECT_EQ(log.Count("BuffEffect has no row 77"), 1);
    auto odd = u.buffs->AddBuffByBuffEffect(5, nullptr);
    ASSERT_NE(odd, nullptr) << "a type outside the enumeration is admitted";
    Play(1.125f);
    EXPECT_TRUE(odd->isDead);
}

TEST_F(BuffMgrTest, RemoveBuffEndsOnceAndALeavingUnitStartsAfresh) {
    TestUnit gunner = Tower(7);
    TestUnit u = Orc([](Attr& a) { a.stunBulletEffectCount = 5; });
    auto crit = u.buffs->AddBuff(Req(BuffType::CritRate, 5, 0.25f), nullptr, false);
    u.buffs->RemoveBuff(crit);
    // A second end action would take the 0.25 off again and leave the rate at -0.25. RemoveBuff()
    // on a dead buff must do nothing.
    u.buffs->RemoveBuff(crit);
    EXPECT_EQ(u.attr->critRate, 0) << "one end action";
    // Longer than the buff's 5 s, so a timer that had survived the removal would have fired by
    // now.
    Play(5.125f);
    EXPECT_EQ(u.attr->critRate, 0) << "the stopped end timer does not end it again";

    u.buffs->AddBuff(Req(BuffType::Stun, 5), nullptr, false);
    u.buffs->AddBuff(Req(BuffType::Frozen, 5), nullptr, false);
    u.buffs->AddBuff(Req(BuffType::Poison, 5, 1), gunner.unit, false);
    // Comes after the stun on purpose: once this buff has set the Invincible tag, the unit would
    // refuse a stun.
    u.buffs->AddBuff(Req(BuffType::Invincible, 5), nullptr, false);
    u.buffs->SetStunCount(nullptr, nullptr);
    // One frame lets the poison clock collect 0.125 s, so the check for 0 below really sees a
    // reset.
    clock.Step(0.125f);
    // Leaving runs the end actions first and then clears the counters. Unlike an ordinary end,
    // which keeps a tower's entry at 0, it also empties the map of tower counts.
    u.go->SetActive(false);
    EXPECT_TRUE(u.buffs->buffs.empty());
    EXPECT_EQ(u.buffs->stun, 0);
    EXPECT_EQ(u.buffs->frozen, 0);
    EXPECT_EQ(u.buffs->poisonCount, 0);
    EXPECT_EQ(u.buffs->poisonTimeTemp, 0);
    EXPECT_EQ(u.buffs->stunBulletCount, 0);
    EXPECT_TRUE(u.buffs->m_towerPoisonCount.empty());
    EXPECT_FALSE(Util::HasTag(u.unit->unitTag, UnitTag::Invincible)) << "end actions ran";
    u.go->SetActive(true);
    // 6 s are longer than the 5 s of the buffs from before, so a timer left over from the unit's
    // first life would fire within this run.
    Play(6);
    EXPECT_TRUE(u.buffs->buffs.empty()) << "no end timer survives the return";
}

}  // namespace
