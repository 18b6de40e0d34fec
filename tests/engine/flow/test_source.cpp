// Fluid sources in a step: the entries their output rule offers, the real rates they assign
// and assign again, the volumes they book, and the part-style destination choice.
#include "support.h"

namespace kova::test {
namespace {

using namespace Model_base;

// Follows a fluid source through a step: its output rule makes offers, assign_fluidoutV turns them
// into real rates, and sta_Fluid_VolumeIn and cacu_RejectV book what was given and refused. That
// order matters, because an offer carries a real rate of -1 until it is assigned and the booking
// works on the assigned rates. Active sources place their own rate through F_condition, while
// passive ones are asked by the fill rules of their takers. The last test covers push_TO, which
// picks a single destination for a part and uses bf_Type and dest_Index instead of the offers.
class SourceTest : public FlowTest {
protected:
    static int outputRule(fluid& f, const QString& text)
    {
        // Offers are added to those already in the source's list, so tests that run a second rule
        // on the same source set its count back to 0 first.
        f.pushStr0 = text + QStringLiteral("\r\n");
        return f.F_condition();
    }
    // Takes one flat list instead of pairs, so that a test can leave out an amount and produce an
    // odd number of arguments.
    static QString flowTo(const QStringList& entries)
    {
        return QStringLiteral("flow_to = array(") + entries.join(QStringLiteral(", ")) + ")";
    }
    // An idle tank with room, for offers limited by free space.
    static pipe& roomyTank(const QString& name, double room)
    {
        pipe& t = element(name, PipeType::Tank);
        // The free space goes in first. Tests that shrink the room later reach it as the node
        // after the list head, so the order of the two calls matters to them.
        addSegment(t, 0, room, 100);
        // With a room of 100 the tank is entirely free, and no segment of volume 0 is added.
        if (room < 100)
            addSegment(t, 1, 100 - room, 100 - room);
        return t;
    }
};

TEST_F(SourceTest, FlowToOffersWhatIsLeftOfTheRatePairByPair)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Pipe);
    element(QStringLiteral("C"), PipeType::Pipe);
    // Of the rate of 8, A takes 5 and leaves 3, so B is offered 3 of its 5. Nothing is left for C,
    // which gets no entry at all, not one with 0.
    EXPECT_EQ(outputRule(f, flowTo({ref("A"), "5", ref("B"), "5", ref("C"), "5"})), 1);
    ASSERT_EQ(f.out_Count(), 2) << "the rate is placed after B";
    EXPECT_EQ(fluidOut(f, 1), (Connection{a.mac_ID, 5, -1}));
    EXPECT_EQ(fluidOut(f, 2), (Connection{b.mac_ID, 3, -1}));
    EXPECT_EQ(pipeIn(a, 1), (Input{InKind::Fluid, f.p_ID, 0, 1}));
    EXPECT_EQ(pipeIn(b, 1), (Input{InKind::Fluid, f.p_ID, 0, 2}));
    // Fills in the real rates. Both pipes can take what they were offered, so the third field
    // equals the second.
    f.assign_fluidoutV();
    EXPECT_EQ(fluidOut(f, 1), (Connection{a.mac_ID, 5, 5}));
    EXPECT_EQ(fluidOut(f, 2), (Connection{b.mac_ID, 3, 3}));

    // With A broken down only B is offered, and all of what it asks.
    a.init_pipeVinout();
    b.init_pipeVinout();
    f.set_outCount(0);
    a.status_ID = PipeStatus::Breakdown;
    // A skipped target uses up none of the rate, so B gets its full 5 and not the 3 it was left
    // with before.
    EXPECT_EQ(outputRule(f, flowTo({ref("A"), "5", ref("B"), "5"})), 1);
    ASSERT_EQ(f.out_Count(), 1);
    EXPECT_EQ(fluidOut(f, 1), (Connection{b.mac_ID, 5, -1}));
    EXPECT_EQ(a.num_Vin, 0);
}

