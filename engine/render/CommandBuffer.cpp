/*
 * Stores rendering requests as plain records and formats them as text; nothing is drawn here. Each
 * recording method fills the fields its command type uses and appends to m_commands, so call order
 * is command order. Describe turns one record into a single line, with helpers that still give a
 * readable name when the object is gone. The pool recycles buffers through one process-wide list:
 * Release empties a buffer, and Get renames it and hands it out again.
 */
#include "engine/render/CommandBuffer.h"

#include <sstream>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new type that lacks a name. A value outside the enum falls through to "?".
const char* TypeName(RenderCommandType t) {
    switch (t) {
        case RenderCommandType::SetRenderTarget:
            return "SetRenderTarget";
        case RenderCommandType::ClearRenderTarget:
            return "ClearRenderTarget";
        case RenderCommandType::DrawRenderer:
            return "DrawRenderer";
        case RenderCommandType::Blit:
            return "Blit";
        case RenderCommandType::SetGlobalTexture:
            return "SetGlobalTexture";
        case RenderCommandType::GetTemporaryRT:
            return "GetTemporaryRT";
        case RenderCommandType::ReleaseTemporaryRT:
            return "ReleaseTemporaryRT";
        case RenderCommandType::BeginSample:
            return "BeginSample";
        case RenderCommandType::EndSample:
            return "EndSample";
        case RenderCommandType::CameraBegin:
            return "CameraBegin";
        case RenderCommandType::CameraEnd:
            return "CameraEnd";
        case RenderCommandType::ExecuteCommandBuffer:
            return "ExecuteCommandBuffer";
        case RenderCommandType::PassBegin:
            return "PassBegin";
        case RenderCommandType::ImageEffect:
            return "ImageEffect";
        case RenderCommandType::DrawRenderers:
            return "DrawRenderers";
        case RenderCommandType::StartMultiEye:
            return "StartMultiEye";
        case RenderCommandType::StopMultiEye:
            return "StopMultiEye";
    }
    return "?";
}

// A texture without a name is shown by its instance id, so two unnamed targets can still be told
// apart in a log.
std::string TargetName(const RenderTargetId& id) {
    switch (id.kind) {
        case RenderTargetId::Kind::None:
            return "none";
        case RenderTargetId::Kind::CameraTarget:
            return "camera";
        case RenderTargetId::Kind::Texture: {
            RenderTexture* t = id.texture.Get();
            return t ? "rt:" + (t->GetName().empty() ? std::to_string(t->GetInstanceID()) : t->GetName())
                     : "rt:destroyed";
        }
        case RenderTargetId::Kind::Property:
            return std::string(Shader::PropertyName(id.nameId));
    }
    return "?";
}

// A reference that was never set and one whose object is gone both read as "null", so describing
// an old record does not touch a dead object.
template <class T>
std::string NameOf(const Ref<T>& r) {
    T* o = r.Get();
    return o ? o->GetName() : "null";
}

}  // namespace

// Writes the parts shared by all types first, then those of the type, then any replacement shader.
// A blit from the camera target to a texture named Glow, with material Blur and pass 0, reads
// "Blit camera->rt:Glow mat=Blur pass=0".
std::string RenderCommand::Describe() const {
    std::ostringstream s;
    s << TypeName(type);
    // Other frame records carry the camera too; naming it only where its render begins avoids
    // repeating it on each line.
    if (!camera.IsNull() && type == RenderCommandType::CameraBegin) s << ' ' << NameOf(camera);
    if (!baseCamera.IsNull()) s << " over=" << NameOf(baseCamera);
    if (!name.empty()) s << ' ' << name;
    switch (type) {
        case RenderCommandType::DrawRenderer:
            s << ' ' << NameOf(renderer) << " mat=" << NameOf(material) << " pass=" << pass;
            // Sub-mesh 0 is the default and is left out to keep the common line short.
            if (subMesh) s << " sub=" << subMesh;
            break;
        case RenderCommandType::Blit:
        case RenderCommandType::ImageEffect:
            s << ' ' << TargetName(source) << "->" << TargetName(target);
            if (!material.IsNull()) s << " mat=" << NameOf(material) << " pass=" << pass;
            break;
        case RenderCommandType::SetRenderTarget:
        case RenderCommandType::CameraBegin:
            s << " target=" << TargetName(target);
            break;
        case RenderCommandType::ClearRenderTarget:
            s << (clearColor ? " color" : "") << (clearDepth ? " depth" : "");
            break;
        case RenderCommandType::SetGlobalTexture:
            s << ' ' << Shader::PropertyName(nameId) << '=' << TargetName(source);
            break;
        case RenderCommandType::GetTemporaryRT:
            s << ' ' << Shader::PropertyName(nameId) << ' ' << desc.width << 'x' << desc.height;
            break;
        case RenderCommandType::ReleaseTemporaryRT:
            s << ' ' << Shader::PropertyName(nameId);
            break;
        case RenderCommandType::PassBegin:
            s << " event=" << event;
            break;
        case RenderCommandType::DrawRenderers:
            if (!material.IsNull()) s << " override=" << NameOf(material);
            break;
        // The remaining types, such as BeginSample and CameraEnd, are covered by the type and name
        // already written.
        default:
            break;
    }
    if (!shader.IsNull()) s << " replacement=" << NameOf(shader);
    return s.str();
}

