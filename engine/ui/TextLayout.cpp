/*
 * Decodes UTF-8 and places each character as a box in a rectangle. LayoutGlyphs works in three
 * passes: it splits the characters into lines, measures each line, then places the boxes using the
 * alignment, which needs the total height and line widths first. Lines cover the characters
 * without gaps, so each character gets a box at its own index. Y grows upwards, so lines are
 * placed from the top by subtracting.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/VertexHelper.h"

namespace engine {

namespace {

bool IsWide(uint32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsBlank(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

struct Line {
    int begin = 0, end = 0;  // [begin, end), a closing '\n' included
};

}  // namespace

float GlyphAdvance(uint32_t codePoint, float fontSize) {
    if (codePoint == '\n' || codePoint == '\r') return 0;
    return IsWide(codePoint) ? fontSize : fontSize * 0.5f;
}

bool IsVisibleCharacter(uint32_t c) {
    return c >= 0x20 && !IsBlank(c) && c != 0x7F && c != 0x200B && c != 0xFEFF;
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence. For C3 A9, one byte follows, and 0x03 shifted by 6 and joined
        // with 0x29 gives U+00E9.
        int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
        // The whole sequence must fit in the text, which also keeps the loop below from reading
        // past the end.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past the last plane are not characters.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken sequence is not lost:
            // E2 82 41 decodes to U+FFFD, U+FFFD and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

void AddGlyphQuad(VertexHelper& vh, const GlyphBox& b, Color32 color) {
    const UIVertex quad[4] = {
        {{b.xMin, b.yMax, 0}, color, {0, 1}},
        {{b.xMax, b.yMax, 0}, color, {1, 1}},
        {{b.xMax, b.yMin, 0}, color, {1, 0}},
        {{b.xMin, b.yMin, 0}, color, {0, 0}},
    };
    vh.AddUIVertexQuad(quad);
}

TextLayoutResult LayoutGlyphs(const std::vector<uint32_t>& cps, const std::vector<float>& sizes,
                              const TextLayoutSettings& s) {
    TextLayoutResult result;
    // Uses the shorter of the two lists, so neither is read past its end. Empty input returns
    // early with no lines and no height, and sizes[0] below is then certain to exist.
    const int n = static_cast<int>(std::min(cps.size(), sizes.size()));
    result.boxes.resize(size_t(n));
    if (n == 0) return result;
    auto advance = [&](int i) { return GlyphAdvance(cps[size_t(i)], sizes[size_t(i)]); };

    // Break into lines.
    std::vector<Line> lines;
    const float limit = s.wrap && s.rect.width > 0 ? s.rect.width : -1;
    int begin = 0;
    float x = 0;
    int breakEnd = -1, breakNext = -1;  // the last place the line may end: [begin, breakEnd), next starts
    for (int i = 0; i < n; ++i) {
        const uint32_t c = cps[size_t(i)];
        if (c == '\n') {
            lines.push_back({begin, i + 1});
            begin = i + 1;
            x = 0;
            breakEnd = breakNext = -1;
            continue;
        }
        // A line may break before a wide character without a blank, but not before the first one
        // on the line, which would leave the line empty.
        if (IsWide(c) && i > begin) breakEnd = breakNext = i;
        const float adv = advance(i);
        // Blanks never cause a wrap; they may hang over the edge. The small tolerance keeps
        // rounding from breaking a line that fits exactly, and requiring i > begin gives each line
        // at least one character, however narrow the limit.
        if (limit > 0 && i > begin && IsVisibleCharacter(c) && x + adv > limit + 1e-3f) {
            if (breakEnd > begin) {
                // At size 10 and width 20, "ab cd" overflows at 'd' (20 + 5) and breaks after the
                // blank, giving "ab " and "cd".
                lines.push_back({begin, breakEnd});
                begin = breakNext;
            } else {
                // No break point on this line, so the word itself is split before the current
                // character.
                lines.push_back({begin, i});
                begin = i;
            }
            x = 0;
            // Characters between the break and the current one have moved to the new line, so
            // their advances are counted again.
            for (int k = begin; k < i; ++k)
                x += advance(k);
            breakEnd = breakNext = -1;
        }
        if (IsBlank(c)) {
            breakEnd = i + 1;
            breakNext = i + 1;
        }
        x += adv;
    }
    if (begin < n) lines.push_back({begin, n});

    // Measure and place.
    std::vector<float> widths(lines.size()), tallest(lines.size());
    float total = 0;
    float lastSize = sizes[0];
    for (size_t l = 0; l < lines.size(); ++l) {
        float w = 0, inked = 0, tall = 0;
        for (int i = lines[l].begin; i < lines[l].end; ++i) {
            w += advance(i);
            // Remembers the width up to the last non-blank character, so trailing blanks do not
            // shift centred or right-aligned lines. Blanks between words still count.
            if (cps[size_t(i)] != '\n' && !IsBlank(cps[size_t(i)])) inked = w;
            tall = std::max(tall, sizes[size_t(i)]);
        }
        // A line whose sizes are all zero or less borrows the height of the line before it.
        if (tall <= 0) tall = lastSize;
        lastSize = tall;
        widths[l] = inked;
        tallest[l] = tall;
        total += tall * s.lineSpacing;
        result.width = std::max(result.width, inked);
    }
    result.lineCount = static_cast<int>(lines.size());
    result.height = total;

    // Relies on the alignment values running left to right, then top to bottom, three to a row: 5
    // gives column 2 and row 1, middle right.
    const int column = static_cast<int>(s.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(s.alignment) / 3;     // upper, middle, lower
    const Rect& r = s.rect;
    // The y of the first line's top. For a middle row in a rectangle from 0 to 100 and a block of
    // 40, it is 50 + 20 = 70.
    float top = row == 0 ? r.yMax() : row == 1 ? r.y + r.height * 0.5f + total * 0.5f : r.yMin() + total;
    for (size_t l = 0; l < lines.size(); ++l) {
        float pen = column == 0   ? r.xMin()
                    : column == 1 ? r.x + (r.width - widths[l]) * 0.5f
                                  : r.xMax() - widths[l];
        // Characters of different sizes share this foot. Line spacing affects only the step to the
        // next line: at size 20 and spacing 1.5, a line with its top at 100 stands on 80, and the
        // next one starts at 70.
        const float foot = top - tallest[l];
        for (int i = lines[l].begin; i < lines[l].end; ++i) {
            const float adv = advance(i);
            result.boxes[size_t(i)] = {pen, foot, pen + adv, foot + sizes[size_t(i)], static_cast<int>(l)};
            pen += adv;
        }
        top -= tallest[l] * s.lineSpacing;
    }
    return result;
}

}  // namespace engine
