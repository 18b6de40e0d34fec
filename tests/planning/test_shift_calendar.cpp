// Shift calendars: on and off duty at the boundaries of the initial spans and of the repeating
// patterns, the calendar of a copied shift node, and a run in which a crew's shift takes its unit
// and so its machine off duty and back.
#include "../engine/run/support.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/Labor.h"
#include "engine/handling/PathNetwork.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/script/SystemFunctions.h"
#include "planning/ShiftCalendar.h"

namespace kova::test {
namespace {

using namespace Model_base;

struct PatternText {
    const char* work;
    const char* rest;
};

Shift calendar(float work, float rest, std::initializer_list<PatternText> patterns)
{
    Shift s;
    s.initial_WorkT = work;
    s.initial_resetT = rest;
    int i = 0;
    for (const PatternText& p : patterns) {
        ++i;
        s.set_Sift(i, QStringLiteral("班") + QString::number(i), QString::fromLatin1(p.work), QString::fromLatin1(p.rest), {});
    }
    s.num_Shift = i;
    return s;
}

TEST(ShiftCalendar, SpanBoundariesAnswerAsTheirEndsAreOpenOrClosed)
{
    const Shift initialWork = calendar(60, 0, {{"480", "60"}});
    const Shift initialRest = calendar(0, 30, {{"480", "60"}});
    const Shift twoPatterns = calendar(0, 0, {{"240", "30"}, {"200", "10"}});
    const Shift restFirst = calendar(0, 100, {{"10", "10"}});
    struct Case {
        const Shift* shift;
        float t;
        int onDuty;
    };
    const Case cases[] = {
        // Clock 0 is on duty whatever the calendar holds, a rest span first too.
        {&initialWork, 0.0f, 1}, {&initialRest, 0.0f, 1}, {&restFirst, 0.0f, 1},
        // Initial work 60, then 480 work / 60 rest from 60: the cycle is 540 long.
        {&initialWork, 60.0f, 1},   // closed end of the initial work
        {&initialWork, 60.5f, 1},   // inside the first work span
        {&initialWork, 539.5f, 1},
        {&initialWork, 540.0f, 0},  // end of work
        {&initialWork, 560.0f, 0},  // rest 540..600
        {&initialWork, 600.0f, 0},  // cycle boundary
        {&initialWork, 601.0f, 1},
        // Initial rest 30 from 0, closed at its end; the pattern from 30: work to 510, rest to 570.
        {&initialRest, 30.0f, 0}, {&initialRest, 31.0f, 1}, {&initialRest, 510.0f, 0},
        {&initialRest, 511.0f, 0}, {&initialRest, 570.0f, 0}, {&initialRest, 571.0f, 1},
        // Two patterns (240/30, 200/10): P 480; boundaries at 240, 270, 470, 480.
        {&twoPatterns, 240.0f, 0}, {&twoPatterns, 250.0f, 0}, {&twoPatterns, 270.0f, 0},
        {&twoPatterns, 271.0f, 1}, {&twoPatterns, 470.0f, 0}, {&twoPatterns, 475.0f, 0},
        {&twoPatterns, 480.0f, 0}, {&twoPatterns, 481.0f, 1},
        // Many cycles on: the same phase answers alike.
        {&twoPatterns, 480.0f * 100 + 250.0f, 0}, {&twoPatterns, 480.0f * 100 + 100.0f, 1},
        {&restFirst, 100.0f, 0}, {&restFirst, 105.0f, 1}, {&restFirst, 110.0f, 0}, {&restFirst, 115.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shift_Status(*c.shift, c.t), c.onDuty) << "t " << c.t << " W " << c.shift->initial_WorkT;
}

TEST(ShiftCalendar, DurationsCountTheirLeadingNumberAndACycleWithoutLengthIsOffDuty)
{
    // "8:30" counts 8: work 0..8, rest 8..10.
    const Shift colon = calendar(0, 0, {{"8:30", " 2"}});
    EXPECT_EQ(shift_Status(colon, 7.5f), 1);
    EXPECT_EQ(shift_Status(colon, 8.5f), 0);
    EXPECT_EQ(shift_Status(colon, 11.0f), 1);
    // A work text without a number counts 0: that pattern never answers 1.
    const Shift none = calendar(0, 0, {{"abc", "5"}, {"5", "5"}});
    for (float t : {1.0f, 4.0f, 16.0f, 26.0f})
        EXPECT_EQ(shift_Status(none, t), 0) << t;
    EXPECT_EQ(shift_Status(none, 6.0f), 1);
    // No pattern: on duty through the initial work, off after it.
    const Shift empty = calendar(10, 0, {});
    EXPECT_EQ(shift_Status(empty, 10.0f), 1);
    EXPECT_EQ(shift_Status(empty, 11.0f), 0);
    EXPECT_EQ(shift_Status(calendar(0, 0, {{"0", "0"}}), 3.0f), 0);
}

class ShiftSlots : public ModelTest {};

TEST_F(ShiftSlots, TheHookAsksTheSlotsCalendarAtTheClockAndASlotWithoutOneIsOnDuty)
{
    ASSERT_EQ(new_Shift(), 1);
    *all_Shift[1] = calendar(0, 0, {{"10", "10"}});
    const auto& status = element_Hooks().shiftStatus;
    ASSERT_TRUE(status);
    simu_Clock = 15.0f;
    EXPECT_EQ(status(1), 0);
    simu_Clock = 25.0f;
    EXPECT_EQ(status(1), 1);
    simu_Clock = 15.0f;
    for (int slot : {0, 2, -1, 201})
        EXPECT_EQ(status(slot), 1) << slot;
}

TEST_F(ShiftSlots, ACopiedCalendarIsItsOwnAndTheTableHoldsTwoHundred)
{
    ASSERT_EQ(new_Shift(), 1);
    *all_Shift[1] = calendar(5, 0, {{"10", "10"}});
    all_Shift[1]->num_guan = 3;
    const int copy = copy_Shift(1);
    ASSERT_EQ(copy, 2);
    EXPECT_EQ(n_Shift, 2);
    ASSERT_NE(all_Shift[2], all_Shift[1]);
    EXPECT_EQ(all_Shift[2]->initial_WorkT, 5.0f);
    EXPECT_EQ(all_Shift[2]->num_guan, 3);
    QString name, work, rest, fourth;
    all_Shift[2]->get_Sift(1, name, work, rest, fourth);
    EXPECT_EQ(work, QStringLiteral("10"));
    // Editing the copy leaves the source as it was.
    all_Shift[2]->set_Sift(1, name, QStringLiteral("1"), rest, fourth);
    all_Shift[2]->initial_WorkT = 0;
    all_Shift[1]->get_Sift(1, name, work, rest, fourth);
    EXPECT_EQ(work, QStringLiteral("10"));
    EXPECT_EQ(all_Shift[1]->initial_WorkT, 5.0f);
    // A slot without a calendar copies nothing.
    EXPECT_EQ(copy_Shift(0), 0);
    EXPECT_EQ(copy_Shift(3), 0);
    EXPECT_EQ(n_Shift, 2);

    while (n_Shift < kMaxShifts)
        ASSERT_GT(new_Shift(), 0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("班次元素数量超限，最大数量200，请核查！"));
    EXPECT_EQ(copy_Shift(1), 0);
    EXPECT_EQ(n_Shift, kMaxShifts);
}

// A machine whose one worker comes from a crew on a shift of 20 on duty and 10 off.
class ShiftRun : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        reset_RunDispatch();
        ASSERT_TRUE(Model_function::build_SystemFunctionModule(root()));
    }
};

TEST_F(ShiftRun, ACrewAndItsMachineGoOffDutyAndComeBack)
{
    ModelPtr shiftNode = make(main(), QStringLiteral("Day"), CreateKind::Shift);
    ASSERT_EQ(new_Shift(), 1);
    shiftNode->ele_ID = 1;
    *all_Shift[1] = calendar(0, 0, {{"20", "10"}});
    buf(QStringLiteral("Camp"));
    buf(QStringLiteral("W"));
    buf(QStringLiteral("Q"));
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    LaborSettings s;
    s.camp = QStringLiteral("MM_Model_Camp");
    s.shift = QStringLiteral("MM_Model_Day");
    ASSERT_TRUE(create_LaborGroup(*crew, s));
    ModelPtr path = make(main(), QStringLiteral("P"), CreateKind::Path);
    ASSERT_TRUE(create_PathGroup(*path, QStringLiteral("1000"), QStringLiteral("10"), {}, {}, {}));
    for (const auto& [count, table, end] : {std::tuple{"num_Start", "start_INFO(100)", "MM_Model_Camp"},
                                            std::tuple{"num_End", "end_INFO(100)", "MM_Model_W"}}) {
        set_ChildValue(*path, QString::fromLatin1(count), QStringLiteral("1"));
        named_Child(*path, table)->data->set_Data(7, 2, 1, 0, 0, QString::fromLatin1(end));
    }
    ModelPtr in = make(main(), QStringLiteral("In"), CreateKind::Part);
    ASSERT_TRUE(create_PartEle(*in, in->name, 1, QStringLiteral("1"), 0.0f, 1000, {}, {},
                               QStringLiteral("push_to = array(\"MM_Model_Q\")\r\n")));
    ModelPtr mn = make(main(), QStringLiteral("M"), CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*mn, MachineType::Production, QStringLiteral("5"), QStringLiteral("1"),
                                  QStringLiteral("1"), {}, {}, {}, {},
                                  QStringLiteral("pull_from = array(\"MM_Model_Q\")\r\n"),
                                  QStringLiteral("push_to = array(\"ship\")\r\n")));
    machine& m = *all_Machine[mn->ele_ID];
    m.set_Labor(++m.num_Labor, QStringLiteral("MM_Model_Crew"), 1, QStringLiteral("MM_Model_W"));

    // On duty from 0 to 20: the unit walks to W by 1, M works 1-6, 6-11, 11-16 and 16-21 (the
    // call at 16 falls on duty).
    setRunLength(QStringLiteral("19"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(all_Shift[1]->model_ID, shiftNode->id);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 16.0f);
    // Off duty from 20 to 30: the call of 21 waits, through 30 itself.
    setRunLength(QStringLiteral("30"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(m.Operation_Num, 4);
    EXPECT_NE(m.status_ID, MachineStatus::Busy);
    // Back on duty after 30: the shifts' periodic system event (every 1.0) retries the call at 31;
    // M works 31-36, 36-41, 41-46 and 46-51, then waits through the next rest, 50 to 60.
    setRunLength(QStringLiteral("33"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 31.0f);
    setRunLength(QStringLiteral("59"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(m.Operation_Num, 8);
    EXPECT_NE(m.status_ID, MachineStatus::Busy);
    setRunLength(QStringLiteral("62"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 61.0f);
}

}  // namespace
}  // namespace kova::test
