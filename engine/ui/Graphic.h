// Base of the widgets that draw: a colour and whether pointer rays may hit it.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic : public UIBehaviour {
public:
    /// Tint, multiplied with the sprite or the text's own colours. Default white.
    Color color() const { return m_color; }
    void SetColor(Color c);
    /// Whether pointer rays stop at this graphic. Default true.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value);

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

}  // namespace engine
