// The genetic and annealing searches traced draw by draw with listed random numbers: the trials
// they make in order, their stop rules and messages; genes are levels, so a variable is tried
// only at the values of its set, and offspring that break a constraint are never evaluated;
// annealing without a feasible start gives up with a message.
#include "SearchTestSupport.h"

#include "optimisation/GeneticAnnealing.h"

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

// One variable X (0..6) of the known model; Y stays at its initial 0, so the objective is
// 96 - (X - 3)^2.
class OneVariable : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        clear_OPTlists();
        add_OPTvarRow(range(QStringLiteral("X"), QStringLiteral("Value"), QStringLiteral("0"), QStringLiteral("6"),
                            QStringLiteral("1")));
        ASSERT_TRUE(check_OPTvars());
        ASSERT_TRUE(check_Constraints());
        init_OPTview::set_Columns(1);
    }
    void onlyUpTo(const char* relation, const char* value)
    {
        constraint(QStringLiteral("(1)*X:Value"), QString::fromUtf8(relation), QString::fromUtf8(value));
        ASSERT_TRUE(check_Constraints());
    }
    // X of every trial row, in order.
    static std::vector<float> trialX()
    {
        std::vector<float> xs;
        for (size_t k = 1; k < init_OPTview::rows.size(); ++k)
            xs.push_back(float(vb::val(init_OPTview::rows[k].paras.value(0))));
        return xs;
    }
};

TEST_F(OneVariable, AnnealingTrace)
{
    sa_StartT = 1000;
    sa_CoolRate = 0.9f;
    sa_TriesPerT = 3;
    sa_MaxReject = 1;
    sa_MaxIter = 2;
    sa_StopIters = 10;
    // Start at X = 0 (87). Stage 0 (T 1000): X 1 (92) and 3 (96) improve, X 6 (87) is refused
    // by u = 0.995, the fourth try ends the stage. Stage 1 (T 1000): X 1 (92) accepted by
    // u = 0.5, X 0 refused (u = 0.999), X 1 again refused (delta 0, u = 0.99995), the fourth try
    // ends it. Stage 2 (T 900): X 3 improves, X 6 is accepted by u = 0, X 3 improves, the fourth
    // try ends it; stage 3 is past the last.
    ListedRandom random({1}, {0.995, 0.5, 0.999, 0.99995, 0.0});
    SearchTools tools;
    tools.random = &random;
    desktop().expectMsgBox(vbOK, QStringLiteral("触发退火迭代次数终止条件， 方案空间搜索结束！"));
    EXPECT_EQ(frmMDI::opt_Annealing(space_Size(), 7, tools), SearchStatus::Stopped);
    EXPECT_EQ(trialX(), (std::vector<float>{1, 3, 6, 1, 0, 1, 3, 6, 3}));
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(init_OPTview::rows.front().results, QStringLiteral("96"));
    EXPECT_EQ(best_History[1], 96.0f);
    EXPECT_EQ(best_History[2], 96.0f);
    EXPECT_EQ(opt_varLevel[1], 4) << "the current solution is the last accepted";
}

TEST_F(OneVariable, AnnealingStopsWhenTheBestNoLongerImproves)
{
    sa_TriesPerT = 2;
    sa_MaxIter = 100;
    sa_StopIters = 1;  // a positive best under "Maxmize" stops in stage 1
    // Start at X = 3 (96); stage 0 tries X 4 and X 5 (both refused), its third try ends it, and
    // stage 1 starts with the rule.
    ListedRandom random({4}, {0.999, 0.999});
    SearchTools tools;
    tools.random = &random;
    desktop().expectMsgBox(vbOK, QStringLiteral("触发连续N次退火终止条件，当前退火次数 N = 2, 方案空间搜索结束！"));
    EXPECT_EQ(frmMDI::opt_Annealing(space_Size(), 7, tools), SearchStatus::Stopped);
    EXPECT_EQ(trialX(), (std::vector<float>{4, 5}));
}

