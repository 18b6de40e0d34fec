// The program's one stream of uniform random numbers and the procedures that draw from it. The
// stream starts from the same state at every program start (and after reset), so runs repeat.
#pragma once

#include <cstdint>

namespace kova::Model_base {

// The next uniform number r, 0 <= r < 1, single precision (24 bits).
float rnd_Draw();
// Number of draws taken since the start (for checking how many a procedure takes).
uint64_t rnd_DrawCount();

double rnd_IntUniform(double a, double b);
double rnd_Uniform(float a, float b);
double rand_normal(double mean, double deviation);
float rand_exponential(float mean);

// Back to the fixed start state.
void reset_Random();

// The stream from its start state for as long as it lives, and the stream as it was afterwards:
// a trial draws the same numbers whichever process runs it and whatever ran there before, while
// the draws of a search around it go on as if it had drawn none.
class FreshRandom {
public:
    FreshRandom();
    ~FreshRandom();
    FreshRandom(const FreshRandom&) = delete;
    FreshRandom& operator=(const FreshRandom&) = delete;

private:
    uint32_t saved_[4];
    uint64_t savedDraws_;
};

}  // namespace kova::Model_base
