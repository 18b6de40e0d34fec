// The machine record's evaluated values, its setup and breakdown tests and its rule events.
#include "support.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Adds no members of its own: it only gives the tests below a suite name of their own on top of
// ElementTest.
class Machines : public ElementTest {};
}  // namespace

// The quantity text is evaluated and then rounded to a whole number, with halves going to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. 40000 lies beyond the 16-bit limit of 32767, so the
// conversion fails with overflow (error 6), the call returns 0 and run_OK drops to 0.
TEST_F(Machines, InputQuantityRoundsHalvesToEvenAndRefusesOverflow)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    const std::pair<const char*, int> cases[] = {{"2.5", 2}, {"3.5", 4}, {"1.5", 2}, {"7", 7}};
    for (const auto& [text, expected] : cases) {
        m.input_NumStr = QString::fromUtf8(text);
        EXPECT_EQ(m.input_Num(), expected) << text;
    }
    // Checked before the failing text goes in, so that the drop to 0 further down can only come
    // from the overflow.
    EXPECT_EQ(run_OK, 1);
    m.input_NumStr = QStringLiteral("40000");
    // The expectation has to stand before the call, because the box is raised while input_Num
    // runs. Only the start of the text is matched here; the error number is looked up in the last
    // message afterwards.
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_M 零件输入数量语法错误，请核查: 错误行号："), vbOK);
    EXPECT_EQ(m.input_Num(), 0);
    EXPECT_EQ(run_OK, 0);
    EXPECT_TRUE(test::desktop().lastMessage()->prompt.contains(QStringLiteral(" 错误编号：6")));
}

// A quantity that evaluates but lies below 1 gives -1, unlike the 0 returned when the evaluation
// itself fails. The message shows the evaluated value and not the typed expression, so "2 - 5"
// appears as -3.
TEST_F(Machines, AnInputQuantityBelowOneIsRefusedOnceInAnEvent)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // 0.5 rounds to 0 (halves to even); it is shown as it came, and a name that holds no value
    // (read as 0) by its text.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"}, {"-1", "-1"}, {"0.5", "0.5"}, {"2 - 5", "-3"}, {" abc ", "abc（没有数值）"}};
    for (const auto& [text, shown] : cases) {
        // The refusal of the case before left this at 0. It goes back to 1 so that each case
        // counts as a new event with a message of its own; the repeated call at the end of the
        // pass runs with 0 and must stay silent.
        run_OK = 1;
        m.input_NumStr = QString::fromUtf8(text);
        test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M 的零件输入数量为") + QString::fromUtf8(shown)
                                               + QStringLiteral("，输入数量须为1到32767之间的数，请核查！"));
        EXPECT_EQ(m.input_Num(), -1) << text;  // takes no part, starts nothing
        EXPECT_EQ(run_OK, 0) << text;
        // Asked again in the same event: no second message.
        EXPECT_EQ(m.input_Num(), -1) << text;
    }
}