TEST_F(OneVariable, AnnealingWithoutAFeasibleStartGivesUp)
{
    onlyUpTo(">=", "10");
    ListedRandom none({});
    SearchTools tools;
    tools.random = &none;
    desktop().expectMsgBoxContaining(QStringLiteral("找不到满足约束条件的退火初始方案（抽样0次）"), vbOK);
    EXPECT_EQ(frmMDI::opt_Annealing(space_Size(), 0, tools), SearchStatus::Stopped);
    EXPECT_EQ(n_Trial, 0);
    // A count that promised one, and draws that never meet it: the bound ends the start.
    SeededRandom endless(5);
    tools.random = &endless;
    desktop().expectMsgBoxContaining(QStringLiteral("找不到满足约束条件的退火初始方案（抽样100000次）"), vbOK);
    EXPECT_EQ(frmMDI::opt_Annealing(space_Size(), 1, tools), SearchStatus::Stopped);
    EXPECT_EQ(endless.draws(), 100000u);
}

TEST_F(OneVariable, GeneticTraceWithAnOffspringOutsideTheConstraint)
{
    onlyUpTo("<=", "5");
    ga_PopSize = 2;
    ga_MaxGen = 2;
    ga_StopGens = 10;
    // Picks 2 and 5 (X 1 and X 4). After generation 1 the worst (X 1) takes the best's genes; the
    // pair is not crossed (1000 > 500) but mutated (1 <= 300) to levels 7 (X 6, over the
    // constraint: given up, X 4 kept) and 3 (X 2). After generation 2 the same steps run again.
    ListedRandom random({2, 5, /*gen 1*/ 2, 1000, 1, 7, 3, /*gen 2*/ 2, 1000, 1000}, {0.5, 0.5});
    SearchTools tools;
    tools.random = &random;
    EXPECT_EQ(frmMDI::opt_Genetic(space_Size(), 6, tools), SearchStatus::Done);
    EXPECT_EQ(trialX(), (std::vector<float>{1, 4, 4, 2}));
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(best_History[1], 95.0f);
    EXPECT_EQ(best_History[2], 95.0f);
    // The process reset clears the genes the search left (levels of X's 7).
    ASSERT_NE(gene_Table[1][1], 0);
    ASSERT_NE(gene_Table[2][1], 0);
    ASSERT_EQ(gene_LevelCount[2][1], 7);
    reset_Genetic();
    const std::array<int64_t, kOptVarCapacity + 1> none{};
    for (int k : {1, 2}) {
        EXPECT_EQ(gene_Table[size_t(k)], none);
        EXPECT_EQ(gene_LevelCount[size_t(k)], none);
    }
    EXPECT_EQ(best_History[1], 0.0f);
}

TEST_F(OneVariable, GeneticStopRuleAndGenesAsLevels)
{
    // Values that are not whole numbers are tried as they are.
    clear_OPTlists();
    add_OPTvarRow(set(QStringLiteral("X"), QStringLiteral("Value"), QStringLiteral("0.5;1.5")));
    ASSERT_TRUE(check_OPTvars());
    ga_PopSize = 1;
    ga_MaxGen = 5;
    ga_StopGens = 1;
    ListedRandom random({1});
    SearchTools tools;
    tools.random = &random;
    desktop().expectMsgBox(vbOK, QStringLiteral("触发连续N代终止条件，当前迭代次数 N = 1, 方案空间搜索结束！"));
    EXPECT_EQ(frmMDI::opt_Genetic(space_Size(), 2, tools), SearchStatus::Stopped);
    ASSERT_EQ(init_OPTview::rows.size(), 2u);
    EXPECT_EQ(init_OPTview::rows[1].paras, QStringList{QStringLiteral(" .5")});
    EXPECT_EQ(init_OPTview::rows[1].results, vb::numberLineSingle(96.0f - 2.5f * 2.5f));
}

}  // namespace
}  // namespace kova::test
