/*
 * Marks the vertices of the graphic on the same object dirty when an effect is enabled or
 * disabled; without a graphic, nothing happens.
 */
#include "engine/ui/BaseMeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::RefreshGraphic() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() {
    UIBehaviour::OnEnable();
    RefreshGraphic();
}

void BaseMeshEffect::OnDisable() {
    RefreshGraphic();
    UIBehaviour::OnDisable();
}

}  // namespace engine
