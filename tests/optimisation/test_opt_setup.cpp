// The set-up as data: level counts and values of Range and Set rows, scenario decoding (the last
// variable fastest, 64-bit numbers), the two checks with their refusals, the constraint text and
// the feasibility test.
#include "OptTestSupport.h"

#include "optimisation/ConstraintText.h"

#include <algorithm>
#include <set>

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

// Checks how the rows that describe a search become a numbered scenario space and a yes-or-no
// feasibility answer. Variable rows are queued first and check_OPTvars must accept them; only then
// do scenario numbers decode into levels and values, held in arrays that count from 1. Constraint
// rows are text, which check_Constraints resolves against the variables already accepted, so it
// runs second. check_OPTsolution then judges whatever values the variables hold at that moment.
// The lists are shared state that outlives a check, so cases clear them before queuing rows of
// their own.
class OptSetup : public OptTest {};

// A range counts upward from its minimum and ends on its maximum even when the step misses it: 0
// to 10 by 3 gives 0, 3, 6, 9 and then 10, five levels. By 3.3333 the third step reaches 9.9999,
// which counts as the maximum itself, so there are four levels and not five. Equal bounds still
// give two levels, both 5.
TEST_F(OptSetup, LevelCountsAndValuesOfRangesAndSets)
{
    struct Case {
        OptVariableRow row;
        std::vector<float> values;  // level 1, 2, ...
    };
    const Case cases[] = {
        {range("A", "Cycle_Time", "0", "10", "2"), {0, 2, 4, 6, 8, 10}},
        {range("A", "Cycle_Time", "0", "10", "3"), {0, 3, 6, 9, 10}},  // the last level is the maximum
        {range("A", "Cycle_Time", "0", "10", "3.3333"), {0, 3.3333f, 6.6666f, 10}},
        {range("A", "Cycle_Time", "0", "10", "10"), {0, 10}},
        {range("A", "Cycle_Time", "5", "5", "1"), {5, 5}},
        {range("A", "Cycle_Time", " 1.5", "2.5abc", "0.5"), {1.5f, 2, 2.5f}},  // leading numbers
        {set("A", "Cycle_Time", "1;2;5"), {1, 2, 5}},
        {set("A", "Cycle_Time", "1;;3"), {1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.row.minimum + "|" + c.row.maximum + "|" + c.row.step + "|" + c.row.values).toStdString());
        // Fatal on purpose: with a wrong count the loop below would ask for levels the row does
        // not have.
        ASSERT_EQ(level_Count(c.row), int64_t(c.values.size()));
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_FLOAT_EQ(level_Value(c.row, int64_t(k + 1)), c.values[k]) << "level " << k + 1;
    }
}

TEST_F(OptSetup, ScenariosDecodeMixedRadixWithTheLastVariableFastest)
{
    // The nodes must exist before the check, which refuses a row whose element is not in the
    // model.
    machineNode(QStringLiteral("A"));
    machineNode(QStringLiteral("B"));
    machineNode(QStringLiteral("C"));
    add_OPTvarRow(set("A", "Cycle_Time", "1;2"));
    add_OPTvarRow(range("B", "Cycle_Time", "10", "30", "10"));
    add_OPTvarRow(set("C", "Cycle_Time", "7;8;9;10"));
    ASSERT_TRUE(check_OPTvars());
    // 2 x 3 x 4 levels.
    EXPECT_EQ(space_Size(), 24);
    using L = std::vector<int64_t>;
    // A scenario number less 1 is split by the place values 12, 4 and 1, and each digit plus 1 is
    // the level. Scenario 13 leaves 12 = 1 x 12, so levels 2, 1, 1; scenario 24 leaves 23 = 1 x 12
    // + 2 x 4 + 3, so levels 2, 3, 4.
    EXPECT_EQ(levels(1), (L{1, 1, 1}));
    EXPECT_EQ(levels(5), (L{1, 2, 1}));
    EXPECT_EQ(levels(13), (L{2, 1, 1}));
    EXPECT_EQ(levels(24), (L{2, 3, 4}));
    EXPECT_EQ(levels(25), (L{1, 1, 1}));  // the cycle starts again
    // 22 = 1 x 12 + 2 x 4 + 2 gives levels 2, 3, 3, hence the values 2, 30 and 9.
    set_scenario_values(23);
    EXPECT_EQ(opt_varValue[1], 2.0f);
    EXPECT_EQ(opt_varValue[2], 30.0f);
    EXPECT_EQ(opt_varValue[3], 9.0f);

    // Every scenario of the space is one combination, each met once.
    std::set<L> seen;
    for (int64_t s = 1; s <= 24; ++s)
        seen.insert(levels(s));
    EXPECT_EQ(seen.size(), 24u);

    // A level set alone changes the value, not the level kept.
    set_scenario_values(1);
    set_variable_level(3, 3);
    EXPECT_EQ(opt_varValue[3], 9.0f);
    EXPECT_EQ(opt_varLevel[3], 1);
}

