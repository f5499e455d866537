/*
 * Runs the game as a cycle of states. In Ready, SetFinger aims and ShotBall fires; in the ShotBall
 * state the CreateBall routine launches a ball per frame; WaitBallDown lasts until m_moveBall is
 * empty, and Update then starts the next round. Init4Game has to come first, as it sets up the
 * pool, the grid and the tower's start. m_moveBall links the parts: CreateBallByType adds to it,
 * and a ball that leaves the board must be taken off it or the round does not end. RestartGame and
 * JumpGame cut the cycle short.
 */
#include "brick/BattleBrickMgr.h"

#include <algorithm>
#include <limits>
#include <string>

#include "battle/pool/EzPool.h"
#include "battle/units/Util.h"
#include "brick/BattleBrickAttr.h"
#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickBuff.h"
#include "brick/BattleBrickCache.h"
#include "brick/BattleBrickOperation.h"
#include "brick/Brick.h"
#include "brick/BrickCommon.h"
#include "brick/BrickConst.h"
#include "brick/BrickGrid.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace BattleBrick {

namespace {

engine::Ref<BattleBrickMgr> g_instance;

// The turret looks down the board while it waits.
constexpr engine::Vector3 kRestTarget{0, 1, 0};
// The board lies in the x-y plane, so an up vector along z cannot run parallel to an aim within
// that plane, which would leave LookAt without a defined roll.
constexpr engine::Vector3 kTurretUp{0, 0, -1};
// Box2D moves a body at most this far in one step; a faster ball tunnels through walls.
constexpr float kMaxStepTravel = 2;

bool PointerOverUI() {
    // While a finger is down the first touch decides and the mouse position is ignored.
    if (engine::Input::touchCount() > 0) {
        const engine::Vector2 p = engine::Input::GetTouch(0).position;
        return engine::UIHitTest::IsOverUI(p);
    }
    const engine::Vector3 m = engine::Input::mousePosition();
    return engine::UIHitTest::IsOverUI({m.x, m.y});
}

}  // namespace

BattleBrickMgr* BattleBrickMgr::Instance() {
    return g_instance.Get();
}

void BattleBrickMgr::Awake() {
    g_instance = this;
}

void BattleBrickMgr::OnDestroy() {
    // A newer manager that has taken over in Awake stays the instance when an older one is
    // destroyed.
    if (g_instance.Get() == this) g_instance.Reset();
}

float BattleBrickMgr::BallSpeed() const {
    const BattleBrickAttr* attr = m_attr.Get();
    return attr ? float(attr->m_ballSpeed) : 0.f;
}

void BattleBrickMgr::Init4Game(int ballNum) {
    Battle::Util::AddToBaseCameraStack(m_battleCamera.Get());
    m_AddPurpleNum = 0;
    m_isAllRedBall = false;
    m_attr = GetComponent<BattleBrickAttr>();
    if (m_attr.IsNull())
        engine::Debug::LogError("BattleBrickMgr: '" + GetName() + "' has no BattleBrickAttr");
    // With a fixed step of 0.02 s the limit is 2 / 0.02 = 100 units per second. Beyond it a
    // warning is logged and the speed stays as set.
    const float fastest = kMaxStepTravel / engine::Time::fixedDeltaTime();
    if (BallSpeed() > fastest)
        engine::Debug::LogWarning("BattleBrickMgr: m_ballSpeed " + std::to_string(int(BallSpeed())) +
                                  " is beyond one fixed step's reach (" + std::to_string(int(fastest)) +
                                  " units per second); balls may pass through walls and bricks");
    if (BattleBrickOperation* op = m_operation.Get()) op->HideLineRender();
    BallNum = ballNum;
    m_score = 0;
    if (BattleBrickCache* cache = m_cache.Get())
        cache->Init4Game();
    else
        engine::Debug::LogError("BattleBrickMgr: no brick pool (m_cache)");
    if (BrickGrid* grid = m_brickGrid.Get())
        grid->Init4Game();
    else
        engine::Debug::LogError("BattleBrickMgr: no board grid (m_brickGrid)");
    GameState = GameStateConst::Ready;
    if (const engine::Transform* anchor = m_towerParent.Get())
        m_towerPos = anchor->position();
    else
        engine::Debug::LogError("BattleBrickMgr: no tower anchor (m_towerParent)");
    // Where the tower goes when no ball reaches the bottom in the first round: it stays.
    m_dropPos = m_towerPos;
    m_haveSetFirstDropPos = false;
}

