#include "engine/script/Bind.h"
#include "world/WorldTypes.h"

namespace world {
void RegisterDebugCameraTypes(engine::script::TypeRegistry&) {}
}  // namespace world
