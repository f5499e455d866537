// Script and template view of cameras, the screen, materials, shaders, textures, meshes, renderers and
// command buffers.
#include <memory>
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
// Copies the overlay stack to raw pointers in order, leaving out refs that yield null. The result
// can therefore be shorter than cameraStack(), and positions can differ: with refs A, null, B, the
// list is A, B, so B is at 1 here but at 2 for InsertInStack.
std::vector<Camera*> Stack(const Camera& c) {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : c.cameraStack())
        if (Camera* cam = r.Get()) out.push_back(cam);
    return out;
}
}  // namespace

// Declares the render types in dependency order: Class looks up its script base, so Texture
// precedes Texture2D and Renderer precedes the concrete renderers. Object, Component and Behaviour
// are not declared here and must be registered before this runs. Members bound by address take
// their script name from C++, while a lambda has no name to take and needs an explicit one, unless
// it is only the setter of a named getter. A Property without a usage argument gets kAllUsage;
// kScript | kDebug narrows it.
void RegisterRenderTypes(script::TypeRegistry& reg) {
    using namespace script;

    // The three properties have no setter, so scripts can read the size but change it only by
    // calling SetResolution.
    Static(reg, "Screen")
        .StaticProperty<&Screen::width>()
        .StaticProperty<&Screen::height>()
        .StaticProperty<&Screen::dpi>()
        .StaticMethod<&Screen::SetResolution>();

    // Each Value pairs a script label with the enumerator's own integer. The list is written by
    // hand, so a new enumerator stays unknown to scripts until it gets a line here.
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
    // The script name differs from the C++ type name ParticleRenderMode. Scripts depend on the
    // string, so keep it even if the C++ enum is renamed.
    Enum<ParticleRenderMode>(reg, "ParticleSystemRenderMode")
        .Value("Billboard", ParticleRenderMode::Billboard)
        .Value("Stretch", ParticleRenderMode::Stretch)
        .Value("HorizontalBillboard", ParticleRenderMode::HorizontalBillboard)
        .Value("VerticalBillboard", ParticleRenderMode::VerticalBillboard)
        .Value("Mesh", ParticleRenderMode::Mesh);

    // SetGlobalTexture is overloaded in C++ on name and id, so its bare address cannot be deduced
    // as a template argument; the lambda picks the name form. The three properties are read-only,
    // and Create is not bound here, so this binding lets scripts find shaders but not register
    // them.
    Class<Shader, Object>(reg, "Shader")
        .StaticMethod<[](std::string_view n) { return Shader::Find(n); }>("Find")
        .StaticMethod<[](std::string_view n) { return Shader::PropertyToID(n); }>("PropertyToID")
        .StaticMethod<[](std::string_view n, RenderTexture* t) {
            Shader::SetGlobalTexture(n, RenderTargetId::FromTexture(t));
        }>("SetGlobalTexture")
        .StaticMethod<[](std::string_view n, float v) { Shader::SetGlobalFloat(n, v); }>("SetGlobalFloat")
        .StaticMethod<[](std::string_view n) { return Shader::GetGlobalFloat(n); }>("GetGlobalFloat")
        .Property<&Shader::isSupported>(kScript | kDebug)
        .Property<&Shader::passCount>(kScript | kDebug)
        .Property<&Shader::renderQueue>(kScript | kDebug);

    // Width and height have no setter: a texture keeps the size it was created with, and only the
    // filter mode can be changed. Texture2D and RenderTexture name this type as their script base.
    Class<Texture, Object>(reg, "Texture")
        .Property<&Texture::width>(kScript | kDebug)
        .Property<&Texture::height>(kScript | kDebug)
        .Property<&Texture::filterMode, &Texture::SetFilterMode>(kScript | kDebug);
    // The script constructor takes no name, so the texture's name is empty. Create's rules still
    // apply: a request for 0 by 16 gives a 1 by 16 texture, and without a running player the
    // result is null.
    Class<Texture2D, Texture>(reg, "Texture2D")
        .Constructor<[](int w, int h) { return Texture2D::Create(w, h); }>();
    // Defaults fill the last parameters in order, so RenderTexture(256, 128) means depth 0 and
    // ARGB32, and a third argument leaves only the format to default. GetTemporary has the same
    // shape but falls back to the Default format, so the two calls can ask for different formats
    // from the same arguments.
    Class<RenderTexture, Texture>(reg, "RenderTexture")
        .Constructor<[](int w, int h, int depth, RenderTextureFormat f) {
            return RenderTexture::Create(w, h, depth, f);
        }>(Defaults(0, RenderTextureFormat::ARGB32))
        .StaticMethod<[](int w, int h, int depth, RenderTextureFormat f) {
            return RenderTexture::GetTemporary(w, h, depth, f);
        }>("GetTemporary", Defaults(0, RenderTextureFormat::Default))
        .StaticMethod<[](RenderTexture* rt) { RenderTexture::ReleaseTemporary(rt); }>("ReleaseTemporary")
        .Property<&RenderTexture::depth>(kScript | kDebug)
        .Property<&RenderTexture::format>(kScript | kDebug);

    // The two constructors are overloads told apart by argument type: a Shader starts a new
    // material, a Material is copied. Repeating a method name likewise adds an overload, so
    // SetFloat, GetFloat, SetColor, GetColor and SetTexture accept either a name or an id from
    // Shader.PropertyToID. The other property accessors bound here take names only.
    Class<Material, Object>(reg, "Material")
        .Constructor<[](Shader* s) { return Material::Create(s); }>()
        .Constructor<[](Material& source) { return Material::Copy(&source); }>()
        .Property<&Material::shader, &Material::SetShader>(kScript | kDebug)
        .Property<&Material::renderQueue, &Material::SetRenderQueue>(kScript | kDebug)
        .Property<&Material::passCount>(kScript | kDebug)
        .Property<[](const Material& m) { return m.color(); }, [](Material& m, Color c) { m.SetColor(c); }>(
            "color", kScript | kDebug)
        .Property<&Material::mainTexture, &Material::SetMainTexture>(kScript | kDebug)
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

    // Geometry is assigned as whole lists. The lambda setters take a list by value and move it on,
    // and the properties still get their names from the getters. vertexCount has no setter, and
    // Clear called without an argument passes true.
    Class<Mesh, Object>(reg, "Mesh")
        .Constructor<[] { return Mesh::Create(); }>()
        .Property<&Mesh::vertices, &Mesh::SetVertices>(kScript | kDebug)
        .Property<&Mesh::triangles, [](Mesh& m, std::vector<int> t) { m.SetTriangles(std::move(t)); }>(
            kScript | kDebug)
        .Property<&Mesh::colors32, [](Mesh& m, std::vector<Color32> c) { m.SetColors32(std::move(c)); }>(
            kScript | kDebug)
        .Property<&Mesh::uv, [](Mesh& m, std::vector<Vector2> uv) { m.SetUVs(std::move(uv)); }>(kScript |
                                                                                                kDebug)
        .Property<&Mesh::vertexCount>(kScript | kDebug)
        .Method<&Mesh::Clear>(Defaults(true))
        .Method<&Mesh::MarkDynamic>();
    Class<MeshFilter, Component>(reg, "MeshFilter").Property<&MeshFilter::mesh, &MeshFilter::SetMesh>();

    // Writing materials calls SetSharedMaterials, the same setter that sharedMaterials uses, but
    // reading it goes through materials() on a non-const Renderer. The material pair has its own
    // getter and setter. Both are limited to kScript | kDebug, while the shared versions keep
    // kAllUsage.
    Class<Renderer, Component>(reg, "Renderer")
        .Property<&Renderer::enabled, &Renderer::SetEnabled>()
        .Property<&Renderer::isVisible>(kScript | kDebug)
        .Property<&Renderer::sharedMaterial, &Renderer::SetSharedMaterial>()
        .Property<&Renderer::sharedMaterials, &Renderer::SetSharedMaterials>()
        .Property<[](Renderer& r) { return r.material(); },
                  [](Renderer& r, Material* m) { r.SetMaterial(m); }>("material", kScript | kDebug)
        .Property<[](Renderer& r) { return r.materials(); },
                  [](Renderer& r, std::vector<Material*> m) { r.SetSharedMaterials(m); }>("materials",
                                                                                          kScript | kDebug)
        .Property<&Renderer::sortingOrder, &Renderer::SetSortingOrder>();
    // The declaration matters even without members: it records the type and its base, and Class
    // adds a component factory when the type is default-constructible and not abstract.
    Class<MeshRenderer, Renderer>(reg, "MeshRenderer");
    Class<SkinnedMeshRenderer, Renderer>(reg, "SkinnedMeshRenderer")
        .Property<&SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh>();
    // The points are not exposed as a property. Scripts size the line through positionCount and
    // set points one at a time with SetPosition, or pass a whole list to SetPositions.
    Class<LineRenderer, Renderer>(reg, "LineRenderer")
        .Property<&LineRenderer::positionCount, &LineRenderer::SetPositionCount>()
        .Property<&LineRenderer::startWidth, &LineRenderer::SetStartWidth>()
        .Property<&LineRenderer::endWidth, &LineRenderer::SetEndWidth>()
        .Property<&LineRenderer::startColor, &LineRenderer::SetStartColor>()
        .Property<&LineRenderer::endColor, &LineRenderer::SetEndColor>()
        .Property<&LineRenderer::useWorldSpace, &LineRenderer::SetUseWorldSpace>()
        .Property<&LineRenderer::loop, &LineRenderer::SetLoop>()
        .Method<&LineRenderer::SetPosition>()
        .Method<&LineRenderer::GetPosition>()
        .Method<[](LineRenderer& l, std::vector<Vector3> p) { l.SetPositions(std::move(p)); }>(
            "SetPositions");
    Class<ParticleSystemRenderer, Renderer>(reg, "ParticleSystemRenderer")
        .Property<&ParticleSystemRenderer::renderMode, &ParticleSystemRenderer::SetRenderMode>()
        .Property<&ParticleSystemRenderer::lengthScale, &ParticleSystemRenderer::SetLengthScale>()
        .Property<&ParticleSystemRenderer::velocityScale, &ParticleSystemRenderer::SetVelocityScale>();

    Enum<LightType>(reg, "LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point);
    Class<Light, Behaviour>(reg, "Light")
        .Property<&Light::type, &Light::SetType>()
        .Property<&Light::color, &Light::SetColor>()
        .Property<&Light::intensity, &Light::SetIntensity>()
        .Property<&Light::range, &Light::SetRange>()
        .Property<&Light::castsShadows, &Light::SetCastsShadows>();

    {
        auto anchor = Enum<TextAnchor>(reg, "TextAnchor");
        // The order must match TextAnchor exactly, because the loop below uses the position in
        // this array as the enumerator's value.
        const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                               "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
        // Relies on the enumerators running from 0 without gaps: i = 4 pairs "MiddleCenter" with
        // TextAnchor::MiddleCenter, and the last pass is 8, LowerRight. An anchor added after
        // LowerRight needs both a new name and a new loop bound.
        for (int i = 0; i <= static_cast<int>(TextAnchor::LowerRight); ++i)
            anchor.Value(names[i], static_cast<TextAnchor>(i));
    }
    // Assignments go through the C++ setters, so their rules hold for scripts too: setting
    // fontSize to -3 reads back as 0, which selects the font's own size.
    Class<TextMesh, Component>(reg, "TextMesh")
        .Property<&TextMesh::text, &TextMesh::SetText>()
        .Property<&TextMesh::fontSize, &TextMesh::SetFontSize>()
        .Property<&TextMesh::characterSize, &TextMesh::SetCharacterSize>()
        .Property<&TextMesh::color, &TextMesh::SetColor>()
        .Property<&TextMesh::anchor, &TextMesh::SetAnchor>();

    // Members without a setter, such as pixelRect and the two matrices, are read-only to scripts.
    // aspect and targetTexture can be written but are kept to kScript | kDebug, unlike settings
    // such as fieldOfView, which have kAllUsage.
    Class<Camera, Behaviour>(reg, "Camera")
        .StaticProperty<&Camera::main>()
        .StaticProperty<&Camera::allCameras>()
        .Property<&Camera::fieldOfView, &Camera::SetFieldOfView>()
        .Property<&Camera::orthographic, &Camera::SetOrthographic>()
        .Property<&Camera::orthographicSize, &Camera::SetOrthographicSize>()
        .Property<&Camera::nearClipPlane, &Camera::SetNearClipPlane>()
        .Property<&Camera::farClipPlane, &Camera::SetFarClipPlane>()
        .Property<&Camera::aspect, &Camera::SetAspect>(kScript | kDebug)
        .Property<&Camera::rect, &Camera::SetRect>()
        .Property<&Camera::pixelRect>(kScript | kDebug)
        .Property<&Camera::pixelWidth>(kScript | kDebug)
        .Property<&Camera::pixelHeight>(kScript | kDebug)
        .Property<&Camera::depth, &Camera::SetDepth>()
        .Property<&Camera::cullingMask, &Camera::SetCullingMask>()
        .Property<&Camera::clearFlags, &Camera::SetClearFlags>()
        .Property<&Camera::backgroundColor, &Camera::SetBackgroundColor>()
        .Property<&Camera::targetTexture, &Camera::SetTargetTexture>(kScript | kDebug)
        .Property<&Camera::depthTextureMode, &Camera::SetDepthTextureMode>()
        .Property<&Camera::renderType, &Camera::SetRenderType>()
        .Property<&Camera::rendererIndex, &Camera::SetRendererIndex>()
        .Property<&Camera::renderShadows, &Camera::SetRenderShadows>()
        .Property<&Camera::renderPostProcessing, &Camera::SetRenderPostProcessing>()
        .Property<&Camera::projectionMatrix>(kScript | kDebug)
        .Property<&Camera::worldToCameraMatrix>(kScript | kDebug)
        // The overlay stack as a list; the methods change it in place.
        .Property<&Stack>("cameraStack", kScript | kDebug)
        .Method<[](Camera& c, Camera* overlay) { c.cameraStack().emplace_back(overlay); }>("AddToStack")
        .Method<[](Camera& c, int index, Camera* overlay) {
            auto& s = c.cameraStack();
            // Clamps the zero-based index to the stack. With two entries, -1 gives 0, 1 stays 1
            // and 9 gives 2, which appends. The sign is tested before the cast because -1 as
            // size_t is huge and min would send it to the end instead of the front.
            const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), s.size());
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), Ref<Camera>(overlay));
        }>("InsertInStack")
        .Method<[](Camera& c, Camera* overlay) {
            // Removes the first match only. Neither AddToStack nor InsertInStack rejects
            // duplicates, so removing A from A, B, A leaves B, A and StackContains still answers
            // true for A.
            auto& s = c.cameraStack();
            for (auto it = s.begin(); it != s.end(); ++it)
                if (it->Get() == overlay) {
                    // The erase invalidates the iterator, so the loop must not go on after it;
                    // returning here also reports that something was removed.
                    s.erase(it);
                    return true;
                }
            return false;
        }>("RemoveFromStack")
        .Method<[](const Camera& c, Camera* overlay) {
            // Compares camera pointers in this camera's own stack and does not look into the
            // stacks of its overlays.
            for (const auto& r : c.cameraStack())
                if (r.Get() == overlay) return true;
            return false;
        }>("StackContains")
        .Method<[](Camera& c) { c.cameraStack().clear(); }>("ClearStack")
        .Method<&Camera::WorldToScreenPoint>()
        .Method<&Camera::WorldToViewportPoint>()
        .Method<&Camera::ScreenToWorldPoint>()
        .Method<&Camera::ViewportToWorldPoint>()
        .Method<&Camera::ScreenToViewportPoint>()
        .Method<&Camera::ViewportToScreenPoint>()
        .Method<&Camera::ScreenPointToRay>()
        .Method<&Camera::ViewportPointToRay>()
        .Method<&Camera::Render>()
        .Method<&Camera::RenderWithShader>(Defaults(""));

    // The constructor returns a shared_ptr, so the buffer lives as long as someone holds it and is
    // not an Object that must be destroyed. The name is optional and defaults to an empty string.
    Class<CommandBuffer>(reg, "CommandBuffer")
        .Constructor<[](std::string name) { return std::make_shared<CommandBuffer>(std::move(name)); }>(
            Defaults(""))
        .Property<&CommandBuffer::name, [](CommandBuffer& b, std::string n) { b.SetName(std::move(n)); }>(
            kScript | kDebug)
        .Property<&CommandBuffer::sizeInCommands>(kScript | kDebug)
        .Method<&CommandBuffer::Clear>()
        .Method<[](CommandBuffer& b, RenderTexture* t) {
            // A null texture selects the camera's target, which gives scripts a way to return to
            // it without handling a RenderTargetId.
            b.SetRenderTarget(t ? RenderTargetId::FromTexture(t) : RenderTargetId::CameraTarget());
        }>("SetRenderTarget")
        .Method<&CommandBuffer::ClearRenderTarget>()
        .Method<&CommandBuffer::DrawRenderer>(Defaults(0, -1))
        .Method<[](CommandBuffer& b, RenderTexture* src, RenderTexture* dst, Material* m, int pass) {
            // Only the destination treats null as the camera's target; the source goes to
            // FromTexture as it is. Blit(rt, null, m) therefore draws from rt to the camera's
            // target with pass -1.
            b.Blit(RenderTargetId::FromTexture(src),
                   dst ? RenderTargetId::FromTexture(dst) : RenderTargetId::CameraTarget(), m, pass);
        }>("Blit", Defaults(-1))
        .Method<[](CommandBuffer& b, std::string_view n, RenderTexture* t) {
            // Null is not replaced by the camera's target here, unlike in SetRenderTarget.
            b.SetGlobalTexture(n, RenderTargetId::FromTexture(t));
        }>("SetGlobalTexture");

    Static(reg, "Graphics")
        .StaticMethod<&Graphics::Blit>(Defaults(-1))
        .StaticMethod<[](const std::shared_ptr<CommandBuffer>& b) {
            // The pointer is tested first because a null buffer cannot be dereferenced; executing
            // one does nothing.
            if (b) Graphics::ExecuteCommandBuffer(*b);
        }>("ExecuteCommandBuffer");

    // shadowDistance is bound without a setter, so scripts read it as a property but change it by
    // calling SetShadowDistance. GetRendererName is named explicitly because the shorthand would
    // take the name rendererName from C++.
    Static(reg, "RenderPipeline")
        .StaticProperty<&RenderPipeline::rendererCount>()
        .StaticProperty<&RenderPipeline::defaultRendererIndex>()
        .StaticProperty<&RenderPipeline::shadowDistance>()
        .StaticMethod<&RenderPipeline::SetShadowDistance>()
        .StaticMethod<&RenderPipeline::rendererName>("GetRendererName");
}

}  // namespace engine
