// Text drawn in the world (cell numbers on the hexagon test grid, brick numbers in the brick game).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// The text a MeshRenderer beside it shows; kept as text, size and colour.
class TextMesh final : public Component {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }
    /// Font size in points; 0 (default) uses the font's own.
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int s) { m_fontSize = s > 0 ? s : 0; }
    /// World units per point of font size; default 1.
    float characterSize() const { return m_characterSize; }
    void SetCharacterSize(float s) { m_characterSize = s; }
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    TextAnchor anchor() const { return m_anchor; }
    void SetAnchor(TextAnchor a) { m_anchor = a; }

private:
    std::string m_text;
    int m_fontSize = 0;
    float m_characterSize = 1;
    Color m_color = Color::white();
    TextAnchor m_anchor = TextAnchor::UpperLeft;
};

}  // namespace engine
