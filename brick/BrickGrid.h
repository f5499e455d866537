// The 8 x 10 cells of the board: their world positions, placing bricks and buff cells (at once or sliding in
// from the top edge), the live bricks, and laser damage to whole rows and columns.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace BattleBrick {

class BattleBrickBuff;
class Brick;

class BrickGrid : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BrickGrid";

    /// Parent of every brick and buff cell on the board.
    engine::Ref<engine::Transform> m_brickParent;
    /// Top-left and bottom-right corners of the grid.
    engine::Ref<engine::Transform> m_startPoint;
    engine::Ref<engine::Transform> m_endPoint;
    float m_cellWidth = 0;
    float m_cellHeight = 0;
    /// (start corner x, start corner y, 0), taken at Init4Game.
    engine::Vector3 m_sp;
    /// The end line: tower anchor y - 0.5. A ball at or below this - 1 leaves the board.
    float m_endZ = 0;
    /// Live bricks in creation order.
    std::vector<engine::Ref<Brick>> m_listBricks;

    void Init4Game();
    /// Places a brick of the kind (template "Brick<type>") with num hit points at column x, row y; with
    /// isBackTool it slides in from the top edge.
    Brick* CrateBrick(int x, int y, int num, int type, bool isBackTool);
    /// Places a buff cell (template "BattleBrickBuff<buffType>") the same way; cells are not listed.
    BattleBrickBuff* CreateBuff(int x, int y, int buffType, bool isBackTool);
    /// The centre of a cell; rows beyond 10 lie below the board.
    engine::Vector3 GetPos(int x, int y) const;
    /// Takes 1 from every brick of row y (type 1), column x (2) or both (3, each brick once).
    void ChgNumByLaser(int x, int y, int laserType);
    void RemoverBrick(Brick* brick);
    /// Every brick and buff cell under the brick parent back to the pool; no events, no score.
    void DisposeAllObjects();
    bool Contains(const Brick* brick) const;

private:
    engine::GameObject* Place(const std::string& name, int x, int y, bool isBackTool);
};

}  // namespace BattleBrick
