/*
 * Turns a sprite key into a load, follows it to completion and puts the result on the Target
 * image. SetSpriteKey drops the old load through ReleaseSprite, starts the new one and passes it
 * to Watch, which reaches OnLoaded at once or through the completion event. A load by address is
 * held in `handle`, one from the sheet by SpriteReference, so ReleaseSprite has to give back both.
 */
#include "framework/assets/ImageSpriteLoader.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"
#include "engine/ui/Image.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Vorlin {

void ImageSpriteLoader::Awake() {
    hasAwaked = true;
    if (!spriteKey.empty()) {
        std::string stored = std::move(spriteKey);
        // Must be empty before the call, or SetSpriteKey would take the stored key for the current
        // one and return without loading.
        spriteKey.clear();
        SetSpriteKey(stored);
    }
}

void ImageSpriteLoader::OnDestroy() {
    ReleaseSprite(false);
}

void ImageSpriteLoader::SetSpriteKey(const std::string& value) {
    if (!hasAwaked) {
        spriteKey = value;
        return;
    }
    if (value.empty()) {
        ReleaseSprite(true);
        spriteKey = value;
        return;
    }
    if (value == spriteKey) return;
    ReleaseSprite(false);
    // Set after ReleaseSprite, which clears it, and before the load, since OnLoaded may run at
    // once and names the key in its error lines.
    spriteKey = value;

    std::shared_ptr<engine::AssetOperation> op;
    // `back` needs a non-empty key, which the early return above ensures. "sheet[icon]" loads by
    // address even when the reference names a sheet.
    if (!SpriteReference.RuntimeKeyIsValid() || value.back() == ']') {
        if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current())
            op = handle = catalogue->LoadAssetAsync(value);
    } else {
        SpriteReference.subObjectName = value;
        op = SpriteReference.LoadAssetAsync();
    }
    if (!op) {
        Log::Error(EngineExtension::GetFullPath(transform()) + " load sprite " + value + " fail");
        return;
    }
    Watch(op);
}

void ImageSpriteLoader::Watch(const std::shared_ptr<engine::AssetOperation>& op) {
    if (op->IsDone()) {  // a catalogue that completes at once
        OnLoaded(op);
        return;
    }
    watched_ = op;
    watchToken_ = op->Completed.Add(
        [self = engine::Ref<ImageSpriteLoader>(this)](std::shared_ptr<engine::AssetOperation> done) {
            if (ImageSpriteLoader* loader = self.Get()) loader->OnLoaded(done);
        });
}

void ImageSpriteLoader::OnLoaded(const std::shared_ptr<engine::AssetOperation>& op) {
    watched_.reset();
    watchToken_ = 0;
    auto sprite = op->Status() == engine::AsyncOperationStatus::Succeeded
                      ? std::dynamic_pointer_cast<engine::Sprite>(op->Result())
                      : nullptr;
    if (!sprite) {
        Log::Error(EngineExtension::GetFullPath(transform()) + " load sprite " + spriteKey + " fail");
        return;
    }
    engine::Image* image = Target.Get();
    if (!image) {
        Log::Error(EngineExtension::GetFullPath(transform()) + " has no Target image for sprite " +
                   spriteKey);
        return;
    }
    image->SetSprite(std::move(sprite));
    image->SetEnabled(true);
}

void ImageSpriteLoader::ReleaseSprite(bool hide) {
    // Stops listening before anything is given back, so a late completion of the old load cannot
    // put its sprite on the image under the new key.
    if (auto watched = watched_.lock()) watched->Completed.Remove(watchToken_);
    watched_.reset();
    watchToken_ = 0;
    SpriteReference.ReleaseAsset();
    if (handle) {
        std::shared_ptr<engine::AssetOperation> op = std::move(handle);
        handle.reset();
        if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current(); catalogue && op->IsValid())
            catalogue->Release(op);
    }
    spriteKey.clear();
    if (hide) {
        if (engine::Image* image = Target.Get()) {
            image->SetSprite(nullptr);
            image->SetEnabled(false);
        }
    }
}

}  // namespace Vorlin
