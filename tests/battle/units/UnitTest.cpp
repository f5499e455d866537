/*
 * Checks a unit through its life in battle: creation, handles, aim points, looks, formation
 * membership and the tower's regular report. The tests build units with the fixture's specs or
 * from a JSON template, call the unit directly or step the fixture's clock, then read back the
 * unit, its formation and the recorded events, buffs and log lines. Formation tests set the
 * formation's fields by hand, so each begins from a known state without a spawner. Unit and
 * formation point at each other, and several tests check which side forgets which.
 */
#include <gtest/gtest.h>

#include "battle/buffs/BuffMgr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/SwingBone.h"
#include "battle/waves/Formation.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "support/Near.h"

using namespace battletest;
using engine::Vector3;

namespace {

class UnitTest : public BattleFixture {};

using vtest::ExpectNear;

}  // namespace

// A handle stands for one life of a pooled unit. It reads dead once the unit holds another handle,
// once it is marked dead, or once the unit is destroyed, so code that keeps an old handle does not
// take the next life for the old one.
TEST_F(UnitTest, HandleGoesStaleWhenThePooledUnitRegistersAgain) {
    TestUnit u = Make(UnitSpec("orc").Team(UnitTeam::Enemy));
    // Before any registration the unit makes itself a handle with uid 0, and keeps it.
    std::shared_ptr<UnitId> early = u.unit->GetUnitId();
    EXPECT_EQ(early->uid, 0);
    // Asking again must answer the same object, as a fresh handle would make the earlier one
    // stale.
    EXPECT_EQ(u.unit->GetUnitId(), early);
    EXPECT_FALSE(early->IsDead());

    // Registration replaces the unit's handle; the uids given in this test count up from 1.
    std::shared_ptr<UnitId> first = GiveHandle(u.unit);
    EXPECT_EQ(first->uid, 1);
    EXPECT_TRUE(early->IsDead()) << "the unit's handle is another one now";
    EXPECT_FALSE(first->IsDead());

    u.go->SetActive(false);  // back to the pool
    u.go->SetActive(true);   // spawned again
    std::shared_ptr<UnitId> second = GiveHandle(u.unit);
    // The unit is active again here, so the answer cannot come from its active state: first is
    // dead because the unit now holds second.
    EXPECT_TRUE(first->IsDead()) << "a handle from an earlier life reads dead although the unit is alive";
    EXPECT_FALSE(second->IsDead());
    EXPECT_EQ(second->uid, 2);

    // Marking a handle dead works by itself, while the unit still exists and still holds this
    // handle.
    second->SetIsDead(true);
    EXPECT_TRUE(second->IsDead());

    // A destroyed unit makes its handle dead, not dangling.
    std::shared_ptr<UnitId> third = GiveHandle(u.unit);
    engine::Object::Destroy(u.go);
    // The handle is read only after a step of the clock has followed Destroy.
    clock.Step(0.02f);
    EXPECT_TRUE(third->IsDead());
    // The handle outlives the unit, so its reference has to answer null and not a pointer to the
    // destroyed object.
    EXPECT_EQ(third->unit.Get(), nullptr);
}

TEST_F(UnitTest, CreationWiresWeaponsPassiveWeaponsAndAttributes) {
    TestUnit u = Make(
        UnitSpec("tower")
            .Weapon<RangeWeapon>("gun")
            .Weapon<MeleeWeapon>(
                "blade", [](MeleeWeapon& w, WeaponAttr&) { w.triggerType = WeaponTriggerType::NormalAttack; })
            .Weapon<RangeWeapon>("spare", {}, /*active=*/false)
            .Child("body/line_tower", false)
            .Box({1, 2, 1}));
    // Three weapons were made, but the spare's object is inactive, so it is left out of the list;
    // the others keep the order of the children.
    ASSERT_EQ(u.unit->weapons.size(), 2u) << "weapons of the active subtree only";
    EXPECT_EQ(u.unit->weapons[0].Get()->gameObject()->GetName(), "gun");
    EXPECT_EQ(u.unit->weapons[1].Get()->gameObject()->GetName(), "blade");
    // The blade is in both lists: its trigger type NormalAttack makes it passive as well, without
    // taking it out of weapons.
    ASSERT_EQ(u.unit->passiveWeapons.size(), 1u);
    EXPECT_EQ(u.unit->passiveWeapons[0].Get(), u.unit->weapons[1].Get());
    // Every listed weapon points back to its unit, shares the unit's attributes and has its own
    // weapon numbers from its own object.
    for (const auto& ref : u.unit->weapons) {
        Weapon* w = ref.Get();
        EXPECT_EQ(w->host.Get(), u.unit);
        EXPECT_EQ(w->attr.Get(), u.attr);
        EXPECT_EQ(w->weaponAttr.Get(), w->GetComponent<WeaponAttr>());
    }
    EXPECT_EQ(u.unit->cachedAttr.Get(), u.attr);
    EXPECT_EQ(u.unit->bc.Get(), u.go->GetComponent<engine::BoxCollider>());
    // The unit's own transform, the two weapons, the inactive spare, "body" and its inactive child.
    EXPECT_EQ(u.unit->allChild.size(), 6u);
}