// CT, setup, repair and interval times share one rule: a value from 0 up to the single-precision
// maximum is accepted, and anything else returns 0, shows one message and clears run_OK. A refused
// time and an accepted 0 return the same number, so only run_OK and the message tell them apart.
TEST_F(Machines, TimesThatAreNoTimeAreRefusedLikeAnArrivalInterval)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 2;
    m.num_Break = 1;
    // Gives the name a real value of 0. The row "zero" is therefore accepted, while the row " abc
    // ", which also reads as 0 but has no value behind it, is refused.
    sc().executeStatement(QStringLiteral("zero = 0"));
    // One row: the text to type, the string it is written to, the getter that evaluates it, and
    // the outcome. The text pointer and the lambda must belong to the same field, or the getter
    // would evaluate the text of another row.
    struct Case {
        QString* text;
        const char* typed;
        std::function<float()> call;
        const char* message;  // after "元素：MM_Model_M 的"; empty: accepted
        float value;
    };
    // ct is a field that the rows can point at directly. The indexed texts are reached through
    // setters, so the rows write to these strings and the loop passes them on.
    QString setup2, repair1, interval1;
    // The lower limit is tested ahead of the upper one: -1e308 is outside the single range as
    // well, yet its message speaks of a value below 0. 3.4e38 is just under the maximum of
    // 3.402823E+38 and passes.
    const Case cases[] = {
        {&m.ct, "-4", [&] { return m.get_CT(); }, "机器加工时间CT为-4，加工时间须为不小于0的数，请核查！", 0},
        {&m.ct, "0.5 - 2", [&] { return m.get_CT(); }, "机器加工时间CT为-1.5，加工时间须为不小于0的数，请核查！", 0},
        // A name that holds no value reads as 0: no time either.
        {&m.ct, " abc ", [&] { return m.get_CT(); }, "机器加工时间CT为abc（没有数值），加工时间须为不小于0的数，请核查！", 0},
        {&m.ct, "0", [&] { return m.get_CT(); }, "", 0},
        {&m.ct, "zero", [&] { return m.get_CT(); }, "", 0},
        {&m.ct, "2.5", [&] { return m.get_CT(); }, "", 2.5f},
        // Beyond the single range the clock is kept in: refused as a time, not as an overflow.
        {&m.ct, "1e308", [&] { return m.get_CT(); },
         "机器加工时间CT为1E+308，加工时间须为不大于3.402823E+38的数，请核查！", 0},
        {&m.ct, "-1e308", [&] { return m.get_CT(); }, "机器加工时间CT为-1E+308，加工时间须为不小于0的数，请核查！", 0},
        {&m.ct, "3.4e38", [&] { return m.get_CT(); }, "", 3.4e38f},
        {&setup2, "1e39", [&] { return m.get_setupT(2); },
         "第2个setup Time为1E+39，setup时间须为不大于3.402823E+38的数，请核查！", 0},
        {&setup2, "-1", [&] { return m.get_setupT(2); }, "第2个setup Time为-1，setup时间须为不小于0的数，请核查！", 0},
        {&repair1, "-3", [&] { return m.get_brkCT(1); }, "第1个break CT 故障时间为-3，故障时间须为不小于0的数，请核查！", 0},
        {&interval1, "x", [&] { return m.get_brkBTW(1); },
         "第1个BTW故障间隔为x（没有数值），故障间隔须为不小于0的数，请核查！", 0},
        {&interval1, "0", [&] { return m.get_brkBTW(1); }, "", 0},
    };
    for (const Case& c : cases) {
        run_OK = 1;
        *c.text = QString::fromUtf8(c.typed);
        // All three are passed on in every pass, though a row changes at most one of them. The
        // others keep the text of an earlier row: setup2 still holds "-1" while repair1 is tested,
        // which does no harm because each getter evaluates only its own entry.
        m.set_setupTime(2, setup2);
        m.set_breakTime(1, repair1);
        m.set_btwStr(1, interval1);
        const bool refused = *c.message != '\0';
        // Accepted rows register no message; for them run_OK staying at 1 is the proof of
        // acceptance.
        if (refused)
            test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M 的") + QString::fromUtf8(c.message));
        EXPECT_EQ(c.call(), c.value) << c.typed;
        EXPECT_EQ(run_OK, refused ? 0 : 1) << c.typed;
        if (refused) {
            EXPECT_EQ(c.call(), 0.0f) << c.typed;  // once in an event: no second message
        }
    }
}

