/*
 * Hands out process-wide ids for property names and keeps shaders and global values in the current
 * player's render system. The global setters and Create use Get, which makes the system on first
 * use; the global getters and DestroyNow use Find, so without a system they return a default or do
 * nothing.
 */
#include "engine/render/Shader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// The two members mirror each other: an id is the index of its name in names, so entries must not
// be removed or reordered.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names{std::string()};  // id 0 is never handed out
};
// Never destroyed: ids are process-wide and read during exit.
PropertyIds& Ids() {
    static PropertyIds* ids = new PropertyIds;
    return *ids;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyIds& ids = Ids();
    auto it = ids.byName.find(std::string(name));
    if (it != ids.byName.end()) return it->second;
    // The next id is the current length: with the placeholder at 0, the first name gets 1 and the
    // second 2.
    const int id = static_cast<int>(ids.names.size());
    ids.names.emplace_back(name);
    ids.byName.emplace(std::string(name), id);
    return id;
}

std::string_view Shader::PropertyName(int id) {
    const PropertyIds& ids = Ids();
    // Covers 0, negative ids such as the camera-target handle's -1, and ids not yet handed out.
    if (id <= 0 || id >= static_cast<int>(ids.names.size())) return {};
    return ids.names[static_cast<size_t>(id)];
}

Shader::Shader(std::string name, int passCount, int renderQueue)
    : Object(std::move(name)), m_passCount(passCount < 1 ? 1 : passCount), m_renderQueue(renderQueue) {}

Shader* Shader::Find(std::string_view name) {
    RenderSystem* rs = RenderSystem::Get();
    return rs ? rs->FindShader(name) : nullptr;
}

Shader* Shader::Create(std::string name, int passCount, int renderQueue) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("Shader::Create without a running player; ignored");
        return nullptr;
    }
    // A name already known returns the existing shader, and the passCount and renderQueue given
    // here are ignored.
    if (Shader* s = rs->FindShader(name)) return s;
    Shader* s = rs->Own(std::make_unique<Shader>(std::move(name), passCount, renderQueue));
    rs->AddShader(s);
    return s;
}

void Shader::DestroyNow() {
    if (RenderSystem* rs = RenderSystem::Find()) {
        // Unlisted first, while the object is still alive: the system owns it, and Release may
        // delete it.
        rs->RemoveShader(this);
        rs->Release(this);
    }
}

void Shader::SetGlobalTexture(std::string_view name, RenderTargetId value) {
    SetGlobalTexture(PropertyToID(name), value);
}
void Shader::SetGlobalTexture(int nameId, RenderTargetId value) {
    if (RenderSystem* rs = RenderSystem::Get()) rs->globalTextures[nameId] = value;
}
RenderTargetId Shader::GetGlobalTexture(std::string_view name) {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return {};
    auto it = rs->globalTextures.find(PropertyToID(name));
    // A name that was never set reads as the None identifier.
    return it == rs->globalTextures.end() ? RenderTargetId{} : it->second;
}
void Shader::SetGlobalFloat(std::string_view name, float value) {
    if (RenderSystem* rs = RenderSystem::Get()) rs->globalFloats[PropertyToID(name)] = value;
}
float Shader::GetGlobalFloat(std::string_view name) {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return 0;
    auto it = rs->globalFloats.find(PropertyToID(name));
    return it == rs->globalFloats.end() ? 0.f : it->second;
}

}  // namespace engine
