// The recording renderer: one per player. It owns the render assets (shaders, materials, textures,
// meshes), renders every base camera and its overlay stack in the frame's render step, and records what it
// drew so tests can assert it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class Renderer;
class RenderFeature;
class RenderTexture;
class Shader;

class RenderSystem final : public FrameSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static RenderSystem* Get();
    /// The current player's system when it exists; never makes one.
    static RenderSystem* Find();

    int Order() const override { return 100; }
    void OnFrameBegin() override;
    void OnRender() override;
    void OnFrameEnd() override;

    /// What was rendered in the current frame so far (after Player::Step: the whole last frame). The
    /// record is emptied at the start of each frame.
    const std::vector<RenderCommand>& frame() const { return m_frame; }
    /// The entries of one type, in order.
    std::vector<const RenderCommand*> Records(RenderCommandType type) const;
    /// The frame record, one entry per line.
    std::string Describe() const;

    // Render assets, owned here until Object::Destroy or the player's end.
    template <class T>
    T* Own(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        m_assets.emplace(raw, std::move(obj));
        return raw;
    }
    void Release(Object* obj);
    Shader* FindShader(std::string_view name) const;
    void AddShader(Shader* shader);
    void RemoveShader(Shader* shader);

    void Register(Camera* camera);
    void Register(Renderer* renderer);
    /// Live cameras in creation order.
    std::vector<Camera*> cameras() const;

    // Pipeline settings (RenderPipeline reads and writes these).
    struct RendererData {
        std::string name;
        std::vector<std::shared_ptr<RenderFeature>> features;
    };
    std::vector<RendererData> renderers;
    int defaultRenderer = 0;
    float shadowDistance = 50;

    // Global shader values.
    std::unordered_map<int, RenderTargetId> globalTextures;
    std::unordered_map<int, float> globalFloats;

    // Temporaries.
    RenderTexture* GetTemporary(const RenderTargetDesc& desc);
    void ReleaseTemporary(RenderTexture* rt);
    int temporaryCount() const { return static_cast<int>(m_temps.size()); }

    /// Renders one camera now (the frame's render and Camera::Render use this). base: the base camera of
    /// an overlay; replacement: a shader that replaces every material.
    void RenderCamera(Camera* camera, Camera* base, Shader* replacement);
    /// Runs a command buffer into the record, for the camera being rendered (if any).
    void Execute(const CommandBuffer& cmd);
    /// Adds an entry to the record, stamped with the camera being rendered.
    void Record(RenderCommand cmd);
    /// The visible renderers a camera draws, in draw order, filtered by queue (inclusive) and layers.
    struct DrawItem {
        Renderer* renderer;
        Material* material;
        int subMesh;
    };
    std::vector<DrawItem> CollectDraws(Camera* camera, int queueMin, int queueMax, int layerMask) const;
    Camera* renderingCamera() const;
    /// The target `nullptr`-destinations mean inside the camera being rendered.
    RenderTargetId currentTarget() const { return m_currentTarget; }

private:
    void RunPass(RenderPass& pass, Camera* camera, RenderingData& data, CommandBuffer& scratch);
    void RunImageEffects(Camera* camera, const RenderTargetDesc& desc);
    void ReleaseNamedTemporaries();

    std::unordered_map<Object*, std::unique_ptr<Object>> m_assets;
    std::unordered_map<std::string, Ref<Shader>> m_shaders;
    std::vector<Ref<Camera>> m_cameras;
    std::vector<Ref<Renderer>> m_renderers;
    std::vector<RenderCommand> m_frame;
    struct Temp {
        Ref<RenderTexture> rt;
        bool inUse = false;
        int freeSince = 0;  // frame count when it was given back
    };
    std::vector<Temp> m_temps;
    std::unordered_map<int, Ref<RenderTexture>> m_namedTemps;  // GetTemporaryRT by name id
    Ref<Camera> m_rendering;
    RenderTargetId m_currentTarget = RenderTargetId::CameraTarget();
    int m_renderDepth = 0;
};

}  // namespace engine
