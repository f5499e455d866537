/*
 * Checks that the weapon attribute and eight of its subclasses copy their init values into the
 * live fields at Reset and drop bonuses that have no initial value. A callback fills the init
 * fields of each weapon; creating the unit then runs Reset once, so the first checks need no call
 * of their own. After that the tests overwrite live fields and call Reset again, to tell a fresh
 * copy from a leftover. The ammo depends on more than its initial value: a flag decides whether
 * Reset leaves the magazine empty or full.
 */
#include <gtest/gtest.h>

#include "battle/attributes/GuangMingBiHuWeaponAttr.h"
#include "battle/attributes/Hero8AllHandWeaponAttr.h"
#include "battle/attributes/Hero8HealWeaponAttr.h"
#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/attributes/WuDiZhanWeaponAttr.h"
#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "battle/fixture/BattleFixture.h"

using namespace battletest;

namespace {
class WeaponAttrTest : public BattleFixture {};
}  // namespace

TEST_F(WeaponAttrTest, ResetCopiesTheInitialValuesAndClearsTheBonuses) {
    TestUnit u = Make(UnitSpec("tower").Weapon<RangeWeapon>("gun", [](RangeWeapon&, WeaponAttr& a) {
        // 0 differs from the default of 1, so the check after Reset shows that the value was
        // copied and that 0 is not taken for unset.
        a.initDamageRate = 0;
        a.initDamage = 12;
        a.initRange = 8;
        a.initFireRate = 0.5f;
        a.initMaxAmmo = 6;
        a.initReloadTime = 2;
        a.initAimRotateSpeed = 90;
        a.initBulletSpeed = 20;
        a.initSpread = 5;
        a.initBulletMax = 3;
        a.initExploseRange = 1.5f;
        a.initStunDuration = 0.7f;
        a.initTriggerRate = 0.25f;
        a.initBulletBounceCount = 2;
        a.initIceDuration = 2;
        a.initRayExtraDamageLimit = 40;
        a.initRayExtraDamage = 4;
        a.clearAmmo = true;
    }));
    WeaponAttr& a = *u.weapons[0]->weaponAttr.Get();
    // Creation ran Reset once.
    EXPECT_TRUE(a.reseted);
    EXPECT_EQ(a.ammo, 0) << "clearAmmo: the magazine starts empty";
    EXPECT_EQ(a.maxAmmo, 6);
    // clearAmmo is still set here, so ResetAmmo fills the magazine to maxAmmo whatever the flag
    // says; the flag matters to Reset.
    a.ResetAmmo();
    EXPECT_EQ(a.ammo, 6);

    // The live values now differ from the init values set above (9 against 0, 12, 8, 0.5, 2 and 5,
    // and 1 round against 6), so a field that Reset skipped would fail its check.
    a.damageRate = 9, a.damage = 9, a.range = 9, a.fireRate = 9, a.reloadTime = 9, a.spread = 9, a.ammo = 1;
    a.stunBulletExtraTime = 1, a.extraBulletLiftTime = 1, a.extraPoisionDamage = 1, a.extraBulletRange = 1,
    a.extraDownSpeedValue = 1;
    // With the flag off, Reset takes the other path and loads the magazine to 6.
    a.clearAmmo = false;
    // Creation left this flag true, so it has to be lowered to show that the next Reset raises it.
    a.reseted = false;
    a.Reset();
    EXPECT_TRUE(a.reseted);
    EXPECT_EQ(a.damageRate, 0);
    EXPECT_EQ(a.damage, 12);
    EXPECT_EQ(a.range, 8);
    EXPECT_EQ(a.fireRate, 0.5f);
    EXPECT_EQ(a.ammo, 6);
    EXPECT_EQ(a.reloadTime, 2);
    EXPECT_EQ(a.aimRotateSpeed, 90);
    EXPECT_EQ(a.bulletSpeed, 20);
    EXPECT_EQ(a.spread, 5);
    EXPECT_EQ(a.exploseRange, 1.5f);
    EXPECT_EQ(a.stunDuration, 0.7f);
    EXPECT_EQ(a.triggerRate, 0.25f);
    // initBulletMax ends up in bulletExistMaxCount, and the initRayExtra values in fields with
    // another word order, so the init name does not always give the live name.
    EXPECT_EQ(a.bulletExistMaxCount, 3.0f);
    EXPECT_EQ(a.extraRayDamageLimit, 40);
    EXPECT_EQ(a.extraRayDamage, 4);
    EXPECT_EQ(a.bulletBounceCount, 2);
    EXPECT_EQ(a.iceDuration, 2.0f);
    for (float bonus : {a.stunBulletExtraTime, a.extraBulletLiftTime, a.extraPoisionDamage,
                        a.extraBulletRange, a.extraDownSpeedValue})
        EXPECT_EQ(bonus, 0);
}