TEST_F(OptSetup, ScenarioNumbersBeyondSixteenAndThirtyTwoBitsDecode)
{
    // Levels of 1000 each: 10^6 scenarios for two variables, 10^18 for six.
    for (int v = 0; v < 6; ++v) {
        machineNode(QStringLiteral("M") + QString::number(v));
        // From 1 to 1000 by 1, so a level and its value are the same number.
        add_OPTvarRow(range(QStringLiteral("M") + QString::number(v), "Cycle_Time", "1", "1000", "1"));
    }
    ASSERT_TRUE(check_OPTvars());
    // 1000 to the sixth power still fits a signed 64-bit number; a seventh such variable would
    // not, which the refusal cases use.
    EXPECT_EQ(space_Size(), int64_t(1000000000000000000));
    // Scenario 40000 (past 16 bits): the last variable at (40000 mod 1000) = 1000, the fifth at 40.
    EXPECT_EQ(levels(40000), (std::vector<int64_t>{1, 1, 1, 1, 40, 1000}));
    // The last scenario holds every variable at its last level, one more wraps.
    EXPECT_EQ(levels(space_Size()), (std::vector<int64_t>(6, 1000)));
    // 5 000 000 001 (33 bits) less 1 is 5 x 10^9: the third variable's digit 5, level 6.
    EXPECT_EQ(levels(5000000001), (std::vector<int64_t>{1, 1, 6, 1, 1, 1}));
    // 2^40 is 1099511627776: less 1 the last digit is 775, so the level is 776. The plain
    // remainder agrees only because it is not 0; a multiple of 1000 has level 1000.
    EXPECT_EQ(get_levelOf(int64_t(1) << 40, 1, 1000), ((int64_t(1) << 40) % 1000));
}

