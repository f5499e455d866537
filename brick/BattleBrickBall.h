// A pooled ball on a 2D body: it keeps the game's speed, shows its type by colour and leaves the board once
// it is a unit below the end line.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
class Material;
class Rigidbody2D;
}  // namespace engine

namespace BattleBrick {

class BattleBrickBall : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickBall";

    engine::Ref<engine::Rigidbody2D> m_body;
    /// A BallType value.
    int m_ballType = 0;
    /// In flight and kept at speed.
    bool m_init = false;
    /// Its own material instance.
    engine::Ref<engine::Material> m_material;
    /// Bottom bounces left: 1 for Green, else 0.
    int m_bottomTime = 0;
    /// Runs for the Colorful look only (editor-set).
    engine::Ref<engine::ClipPlayer> animator;

    /// Starts the ball with the velocity (x and y) and the type.
    void Set(engine::Vector3 speed, int ballType);
    void SetBallType(int ballType);
    /// A Green ball's one bounce back up from the bottom; it turns White.
    void HitBottom();
    /// Turns the direction by the rotation and keeps the speed.
    void ChgForward(engine::Quaternion qua);
    /// Stops and goes back to the pool; it stays in the manager's list (the caller empties it).
    void Cache();
    /// (velocity x, velocity y, 0).
    engine::Vector3 CurSpeed() const;
    /// Below the end line: stops, goes back to the pool and leaves the manager's list.
    void CheckBallIsEnd();

protected:
    void LateUpdate() override;

private:
    void SetVelocity(engine::Vector2 v);
};

}  // namespace BattleBrick
