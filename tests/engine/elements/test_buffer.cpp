// Buffers: the five dwell modes with their timed events, what a pull takes, timed exits with
// their destinations, rule events, path busy time and statistics rows.
#include "support.h"

#include "engine/elements/ElementHooks.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Drives buffers mostly by direct calls: a test sets simu_Clock, lets a part arrive and calls
// exit_Action or popup_Node itself. Calendar events are then not popped as they would be in a run,
// which matters wherever events are counted.
class Buffers : public ElementTest {
protected:
    // A part of the source's type appended to b by a mover at the current clock.
    PartPtr arrive(buffer& b, Part& src)
    {
        // The part is added before the input event runs, because action_on_Input takes no argument
        // and has to find the part in the buffer. The dwell counts from simu_Clock, so a test sets
        // the clock before calling this.
        PartPtr p = src.make_Part();
        b.add_Node(p);
        b.action_on_Input();
        return p;
    }
    // Makes the source on first use and answers the same one afterwards. Settings such as speed
    // must be changed before arrive(), since make_Part gives them to the new part.
    Part& src() { return source_ ? *source_ : *(source_ = &source(QStringLiteral("Src"))); }
    // Points to the element held in all_Part and does not own it.
    Part* source_ = nullptr;
};

// One row for each dwell mode: the event its arrival must put in the calendar, and when.
struct DwellCase {
    const char* name;
    BufferMode mode;
    EventClass eventClass;  // of the event scheduled on arrival, EventClass{} for none
    float eventTime;  // arrival 10, threshold 4
};
}  // namespace

TEST_F(Buffers, EachDwellModeSchedulesItsEvent)
{
    const DwellCase cases[] = {
        {"Default", BufferMode::Default, EventClass{}, 0.0f},
        {"Min", BufferMode::Min, EventClass::BufferMinDwell, 14.0f},
        {"Max", BufferMode::Max, EventClass::BufferExit, 14.0f},
        {"Path", BufferMode::Path, EventClass::BufferExit, 12.0f},  // speed 2
        {"Conveyor", BufferMode::Conveyor, EventClass{}, 0.0f},
    };
    for (const DwellCase& c : cases) {
        buffer& b = buf(QString::fromUtf8(c.name), c.mode, 10, QStringLiteral("4"));
        // Only the Path row depends on this: its threshold is a length, so the part needs 4 / 2 =
        // 2 and leaves at 10 + 2 = 12. Min and Max take the 4 as a time and give 14.
        src().speed = 2.0f;
        simu_Clock = 10.0f;
        PartPtr p = arrive(b, src());
        int found = 0;
        for (const EventRecord& e : calendar()) {
            // The calendar also keeps the events of the buffers from earlier rows, and other event
            // classes number their elements on their own, so both the element and the class must
            // match.
            if (e.element != b.bf_ID || (e.eventClass != EventClass::BufferExit && e.eventClass != EventClass::BufferMinDwell))
                continue;
            ++found;
            EXPECT_EQ(e.eventClass, c.eventClass) << c.name;
            EXPECT_EQ(e.time, c.eventTime) << c.name;
            // The event names its part by creating type and serial number, the same pair
            // exit_Action takes to find the part again.
            EXPECT_EQ(e.subKind, p->cre_ID) << c.name;
            EXPECT_EQ(e.extra, p->serial) << c.name;
        }
        // One event for the timed modes, none for Default and Conveyor. Without this count, a
        // missing event would pass unnoticed because the loop would compare nothing.
        EXPECT_EQ(found, c.eventClass != EventClass{} ? 1 : 0) << c.name;
        EXPECT_EQ(b.total_In, 1) << c.name;
        EXPECT_EQ(p->exit_ID, 0) << c.name;
        EXPECT_EQ(p->head_Pos, p->Length) << c.name;
    }
}

