#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

void RegisterAssetTypes(script::TypeRegistry&) {}

}  // namespace engine
