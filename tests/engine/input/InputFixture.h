// Shared by the input suites: a player, the injection point and the console lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/input/InputSystem.h"

namespace inputtest {

struct InputFixture : ::testing::Test {
    engine::Player player;
    engine::InputSystem* in = engine::InputSystem::Get();
    std::vector<std::string> lines;
    int listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
        if (type != engine::LogType::Log) lines.emplace_back(text);
    });

    ~InputFixture() override { engine::Debug::RemoveListener(listener); }

    bool Logged(std::string_view part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace inputtest
