// Glyph layout of the stand-in font shared by the text labels: every character is a box of its advance by
// its font size, so layouts are exact and the same on every machine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/TextMesh.h"

namespace engine {

class VertexHelper;
struct Color32;

/// The stand-in font's metrics: wide (CJK, full-width) characters advance by the font size, every other
/// character by half of it.
float GlyphAdvance(uint32_t codePoint, float fontSize);
/// Whether a character shows ink: not blank, not a line break or other control character.
bool IsVisibleCharacter(uint32_t codePoint);
/// Code points of UTF-8 text; a byte that does not start a valid sequence reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

struct TextLayoutSettings {
    Rect rect;  ///< the label's rectangle in its local space
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  ///< line height as a multiple of the line's largest font size
    bool wrap = true;       ///< break lines at blanks (or inside a word too long) to fit the width
};

/// Where one character went. Boxes are in the label's local space; a line break has a box of no width.
struct GlyphBox {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int line = 0;
};

struct TextLayoutResult {
    std::vector<GlyphBox> boxes;  ///< one per character, in order
    int lineCount = 0;
    float width = 0;   ///< the widest line, trailing blanks left out
    float height = 0;  ///< all lines
};

/// Lays out characters of the given sizes: lines break at '\n' and, when wrapping, where the next word
/// would pass the right edge. Lines stack from the top; the block and each line are placed by the
/// alignment. Each character's box spans its advance and its own size, standing on the line's foot (the
/// line's top less its largest size).
/// A character's quad: top left, top right, bottom right, bottom left (triangles 0-1-2 and 2-3-0).
void AddGlyphQuad(VertexHelper& vh, const GlyphBox& box, Color32 color);

TextLayoutResult LayoutGlyphs(const std::vector<uint32_t>& codePoints, const std::vector<float>& sizes,
                              const TextLayoutSettings& settings);

}  // namespace engine