TEST_F(SourceTest, OffersAreLimitedByRatedFlowAndFreeSpaceButNotAtTheSink)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& slow = element(QStringLiteral("Slow"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("2"));
    pipe& t = roomyTank(QStringLiteral("T"), 3);
    // Slow is held to its rated 2, which leaves 6 of the 8. T is offered its 5, but only its free
    // space of 3 is deducted, which leaves 3 for the sink although 20 is asked.
    EXPECT_EQ(outputRule(f, flowTo({ref("Slow"), "5", ref("T"), "5", ship(), "20"})), 1);
    EXPECT_EQ(fluidOut(f, 1), (Connection{slow.mac_ID, 2, -1}));
    // A tank is asked for all it is sent (what leaves it in the step adds to its room, and the
    // assignment caps the request); its free space of 3 decides what the next pair is offered.
    EXPECT_EQ(fluidOut(f, 2), (Connection{t.mac_ID, 5, -1}));
    EXPECT_EQ(fluidOut(f, 3), (Connection{1, 3, -1})) << "the rest of the rate";
    EXPECT_EQ(pipeIn(sink(), 1), (Input{InKind::Fluid, f.p_ID, 0, 3}));

    fluid& g = source(QStringLiteral("G"), FluidKind::Active, QStringLiteral("8"));
    EXPECT_EQ(outputRule(g, flowTo({ship(), "20"})), 1);
    // The source's rate of 8 is the only limit at the sink; the 20 asked is cut to it.
    EXPECT_EQ(fluidOut(g, 1), (Connection{1, 8, -1}));
    g.assign_fluidoutV();
    EXPECT_EQ(fluidOut(g, 1), (Connection{1, 8, 8})) << "the sink takes all";
}

TEST_F(SourceTest, ConnectWithOffersTheWholeRateUntilItIsPlaced)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("10"));
    element(QStringLiteral("Q"), PipeType::Pipe);
    // P is rated at 10 and can take the whole 8, so nothing remains for Q.
    EXPECT_EQ(outputRule(f, QStringLiteral("connect_with = array(") + ref("P") + ", " + ref("Q") + ")"), 1);
    ASSERT_EQ(f.out_Count(), 1) << "the rate went to P";
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 8, -1}));

    fluid& g = source(QStringLiteral("G"), FluidKind::Active, QStringLiteral("8"));
    pipe& t = roomyTank(QStringLiteral("T"), 5);
    EXPECT_EQ(outputRule(g, QStringLiteral("connect_with = array(") + ref("T") + ", " + ship() + ")"), 1);
    // The tank is offered the whole rate; its free space of 5 leaves 3 for the sink.
    EXPECT_EQ(fluidOut(g, 1), (Connection{t.mac_ID, 8, -1}));
    EXPECT_EQ(fluidOut(g, 2), (Connection{1, 3, -1}));
    // The real rates add up to the source's rate, 5 + 3 = 8, although the offers add up to 11.
    g.assign_fluidoutV();
    EXPECT_EQ(fluidOut(g, 1), (Connection{t.mac_ID, 8, 5})) << "a tank with no outputs takes its free space";
    EXPECT_EQ(fluidOut(g, 2), (Connection{1, 3, 3}));
}

TEST_F(SourceTest, OutputRuleRefusals)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    source(QStringLiteral("Other"));
    element(QStringLiteral("A"), PipeType::Pipe);
    // These refusals give the bare name F, while the syntax errors of the same rules use the full
    // name MM_Model_F.
    const std::vector<std::pair<QString, QString>> cases = {
        {flowTo({ref("A")}), "F元素 flow_to规则:参数数量不完整，请查阅"},
        {flowTo({"\"nowhere\"", "1"}), "F 元素flow_to规则:参数非法，请查阅"},
        {flowTo({ref("A"), "\"\""}), "F 元素flow_to规则:参数非法，请查阅"},
        // An amount written as a node is unreadable: nothing takes the previous pair's amount.
        {flowTo({ref("A"), "1", ref("A"), ref("A")}), "F 元素flow_to规则:参数非法，请查阅"},
        {flowTo({ref("Other"), "1"}), "F流体元素flow_to规则不能向Fluid元素输出，请查阅非法情况！"},
        {QStringLiteral("connect_with = array(\"nowhere\")"), "F 元素connect_with规则:参数非法，请查阅"},
        {QStringLiteral("connect_with = array(") + ref("Other") + ")",
         "F流体元素connect_with规则不能向Fluid元素输出，请查阅非法情况！"},
    };
    for (const auto& [rule, message] : cases) {
        SCOPED_TRACE(rule.toStdString());
        // Gives each case an empty list of offers, whatever the refused rule before it had already
        // entered.
        f.set_outCount(0);
        test::desktop().expectMsgBox(vbOK, message);
        EXPECT_EQ(outputRule(f, rule), 0);
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
    }
}

