// The connection rules of pipes, tanks and processors: what the fill and flow rules register in
// the in- and out-tables, what they refuse with which message, and how the rule conditions run
// them and report their errors.
#include "support.h"

namespace kova::test {
namespace {

using namespace Model_base;

// Writes rule text into an element, runs it through the element's own condition and reads both
// ends of the resulting connections. A row registered in the giver's out-table is mirrored by an
// in-entry at the taker that names the giver, the row and the position in it, so the tests check
// the two sides together. Tables are not cleared between runs: a second rule in the same test
// lands in the next row. A refusal is a result of 0 plus a message box, and the expected box has
// to be queued before the rule runs.
class PipeRulesTest : public FlowTest {
protected:
    // Runs the flow (or fill) rule text of e as its runnable twin.
    static int flowRule(pipe& e, const QString& text)
    {
        // The text gets at least a line break, so a test that needs a truly empty rule has to
        // clear pushStr0 itself and call F_condition directly.
        e.pushStr0 = text + QStringLiteral("\r\n");
        return e.F_condition();
    }
    static int fillRule(pipe& e, const QString& text)
    {
        // The fill side has its own text and condition; S_condition also puts wait_ID to Fill,
        // which is what lets flow_from and the input form of connect_with run.
        e.pullStr0 = text + QStringLiteral("\r\n");
        return e.S_condition();
    }
    // Target and amount go into the script unquoted and unchecked: {{ref("A"), "6"}, {ref("B"),
    // "4"}} becomes flow_to = array(A's reference, 6, B's reference, 4). A caller can therefore
    // pass a quoted string or a second reference as an amount to provoke a refusal.
    static QString pairs(std::initializer_list<std::pair<QString, QString>> list, const char* answer = "flow_to")
    {
        QStringList parts;
        for (const auto& [target, amount] : list)
            parts << target << amount;
        // The closing bracket has to stay the last character, because FlowToRefusals cuts it off
        // with chopped(1) to append one more argument.
        return QString::fromUtf8(answer) + QStringLiteral(" = array(") + parts.join(QStringLiteral(", ")) + ")";
    }
    // Compares the whole message, unlike expectMsgBoxContaining, which the tests use where the
    // text goes on with a script engine's own error description.
    static void expectMessage(const QString& text) { test::desktop().expectMsgBox(vbOK, text); }
};

// The amounts of one rule are summed against the rated flow of the giving pipe, and the sum is
// tested after the row has been written.
TEST_F(PipeRulesTest, FlowToRegistersEachTargetAndChecksThePipesRatedFlow)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("10"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Tank);
    // 6 + 4 = 10 equals the rated flow of 10 and passes; only a sum above it is refused.
    EXPECT_EQ(flowRule(p, pairs({{ref("A"), "6"}, {ref("B"), "4"}})), 1);
    EXPECT_EQ(p.num_Vout, 1);
    EXPECT_EQ(outEntry(p, 1), std::make_pair(2, OutKind::Flow_to));
    // The last field is the real rate. It stays -1 after the rule has run, since the rule records
    // only what is asked.
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{a.mac_ID, 6, -1}));
    EXPECT_EQ(pipeOut(p, 1, 2), (Connection{b.mac_ID, 4, -1}));
    // The in-entry holds the giver's mac_ID, its out-row and the position in that row. A is
    // position 1 and B position 2 of row 1, and a mismatch here would make a taker read another
    // taker's rate.
    EXPECT_EQ(pipeIn(a, 1), (Input{InKind::Element, p.mac_ID, 1, 1}));
    EXPECT_EQ(pipeIn(b, 1), (Input{InKind::Element, p.mac_ID, 1, 2}));
    EXPECT_EQ(p.wait_ID, PipeRule::Flow);

    expectMessage(QStringLiteral("第MM_Model_PPipe元素flow_to规则:分配速度大于Pipe额定速度，请查阅"));
    // 6 + 5 = 11 exceeds 10, so the result is 0, yet row 2 is complete by then. A caller must not
    // take a 0 to mean that the tables are unchanged.
    EXPECT_EQ(flowRule(p, pairs({{ref("A"), "6"}, {ref("B"), "5"}})), 0);
    EXPECT_EQ(p.num_Vout, 2) << "what was registered stays";
    EXPECT_EQ(pipeOut(p, 2, 2), (Connection{b.mac_ID, 5, -1}));
}

