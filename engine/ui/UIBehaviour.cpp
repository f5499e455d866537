#include "engine/ui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIBehaviour::OnAttached() {
    // The rect transform must exist before Awake of the widget runs (Behaviour::OnAttached may run it).
    gameObject()->GetOrAddComponent<RectTransform>();
    Behaviour::OnAttached();
}

RectTransform* UIBehaviour::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* UIBehaviour::canvas() const {
    for (const GameObject* g = gameObject(); g;) {
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace engine
