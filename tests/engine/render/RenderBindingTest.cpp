/*
 * Drives cameras and materials from Lua source and compares the text that each script returns. The
 * C++ side creates two named camera objects and the first script finds them again by those names,
 * so the names are what joins the two halves. The player and the registry are declared before the
 * script state and therefore outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using namespace engine;

TEST(RenderBinding, CamerasStacksAndMaterialsFromScripts) {
    Player player;
    script::TypeRegistry reg;
    RegisterEngineTypes(reg);
    reg.InstallComponentFactory();
    script::ScriptState lua(reg);
    GameObject* base = GameObject::Create("BaseCamera");
    base->AddComponent<Camera>();
    GameObject* ui = GameObject::Create("UICamera");
    ui->AddComponent<Camera>();
    auto run = [&](const std::string& code) { return lua.DoString(code, "test").ToString(); };

    // Make the UI camera an overlay and put it at the front of the base camera's stack, once.
    EXPECT_EQ(run(R"(
        local b = GameObject.Find("BaseCamera"):GetComponent(Camera)
        local u = GameObject.Find("UICamera"):GetComponent(Camera)
        u.renderType = CameraRenderType.Overlay
        for i = 1, 2 do
            if not b:StackContains(u) then b:InsertInStack(0, u) end
        end
        local ray = b:ScreenPointToRay(Vector3(Screen.width / 2, Screen.height / 2, 0))
        local p = b:WorldToScreenPoint(ray:GetPoint(10))
        return #b.cameraStack .. " " .. math.floor(p.x + 0.5) .. " " .. math.floor(p.z + 0.5))"),
              "1 960 10");

    // Material(m) has to copy and not alias: writing 0.5 to the copy leaves the source at 0.25.
    // The red channel prints as 1.0 because it reaches Lua as a float.
    EXPECT_EQ(run(R"(
        local m = Material(Shader.Find("Standard"))
        m:SetColor("_Bright", Color(1, 0, 0, 1))
        m:SetFloat("_Pure", 0.25)
        local copy = Material(m)
        copy:SetFloat("_Pure", 0.5)
        return m:GetFloat("_Pure") .. " " .. copy:GetFloat("_Pure") .. " " .. m:GetColor("_Bright").r)"),
              "0.25 0.5 1.0");
}
