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

    /// Where draws come from instead of the generator, while one is installed: tests script the draws of
    /// a battle and fail on one they did not expect. InitState, GetState and SetState still act on the
    /// generator's own state as well.
    class Source {
    public:
        virtual ~Source() = default;
        virtual int32_t Range(int32_t min, int32_t max) = 0;
        virtual float Range(float min, float max) = 0;
        virtual float Value() = 0;
        virtual void InitState(int32_t /*seed*/) {}
    };
    /// Installs a source (nullptr goes back to the generator); answers the one it replaces. Not owned.
    static Source* SetSource(Source* source);

private:
    static uint32_t Next();
};

}  // namespace engine