// Each evaluated field names itself in its failure message and returns 0. The wording speaks of a
// syntax error for run-time failures too: "1 +" cannot be parsed, whereas 1/0 and Log(0) parse and
// fail only when they are calculated.
TEST_F(Machines, EvaluationFailuresShowTheirOwnTexts)
{
    machine& m = mac(QStringLiteral("M"), QString(), QStringLiteral("1"));
    m.num_Setup = 3;
    m.set_setupTime(3, QStringLiteral("1 +"));
    m.num_Break = 2;
    m.set_btwStr(2, QStringLiteral("Log(0)"));
    // The inner quotes make this a valid string expression. It evaluates without trouble and fails
    // only when the result is turned into a number.
    m.set_breakTime(1, QStringLiteral("\"abc\""));
    m.output_NumStr = QStringLiteral("nope(");
    m.set_valueStr(1, QStringLiteral("1/0"));
    struct Case {
        std::function<float()> call;
        QString text;
    } cases[] = {
        {[&] { return m.get_CT(); }, QStringLiteral("元素：MM_Model_M 机器加工时间CT定义语法错误，请核查: 错误行号：")},
        {[&] { return m.get_setupT(3); }, QStringLiteral("元素：MM_Model_M 机器加第3个setup Time定义语法错误，请核查: 错误行号：")},
        {[&] { return m.get_setupValue(1); }, QStringLiteral("元素：MM_Model_M 机器加第1个setup Value定义语法错误，请核查: 错误行号：")},
        {[&] { return m.get_brkBTW(2); }, QStringLiteral("元素：MM_Model_M 机器加第2个BTW故障间隔定义语法错误，请核查: 错误行号：")},
        {[&] { return m.get_brkCT(1); }, QStringLiteral("元素：MM_Model_M 机器加第1个break CT 故障时间定义语法错误，请核查: 错误行号：")},
        {[&] { return float(m.output_Num()); }, QStringLiteral("元素：MM_Model_M 零件输出数量语法错误，请核查: 错误行号：")},
    };
    // The order of the rows matters: messages()[4], read after the loop, is the fifth message and
    // so belongs to the get_brkCT(1) row. A row inserted above it would shift that index.
    for (const Case& c : cases) {
        run_OK = 1;
        test::desktop().expectMsgBoxContaining(c.text, vbOK);
        EXPECT_EQ(c.call(), 0.0f) << c.text.toStdString();
        EXPECT_EQ(run_OK, 0) << c.text.toStdString();
    }
    // A text of letters fails on the conversion: its own description and number (13).
    EXPECT_TRUE(test::desktop().messages()[4].contains(QStringLiteral(" 错误编号：13")));
}

// The expression text is evaluated anew at each call and no result is kept: with "base + 0.5",
// changing base from 2 to 4 moves the cycle time from 2.5 to 4.5.
TEST_F(Machines, ValuesFollowModelVariablesAtEachCall)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("base + 0.5"), QStringLiteral("1"));
    sc().executeStatement(QStringLiteral("base = 2"));
    EXPECT_EQ(m.get_CT(), 2.5f);
    sc().executeStatement(QStringLiteral("base = 4"));
    EXPECT_EQ(m.get_CT(), 4.5f);
    // The answer machine of a Labor group reports the units of its last answering pass.
    m.used_ID = 3;
    m.num_Answered = 2;
    // A text that cannot be evaluated shows that it is not read at all for this used_ID: the
    // result 2 comes from num_Answered, and no message is expected.
    m.input_NumStr = QStringLiteral("1 +");
    EXPECT_EQ(m.input_Num(), 2);
}

// An entry falls due when the operation count is a multiple of its value, and the first due entry
// in index order wins. Entry 1 is set to every 3 operations and entry 2 to every 2.
TEST_F(Machines, SetupByNumberOfOperations)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 2;
    m.set_modeStr(1, QStringLiteral("Noofoperation"));
    m.set_valueStr(1, QStringLiteral("3"));
    m.set_setupTime(1, QStringLiteral("7"));
    m.set_modeStr(2, QStringLiteral("Noofoperation"));
    m.set_valueStr(2, QStringLiteral("2"));
    m.set_setupTime(2, QStringLiteral("9"));
    std::vector<int> due;
    for (int32_t op = 0; op <= 6; ++op) {
        m.Operation_Num = op;
        // -1 is neither of the answers expected here, so a call that left f untouched would not
        // pass for "not due" in the checks on f that follow.
        int f = -1, idd = 0;
        float t = 0;
        m.check_setup(f, t, idd);
        // The index counts only when f is 1; otherwise 0 is recorded, whatever idd holds.
        due.push_back(f == 1 ? idd : 0);
        if (f == 1) {
            EXPECT_EQ(t, idd == 1 ? 7.0f : 9.0f);
        }
    }
    // Position is the operation count. 0 is due for nothing although it is a multiple of
    // everything, 2 and 4 give entry 2, 3 gives entry 1, and at 6 both entries fit and entry 1 is
    // taken.
    EXPECT_EQ(due, (std::vector<int>{0, 0, 2, 1, 2, 0, 1}));
    // A count that rounds to 0 never falls due.
    m.set_valueStr(1, QStringLiteral("0.4"));
    m.num_Setup = 1;
    int f = -1, idd = 0;
    float t = 0;
    // 3 is a count at which entry 1 was due above with the value 3, so the 0 below comes from the
    // changed value alone.
    m.Operation_Num = 3;
    m.check_setup(f, t, idd);
    EXPECT_EQ(f, 0);
}

