// Script and template view of the text effects, the rainbow text, its gradient data and the link handler.
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/AnimScriptValues.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiScriptValues.h"
#include "ui/WidgetTypes.h"
#include "ui/effects/Font_Manager.h"
#include "ui/effects/Gradient.h"
#include "ui/effects/GradientColorData.h"
#include "ui/effects/RainbowText.h"
#include "ui/effects/TextGradient.h"
#include "ui/effects/TextLinkHandler.h"

namespace widgets {

namespace {

// Top and bottom colours of a gradient effect; a change rebuilds the graphic it colours.
template <class T, class B>
void TwoColours(engine::script::Class<T, B>& c) {
    // Both colours are properties with a refreshing setter because vertices take their colour only
    // when ModifyMesh runs; a plain field would leave the old colours on screen until something
    // else rebuilt the graphic.
    c.template Property<[](const T& g) { return g.topColor; },
                        [](T& g, engine::Color32 v) {
                            g.topColor = v;
                            // Comes after the assignment, so that a rebuild it causes reads the
                            // new colour.
                            g.RefreshGraphic();
                        }>("topColor")
        .template Property<[](const T& g) { return g.bottomColor; },
                           [](T& g, engine::Color32 v) {
                               g.bottomColor = v;
                               g.RefreshGraphic();
                           }>("bottomColor");
}

}  // namespace

// Reads into a fresh object and moves it to `out` only on success, so a failed read leaves `out`
// as it was. A field the reader does not set keeps its class default, such as scrollSpeed 5. The
// fields are found through the type registry, so GradientColorData must be registered before the
// first load.
bool ReadGradientColorData(const engine::script::Value& value, const engine::script::TypeRegistry& reg,
                           GradientColorData& out, std::string& error) {
    GradientColorData read;
    if (!engine::script::detail::SetRecordFields(&read, typeid(GradientColorData), value, reg, error))
        return false;
    out = std::move(read);
    return true;
}

// Registers the effects, the gradient data and the two behaviours with their script members.
// Values that are baked into vertices by ModifyMesh get setters that refresh the graphic; values
// read again while running are plain fields.
void RegisterTextEffectTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::BaseMeshEffect;

    // The effects name BaseMeshEffect as their base because TwoColourEffect is not registered
    // here. Each class therefore needs its own TwoColours call, or scripts would not see its
    // colours.
    auto gradient = Class<Gradient, BaseMeshEffect>(reg, "Gradient");
    TwoColours(gradient);
    auto vertical = Class<VerticalGradient, BaseMeshEffect>(reg, "VerticalGradient");
    TwoColours(vertical);
    auto font = Class<Font_Manager, BaseMeshEffect>(reg, "Font_Manager");
    TwoColours(font);
    // The centre is stored without clamping. Outside 0 to 1, CenterColor uses just one of its
    // ramps for heights within the range: with a centre of 2, height 1 gives 1 / 2, half way from
    // bottomColor to mid.
    font.Property<[](const Font_Manager& f) { return f.center; },
                  [](Font_Manager& f, float c) {
                      f.center = c;
                      f.RefreshGraphic();
                  }>("center")
        .Method<&Font_Manager::CenterColor>();