TEST_F(Buffers, MinDwellCountsOnlyPartsWhoseDwellIsOverAndItsEventOnlyMarks)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Min, 10, QStringLiteral("5"));
    simu_Clock = 0.0f;
    PartPtr first = arrive(b, src());
    simu_Clock = 3.0f;
    PartPtr second = arrive(b, src());
    simu_Clock = 4.0f;
    // The first part is due at 0 + 5 and the second at 3 + 5 = 8, so at 4 a pull finds none and
    // popup_Node answers null.
    EXPECT_EQ(b.Npop(), 0);
    EXPECT_EQ(b.popup_Node(), nullptr);
    simu_Clock = 5.0f;  // the first has waited its 5, before its class-4 event is handled
    EXPECT_EQ(b.Npop(), 1);
    // Handling the event sets the exit mark and moves nothing; the part stays until something
    // pulls it.
    EXPECT_EQ(b.exit_Action(first->cre_ID, first->serial), HandlerResult::Done);
    EXPECT_EQ(first->exit_ID, 1);
    EXPECT_EQ(b.Nparts(), 2);  // a Min buffer never pushes
    EXPECT_EQ(b.Nparts_exit(), 1);
    simu_Clock = 8.0f;
    EXPECT_EQ(b.Npop(), 2);
    EXPECT_EQ(b.popup_Node(), first);
    // A pull also makes the part the current one, and the next line shows that it is unlinked from
    // the list.
    EXPECT_EQ(cur_Part, first);
    EXPECT_EQ(first->NextNode, nullptr);
    // Its class-4 event stays and finds no part when it fires.
    EXPECT_EQ(countEvents(EventClass::BufferMinDwell, b.bf_ID), 2);
    // A part that has already gone answers Done, not Blocked, so the leftover event is dropped and
    // does not enter the retry list.
    EXPECT_EQ(b.exit_Action(first->cre_ID, first->serial), HandlerResult::Done);
}

TEST_F(Buffers, PullFromMaxWithdrawsThePendingExit)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("4"));
    PartPtr p = arrive(b, src());
    ASSERT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 1);
    // In Max mode the threshold is an upper limit: the part can be pulled at once, although its
    // exit is due only at 4.
    EXPECT_EQ(b.Npop(), 1);
    // Arbitrary marks that a pull must leave alone.
    b.dest_Type = 2;
    b.dest_Index = 7;
    EXPECT_EQ(b.popup_Node(), p);
    // The exit event has to go with the part, unlike the event of a Min buffer, which stays in the
    // calendar.
    EXPECT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 0);
    EXPECT_EQ(b.total_Out, 1);
    EXPECT_EQ(b.dest_Type, 2);  // a pull does not change the destination
}

TEST_F(Buffers, TimedExitShipsAndCountsTheShippedPart)
{
    // The threshold is an expression, evaluated on arrival: 2 * 2 gives an exit at 4.
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("2 * 2"));
    b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    // Set on the source before the part is made, so the part carries the rule. The count of 1
    // shows that it ran once on shipping.
    src().actOnExit0 = QStringLiteral("gone = gone + 1\r\n");
    arrive(b, src());
    runUntil(100.0f);
    EXPECT_EQ(b.Nparts(), 0);
    EXPECT_EQ(prt_Shipped[src().p_ID], 1);
    EXPECT_EQ(b.total_Out, 1);
    EXPECT_EQ(global("gone"), QStringLiteral("1"));
    // runUntil leaves the clock at the last event it handled, not at its limit of 100.
    EXPECT_EQ(simu_Clock, 4.0f);
}

TEST_F(Buffers, BlockedExitWaitsWithItsExitMarkAndIsRetried)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("1"));
    buffer& full = buf(QStringLiteral("Full"), BufferMode::Default, 1);
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_Full"));
    // Takes the single place by add_Node alone, without the input event. This is why total_In of
    // the full buffer is 1 at the end, for the moved part only.
    PartPtr blocker = std::make_shared<Part>();
    full.add_Node(blocker);
    PartPtr p = arrive(b, src());
    simu_Clock = 1.0f;
    // The failed push leaves the part in the buffer but keeps its exit mark set, so it still
    // counts as due to leave.
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Blocked);
    EXPECT_EQ(p->exit_ID, 1);
    EXPECT_EQ(b.Nparts(), 1);
    full.del_Node(blocker);
    simu_Clock = 2.0f;
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    EXPECT_EQ(full.tail_Node(), p);
    // The arrival time in the target is the time of the successful retry, 2, not the time 1 when
    // the exit fell due.
    EXPECT_EQ(p->arrive_T, 2.0f);
    EXPECT_EQ(full.total_In, 1);
}