// The template names no Attr component, so the unit has to add one itself. The numeric tag 516 is
// 512 + 4, two bits at once, which must read back as Boss and Land together.
TEST_F(UnitTest, TemplateUnitGetsAnAttrWhenItHasNone) {
    TestUnit u = FromTemplate(R"({"name": "Enemy1", "position": [1, 0, 2], "components": [
        {"type": "Battle.Unit", "unitTag": 516, "ignoreSettlement": true},
        {"type": "Battle.Health", "maxHealth": 50, "health": 50}],
      "children": [{"name": "gun", "components": [
        {"type": "Battle.WeaponAttr", "initRange": 6, "initMaxAmmo": 3},
        {"type": "Battle.RangeWeapon", "targetTag": 4, "targetRule": "Nearest"}]}]})",
                              UnitTeam::Enemy);
    ASSERT_NE(u.unit, nullptr);
    EXPECT_EQ(u.unit->unitTag, UnitTag::Boss | UnitTag::Land);
    EXPECT_TRUE(u.unit->ignoreSettlement);
    ASSERT_NE(u.attr, nullptr) << "added at creation";
    EXPECT_EQ(u.unit->cachedAttr.Get(), u.attr);
    auto* gun = u.WeaponAs<RangeWeapon>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->targetRule, TargetRule::Nearest);
    ASSERT_NE(gun->weaponAttr.Get(), nullptr);
    // The template gives only the initial values, initRange 6 and initMaxAmmo 3; the current range
    // and ammo are filled from them at creation.
    EXPECT_EQ(gun->weaponAttr->range, 6) << "the weapon numbers reset at creation";
    EXPECT_EQ(gun->weaponAttr->ammo, 3);
    EXPECT_EQ(u.health->team, UnitTeam::Enemy) << "spawned for a side";
    // The side passed to the spawn, not the template, decides both the health's team and the
    // object's layer.
    EXPECT_EQ(u.go->layer(), engine::LayerMask::NameToLayer("Enemy"));
    EXPECT_EQ(u.go->transform()->position().z, 2);
}

// None has no real opposite and is treated like Friend, so a unit without a side still gets Enemy
// as its opposition.
TEST_F(UnitTest, OppositionTeam) {
    TestUnit u = Make(UnitSpec("u"));
    const std::pair<UnitTeam, UnitTeam> cases[] = {{UnitTeam::Enemy, UnitTeam::Friend},
                                                   {UnitTeam::Friend, UnitTeam::Enemy},
                                                   {UnitTeam::None, UnitTeam::Enemy}};
    for (auto [team, opposite] : cases) {
        u.unit->unitTeam = team;
        EXPECT_EQ(u.unit->OppositionTeam(), opposite) << int(team);
    }
}

TEST_F(UnitTest, AimPointWithoutColliderAndWithout) {
    TestUnit plain = Make(UnitSpec("plain").At({1, 0, 2}));
    // Without a collider the aim point is the unit's own position; the seed 7 has no influence on
    // a unit that is not a boss.
    ExpectNear(plain.unit->GetPosition(7), {1, 0, 2});

    // With the scale and turn set below, the centre (0, 1, 0.5) becomes (0, 2, 1) by the scale of
    // 2, then (1, 2, 0) by the turn of 90 degrees, and (2, 2, 2) after adding the position (1, 0,
    // 2).
    TestUnit boxed = Make(UnitSpec("boxed").At({1, 0, 2}).Box({2, 2, 2}, {0, 1, 0.5f}));
    boxed.go->transform()->SetLocalScale({2, 2, 2});
    boxed.go->transform()->SetEulerAngles({0, 90, 0});
    // The collider's centre in world space: scaled, turned (local +z becomes world +x) and moved.
    ExpectNear(boxed.unit->GetPosition(7), {2, 2, 2});
}

