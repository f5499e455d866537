// Script view of the asset catalogue, its operations and assets, and Instantiate.
#include <memory>
#include <optional>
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
AssetCatalogue& Catalogue() {
    AssetCatalogue* c = AssetCatalogue::Current();
    if (!c) throw std::runtime_error("no asset catalogue");
    return *c;
}
}  // namespace

void RegisterAssetTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<AsyncOperationStatus>(reg, "AsyncOperationStatus")
        .Value("None", AsyncOperationStatus::None)
        .Value("Succeeded", AsyncOperationStatus::Succeeded)
        .Value("Failed", AsyncOperationStatus::Failed);

    Class<Asset>(reg, "Asset")
        .Property<&Asset::name>("name", kScript | kDebug)
        .Property<&Asset::key>("key", kScript | kDebug);
    Class<TextAsset, Asset>(reg, "TextAsset")
        .Property<&TextAsset::text>("text", kScript | kDebug)
        .Property<&TextAsset::bytes>("bytes", kScript);
    Class<Sprite, Asset>(reg, "Sprite")
        .Property<&Sprite::rect>("rect", kScript | kDebug)
        .Property<&Sprite::pivot>("pivot", kScript | kDebug)
        .Property<&Sprite::textureKey>("textureKey", kScript | kDebug)
        .Property<&Sprite::pixelsPerUnit>("pixelsPerUnit", kScript | kDebug);
    Class<AudioClipInfo, Asset>(reg, "AudioClipInfo")
        .Property<&AudioClipInfo::length>("length", kScript | kDebug)
        .Property<&AudioClipInfo::frequency>("frequency", kScript | kDebug)
        .Property<&AudioClipInfo::channels>("channels", kScript | kDebug)
        .Property<&AudioClipInfo::samples>("samples", kScript | kDebug);
    Class<ObjectTemplate, Asset>(reg, "ObjectTemplate");

    Class<SceneInstance>(reg, "SceneInstance")
        .Property<[](const SceneInstance& s) { return s.Get() != nullptr; }>("isLoaded", kScript)
        .Property<[](const SceneInstance& s) { return s.Get() ? s.Get()->name() : std::string(); }>("name",
                                                                                                    kScript)
        .Property<[](const SceneInstance& s) { return s.Get() ? s.Get()->path() : std::string(); }>("path",
                                                                                                    kScript)
        .Method<[](const SceneInstance& s) { return s.Get() && SceneManager::SetActiveScene(s.Get()); }>(
            "Activate");

    Class<AssetOperation>(reg, "AssetOperation")
        .Property<&AssetOperation::IsDone>("IsDone", kScript | kDebug)
        .Property<&AssetOperation::Status>("Status", kScript | kDebug)
        .Property<&AssetOperation::Result>("Result", kScript | kDebug)
        .Property<&AssetOperation::Results>("Results", kScript)
        .Property<[](const AssetOperation& op) { return SceneInstance::Of(op.SceneResult()); }>("Scene",
                                                                                                kScript)
        .Property<&AssetOperation::Error>("Error", kScript | kDebug)
        .Property<&AssetOperation::PercentComplete>("PercentComplete", kScript | kDebug)
        .Property<&AssetOperation::Priority>("Priority", kScript | kDebug)
        .Property<&AssetOperation::key>("Key", kScript | kDebug)
        .Method<&AssetOperation::IsValid>("IsValid")
        .Method<[](AssetOperation& op) {
            op.WaitForCompletion();
            return op.Result();
        }>("WaitForCompletion")
        .Event<&AssetOperation::Completed>("Completed");

    Static(reg, "AssetCatalogue")
        .StaticMethod<[](const std::string& key, std::optional<int> priority) {
            return Catalogue().LoadAssetAsync(key, priority.value_or(0));
        }>("LoadAssetAsync")
        .StaticMethod<[](const std::string& key, std::optional<int> priority) {
            return Catalogue().LoadAssetsAsync(key, priority.value_or(0));
        }>("LoadAssetsAsync")
        .StaticMethod<[](const std::string& key, LoadSceneMode mode, std::optional<int> priority) {
            return Catalogue().LoadSceneAsync(key, mode, priority.value_or(100));
        }>("LoadSceneAsync")
        .StaticMethod<[](const SceneInstance& s) { return Catalogue().UnloadSceneAsync(s.Get()); }>(
            "UnloadSceneAsync")
        .StaticMethod<[](const std::vector<std::string>& keys) {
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
            return Instantiate(t, p, q, parent);
        }>("Instantiate")
        .StaticMethod<[](GameObject& g, Transform* parent) { return Instantiate(&g, parent); }>("Instantiate")
        .StaticMethod<[](GameObject& g, Vector3 p, Quaternion q, Transform* parent) {
            return Instantiate(&g, p, q, parent);
        }>("Instantiate");
}

}  // namespace engine
