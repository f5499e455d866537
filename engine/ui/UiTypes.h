// Script registration of the UI widget models.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Declares RectTransform, Canvas, CanvasGroup, the widgets (Graphic, Image, Text, RichText, Selectable,
/// Button, Slider, Toggle, the dropdowns, the input fields, ScrollRect, LayoutElement), the pointer event
/// system and the layout helpers under their bare names. Needs the engine's types (Sprite, Camera,
/// TextAnchor, Bounds).
void RegisterUiTypes(script::TypeRegistry& reg);

/// Parts of RegisterUiTypes: the widgets added to the first set (engine/ui/widgets_bind.cpp) and the pointer
/// events with the rectangle and layout helpers (engine/ui/events_bind.cpp).
void RegisterUiWidgetTypes(script::TypeRegistry& reg);
void RegisterUiEventTypes(script::TypeRegistry& reg);

}  // namespace engine