// init_setup stores the watched value as the reference, and check_setup compares against it. A
// change of this kind is reported with f = 2, where a setup by operation count reports 1.
TEST_F(Machines, SetupByValueChangeNeedsMoreThanAHundredth)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 1;
    m.set_modeStr(1, QStringLiteral("Value changed"));  // blanks go for init_setup
    m.set_valueStr(1, QStringLiteral("watched"));
    m.set_setupTime(1, QStringLiteral("2"));
    sc().executeStatement(QStringLiteral("watched = 1"));
    m.init_setup();
    EXPECT_EQ(m.get_lastSetupValue(1), 1.0f);
    // check_setup is given the mode without the blank; the spelling with a blank above serves
    // init_setup only.
    m.set_modeStr(1, QStringLiteral("Valuechanged"));
    auto check = [&] {
        int f = -1, idd = 0;
        float t = 0;
        m.check_setup(f, t, idd);
        return f;
    };
    sc().executeStatement(QStringLiteral("watched = 1.01"));
    // The step from 1 to 1.01 is not more than 0.01, so nothing is due and the reference stays at
    // 1. Had it moved to 1.01, the next value would differ by just 0.0001 and the check after this
    // one would give 0.
    EXPECT_EQ(check(), 0);
    sc().executeStatement(QStringLiteral("watched = 1.0101"));
    EXPECT_EQ(check(), 2);
    EXPECT_EQ(check(), 0);  // the new value is the reference now
}

// check_partSetup compares the arriving part's number with cur_prt. Until cur_prt is set there is
// nothing to change from, so no setup is due; then 4 after 4 gives none, and 5 after 4 gives the
// entry whose mode is Partchanged, here index 2, with its time of 5.
TEST_F(Machines, PartChangeSetupOnlyAfterAFirstPart)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 2;
    m.set_modeStr(1, QStringLiteral("Noofoperation"));
    m.set_modeStr(2, QStringLiteral("Partchanged"));
    m.set_setupTime(2, QStringLiteral("5"));
    int f = -1, idd = 0;
    float t = 0;
    m.check_partSetup(4, f, t, idd);
    EXPECT_EQ(f, 0);
    m.cur_prt = 4;
    m.check_partSetup(4, f, t, idd);
    EXPECT_EQ(f, 0);
    m.check_partSetup(5, f, t, idd);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(idd, 2);
    EXPECT_EQ(t, 5.0f);
}

// Each breakdown entry measures its interval on its own scale, the clock for AvailableTime and
// work_T for BusyTime, starting from the reading at its last breakdown. check_breakdwn reports a
// due entry and moves that entry's reading forward itself.
TEST_F(Machines, BreakdownsByAvailableAndBusyTime)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Break = 2;
    m.set_modeBreak(1, QStringLiteral("AvailableTime"));
    m.set_btwStr(1, QStringLiteral("100"));
    m.set_breakTime(1, QStringLiteral("8"));
    m.set_modeBreak(2, QStringLiteral("BusyTime"));
    m.set_btwStr(2, QStringLiteral("50"));
    m.set_breakTime(2, QStringLiteral("3"));
    // Has to follow the interval texts: it evaluates them into the stored intervals that the
    // checks use.
    m.init_brk();
    EXPECT_EQ(m.get_brkInterval(1), 100.0f);
    auto check = [&](int& idd, float& t) {
        int f = -1;
        m.check_breakdwn(f, t, idd);
        return f;
    };
    int idd = 0;
    float t = 0;
    simu_Clock = 99.0f;
    EXPECT_EQ(check(idd, t), 0);
    // 30 past the due point of 100. The excess is not carried over: the next interval starts at
    // 130 and so ends at 230, which is why 229 below is still too early.
    simu_Clock = 130.0f;
    EXPECT_EQ(check(idd, t), 1);
    EXPECT_EQ(idd, 1);
    EXPECT_EQ(t, 8.0f);
    EXPECT_EQ(m.get_brkHappenT(1), 130.0f);  // the next interval counts from here
    simu_Clock = 229.0f;
    EXPECT_EQ(check(idd, t), 0);
    // Busy time counts from the busy time of the last breakdown.
    m.work_T = 60.0f;
    EXPECT_EQ(check(idd, t), 1);
    EXPECT_EQ(idd, 2);
    EXPECT_EQ(m.get_brkHappenT(2), 60.0f);
    // 100 - 60 = 40 is short of 50, while 110 - 60 = 50 below just reaches it: an interval that is
    // exactly used up already counts as due.
    m.work_T = 100.0f;
    EXPECT_EQ(check(idd, t), 0);
    m.work_T = 110.0f;
    EXPECT_EQ(check(idd, t), 1);
}