TEST_F(Buffers, EmptyPushRuleOrWaitKeepsThePart)
{
    // The rule's length goes into the buffer name, so the two buffers get different names.
    for (const QString& rule : {QString(), pushTo(QStringLiteral("-2\\"))}) {
        buffer& b = buf(QStringLiteral("B") + QString::number(rule.size()), BufferMode::Max, 10, QStringLiteral("1"));
        b.pushStr0 = rule;
        PartPtr p = arrive(b, src());
        // Both an empty rule and the wait target answer Blocked, so the exit is tried again later
        // instead of being lost.
        EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Blocked);
        EXPECT_EQ(b.dest_Type, 0);
    }
}

TEST_F(Buffers, PushToItselfStartsANewDwell)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("3"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    PartPtr p = arrive(b, src());
    PartPtr q = arrive(b, src());
    simu_Clock = 3.0f;
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    EXPECT_EQ(b.tail_Node(), p);
    // The list starts with a head entry that is no part, so the first part is head->NextNode. The
    // part pushed back goes behind the one that was waiting after it.
    EXPECT_EQ(b.head->NextNode, q);
    // Two arrivals plus the part's own return make 3 in, against 1 out.
    EXPECT_EQ(b.total_In, 3);
    EXPECT_EQ(b.total_Out, 1);
    // The two arrivals scheduled one exit each, and the return adds a third for the new dwell. The
    // handled event is still there because exit_Action was called directly.
    EXPECT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 3);
}

TEST_F(Buffers, CapacityIsStrict)
{
    buffer& target = buf(QStringLiteral("T"), BufferMode::Default, 3);
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("0"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_T"));
    std::vector<HandlerResult> results;
    for (int i = 0; i < 4; ++i) {
        PartPtr p = arrive(b, src());
        results.push_back(b.exit_Action(p->cre_ID, p->serial));
    }
    using enum HandlerResult;
    // The target takes parts until it holds exactly its limit of 3, and the fourth is refused. The
    // refused part remains in the sending buffer.
    EXPECT_EQ(results, (std::vector<HandlerResult>{Done, Done, Done, Blocked}));
    EXPECT_EQ(target.Nparts(), 3);
}

TEST_F(Buffers, PushToMachineStartsItWithItsEvaluatedCycleTime)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("cycle * 2"), QStringLiteral("1"));
    // The cycle time is evaluated when the part starts the machine, so the variable must be set
    // before the push: 3.5 * 2 = 7.
    sc().executeStatement(QStringLiteral("cycle = 3.5"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("1"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_M"));
    m.actOnStartStr0 = QStringLiteral("started = started + 1\r\n");
    PartPtr p = arrive(b, src());
    simu_Clock = 1.0f;
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    // A push to a machine puts the part in the machine's input queue, and since one part is all it
    // needs, the machine starts within the same call.
    EXPECT_EQ(queue(m).tail_Node(), p);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.cycle_T, 7.0f);
    EXPECT_EQ(global("started"), QStringLiteral("1"));
    // The machine waited from 0 for its first part and works from 1, as a source's push counts.
    EXPECT_EQ(m.start_T, 1.0f);
    EXPECT_EQ(m.input_ID, 1);
    EXPECT_EQ(m.wait_T, 1.0f);
    // The clock goes forward only for the report and is put back to 1 afterwards, so that the
    // second part arrives at the time of the first push.
    simu_Clock = 5.0f;
    m.get_machineSta();
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 1), 20.0f);  // waited 1 of 5
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 2), 80.0f);  // working 4 of 5
    simu_Clock = 1.0f;
    int finishes = 0;
    for (const EventRecord& e : calendar())
        if (e.eventClass == EventClass::Machine && e.subKind == 3) {
            // Started at 1 with a cycle of 7, so the finish is due at 8, and it must be scheduled
            // once only.
            EXPECT_EQ(e.time, 8.0f);
            ++finishes;
        }
    EXPECT_EQ(finishes, 1);
    // A second part finds the queue full.
    PartPtr q = arrive(b, src());
    EXPECT_EQ(b.exit_Action(q->cre_ID, q->serial), HandlerResult::Blocked);
}

