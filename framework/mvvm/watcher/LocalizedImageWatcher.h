// Model to view: the localisation key of a localised image, which looks the sprite key up in the current
// locale and follows locale changes by itself.
#pragma once

#include <string>

#include "framework/locale/LocalizedImage.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

class LocalizedImageWatcher : public ComponentWatcher<Locale::LocalizedImage>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LocalizedImageWatcher";

    /// Target.Key = key (an equal key changes nothing).
    void OnValueChanged(const std::string& key) { RequireTarget("LocalizedImageWatcher").SetKey(key); }
};

}  // namespace Vorlin::MVVM::Watcher
