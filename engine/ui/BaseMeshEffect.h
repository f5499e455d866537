// Base of the components that change a graphic's geometry after the graphic built it (gradients, shadows).
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class VertexHelper;

/// A mesh effect on a graphic's object. At every rebuild of the graphic, each live effect on the object
/// gets the vertex builder in component order; an effect that is disabled or inactive is skipped. Turning
/// an effect on or off rebuilds the graphic.
class BaseMeshEffect : public UIBehaviour {
public:
    /// The graphic on the same object, or null.
    Graphic* graphic() const;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    /// Marks the graphic for a rebuild, so a changed setting shows.
    void RefreshGraphic() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
