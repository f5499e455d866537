/*
 * Draws random numbers from one global four-word state, or from an installed source that answers
 * in its place. Each draw goes through Next, which advances the state, so equal seeds and equal
 * calls give equal results.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
// xorshift128, seeded through a small linear recurrence so that nearby seeds diverge at once.
Random::State g_state = {123456789u, 362436069u, 521288629u, 88675123u};
Random::Source* g_source = nullptr;
}  // namespace

Random::Source* Random::SetSource(Source* source) {
    Source* old = g_source;
    g_source = source;
    return old;
}

void Random::InitState(int32_t seed) {
    if (g_source) g_source->InitState(seed);
    uint32_t s = static_cast<uint32_t>(seed);
    g_state.s0 = s;
    g_state.s1 = g_state.s0 * 1812433253u + 1u;
    g_state.s2 = g_state.s1 * 1812433253u + 1u;
    g_state.s3 = g_state.s2 * 1812433253u + 1u;
    if ((g_state.s0 | g_state.s1 | g_state.s2 | g_state.s3) == 0) g_state.s3 = 1;
}

uint32_t Random::Next() {
    uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
    g_state.s0 = g_state.s1;
    g_state.s1 = g_state.s2;
    g_state.s2 = g_state.s3;
    g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ t ^ (t >> 8);
    return g_state.s3;
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (g_source) return g_source->Range(min, max);
    if (max <= min) return min;
    // Taken in 64 bits, as the full int range does not fit in 32 signed ones. For min -2 and max 3
    // the span is 5, giving -2 to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    if (g_source) return g_source->Value();
    // The low 23 bits run from 0 to 8388607, so the largest gives exactly 1.
    return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    if (g_source) return g_source->Range(min, max);
    float t = Value();
    return t >= 1.f ? max : min + (max - min) * t;
}

Random::State Random::GetState() {
    return g_state;
}
void Random::SetState(State s) {
    g_state = s;
    // An all-zero state would yield zeros forever.
    if ((g_state.s0 | g_state.s1 | g_state.s2 | g_state.s3) == 0) g_state.s3 = 1;
}

}  // namespace engine