// The slot is found by child order, so another child placed before it would make ShowTowerBomb and
// RestartGame switch the wrong object.
engine::Transform* BattleBrickMgr::TurretSlot() const {
    const engine::Transform* anchor = m_towerParent.Get();
    return anchor ? anchor->GetChild(1) : nullptr;
}

// The number picks the turret's template and also the launch rule: 1 may turn balls Green, 3 may
// turn them Red, and 4 may add Purple ones.
void BattleBrickMgr::SetTowerType(int towerType) {
    m_mainTowerType = towerType;
    engine::Transform* anchor = m_towerParent.Get();
    if (!anchor) {
        engine::Debug::LogError("BattleBrickMgr: no tower anchor to place a turret under");
        return;
    }
    BattleBrickCache* cache = BattleBrickCache::Instance();
    if (!cache) throw std::runtime_error("No brick pool (BattleBrickCache.Init4Game) to take a turret from");
    // The new turret is taken first, so an unknown kind leaves the old one standing.
    engine::GameObject* turret = cache->Get("BattleBrickTurret" + std::to_string(towerType));
    // The old turret goes back after the new one is out, so a change to the same kind uses a
    // second object.
    if (engine::GameObject* old = m_turret.Get()) cache->Cache(old);
    m_turret = turret;
    turret->transform()->SetParent(anchor);
    turret->transform()->SetLocalPosition({0, 0, 0});
    // One hidden by an earlier ShowTowerBomb would come out hidden.
    turret->SetActive(true);
    // The turning part is looked for below the turret's second child. If it is not found, the
    // reference is null and TurnTurret does nothing.
    const engine::Transform* holder = turret->transform()->GetChild(1);
    engine::GameObject* rotate = holder ? Battle::Util::FindObject(holder->gameObject(), "Rotate") : nullptr;
    m_towerRotateTr = rotate ? rotate->transform() : nullptr;
    TurnTurret(kRestTarget);
}

// The target is a point, not a direction: aiming passes the ground hit itself.
void BattleBrickMgr::TurnTurret(engine::Vector3 target) {
    if (engine::Transform* r = m_towerRotateTr.Get()) r->LookAt(target, kTurretUp);
}

// A stopped routine does not reach its closing lines, which move the state on to WaitBallDown, so
// the callers set GameState themselves.
void BattleBrickMgr::StopVolley() {
    if (!m_shotBallRoutine.IsNull()) StopRoutine(m_shotBallRoutine);
    m_shotBallRoutine = {};
}

void BattleBrickMgr::RestartGame(int ballNum) {
    // The routine is stopped before the list is emptied; otherwise it would go on launching balls
    // into the new game.
    StopVolley();
    // Over a copy: a ball's clean-up must not change the walk.
    const std::vector<engine::Ref<BattleBrickBall>> balls = std::move(m_moveBall);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_moveBall.clear();
    for (const auto& b : balls)
        if (BattleBrickBall* ball = b.Get()) ball->Cache();
    m_AddPurpleNum = 0;
    m_leftPurpleNum = 0;
    if (BrickGrid* grid = m_brickGrid.Get()) grid->DisposeAllObjects();
    // The queued cells are back in the pool by now. Left in the queue, one that was reused in the
    // new game would be disposed of at the end of a round.
    m_waitRemoveBuff.clear();
    m_haveSetFirstDropPos = false;
    if (engine::Transform* anchor = m_towerParent.Get()) {
        // A tower move still running would carry the tower away from its start again.
        engine::Tween::KillTweensOf(anchor);
        anchor->SetPosition(m_towerPos);
    }
    if (engine::Transform* slot = TurretSlot()) slot->gameObject()->SetActive(true);
    GameState = GameStateConst::Ready;
    BallNum = ballNum;
    if (engine::GameObject* warn = m_warnObj.Get()) warn->SetActive(false);
    m_score = 0;
}

