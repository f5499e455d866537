// The rich-text label: a text whose markup tags (<color=red>, <b>, <size=30>, <#ff0000>, ...) style it.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

/// A rich-text label. The text, markup included, is stored exactly as written; `GetParsedText` answers what
/// a reader sees once the markup is taken out.
class RichText : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string value);
    /// Font size in points; values below 1 (and NaN) are taken as 1. Default 36.
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    /// Whether markup is interpreted; when off the text shows literally. Default true.
    bool richText() const { return m_richText; }
    void SetRichText(bool value) { m_richText = value; }

    /// The visible characters: known tags removed, "<br>" as a line break, "<noparse>" sections literal.
    /// Unknown tags and a lone "<" stay as written.
    std::string GetParsedText() const;
    /// The same for any text.
    static std::string StripMarkup(std::string_view text);

private:
    std::string m_text;
    float m_fontSize = 36;
    bool m_richText = true;
};

}  // namespace engine
