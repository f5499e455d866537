/*
 * Serves every clock read and setting from one shared State. Inside a fixed step, time() and
 * deltaTime() switch to the fixed clock, so the same game code works in both kinds of update. The
 * setters for steps and scale clamp their input, while the target frame rate is stored as given.
 */
#include "engine/core/Time.h"

#include "engine/core/TimeState.h"

namespace engine {

Time::State& Time::S() {
    static State s;
    return s;
}

float Time::time() {
    return static_cast<float>(S().inFixed ? S().fixedTime : S().time);
}
float Time::deltaTime() {
    return S().inFixed ? S().fixedDelta : S().delta;
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return S().unscaledDelta;
}
double Time::realtimeSinceStartup() {
    return S().realtime;
}
float Time::fixedTime() {
    return static_cast<float>(S().fixedTime);
}
float Time::fixedDeltaTime() {
    return S().fixedDelta;
}
void Time::SetFixedDeltaTime(float s) {
    // Keeps the step positive: 0, a negative and NaN all fail the comparison and give 0.0001.
    S().fixedDelta = s > 0.0001f ? s : 0.0001f;
}
float Time::timeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float s) {
    S().timeScale = s > 0.f ? s : 0.f;
}
int Time::frameCount() {
    return S().frameCount;
}
int Time::targetFrameRate() {
    return S().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}
float Time::maximumDeltaTime() {
    return S().maxDelta;
}
void Time::SetMaximumDeltaTime(float s) {
    S().maxDelta = s > 0.f ? s : 0.f;
}
bool Time::inFixedTimeStep() {
    return S().inFixed;
}

}  // namespace engine
