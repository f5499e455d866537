// What each buff type does to its unit from start to end, the ticks on the timer wheel, and the frozen look.
#include <gtest/gtest.h>

#include <functional>

#include "battle/buffs/BuffTestKit.h"
#include "battle/buffs/FrozenBuffShow.h"
#include "battle/shields/Shield.h"
#include "battle/units/UnitMgr.h"
#include "battle/visuals/UnitView.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/assets/MaterialFinder.h"

namespace {

using namespace battletest;

// Builds a fresh unit, hands its buff manager a request and compares attributes, children,
// components and materials while the buff lives and after it ends. A buff ends either through
// RemoveBuff() or because the test clock passes its end time. Ticks follow unscaled time and end
// times follow scaled game time, so durations and frame counts have to be chosen together. Frames
// last 0.125 s, and the runs go a little past the expected moment so that a check never sits on
// the boundary.
class BuffEffectTest : public BuffTest {
protected:
    TestUnit Orc(std::function<void(Attr&)> attr = {}) {
        return Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(400, 200).WithAttr(std::move(attr)));
    }
    // Passes false as the last argument, so the request is a plain one and not an aura that
    // refreshes a live buff of the same caster. A refused request comes back as null, so a test
    // that goes on to use the result relies on its unit admitting the type.
    std::shared_ptr<Buff> Add(const TestUnit& u, std::shared_ptr<BuffArgs> a, Unit* caster = nullptr) {
        return u.buffs->AddBuff(std::move(a), caster, false);
    }
    // A missing child reads as inactive, so EXPECT_FALSE alone doesn't prove that the child
    // exists. The tests pair it with an EXPECT_TRUE on the same name at another moment. The flag
    // is the child's own, whatever its parents' state.
    static bool Active(const TestUnit& u, const char* child) {
        engine::GameObject* go = u.Child(child);
        return go && go->activeSelf();
    }
    /// A walking unit with a clip player on its model and a firing weapon.
    TestUnit Walker(const char* name = "enemy_walker") {
        // The unit is on the enemy team whatever name is passed. The dizzy child starts hidden, so
        // seeing it active means that a buff switched it on.
        TestUnit u =
            Make(UnitSpec(name)
                     .Team(UnitTeam::Enemy)
                     .Agent(3)
                     .Child("model")
                     .Child("dizzy", false)
                     .Weapon<RangeWeapon>("gun")
                     .Also([](engine::GameObject& go) {
                         auto* p =
                             go.transform()->Find("model")->gameObject()->AddComponent<engine::ClipPlayer>();
                         p->SetClips({{"run", 1, true, {}}, {"stand", 1, true, {}}});
                     }));
        // Starts out firing, because a stun that stops the weapons could not be noticed on an idle
        // one.
        u.weapons[0]->isFiring = true;
        return u;
    }
    // The argument true includes inactive children in the search, so the player is found even when
    // its model is hidden.
    static engine::ClipPlayer* Player(const TestUnit& u) {
        return u.go->GetComponentInChildren<engine::ClipPlayer>(true);
    }
    static engine::NavMeshAgent* Agent(const TestUnit& u) {
        return u.go->GetComponent<engine::NavMeshAgent>();
    }
};

