// The explicit list of the world scene's script-visible types. Each module declares its types in its
// *_bind.cpp; start-up (and each test) calls the functions it needs after the framework's, in this order.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace world {

void RegisterWorldRenderTypes(engine::script::TypeRegistry& reg);  ///< world/render/render_bind.cpp
void RegisterHexTypes(engine::script::TypeRegistry& reg);          ///< world/hex/hex_bind.cpp
void RegisterEditorTypes(engine::script::TypeRegistry& reg);       ///< world/editor/editor_bind.cpp
void RegisterDebugCameraTypes(engine::script::TypeRegistry& reg);  ///< world/debug/debug_bind.cpp
void RegisterWorldMapTypes(
    engine::script::TypeRegistry& reg);  ///< the world-map scene (world/map/WorldMapTypes.h)

/// Every world type, in dependency order. The engine's and the widgets' types must be registered first.
void RegisterWorldTypes(engine::script::TypeRegistry& reg);

}  // namespace world
