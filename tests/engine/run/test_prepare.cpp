// Run preparation: the system events, the chart lists, a failing health check that lets the run
// start, the workbooks released on failure, and what a failing step leaves.
#include "support.h"

#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/WorkbookVars.h"

namespace kova::test {
namespace {

// Tests in this fixture build a small model through Model_base, run the preparation and then read
// the global lists and flags it leaves. Most call prepare_Run through the helper. Those about a
// whole run go through RunDriver::run_ToEnd, which prepares on a first start. Message boxes must
// be announced with expectMsgBox before the step that raises them, because the preparation reports
// its trouble that way. The answer of prepare_Run alone does not tell whether the health check
// passed, since a failed check still gives true.
class PrepareTest : public RunTest {
protected:
    static bool prepare()
    {
        // The engine is created before prepare_Run because the preparation runs script, such as
        // the initialize action. A test that prepares twice goes through both steps each time.
        Model_function::new_MainEngine();
        return Model_base::prepare_Run();
    }
};

TEST_F(PrepareTest, EveryModelGetsTheClockTickInBothLists)
{
    ASSERT_TRUE(prepare());
    using Model_base::event_initList;
    using Model_base::event_List;
    // An exact count of 1 catches a doubled seed as well as a missing one.
    EXPECT_EQ(count(event_List, EventClass::PartSource, 3), 1);
    EXPECT_EQ(count(event_initList, EventClass::PartSource, 3), 1);
    EXPECT_EQ(count(event_List, EventClass::PartSource, 1), 0);  // no Path buffer, no shift
    EXPECT_EQ(count(event_List, EventClass::PartSource, 2), 0);  // no user fluid or pipe
    // With elements 1 and 2 absent, the tick is expected at the head of the calendar, due at time
    // 1.
    const EventRecord tick = event_List.head();
    EXPECT_EQ(tick.subKind, 1);
    EXPECT_EQ(tick.time, 1.0f);
    EXPECT_EQ(tick.extra, 1);
    EXPECT_EQ(Model_base::all_Part[3]->interval, QStringLiteral("1"));
    EXPECT_EQ(Model_base::all_Part[3]->first_Arrival, 8760.0f);
}

TEST_F(PrepareTest, APathBufferSeedsTheAnimationRefreshUnlessPathAnimationIsOff)
{
    buf(QStringLiteral("P1"), BufferMode::Path);
    ASSERT_TRUE(prepare());
    EXPECT_EQ(Model_base::has_bfType4, 1);
    EXPECT_EQ(count(Model_base::event_List, EventClass::PartSource, 1), 1);
    EXPECT_EQ(count(Model_base::event_initList, EventClass::PartSource, 1), 1);

    frmMDI::run_View().pathAnimation = false;
    // The same model is prepared again, so the refresh seeded a moment ago must disappear from
    // both lists. A preparation that only added to them would still count 1 here.
    ASSERT_TRUE(prepare());
    EXPECT_EQ(count(Model_base::event_List, EventClass::PartSource, 1), 0);
    EXPECT_EQ(count(Model_base::event_initList, EventClass::PartSource, 1), 0);
}

TEST_F(PrepareTest, OneUserPipeSeedsTheContinuousStep)
{
    using namespace Model_base;
    ASSERT_EQ(max_PipeID, 1) << "the sink every model holds";
    // Slot 1 belongs to the sink, so the first user pipe gets slot 2. The pipe and its in_pipe are
    // then stored under that same index.
    const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
    ASSERT_EQ(slot, 2);
    all_Pipe[slot] = std::make_shared<pipe>();
    all_inPipe[slot] = std::make_shared<in_pipe>();
    // Values as an earlier run might leave them; the zeros checked below show that the preparation
    // clears them.
    all_Pipe[2]->work_T = 5.0f;
    all_Pipe[2]->status_ID = 3;
    int fluids = 0;
    prepare_Calls().pipe_initPipeFluid = [&](pipe&) { ++fluids; };
    ASSERT_TRUE(prepare());
    // The second user-visible pipe slot is what makes element 2 appear; with the sink alone its
    // count is 0, as the first test shows.
    EXPECT_EQ(count(event_List, EventClass::PartSource, 2), 1);
    EXPECT_EQ(event_List.row(find_Event(EventClass::PartSource, 2)).time, 1.0f);
    EXPECT_EQ(all_Pipe[2]->work_T, 0.0f);
    EXPECT_EQ(all_Pipe[2]->status_ID, 0);
    // The fluid hook ran twice, which matches the two pipes: the sink in slot 1 and the user pipe
    // in slot 2.
    EXPECT_EQ(fluids, 2);
}

TEST_F(PrepareTest, RunResetRunLeavesOneSystemEventOfEachElement)
{
    buf(QStringLiteral("P1"), BufferMode::Path);
    const int pipeSlot = Model_base::take_Slot(Model_base::used_PipeID, Model_base::n_Pipe, Model_base::max_PipeID,
                                               QStringLiteral("管道"));
    Model_base::all_Pipe[pipeSlot] = std::make_shared<pipe>();
    Model_base::all_inPipe[pipeSlot] = std::make_shared<in_pipe>();
    setRunLength(QStringLiteral("0.5"));  // ends before the system events
    RunDriver::run_ToEnd();
    frmMDI::Comd5_Click();
    std::vector<int> counts;
    // The lists are counted from inside the second run, at 0.25, while the system events due at 1
    // are still waiting. The Path buffer and the user pipe are there so that elements 1, 2 and 3
    // all have a seed that could double.
    handle(EventClass::PipeFinish, [&](const EventRecord&) {
        for (int e = 1; e <= 3; ++e)
            counts.push_back(count(Model_base::event_List, EventClass::PartSource, e));
        return HandlerResult::Done;
    });
    // Queued after the reset, because the reset puts the initial list in place of the calendar and
    // an event added earlier would be lost.
    event(EventClass::PipeFinish, 0.25f);
    RunDriver::run_ToEnd();
    // The reset makes the next start a first start, so each of the two runs prepares once.
    EXPECT_EQ(preparations_, 2);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1}));
}

