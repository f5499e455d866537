// The level document of the level editor: levels with their enemy waves.
#pragma once

#include <memory>
#include <vector>

namespace world {

/// Records are shared: the editor's rows keep the record they edit.
class MapEditorSavedLevel {
public:
    class Wave {
    public:
        int wave = 0;     ///< wave number
        int eId = 0;      ///< enemy kind id
        int eNum = 0;     ///< number of enemies
        float timeS = 0;  ///< start time, seconds
        float timeT = 0;  ///< total time, seconds
        int pos = 0;      ///< spawn position number
        float p = 0;      ///< the wave's power: the kind's power times eNum, kept by the editor
    };
    class Level {
    public:
        int id = 0;    ///< unique, from maxId
        int id_1 = 0;  ///< strategy number
        int id_2 = 0;  ///< difficulty
        int id_3 = 0;  ///< boss level when above 0
        std::vector<std::shared_ptr<Wave>> waves;
    };

    int maxId = 0;  ///< the last level id handed out
    std::vector<std::shared_ptr<Level>> levels;
};

}  // namespace world
