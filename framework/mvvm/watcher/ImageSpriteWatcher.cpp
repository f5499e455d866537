/*
 * Turns a key into an asynchronous sprite load and puts the result on the image. SetSpriteKey
 * picks the source, Watch finishes at once or subscribes to the completion, and OnLoaded applies
 * the sprite or logs. Release undoes this: it unsubscribes, gives the load back and clears the
 * key, so it has to run before a new load starts and on destruction.
 */
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Vorlin::MVVM::Watcher {

void ImageSpriteWatcher::Awake() {
    hasAwaked_ = true;
    if (spriteKey_.empty()) return;
    std::string stored = std::move(spriteKey_);
    // Cleared before the call, since SetSpriteKey returns early for a key equal to spriteKey_ and
    // would load nothing.
    spriteKey_.clear();
    SetSpriteKey(stored);
}

void ImageSpriteWatcher::OnDestroy() {
    Release(false);
}

void ImageSpriteWatcher::SetSpriteKey(const std::string& key) {
    if (!hasAwaked_) {
        spriteKey_ = key;
        return;
    }
    RequireTarget("ImageSpriteWatcher");
    if (key.empty()) {
        Release(true);
        spriteKey_ = key;
        return;
    }
    if (key == spriteKey_) return;
    Release(false);
    // Set after Release, which clears it, and before the load, because LogFailed prints it.
    spriteKey_ = key;

    std::shared_ptr<engine::AssetOperation> op;
    // Only a catalogue load is kept in handle_; a sheet load is given back through
    // SpriteReference. A key such as "icons[a]" takes the catalogue path even when the sheet is
    // valid.
    if (!SpriteReference.RuntimeKeyIsValid() || key.back() == ']') {
        if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current())
            op = handle_ = catalogue->LoadAssetAsync(key);
    } else {
        SpriteReference.subObjectName = key;
        op = SpriteReference.LoadAssetAsync();
    }
    if (!op) {  // no catalogue to load from
        LogFailed();
        return;
    }
    Watch(op);
}

void ImageSpriteWatcher::Watch(const std::shared_ptr<engine::AssetOperation>& op) {
    // An operation already done is applied within this call, with no subscription to remove later.
    if (op->IsDone()) {
        OnLoaded(op);
        return;
    }
    watched_ = op;
    watchToken_ = op->Completed.Add(
        [self = engine::Ref<ImageSpriteWatcher>(this)](std::shared_ptr<engine::AssetOperation> done) {
            if (ImageSpriteWatcher* watcher = self.Get()) watcher->OnLoaded(done);
        });
}

void ImageSpriteWatcher::OnLoaded(const std::shared_ptr<engine::AssetOperation>& op) {
    watched_.reset();
    watchToken_ = 0;
    // A result that is not a sprite casts to null and counts as a failed load, like an
    // unsuccessful status.
    auto sprite = op->Status() == engine::AsyncOperationStatus::Succeeded
                      ? std::dynamic_pointer_cast<engine::Sprite>(op->Result())
                      : nullptr;
    engine::Image* image = Target.Get();
    if (!sprite || !image) {
        LogFailed();
        return;
    }
    image->SetSprite(std::move(sprite));
    // Needed because an earlier empty key may have disabled the image.
    image->SetEnabled(true);
}

void ImageSpriteWatcher::Release(bool disable) {
    // Unsubscribe before giving the load back, so a completion after a key change never reaches the image.
    if (auto watched = watched_.lock()) watched->Completed.Remove(watchToken_);
    watched_.reset();
    watchToken_ = 0;
    SpriteReference.ReleaseAsset();
    if (handle_) {
        std::shared_ptr<engine::AssetOperation> op = std::move(handle_);
        handle_.reset();
        // An operation that is no longer valid is dropped without being given back.
        if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current(); catalogue && op->IsValid())
            catalogue->Release(op);
    }
    spriteKey_.clear();
    if (disable) {
        if (engine::Image* image = Target.Get()) {
            image->SetSprite(nullptr);
            image->SetEnabled(false);
        }
    }
}

void ImageSpriteWatcher::LogFailed() const {
    Log::Error(EngineExtension::GetFullPath(this) + " load sprite " + spriteKey_ + " fail");
}

}  // namespace Vorlin::MVVM::Watcher
