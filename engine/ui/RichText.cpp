#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// The tag names of the rich-text family; anything else between angle brackets is ordinary text.
constexpr std::array<std::string_view, 36> kTags = {
    "align",       "allcaps",  "alpha", "b",         "color",       "cspace",      "font",
    "font-weight", "gradient", "i",     "indent",    "line-height", "line-indent", "link",
    "lowercase",   "margin",   "mark",  "mspace",    "nobr",        "page",        "pos",
    "rotate",      "s",        "size",  "smallcaps", "space",       "sprite",      "strikethrough",
    "style",       "sub",      "sup",   "u",         "underline",   "uppercase",   "voffset",
    "width"};

bool IsKnownTag(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return std::find(kTags.begin(), kTags.end(), lower) != kTags.end();
}

// The tag's name: after an optional '/', up to '=', a blank or the end.
std::string_view TagName(std::string_view body) {
    if (!body.empty() && body.front() == '/') body.remove_prefix(1);
    const size_t end = body.find_first_of("= ");
    return body.substr(0, end);
}

bool IsHexColour(std::string_view body) {
    if (body.size() < 2 || body.front() != '#') return false;
    const size_t n = body.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    return std::all_of(body.begin() + 1, body.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void RichText::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    Notify(UIProperty::Text);
}

void RichText::SetFontSize(float size) {
    size = std::isnan(size) ? 1.f : std::max(size, 1.f);
    if (size == m_fontSize) return;
    m_fontSize = size;
    Notify(UIProperty::FontSize);
}

std::string RichText::GetParsedText() const {
    return m_richText ? StripMarkup(m_text) : m_text;
}

std::string RichText::StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool noparse = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const size_t close = c == '<' ? text.find('>', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view body = text.substr(i + 1, close - i - 1);
        if (noparse) {
            if (EqualsNoCase(body, "/noparse")) {
                noparse = false;
                i = close + 1;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        if (EqualsNoCase(body, "noparse")) {
            noparse = true;
        } else if (EqualsNoCase(body, "br")) {
            out += '\n';
        } else if (!IsHexColour(body) && !IsKnownTag(TagName(body))) {
            out += c;
            ++i;
            continue;
        }
        i = close + 1;
    }
    return out;
}

}  // namespace engine
