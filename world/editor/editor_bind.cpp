#include "engine/script/Bind.h"
#include "world/WorldTypes.h"

namespace world {
void RegisterEditorTypes(engine::script::TypeRegistry&) {}
}  // namespace world
