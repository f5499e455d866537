// The plain text label.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// A single-font text label. The text is kept as written.
class Text : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string value);
    /// Font size in points; values below 1 are taken as 1. Default 14.
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);

private:
    std::string m_text;
    int m_fontSize = 14;
};

}  // namespace engine
