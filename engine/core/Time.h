// The frame clocks, as read by game code. Advanced only by Player::Step.
#pragma once

namespace engine {

class Time {
public:
    /// Scaled seconds since the first frame, and scaled seconds of this frame (the fixed delta inside
    /// FixedUpdate).
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    /// Real seconds since the player was created, from the player's real clock.
    static double realtimeSinceStartup();
    static float fixedTime();
    /// Seconds per fixed step; default 0.02.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Scale of game time; 0 pauses scaled time and fixed steps. Default 1; negatives read as 0.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Frames completed since start-up (0 during the first frame).
    static int frameCount();
    /// Frame-rate hint for the real-time runner; -1 means unlimited. Default -1.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Largest scaled delta of one frame; default 1/3 s. Longer frames run fewer fixed steps.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // Internal: the clock state (engine/core/TimeState.h), for the player and the routine scheduler.
    struct State;
    static State& S();
};

}  // namespace engine
