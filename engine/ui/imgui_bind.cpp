// Script view of the immediate-mode GUI: the functions work inside a GUI pass, as in C++.
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"
#include "engine/ui/ImGui.h"

// Must stand before anything uses the trait for GUIStyle: C++ does not allow a specialization
// after the general template has been instantiated for that type.
template <>
struct engine::script::IsScriptValue<engine::GUIStyle> : std::true_type {};

namespace engine {

namespace {
// Returns a reference into one of its two arguments, so it copies nothing but must not outlive
// them. In the lambdas below the optional is a parameter, which lives until the GUI call has
// returned.
const GUIStyle& Or(const std::optional<GUIStyle>& style, const GUIStyle& fallback) {
    return style ? *style : fallback;
}
}  // namespace

void RegisterImGuiTypes(script::TypeRegistry& reg) {
    using namespace script;
    Class<GUIStyle>(reg, "GUIStyle")
        .Constructor<[](std::string name, int size) {
            // Braces fill the members in declaration order, so the name must stay ahead of the
            // size in GUIStyle.
            return GUIStyle{std::move(name), size};
        }>(Defaults("", 0))
        .Field<&GUIStyle::name>()
        .Field<&GUIStyle::fontSize>();

    Static(reg, "GUI")
        .StaticProperty<&GUI::color, &GUI::SetColor>()
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            // The skin is asked at each call and not at registration, so an omitted style follows
            // the skin in use at that moment.
            GUI::Label(r, t, Or(s, GUI::skin().label));
        }>("Label")
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            return GUI::Button(r, t, Or(s, GUI::skin().button));
        }>("Button")
        .StaticMethod<[](Rect r, std::string_view t, std::optional<GUIStyle> s) {
            return GUI::TextField(r, t, Or(s, GUI::skin().textField));
        }>("TextField")
        .StaticMethod<[](Rect r, int selected, std::vector<std::string> texts, std::optional<GUIStyle> s) {
            // Toolbar falls back to the button style, like Button above.
            return GUI::Toolbar(r, selected, texts, Or(s, GUI::skin().button));
        }>("Toolbar")
        .StaticMethod<&GUI::BeginGroup>()
        .StaticMethod<&GUI::EndGroup>()
        .StaticMethod<&GUI::BeginScrollView>()
        .StaticMethod<&GUI::EndScrollView>();
}

}  // namespace engine
