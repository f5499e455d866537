// The world map's gameplay camera: drags and pinches from the touch router, kept inside the scene's limits
// with a soft margin, eased over several frames; it keeps the sea loaded around the point it looks at.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "world/map/CameraState.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace world {

class ProjManager;

/// Added to the main camera by ProjManager at start. Works as a 2-D camera (zoom changes the orthographic
/// size) or a 3-D one (zoom moves the camera along its view axis), as ProjManager.Is2DCamera says.
class CameraController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraController";

    /// The live instance; cleared when it is destroyed.
    static CameraController* inst();

    /// Drags and pinches are taken only in `none`.
    CameraState state = CameraState::none;
    /// Drag displacement still to be applied to the camera.
    engine::Vector3 dragOff;
    engine::Ref<engine::Transform> plane;
    engine::Ref<ProjManager> manager;
    /// The current look point.
    engine::Vector3 originLookPos;
    /// Camera position minus look point at set-up.
    engine::Vector3 nowOff;
    /// Fraction of the pending drag and pinch applied per frame.
    float weight = 0.1f;
    float leftRange = 0, rightRange = 0;
    float forwardRange = 0, backRange = 0;
    /// Sums of every accepted drag delta along world x and world z.
    float leftrightRange = 0, forwardbackRange = 0;
    float farRange = 0, nearRange = 0;
    /// Sum of every accepted pinch value.
    float farnearRange = 0;
    /// Pinch still to be applied.
    float pinchOff = 0;
    /// The main camera's orthographic size at set-up.
    float originSize = 0;

    /// A drag step: the finger's movement on the sea in world units (x along world x, y along world z).
    void dragMove(engine::Vector2 delta, float speed);
    /// A zoom step: positive zooms out, negative zooms in.
    void pinchMove(float x);
    /// Looks at the x and z of `pos` from now on (y kept): the drag plane and the sea window follow, the
    /// camera does not move.
    void setLookPos(engine::Vector3 pos);
    void addLookPos(engine::Vector3 off);
    void setState(CameraState s) { state = s; }
    /// Back to `none`; the argument is not used.
    void cancelState(engine::Camera* /*camera*/) { state = CameraState::none; }
    bool checkCanMove() const { return state == CameraState::none; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void UpdateSea();
};

}  // namespace world