TEST_F(OptSetup, TheVariableCheckRefusesWhatCannotBeSearched)
{
    machineNode(QStringLiteral("A"));
    struct Case {
        std::vector<OptVariableRow> rows;
        const char* message;
    };
    // Sets of one value keep the space at a single scenario, so it is the number of rows that is
    // refused and not the size of the space.
    std::vector<OptVariableRow> tooMany(201, set("A", "Cycle_Time", "1"));
    // "Gone" names no node, and "a" is refused although "A" exists, since element names compare
    // with their case. The rows after them name a real element, so each one reaches the rule it is
    // meant to break.
    const Case cases[] = {
        {{}, "优化变量数量为0，请定义！"},
        {{range("Gone", "Cycle_Time", "1", "2", "1")}, "优化变量元素名: Gone在模型中找不到，或未读入模型，请核查！"},
        {{range("a", "Cycle_Time", "1", "2", "1")}, "优化变量元素名: a在模型中找不到，或未读入模型，请核查！"},
        {tooMany, "优化变量数量超出范围，应不多于200个！"},
        {{range("A", "Cycle_Time", "1", "2", "0")}, "优化变量: A:Cycle_Time 步长值小于等于0 非法，请核查！"},
        {{range("A", "Cycle_Time", "3", "2", "1")}, "优化变量: A:Cycle_Time 参数最大值小于最小值非法，请核查！"},
        {{set("A", "Cycle_Time", "")}, "优化变量: A:Cycle_Time 样本集为空，请核查！"},
        {{[] {
             OptVariableRow r = set("A", "Cycle_Time", "1");
             r.kind = QStringLiteral("List");
             return r;
         }()},
         "优化变量: A:Cycle_Time 取值类型应为Range或Set，请核查！"},
        // Seven variables of 1000 levels: 10^21 scenarios do not fit 64 bits.
        {std::vector<OptVariableRow>(7, range("A", "Cycle_Time", "1", "1000", "1")),
         "方案空间超出范围（多于9223372036854775807个方案），请减少优化变量或其取值个数！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Rows are appended, so those of the case before would otherwise be checked too.
        clear_OPTlists();
        for (const OptVariableRow& r : c.rows)
            add_OPTvarRow(r);
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_FALSE(check_OPTvars());
        EXPECT_EQ(opt_numVar, int(c.rows.size()));  // the counted rows, even when refused
    }
    // The larger limit has its own message: 1001 rows are told about 1000, where 201 rows were
    // told about 200.
    std::vector<OptVariableRow> over(1001, set("A", "Cycle_Time", "1"));
    clear_OPTlists();
    for (const OptVariableRow& r : over)
        add_OPTvarRow(r);
    desktop().expectMsgBox(vbOK, QStringLiteral("优化变量数量超出范围，应少于1000个！"));
    EXPECT_FALSE(check_OPTvars());
}

TEST_F(OptSetup, ConstraintTextsSplitIntoTermsAndBack)
{
    struct Case {
        const char* text;
        // The variable name stands before the element name here, the reverse of the text, where
        // "L:Speed" puts the element first.
        std::vector<ConstraintTerm> terms;
    };
    // The text is cut at every "+", even inside brackets, while a minus sign is left alone: "(-3)"
    // survives and "(1E+3)" does not. A piece lacking the brackets, the "*" or the ":" keeps no
    // text at all, but an empty coefficient is still well formed.
    const Case cases[] = {
        {"", {}},
        {"(1)*A_M1:Cycle_Time+(2.5)*A_M2:Cycle_Time",
         {{"1", "Cycle_Time", "A_M1", true}, {"2.5", "Cycle_Time", "A_M2", true}}},
        {"(-3)*L:Speed", {{"-3", "Speed", "L", true}}},
        {"()*L:Speed", {{"", "Speed", "L", true}}},
        // A coefficient holding "+" splits its term into two pieces without their marks.
        {"(1E+3)*L:Speed", {{"", "", "", false}, {"", "", "", false}}},
        {"L:Speed", {{"", "", "", false}}},
        {"(1)L:Speed", {{"", "", "", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ConstraintTerm> got = decomp_express(QString::fromUtf8(c.text));
        ASSERT_EQ(got.size(), c.terms.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].coefficient, c.terms[k].coefficient);
            EXPECT_EQ(got[k].varName, c.terms[k].varName);
            EXPECT_EQ(got[k].eleName, c.terms[k].eleName);
            EXPECT_EQ(got[k].wellFormed, c.terms[k].wellFormed);
        }
        // Malformed pieces have lost their text, so only complete terms can be joined back. The
        // empty list passes this condition as well and must give the empty text.
        if (std::all_of(got.begin(), got.end(), [](const ConstraintTerm& t) { return t.wellFormed; })) {
            EXPECT_EQ(compose_express(got), QString::fromUtf8(c.text));
        }
    }
}

// Two variables, A and B, each 0 to 10 by 1, make 121 scenarios in which level k has the value k -
// 1. A failed check in the set-up keeps the test body from running on half-made variables.
class Feasibility : public OptTest {
protected:
    void SetUp() override
    {
        OptTest::SetUp();
        machineNode(QStringLiteral("A"));
        machineNode(QStringLiteral("B"));
        add_OPTvarRow(range("A", "Quantity", "0", "10", "1"));
        add_OPTvarRow(range("B", "Quantity", "0", "10", "1"));
        ASSERT_TRUE(check_OPTvars());
    }
    // Writes the values directly, without a scenario number, so points can be tried in any order.
    // The levels kept for the variables are not updated.
    int feasibleWith(float a, float b)
    {
        opt_varValue[1] = a;
        opt_varValue[2] = b;
        return check_OPTsolution();
    }
    // How many scenarios of the space pass.
    static int64_t feasibleCount()
    {
        int64_t n = 0;
        for (int64_t s = 1; s <= space_Size(); ++s) {
            set_scenario_values(s);
            // The answer is 1 or 0, so the sum is the count. The variables are left holding the
            // last scenario.
            n += check_OPTsolution();
        }
        return n;
    }
};

TEST_F(Feasibility, TheThreeRelationsOnSumsOfTerms)
{
    constraint("(1)*A:Quantity+(1)*B:Quantity", "<=", "10");
    ASSERT_TRUE(check_Constraints());
    EXPECT_EQ(opt_numCon, 1);
    EXPECT_EQ(opt_conOp[1], ConRelation::AtMost);
    EXPECT_EQ(feasibleWith(6, 4), 1);
    EXPECT_EQ(feasibleWith(6, 5), 0);

    // Clearing drops the variables along with the constraints, so both are queued and checked
    // again before new constraint terms can be resolved.
    clear_OPTlists();
    add_OPTvarRow(range("A", "Quantity", "0", "10", "1"));
    add_OPTvarRow(range("B", "Quantity", "0", "10", "1"));
    ASSERT_TRUE(check_OPTvars());
    // The tiny factor on B moves the sum in steps of 0.0005, fine enough to land on either side of
    // the tolerance of "==".
    constraint("(0.5)*A:Quantity+(0.0005)*B:Quantity", "==", "1");
    constraint("(1)*A:Quantity+(-1)*B:Quantity", ">=", "-1");
    ASSERT_TRUE(check_Constraints());
    EXPECT_EQ(feasibleWith(2, 1), 1);   // 1.0005: within 0.001 of 1
    EXPECT_EQ(feasibleWith(2, 4), 0);   // 1.002
    // 1 + 3 x 0.0005 = 1.0015 is out of tolerance, though 2 - 3 >= -1 holds.
    EXPECT_EQ(feasibleWith(2, 3), 0);   // "==" fails first
    // Indexed by constraint, then term, both from 1. Changing the parsed factor takes effect
    // without another check and leaves the second constraint to decide alone.
    opt_conTermCoef[1][2] = 0.0f;  // the first constraint becomes 0.5 a == 1
    EXPECT_EQ(feasibleWith(2, 3), 1);   // 2 - 3 >= -1
    EXPECT_EQ(feasibleWith(2, 4), 0);   // 2 - 4 < -1
}

TEST_F(Feasibility, CountsOfFeasibleScenarios)
{
    // No constraint: every scenario.
    ASSERT_TRUE(check_Constraints());
    EXPECT_EQ(opt_numCon, 0);
    EXPECT_EQ(feasibleCount(), 121);
    // a + b <= 10 holds for 66 of the 121 pairs (0..10 each), a - b == 0 for 11, both for 6.
    constraint("(1)*A:Quantity+(1)*B:Quantity", "<=", "10");
    ASSERT_TRUE(check_Constraints());
    EXPECT_EQ(feasibleCount(), 66);
    // Added to the first constraint, not in place of it, and without effect until the check has
    // parsed it. Both hold for a = b from 0 to 5.
    constraint("(1)*A:Quantity+(-1)*B:Quantity", "==", "0");
    ASSERT_TRUE(check_Constraints());
    EXPECT_EQ(feasibleCount(), 6);
}

TEST_F(Feasibility, TheConstraintCheckRefusesTermsItCannotResolve)
{
    struct Case {
        std::vector<OptConstraintRow> rows;
        const char* message;
    };
    // The text names an element without the "MM_Model_" that the message puts before it. The first
    // member of each row is left at its default.
    const Case cases[] = {
        {{{{}, "(1)*Gone:Quantity", "<=", "1"}}, "约束条件中出现的变量:MM_Model_Gone;Quantity在优化变量列表中找不到，请核查！"},
        // Names compare with their case.
        {{{{}, "(1)*a:Quantity", "<=", "1"}}, "约束条件中出现的变量:MM_Model_a;Quantity在优化变量列表中找不到，请核查！"},
        {{{{}, "(1)*A:quantity", "<=", "1"}}, "约束条件中出现的变量:MM_Model_A;quantity在优化变量列表中找不到，请核查！"},
        {{{{}, "(1E+3)*A:Quantity", "<=", "1"}}, "约束条件表达式: (1E+3)*A:Quantity 格式错误，请核查！"},
        {{{{}, "(1)*A:Quantity", "=<", "1"}}, "约束条件: (1)*A:Quantity 的运算符应为>=、==或<=，请核查！"},
        {std::vector<OptConstraintRow>(51, OptConstraintRow{{}, "(1)*A:Quantity", "<=", "1"}),
         "约束条件数量超出范围，应少于50个！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Only the constraints go; the variables of the set-up must stay for the terms to be
        // looked up.
        opt_conList.clear();
        for (const OptConstraintRow& r : c.rows)
            add_OPTconRow(r);
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_FALSE(check_Constraints());
    }
    // Fifty pass, and so do two hundred terms.
    opt_conList.clear();
    QStringList terms;
    // One variable may appear in many terms, so two variables are enough to reach the limit.
    for (int j = 0; j < 200; ++j)
        terms << QStringLiteral("(1)*A:Quantity");
    for (int k = 0; k < 50; ++k)
        constraint(terms.join(QLatin1Char('+')), "<=", "2000");
    EXPECT_TRUE(check_Constraints());
    EXPECT_EQ(opt_conNumTerm[50], 200);
    constraint(terms.join(QLatin1Char('+')) + QStringLiteral("+(1)*A:Quantity"), "<=", "1");
    // Dropping the first row brings the count back to fifty, so the 201 terms of the new last row
    // are what gets refused.
    opt_conList.erase(opt_conList.begin());
    desktop().expectMsgBoxContaining(QStringLiteral("的变量项数超出范围，应不多于200个！"), vbOK);
    EXPECT_FALSE(check_Constraints());
}

// The result is the variable's position counted from 1, or -1 when no row matches. Unlike the
// constraint text, the element name is given in full.
TEST_F(Feasibility, FindingAVariableComparesBothNamesExactly)
{
    EXPECT_EQ(find_OPTvar(QStringLiteral("MM_Model_B"), QStringLiteral("Quantity")), 2);
    EXPECT_EQ(find_OPTvar(QStringLiteral("MM_Model_b"), QStringLiteral("Quantity")), -1);
    EXPECT_EQ(find_OPTvar(QStringLiteral("MM_Model_B"), QStringLiteral("Capacity")), -1);
}

}  // namespace
}  // namespace kova::test
