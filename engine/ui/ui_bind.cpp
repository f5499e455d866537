// Script view of the UI widget models.
#include <array>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScriptValues.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {
std::vector<Vector3> Corners(const std::array<Vector3, 4>& c) {
    return {c.begin(), c.end()};
}
}  // namespace

void RegisterUiTypes(script::TypeRegistry& reg) {
    using namespace script;

    auto property = Enum<UIProperty>(reg, "UIProperty");
    const std::pair<const char*, UIProperty> names[] = {
        {"Enabled", UIProperty::Enabled},
        {"Color", UIProperty::Color},
        {"RaycastTarget", UIProperty::RaycastTarget},
        {"Sprite", UIProperty::Sprite},
        {"ImageType", UIProperty::ImageType},
        {"FillAmount", UIProperty::FillAmount},
        {"Text", UIProperty::Text},
        {"FontSize", UIProperty::FontSize},
        {"Alpha", UIProperty::Alpha},
        {"Interactable", UIProperty::Interactable},
        {"BlocksRaycasts", UIProperty::BlocksRaycasts},
        {"IgnoreParentGroups", UIProperty::IgnoreParentGroups},
        {"Value", UIProperty::Value},
        {"MinValue", UIProperty::MinValue},
        {"MaxValue", UIProperty::MaxValue},
        {"WholeNumbers", UIProperty::WholeNumbers},
        {"FillRect", UIProperty::FillRect},
        {"AnchorMin", UIProperty::AnchorMin},
        {"AnchorMax", UIProperty::AnchorMax},
        {"Pivot", UIProperty::Pivot},
        {"AnchoredPosition", UIProperty::AnchoredPosition},
        {"SizeDelta", UIProperty::SizeDelta},
        {"RenderMode", UIProperty::RenderMode},
        {"SortingOrder", UIProperty::SortingOrder},
        {"ScaleFactor", UIProperty::ScaleFactor},
        {"Material", UIProperty::Material},
        {"IsOn", UIProperty::IsOn},
        {"Options", UIProperty::Options},
        {"Alignment", UIProperty::Alignment},
        {"LineSpacing", UIProperty::LineSpacing},
        {"TargetGraphic", UIProperty::TargetGraphic},
        {"Layout", UIProperty::Layout},
        {"NormalizedPosition", UIProperty::NormalizedPosition},
        {"Wrap", UIProperty::Wrap},
    };
    for (auto [name, value] : names)
        property.Value(name, value);
    Enum<RenderMode>(reg, "RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    Enum<ImageType>(reg, "ImageType")
        .Value("Simple", ImageType::Simple)
        .Value("Sliced", ImageType::Sliced)
        .Value("Tiled", ImageType::Tiled)
        .Value("Filled", ImageType::Filled);
    Enum<RectTransform::Axis>(reg, "RectTransformAxis")
        .Value("Horizontal", RectTransform::Axis::Horizontal)
        .Value("Vertical", RectTransform::Axis::Vertical);

    Class<RectTransform, Component>(reg, "RectTransform")
        .Property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin")
        .Property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax")
        .Property<&RectTransform::pivot, &RectTransform::SetPivot>("pivot")
        .Property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition")
        .Property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta")
        .Property<&RectTransform::rect>("rect", kScript | kDebug)
        .Property<&RectTransform::offsetMin>("offsetMin", kScript | kDebug)
        .Property<&RectTransform::offsetMax>("offsetMax", kScript | kDebug)
        .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
        .Method<[](const RectTransform& r) { return Corners(r.GetLocalCorners()); }>("GetLocalCorners")
        .Method<[](const RectTransform& r) { return Corners(r.GetWorldCorners()); }>("GetWorldCorners")
        .Event<&RectTransform::onPropertyChanged>("onPropertyChanged");

    Class<UIBehaviour, Behaviour>(reg, "UIBehaviour")
        .Property<&UIBehaviour::rectTransform>("rectTransform", kScript | kDebug)
        .Property<&UIBehaviour::canvas>("canvas", kScript | kDebug)
        .Event<&UIBehaviour::onPropertyChanged>("onPropertyChanged");

    Class<Canvas, UIBehaviour>(reg, "Canvas")
        .Property<&Canvas::renderMode, &Canvas::SetRenderMode>("renderMode")
        .Property<&Canvas::sortingOrder, &Canvas::SetSortingOrder>("sortingOrder")
        .Property<&Canvas::scaleFactor, &Canvas::SetScaleFactor>("scaleFactor")
        .Property<&Canvas::worldCamera, &Canvas::SetWorldCamera>("worldCamera")
        .Property<&Canvas::eventCamera>("eventCamera", kScript | kDebug)
        .Property<&Canvas::rootCanvas>("rootCanvas", kScript | kDebug);

    Class<CanvasGroup, UIBehaviour>(reg, "CanvasGroup")
        .Property<&CanvasGroup::alpha, &CanvasGroup::SetAlpha>("alpha")
        .Property<&CanvasGroup::interactable, &CanvasGroup::SetInteractable>("interactable")
        .Property<&CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts>("blocksRaycasts")
        .Property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups>(
            "ignoreParentGroups");

    Class<Graphic, UIBehaviour>(reg, "Graphic")
        .Property<&Graphic::color, &Graphic::SetColor>("color")
        .Property<&Graphic::raycastTarget, &Graphic::SetRaycastTarget>("raycastTarget")
        .Property<&Graphic::material, &Graphic::SetMaterial>("material")
        .Property<&Graphic::rebuildCount>("rebuildCount", kScript | kDebug)
        .Method<&Graphic::SetAllDirty>("SetAllDirty")
        .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
        .Method<&Graphic::SetMaterialDirty>("SetMaterialDirty")
        .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
        .Method<&Graphic::Rebuild>("Rebuild");

    Class<Image, Graphic>(reg, "Image")
        .Property<&Image::sprite, &Image::SetSprite>("sprite")
        .Property<&Image::type, &Image::SetType>("type")
        .Property<&Image::fillAmount, &Image::SetFillAmount>("fillAmount");

    Class<Text, Graphic>(reg, "Text")
        .Property<&Text::text, &Text::SetText>("text")
        .Property<&Text::fontSize, &Text::SetFontSize>("fontSize")
        .Property<&Text::alignment, &Text::SetAlignment>("alignment")
        .Property<&Text::lineSpacing, &Text::SetLineSpacing>("lineSpacing")
        .Property<&Text::wrap, &Text::SetWrap>("wrap")
        .Property<&Text::preferredWidth>("preferredWidth", kScript | kDebug)
        .Property<&Text::preferredHeight>("preferredHeight", kScript | kDebug);

    Class<RichText, Graphic>(reg, "RichText")
        .Property<&RichText::text, &RichText::SetText>("text")
        .Property<&RichText::fontSize, &RichText::SetFontSize>("fontSize")
        .Property<&RichText::richText, &RichText::SetRichText>("richText")
        .Property<&RichText::alignment, &RichText::SetAlignment>("alignment")
        .Property<&RichText::enableWordWrapping, &RichText::SetEnableWordWrapping>("enableWordWrapping")
        .Property<&RichText::preferredWidth>("preferredWidth", kScript | kDebug)
        .Property<&RichText::preferredHeight>("preferredHeight", kScript | kDebug)
        .Property<[](const RichText& t) { return t.textInfo().characterCount; }>("characterCount",
                                                                                 kScript | kDebug)
        .Property<[](const RichText& t) { return t.textInfo().linkInfo; }>("linkInfo", kScript | kDebug)
        .Method<&RichText::GetParsedText>("GetParsedText")
        .Method<&RichText::ForceMeshUpdate>("ForceMeshUpdate")
        .Method<[](RichText& t, Vector2 screen, Camera* camera) {
            return t.FindIntersectingLink(screen, camera);
        }>("FindIntersectingLink");
    Class<RichLinkInfo>(reg, "RichLinkInfo")
        .Constructor<[] { return RichLinkInfo{}; }>()
        .Field<&RichLinkInfo::linkId>("linkId", kScript | kDebug)
        .Field<&RichLinkInfo::linkTextfirstCharacterIndex>("linkTextfirstCharacterIndex", kScript | kDebug)
        .Field<&RichLinkInfo::linkTextLength>("linkTextLength", kScript | kDebug)
        .Method<&RichLinkInfo::GetLinkID>("GetLinkID");

    Class<Selectable, UIBehaviour>(reg, "Selectable")
        .Property<&Selectable::interactable, &Selectable::SetInteractable>("interactable")
        .Property<&Selectable::targetGraphic, &Selectable::SetTargetGraphic>("targetGraphic")
        .Property<&Selectable::isPointerInside>("isPointerInside", kScript | kDebug)
        .Property<&Selectable::isPointerDown>("isPointerDown", kScript | kDebug)
        .Property<&Selectable::hasSelection>("hasSelection", kScript | kDebug)
        .Method<&Selectable::IsInteractable>("IsInteractable");

    Class<Button, Selectable>(reg, "Button")
        .Event<&Button::onClick>("onClick")
        .Method<&Button::Click>("Click");

    Class<Slider, Selectable>(reg, "Slider")
        .Property<&Slider::minValue, &Slider::SetMinValue>("minValue")
        .Property<&Slider::maxValue, &Slider::SetMaxValue>("maxValue")
        .Property<&Slider::wholeNumbers, &Slider::SetWholeNumbers>("wholeNumbers")
        .Property<&Slider::value, &Slider::SetValue>("value")
        .Property<&Slider::normalizedValue, &Slider::SetNormalizedValue>("normalizedValue", kScript | kDebug)
        .Property<&Slider::fillRect, &Slider::SetFillRect>("fillRect")
        .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify")
        .Event<&Slider::onValueChanged>("onValueChanged");

    RegisterUiWidgetTypes(reg);
    RegisterUiEventTypes(reg);
}

}  // namespace engine