// The rule may set variables that the cycle time depends on, so CT is evaluated after it. ctVar
// gets its value of 6 only from the rule; drawn earlier, the cycle time would miss it.
TEST_F(Machines, OnInputRuleRunsBeforeTheCycleIsDrawn)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("ctVar"), QStringLiteral("1"));
    m.actOnInputStr0 = QStringLiteral("ctVar = 6\r\n");
    m.action_on_Input();
    EXPECT_EQ(m.cycle_T, 6.0f);
    // A failing rule keeps the old cycle time.
    m.actOnInputStr0 = QStringLiteral("ctVar = 7\r\nfail(\r\n");
    // The line number counts within the rule text: "fail(" stands on its second line.
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_M action_on_input 规则语法错误，请核查: 错误行号： 2"), vbOK);
    m.action_on_Input();
    EXPECT_EQ(m.cycle_T, 6.0f);
    EXPECT_EQ(run_OK, 0);
}

// For this used_ID the vehicle's stop delay is added to the evaluated CT while start_DelayID is 1:
// 2 + 3 = 5. Clearing the flag keeps the same stop from being charged again.
TEST_F(Machines, TrackLoadMachineAddsTheVehicleStopDelayOnce)
{
    machine& m = mac(QStringLiteral("Load"), QStringLiteral("2"), QStringLiteral("2"));
    m.used_ID = 5;
    // Preset to a value that neither the CT of 2 nor the sum of 5 can be confused with, so it
    // shows whether the call replaced the cycle time.
    m.cycle_T = 1.0f;
    Part& car = source(QStringLiteral("Car"));
    car.used_ID = PartRole::Vehicle;
    car.stop_Delay = 3.0f;
    PartPtr v = car.make_Part();
    v->start_DelayID = 1;
    queue(m).add_Node(v);
    m.action_on_Input();
    EXPECT_EQ(m.cycle_T, 5.0f);
    EXPECT_EQ(v->start_DelayID, 0);
    // With the box queued behind the vehicle, the second call leaves the preset 1 as it is:
    // neither the CT nor the delay is applied.
    queue(m).add_Node(source(QStringLiteral("Box")).make_Part());
    m.cycle_T = 1.0f;
    m.action_on_Input();
    EXPECT_EQ(m.cycle_T, 1.0f);
}

// Each event runs its own rule, and a failure is labelled with the event's name. Err.Raise 5
// parses and fails only when run, so a message proves that the rule was really executed.
TEST_F(Machines, RuleEventsAndTheirMessages)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 1;
    m.num_Break = 1;
    m.set_setupOn0(1, QStringLiteral("Err.Raise 5\r\n"));
    m.set_setupResume0(1, QStringLiteral("Err.Raise 5\r\n"));
    m.set_breakOn0(1, QStringLiteral("Err.Raise 5\r\n"));
    m.set_breakResume0(1, QStringLiteral("Err.Raise 5\r\n"));
    m.actOnStartStr0 = QStringLiteral("Err.Raise 5\r\n");
    m.actOnFinishStr0 = QStringLiteral("Err.Raise 5\r\n");
    m.actOnOutputStr0 = QStringLiteral("Err.Raise 5\r\n");
    struct Case {
        std::function<void()> call;
        const char* label;
    } cases[] = {
        {[&] { m.action_on_setupStart(1); }, " action_on_Setup Start 规则语法错误，请核查: 错误行号："},
        {[&] { m.action_on_setupResume(1); }, " action_on_Setup Resume 规则语法错误，请核查: 错误行号："},
        {[&] { m.action_on_breakStart(1); }, " action_on_break Start 规则语法错误，请核查: 错误行号："},
        {[&] { m.action_on_breakResume(1); }, " action_on_breakDown resume 规则语法错误，请核查: 错误行号："},
        {[&] { m.action_on_Start(); }, " action_on_Start 规则语法错误，请核查: 错误行号："},
        {[&] { m.action_on_Finish(); }, " action_on_Finish 规则语法错误，请核查: 错误行号："},
        {[&] { cur_Part = std::make_shared<Part>(); m.action_on_Output(); }, " action_on_output 规则语法错误，请核查: 错误行号："},
    };
    for (const Case& c : cases) {
        run_OK = 1;
        // The whole text is compared here, unlike the partial matches elsewhere, so line number,
        // description, error number and source must all agree.
        test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M") + QString::fromUtf8(c.label)
                                               + QStringLiteral(" 1  错误描述 无效的过程调用或参数 错误编号：5  Source：VBScript 运行时错误"));
        c.call();
        EXPECT_EQ(run_OK, 0) << c.label;
    }
    // Empty rules run nothing and show nothing.
    machine& quiet = mac(QStringLiteral("Q"), QStringLiteral("1"), QStringLiteral("1"));
    // The last failing case left this at 0, which would hide whether the empty rules leave it
    // alone.
    run_OK = 1;
    quiet.action_on_setupStart(1);
    quiet.action_on_breakResume(1);
    EXPECT_EQ(run_OK, 1);
}

