// Recorded rendering commands: what code asks the renderer to do, and (the same records) what the
// recording renderer did in a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class Material;
class Renderer;
class Shader;

enum class RenderCommandType : int32_t {
    // Commands a buffer holds.
    SetRenderTarget = 0,     ///< target
    ClearRenderTarget = 1,   ///< clearColor, clearDepth, color
    DrawRenderer = 2,        ///< renderer, material, subMesh, pass (-1: every pass)
    Blit = 3,                ///< source -> target, material and pass (no material: a plain copy)
    SetGlobalTexture = 4,    ///< nameId <- source
    GetTemporaryRT = 5,      ///< nameId, desc, filter
    ReleaseTemporaryRT = 6,  ///< nameId
    BeginSample = 7,         ///< name
    EndSample = 8,           ///< name
    // Only in frame records.
    CameraBegin = 20,           ///< camera, baseCamera (for an overlay), target, replacement shader
    CameraEnd = 21,             ///< camera
    ExecuteCommandBuffer = 22,  ///< name of the buffer; its commands follow
    PassBegin = 23,             ///< name of the pass, event
    ImageEffect = 24,           ///< source -> target through the component at `name`
    DrawRenderers = 25,         ///< a pass's filtered draw: name = shader tag, material = override
    StartMultiEye = 26,
    StopMultiEye = 27,
};

/// One command, or one entry of a frame record. Fields not used by a type keep their defaults.
struct RenderCommand {
    RenderCommandType type = RenderCommandType::SetRenderTarget;
    std::string name;
    Ref<Camera> camera;      ///< frame records: the camera rendering (null outside a camera)
    Ref<Camera> baseCamera;  ///< CameraBegin of an overlay camera: the base camera it draws on
    Ref<Renderer> renderer;
    Ref<Material> material;
    Ref<Shader> shader;  ///< replacement shader of a camera render
    int pass = -1;
    int subMesh = 0;
    int nameId = 0;
    int event = 0;  ///< PassBegin: the pass's RenderPassEvent
    RenderTargetId target;
    RenderTargetId source;
    RenderTargetDesc desc;
    FilterMode filter = FilterMode::Point;
    bool clearColor = false;
    bool clearDepth = false;
    Color color;

    /// One line for logs and failing tests: "DrawRenderer cube mat=Red pass=-1".
    std::string Describe() const;
};

/// A list of commands to run later, as many times as wanted (Graphics::ExecuteCommandBuffer or a render
/// pass's context). Shared as std::shared_ptr; CommandBufferPool lends short-lived ones.
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::vector<RenderCommand>& commands() const { return m_commands; }
    int sizeInCommands() const { return static_cast<int>(m_commands.size()); }
    void Clear() { m_commands.clear(); }

    void SetRenderTarget(RenderTargetId target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    /// Draws one renderer with a material (sub-mesh and pass; pass -1 draws every pass).
    void DrawRenderer(Renderer* renderer, Material* material, int subMesh = 0, int pass = -1);
    /// Copies source into target, through the material's pass when a material is given.
    void Blit(RenderTargetId source, RenderTargetId target, Material* material = nullptr, int pass = -1);
    void SetGlobalTexture(std::string_view name, RenderTargetId value);
    void SetGlobalTexture(int nameId, RenderTargetId value);
    /// A temporary target known by nameId until ReleaseTemporaryRT or the end of the camera's render.
    void GetTemporaryRT(int nameId, const RenderTargetDesc& desc, FilterMode filter = FilterMode::Point);
    void GetTemporaryRT(int nameId, int width, int height, int depthBufferBits = 0,
                        FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int nameId);
    void BeginSample(std::string_view name);
    void EndSample(std::string_view name);

private:
    std::string m_name;
    std::vector<RenderCommand> m_commands;
};

/// Lends command buffers for one use (a pass takes one, executes it and gives it back).
class CommandBufferPool {
public:
    static std::shared_ptr<CommandBuffer> Get(std::string name = {});
    /// Clears the buffer and keeps it for the next Get; resets the caller's pointer.
    static void Release(std::shared_ptr<CommandBuffer>& buffer);
};

}  // namespace engine
