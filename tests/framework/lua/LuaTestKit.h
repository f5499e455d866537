// Shared fixture of the Lua host suites: a registry with the core and Lua host types, an engine player,
// script folders in a temporary directory, and the log and console lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/log/Log.h"
#include "framework/lua/LuaManager.h"
#include "framework/lua/LuaRawLoader.h"
#include "framework/lua/LuaTypes.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace luatest {

using LogLines = vtest::LogCapture;

class LuaTest : public ::testing::Test {
protected:
    LuaTest() {
        engine::RegisterMathTypes(registry);
        engine::RegisterCoreTypes(registry);
        Vorlin::RegisterLuaTypes(registry);
        registry.InstallComponentFactory();
        player = std::make_unique<engine::Player>();
        std::filesystem::create_directories(Scripts() / "Shared");
    }
    ~LuaTest() override { player.reset(); }

    std::filesystem::path Scripts() const { return dir.Path() / "Scripts"; }

    /// Writes a file under the temporary folder ("Scripts/ui/Main.lua").
    void Write(const std::string& relative, const std::string& text) const { dir.Write(relative, text); }

    /// A loose-file loader over "<tmp>/Scripts" and "<tmp>/Scripts/Shared", as the start-up installs it.
    std::shared_ptr<Vorlin::LuaRawLoader> ScriptLoader() const {
        auto loader = std::make_shared<Vorlin::LuaRawLoader>();
        loader->AddSearchPath(Scripts().string());
        loader->AddSearchPath((Scripts() / "Shared").string());
        return loader;
    }

    Vorlin::LuaManager& Manager() { return *Vorlin::LuaManager::Instance(); }
    engine::script::ScriptState& Env() { return *Manager().LuaEnv(); }
    /// Runs a chunk in the current environment and answers its first result as text.
    std::string Eval(const std::string& code) { return Env().DoString(code).ToString(); }

    engine::script::TypeRegistry registry;  // outlives the player and every environment
    vtest::TempDir dir;
    vtest::ConsoleCapture console;
    /// The console's Exception lines so far.
    std::vector<std::string> Exceptions() const { return console.Texts(engine::LogType::Exception); }
    LogLines log;
    std::unique_ptr<engine::Player> player;
};

}  // namespace luatest