TEST_F(PipeRulesTest, FlowToSkipsInterruptedTargetsAndSendsAnyRateToTheSink)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Processor);
    // The processor needs contents here, because an empty one returns 1 without registering
    // anything, as the end of this test shows.
    addSegment(p, 1, 50, 50);
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Pipe);
    a.status_ID = PipeStatus::Breakdown;
    // Skipping a broken-down target is no error: the rule still returns 1 and the remaining
    // targets close up, so B takes position 1 although it is the second pair in the text.
    EXPECT_EQ(flowRule(p, pairs({{ref("A"), "3"}, {ref("B"), "4"}, {ship(), "500"}})), 1);
    EXPECT_EQ(outEntry(p, 1), std::make_pair(2, OutKind::Flow_to));
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{b.mac_ID, 4, -1}));
    // Destination 1 is the sink. Its 500 stands unreduced next to B's 4.
    EXPECT_EQ(pipeOut(p, 1, 2), (Connection{1, 500, -1})) << "no rated-flow test for a processor";
    EXPECT_EQ(pipeIn(b, 1), (Input{InKind::Element, p.mac_ID, 1, 1}));
    EXPECT_EQ(pipeIn(sink(), 1), (Input{InKind::Element, p.mac_ID, 1, 2}));
    EXPECT_EQ(a.num_Vin, 0);

    // Vessels holding nothing, and tanks always, register nothing with flow_to.
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 1, 50, 50);
    pipe& empty = element(QStringLiteral("E"), PipeType::Processor);
    // Both return 1 with no message, so the result alone does not tell a rule that connected
    // something from one that did nothing; num_Vout does. T holds 50 and still gets no row.
    for (pipe* e : {&t, &empty}) {
        EXPECT_EQ(flowRule(*e, pairs({{ref("B"), "1"}})), 1);
        EXPECT_EQ(e->num_Vout, 0);
    }
}

TEST_F(PipeRulesTest, FlowToRefusals)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    source(QStringLiteral("F"));
    element(QStringLiteral("A"), PipeType::Pipe);
    const QString name = QStringLiteral("MM_Model_P");
    struct Case {
        QString rule;
        QString message;
    };
    // The second case turns two complete pairs into five arguments, so an odd count is refused as
    // well as a single one. The third passes the element's name as a plain string, which is not
    // accepted in place of the reference.
    const std::vector<Case> cases = {
        {QStringLiteral("flow_to = array(") + ref("A") + ")", name + " 元素flow_to规则:参数数量不完整，请查阅"},
        {pairs({{ref("A"), "1"}, {ref("A"), "1"}}).chopped(1) + ", 3)", name + " 元素flow_to规则:参数数量不完整，请查阅"},
        {pairs({{QStringLiteral("\"MM_Model_A\""), "1"}}), name + " 元素flow_to规则:输入参数非法，请查阅"},
        {pairs({{ref("A"), "\"\""}}), name + " 元素flow_to规则:输入参数非法，请查阅"},
        // An amount written as a node is no rate.
        {pairs({{ref("A"), "1"}, {ref("A"), ref("A")}}), name + " 元素flow_to规则:输入参数非法，请查阅"},
        {pairs({{ref("F"), "1"}}), name + "是储罐或处理器其输出使用的flow_to规则不能向Fluid元素输出，请查阅非法情况！"},
    };
    // All cases run on the same pipe without clearing its tables, so only the result and the
    // message are compared, not row numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        expectMessage(c.message);
        EXPECT_EQ(flowRule(p, c.rule), 0);
        // An answer left over would mean that the rule failed without telling the user, and it
        // would also be taken by the next case.
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
    }
    // F_condition sets wait_ID to Flow before it runs a rule, so the refusal for a wrong position
    // can only be reached by setting Fill by hand and calling flow_to directly.
    p.wait_ID = PipeRule::Fill;
    expectMessage(name + "元素flow_to规则不适用于当前位置，请查阅");
    EXPECT_EQ(p.flow_to(answer(QStringLiteral("array(") + ref("A") + ", 1)")), 0);
}

