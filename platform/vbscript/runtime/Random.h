// The language's random generator: a 24-bit linear congruential generator whose state lives in the
// engine's RuntimeState, so that seeded sequences repeat those of the original engine.
#pragma once

#include "platform/vbscript/Builtins.h"

namespace kova::vbs {

// The generator's step and its number, for rnd and nextRnd.
constexpr uint32_t kRndMask = 0xFFFFFF;
inline uint32_t rndStep(uint32_t seed) { return (seed * 0xFD43FDu + 0xC39EC3u) & kRndMask; }
inline float rndUnit(uint32_t seed) { return float(seed & kRndMask) / 16777216.0f; }

// Rnd: arg nullptr or > 0 the next number; 0 the last one again; < 0 the first number of the
// sequence that arg (as a Single) selects, the same every time.
float rnd(RuntimeState& state, const Variant* arg);
// Rnd without an argument, inline where the rules draw it at every event (Rnd's node 38 -> 26
// instructions, dev tree).
inline float nextRnd(RuntimeState& state)
{
    state.rndSeed = rndStep(state.rndSeed);
    state.lastRnd = rndUnit(state.rndSeed);
    return state.lastRnd;
}

// The Randomize statement: seed nullptr mixes in the timer, else the given number (as a Double).
// Randomize changes the middle bits of the state only, so Randomize n alone does not repeat a
// sequence; Rnd(-x) followed by Randomize n does.
void randomize(RuntimeState& state, const Variant* seed);

}  // namespace kova::vbs