TEST_F(WeaponAttrTest, SubclassesResetThroughTheirOwnReset) {
    // The order of the Weapon calls is the order of u.weapons, and the indexes 0 to 7 below rely
    // on it. A new weapon belongs at the end, with the loop bounds of 8 raised to match.
    TestUnit u =
        Make(UnitSpec("hero")
                 .Weapon<RangeWeapon, GuangMingBiHuWeaponAttr>("protect",
                                                               [](RangeWeapon&, GuangMingBiHuWeaponAttr& a) {
                                                                   a.initCount = 3;
                                                                   a.initDuration = 4;
                                                               })
                 .Weapon<RangeWeapon, Hero8AllHandWeaponAttr>(
                     "hands", [](RangeWeapon&, Hero8AllHandWeaponAttr& a) { a.initWeaaponCount = 4; })
                 .Weapon<RangeWeapon, Hero8HealWeaponAttr>(
                     "heal", [](RangeWeapon&, Hero8HealWeaponAttr& a) { a.initWeaaponCount = 2; })
                 .Weapon<RangeWeapon, Hero8ShieldWeaponAttr>("shield",
                                                             [](RangeWeapon&, Hero8ShieldWeaponAttr& a) {
                                                                 a.initDuration = 5;
                                                                 a.initRebounce = 0.3f;
                                                             })
                 .Weapon<RangeWeapon, SummonWeaponAttr>("summon",
                                                        [](RangeWeapon&, SummonWeaponAttr& a) {
                                                            a.initHealth = 200;
                                                            a.initDuration = 10;
                                                            a.initSummonCount = 2;
                                                            a.initHealthDamageRate = 0.5f;
                                                            a.initFireRate = 7;
                                                        })
                 .Weapon<RangeWeapon, TrapWeaponAttr>("trap",
                                                      [](RangeWeapon&, TrapWeaponAttr& a) {
                                                          a.initTrapTime = 6;
                                                          a.initTrapRange = 2;
                                                          a.initTrapDamage = 0.4f;
                                                      })
                 .Weapon<RangeWeapon, WuDiZhanWeaponAttr>("dash",
                                                          [](RangeWeapon&, WuDiZhanWeaponAttr& a) {
                                                              a.initHideDuration = 1;
                                                              a.initCritRate = 0.5f;
                                                              a.initBounceCount = 5;
                                                          })
                 .Weapon<RangeWeapon, XinLingQiShiWeaponAttr>("inspire",
                                                              [](RangeWeapon&, XinLingQiShiWeaponAttr& a) {
                                                                  a.initRangeAddition = 1.5f;
                                                                  a.initDuration = 8;
                                                                  a.initBombRate = 0.2f;
                                                              }));
    auto attrOf = [&](size_t i) { return u.weapons[i]->weaponAttr.Get(); };
    // dynamic_cast gives null when a slot holds another attribute type, and the ASSERT below stops
    // the test before a null pointer is used.
    auto* protect = dynamic_cast<GuangMingBiHuWeaponAttr*>(attrOf(0));
    auto* hands = dynamic_cast<Hero8AllHandWeaponAttr*>(attrOf(1));
    auto* heal = dynamic_cast<Hero8HealWeaponAttr*>(attrOf(2));
    auto* shield = dynamic_cast<Hero8ShieldWeaponAttr*>(attrOf(3));
    auto* summon = dynamic_cast<SummonWeaponAttr*>(attrOf(4));
    auto* trap = dynamic_cast<TrapWeaponAttr*>(attrOf(5));
    auto* dash = dynamic_cast<WuDiZhanWeaponAttr*>(attrOf(6));
    auto* inspire = dynamic_cast<XinLingQiShiWeaponAttr*>(attrOf(7));
    ASSERT_TRUE(protect && hands && heal && shield && summon && trap && dash && inspire);

    // Each ran its own Reset at creation, after the base one.
    EXPECT_EQ(protect->count, 3);
    EXPECT_EQ(protect->duration, 4);
    EXPECT_EQ(hands->weaponCount, 4);
    EXPECT_EQ(heal->weaponCount, 2);
    EXPECT_EQ(shield->duration, 5);
    EXPECT_FLOAT_EQ(shield->rebounce, 0.3f);
    EXPECT_EQ(summon->health, 200);
    EXPECT_EQ(summon->duration, 10);
    EXPECT_EQ(summon->summonCount, 2);
    EXPECT_EQ(summon->healthDamageRate, 0.5f);
    EXPECT_EQ(trap->trapTime, 6);
    EXPECT_EQ(trap->trapRange, 2);
    EXPECT_FLOAT_EQ(trap->trapDamage, 0.4f);
    EXPECT_EQ(dash->hideDuration, 1);
    EXPECT_EQ(dash->critRate, 0.5f);
    EXPECT_EQ(dash->bounceCount, 5);
    EXPECT_EQ(inspire->rangeAddition, 1.5f);
    EXPECT_EQ(inspire->duration, 8);
    EXPECT_FLOAT_EQ(inspire->bombRate, 0.2f);
    // The base part is read through the base pointers: reseted is raised for all eight, and
    // damageRate is 1 although no callback here set initDamageRate.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(attrOf(i)->reseted);
        EXPECT_EQ(attrOf(i)->damageRate, 1) << "the initial damage rate defaults to 1";
    }

    // Resets through the base pointer, as the spawner does.
    trap->burnDamageAdd = 3;
    // The values written here differ from the initial ones, 9 against 2 for this one and 1 against
    // 7 for the fire rate, so a skipped copy would show.
    trap->trapRange = 9;
    summon->fireRate = 1;
    summon->summonCount = 9;
    shield->extraBulletRange = 2;
    // attrOf returns the base type, so these calls reach the subclasses because Reset is virtual.
    // A non-virtual one would leave trapRange at 9.
    for (size_t i = 0; i < 8; ++i)
        attrOf(i)->Reset();
    EXPECT_EQ(trap->burnDamageAdd, 0) << "the commander bonus goes at each reset";
    EXPECT_EQ(trap->trapRange, 2);
    // fireRate is one of the plain weapon attribute's values and summonCount comes with the
    // subclass, so one Reset call has to restore both levels.
    EXPECT_EQ(summon->fireRate, 7);
    EXPECT_EQ(summon->summonCount, 2);
    // A base bonus on a subclass: it goes back to 0 because the subclass's Reset includes the base
    // one.
    EXPECT_EQ(shield->extraBulletRange, 0);
}
