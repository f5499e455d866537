/*
 * Turns a string and its style into glyph quads and preferred sizes. Each setter ignores an
 * unchanged value and otherwise goes through Changed, which marks both mesh and layout for
 * rebuilding. Measuring and drawing share Layout, which decodes and lays out the text afresh on
 * each call, so they agree on line breaks.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {

void Text::Changed(UIProperty property) {
    SetVerticesDirty();
    SetLayoutDirty();
    Notify(property);
}

void Text::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    Changed(UIProperty::Text);
}

void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == m_fontSize) return;
    m_fontSize = size;
    Changed(UIProperty::FontSize);
}

void Text::SetAlignment(TextAnchor a) {
    if (a == m_alignment) return;
    m_alignment = a;
    Changed(UIProperty::Alignment);
}

void Text::SetLineSpacing(float v) {
    // Written as a negated test so that NaN is caught too; a stored NaN would never equal itself,
    // and each later call would count as a change.
    if (!(v >= 0)) v = 0;
    if (v == m_lineSpacing) return;
    m_lineSpacing = v;
    Changed(UIProperty::LineSpacing);
}

void Text::SetWrap(bool v) {
    if (v == m_wrap) return;
    m_wrap = v;
    Changed(UIProperty::Wrap);
}

TextLayoutResult Text::Layout(bool wrapped) const {
    const std::vector<uint32_t> cps = DecodeUtf8(m_text);
    const std::vector<float> sizes(cps.size(), float(m_fontSize));
    TextLayoutSettings settings;
    if (const RectTransform* rt = rectTransform()) settings.rect = rt->rect();
    settings.alignment = m_alignment;
    settings.lineSpacing = m_lineSpacing;
    settings.wrap = wrapped;
    return LayoutGlyphs(cps, sizes, settings);
}

float Text::preferredWidth() const {
    // Measured without wrapping, so the answer does not depend on the width the label has now.
    return Layout(false).width;
}

float Text::preferredHeight() const {
    return Layout(m_wrap).height;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const std::vector<uint32_t> cps = DecodeUtf8(m_text);
    const TextLayoutResult layout = Layout(m_wrap);
    const Color32 c = Color32::FromColor(color());
    // Layout decodes the same string, so box i belongs to code point i. Blanks and line breaks
    // have boxes too but get no quad.
    for (size_t i = 0; i < cps.size(); ++i)
        if (IsVisibleCharacter(cps[i])) AddGlyphQuad(vh, layout.boxes[i], c);
}

}  // namespace engine
