// Camera shakes: short bounces of a camera around where it is, started at a point in the world (an
// impact, a stomp) and weaker the farther that point is from the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// One bounce shake: the camera is kicked away from the source, bounces back and forth through its rest
/// place with every bounce smaller, and is at rest again after `duration`.
struct BounceShakeParams {
    /// Largest offset, world units, along the weighted axes. Default 0.05.
    float positionStrength = 0.05f;
    /// Largest tilt, degrees: pitch follows the up offset, yaw the right one, roll the forward one.
    /// Default 0.1.
    float rotationStrength = 0.1f;
    /// Scaled seconds until the camera is at rest. Default 0.3; 0 or less is refused.
    float duration = 0.3f;
    /// Bounces per second (at least one bounce, at most 1000). Default 25.
    float frequency = 25;
    /// 0: each bounce goes straight back the way it came; 1: in any direction. Default 0.5.
    float randomness = 0.5f;
    /// Weights of the camera's own right, up and forward axes. Default (1, 1, 0): no push along the view.
    Vector3 axes{1, 1, 0};
    /// Camera-to-source distance, world units, up to which the shake has its full strength. Default 0.
    float falloffStart = 0;
    /// Distance beyond falloffStart over which the strength falls to nothing; 0 or less: no falloff.
    /// Default 50.
    float falloffRange = 50;
    /// Shape of the fall: the strength is (1 - x)^exponent over the falloff range. Default 1 (linear).
    float falloffExponent = 1;
};

/// Shakes the object it is on (the camera, or the camera's holder in a rig) by offsetting its local
/// position and rotation. Shakes add up. They step on scaled game time in the frame's animation step,
/// after the tweens, so the offset sits on top of wherever the frame moved the camera; the offset is
/// taken off again at the end of the frame, after rendering, so game code always reads and moves the
/// camera's own place. Whoever moves the camera between the two keeps that move.
///
/// Each shaker draws its bounce directions from its own generator, never from the shared random
/// stream, so a shake cannot change a battle replay; the same seed and the same shakes bounce alike.
/// Disabling the shaker ends its shakes and puts the object back at once.
class CameraShaker final : public Behaviour {
public:
    /// Shakes that can run at once on one shaker; a new one beyond it replaces the oldest.
    static constexpr int kMaxShakes = 64;

    CameraShaker();

    /// Hands the shake to every live shaker of the current player, each measuring the falloff from its
    /// own position. Answers how many took it.
    static int Shake(const BounceShakeParams& params, Vector3 sourcePosition);
    /// The same at full strength, without a source (no falloff, a random first direction).
    static int Shake(const BounceShakeParams& params);

    /// Starts a shake at a source point. False when the falloff leaves nothing, the parameters are bad
    /// (logged) or the shaker is not live.
    bool AddShake(const BounceShakeParams& params, Vector3 sourcePosition);
    bool AddShake(const BounceShakeParams& params);
    /// Ends every shake and puts the object back at once.
    void StopAll();

    int shakeCount() const { return static_cast<int>(m_shakes.size()); }
    /// The generator's seed; setting it restarts the generator. Default from the instance id.
    uint32_t seed() const { return m_seed; }
    void SetSeed(uint32_t seed);
    /// The offset applied in this frame (between the animation step and the end of the frame), in the
    /// object's own axes; zero otherwise.
    Vector3 positionOffset() const { return m_applied ? m_offset : Vector3::zero(); }
    /// Pitch, yaw and roll in degrees applied in this frame; zero otherwise.
    Vector3 rotationOffset() const { return m_applied ? m_tilt : Vector3::zero(); }

    // Internal: driven by the player's shake service.
    void StepShakes(float deltaTime);
    void RestorePlace();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    struct ActiveShake {
        std::vector<Vector3>
            points;               // turning points of the bounce in the object's axes, at most unit length
        float positionScale = 0;  // world units per unit of path, falloff included
        float rotationScale = 0;  // degrees per unit of path, falloff included
        float duration = 0;
        float time = 0;
    };
    bool Add(const BounceShakeParams& params, const Vector3* source);
    float NextRandom();  // [-1, 1]

    std::vector<ActiveShake> m_shakes;
    uint32_t m_seed = 0;
    uint32_t m_state = 0;

    bool m_applied = false;
    Vector3 m_offset, m_tilt;  // this frame's, in the object's axes
    Vector3 m_basePosition, m_writtenPosition, m_positionDelta;
    Quaternion m_baseRotation, m_writtenRotation, m_rotationDelta;
};

}  // namespace engine
