// Part sources: arrivals in batches into buffers, machine input queues and out of the model,
// refusals at capacity, limits, intervals, batch expressions and the push rule's destinations.
#include "support.h"

#include "engine/elements/ElementHooks.h"
#include "engine/model/LayoutHooks.h"
#include "support/ServiceStub.h"

#include <limits>
#include <tuple>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
class Sources : public ElementTest {};
}  // namespace

TEST_F(Sources, MaxNumberIsCheckedBeforeEachArrivalSoTheLastBatchOvershoots)
{
    Part& s = source(QStringLiteral("Src"), QStringLiteral("1"), 0.0f, 10);
    s.element_Name = QStringLiteral("3");
    s.N = 3;
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    std::vector<int32_t> created;
    for (int arrival = 0; arrival < 5; ++arrival) {
        EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
        created.push_back(prt_Serial[s.p_ID]);
    }
    EXPECT_EQ(created, (std::vector<int32_t>{3, 6, 9, 12, 12}));
    EXPECT_EQ(prt_Shipped[s.p_ID], 12);
    // Four arrivals scheduled the end of their interval; the fifth made nothing and scheduled nothing.
    EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 1 + 4);
}

TEST_F(Sources, MaxNumberZeroOrNegativeNeverStops)
{
    Part& a = source(QStringLiteral("A"), QStringLiteral("1"), 0.0f, 0);
    Part& b = source(QStringLiteral("B"), QStringLiteral("1"), 0.0f, -5);
    a.pushStr0 = b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    runUntil(50.0f);
    EXPECT_EQ(prt_Shipped[a.p_ID], 51);
    EXPECT_EQ(prt_Shipped[b.p_ID], 51);
}

TEST_F(Sources, BatchIntoBufferIsRefusedBeyondItsRoom)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 2);
    Part& s = source(QStringLiteral("Src"));
    s.N = 5;
    s.element_Name = QStringLiteral("5");
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(b.Nparts(), 2);
    EXPECT_EQ(prt_Serial[s.p_ID], 2);
    EXPECT_EQ(prt_Refused[s.p_ID], 3);
    EXPECT_EQ(b.total_In, 2);
    EXPECT_EQ(s.cur_Batch, 0);
    EXPECT_EQ(b.tail_Node()->serial, 2);
    EXPECT_EQ(b.tail_Node()->arrive_T, simu_Clock);
}

TEST_F(Sources, FullBufferGivesNoDestinationAndTheWholeBatchIsRefused)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 1);
    b.add_Node(std::make_shared<Part>());
    Part& s = source(QStringLiteral("Src"));
    s.N = 3;
    s.element_Name = QStringLiteral("3");
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(s.bf_Type, 1);
    EXPECT_EQ(s.dest_Index, 0);
    EXPECT_EQ(prt_Refused[s.p_ID], 3);
    EXPECT_EQ(prt_Serial[s.p_ID], 0);
}

TEST_F(Sources, BatchIntoIdleMachineStartsItAndRefusesTheRest)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("2 + 3"), QStringLiteral("2"));
    Part& s = source(QStringLiteral("Src"));
    s.N = 3;
    s.element_Name = QStringLiteral("3");
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_M"));
    simu_Clock = 10.0f;
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(queue(m).Nparts(), 2);
    EXPECT_EQ(prt_Refused[s.p_ID], 1);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 10.0f);
    EXPECT_EQ(m.input_ID, 1);
    // The cycle-time text is an expression: it is evaluated, not read as a leading number.
    const int32_t at = find_Event(EventClass::Machine, m.mac_ID);
    ASSERT_GT(at, 0);
    bool finish = false;
    for (const EventRecord& e : calendar())
        if (e.eventClass == EventClass::Machine && e.subKind == 3) {
            EXPECT_EQ(e.time, 15.0f);
            EXPECT_EQ(e.extra, MachineType::Production);
            finish = true;
        }
    EXPECT_TRUE(finish);
}

