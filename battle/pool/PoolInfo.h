// The description a pool is made from: its name, its template, how many instances it starts with and its
// growth and release switches.
#pragma once

#include <memory>
#include <string>

namespace engine {
class ObjectTemplate;
}

namespace Battle {

class PoolInfo {
public:
    using Template = std::shared_ptr<engine::ObjectTemplate>;

    PoolInfo() = default;
    PoolInfo(std::string poolName, Template objectTemplate, int poolSize, bool fixedSize, bool canReleaseAll)
        : poolName(std::move(poolName)),
          template_(std::move(objectTemplate)),
          poolSize(poolSize),
          fixedSize(fixedSize),
          canReleaseAll(canReleaseAll) {}

    std::string poolName;
    /// The object template (scripts: `template`).
    Template template_;
    /// Instances made when the pool is created.
    int poolSize = 0;
    /// The pool never grows beyond what it has.
    bool fixedSize = false;
    /// The pool may be destroyed by ReleaseAll. Default true.
    bool canReleaseAll = true;
};

}  // namespace Battle