// A machine fed by a buffer's pushes, shipping its parts: its report counts the time between a
// part's end and the next push as waiting. Parts come at 1 and 10, 4 a part: at 12 it has waited
// 1 + (10 - 5) = 6 and worked 4 + 2 = 6 of 12.
TEST_F(Buffers, AMachineFedByPushesWaitsBetweenItsParts)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    m.pushStr0 = pushTo(QStringLiteral("-1\\"));  // ship
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("0"));
    // With a threshold of 0 a part is due as soon as it arrives, so the push can follow at the
    // same clock.
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_M"));
    simu_Clock = 1.0f;
    PartPtr p = arrive(b, src());
    ASSERT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    simu_Clock = 5.0f;
    // Called by hand at the time the cycle ends, 1 + 4. The part is shipped, which frees the queue
    // and sets the machine waiting from 5 on.
    ASSERT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    simu_Clock = 10.0f;
    PartPtr q = arrive(b, src());
    ASSERT_EQ(b.exit_Action(q->cre_ID, q->serial), HandlerResult::Done);
    simu_Clock = 12.0f;
    m.get_machineSta();
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 1), 50.0f);
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 2), 50.0f);
    EXPECT_FLOAT_EQ(sta_MacCell(n_staMacRow, 7), 1.0f);
}