TEST_F(SourceTest, TheRuleFailsWhenEitherAnswerFails)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("F元素 flow_to规则:参数数量不完整，请查阅"));
    // The connect_with line would be accepted by itself. That F makes no offer shows that a failed
    // flow_to ends the rule before it.
    EXPECT_EQ(outputRule(f, flowTo({ref("A")}) + "\r\nconnect_with = array(" + ref("A") + ")"), 0);
    EXPECT_EQ(f.out_Count(), 0);
    EXPECT_EQ(a.num_Vin, 0);

    EXPECT_EQ(outputRule(f, QString()), 1) << "an empty rule gives nothing";
    // The helper's line break is gone here, so this is the truly empty text; both forms count as a
    // valid rule without an answer.
    f.pushStr0.clear();
    EXPECT_EQ(f.F_condition(), 1);
    EXPECT_EQ(f.out_Count(), 0);

    test::desktop().expectMsgBoxContaining(
        QStringLiteral("流体元素：MM_Model_F Flow_to 规则语法错误，请核查: 错误行号： 1  错误描述 "), vbOK);
    EXPECT_EQ(outputRule(f, QStringLiteral("flow_to = array(")), 0);
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素：MM_Model_F Flow_to 规则语法错误"), vbOK);
    EXPECT_EQ(outputRule(f, flowTo({"\"-2\\\"", "1"})), 0) << "wait names no element";
    // The failed rule reports only through its result of 0; the run flag is left as it was.
    EXPECT_EQ(run_OK, 1);
}

TEST_F(SourceTest, TheMaximumCapsTheRateAndNeverGoesBelowNothing)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    f.Max_num = 100;
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    ASSERT_EQ(outputRule(f, flowTo({ref("P"), "10"})), 1);
    // Set after the rule has run, so the offer stays at the full 8 and only the assignment sees
    // that 100 - 96 = 4 are left.
    f.Volume_in = 96;
    f.assign_fluidoutV();
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 8, 4}));
    ASSERT_TRUE(f.cap_Rate.has_value());
    EXPECT_EQ(*f.cap_Rate, 4.0f);
    // The lowered rate replaces the one from the rate text, so a later rule would start from 4 and
    // not from 8.
    EXPECT_EQ(f.get_interval(), 4.0f) << "for the rest of the run";

    // 99.995 is short of the maximum by only 0.005 and already counts as reached. At 130 the
    // remainder would be -30, which must not turn into a negative rate.
    for (float given : {99.995f, 100.0f, 130.0f}) {  // 130: initial contents counted
        SCOPED_TRACE(given);
        f.re_set();
        f.Volume_in = given;
        f.set_outCount(1);
        // The offer is written by hand, so the result depends on the assignment alone and not on
        // what the rule would offer at the maximum.
        f.set_fluidOut(1, p.mac_ID, 8, -1);
        f.assign_fluidoutV();
        EXPECT_EQ(f.out_Count(), 0) << "at its maximum the source gives nothing";
        EXPECT_FALSE(f.cap_Rate.has_value());
        f.sta_Fluid_VolumeIn();
        // With no entries left the booking adds nothing, so the volume stays exactly as given,
        // even where it lies above the maximum.
        EXPECT_EQ(f.Volume_in, given);
    }
}

