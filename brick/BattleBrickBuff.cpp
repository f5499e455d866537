/*
 * Turns a ball's touch into the cell's effect and decides when the cell leaves the board.
 * OnTriggerEnter2D drops dead cells and other colliders, then Apply branches on m_buffType and
 * acts through the manager, the grid or the ball. AddBall is used up on the spot; the other kinds
 * stay for further balls and are queued with the manager, which disposes of them when the round
 * ends. SetData must run on a cell taken from the pool, as it clears what the last use left.
 */
#include "brick/BattleBrickBuff.h"

#include "battle/pool/EzPool.h"
#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BrickCommon.h"
#include "brick/BrickConst.h"
#include "brick/BrickGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace BattleBrick {

namespace {
engine::Quaternion RandomTurn() {
    return engine::Quaternion::Euler({0, 0, engine::Random::Range(-30.f, 30.f)});
}
}  // namespace

void BattleBrickBuff::SetData(int x, int y, int buffType) {
    m_isplayLaszer = false;
    m_playTime = 0;
    // Pooled balls keep their instance ids, so an entry from the cell's last use would deny a ball
    // its clone.
    m_haveCreateClone.clear();
    m_dead = false;
    m_x = x;
    m_y = y;
    m_index = brick::CellIndex(x, y);
    m_buffType = buffType;
}

void BattleBrickBuff::MoveDown(float moveTime) {
    // A row down adds 8 to the index: cell (3, 2) goes from 11 to 19. The index has to follow,
    // because DestoryItem reports it.
    ++m_y;
    m_index = brick::CellIndex(m_x, m_y);
    brick::MoveToCell(transform(), m_x, m_y, moveTime);
}

void BattleBrickBuff::Dispose() {
    // Later contacts and the manager's ClearAllWaitBuff both skip a cell marked here.
    m_dead = true;
    brick::GiveBack(gameObject());
}

void BattleBrickBuff::BackToDispose() {
    Dispose();
}

void BattleBrickBuff::OnTriggerEnter2D(const engine::Ref<engine::Collider2D>& other) {
    if (m_dead) return;
    BattleBrickBall* ball = brick::BallOf(other);
    if (!ball) return;
    brick::Guarded("BattleBrickBuff " + GetName(), [&] { Apply(*ball); });
}

void BattleBrickBuff::Apply(BattleBrickBall& ball) {
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (!mgr) return;
    const bool white = ball.m_ballType == BallType::White;
    switch (m_buffType) {
        case BuffType::AddBall:
            mgr->AddBallNum();
            mgr->DiposeBuff(this);
            Battle::EzPool::TryPlaySound("sfx_bricksburst_1");
            m_dead = true;
            return;
        case BuffType::HorizontalLazer:
        case BuffType::VertialLazer:
        case BuffType::CrossLaser: {
            const int laser = m_buffType == BuffType::HorizontalLazer ? 1
                              : m_buffType == BuffType::VertialLazer  ? 2
                                                                      : 3;
            if (BrickGrid* grid = mgr->m_brickGrid.Get()) grid->ChgNumByLaser(m_x, m_y, laser);
            mgr->AddWait4DisposeBuff(this);
            // Laser 1 shows the horizontal beam, 2 the vertical and 3 both. The grid is hit on
            // every contact, while PlayLaser holds back the effect if one is still showing.
            PlayLaser(laser != 1, laser != 2);
            return;
        }
        case BuffType::BounceOne:
        case BuffType::AddAttack:
        case BuffType::MakeColorFul:
            // A ball that already has another type passes through unchanged and does not use up
            // the cell.
            if (!white) return;
            ball.SetBallType(m_buffType == BuffType::BounceOne   ? BallType::Green
                             : m_buffType == BuffType::AddAttack ? BallType::Red
                                                                 : BallType::Colorful);
            mgr->AddWait4DisposeBuff(this);
            return;
        case BuffType::Clone: {
            const int id = ball.GetInstanceID();
            // The id check stops one ball from getting a second clone here, and the clone is
            // Purple, so it fails the white test itself.
            if (!white || m_haveCreateClone.count(id)) return;
            const engine::Vector3 speed = RandomTurn() * ball.CurSpeed();
            mgr->CreateBallByType(ball.transform()->position(), speed, BallType::Purple);
            mgr->AddWait4DisposeBuff(this);
            m_haveCreateClone[id] = true;
            return;
        }
        case BuffType::ChgForward:
            ball.ChgForward(RandomTurn());
            mgr->AddWait4DisposeBuff(this);
            return;
        default:
            return;
    }
}

void BattleBrickBuff::PlayLaser(bool vertical, bool horizontal) {
    if (m_isplayLaszer) return;
    m_playTime = 0;
    m_isplayLaszer = true;
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (!mgr) return;
    const engine::Vector3 at = transform()->position();
    if (vertical) {
        engine::GameObject* fx = brick::Take("jiguang", mgr->transform(), {at.x, mgr->m_towerPos.y, 0});
        // Both beams share one pooled name, so an object last used as the horizontal beam may
        // still be turned by -90 degrees.
        fx->transform()->SetLocalEulerAngles({0, 0, 0});
    }
    if (horizontal) {
        engine::GameObject* fx = brick::Take("jiguang", mgr->transform(), {-5.5f, at.y, 0});
        fx->transform()->SetLocalEulerAngles({0, 0, -90});
    }
}

void BattleBrickBuff::Update() {
    if (!m_isplayLaszer) return;
    m_playTime += engine::Time::deltaTime();
    // After one second a new contact may show the effect again; the effect objects are not touched
    // here.
    if (m_playTime >= 1) m_isplayLaszer = false;
}

}  // namespace BattleBrick
