// A camera for the scripted show of the sea scene: it circles a look object at a fixed radius and height,
// always facing it, while a timed sequence of 16 steps changes the light and the water.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Light;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace world {

/// The sequence runs once, about 45 seconds, from a red-tinted sea to light sea colours under white light;
/// then the orbit goes on alone. Colour moves are a fixed fraction per frame, so their speed follows the
/// frame rate; the other changes follow the frame time.
class CameraFollower : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraFollower";
    /// Steps of the sequence; the step after the last one ends it.
    static constexpr int kSteps = 16;

    /// The object orbited and looked at.
    engine::Ref<engine::GameObject> lookPos;
    /// From the look object along the turned `dir`, before the height offset. Default 50.
    float radius = 50;
    /// Orbit angle in degrees; grows by 3 per second.
    float angle = 0;
    /// Orbit direction at angle 0 (normalised when used).
    engine::Vector3 dir{1, 0, 1};
    /// Height above the look object. Default 30.
    float yOff = 30;
    /// Current step; -1 once the sequence has ended.
    int state = 0;
    /// Seconds spent in the current step.
    float time = 0;
    engine::Ref<engine::Transform> water;
    engine::Ref<engine::Light> light;
    /// The water's renderer, found at start.
    engine::Ref<engine::Renderer> render;
    /// Seconds each step lasts, by step.
    std::vector<float> timeArr{3, 4, 4, 4, 2, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

protected:
    void Start() override;
    void Update() override;

private:
    void StepAction(float dt);
    engine::Material* WaterMaterial() const;
};

}  // namespace world