Brick* BattleBrickMgr::CreateBrick(int x, int y, int brickType, int num, bool isBackTool) {
    BrickGrid* grid = m_brickGrid.Get();
    if (!grid) throw std::runtime_error("BattleBrickMgr: no board grid (m_brickGrid)");
    // The grid takes num before the type, the reverse of this method's order.
    return grid->CrateBrick(x, y, num, brickType, isBackTool);
}

BattleBrickBuff* BattleBrickMgr::CreateBrickBuff(int x, int y, int buffType, bool isBackTool) {
    BrickGrid* grid = m_brickGrid.Get();
    if (!grid) throw std::runtime_error("BattleBrickMgr: no board grid (m_brickGrid)");
    return grid->CreateBuff(x, y, buffType, isBackTool);
}

// The point is written on a hit alone, so callers must test the result first. The mask limits the
// ray to the Ball_Ground layer, and colliders on other layers do not block the aim.
bool BattleBrickMgr::GroundHit(engine::Vector3 screenPosition, engine::Vector3& point) const {
    const engine::Camera* cam = m_battleCamera.Get();
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screenPosition), hit, engine::Physics::kInfinity,
                                  engine::LayerMask::GetMask({"Ball_Ground"})))
        return false;
    point = hit.point;
    return true;
}

void BattleBrickMgr::SetFinger(engine::Vector3 screenPosition) {
    if (GameState != GameStateConst::Ready) return;
    if (PointerOverUI()) {
        // A press on the UI bars ShotBall until a later SetFinger in Ready finds the pointer off
        // the UI.
        m_canShot = false;
        return;
    }
    // Set before the ray test: a pointer that misses the ground leaves the last aim line standing,
    // and ShotBall casts its own ray anyway.
    m_canShot = true;
    engine::Vector3 hit;
    if (!GroundHit(screenPosition, hit)) return;
    if (BattleBrickOperation* op = m_operation.Get(); op && m_towerParent)
        op->SetLinePos(m_towerParent->position(), hit);
    TurnTurret({hit.x, hit.y, 0});
}

bool BattleBrickMgr::ShotBall(engine::Vector3 screenPosition) {
    // The aim line goes even if the shot is then refused.
    if (BattleBrickOperation* op = m_operation.Get()) op->HideLineRender();
    if (!m_canShot || GameState != GameStateConst::Ready) return false;
    engine::Vector3 hit;
    // A point at or below y = 0 is refused and the state stays Ready, so the player can aim again.
    if (!GroundHit(screenPosition, hit) || !(hit.y > 0)) return false;
    m_haveSetDropPosMove = false;
    // The state is set before the routine starts, because a volley of no balls runs to its end
    // inside StartRoutine and sets WaitBallDown. Set afterwards, this would overwrite it and the
    // round would hang.
    GameState = GameStateConst::ShotBall;
    TurnTurret({hit.x, hit.y, 0});
    const engine::Vector3 from = m_towerParent ? m_towerParent->position() : engine::Vector3();
    // From a tower at (0, -3, 0) to a hit at (3, 1, 0) the direction is (0.6, 0.8, 0), which at
    // ball speed 20 gives (12, 16, 0).
    const engine::Vector3 speed = brick::Unit(hit - from) * BallSpeed();
    m_haveSetFirstDropPos = false;
    m_shotBallRoutine = StartRoutine(CreateBall(speed));
    // In that case the routine cleared the handle before the assignment above put the finished one
    // back.
    if (!m_shotBallRoutine.IsRunning()) m_shotBallRoutine = {};  // a volley of no balls ended at once
    return true;
}

int BattleBrickMgr::GetBallType() {
    int para;
    int special;
    if (m_mainTowerType == 1) {
        para = m_attr ? m_attr->m_greenPara : 0;
        special = BallType::Green;
    } else if (m_mainTowerType == 3) {
        para = m_attr ? m_attr->m_redPara : 0;
        special = BallType::Red;
    } else {
        return BallType::White;
    }
    // The draw runs from 0 to 99 and passes at para or less: 30 passes 31 draws in 100, and 99
    // passes them all.
    return engine::Random::Range(0, 100) <= para ? special : BallType::White;
}