TEST_F(Sources, BusyMachineRefusesEveryPart)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.status_ID = MachineStatus::Busy;
    Part& s = source(QStringLiteral("Src"));
    s.N = 2;
    s.element_Name = QStringLiteral("2");
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_M"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(queue(m).Nparts(), 0);
    EXPECT_EQ(prt_Refused[s.p_ID], 2);
}

TEST_F(Sources, UnsetPushRuleRefusesTheBatchAndKeepsArriving)
{
    Part& s = source(QStringLiteral("Src"), QStringLiteral("2"));
    s.N = 4;
    s.element_Name = QStringLiteral("4");
    s.pushStr0 = QStringLiteral("If 1 = 2 Then push_to = array(\"-1\\\")\r\n");
    runUntil(4.0f);
    EXPECT_EQ(s.bf_Type, 4);
    EXPECT_EQ(prt_Refused[s.p_ID], 12);  // arrivals at 0, 2 and 4
    EXPECT_EQ(prt_Serial[s.p_ID], 0);
    EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 1);
}

TEST_F(Sources, ShipRunsCreateThenExitAndQueuesNothing)
{
    Part& s = source(QStringLiteral("Src"));
    s.N = 2;
    s.element_Name = QStringLiteral("2");
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    s.actOnCre0 = QStringLiteral("trace = trace & \"c\"\r\n");
    s.actOnExit0 = QStringLiteral("trace = trace & \"x\"\r\n");
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(global("trace"), QStringLiteral("cxcx"));
    EXPECT_EQ(prt_Serial[s.p_ID], 2);
    EXPECT_EQ(prt_Shipped[s.p_ID], 2);
    EXPECT_EQ(cur_Part->serial, 2);
}

// A part shipped with no rule on create or exit is still the current part until another
// replaces it: rules of later events read its name and attributes through the services, and
// what one writes on it the next reads.
TEST_F(Sources, AShippedPartIsTheCurrentPartOfLaterRules)
{
    ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
    Part& ship = source(QStringLiteral("Ship"), QStringLiteral("2"));  // arrivals at 0, 2, 4
    ship.pushStr0 = pushTo(QStringLiteral("-1\\"));
    // Two sources in between that make nothing: one reads the part and writes its weight, the
    // other reads the weight back half a time unit later.
    Part& writer = source(QStringLiteral("Writer"), QStringLiteral("2"), 1.0f);
    writer.pushStr0 = QStringLiteral("seen = seen & svc(26, 0) & \"=\" & svc(2, \"weight\") & \" \"\r\n"
                                     "r = svc(3, Array(\"weight\", 7))\r\n")
                      + pushTo(QStringLiteral("NULL"));
    Part& reader = source(QStringLiteral("Reader"), QStringLiteral("2"), 1.5f);
    reader.pushStr0 = QStringLiteral("seen = seen & svc(2, \"weight\") & \" \"\r\n") + pushTo(QStringLiteral("NULL"));
    runUntil(5.5f);
    EXPECT_EQ(run_OK, 1);
    // Each new part weighs the built-in 1 until the writer's 7.
    EXPECT_EQ(global("seen"), QStringLiteral("Ship=1 7 Ship=1 7 Ship=1 7 "));
    EXPECT_EQ(prt_Shipped[ship.p_ID], 3);
    ASSERT_TRUE(cur_Part);
    EXPECT_EQ(cur_Part->serial, 3);
    EXPECT_EQ(cur_Part->arrive_T, 4.0f);
    EXPECT_EQ(vb::toSingle(cur_Part->get_Attr(QStringLiteral("weight"))), 7.0f);
}