TEST_F(BuffEffectTest, AttributeBuffsAddTheirValueAndTakeItBack) {
    // delta is kept apart from value because a slow is requested as a positive number:
    // DownMoveSpeed with 1.5 must change the speed by -1.5.
    struct Case {
        BuffType type;
        float value;
        std::function<float(const TestUnit&)> read;
        float delta;
    };
    const Case cases[] = {
        {BuffType::AddDamagePercent, 0.5f, [](const TestUnit& u) { return u.attr->attack; }, 0.5f},
        {BuffType::AttackSpeed, 0.25f, [](const TestUnit& u) { return u.attr->speed; }, 0.25f},
        {BuffType::Vulnerable, 0.3f, [](const TestUnit& u) { return u.attr->vulnerable; }, 0.3f},
        {BuffType::CritRate, 0.1f, [](const TestUnit& u) { return u.attr->critRate; }, 0.1f},
        {BuffType::DownMoveSpeed, 1.5f, [](const TestUnit& u) { return u.attr->moveSpeed; }, -1.5f},
        {BuffType::AddMoveSpeed, 1.5f, [](const TestUnit& u) { return u.attr->moveSpeed; }, 1.5f},
        {BuffType::XinLingQiShi, 7, [](const TestUnit& u) { return u.attr->damage; }, 7},
    };
    for (const Case& c : cases) {
        // A new unit for each case keeps one type's leftovers out of the next reading. The agent
        // is there because two of the types change the move speed.
        TestUnit u = Make(UnitSpec("friend_1").Team(UnitTeam::Friend).Agent(4).WithAttr([](Attr& a) {
            a.damage = 20;
            a.SetOriginSpeed(4);
        }));
        // Reading the value first makes the check independent of the attribute's default: the buff
        // must add exactly delta and its end must return to this number.
        const float before = c.read(u);
        auto b = Add(u, Req(c.type, 1, c.value, 2));
        EXPECT_FLOAT_EQ(c.read(u), before + c.delta) << int(c.type);
        u.buffs->RemoveBuff(b);
        EXPECT_FLOAT_EQ(c.read(u), before) << int(c.type);
    }
    // The move-speed buffs drive the agent (never below 0).
    TestUnit u = Make(
        UnitSpec("friend_2").Team(UnitTeam::Friend).Agent(4).WithAttr([](Attr& a) { a.SetOriginSpeed(4); }));
    // 4 - 6 would be -2, and the agent gets 0 instead. After the removal it is back at 4 and not
    // at 0 + 6 = 6, so the cut to 0 must not leak into the sum that the end action works on.
    auto slow = Add(u, Req(BuffType::DownMoveSpeed, 1, 6));
    EXPECT_EQ(Agent(u)->speed(), 0);
    u.buffs->RemoveBuff(slow);
    EXPECT_EQ(Agent(u)->speed(), 4);
}

TEST_F(BuffEffectTest, EffectChildrenShowWhileTheirLastBuffLives) {
    struct Case {
        BuffType type;
        const char* child;
    };
    for (const Case& c : {Case{BuffType::AddDamagePercent, "rage"}, Case{BuffType::Heal, "cure"},
                          Case{BuffType::Poison, "poison"}}) {
        TestUnit u = Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Child(c.child, false));
        // Two plain requests of one type live side by side here, so hiding the child in the end
        // action without looking for another live buff would switch it off too early.
        auto a = Add(u, Req(c.type, 5, 1, 0, 1));
        auto b = Add(u, Req(c.type, 5, 1, 0, 1));
        EXPECT_TRUE(Active(u, c.child)) << c.child;
        u.buffs->RemoveBuff(a);
        EXPECT_TRUE(Active(u, c.child)) << c.child << " stays while one buff of its type lives";
        u.buffs->RemoveBuff(b);
        EXPECT_FALSE(Active(u, c.child)) << c.child;
    }
}

TEST_F(BuffEffectTest, TagBuffsAndTheirLooks) {
    // One unit serves the four cases in turn, so each buff has to be removed before the next is
    // added. Two of them set the same Invisible tag, and a leftover from the first would hide a
    // failure of the other.
    TestUnit u = Make(UnitSpec("friend_hero7")
                          .Team(UnitTeam::Friend)
                          .Child("hero7")
                          .Child("hero7invisible", false)
                          .Child("body/shield", false)
                          .Child("body/inspire", false));
    struct Case {
        BuffType type;
        UnitTag tag;
    };
    for (const Case& c :
         {Case{BuffType::Hide, UnitTag::Invisible}, Case{BuffType::Invincible, UnitTag::Invincible},
          Case{BuffType::Hero7Hide, UnitTag::Invisible}, Case{BuffType::Hero8Shield, UnitTag::Hero8Shield}}) {
        auto b = Add(u, Req(c.type, 5));
        EXPECT_TRUE(Util::HasTag(u.unit->unitTag, c.tag)) << int(c.type);
        // The hero has two bodies, and this type swaps them: the normal one goes off while the
        // invisible one comes on. The checks after the loop make sure that the swap was undone.
        if (c.type == BuffType::Hero7Hide) {
            EXPECT_FALSE(Active(u, "hero7"));
            EXPECT_TRUE(Active(u, "hero7invisible"));
        }
        if (c.type == BuffType::Hero8Shield) {
            // The child was made under body but is looked up by its bare name, so the effect may
            // sit deeper in the hierarchy than directly under the unit.
            EXPECT_TRUE(Active(u, "shield"));
        }
        u.buffs->RemoveBuff(b);
        EXPECT_FALSE(Util::HasTag(u.unit->unitTag, c.tag)) << int(c.type);
    }
    EXPECT_TRUE(Active(u, "hero7"));
    EXPECT_FALSE(Active(u, "hero7invisible"));
    EXPECT_FALSE(Active(u, "shield"));

    // Inspiration also lengthens the first weapon's reach; a unit without weapons changes only the rest.
    TestUnit archer =
        Make(UnitSpec("friend_archer")
                 .Team(UnitTeam::Friend)
                 .Child("inspire", false)
                 .Weapon<RangeWeapon>("bow", [](RangeWeapon&, WeaponAttr& wa) { wa.initRange = 10; }));
    // The request carries two amounts: value 3 is for the damage, value1 2.5 for the reach. The
    // range goes from 10 to 12.5 and back to 10 when the buff ends.
    auto inspire = Add(archer, Req(BuffType::XinLingQiShi, 5, 3, 2.5f));
    EXPECT_EQ(archer.weapons[0]->weaponAttr->range, 12.5f);
    EXPECT_TRUE(Active(archer, "inspire"));
    archer.buffs->RemoveBuff(inspire);
    EXPECT_EQ(archer.weapons[0]->weaponAttr->range, 10);
    EXPECT_FALSE(Active(archer, "inspire"));
}

