// Script view of the immediate-mode GUI: the functions work inside a GUI pass, as in C++.
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "engine/ui/ImGui.h"
#include "engine/ui/ImGuiTypes.h"

template <>
struct engine::script::IsScriptValue<engine::GUIStyle> : std::true_type {};

namespace engine {

namespace {
const GUIStyle& Or(const std::optional<GUIStyle>& style, const GUIStyle& fallback) {
    return style ? *style : fallback;
}
}  // namespace

void RegisterImGuiTypes(script::TypeRegistry& reg) {
    using namespace script;
    Class<GUIStyle>(reg, "GUIStyle")
        .Constructor<[](std::optional<std::string> name, std::optional<int> size) {
            return GUIStyle{name.value_or(""), size.value_or(0)};
        }>()
        .Field<&GUIStyle::name>("name")
        .Field<&GUIStyle::fontSize>("fontSize");

    Static(reg, "GUI")
        .StaticProperty<&GUI::color, &GUI::SetColor>("color")
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            GUI::Label(r, t, Or(s, GUI::skin().label));
        }>("Label")
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            return GUI::Button(r, t, Or(s, GUI::skin().button));
        }>("Button")
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            return GUI::TextField(r, t, Or(s, GUI::skin().textField));
        }>("TextField")
        .StaticMethod<[](Rect r, int selected, std::vector<std::string> texts, std::optional<GUIStyle> s) {
            return GUI::Toolbar(r, selected, texts, Or(s, GUI::skin().button));
        }>("Toolbar")
        .StaticMethod<&GUI::BeginGroup>("BeginGroup")
        .StaticMethod<&GUI::EndGroup>("EndGroup")
        .StaticMethod<&GUI::BeginScrollView>("BeginScrollView")
        .StaticMethod<&GUI::EndScrollView>("EndScrollView");
}

}  // namespace engine
