// Script and template view of the toggle, the dropdowns, the input fields, the scroll area, the layout
// element, mesh effects and UI vertices.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiScriptValues.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// A base registered here comes before its derived classes, as DropdownBase does before Dropdown.
// UIBehaviour and Selectable appear only as bases, so their own registration has to run before
// this function.
void RegisterUiWidgetTypes(script::TypeRegistry& reg) {
    using namespace script;
    // Exposure for the state of a running widget, such as focus or scroll position: the script and
    // debug flags and no others. Properties registered without it get the default exposure.
    constexpr uint32_t kLive = kScript | kDebug;

    // The constructor returns UIVertex{}, so a script starts from the type's own initial values
    // and then fills in the three fields listed.
    Class<UIVertex>(reg, "UIVertex")
        .Constructor<[] { return UIVertex{}; }>()
        .Field<&UIVertex::position>()
        .Field<&UIVertex::color>()
        .Field<&UIVertex::uv0>();
    // No setter is given, so the graphic can be read but not assigned.
    Class<BaseMeshEffect, UIBehaviour>(reg, "BaseMeshEffect").Property<&BaseMeshEffect::graphic>(kLive);

    // Assigning isOn calls SetIsOn rather than writing a field, so script writes take the same
    // path as C++ calls to the setter.
    Class<Toggle, Selectable>(reg, "Toggle")
        .Property<&Toggle::isOn, &Toggle::SetIsOn>()
        .Property<&Toggle::graphic, &Toggle::SetGraphic>()
        .Method<&Toggle::SetIsOnWithoutNotify>()
        .Event<&Toggle::onValueChanged>();

    // Options in templates: {"options": [{"text": "Easy"}, {"text": "Hard"}]}.
    Class<DropdownOption>(reg, "DropdownOption")
        .Constructor<[](std::string text) {
            // The image stays null until its field is set. DropdownOption("Easy") gives the text
            // "Easy"; without an argument the default gives an empty text.
            return DropdownOption{std::move(text), nullptr};
        }>(Defaults(""))
        .Field<&DropdownOption::text>()
        .Field<&DropdownOption::image>();
    // The AddOptions lambda fixes the parameter to a list of strings; a lambda has no member name
    // to take, hence the name passed beside it.
    Class<DropdownBase, Selectable>(reg, "DropdownBase")
        .Property<&DropdownBase::options, &DropdownBase::SetOptions>()
        .Property<&DropdownBase::value, &DropdownBase::SetValue>()
        .Method<&DropdownBase::SetValueWithoutNotify>()
        .Method<&DropdownBase::ClearOptions>()
        .Method<[](DropdownBase& d, const std::vector<std::string>& texts) { d.AddOptions(texts); }>(
            "AddOptions")
        .Method<&DropdownBase::RefreshShownValue>()
        .Event<&DropdownBase::onValueChanged>();
    // The shared base registers no caption; each concrete dropdown adds its own accessors for it.
    Class<Dropdown, DropdownBase>(reg, "Dropdown")
        .Property<&Dropdown::captionText, &Dropdown::SetCaptionText>();
    Class<RichDropdown, DropdownBase>(reg, "RichDropdown")
        .Property<&RichDropdown::captionText, &RichDropdown::SetCaptionText>();

    // Both text lambdas take the string by value and move it on. isFocused has no setter, so
    // scripts can read it but not assign it.
    Class<InputFieldBase, Selectable>(reg, "InputFieldBase")
        .Property<&InputFieldBase::text, [](InputFieldBase& f, std::string t) { f.SetText(std::move(t)); }>()
        .Property<&InputFieldBase::characterLimit, &InputFieldBase::SetCharacterLimit>()
        .Property<&InputFieldBase::readOnly, &InputFieldBase::SetReadOnly>()
        .Property<&InputFieldBase::isFocused>(kLive)
        .Method<[](InputFieldBase& f, std::string t) { f.SetTextWithoutNotify(std::move(t)); }>(
            "SetTextWithoutNotify")
        .Method<&InputFieldBase::ActivateInputField>()
        .Method<&InputFieldBase::DeactivateInputField>()
        .Event<&InputFieldBase::onValueChanged>()
        .Event<&InputFieldBase::onEndEdit>();
    Class<InputField, InputFieldBase>(reg, "InputField")
        .Property<&InputField::textComponent, &InputField::SetTextComponent>()
        .Property<&InputField::placeholder, &InputField::SetPlaceholder>();
    Class<RichInputField, InputFieldBase>(reg, "RichInputField")
        .Property<&RichInputField::textComponent, &RichInputField::SetTextComponent>()
        .Property<&RichInputField::placeholder, &RichInputField::SetPlaceholder>();

    // The scroll positions, viewRect and isDragging are kLive because they change as the area is
    // used, while the references, axes and sensitivity keep the default exposure. viewRect and
    // isDragging are also read-only. The pointer handlers take the event by reference, so they
    // work on the caller's event object rather than a copy.
    Class<ScrollRect, UIBehaviour>(reg, "ScrollRect")
        .Property<&ScrollRect::content, &ScrollRect::SetContent>()
        .Property<&ScrollRect::viewport, &ScrollRect::SetViewport>()
        .Property<&ScrollRect::horizontal, &ScrollRect::SetHorizontal>()
        .Property<&ScrollRect::vertical, &ScrollRect::SetVertical>()
        .Property<&ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity>()
        .Property<&ScrollRect::normalizedPosition,
                  [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); }>(kLive)
        .Property<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::SetHorizontalNormalizedPosition>(
            kLive)
        .Property<&ScrollRect::verticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition>(kLive)
        .Property<&ScrollRect::viewRect>(kLive)
        .Property<&ScrollRect::isDragging>(kLive)
        .Method<&ScrollRect::ClampContent>()
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnBeginDrag(e); }>("OnBeginDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnDrag(e); }>("OnDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnEndDrag(e); }>("OnEndDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnScroll(e); }>("OnScroll")
        .Event<&ScrollRect::onValueChanged>();

    // All eight values have setters and none is kLive, unlike the scroll area's positions.
    Class<LayoutElement, UIBehaviour>(reg, "LayoutElement")
        .Property<&LayoutElement::minWidth, &LayoutElement::SetMinWidth>()
        .Property<&LayoutElement::minHeight, &LayoutElement::SetMinHeight>()
        .Property<&LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth>()
        .Property<&LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight>()
        .Property<&LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth>()
        .Property<&LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight>()
        .Property<&LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority>()
        .Property<&LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout>();
}

}  // namespace engine
