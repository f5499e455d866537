/*
 * Checks how the editor's helpers turn typed text into numbers and back, how they sum a level's
 * power and how they choose a free number. Text that is not wholly a number in range gives an
 * empty optional, not a partial value or zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "world/editor/EditorInput.h"

using namespace world::editor;

namespace {

TEST(EditorInput, WholeNumbers) {
    // 2147483648 is one past the largest int and must be refused, not wrapped.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"3", 3},           {" 3 ", 3},   {"03", 3}, {"+7", 7},  {"-12", -12}, {"2147483647", 2147483647},
        {"2147483648", {}}, {"2.5", {}},  {"", {}},  {"  ", {}}, {"3a", {}},   {"++3", {}},
        {"+-3", {}},        {"0x10", {}},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(ParseWholeNumber(text), want) << '"' << text << '"';
}

TEST(EditorInput, Numbers) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"2.5", 2.5f}, {" -1 ", -1.f}, {"1e3", 1000.f}, {"4", 4.f}, {"2,5", {}},
        {"inf", {}},   {"nan", {}},    {"1e99", {}},    {"", {}},   {"abc", {}},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(ParseNumber(text), want) << '"' << text << '"';
}

TEST(EditorInput, NumberTextAndPower) {
    EXPECT_EQ(NumberText(5.f), "5");
    EXPECT_EQ(NumberText(2.5f), "2.5");
    EXPECT_EQ(NumberText(4.6f), "4.6");
    EXPECT_EQ(NumberText(-3), "-3");
    world::MapEditorSavedLevel::Level level;
    // The null wave is passed over, so the sum is the 1.5 of the first.
    level.waves = {std::make_shared<world::MapEditorSavedLevel::Wave>(), nullptr};
    level.waves[0]->p = 1.5f;
    EXPECT_FLOAT_EQ(PowerOf(level), 1.5f);
}

TEST(EditorInput, NextNumberAvoidsTakenOnes) {
    EXPECT_EQ(NextNumber({}), 1);
    EXPECT_EQ(NextNumber({1, 2}), 3);
    EXPECT_EQ(NextNumber({1, 3}), 4) << "count + 1 is taken";
    // Two numbers in use make 3 the first choice, and it is free, so the largest does not matter.
    EXPECT_EQ(NextNumber({5, 9}), 3);
    EXPECT_EQ(NextNumber({1, 2, 4}), 5) << "count + 1 is taken";
    EXPECT_EQ(NextNumber({1, 1, 2}), 4) << "after a paste";
    EXPECT_EQ(NextNumber({4, 4, 4}), 5);
}

}  // namespace
