/*
 * Gives static access to the renderer list, default index and shadow distance kept in the current
 * player's RenderSystem. Changes go through Get, which creates the system when needed; reads go
 * through Find, which does not, and fall back to fixed answers. A renderer is added before its
 * features, since AddFeature needs the index AddRenderer returned.
 */
#include "engine/render/RenderPipeline.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int RenderPipeline::AddRenderer(std::string name) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return -1;
    rs->renderers.push_back({std::move(name), {}});
    return static_cast<int>(rs->renderers.size()) - 1;
}

int RenderPipeline::rendererCount() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? static_cast<int>(rs->renderers.size()) : 0;
}

std::string RenderPipeline::rendererName(int index) {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs || index < 0 || index >= static_cast<int>(rs->renderers.size())) return {};
    return rs->renderers[static_cast<size_t>(index)].name;
}

bool RenderPipeline::AddFeature(int index, std::shared_ptr<RenderFeature> feature) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs || !feature || index < 0 || index >= static_cast<int>(rs->renderers.size())) {
        Debug::LogError("RenderPipeline.AddFeature: no such renderer or no feature");
        return false;
    }
    // Create runs before the feature joins the list, so a feature whose Create throws is not
    // added.
    feature->Create();
    rs->renderers[static_cast<size_t>(index)].features.push_back(std::move(feature));
    return true;
}

int RenderPipeline::defaultRendererIndex() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->defaultRenderer : 0;
}

void RenderPipeline::SetDefaultRendererIndex(int index) {
    // The index is stored unchecked; RenderCamera tests the range later, and one outside it draws
    // without features.
    if (RenderSystem* rs = RenderSystem::Get()) rs->defaultRenderer = index;
}

float RenderPipeline::shadowDistance() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->shadowDistance : 50.f;
}

void RenderPipeline::SetShadowDistance(float d) {
    // Written as d > 0 so that NaN becomes 0 too.
    if (RenderSystem* rs = RenderSystem::Get()) rs->shadowDistance = d > 0 ? d : 0.f;
}

}  // namespace engine
