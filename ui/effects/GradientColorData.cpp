/*
 * Loads a named gradient asset in stages: name check, catalogue fetch, JSON parse, field read. A
 * stage that fails logs its reason and ends the load with null, so a caller gets a fully read
 * object or none.
 */
#include "ui/effects/GradientColorData.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/script/TypeRegistry.h"
#include "engine/script/Value.h"

namespace widgets {

std::shared_ptr<GradientColorData> GradientColorData::Load(const std::string& name) {
    auto fail = [&name](const std::string& why) {
        engine::Debug::LogError("GradientColorData \"" + name + "\": " + why);
        return nullptr;
    };
    // Separators and ".." are refused before the name is joined to the folder, so the key stays
    // directly inside kResourceFolder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return fail("not a resource name");
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    const engine::script::TypeRegistry* reg = engine::script::TypeRegistry::Current();
    if (!catalogue || !reg) return fail("no asset catalogue or type registry");
    const std::string key = kResourceFolder + name + ".asset";
    std::string error;
    const auto asset = catalogue->LoadNow(key, error);
    // The cast gives null both when nothing was loaded and when the asset is of another kind; an
    // empty `error` is taken as the second case.
    const auto* file = dynamic_cast<const engine::TextAsset*>(asset.get());
    if (!file) return fail(error.empty() ? key + " is not a data file" : error);
    engine::script::Value value;
    if (!engine::ParseJsonValue(key, file->text(), value, error)) return fail(error);
    auto data = std::make_shared<GradientColorData>();
    if (!ReadGradientColorData(value, *reg, *data, error)) return fail(key + ": " + error);
    return data;
}

}  // namespace widgets
