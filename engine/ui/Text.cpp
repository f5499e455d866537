#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void Text::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    Notify(UIProperty::Text);
}

void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == m_fontSize) return;
    m_fontSize = size;
    Notify(UIProperty::FontSize);
}

}  // namespace engine