// The source's next arrival runs its push rule, which sets the source's destination afresh
// before its part of the last arrival is replaced: that part, read there, keeps its own.
TEST_F(Sources, TheNextPushRuleReadsTheLastShippedPartAsItWasMade)
{
    ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
    std::vector<PartPtr> read;
    const Model_function::Service saved = Model_function::registered_Service(62);
    Model_function::register_Service(62, [&read] { read.push_back(cur_Part); });
    Part& ship = source(QStringLiteral("Ship"), QStringLiteral("2"));
    ship.N = 2;
    ship.element_Name = QStringLiteral("2");
    ship.pushStr0 = QStringLiteral("r = svc(62, 0)\r\n") + pushTo(QStringLiteral("-1\\"));
    runUntil(4.0f);
    Model_function::register_Service(62, saved);
    ASSERT_EQ(read.size(), 3u);  // arrivals at 0, 2 and 4
    EXPECT_EQ(read[0], nullptr);
    for (size_t i = 1; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(read[i]);
        EXPECT_EQ(read[i]->serial, static_cast<int32_t>(2 * i));  // the second of each batch
        EXPECT_EQ(read[i]->arrive_T, 2.0f * static_cast<float>(i - 1));
        EXPECT_EQ(read[i]->cre_ID, ship.p_ID);
        EXPECT_EQ(read[i]->name, QStringLiteral("Ship"));
        EXPECT_EQ(read[i]->bf_Type, 3);
        EXPECT_EQ(read[i]->dest_Index, 0);
    }
    EXPECT_NE(read[1], read[2]);
}

namespace {
struct PushedParts : LayoutHooks {
    std::vector<std::pair<int, int32_t>> pushed;  // kind, serial
    void prtPush(int, Part& part, int kind, int) override { pushed.emplace_back(kind, part.serial); }
};
}  // namespace

TEST_F(Sources, AnInstalledLayoutIsHandedEveryShippedPart)
{
    PushedParts hooks;
    LayoutHooks* previous = setLayoutHooks(&hooks);
    Part& ship = source(QStringLiteral("Ship"));
    ship.N = 2;
    ship.element_Name = QStringLiteral("2");
    ship.pushStr0 = pushTo(QStringLiteral("-1\\"));
    ship.Start_Action();
    ship.Start_Action();
    setLayoutHooks(previous);
    EXPECT_EQ(hooks.pushed, (std::vector<std::pair<int, int32_t>>{{3, 1}, {3, 2}, {3, 3}, {3, 4}}));
}

TEST_F(Sources, BatchExpressionIsEvaluatedAfterEachArrivalForTheNext)
{
    Part& s = source(QStringLiteral("Src"));
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    s.element_Name = QStringLiteral("nextBatch");
    sc().executeStatement(QStringLiteral("nextBatch = 0"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);  // N 1 from creation
    EXPECT_EQ(s.N, 0);
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);  // a batch of 0 makes nothing
    EXPECT_EQ(prt_Serial[s.p_ID], 1);
    EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 3);  // the next arrival is still scheduled
    sc().executeStatement(QStringLiteral("nextBatch = 2.5"));
    s.Start_Action();
    EXPECT_EQ(s.N, 2);  // halves to even
}

TEST_F(Sources, BatchExpressionErrorStopsTheRunWithTheBatchMessage)
{
    Part& s = source(QStringLiteral("Src"));
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    s.N = 3;
    s.element_Name = QStringLiteral("1 +");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src 的到达批量描述错误，请核查: 错误描述"), vbOK);
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(s.N, 3);
    EXPECT_EQ(s.cur_Batch, 0);
    const QString shown = test::desktop().lastMessage()->prompt;
    EXPECT_TRUE(shown.contains(QStringLiteral("  Source：VBScript 编译器错误"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("错误行号")));
}

TEST_F(Sources, EachFailedStatementOfAnArrivalTellsItsOwnError)
{
    // The interval does not compile, then the batch's text does not convert to an Integer: the
    // second message has its own number and source, nothing of the first failure's.
    Part& s = source(QStringLiteral("Src"), QStringLiteral("1 +"));
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    s.element_Name = QStringLiteral("\"abc\"");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src 零件到达间隔定义语法错误，请核查: 错误行号："), vbOK);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Src 的到达批量描述错误，请核查: 错误描述类型不匹配 错误编号：13  Source：VBScript 运行时错误"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    const QStringList shown = test::desktop().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("  Source：VBScript 编译器错误"))) << shown[0].toStdString();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(s.N, 1);
}

