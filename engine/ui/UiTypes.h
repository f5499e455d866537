// Script registration of the UI widget models.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Declares RectTransform, Canvas, CanvasGroup, the widgets (Graphic, Image, Text, RichText, Selectable,
/// Button, Slider) and their enumerations under their bare names. Needs the core and asset types (Sprite).
void RegisterUiTypes(script::TypeRegistry& reg);

}  // namespace engine
