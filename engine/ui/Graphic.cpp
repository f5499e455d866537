#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::SetColor(Color c) {
    if (c == m_color) return;
    m_color = c;
    Notify(UIProperty::Color);
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == m_raycastTarget) return;
    m_raycastTarget = value;
    Notify(UIProperty::RaycastTarget);
}

}  // namespace engine
