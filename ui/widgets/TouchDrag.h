// A layer dragged by the player's fingers, smoothed, kept inside a rectangle, with a parallax layer.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/input/FingerFilter.h"
#include "engine/input/ScreenDepth.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Pelk {

/// After each frame's update the object moves against the world move of the chosen fingers' screen
/// centre (times `Sensitivity`), optionally smoothed (`Dampening`, a rate per second; negative applies the
/// whole move at once), its local x and y kept within `XRange` and `YRange`; `Layer2` follows the object's
/// actual move times `Sensitivity2`. Finger positions become world points through `ScreenDepth`, whose
/// camera is the one on the scene object "UI/Camera" at creation; without it the drag logs one Error line
/// and does nothing.
class TouchDrag : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.TouchDrag";

    engine::FingerFilter Use;
    engine::ScreenDepth ScreenDepth;
    float Sensitivity = 1;
    float Dampening = -1;
    engine::Vector3 remainingDelta;
    engine::Ref<engine::Transform> Layer2;
    float Sensitivity2 = 0;
    /// (min, max) of the local x and y.
    engine::Vector2 XRange;
    engine::Vector2 YRange;

    void AddFinger(const engine::Finger& finger) { Use.AddFinger(finger.index); }
    void RemoveFinger(const engine::Finger& finger) { Use.RemoveFinger(finger.index); }
    void RemoveAllFingers() { Use.RemoveAllFingers(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool ready_ = false;
};

}  // namespace Pelk
