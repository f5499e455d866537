/*
 * Renders a frame by writing a list of commands: OnFrameBegin empties the list, OnRender fills it
 * camera by camera, and OnFrameEnd ages the pool of temporary textures. RenderCamera is the
 * centre: it sets the current camera and target, gathers passes from the renderer's features, runs
 * them between its own draws and image effects, then restores the earlier state. Record and
 * Execute read that state, so their result depends on which render is under way. The class also
 * owns the player's render assets and finds shaders by name.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// A frame that records more than this is runaway code (a camera rendering itself, say): the rest is
// dropped with one warning.
constexpr size_t kMaxRecordsPerFrame = 200000;
// Nested camera renders (a camera rendered from another camera's image step) stop here.
constexpr int kMaxRenderDepth = 4;
// Frames a returned temporary stays in the pool unused before it is freed.
constexpr int kTemporaryLifetimeFrames = 15;

// Drops references to objects that are gone. remove_if keeps the rest in order, which CollectDraws
// and the camera sort rely on for ties.
template <class T>
void Compact(std::vector<Ref<T>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<T>& r) { return r.IsNull(); }), v.end());
}
}  // namespace

RenderSystem::RenderSystem() {
    // The engine's own shaders; content adds its shaders through Shader::Create.
    for (const char* name : {"Standard", "Hidden/DepthNormals", "Hidden/Blit"}) {
        Shader* s = Own(std::make_unique<Shader>(name, 1, 2000));
        AddShader(s);
    }
}

RenderSystem::~RenderSystem() = default;

// Creates the system on first use in a player, so callers that change something use this; null
// without a current player.
RenderSystem* RenderSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<RenderSystem>()) return s;
    return static_cast<RenderSystem*>(p->AdoptSystem(std::make_unique<RenderSystem>()));
}

// Does not create the system, so plain reads and destroy calls do not bring one into being.
RenderSystem* RenderSystem::Find() {
    Player* p = Player::Current();
    return p ? p->FindSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Release(Object* obj) {
    auto it = m_assets.find(obj);
    if (it == m_assets.end()) return;
    std::unique_ptr<Object> dying = std::move(it->second);
    m_assets.erase(it);
    // `dying` deletes the object here, after the map no longer names it.
}

Shader* RenderSystem::FindShader(std::string_view name) const {
    auto it = m_shaders.find(std::string(name));
    return it == m_shaders.end() ? nullptr : it->second.Get();
}

void RenderSystem::AddShader(Shader* s) {
    if (s) m_shaders[s->GetName()] = Ref<Shader>(s);
}

void RenderSystem::RemoveShader(Shader* s) {
    auto it = m_shaders.find(s->GetName());
    // The entry goes only if it still names this shader: after A and then B are added as "Glow",
    // removing A leaves B to be found.
    if (it != m_shaders.end() && it->second.Get() == s) m_shaders.erase(it);
}

void RenderSystem::Register(Camera* c) {
    m_cameras.emplace_back(c);
}

void RenderSystem::Register(Renderer* r) {
    m_renderers.emplace_back(r);
}

Camera* RenderSystem::renderingCamera() const {
    return m_rendering.Get();
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const auto& r : m_cameras)
        if (Camera* c = r.Get(); c && !c->IsDestroying()) out.push_back(c);
    return out;
}

// The pointers lead into the frame list, so they hold only until the next Record or OnFrameBegin.
std::vector<const RenderCommand*> RenderSystem::Records(RenderCommandType type) const {
    std::vector<const RenderCommand*> out;
    for (const RenderCommand& c : m_frame)
        if (c.type == type) out.push_back(&c);
    return out;
}

std::string RenderSystem::Describe() const {
    std::ostringstream s;
    for (const RenderCommand& c : m_frame)
        s << c.Describe() << '\n';
    return s.str();
}

void RenderSystem::Record(RenderCommand cmd) {
    if (m_frame.size() >= kMaxRecordsPerFrame) {
        // The marker entry takes the size from 200000 to 200001, so this test is true once per
        // frame and later calls drop their entry silently.
        if (m_frame.size() == kMaxRecordsPerFrame) {
            Debug::LogWarning("Render record full for this frame; further entries are dropped");
            m_frame.emplace_back();
            m_frame.back().name = "(record full)";
        }
        return;
    }
    // An entry that names no camera is given the one being rendered; outside RenderCamera there is
    // none.
    if (cmd.camera.IsNull()) cmd.camera = m_rendering;
    m_frame.push_back(std::move(cmd));
}

void RenderSystem::OnFrameBegin() {
    // Cleared at the start of a frame, not the end, so a frame's record can still be read after
    // OnRender.
    m_frame.clear();
}

void RenderSystem::OnRender() {
    Compact(m_cameras);
    Compact(m_renderers);
    std::vector<Camera*> bases;
    for (Camera* c : cameras())
        if (c->isActiveAndEnabled() && c->renderType() == CameraRenderType::Base) bases.push_back(c);
    // Cameras of equal depth keep their registration order: depths 1, -1, 1 draw as second, first,
    // third.
    std::stable_sort(bases.begin(), bases.end(),
                     [](Camera* a, Camera* b) { return a->depth() < b->depth(); });

    // Held as references because a camera's passes or image steps can destroy a camera still
    // waiting its turn.
    std::vector<Ref<Camera>> order(bases.begin(), bases.end());
    for (const Ref<Camera>& ref : order) {
        Camera* base = ref.Get();
        if (!base) continue;  // an image step destroyed it
        RenderCamera(base, nullptr, nullptr);
        // Remembers what was drawn for this base, so an overlay listed twice in the stack draws
        // once; the same overlay may still draw over another base.
        std::vector<Camera*> drawn{base};
        const std::vector<Ref<Camera>> stack = base->cameraStack();
        for (const Ref<Camera>& entry : stack) {
            Camera* c = entry.Get();
            if (!c || !c->isActiveAndEnabled() || c->renderType() != CameraRenderType::Overlay) continue;
            if (std::find(drawn.begin(), drawn.end(), c) != drawn.end()) continue;
            drawn.push_back(c);
            if (!ref.Get()) break;
            RenderCamera(c, ref.Get(), nullptr);
        }
    }
}

// A texture returned in frame 100 and not taken again is destroyed at the end of frame 115. One
// still in use is not aged out, and an entry whose texture was destroyed elsewhere is dropped
// here.
void RenderSystem::OnFrameEnd() {
    const int now = Time::frameCount();
    for (auto it = m_temps.begin(); it != m_temps.end();) {
        RenderTexture* rt = it->rt.Get();
        if (!rt) {
            it = m_temps.erase(it);
        } else if (!it->inUse && now - it->freeSince >= kTemporaryLifetimeFrames) {
            Object::DestroyImmediate(rt);
            it = m_temps.erase(it);
        } else {
            ++it;
        }
    }
}

RenderTexture* RenderSystem::GetTemporary(const RenderTargetDesc& in) {
    RenderTargetDesc desc = in;
    // The description is normalised before the search, so that a request for 0 x 0 in the default
    // format finds a pooled 1 x 1 ARGB32 texture instead of adding another.
    desc.width = std::max(1, desc.width);
    desc.height = std::max(1, desc.height);
    if (desc.colorFormat == RenderTextureFormat::Default) desc.colorFormat = RenderTextureFormat::ARGB32;
    if (desc.msaaSamples < 1) desc.msaaSamples = 1;
    for (Temp& t : m_temps) {
        RenderTexture* rt = t.rt.Get();
        if (rt && !t.inUse && rt->descriptor() == desc) {
            t.inUse = true;
            return rt;
        }
    }
    auto* rt = Own(std::make_unique<RenderTexture>(desc, "TempBuffer " + std::to_string(m_temps.size() + 1)));
    rt->m_temporary = true;
    m_temps.push_back({Ref<RenderTexture>(rt), true, 0});
    return rt;
}

void RenderSystem::ReleaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    for (Temp& t : m_temps) {
        if (t.rt.Get() != rt) continue;
        if (!t.inUse) {
            Debug::LogWarning("RenderTexture.ReleaseTemporary: " + rt->GetName() + " was already released");
            return;
        }
        t.inUse = false;
        t.freeSince = Time::frameCount();
        return;
    }
    Debug::LogWarning("RenderTexture.ReleaseTemporary: " + rt->GetName() + " is not a temporary; ignored");
}

// Gives back what commands took by id and did not release, so a pass that leaves out a release
// does not hold its texture beyond the camera's render.
void RenderSystem::ReleaseNamedTemporaries() {
    for (auto& [id, ref] : m_namedTemps)
        if (RenderTexture* rt = ref.Get()) ReleaseTemporary(rt);
    m_namedTemps.clear();
}

std::vector<RenderSystem::DrawItem> RenderSystem::CollectDraws(Camera* camera, int qmin, int qmax,
                                                               int layerMask) const {
    struct Keyed {
        DrawItem item;
        int queue;
        int sorting;
    };
    std::vector<Keyed> keyed;
    for (const auto& ref : m_renderers) {
        Renderer* r = ref.Get();
        if (!r || !r->isVisible()) continue;
        const int layer = r->gameObject()->layer();
        if (!(layerMask & (1 << layer))) continue;
        const std::vector<Material*> mats = r->sharedMaterials();
        // Each filled material slot is one draw, tested on its own queue, with the slot index as
        // the sub-mesh. A renderer with queues 2000 and 3000 thus gives sub-mesh 0 to the opaque
        // range and sub-mesh 1 to the transparent one.
        for (size_t i = 0; i < mats.size(); ++i) {
            Material* m = mats[i];
            if (!m) continue;  // an empty slot draws nothing
            const int q = m->renderQueue();
            if (q < qmin || q > qmax) continue;
            keyed.push_back({{r, m, static_cast<int>(i)}, q, r->sortingOrder()});
        }
    }
    (void)camera;
    // Queue, then sorting order, then creation order: the same scene always records the same way.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Sorting order only counts within a queue: queue 2000 with order 5 comes before queue
        // 2450 with order 0.
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.sorting < b.sorting;
    });
    std::vector<DrawItem> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.push_back(k.item);
    return out;
}

void RenderSystem::Execute(const CommandBuffer& cmd) {
    RenderCommand head;
    head.type = RenderCommandType::ExecuteCommandBuffer;
    head.name = cmd.name();
    Record(std::move(head));
    // Copy first: a command may not change the buffer, but the caller's buffer may be the one recorded.
    const std::vector<RenderCommand> commands = cmd.commands();
    for (const RenderCommand& c : commands) {
        switch (c.type) {
            case RenderCommandType::DrawRenderer:
                // A buffer recorded once may outlive a renderer it names: that draw is skipped.
                if (c.renderer.IsNull()) continue;
                break;
            case RenderCommandType::SetGlobalTexture:
                // Global textures belong to the whole system: RenderCamera does not put them back
                // as it does named temporaries.
                globalTextures[c.nameId] = c.source;
                break;
            case RenderCommandType::GetTemporaryRT: {
                RenderTargetDesc d = c.desc;
                // If either side is not positive, both are taken from the camera: 0 x 256 under a
                // 1280 x 720 camera becomes 1280 x 720. Without a camera the size is 1 x 1.
                if (d.width <= 0 || d.height <= 0) {
                    Camera* cam = m_rendering.Get();
                    d.width = cam ? cam->pixelWidth() : 1;
                    d.height = cam ? cam->pixelHeight() : 1;
                }
                auto it = m_namedTemps.find(c.nameId);
                // Taking an id again gives its old texture back first, so the pool may hand the
                // same one out again and the old one is not left marked in use.
                if (it != m_namedTemps.end()) {
                    if (RenderTexture* old = it->second.Get()) ReleaseTemporary(old);
                    m_namedTemps.erase(it);
                }
                if (RenderTexture* rt = GetTemporary(d)) {
                    rt->SetFilterMode(c.filter);
                    m_namedTemps[c.nameId] = Ref<RenderTexture>(rt);
                }
                break;
            }
            case RenderCommandType::ReleaseTemporaryRT: {
                auto it = m_namedTemps.find(c.nameId);
                if (it != m_namedTemps.end()) {
                    if (RenderTexture* rt = it->second.Get()) ReleaseTemporary(rt);
                    m_namedTemps.erase(it);
                }
                break;
            }
            default:
                break;
        }
        Record(c);
    }
}

// Runs Configure and Execute for one pass. An exception from either is logged and ends this pass
// only; what it recorded so far stays and the camera goes on.
void RenderSystem::RunPass(RenderPass& pass, Camera* camera, RenderingData& data, CommandBuffer& scratch) {
    RenderCommand head;
    head.type = RenderCommandType::PassBegin;
    head.name = pass.name;
    head.event = static_cast<int>(pass.renderPassEvent);
    Record(std::move(head));
    try {
        scratch.Clear();
        scratch.SetName(pass.name);
        // The same pass object can run again for other cameras and frames, so the choices of the
        // last Configure are dropped; a pass that makes none gets the camera target and no clear.
        pass.m_target = {};
        pass.m_clearFlags = kClearNone;
        pass.Configure(scratch, data.cameraTargetDesc);
        // Configure's commands run before the target is recorded, so a temporary taken there
        // exists by the time it is named as the target.
        if (scratch.sizeInCommands() > 0) Execute(scratch);
        if (!pass.m_target.IsNone()) {
            RenderCommand t;
            t.type = RenderCommandType::SetRenderTarget;
            t.target = pass.m_target;
            Record(std::move(t));
        }
        if (pass.m_clearFlags != kClearNone) {
            RenderCommand c;
            c.type = RenderCommandType::ClearRenderTarget;
            c.clearColor = (pass.m_clearFlags & kClearColor) != 0;
            c.clearDepth = (pass.m_clearFlags & kClearDepth) != 0;
            c.color = pass.m_clearColor;
            Record(std::move(c));
        }
        RenderContext ctx(camera);
        pass.Execute(ctx, data);
    } catch (const std::exception& e) {
        Debug::LogException("Exception in render pass " + pass.name + ": " + e.what());
    }
}

// Passes the camera's image through its components' effects in component order. Each step gets a
// source to read and a dest to write; the last gets a null dest, which stands for the camera's own
// target.
void RenderSystem::RunImageEffects(Camera* camera, const RenderTargetDesc& desc) {
    GameObject* go = camera->gameObject();
    if (!go) return;
    struct Step {
        Ref<Component> owner;
        CameraImageEffect* effect;
    };
    // Collected first, since an effect may add or remove components while it runs; owner tells
    // whether the component is still there.
    std::vector<Step> steps;
    for (const auto& c : go->components()) {
        auto* e = dynamic_cast<CameraImageEffect*>(c.get());
        if (!e || c->IsDestroying()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        steps.push_back({Ref<Component>(c.get()), e});
    }
    if (steps.empty()) return;
    RenderTexture* source = GetTemporary(desc);
    if (source) source->SetName("CameraImage");
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        RenderTexture* dest = last ? nullptr : GetTemporary(desc);
        Component* owner = steps[i].owner.Get();
        if (owner) {
            RenderCommand rec;
            rec.type = RenderCommandType::ImageEffect;
            rec.name = owner->GetName();
            rec.source = RenderTargetId::FromTexture(source);
            rec.target = dest ? RenderTargetId::FromTexture(dest) : m_currentTarget;
            Record(std::move(rec));
            try {
                steps[i].effect->OnRenderImage(source, dest);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("Exception in an image step of ") + camera->GetName() + ": " +
                                    e.what());
            }
        }
        // Returning source after each step lets the next one take it as dest, so three effects can
        // work with two textures: A to B, B to A, then A to the target.
        if (source) ReleaseTemporary(source);
        source = dest;
    }
    if (source) ReleaseTemporary(source);
}

void RenderSystem::RenderCamera(Camera* camera, Camera* base, Shader* replacement) {
    if (!camera) return;
    // The outermost render starts at depth 0, so four levels can be nested and a fifth is skipped.
    if (m_renderDepth >= kMaxRenderDepth) {
        Debug::LogWarning("Camera " + camera->GetName() +
                          " rendered from too deep inside another render; skipped");
        return;
    }
    const Ref<Camera> self(camera);
    const Ref<Camera> prevCamera = m_rendering;
    const RenderTargetId prevTarget = m_currentTarget;
    // A nested render starts with no named temporaries, so its ids cannot replace or release those
    // of the render around it; they are put back at the end.
    auto prevNamed = std::move(m_namedTemps);
    m_namedTemps.clear();
    ++m_renderDepth;
    m_rendering = self;
    m_currentTarget = camera->targetTexture() ? RenderTargetId::FromTexture(camera->targetTexture())
                                              : RenderTargetId::CameraTarget();

    RenderCommand begin;
    begin.type = RenderCommandType::CameraBegin;
    begin.baseCamera = Ref<Camera>(base);
    begin.target = m_currentTarget;
    begin.shader = Ref<Shader>(replacement);
    Record(std::move(begin));

    // A base camera clears its target; an overlay only the depth, so it draws over the base's image.
    {
        RenderCommand clear;
        clear.type = RenderCommandType::ClearRenderTarget;
        const CameraClearFlags flags = camera->clearFlags();
        clear.clearDepth = flags != CameraClearFlags::Nothing;
        clear.clearColor =
            !base && (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox);
        clear.color = camera->backgroundColor();
        Record(std::move(clear));
    }

    RenderingData data;
    data.camera = camera;
    data.cameraTargetDesc = {camera->pixelWidth(), camera->pixelHeight(), 24, RenderTextureFormat::ARGB32, 1};
    data.postProcessingEnabled = camera->renderPostProcessing();

    CameraRenderer renderer(camera);
    // A render with a replacement shader leaves out features, and so their passes, as well as
    // image effects; its draws carry the replacement instead.
    if (!replacement) {
        int index = camera->rendererIndex() >= 0 ? camera->rendererIndex() : defaultRenderer;
        if (index >= 0 && index < static_cast<int>(renderers.size())) {
            // A copy of the list, so a feature that adds to the renderers while being asked does
            // not break the loop.
            const auto features = renderers[static_cast<size_t>(index)].features;
            for (const auto& f : features) {
                if (!f || !f->isActive) continue;
                try {
                    f->AddRenderPasses(renderer, data);
                } catch (const std::exception& e) {
                    Debug::LogException("Exception in render feature " + f->name + ": " + e.what());
                }
            }
        }
    }
    std::vector<RenderPass*> passes = renderer.passes();
    std::stable_sort(passes.begin(), passes.end(), [](RenderPass* a, RenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    CommandBuffer scratch;
    size_t next = 0;
    // Runs the passes not yet run whose point is below the limit. The limits used below fall
    // halfway between named points: 175 lets BeforeRenderingPrePasses (150) run ahead of the depth
    // entry and leaves AfterRenderingPrePasses (200) for after it.
    auto runUntil = [&](int point) {
        while (next < passes.size() && static_cast<int>(passes[next]->renderPassEvent) < point && self.Get())
            RunPass(*passes[next++], camera, data, scratch);
    };
    auto draw = [&](int qmin, int qmax) {
        if (!self.Get()) return;
        for (const DrawItem& d : CollectDraws(camera, qmin, qmax, camera->cullingMask())) {
            RenderCommand c;
            c.type = RenderCommandType::DrawRenderer;
            c.renderer = Ref<Renderer>(d.renderer);
            c.material = Ref<Material>(d.material);
            c.subMesh = d.subMesh;
            c.shader = Ref<Shader>(replacement);
            Record(std::move(c));
        }
    };

    runUntil(175);
    if (self.Get() && (camera->depthTextureMode() & (kDepthTextureDepth | kDepthTextureDepthNormals))) {
        RenderCommand d;
        d.type = RenderCommandType::DrawRenderers;
        d.name = "CameraDepthTexture";
        Record(std::move(d));
    }
    runUntil(275);
    draw(0, 2500);
    // Runs points 300 to 450, so passes around the sky come between the opaque and transparent
    // draws.
    runUntil(475);
    draw(2501, INT_MAX);
    runUntil(575);
    if (self.Get() && !replacement) RunImageEffects(camera, data.cameraTargetDesc);
    runUntil(INT_MAX);
    // Cleanup is called even for a pass whose Configure or Execute threw, since it may have taken
    // something first; the loop stops early only once the camera is gone.
    for (RenderPass* p : passes) {
        if (!self.Get()) break;
        try {
            scratch.Clear();
            scratch.SetName(p->name);
            p->FrameCleanup(scratch);
            if (scratch.sizeInCommands() > 0) Execute(scratch);
        } catch (const std::exception& e) {
            Debug::LogException("Exception in render pass " + p->name + ": " + e.what());
        }
    }
    // Must come before m_namedTemps is restored, or it would release the outer render's
    // temporaries and lose track of this one's.
    ReleaseNamedTemporaries();

    RenderCommand end;
    end.type = RenderCommandType::CameraEnd;
    Record(std::move(end));

    m_namedTemps = std::move(prevNamed);
    m_rendering = prevCamera;
    m_currentTarget = prevTarget;
    --m_renderDepth;
}

}  // namespace engine