// connect_with carries no amounts, so the rate comes from a pipe at one end: the giver if it is a
// pipe, otherwise the pipe being fed.
TEST_F(PipeRulesTest, ConnectWithOutputsAtTheRatedFlow)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("7"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Tank);
    a.status_ID = PipeStatus::Setup;
    // A is in setup and is passed over, so B becomes the only destination and gets the full 7, not
    // a share of it.
    EXPECT_EQ(flowRule(p, QStringLiteral("connect_with = array(") + ref("A") + ", " + ref("B") + ")"), 1);
    EXPECT_EQ(outEntry(p, 1), std::make_pair(1, OutKind::Connect_with_to));
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{b.mac_ID, 7, -1}));
    EXPECT_EQ(pipeIn(b, 1), (Input{InKind::Element, p.mac_ID, 1, 1}));
    b.status_ID = PipeStatus::Setup;
    // With both targets in setup the row is opened all the same, with a count of 0. Code that
    // walks the out-table has to cope with such a row.
    EXPECT_EQ(flowRule(p, QStringLiteral("connect_with = array(") + ref("A") + ", " + ref("B") + ")"), 1);
    EXPECT_EQ(p.num_Vout, 2);
    EXPECT_EQ(outEntry(p, 2).first, 0) << "an entry with no destination";

    // A tank sends at the rated flow of the pipe it feeds, and only to pipes.
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 1, 10, 10);
    pipe& c = element(QStringLiteral("C"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("3"));
    EXPECT_EQ(flowRule(t, QStringLiteral("connect_with = array(") + ref("C") + ")"), 1);
    // The 3 is C's rated flow; T has none of its own to offer.
    EXPECT_EQ(pipeOut(t, 1, 1), (Connection{c.mac_ID, 3, -1}));
    expectMessage(QStringLiteral("MM_Model_T是储罐或处理器其输出使用的connect_with规则只能与管道pipe元素相连接，请查阅非法情况！"));
    // C alone was accepted just before, so one tank among the targets is enough to refuse the
    // whole rule.
    EXPECT_EQ(flowRule(t, QStringLiteral("connect_with = array(") + ref("C") + ", " + ref("B") + ")"), 0);
}

TEST_F(PipeRulesTest, ConnectWithOutputRefusals)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 1, 10, 10);
    source(QStringLiteral("F"));
    // The element is part of the case because the same wrong argument is told differently: a pipe
    // gives a general message, a tank adds the argument's position counted from 1, here 2.
    const std::vector<std::tuple<pipe*, QString, QString>> cases = {
        {&p, QStringLiteral("connect_with = array(\"nowhere\")"), "MM_Model_Pconnect_with规则输入参数非法，请查阅！"},
        {&p, QStringLiteral("connect_with = array(") + ref("F") + ")",
         "MM_Model_P是储罐或处理器其输出使用的connect_with规则不能向Fluid元素输出，请查阅非法情况！"},
        // Told with the entry that names nothing.
        {&t, QStringLiteral("connect_with = array(") + ref("P") + ", \"nowhere\")",
         "MM_Model_T元素connect_with规则:第 2个参数非法，请查阅"},
    };
    for (const auto& [e, rule, message] : cases) {
        SCOPED_TRACE(rule.toStdString());
        expectMessage(message);
        EXPECT_EQ(flowRule(*e, rule), 0);
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
    }
}

TEST_F(PipeRulesTest, ConnectWithInputsFromPassiveFluidsAndFromElementsWithFluidReady)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("6"));
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive);
    pipe& a = element(QStringLiteral("A"), PipeType::Tank);
    pipe& b = element(QStringLiteral("B"), PipeType::Tank);
    // sta_E marks an element as having fluid ready to give. B is left without it, and is passed
    // over silently while A is connected.
    a.sta_E = 1;
    // One rule draws from three givers, and the taker's own table is only half of the result:
    // entries are also written into the tables of F and A.
    EXPECT_EQ(fillRule(p, QStringLiteral("connect_with = array(") + ref("F") + ", " + ref("A") + ", " + ref("B") + ")"),
              1);
    EXPECT_EQ(p.wait_ID, PipeRule::Fill);
    EXPECT_EQ(f.out_Count(), 1);
    // Without an amount in the rule the request is the taker's rated flow of 6.
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 6, -1}));
    // A fluid keeps one flat list of outputs instead of rows, so the row field is 0 and the last
    // field is the entry's index in that list.
    EXPECT_EQ(pipeIn(p, 1), (Input{InKind::Fluid, f.p_ID, 0, 1}));
    // The row sits in A's out-table although P's rule made it. The kind Connect_with_from tells it
    // from a row that A's own flow rule would have written.
    EXPECT_EQ(outEntry(a, 1), std::make_pair(1, OutKind::Connect_with_from));
    EXPECT_EQ(pipeOut(a, 1, 1), (Connection{p.mac_ID, 6, -1}));
    EXPECT_EQ(pipeIn(p, 2), (Input{InKind::Element, a.mac_ID, 1, 1}));
    EXPECT_EQ(p.num_Vin, 2) << "B holds nothing ready";
    EXPECT_EQ(b.num_Vout, 0);

    // A tank takes from pipes only, at the rate of the pipe.
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    // P has to be marked ready before T can draw from it. Its fill rule above wrote only
    // in-entries for P, so T's request becomes row 1 of P's out-table.
    p.sta_E = 1;
    EXPECT_EQ(fillRule(t, QStringLiteral("connect_with = array(") + ref("P") + ")"), 1);
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{t.mac_ID, 6, -1}));
    expectMessage(QStringLiteral("当前MM_Model_T元素是储罐类元素使用的connect_with输入，其输入对象元素不是Pipe管道元素，非法。请核查！"));
    // A is still marked ready, so the refusal comes from its being a tank and not from a lack of
    // fluid.
    EXPECT_EQ(fillRule(t, QStringLiteral("connect_with = array(") + ref("A") + ")"), 0);
}

