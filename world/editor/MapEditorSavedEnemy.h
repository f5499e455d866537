// The enemy document of the level editor: enemy kinds with their power rating.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace world {

class MapEditorSavedEnemy {
public:
    class Enemy {
    public:
        int id = 0;
        /// None when the file said null; kept so, and written back as null.
        std::optional<std::string> name;
        float power = 0;  ///< power of one enemy of this kind
    };

    std::vector<std::shared_ptr<Enemy>> enemys;
};

}  // namespace world
