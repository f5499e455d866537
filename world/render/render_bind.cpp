// Script and template view of the outline highlight, the two pipeline features, the UI camera stack and the
// frame-rate label.
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/Bind.h"
#include "world/WorldTypes.h"
#include "world/render/DepthNormalFeature.h"
#include "world/render/FpsCounter.h"
#include "world/render/Highlight.h"
#include "world/render/Highlighter.h"
#include "world/render/OutlineFeature.h"
#include "world/render/UICameraStack.h"

namespace world {

// Describes the classes to the type registry; the strings are the registered names, and the
// template arguments name the C++ members behind them.
void RegisterWorldRenderTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    // Shared by the counter's four working fields. It leaves out kScript, which the Fps property
    // carries instead.
    constexpr uint32_t kInspect = kTemplate | kDebug;

    // The "types" property is bound to typeNames, which gives strings, and not to the C++ types(),
    // which gives enum values.
    Class<Highlighter, engine::Behaviour>(reg, "Highlighter")
        .StaticProperty<&Highlighter::typeNames>("types")
        .Method<[](Highlighter& h, const std::shared_ptr<engine::CommandBuffer>& cmd, engine::Material* mat) {
            // FillRender takes a reference, so this wrapper unpacks the shared pointer; an empty
            // one makes the call do nothing.
            if (cmd) h.FillRender(*cmd, mat);
        }>("FillRender");
    // It has no members to bind: Grab only asks whether a child carries one.
    Class<HighlighterBlocker, engine::Component>(reg, "HighlighterBlocker");
    // OnRenderImage reads the colour, strength, spacing and iteration count anew, so a changed
    // value shows in the next outlined image. The kDebug fields are working state that the
    // component manages itself.
    Class<Highlight, engine::Behaviour>(reg, "Highlight")
        .Method<&Highlight::AddHighlighter>()
        .Method<&Highlight::RemoveHighlighter>()
        .Field<&Highlight::outLineColor>()
        .Field<&Highlight::outLineStrength>()
        .Field<&Highlight::samplerScale>()
        .Field<&Highlight::downSample>()
        .Field<&Highlight::iteration>()
        .Field<&Highlight::isDirty>(kDebug)
        .Field<&Highlight::highlighters>(kDebug)
        .Field<&Highlight::outlinePrePassMat>(kDebug)
        .Field<&Highlight::outlineMat>(kDebug)
        .Field<&Highlight::renderTexture>(kDebug)
        .Field<&Highlight::commandBuffer>(kDebug);

    Class<OutlineFeature::OutlineSettings>(reg, "OutlineFeature.OutlineSettings")
        .Field<&OutlineFeature::OutlineSettings::outlineMaterial>();
    // The constructor already supplies an empty settings object. Its outlineMaterial has to be
    // filled before Create is called, because Create hands the material to the pass.
    Class<OutlineFeature>(reg, "OutlineFeature")
        .Constructor<[] { return std::make_shared<OutlineFeature>(); }>()
        .Field<&OutlineFeature::settings>(kScript | kDebug)
        .Method<&OutlineFeature::Create>();
    // A newly constructed feature has no pass, and AddRenderPasses enqueues nothing until Create
    // has run.
    Class<DepthNormalFeature>(reg, "DepthNormalFeature")
        .Constructor<[] { return std::make_shared<DepthNormalFeature>(); }>()
        .Field<&DepthNormalFeature::depthNormalsMaterial>(kDebug)
        .Method<&DepthNormalFeature::Create>();

    // The instance property can be null, before the first Awake or after the latest component is
    // destroyed, so callers need to test it.
    Class<UICameraStack, engine::Behaviour>(reg, "UICameraStack")
        .StaticProperty<&UICameraStack::instance>()
        .Field<&UICameraStack::uiCamera>(kDebug)
        .Method<&UICameraStack::StackUICamera>()
        .Method<&UICameraStack::ChangeMainCameraOverlay>();

    Class<FpsCounter, engine::Behaviour>(reg, "FpsCounter")
        .Property<&FpsCounter::Fps>(kScript | kDebug)
        .Method<&FpsCounter::RenderFps>()
        .Field<&FpsCounter::_accum>(kInspect)
        .Field<&FpsCounter::_frames>(kInspect)
        .Field<&FpsCounter::_timeleft>(kInspect)
        .Field<&FpsCounter::_fps>(kInspect);
}

}  // namespace world
