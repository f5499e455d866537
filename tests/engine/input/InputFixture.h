// Shared by the input suites: a player, the injection point and the console lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/input/InputSystem.h"
#include "support/ConsoleCapture.h"

namespace inputtest {

struct InputFixture : ::testing::Test {
    engine::Player player;
    engine::InputSystem* in = engine::InputSystem::Get();
    vtest::ConsoleCapture console;

    std::vector<std::string> Problems() const { return console.Problems(); }
    /// A warning, error or exception containing `part`.
    bool Logged(std::string_view part) const { return console.CountProblems(part) > 0; }
};

}  // namespace inputtest
