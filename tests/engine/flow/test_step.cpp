// The continuous step as a whole: which rules it runs and where it stops, the level alarms and
// the full and empty times it books, and whole runs in which the reserved part source steps a
// network to the run length.
#include "support.h"

#include "engine/flow/ContinuousStep.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunDriver.h"

namespace kova::test {
namespace {

using namespace Model_base;
using namespace Model_continuos;

class StepTest : public FlowTest {
protected:
    // The rules of an element that only note that they ran.
    static void noteRules(pipe& p, const QString& name)
    {
        p.pushStr0 = QStringLiteral("flow_") + name + QStringLiteral(" = 1\r\n");
        p.pullStr0 = QStringLiteral("fill_") + name + QStringLiteral(" = 1\r\n");
    }
    static bool ran(const QString& variable) { return global(variable.toUtf8().constData()) == QStringLiteral("1"); }
};

TEST_F(StepTest, AModelOfOnlyTheSystemElementsHasNothingToStep)
{
    step_Len = 0.25;
    sink().pipe_V = 7;
    EXPECT_EQ(run_continuousStep(), 1);
    EXPECT_EQ(step_Len, 1.0);
    EXPECT_EQ(sink().pipe_V, 7.0) << "not even reset";
}

TEST_F(StepTest, WhoseRulesTheStepRuns)
{
    struct Case {
        const char* name;
        int type, status, staE;
        bool flow, fill;
    };
    const std::vector<Case> cases = {
        {"PipeReady", PipeType::Pipe, PipeStatus::Idle, 1, true, true},
        {"PipeEmpty", PipeType::Pipe, PipeStatus::Idle, 0, false, true},
        {"Tank", PipeType::Tank, PipeStatus::Idle, 0, true, true},
        {"Finished", PipeType::Processor, PipeStatus::Finished, 1, true, false},
        {"Filling", PipeType::Processor, PipeStatus::Idle, 0, false, true},
        {"Processing", PipeType::Processor, PipeStatus::Processing, 0, false, false},
        {"InSetup", PipeType::Pipe, PipeStatus::Setup, 1, false, false},
        {"Broken", PipeType::Tank, PipeStatus::Breakdown, 1, false, false},
    };
    for (const Case& c : cases) {
        pipe& p = element(QString::fromLatin1(c.name), c.type);
        fill(p, {space(100, 100)});
        p.status_ID = c.status;
        p.sta_E = c.staE;
        noteRules(p, QString::fromLatin1(c.name));
    }
    EXPECT_EQ(run_continuousStep(), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(ran(QStringLiteral("flow_") + c.name), c.flow) << c.name;
        EXPECT_EQ(ran(QStringLiteral("fill_") + c.name), c.fill) << c.name;
    }
}

TEST_F(StepTest, ARuleErrorEndsTheStepWhereItIs)
{
    fluid& first = source(QStringLiteral("First"));
    first.pushStr0 = QStringLiteral("ran_First = 1\r\n");
    fluid& bad = source(QStringLiteral("Bad"));
    bad.pushStr0 = QStringLiteral("flow_to = array(\r\n");
    fluid& later = source(QStringLiteral("Later"));
    later.pushStr0 = QStringLiteral("ran_Later = 1\r\n");
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {space(50, 100), single(first.p_ID, 50, 50)});
    p.ct = QStringLiteral("10");
    noteRules(p, QStringLiteral("P"));
    step_Len = 0.5;
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素：MM_Model_Bad Flow_to 规则语法错误，请核查: 错误行号："), vbOK);
    EXPECT_EQ(run_continuousStep(), 0);
    EXPECT_TRUE(ran(QStringLiteral("ran_First")));
    EXPECT_FALSE(ran(QStringLiteral("ran_Later")));
    EXPECT_FALSE(ran(QStringLiteral("fill_P")));
    EXPECT_EQ(step_Len, 1.0);
    EXPECT_EQ(segments(p), (std::vector<FlowSegment>{space(50, 100), single(first.p_ID, 50, 50)})) << "nothing moved";
    EXPECT_EQ(p.move_T, 0.0f);
}

TEST_F(StepTest, LevelAlarmsFireTheFirstAlarmCrossed)
{
    struct Case {
        const char* what;
        std::vector<QString> rising, falling;  // alarm levels in list order
        double before, after;                  // the levels; the tank holds `after`
        QString fired;
    };
    const std::vector<Case> cases = {
        {"rising through two levels", {"50", "60"}, {}, 40, 70, "R1"},
        {"the same levels listed the other way", {"60", "50"}, {}, 40, 70, "R1"},
        {"a level that stays on an alarm fires it", {"50"}, {}, 50, 50, "R1"},
        {"both checks for an unchanged level", {"50"}, {"50"}, 50, 50, "R1F1"},
        {"a rising alarm not reached", {"80"}, {}, 40, 70, ""},
        {"falling through two levels", {}, {"30", "20"}, 40, 10, "F1"},
        {"falling past the second only", {}, {"45", "20"}, 40, 10, "F2"},
        {"an empty element raises no falling alarm", {}, {"0"}, 10, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sc().executeStatement(QStringLiteral("fired = \"\"")));
        pipe& t = caseElement(PipeType::Tank, c.after > 0 ? std::vector<FlowSegment>{space(100 - c.after, 100),
                                                                                      single(1, c.after, c.after)}
                                                          : std::vector<FlowSegment>{space(100, 100)});
        t.cur_Level = c.before;
        t.num_Rising = static_cast<int>(c.rising.size());
        for (int i = 1; i <= t.num_Rising; ++i) {
            t.set_risingLevelStr(i, c.rising[i - 1]);
            t.set_risingActionStr0(i, QStringLiteral("fired = fired & \"R%1\"\r\n").arg(i));
        }
        t.num_Falling = static_cast<int>(c.falling.size());
        for (int i = 1; i <= t.num_Falling; ++i) {
            t.set_fallingLevelStr(i, c.falling[i - 1]);
            t.set_fallingActionStr0(i, QStringLiteral("fired = fired & \"F%1\"\r\n").arg(i));
        }
        check_levelAlarms();
        EXPECT_EQ(global("fired"), c.fired);
        EXPECT_EQ(t.cur_Level, c.after);
        t.num_Rising = t.num_Falling = 0;  // out of the next cases
    }

    // A pipe's level is its filled length: capacity less the space in front.
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {space(30, 100), single(1, 50, 70), space(20, 20)});
    check_levelAlarms();
    EXPECT_EQ(p.cur_Level, 70.0);
}

