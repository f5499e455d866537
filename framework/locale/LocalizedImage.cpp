/*
 * Looks up a locale text and hands it to the base loader as sprite key, so each locale can show
 * its own picture. SetKey, OnEnable and the locale event all end in LocalizeIfReady, which leaves
 * the sprite untouched until a dictionary is loaded.
 */
#include "framework/locale/LocalizedImage.h"

#include "framework/locale/Localization.h"

namespace Vorlin::Locale {

void LocalizedImage::SetKey(std::string key) {
    if (key == key_) return;
    key_ = std::move(key);
    LocalizeIfReady();
}

void LocalizedImage::LocalizeIfReady() {
    if (!Localization::Ready()) return;
    std::string spriteKey;
    if (key_.empty() || !Localization::TryGet(key_, spriteKey)) spriteKey.clear();
    SetSpriteKey(spriteKey);
}

void LocalizedImage::OnEnable() {
    // A nonzero token means a handler is registered, so enabling twice adds no second one.
    if (!subscription_)
        subscription_ = Localization::OnLocalize().Add([self = engine::Ref<LocalizedImage>(this)] {
            if (LocalizedImage* image = self.Get()) image->LocalizeIfReady();
        });
    // Catches up with a locale loaded while disabled.
    LocalizeIfReady();
}

void LocalizedImage::OnDisable() {
    if (!subscription_) return;
    Localization::OnLocalize().Remove(subscription_);
    subscription_ = 0;
}

}  // namespace Vorlin::Locale
