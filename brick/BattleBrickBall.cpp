/*
 * Keeps a pooled ball flying at the manager's speed and returns it to the pool once it falls past
 * the board. Set binds the body and material and starts the flight; while m_init holds, LateUpdate
 * rescales the velocity, so a bounce may change the direction but not the speed. HitBottom,
 * ChgForward and SetBallType steer it in between. CheckBallIsEnd also takes a fallen ball off the
 * manager's list, while Cache leaves the list to its caller.
 */
#include "brick/BattleBrickBall.h"

#include "brick/BattleBrickMgr.h"
#include "brick/BrickCommon.h"
#include "brick/BrickConst.h"
#include "brick/BrickGrid.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace BattleBrick {

void BattleBrickBall::Set(engine::Vector3 speed, int ballType) {
    m_ballType = ballType;
    if (m_material.IsNull()) m_material = brick::OwnMaterial(GetComponentInChildren<engine::Renderer>(true));
    if (m_body.IsNull()) m_body = GetComponent<engine::Rigidbody2D>();
    m_init = true;
    SetVelocity({speed.x, speed.y});
    SetBallType(ballType);
}

void BattleBrickBall::SetBallType(int ballType) {
    m_ballType = ballType;
    if (engine::ClipPlayer* a = animator.Get()) a->SetEnabled(ballType == BallType::Colorful);
    engine::Color c;
    switch (ballType) {
        case BallType::White:
        case BallType::Colorful:
            c = {1, 1, 1, 1};
            break;
        case BallType::Green:
            c = {0, 1, 0, 1};
            break;
        case BallType::Purple:
            c = {1, 0, 1, 1};
            break;
        case BallType::Red:
            c = {1, 0, 0, 1};
            break;
        default:
            // An unlisted type keeps the last colour but loses any bounce left.
            m_bottomTime = 0;
            return;
    }
    if (engine::Material* m = m_material.Get()) m->SetColor(c);
    m_bottomTime = ballType == BallType::Green ? 1 : 0;
}

void BattleBrickBall::HitBottom() {
    if (m_bottomTime <= 0) return;
    engine::Vector3 v = CurSpeed();
    SetVelocity({v.x, -v.y});
    --m_bottomTime;
    SetBallType(BallType::White);
}

void BattleBrickBall::ChgForward(engine::Quaternion qua) {
    engine::Vector3 v = CurSpeed();
    engine::Vector3 turned = qua * v;
    // The unit direction is scaled by the old length: (0, 10) turned by 90 degrees becomes (-10,
    // 0).
    SetVelocity(brick::Unit(engine::Vector2{turned.x, turned.y}) * v.Magnitude());
}

void BattleBrickBall::Cache() {
    m_init = false;
    SetVelocity({});
    brick::GiveBack(gameObject());
}

engine::Vector3 BattleBrickBall::CurSpeed() const {
    const engine::Rigidbody2D* b = m_body.Get();
    engine::Vector2 v = b ? b->velocity() : engine::Vector2();
    return {v.x, v.y, 0};
}

void BattleBrickBall::LateUpdate() {
    if (!m_init) return;
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (engine::Rigidbody2D* b = m_body.Get(); b && mgr) {
        engine::Vector2 v = b->velocity();
        float m = v.Magnitude();
        // Below the threshold there is no direction to scale. Otherwise (3, 4) at ball speed 20
        // becomes (12, 16).
        b->SetVelocity(m > 0.00001f ? v / m * mgr->BallSpeed() : engine::Vector2());
    }
    CheckBallIsEnd();
}

void BattleBrickBall::CheckBallIsEnd() {
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    BrickGrid* grid = mgr ? mgr->m_brickGrid.Get() : nullptr;
    // With m_endZ at -5 the ball goes at y -6 or lower.
    if (!grid || transform()->position().y > grid->m_endZ - 1) return;
    SetVelocity({});
    m_init = false;
    brick::GiveBack(gameObject());
    // The manager waits for its list to empty, so a ball left on it would hold up the round.
    mgr->RemoveMoveBall(this);
}

void BattleBrickBall::SetVelocity(engine::Vector2 v) {
    if (engine::Rigidbody2D* b = m_body.Get()) b->SetVelocity(v);
}

}  // namespace BattleBrick
