// The pipeline's settings: its list of renderers (each with its features) and the shadow distance.
#pragma once

#include <memory>
#include <string>

namespace engine {

class RenderFeature;

/// Per player. A camera uses the renderer at its rendererIndex, or the default one; a pipeline without
/// renderers draws cameras with no features.
class RenderPipeline {
public:
    /// Adds a renderer; answers its index.
    static int AddRenderer(std::string name);
    static int rendererCount();
    /// The renderer's name, empty for an index out of range.
    static std::string rendererName(int index);
    /// Adds a feature to a renderer and calls its Create. False (logged) for a bad index or null feature.
    static bool AddFeature(int rendererIndex, std::shared_ptr<RenderFeature> feature);
    /// Renderer used by cameras whose rendererIndex is -1; default 0.
    static int defaultRendererIndex();
    static void SetDefaultRendererIndex(int index);
    /// World units; default 50; negatives read as 0.
    static float shadowDistance();
    static void SetShadowDistance(float distance);
};

}  // namespace engine
