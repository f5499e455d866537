// Model to view: the watchers that choose the material a widget draws with.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Image material = the one `Vorlin.MaterialFinder` holds under the name; an empty name, or one the finder
/// does not hold (an Error line "Find material <name> failed"), gives the image its default material.
class ImageMaterialWatcher : public ComponentWatcher<engine::Image>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageMaterialWatcher";
    void OnValueChanged(const std::string& name);
};

/// Graphic material = `material` when v, `oriMaterial` when not (both set on the template).
class MaterialWatcher : public ComponentWatcher<engine::Graphic>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.MaterialWatcher";

    engine::Ref<engine::Material> oriMaterial;
    engine::Ref<engine::Material> material;

    void OnValueChanged(bool v);
};

}  // namespace Vorlin::MVVM::Watcher
