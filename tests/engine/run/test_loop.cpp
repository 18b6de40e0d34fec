// The run command and its loop: run length, stop and resume, a handler stopping the run, the
// clock panel, nested commands, the fast run's progress and a failed preparation.
#include "support.h"

#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"

#include <ctime>

namespace kova::test {
namespace {

using frmMDI::RunEnd;

class RunLoopTest : public RunTest {};

struct LengthCase {
    std::vector<float> times;
    const char* length;
    std::vector<float> handled;
    float clock;
};

TEST_F(RunLoopTest, RunLengthEndsAfterTheEventsOfTheTimeThatReachesIt)
{
    const LengthCase cases[] = {
        {{8759.5f, 8760.0f, 8760.0f, 8761.0f}, "8760", {8759.5f, 8760.0f, 8760.0f}, 8760.0f},
        {{8759.0f, 8762.0f}, "8760", {8759.0f, 8762.0f}, 8762.0f},
        {{3.0f, 4.0f}, "10", {3.0f, 4.0f}, 4.0f},  // both lists run empty before the run length
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        TearDown();
        SetUp();
        log_.clear();
        handle(EventClass::PipeFinish);
        for (float t : c.times)
            event(EventClass::PipeFinish, t);
        setRunLength(QString::fromLatin1(c.length));
        RunDriver::run_ToEnd();
        EXPECT_EQ(handledTimes(EventClass::PipeFinish), c.handled);
        EXPECT_EQ(Model_base::simu_Clock, c.clock);
        EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==")
                                                 + frmMDI::clock_Text(c.clock) + QStringLiteral("\r\n"));
        EXPECT_EQ(frmMDI::run_ID, 0);
    }
}

TEST_F(RunLoopTest, AtTheRunLengthTheNextRunIsRefusedUntilTheLengthIsRaised)
{
    handle(EventClass::PipeFinish);
    for (float t : {8759.5f, 8760.0f, 8760.0f, 8761.0f})
        event(EventClass::PipeFinish, t);
    setRunLength(QStringLiteral("8760"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::RunLength);
    EXPECT_EQ(frmMDI::run_Started, 0);

    desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真钟时间已到达规定的仿真时长，请检查或重新设定仿真时长！"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::Refused);
    EXPECT_EQ(log_.size(), 3u);

    setRunLength(QStringLiteral("9000"));
    const RunDriver::Result r = RunDriver::run_ToEnd();
    EXPECT_EQ(r.end, RunEnd::ListsEmpty);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish).back(), 8761.0f);
    EXPECT_EQ(preparations_, 1);  // resumed from 8760, not prepared again
}

TEST_F(RunLoopTest, ARunLengthOfZeroIsRefusedAtTimeZero)
{
    event(EventClass::PipeFinish, 1.0f);
    setRunLength(QStringLiteral("0"));
    desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真钟时间已到达规定的仿真时长，请检查或重新设定仿真时长！"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::Refused);
    EXPECT_EQ(preparations_, 0);
}

// A run length that is no length is told as what was typed, not as a clock at its length: a
// text with no number, one below 0, one beyond the single range the clock is kept in. Nothing
// is prepared; a sound length then starts the run.
TEST_F(RunLoopTest, ARunLengthThatIsNoLengthIsRefusedWithWhatWasTyped)
{
    event(EventClass::PipeFinish, 1.0f);
    handle(EventClass::PipeFinish);
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "仿真时长为abc（没有数值），仿真时长须为大于0的数，请核查！"},
        {" -100 ", "仿真时长为-100，仿真时长须为大于0的数，请核查！"},
        {"", "仿真时长为（没有数值），仿真时长须为大于0的数，请核查！"},
        {"1e308", "仿真时长为1e308，仿真时长须为不大于3.402823E+38的数，请核查！"},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed);
        setRunLength(QString::fromUtf8(typed));
        desktop().expectMsgBox(vbOK, QString::fromUtf8(message));
        EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::Refused);
        EXPECT_EQ(preparations_, 0);
        EXPECT_EQ(Model_base::simu_Clock, 0.0f);
    }
    setRunLength(QStringLiteral("10"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::ListsEmpty);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), std::vector<float>{1.0f});
}

