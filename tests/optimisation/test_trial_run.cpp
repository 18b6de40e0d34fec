// Trials: a solution applied and run headless through the run loop's dispatch, the objective read
// from the run's host; what fails a trial (a failed application, a rule error even with only
// blocked events left, an objective in error) and what does not end one (the run's stop service);
// the trial record with its best row and the chart's axis.
#include "SearchTestSupport.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/script/Declarations.h"
#include "engine/script/RandomNumbers.h"

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

class TrialTest : public SearchTest {
protected:
    TrialResult trialAt(float x, float y, int repeats = 1)
    {
        opt_varValue[1] = x;
        opt_varValue[2] = y;
        return local_Trials().run(frmMDI::trial_Request(repeats));
    }
};

TEST_F(TrialTest, ASolutionIsAppliedRunAndItsObjectiveRead)
{
    // The source's interval is a variable too: its run ships at 0, 2, ... 10.
    add_OPTvarRow(set(QStringLiteral("S"), QStringLiteral("Interval"), QStringLiteral("2")));
    ASSERT_TRUE(check_OPTvars());
    opt_varValue[3] = 2;
    TrialResult r = trialAt(3, 2);
    EXPECT_EQ(r.outcome, TrialOutcome::Good);
    EXPECT_EQ(r.value, 100.0f);
    EXPECT_EQ(prt_Shipped[size_t(part_At(source_->ele_ID)->p_ID)], 6);
    EXPECT_EQ(simu_Clock, 10.0f);
    // Another solution, three repeats of the same run: the mean is the value.
    r = trialAt(0, 4, 3);
    EXPECT_EQ(r.outcome, TrialOutcome::Good);
    EXPECT_EQ(r.value, 87.0f);
    // The variables are the trial's only while a search runs; the estimate's run uses the
    // initial values.
    opt_Running = 0;
    r = trialAt(3, 2);
    EXPECT_EQ(r.value, knownValue(0, 0));
}

TEST_F(TrialTest, ATrialDrawsFromTheStreamStartedAfreshAndLeavesTheSearchsStreamAsItWas)
{
    drawRandomNumbers();
    // What a search would draw next, with and without a trial in between.
    reset_Random();
    rnd_Draw();
    const float next = rnd_Draw();
    const uint64_t draws = rnd_DrawCount();
    reset_Random();
    rnd_Draw();
    const TrialResult first = trialAt(3, 2);
    ASSERT_EQ(first.outcome, TrialOutcome::Good);
    EXPECT_EQ(rnd_DrawCount(), draws - 1) << "the trial's draws are not the search's";
    EXPECT_EQ(rnd_Draw(), next);
    // Whatever ran before, the same solution gives the same value; the uniform draw is in it.
    EXPECT_EQ(trialAt(0, 4).outcome, TrialOutcome::Good);
    const TrialResult again = trialAt(3, 2);
    EXPECT_EQ(again.value, first.value);
    EXPECT_GE(first.value, 100.0f);
    EXPECT_LT(first.value, 101.0f);
    EXPECT_NE(first.value, 100.0f);
    // The second repeat goes on drawing where the first one left the stream: another run.
    const TrialResult twice = trialAt(3, 2, 2);
    EXPECT_NE(twice.value, first.value);
    EXPECT_GE(twice.value, 100.0f);
    EXPECT_LT(twice.value, 101.0f);
}

TEST_F(TrialTest, TheRunLengthOfThePanelIsReadPerRun)
{
    frmMDI::opt_Panel().runLength = QStringLiteral("4.5");
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Good);
    EXPECT_EQ(simu_Clock, 5.0f) << "the first event at or past the run length is the last one";
}

TEST_F(TrialTest, TheStopServiceDoesNotEndATrialButTheSearchsStopRequestDoes)
{
    insert_InitEvent(EventClass::Machine, 1, 1, 3.0f, 0);
    int calls = 0;
    ScopedEventHandler stopService(EventClass::Machine, [&calls](const EventRecord&) {
        ++calls;
        frmMDI::Comd4_Click();  // what the rule service that stops a run does
        return HandlerResult::Done;
    });
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Good);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(simu_Clock, 10.0f);

    ScopedEventHandler stopRequest(EventClass::Machine, [](const EventRecord&) {
        opt_StopID = 1;
        return HandlerResult::Done;
    });
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Stopped);
    EXPECT_LT(simu_Clock, 10.0f);
}

TEST_F(TrialTest, ARuleErrorWithOnlyBlockedEventsLeftFailsTheTrial)
{
    // The system tick dropped: once the machine's event is blocked the calendar is empty, and
    // the retry pass meets the rule error.
    ScopedEventHandler noTick(EventClass::PartSource, [](const EventRecord&) { return HandlerResult::Nothing; });
    insert_InitEvent(EventClass::Machine, 1, 1, 3.0f, 0);
    int tries = 0;
    ScopedEventHandler blockedThenError(EventClass::Machine, [&tries](const EventRecord&) {
        if (++tries == 1)
            return HandlerResult::Blocked;
        run_OK = 0;
        return HandlerResult::Stop;
    });
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Failed);
    EXPECT_EQ(tries, 2);

    // A blocked event that stays blocked once the calendar is empty does not end by itself:
    // the stop request ends it.
    tries = 0;
    ScopedEventHandler staysBlocked(EventClass::Machine, [&tries](const EventRecord&) {
        if (++tries > 1000)
            opt_StopID = 1;
        return HandlerResult::Blocked;
    });
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Stopped);
}