TEST_F(Buffers, PushToMachineGroupTakesTheFirstWaitingMember)
{
    auto nodes = group(main(), QStringLiteral("G"), CreateKind::Machine, 3, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    // With the first member busy, the choice must pass on to the second; members are tried in
    // group order.
    all_Machine[nodes[0]->ele_ID]->status_ID = MachineStatus::Busy;
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("1"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"));
    PartPtr p = arrive(b, src());
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    // Destination type 2 goes with a machine, and the index is that member's own element number,
    // not its place in the group.
    EXPECT_EQ(b.dest_Type, 2);
    EXPECT_EQ(b.dest_Index, nodes[1]->ele_ID);
    // Every member busy: the part waits.
    for (auto& n : nodes)
        all_Machine[n->ele_ID]->status_ID = MachineStatus::Busy;
    PartPtr q = arrive(b, src());
    EXPECT_EQ(b.exit_Action(q->cre_ID, q->serial), HandlerResult::Blocked);
    // A blocked push clears the destination, so the one from the earlier part does not linger.
    EXPECT_EQ(b.dest_Type, 0);
}

TEST_F(Buffers, PushToBufferGroupFillsMembersInOrder)
{
    auto nodes = group(main(), QStringLiteral("G"), CreateKind::Buffer, 2, [](model& n) {
        create_BufferEle(n, BufferMode::Default, 2, QStringLiteral("0"), {}, {}, {});
    });
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("0"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"));
    std::vector<int> dest;
    for (int i = 0; i < 5; ++i) {
        PartPtr p = arrive(b, src());
        const HandlerResult r = b.exit_Action(p->cre_ID, p->serial);
        // The destination index means something only after a push that succeeded, so a blocked one
        // is recorded as -1.
        dest.push_back(r == HandlerResult::Done ? b.dest_Index : -1);
    }
    const int g1 = nodes[0]->ele_ID, g2 = nodes[1]->ele_ID;
    // A member is filled to its limit of 2 before the next is used, and the fifth part finds no
    // room.
    EXPECT_EQ(dest, (std::vector<int>{g1, g1, g2, g2, -1}));
}

TEST_F(Buffers, GroupMemberExpressions)
{
    auto nodes = group(main(), QStringLiteral("G"), CreateKind::Buffer, 3, [](model& n) {
        create_BufferEle(n, BufferMode::Default, 5, QStringLiteral("0"), {}, {}, {});
    });
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("0"));
    PartPtr p = arrive(b, src());
    // The member text is evaluated: 1 + 1 picks member 2, which is nodes[1] because member 1 is
    // the head node.
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("1+1"));
    EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    EXPECT_EQ(b.dest_Index, nodes[1]->ele_ID);

    PartPtr q = arrive(b, src());
    // The group has three members, so 4 names none. This is an error in the rule and answers Stop,
    // where a full member would answer Blocked.
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("4"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_G的push规则：成组元素MM_Model_G第4元素的设备未定义，请核查！"));
    EXPECT_EQ(b.exit_Action(q->cre_ID, q->serial), HandlerResult::Stop);
    EXPECT_EQ(test::desktop().messageCount(), 1);  // the member message alone
    EXPECT_EQ(q->NextNode, nullptr);
    // The first part has left and the refused one is still in the buffer, not lost with the
    // failure.
    EXPECT_EQ(b.Nparts(), 1);
}

TEST_F(Buffers, PushRuleFailuresStopTheRun)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("0"));
    make(main(), QStringLiteral("V"), CreateKind::Variable);
    struct Case {
        QString rule;
        // In order: member 0, a position without node, a name left untranslated, a rule that gives
        // no array, and a target that is a node but can hold no parts. The last has a message of
        // its own.
        QString message;
    } cases[] = {
        {pushToNode(QStringLiteral("MM_Model_B"), QStringLiteral("0")), QStringLiteral("元素：MM_Model_B push_to 规则语法错误，请核查: 错误描述")},
        {pushTo(QStringLiteral("99999\\")), QStringLiteral("元素：MM_Model_B push_to 规则语法错误，请核查: 错误描述")},
        {pushTo(QStringLiteral("MM_Model_Nothing")), QStringLiteral("元素：MM_Model_B push_to 规则语法错误，请核查: 错误描述")},
        {QStringLiteral("push_to = 5\r\n"), QStringLiteral("元素：MM_Model_B push_to 规则语法错误，请核查: 错误描述")},
        {pushToNode(QStringLiteral("MM_Model_V")), QString::number(0)},
    };
    // This message contains the buffer's element number, known only once the buffer exists, so it
    // is filled in after the table.
    cases[4].message = QStringLiteral("buffer id==") + QString::number(b.bf_ID) + QStringLiteral("push to 目标为非设备类型，请核查！");
    for (const Case& c : cases) {
        PartPtr p = arrive(b, src());
        b.pushStr0 = c.rule;
        test::desktop().expectMsgBoxContaining(c.message, vbOK);
        EXPECT_EQ(b.exit_Action(p->cre_ID, p->serial), HandlerResult::Stop) << c.rule.toStdString();
        // The failure is reported by the result alone and run_OK stays 1, so a caller must check
        // the Stop answer as well as the flag, as runUntil does.
        EXPECT_EQ(run_OK, 1);
    }
}

TEST_F(Buffers, ThresholdErrorUsesZeroAndStopsTheRun)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("undefinedFn(1)"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_B thre_T 规则语法错误，请核查: 错误描述"), vbOK);
    simu_Clock = 6.0f;
    arrive(b, src());
    EXPECT_EQ(run_OK, 0);
    // The exit is still scheduled, with a dwell of 0: 6 + 0 = 6. The run ends through run_OK, not
    // by leaving the event out.
    ASSERT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 1);
    EXPECT_EQ(calendar().back().time, 6.0f);
}

