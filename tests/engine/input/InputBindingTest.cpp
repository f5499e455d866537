/*
 * Runs Lua snippets against the Input and Gestures bindings and compares their results, as text,
 * with what was injected from C++. The test keeps one script state throughout, so globals set in
 * one snippet serve the later ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InputFixture.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputSystem.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using namespace engine;

namespace {

struct InputBinding : inputtest::InputFixture {
    // Declared before lua so that it is destroyed after the state built from it.
    script::TypeRegistry reg;
    std::unique_ptr<script::ScriptState> lua;

    InputBinding() {
        RegisterEngineTypes(reg);
        lua = std::make_unique<script::ScriptState>(reg);
    }
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }
};

TEST_F(InputBinding, ScriptsReadTheFrameAndHearGestures) {
    // onTap is a global so that a later snippet can pass the same function to Remove.
    Run(R"(
        taps = {}
        onTap = function(t) taps[#taps + 1] = t.fingerId .. "@" .. t.screenPosition.x .. ":" .. tostring(t:IsOverUI()) end
        Gestures.onFingerTap:Add(onTap)
    )");
    in->TouchDown(3, {120, 80});
    in->Key(KeyCode::Space, true);
    in->MouseMove({5, 6});
    player.Step(0.1f);
    EXPECT_EQ(Run(R"(
        local t = Input.GetTouch(0)
        return Input.touchCount .. " " .. t.fingerId .. " " .. tostring(t.phase == TouchPhase.Began) .. " " ..
            tostring(Input.GetKeyDown(KeyCode.Space)) .. " " .. Input.mousePosition.y .. " " .. #Input.touches
    )"),
              "1 3 true true 6.0 1");

    in->TouchUp(3, {120, 80});
    player.Step(0.1f);
    EXPECT_EQ(Run("return table.concat(taps, ',')"), "3@120.0:false");

    // Removing the handler by its function stops the notices.
    Run("Gestures.onFingerTap:Remove(onTap); Gestures.dragThreshold = 25");
    EXPECT_FLOAT_EQ(Gestures::settings().dragThreshold, 25.f);
    in->TouchDown(4, {1, 1});
    in->TouchUp(4, {1, 1});
    // Down and up were queued together, so the lift needs a second frame; after one step a tap
    // could not have shown yet.
    player.Step(0.1f);
    player.Step(0.1f);
    EXPECT_EQ(Run("return #taps"), "1");
    EXPECT_EQ(lua->LiveRefs(), 0);
}

}  // namespace
