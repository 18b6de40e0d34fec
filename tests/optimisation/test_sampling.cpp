// The genetic search's sampling helpers: the acceptance draw, the ranking of a generation worst
// first, and distinct ascending scenario picks (feasible ones when asked), which end even when
// the space holds fewer than asked for.
#include "SearchTestSupport.h"

#include "optimisation/Sampling.h"


using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

class Sampling : public SearchTest {};

TEST_F(Sampling, AcceptanceInThousandths)
{
    struct Case {
        float p;
        int64_t draw;
        int accepted;
    };
    const Case cases[] = {{0.5f, 500, 1}, {0.5f, 501, 0}, {0.0f, 1, 0}, {1.0f, 1000, 1}, {0.0004f, 1, 0}, {0.0006f, 1, 1}, {0.0006f, 2, 0}};
    for (const Case& c : cases) {
        ListedRandom r({c.draw});
        EXPECT_EQ(rnd_Accept(c.p, r), c.accepted) << c.p << " " << c.draw;
    }
}

TEST_F(Sampling, RankingIsWorstFirstAndALaterTieIsWorse)
{
    struct Case {
        const char* goal;
        std::vector<float> values;
        std::vector<float> ranked;
        std::vector<int> trials;
    };
    const Case cases[] = {
        {"Maxmize", {3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
        {"Minimize", {3, 1, 2}, {3, 2, 1}, {1, 3, 2}},
        {"Maxmize", {5, 5}, {5, 5}, {2, 1}},
        {"Minimize", {5, 5, 4}, {5, 5, 4}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        for (size_t k = 0; k < c.values.size(); ++k)
            rank_Insert(int(k) + 1, c.values[k], QString::fromUtf8(c.goal));
        for (size_t k = 0; k < c.ranked.size(); ++k) {
            EXPECT_EQ(rank_Value[k + 1], c.ranked[k]) << k;
            EXPECT_EQ(rank_Trial[k + 1], c.trials[k]) << k;
        }
    }
    // Another goal keeps only the first entry.
    rank_Insert(1, 9, QStringLiteral("Other"));
    rank_Trial[2] = 0;
    rank_Insert(2, 1, QStringLiteral("Other"));
    EXPECT_EQ(rank_Trial[2], 0);
}

TEST_F(Sampling, PicksAreDistinctAscendingAndFeasibleWhenAsked)
{
    ListedRandom r({7, 3, 7, 10, 3, 1});
    EXPECT_EQ(pick_Scenarios(10, 3, false, 10, r), 3);
    EXPECT_EQ(n_Pick, 3);
    EXPECT_EQ((std::vector<int64_t>(pick_Scenario.begin() + 1, pick_Scenario.begin() + 4)),
              (std::vector<int64_t>{3, 7, 10}));
    EXPECT_EQ(r.left(), 2u);

    // Feasible only: 21 (X 6, Y 4) and 18 (X 5, Y 4) break X + Y <= 6; the variables hold the
    // scenario drawn last.
    ListedRandom f({21, 2, 18, 1, 2, 16});
    EXPECT_EQ(pick_Scenarios(21, 3, true, 14, f), 3);
    EXPECT_EQ((std::vector<int64_t>(pick_Scenario.begin() + 1, pick_Scenario.begin() + 4)),
              (std::vector<int64_t>{1, 2, 16}));
    EXPECT_EQ(opt_varValue[1], 5.0f);
    EXPECT_EQ(opt_varValue[2], 1.0f);

    // A count below 1 still picks one; more than the space holds stops at what it holds.
    ListedRandom one({4});
    EXPECT_EQ(pick_Scenarios(10, 0, false, 10, one), 1);
    SeededRandom many(3);
    EXPECT_EQ(pick_Scenarios(21, 50, true, 14, many), 14);
    for (int k = 1; k <= 14; ++k)
        EXPECT_TRUE(knownFeasible(pick_Scenario[size_t(k)]));
}

}  // namespace
}  // namespace kova::test