TEST_F(BuffEffectTest, OverlappingStunsStopTheUnitOnceUntilTheLastEnds) {
    // The agent has to stand on a nav mesh before it can be stopped and resumed, so the ground
    // comes before the unit, and the ASSERT below gives up early if the agent did not land on it.
    Ground();
    TestUnit u = Walker();
    ASSERT_TRUE(Agent(u)->isOnNavMesh());
    Add(u, Req(BuffType::Stun, 2));
    u.weapons[0]->isFiring = true;  // only the first stun stops the weapons
    Add(u, Req(BuffType::Stun, 3));
    // Stuns are counted, not replaced. The agent, the animation and the dizzy child follow the
    // counter's way from 0 to 1 and back to 0, not the single buffs.
    EXPECT_EQ(u.buffs->stun, 2);
    EXPECT_TRUE(u.buffs->CheckIsInDiff());
    EXPECT_TRUE(Agent(u)->isStopped());
    EXPECT_TRUE(Player(u)->isPaused());
    EXPECT_TRUE(Active(u, "dizzy"));
    // The flag was set again between the two stuns, so it would be false here if the second stun
    // had repeated the first one's start work.
    EXPECT_TRUE(u.weapons[0]->isFiring);
    // 2.25 s is past the 2 s stun but short of the 3 s one; the next second brings the clock to
    // 3.25 s and ends both.
    clock.RunFor(2.25f, 0.125f);
    EXPECT_EQ(u.buffs->stun, 1);
    EXPECT_TRUE(Agent(u)->isStopped()) << "still stunned by the longer one";
    EXPECT_TRUE(Active(u, "dizzy"));
    clock.RunFor(1, 0.125f);
    EXPECT_EQ(u.buffs->stun, 0);
    EXPECT_FALSE(Agent(u)->isStopped());
    EXPECT_FALSE(Player(u)->isPaused());
    EXPECT_FALSE(Active(u, "dizzy"));
    EXPECT_FALSE(u.buffs->CheckIsInDiff());
}

TEST_F(BuffEffectTest, AStunEndingDuringAFreezeResumesTheAgentButNotTheAnimation) {
    Ground();
    TestUnit u = Walker("friend_3_gunner");
    // A second kind of animation component beside the clip player. The freeze disables this one
    // and pauses the other, so the thaw has to undo two different things.
    auto* simple = u.Child("model")->AddComponent<engine::Animation>();
    // The stun ends at 1 s and the freeze at 3 s, so the stop at 1.25 s lies between them. Stun
    // and freeze keep separate counters, and the checks below fix which of the two releases what.
    Add(u, Req(BuffType::Stun, 1));
    Add(u, Req(BuffType::Frozen, 3));
    EXPECT_FALSE(u.weapons[0]->isFiring) << "the stun stopped the weapon";
    EXPECT_FALSE(simple->enabled()) << "the simple player of friend_3 is switched off while frozen";
    clock.RunFor(1.25f, 0.125f);
    EXPECT_EQ(u.buffs->stun, 0);
    EXPECT_FALSE(Agent(u)->isStopped()) << "the stun's end resumes the agent although the freeze lives";
    EXPECT_TRUE(Player(u)->isPaused()) << "the animation waits for the freeze";
    clock.RunFor(2, 0.125f);
    EXPECT_EQ(u.buffs->frozen, 0);
    EXPECT_FALSE(Player(u)->isPaused());
    EXPECT_TRUE(simple->enabled());
}

