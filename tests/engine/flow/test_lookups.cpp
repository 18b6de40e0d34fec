// The lookups the flow shares: the decoding of rule answers, the check for destinations named
// twice, the names of kinds, elements and fluids, a fluid by name, and the pause deducted from a
// filling or emptying time.
#include "support.h"

#include "platform/automation/VbError.h"

namespace kova::test {
namespace {

using namespace Model_base;
using namespace Model_continuos;

class LookupsTest : public FlowTest {};

// A rule answer is a position in the node list followed by a backslash, and what comes after the
// backslash does not change the target. The sink has no node and is written -1, which decodes to
// the tank with ID 1. Only the sink is accepted without the backslash.
TEST_F(LookupsTest, FlowTargetsAndAmounts)
{
    const int F = source(QStringLiteral("F")).p_ID;
    const int T = element(QStringLiteral("T"), PipeType::Tank).mac_ID;
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    const QString pos = QString::number(position(QStringLiteral("MM_Model_T")));
    struct Case {
        QString text;
        NodeKind kind;
        int id;
    };
    // A machine is a valid node but takes no part in the flow, so it decodes to kind 0 and ID 0,
    // just as malformed text and position 0 do.
    const std::vector<Case> cases = {
        {"-1\\", NodeKind::Tank, 1},
        {"-1", NodeKind::Tank, 1},
        {pos + "\\", NodeKind::Tank, T},
        {pos + "\\3", NodeKind::Tank, T},
        {QString::number(position(QStringLiteral("MM_Model_F"))) + "\\", NodeKind::Fluid, F},
        {QString::number(position(QStringLiteral("MM_Model_M"))) + "\\", NodeKind(0), 0},
        {pos, NodeKind(0), 0},
        {"MM_Model_T", NodeKind(0), 0},
        {"0\\", NodeKind(0), 0},
        {"", NodeKind(0), 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at values that no case expects, so a call that leaves them unset
        // fails.
        NodeKind kind = NodeKind::Machine;
        int id = -5;
        get_FlowTarget(c.text, kind, id);
        EXPECT_EQ(kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(id, c.id) << c.text.toStdString();
    }
    NodeKind kind{};
    int id = 0;
    EXPECT_THROW(get_FlowTarget(QStringLiteral("-2\\"), kind, id), VbError) << "wait names no element";
    // The position just past the last node is an error, unlike position 0, which quietly names
    // nothing.
    EXPECT_THROW(get_FlowTarget(QString::number(n_Node + 1) + "\\", kind, id), VbError);

    // v starts at 7, so a result of 7 means that the value was left alone. Empty text gives flag
    // 0; "5\" gives flag 1 and still leaves the value, so the flag alone does not tell that a
    // number was read.
    const std::vector<std::tuple<QString, double, int>> amounts = {
        {"", 7, 0}, {"2.5", 2.5, 1}, {" 3 ", 3, 1}, {"5\\", 7, 1}};
    for (const auto& [text, value, flag] : amounts) {
        double v = 7;
        int f = -1;
        get_ArgNum(text, v, f);
        EXPECT_EQ(v, value) << text.toStdString();
        EXPECT_EQ(f, flag) << text.toStdString();
    }
    double v = 0;
    int f = 0;
    EXPECT_THROW(get_ArgNum(QStringLiteral("abc"), v, f), VbError);
}

TEST_F(LookupsTest, ADestinationNamedTwiceIsToldAndEndsTheStep)
{
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Tank);
    a.sta_E = 1;
    // The rules go straight into the translated fields, so F_condition and S_condition can
    // evaluate them without a translation first.
    a.pushStr0 = QStringLiteral("flow_to = array(") + ref("B") + ", 1)\r\n";
    b.pullStr0 = QStringLiteral("flow_from = array(") + ref("A") + ", 1)\r\n";
    ASSERT_EQ(a.F_condition(), 1);
    EXPECT_EQ(check_outputRules(), 1) << "one entry, one destination";
    // Evaluating B's flow_from adds a second entry to A's outputs, again with B as destination.
    // That is why the same check passes before this line and fails after it.
    ASSERT_EQ(b.S_condition(), 1);
    int entry = -1, dest = -1, result = -1;
    // The search is told that entry 1, place 1 of A names B and looks for B elsewhere. It answers
    // entry 2, place 1.
    find_repeatedDest(1, 1, b.mac_ID, a.mac_ID, entry, dest, result);
    EXPECT_EQ(std::make_tuple(entry, dest, result), std::make_tuple(2, b.mac_ID, 1));
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("MM_Model_A元素第 1条Flow_to输出规则 与来自MM_Model_B的Flow_from规则冲突，请核查！"));
    EXPECT_EQ(check_outputRules(), 0);

    pipe& c = element(QStringLiteral("C"), PipeType::Pipe);
    c.pushStr0 = QStringLiteral("connect_with = array(") + ref("B") + ", " + ref("B") + ")\r\n";
    ASSERT_EQ(c.F_condition(), 1);
    // Here the repetition lies within one entry: C names B at places 1 and 2, so the answer is
    // entry 1, place 2.
    entry = dest = result = -1;
    find_repeatedDest(1, 1, b.mac_ID, c.mac_ID, entry, dest, result);
    EXPECT_EQ(std::make_tuple(entry, dest, result), std::make_tuple(1, b.mac_ID, 2));
    entry = dest = result = -1;
    // C does not name the sink. Only the result is set, to 0, so a caller must test it before
    // using the entry or the destination.
    find_repeatedDest(1, 1, sink().mac_ID, c.mac_ID, entry, dest, result);
    EXPECT_EQ(std::make_tuple(entry, dest, result), std::make_tuple(-1, -1, 0)) << "found nowhere: outs untouched";

    // Clearing A's table removes its conflict, so that the next check gets as far as the one in C.
    a.init_pipeVinout();
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("MM_Model_C元素第 1条Connect_with_to输出规则中输出目的地MM_Model_B重复出现，请核查！"));
    EXPECT_EQ(check_outputRules(), 0);
}

TEST_F(LookupsTest, NamesOfKindsElementsAndFluids)
{
    // Kinds run from 1 to 4; a number on either side gives an empty name.
    const std::vector<std::pair<int, QString>> kinds = {
        {0, ""}, {1, "Flow_to"}, {2, "Connect_with_to"}, {3, "Connect_with_from"}, {4, "Flow_from"}, {5, ""}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(ruleKind_name(kind), name) << kind;

    pipe& p = element(QStringLiteral("P"), PipeType::Processor);
    EXPECT_EQ(get_pipeFullName(p.mac_ID), QStringLiteral("MM_Model_P"));
    EXPECT_TRUE(get_pipeFullName(1).isEmpty()) << "the sink has no node";

    fluid& oil = source(QStringLiteral("Oil"));
    fluid& gone = source(QStringLiteral("Gone"));
    // Gone is freed before the lookups, so its name must no longer be found.
    free_Fluid(gone.p_ID);
    EXPECT_EQ(get_fluidName(1), QStringLiteral("MM_Mixture"));
    EXPECT_EQ(get_fluidName(oil.p_ID), QStringLiteral("Oil"));
    // Names are compared without regard to case. The mixture is found by its bare name, although
    // get_fluidName gives it with the MM_ prefix.
    EXPECT_EQ(find_fluidID(QStringLiteral("oIL")), oil.p_ID);
    EXPECT_EQ(find_fluidID(QStringLiteral("mixture")), 1);
    EXPECT_EQ(find_fluidID(QStringLiteral("Gone")), 0) << "a deleted fluid";
    EXPECT_EQ(find_fluidID(QStringLiteral("Water")), 0);
}

// The deduction is the overlap of two spans, since to now and start to start + length, and is
// never below 0. For {10, 2, 9, 4} the pause would last until 13 but counts only until 10: 10 - 9
// = 1. For {10, 2, 1, 3} it ends at 4 and counts from 2: 4 - 2 = 2.
TEST_F(LookupsTest, ThePartOfAPauseWithinATime)
{
    struct Case {
        float now, since, start, length, deducted;
    };
    const std::vector<Case> cases = {
        {10, 2, 4, 3, 3},   // within the time: all of it
        {10, 2, 0, 1, 0},   // over before the time began
        {10, 2, 11, 2, 0},  // begins after now
        {10, 2, 1, 3, 2},   // began before: the part after since
        {10, 2, 9, 4, 1},   // still going on: the part until now
        {10, 2, 1, 20, 8},  // around the whole time
        {10, 2, 10, 0, 0},
    };
    // Every figure is a small whole number, which a float holds exactly, so comparing for equality
    // is sound.
    for (const Case& c : cases)
        EXPECT_EQ(get_pauseOverlap(c.now, c.since, c.start, c.length), c.deducted)
            << c.now << " " << c.since << " " << c.start << " " << c.length;
}

}  // namespace
}  // namespace kova::test
