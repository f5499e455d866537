// Script and template view of cameras, the screen, materials, shaders, textures, meshes, renderers and
// command buffers.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

namespace {
std::vector<Camera*> Stack(const Camera& c) {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : c.cameraStack())
        if (Camera* cam = r.Get()) out.push_back(cam);
    return out;
}
}  // namespace

void RegisterRenderTypes(script::TypeRegistry& reg) {
    using namespace script;

    Static(reg, "Screen")
        .StaticProperty<&Screen::width>("width")
        .StaticProperty<&Screen::height>("height")
        .StaticProperty<&Screen::dpi>("dpi")
        .StaticMethod<&Screen::SetResolution>("SetResolution");

    Enum<CameraRenderType>(reg, "CameraRenderType")
        .Value("Base", CameraRenderType::Base)
        .Value("Overlay", CameraRenderType::Overlay);
    Enum<CameraClearFlags>(reg, "CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    Enum<RenderTextureFormat>(reg, "RenderTextureFormat")
        .Value("ARGB32", RenderTextureFormat::ARGB32)
        .Value("Depth", RenderTextureFormat::Depth)
        .Value("ARGBHalf", RenderTextureFormat::ARGBHalf)
        .Value("RGB565", RenderTextureFormat::RGB565)
        .Value("Default", RenderTextureFormat::Default)
        .Value("RFloat", RenderTextureFormat::RFloat);
    Enum<FilterMode>(reg, "FilterMode")
        .Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
    Enum<ParticleRenderMode>(reg, "ParticleSystemRenderMode")
        .Value("Billboard", ParticleRenderMode::Billboard)
        .Value("Stretch", ParticleRenderMode::Stretch)
        .Value("HorizontalBillboard", ParticleRenderMode::HorizontalBillboard)
        .Value("VerticalBillboard", ParticleRenderMode::VerticalBillboard)
        .Value("Mesh", ParticleRenderMode::Mesh);

    Class<Shader, Object>(reg, "Shader")
        .StaticMethod<[](std::string_view n) { return Shader::Find(n); }>("Find")
        .StaticMethod<[](std::string_view n) { return Shader::PropertyToID(n); }>("PropertyToID")
        .StaticMethod<[](std::string_view n, RenderTexture* t) {
            Shader::SetGlobalTexture(n, RenderTargetId::FromTexture(t));
        }>("SetGlobalTexture")
        .StaticMethod<[](std::string_view n, float v) { Shader::SetGlobalFloat(n, v); }>("SetGlobalFloat")
        .StaticMethod<[](std::string_view n) { return Shader::GetGlobalFloat(n); }>("GetGlobalFloat")
        .Property<&Shader::isSupported>("isSupported", kScript | kDebug)
        .Property<&Shader::passCount>("passCount", kScript | kDebug)
        .Property<&Shader::renderQueue>("renderQueue", kScript | kDebug);

    Class<Texture, Object>(reg, "Texture")
        .Property<&Texture::width>("width", kScript | kDebug)
        .Property<&Texture::height>("height", kScript | kDebug)
        .Property<&Texture::filterMode, &Texture::SetFilterMode>("filterMode", kScript | kDebug);
    Class<Texture2D, Texture>(reg, "Texture2D")
        .Constructor<[](int w, int h) { return Texture2D::Create(w, h); }>();
    Class<RenderTexture, Texture>(reg, "RenderTexture")
        .Constructor<[](int w, int h, std::optional<int> depth, std::optional<RenderTextureFormat> f) {
            return RenderTexture::Create(w, h, depth.value_or(0), f.value_or(RenderTextureFormat::ARGB32));
        }>()
        .StaticMethod<[](int w, int h, std::optional<int> depth, std::optional<RenderTextureFormat> f) {
            return RenderTexture::GetTemporary(w, h, depth.value_or(0),
                                               f.value_or(RenderTextureFormat::Default));
        }>("GetTemporary")
        .StaticMethod<[](RenderTexture* rt) { RenderTexture::ReleaseTemporary(rt); }>("ReleaseTemporary")
        .Property<&RenderTexture::depth>("depth", kScript | kDebug)
        .Property<&RenderTexture::format>("format", kScript | kDebug);

    Class<Material, Object>(reg, "Material")
        .Constructor<[](Shader* s) { return Material::Create(s); }>()
        .Constructor<[](Material& source) { return Material::Copy(&source); }>()
        .Property<&Material::shader, &Material::SetShader>("shader", kScript | kDebug)
        .Property<&Material::renderQueue, &Material::SetRenderQueue>("renderQueue", kScript | kDebug)
        .Property<&Material::passCount>("passCount", kScript | kDebug)
        .Property<[](const Material& m) { return m.color(); }, [](Material& m, Color c) { m.SetColor(c); }>(
            "color", kScript | kDebug)
        .Property<&Material::mainTexture, &Material::SetMainTexture>("mainTexture", kScript | kDebug)
        .Method<[](const Material& m, std::string_view n) { return m.HasProperty(n); }>("HasProperty")
        .Method<[](Material& m, std::string_view n, float v) { m.SetFloat(n, v); }>("SetFloat")
        .Method<[](Material& m, int id, float v) { m.SetFloat(id, v); }>("SetFloat")
        .Method<[](const Material& m, std::string_view n) { return m.GetFloat(n); }>("GetFloat")
        .Method<[](const Material& m, int id) { return m.GetFloat(id); }>("GetFloat")
        .Method<[](Material& m, std::string_view n, int v) { m.SetInt(n, v); }>("SetInt")
        .Method<[](const Material& m, std::string_view n) { return m.GetInt(n); }>("GetInt")
        .Method<[](Material& m, std::string_view n, Color v) { m.SetColor(n, v); }>("SetColor")
        .Method<[](Material& m, int id, Color v) { m.SetColor(id, v); }>("SetColor")
        .Method<[](const Material& m, std::string_view n) { return m.GetColor(n); }>("GetColor")
        .Method<[](const Material& m, int id) { return m.GetColor(id); }>("GetColor")
        .Method<[](Material& m, std::string_view n, Vector4 v) { m.SetVector(n, v); }>("SetVector")
        .Method<[](const Material& m, std::string_view n) { return m.GetVector(n); }>("GetVector")
        .Method<[](Material& m, std::string_view n, Texture* t) { m.SetTexture(n, t); }>("SetTexture")
        .Method<[](Material& m, int id, Texture* t) { m.SetTexture(id, t); }>("SetTexture")
        .Method<[](const Material& m, std::string_view n) { return m.GetTexture(n); }>("GetTexture")
        .Method<[](Material& m, const Material& other) { m.CopyPropertiesFrom(other); }>(
            "CopyPropertiesFromMaterial");

    Class<Mesh, Object>(reg, "Mesh")
        .Constructor<[] { return Mesh::Create(); }>()
        .Property<&Mesh::vertices, &Mesh::SetVertices>("vertices", kScript | kDebug)
        .Property<&Mesh::triangles, [](Mesh& m, std::vector<int> t) { m.SetTriangles(std::move(t)); }>(
            "triangles", kScript | kDebug)
        .Property<&Mesh::colors32, [](Mesh& m, std::vector<Color32> c) { m.SetColors32(std::move(c)); }>(
            "colors32", kScript | kDebug)
        .Property<&Mesh::uv, [](Mesh& m, std::vector<Vector2> uv) { m.SetUVs(std::move(uv)); }>(
            "uv", kScript | kDebug)
        .Property<&Mesh::vertexCount>("vertexCount", kScript | kDebug)
        .Method<[](Mesh& m, std::optional<bool> keep) { m.Clear(keep.value_or(true)); }>("Clear")
        .Method<&Mesh::MarkDynamic>("MarkDynamic");
    Class<MeshFilter, Component>(reg, "MeshFilter").Property<&MeshFilter::mesh, &MeshFilter::SetMesh>("mesh");

    Class<Renderer, Component>(reg, "Renderer")
        .Property<&Renderer::enabled, &Renderer::SetEnabled>("enabled")
        .Property<&Renderer::isVisible>("isVisible", kScript | kDebug)
        .Property<&Renderer::sharedMaterial, &Renderer::SetSharedMaterial>("sharedMaterial")
        .Property<&Renderer::sharedMaterials, &Renderer::SetSharedMaterials>("sharedMaterials")
        .Property<[](Renderer& r) { return r.material(); },
                  [](Renderer& r, Material* m) { r.SetMaterial(m); }>("material", kScript | kDebug)
        .Property<[](Renderer& r) { return r.materials(); },
                  [](Renderer& r, std::vector<Material*> m) { r.SetSharedMaterials(m); }>("materials",
                                                                                          kScript | kDebug)
        .Property<&Renderer::sortingOrder, &Renderer::SetSortingOrder>("sortingOrder");
    Class<MeshRenderer, Renderer>(reg, "MeshRenderer");
    Class<SkinnedMeshRenderer, Renderer>(reg, "SkinnedMeshRenderer")
        .Property<&SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh>("sharedMesh");
    Class<LineRenderer, Renderer>(reg, "LineRenderer")
        .Property<&LineRenderer::positionCount, &LineRenderer::SetPositionCount>("positionCount")
        .Property<&LineRenderer::startWidth, &LineRenderer::SetStartWidth>("startWidth")
        .Property<&LineRenderer::endWidth, &LineRenderer::SetEndWidth>("endWidth")
        .Property<&LineRenderer::startColor, &LineRenderer::SetStartColor>("startColor")
        .Property<&LineRenderer::endColor, &LineRenderer::SetEndColor>("endColor")
        .Property<&LineRenderer::useWorldSpace, &LineRenderer::SetUseWorldSpace>("useWorldSpace")
        .Property<&LineRenderer::loop, &LineRenderer::SetLoop>("loop")
        .Method<&LineRenderer::SetPosition>("SetPosition")
        .Method<&LineRenderer::GetPosition>("GetPosition")
        .Method<[](LineRenderer& l, std::vector<Vector3> p) { l.SetPositions(std::move(p)); }>(
            "SetPositions");
    Class<ParticleSystemRenderer, Renderer>(reg, "ParticleSystemRenderer")
        .Property<&ParticleSystemRenderer::renderMode, &ParticleSystemRenderer::SetRenderMode>("renderMode")
        .Property<&ParticleSystemRenderer::lengthScale, &ParticleSystemRenderer::SetLengthScale>(
            "lengthScale")
        .Property<&ParticleSystemRenderer::velocityScale, &ParticleSystemRenderer::SetVelocityScale>(
            "velocityScale");

    Enum<LightType>(reg, "LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point);
    Class<Light, Behaviour>(reg, "Light")
        .Property<&Light::type, &Light::SetType>("type")
        .Property<&Light::color, &Light::SetColor>("color")
        .Property<&Light::intensity, &Light::SetIntensity>("intensity")
        .Property<&Light::range, &Light::SetRange>("range")
        .Property<&Light::castsShadows, &Light::SetCastsShadows>("castsShadows");

    {
        auto anchor = Enum<TextAnchor>(reg, "TextAnchor");
        const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                               "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
        for (int i = 0; i <= static_cast<int>(TextAnchor::LowerRight); ++i)
            anchor.Value(names[i], static_cast<TextAnchor>(i));
    }
    Class<TextMesh, Component>(reg, "TextMesh")
        .Property<&TextMesh::text, &TextMesh::SetText>("text")
        .Property<&TextMesh::fontSize, &TextMesh::SetFontSize>("fontSize")
        .Property<&TextMesh::characterSize, &TextMesh::SetCharacterSize>("characterSize")
        .Property<&TextMesh::color, &TextMesh::SetColor>("color")
        .Property<&TextMesh::anchor, &TextMesh::SetAnchor>("anchor");

    Class<Camera, Behaviour>(reg, "Camera")
        .StaticProperty<&Camera::main>("main")
        .StaticProperty<&Camera::allCameras>("allCameras")
        .Property<&Camera::fieldOfView, &Camera::SetFieldOfView>("fieldOfView")
        .Property<&Camera::orthographic, &Camera::SetOrthographic>("orthographic")
        .Property<&Camera::orthographicSize, &Camera::SetOrthographicSize>("orthographicSize")
        .Property<&Camera::nearClipPlane, &Camera::SetNearClipPlane>("nearClipPlane")
        .Property<&Camera::farClipPlane, &Camera::SetFarClipPlane>("farClipPlane")
        .Property<&Camera::aspect, &Camera::SetAspect>("aspect", kScript | kDebug)
        .Property<&Camera::rect, &Camera::SetRect>("rect")
        .Property<&Camera::pixelRect>("pixelRect", kScript | kDebug)
        .Property<&Camera::pixelWidth>("pixelWidth", kScript | kDebug)
        .Property<&Camera::pixelHeight>("pixelHeight", kScript | kDebug)
        .Property<&Camera::depth, &Camera::SetDepth>("depth")
        .Property<&Camera::cullingMask, &Camera::SetCullingMask>("cullingMask")
        .Property<&Camera::clearFlags, &Camera::SetClearFlags>("clearFlags")
        .Property<&Camera::backgroundColor, &Camera::SetBackgroundColor>("backgroundColor")
        .Property<&Camera::targetTexture, &Camera::SetTargetTexture>("targetTexture", kScript | kDebug)
        .Property<&Camera::depthTextureMode, &Camera::SetDepthTextureMode>("depthTextureMode")
        .Property<&Camera::renderType, &Camera::SetRenderType>("renderType")
        .Property<&Camera::rendererIndex, &Camera::SetRendererIndex>("rendererIndex")
        .Property<&Camera::renderShadows, &Camera::SetRenderShadows>("renderShadows")
        .Property<&Camera::renderPostProcessing, &Camera::SetRenderPostProcessing>("renderPostProcessing")
        .Property<&Camera::projectionMatrix>("projectionMatrix", kScript | kDebug)
        .Property<&Camera::worldToCameraMatrix>("worldToCameraMatrix", kScript | kDebug)
        // The overlay stack as a list; the methods change it in place.
        .Property<&Stack>("cameraStack", kScript | kDebug)
        .Method<[](Camera& c, Camera* overlay) { c.cameraStack().emplace_back(overlay); }>("AddToStack")
        .Method<[](Camera& c, int index, Camera* overlay) {
            auto& s = c.cameraStack();
            const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), s.size());
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), Ref<Camera>(overlay));
        }>("InsertInStack")
        .Method<[](Camera& c, Camera* overlay) {
            auto& s = c.cameraStack();
            for (auto it = s.begin(); it != s.end(); ++it)
                if (it->Get() == overlay) {
                    s.erase(it);
                    return true;
                }
            return false;
        }>("RemoveFromStack")
        .Method<[](const Camera& c, Camera* overlay) {
            for (const auto& r : c.cameraStack())
                if (r.Get() == overlay) return true;
            return false;
        }>("StackContains")
        .Method<[](Camera& c) { c.cameraStack().clear(); }>("ClearStack")
        .Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint")
        .Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint")
        .Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
        .Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint")
        .Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint")
        .Method<&Camera::ViewportToScreenPoint>("ViewportToScreenPoint")
        .Method<&Camera::ScreenPointToRay>("ScreenPointToRay")
        .Method<&Camera::ViewportPointToRay>("ViewportPointToRay")
        .Method<&Camera::Render>("Render")
        .Method<[](Camera& c, Shader* s, std::optional<std::string> tag) {
            c.RenderWithShader(s, tag.value_or(""));
        }>("RenderWithShader");

    Class<CommandBuffer>(reg, "CommandBuffer")
        .Constructor<[](std::optional<std::string> name) {
            return std::make_shared<CommandBuffer>(name.value_or(""));
        }>()
        .Property<&CommandBuffer::name, [](CommandBuffer& b, std::string n) { b.SetName(std::move(n)); }>(
            "name", kScript | kDebug)
        .Property<&CommandBuffer::sizeInCommands>("sizeInCommands", kScript | kDebug)
        .Method<&CommandBuffer::Clear>("Clear")
        .Method<[](CommandBuffer& b, RenderTexture* t) {
            b.SetRenderTarget(t ? RenderTargetId::FromTexture(t) : RenderTargetId::CameraTarget());
        }>("SetRenderTarget")
        .Method<&CommandBuffer::ClearRenderTarget>("ClearRenderTarget")
        .Method<[](CommandBuffer& b, Renderer* r, Material* m, std::optional<int> sub,
                   std::optional<int> pass) { b.DrawRenderer(r, m, sub.value_or(0), pass.value_or(-1)); }>(
            "DrawRenderer")
        .Method<[](CommandBuffer& b, RenderTexture* src, RenderTexture* dst, Material* m,
                   std::optional<int> pass) {
            b.Blit(RenderTargetId::FromTexture(src),
                   dst ? RenderTargetId::FromTexture(dst) : RenderTargetId::CameraTarget(), m,
                   pass.value_or(-1));
        }>("Blit")
        .Method<[](CommandBuffer& b, std::string_view n, RenderTexture* t) {
            b.SetGlobalTexture(n, RenderTargetId::FromTexture(t));
        }>("SetGlobalTexture");

    Static(reg, "Graphics")
        .StaticMethod<[](Texture* src, RenderTexture* dst, Material* m, std::optional<int> pass) {
            Graphics::Blit(src, dst, m, pass.value_or(-1));
        }>("Blit")
        .StaticMethod<[](const std::shared_ptr<CommandBuffer>& b) {
            if (b) Graphics::ExecuteCommandBuffer(*b);
        }>("ExecuteCommandBuffer");

    Static(reg, "RenderPipeline")
        .StaticProperty<&RenderPipeline::rendererCount>("rendererCount")
        .StaticProperty<&RenderPipeline::defaultRendererIndex>("defaultRendererIndex")
        .StaticProperty<&RenderPipeline::shadowDistance>("shadowDistance")
        .StaticMethod<&RenderPipeline::SetShadowDistance>("SetShadowDistance")
        .StaticMethod<&RenderPipeline::rendererName>("GetRendererName");
}

}  // namespace engine