TEST_F(BuffEffectTest, HealTicksOnTheTimerWheelAndShowsWhatItGave) {
    ShowNumbers();
    // The bonus belongs to the unit's team and is added to the plain amount: 10 * (1 + 0.5) = 15
    // per tick.
    agent->battleInfos[UnitTeam::Enemy]->healRate = 0.5f;
    TestUnit u = Orc();  // 200 of 400
    Add(u, Req(BuffType::Heal, 5, 10, 0, 1));
    EXPECT_EQ(u.health->health, 215) << "the first tick at once, with the side's heal bonus";
    // The six ticks end at 290, well below the maximum of 400, so no tick is cut short and the
    // total really counts the ticks.
    clock.RunFor(5.25f, 0.125f);
    EXPECT_EQ(u.health->health, 200 + 6 * 15) << "six heals in 5 s: at once, then every 14 steps";
    EXPECT_EQ(Numbers("healthnum"), std::vector<std::string>(6, "15"));

    // At full health nothing shows; a heal with value1 above 0 never shows.
    TestUnit full = Make(UnitSpec("enemy_full").Team(UnitTeam::Enemy).Hp(100));
    // Drops the numbers of the first unit, so the count of 0 below speaks for this unit alone.
    spawns.Clear();
    Add(full, Req(BuffType::Heal, 1, 10, 0, 1));
    // The clock stands still between the two requests, so the first heal has not ticked again and
    // the step from 50 to 65 comes from the second heal's immediate tick.
    full.health->health = 50;
    Add(full, Req(BuffType::Heal, 1, 10, 1, 1));
    EXPECT_EQ(full.health->health, 65);
    EXPECT_EQ(spawns.size(), 0u);

    // The ticks run on unscaled time: a paused game heals on.
    clock.SetTimeScale(0);
    const double before = full.health->health;
    // The heals last 1 s of game time, and their end timers stand still during the pause, so they
    // are still alive to tick. The check asks only for an increase, as two heals are ticking at
    // once.
    clock.RunFor(1, 0.125f);
    EXPECT_GT(full.health->health, before);
    clock.SetTimeScale(1);
}

TEST_F(BuffEffectTest, AttackGrowAndTheShieldBuffTick) {
    TestUnit u = Orc([](Attr& a) { a.damage = 10; });
    // Each tick multiplies by value1 first and then adds value: 10 * 1.1 + 2 = 13, then 13 * 1.1 +
    // 2 = 16.3, then 16.3 * 1.1 + 2 = 19.93. Adding first would give 13.2 at the first tick. The
    // first one comes with the start of the buff.
    auto grow = Add(u, Req(BuffType::AttackGrow, 5, 2, 1.1f, 1));
    EXPECT_FLOAT_EQ(u.attr->damage, 13);
    clock.RunFor(1, 0.125f);
    EXPECT_FLOAT_EQ(u.attr->damage, 16.3f);
    clock.RunFor(1, 0.125f);
    EXPECT_FLOAT_EQ(u.attr->damage, 19.93f);
    u.buffs->RemoveBuff(grow);
    EXPECT_FLOAT_EQ(u.attr->damage, 19.93f) << "the growth stays";

    EXPECT_EQ(u.go->GetComponent<Shield>(), nullptr);
    Add(u, Req(BuffType::Shield, 2.5f, 20, 0, 1));
    auto* shield = u.go->GetComponent<Shield>();
    ASSERT_NE(shield, nullptr) << "added by the start action";
    EXPECT_EQ(shield->value, 20);
    // Three ticks of 20 fit into 2.5 s, one at once and two later, which makes 60. The run goes
    // past the buff's end, so the check also shows that the shield outlives the buff that built
    // it, and that its maximum grows with its value.
    clock.RunFor(2.75f, 0.125f);
    EXPECT_EQ(shield->value, 60);
    EXPECT_EQ(shield->maxValue, 60);
}

