/*
 * Turns typed text into numbers and back, and supplies a level's power sum and new record numbers.
 * Both parsers take the same path: trim, drop one plus, convert with from_chars and accept only
 * when the whole text was used.
 */
#include "world/editor/EditorInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/core/Format.h"

namespace world::editor {

namespace {
// from_chars takes a minus but no plus; a plus is taken once, before the digits.
bool StripPlus(std::string_view& text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would reach from_chars as "-5" and be read as minus five.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return !text.empty();
}
}  // namespace

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    if (!StripPlus(text)) return std::nullopt;
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // A leftover tail fails, so "12a" and "2.5" give none instead of 12 and 2.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseNumber(std::string_view text) {
    if (!StripPlus(text)) return std::nullopt;
    float value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which the finite test refuses.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string NumberText(int v) {
    return std::to_string(v);
}

std::string NumberText(float v) {
    return Vorlin::FormatArg(v).ToString();
}

float PowerOf(const MapEditorSavedLevel::Level& level) {
    float sum = 0;
    for (const auto& w : level.waves)
        if (w) sum += w->p;
    return sum;
}

int NextNumber(const std::vector<int>& taken) {
    // With {1, 3} the candidate 3 is taken, so the result is 4 and the gap at 2 stays. An empty
    // list gives 1 on the next line, so max_element is not reached without an element.
    const int next = static_cast<int>(taken.size()) + 1;
    if (std::find(taken.begin(), taken.end(), next) == taken.end()) return next;
    return *std::max_element(taken.begin(), taken.end()) + 1;
}

}  // namespace world::editor
