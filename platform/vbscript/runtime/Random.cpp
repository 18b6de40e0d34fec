#include "platform/vbscript/runtime/Random.h"

#include "platform/vbscript/runtime/Common.h"

#include <QTime>

#include <cstring>

namespace kova::vbs {

namespace {

// The 16 bits of a 32-bit pattern folded into the middle bytes of the state; the low byte stays.
void mix(RuntimeState& state, uint32_t bits)
{
    const uint32_t middle = ((bits & 0xFFFFu) << 8) ^ ((bits >> 8) & 0xFFFF00u);
    state.rndSeed = (state.rndSeed & 0xFF0000FFu) | middle;
}

}  // namespace

float rnd(RuntimeState& state, const Variant* arg)
{
    float x = 1.0f;
    if (arg && !arg->isMissing())
        x = float(rt::toDbl(*arg));
    uint32_t seed = state.rndSeed;
    if (x != 0.0f) {
        if (x < 0.0f) {
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            seed = (bits + (bits >> 24)) & kRndMask;
        }
        seed = rndStep(seed);
    }
    state.rndSeed = seed;
    state.lastRnd = rndUnit(seed);
    return state.lastRnd;
}

void randomize(RuntimeState& state, const Variant* seed)
{
    if (seed && !seed->isMissing()) {
        const double d = rt::toDbl(*seed);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        mix(state, uint32_t(bits >> 32));
        return;
    }
    // The timer: seconds since midnight as a Single, as the Timer function gives it.
    const float timer = float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    uint32_t bits;
    std::memcpy(&bits, &timer, sizeof bits);
    mix(state, bits);
}

}  // namespace kova::vbs
