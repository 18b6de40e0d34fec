/*
 * Steps one shared xoshiro128** state and shapes its bits into uniform, integer, normal and
 * exponential values. Each distribution draws through rnd_Draw, so state and count advance
 * together. Resetting or restoring the stream replaces both.
 */
#include "engine/script/RandomNumbers.h"

#include <cmath>

namespace kova::Model_base {

namespace {
// xoshiro128** with a fixed seed: small, fast and well distributed.
struct Stream {
    uint32_t s[4];
    uint64_t draws;
};
// At least one word must be nonzero: an all-zero state would stay zero.
constexpr Stream kStart{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0CF1BBCDu}, 0};
Stream g = kStart;

uint32_t rotl(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

uint32_t nextBits()
{
    const uint32_t result = rotl(g.s[1] * 5u, 7) * 9u;
    const uint32_t t = g.s[1] << 9;
    g.s[2] ^= g.s[0];
    g.s[3] ^= g.s[1];
    g.s[1] ^= g.s[2];
    g.s[0] ^= g.s[3];
    g.s[2] ^= t;
    g.s[3] = rotl(g.s[3], 11);
    return result;
}
}  // namespace

float rnd_Draw()
{
    ++g.draws;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result cannot round up to 1.
    return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f);
}

uint64_t rnd_DrawCount()
{
    return g.draws;
}

double rnd_IntUniform(double a, double b)
{
    const double r = rnd_Draw();
    // With a = 1, b = 6, r = 0.5 gives 1 + trunc(3.0) = 4.
    return a + std::trunc((b - a + 1.0) * r);
}

double rnd_Uniform(float a, float b)
{
    const float r = rnd_Draw();
    return static_cast<double>(a + (b - a) * r);
}

double rand_normal(double mean, double deviation)
{
    // Polar method: pairs outside the unit circle are redrawn, so the number of draws varies.
    for (;;) {
        const double x = 2.0 * rnd_Draw() - 1.0;
        const double y = 2.0 * rnd_Draw() - 1.0;
        const double s = y * y + x * x;
        // s = 0 has no logarithm: a fresh pair keeps the distribution.
        if (s > 1.0 || s == 0.0)
            continue;
        return mean + deviation * x * std::sqrt(-2.0 * std::log(s) / s);
    }
}

float rand_exponential(float mean)
{
    float r = rnd_Draw();
    while (r == 0.0f)
        r = rnd_Draw();  // ln 0 does not exist
    return static_cast<float>(-static_cast<double>(mean) * std::log(static_cast<double>(r)));
}

void reset_Random()
{
    g = kStart;
}

FreshRandom::FreshRandom() : saved_{g.s[0], g.s[1], g.s[2], g.s[3]}, savedDraws_(g.draws)
{
    g = kStart;
}

FreshRandom::~FreshRandom()
{
    // Nested instances must end in reverse order to restore the outer stream.
    for (int k = 0; k < 4; ++k)
        g.s[k] = saved_[k];
    g.draws = savedDraws_;
}

}  // namespace kova::Model_base