// For this used_ID, output books the vehicle's time since arrival on top of what it already has: 1
// + (10 - 4) = 7. The machine also keeps the clock as the leaving time.
TEST_F(Machines, RoutingMachineOutputCountsTrackTime)
{
    machine& m = mac(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1"));
    m.used_ID = 2;
    auto v = std::make_shared<Part>();
    v->vehicle_arrivedT = 4.0f;
    v->on_trackT = 1.0f;
    cur_Part = v;
    simu_Clock = 10.0f;
    m.action_on_Output();
    EXPECT_EQ(m.vehicle_LeaveT, 10.0f);
    EXPECT_EQ(v->on_trackT, 7.0f);
}

// Asking for the name has a side effect: cur_Part is pointed at the first part in the queue. An
// empty queue gives an empty name.
TEST_F(Machines, PartNameIsTheFirstPartOfTheQueue)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(m.PartName(), QString());
    Part& a = source(QStringLiteral("Axle"));
    Part& b = source(QStringLiteral("Bolt"));
    PartPtr first = a.make_Part();
    queue(m).add_Node(first);
    queue(m).add_Node(b.make_Part());
    EXPECT_EQ(m.PartName(), QStringLiteral("Axle"));
    EXPECT_EQ(cur_Part, first);
}

// Variables live in the script engine, so base must be set again after each replacement. A getter
// still holding the old engine would go on returning 4 here, and 10 after the reset.
TEST_F(Machines, ValuesAreReadFromTheEngineInUseAfterItIsReplaced)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("base * 2"), QStringLiteral("1"));
    sc().executeStatement(QStringLiteral("base = 2"));
    EXPECT_EQ(m.get_CT(), 4.0f);
    Model_function::new_MainEngine();
    sc().executeStatement(QStringLiteral("base = 5"));
    EXPECT_EQ(m.get_CT(), 10.0f);
    reset_ScriptHost();
    sc().executeStatement(QStringLiteral("base = 1.5"));
    EXPECT_EQ(m.get_CT(), 3.0f);
    EXPECT_EQ(global("Mac_CT"), QStringLiteral("3"));
}

