// Script registration of the immediate-mode GUI.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Declares GUIStyle (a value: name, fontSize) and the GUI functions (GUI.Label, GUI.Button, ...) under
/// their bare names. Needs the maths types.
void RegisterImGuiTypes(script::TypeRegistry& reg);

}  // namespace engine
