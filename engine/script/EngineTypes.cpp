/*
 * Fills one type registry by running the module registrations in sequence; the order matters
 * because declaring a type before its base throws.
 */
#include "engine/script/EngineTypes.h"

namespace engine {

void RegisterEngineTypes(script::TypeRegistry& reg) {
    RegisterMathTypes(reg);
    RegisterCoreTypes(reg);
    RegisterPlatformTypes(reg);
    RegisterAssetTypes(reg);
    RegisterRenderTypes(reg);
    RegisterAnimTypes(reg);
    RegisterPhysicsTypes(reg);
    RegisterPhysics2DTypes(reg);
    RegisterNavTypes(reg);
    RegisterInputTypes(reg);
    RegisterUiTypes(reg);
    RegisterImGuiTypes(reg);
    RegisterAudioTypes(reg);
}

}  // namespace engine