TEST_F(BuffEffectTest, ChgBigGrowsHealthAndBody) {
    TestUnit u = Orc();  // 200 of 400
    // value is added to the maximum health, 400 + 100 = 500, and value1 to the scale, 1 + 0.5 =
    // 1.5. The unit is also filled up, from 200 to the new maximum, not merely raised by 100.
    auto big = Add(u, Req(BuffType::ChgBig, 5, 100, 0.5f));
    EXPECT_EQ(u.health->maxHealth, 500);
    EXPECT_EQ(u.health->health, 500);
    EXPECT_EQ(u.go->transform()->localScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
    // 450 lies between the old and the new maximum. It is legal while the buff lives and has to be
    // cut when the end action brings the maximum back to 400.
    u.health->health = 450;
    u.buffs->RemoveBuff(big);
    EXPECT_EQ(u.health->maxHealth, 400);
    EXPECT_EQ(u.health->health, 400) << "cut to the maximum";
    EXPECT_EQ(u.go->transform()->localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(BuffEffectTest, BurningTicksShowFireAndALethalTickRemovesTheUnit) {
    ShowNumbers();
    UnitMgr* registry = UnitRegistry();
    TestUnit u = Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(25).Child("onfire", false));
    // The unit must be registered first: the death is observed through this list, which would
    // otherwise be empty from the start.
    registry->AddEnemy(u.unit);
    Add(u, Req(BuffType::Burning, 10, 10, 0, 1));
    EXPECT_EQ(u.health->health, 15);
    EXPECT_TRUE(Active(u, "onfire")) << "the unit's fire shows";
    EXPECT_EQ(Numbers("burnnum"), (std::vector<std::string>{"10"}));
    clock.RunFor(1, 0.125f);
    EXPECT_EQ(u.health->health, 5);
    EXPECT_EQ(registry->enemies.size(), 1u);
    // The third tick takes 10 from the remaining 5, and the health stops at 0 instead of going to
    // -5. That same tick also takes the unit out of the registry and marks its id as dead.
    clock.RunFor(1, 0.125f);
    EXPECT_EQ(u.health->health, 0);
    EXPECT_TRUE(registry->enemies.empty()) << "a unit burnt to 0 leaves the battle";
    EXPECT_TRUE(u.unit->GetUnitId()->IsDead());
}

TEST_F(BuffEffectTest, AReplacedAngerEndsBeforeTheNewOneStarts) {
    TestUnit u =
        Make(UnitSpec("friend_hero").Team(UnitTeam::Friend).Agent(3).Child("fury", false).Child("hero"));
    // Anger raises the attack speed from 1 to 2 and the agent's speed by 8, from 3 to 11.
    auto first = Add(u, Req(BuffType::Anger, 5));
    EXPECT_EQ(u.attr->speed, 2);
    EXPECT_EQ(Agent(u)->speed(), 11);
    EXPECT_TRUE(Active(u, "fury"));
    // If both were alive together the speeds would add up to 3 and 19, so the unchanged 2 and 11
    // show that the first one's end action ran.
    auto second = Add(u, Req(BuffType::Anger, 5));
    EXPECT_TRUE(first->isDead);
    EXPECT_EQ(u.attr->speed, 2) << "down, then up again";
    EXPECT_EQ(Agent(u)->speed(), 11);
    EXPECT_TRUE(Active(u, "fury"));
    clock.RunFor(2.5f, 0.125f);
    EXPECT_EQ(u.go->transform()->Find("hero")->localScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}))
        << "the hero grew in 2.2 s";

    // The end action subtracts the same 8 from whatever the agent has at that time: 5 - 8 = -3,
    // which is raised to 0. The speed from before the buff isn't stored and put back.
    Agent(u)->SetSpeed(5);  // a slow changed the agent meanwhile
    u.buffs->RemoveBuff(second);
    EXPECT_EQ(Agent(u)->speed(), 0) << "never below 0";
    EXPECT_EQ(u.attr->speed, 1);
    EXPECT_FALSE(Active(u, "fury"));
}

TEST_F(BuffEffectTest, TheBlackHoleNamesItsCaster) {
    TestUnit u = Orc();
    TestUnit hole = Make(UnitSpec("friend_hole").Team(UnitTeam::Friend));
    // The caster is passed with the request because the unit remembers it for as long as the pull
    // lives. The end action must clear it, or the unit would still name a source without a pull.
    auto pull = Add(u, Req(BuffType::Blackhole, 5, 3), hole.unit);
    EXPECT_EQ(u.buffs->blackholeSource.Get(), hole.unit);
    EXPECT_EQ(u.buffs->GetBuff(BuffType::Blackhole)->args->value, 3);
    u.buffs->RemoveBuff(pull);
    EXPECT_EQ(u.buffs->blackholeSource.Get(), nullptr);
}

