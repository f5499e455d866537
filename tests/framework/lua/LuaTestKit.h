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
#include "support/TempDir.h"

namespace luatest {

/// Collects framework log lines (text after the time stamp) while it lives; sinks cannot be removed, so
/// the destructor silences it.
class LogLines {
public:
    LogLines() : m_sink(std::make_shared<Sink>()) { Vorlin::Log::AddLogger(m_sink); }
    ~LogLines() { m_sink->Level = static_cast<Vorlin::LogLevel>(1000); }
    int Count(Vorlin::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& [l, t] : m_sink->lines)
            n += l == level && t == text;
        return n;
    }
    const std::vector<std::pair<Vorlin::LogLevel, std::string>>& Lines() const { return m_sink->lines; }

private:
    struct Sink : Vorlin::Logger {
        std::vector<std::pair<Vorlin::LogLevel, std::string>> lines;
        void WriteLog(Vorlin::LogLevel level, std::string_view message) override {
            lines.emplace_back(level,
                               std::string(message.size() > 24 ? message.substr(24) : std::string_view{}));
        }
    };
    std::shared_ptr<Sink> m_sink;
};

class LuaTest : public ::testing::Test {
protected:
    LuaTest() {
        engine::RegisterMathTypes(registry);
        engine::RegisterCoreTypes(registry);
        Vorlin::RegisterLuaTypes(registry);
        registry.InstallComponentFactory();
        engine::Debug::SetHandler([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Exception) exceptions.emplace_back(m);
            if (t == engine::LogType::Error) consoleErrors.emplace_back(m);
        });
        player = std::make_unique<engine::Player>();
        std::filesystem::create_directories(Scripts() / "Shared");
    }
    ~LuaTest() override {
        player.reset();
        engine::Debug::SetHandler(nullptr);
    }

    std::filesystem::path Scripts() const { return dir.Path() / "Scripts"; }

    /// Writes a file under the temporary folder ("Scripts/ui/Main.lua").
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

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
    std::vector<std::string> exceptions;
    std::vector<std::string> consoleErrors;
    LogLines log;
    std::unique_ptr<engine::Player> player;
};

}  // namespace luatest
