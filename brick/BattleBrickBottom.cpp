/*
 * Reacts to balls alone: each gets its bounce first, then offers its position to the manager,
 * which keeps the first one of the volley.
 */
#include "brick/BattleBrickBottom.h"

#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BrickCommon.h"
#include "engine/core/Transform.h"

namespace BattleBrick {

void BattleBrickBottom::OnTriggerEnter2D(const engine::Ref<engine::Collider2D>& other) {
    BattleBrickBall* ball = brick::BallOf(other);
    if (!ball) return;
    ball->HitBottom();
    if (BattleBrickMgr* mgr = BattleBrickMgr::Instance())
        mgr->CheckSetFirstDopPos(ball->transform()->position());
}

}  // namespace BattleBrick
