// The world map's settings, on the scene object "SeaManager" beside the sea streamer: it decides whether
// the scene gets the gameplay camera and hands the sea streamer its origin and window.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace world {

class ProjManager : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ProjManager";

    /// The live instance; cleared when it is destroyed.
    static ProjManager* inst();

    /// A flat object on "CameraDragLayer" that the drag rays hit; kept under the look point.
    engine::Ref<engine::Transform> dragPlane;
    /// Add the gameplay camera at start (switched off when the scene has no "SeaUICanvas").
    bool NeedCameraControl = true;
    /// World point the camera looks at when the scene starts; also the sea origin.
    engine::Vector3 cameraLookPos;
    /// Camera orientation, Euler angles in degrees.
    engine::Vector3 cameraRotation;
    /// From the look point back to the camera along the view axis.
    float DistanceOfCameraToSea = 30;
    float CameraLeftLimitDis = 30;
    float CameraRightLimitDis = 30;
    float CameraForwardLimitDis = 30;
    float CameraBackLimitDis = 30;
    /// Pinch limit toward zooming out.
    float CameraFarLimitDis = 5;
    /// Pinch limit toward zooming in.
    float CameraNearLimitDis = 5;
    /// Sea window half-width in tiles.
    int SeaLoadExtNum = 1;
    /// Zoom by orthographic size (true) or by moving the camera along its view axis (false).
    bool Is2DCamera = true;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace world
