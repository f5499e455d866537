// Script view of the asset and scene loader, the sprite loader and the named registries.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneInstance.h"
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

// Declares four script types on the registry. Lambdas stand in where a script's view differs from
// the C++ one: they take callbacks as std::function and turn scene pointers into SceneInstance
// handles and back.
void RegisterAssetLoaderTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using TemplateFn = std::function<void(const AssetLoader::Template&)>;
    using ListFn = std::function<void(const std::vector<AssetLoader::Template>&)>;
    using engine::SceneInstance;
    using SceneFn = std::function<void(std::optional<SceneInstance>)>;

    Static(reg, "Vorlin.AssetLoader")
        .StaticMethod<[](const std::string& key, TemplateFn cb) {
            // The callback arrives by value, so it is moved on instead of being copied with
            // everything it captured.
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
            // An empty script callback leaves `call` empty too. Wrapping it regardless would hand
            // the loader a callable that looks usable but throws std::bad_function_call when run.
            if (cb) call = [cb = std::move(cb)](engine::Scene* s) { cb(SceneInstance::Of(s)); };
            AssetLoader::LoadSceneAsync(key, mode, std::move(call));
        }>("LoadSceneAsync")
        .StaticMethod<[](std::optional<SceneInstance> scene, SceneFn cb) {
            AssetLoader::SceneCallback call;
            // The callback moves into the wrapper and so lives as long as the wrapper does, even
            // after this lambda has returned.
            if (cb) call = [cb = std::move(cb)](engine::Scene* s) { cb(SceneInstance::Of(s)); };
            // A script that passes no scene reaches the loader as a null pointer; the empty
            // optional is never dereferenced.
            AssetLoader::UnloadSceneAsync(scene ? scene->Get() : nullptr, std::move(call));
        }>("UnloadSceneAsync")
        .StaticMethod<[](const std::string& key) { return AssetLoader::LoadTemplateSync(key); }>(
            "LoadTemplateSync")
        .StaticMethod<[](const AssetLoader::Template& t) { AssetLoader::ReleaseTemplate(t); }>(
            "ReleaseTemplate")
        .StaticMethod<[](const std::string& key) { AssetLoader::DownloadDependenciesAsync(key); }>(
            "DownloadDependenciesAsync")
        .StaticMethod<[](const std::vector<std::string>& keys) {
            // Shares its script name with the single-key entry above, so the two are told apart by
            // their argument: one key or a list of keys.
            AssetLoader::DownloadDependenciesAsync(keys);
        }>("DownloadDependenciesAsync")
        .StaticMethod<[] { AssetLoader::Reset(); }>("Reset");

    // SpriteReference looks like a plain string to scripts and templates: the lambda pair reads
    // and assigns the key inside the reference, not the reference itself. The sprite's name goes
    // through SetSpriteKey instead.
    Class<ImageSpriteLoader, engine::Behaviour>(reg, "Vorlin.ImageSpriteLoader")
        .Field<&ImageSpriteLoader::Target>()
        // The sheet named sprites come from; templates write its key.
        .Property<[](const ImageSpriteLoader& l) { return l.SpriteReference.assetKey; },
                  [](ImageSpriteLoader& l, const std::string& key) { l.SpriteReference.assetKey = key; }>(
            "SpriteReference")
        .Property<&ImageSpriteLoader::SpriteKey, &ImageSpriteLoader::SetSpriteKey>();

    // Find takes a string_view, so the lambda accepts a std::string and lends it for the length of
    // the search. A name that is not in the list gives null.
    Class<SpriteFinder, engine::Behaviour>(reg, "Vorlin.SpriteFinder")
        .Field<&SpriteFinder::SpriteList>()
        .Method<[](const SpriteFinder& f, const std::string& name) { return f.Find(name); }>("Find")
        .StaticProperty<&SpriteFinder::Instance>();

    Class<MaterialFinder, engine::Behaviour>(reg, "Vorlin.MaterialFinder")
        .Field<&MaterialFinder::MaterialList>()
        .Method<[](const MaterialFinder& f, const std::string& name) { return f.Find(name); }>("Find")
        .StaticProperty<&MaterialFinder::Instance>();
}

}  // namespace Vorlin