void CommandBuffer::SetRenderTarget(RenderTargetId target) {
    RenderCommand c;
    c.type = RenderCommandType::SetRenderTarget;
    c.target = target;
    // The local record is finished with, so moving it spares a copy of its string and references.
    m_commands.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color color) {
    RenderCommand c;
    c.type = RenderCommandType::ClearRenderTarget;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = color;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(Renderer* renderer, Material* material, int subMesh, int pass) {
    RenderCommand c;
    c.type = RenderCommandType::DrawRenderer;
    // The raw pointers are wrapped in Ref because the buffer may run long after recording, when
    // the object may no longer exist.
    c.renderer = Ref<Renderer>(renderer);
    c.material = Ref<Material>(material);
    c.subMesh = subMesh;
    c.pass = pass;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::Blit(RenderTargetId source, RenderTargetId target, Material* material, int pass) {
    RenderCommand c;
    c.type = RenderCommandType::Blit;
    c.source = source;
    c.target = target;
    // A null material stays a null reference, which is how a plain copy is told from a draw
    // through a material.
    c.material = Ref<Material>(material);
    c.pass = pass;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(std::string_view name, RenderTargetId value) {
    // The name is resolved while recording, so both overloads leave the same command and replay
    // needs no name lookup.
    SetGlobalTexture(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalTexture(int nameId, RenderTargetId value) {
    RenderCommand c;
    c.type = RenderCommandType::SetGlobalTexture;
    c.nameId = nameId;
    // The value goes into source, not target, because the texture is read from; Describe looks for
    // it there.
    c.source = value;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::GetTemporaryRT(int nameId, const RenderTargetDesc& desc, FilterMode filter) {
    RenderCommand c;
    c.type = RenderCommandType::GetTemporaryRT;
    c.nameId = nameId;
    c.desc = desc;
    c.filter = filter;
    // The id is stored both as nameId and as a target, so code that handles targets can use this
    // record without a special case. ReleaseTemporaryRT does the same.
    c.target = RenderTargetId::FromId(nameId);
    m_commands.push_back(std::move(c));
}

void CommandBuffer::GetTemporaryRT(int nameId, int w, int h, int depth, FilterMode filter) {
    // Goes through the desc overload so that both forms record alike; the format is fixed to
    // Default here.
    GetTemporaryRT(nameId, RenderTargetDesc{w, h, depth, RenderTextureFormat::Default, 1}, filter);
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
    RenderCommand c;
    c.type = RenderCommandType::ReleaseTemporaryRT;
    c.nameId = nameId;
    c.target = RenderTargetId::FromId(nameId);
    m_commands.push_back(std::move(c));
}

// Samples are not checked for pairing, so the caller must close each one with EndSample under the
// same name.
void CommandBuffer::BeginSample(std::string_view name) {
    RenderCommand c;
    c.type = RenderCommandType::BeginSample;
    c.name = name;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::EndSample(std::string_view name) {
    RenderCommand c;
    c.type = RenderCommandType::EndSample;
    c.name = name;
    m_commands.push_back(std::move(c));
}

namespace {
// Leaving the list alive until the process ends lets a buffer released during static destruction
// still find it. It has no lock, so Get and Release must not run at the same time on different
// threads.
std::vector<std::shared_ptr<CommandBuffer>>& FreeBuffers() {
    static auto* v = new std::vector<std::shared_ptr<CommandBuffer>>;  // never destroyed
    return *v;
}
}  // namespace

std::shared_ptr<CommandBuffer> CommandBufferPool::Get(std::string name) {
    auto& free = FreeBuffers();
    if (free.empty()) return std::make_shared<CommandBuffer>(std::move(name));
    // Takes the most recently released buffer. Release has already cleared its commands, so only
    // the name needs replacing.
    std::shared_ptr<CommandBuffer> b = std::move(free.back());
    free.pop_back();
    b->SetName(std::move(name));
    return b;
}

void CommandBufferPool::Release(std::shared_ptr<CommandBuffer>& buffer) {
    if (!buffer) return;
    // Clearing comes before the ownership test, so anyone else holding this buffer sees it emptied
    // too. Only a sole owner's buffer enters the list; otherwise the next Get could hand out one
    // that is still in use. With 32 buffers waiting, a further one is dropped.
    buffer->Clear();
    auto& free = FreeBuffers();
    // A handful is plenty: passes give theirs back within the frame.
    if (free.size() < 32 && buffer.use_count() == 1) free.push_back(std::move(buffer));
    // The pointer is already null if the buffer was moved into the list; this covers the case
    // where it was not kept.
    buffer.reset();
}

}  // namespace engine