TEST_F(StepTest, FullAndEmptyTimes)
{
    struct Case {
        const char* what;
        float start;
        std::vector<FlowSegment> now;
        int state;
        float full, empty;
    };
    const std::vector<Case> cases = {
        {"stayed full", 99.995f, {single(1, 100, 100)}, 2, 0.5f, 0},
        {"stayed empty", 0.005f, {space(100, 100)}, 0, 0, 0.5f},
        {"filled up in the step", 99.9f, {single(1, 100, 100)}, 1, 0, 0},
        {"emptied in the step", 0.5f, {space(100, 100)}, 1, 0, 0},
        {"half full", 50, {space(50, 100), single(1, 50, 50)}, 1, 0, 0},
    };
    step_Len = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& t = caseElement(PipeType::Tank, c.now);
        t.start_Vconts = c.start;
        book_fullEmptyTime();
        EXPECT_EQ(t.status_fullID, c.state);
        EXPECT_EQ(t.full_T, c.full);
        EXPECT_EQ(t.empty_T, c.empty);
    }
}

TEST_F(StepTest, TheSegmentsListedForDiagnosis)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {space(90, 100), mixture({{1, 6}, {2, 4}}, 10)});
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Pipe_info: 流体段号 == 1 num_Mix = 1 Fluid_ID ==0 Volume ==90"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Pipe_info: 流体段号 == 2 num_Mix = 2 Fluid_ID ==1 Volume ==10"));
    p.dis_info();
}

// ---- whole runs ----

