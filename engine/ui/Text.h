// The plain text label.
#pragma once

#include <string>

#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

struct TextLayoutResult;

/// A single-font text label, kept as written. Its geometry is one quad per visible character (four
/// vertices, six in the triangle stream) laid out in its rectangle with the stand-in font
/// (engine/ui/TextLayout.h). As a layout element it prefers the width of its longest line and the height of
/// its lines wrapped at its current width.
class Text : public Graphic, public ContentLayoutElement {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string value);
    /// Font size in points; values below 1 are taken as 1. Default 14.
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    /// Default UpperLeft.
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    /// Line height as a multiple of the font size; NaN and values below 0 read as 0. Default 1.
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float v);
    /// Breaks lines to fit the rectangle's width (else lines run past it). Default true.
    bool wrap() const { return m_wrap; }
    void SetWrap(bool v);

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    TextLayoutResult Layout(bool wrapped) const;
    void Changed(UIProperty property);

    std::string m_text;
    int m_fontSize = 14;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    float m_lineSpacing = 1;
    bool m_wrap = true;
};

}  // namespace engine