// A boss is aimed at somewhere inside its box, and the seed alone picks the point. The choice must
// not touch the shared random generator, or aiming would shift every later draw from it.
TEST_F(UnitTest, BossAimPointFollowsTheSeedAndLeavesTheSharedGeneratorAlone) {
    TestUnit boss = Make(UnitSpec("boss").Tags(UnitTag::Boss).At({10, 0, -4}).Box({2, 4, 6}, {0, 2, 0}));
    clock.Step(0.02f);  // colliders take their place
    rng.Strict();       // neither a draw nor a reseed of the shared generator is allowed from here
    const size_t drawsBefore = rng.log().size();

    // Same seed, same point: the coordinates are compared exactly, without a tolerance.
    const Vector3 a = boss.unit->GetPosition(1234);
    const Vector3 b = boss.unit->GetPosition(1234);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    const Vector3 c = boss.unit->GetPosition(1235);
    // A neighbouring seed has to move the point in at least one coordinate.
    EXPECT_FALSE(a.x == c.x && a.y == c.y && a.z == c.z);
    // The limits are the box in the world: centre (10, 2, -4) with half sizes 1, 2 and 3 gives x 9
    // to 11, y 0 to 4 and z -7 to -1.
    for (int seed = 0; seed < 50; ++seed) {
        const Vector3 p = boss.unit->GetPosition(seed);
        EXPECT_GE(p.x, 9.f);
        EXPECT_LE(p.x, 11.f);
        EXPECT_GE(p.y, 0.f);
        EXPECT_LE(p.y, 4.f);
        EXPECT_GE(p.z, -7.f);
        EXPECT_LE(p.z, -1.f);
    }
    // The count of draws is unchanged, so none of the calls above drew from the shared generator.
    EXPECT_EQ(rng.log().size(), drawsBefore);
}

// Both switches pick objects by name anywhere below the unit, at whatever depth and whether active
// or not. One of the two line_tower objects and the model's head start inactive to show this.
TEST_F(UnitTest, LookSwitchesWalkTheWholeSubtree) {
    TestUnit u = Make(UnitSpec("tower")
                          .Child("line_tower")
                          .Child("base/line_tower", false)
                          .Child("model/body")
                          .Child("model/hands")
                          .Child("model/head", false)
                          .Also([](engine::GameObject& go) {
                              // All three parts get a renderer, the inactive head included, since
                              // the material switches work on renderers.
                              for (const char* n : {"body", "hands", "head"})
                                  go.transform()
                                      ->Find(std::string("model/") + n)
                                      ->gameObject()
                                      ->AddComponent<engine::MeshRenderer>();
                          }));
    u.unit->SetLineStatus(false);
    EXPECT_FALSE(u.go->transform()->Find("line_tower")->gameObject()->activeSelf());
    // Switching on also activates base/line_tower, which was inactive from the start: the switch
    // sets a state and does not restore an earlier one.
    u.unit->SetLineStatus(true);
    EXPECT_TRUE(u.go->transform()->Find("line_tower")->gameObject()->activeSelf());
    EXPECT_TRUE(u.go->transform()->Find("base/line_tower")->gameObject()->activeSelf())
        << "inactive ones too";

    auto rendererOf = [&](const char* n) {
        return u.go->transform()
            ->Find(std::string("model/") + n)
            ->gameObject()
            ->GetComponent<engine::MeshRenderer>();
    };
    // With material_Special still empty the call must leave the renderers alone and not read past
    // the list.
    u.unit->SetSpecialMeterial();  // nothing to set: no special materials
    EXPECT_EQ(rendererOf("body")->sharedMaterial(), nullptr);

    engine::Material* normal = engine::Material::Create(nullptr, "normal");
    engine::Material* glowBody = engine::Material::Create(nullptr, "glowBody");
    engine::Material* glowLimbs = engine::Material::Create(nullptr, "glowLimbs");
    // The first entry is for the body and the second for the hands and the head, so two materials
    // serve three renderers.
    u.unit->material_Special = {glowBody, glowLimbs};
    u.unit->SetSpecialMeterial();
    EXPECT_EQ(rendererOf("body")->sharedMaterial(), glowBody);
    EXPECT_EQ(rendererOf("hands")->sharedMaterial(), glowLimbs);
    EXPECT_EQ(rendererOf("head")->sharedMaterial(), glowLimbs);

    // A null normal material is not assigned, so the special look stays until a normal one exists.
    u.unit->SetNormalMeterial();  // nothing to set: no normal material
    EXPECT_EQ(rendererOf("body")->sharedMaterial(), glowBody);
    u.unit->material_Normal = normal;
    u.unit->SetNormalMeterial();
    for (const char* n : {"body", "hands", "head"})
        EXPECT_EQ(rendererOf(n)->sharedMaterial(), normal) << n;
}

