// The asset catalogue: answers keys with templates, scenes, text and binary files, sprites and audio clip
// descriptions, through asynchronous operations with explicit release.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetOperation.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Scene.h"
#include "engine/script/Value.h"

namespace engine {

class Asset;
class ContentSource;
class Player;
namespace script {
class TypeRegistry;
}

/// One per player. Loads count references per key: each successful load of a key adds one, each release of
/// its handle (or of the loaded asset) takes one away, and the catalogue forgets the asset at zero. What a
/// key answers depends on its extension: ".prefab" an ObjectTemplate, ".png"/".jpg" a Sprite of the whole
/// image
/// ("image.png[name]" a region listed in "image.png.sprites.json"), ".wav"/".ogg"/".mp3" an AudioClipInfo,
/// anything else a TextAsset. Scenes (".scene") load with LoadSceneAsync.
class AssetCatalogue final : public FrameSystem {
public:
    /// Registers with the current player, which steps it at the start of each frame.
    explicit AssetCatalogue(std::shared_ptr<ContentSource> source);
    ~AssetCatalogue() override;
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    /// The catalogue created last and still alive, or null.
    static AssetCatalogue* Current();

    /// The package store replaces the content folder here; cached assets stay until released.
    void SetSource(std::shared_ptr<ContentSource> source);
    /// Frames between the start of an operation and its completion; 0 completes inside the call. Default 1.
    void SetCompletionFrames(int frames);
    int CompletionFrames() const { return m_frames; }

    std::shared_ptr<AssetOperation> LoadAssetAsync(const std::string& key, int priority = 0);
    /// Every asset of a label, or the one asset of a key.
    std::shared_ptr<AssetOperation> LoadAssetsAsync(const std::string& keyOrLabel, int priority = 0);
    /// Single mode replaces every loaded scene (the persistent one survives); the scene is active when
    /// loaded.
    std::shared_ptr<AssetOperation> LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                                   int priority = 100);
    std::shared_ptr<AssetOperation> UnloadSceneAsync(Scene* scene);
    /// Fetches remote content of the keys (or labels); a content folder has none, so this only checks them.
    std::shared_ptr<AssetOperation> DownloadDependenciesAsync(const std::vector<std::string>& keys);

    /// Releases a handle: before completion it cancels the operation; after, it gives back its references.
    /// Releasing twice does nothing (logged).
    void Release(const std::shared_ptr<AssetOperation>& op);
    /// Gives back one reference of a loaded asset; false when the catalogue does not hold it.
    bool ReleaseAsset(const Asset* asset);

    /// A synchronous load without a reference (template fields that name other assets).
    std::shared_ptr<Asset> LoadNow(const std::string& key, std::string& error);
    /// An asset as a template value for fields of asset type.
    script::Value ToValue(const std::shared_ptr<Asset>& asset) const;

    int RefCount(const std::string& key) const;
    size_t PendingCount() const { return m_pending.size(); }

    void OnFrameBegin() override;
    int Order() const override { return 100; }

private:
    friend class AssetOperation;
    struct Entry {
        std::shared_ptr<Asset> asset;
        int refs = 0;
    };
    std::shared_ptr<AssetOperation> Start(AssetOperationKind kind, const std::string& key, int priority);
    void Complete(AssetOperation& op);
    void Finish(AssetOperation& op, std::string error);
    bool Acquire(AssetOperation& op, const std::string& key, std::shared_ptr<Asset>& out, std::string& error);
    void GiveBack(const std::string& key);
    std::shared_ptr<Asset> Read(const std::string& key, std::string& error);
    bool LoadScene(AssetOperation& op, std::string& error);
    std::vector<std::string> Expand(const std::string& keyOrLabel) const;

    std::shared_ptr<ContentSource> m_source;
    const script::TypeRegistry* m_registry = nullptr;
    Player* m_player = nullptr;
    int m_frames = 1;
    uint64_t m_sequence = 0;
    std::vector<std::shared_ptr<AssetOperation>> m_pending;
    std::map<std::string, Entry> m_entries;
};

}  // namespace engine
