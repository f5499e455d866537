// The death of an aircraft: now and then it flies a crash, spinning and diving until it meets the ground (or
// ten seconds have passed), with a second explosion on impact; otherwise it vanishes at once. Either way the
// object returns to the pool at the end.
#pragma once

#include <string>

#include "battle/visuals/Dead.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Battle {

class AircraftCrash : public Dead {
public:
    static constexpr const char* kTypeName = "Battle.AircraftCrash";

    /// The aircraft model: the transform of the clip player in the unit's subtree, found at creation.
    engine::Ref<engine::Transform> plane;
    /// Seconds of crash flight so far.
    float time = 0;
    /// Percent chance of a crash flight. Default 30.
    int crashProbability = 30;
    /// Bounds of the turn rate toward the dive, degrees per second. Defaults 60 and 80.
    float minRotateSpeed = 60;
    float maxRotateSpeed = 80;
    /// The model's initial spin rate (degrees per second, default 600) and its growth per second (10).
    float selfRotateInit = 600;
    float selfRotateAcc = 10;
    /// Play a second explosion on impact: the unit's die effect with its last character replaced by "2".
    bool playDie2Effect = true;
    /// The turn rate of this crash, degrees per second.
    float rotateSpeed = 0;
    /// The current spin rate, degrees per second.
    float selfRotate = 0;
    /// Forward speed in units per second. Default 5.
    float moveSpeed = 5;
    /// The mask of the layer "Ground".
    int layerMask = 0;
    /// The descendant named "smoke", or none.
    engine::Ref<engine::GameObject> smoke;
    /// The model's spin axis in its own frame. Default (0, 0, 1).
    engine::Vector3 rotateAxis{0, 0, 1};

    /// Starts a crash flight (a draw against crashProbability) or returns the object at once.
    void DoDead() override;

    /// No crash lasts longer, ground or not.
    static constexpr float kMaxSeconds = 10;
    /// How far ahead the ground is looked for.
    static constexpr float kGroundProbe = 0.2f;
    /// The die effect name of the impact: `die` with its last character replaced by "2"; empty for an
    /// empty name.
    static std::string ImpactEffectName(const std::string& die);

protected:
    void Awake() override;
    /// The flight starts whenever the component is enabled.
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    /// Back to the pool; the component disables itself.
    void EndCrash();
    /// The model's roll is undone and the smoke goes out.
    void ResetLook();

    // Where the last move of the flight began.
    engine::Vector3 m_moveStart;
};

}  // namespace Battle
