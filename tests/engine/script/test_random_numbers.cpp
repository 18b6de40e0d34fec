// The random procedures: their ranges, the draws they take and the fixed start.
#include "shell/Reset.h"
#include "engine/script/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {
// Resets before each test, so every test draws the same numbers on each run and the statistical
// checks cannot fail by chance from one run to the next.
class Random : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
};
}  // namespace

TEST_F(Random, IntUniformCoversItsRange)
{
    std::set<double> seen;
    for (int i = 0; i < 2000; ++i) {
        const double v = rnd_IntUniform(1, 6);
        ASSERT_GE(v, 1.0);
        ASSERT_LE(v, 6.0);
        ASSERT_EQ(v, std::floor(v));
        seen.insert(v);
    }
    // All six values must turn up, so the upper end 6 is reached as well as never passed.
    EXPECT_EQ(seen.size(), 6u);
    // Equal bounds leave only one possible value.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(rnd_IntUniform(5, 5), 5.0);
}

TEST_F(Random, IntUniformWithBoundsReversed)
{
    // a + Fix((b - a + 1) r) with b < a runs from b + 2 up to a.
    for (int i = 0; i < 500; ++i) {
        // With 10 and 4 the factor is -5. Fix cuts towards zero, so the offset runs from 0 to -4
        // and the result from 10 down to 6.
        const double v = rnd_IntUniform(10, 4);
        ASSERT_GE(v, 6.0);
        ASSERT_LE(v, 10.0);
        // Here the factor is 2 - 3 + 1 = 0, so the result is 3 whatever is drawn.
        ASSERT_EQ(rnd_IntUniform(3, 2), 3.0);
    }
}

TEST_F(Random, UniformAndExponentialRanges)
{
    for (int i = 0; i < 2000; ++i) {
        const double u = rnd_Uniform(2.0f, 3.0f);
        ASSERT_GE(u, 2.0);
        ASSERT_LT(u, 3.0);
        const float e = rand_exponential(4.0f);
        ASSERT_GE(e, 0.0f);
        // A draw may be exactly 0, and that must not turn into an infinite value.
        ASSERT_TRUE(std::isfinite(e));
    }
}

TEST_F(Random, EachProcedureTakesItsDraws)
{
    uint64_t before = rnd_DrawCount();
    rnd_Uniform(0, 1);
    EXPECT_EQ(rnd_DrawCount() - before, 1u);
    before = rnd_DrawCount();
    rnd_IntUniform(0, 9);
    EXPECT_EQ(rnd_DrawCount() - before, 1u);
    // The number of draws varies from call to call, so the test asks only for whole pairs, at
    // least one. A deviation of 0 must give the mean exactly.
    for (int i = 0; i < 200; ++i) {
        before = rnd_DrawCount();
        ASSERT_EQ(rand_normal(7.5, 0.0), 7.5);
        const uint64_t taken = rnd_DrawCount() - before;
        ASSERT_GE(taken, 2u);
        ASSERT_EQ(taken % 2, 0u);
    }
}

TEST_F(Random, NormalVariatesCentreOnTheMean)
{
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = rand_normal(10.0, 2.0);
        sum += v;
        sq += v * v;
    }
    const double mean = sum / n;
    // The deviation comes from the mean of the squares less the square of the mean.
    const double sd = std::sqrt(sq / n - mean * mean);
    // With 20000 values the standard error of the mean is about 2 / 141 = 0.014, so the tolerance
    // of 0.1 is wide.
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(sd, 2.0, 0.1);
}

TEST_F(Random, TheStreamStartsFromTheSameStateEveryTime)
{
    std::vector<float> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(rnd_Draw());
    reset_All();
    // Exact comparison is right here, because the same state must repeat the same floats.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(rnd_Draw(), first[i]);
    std::set<float> distinct(first.begin(), first.end());
    // A generator stuck on one value would also pass the repeat check, so the draws must differ
    // among themselves.
    EXPECT_GT(distinct.size(), 15u);
    for (float r : first) {
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
}
