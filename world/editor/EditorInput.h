// How the editor windows read what a designer typed, and the numbers they hand out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/editor/MapEditorSavedLevel.h"

namespace world::editor {

/// The text without leading and trailing white space.
std::string_view Trim(std::string_view text);
/// A whole number in the int range, after trimming: an optional sign and digits ("03" is 3); else none.
std::optional<int> ParseWholeNumber(std::string_view text);
/// A finite number with a point as the decimal separator, after trimming ("2.5", "-1", "1e3"); else none.
std::optional<float> ParseNumber(std::string_view text);
/// Numbers as the editor shows and exports them: integers in decimal, floats in their shortest text with a
/// point (5 for 5.0, 2.5 for 2.5).
std::string NumberText(int v);
std::string NumberText(float v);
/// The sum of the level's wave powers.
float PowerOf(const MapEditorSavedLevel::Level& level);
/// count + 1 unless a record already has it, else the largest number + 1.
int NextNumber(const std::vector<int>& taken);

}  // namespace world::editor