TEST_F(RunLoopTest, StopAndResumeGoOnWithoutPreparationAndWithTheSameEngine)
{
    handle(EventClass::PipeFinish);
    for (int t = 1; t <= 6; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    // The stop button pressed while the loop yields after the third event.
    desktop().setDoEventsHook([this] {
        if (log_.size() == 3 && frmMDI::run_ID == 1)
            frmMDI::Comd4_Click();
    });
    const RunDriver::Result first = RunDriver::run_ToEnd();
    EXPECT_EQ(first.end, RunEnd::Stopped);
    EXPECT_EQ(first.events, 4);  // with the system tick at 1.0
    EXPECT_EQ(frmMDI::run_Started, 1);
    EXPECT_EQ(Model_base::simu_Clock, 3.0f);
    EXPECT_EQ(frmMDI::run_ID, 0);
    vbs::ScriptControl* engine = &frmMDI::mysc();
    ASSERT_TRUE(engine->executeStatement(QStringLiteral("kept_Value = 42")));

    desktop().setDoEventsHook({});
    const RunDriver::Result second = RunDriver::run_ToEnd();
    EXPECT_EQ(second.end, RunEnd::ListsEmpty);
    EXPECT_EQ(second.events, 3);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(preparations_, 1);
    EXPECT_EQ(&frmMDI::mysc(), engine);
    EXPECT_EQ(vb::toLong(frmMDI::mysc().global(QStringLiteral("kept_Value"))), 42);
}

TEST_F(RunLoopTest, StopAfterNEventsLeavesTheRestForTheNextRun)
{
    handle(EventClass::PipeFinish);
    for (int t = 2; t <= 6; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    // The first start adds the system tick at 1.0, which counts as an event too.
    EXPECT_EQ(RunDriver::run_Events(3).events, 3);
    EXPECT_EQ(Model_base::n_Event, 3);
    EXPECT_EQ(Model_base::simu_Clock, 3.0f);
    // Never more than 10 from 0 during the run, the clock shows where the run stopped.
    EXPECT_EQ(frmMDI::run_View().panel3, QStringLiteral("仿真钟：3"));
    EXPECT_EQ(RunDriver::run_Events(2).events, 2);
    EXPECT_EQ(RunDriver::run_ToEnd().events, 1);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{2, 3, 4, 5, 6}));
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST_F(RunLoopTest, TheRunCommandTimesItsLoopApart)
{
    // Two events whose handlers each take 15 ms of processor: the loop's time holds both, and
    // is no more than the command's whole time on this thread.
    handle(EventClass::PipeFinish, [](const EventRecord&) {
        const double until = threadSeconds() + 0.015;
        while (threadSeconds() < until) {
        }
        return HandlerResult::Done;
    });
    event(EventClass::PipeFinish, 1.0f);
    event(EventClass::PipeFinish, 2.0f);
    setRunLength(QStringLiteral("10"));
    const double before = threadSeconds();
    const RunDriver::Result r = RunDriver::run_ToEnd();
    const double whole = threadSeconds() - before;
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2}));
    EXPECT_GE(r.loopSeconds, 0.030);
    EXPECT_LE(r.loopSeconds, whole);
    EXPECT_EQ(frmMDI::last_RunLoopSeconds(), r.loopSeconds);
}

TEST_F(RunLoopTest, AHandlerAnsweringStopLeavesItsEventAtTheHead)
{
    int calls = 0;
    handle(EventClass::PipeFinish, [&](const EventRecord& ev) {
        ++calls;
        return ev.time == 2.0f && calls == 2 ? HandlerResult::Stop : HandlerResult::Done;
    });
    for (int t = 1; t <= 3; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::HandlerStop);
    ASSERT_EQ(Model_base::n_Event, 2);
    EXPECT_EQ(Model_base::event_List.head().time, 2.0f);
    EXPECT_EQ(frmMDI::run_Started, 1);

    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::ListsEmpty);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2, 2, 3}));
    EXPECT_EQ(preparations_, 1);
}