// Launched balls and clones alike enter play here, so they are on m_moveBall and the round waits
// for them. The result is null if the template lacks the ball component, and the object then goes
// back to the pool.
BattleBrickBall* BattleBrickMgr::CreateBallByType(engine::Vector3 pos, engine::Vector3 speed, int ballType) {
    engine::GameObject* go = brick::Take("BattleBrickBall", transform(), pos);
    BattleBrickBall* ball = go->GetComponent<BattleBrickBall>();
    if (!ball) {
        engine::Debug::LogError(
            "BattleBrickMgr: template BattleBrickBall has no BattleBrick.BattleBrickBall");
        brick::GiveBack(go);
        return nullptr;
    }
    ball->Set(speed, ballType);
    m_moveBall.emplace_back(ball);
    return ball;
}

engine::Routine BattleBrickMgr::CreateBall(engine::Vector3 speed) {
    // The count is fixed at the start. A ball won through AddBallNum while the volley is still
    // going out joins the next volley.
    const int n = BallNum;
    m_shotBallNum = n;
    // Main balls start half a unit ahead of the tower along the aim: (0.3, 0.4, 0) for the
    // direction (0.6, 0.8, 0).
    const engine::Vector3 launch = brick::Unit(speed) * 0.5f;
    for (int i = 0; i < n; ++i) {
        const engine::Vector3 from = m_towerParent ? m_towerParent->position() : engine::Vector3();
        const int drawn = GetBallType();
        CreateBallByType(from + launch, speed, m_isAllRedBall ? BallType::Red : drawn);
        CheckCreatePurpleBall(speed);
        m_shotBallNum = std::max(m_shotBallNum - 1, 0);
        // Raised per main ball whatever its colour, after the count is lowered, so a listener
        // reads the number still to come.
        ShotWhiteBall.Raise();
        co_await engine::NextFrame{};
    }
    // The queued Purple balls follow the main ones and start at the tower itself. The limit is
    // read on each pass, so a rise during the volley still counts.
    for (int i = 0; i < m_AddPurpleNum; ++i) {
        CreateBallByType(m_towerParent ? m_towerParent->position() : engine::Vector3(), speed,
                         BallType::Purple);
        m_leftPurpleNum = std::max(m_leftPurpleNum - 1, 0);
        co_await engine::NextFrame{};
    }
    m_shotBallRoutine = {};
    m_isAllRedBall = false;
    GameState = GameStateConst::WaitBallDown;
    m_AddPurpleNum = 0;
}

// The extra ball leaves in the same frame as the main one, turned by up to 30 degrees either way
// at the same speed. It is not part of m_shotBallNum.
void BattleBrickMgr::CheckCreatePurpleBall(engine::Vector3 speed) {
    if (m_mainTowerType != 4) return;
    const int para = m_attr ? m_attr->m_purplePara : 0;
    if (engine::Random::Range(0, 100) > para) return;
    const engine::Quaternion turn = engine::Quaternion::Euler({0, 0, engine::Random::Range(-30.f, 30.f)});
    CreateBallByType(m_towerParent ? m_towerParent->position() : engine::Vector3(), turn * speed,
                     BallType::Purple);
}

void BattleBrickMgr::JumpGame() {
    StopVolley();
    const std::vector<engine::Ref<BattleBrickBall>> balls = std::move(m_moveBall);
    m_moveBall.clear();
    for (const auto& b : balls)
        if (BattleBrickBall* ball = b.Get()) brick::GiveBack(ball->gameObject());
    // The stopped routine can no longer make this change. With the list empty, the next Update
    // starts the new round; in Ready nothing changes.
    if (GameState == GameStateConst::ShotBall) GameState = GameStateConst::WaitBallDown;
}

void BattleBrickMgr::AddBallNum() {
    ++BallNum;
    BallNumAdd.Raise();
}

void BattleBrickMgr::CheckSetFirstDopPos(engine::Vector3 pos) {
    if (m_haveSetFirstDropPos) return;
    // The ball gives x alone: one landing at (2.5, -6) with the tower's start at y -4 gives (2.5,
    // -4, 0).
    m_dropPos = {pos.x, m_towerPos.y, 0};
    m_haveSetFirstDropPos = true;
}