// Each call appends one row of percentages of the clock, which is why clock 0 gives none. At 50
// one time unit is 2 percent, hence the factor 2.0f. The state still running is counted up to the
// clock in the row.
TEST_F(Machines, StatisticsRowsCountTheRunningStateUpToTheClock)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.get_machineSta();
    EXPECT_EQ(n_staMacRow, 0);  // nothing at clock 0
    simu_Clock = 50.0f;
    m.wait_T = 0;
    m.work_T = 20;
    m.block_T = 5;
    m.wait_laborT = 2;
    m.setup_T = 1;
    m.break_T = 3;
    m.Operation_Num = 7;
    // The start times are all different, so that each state has its own open span at clock 50: 10
    // busy, 5 blocked, 2 for labor, 3 waiting, 4 setup, 6 breakdown. A span taken from the wrong
    // start would show in the share.
    m.start_T = 40;
    m.finished_T = 45;
    m.startT_forLabor = 48;
    m.last_T = 47;
    m.cur_setupStartT = 46;
    m.cur_brkStartT = 44;
    const struct {
        int status;
        int column;  // of the running state
        float share;
    } cases[] = {
        {MachineStatus::WaitingPart, 1, (0 + 3) * 2.0f},
        {MachineStatus::Busy, 2, (20 + 10) * 2.0f},
        {MachineStatus::Blocked, 3, (5 + 5) * 2.0f},
        {MachineStatus::WaitingLabor, 4, (2 + 2) * 2.0f},
        // Each from its own start: a part-change setup begins long after the machine is free.
        {MachineStatus::Setup, 5, (1 + 4) * 2.0f},
        {MachineStatus::Breakdown, 6, (3 + 6) * 2.0f},
        {MachineStatus::Finished, 0, 0},  // adds nothing
    };
    // Shares from the booked times alone. Index 0 is a filler so that the index equals the column
    // number; the Finished case uses column 0, which the loop never meets, and so expects plain
    // values throughout.
    const float plain[] = {0, 0 * 2.0f, 20 * 2.0f, 5 * 2.0f, 2 * 2.0f, 1 * 2.0f, 3 * 2.0f};
    for (const auto& c : cases) {
        m.status_ID = c.status;
        m.get_machineSta();
        const int r = n_staMacRow;
        for (int col = 1; col <= 6; ++col)
            EXPECT_FLOAT_EQ(sta_MacCell(r, col), col == c.column ? c.share : plain[col]) << c.status << " " << col;
        EXPECT_EQ(sta_MacCell(r, 7), 7.0f);
    }
    EXPECT_EQ(n_staMacRow, 7);
    // Waiting with the first input of an operation in: the wait up to it is booked already.
    m.status_ID = MachineStatus::WaitingPart;
    m.input_ID = 1;
    // The open wait now runs from this input and not from last_T: 50 - 49 = 1, added to the booked
    // 2.
    m.input_T = 49;
    m.wait_T = 2;
    m.get_machineSta();
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 1), (2 + 1) * 2.0f);
    EXPECT_EQ(m.work_T, 20.0f);  // the machine's own counters stay
}

