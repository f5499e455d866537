// The brick game's one entry point for the scripts: game state, turret, aiming and firing, the volley, the
// balls in flight, the end of a round, the score and the events that report back.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace BattleBrick {

class BattleBrickAttr;
class BattleBrickBall;
class BattleBrickBuff;
class BattleBrickCache;
class BattleBrickOperation;
class Brick;
class BrickGrid;

class BattleBrickMgr : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickMgr";
    /// Board columns and rows.
    static constexpr int Width = 8;
    static constexpr int Heigt = 10;

    /// The manager created last; null once it is destroyed.
    static BattleBrickMgr* Instance();

    // Editor references.
    engine::Ref<BrickGrid> m_brickGrid;
    engine::Ref<BattleBrickCache> m_cache;
    engine::Ref<BattleBrickOperation> m_operation;
    /// Aiming rays start from it; it shakes when a brick dies.
    engine::Ref<engine::Camera> m_battleCamera;
    /// The launch point. The turret is placed under it; its second child is the turret shown and hidden.
    engine::Ref<engine::Transform> m_towerParent;
    engine::Ref<engine::GameObject> m_warnObj;

    /// A GameStateConst value.
    int GameState = 0;
    /// Balls of the next volley.
    int BallNum = 1;
    /// Balls of the running volley not launched yet.
    int m_shotBallNum = 0;

    engine::Event<> EndGame;
    engine::Event<> NextRound;
    engine::Event<> BallNumAdd;
    engine::Event<> ShotWhiteBall;
    /// The cell index (x + 8 * y - 8) of a brick that died or a buff cell that was used up.
    engine::Event<int> DestoryItem;

    /// Balls in flight, in launch order.
    std::vector<engine::Ref<BattleBrickBall>> m_moveBall;
    /// Buff cells used this round; they leave the board when it ends.
    std::vector<engine::Ref<BattleBrickBuff>> m_waitRemoveBuff;
    /// Turret kind 1 to 4.
    int m_mainTowerType = 1;
    engine::Ref<BattleBrickAttr> m_attr;
    /// Extra Purple balls after the next volley (set by the scripts).
    int m_AddPurpleNum = 0;
    /// Extra Purple balls left (set by the scripts; counts down as they launch).
    int m_leftPurpleNum = 0;
    /// Every ball of the next volley is Red (set by the scripts).
    bool m_isAllRedBall = false;
    int m_score = 0;
    engine::Vector3 m_towerPos;
    /// Where the tower goes for the next round.
    engine::Vector3 m_dropPos;
    bool m_haveSetFirstDropPos = false;
    bool m_haveSetDropPosMove = false;
    engine::Ref<engine::Transform> m_towerRotateTr;
    engine::RoutineHandle m_shotBallRoutine;
    /// The last aim was not over the UI.
    bool m_canShot = true;
    bool m_isShake = false;
    /// Camera shake: seconds, strength, vibrato, randomness.
    float m_time = 0.3f;
    float m_para1 = 1;
    int m_para2 = 2;
    float m_para3 = 1;

    // ---- script operations ----
    void Init4Game(int ballNum);
    void SetTowerType(int towerType);
    void RestartGame(int ballNum);
    Brick* CreateBrick(int x, int y, int brickType, int num, bool isBackTool);
    BattleBrickBuff* CreateBrickBuff(int x, int y, int buffType, bool isBackTool);
    /// Aims at the ground point under a screen position (pixels).
    void SetFinger(engine::Vector3 screenPosition);
    /// Fires toward the ground point under a screen position; false when it cannot.
    bool ShotBall(engine::Vector3 screenPosition);
    /// Skips the rest of the volley.
    void JumpGame();
    void SetGameState(int state) { GameState = state; }
    int GetScore() const { return m_score; }
    void AddScore(int score) { m_score += score; }
    void AddBallNum();
    void CheckSetFirstDopPos(engine::Vector3 pos);
    void ShowTowerBomb();
    void CameraShake();
    void EndShake() { m_isShake = false; }

    // ---- for the board, the balls and the buff cells ----
    void RemoveMoveBall(BattleBrickBall* ball);
    /// A pooled ball under the manager at pos, started with the velocity and type, in flight.
    BattleBrickBall* CreateBallByType(engine::Vector3 pos, engine::Vector3 speed, int ballType);
    void DisposeBrick(Brick* brick);
    void DiposeBuff(BattleBrickBuff* buff);
    void AddWait4DisposeBuff(BattleBrickBuff* buff);
    /// The type roll of one launched ball (draws 0..99 for turrets 1 and 3 only).
    int GetBallType();
    /// The ball speed of the tunables; 0 without them.
    float BallSpeed() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine CreateBall(engine::Vector3 speed);
    void CheckCreatePurpleBall(engine::Vector3 speed);
    void BeginNextRound();
    void ClearAllWaitBuff();
    void StopVolley();
    /// The ground point under the screen position, on "Ball_Ground".
    bool GroundHit(engine::Vector3 screenPosition, engine::Vector3& point) const;
    void TurnTurret(engine::Vector3 target);
    engine::Transform* TurretSlot() const;

    engine::Ref<engine::GameObject> m_turret;  // the turret SetTowerType placed
};

}  // namespace BattleBrick
