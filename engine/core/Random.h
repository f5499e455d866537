// The one shared, seedable random generator. Battles replay when seeded alike.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(int32_t seed);
    /// Integer in [min, max); answers min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float Value();

    /// The generator's state, to save and restore around a side computation.
    struct State {
        uint32_t s0, s1, s2, s3;
    };
    static State GetState();
    static void SetState(State s);

private:
    static uint32_t Next();
};

}  // namespace engine