TEST_F(Buffers, RuleEventErrorsFollowTheMessagePattern)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 10, QStringLiteral("1"));
    b.actOnInputStr0 = QStringLiteral("a = 1\r\nb = 1 / 0\r\n");
    test::desktop().expectMsgBoxContaining(
        QStringLiteral("元素：MM_Model_B action_on_input 规则语法错误，请核查: 错误行号： 2  错误描述 "), vbOK);
    arrive(b, src());
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 0);  // the rest of the event is skipped
    // The part is counted before the input rule runs, so it stays counted although the rule
    // failed.
    EXPECT_EQ(b.total_In, 1);

    // Set back by hand, so that the 0 checked below comes from the output rule.
    run_OK = 1;
    b.actOnOutputStr0 = QStringLiteral("Err.Raise 11\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_B action_on_Output 规则语法错误，请核查: 错误行号： 1"),
                                           vbOK);
    // The pull still hands over the part when the output rule fails; only the run is stopped.
    EXPECT_NE(b.popup_Node(), nullptr);
    EXPECT_EQ(run_OK, 0);
    EXPECT_TRUE(test::desktop().lastMessage()->prompt.contains(QStringLiteral(" 错误编号：11")));
}

TEST_F(Buffers, ZeroSpeedIntoAPathIsRefused)
{
    buffer& b = buf(QStringLiteral("P"), BufferMode::Path, 10, QStringLiteral("5"));
    src().name = QStringLiteral("Car");
    // Travel time in a Path buffer is the length divided by the speed, so a speed of 0 has no
    // result. The part is refused before it is counted or given an exit event.
    src().speed = 0.0f;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：Car当前速度为0, 非法请核查!"));
    arrive(b, src());
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(b.total_In, 0);
    EXPECT_EQ(countEvents(EventClass::BufferExit, b.bf_ID), 0);
}

TEST_F(Buffers, VehicleAddsItsStartDelayOnceAndTravelsLoadedWhileCarrying)
{
    buffer& b = buf(QStringLiteral("P"), BufferMode::Path, 10, QStringLiteral("12"));
    Part& car = src();
    car.used_ID = PartRole::Vehicle;
    car.unload_Speed = 4.0f;
    car.loaded_Speed = 2.0f;
    car.start_Delay = 1.0f;
    PartPtr v = car.make_Part();
    // The assembly number ties a vehicle to its load: parts with the same number elsewhere count
    // as carried. None exist yet, so the first trip uses the unloaded speed.
    v->ass_ID = 9;
    b.add_Node(v);
    b.action_on_Input();
    EXPECT_EQ(calendar().back().time, 4.0f);  // 12 / 4 + 1
    // The mark stays on the part, which is how the second trip knows that the delay has been
    // spent.
    EXPECT_EQ(v->start_DelayID, 1);
    auto carried = std::make_shared<Part>();
    carried->ass_ID = 9;
    // A part with the vehicle's number 9 now sits in another buffer, so the vehicle counts as
    // loaded and travels at 2 instead of 4.
    all_Buffer[4]->add_Node(carried);
    b.del_Node(v);
    b.add_Node(v);
    b.action_on_Input();
    EXPECT_EQ(calendar().back().time, 6.0f);  // 12 / 2, no delay again
}

TEST_F(Buffers, PathEndCountsTravelledParts)
{
    buffer& b = buf(QStringLiteral("P"), BufferMode::Path, 10, QStringLiteral("10"));
    src().speed = 2.0f;
    arrive(b, src());
    simu_Clock = 3.0f;
    arrive(b, src());
    simu_Clock = 5.0f;
    // At speed 2 the length of 10 takes 5: the first part, from 0, is at the end now, while the
    // second, from 3, gets there at 8.
    EXPECT_EQ(b.NParts_END(), 1);
    buffer& c = buf(QStringLiteral("C"), BufferMode::Conveyor, 10, QStringLiteral("10"));
    PartPtr p = arrive(c, src());
    EXPECT_EQ(c.NParts_END(), 0);
    // A Conveyor goes by this mark on the part and not by elapsed time, so the count changes
    // without moving the clock.
    p->arrive_END = 1;
    EXPECT_EQ(c.NParts_END(), 1);
    EXPECT_EQ(buf(QStringLiteral("D"), BufferMode::Default, 10).NParts_END(), 0);
}