TEST_F(Sources, IntervalZeroArrivesAgainAfterEventsAlreadyDue)
{
    Part& a = source(QStringLiteral("A"), QStringLiteral("0"), 0.0f, 2);
    Part& b = source(QStringLiteral("B"), QStringLiteral("5"), 0.0f, 1);
    a.pushStr0 = b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    a.actOnCre0 = QStringLiteral("order = order & \"a\"\r\n");
    b.actOnCre0 = QStringLiteral("order = order & \"b\"\r\n");
    runUntil(0.0f);
    EXPECT_EQ(global("order"), QStringLiteral("aba"));
}

TEST_F(Sources, WithoutPushRuleNothingIsMadeAndTheSourceFallsSilent)
{
    Part& s = source(QStringLiteral("Src"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(prt_Serial[s.p_ID], 0);
    EXPECT_EQ(s.bf_Type, 0);
    EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 1);  // only its initial arrival
}

TEST_F(Sources, IntervalErrorIsReportedAndGivesZero)
{
    Part& s = source(QStringLiteral("Src"), QStringLiteral("Sqr(-1)"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src 零件到达间隔定义语法错误，请核查: 错误行号："), vbOK);
    EXPECT_EQ(s.get_interval(), 0.0f);
    EXPECT_EQ(run_OK, 0);
    EXPECT_TRUE(test::desktop().lastMessage()->prompt.contains(QStringLiteral("  错误描述 ")));
}

TEST_F(Sources, ReservedSourcesUseTheSettingsAndTheContinuousStep)
{
    EXPECT_EQ(all_Part[1]->get_interval(), 1.0f);
    EXPECT_EQ(all_Part[2]->get_interval(), 1.0f);
    element_Hooks().animInterval = [] { return 0.5f; };
    element_Hooks().stepLength = [] { return 0.25; };
    EXPECT_EQ(all_Part[1]->get_interval(), 0.5f);
    EXPECT_EQ(all_Part[2]->get_interval(), 0.25f);
    // A continuous step that fails runs no on-create action.
    all_Part[2]->actOnCre0 = QStringLiteral("ran = 1\r\n");
    element_Hooks().continuousStep = [] { return 0; };
    all_Part[2]->Start_Action();
    EXPECT_EQ(run_OK, 0);
    EXPECT_TRUE(sc().global(QStringLiteral("ran")).isEmpty());
    run_OK = 1;
    element_Hooks().continuousStep = [] { return 1; };
    all_Part[2]->Start_Action();
    EXPECT_EQ(global("ran"), QStringLiteral("1"));
    // A step that completes after a rule cleared run_OK leaves it cleared.
    element_Hooks().continuousStep = [] {
        run_OK = 0;
        return 1;
    };
    all_Part[2]->Start_Action();
    EXPECT_EQ(run_OK, 0);
}

TEST_F(Sources, ReservedSourceWithoutNodeIsNamedInMessages)
{
    // Told as every rule's error is, with the rule's own line (its one line here).
    all_Part[3]->pushStr0 = QStringLiteral("push_to = array(\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：系统保留第prt push_to 规则语法错误，请核查: 错误行号： 1  错误描述 "), vbOK);
    EXPECT_EQ(all_Part[3]->Start_Action(), HandlerResult::Stop);
    EXPECT_EQ(run_OK, 1);  // the result stops the run, not the flag
    all_Part[3]->pushStr0 = QStringLiteral("x = 1\r\npush_to = array(1 / 0)\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：系统保留第prt push_to 规则语法错误，请核查: 错误行号： 2  错误描述 "), vbOK);
    EXPECT_EQ(all_Part[3]->Start_Action(), HandlerResult::Stop);
}

TEST_F(Sources, OnCreateErrorStopsTheRunButThePartIsPlaced)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& s = source(QStringLiteral("Src"));
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    s.actOnCre0 = QStringLiteral("x = 1 / 0\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src action_on_create 规则语法错误，请核查: 错误行号： 1  错误描述 "),
                                     vbOK);
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(b.Nparts(), 1);
}

TEST_F(Sources, OnExitErrorIsReported)
{
    Part& s = source(QStringLiteral("Src"));
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    s.actOnExit0 = QStringLiteral("Err.Raise 5\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src action_on_Exit 规则语法错误，请核查: 错误行号："), vbOK);
    s.Start_Action();
    EXPECT_EQ(run_OK, 0);
}

