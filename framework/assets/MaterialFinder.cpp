/*
 * A linear search by name; when two materials share a name, the earlier entry wins.
 */
#include "framework/assets/MaterialFinder.h"

#include "engine/render/Material.h"

namespace Vorlin {

engine::Material* MaterialFinder::Find(std::string_view name) const {
    for (const auto& ref : MaterialList)
        if (engine::Material* m = ref.Get(); m && m->GetName() == name) return m;
    return nullptr;
}

}  // namespace Vorlin