void BattleBrickMgr::ShowTowerBomb() {
    if (engine::Transform* slot = TurretSlot()) slot->gameObject()->SetActive(false);
    const engine::Vector3 at = m_towerParent ? m_towerParent->position() : engine::Vector3();
    brick::Take("BrickBurst", transform(), at);
    Battle::EzPool::TryPlaySound("hit_main_turret_2_1");
}

void BattleBrickMgr::CameraShake() {
    if (m_isShake) return;
    engine::Camera* cam = m_battleCamera.Get();
    if (!cam) return;  // nothing would ever end the shake
    engine::Tween* shake =
        engine::Tween::ShakePosition(cam->transform(), m_time, m_para1, m_para2, m_para3, true);
    if (!shake) return;
    // The manager may be destroyed before the tween ends; the reference then yields null and the
    // callback does nothing.
    engine::Ref<BattleBrickMgr> self(this);
    shake->OnComplete([self] {
        if (BattleBrickMgr* m = self.Get()) m->EndShake();
    });
    // Set once the tween exists, so a shake that could not start does not block later ones.
    m_isShake = true;
}

void BattleBrickMgr::RemoveMoveBall(BattleBrickBall* ball) {
    auto it = std::find_if(m_moveBall.begin(), m_moveBall.end(),
                           [ball](const engine::Ref<BattleBrickBall>& r) { return r.Get() == ball; });
    if (it != m_moveBall.end()) m_moveBall.erase(it);
}

void BattleBrickMgr::DisposeBrick(Brick* brick) {
    if (!brick) return;
    if (BrickGrid* grid = m_brickGrid.Get()) grid->RemoverBrick(brick);
    brick::GiveBack(brick->gameObject());
    // The event comes after the brick has left the grid. Its index can still be read because the
    // object is pooled, not destroyed.
    DestoryItem.Raise(brick->m_index);
}

void BattleBrickMgr::DiposeBuff(BattleBrickBuff* buff) {
    if (!buff) return;
    // Listeners hear of the buff while it is still on the board, whereas ClearAllWaitBuff disposes
    // first and raises the event afterwards.
    DestoryItem.Raise(buff->m_index);
    buff->Dispose();
}

void BattleBrickMgr::AddWait4DisposeBuff(BattleBrickBuff* buff) {
    if (!buff) return;
    auto same = [buff](const engine::Ref<BattleBrickBuff>& r) { return r.Get() == buff; };
    // Several balls may touch one cell in a volley, and the search keeps it listed once.
    if (std::none_of(m_waitRemoveBuff.begin(), m_waitRemoveBuff.end(), same))
        m_waitRemoveBuff.emplace_back(buff);
}

void BattleBrickMgr::Update() {
    if (GameState != GameStateConst::WaitBallDown) return;
    // The tower starts to slide once the whole volley is out and a ball has touched the bottom;
    // the flag keeps this to one slide per volley.
    if (!m_haveSetDropPosMove && m_haveSetFirstDropPos) {
        m_haveSetDropPosMove = true;
        if (engine::Transform* anchor = m_towerParent.Get()) engine::Tween::Move(anchor, m_dropPos, 0.5f);
        TurnTurret(kRestTarget);
    }
    if (!m_moveBall.empty()) return;
    BeginNextRound();
    // Ready comes after the NextRound handlers, so SetFinger and ShotBall still refuse input while
    // they run.
    GameState = GameStateConst::Ready;
}

void BattleBrickMgr::BeginNextRound() {
    // Puts the tower in place at once if its half-second slide has not finished when the last ball
    // leaves.
    if (engine::Transform* anchor = m_towerParent.Get()) anchor->SetPosition(m_dropPos);
    ClearAllWaitBuff();
    NextRound.Raise();
}

void BattleBrickMgr::ClearAllWaitBuff() {
    // From the last to the first, taking each out before its event: a handler may add or remove cells.
    while (!m_waitRemoveBuff.empty()) {
        BattleBrickBuff* buff = m_waitRemoveBuff.back().Get();
        m_waitRemoveBuff.pop_back();
        // A cell disposed of since it was queued gets no second event.
        if (!buff || buff->m_dead) continue;
        buff->Dispose();
        DestoryItem.Raise(buff->m_index);
    }
}

}  // namespace BattleBrick
