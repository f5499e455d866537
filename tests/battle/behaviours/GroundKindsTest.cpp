// The ground enemy kinds: the formation walker (its attack phase, its slot, its pick of targets around the
// formation), the suicide bombers and the poison worm (the lock-on, the contact size, the blasts), and the
// circling horse archer (its trigger radius, its circle, its waypoint after a pull).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/behaviours/BehaviourKit.h"
#include "battle/behaviours/LandFireMoveBehaviour.h"
#include "battle/behaviours/LandHorseArcher.h"
#include "battle/behaviours/LandKillSelfMoveBehaviour.h"
#include "battle/behaviours/PoisonWormBehavior.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Formation.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/ScriptState.h"

using namespace battletest;
using namespace behaviourtest;

namespace {

// Twenty frames make one second of game time, so clock.RunFor(0.4f, kDt) is about eight frames.
// Distances and timings in the tests are chosen to fall clearly on one side of a frame step.
constexpr float kDt = 0.05f;

class GroundKindsTest : public BattleFixture {
protected:
    GroundKindsTest() {
        StartFight();
        Pool();
    }
    // An enemy ground unit driven by B, with the walk clips and `oneShots`; `setup` runs before it wakes.
    template <class B>
    static UnitSpec Foe(engine::Vector3 at, std::type_identity_t<std::function<void(B&)>> setup = {},
                        std::vector<const char*> oneShots = {}) {
        // The lambdas capture `oneShots` and `setup` by value, because the spec is returned and
        // builds its object only after this function has ended. The clips go on before the
        // behaviour. `setup` sits behind type_identity_t, so B cannot be deduced and callers name
        // it, which also lets them pass a plain lambda.
        return UnitSpec("foe")
            .Team(UnitTeam::Enemy)
            .Tags(UnitTag::Land)
            .At(at)
            .Also([oneShots](engine::GameObject& go) { Clips(go, oneShots); })
            .Also([setup](engine::GameObject& go) {
                B* b = go.AddComponent<B>();
                if (setup) setup(*b);
            });
    }
    TestUnit Friend(engine::Vector3 at, UnitTag tags = UnitTag::Land, double hp = 1e6) {
        // The default of a million hit points lets a friend survive the blasts of 10 and 30 used
        // here, so a case can read its hits without a death in between. The worm test passes its
        // own figure, because there the maximum decides the damage.
        return Enlist(UnitSpec("friend").Team(UnitTeam::Friend).Tags(tags).At(at).Hp(hp));
    }
    template <class B>
    static B* Brain(const TestUnit& u) {
        // Callers use the result without a check, so B has to be the behaviour the unit was built
        // with.
        return u.go->GetComponent<B>();
    }
    // The damage journal's hits on a unit's current handle, as amounts.
    std::vector<float> AmountsOn(const TestUnit& u) const {
        // The amounts keep the journal's order and are not summed: one hit of 30 gives {30}, three
        // hits of 10 give {10, 10, 10}, and an untouched unit gives an empty list. Hits are
        // matched by uid, so those booked under another uid are left out.
        std::vector<float> out;
        for (const DamageRecord& d : damage.records())
            if (d.targetUid == u.unit->unitId->uid) out.push_back(d.amount);
        return out;
    }
    // The effect was asked for once, and not forced past the spawn throttle.
    ::testing::AssertionResult SpawnedEffect(const std::string& name) const {
        // A forced record fails at once, even if an unforced one of the same name exists.
        // Otherwise the count must be exactly one, so both a missing effect and a doubled one
        // fail, and the message gives the number.
        int n = 0;
        for (const SpawnRecord& s : spawns.records())
            if (s.name == name) {
                if (s.forced) return ::testing::AssertionFailure() << name << " was forced";
                ++n;
            }
        if (n == 1) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " asked for " << n << " times";
    }
};

// ---- the formation walker ----

class FormationWalkerTest : public GroundKindsTest {
protected:
    FormationWalkerTest() {
        // The formation stands at z = 10 and starts in Move, so a test that wants shots has to
        // switch it to Attack itself.
        engine::GameObject* fgo = engine::GameObject::Create("formation");
        fgo->transform()->SetPosition({0, 0, 10});
        formation = fgo->AddComponent<Formation>();  // never set up: it stays where it is put
        // The search range is measured from the formation's centre. Friends at z = 7 or z = 5 are
        // 3 and 5 away and count, while one at z = 18.5 is 8.5 away and does not.
        formation->m_serachRange = 8;
        formation->m_state = Formation::FormationState::Move;
        clock.Step(kDt);  // game time starts moving
    }
    // A far member in slot 0 (the formation's own point, since it has no corner), `offset` from it; its
    // gun reaches `reach`.
    TestUnit Member(engine::Vector3 offset = {}, float reach = 6, bool far = true) {
        // The unit is enlisted on the slot first, then tied to the formation, and only then
        // shifted by `offset`. The shift comes last so that the member's first frame begins
        // exactly that far from its slot.
        TestUnit u = Enlist(Foe<LandFireMoveBehaviour>({0, 0, 10}, [far](LandFireMoveBehaviour& b) {
                                b.m_isFar = far;
                            }).Weapon<ScriptedWeapon>("gun", [this, reach](ScriptedWeapon& w, WeaponAttr& a) {
            w.trace = &trace;
            a.initRange = reach;
            a.initFireRate = 0.01f;  // ready every frame
            Deals(w, a, 5);
        }));
        u.unit->SetFormation(0, formation);
        u.go->transform()->SetPosition(engine::Vector3(0, 0, 10) + offset);
        return u;
    }
    // Made in the constructor and shared by each member a test creates. One test destroys its
    // object, after which the pointer must not be used.
    Formation* formation = nullptr;
    // Each gun made here writes its calls to this one log. A test that looks at a single stretch
    // of frames clears it first.
    Lines trace;
};

TEST_F(FormationWalkerTest, AMemberFiresOnlyWhileItsFormationAttacks) {
    TestUnit u = Member();
    // The prey is 3 from the member, inside both the gun's reach of 6 and the search range of 8.
    // The formation's state is therefore the one thing that holds the fire.
    TestUnit prey = Friend({0, 0, 7});
    clock.Run(3, kDt);
    EXPECT_TRUE(trace.empty()) << "the formation marches: no target, no shot";
    EXPECT_EQ(u.weapons[0]->target, nullptr);

    // One frame in Attack is enough to pick the prey, aim and start firing. The behaviour also
    // records the gun it used in m_ownWeapon.
    formation->m_state = Formation::FormationState::Attack;
    clock.Step(kDt);
    EXPECT_EQ(trace, (Lines{"gun Aim", "gun StartFire"}));
    EXPECT_EQ(u.weapons[0]->target, prey.unit->unitId);
    EXPECT_EQ(Brain<LandFireMoveBehaviour>(u)->m_ownWeapon.Get(), u.weapons[0]);

    // A single marching frame must clear both copies of the target, the weapon's and the
    // behaviour's. If one stayed, the gun could go on shooting at prey the walker had given up.
    formation->m_state = Formation::FormationState::Move;
    clock.Step(kDt);
    EXPECT_EQ(u.weapons[0]->target, nullptr) << "the march drops the target";
    EXPECT_EQ(Brain<LandFireMoveBehaviour>(u)->m_target, nullptr);
}

TEST_F(FormationWalkerTest, AFarMemberMoreThanPointThreeFromItsSlotWalksBackBeforeItFires) {
    formation->m_state = Formation::FormationState::Attack;
    Friend({0, 0, 7});
    // The two offsets lie just either side of the limit of 0.3. From both, the friend is about 3
    // away and well within the gun's reach, so a silent gun can only mean the member is walking
    // back to its slot.
    for (const float off : {0.29f, 0.31f}) {
        trace.clear();
        TestUnit u = Member({off, 0, 0});
        clock.Step(kDt);
        EXPECT_EQ(!trace.empty(), off < 0.3f) << off;
        // The member leaves the registry before its object is destroyed, and the extra frame lets
        // the destruction take effect. The next member then has slot 0 to itself.
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(FormationWalkerTest, TheCandidateWithinTheWeaponsRangeIsTakenElseTheFirstListed) {
    formation->m_state = Formation::FormationState::Attack;
    // The far friend is 9 from the centre, beyond the fixture's usual 8, so the range is widened
    // to make both friends candidates.
    formation->m_serachRange = 10;
    TestUnit far = Friend({0, 0, 1});   // 9 from the member, listed first from a start of 0
    TestUnit near = Friend({0, 0, 6});  // 4 from it
    struct Case {
        float reach;
        const TestUnit& expected;
    };
    // With a reach of 6 the near friend at 4 fits and the far one at 9 does not, so the near one
    // is taken although it is listed second. With a reach of 3 neither fits, and the choice falls
    // back to the first listed, the far one.
    for (const Case& c : {Case{6, near}, Case{3, far}}) {
        TestUnit u = Member({}, c.reach);
        // The query over the two friends begins at a random index. Fixing the draw to 0 puts the
        // far friend first in the list, and the fallback case depends on that.
        rng.Script({Draw::Int(0, 2, 0)});  // the query's start
        clock.Step(kDt);
        rng.Free();
        EXPECT_EQ(Brain<LandFireMoveBehaviour>(u)->m_target, c.expected.unit->unitId) << c.reach;
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(FormationWalkerTest, ATargetThatDriftsBeyondTheSearchRangeOfTheCentreIsDropped) {
    formation->m_state = Formation::FormationState::Attack;
    TestUnit first = Friend({0, 0, 7});
    TestUnit u = Member();
    clock.Step(kDt);
    ASSERT_EQ(Brain<LandFireMoveBehaviour>(u)->m_target, first.unit->unitId);
    // The second friend arrives after the first pick, so that pick could only be the first friend.
    // It stands 5 from the centre, inside the range, ready to be chosen in the same frame that the
    // first is dropped.
    TestUnit second = Friend({0, 0, 5});
    first.go->transform()->SetPosition({0, 0, 18.5f});  // 8.5 from the centre
    clock.Step(kDt);
    EXPECT_EQ(Brain<LandFireMoveBehaviour>(u)->m_target, second.unit->unitId);
}

TEST_F(FormationWalkerTest, AMemberWhoseFormationIsGoneFightsAndWalksAlone) {
    Ground(40);
    // This walker is not built with Member, because it needs a nav agent to walk alone. Its gun
    // refuses to fire, so the log holds nothing but the weapon scan's questions, one CanFire a
    // frame.
    TestUnit u =
        Enlist(Foe<LandFireMoveBehaviour>({0, 0, 10}, [](LandFireMoveBehaviour& b) { b.m_isFar = true; })
                   .Agent()
                   .Weapon<ScriptedWeapon>("gun", [this](ScriptedWeapon& w, WeaponAttr&) {
                       w.trace = &trace;
                       w.canFire = false;
                   }));
    u.unit->SetFormation(0, formation);
    // The object goes at the end of the frame, so the walker spends one more step as a member. The
    // log is cleared after that step to leave the two lone frames by themselves.
    engine::Object::Destroy(formation->gameObject());
    clock.Step(kDt);  // in formation until the frame's end
    trace.clear();
    clock.Run(2, kDt);
    EXPECT_EQ(trace, (Lines{"gun CanFire", "gun CanFire"})) << "the weapon scan of a lone walker";
    engine::NavMeshAgent* agent = u.go->GetComponent<engine::NavMeshAgent>();
    // A lone walker heads for the origin, and its agent must be running: a destination set on a
    // stopped agent would not move it.
    EXPECT_EQ(agent->destination(), engine::Vector3::zero());
    EXPECT_FALSE(agent->isStopped());
}

// ---- the suicide bombers ----

TEST_F(GroundKindsTest, ABombersContactSizeIsTheTargetsBodyTimesItsScalePlusOnePointThreeAndItsOwnRadius) {
    // The bomber stands at the origin, so a target's x is the distance between them. The clock is
    // not stepped in this test, so neither unit moves and the bomber does not choose a target
    // itself.
    TestUnit bomber = Enlist(Foe<LandKillSelfMoveBehaviour>({}).Agent());
    bomber.go->GetComponent<engine::NavMeshAgent>()->SetRadius(0.4f);
    auto* b = Brain<LandKillSelfMoveBehaviour>(bomber);
    struct Case {
        const char* body;
        float x;
        bool contact;
    };
    // With scale 2 and the bomber's radius of 0.4, an agent of radius 0.5 gives 0.5 x 2 + 1.3 +
    // 0.4 = 2.7. A box of size 1 gives 1 x 2 + 1.3 + 0.4 = 3.7. A target with neither gives 1.3 +
    // 0.4 = 1.7. Each pair of cases lies around its limit.
    const Case cases[] = {{"agent", 2.7f, true}, {"agent", 2.71f, false}, {"box", 3.7f, true},
                          {"box", 3.71f, false}, {"none", 1.69f, true},   {"none", 1.71f, false}};
    for (const Case& c : cases) {
        UnitSpec spec = UnitSpec("target").Team(UnitTeam::Friend).Tags(UnitTag::Land).At({c.x, 0, 0});
        if (std::string(c.body) == "agent") spec.Agent();
        if (std::string(c.body) == "box") spec.Box({1, 1, 1});
        TestUnit t = Enlist(spec);
        if (auto* agent = t.go->GetComponent<engine::NavMeshAgent>()) agent->SetRadius(0.5f);
        // The scale is set before CheckTarget runs, since the size of the target's body is
        // multiplied by it.
        t.go->transform()->SetLocalScale({2, 2, 2});
        b->target = t.unit->unitId;
        EXPECT_EQ(b->CheckTarget(), c.contact) << c.body << " at " << c.x;
        UnitRegistry()->RemoveFriend(t.go, false);
        engine::Object::Destroy(t.go);
    }
    EXPECT_EQ(b->hostRaduis, 0.4f) << "its own radius is cached";
}

TEST_F(GroundKindsTest, ABomberLocksOnToTheNearestGroundUnitButNeverASoldierHeroOrBlackHouse) {
    struct Case {
        bool walle;
        int expected;  // index into the friends below
    };
    // The ordinary bomber passes over the soldier, the hero and the black house, though all three
    // are closer, and takes the plain ground unit at 4.5. With isWalle set the exclusion is gone
    // and the soldier at 1 wins. The air unit at 0.5 is the nearest in both cases and is not taken
    // in either.
    for (const Case& c : {Case{false, 3}, Case{true, 0}}) {
        // The teams swap with isWalle, so the listed units are the bomber's opponents in both
        // cases.
        const UnitTeam own = c.walle ? UnitTeam::Friend : UnitTeam::Enemy;
        const UnitTeam other = c.walle ? UnitTeam::Enemy : UnitTeam::Friend;
        std::vector<TestUnit> others;
        const std::pair<UnitTag, float> kinds[] = {{UnitTag::Land | UnitTag::Soldier, 1},
                                                   {UnitTag::Land | UnitTag::Hero, 1.5f},
                                                   {UnitTag::Land | UnitTag::BlackHouse, 2},
                                                   {UnitTag::Land, 4.5f},
                                                   {UnitTag::Air, 0.5f}};
        for (const auto& [tags, x] : kinds)
            others.push_back(Enlist(UnitSpec("other").Team(other).Tags(tags).At({x, 0, 0}).Hp(1e6)));
        TestUnit bomber = Enlist(Foe<LandKillSelfMoveBehaviour>({}, [&c](LandKillSelfMoveBehaviour& b) {
                                     b.isWalle = c.walle;
                                 }).Team(own));
        clock.Step(kDt);
        EXPECT_EQ(Brain<LandKillSelfMoveBehaviour>(bomber)->target, others[c.expected].unit->unitId)
            << "walle " << c.walle;
        // Both sides are emptied, because the bomber and its opponents change sides between the
        // cases.
        UnitRegistry()->KillAllEnemies();
        UnitRegistry()->KillAllFriends();
        clock.Step(kDt);
    }
}

TEST_F(GroundKindsTest, ABomberExplodesAtItsAttackClipsEndOnItsTargetAloneOrOnEveryGroundUnitAround) {
    struct Case {
        const char* what;
        float exploseRange;
        bool hasAttackClip;
        std::vector<float> onTarget, onNeighbour, onFarOne;
        const char* effect;
    };
    // A range of 0 hits the target alone for damage times attack, 10 x 3 = 30. A range of 5 hits
    // each ground unit around for the plain damage of 10. The range also decides which effect is
    // spawned.
    const Case cases[] = {
        {"target alone: damage x attack", 0, true, {30}, {}, {}, "commitbomb1"},
        {"area of 5: the plain damage", 5, true, {10}, {10}, {}, "commitbomb2"},
        {"no attack clip: it still explodes", 0, false, {30}, {}, {}, "commitbomb1"},
    };
    for (const Case& c : cases) {
        // The journals gather over the whole test, so they are emptied to let each case count its
        // own hits, effects and sounds.
        damage.Clear();
        spawns.Clear();
        sounds.Clear();
        // At distance 1 the target is already in contact, so the bomb starts in the first frame.
        // The neighbour at 4.9 and the far one at 5.1 lie either side of the blast range of 5.
        TestUnit target = Friend({1, 0, 0});
        TestUnit neighbour = Friend({-4.9f, 0, 0});
        TestUnit farOne = Friend({-5.1f, 0, 0});
        TestUnit bomber =
            Enlist(Foe<LandKillSelfMoveBehaviour>(
                       {}, [&c](LandKillSelfMoveBehaviour& b) { b.exploseRange = c.exploseRange; },
                       c.hasAttackClip ? std::vector<const char*>{"attack"} : std::vector<const char*>{})
                       .WithAttr([](Attr& a) {
                           a.damage = 10;
                           a.attack = 3;
                       }));
        auto* b = Brain<LandKillSelfMoveBehaviour>(bomber);
        clock.Step(kDt);
        EXPECT_TRUE(b->startBomb) << c.what;
        // A clip the player lacks ends in the frame's own animation step.
        EXPECT_EQ(damage.records().empty(), c.hasAttackClip) << c.what << ": the blast waits for the clip";
        clock.RunFor(0.4f, kDt);
        EXPECT_EQ(AmountsOn(target), c.onTarget) << c.what;
        EXPECT_EQ(AmountsOn(neighbour), c.onNeighbour) << c.what;
        EXPECT_EQ(AmountsOn(farOne), c.onFarOne) << c.what;
        EXPECT_TRUE(SpawnedEffect(c.effect)) << c.what;
        EXPECT_TRUE(bomber.unit->unitId->IsDead()) << c.what << ": it left the battle";
        // This one is an ASSERT because the next line reads the first record, which would not
        // exist if no sound had been played.
        ASSERT_EQ(sounds.size(), 1u) << c.what;
        EXPECT_EQ(sounds.records()[0].name, "fire_enemy_g_s_c_boom");
        UnitRegistry()->KillAllFriends();
        clock.Step(kDt);
    }
}

TEST_F(GroundKindsTest, APoisonWormDealsAShareOfEachVictimsMaximumAndItsAreaSparesBosses) {
    struct Case {
        float exploseRange;
        std::vector<float> onTarget, onBoss;
    };
    // The target has 400 hit points. A share of 1 takes all 400 in the single-target case, and a
    // share of 0.5 takes 200 in the area case. The boss expects no hit in either.
    for (const Case& c : {Case{0, {400}, {}}, Case{5, {200}, {}}}) {
        damage.Clear();
        spawns.Clear();
        TestUnit target = Friend({1, 0, 0}, UnitTag::Land, 400);
        // At 1.2 the boss is well inside the area of 5, so distance does not explain why it is
        // spared. It is also a little farther than the target at 1, which keeps it from being the
        // nearest unit.
        TestUnit boss = Friend({-1.2f, 0, 0}, UnitTag::Land | UnitTag::Boss, 1e5);
        TestUnit worm = Enlist(Foe<PoisonWormBehavior>({},
                                                       [&c](PoisonWormBehavior& b) {
                                                           b.exploseRange = c.exploseRange;
                                                           b.bombDamage = c.exploseRange > 0 ? 0.5f : 1;
                                                       },
                                                       {"attack"}));
        clock.RunFor(0.5f, kDt);
        EXPECT_EQ(AmountsOn(target), c.onTarget) << c.exploseRange;
        EXPECT_EQ(AmountsOn(boss), c.onBoss) << c.exploseRange;
        EXPECT_TRUE(SpawnedEffect("maerialbombhit31"));
        EXPECT_TRUE(SpawnedEffect("monster_31die"));
        EXPECT_TRUE(worm.unit->unitId->IsDead());
        UnitRegistry()->KillAllFriends();
        clock.Step(kDt);
    }
}

TEST_F(GroundKindsTest, AWormThatLosesItsTargetKeepsToTheLastGroundPointWhereABomberWalksToTheTower) {
    Ground(40);
    struct Case {
        bool worm;
        engine::Vector3 destination;
    };
    // Both units begin about 3.6 from the prey, far enough that they are still walking when it
    // disappears. The worm must go on to (3, 0, 6), while the bomber turns to the origin.
    for (const Case& c : {Case{true, {3, 0, 6}}, Case{false, {0, 0, 0}}}) {
        TestUnit prey = Friend({3, 0, 6});
        UnitSpec spec = c.worm ? Foe<PoisonWormBehavior>({0, 0, 8}, {}, {"attack"})
                               : Foe<LandKillSelfMoveBehaviour>({0, 0, 8}, {}, {"attack"});
        TestUnit u = Enlist(spec.Agent());
        engine::NavMeshAgent* agent = u.go->GetComponent<engine::NavMeshAgent>();
        clock.Step(kDt);
        // An ASSERT, because the rest of the case means nothing unless the unit was heading for
        // the prey before the prey was removed.
        ASSERT_NEAR(engine::Vector3::Distance(agent->destination(), {3, 0, 6}), 0, 1e-3f)
            << "the ground below the target";
        UnitRegistry()->RemoveFriend(prey.go, true);
        clock.Run(3, kDt);
        EXPECT_NEAR(engine::Vector3::Distance(agent->destination(), c.destination), 0, 1e-3f) << c.worm;
        UnitRegistry()->KillAllEnemies();
        clock.Step(kDt);
    }
}

TEST_F(GroundKindsTest, ScriptsReachTheWormsOwnMembersAndTheFormationFlag) {
    // The unit is made but not enlisted, and no frame runs, so the values the script reads are its
    // own writes and the starting state.
    TestUnit worm = Make(Foe<PoisonWormBehavior>({}));
    Lua().SetGlobal("worm", worm.go->GetComponent<PoisonWormBehavior>());
    Lua().SetGlobal("unit", worm.unit);
    // The script sets bombDamage before reading it back, which checks the binding in both
    // directions. It also calls UpdateEnemyMove, looks KillSelf up as a function, and reads the
    // formation flag of a unit that was never put in a formation.
    EXPECT_EQ(Lua()
                  .DoString("worm.bombDamage = 0.25; worm:UpdateEnemyMove(); "
                            "return string.format('%.2f %s %s %d', worm.bombDamage, type(worm.KillSelf), "
                            "tostring(unit.m_isForamtion), worm.excludeTargetTag)",
                            "test")
                  .ToString(),
              "0.25 function false 336");
}

// ---- the horse archer ----

class HorseArcherTest : public GroundKindsTest {
protected:
    TestUnit Archer(engine::Vector3 at, float radius) {
        // The draws are taken in this order while the unit is created, so the script has to be in
        // place before Enlist. `radius` must lie between 9 and 12, the range that the archer draws
        // from.
        rng.Script({Draw::Float(9, 12, radius), Draw::Int(0, 10000, 0)});  // then the bow's aim seed
        // The agent's speed of 4 is what the pull test measures. The bow refuses to fire, so the
        // ride is not disturbed by shooting.
        TestUnit u = Enlist(Foe<LandHorseArcher>(at).Agent(4).Weapon<ScriptedWeapon>(
            "bow", [](ScriptedWeapon& w, WeaponAttr&) { w.canFire = false; }));
        rng.Free();
        return u;
    }
};

TEST_F(HorseArcherTest, TheRideStartsAtTheUnitsOwnRadiusOnThirtyPointsTwelveDegreesApart) {
    Ground(40);
    TestUnit u = Archer({0, 0, 11.5f}, 10.5f);
    auto* archer = Brain<LandHorseArcher>(u);
    ASSERT_EQ(archer->m_triggerRadius, 10.5f);
    clock.Step(kDt);
    EXPECT_EQ(archer->m_curState, 0) << "11.5 out: it walks in";
    EXPECT_EQ(u.go->GetComponent<engine::NavMeshAgent>()->destination(), engine::Vector3::zero());

    // The warp puts the archer at 10.4, just inside its trigger radius of 10.5, so the next frame
    // starts the circle.
    u.go->GetComponent<engine::NavMeshAgent>()->Warp({0, 0, 10.4f});
    clock.Step(kDt);
    ASSERT_EQ(archer->m_curState, 1);
    EXPECT_FALSE(u.go->GetComponent<engine::NavMeshAgent>()->enabled()) << "it leaves the mesh";
    const engine::Vector3 entry = archer->m_circlePos[0];
    ASSERT_EQ(archer->m_circlePos.size(), 30u);
    // The index wraps with i % 30, so the last round compares point 29 with point 0 and checks
    // that the circle closes: 30 steps of 12 degrees make 360. Each point must also keep the entry
    // point's distance from the centre, not the trigger radius.
    for (size_t i = 1; i <= 30; ++i) {
        const engine::Vector3 a = archer->m_circlePos[i - 1], b = archer->m_circlePos[i % 30];
        EXPECT_NEAR(engine::Vector3::Angle(a, b), 12, 1e-2f) << i;
        EXPECT_NEAR(b.Magnitude(), entry.Magnitude(), 1e-3f) << i;
    }
    // Point 0 is where the archer stands on entering, so the first point to ride to is 1.
    EXPECT_EQ(archer->m_moveTargetIndex, 1);
    EXPECT_EQ(archer->m_curTarget, archer->m_circlePos[1]);

    // Around once, then on past the entry point in the same direction.
    for (int i = 0; i < 2000 && archer->m_moveTargetIndex < 31; ++i)
        clock.Step(kDt);
    // The index counts on past the 30 points instead of going back to 0, and the point is found by
    // remainder: 31 % 30 = 1. At speed 4 a lap of about 65 takes some 330 frames, so the loop's
    // bound of 2000 only stops a ride that has stuck.
    ASSERT_EQ(archer->m_moveTargetIndex, 31);
    EXPECT_EQ(archer->m_curTarget, archer->m_circlePos[1]);
    EXPECT_LT(engine::Vector3::Distance(u.go->transform()->position(), entry), 1.01f)
        << "it passed the entry";
}

TEST_F(HorseArcherTest, APulledArcherHeadsBackToItsOwnWaypointAndAReusedOneWalksInAgainWithItsRadius) {
    // Starting at 10 with a radius of 11, the archer is inside from the beginning, so its first
    // frame puts it on the circle without a walk in.
    TestUnit u = Archer({0, 0, 10}, 11);
    auto* archer = Brain<LandHorseArcher>(u);
    clock.Step(kDt);
    ASSERT_EQ(archer->m_curState, 1);
    clock.RunFor(1, kDt);
    const int index = archer->m_moveTargetIndex;
    const engine::Vector3 waypoint = archer->m_curTarget;
    // The opposite point of the circle is about 20 from the waypoint, and other waypoints are now
    // much closer. Choosing the nearest one would change the index.
    u.go->transform()->SetPosition(-waypoint);  // a pull far across the circle
    const float before = engine::Vector3::Distance(u.go->transform()->position(), waypoint);
    clock.Step(kDt);
    EXPECT_EQ(archer->m_moveTargetIndex, index) << "no nearer waypoint is taken";
    // One frame at speed 4 covers 4 x 0.05 = 0.2, and the distance must shrink by all of it, so
    // the archer rides straight at its old waypoint.
    EXPECT_NEAR(before - engine::Vector3::Distance(u.go->transform()->position(), waypoint), 4 * kDt, 1e-3f);

    // Switching the object off and on stands for a return to the pool and a new use. The state and
    // the index start over, while the radius drawn at creation remains.
    u.go->SetActive(false);
    u.go->SetActive(true);
    EXPECT_EQ(archer->m_curState, 0);
    EXPECT_EQ(archer->m_moveTargetIndex, 0);
    EXPECT_EQ(archer->m_triggerRadius, 11) << "the radius stays through reuse";
}

}  // namespace
