/*
 * Checks that clip players, particle systems and tweens can be driven by the JSON of an object
 * template and by Lua scripts. The fixture fills one type registry, which template parsing and the
 * script state share. One test parses a template and reads the finished components back. The other
 * lets a script start a clip and a tween, then steps the player and compares the order of a shared
 * log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Tween.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using namespace engine;

namespace {

struct AnimBinding : ::testing::Test {
    Player player;
    script::TypeRegistry reg;
    std::unique_ptr<script::ScriptState> lua;

    AnimBinding() {
        RegisterEngineTypes(reg);
        reg.InstallComponentFactory();
        // Held by pointer because a plain member would be built before this body runs, when the
        // engine types are not registered yet.
        lua = std::make_unique<script::ScriptState>(reg);
    }
    // Each call runs in the same state, so globals such as log live on from one call to the next.
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }
};

TEST_F(AnimBinding, ClipTableAndEmitterFromATemplate) {
    const char* json = R"({"name": "Enemy", "components": [
        {"type": "ClipPlayer", "clips": [
            {"name": "run", "length": 0.8, "loop": true},
            {"name": "attack", "length": 0.5, "events": [{"time": 0.2, "name": "Shoot"}]}]},
        {"type": "ParticleSystem", "startLifetime": 1.5, "loop": false, "playOnAwake": false}]})";
    std::string err;
    auto tpl = ObjectTemplate::Parse("Enemy.prefab", json, reg, err);
    ASSERT_TRUE(tpl) << err;
    GameObject* go = Instantiate(*tpl);
    auto* anim = go->GetComponent<ClipPlayer>();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->stateCount(), 2);
    EXPECT_TRUE(anim->GetState("run")->isLooping());
    // The size is asserted first, so a lost event list ends the test before events[0] is read.
    ASSERT_EQ(anim->GetState("attack")->clip().events.size(), 1u);
    EXPECT_EQ(anim->GetState("attack")->clip().events[0].name, "Shoot");
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->startLifetime(), 1.5f);
    EXPECT_FALSE(ps->isPlaying()) << "fields are set before the object wakes";

    // A live copy keeps the table.
    GameObject* copy = Instantiate(go);
    EXPECT_EQ(copy->GetComponent<ClipPlayer>()->stateCount(), 2);

    // A number where the clip table belongs gives no template at all, and the error text has to
    // name the field.
    EXPECT_EQ(
        ObjectTemplate::Parse(
            "Bad.prefab", R"({"name": "B", "components": [{"type": "ClipPlayer", "clips": 3}]})", reg, err),
        nullptr);
    EXPECT_NE(err.find("clips"), std::string::npos) << err;
}

TEST_F(AnimBinding, ScriptsPlayClipsAndTween) {
    GameObject* go = GameObject::Create("Unit");
    auto* anim = go->AddComponent<ClipPlayer>();
    lua->SetGlobal("anim", anim);
    lua->SetGlobal("t", go->transform());
    Run(R"(
        log = {}
        anim:AddClip(AnimationClip("hit", 0.2, false))
        local s = anim:Play("hit", ClipPlayer.DefaultFade)
        s:SetEndAction(function() log[#log + 1] = "end" end)
        anim.clipEvent:Add(function(state, name) log[#log + 1] = name end)
        log[#log + 1] = tostring(anim:Play("nope"))
        Tween.MoveY(t, 4, 0.3):SetEase(Ease.Linear):OnComplete(function() log[#log + 1] = "moved" end)
        log[#log + 1] = "played"
    )");
    // No frame has run yet: neither Play nor the tween calls back at once, and the unknown clip
    // gives nil.
    EXPECT_EQ(Run("return table.concat(log, ',')"), "nil,played");
    // 0.4 s in all: the clip ends at 0.2 s and the tween at 0.3 s, which fixes their order in the
    // log.
    for (int i = 0; i < 4; ++i)
        player.Step(0.1f);
    EXPECT_EQ(Run("return table.concat(log, ',')"), "nil,played,end,moved");
    EXPECT_FLOAT_EQ(go->transform()->position().y, 4.f);
    EXPECT_EQ(Run("return tostring(anim:HasState('hit')) .. ' ' .. tostring(anim.isPaused)"), "true false");
}

}  // namespace
