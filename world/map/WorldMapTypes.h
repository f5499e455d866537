// The world map's script-visible types, one function per module. Needs the engine's and the UI types.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace world {

void RegisterMapCameraTypes(engine::script::TypeRegistry& reg);  ///< world/map/map_bind.cpp
void RegisterTouchTypes(engine::script::TypeRegistry& reg);      ///< world/touch/touch_bind.cpp
void RegisterSeaTypes(engine::script::TypeRegistry& reg);        ///< world/sea/sea_bind.cpp
void RegisterShowTypes(engine::script::TypeRegistry& reg);       ///< world/show/show_bind.cpp
void RegisterBuildTypes(engine::script::TypeRegistry& reg);      ///< world/build/build_bind.cpp
void RegisterShipTypes(engine::script::TypeRegistry& reg);       ///< world/ship/ship_bind.cpp

/// Every world-map type, in the order above.
void RegisterWorldMapTypes(engine::script::TypeRegistry& reg);

}  // namespace world