class StepRunTest : public StepTest {
protected:
    void SetUp() override
    {
        StepTest::SetUp();
        reset_RunDispatch();  // the element handlers of every class
    }
    // An Active source of rate 10 feeding a pipe of capacity 95 and rated flow 10, which sends
    // what reaches its outlet to the sink.
    void buildLine()
    {
        f = &source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("10"));
        f->pushStr = QStringLiteral("flow_to = array(MM_Model_P, 10)");
        p = &element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("95"), QStringLiteral("10"));
        p->pushStr = QStringLiteral("flow_to = array(ship, 10)");
    }
    static void runTo(const QString& length)
    {
        frmMDI::Text2_Change(length);
        RunDriver::run_ToEnd();
    }
    fluid* f = nullptr;
    pipe* p = nullptr;
};

TEST_F(StepRunTest, ASourceFillsAPipeThatDeliversIntoTheSink)
{
    // Steps of 1.0 from 1.0 to 9.0 fill 90; the step at 10.0 is cut to 0.5, when the front
    // reaches the outlet; from 10.5 on each step of 1.0 delivers 10.
    buildLine();
    runTo(QStringLiteral("10"));
    EXPECT_EQ(segments(*p), (std::vector<FlowSegment>{single(f->p_ID, 95, 95)}));
    EXPECT_EQ(p->sta_E, 1);
    EXPECT_EQ(step_Len, 0.5);
    EXPECT_EQ(p->Volume_Out, 0.0f);
    EXPECT_EQ(fluid_Delivered[f->p_ID], 0.0);

    frmMDI::Comd5_Click();
    runTo(QStringLiteral("14"));
    EXPECT_EQ(fluid_Delivered[f->p_ID], 40.0) << "steps at 10.5, 11.5, 12.5 and 13.5";
    EXPECT_EQ(f->Volume_in, 135.0f);
    EXPECT_EQ(p->Volume_in, 135.0f);
    EXPECT_EQ(p->Volume_Out, 40.0f);
    EXPECT_EQ(p->move_T, 13.5f);
    EXPECT_EQ(sink().Volume_in, 40.0f);
    EXPECT_EQ(segments(*p), (std::vector<FlowSegment>{single(f->p_ID, 95, 95)}));
    EXPECT_EQ(f->Volume_rejected, 0.0f);
    EXPECT_EQ(simu_Clock, 14.0f);
}

// Whole runs of a tank and of a processor, one event at a time: after every event what came into
// the vessel (its initial contents included) is what it holds plus what went out.
class BalanceTest : public StepRunTest {
protected:
    static void runChecking(float length, const pipe& v, int& steps)
    {
        frmMDI::Text2_Change(QString::number(length));
        steps = 0;
        while (simu_Clock < length && steps < 100000) {
            const RunDriver::Result r = RunDriver::run_Events(1);
            EXPECT_NEAR(v.Volume_in, v.Vconts() + v.Volume_Out, 1e-3) << "at " << simu_Clock;
            ++steps;
            if (r.end != frmMDI::RunEnd::Stopped && r.end != frmMDI::RunEnd::RunLength) {
                ADD_FAILURE() << "the run ended at " << simu_Clock;
                break;
            }
        }
        EXPECT_EQ(simu_Clock, length);
    }
};

TEST_F(BalanceTest, ATankFilledByItsFirstInflowIsTakenFrom)
{
    // A source of 10 that stops at 5 fills a tank of 5 with its first inflow; a pipe of rated flow
    // 4 takes from the tank into the sink. Full after its first inflow, the tank must be offered
    // all the same: it empties, and the sink gets all 5.
    f = &source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("10"));
    f->Max_num = 5;
    f->pushStr = QStringLiteral("flow_to = array(MM_Model_T, 10)");
    pipe& t = element(QStringLiteral("T"), PipeType::Tank, QStringLiteral("5"));
    p = &element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("8"), QStringLiteral("4"));
    p->pullStr = QStringLiteral("flow_from = array(MM_Model_T, 4)");
    p->pushStr = QStringLiteral("flow_to = array(ship, 4)");
    int steps = 0;
    runChecking(30.0f, t, steps);
    EXPECT_GT(steps, 30);
    EXPECT_FLOAT_EQ(t.Volume_in, 5.0f);
    EXPECT_FLOAT_EQ(t.Volume_Out, 5.0f) << "the pipe took everything from the tank";
    EXPECT_EQ(t.sta_E, 0) << "empty again";
    EXPECT_NEAR(p->Volume_in, p->Vconts() + p->Volume_Out, 1e-3);
    EXPECT_NEAR(fluid_Delivered[f->p_ID], 5.0, 1e-3);
}

