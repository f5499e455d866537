// Pluggable passes: features of a pipeline renderer add passes to each camera's frame at set points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class CommandBuffer;
class Material;

/// Where in a camera's frame a pass runs. The camera's own work sits between these points: shadows
/// between 50 and 100, the depth prepass between 150 and 200, opaque objects between 250 and 300, the sky
/// between 350 and 400, transparent objects between 450 and 500, image effects between 550 and 600.
/// Passes of one point run in the order they were enqueued.
enum class RenderPassEvent : int32_t {
    BeforeRendering = 0,
    BeforeRenderingShadows = 50,
    AfterRenderingShadows = 100,
    BeforeRenderingPrePasses = 150,
    AfterRenderingPrePasses = 200,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    AfterRenderingSkybox = 400,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

/// What a pass knows of the camera it renders for.
struct RenderingData {
    Camera* camera = nullptr;
    RenderTargetDesc cameraTargetDesc;  ///< the camera target's size and format
    bool isStereo = false;              ///< a multi-eye camera (never on this device)
    bool postProcessingEnabled = false;
};

/// Which objects a pass draws: a render queue range (inclusive) and layers.
struct FilteringSettings {
    int renderQueueMin = 0;
    int renderQueueMax = 5000;
    int layerMask = -1;
    uint32_t renderingLayerMask = 0xffffffffu;
    bool excludeMotionVectorObjects = false;

    static FilteringSettings Opaque() { return {0, 2500}; }
    static FilteringSettings Transparent() { return {2501, 5000}; }
};

/// How a pass draws them: the shader tag it selects, and a material that replaces theirs.
struct DrawingSettings {
    std::string shaderTag;
    Material* overrideMaterial = nullptr;
    int overrideMaterialPass = 0;
};

/// Given to a pass's Execute: runs command buffers and filtered draws into the frame's record.
class RenderContext {
public:
    explicit RenderContext(Camera* camera) : m_camera(camera) {}
    void ExecuteCommandBuffer(const CommandBuffer& cmd);
    /// Draws the camera's visible renderers that pass the filter, with the settings' override material.
    void DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering);
    void StartMultiEye();
    void StopMultiEye();
    Camera* camera() const { return m_camera; }

private:
    Camera* m_camera;
};

enum ClearFlag : int32_t {
    kClearNone = 0,
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7
};

/// A pass. The camera's renderer calls, for each enqueued pass in event order, Configure then Execute, and
/// FrameCleanup for every pass once the camera is done.
class RenderPass {
public:
    virtual ~RenderPass() = default;

    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
    /// Shown in the frame record.
    std::string name = "RenderPass";

    /// Before Execute: take temporaries, choose the target and clear (ConfigureTarget, ConfigureClear).
    virtual void Configure(CommandBuffer& /*cmd*/, const RenderTargetDesc& /*cameraTargetDesc*/) {}
    virtual void Execute(RenderContext& context, RenderingData& data) = 0;
    /// After the camera's frame: release what Configure or Execute took.
    virtual void FrameCleanup(CommandBuffer& /*cmd*/) {}

    void ConfigureTarget(RenderTargetId color) { m_target = color; }
    void ConfigureClear(int clearFlags, Color color) {
        m_clearFlags = clearFlags;
        m_clearColor = color;
    }

private:
    friend class RenderSystem;
    RenderTargetId m_target;  // none: the camera target
    int m_clearFlags = kClearNone;
    Color m_clearColor;
};

class CameraRenderer;

/// A feature of a pipeline renderer: made once (Create), then asked once per camera and frame to enqueue
/// its passes.
class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    std::string name;
    bool isActive = true;
    virtual void Create() = 0;
    virtual void AddRenderPasses(CameraRenderer& renderer, RenderingData& data) = 0;
};

/// The renderer of one camera for one frame, as features see it.
class CameraRenderer {
public:
    explicit CameraRenderer(Camera* camera) : m_camera(camera) {}
    /// Queues a pass for this camera's frame; the pass must outlive the frame (features own theirs).
    void EnqueuePass(RenderPass* pass);
    RenderTargetId cameraColorTarget() const { return RenderTargetId::CameraTarget(); }
    RenderTargetId cameraDepthTarget() const { return RenderTargetId::CameraTarget(); }
    Camera* camera() const { return m_camera; }
    const std::vector<RenderPass*>& passes() const { return m_passes; }

private:
    Camera* m_camera;
    std::vector<RenderPass*> m_passes;
};

}  // namespace engine
