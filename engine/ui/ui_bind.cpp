// Script view of the UI widget models.
#include <array>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/script/EngineTypes.h"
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
// Copies the fixed array into a vector, the form in which the other bindings hand lists to
// scripts. There are four points, in the order the array had.
std::vector<Vector3> Corners(const std::array<Vector3, 4>& c) {
    return {c.begin(), c.end()};
}
}  // namespace

// Goes from bases to derived classes: UIBehaviour before Graphic and Selectable, and those before
// the widgets that extend them. A new widget belongs after the class it names as its base.
void RegisterUiTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Kept in a variable so that the loop below can add the values one by one.
    auto property = Enum<UIProperty>(reg, "UIProperty");
    // Each row pairs a name with its enumerator by hand, so a value added to UIProperty needs a
    // row here before scripts can name it. The numbers come from the enumeration and not from the
    // row: Alpha is 8 because eight enumerators stand before it, starting at 0.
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
    // The table is local, but its names are string literals, which last as long as the program, so
    // the pointers stay valid after this function returns.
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
    // The C++ type is nested inside RectTransform; scripts see it under this flat name.
    Enum<RectTransform::Axis>(reg, "RectTransformAxis")
        .Value("Horizontal", RectTransform::Axis::Horizontal)
        .Value("Vertical", RectTransform::Axis::Vertical);

    // Extends Component and not UIBehaviour, so it registers an onPropertyChanged of its own.
    // Anchors, pivot, position and size can be assigned; rect and the two offsets have no setter,
    // so a script changes them through those values. The corner lambdas turn the fixed arrays into
    // lists.
    Class<RectTransform, Component>(reg, "RectTransform")
        .Property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>()
        .Property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>()
        .Property<&RectTransform::pivot, &RectTransform::SetPivot>()
        .Property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>()
        .Property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>()
        .Property<&RectTransform::rect>(kScript | kDebug)
        .Property<&RectTransform::offsetMin>(kScript | kDebug)
        .Property<&RectTransform::offsetMax>(kScript | kDebug)
        .Method<&RectTransform::SetSizeWithCurrentAnchors>()
        .Method<[](const RectTransform& r) { return Corners(r.GetLocalCorners()); }>("GetLocalCorners")
        .Method<[](const RectTransform& r) { return Corners(r.GetWorldCorners()); }>("GetWorldCorners")
        .Event<&RectTransform::onPropertyChanged>();

    // Both properties are lookups and not stored values. canvas climbs from the object through its
    // parents at each read, skips disabled canvases and may end in null, so a script that needs it
    // often does better to keep the result for a while. The event registered here also serves the
    // widgets that extend this class.
    Class<UIBehaviour, Behaviour>(reg, "UIBehaviour")
        .Property<&UIBehaviour::rectTransform>(kScript | kDebug)
        .Property<&UIBehaviour::canvas>(kScript | kDebug)
        .Event<&UIBehaviour::onPropertyChanged>();

    // A script assigns worldCamera, but can only read eventCamera and rootCanvas.
    Class<Canvas, UIBehaviour>(reg, "Canvas")
        .Property<&Canvas::renderMode, &Canvas::SetRenderMode>()
        .Property<&Canvas::sortingOrder, &Canvas::SetSortingOrder>()
        .Property<&Canvas::scaleFactor, &Canvas::SetScaleFactor>()
        .Property<&Canvas::worldCamera, &Canvas::SetWorldCamera>()
        .Property<&Canvas::eventCamera>(kScript | kDebug)
        .Property<&Canvas::rootCanvas>(kScript | kDebug);

    // Assignments run the C++ setters and do not write the members directly, so watchers of
    // onPropertyChanged can hear of changes that scripts make.
    Class<CanvasGroup, UIBehaviour>(reg, "CanvasGroup")
        .Property<&CanvasGroup::alpha, &CanvasGroup::SetAlpha>()
        .Property<&CanvasGroup::interactable, &CanvasGroup::SetInteractable>()
        .Property<&CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts>()
        .Property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups>();

    // Colour, raycast target, material and the dirty marks are registered once here and reach
    // Image, Text and RichText through the base. rebuildCount can only be read, which lets a
    // script or a test see whether a rebuild took place.
    Class<Graphic, UIBehaviour>(reg, "Graphic")
        .Property<&Graphic::color, &Graphic::SetColor>()
        .Property<&Graphic::raycastTarget, &Graphic::SetRaycastTarget>()
        .Property<&Graphic::material, &Graphic::SetMaterial>()
        .Property<&Graphic::rebuildCount>(kScript | kDebug)
        .Method<&Graphic::SetAllDirty>()
        .Method<&Graphic::SetVerticesDirty>()
        .Method<&Graphic::SetMaterialDirty>()
        .Method<&Graphic::SetLayoutDirty>()
        .Method<&Graphic::Rebuild>();

    Class<Image, Graphic>(reg, "Image")
        .Property<&Image::sprite, &Image::SetSprite>()
        .Property<&Image::type, &Image::SetType>()
        .Property<&Image::fillAmount, &Image::SetFillAmount>();

    // The preferred sizes have no setter: a script influences them through the text and its
    // settings.
    Class<Text, Graphic>(reg, "Text")
        .Property<&Text::text, &Text::SetText>()
        .Property<&Text::fontSize, &Text::SetFontSize>()
        .Property<&Text::alignment, &Text::SetAlignment>()
        .Property<&Text::lineSpacing, &Text::SetLineSpacing>()
        .Property<&Text::wrap, &Text::SetWrap>()
        .Property<&Text::preferredWidth>(kScript | kDebug)
        .Property<&Text::preferredHeight>(kScript | kDebug);

    // RichText extends Graphic and not Text, so shared names such as text and fontSize are
    // registered again, and a script cannot pass one where the other is expected. characterCount
    // and linkInfo are taken out of textInfo, which is not exposed itself. The lambda returns
    // linkInfo by value, so a script receives a copy of the links.
    Class<RichText, Graphic>(reg, "RichText")
        .Property<&RichText::text, &RichText::SetText>()
        .Property<&RichText::fontSize, &RichText::SetFontSize>()
        .Property<&RichText::richText, &RichText::SetRichText>()
        .Property<&RichText::alignment, &RichText::SetAlignment>()
        .Property<&RichText::enableWordWrapping, &RichText::SetEnableWordWrapping>()
        .Property<&RichText::preferredWidth>(kScript | kDebug)
        .Property<&RichText::preferredHeight>(kScript | kDebug)
        .Property<[](const RichText& t) { return t.textInfo().characterCount; }>("characterCount",
                                                                                 kScript | kDebug)
        .Property<[](const RichText& t) { return t.textInfo().linkInfo; }>("linkInfo", kScript | kDebug)
        .Method<&RichText::GetParsedText>()
        .Method<&RichText::ForceMeshUpdate>()
        .Method<[](RichText& t, Vector2 screen, Camera* camera) {
            return t.FindIntersectingLink(screen, camera);
        }>("FindIntersectingLink");
    // A copied record: after the text changes, one that a script kept still has the old positions,
    // and linkInfo must be read again. The fields take their script names from the members as
    // spelled, including the small f in linkTextfirstCharacterIndex.
    Class<RichLinkInfo>(reg, "RichLinkInfo")
        .Constructor<[] { return RichLinkInfo{}; }>()
        .Field<&RichLinkInfo::linkId>(kScript | kDebug)
        .Field<&RichLinkInfo::linkTextfirstCharacterIndex>(kScript | kDebug)
        .Field<&RichLinkInfo::linkTextLength>(kScript | kDebug)
        .Method<&RichLinkInfo::GetLinkID>();

    // The pointer and selection states have no setter, so a script can watch them but not change
    // them directly. Button and Slider below inherit all of this.
    Class<Selectable, UIBehaviour>(reg, "Selectable")
        .Property<&Selectable::interactable, &Selectable::SetInteractable>()
        .Property<&Selectable::targetGraphic, &Selectable::SetTargetGraphic>()
        .Property<&Selectable::isPointerInside>(kScript | kDebug)
        .Property<&Selectable::isPointerDown>(kScript | kDebug)
        .Property<&Selectable::hasSelection>(kScript | kDebug)
        .Method<&Selectable::IsInteractable>();

    // Click is registered beside the event, so a script can call it on a button as well as listen
    // to onClick.
    Class<Button, Selectable>(reg, "Button").Event<&Button::onClick>().Method<&Button::Click>();

    // A property has room for one setter, and value uses SetValue, so the variant without
    // notification is registered as a method. normalizedValue is given an explicit access mask
    // although it can be assigned, unlike the other masked properties in this function.
    Class<Slider, Selectable>(reg, "Slider")
        .Property<&Slider::minValue, &Slider::SetMinValue>()
        .Property<&Slider::maxValue, &Slider::SetMaxValue>()
        .Property<&Slider::wholeNumbers, &Slider::SetWholeNumbers>()
        .Property<&Slider::value, &Slider::SetValue>()
        .Property<&Slider::normalizedValue, &Slider::SetNormalizedValue>(kScript | kDebug)
        .Property<&Slider::fillRect, &Slider::SetFillRect>()
        .Method<&Slider::SetValueWithoutNotify>()
        .Event<&Slider::onValueChanged>();

    // These run last because the classes they add build on bases registered above, such as
    // UIBehaviour for the raycasters and the recycling list.
    RegisterUiWidgetTypes(reg);
    RegisterUiEventTypes(reg);
    RegisterUiListTypes(reg);
}

}  // namespace engine