TEST_F(PipeRulesTest, ConnectWithInputRefusals)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    source(QStringLiteral("Hot"), FluidKind::Active);
    // The sink is marked ready so that its refusal cannot be confused with the silent passing over
    // of an element that has nothing to give.
    sink().sta_E = 1;
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("connect_with = array(") + ref("Hot") + ")",
         "connect_with规则:不可从主动类型流体元素输入流体，请核查!"},
        {QStringLiteral("connect_with = array(") + ship() + ")",
         "当前MM_Model_P元素是储罐类元素使用的connect_with输入，其输入对象元素是ship元素，非法。请查阅！"},
        {QStringLiteral("connect_with = array(\"nowhere\")"), "MM_Model_P元素connect_with规则:第 1个参数非法，请查阅"},
    };
    for (const auto& [rule, message] : cases) {
        SCOPED_TRACE(rule.toStdString());
        expectMessage(message);
        EXPECT_EQ(fillRule(p, rule), 0);
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
    }
}

// What is recorded depends on the taker: a pipe is held to its rated flow, a processor to its free
// space, and a tank is not reduced at this stage.
TEST_F(PipeRulesTest, FlowFromCapsTheRateByTheTakersRoom)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("20"));
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive);
    EXPECT_EQ(fillRule(p, pairs({{ref("F"), "50"}}, "flow_from")), 1);
    // P asks for 50 but is rated at 20, so 20 is recorded at the source.
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 20, -1}));
    EXPECT_EQ(pipeIn(p, 1), (Input{InKind::Fluid, f.p_ID, 0, 1}));

    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 0, 30, 100);
    addSegment(t, f.p_ID, 70, 70);
    p.sta_E = 1;
    // A processor's room is its free space: 30 of the 50.
    pipe& c = element(QStringLiteral("C"), PipeType::Processor);
    // The segment with fluid 0 is free space: 30 free with 70 held in the other segment.
    addSegment(c, 0, 30, 100);
    addSegment(c, f.p_ID, 70, 70);
    p.sta_E = 1;
    EXPECT_EQ(fillRule(c, pairs({{ref("P"), "50"}}, "flow_from")), 1);
    EXPECT_EQ(outEntry(p, 1), std::make_pair(1, OutKind::Flow_from));
    // The smaller of 50 asked and 30 free. It is above P's rated flow of 20, so the giver's rating
    // does not limit the request here.
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{c.mac_ID, 30, -1}));
    EXPECT_EQ(pipeIn(c, 1), (Input{InKind::Element, p.mac_ID, 1, 1}));

    // A tank's room is its free space and what leaves it in the step, known only once the rates
    // are assigned: it asks for all 50, with 30 of free space as when full.
    const std::vector<std::vector<FlowSegment>> tanks = {{space(30, 100), single(f.p_ID, 70, 70)},
                                                         {single(f.p_ID, 100, 100)}};
    // Each pass makes a new tank, first with 30 free and then full, and both must record the same
    // 50.
    for (const auto& held : tanks) {
        pipe& t = caseElement(PipeType::Tank, held);
        // The row is worked out before the rule runs, because P already holds the row made for C
        // and gains one more in each pass.
        const int e = p.num_Vout + 1;
        EXPECT_EQ(fillRule(t, pairs({{ref("P"), "50"}}, "flow_from")), 1);
        EXPECT_EQ(pipeOut(p, e, 1), (Connection{t.mac_ID, 50, -1})) << held.size();
    }
}