TEST_F(SourceTest, RealRatesAreLimitedByTheRoomTheDestinationHasLeft)
{
    // A step length other than 1 makes a booking that forgot to multiply by it show up in the
    // volumes below.
    Model_continuos::step_Len = 0.5;
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& t = roomyTank(QStringLiteral("T"), 5);
    // The 100 asked is cut to the source's rate of 8, not to the tank's free space of 5; the room
    // counts only when rates are assigned.
    ASSERT_EQ(outputRule(f, flowTo({ref("T"), "100"})), 1);
    EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 8, -1}));
    contents(t).head->NextNode->Volume = 4;  // less room by the time the rates are assigned
    f.assign_fluidoutV();
    // An active source keeps its offer of 8 beside the real 4. cacu_RejectV needs both, since the
    // refused volume is their difference.
    EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 8, 4}));
    f.sta_Fluid_VolumeIn();
    // 0.5 * 4 = 2.
    EXPECT_EQ(f.Volume_in, 2.0f) << "step length times the real rate";
    f.cacu_RejectV();
    EXPECT_EQ(f.Volume_rejected, 2.0f) << "(8 offered - 4 taken) over a step of 0.5";

    // After a destination lowered the offer the source assigns again and rebalances it.
    t.pipe_V = 3;
    f.set_fluidOut(1, t.mac_ID, 2, -1);
    f.reassign_fluidoutV();
    EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 2, 2}));
    EXPECT_EQ(t.pipe_V, -1.0);
}

TEST_F(SourceTest, PassiveSourcesGiveWhatIsTakenAndBookNoRefusal)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive, QStringLiteral("1"));
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("6"));
    pipe& t = roomyTank(QStringLiteral("T"), 4);
    // The takers' fill rules make the entries in a passive source's list, so the text goes into
    // the pipe and the tank and F's own rule is not run.
    p.pullStr0 = QStringLiteral("connect_with = array(") + ref("F") + ")\r\n";
    ASSERT_EQ(p.S_condition(), 1);
    t.pullStr0 = QStringLiteral("flow_from = array(") + ref("F") + ", 9)\r\n";
    ASSERT_EQ(t.S_condition(), 1);
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 6, -1}));
    EXPECT_EQ(fluidOut(f, 2), (Connection{t.mac_ID, 9, -1})) << "a tank asks unreduced";
    f.assign_fluidoutV();
    EXPECT_EQ(fluidOut(f, 1), (Connection{p.mac_ID, 6, 6})) << "not held to its rate text";
    // For a passive source the request itself is lowered from 9 to the 4 that the tank has room
    // for. Offer and real rate then agree, which is why no refusal is booked.
    EXPECT_EQ(fluidOut(f, 2), (Connection{t.mac_ID, 4, 4}));
    f.cacu_RejectV();
    EXPECT_EQ(f.Volume_rejected, 0.0f);
    f.sta_Fluid_VolumeIn();
    // 6 + 4 = 10, although the source's rate text says 1.
    EXPECT_EQ(f.Volume_in, 10.0f);
}

// While a cut of a destination's inputs is under way, what it still accepts of a source runs
// below 0 (the other inputs still hold their old rates): the source then gives nothing, as an
// element's output does, and books no negative volume.
TEST_F(SourceTest, APassiveSourceCutBelowNothingGivesNothing)
{
    fluid& g = source(QStringLiteral("G"), FluidKind::Passive, QStringLiteral("1"));
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive, QStringLiteral("1"));
    pipe& t = roomyTank(QStringLiteral("T"), 4);
    t.pullStr0 = QStringLiteral("flow_from = array(") + ref("G") + ", 9, " + ref("F") + ", 9)\r\n";
    ASSERT_EQ(t.S_condition(), 1);
    // G is assigned first and takes all of the tank's room of 4, while F's request of 9 has no
    // real rate yet.
    g.assign_fluidoutV();
    EXPECT_EQ(fluidOut(g, 1), (Connection{t.mac_ID, 4, 4}));
    // With a room of 1 and G still at 4, what is left for F works out at 1 - 4 = -3.
    contents(t).head->NextNode->Volume = 1;  // the room shrank: G's 4 are more than there is
    // Assigning and assigning again are repeated, as in a cut that takes several passes, so that a
    // value creeping away from 0 would show. The booking calls inside the loop would add up any
    // negative rate.
    for (int step = 0; step < 3; ++step) {
        f.assign_fluidoutV();
        EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 0, 0}));
        f.reassign_fluidoutV();
        EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 0, 0}));
        f.cacu_RejectV();
        f.sta_Fluid_VolumeIn();
    }
    EXPECT_EQ(f.Volume_rejected, 0.0f);
    EXPECT_EQ(f.Volume_in, 0.0f);
}

