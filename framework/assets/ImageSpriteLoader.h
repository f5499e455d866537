// Shows on an image a sprite loaded by key, giving the previous sprite back whenever the key changes.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/assets/SpriteAssetReference.h"

namespace engine {
class AssetOperation;
class Image;
}  // namespace engine

namespace Vorlin {

/// Writing `SpriteKey` loads that sprite and shows it on `Target` (enabling it) when the load completes.
/// Before the component's Awake a key is only stored; at Awake the last key stored loads. A key that ends
/// with "]" (a sprite inside a sheet, "sheet[name]"), or any key when `SpriteReference` names no sheet,
/// loads by that address; otherwise the key names a sprite of the reference's sheet. Each new key gives the
/// previous load back first, so an old load never shows after the key changed; while the new sprite
/// loads the image keeps showing the old one (it holds its own reference). An empty key gives the load
/// back, takes the sprite off the image and disables it. A failed load writes the Error line
/// "<object path> load sprite <key> fail" and leaves the image as it was; the same key again does not
/// retry.
class ImageSpriteLoader : public engine::Behaviour {
public:
    /// The image that shows the sprite (set on the template).
    engine::Ref<engine::Image> Target;
    /// The sheet to take named sprites from (set on the template); its sprite name is set by this component.
    SpriteAssetReference SpriteReference;

    const std::string& SpriteKey() const { return spriteKey; }
    void SetSpriteKey(const std::string& value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ReleaseSprite(bool hide);
    void Watch(const std::shared_ptr<engine::AssetOperation>& op);
    void OnLoaded(const std::shared_ptr<engine::AssetOperation>& op);

    std::shared_ptr<engine::AssetOperation> handle;
    bool hasAwaked = false;
    std::string spriteKey;
    // The completion we listen to, on `handle` or on the reference's operation.
    std::weak_ptr<engine::AssetOperation> watched_;
    engine::EventToken watchToken_ = 0;
};

}  // namespace Vorlin