TEST_F(PipeRulesTest, FlowFromRefusals)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    source(QStringLiteral("Hot"), FluidKind::Active);
    element(QStringLiteral("A"), PipeType::Pipe);
    // The third case gives a reference where the rate belongs, which is refused like an unknown
    // giver.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("flow_from = array(") + ref("A") + ")", "flow_from规则:参数数量不完整，请查阅"},
        {pairs({{QStringLiteral("\"nowhere\""), "1"}}, "flow_from"), "flow_from规则:输入参数非法，请查阅"},
        {pairs({{ref("A"), ref("A")}}, "flow_from"), "flow_from规则:输入参数非法，请查阅"},
        {pairs({{ref("Hot"), "1"}}, "flow_from"), "flow_from规则:不可从主动类型流体元素输入流体，请查阅"},
        {pairs({{ship(), "1"}}, "flow_from"),
         "当前MM_Model_P元素是储罐类元素使用的flow_from输入，其输入对象元素是ship元素，非法。请查阅！"},
    };
    for (const auto& [rule, message] : cases) {
        SCOPED_TRACE(rule.toStdString());
        expectMessage(message);
        EXPECT_EQ(fillRule(p, rule), 0);
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
    }
    // S_condition would set Fill first, so Flow is set by hand and flow_from called directly. This
    // message names the pipe by its mac_ID, where the one of flow_to uses its name.
    p.wait_ID = PipeRule::Flow;
    expectMessage(QStringLiteral("第") + QString::number(p.mac_ID) + "Pipe元素flow_from规则不适用于当前位置，请查阅");
    EXPECT_EQ(p.flow_from(answer(QStringLiteral("array(") + ref("A") + ", 1)")), 0);
}

TEST_F(PipeRulesTest, ConditionsRunTheirRuleAfterThePresets)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    element(QStringLiteral("A"), PipeType::Tank);
    // A marker in the script's global variable: if an empty rule still wrote the presets, the 5
    // would be gone after S_condition.
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("flow_from = 5")));
    p.pullStr0.clear();
    EXPECT_EQ(p.S_condition(), 1);
    EXPECT_EQ(p.wait_ID, PipeRule::Fill);
    EXPECT_EQ(global("flow_from"), QStringLiteral("5")) << "an empty rule runs nothing";
    p.pushStr0.clear();
    EXPECT_EQ(p.F_condition(), 1);
    EXPECT_EQ(p.wait_ID, PipeRule::Flow);

    // A rule that sets none of the answers is valid, returns 1 and connects nothing.
    EXPECT_EQ(fillRule(p, QStringLiteral("x = 1")), 1);
    EXPECT_EQ(p.num_Vin + p.num_Vout, 0);
    // A fill rule's flow_to is nobody's answer; it stays until a flow rule resets it.
    EXPECT_EQ(fillRule(p, pairs({{ref("A"), "1"}})), 1);
    EXPECT_EQ(p.num_Vout, 0);
    // Script arrays count from 0, so index 1 is the amount of the only pair and shows that the
    // array is still there.
    EXPECT_EQ(vb::toString(sc().eval(QStringLiteral("flow_to(1)"))), QStringLiteral("1"));
    EXPECT_EQ(flowRule(p, QStringLiteral("x = 2")), 1);
    // The flow condition wrote its presets before running x = 2, so the old answer cannot be read
    // again as the answer of this rule. The preset itself can be indexed and starts with the text
    // NULL.
    EXPECT_EQ(vb::toString(sc().eval(QStringLiteral("flow_to(0)"))), QStringLiteral("NULL"));
}