TEST_F(Sources, LabourUnitsGetTheNextRouteNumber)
{
    Part& s = source(QStringLiteral("Crew"));
    s.used_ID = PartRole::LaborUnit;
    PartPtr a = s.make_Part();
    PartPtr b = s.make_Part();
    EXPECT_EQ(a->path_IDD, 1);
    EXPECT_EQ(b->path_IDD, 2);
    EXPECT_EQ(labor_UnitCount, 2);
}

TEST_F(Sources, TimeSeriesSamplerCountsItsSamples)
{
    Part& s = source(QStringLiteral("TS"));
    s.used_ID = PartRole::SeriesSampler;
    s.element_Name = QStringLiteral("2 * 3");
    s.make_Part();
    s.make_Part();
    EXPECT_EQ(s.oberserve_Num, 2);
    EXPECT_EQ(s.get_Observe(), 6.0f);
}

TEST_F(Sources, StatisticsRowOfASource)
{
    Part& s = source(QStringLiteral("Src"));
    s.get_prtSta();
    EXPECT_EQ(n_staMacRow, 0);  // nothing at clock 0
    prt_Serial[s.p_ID] = 7;
    prt_Refused[s.p_ID] = 2;
    prt_Shipped[s.p_ID] = 4;
    simu_Clock = 1.0f;
    s.get_prtSta();
    ASSERT_EQ(n_staMacRow, 1);
    EXPECT_EQ(sta_MacCell(1, 1), 7.0f);
    EXPECT_EQ(sta_MacCell(1, 2), 2.0f);
    EXPECT_EQ(sta_MacCell(1, 3), 3.0f);
    EXPECT_EQ(sta_MacCell(1, 4), 4.0f);
}

// A full table takes no row: a report says so once and leaves a run alone; a script service that
// sums the whole table is told each time and stops the run.
TEST_F(Sources, StatisticsTableIsNeverWrittenPastItsEnd)
{
    Part& s = source(QStringLiteral("Src"));
    simu_Clock = 1.0f;
    n_staMacRow = kStaRows - 1;
    s.get_prtSta();  // the last row
    test::desktop().expectMsgBox(vbOK, QStringLiteral("统计表行数已达上限1000行，不能再写入统计信息，请核查！"));
    for (int i = 0; i < 3; ++i)
        s.get_prtSta();
    EXPECT_EQ(n_staMacRow, kStaRows);
    EXPECT_EQ(run_OK, 1);
    {
        const StaWholeTable whole;
        test::desktop().expectMsgBox(vbOK, QStringLiteral("统计表行数已达上限1000行，不能再写入统计信息，请核查！"));
        s.get_prtSta();
        EXPECT_EQ(run_OK, 0);
    }
    // A new collection that fills the table again is told again.
    run_OK = 1;
    n_staMacRow = kStaRows - 1;
    s.get_prtSta();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("统计表行数已达上限1000行，不能再写入统计信息，请核查！"));
    s.get_prtSta();
    EXPECT_EQ(run_OK, 1);
}

// An interval that would send the clock back, or that is no finite number, stops the run at the
// arrival that drew it: the batch is made, no next arrival comes, the message names the source.
TEST_F(Sources, AnIntervalBelowZeroOrNoFiniteNumberIsRefused)
{
    const struct {
        const char* interval;
        const char* message;
    } cases[] = {
        {"-1", "元素：MM_Model_Src 的零件到达间隔为-1，到达间隔须为不小于0的数，请核查！"},
        {"0.5 - 2", "元素：MM_Model_Src 的零件到达间隔为-1.5，到达间隔须为不小于0的数，请核查！"},
        {"nan", "元素：MM_Model_Src 的零件到达间隔为"},
        {"inf", "元素：MM_Model_Src 的零件到达间隔为"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        ElementTest::SetUp();
        sc().setGlobal(QStringLiteral("nan"), Variant(std::numeric_limits<double>::quiet_NaN()));
        sc().setGlobal(QStringLiteral("inf"), Variant(std::numeric_limits<double>::infinity()));
        Part& s = source(QStringLiteral("Src"), QString::fromUtf8(c.interval));
        s.pushStr0 = pushTo(QStringLiteral("-1\\"));
        test::desktop().expectMsgBoxContaining(QString::fromUtf8(c.message), vbOK);
        EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
        EXPECT_EQ(run_OK, 0);
        EXPECT_EQ(prt_Shipped[s.p_ID], 1);
        EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 1);  // its own arrival only
        EXPECT_EQ(s.cur_Batch, 0);
    }
}