TEST_F(Buffers, PathBusyTimeClosesWhenTheLastPartLeavesByPullOrExit)
{
    // The threshold of 100 keeps the scheduled exits far away; the test calls them itself at 5 and
    // 7.
    buffer& b = buf(QStringLiteral("P"), BufferMode::Max, 10, QStringLiteral("100"));
    b.used_ID = BufferRole::PathPath;
    b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    // Two overlapping parts, the last leaving by a timed exit: one period 0..7.
    PartPtr a = arrive(b, src());
    simu_Clock = 2.0f;
    PartPtr c = arrive(b, src());
    simu_Clock = 5.0f;
    b.exit_Action(a->cre_ID, a->serial);
    // The second part is still inside, so the busy period is open and nothing has been added yet.
    EXPECT_EQ(b.work_T, 0.0f);
    simu_Clock = 7.0f;
    b.exit_Action(c->cre_ID, c->serial);
    EXPECT_EQ(b.work_T, 7.0f);
    // A period ended by a pull counts as well: 10..13.
    simu_Clock = 10.0f;
    arrive(b, src());
    simu_Clock = 13.0f;
    EXPECT_NE(b.popup_Node(), nullptr);
    // The new period adds 13 - 10 = 3 to the earlier 7. The empty time from 7 to 10 does not
    // count.
    EXPECT_EQ(b.work_T, 10.0f);
}

TEST_F(Buffers, ReleasedPartsAreCountedLessTheCarrier)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    b.total_In = 5;
    b.release_Part(3);
    // The input count changes by the parts released less one for the carrier. With none found for
    // number 3, that is 5 + 0 - 1 = 4.
    EXPECT_EQ(b.total_In, 4);
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_shared<Part>();
        p->ass_ID = 3;
        all_Buffer[5]->add_Node(p);
    }
    auto other = std::make_shared<Part>();
    other->ass_ID = 4;
    all_Buffer[5]->add_Node(other);
    // Now two parts match: both move here from buffer 5, the one numbered 4 stays behind, and the
    // count becomes 4 + 2 - 1 = 5.
    b.release_Part(3);
    EXPECT_EQ(b.Nparts(), 2);
    EXPECT_EQ(all_Buffer[5]->Nparts(), 1);
    EXPECT_EQ(b.total_In, 5);
}

TEST_F(Buffers, StatisticsRowsByPartTypeInOrderOfFirstOccurrence)
{
    buffer& empty = buf(QStringLiteral("E"), BufferMode::Default, 10);
    empty.get_bufferSta();
    // An empty buffer still takes one row, with 0 as its number of part types.
    EXPECT_EQ(n_staRow, 1);
    EXPECT_EQ(sta_Cell(1, 1), QStringLiteral("MM_Model_E"));
    EXPECT_EQ(sta_Cell(1, 5), QStringLiteral("0"));
    EXPECT_EQ(sta_itemLines[1], 1);

    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& a = source(QStringLiteral("A"));
    Part& c = source(QStringLiteral("C"));
    for (Part* s : {&a, &c, &a})
        arrive(b, *s);
    // Set apart from the 3 arrivals, so the columns for parts in and parts out cannot be confused.
    b.total_Out = 4;
    b.get_bufferSta();
    // One row for the empty buffer and one for each of the two types here. The type seen first
    // shares the row with the buffer's name and totals; the next type gets a row below.
    EXPECT_EQ(n_staRow, 3);
    EXPECT_EQ(n_staItem, 2);
    EXPECT_EQ(sta_itemLines[2], 2);
    EXPECT_EQ(sta_Cell(2, 1), QStringLiteral("MM_Model_B"));
    EXPECT_EQ(sta_Cell(2, 2), QStringLiteral("3"));
    EXPECT_EQ(sta_Cell(2, 3), QStringLiteral("4"));
    EXPECT_EQ(sta_Cell(2, 4), QStringLiteral("3"));
    EXPECT_EQ(sta_Cell(2, 5), QStringLiteral("2"));
    EXPECT_EQ(sta_Cell(2, 6), QStringLiteral("A"));
    EXPECT_EQ(sta_Cell(2, 7), QStringLiteral("2"));
    EXPECT_EQ(sta_Cell(3, 6), QStringLiteral("C"));
    EXPECT_EQ(sta_Cell(3, 7), QStringLiteral("1"));
    // The second argument limits the search to that many entries of the type list. C is the second
    // type, so it is found among 2 entries and not among 1.
    EXPECT_EQ(find_inList(c.p_ID, 2), 1);
    EXPECT_EQ(find_inList(c.p_ID, 1), 0);
}