TEST_F(PrepareTest, AFailedHealthCheckIsToldAndTheRunStillStarts)
{
    make(main(), QStringLiteral("M1"), Model_base::CreateKind::Machine);  // no element made
    source(QStringLiteral("S1"), 2, QStringLiteral("push_to = array(MM_Model_M1)\r\n"));
    // The first message names the node that the rule of S1 refers to; the second gives the verdict
    // of the whole check.
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M1实体未定义，请先定义实体元素内容！"));
    desktop().expectMsgBox(vbOK, QStringLiteral("模型health_Check失败，请核查！"));
    handle(EventClass::PipeFinish);
    event(EventClass::PipeFinish, 0.5f);
    setRunLength(QStringLiteral("100"));
    // Ending with ListsEmpty and one handled event shows that the run went past the preparation; a
    // refusal would give PrepareFailed and an empty log.
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::ListsEmpty);
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(frmMDI::run_Started, 1);
}

// A composite group that was never built (its dialog never confirmed) has no insides: the
// preparation passes over it instead of refusing every run for the hidden children it lacks; a
// rule that names it is told by the health check, as for any node without its element.
TEST_F(PrepareTest, GroupsNeverBuiltArePassedOver)
{
    using namespace Model_base::CreateKind;
    const std::pair<const char*, int> kinds[] = {{"T", Track}, {"C", Conveyor}, {"L", Labor}, {"P", Path}};
    for (const auto& [name, kind] : kinds) {
        ModelPtr g = make(main(), QString::fromLatin1(name), kind);
        // An ele_ID of 0 is how a node without its element looks to the preparation.
        ASSERT_EQ(g->ele_ID, 0) << name;
    }
    // No message is announced before this call: unbuilt groups that no rule names are not
    // reported.
    EXPECT_TRUE(prepare());
    EXPECT_EQ(Model_base::run_OK, 1);

    source(QStringLiteral("S1"), 2, QStringLiteral("push_to = array(MM_Model_T)\r\n"));
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_T实体未定义，请先定义实体元素内容！"));
    desktop().expectMsgBox(vbOK, QStringLiteral("模型health_Check失败，请核查！"));
    // Still true after the failed check, since that check reports without stopping the
    // preparation.
    EXPECT_TRUE(prepare());
}

