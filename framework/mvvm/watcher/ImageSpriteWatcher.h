// Model to view: shows on an image the sprite named by the pushed key, loaded asynchronously and given back
// when the key changes or the watcher goes.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "framework/assets/SpriteAssetReference.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace engine {
class AssetOperation;
}

namespace Vorlin::MVVM::Watcher {

/// The sprite-loading rules of the framework's sprite loader, on a watcher: before the watcher's creation a
/// key is only stored (the creation step loads the last one); an empty key gives the load back, takes the
/// sprite off the image and disables it; the key already held does nothing (a failed key is not retried);
/// a new key gives the previous load back first, so an old load never shows after the key changed, while
/// the image keeps showing the old sprite until the new one arrives. A key ending with "]", or any key when
/// `SpriteReference` names no sheet, loads by that address; otherwise it names a sprite of the sheet. A
/// failed load writes "<object path> load sprite <key> fail" at Error and leaves the image as it was.
class ImageSpriteWatcher : public ComponentWatcher<engine::Image>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageSpriteWatcher";

    /// The sheet to take named sprites from (set on the template); its sprite name is set by the watcher.
    SpriteAssetReference SpriteReference;

    const std::string& SpriteKey() const { return spriteKey_; }
    void SetSpriteKey(const std::string& key);
    /// The same as setting SpriteKey.
    void OnValueChanged(const std::string& key) { SetSpriteKey(key); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Release(bool disable);
    void Watch(const std::shared_ptr<engine::AssetOperation>& op);
    void OnLoaded(const std::shared_ptr<engine::AssetOperation>& op);
    void LogFailed() const;

    std::shared_ptr<engine::AssetOperation> handle_;
    bool hasAwaked_ = false;
    std::string spriteKey_;
    std::weak_ptr<engine::AssetOperation> watched_;
    engine::EventToken watchToken_ = 0;
};

}  // namespace Vorlin::MVVM::Watcher
