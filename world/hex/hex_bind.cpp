#include "engine/script/Bind.h"
#include "world/WorldTypes.h"

namespace world {
void RegisterHexTypes(engine::script::TypeRegistry&) {}
}  // namespace world