TEST_F(PipeRulesTest, ConditionErrorsAreToldAsRuleErrorsWithoutStoppingTheRunThemselves)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    // A small "null" asks: the member cannot read it.
    expectMessage(QStringLiteral("flow_from规则:参数数量不完整，请查阅"));
    // Only the upper-case preset counts as no answer. The lower-case text is taken as a real
    // one-element answer and fails for its odd number of arguments.
    EXPECT_EQ(fillRule(p, QStringLiteral("flow_from = array(\"null\")")), 0);

    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素：MM_Model_P Fill_from 规则语法错误，请核查: 错误行号："), vbOK);
    // A number instead of an array cannot be indexed, so this ends as a rule error with the
    // element's name and not as one of the rule's own refusals.
    EXPECT_EQ(fillRule(p, QStringLiteral("flow_from = 3")), 0);

    test::desktop().expectMsgBoxContaining(
        QStringLiteral("流体元素：MM_Model_T Flow_to 规则语法错误，请核查: 错误行号： 2  错误描述 "), vbOK);
    EXPECT_EQ(flowRule(t, QStringLiteral("x = 1\r\nIf Then")), 0);
    EXPECT_EQ(run_OK, 1) << "the step's result stops the run";

    // The word wait names no element: its position lies outside the node list.
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素：MM_Model_P Flow_to 规则语法错误"), vbOK);
    // The text is taken for the word wait and not for an unknown name, so it ends in the rule
    // error and not in the refusal for illegal input.
    EXPECT_EQ(flowRule(p, pairs({{QStringLiteral("\"-2\\\""), "1"}})), 0);
}

TEST_F(PipeRulesTest, AFailedFirstAnswerFailsTheRuleAndRegistersNoMore)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    expectMessage(QStringLiteral("MM_Model_P 元素flow_to规则:参数数量不完整，请查阅"));
    // The connect_with line is valid by itself. That A gets no in-entry shows that it is not
    // carried out once flow_to has failed, and only one message is queued.
    EXPECT_EQ(flowRule(p, QStringLiteral("flow_to = array(") + ref("A") + ")\r\nconnect_with = array(" + ref("A") + ")"),
              0);
    EXPECT_EQ(a.num_Vin, 0);
}

TEST_F(PipeRulesTest, FullTablesAreRuleErrorsOfTheCondition)
{
    // The rating of 1000 keeps the rated-flow check out of the way: ten targets at 1 each add up
    // to only 10.
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("1000"));
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    QStringList targets;
    // One target more than a row can hold: with the limit of 9 named in the message, D10 is the
    // one that does not fit.
    for (int i = 1; i <= pipe::kMaxDests + 1; ++i) {
        element(QStringLiteral("D") + QString::number(i), PipeType::Pipe);
        targets << ref(QStringLiteral("D") + QString::number(i)) << QStringLiteral("1");
    }
    test::desktop().expectMsgBoxContaining(QStringLiteral("的一条输出规则中输出目的地超过9个"), vbOK);
    EXPECT_EQ(flowRule(p, QStringLiteral("flow_to = array(") + targets.join(", ") + ")"), 0);
    // The nine entries before the overflow stay registered although the rule returned 0.
    EXPECT_EQ(outEntry(p, 1).first, pipe::kMaxDests) << "nothing past the table";

    // The count is set to the limit directly, which is enough to make the next row the one too
    // many; the rows themselves are not filled.
    p.num_Vout = pipe::kOutRows;
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素MM_Model_P的输出规则超过20条"), vbOK);
    EXPECT_EQ(flowRule(p, QStringLiteral("connect_with = array(") + ref("T") + ")"), 0);
    EXPECT_EQ(p.num_Vout, pipe::kOutRows);

    t.num_Vin = pipe::kMaxInputs;
    // P's own table has to have room again, otherwise its row limit would be reported before the
    // full in-table of T is reached.
    p.num_Vout = 0;
    test::desktop().expectMsgBoxContaining(
        QStringLiteral("流体元素：MM_Model_P Flow_to 规则语法错误，请核查: 错误行号： 0  错误描述 元素MM_Model_T的输入超过12个"),
        vbOK);
    EXPECT_EQ(flowRule(p, QStringLiteral("connect_with = array(") + ref("T") + ")"), 0);
    EXPECT_EQ(t.num_Vin, pipe::kMaxInputs);

    fluid& f = source(QStringLiteral("F"), FluidKind::Passive);
    // The same kind of limit on the fluid's side: P's fill rule fails because the source has no
    // free entry, and the count stays at the limit.
    f.set_outCount(fluid::kMaxOutEntries);
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素F的输出项超过16个"), vbOK);
    EXPECT_EQ(fillRule(p, QStringLiteral("connect_with = array(") + ref("F") + ")"), 0);
    EXPECT_EQ(f.out_Count(), fluid::kMaxOutEntries);
}

}  // namespace
}  // namespace kova::test
