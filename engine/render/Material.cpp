/*
 * Keeps a material's shader, an optional queue override and a small unsorted list of properties,
 * one entry per id. The name overloads turn the name into an id through Shader::PropertyToID and
 * call the id overload, so both forms reach the same entry. Setters go through Put, which finds or
 * adds the entry, and getters through Find, which also checks the kind. Create hands new materials
 * to the RenderSystem, and DestroyNow has it release them.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

Material::Material(Shader* shader, std::string name) : Object(std::move(name)), m_shader(shader) {}

Material* Material::Create(Shader* shader, std::string name) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("Material::Create without a running player; ignored");
        return nullptr;
    }
    // The lookup can itself give null, so a material may have no shader; renderQueue and passCount
    // have fallbacks for that.
    if (!shader) shader = rs->FindShader("Standard");
    return rs->Own(std::make_unique<Material>(shader, std::move(name)));
}

Material* Material::Copy(const Material* source) {
    if (!source) return nullptr;
    Material* m = Create(source->shader(), source->GetName());
    if (!m) return nullptr;
    // The raw field is copied, not renderQueue(), so a source that follows its shader's queue (-1)
    // gives a copy that follows it too.
    m->m_renderQueue = source->m_renderQueue;
    m->m_props = source->m_props;
    return m;
}

void Material::DestroyNow() {
    // Find, unlike Get, does not create a render system just to release something from it.
    if (RenderSystem* rs = RenderSystem::Find()) rs->Release(this);
}

Shader* Material::shader() const {
    return m_shader.Get();
}
void Material::SetShader(Shader* s) {
    m_shader = Ref<Shader>(s);
}
int Material::renderQueue() const {
    // An override of 0 or more wins, so SetRenderQueue(-1) goes back to the shader's queue.
    if (m_renderQueue >= 0) return m_renderQueue;
    Shader* s = shader();
    return s ? s->renderQueue() : 2000;
}
int Material::passCount() const {
    Shader* s = shader();
    return s ? s->passCount() : 1;
}

// An entry of another kind counts as absent: after SetInt(id, 3), GetFloat(id) gives 0, though
// HasProperty(id) is true.
const Material::Prop* Material::Find(int id, Kind kind) const {
    for (const Prop& p : m_props)
        if (p.id == id) return p.kind == kind ? &p : nullptr;
    return nullptr;
}

// The returned reference lasts only until the next Put, since push_back can move the entries. A
// change of kind resets the whole entry, so no old number or texture reference stays behind, but
// the entry keeps its place in the list.
Material::Prop& Material::Put(int id, Kind kind) {
    for (Prop& p : m_props) {
        if (p.id != id) continue;
        if (p.kind != kind) p = Prop{id, kind, {}, 0, {}};
        return p;
    }
    m_props.push_back(Prop{id, kind, {}, 0, {}});
    return m_props.back();
}

bool Material::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}
bool Material::HasProperty(int id) const {
    return std::any_of(m_props.begin(), m_props.end(), [id](const Prop& p) { return p.id == id; });
}

void Material::SetFloat(std::string_view n, float v) {
    SetFloat(Shader::PropertyToID(n), v);
}
void Material::SetFloat(int id, float v) {
    Put(id, Kind::Float).v.x = v;
}
float Material::GetFloat(std::string_view n) const {
    return GetFloat(Shader::PropertyToID(n));
}
float Material::GetFloat(int id) const {
    const Prop* p = Find(id, Kind::Float);
    return p ? p->v.x : 0.f;
}

void Material::SetInt(std::string_view n, int v) {
    SetInt(Shader::PropertyToID(n), v);
}
void Material::SetInt(int id, int v) {
    Put(id, Kind::Int).i = v;
}
int Material::GetInt(std::string_view n) const {
    return GetInt(Shader::PropertyToID(n));
}
int Material::GetInt(int id) const {
    const Prop* p = Find(id, Kind::Int);
    return p ? p->i : 0;
}

void Material::SetColor(std::string_view n, Color c) {
    SetColor(Shader::PropertyToID(n), c);
}
void Material::SetColor(int id, Color c) {
    Put(id, Kind::Color).v = {c.r, c.g, c.b, c.a};
}
Color Material::GetColor(std::string_view n) const {
    return GetColor(Shader::PropertyToID(n));
}
Color Material::GetColor(int id) const {
    const Prop* p = Find(id, Kind::Color);
    return p ? Color{p->v.x, p->v.y, p->v.z, p->v.w} : Color{0, 0, 0, 0};
}

void Material::SetVector(std::string_view n, Vector4 v) {
    SetVector(Shader::PropertyToID(n), v);
}
void Material::SetVector(int id, Vector4 v) {
    Put(id, Kind::Vector).v = v;
}
Vector4 Material::GetVector(std::string_view n) const {
    return GetVector(Shader::PropertyToID(n));
}
Vector4 Material::GetVector(int id) const {
    const Prop* p = Find(id, Kind::Vector);
    return p ? p->v : Vector4{};
}

void Material::SetTexture(std::string_view n, Texture* t) {
    SetTexture(Shader::PropertyToID(n), t);
}
void Material::SetTexture(int id, Texture* t) {
    Put(id, Kind::Texture).texture = Ref<Texture>(t);
}
Texture* Material::GetTexture(std::string_view n) const {
    return GetTexture(Shader::PropertyToID(n));
}
Texture* Material::GetTexture(int id) const {
    const Prop* p = Find(id, Kind::Texture);
    return p ? p->texture.Get() : nullptr;
}

void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    // Each entry is overwritten whole, kind included; the shader and the render queue are not
    // touched.
    for (const Prop& p : other.m_props)
        Put(p.id, p.kind) = p;
}

std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> names;
    names.reserve(m_props.size());
    for (const Prop& p : m_props)
        names.emplace_back(Shader::PropertyName(p.id));
    return names;
}

}  // namespace engine