// The death notice does three things: it raises the battle-wide event with the unit's uid, calls
// the unit's own listeners, and takes the unit out of its formation on both sides.
TEST_F(UnitTest, DeathNoticeRaisesTheEventsAndLeavesTheFormation) {
    TestUnit u = Make(UnitSpec("orc").Team(UnitTeam::Enemy));
    GiveHandle(u.unit);
    // A second registration makes the uid 2, so the event line below shows that the current
    // handle's number is sent and not the first one.
    GiveHandle(u.unit);
    engine::GameObject* fgo = engine::GameObject::Create("formation");
    auto* formation = fgo->AddComponent<Formation>();
    formation->m_flagIndex = 4;
    // The member list is filled by hand, next to SetFormation on the unit, so that both directions
    // of the link exist before the death.
    formation->m_members.emplace_back(u.unit);
    // Index 1 is not the flag index 4, so an ordinary member leaves here; the bearer's leaving is
    // tested further down.
    u.unit->SetFormation(1, formation);

    std::vector<Unit*> dead;
    u.unit->OnDeadEvent.Add([&](Unit* x) { dead.push_back(x); });
    u.unit->DispatchDead();
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"UnitDead(2)"}));
    EXPECT_EQ(dead, (std::vector<Unit*>{u.unit}));
    // The formation dropped the unit, and the next two lines show that the unit dropped the
    // formation.
    EXPECT_TRUE(formation->m_members.empty());
    EXPECT_FALSE(u.unit->m_isForamtion);
    EXPECT_EQ(u.unit->m_formation.Get(), nullptr);

    int broken = 0;
    u.unit->OnShieldBroken.Add([&] { ++broken; });
    u.unit->DispatchShieldBroken();
    EXPECT_EQ(broken, 1);
}

