// The parts the UI module's registration is made of (RegisterUiTypes itself is in the engine's list,
// engine/script/EngineTypes.h).
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Parts of RegisterUiTypes: the widgets added to the first set (engine/ui/widgets_bind.cpp) and the pointer
/// events with the rectangle and layout helpers (engine/ui/events_bind.cpp).
void RegisterUiWidgetTypes(script::TypeRegistry& reg);
void RegisterUiEventTypes(script::TypeRegistry& reg);
/// The recycling list and grid with their parameter records (engine/ui/lists_bind.cpp).
void RegisterUiListTypes(script::TypeRegistry& reg);

}  // namespace engine
