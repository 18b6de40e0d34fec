// Pipes, tanks and processors at events of the calendar: a processor's cycle (filled, processed,
// emptied), and setups and breakdowns that begin and end.
#include "support.h"

#include "engine/flow/ContinuousStep.h"

namespace kova::test {
namespace {

using namespace Model_base;

class EventsTest : public FlowTest {
protected:
    // A processor of capacity 10 and processing time 5 holding 6 of fluid 1.
    static pipe& processor(const QString& name)
    {
        pipe& m = element(name, PipeType::Processor, QStringLiteral("10"), QStringLiteral("5"));
        fill(m, {space(4, 10), single(1, 6, 6)});
        return m;
    }
    static EventRecord only(EventClass c)
    {
        EventRecord found{};
        int n = 0;
        for (const EventRecord& e : calendar())
            if (e.eventClass == c) {
                found = e;
                ++n;
            }
        EXPECT_EQ(n, 1);
        return found;
    }
    // The one event of a class in the calendar is for this element, with these sub-kind and time,
    // and the element's kind as its extra value.
    static void expectEvent(EventClass c, const pipe& p, int subKind, float time)
    {
        const EventRecord e = only(c);
        EXPECT_EQ(e.element, p.mac_ID);
        EXPECT_EQ(e.subKind, subKind);
        EXPECT_EQ(e.time, time);
        EXPECT_EQ(e.extra, p.mac_typeID);
    }
    static HandlerResult dispatch(EventClass c, int element, int subKind)
    {
        EventRecord ev;
        ev.eventClass = c;
        ev.element = element;
        ev.subKind = subKind;
        return dispatch_Event(ev);
    }
};

TEST_F(EventsTest, AProcessorsCycleFromFullToEmpty)
{
    pipe& m = processor(QStringLiteral("M"));
    m.actOnStartStr0 = QStringLiteral("started = 1\r\n");
    simu_Clock = 12.0f;
    Model_continuos::step_Len = 0.5;
    m.input_ID = 1;
    m.input_T = 10.0f;
    inflow(m, {{1, 4}});
    m.flow_In();
    // Full: processing starts and its end is an event of class 7.
    EXPECT_EQ(segments(m), (std::vector<FlowSegment>{single(1, 10, 10)}));
    EXPECT_EQ(m.status_ID, PipeStatus::Processing);
    EXPECT_EQ(m.sta_E, 0);
    EXPECT_EQ(m.input_ID, 0);
    EXPECT_EQ(m.start_T, 12.0f);
    EXPECT_EQ(m.cycle_T, 5.0f);
    EXPECT_EQ(global("started"), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(m.filling_T, 2.5f) << "12 - 10 + the step";
    expectEvent(EventClass::PipeFinish, m, 3, 17.0f);

    simu_Clock = 17.0f;
    EXPECT_EQ(dispatch(EventClass::PipeFinish, m.mac_ID, 3), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, PipeStatus::Finished);
    EXPECT_EQ(m.sta_E, 1);
    EXPECT_EQ(m.Operation_Num, 1);
    EXPECT_EQ(m.work_T, 5.0f);
    EXPECT_EQ(m.finished_T, 17.0f);
    EXPECT_EQ(m.last_T, 17.0f);

    // Emptied: idle again, the emptying time booked.
    simu_Clock = 20.0f;
    Model_continuos::step_Len = 1.0;
    m.flow_Out(4);
    EXPECT_EQ(m.status_flowID, 3);
    EXPECT_EQ(m.status_ID, PipeStatus::Finished);
    m.flow_Out(6);
    EXPECT_EQ(m.status_ID, PipeStatus::Idle);
    EXPECT_EQ(m.sta_E, 0);
    EXPECT_EQ(segments(m), (std::vector<FlowSegment>{space(10, 10)}));
    EXPECT_FLOAT_EQ(m.emptying_T, 4.0f) << "20 - 17 + the step";
}

TEST_F(EventsTest, AFullProcessorEmptiedInOneStepFillsAgain)
{
    pipe& m = element(QStringLiteral("M"), PipeType::Processor, QStringLiteral("10"), QStringLiteral("5"));
    fill(m, {single(1, 10, 10)});
    m.status_ID = PipeStatus::Finished;
    m.sta_E = 1;
    m.finished_T = 4.0f;
    simu_Clock = 6.0f;
    Model_continuos::step_Len = 1.0;
    m.flow_Out(10);
    EXPECT_EQ(m.status_ID, PipeStatus::Idle) << "not left finished with nothing in it";
    EXPECT_EQ(m.sta_E, 0);
    EXPECT_EQ(segments(m), (std::vector<FlowSegment>{space(10, 10)}));
    EXPECT_FLOAT_EQ(m.emptying_T, 3.0f);
}

TEST_F(EventsTest, APauseWithinTheFillingIsNoFillingTime)
{
    // Filling since 10, a breakdown from 11 to 13 and a setup from 8 to 12: full at 15 after a
    // step of 1, the filling took 15 - 10 - 2 - 2 + 1.
    pipe& m = processor(QStringLiteral("M"));
    m.input_ID = 1;
    m.input_T = 10.0f;
    m.cur_brkStartT = 11.0f;
    m.cur_breakT = 2.0f;
    m.cur_setupStartT = 8.0f;
    m.cur_setupT = 4.0f;
    simu_Clock = 15.0f;
    Model_continuos::step_Len = 1.0;
    inflow(m, {{1, 4}});
    m.flow_In();
    EXPECT_FLOAT_EQ(m.filling_T, 2.0f);
}

TEST_F(EventsTest, AProcessorFilledByItsFirstInflowStarts)
{
    pipe& m = element(QStringLiteral("M"), PipeType::Processor, QStringLiteral("10"), QStringLiteral("5"));
    fill(m, {space(10, 10)});
    simu_Clock = 3.0f;
    Model_continuos::step_Len = 1.0;
    inflow(m, {{1, 10}});
    m.flow_In();
    EXPECT_EQ(m.status_ID, PipeStatus::Processing);
    EXPECT_EQ(segments(m), (std::vector<FlowSegment>{single(1, 10, 10)}));
    EXPECT_FLOAT_EQ(m.filling_T, 1.0f) << "filled within this step";
    EXPECT_EQ(only(EventClass::PipeFinish).time, 8.0f);
}

TEST_F(EventsTest, ASetupEveryTwoCyclesAndItsEnd)
{
    pipe& m = processor(QStringLiteral("M"));
    m.num_Setup = 1;
    m.set_modeStr(1, QStringLiteral("No of operation"));
    m.set_valueStr(1, QStringLiteral("2"));
    m.set_setupTime(1, QStringLiteral("3"));
    m.set_setupOn0(1, QStringLiteral("setups = setups + 1\r\n"));
    m.set_setupResume0(1, QStringLiteral("resumed = 1\r\n"));
    m.cycle_T = 5.0f;
    simu_Clock = 10.0f;
    m.Finish_action();
    EXPECT_EQ(m.status_ID, PipeStatus::Finished);
    EXPECT_EQ(countEvents(EventClass::PipeSetupEnd), 0);
    m.status_ID = PipeStatus::Processing;
    simu_Clock = 20.0f;
    m.Finish_action();
    EXPECT_EQ(m.status_ID, PipeStatus::Setup);
    EXPECT_EQ(m.cur_setupT, 3.0f);
    EXPECT_EQ(m.cur_setupStartT, 20.0f);
    EXPECT_EQ(global("setups"), QStringLiteral("1"));
    expectEvent(EventClass::PipeSetupEnd, m, 1, 23.0f);

    simu_Clock = 23.0f;
    EXPECT_EQ(dispatch(EventClass::PipeSetupEnd, m.mac_ID, 1), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, PipeStatus::Finished);
    EXPECT_EQ(m.setup_T, 3.0f);
    EXPECT_EQ(m.last_T, 23.0f);
    EXPECT_EQ(global("resumed"), QStringLiteral("1"));
}

TEST_F(EventsTest, AnInterruptionGivesBackTheStateItInterrupted)
{
    // A tank's breakdown ends with the tank in normal work; its end action runs for its entry.
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    t.num_Break = 2;
    t.set_breakResume0(2, QStringLiteral("fixed = 2\r\n"));
    simu_Clock = 4.0f;
    t.start_Interruption(EventClass::PipeBreakEnd, 2, 6.0f);
    EXPECT_EQ(t.status_ID, PipeStatus::Breakdown);
    EXPECT_EQ(only(EventClass::PipeBreakEnd).time, 10.0f);
    simu_Clock = 10.0f;
    EXPECT_EQ(dispatch(EventClass::PipeBreakEnd, t.mac_ID, 2), HandlerResult::Done);
    EXPECT_EQ(t.status_ID, PipeStatus::Idle);
    EXPECT_EQ(t.break_T, 6.0f);
    EXPECT_EQ(global("fixed"), QStringLiteral("2"));

    // A processor that broke down while filling goes on filling; while processing, the cycle that
    // ends during the breakdown leaves it finished afterwards.
    struct Case {
        const char* what;
        int before;
        bool cycleEnds;
        int after;
    };
    const std::vector<Case> cases = {
        {"filling", PipeStatus::Idle, false, PipeStatus::Idle},
        {"processing", PipeStatus::Processing, false, PipeStatus::Processing},
        {"processing, the cycle ends meanwhile", PipeStatus::Processing, true, PipeStatus::Finished},
        {"emptying", PipeStatus::Finished, false, PipeStatus::Finished},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& m = processor(QStringLiteral("M%1").arg(++n));
        m.status_ID = c.before;
        m.start_Interruption(EventClass::PipeBreakEnd, 1, 2.0f);
        if (c.cycleEnds) {
            m.Finish_action();
            EXPECT_EQ(m.status_ID, PipeStatus::Breakdown) << "still broken down";
        }
        m.restart_action(static_cast<int>(EventClass::PipeBreakEnd), 1);
        EXPECT_EQ(m.status_ID, c.after);
    }
}

TEST_F(EventsTest, OverlappingInterruptionsEndInAnyOrder)
{
    // A setup, then a breakdown during it: whichever ends first, the element is back at work only
    // once both have ended, in the state it had before the first.
    for (const bool setupEndsFirst : {true, false}) {
        SCOPED_TRACE(setupEndsFirst ? "setup ends first" : "breakdown ends first");
        pipe& m = processor(setupEndsFirst ? QStringLiteral("A") : QStringLiteral("B"));
        m.status_ID = PipeStatus::Idle;
        m.start_Interruption(EventClass::PipeSetupEnd, 1, 5.0f);
        m.start_Interruption(EventClass::PipeBreakEnd, 1, 5.0f);
        EXPECT_EQ(m.status_ID, PipeStatus::Breakdown);
        if (setupEndsFirst) {
            m.restart_action(static_cast<int>(EventClass::PipeSetupEnd), 1);
            EXPECT_EQ(m.status_ID, PipeStatus::Breakdown);
            m.restart_action(static_cast<int>(EventClass::PipeBreakEnd), 1);
        } else {
            m.restart_action(static_cast<int>(EventClass::PipeBreakEnd), 1);
            EXPECT_EQ(m.status_ID, PipeStatus::Setup);
            m.restart_action(static_cast<int>(EventClass::PipeSetupEnd), 1);
        }
        EXPECT_EQ(m.status_ID, PipeStatus::Idle);
        EXPECT_TRUE(m.interruptions.empty());
    }
}

TEST_F(EventsTest, TheStepStartsDueBreakdownsAndSetups)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {space(100, 100)});
    p.num_Break = 1;
    p.set_modeBreak(1, QStringLiteral("Available Time"));
    p.set_btwStr(1, QStringLiteral("2"));
    p.set_breakTime(1, QStringLiteral("3"));
    p.set_breakOn0(1, QStringLiteral("broke = 1\r\n"));
    p.num_Setup = 1;
    p.set_modeStr(1, QStringLiteral("Value changed"));
    p.set_valueStr(1, QStringLiteral("watched"));
    p.set_setupTime(1, QStringLiteral("4"));
    p.init_brk();
    p.init_setup();
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("watched = 1")));
    simu_Clock = 2.0f;
    Model_continuos::check_pipeBreakdowns();
    Model_continuos::check_pipeSetups();
    // A breakdown, then a setup during it: each with its start and its end event.
    EXPECT_EQ(p.status_ID, PipeStatus::Setup);
    EXPECT_EQ(p.cur_breakT, 3.0f);
    EXPECT_EQ(p.cur_brkStartT, 2.0f);
    EXPECT_EQ(p.cur_setupT, 4.0f);
    EXPECT_EQ(global("broke"), QStringLiteral("1"));
    EXPECT_EQ(only(EventClass::PipeBreakEnd).time, 5.0f);
    EXPECT_EQ(only(EventClass::PipeSetupEnd).time, 6.0f);
    EXPECT_EQ(p.interruptions.size(), 2u);
}

}  // namespace
}  // namespace kova::test
