// The registry of named materials set on the template of the service object (the frozen look of buffed
// units and UI effects take theirs from here).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/SingletonBehaviour.h"

namespace engine {
class Material;
}

namespace Vorlin {

class MaterialFinder : public SingletonBehaviour<MaterialFinder> {
public:
    static constexpr const char* kTypeName = "Vorlin.MaterialFinder";

    /// Set on the template; does not change at run time. Empty or destroyed entries are skipped by Find.
    std::vector<engine::Ref<engine::Material>> MaterialList;

    /// The first material of the list, in list order, with this name; null when there is none.
    engine::Material* Find(std::string_view name) const;
};

}  // namespace Vorlin
