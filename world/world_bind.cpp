/*
 * Hands one script type registry to five registration functions in turn, covering the world's
 * types.
 */
#include "world/WorldTypes.h"

namespace world {

void RegisterWorldTypes(engine::script::TypeRegistry& reg) {
    RegisterWorldRenderTypes(reg);
    RegisterHexTypes(reg);
    RegisterEditorTypes(reg);
    RegisterDebugCameraTypes(reg);
    RegisterWorldMapTypes(reg);
}

}  // namespace world