TEST_F(PrepareTest, ChartNodesAreListedInNodeListOrder)
{
    for (int i = 1; i <= 3; ++i) {
        ModelPtr n = make(main(), QStringLiteral("Pie") + QString::number(i), Model_base::CreateKind::PieChart);
        // The element numbers 11 to 13 differ from the node positions, so the check below can tell
        // that the list stores ele_ID.
        n->ele_ID = 10 + i;
    }
    ModelPtr ts = make(main(), QStringLiteral("TS"), Model_base::CreateKind::TimeSeries);
    ts->ele_ID = 7;
    ASSERT_TRUE(prepare());
    EXPECT_EQ(Model_base::n_pieChart, 3);
    // The chart lists are filled from index 1, so the three entries are at 1 to 3 and index 0 is
    // left out of the comparison.
    EXPECT_EQ((std::vector<int>(Model_base::pieChart_IDs.begin() + 1, Model_base::pieChart_IDs.begin() + 4)),
              (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(Model_base::n_timeSeries, 1);
    EXPECT_EQ(Model_base::timeSeries_IDs[1], 7);
}

TEST_F(PrepareTest, MoreChartsThanTheListHoldsStopThePreparation)
{
    // With a limit of 500 this makes Pie1 to Pie501. The first 500 fill the list and Pie501 is the
    // one the message names.
    for (int i = 1; i <= Model_base::kMaxCharts + 1; ++i)
        make(main(), QStringLiteral("Pie") + QString::number(i), Model_base::CreateKind::PieChart)->ele_ID = i;
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Pie501 超出图表元素的系统上限500个，请核查！"));
    EXPECT_FALSE(prepare());
    // The count stays at the limit, so the refused chart was not written past the end of the list.
    EXPECT_EQ(Model_base::n_pieChart, Model_base::kMaxCharts);
}

TEST_F(PrepareTest, PreparationResetsTheMachinesRunTimes)
{
    machine& m = mac(QStringLiteral("M1"));
    // Nonzero leftovers, so that the zeros below can come only from the preparation.
    m.work_T = 3.0f;
    m.block_T = 2.0f;
    m.Operation_Num = 9;
    ASSERT_TRUE(prepare());
    EXPECT_EQ(m.work_T, 0.0f);
    EXPECT_EQ(m.block_T, 0.0f);
    EXPECT_EQ(m.Operation_Num, 0);
}

TEST_F(PrepareTest, WorkbooksOpenedForTheDeclarationsAreReleasedWhenTheyFail)
{
    Model_base::xl_BookCount = 1;  // as if a bound variable had opened one
    Model_base::xl_BookName[1] = QStringLiteral("book.xlsx");
    // The open parenthesis is a syntax error, so the initialize action fails after the workbook
    // entry above has been set.
    Model_base::init_ActionStr = QStringLiteral("x = (\r\n");
    desktop().expectMsgBoxContaining(QStringLiteral("initialize action"), vbOK);
    EXPECT_FALSE(prepare());
    // Both the count and the name must be cleared on the failing path too, or a later preparation
    // would find the entry still taken.
    EXPECT_EQ(Model_base::xl_BookCount, 0);
    EXPECT_TRUE(Model_base::xl_BookName[1].isEmpty());
}

TEST_F(PrepareTest, ABadBatchStopsThePreparation)
{
    Part& s = source(QStringLiteral("S1"));
    // The arrival batch is read from this text, and 40000 is refused as a batch description.
    s.element_Name = QStringLiteral("40000");
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_S1 的到达批量描述错误，请核查: 错误描述"), vbOK);
    handle(EventClass::PipeFinish);
    event(EventClass::PipeFinish, 0.5f);
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::PrepareFailed);
    // The event at 0.5 was waiting, yet no handler saw it: a failed preparation ends the run
    // before the first event.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：仿真停止！当前时间 cur_Time ==0\r\n"));
}

}  // namespace
}  // namespace kova::test
