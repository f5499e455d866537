// The unit behaviour base (its gates, hooks, per-unit values, knock-back and pull) and the troop ship's
// behaviour.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/behaviours/TroopShipBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/ships/UnitShip.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

// Records which hooks ran; its battle step runs the pull or the knock-back when asked.
class Probe : public BaseBehaviour {
public:
    // Hook names in the order they ran. Add leaves "awake" and "enable" here, so a test that wants
    // one frame's hooks reads them through Frame, which empties the list first.
    std::vector<std::string> calls;
    // Both start off, so a plain Probe only records and never moves its unit; a test turns on just
    // the action it measures.
    bool pull = false, knockBack = false;

protected:
    void IdelUpdate_Behaviour() override { calls.push_back("idle"); }
    void Update_Behaviour() override {
        calls.push_back("update");
        if (pull) DoBlackHoreAction();
        if (knockBack) DoHitBackAction();
    }
    void Awake_Behaviour() override { calls.push_back("awake"); }
    void OnEnable_Behaviour() override { calls.push_back("enable"); }
    void Disable_Behaviour() override { calls.push_back("disable"); }
    void Start_Behaviour() override { calls.push_back("start"); }
};

class BehaviourTest : public BattleFixture {
protected:
    // The object is inactive while the component goes on and is switched on again afterwards. By
    // the time this returns the awake and enable hooks have run once each, while the start hook
    // waits for the first frame.
    Probe* Add(TestUnit& u) {
        u.go->SetActive(false);
        auto* p = u.go->AddComponent<Probe>();
        u.go->SetActive(true);
        return p;
    }
    /// One frame of 0.1 s; answers the hooks that ran in it.
    std::vector<std::string> Frame(Probe* p) {
        p->calls.clear();
        clock.Step(0.1f);
        return p->calls;
    }
    using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(BehaviourTest, CreationCachesTheSiblingsAndForwardsTheHooks) {
    TestUnit u = Make(UnitSpec("orc").Agent());
    Probe* p = Add(u);
    EXPECT_EQ(p->m_host.Get(), u.unit);
    EXPECT_EQ(p->m_attr.Get(), u.attr);
    EXPECT_EQ(p->m_buffMgr.Get(), u.buffs);
    EXPECT_NE(p->m_navMeshAgent.Get(), nullptr);
    EXPECT_EQ(p->calls, (Calls{"awake", "enable"}));
    // With the battle not ready, the first frame shows that the start hook and the frame's own
    // step share one frame, start coming first.
    agent->SetBattleReady(false);
    EXPECT_EQ(Frame(p), (Calls{"start", "idle"}));
    u.go->SetActive(false);
    // Only the last entry is compared, because the list still holds "start" and "idle" from the
    // frame before.
    EXPECT_EQ(p->calls.back(), "disable");
}

TEST_F(BehaviourTest, TheBattleStateGatesTheFrameStep) {
    TestUnit u = Make(UnitSpec("orc"));
    Probe* p = Add(u);
    // Uses up the start hook, so that the frames compared below hold nothing but the step the
    // battle state lets through.
    clock.Step(0.1f);  // start

    agent->SetBattleReady(true);
    agent->isFight = false;
    EXPECT_EQ(Frame(p), Calls{}) << "a ready battle that is not fighting freezes every unit";
    agent->DispatchChallengeStart();
    EXPECT_EQ(Frame(p), (Calls{"update"}));
    // Only the ready flag changes here; the fight begun above is not ended, which shows that
    // readiness is asked before isFight.
    agent->SetBattleReady(false);
    EXPECT_EQ(Frame(p), (Calls{"idle"})) << "not ready: the idle step, whatever isFight says";

    p->DisableBehavior();
    EXPECT_TRUE(p->enabled()) << "paused, not disabled";
    EXPECT_EQ(Frame(p), Calls{}) << "paused also before the battle is ready";
    agent->SetBattleReady(true);
    EXPECT_EQ(Frame(p), Calls{});

    // Resuming a disabled component enables it (its enable hook runs) and clears the pause.
    p->SetEnabled(false);
    // Drops the "disable" that SetEnabled(false) has just recorded, leaving only what
    // EnableBehavior itself sets off.
    p->calls.clear();
    p->EnableBehavior();
    EXPECT_EQ(p->calls, (Calls{"enable"}));
    EXPECT_FALSE(p->m_pause);
    EXPECT_EQ(Frame(p), (Calls{"update"}));
}

TEST_F(BehaviourTest, AMissingBuffManagerIsLookedUpAgainWhileFighting) {
    TestUnit u = Make(UnitSpec("orc"));
    // The manager goes before the Probe is added, so the lookup at creation finds nothing and the
    // cached reference starts null.
    engine::Object::DestroyImmediate(u.buffs);
    Probe* p = Add(u);
    EXPECT_TRUE(p->m_buffMgr.IsNull());
    EXPECT_FALSE(p->UpdateStun()) << "no buff manager: not stunned";
    agent->DispatchChallengeStart();
    clock.Step(0.1f);
    // Added after the behaviour has woken and started, so only a new lookup in a fighting frame
    // can find it. That is why a frame is stepped before the reference is compared.
    BuffMgr* added = u.go->AddComponent<BuffMgr>();
    Frame(p);
    EXPECT_EQ(p->m_buffMgr.Get(), added);
    added->stun = 1;
    EXPECT_TRUE(p->UpdateStun());
}

TEST_F(BehaviourTest, PerUnitValuesKeepTheLastOne) {
    TestUnit u = Make(UnitSpec("soldier"));
    Probe* p = Add(u);
    p->SetVariable("initPosition", engine::Vector3(1, 0, 2));
    p->SetVariable("initPosition", engine::Vector3(3, 0, 4));
    ASSERT_EQ(p->m_commonData.size(), 1u);
    EXPECT_EQ(std::any_cast<engine::Vector3>(p->m_commonData.at("initPosition")), engine::Vector3(3, 0, 4));

    // Scripts: a point stays a point; anything else is kept as the script's value.
    TestUnit s =
        Make(UnitSpec("ship").Also([](engine::GameObject& g) { g.AddComponent<TroopShipBehaviour>(); }));
    Lua().SetGlobal("b", s.go->GetComponent<TroopShipBehaviour>());
    Lua().DoString(
        "b:SetVariable('initPosition', Vector3(5, 0, 6)) b:SetVariable('tag', {1, 2}) "
        "b:DisableBehavior() b:Init()",
        "test");
    auto* ship = s.go->GetComponent<TroopShipBehaviour>();
    // The value form of any_cast throws on another type, so this also proves that the script's
    // Vector3 was stored as an engine point and not as a script value.
    EXPECT_EQ(std::any_cast<engine::Vector3>(ship->m_commonData.at("initPosition")),
              engine::Vector3(5, 0, 6));
    // The pointer form of any_cast gives null on another type, so a non-null result is enough to
    // show that the table was kept as a LuaRef.
    EXPECT_NE(std::any_cast<engine::script::LuaRef>(&ship->m_commonData.at("tag")), nullptr);
    // The script calls Init after DisableBehavior, so the pause has to outlast an Init.
    EXPECT_TRUE(ship->m_pause);
    EXPECT_EQ(Lua().DoString("return tostring(b:UpdateStun())", "test").ToString(), "false");
}

TEST_F(BehaviourTest, ABlackHolePullsByWeight) {
    struct Case {
        float weight;
        float moved;  // after 0.1 s with a pull of 80
    };
    // The distances fit a speed of pull divided by weight: 80 / 160 is 0.5 a second, so 0.05 in a
    // 0.1 s frame. Weight 0 moves like weight 80, by 0.1, so it must not end in a division by
    // zero.
    for (Case c : {Case{0, 0.1f}, Case{80, 0.1f}, Case{160, 0.05f}}) {
        TestUnit hole = Make(UnitSpec("hole").At({0, 0, 10}));
        TestUnit u = Make(
            UnitSpec("orc").Agent().WithAttr([w = c.weight](Attr& a) { a.weight = w; }));  // off any mesh
        Probe* p = Add(u);
        p->pull = true;
        auto args = std::make_shared<BuffArgs>();
        args->type = BuffType::Blackhole;
        args->value = 80;
        args->duration = 100;
        args->duration = 100;
        u.buffs->AddBuff(args, hole.unit, false);
        u.buffs->blackholeSource = hole.unit;
        agent->DispatchChallengeStart();
        clock.Step(0.1f);
        // Measured after the step that ran the start hook, so that any movement in that first
        // frame stays out of the difference.
        const float start = u.go->transform()->position().z;
        Frame(p);
        EXPECT_NEAR(u.go->transform()->position().z - start, c.moved, 1e-4) << "weight " << c.weight;

        // The strength is cached while the pull lasts; the source going clears it.
        args->value = 800;
        // The behaviour holds the 80 as a number of its own, so the 800 written to the shared args
        // does not reach it.
        EXPECT_EQ(p->m_blackHoleGravity, 80.f);
        // Only the source is cleared. The buff, with its duration of 100, has not run out, so it
        // is the missing source that ends the pull and empties the cached strength.
        u.buffs->blackholeSource.Reset();
        Frame(p);
        EXPECT_FALSE(p->m_blackHoleGravity.has_value());
        // Both units go before the next round, which puts a new pair at the same two points.
        engine::Object::DestroyImmediate(u.go);
        engine::Object::DestroyImmediate(hole.go);
    }

    // Without a navigation agent nothing moves.
    TestUnit hole = Make(UnitSpec("hole").At({0, 0, 10}));
    TestUnit still = Make(UnitSpec("tower"));
    Probe* p = Add(still);
    p->pull = true;
    auto args = std::make_shared<BuffArgs>();
    args->type = BuffType::Blackhole;
    args->value = 80;
    args->duration = 100;
    still.buffs->AddBuff(args, hole.unit, false);
    still.buffs->blackholeSource = hole.unit;
    // The fight started in the loop above is still on, so this one frame reaches the battle step
    // and its pull.
    Frame(p);
    EXPECT_EQ(still.go->transform()->position(), engine::Vector3(0, 0, 0));
}

TEST_F(BehaviourTest, AKnockBackPushesTheUnitAndTurnsItToFaceTheBlow) {
    TestUnit u = Make(UnitSpec("orc").Agent());
    Probe* p = Add(u);
    p->knockBack = true;
    agent->DispatchChallengeStart();
    clock.Step(0.1f);
    Frame(p);
    EXPECT_EQ(u.go->transform()->position(), engine::Vector3(0, 0, 0)) << "no knock-back live";
    u.buffs->hitBackState = 1;
    // The push has length 5 on purpose. Normalised it moves the unit 2 × 0.1 = 0.2 in a frame;
    // used as it stands it would move it 1.0.
    u.buffs->hitBackForward = {0, 0, 5};
    Frame(p);
    EXPECT_NEAR(u.go->transform()->position().z, 0.2f, 1e-4) << "hitSpeed 2 along the normalised push";
    // The push goes towards +z, so facing the blow means looking towards -z.
    EXPECT_NEAR(u.go->transform()->forward().z, -1, 1e-4);
}

TEST_F(BehaviourTest, ATroopShipSailsUnlessStunnedOrFrozen) {
    TestUnit ship = Make(UnitSpec("ship").Also([](engine::GameObject& g) {
        g.AddComponent<UnitShip>();
        g.AddComponent<TroopShipBehaviour>();
    }));
    auto* s = ship.go->GetComponent<UnitShip>();
    EXPECT_EQ(ship.go->GetComponent<TroopShipBehaviour>()->m_ship.Get(), s);
    // Half a unit a second towards -z, which is 0.05 in each 0.1 s frame the ship sails.
    s->m_speed = {0, 0, -0.5f};
    agent->DispatchChallengeStart();
    clock.Step(0.1f);
    auto z = [&] { return ship.go->transform()->position().z; };
    clock.Step(0.1f);
    EXPECT_EQ(z(), 0) << "idle";
    s->m_state = 1;
    clock.Step(0.1f);
    EXPECT_NEAR(z(), -0.05f, 1e-5);
    ship.buffs->stun = 1;
    clock.Step(0.1f);
    EXPECT_NEAR(z(), -0.05f, 1e-5) << "stunned: dead on the water";
    ship.buffs->stun = 0;
    // A count of 2 where the stun used 1: the ship is held by a count above zero, not by one exact
    // value.
    ship.buffs->frozen = 2;
    clock.Step(0.1f);
    EXPECT_NEAR(z(), -0.05f, 1e-5);
    ship.buffs->frozen = 0;
    clock.Step(0.1f);
    // One frame's 0.05 on top of the earlier 0.05. The two frames it was held are not made up for.
    EXPECT_NEAR(z(), -0.1f, 1e-5) << "sails on when the stun ends";
    s->m_state = 2;
    clock.Step(0.1f);
    EXPECT_NEAR(z(), -0.1f, 1e-5) << "landed";
}