TEST_F(RunLoopTest, AClearedRunOkStopsAfterTheEventInHandAndAResumeSetsItAgain)
{
    handle(EventClass::PipeFinish, [](const EventRecord& ev) {
        if (ev.time == 1.0f)
            Model_base::run_OK = 0;
        return HandlerResult::Done;
    });
    event(EventClass::PipeFinish, 1.0f);
    event(EventClass::PipeFinish, 2.0f);
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::HandlerStop);
    EXPECT_EQ(Model_base::event_List.head().time, 1.0f);
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::HandlerStop);  // handed again, fails again
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 1}));
}

// A machine's events that keep coming at the clock: past kMaxSameInstantEvents of them in a row
// the run stops before the next, which stays at the head, with a message naming the machine;
// exactly that many and then a later event run on.
TEST_F(RunLoopTest, EventsThatHoldTheClockForEverStopTheRunNamingTheirElement)
{
    const int32_t most = frmMDI::kMaxSameInstantEvents;
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        TearDown();
        SetUp();
        log_.clear();
        const machine& m = mac(QStringLiteral("M"));
        const int32_t handedAtTwo = endless ? 2 * most : most;  // what the machine would go on to
        int32_t atTwo = 0;
        handle(EventClass::Machine, [&](const EventRecord& ev) {
            if (ev.subKind == 3 && ++atTwo < handedAtTwo)
                event(EventClass::Machine, Model_base::simu_Clock, m.mac_ID, 3);
            return HandlerResult::Done;
        });
        handle(EventClass::PipeFinish);
        event(EventClass::Machine, 2.0f, m.mac_ID, 3);
        event(EventClass::PipeFinish, 3.0f);
        setRunLength(QStringLiteral("100"));
        if (endless)
            desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M 的事件在同一时刻（仿真钟 2）已连续发生262144次，"
                                                        "仿真时间无法推进，请核查！"));
        const RunDriver::Result r = RunDriver::run_ToEnd();
        EXPECT_EQ(atTwo, most);
        if (endless) {
            EXPECT_EQ(r.end, RunEnd::HandlerStop);
            EXPECT_EQ(Model_base::run_OK, 0);
            EXPECT_EQ(Model_base::simu_Clock, 2.0f);
            EXPECT_EQ(Model_base::event_List.head().time, 2.0f);
            EXPECT_TRUE(handledTimes(EventClass::PipeFinish).empty());
        } else {
            EXPECT_EQ(r.end, RunEnd::ListsEmpty);
            EXPECT_EQ(handledTimes(EventClass::PipeFinish), std::vector<float>{3.0f});
        }
    }
}

// Many events at one instant that end: a first event sets off 40 000 at the clock, and each of
// those one more for eight further steps, 360 001 events in all at 2 (more than
// kMaxSameInstantEvents), a chain of ten steps. The run goes on to the event at 3.
TEST_F(RunLoopTest, AWideFlowOfEventsAtOneInstantThatEndsRunsOn)
{
    constexpr int kWide = 40000;
    constexpr int kSteps = 10;
    const machine& m = mac(QStringLiteral("M"));
    int64_t atTwo = 0;
    // Sub-kind 1 the first event, 3 the others with their step in extra (the machine's own start
    // at 0 does nothing).
    handle(EventClass::Machine, [&](const EventRecord& ev) {
        if (ev.time != 2.0f)
            return HandlerResult::Done;
        ++atTwo;
        if (ev.subKind == 1)
            for (int k = 0; k < kWide; ++k)
                event(EventClass::Machine, Model_base::simu_Clock, m.mac_ID, 3, 2);
        else if (ev.extra < kSteps)
            event(EventClass::Machine, Model_base::simu_Clock, m.mac_ID, 3, ev.extra + 1);
        return HandlerResult::Done;
    });
    handle(EventClass::PipeFinish);
    event(EventClass::Machine, 2.0f, m.mac_ID, 1);
    event(EventClass::PipeFinish, 3.0f);
    setRunLength(QStringLiteral("100"));
    const RunDriver::Result r = RunDriver::run_ToEnd();
    EXPECT_EQ(r.end, RunEnd::ListsEmpty);
    EXPECT_EQ(atTwo, 1 + int64_t(kWide) * (kSteps - 1));
    EXPECT_GT(atTwo, frmMDI::kMaxSameInstantEvents);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), std::vector<float>{3.0f});
}

