// Script view of the asset and scene loader, the sprite loader and the named registries.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/script/Bind.h"
#include "engine/ui/Image.h"
#include "framework/assets/AssetLoader.h"
#include "framework/assets/AssetTypes.h"
#include "framework/assets/ImageSpriteLoader.h"
#include "framework/assets/MaterialFinder.h"
#include "framework/assets/SpriteFinder.h"

namespace Vorlin {
namespace {
/// A scene as scripts hold it: the engine's script value "SceneInstance", which keeps the scene's handle.
struct ScriptScene {
    engine::Scene* scene = nullptr;
};

// The engine declares SceneInstance inside its own binding; it is one int, the scene handle. Reach it by
// its registered name and check its size, so a change there shows up as nil here rather than as a bad read.
const engine::script::TypeInfo* SceneInstanceType(lua_State* L) {
    const engine::script::TypeInfo* t = engine::script::RegistryOf(L).Find("SceneInstance");
    return t && t->kind == engine::script::TypeKind::Value && t->valueSize == sizeof(int) ? t : nullptr;
}

engine::Scene* SceneByHandle(int handle) {
    for (engine::Scene* s : engine::SceneManager::GetLoadedScenes())
        if (s->handle() == handle) return s;
    return nullptr;
}
}  // namespace
}  // namespace Vorlin

namespace engine::script::detail {

template <>
struct PushT<Vorlin::ScriptScene> {
    static void Do(lua_State* L, const Vorlin::ScriptScene& v) {
        const TypeInfo* t = Vorlin::SceneInstanceType(L);
        if (!v.scene || !t) {
            lua_pushnil(L);
            return;
        }
        new (NewValueBox(L, t)) int(v.scene->handle());
    }
};

template <>
struct Arg<Vorlin::ScriptScene> : ArgBase<Vorlin::ScriptScene> {
    static constexpr bool kOptional = true;
    static const char* Name() { return "SceneInstance"; }
    static int Match(lua_State* L, int i) {
        const TypeInfo* t = Vorlin::SceneInstanceType(L);
        return t ? MatchUd(L, i, t, true) : 0;
    }
    static Vorlin::ScriptScene Get(lua_State* L, int i) {
        const TypeInfo* t = Vorlin::SceneInstanceType(L);
        if (!t) ThrowArg(L, i, "SceneInstance");
        const void* p = ToHost(L, i, t, true);
        return {p ? Vorlin::SceneByHandle(*static_cast<const int*>(p)) : nullptr};
    }
};

}  // namespace engine::script::detail

namespace Vorlin {

void RegisterAssetLoaderTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using TemplateFn = std::function<void(const AssetLoader::Template&)>;
    using ListFn = std::function<void(const std::vector<AssetLoader::Template>&)>;
    using SceneFn = std::function<void(ScriptScene)>;

    Static(reg, "Vorlin.AssetLoader")
        .StaticMethod<[](const std::string& key, TemplateFn cb) {
            AssetLoader::LoadTemplateAsync(key, std::move(cb));
        }>("LoadTemplateAsync")
        .StaticMethod<[](const std::string& key, TemplateFn cb) {
            AssetLoader::LoadTemplateAsyncHW(key, std::move(cb));
        }>("LoadTemplateAsyncHW")
        .StaticMethod<[](const std::string& key, ListFn cb) {
            AssetLoader::LoadTemplatesAsync(key, std::move(cb));
        }>("LoadTemplatesAsync")
        .StaticMethod<[](const std::string& key, engine::LoadSceneMode mode, SceneFn cb) {
            AssetLoader::SceneCallback call;
            if (cb) call = [cb = std::move(cb)](engine::Scene* s) { cb(ScriptScene{s}); };
            AssetLoader::LoadSceneAsync(key, mode, std::move(call));
        }>("LoadSceneAsync")
        .StaticMethod<[](ScriptScene scene, SceneFn cb) {
            AssetLoader::SceneCallback call;
            if (cb) call = [cb = std::move(cb)](engine::Scene* s) { cb(ScriptScene{s}); };
            AssetLoader::UnloadSceneAsync(scene.scene, std::move(call));
        }>("UnloadSceneAsync")
        .StaticMethod<[](const std::string& key) { return AssetLoader::LoadTemplateSync(key); }>(
            "LoadTemplateSync")
        .StaticMethod<[](const AssetLoader::Template& t) { AssetLoader::ReleaseTemplate(t); }>(
            "ReleaseTemplate")
        .StaticMethod<[](const std::string& key) { AssetLoader::DownloadDependenciesAsync(key); }>(
            "DownloadDependenciesAsync")
        .StaticMethod<[](const std::vector<std::string>& keys) {
            AssetLoader::DownloadDependenciesAsync(keys);
        }>("DownloadDependenciesAsync")
        .StaticMethod<[] { AssetLoader::Reset(); }>("Reset");

    Class<ImageSpriteLoader, engine::Behaviour>(reg, "Vorlin.ImageSpriteLoader")
        .Field<&ImageSpriteLoader::Target>("Target")
        // The sheet named sprites come from; templates write its key.
        .Property<[](const ImageSpriteLoader& l) { return l.SpriteReference.assetKey; },
                  [](ImageSpriteLoader& l, const std::string& key) { l.SpriteReference.assetKey = key; }>(
            "SpriteReference")
        .Property<&ImageSpriteLoader::SpriteKey, &ImageSpriteLoader::SetSpriteKey>("SpriteKey");

    Class<SpriteFinder, engine::Behaviour>(reg, "Vorlin.SpriteFinder")
        .Field<&SpriteFinder::SpriteList>("SpriteList")
        .Method<[](const SpriteFinder& f, const std::string& name) { return f.Find(name); }>("Find")
        .StaticProperty<[] { return SpriteFinder::Instance(); }>("Instance");

    Class<MaterialFinder, engine::Behaviour>(reg, "Vorlin.MaterialFinder")
        .Field<&MaterialFinder::MaterialList>("MaterialList")
        .Method<[](const MaterialFinder& f, const std::string& name) { return f.Find(name); }>("Find")
        .StaticProperty<[] { return MaterialFinder::Instance(); }>("Instance");
}

}  // namespace Vorlin
