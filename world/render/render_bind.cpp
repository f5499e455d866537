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

void RegisterWorldRenderTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kInspect = kTemplate | kDebug;

    Class<Highlighter, engine::Behaviour>(reg, "Highlighter")
        .StaticProperty<&Highlighter::typeNames>("types")
        .Method<[](Highlighter& h, const std::shared_ptr<engine::CommandBuffer>& cmd, engine::Material* mat) {
            if (cmd) h.FillRender(*cmd, mat);
        }>("FillRender");
    Class<HighlighterBlocker, engine::Component>(reg, "HighlighterBlocker");
    Class<Highlight, engine::Behaviour>(reg, "Highlight")
        .Method<&Highlight::AddHighlighter>("AddHighlighter")
        .Method<&Highlight::RemoveHighlighter>("RemoveHighlighter")
        .Field<&Highlight::outLineColor>("outLineColor")
        .Field<&Highlight::outLineStrength>("outLineStrength")
        .Field<&Highlight::samplerScale>("samplerScale")
        .Field<&Highlight::downSample>("downSample")
        .Field<&Highlight::iteration>("iteration")
        .Field<&Highlight::isDirty>("isDirty", kDebug)
        .Field<&Highlight::highlighters>("highlighters", kDebug)
        .Field<&Highlight::outlinePrePassMat>("outlinePrePassMat", kDebug)
        .Field<&Highlight::outlineMat>("outlineMat", kDebug)
        .Field<&Highlight::renderTexture>("renderTexture", kDebug)
        .Field<&Highlight::commandBuffer>("commandBuffer", kDebug);

    Class<OutlineFeature::OutlineSettings>(reg, "OutlineFeature.OutlineSettings")
        .Field<&OutlineFeature::OutlineSettings::outlineMaterial>("outlineMaterial");
    Class<OutlineFeature>(reg, "OutlineFeature")
        .Constructor<[] { return std::make_shared<OutlineFeature>(); }>()
        .Field<&OutlineFeature::settings>("settings", kScript | kDebug)
        .Method<&OutlineFeature::Create>("Create");
    Class<DepthNormalFeature>(reg, "DepthNormalFeature")
        .Constructor<[] { return std::make_shared<DepthNormalFeature>(); }>()
        .Field<&DepthNormalFeature::depthNormalsMaterial>("depthNormalsMaterial", kDebug)
        .Method<&DepthNormalFeature::Create>("Create");

    Class<UICameraStack, engine::Behaviour>(reg, "UICameraStack")
        .StaticProperty<&UICameraStack::instance>("instance")
        .Field<&UICameraStack::uiCamera>("uiCamera", kDebug)
        .Method<&UICameraStack::StackUICamera>("StackUICamera")
        .Method<&UICameraStack::ChangeMainCameraOverlay>("ChangeMainCameraOverlay");

    Class<FpsCounter, engine::Behaviour>(reg, "FpsCounter")
        .Property<&FpsCounter::Fps>("Fps", kScript | kDebug)
        .Method<&FpsCounter::RenderFps>("RenderFps")
        .Field<&FpsCounter::_accum>("_accum", kInspect)
        .Field<&FpsCounter::_frames>("_frames", kInspect)
        .Field<&FpsCounter::_timeleft>("_timeleft", kInspect)
        .Field<&FpsCounter::_fps>("_fps", kInspect);
}

}  // namespace world
