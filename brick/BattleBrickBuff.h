// A buff cell of the grid: a trigger that changes the balls passing through it (more balls, lasers, ball
// type changes, clones, deflection).
#pragma once

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/physics2d/IContactHandler2D.h"

namespace BattleBrick {

class BattleBrickBall;

class BattleBrickBuff : public engine::Behaviour, public engine::IContactHandler2D {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickBuff";

    /// Cell index x + 8 * y - 8.
    int m_index = 0;
    /// A BuffType value.
    int m_buffType = 0;
    int m_x = 0;
    int m_y = 0;
    /// Used up or back in the pool.
    bool m_dead = false;
    /// Balls (instance ids) that got their clone from this cell.
    std::map<int, bool> m_haveCreateClone;
    /// The cell's laser effect is showing.
    bool m_isplayLaszer = false;
    /// Seconds since the laser effect started.
    float m_playTime = 0;

    void SetData(int x, int y, int buffType);
    void MoveDown(float moveTime);
    void Dispose();
    void BackToDispose();

    void OnTriggerEnter2D(const engine::Ref<engine::Collider2D>& other) override;

protected:
    void Update() override;

private:
    void Apply(BattleBrickBall& ball);
    void PlayLaser(bool vertical, bool horizontal);
};

}  // namespace BattleBrick