TEST_F(BalanceTest, AFullTankStillFedPassesItsFlowOn)
{
    // The same with a source that goes on: the tank takes what the pipe takes from it, about 4 a
    // time unit, and the source's refusal books the rest.
    f = &source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("10"));
    f->pushStr = QStringLiteral("flow_to = array(MM_Model_T, 10)");
    pipe& t = element(QStringLiteral("T"), PipeType::Tank, QStringLiteral("5"));
    p = &element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("8"), QStringLiteral("4"));
    p->pullStr = QStringLiteral("flow_from = array(MM_Model_T, 4)");
    p->pushStr = QStringLiteral("flow_to = array(ship, 4)");
    int steps = 0;
    runChecking(30.0f, t, steps);
    EXPECT_GT(t.Volume_Out, 50.0f);
    EXPECT_GT(fluid_Delivered[f->p_ID], 40.0);
    EXPECT_GE(f->Volume_rejected, 0.0f);
    EXPECT_NEAR(f->Volume_in, t.Volume_in, 1e-3);
}

TEST_F(BalanceTest, AProcessorThatStartsFullCyclesAndBalances)
{
    // Full of 5 from its initial contents, processing 2 each time, emptying at 5 into the sink,
    // filled again by a source of 10.
    f = &source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("10"));
    f->pushStr = QStringLiteral("flow_to = array(MM_Model_C, 10)");
    pipe& c = element(QStringLiteral("C"), PipeType::Processor, QStringLiteral("5"), QStringLiteral("2"));
    c.initial_Fluid = f->p_ID;
    c.newPrt_Name = QStringLiteral("5");
    c.pushStr = QStringLiteral("flow_to = array(ship, 5)");
    int steps = 0;
    runChecking(30.0f, c, steps);
    EXPECT_GE(c.Operation_Num, 5) << "it processed its initial contents and cycled";
    EXPECT_GT(fluid_Delivered[f->p_ID], 5.0);
    EXPECT_GT(f->Volume_in, 0.0f);
}

TEST_F(StepRunTest, RunPreparationPreparesTheSetupAndBreakdownLists)
{
    buildLine();
    p->num_Break = 1;
    p->set_modeBreak(1, QStringLiteral("Available Time"));
    p->set_btwStr(1, QStringLiteral("5"));
    p->set_breakTime(1, QStringLiteral("2"));
    p->num_Setup = 1;
    p->set_modeStr(1, QStringLiteral("Value changed"));
    p->set_valueStr(1, QStringLiteral("7"));
    p->set_setupTime(1, QStringLiteral("1"));
    runTo(QStringLiteral("1"));
    EXPECT_EQ(p->get_brkInterval(1), 5.0f);
    EXPECT_EQ(p->get_lastSetupValue(1), 7.0f);
    runTo(QStringLiteral("5"));
    EXPECT_EQ(p->status_ID, PipeStatus::Breakdown) << "broken down at 5, until 7";
    EXPECT_EQ(p->cur_brkStartT, 5.0f);
}

TEST_F(StepRunTest, AScriptErrorDuringAStepStopsTheRunAfterIt)
{
    buildLine();
    p->actOnInputStr = QStringLiteral("x = 1 +");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_P action_on_input 规则语法错误"), vbOK);
    runTo(QStringLiteral("20"));
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::HandlerStop);
    EXPECT_EQ(simu_Clock, 1.0f) << "the step went on to its end, the run stopped after it";
    EXPECT_EQ(p->Volume_in, 10.0f);
    EXPECT_EQ(run_OK, 0);
}

}  // namespace
}  // namespace kova::test