// Joining a formation gives the member the buff of the formation's row, if that row is for
// members, and the unit whose index equals m_flagIndex also shows the flag variant. The same
// bearer is built for an attack row, a speed row and a missing row, so the differences come from
// the row alone.
TEST_F(UnitTest, FormationMembershipBuffAndFlagVariant) {
    Tables(R"({"BuffEffect": [
        {"Id": 7, "BuffType": 1, "EffectInterval": 0, "EffectTime": -1, "EffectPara": [0, 0.25], "FormationFlagIndex": 3},
        {"Id": 8, "BuffType": 18, "EffectTime": 5, "EffectPara": [1, 0.2], "FormationFlagIndex": 5}]})");
    engine::GameObject* fgo = engine::GameObject::Create("formation");
    auto* formation = fgo->AddComponent<Formation>();
    formation->m_flagIndex = 4;

    // Builds a unit with a flag of eight children, v0 to v7, all active at first. The SwingBone
    // component on the flag object is there before the unit joins a formation.
    auto bearer = [&](const char* name) {
        return Make(UnitSpec(name)
                        .Team(UnitTeam::Enemy)
                        .Child("flag/v0")
                        .Child("flag/v1")
                        .Child("flag/v2")
                        .Child("flag/v3")
                        .Child("flag/v4")
                        .Child("flag/v5")
                        .Child("flag/v6")
                        .Child("flag/v7")
                        .Also([](engine::GameObject& go) {
                            go.transform()->Find("flag")->gameObject()->AddComponent<SwingBone>();
                        }));
    };
    // Writes the active state of v0 to v7 as eight digits, so 00010001 means that only v3 and v7
    // are on.
    auto shown = [](const TestUnit& u) {
        std::string s;
        for (int i = 0; i < 8; ++i)
            s += u.Child("v" + std::to_string(i))->activeSelf() ? '1' : '0';
        return s;
    };

    // An attack buff row: applied to the member, and its flag variant shown on the bearer.
    formation->m_teamBuffType = 7;
    TestUnit flag = bearer("flag-bearer");
    GiveHandle(flag.unit);
    flag.unit->SetFormation(4, formation);
    // Its index 4 equals m_flagIndex, which is what makes it the bearer.
    EXPECT_TRUE(flag.unit->IsFormationFlag());
    ASSERT_NE(flag.unit->m_formationBuff, nullptr);
    EXPECT_EQ(flag.unit->m_formationBuff->type(), BuffType::AddDamagePercent);
    EXPECT_EQ(flag.unit->m_formationBuff->args->duration, 10000.f) << "a negative EffectTime lasts 10000 s";
    // The row's FormationFlagIndex 3 leaves v3 on among v0 to v6; the trailing 1 is v7, the eighth
    // child, which the switch never touches.
    EXPECT_EQ(shown(flag), "00010001") << "only the first seven children are variants";
    ASSERT_EQ(buffs.size(), 1u);
    // The record names the bearer's uid, which is why it was given a handle before it joined.
    EXPECT_EQ(buffs.records()[0].targetUid, flag.unit->unitId->uid);

    TestUnit member = bearer("member");
    // Index 0 differs from the flag index, so this unit gets the buff but its flag stays as built.
    member.unit->SetFormation(0, formation);
    EXPECT_FALSE(member.unit->IsFormationFlag());
    EXPECT_EQ(shown(member), "11111111") << "only the bearer's flag changes";
    EXPECT_NE(member.unit->m_formationBuff, nullptr);

    // A speed row belongs to the formation's march: no buff, and the flag shows variant 0.
    formation->m_teamBuffType = 8;
    TestUnit fast = bearer("fast-bearer");
    fast.unit->SetFormation(4, formation);
    EXPECT_EQ(fast.unit->m_formationBuff, nullptr);
    // The row asks for FormationFlagIndex 5, yet v0 is shown: the row's own variant counts only
    // when its buff is applied to members.
    EXPECT_EQ(shown(fast), "10000001");

    // A row the table lacks: logged once, the buff is skipped, the flag shows variant 0.
    formation->m_teamBuffType = 99;
    TestUnit lost = bearer("lost");
    lost.unit->SetFormation(4, formation);
    lost.unit->SetFormation(4, formation);
    EXPECT_EQ(lost.unit->m_formationBuff, nullptr);
    EXPECT_EQ(shown(lost), "10000001");
    // The unit joined twice, so the same miss occurred at least twice but was written once.
    EXPECT_EQ(log.Count("BuffEffect has no row 99"), 1) << log.Dump();

    // Removing the buff takes it off the unit's manager.
    member.unit->RemoveFormationBuff();
    // Both places have to forget the buff: the unit's own reference here, and the buff manager on
    // the next line, or the damage bonus would outlast the membership.
    EXPECT_EQ(member.unit->m_formationBuff, nullptr);
    EXPECT_FALSE(member.buffs->HasBuff(BuffType::AddDamagePercent));
}

// Three members leave in three ways: an ordinary one, the flag bearer, and one that is only reset.
// Only the bearer's leaving punishes those who remain.
TEST_F(UnitTest, FlagBearerLeavingStunsTheOthersAndSlowsTheFormation) {
    engine::GameObject* fgo = engine::GameObject::Create("formation");
    auto* formation = fgo->AddComponent<Formation>();
    // Index 1 makes the second unit of the loop below the bearer.
    formation->m_flagIndex = 1;
    formation->m_moveSpeed = 2.5f;
    formation->m_addMoveSpeed = 0.5f;
    // The march goes along -z at m_moveSpeed; the bearer's bonus m_addMoveSpeed is what the
    // formation loses when he leaves.
    formation->m_speed = {0, 0, -2.5f};
    formation->m_haveInit = true;
    std::vector<TestUnit> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(Make(UnitSpec("m" + std::to_string(i)).Team(UnitTeam::Enemy)));
        // Each member needs its own uid, because the buff record below is matched to a unit by
        // uid.
        GiveHandle(members.back().unit);
        members.back().unit->SetFormation(i, formation);
        formation->m_members.emplace_back(members.back().unit);
    }
    members[0].unit->ClearFormationData();  // an ordinary member: nothing else happens
    EXPECT_EQ(formation->m_members.size(), 2u);
    EXPECT_EQ(buffs.size(), 0u);
    EXPECT_FALSE(formation->m_stun);

    members[1].unit->ClearFormationData();  // the flag bearer
    // One stun, not two: the first member has already left and the bearer is not stunned himself,
    // so only the third is hit.
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs.records()[0].type, int(BuffType::Stun));
    EXPECT_EQ(buffs.records()[0].duration, 1.f);
    EXPECT_EQ(buffs.records()[0].targetUid, members[2].unit->unitId->uid);
    EXPECT_TRUE(formation->m_stun);
    EXPECT_EQ(formation->m_stunTime, 1.f);
    // The speed falls from 2.5 to 2.5 - 0.5 = 2 and keeps its direction, -z.
    ExpectNear(formation->m_speed, {0, 0, -2.f});

    members[2].unit->ResetAllWhenDisposeAllEnemy();  // forgets without telling the formation
    EXPECT_FALSE(members[2].unit->m_isForamtion);
    // The link is broken on the unit's side only, so the formation still lists it and has to be
    // told separately.
    EXPECT_EQ(formation->m_members.size(), 1u);
    formation->RemoveMember(members[2].unit);
    // An emptied formation gives up its initialised state.
    EXPECT_FALSE(formation->m_haveInit) << "the last member left";
}