TEST_F(SourceTest, NoDestinationNoBooking)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    a.status_ID = PipeStatus::Setup;
    // Having no usable target is no error: the rule returns 1 and leaves the list empty.
    ASSERT_EQ(outputRule(f, flowTo({ref("A"), "5"})), 1);
    EXPECT_EQ(f.out_Count(), 0);
    f.assign_fluidoutV();
    f.sta_Fluid_VolumeIn();
    f.cacu_RejectV();
    EXPECT_EQ(f.Volume_in, 0.0f);
    // The 8 that found no destination are not booked as refused; a refusal needs an entry that was
    // offered and not taken in full.
    EXPECT_EQ(f.Volume_rejected, 0.0f);
}

TEST_F(SourceTest, PartStyleDestinationChoice)
{
    fluid& f = source(QStringLiteral("F"));
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.status_ID = MachineStatus::Busy;
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 0);
    source(QStringLiteral("Other"));
    // A machine group whose third member was never made; both made members are busy.
    auto members = group(main(), QStringLiteral("G"), CreateKind::Machine, 2, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    members[0]->Qty = 3;
    for (const ModelPtr& n : members)
        all_Machine[size_t(n->ele_ID)]->status_ID = MachineStatus::Busy;
    struct Case {
        QString rule;
        int result, bfType, dest;
        const char* message;
    };
    // A single machine is chosen even when busy, but a busy group member is not. Without an index
    // the search passes the two busy members and fails on the third; with index 2 it looks at that
    // member alone and ends with type 3, which also stands for the ship and for a full buffer.
    const std::vector<Case> cases = {
        {"array(\"ship\")", 1, 3, 0, nullptr},
        {"array(\"MM_Model_M\")", 1, 2, m.mac_ID, nullptr},  // a single machine, whatever it does
        {"array(\"MM_Model_B\")", 1, 3, 0, nullptr},           // no room
        {"array(\"WAIT\")", 0, 0, 0, "part id==2push to Wait 为非法输出规则， 请核查！"},
        {"array(\"MM_Model_Other\")", 0, 0, 0, "prt id==2push to 目标为非设备类型，请核查！"},
        {"array(\"MM_Model_G\", 3)", 0, 0, 0, "成组元素MM_Model_G第3元素的设备未定义，请核查！"},
        {"array(\"MM_Model_G\")", 0, 0, 0, "成组元素MM_Model_G第3元素的设备未定义，请核查！"},  // after two busy ones
        {"array(\"MM_Model_G\", 2)", 1, 3, 0, nullptr},  // a busy member: nowhere now
    };
    // The expected messages contain the source's p_ID as the digit 2, so a different number would
    // fail them for a reason that has nothing to do with push_TO.
    ASSERT_EQ(f.p_ID, 2) << "after the reserved fluid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        // Both fields are cleared for each case, so the zeros expected after a refusal cannot be
        // mistaken for values of the case before.
        f.bf_Type = f.dest_Index = 0;
        if (c.message)
            test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_EQ(f.push_TO(answer(c.rule)), c.result);
        EXPECT_EQ(f.bf_Type, c.bfType);
        EXPECT_EQ(f.dest_Index, c.dest);
    }
    // With the limit raised from 0 to 5 the same rule finds room: the type becomes 1 and the index
    // is the buffer's bf_ID, where a machine gave type 2 and its mac_ID.
    b.num_limit = 5;
    EXPECT_EQ(f.push_TO(answer("array(\"MM_Model_B\")")), 1);
    EXPECT_EQ(f.bf_Type, 1);
    EXPECT_EQ(f.dest_Index, b.bf_ID);
}

}  // namespace
}  // namespace kova::test
