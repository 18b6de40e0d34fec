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

}  // namespace kova::Model_base