TEST_F(TrialTest, AFailedPreparationOrObjectiveFailsTheTrial)
{
    objective(QStringLiteral("MM_Model_Obj = 1 / 0"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("目标函数 MM_Model_Obj 计算错误，请核查:错误描述"), vbOK);
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Failed);

    objective(QStringLiteral("MM_Model_Obj = \"many\""));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("目标函数 MM_Model_Obj 的值不是数值，请核查！"));
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Failed);

    frmMDI::opt_Panel().objective = QStringLiteral("MM_Model_S");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("目标函数 MM_Model_S 在模型中找不到，请核查！"));
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Failed);

    // A "Value" variable the initialize action assigns again fails the preparation.
    frmMDI::opt_Panel().objective = QStringLiteral("MM_Model_Obj");
    init_ActionStr = QStringLiteral("MM_Model_X = 5");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("优化变量：MM_Model_X在模型初始化代码中被二次赋值，请核查！"));
    EXPECT_EQ(trialAt(1, 1).outcome, TrialOutcome::Failed);
}

class RecordTest : public SearchTest {
protected:
    // The chart's calls belong to the window and outlive a reset: a test takes back its own.
    void TearDown() override
    {
        init_OPTrun::chart_Calls() = init_OPTrun::ChartCalls{};
        SearchTest::TearDown();
    }
    void record(float value, float x, float y, const char* goal = "Maxmize")
    {
        trial_Value = value;
        opt_varValue[1] = x;
        opt_varValue[2] = y;
        frmMDI::record_Trial(QString::fromUtf8(goal));
    }
    static QStringList row(size_t k)
    {
        const init_OPTview::ResultRow& r = init_OPTview::rows.at(k);
        return QStringList{r.number, r.results} + r.paras + QStringList{r.best};
    }
};

TEST_F(RecordTest, TheFirstTrialAddsTheBestRowAndItsOwn)
{
    int axes = 0, newest = 0, redraws = 0;
    init_OPTrun::chart_Calls().draw_TimeAxis = [&] { ++axes; };
    init_OPTrun::chart_Calls().dis_simuResults = [&] { ++newest; };
    init_OPTrun::chart_Calls().redraw_simuResults = [&] { ++redraws; };
    record(10, 1, 2.5f);
    ASSERT_EQ(init_OPTview::rows.size(), 2u);
    EXPECT_EQ(row(0), (QStringList{"1", "10", " 1", " 2.5", "10"}));
    EXPECT_EQ(row(1), (QStringList{"2", " 10", " 1", " 2.5", "10"}));
    EXPECT_EQ(init_OPTrun::Y_Max, 15.0f);
    EXPECT_EQ(init_OPTrun::Y_Min, 5.0f);
    EXPECT_EQ(n_Trial, 1);

    // Equal: the best row keeps the earliest. Larger: it follows, and the axis widens upwards.
    record(10, 2, 2);
    EXPECT_EQ(row(0)[2], QStringLiteral(" 1"));
    record(20, 3, 1);
    EXPECT_EQ(row(0), (QStringList{"1", "20", " 3", " 1", "20"}));
    EXPECT_EQ(row(3), (QStringList{"4", " 20", " 3", " 1", "20"}));
    EXPECT_EQ(init_OPTrun::Y_Max, 20.0f + 15.0f * 0.2f);
    // Smaller: the best row stays, the trial's "Best Results" is the best so far, the axis
    // follows downwards too.
    record(-4, 0, 0);
    EXPECT_EQ(row(0)[1], QStringLiteral("20"));
    EXPECT_EQ(row(4), (QStringList{"5", "-4", " 0", " 0", "20"}));
    EXPECT_EQ(best_Min, -4.0f);
    EXPECT_FLOAT_EQ(init_OPTrun::Y_Min, -4.0f - (23.0f + 4.0f) * 0.2f);
    EXPECT_EQ(n_Trial, 4);
    EXPECT_EQ(newest, 4);
    EXPECT_EQ(axes, 3);
    EXPECT_EQ(redraws, 2);
}

TEST_F(RecordTest, UnderMinimiseTheBestRowFollowsTheSmallest)
{
    record(5, 1, 1, "Minimize");
    record(7, 2, 2, "Minimize");
    record(3, 3, 3, "Minimize");
    EXPECT_EQ(row(0), (QStringList{"1", "3", " 3", " 3", "3"}));
    EXPECT_EQ(row(2).last(), QStringLiteral("5"));
    EXPECT_EQ(best_Max, 7.0f);
    // Another goal text: no best values in the rows.
    record(1, 4, 4, "Other");
    EXPECT_EQ(row(4).last(), QString());
    EXPECT_EQ(row(0)[1], QStringLiteral("3"));
}

TEST_F(RecordTest, AFirstValueOfZeroStillGivesTheAxisARange)
{
    record(0, 1, 1);
    EXPECT_LT(init_OPTrun::Y_Min, init_OPTrun::Y_Max);
}

}  // namespace
}  // namespace kova::test
