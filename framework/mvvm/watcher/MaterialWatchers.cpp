/*
 * Both watchers end in one SetMaterial call: one looks the material up by name, the other picks
 * one of two references by a flag.
 */
#include "framework/mvvm/watcher/MaterialWatchers.h"

#include "framework/assets/MaterialFinder.h"
#include "framework/log/Log.h"

namespace Vorlin::MVVM::Watcher {

void ImageMaterialWatcher::OnValueChanged(const std::string& name) {
    engine::Image& image = RequireTarget("ImageMaterialWatcher");
    // Stays null for an empty name, an absent finder or an unknown name; the last two also log.
    engine::Material* found = nullptr;
    if (!name.empty()) {
        MaterialFinder* finder = MaterialFinder::Instance();
        found = finder ? finder->Find(name) : nullptr;
        if (!found) Log::Error("Find material " + name + " failed");
    }
    image.SetMaterial(found);
}

void MaterialWatcher::OnValueChanged(bool v) {
    RequireTarget("MaterialWatcher").SetMaterial(v ? material.Get() : oriMaterial.Get());
}

}  // namespace Vorlin::MVVM::Watcher
