// An image whose sprite key is a locale text, following locale changes while enabled.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "framework/assets/ImageSpriteLoader.h"

namespace Vorlin::Locale {

/// The sprite key is the text of `Key` in the current locale. While a dictionary is loaded, a key the locale
/// lacks (or an empty key) sets an empty sprite key, which gives the sprite back and hides the image.
class LocalizedImage : public ImageSpriteLoader {
public:
    const std::string& Key() const { return key_; }
    /// A key equal to the current one does nothing; otherwise stores it and localises when a dictionary is
    /// loaded.
    void SetKey(std::string key);

    void LocalizeIfReady();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string key_;
    engine::EventToken subscription_ = 0;
};

}  // namespace Vorlin::Locale