// Slots are filled row by row from the start corner: the column is the index modulo m_column, the
// row is the index divided by it. Columns run toward +x and rows toward -z, m_intervalDis apart.
TEST_F(UnitTest, FormationSlotPosition) {
    engine::GameObject* fgo = engine::GameObject::Create("formation");
    engine::GameObject* corner = engine::GameObject::Create("corner", fgo->transform());
    auto* formation = fgo->AddComponent<Formation>();
    fgo->transform()->SetPosition({0, 0, 10});
    // The corner is a child of the formation, so its world position is (-0.7, 0, 10.7) and the
    // slots move with the formation.
    corner->transform()->SetLocalPosition({-0.7f, 0, 0.7f});
    formation->m_start = corner->transform();
    formation->m_column = 3;
    formation->m_intervalDis = 0.7f;
    TestUnit u = Make(UnitSpec("m"));
    u.unit->SetFormation(5, formation);
    // Slot 5 of three columns: column 2, row 1 (one row back from the corner).
    ExpectNear(u.unit->GetFormationPos(), {0.7f, 0, 10});
    u.unit->ClearFormationData();
    // Without a formation there is no slot, and the unit answers its own position.
    ExpectNear(u.unit->GetFormationPos(), u.go->transform()->position());
}

// The report needs more than 5 s of real time since the last report or since the unit was enabled.
// The fixture's clock advances real time apart from game time, so each wait can be placed exactly
// around that limit.
TEST_F(UnitTest, TowerReportsItsHitPointsEveryFiveSecondsOfRealTime) {
    TestUnit tower = Make(
        UnitSpec("tower").Team(UnitTeam::Friend).Tags(UnitTag::Tower).Hp(100, 80.9).WithAttr([](Attr& a) {
            a.pos = 2;
        }));
    // A friend without the Tower tag stands beside the tower through every wait; any line from it
    // would break the comparisons below.
    TestUnit soldier = Make(UnitSpec("soldier").Team(UnitTeam::Friend).Tags(UnitTag::Soldier));
    // Steps of 0.125 are exact in binary, so forty of them sum to 5 without rounding and really
    // test the limit itself.
    clock.Run(40, 0.125f);  // 5 s exactly: not yet more than 5 s
    EXPECT_TRUE(events.lines().empty());
    clock.SetTimeScale(0);  // the report follows real time, not game time
    clock.Step(0.125f);
    // One more step makes 5.125 s. The fields are the side, the tower's pos 2, the hit points cut
    // from 80.9 to 80, and the maximum.
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"TowerHpChange(Friend, 2, 80, 100)"}));
    events.Clear();
    // Advancing alone runs no update; the step of 0 after it lets the unit look at the clock.
    clock.AdvanceReal(4.0);
    clock.Step(0.f);
    EXPECT_TRUE(events.lines().empty());
    clock.AdvanceReal(1.5);
    clock.Step(0.f);
    // 4 + 1.5 = 5.5 s since the last report, so exactly one new line is due.
    EXPECT_EQ(events.lines().size(), 1u);

    // Enabling the unit restarts the wait.
    events.Clear();
    clock.AdvanceReal(3);
    clock.Step(0.f);
    // Disabling and enabling comes 3 s into the wait, so a timer that ran on would fire at 6 s.
    tower.go->SetActive(false);
    tower.go->SetActive(true);
    clock.AdvanceReal(3);
    clock.Step(0.f);
    EXPECT_TRUE(events.lines().empty())
        << "6 s since the last report, but only 3 s since the unit was enabled";
    // A tower without hit points reports nothing.
    engine::Object::DestroyImmediate(tower.health);
    // Now 3 + 3 = 6 s have passed since the unit was enabled, so a report would be due; it is
    // absent only because the health component is gone.
    clock.AdvanceReal(3);
    clock.Step(0.f);
    EXPECT_TRUE(events.lines().empty());
}
