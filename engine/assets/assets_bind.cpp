// Script view of the asset catalogue, its operations and assets, and Instantiate.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

namespace {
// Throws instead of returning null, so the statics below can call through the result directly. The
// current catalogue is looked up on each call and not cached, so a script call reaches whichever
// one is current at that moment.
AssetCatalogue& Catalogue() {
    AssetCatalogue* c = AssetCatalogue::Current();
    if (!c) throw std::runtime_error("no asset catalogue");
    return *c;
}
}  // namespace

// Asset is registered before the types that name it as their base, while Object is extended at the
// end, not registered here. Lambdas stand in where the C++ form differs from what scripts get,
// such as raw scene pointers exchanged for handles.
void RegisterAssetTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<AsyncOperationStatus>(reg, "AsyncOperationStatus")
        .Value("None", AsyncOperationStatus::None)
        .Value("Succeeded", AsyncOperationStatus::Succeeded)
        .Value("Failed", AsyncOperationStatus::Failed);

    Class<Asset>(reg, "Asset")
        .Property<&Asset::name>(kScript | kDebug)
        .Property<&Asset::key>(kScript | kDebug);
    Class<TextAsset, Asset>(reg, "TextAsset")
        .Property<&TextAsset::text>(kScript | kDebug)
        .Property<&TextAsset::bytes>(kScript);
    Class<Sprite, Asset>(reg, "Sprite")
        .Property<&Sprite::rect>(kScript | kDebug)
        .Property<&Sprite::pivot>(kScript | kDebug)
        .Property<&Sprite::textureKey>(kScript | kDebug)
        .Property<&Sprite::pixelsPerUnit>(kScript | kDebug);
    Class<AudioClipInfo, Asset>(reg, "AudioClipInfo")
        .Property<&AudioClipInfo::length>(kScript | kDebug)
        .Property<&AudioClipInfo::frequency>(kScript | kDebug)
        .Property<&AudioClipInfo::channels>(kScript | kDebug)
        .Property<&AudioClipInfo::samples>(kScript | kDebug);
    // Has no members of its own: root() stays unbound, so a script sees the name and key of Asset
    // and passes the template to Instantiate.
    Class<ObjectTemplate, Asset>(reg, "ObjectTemplate");

    // Each accessor resolves the handle again, so a value kept past its scene's unload reads
    // isLoaded false and an empty name and path, and Activate gives false without reaching
    // SetActiveScene.
    Class<SceneInstance>(reg, "SceneInstance")
        .Property<[](const SceneInstance& s) { return s.Get() != nullptr; }>("isLoaded", kScript)
        .Property<[](const SceneInstance& s) { return s.Get() ? s.Get()->name() : std::string(); }>("name",
                                                                                                    kScript)
        .Property<[](const SceneInstance& s) { return s.Get() ? s.Get()->path() : std::string(); }>("path",
                                                                                                    kScript)
        .Method<[](const SceneInstance& s) { return s.Get() && SceneManager::SetActiveScene(s.Get()); }>(
            "Activate");

    // Scene turns the raw pointer from SceneResult() into a handle value, nil when that pointer is
    // null, so a script holds no pointer that unloading would leave dangling.
    Class<AssetOperation>(reg, "AssetOperation")
        .Property<&AssetOperation::IsDone>(kScript | kDebug)
        .Property<&AssetOperation::Status>(kScript | kDebug)
        .Property<&AssetOperation::Result>(kScript | kDebug)
        .Property<&AssetOperation::Results>(kScript)
        .Property<[](const AssetOperation& op) { return SceneInstance::Of(op.SceneResult()); }>("Scene",
                                                                                                kScript)
        .Property<&AssetOperation::Error>(kScript | kDebug)
        .Property<&AssetOperation::PercentComplete>(kScript | kDebug)
        .Property<&AssetOperation::Priority>(kScript | kDebug)
        .Property<&AssetOperation::key>("Key", kScript | kDebug)
        .Method<&AssetOperation::IsValid>()
        .Method<[](AssetOperation& op) {
            op.WaitForCompletion();
            // Result is read only after the wait, so a script can wait and take the asset in one
            // expression.
            return op.Result();
        }>("WaitForCompletion")
        .Event<&AssetOperation::Completed>();

    // Defaults fills the last parameter: LoadAssetAsync("a") runs at priority 0, while
    // LoadSceneAsync("a", mode) runs at 100 and must be given its mode. UnloadSceneAsync passes
    // null when the scene has already gone. ReleaseAsset hands over a raw pointer, which the
    // shared_ptr argument keeps alive for the call.
    Static(reg, "AssetCatalogue")
        .StaticMethod<[](const std::string& key, int priority) {
            return Catalogue().LoadAssetAsync(key, priority);
        }>("LoadAssetAsync", Defaults(0))
        .StaticMethod<[](const std::string& key, int priority) {
            return Catalogue().LoadAssetsAsync(key, priority);
        }>("LoadAssetsAsync", Defaults(0))
        .StaticMethod<[](const std::string& key, LoadSceneMode mode, int priority) {
            return Catalogue().LoadSceneAsync(key, mode, priority);
        }>("LoadSceneAsync", Defaults(100))
        .StaticMethod<[](const SceneInstance& s) { return Catalogue().UnloadSceneAsync(s.Get()); }>(
            "UnloadSceneAsync")
        .StaticMethod<[](const std::vector<std::string>& keys) {
            // Takes the keys as a list; the overload after it passes a single key as a braced list
            // of one.
            return Catalogue().DownloadDependenciesAsync(keys);
        }>("DownloadDependenciesAsync")
        .StaticMethod<[](const std::string& key) { return Catalogue().DownloadDependenciesAsync({key}); }>(
            "DownloadDependenciesAsync")
        .StaticMethod<[](const std::shared_ptr<AssetOperation>& op) { Catalogue().Release(op); }>("Release")
        .StaticMethod<[](const std::shared_ptr<Asset>& a) { return Catalogue().ReleaseAsset(a.get()); }>(
            "ReleaseAsset")
        .StaticMethod<[](const std::string& key) { return Catalogue().RefCount(key); }>("RefCount");

    // Instantiate is a static of Object, so GameObject.Instantiate reaches it too.
    Class<Object>::Extend(reg)
        .StaticMethod<[](const ObjectTemplate& t, Transform* parent) { return Instantiate(t, parent); }>(
            "Instantiate")
        .StaticMethod<[](const ObjectTemplate& t, Vector3 p, Quaternion q, Transform* parent) {
            // Four overloads share the name, told apart by a template or a live object first, and
            // by whether a position and rotation come before the parent.
            return Instantiate(t, p, q, parent);
        }>("Instantiate")
        .StaticMethod<[](GameObject& g, Transform* parent) { return Instantiate(&g, parent); }>("Instantiate")
        .StaticMethod<[](GameObject& g, Vector3 p, Quaternion q, Transform* parent) {
            return Instantiate(&g, p, q, parent);
        }>("Instantiate");
}

}  // namespace engine