    // Here vertexBuffers and mesh are results of ModifyMesh, so they have a getter and no setter.
    // The vertexBuffers getter returns by value, so each read copies the whole stream.
    auto text = Class<TextGradient, BaseMeshEffect>(reg, "TextGradient");
    TwoColours(text);
    text.Property<[](const TextGradient& g) { return g.gradientDirection; },
                  [](TextGradient& g, TextGradient::GradientDirection d) {
                      g.gradientDirection = d;
                      g.RefreshGraphic();
                  }>("gradientDirection")
        .Property<[](const TextGradient& g) { return g.useEffect; },
                  [](TextGradient& g, bool on) {
                      // Switching this on doubles the output of ModifyMesh: 10 glyphs go from 60
                      // to 120 stream vertices.
                      g.useEffect = on;
                      g.RefreshGraphic();
                  }>("useEffect")
        .Property<[](const TextGradient& g) { return g.effectColor; },
                  [](TextGradient& g, engine::Color c) {
                      // The shadow takes this colour outright; it is not multiplied with the
                      // glyph's own colour.
                      g.effectColor = c;
                      g.RefreshGraphic();
                  }>("effectColor")
        .Property<[](const TextGradient& g) { return g.effectDistance; },
                  [](TextGradient& g, engine::Vector2 d) {
                      // The getter returns a copy, so changing one component of that copy does not
                      // move the shadow; the whole vector has to be assigned.
                      g.effectDistance = d;
                      g.RefreshGraphic();
                  }>("effectDistance")
        .Property<[](const TextGradient& g) { return g.vertexBuffers; }>("vertexBuffers", kScript | kDebug)
        .Property<&TextGradient::mesh>(kScript | kDebug)
        .StaticProperty<[] { return TextGradient::DefautlVertexNumPerFont; }>("DefautlVertexNumPerFont");
    // ModifyMesh uses these values, 0 to 3, as the row index into kTop. A new direction needs a
    // row there and a wider range check as well as a name here.
    Enum<TextGradient::GradientDirection>(reg, "TextGradient.GradientDirection")
        .Value("Horizontal", TextGradient::GradientDirection::Horizontal)
        .Value("Vertical", TextGradient::GradientDirection::Vertical)
        .Value("LeftUpToRightDown", TextGradient::GradientDirection::LeftUpToRightDown)
        .Value("LeftDownToRightUp", TextGradient::GradientDirection::LeftDownToRightUp);

    // The asset "Assets/Resources/GradientTextData.asset": {"gradient": {"colorKeys": [...]}, "scrollSpeed":
    // 5}.
    Class<GradientColorData>(reg, "GradientColorData")
        .Constructor<[] { return std::make_shared<GradientColorData>(); }>()
        .Field<&GradientColorData::gradient>()
        .Field<&GradientColorData::scrollSpeed>()
        .StaticMethod<[](const std::string& name) { return GradientColorData::Load(name); }>("Load");

    // Update and ApplyColors read these fields as they run, so no setter needs to refresh; a new
    // gradient shows at the next repaint. OnEnable overwrites gradient and m_moveSpeed when the
    // asset loads with keys, so values set before enabling do not last. Setting m_haveRainBow by
    // hand starts the shifting, but colours are painted only if that asset was loaded.
    Class<RainbowText, engine::Behaviour>(reg, "RainbowText")
        .Property<[](const RainbowText& r) { return r.m_text.Get(); },
                  [](RainbowText& r, engine::RichText* t) { r.m_text = t; }>("m_text")
        .Field<&RainbowText::gradient>()
        .Field<&RainbowText::m_moveSpeed>()
        .Field<&RainbowText::m_proess>()
        .Field<&RainbowText::curIndex>()
        .Field<&RainbowText::m_haveRainBow>()
        .Method<[](RainbowText& r, std::optional<std::string> text) { r.SetText(text); }>("SetText");

    // Awake overwrites m_RichText and m_Canvas, so values set before it are lost. A later m_Camera
    // is used from the next click on, while a later m_Canvas has no effect on the camera, which is
    // chosen only in Awake.
    Class<TextLinkHandler, engine::Behaviour>(reg, "TextLinkHandler")
        .Property<[](const TextLinkHandler& h) { return h.m_RichText.Get(); },
                  [](TextLinkHandler& h, engine::RichText* t) { h.m_RichText = t; }>("m_RichText")
        .Property<[](const TextLinkHandler& h) { return h.m_Canvas.Get(); },
                  [](TextLinkHandler& h, engine::Canvas* c) { h.m_Canvas = c; }>("m_Canvas")
        .Property<[](const TextLinkHandler& h) { return h.m_Camera.Get(); },
                  [](TextLinkHandler& h, engine::Camera* c) { h.m_Camera = c; }>("m_Camera")
        .Method<[](TextLinkHandler& h, engine::PointerEventData& e) { h.OnPointerClick(e); }>(
            "OnPointerClick");
}

}  // namespace widgets