// An interval of 0 brings the next arrival at the same instant: with a limit the source makes
// its parts and stops; one that goes on arriving at one instant is refused at the 32767th
// arrival in a row there, and a positive interval in between starts the count again.
TEST_F(Sources, ArrivalsAtOneInstantStopOnlyWhenTheyNeverEnd)
{
    Part& limited = source(QStringLiteral("Ten"), QStringLiteral("0"), 0.0f, 10);
    limited.pushStr0 = pushTo(QStringLiteral("-1\\"));
    runUntil(0.0f);
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(prt_Shipped[limited.p_ID], 10);
    EXPECT_EQ(simu_Clock, 0.0f);

    ElementTest::SetUp();
    Part& endless = source(QStringLiteral("Src"), QStringLiteral("0"));
    endless.pushStr0 = pushTo(QStringLiteral("-1\\"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Src 的零件到达间隔为0，同一时刻已连续到达32767次，仿真时间无法推进，请核查！"));
    runUntil(0.0f);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(prt_Shipped[endless.p_ID], Part::kMaxSameInstantArrivals + 1);
    // Only the refused arrival, left at the head as the run stopped; no end of its interval.
    ASSERT_EQ(countEvents(EventClass::PartSource, endless.p_ID), 1);
    EXPECT_EQ(calendar().front().subKind, 1);

    ElementTest::SetUp();
    Part& s = source(QStringLiteral("Src"), QStringLiteral("gap"));
    s.pushStr0 = pushTo(QStringLiteral("-1\\"));
    sc().executeStatement(QStringLiteral("gap = 0"));
    prt_SameInstant[s.p_ID] = Part::kMaxSameInstantArrivals - 1;
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);  // the 32767th: still allowed
    sc().executeStatement(QStringLiteral("gap = 2"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(prt_SameInstant[s.p_ID], 0);
    sc().executeStatement(QStringLiteral("gap = 0"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(prt_SameInstant[s.p_ID], 1);
    EXPECT_EQ(run_OK, 1);
}

// A positive interval too small for the single-precision clock brings the next arrival at the
// clock itself, and counts as an interval of 0 does: the clock moves by whole steps of its last
// bit (2^-24 from 0.5, 2^-10 = 0.000977 from 8192), an interval below half a step rounds back.
TEST_F(Sources, AnIntervalThatLeavesTheClockWhereItIsCountsAsZero)
{
    const struct {
        float clock;
        const char* interval;
        bool moves;
    } cases[] = {
        {0.5f, "1E-30", false}, {0.5f, "1E-7", true}, {0.0f, "1E-30", true},
        {8192.0f, "0.0004", false}, {8192.0f, "0.0005", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        SCOPED_TRACE(c.clock);
        ElementTest::SetUp();
        Part& s = source(QStringLiteral("Src"), QString::fromUtf8(c.interval));
        s.pushStr0 = pushTo(QStringLiteral("-1\\"));
        simu_Clock = c.clock;
        prt_SameInstant[s.p_ID] = 5;
        EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
        EXPECT_EQ(prt_SameInstant[s.p_ID], c.moves ? 0 : 6);
        EXPECT_EQ(run_OK, 1);
        std::vector<float> ends;
        for (const EventRecord& e : calendar())
            if (e.eventClass == EventClass::PartSource && e.element == s.p_ID && e.subKind == 3)
                ends.push_back(e.time);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0] > c.clock, c.moves) << ends[0];
    }
}

// A new part holds its source's settings as they were when it was made, and nothing else of the
// source: not its ids, batch, counters, own attributes or the measures only a vehicle carries.
TEST_F(Sources, ANewPartTakesTheSourcesSettingsAndDefaultsForTheRest)
{
    Part& s = source(QStringLiteral("Src"), QStringLiteral("3"), 2.5f, 7, 2);
    const std::pair<QString Part::*, const char*> texts[] = {
        {&Part::interval, "4 + 1"},      {&Part::name, "Named"},          {&Part::BOM, "bom"},
        {&Part::element_Name, "2"},      {&Part::actOnCre, "c"},          {&Part::actOnExit, "x"},
        {&Part::pushStr, "p"},           {&Part::actOnCre0, "made = made + 1\r\n"},
        {&Part::actOnExit0, "e = 1\r\n"}, {&Part::pushStr0, "q = 1\r\n"},  {&Part::actOnCre_RTF, "rc"},
        {&Part::actOnExit_RTF, "rx"},    {&Part::pushStr_RTF, "rp"},
    };
    const std::pair<float Part::*, float> measures[] = {
        {&Part::Length, 2.0f},  {&Part::width, 3.0f},   {&Part::height, 4.0f},  {&Part::Weight, 5.0f},
        {&Part::Volume, 6.0f},  {&Part::density, 7.0f}, {&Part::quality, 8.0f}, {&Part::speed, 9.0f},
        {&Part::capacity, 10.0f},
    };
    for (const auto& [field, text] : texts)
        s.*field = QString::fromUtf8(text);
    for (const auto& [field, value] : measures)
        s.*field = value;
    // Not a part's: a vehicle's own measures, the batch, the assembly id, the named attribute.
    // Each: the source's value, a new part's default.
    const std::tuple<float Part::*, float, float> ownMeasures[] = {
        {&Part::unload_Speed, 11.0f, 1.0f},
        {&Part::loaded_Speed, 12.0f, 1.0f},
        {&Part::start_Delay, 13.0f, 0.0f},
        {&Part::stop_Delay, 14.0f, 0.0f},
    };
    const std::tuple<int Part::*, int, int> counts[] = {
        {&Part::N, 4, 1}, {&Part::cur_Batch, 2, 0}, {&Part::ass_ID, 5, 0}, {&Part::p_ID, s.p_ID, 0},
    };
    for (const auto& [field, value, fresh] : ownMeasures)
        s.*field = value;
    for (const auto& [field, value, fresh] : counts)
        s.*field = value;
    s.NameStr = QStringLiteral("ns");
    s.bf_Type = 1;
    s.dest_Index = 6;
    simu_Clock = 6.5f;

    const PartPtr part = s.make_Part();
    // The source's own texts change afterwards (the editor, a translation): the part keeps its.
    s.name = QStringLiteral("Renamed");
    s.actOnExit0 += QStringLiteral("f = 2\r\n");
    s.speed = 99.0f;

    EXPECT_EQ(global("made"), QStringLiteral("1"));
    for (const auto& [field, text] : texts)
        EXPECT_EQ((*part).*field, QString::fromUtf8(text)) << text;
    for (const auto& [field, value] : measures)
        EXPECT_EQ((*part).*field, value) << value;
    for (const auto& [field, value, fresh] : ownMeasures)
        EXPECT_EQ((*part).*field, fresh) << value;
    for (const auto& [field, value, fresh] : counts)
        EXPECT_EQ((*part).*field, fresh) << value;
    // Copied as they are, and the part's own: type, serial, arrival.
    const std::pair<int, int> settings[] = {
        {part->prt_Type, 2}, {part->Max_num, 7}, {part->bf_Type, 1}, {part->dest_Index, 6},
        {part->used_ID, PartRole::Ordinary}, {part->cre_ID, s.p_ID}, {part->serial, 1}, {part->num_Attr, 18},
    };
    for (const auto& [got, expected] : settings)
        EXPECT_EQ(got, expected);
    EXPECT_EQ(part->first_Arrival, 2.5f);
    EXPECT_EQ(part->arrive_T, 6.5f);
    EXPECT_TRUE(part->NameStr.isNull());
    EXPECT_EQ(vb::toSingle(part->get_Attr(QStringLiteral("speed"))), 1.0f);  // the built-in table's
    EXPECT_EQ(s.name, QStringLiteral("Renamed"));
    EXPECT_EQ(s.actOnExit0, QStringLiteral("e = 1\r\nf = 2\r\n"));
}

// A vehicle's part carries the vehicle's measures, in its fields and its attribute table.
TEST_F(Sources, AVehiclesPartCarriesItsMeasuresAsAttributes)
{
    Part& s = source(QStringLiteral("Car"));
    s.used_ID = PartRole::Vehicle;
    const std::pair<float Part::*, const char*> carried[] = {
        {&Part::capacity, "capacity"},       {&Part::speed, "speed"},
        {&Part::unload_Speed, "unload_Speed"}, {&Part::loaded_Speed, "loaded_Speed"},
        {&Part::start_Delay, "start_Delay"}, {&Part::stop_Delay, "stop_Delay"},
    };
    float value = 2.0f;
    for (const auto& [field, name] : carried)
        s.*field = value++;
    const PartPtr part = s.new_Part(1, 0.0f);
    value = 2.0f;
    for (const auto& [field, name] : carried) {
        SCOPED_TRACE(name);
        EXPECT_EQ((*part).*field, value);
        EXPECT_EQ(vb::toSingle(part->get_Attr(QString::fromUtf8(name))), value);
        ++value;
    }
    EXPECT_EQ(part->used_ID, PartRole::Vehicle);
    EXPECT_EQ(run_OK, 1);
}

// What a rule writes on one part, through the services, is that part's alone: its source and
// the other part of its batch keep theirs.
TEST_F(Sources, ARuleWritingOnePartChangesNeitherItsSourceNorItsSibling)
{
    ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& s = source(QStringLiteral("Src"));
    s.N = 2;
    s.element_Name = QStringLiteral("2");
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    s.actOnCre0 = QStringLiteral("n = n + 1\r\n"
                                 "r = svc(3, Array(\"speed\", n * 10))\r\n"
                                 "r = svc(3, Array(\"NameStr\", \"p\" & n))\r\n");
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    ASSERT_EQ(b.Nparts(), 2);
    const Part* first = b.head->NextNode.get();
    const Part* second = first->NextNode.get();
    EXPECT_EQ(first->speed, 10.0f);
    EXPECT_EQ(second->speed, 20.0f);
    EXPECT_EQ(vb::toSingle(first->get_Attr(QStringLiteral("speed"))), 10.0f);
    EXPECT_EQ(vb::toSingle(second->get_Attr(QStringLiteral("speed"))), 20.0f);
    EXPECT_EQ(first->NameStr, QStringLiteral("p1"));
    EXPECT_EQ(second->NameStr, QStringLiteral("p2"));
    EXPECT_EQ(first->name, QStringLiteral("Src"));
    EXPECT_EQ(s.speed, 1.0f);
    EXPECT_EQ(vb::toSingle(s.get_Attr(QStringLiteral("speed"))), 1.0f);
    EXPECT_TRUE(s.NameStr.isEmpty());
    EXPECT_EQ(run_OK, 1);
}

// A part shipped by a buffer is held by the current part alone while the output rule reads and
// writes it; the next arrival frees it and later parts are made in its storage: each starts as
// its source makes it, not with what a rule wrote on the part before.
TEST_F(Sources, APartFreedAfterItsRuleWroteOnItLeavesNothingToTheNextParts)
{
    ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("1.5"));
    b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    b.actOnOutputStr0 = QStringLiteral("seen = seen & svc(26, 0) & \"=\" & svc(2, \"speed\") & \" \"\r\n"
                                       "r = svc(3, Array(\"speed\", 5))\r\n");
    Part& s = source(QStringLiteral("Src"));
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    runUntil(6.0f);  // arrivals at 0 .. 6, exits at 1.5 .. 5.5
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(global("seen"), QStringLiteral("Src=1 Src=1 Src=1 Src=1 Src=1 "));
    EXPECT_EQ(prt_Shipped[s.p_ID], 5);
    EXPECT_EQ(b.Nparts(), 2);
    ASSERT_TRUE(cur_Part);
    EXPECT_EQ(cur_Part->serial, 7);
    EXPECT_EQ(cur_Part->speed, 1.0f);
}