TEST_F(Buffers, StatisticsNeverPassTheTable)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& a = source(QStringLiteral("A"));
    Part& c = source(QStringLiteral("C"));
    arrive(b, a);
    arrive(b, c);
    n_staRow = kStaRows - 1;  // room for one row, two needed
    test::desktop().expectMsgBoxContaining(QStringLiteral("统计表行数已达上限1000行"), vbOK);
    b.get_bufferSta();
    b.get_bufferSta();  // told once
    // The rows are not written in part: with room for one of two, the row count stays where it
    // was.
    EXPECT_EQ(n_staRow, kStaRows - 1);
    EXPECT_EQ(run_OK, 1);  // a report leaves a run alone
    // While this object lives, the same shortage is told again and stops the run, where a plain
    // report only gives the message.
    const StaWholeTable whole;
    test::desktop().expectMsgBoxContaining(QStringLiteral("统计表行数已达上限1000行"), vbOK);
    b.get_bufferSta();
    EXPECT_EQ(run_OK, 0);
}

TEST_F(Buffers, CopyTakesSettingsAndTypedRulesOnly)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Max, 7, QStringLiteral("3"));
    b.pushStr = QStringLiteral("push_to(ship)");
    b.pushStr0 = QStringLiteral("x");
    b.used_ID = BufferRole::PathPath;
    b.total_In = 4;
    // A fresh buffer, so empty or zero fields afterwards show what the copy leaves out: the
    // runnable rule, the role and the counts. The typed rule text is copied.
    buffer t;
    b.copy_Data(t);
    EXPECT_EQ(t.bf_Type, BufferMode::Max);
    EXPECT_EQ(t.num_limit, 7);
    EXPECT_EQ(t.thre_T, QStringLiteral("3"));
    EXPECT_EQ(t.pushStr, b.pushStr);
    EXPECT_TRUE(t.pushStr0.isEmpty());
    EXPECT_EQ(t.used_ID, 0);
    EXPECT_EQ(t.total_In, 0);
}

TEST_F(Buffers, InputQueueExitMovesNothing)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    PartPtr p = src().make_Part();
    queue(m).add_Node(p);
    // Emptied first, so that the current part checked below must have been set by exit_Action.
    cur_Part.reset();
    EXPECT_EQ(queue(m).exit_Action(p->cre_ID, p->serial), HandlerResult::Done);
    EXPECT_EQ(cur_Part, p);
    // The input queue answers Done yet keeps the part, which can still be taken from it.
    EXPECT_EQ(queue(m).Nparts(), 1);
    EXPECT_EQ(queue(m).Npop(), 1);
}

TEST_F(Buffers, MoreThanFiveHundredPartTypesAreListedUpToTheLimit)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 1000);
    // One type more than the list holds, numbered from 10. Adding the parts directly leaves out
    // their input events, which the report does not need.
    for (int i = 0; i < kStaTypes + 1; ++i) {
        auto p = std::make_shared<Part>();
        p->cre_ID = 10 + i;
        b.add_Node(p);
    }
    test::desktop().expectMsgBoxContaining(QStringLiteral("中零件类型超过500种，统计只列出前500种"), vbOK);
    b.get_bufferSta();
    EXPECT_EQ(n_staRow, kStaTypes);
    EXPECT_EQ(sta_Cell(1, 5), QStringLiteral("500"));
    // The list counts from 1, so its last entry is the 500th type, 10 + 500 - 1 = 509. Type 510 is
    // the one left out.
    EXPECT_EQ(sta_typeList[kStaTypes], 10 + kStaTypes - 1);
    EXPECT_EQ(run_OK, 1);  // a report leaves a run alone
}
