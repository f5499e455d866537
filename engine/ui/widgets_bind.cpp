// Script and template view of the toggle, the dropdowns, the input fields, the scroll area, the layout
// element, mesh effects and UI vertices.
#include <memory>
#include <optional>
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

void RegisterUiWidgetTypes(script::TypeRegistry& reg) {
    using namespace script;
    constexpr uint32_t kLive = kScript | kDebug;

    Class<UIVertex>(reg, "UIVertex")
        .Constructor<[] { return UIVertex{}; }>()
        .Field<&UIVertex::position>("position")
        .Field<&UIVertex::color>("color")
        .Field<&UIVertex::uv0>("uv0");
    Class<BaseMeshEffect, UIBehaviour>(reg, "BaseMeshEffect")
        .Property<&BaseMeshEffect::graphic>("graphic", kLive);

    Class<Toggle, Selectable>(reg, "Toggle")
        .Property<&Toggle::isOn, &Toggle::SetIsOn>("isOn")
        .Property<&Toggle::graphic, &Toggle::SetGraphic>("graphic")
        .Method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify")
        .Event<&Toggle::onValueChanged>("onValueChanged");

    // Options in templates: {"options": [{"text": "Easy"}, {"text": "Hard"}]}.
    Class<DropdownOption>(reg, "DropdownOption")
        .Constructor<[](std::optional<std::string> text) {
            return DropdownOption{text.value_or(""), nullptr};
        }>()
        .Field<&DropdownOption::text>("text")
        .Field<&DropdownOption::image>("image");
    Class<DropdownBase, Selectable>(reg, "DropdownBase")
        .Property<&DropdownBase::options, &DropdownBase::SetOptions>("options")
        .Property<&DropdownBase::value, &DropdownBase::SetValue>("value")
        .Method<&DropdownBase::SetValueWithoutNotify>("SetValueWithoutNotify")
        .Method<&DropdownBase::ClearOptions>("ClearOptions")
        .Method<[](DropdownBase& d, const std::vector<std::string>& texts) { d.AddOptions(texts); }>(
            "AddOptions")
        .Method<&DropdownBase::RefreshShownValue>("RefreshShownValue")
        .Event<&DropdownBase::onValueChanged>("onValueChanged");
    Class<Dropdown, DropdownBase>(reg, "Dropdown")
        .Property<&Dropdown::captionText, &Dropdown::SetCaptionText>("captionText");
    Class<RichDropdown, DropdownBase>(reg, "RichDropdown")
        .Property<&RichDropdown::captionText, &RichDropdown::SetCaptionText>("captionText");

    Class<InputFieldBase, Selectable>(reg, "InputFieldBase")
        .Property<&InputFieldBase::text, [](InputFieldBase& f, std::string t) { f.SetText(std::move(t)); }>(
            "text")
        .Property<&InputFieldBase::characterLimit, &InputFieldBase::SetCharacterLimit>("characterLimit")
        .Property<&InputFieldBase::readOnly, &InputFieldBase::SetReadOnly>("readOnly")
        .Property<&InputFieldBase::isFocused>("isFocused", kLive)
        .Method<[](InputFieldBase& f, std::string t) { f.SetTextWithoutNotify(std::move(t)); }>(
            "SetTextWithoutNotify")
        .Method<&InputFieldBase::ActivateInputField>("ActivateInputField")
        .Method<&InputFieldBase::DeactivateInputField>("DeactivateInputField")
        .Event<&InputFieldBase::onValueChanged>("onValueChanged")
        .Event<&InputFieldBase::onEndEdit>("onEndEdit");
    Class<InputField, InputFieldBase>(reg, "InputField")
        .Property<&InputField::textComponent, &InputField::SetTextComponent>("textComponent")
        .Property<&InputField::placeholder, &InputField::SetPlaceholder>("placeholder");
    Class<RichInputField, InputFieldBase>(reg, "RichInputField")
        .Property<&RichInputField::textComponent, &RichInputField::SetTextComponent>("textComponent")
        .Property<&RichInputField::placeholder, &RichInputField::SetPlaceholder>("placeholder");

    Class<ScrollRect, UIBehaviour>(reg, "ScrollRect")
        .Property<&ScrollRect::content, &ScrollRect::SetContent>("content")
        .Property<&ScrollRect::viewport, &ScrollRect::SetViewport>("viewport")
        .Property<&ScrollRect::horizontal, &ScrollRect::SetHorizontal>("horizontal")
        .Property<&ScrollRect::vertical, &ScrollRect::SetVertical>("vertical")
        .Property<&ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity>("scrollSensitivity")
        .Property<&ScrollRect::normalizedPosition,
                  [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); }>("normalizedPosition", kLive)
        .Property<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::SetHorizontalNormalizedPosition>(
            "horizontalNormalizedPosition", kLive)
        .Property<&ScrollRect::verticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition>(
            "verticalNormalizedPosition", kLive)
        .Property<&ScrollRect::viewRect>("viewRect", kLive)
        .Property<&ScrollRect::isDragging>("isDragging", kLive)
        .Method<&ScrollRect::ClampContent>("ClampContent")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnBeginDrag(e); }>("OnBeginDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnDrag(e); }>("OnDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnEndDrag(e); }>("OnEndDrag")
        .Method<[](ScrollRect& s, PointerEventData& e) { s.OnScroll(e); }>("OnScroll")
        .Event<&ScrollRect::onValueChanged>("onValueChanged");

    Class<LayoutElement, UIBehaviour>(reg, "LayoutElement")
        .Property<&LayoutElement::minWidth, &LayoutElement::SetMinWidth>("minWidth")
        .Property<&LayoutElement::minHeight, &LayoutElement::SetMinHeight>("minHeight")
        .Property<&LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth>("preferredWidth")
        .Property<&LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight>("preferredHeight")
        .Property<&LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth>("flexibleWidth")
        .Property<&LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight>("flexibleHeight")
        .Property<&LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority>("layoutPriority")
        .Property<&LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout>("ignoreLayout");
}

}  // namespace engine
