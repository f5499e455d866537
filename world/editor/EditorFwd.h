// Declarations the editor windows' headers share.
#pragma once

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace world {
class MapEditorEnemy;
class MapEditorEnemys;
class MapEditorLevel;
class MapEditorMain;
class MapEditorWave;
class MapEditorWaves;
}  // namespace world