// The first row of a machine carries its name, state and number of part types; further types
// follow in rows with those three cells blank. The model prefix is cut from part names but stays
// on machine names.
TEST_F(Machines, QueueRowsByPartTypeInOrderOfFirstOccurrence)
{
    Part& a = source(QStringLiteral("A"));
    Part& b = source(QStringLiteral("B"));
    Part& c = source(QStringLiteral("C"));
    a.name = QStringLiteral("MM_Model_A");
    b.name = QStringLiteral("MM_Model_Sub_B");
    c.name = QStringLiteral("Short");  // a name without the model's prefix keeps every character
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    machine& idle = mac(QStringLiteral("Idle"), QStringLiteral("1"), QStringLiteral("1"));
    // Five parts of three types: A twice, B twice, C once. The third column therefore shows 3, not
    // 5, and the order A, B, C comes from first appearance and not from the counts.
    for (Part* s : {&a, &b, &a, &c, &b})
        queue(m).add_Node(s->make_Part());
    m.status_ID = MachineStatus::Blocked;
    m.get_staExplode();
    EXPECT_EQ(n_staRow, 0);  // clock 0
    simu_Clock = 5.0f;
    m.get_staExplode();
    idle.get_staExplode();
    const QStringList expected[] = {
        {QStringLiteral("MM_Model_M"), QStringLiteral("Blocked"), QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("2")},
        {QString(), QString(), QString(), QStringLiteral("Sub_B"), QStringLiteral("2")},
        {QString(), QString(), QString(), QStringLiteral("Short"), QStringLiteral("1")},
        {QStringLiteral("MM_Model_Idle"), QStringLiteral("Waitting part"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0")},
    };
    ASSERT_EQ(n_staRow, 4);
    for (int r = 1; r <= 4; ++r) {
        QStringList row;
        for (int col = 1; col <= 5; ++col)
            row << sta_Cell(r, col);
        EXPECT_EQ(row, expected[r - 1]) << r;
    }
    // One item per machine, with its number of rows kept from index 1: three for M and one for
    // Idle, whose empty queue still takes a row of zeros. Together they make up n_staRow.
    EXPECT_EQ(n_staItem, 2);
    EXPECT_EQ(sta_itemLines[1], 3);
    EXPECT_EQ(sta_itemLines[2], 1);

    const char* texts[] = {"Waitting part", "Busy", "Finished machine", "Blocked", "Set up", "Breakdown", "Waitting Labor"};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(machine::trans_statusID(code), QString::fromLatin1(texts[code]));
    EXPECT_EQ(machine::trans_statusID(7), QString());
    EXPECT_EQ(machine::trans_statusID(-1), QString());
}

// The object called is the source and the argument is the target. The source gets values in both
// groups, settings and run state, so that a field copied by mistake would be seen in the target.
TEST_F(Machines, CopyTakesTheModellersSettingsOnly)
{
    machine& from = mac(QStringLiteral("From"), QStringLiteral("2 + Rnd"), QStringLiteral("3"), MachineType::Assembly);
    machine& to = mac(QStringLiteral("To"), QStringLiteral("1"), QStringLiteral("1"));
    from.newPrt_Name = QStringLiteral("MM_Model_P");
    from.pullStr = QStringLiteral("pull_from = array(MM_Model_B)");
    from.pullStr0 = QStringLiteral("translated");
    from.pushStr_RTF = QStringLiteral("{\\rtf1}");
    from.push_withLabor = 2;
    from.num_Setup = 2;
    from.set_setupOn(2, QStringLiteral("on2"));
    from.set_setupOn0(2, QStringLiteral("on2 translated"));
    from.set_modeStr(2, QStringLiteral("Valuechanged"));
    from.num_Break = 1;
    from.set_btwStr(1, QStringLiteral("100"));
    from.set_brkInterval(1, 50.0f);
    from.num_Labor = 1;
    from.set_Labor(1, QStringLiteral("MM_Model_Crew"), 2, QStringLiteral("MM_Model_W"));
    from.Operation_Num = 9;
    from.icon_ID = 4;
    // Gives the target more entries than the source, each holding its own number as text. Entries
    // 1 and 2 are overwritten by the copy, while 3 to 5 lie beyond the source's count and keep
    // their text.
    to.num_Setup = 5;
    for (int i = 1; i <= 5; ++i)
        to.set_setupTime(i, QString::number(i));
    from.copy_Data(to);
    EXPECT_EQ(to.ct, QStringLiteral("2 + Rnd"));
    EXPECT_EQ(to.mac_typeID, MachineType::Assembly);
    EXPECT_EQ(to.input_NumStr, QStringLiteral("3"));
    EXPECT_EQ(to.newPrt_Name, QStringLiteral("MM_Model_P"));
    EXPECT_EQ(to.pullStr, from.pullStr);
    EXPECT_EQ(to.pushStr_RTF, QStringLiteral("{\\rtf1}"));
    EXPECT_EQ(to.push_withLabor, 2);
    EXPECT_EQ(to.num_Setup, 2);
    EXPECT_EQ(to.get_setupOn(2), QStringLiteral("on2"));
    EXPECT_EQ(to.get_modeStr(2), QStringLiteral("Valuechanged"));
    EXPECT_EQ(to.get_setupTime(2), QString());  // the source's entry, empty
    EXPECT_EQ(to.get_setupTime(4), QStringLiteral("4"));  // out of use, kept
    EXPECT_EQ(to.num_Break, 1);
    EXPECT_EQ(to.get_btwStr(1), QStringLiteral("100"));
    QString name, place;
    int quantity = 0;
    to.get_Labor(1, name, quantity, place);
    EXPECT_EQ(to.num_Labor, 1);
    EXPECT_EQ(quantity, 2);
    EXPECT_EQ(place, QStringLiteral("MM_Model_W"));
    // Not the translations, the run state, the counters or the identity.
    EXPECT_EQ(to.pullStr0, QString());
    EXPECT_EQ(to.get_setupOn0(2), QString());
    EXPECT_EQ(to.get_brkInterval(1), 0.0f);
    EXPECT_EQ(to.Operation_Num, 0);
    EXPECT_EQ(to.icon_ID, 0);
    EXPECT_NE(to.mac_ID, from.mac_ID);
    // Still the text the target was created with, although ct is now "2 + Rnd": after a copy the
    // two no longer match.
    EXPECT_EQ(to.ct0, QStringLiteral("1"));
}