TEST_F(RunLoopTest, BlockedEventsGoToTheRetryListAndComeBackAfterADoneEvent)
{
    bool free = false;
    handle(EventClass::Machine, [&](const EventRecord&) { return free ? HandlerResult::Done : HandlerResult::Blocked; });
    handle(EventClass::PipeFinish, [&](const EventRecord&) {
        free = true;
        return HandlerResult::Done;
    });
    event(EventClass::Machine, 1.0f, 4);
    event(EventClass::PipeFinish, 2.0f);
    setRunLength(QStringLiteral("100"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0].eventClass, EventClass::Machine);
    EXPECT_EQ(log_[1].eventClass, EventClass::PipeFinish);
    EXPECT_EQ(log_[2].eventClass, EventClass::Machine);
    EXPECT_EQ(log_[2].clock, 2.0f);  // retried at the clock of the event that freed it
    EXPECT_EQ(Model_base::n_retryEvent(), 0);
}

TEST_F(RunLoopTest, AnEmptyCalendarWithABlockedEventRetriesEveryTurnUntilStopped)
{
    handle(EventClass::Machine, [](const EventRecord&) { return HandlerResult::Blocked; });
    blocked(EventClass::Machine, 4, 1, 0.0f);
    frmMDI::run_Started = 1;  // a paused run
    Model_base::simu_Clock = 5.0f;
    setRunLength(QStringLiteral("100"));
    desktop().setDoEventsHook([this] {
        if (log_.size() == 4)
            frmMDI::Comd4_Click();
    });
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::Stopped);
    EXPECT_EQ(log_.size(), 4u);
    EXPECT_EQ(Model_base::n_retryEvent(), 1);
    EXPECT_GE(desktop().doEventsCount(), 5);
}

