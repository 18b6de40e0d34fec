// Exhaustive and random search on the model whose optimum is known: the trials they make, in
// which order, the best row they leave; the stop request and a failed trial; the count of
// feasible solutions; the program's random stream for spaces past 24 bits.
#include "SearchTestSupport.h"

#include "engine/script/RandomNumbers.h"

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

class Searches : public SearchTest {
protected:
    // The feasible scenarios of the known space, in scenario order, as cells.
    static std::vector<std::pair<QString, QString>> feasibleInOrder()
    {
        std::vector<std::pair<QString, QString>> out;
        for (int64_t s = 1; s <= 21; ++s)
            if (knownFeasible(s))
                out.push_back(cells(knownPoint(s).first, knownPoint(s).second));
        return out;
    }
};

TEST_F(Searches, TheFeasibleCountOfTheKnownSpace)
{
    EXPECT_EQ(space_Size(), 21);
    EXPECT_EQ(count_Feasible(21), std::optional<int64_t>(14));
    opt_StopID = 1;
    EXPECT_EQ(count_Feasible(21), std::nullopt);
}

TEST_F(Searches, AllCombinationsEvaluatesEveryFeasibleScenarioInOrderAndFindsTheOptimum)
{
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Done);
    EXPECT_EQ(n_Trial, 14);
    EXPECT_EQ(trialCells(), feasibleInOrder());
    for (size_t k = 1; k < init_OPTview::rows.size(); ++k) {
        const auto [x, y] = feasibleInOrder()[k - 1];
        EXPECT_EQ(init_OPTview::rows[k].results, vb::numberLineSingle(knownValue(int(vb::val(x)), int(vb::val(y)))));
    }
    const init_OPTview::ResultRow& best = init_OPTview::rows.front();
    EXPECT_EQ(best.results, QStringLiteral("100"));
    EXPECT_EQ(best.paras, (QStringList{QStringLiteral(" 3"), QStringLiteral(" 2")}));
    EXPECT_EQ(best_Max, 100.0f);

    // Under "Minimize" the best row holds the smallest value, 87 at X = 0, Y = 4.
    frmMDI::clear_TrialRecord();
    frmMDI::opt_Panel().goal = QStringLiteral("Minimize");
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Done);
    EXPECT_EQ(init_OPTview::rows.front().results, QStringLiteral("87"));
    EXPECT_EQ(init_OPTview::rows.front().paras, (QStringList{QStringLiteral(" 0"), QStringLiteral(" 4")}));
}

TEST_F(Searches, RandomDrawsWithRepetitionUntilAsManyFeasibleDrawsAsSolutions)
{
    SeededRandom random(7);
    SearchTools tools;
    tools.random = &random;
    EXPECT_EQ(frmMDI::opt_Random(21, 14, tools), SearchStatus::Done);
    // The same generator replayed: its feasible draws, the first 14 of them, in draw order.
    SeededRandom replay(7);
    std::vector<std::pair<QString, QString>> expected;
    uint64_t draws = 0;
    while (expected.size() < 14) {
        const int64_t s = replay.intUniform(1, 21);
        ++draws;
        if (knownFeasible(s))
            expected.push_back(cells(knownPoint(s).first, knownPoint(s).second));
    }
    EXPECT_EQ(trialCells(), expected);
    EXPECT_EQ(random.draws(), draws) << "no draw after the last trial";
    EXPECT_EQ(n_Trial, 14);

    // One feasible solution: the search draws until it meets it, once.
    clear_OPTlists();
    frmMDI::clear_TrialRecord();
    add_OPTvarRow(range(QStringLiteral("X"), QStringLiteral("Value"), QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("1")));
    add_OPTvarRow(set(QStringLiteral("Y"), QStringLiteral("Value"), QStringLiteral("1;2;4")));
    constraint(QStringLiteral("(1)*X:Value+(1)*Y:Value"), QStringLiteral("=="), QStringLiteral("10"));
    ASSERT_TRUE(check_OPTvars());
    ASSERT_TRUE(check_Constraints());
    ASSERT_EQ(count_Feasible(21), std::optional<int64_t>(1));
    EXPECT_EQ(frmMDI::opt_Random(21, 1, tools), SearchStatus::Done);
    EXPECT_EQ(trialCells(), (std::vector{cells(6, 4)}));

    // No feasible solution: it ends at once.
    frmMDI::clear_TrialRecord();
    const uint64_t before = random.draws();
    EXPECT_EQ(frmMDI::opt_Random(21, 0, tools), SearchStatus::Done);
    EXPECT_EQ(random.draws(), before);
    EXPECT_EQ(n_Trial, 0);
}

TEST_F(Searches, TheStopRequestEndsASearchBeforeItsNextScenario)
{
    desktop().setDoEventsHook([] {
        if (n_Trial == 3)
            opt_StopID = 1;
    });
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Stopped);
    EXPECT_EQ(n_Trial, 3);
    desktop().setDoEventsHook({});
    opt_StopID = 0;
    frmMDI::clear_TrialRecord();
    SeededRandom random(1);
    SearchTools tools;
    tools.random = &random;
    desktop().setDoEventsHook([] {
        if (n_Trial == 2)
            opt_StopID = 1;
    });
    EXPECT_EQ(frmMDI::opt_Random(21, 14, tools), SearchStatus::Stopped);
    EXPECT_EQ(n_Trial, 2);
    desktop().setDoEventsHook({});
}

TEST_F(Searches, AFailedTrialEndsTheSearchUnrecorded)
{
    objective(QStringLiteral("If MM_Model_X = 2 Then Err.Raise 11\r\nMM_Model_Obj = 1"));
    desktop().expectMsgBoxContaining(QStringLiteral("目标函数 MM_Model_Obj 计算错误"), vbOK);
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Failed);
    EXPECT_EQ(n_Trial, 6);  // X = 0 and X = 1, three values of Y each
    EXPECT_EQ(init_OPTview::rows.size(), 7u);
}

TEST_F(Searches, TheProgramStreamReachesEveryPartOfALargeSpace)
{
    // Small spans are the program's rnd_IntUniform, draw for draw.
    reset_Random();
    std::vector<int64_t> a;
    for (int k = 0; k < 5; ++k)
        a.push_back(program_Random().intUniform(1, 21));
    reset_Random();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(a[size_t(k)], int64_t(rnd_IntUniform(1, 21)));
    // Past 2^24 one single-precision draw could reach only every 2^16th number of 2^40.
    const int64_t S = int64_t(1) << 40;
    bool offGrid = false;
    int64_t low = S, high = 0;
    for (int k = 0; k < 200; ++k) {
        const int64_t x = program_Random().intUniform(1, S);
        ASSERT_GE(x, 1);
        ASSERT_LE(x, S);
        offGrid = offGrid || (x - 1) % 65536 != 0;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_TRUE(offGrid);
    EXPECT_LT(low, S / 4);
    EXPECT_GT(high, S / 4 * 3);
}

}  // namespace
}  // namespace kova::test
