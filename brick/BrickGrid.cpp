/*
 * Turns two corner objects into a board of 8 columns and 10 rows and puts pooled bricks and buff
 * cells on it. Init4Game has to run first: until then both cell sizes are 0 and every cell falls
 * on one point. CrateBrick and CreateBuff share one path, in which Place takes and positions the
 * object and PlacedAs finds its component. The bricks then join m_listBricks, which laser damage
 * walks and RemoverBrick shrinks.
 */
#include "brick/BrickGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "brick/BattleBrickBuff.h"
#include "brick/BattleBrickMgr.h"
#include "brick/Brick.h"
#include "brick/BrickCommon.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace BattleBrick {

// A missing corner leaves the grid fields as they were. A missing tower anchor leaves only m_endZ
// unset, so cells can still be placed.
void BrickGrid::Init4Game() {
    const engine::Transform* start = m_startPoint.Get();
    const engine::Transform* end = m_endPoint.Get();
    if (!start || !end) {
        engine::Debug::LogError("BrickGrid: '" + GetName() + "' lacks its corner objects");
        return;
    }
    const engine::Vector3 s = start->position(), e = end->position();
    m_sp = {s.x, s.y, 0};
    // Corners at x -4 and 4 give 8 * 0.125 = 1 per column. The absolute value keeps the size
    // positive whichever corner is further right.
    m_cellWidth = std::abs(s.x - e.x) * 0.125f;
    m_cellHeight = std::abs(s.y - e.y) / 10;
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    const engine::Transform* anchor = mgr ? mgr->m_towerParent.Get() : nullptr;
    if (anchor)
        m_endZ = anchor->position().y - 0.5f;
    else
        engine::Debug::LogError("BrickGrid: no tower anchor to put the end line by");
}

// Columns and rows count from 1, and the 0.5 moves from a cell's edge to its centre. With m_sp at
// (-4, 5) and cells of 1 x 1, cell (1, 1) is at (-3.5, 4.5) and cell (8, 10) at (3.5, -4.5).
engine::Vector3 BrickGrid::GetPos(int x, int y) const {
    return {m_sp.x + (float(x) - 0.5f) * m_cellWidth, m_sp.y - (float(y) - 0.5f) * m_cellHeight, 0};
}

engine::GameObject* BrickGrid::Place(const std::string& name, int x, int y, bool isBackTool) {
    const engine::Vector3 cell = GetPos(x, y);
    engine::GameObject* go = brick::Take(name, m_brickParent.Get(), cell);
    // A tween from the object's last life would drag it back to its old cell.
    engine::Tween::KillTweensOf(go->transform());
    if (isBackTool) {
        const engine::Transform* start = m_startPoint.Get();
        // The slide starts in the cell's own column, so only y changes during the 0.3 tween. If
        // the corner object is gone, the height saved in m_sp stands in for it.
        go->transform()->SetPosition({cell.x, start ? start->position().y : m_sp.y, 0});
        engine::Tween::Move(go->transform(), cell, 0.3f);
    }
    return go;
}

namespace {
// The component of a placed object; a template without it goes back to the pool (logged).
template <class T>
T* PlacedAs(engine::GameObject* go, const std::string& name, const char* typeName) {
    T* c = go->GetComponent<T>();
    if (!c) {
        engine::Debug::LogError("BrickGrid: template " + name + " has no " + typeName);
        brick::GiveBack(go);
    }
    return c;
}
}  // namespace

Brick* BrickGrid::CrateBrick(int x, int y, int num, int type, bool isBackTool) {
    const std::string name = "Brick" + std::to_string(type);
    Brick* b = PlacedAs<Brick>(Place(name, x, y, isBackTool), name, Brick::kTypeName);
    if (!b) return nullptr;
    b->Set(num, x, y, type);
    // Listed only after Set has filled in the row and column that ChgNumByLaser compares.
    m_listBricks.emplace_back(b);
    return b;
}

BattleBrickBuff* BrickGrid::CreateBuff(int x, int y, int buffType, bool isBackTool) {
    const std::string name = "BattleBrickBuff" + std::to_string(buffType);
    BattleBrickBuff* b =
        PlacedAs<BattleBrickBuff>(Place(name, x, y, isBackTool), name, BattleBrickBuff::kTypeName);
    if (b) b->SetData(x, y, buffType);
    return b;
}

void BrickGrid::ChgNumByLaser(int x, int y, int laserType) {
    if (laserType < 1 || laserType > 3) return;
    // Over a copy, from the last brick to the first: a death takes its brick out of the list, and a
    // DestoryItem handler may change the board; a brick that died or left the board meanwhile is skipped.
    const std::vector<engine::Ref<Brick>> bricks = m_listBricks;
    for (size_t i = bricks.size(); i-- > 0;) {
        Brick* b = bricks[i].Get();
        if (!b || b->m_dead || !Contains(b)) continue;
        // For type 3 at x 2, y 5, the brick at (2, 5) matches both tests but still loses 1,
        // because the tests are joined into a single call.
        const bool row = b->m_YIndex == y, column = b->m_XIndex == x;
        if ((laserType == 1 && row) || (laserType == 2 && column) || (laserType == 3 && (row || column)))
            b->ChgNum(-1);
    }
}

// A null argument would match an entry whose object is gone, so ChgNumByLaser tests for null
// before asking.
bool BrickGrid::Contains(const Brick* brick) const {
    return std::any_of(m_listBricks.begin(), m_listBricks.end(),
                       [brick](const engine::Ref<Brick>& r) { return r.Get() == brick; });
}

// Erasing keeps the order of the other bricks but shifts them, so a loop that can lead here must
// walk a copy. A brick that is not listed is ignored.
void BrickGrid::RemoverBrick(Brick* brick) {
    auto it = std::find_if(m_listBricks.begin(), m_listBricks.end(),
                           [brick](const engine::Ref<Brick>& r) { return r.Get() == brick; });
    if (it != m_listBricks.end()) m_listBricks.erase(it);
}

void BrickGrid::DisposeAllObjects() {
    engine::Transform* parent = m_brickParent.Get();
    if (!parent) return;
    // The children are copied into references first, so the walk does not depend on the parent's
    // child list while objects leave it. An object that has gone by its turn is skipped, and one
    // with neither component stays where it is.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* c : parent->children())
        children.emplace_back(c->gameObject());
    for (size_t i = children.size(); i-- > 0;) {
        engine::GameObject* go = children[i].Get();
        if (!go) continue;
        if (Brick* b = go->GetComponent<Brick>())
            b->BackToDispose(false);
        else if (BattleBrickBuff* f = go->GetComponent<BattleBrickBuff>())
            f->BackToDispose();
    }
}

}  // namespace BattleBrick