// During the run the panel moves only in steps of more than 10; at the end it shows the clock
// the run reached (12), not the last step (11). Where nobody sees the panel (no windows, nobody
// told of the view's changes) it keeps its text until the end.
TEST_F(RunLoopTest, ClockPanelMovesInStepsOfMoreThanTenAndShowsTheClockAtTheEnd)
{
    const QString start = QStringLiteral("仿真钟:0");
    const QString at11 = QStringLiteral("仿真钟：11");
    const struct {
        const char* name;
        bool showsRuns;
        bool told;
        std::vector<QString> during;
    } cases[] = {
        {"windows", true, false, {start, start, at11, at11}},
        {"no windows, a listener", false, true, {start, start, at11, at11}},
        {"no windows, nobody told", false, false, {start, start, start, start}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        desktop().setShowsRuns(c.showsRuns);
        int told = 0;
        if (c.told)
            frmMDI::run_View().notify = [&told] { ++told; };
        std::vector<QString> shown;
        handle(EventClass::PipeFinish, [&](const EventRecord&) {
            shown.push_back(frmMDI::run_View().panel3);
            return HandlerResult::Done;
        });
        for (float t : {0.0f, 5.0f, 11.0f, 12.0f})
            event(EventClass::PipeFinish, t);
        setRunLength(QStringLiteral("100"));
        RunDriver::run_ToEnd();
        frmMDI::run_View().notify = nullptr;
        EXPECT_EQ(shown, c.during);
        EXPECT_EQ(frmMDI::run_View().panel3, QStringLiteral("仿真钟：12"));
        EXPECT_EQ(told > 0, c.told);
    }
}

TEST_F(RunLoopTest, TheLoopSleepsTheRunDelayOnlyWhenTheClockAdvances)
{
    handle(EventClass::PipeFinish);
    for (float t : {1.0f, 1.0f, 2.0f, 2.0f, 3.0f})
        event(EventClass::PipeFinish, t);
    setRunLength(QStringLiteral("100"));
    RunDriver::Options o;
    o.runDelay = 7;
    RunDriver::run(o);
    EXPECT_EQ(desktop().sleptMilliseconds(), 3 * 7);
    EXPECT_EQ(frmMDI::run_Delay, frmMDI::run_View().speedBar);  // the bar's value is put back
}

TEST_F(RunLoopTest, RunAndFastRunAreIgnoredWhileARunIsGoing)
{
    handle(EventClass::PipeFinish, [](const EventRecord&) {
        frmMDI::Comd3_Click();  // as if the button were clicked while the loop yields
        frmMDI::Comd8_Click();
        return HandlerResult::Done;
    });
    desktop().setDoEventsHook([] { frmMDI::Comd3_Click(); });
    for (int t = 1; t <= 3; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::ListsEmpty);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(frmMDI::fast_runID, 0);
    EXPECT_EQ(frmMDI::run_View().speedBar, 10);
    EXPECT_EQ(preparations_, 1);
}

TEST_F(RunLoopTest, TheRunDisablesEditingAndGivesItBackAtTheEnd)
{
    RunView seen;
    handle(EventClass::PipeFinish, [&](const EventRecord&) {
        seen = frmMDI::run_View();
        return HandlerResult::Done;
    });
    event(EventClass::PipeFinish, 1.0f);
    setRunLength(QStringLiteral("100"));
    RunDriver::run_ToEnd();
    EXPECT_FALSE(seen.treeEnabled);
    EXPECT_FALSE(seen.viewToolbarEnabled);
    EXPECT_TRUE(seen.tabEnabled[0]);
    EXPECT_FALSE(seen.tabEnabled[1] || seen.tabEnabled[2] || seen.tabEnabled[3]);
    const RunView& after = frmMDI::run_View();
    EXPECT_TRUE(after.treeEnabled && after.viewToolbarEnabled && after.tabEnabled[1] && after.tabEnabled[3]);
}

TEST_F(RunLoopTest, FastRunClampsTheProgressAndRestoresTheSettings)
{
    std::vector<int> progress;
    handle(EventClass::PipeFinish, [&](const EventRecord&) {
        progress.push_back(frmMDI::run_View().progress);
        return HandlerResult::Done;
    });
    for (float t : {100.0f, 4380.0f, 8759.0f, 8762.0f})
        event(EventClass::PipeFinish, t);
    setRunLength(QStringLiteral("8760"));
    frmMDI::HScroll1_Change(30);
    frmMDI::HScroll2_Change(20);
    RunDriver::Options o;
    o.fast = true;
    o.runDelay = 30;
    RunDriver::run(o);
    // 100 is below 5 %: the bar keeps its start value 5; 8762 would be past 100 %.
    EXPECT_EQ(progress, (std::vector<int>{5, 50, 99, 100}));
    const RunView& v = frmMDI::run_View();
    EXPECT_EQ(v.progress, 100);
    EXPECT_FALSE(v.progressVisible);
    EXPECT_FALSE(v.fastRunShown);
    EXPECT_TRUE(v.layoutVisible);
    EXPECT_TRUE(v.partAnimation && v.fluidAnimation && v.pathAnimation);
    EXPECT_EQ(v.speedBar, 30);
    EXPECT_EQ(v.displaySpeedBar, 20);
    EXPECT_EQ(frmMDI::run_Delay, 30);
    EXPECT_EQ(Model_base::dis_Speed, 20);
    EXPECT_EQ(frmMDI::fast_runID, 0);
    EXPECT_EQ(desktop().sleptMilliseconds(), 0);  // no pause during a fast run
}

TEST_F(RunLoopTest, AFastRunAndARunWithoutWindowsYieldByElapsedTime)
{
    // Each event takes 5 ms of the desktop's clock. A watched run yields at every turn (the
    // system tick at 1 is a turn of its own, taking no time); a fast run and a run nobody watches
    // yield at the first turn and then once 20 ms have passed. The events handled are the same in
    // every case, and a stop asked by a handler still ends the run after its event.
    struct Case {
        const char* what;
        bool fast;
        bool shows;
        std::vector<uint32_t> yields;  // the desktop's clock at each yield
    } cases[] = {
        {"watched", false, true, {0, 5, 5, 10, 15, 20, 25, 30, 35, 40, 45}},
        {"fast", true, true, {0, 20, 40}},
        {"without windows", false, false, {0, 20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        log_.clear();
        desktop().setShowsRuns(c.shows);
        std::vector<uint32_t> yields;
        const uint32_t start = desktop().tickCount();
        desktop().setDoEventsHook([&] { yields.push_back(desktop().tickCount() - start); });
        handle(EventClass::PipeFinish, [](const EventRecord&) {
            desktop().advanceTicks(5);
            return HandlerResult::Done;
        });
        for (int t = 1; t <= 10; ++t)
            event(EventClass::PipeFinish, static_cast<float>(t));
        setRunLength(QStringLiteral("100"));
        RunDriver::Options o;
        o.fast = c.fast;
        EXPECT_EQ(RunDriver::run(o).end, RunEnd::ListsEmpty);
        EXPECT_EQ(yields, c.yields);
        EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

        TearDown();
        SetUp();
        log_.clear();
        desktop().setShowsRuns(c.shows);
        handle(EventClass::PipeFinish, [](const EventRecord& ev) {
            if (ev.time == 3.0f)
                frmMDI::Comd4_Click();  // the stop service
            return HandlerResult::Done;
        });
        for (int t = 1; t <= 10; ++t)
            event(EventClass::PipeFinish, static_cast<float>(t));
        setRunLength(QStringLiteral("100"));
        EXPECT_EQ(RunDriver::run(o).end, RunEnd::Stopped);
        EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2, 3}));
    }
    desktop().setShowsRuns(true);
    desktop().setDoEventsHook({});
}