TEST_F(BuffEffectTest, TheFrozenLookRestoresTheMaterialsOfTheFreezesStart) {
    auto* shader = engine::Shader::Find("Standard");
    auto* ice = engine::Material::Create(shader, "enemy_frozen");
    auto* towerIce = engine::Material::Create(shader, "tower_frozen");
    auto* skin = engine::Material::Create(shader, "skin");
    auto* lowQuality = engine::Material::Create(shader, "skin_low");
    // The registry is filled before the units are made, as the look picks its ice material by
    // then: the tower below already holds one without having been frozen.
    Vorlin::MaterialFinder::Instance()->MaterialList = {ice, towerIce};

    // Filled inside the Also() callback, which captures them by reference, and used as long as the
    // unit's object lives.
    engine::MeshRenderer* body = nullptr;
    engine::MeshRenderer* kept = nullptr;
    engine::SkinnedMeshRenderer* cloth = nullptr;
    TestUnit u = Make(
        UnitSpec("enemy_troll")
            .Team(UnitTeam::Enemy)
            .Child("model/body")
            .Child("model/eyes")
            .Child("model/cloth")
            .Also([&](engine::GameObject& go) {
                go.transform()->Find("model")->gameObject()->AddComponent<engine::ClipPlayer>();
                body = go.transform()->Find("model/body")->gameObject()->AddComponent<engine::MeshRenderer>();
                kept = go.transform()->Find("model/eyes")->gameObject()->AddComponent<engine::MeshRenderer>();
                cloth = go.transform()
                            ->Find("model/cloth")
                            ->gameObject()
                            ->AddComponent<engine::SkinnedMeshRenderer>();
                for (engine::Renderer* r : std::initializer_list<engine::Renderer*>{body, kept, cloth})
                    r->SetSharedMaterial(skin);
                auto* show = go.AddComponent<FrozenBuffShow>();
                // The exclusion is set during construction, before the renderers are collected;
                // the sizes checked below would be different without it.
                show->m_excludeMaterial = {kept};
            }));
    FrozenBuffShow* show = u.buffs->frozenShow.Get();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isEnemy);
    // Plain and skinned renderers are kept in separate lists, so the three renderers give one
    // entry in each list plus the excluded one.
    EXPECT_EQ(show->m_selfRenders.size(), 1u) << "the excluded renderer is not collected";
    EXPECT_EQ(show->m_selfSkinMeshRender.size(), 1u);

    // The pool's quality switch changes the body's material after creation; a thaw gives that one back.
    body->SetSharedMaterial(lowQuality);
    auto freeze = Add(u, Req(BuffType::Frozen, 2));
    EXPECT_EQ(body->sharedMaterial(), ice);
    EXPECT_EQ(cloth->sharedMaterial(), ice);
    EXPECT_EQ(kept->sharedMaterial(), skin);
    u.buffs->RemoveBuff(freeze);
    EXPECT_EQ(body->sharedMaterial(), lowQuality);
    // The cloth was not switched to low quality and returns to skin while the body returns to
    // skin_low, so the material is remembered per renderer.
    EXPECT_EQ(cloth->sharedMaterial(), skin);

    // A unit that leaves while frozen gets its own look back.
    Add(u, Req(BuffType::Frozen, 2));
    // Nobody calls RemoveBuff() here: deactivating the object must itself undo the look, or the
    // unit would return from its pool still covered in ice.
    u.go->SetActive(false);
    EXPECT_EQ(body->sharedMaterial(), lowQuality);
    EXPECT_FALSE(show->m_curIsFrozen);

    // Towers take the tower material; without one in the registry the look stays (one warning).
    TestUnit tower = Make(UnitSpec("tower_1").Team(UnitTeam::Friend).Also([&](engine::GameObject& go) {
        go.AddComponent<engine::ClipPlayer>();
        go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(skin);
    }));
    EXPECT_FALSE(tower.buffs->frozenShow->isEnemy);
    EXPECT_EQ(tower.buffs->frozenShow->m_towerMaterial.Get(), towerIce);
    // Cleared after the first tower was made, so the next unit finds nothing to pick up. Its
    // freeze must leave the renderer's material alone rather than set a null one.
    Vorlin::MaterialFinder::Instance()->MaterialList.clear();
    TestUnit bare = Make(UnitSpec("main_turret").Team(UnitTeam::Friend).Also([&](engine::GameObject& go) {
        go.AddComponent<engine::ClipPlayer>();
        go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(skin);
    }));
    Add(bare, Req(BuffType::Frozen, 2));
    EXPECT_EQ(bare.go->GetComponent<engine::MeshRenderer>()->sharedMaterial(), skin);
    EXPECT_EQ(log.Count("no frozen material"), 1);
}

}  // namespace