TEST_F(RunLoopTest, FastRunRestoresTheSettingsWhenTheRunIsRefused)
{
    Model_base::graphic_EditID = 1;
    frmMDI::run_View().pathAnimation = false;
    desktop().expectMsgBox(vbOK, QStringLiteral("系统当前处于图形编辑状态，请先退出！"));
    frmMDI::Comd8_Click();
    const RunView& v = frmMDI::run_View();
    EXPECT_TRUE(v.partAnimation && v.fluidAnimation);
    EXPECT_FALSE(v.pathAnimation);
    EXPECT_EQ(v.speedBar, 10);
    EXPECT_TRUE(v.layoutVisible);
    EXPECT_EQ(frmMDI::last_RunEnd(), RunEnd::Refused);
}

TEST_F(RunLoopTest, AFailedPreparationEndsTheRunWithItsUsualReport)
{
    prepareOk_ = false;
    handle(EventClass::PipeFinish);
    event(EventClass::PipeFinish, 1.0f);
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::PrepareFailed);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(frmMDI::run_Started, 0);
    // The run never started: it stopped, it did not complete.
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：仿真停止！当前时间 cur_Time ==0\r\n"));
    EXPECT_TRUE(frmMDI::run_View().treeEnabled);

    prepareOk_ = true;  // the next run command is a first start again
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::ListsEmpty);
    EXPECT_EQ(preparations_, 2);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(RunLoopTest, StopServiceEndsTheRunBeforeTheNextEvent)
{
    handle(EventClass::PipeFinish, [](const EventRecord& ev) {
        if (ev.time == 2.0f) {
            frmMDI::exit_ID = 1;  // what the stop service does
            frmMDI::run_ID = 0;
        }
        return HandlerResult::Done;
    });
    for (int t = 1; t <= 4; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::Stopped);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2}));
    EXPECT_EQ(Model_base::n_Event, 2);
}

TEST_F(RunLoopTest, RunLengthBoxChangesActDuringTheRun)
{
    handle(EventClass::PipeFinish, [](const EventRecord& ev) {
        if (ev.time == 1.0f)
            frmMDI::Text2_Change(QStringLiteral("2"));
        return HandlerResult::Done;
    });
    for (int t = 1; t <= 4; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, RunEnd::RunLength);
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2}));
}

}  // namespace
}  // namespace kova::test
