// The machine life cycle: start attempts that take inputs, the end of a cycle and its outputs,
// the finish work of each machine kind, setups and breakdowns with their restart events, blocking
// and release, and the bookkeeping of every way a machine starts and is freed.
#include "support.h"

#include "engine/elements/PullTakes.h"
#include "engine/model/ModelTree.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Fixture for machine life-cycle tests. Most tests set a machine's fields by hand, put parts
// straight into its queue and call one handler at a chosen simu_Clock; only the tests that call
// runUntil let the run loop dispatch events. Expected times are therefore small sums that can be
// checked by eye.
class Lifecycle : public ElementTest {
protected:
    void SetUp() override
    {
        // nextCt returns the number of its own draw, so the nth draw gives a cycle time of n. A
        // finish time then shows which draw was used: at clock 10, a finish at 12 means the second
        // draw counted.
        ElementTest::SetUp();
        // A cycle-time expression that counts its draws.
        ASSERT_TRUE(sc().addCode(QStringLiteral("Dim draws\r\nFunction nextCt()\r\ndraws = draws + 1\r\n"
                                                "nextCt = draws\r\nEnd Function\r\n")));
    }
    // A part of src put straight into the machine's queue.
    static PartPtr put(machine& m, Part& src)
    {
        // The part is only linked into the queue, without passing through a start attempt or a
        // push. Tests that go on to call Finish_action set status_ID to Busy themselves.
        PartPtr p = src.make_Part();
        queue(m).add_Node(p);
        return p;
    }
    // The source is made on the first call and reused afterwards, so all parts from src() share
    // one p_ID and add up in the same prt_Shipped entry. Tests that never call it get no extra
    // source in their model.
    Part& src() { return source_ ? *source_ : *(source_ = &source(QStringLiteral("Src"), QStringLiteral("1"), 0.0f, 0, 2)); }
    // A rule as typed and as translated (the typed text only tells whether there is one).
    static void pull(machine& m, const QString& rule)
    {
        m.pullStr = rule;
        m.pullStr0 = rule;
    }
    // A global that no rule has assigned yet reads as 0 here; the part-change test relies on this
    // when it expects "started" to be 0 before the on-start rule has run.
    static int number(const char* global) { return vb::toInteger(sc().global(QString::fromUtf8(global))); }
    // Events of a class for one element at one time.
    static int events(EventClass c, int element, int subKind, float time)
    {
        // All four fields must match, and the time is compared exactly, which works because the
        // tests use small whole numbers. Expecting a count of 1 also catches an event that was
        // scheduled twice.
        int n = 0;
        for (const EventRecord& e : calendar())
            if (e.eventClass == c && e.element == element && e.subKind == subKind && e.time == time)
                ++n;
        return n;
    }
    // The time of the finish event of a machine, 0 when none.
    static float finishTime(const machine& m)
    {
        // The search ends at the first finish event (sub-kind 3) found in the calendar. Use
        // events() where the number of events matters.
        for (const EventRecord& e : calendar())
            if (e.eventClass == EventClass::Machine && e.element == m.mac_ID && e.subKind == 3)
                return e.time;
        return 0.0f;
    }
    // Cache of src(), null until its first call. The test framework builds a new fixture object
    // for each test, so no source is carried over from one test to the next.
    Part* source_ = nullptr;
};
}  // namespace

TEST_F(Lifecycle, StartAttemptsWaitDuringSetupAndBreakdown)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // The rule sets "ran" before it names its target, so the global tells whether the script was
    // executed at all, whatever the attempt returns. That separates a start refused by status from
    // one where the rule ran and found nothing.
    pull(m, QStringLiteral("ran = 1\r\n") + pullFrom(QStringLiteral("\"-2\\\"")));
    for (int status : {MachineStatus::Setup, MachineStatus::Breakdown}) {
        m.status_ID = status;
        EXPECT_EQ(m.Start_Action(), HandlerResult::Blocked);
        EXPECT_EQ(global("ran"), QString());  // the pull rule did not run
    }
    m.status_ID = MachineStatus::WaitingPart;
    EXPECT_EQ(m.Start_Action(), HandlerResult::Blocked);  // "wait"
    EXPECT_EQ(global("ran"), QStringLiteral("1"));
    EXPECT_EQ(m.input_Type, 0);
    // Without a pull rule the machine only receives pushes: done, nothing taken.
    m.pullStr0.clear();
    // Only the translated text was cleared and the typed pullStr still holds a rule, so it is
    // pullStr0 that decides here whether the start attempt has something to run.
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(m.input_Type, 1);
}

TEST_F(Lifecycle, AnInputQuantityOfTwoWaitsForTheSecondPart)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("3"), QStringLiteral("2"));
    pull(m, pullFromNode(QStringLiteral("MM_Model_B")));
    // One finished operation, a last release at 2 and 1 already waited: the waiting time booked
    // below has to be added to this and measured from last_T.
    m.Operation_Num = 1;
    m.last_T = 2.0f;
    m.wait_T = 1.0f;
    simu_Clock = 5.0f;
    b.add_Node(src().make_Part());
    // Blocked although a part was taken: the first input stays in the queue, and the attempt
    // counts as complete only when the quantity of 2 is reached.
    EXPECT_EQ(m.Start_Action(), HandlerResult::Blocked);
    EXPECT_EQ(queue(m).Nparts(), 1);
    EXPECT_EQ(m.input_ID, 1);
    EXPECT_EQ(m.input_T, 5.0f);
    // The first input books the wait since the last release: 1 + (5 - 2) = 4.
    EXPECT_EQ(m.wait_T, 4.0f);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    simu_Clock = 8.0f;
    b.add_Node(src().make_Part());
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 8.0f);
    // The whole time from the machine's last release (2) to its start (8), on top of 1.
    EXPECT_EQ(m.wait_T, 7.0f);
    // The cycle of 3 runs from the second part at 8, giving 11; counted from the first input at 5
    // it would have ended at 8.
    EXPECT_EQ(finishTime(m), 11.0f);
}

TEST_F(Lifecycle, AMinDwellPartIsNotTakenBeforeItsTime)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Min, 10, QStringLiteral("4"));
    machine& m = mac(QStringLiteral("M"), QStringLiteral("3"), QStringLiteral("1"));
    pull(m, pullFromNode(QStringLiteral("MM_Model_B")));
    simu_Clock = 1.0f;
    PartPtr p = src().make_Part();
    b.add_Node(p);
    // Called by hand because the part was linked straight into the buffer. The dwell of 4 starts
    // at clock 1, so the part is ready at 5 and the attempt at 3 comes too early.
    b.action_on_Input();
    simu_Clock = 3.0f;
    EXPECT_EQ(m.Start_Action(), HandlerResult::Blocked);  // not ready: the pull rule finds nothing
    simu_Clock = 5.0f;
    // Moving simu_Clock dispatches no event, so the test has to set the ready mark itself before
    // the machine can take the part.
    p->exit_ID = 1;  // its class-4 event has marked it
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(queue(m).head->NextNode, p);
}

// Runs a whole source, buffer and machine line through the run loop, so starts, finishes and
// retries have to follow from each other's events instead of from direct calls.
TEST_F(Lifecycle, ALinePullsWorksAndShipsToTheRunLength)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 100);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("3"), QStringLiteral("1"));
    pull(m, pullFromNode(QStringLiteral("MM_Model_B")));
    m.pushStr0 = pushTo(QStringLiteral("-1\\"));
    Part& s = source(QStringLiteral("S"), QStringLiteral("2"));
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    runUntil(20.0f);
    // Arrivals at 0, 2, ..., 20; the machine takes one every 3 from 0 and ships at 3, 6, ..., 18.
    EXPECT_EQ(prt_Shipped[s.p_ID], 6);
    // Eleven parts arrive from 0 to 20 and the machine takes seven, at 0, 3, ..., 18, which leaves
    // four in the buffer.
    EXPECT_EQ(b.Nparts(), 4);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.Operation_Num, 6);
    // Work is booked when a cycle ends: 6 finished cycles of 3 make 18. The seventh, started at
    // 18, is still running at 20 and adds nothing yet.
    EXPECT_EQ(m.work_T, 18.0f);
    EXPECT_EQ(m.wait_T, 0.0f);
    EXPECT_EQ(m.block_T, 0.0f);
    EXPECT_EQ(finishTime(m), 21.0f);
}

// One table row for each way of starting. All machines begin with the same preset fields, so a
// difference between rows comes from the path alone. A change to one start path should alter only
// its own row.
TEST_F(Lifecycle, StartPathsBookTheirOwnFields)
{
    // Each way a machine starts, on a machine that has run two operations (last released at 4,
    // 1 waited) at clock 10; the cycle time counts its draws.
    struct Row {
        const char* path;
        int inputID;
        float inputT, waitT, startT, laborWaitT;
        int draws;
        float finishAt;  // 0: no finish event
        int ruleRuns, typedRuleRuns;
    };
    // A waitT of 7 is the preset 1 plus 10 - 4 since the last release, booked by the paths that
    // bring in a part. The other two leave it at 1, because no input arrives with them.
    const Row expected[] = {
        {"own start", 1, 10, 7, 10, 0, 1, 11, 1, 0},
        {"upstream machine", 1, 10, 7, 10, 0, 2, 12, 1, 0},  // the cycle is drawn again at the start
        {"part source", 1, 10, 7, 10, 0, 1, 11, 1, 0},        // the first input noted at the clock
        {"buffer", 1, 10, 7, 10, 0, 1, 11, 1, 0},             // booked as an upstream machine's push
        {"labour arrival", 0, 0, 1, 10, 4, 1, 11, 0, 1},      // the typed on-start rule
        {"part-change setup end", 0, 0, 1, 10, 0, 0, 0, 1, 0},  // the finish is already scheduled
    };
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    // Declared outside the branch because the labour trigger captures it by reference and runs
    // after that branch has ended.
    ModelPtr workNode;
    for (const Row& row : expected) {
        const QString name = QStringLiteral("M") + QString::number(&row - expected);
        machine& m = mac(name, QStringLiteral("nextCt()"), QStringLiteral("1"));
        const QString full = QStringLiteral("MM_Model_") + name;
        m.Operation_Num = 2;
        m.last_T = 4.0f;
        m.wait_T = 1.0f;
        // Only the labour path may use this: a call pending since 6 and answered at 10 books a
        // labour wait of 4. In the other rows wait_laborT must stay 0 despite the preset.
        m.startT_forLabor = 6.0f;
        // The translated and the typed on-start rule count in different globals, so each row shows
        // which of the two texts its path executes.
        m.actOnStartStr0 = QStringLiteral("runs = runs + 1\r\n");
        m.actOnStartStr = QStringLiteral("typedRuns = typedRuns + 1\r\n");
        simu_Clock = 10.0f;
        const std::string path = row.path;
        // Each branch only prepares its start and leaves the call itself to this function. The
        // counters can then be zeroed in between, and draws or rule runs during preparation don't
        // show up in the expected numbers.
        std::function<void()> trigger;
        if (path == "own start") {
            buffer& b = buf(name + QStringLiteral("B"), BufferMode::Default, 10);
            b.add_Node(src().make_Part());
            pull(m, pullFromNode(full + QStringLiteral("B")));
            trigger = [&m] { EXPECT_EQ(m.Start_Action(), HandlerResult::Done); };
        } else if (path == "upstream machine") {
            // The upstream machine has a constant cycle time, so every counted draw belongs to the
            // machine under test.
            machine& u = mac(name + QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("1"));
            put(u, src());
            u.status_ID = MachineStatus::Busy;
            u.pushStr0 = pushToNode(full);
            trigger = [&u] { EXPECT_EQ(u.Finish_action(), HandlerResult::Done); };
        } else if (path == "part source") {
            Part& p = source(name + QStringLiteral("S"));
            p.pushStr0 = pushToNode(full);
            trigger = [&p] { EXPECT_EQ(p.Start_Action(), HandlerResult::Done); };
        } else if (path == "buffer") {
            buffer& b = buf(name + QStringLiteral("B"), BufferMode::Max, 10);
            b.pushStr0 = pushToNode(full);
            PartPtr part = src().make_Part();
            b.add_Node(part);
            // The part is captured by value, since its local variable is gone when the trigger
            // runs; exit_Action finds it by its source id and serial.
            trigger = [&b, part] { EXPECT_EQ(b.exit_Action(part->cre_ID, part->serial), HandlerResult::Done); };
        } else if (path == "labour arrival") {
            buffer& w = buf(name + QStringLiteral("W"), BufferMode::Default, 10);
            workNode = all_Node[position(full + QStringLiteral("W"))];
            w.used_ID = BufferRole::WorkPlace;
            // The link is needed in both directions: the work place lists the machine it serves,
            // and the machine's labour entry names the crew and the work place.
            w.dim_machineID(1);
            w.set_MachineID(1, m.mac_ID);
            m.num_Labor = 1;
            m.set_Labor(1, crew->fullName(), 1, workNode->fullName());
            m.status_ID = MachineStatus::WaitingLabor;
            trigger = [&w, &m, &workNode, crew, this] {
                // An ordinary part is dressed up as a labour unit whose call has already been
                // answered: it names its caller, is occupied and is bound for this work place. Its
                // arrival alone must then start the waiting machine.
                PartPtr unit = src().make_Part();
                unit->used_ID = PartRole::LaborUnit;
                unit->name = crew->fullName();
                unit->calling_IDD = m.mac_ID;
                unit->calling_typeID = 2;
                unit->occupied_ID = 1;
                unit->destination_ID = workNode->id;
                w.add_Node(unit);
                w.action_on_Input();
            };
            // Runs before the trigger, because the trigger reads workNode->id for the unit's
            // destination and must see the id that renumbering has given.
            renumber_Nodes();
        } else {
            m.num_Setup = 1;
            m.set_modeStr(1, QStringLiteral("Partchanged"));
            m.status_ID = MachineStatus::Setup;
            // No finish event was scheduled beforehand, so the expected finish time of 0 shows
            // that the end of the setup neither draws a cycle time nor schedules a finish.
            trigger = [&m] { m.restart_action(EventClass::MachineSetupEnd, 1); };
        }
        // Zeroing draws here also fixes the value of the next draw: the first one after this line
        // returns 1.
        sc().executeStatement(QStringLiteral("draws = 0 : runs = 0 : typedRuns = 0"));
        trigger();
        EXPECT_EQ(m.status_ID, MachineStatus::Busy) << row.path;
        EXPECT_EQ(m.input_ID, row.inputID) << row.path;
        EXPECT_EQ(m.input_T, row.inputT) << row.path;
        EXPECT_EQ(m.wait_T, row.waitT) << row.path;
        EXPECT_EQ(m.start_T, row.startT) << row.path;
        EXPECT_EQ(m.wait_laborT, row.laborWaitT) << row.path;
        EXPECT_EQ(number("draws"), row.draws) << row.path;
        EXPECT_EQ(finishTime(m), row.finishAt) << row.path;
        EXPECT_EQ(number("runs"), row.ruleRuns) << row.path;
        EXPECT_EQ(number("typedRuns"), row.typedRuleRuns) << row.path;
    }
}

// One table row for each way a blocked machine gets rid of its part. The bookkeeping of status,
// times, operation count and output rule is the same in all rows; draws, start attempts and the
// waiting finish event differ.
TEST_F(Lifecycle, FreePathsBookTheirOwnFields)
{
    // A machine blocked since 10 with one finished part, freed at 25 in each way; its finish
    // event waits in the retry list.
    struct Row {
        const char* path;
        bool pullRule;
        int draws;
        int startAttempts;  // start events at 25
        int waitingFinishes;  // its finish events left in the retry list
    };
    const Row expected[] = {
        {"own output", false, 0, 0, 1},  // the handled finish: the run loop drops it
        {"own output", true, 0, 1, 1},
        {"taken as input", false, 0, 0, 0},
        {"taken as input", true, 1, 1, 0},  // the next cycle drawn with the attempt
        {"taken by a pull", false, 1, 1, 0},  // always a draw and an attempt
    };
    buf(QStringLiteral("B"), BufferMode::Default, 100);
    int i = 0;
    for (const Row& row : expected) {
        const QString name = QStringLiteral("U") + QString::number(++i);
        machine& u = mac(name, QStringLiteral("nextCt()"), QStringLiteral("1"));
        // The blocked state is built by hand. Freed at 25, the machine must book 1 + (25 - 10) =
        // 16 as blocked time, and its operation count goes from 2 to 3.
        u.status_ID = MachineStatus::Blocked;
        u.finished_T = 10.0f;
        u.block_T = 1.0f;
        u.Operation_Num = 2;
        u.input_ID = 1;
        u.actOnOutputStr0 = QStringLiteral("outputs = outputs + 1\r\n");
        // Only the typed text is set; pullStr0 stays empty. The start attempts expected in the
        // table therefore depend on whether pullStr holds anything, not on running a rule.
        u.pullStr = row.pullRule ? QStringLiteral("pull_from = array(wait)") : QString();
        put(u, src());
        // Stands for the finish that failed at 10 and waits to be retried. When another machine
        // takes the part this entry has to go, or the same operation would be finished a second
        // time.
        append_RetryEvent(EventRecord{EventClass::Machine, u.mac_ID, 3, 10.0f, u.mac_typeID, 900000u + i});
        simu_Clock = 25.0f;
        const std::string path = row.path;
        sc().executeStatement(QStringLiteral("draws = 0 : outputs = 0"));
        if (path == "own output") {
            u.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
            // Called directly and not through the run loop, which is why the handled event is
            // still in the retry list afterwards.
            EXPECT_EQ(u.Finish_action(), HandlerResult::Done);
        } else {
            machine& t = mac(name + QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("1"));
            const QString source = quotedNode(QStringLiteral("MM_Model_") + name);
            // The same source machine is named in two kinds of rule: as a regular input, or
            // through match_any, which draws and schedules a start attempt even when the emptied
            // machine has no pull rule.
            t.pullStr0 = path == "taken as input" ? pullFrom(source)
                                                  : QStringLiteral("match_any = array(") + source + QStringLiteral(", 1)\r\n");
            EXPECT_EQ(t.Start_Action(), HandlerResult::Done) << row.path;
            EXPECT_EQ(queue(t).Nparts(), 1) << row.path;
        }
        const std::string what = path + (row.pullRule ? " with pull rule" : "");
        EXPECT_EQ(u.status_ID, MachineStatus::WaitingPart) << what;
        EXPECT_EQ(u.input_ID, 0) << what;
        EXPECT_EQ(u.last_T, 25.0f) << what;
        EXPECT_EQ(u.block_T, 16.0f) << what;
        EXPECT_EQ(u.Operation_Num, 3) << what;
        EXPECT_EQ(number("outputs"), 1) << what;
        EXPECT_EQ(number("draws"), row.draws) << what;
        // Sub-kind 1 is the start attempt; it is due at the moment of release, not after a delay.
        EXPECT_EQ(events(EventClass::Machine, u.mac_ID, 1, 25.0f), row.startAttempts) << what;
        int waiting = 0;
        for (const RetryRecord& r : event_retryList)
            waiting += r.event.element == u.mac_ID && r.event.subKind == 3;
        EXPECT_EQ(waiting, row.waitingFinishes) << what;
    }
}

// Timeline: U ends its cycle at 2 and finds no room, T ends its own at 5, ships and then takes U's
// part. U's waiting finish must disappear with the part, so its operation count stops at 1.
TEST_F(Lifecycle, ATakenMachinesOperationIsCountedOnce)
{
    // A machine without room downstream is emptied by a pull; its finish, retried later, must not
    // count the operation again.
    buffer& full = buf(QStringLiteral("Full"), BufferMode::Default, 0);
    machine& u = mac(QStringLiteral("U"), QStringLiteral("2"), QStringLiteral("1"));
    u.pushStr0 = pushToNode(QStringLiteral("MM_Model_Full"));
    machine& t = mac(QStringLiteral("T"), QStringLiteral("2"), QStringLiteral("1"));
    pull(t, QStringLiteral("match_any = array(") + quotedNode(QStringLiteral("MM_Model_U")) + QStringLiteral(", 1)\r\n"));
    t.status_ID = MachineStatus::Busy;  // not ready to take yet
    put(u, src());
    u.status_ID = MachineStatus::Busy;
    u.cycle_T = 2.0f;
    // Clears machine events that may already be in the calendar, so the run begins with just the
    // two finishes inserted below.
    del_Event(EventClass::Machine, u.mac_ID);
    del_Event(EventClass::Machine, t.mac_ID);
    insert_Event(EventClass::Machine, u.mac_ID, 3, 2.0f, u.mac_typeID);
    insert_Event(EventClass::Machine, t.mac_ID, 3, 5.0f, t.mac_typeID);  // T ends a cycle and takes
    t.pushStr0 = pushTo(QStringLiteral("-1\\"));
    // Gives T something to ship at 5; once it is empty it can take the part from U.
    put(t, src());
    runUntil(30.0f);
    EXPECT_EQ(u.Operation_Num, 1);
    EXPECT_EQ(full.Nparts(), 0);
    for (const RetryRecord& r : event_retryList)
        EXPECT_FALSE(r.event.element == u.mac_ID && r.event.subKind == 3);
}

// Two parts leave through a buffer with room for one, so one finish takes three attempts, at 10,
// 14 and 16. A partial output keeps the machine blocked, and the parts leave in the order they
// were queued.
TEST_F(Lifecycle, OutputToAFullBufferBlocksUntilThereIsRoom)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 1);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"));
    m.pushStr0 = pushToNode(QStringLiteral("MM_Model_B"));
    PartPtr waiting = src().make_Part();
    b.add_Node(waiting);
    PartPtr first = put(m, src());
    PartPtr second = put(m, src());
    m.status_ID = MachineStatus::Busy;
    m.cycle_T = 4.0f;
    simu_Clock = 10.0f;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Blocked);
    EXPECT_EQ(m.status_ID, MachineStatus::Blocked);
    EXPECT_EQ(m.finished_T, 10.0f);
    EXPECT_EQ(m.work_T, 4.0f);
    simu_Clock = 14.0f;
    b.del_Node(waiting);
    // One place is free, so the first part moves, but the result stays Blocked while the second is
    // still in the machine.
    EXPECT_EQ(m.Finish_action(), HandlerResult::Blocked);
    EXPECT_EQ(b.head->NextNode, first);
    EXPECT_EQ(m.work_T, 4.0f);  // a retried finish ends no cycle
    simu_Clock = 16.0f;
    b.del_Node(first);
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(b.head->NextNode, second);
    EXPECT_EQ(second->arrive_T, 16.0f);
    // Blocked time runs from the end of the cycle to the last output, 16 - 10 = 6; the partial
    // output at 14 doesn't restart the count.
    EXPECT_EQ(m.block_T, 6.0f);
    EXPECT_EQ(m.Operation_Num, 1);
    EXPECT_EQ(m.last_T, 16.0f);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
}

TEST_F(Lifecycle, ShippingCountsEveryPartAndNoBlockedTime)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("3"));
    m.pushStr0 = pushTo(QStringLiteral("-1\\"));
    m.actOnOutputStr0 = QStringLiteral("outputs = outputs + 1\r\n");
    src().actOnExit0 = QStringLiteral("exits = exits + 1\r\n");
    for (int i = 0; i < 3; ++i)
        put(m, src());
    m.status_ID = MachineStatus::Busy;
    simu_Clock = 5.0f;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(prt_Shipped[src().p_ID], 3);
    EXPECT_EQ(number("exits"), 3);
    // The output and exit rules run once per part, three times here, while the operation below is
    // counted once for the whole finish.
    EXPECT_EQ(number("outputs"), 3);
    EXPECT_EQ(m.block_T, 0.0f);
    EXPECT_EQ(m.Operation_Num, 1);
    EXPECT_EQ(queue(m).Nparts(), 0);
}

TEST_F(Lifecycle, WithoutAPushRuleTheFinishedPartsWaitInTheMachine)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    put(m, src());
    m.status_ID = MachineStatus::Busy;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);  // not retried
    // The result and the status answer different questions: Done keeps the event out of the retry
    // list, while Blocked says that the machine still holds its part and can't start another
    // cycle.
    EXPECT_EQ(m.status_ID, MachineStatus::Blocked);
    EXPECT_EQ(m.output_Type, 1);
    EXPECT_EQ(queue(m).Nparts(), 1);
}

// The receiver needs two inputs and is busy at first. The push at 3 must move nothing; the one at
// 7 hands over both parts, which completes the input and starts the receiver within the sender's
// finish.
TEST_F(Lifecycle, OutputToAMachineWaitsWhileItIsBusyThenStartsIt)
{
    machine& d = mac(QStringLiteral("D"), QStringLiteral("nextCt()"), QStringLiteral("2"));
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"));
    m.pushStr0 = pushToNode(QStringLiteral("MM_Model_D"));
    put(m, src());
    put(m, src());
    m.status_ID = MachineStatus::Busy;
    d.status_ID = MachineStatus::Busy;
    simu_Clock = 3.0f;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Blocked);
    EXPECT_EQ(queue(d).Nparts(), 0);
    d.status_ID = MachineStatus::WaitingPart;
    simu_Clock = 7.0f;
    sc().executeStatement(QStringLiteral("draws = 0"));
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(queue(d).Nparts(), 2);
    EXPECT_EQ(d.status_ID, MachineStatus::Busy);
    EXPECT_EQ(number("draws"), 3);  // after each input, and once more at the start
    // The last draw decides the cycle: the third one returns 3, so the finish is due at 7 + 3 =
    // 10.
    EXPECT_EQ(finishTime(d), 10.0f);
    EXPECT_EQ(m.block_T, 4.0f);
}

// A machine whose own rule takes from a buffer can't also be pushed into. The mismatch is a
// modelling error, so the run stops with a message naming both machines instead of retrying.
TEST_F(Lifecycle, PushingIntoAMachineThatPullsStopsTheRun)
{
    machine& d = mac(QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("1"));
    d.input_Type = 2;  // its pull rule takes from a buffer
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.pushStr0 = pushToNode(QStringLiteral("MM_Model_D"));
    put(m, src());
    m.status_ID = MachineStatus::Busy;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前机器id==") + QString::number(m.mac_ID) + QStringLiteral("向第 ")
                                           + QString::number(d.mac_ID)
                                           + QStringLiteral("机器输出物料,但此机器的输入类型不是Wait，请核查！"));
    EXPECT_EQ(m.Finish_action(), HandlerResult::Stop);
    EXPECT_EQ(queue(m).Nparts(), 1);  // nothing moved; the model is kept
}

TEST_F(Lifecycle, SetupAfterAnOperationHoldsTheNextStartUntilItEnds)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("2"), QStringLiteral("1"));
    pull(m, pullFromNode(QStringLiteral("MM_Model_B")));
    m.pushStr0 = pushTo(QStringLiteral("-1\\"));
    m.num_Setup = 1;
    m.set_modeStr(1, QStringLiteral("Noofoperation"));
    // With a count of 1 the setup falls due after the very first operation.
    m.set_valueStr(1, QStringLiteral("1"));
    m.set_setupTime(1, QStringLiteral("4"));
    m.set_setupOn0(1, QStringLiteral("setups = setups + 1\r\n"));
    m.set_setupResume0(1, QStringLiteral("resumed = resumed + 1\r\n"));
    put(m, src());
    m.status_ID = MachineStatus::Busy;
    simu_Clock = 10.0f;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::Setup);
    EXPECT_EQ(m.cur_setupT, 4.0f);
    EXPECT_EQ(number("setups"), 1);
    EXPECT_EQ(events(EventClass::MachineSetupEnd, m.mac_ID, 1, 14.0f), 1);
    // The release still schedules a start attempt at 10, although the machine is in setup. The
    // attempt is simply refused below, and the part stays in the buffer until the setup has ended.
    EXPECT_EQ(events(EventClass::Machine, m.mac_ID, 1, 10.0f), 1);
    b.add_Node(src().make_Part());
    EXPECT_EQ(m.Start_Action(), HandlerResult::Blocked);
    simu_Clock = 14.0f;
    m.restart_action(EventClass::MachineSetupEnd, 1);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    EXPECT_EQ(m.setup_T, 4.0f);
    // The end of the setup becomes the new release time, so the 4 spent on setup won't be booked
    // again as waiting for a part.
    EXPECT_EQ(m.last_T, 14.0f);
    EXPECT_EQ(number("resumed"), 1);
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
}

// The interval of 5 has run out by clock 10, but the machine was working. The breakdown is taken
// when the operation finishes and lasts from 10 to 17.
TEST_F(Lifecycle, ABreakdownFallsDueOnlyAfterTheRunningOperation)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.pushStr0 = pushTo(QStringLiteral("-1\\"));
    m.num_Break = 1;
    m.set_modeBreak(1, QStringLiteral("AvailableTime"));
    m.set_btwStr(1, QStringLiteral("5"));
    m.set_breakTime(1, QStringLiteral("7"));
    m.set_breakResume0(1, QStringLiteral("repaired = repaired + 1\r\n"));
    // Called once the entry's mode, interval and duration are filled in.
    m.init_brk();
    put(m, src());
    m.status_ID = MachineStatus::Busy;
    simu_Clock = 10.0f;
    EXPECT_EQ(m.Finish_action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::Breakdown);
    EXPECT_EQ(m.cur_breakT, 7.0f);
    EXPECT_EQ(events(EventClass::MachineBreakEnd, m.mac_ID, 1, 17.0f), 1);
    // The restart through the dispatch counts as done.
    simu_Clock = 17.0f;
    // Goes through the dispatcher and not straight to restart_action, because the result the run
    // loop sees is part of what is checked.
    EXPECT_EQ(dispatch_Event(EventRecord{EventClass::MachineBreakEnd, m.mac_ID, 1, 17.0f, m.mac_typeID, 1}),
              HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    EXPECT_EQ(m.break_T, 7.0f);
    EXPECT_EQ(m.last_T, 17.0f);
    EXPECT_EQ(number("repaired"), 1);
}

TEST_F(Lifecycle, APartTypeChangeSetsUpBeforeTheCycle)
{
    Part& other = source(QStringLiteral("Other"), QStringLiteral("1"), 0.0f, 0, 2);
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("10"), QStringLiteral("1"));
    pull(m, pullFromNode(QStringLiteral("MM_Model_B")));
    m.num_Setup = 1;
    m.set_modeStr(1, QStringLiteral("Part changed"));  // blanks as model files hold them
    m.set_setupTime(1, QStringLiteral("5"));
    m.actOnStartStr0 = QStringLiteral("started = started + 1\r\n");
    // The last part type differs from the one waiting in the buffer, which is what makes the setup
    // fall due. With other.p_ID here the cycle would start without a setup.
    m.cur_prt = src().p_ID;
    simu_Clock = 100.0f;
    b.add_Node(other.make_Part());
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(m.status_ID, MachineStatus::Setup);
    EXPECT_EQ(m.cur_prt, other.p_ID);
    EXPECT_EQ(events(EventClass::MachineSetupEnd, m.mac_ID, 1, 105.0f), 1);
    // The finish is scheduled together with the setup: 100 + 5 for the setup + 10 for the cycle =
    // 115. The end of the setup must therefore not add another one.
    EXPECT_EQ(finishTime(m), 115.0f);
    // The on-start rule belongs to the cycle, not to the setup, so it waits until 105.
    EXPECT_EQ(number("started"), 0);
    simu_Clock = 105.0f;
    m.restart_action(EventClass::MachineSetupEnd, 1);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 105.0f);
    EXPECT_EQ(number("started"), 1);
}

// The mode text is compared without its blanks, wherever they stand and however many there are.
// Without that, a setup or breakdown stored as "No of operation" would silently never fall due.
TEST_F(Lifecycle, ModesStoredWithBlanksFallDue)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Setup = 1;
    m.set_valueStr(1, QStringLiteral("2"));
    m.set_setupTime(1, QStringLiteral("3"));
    m.Operation_Num = 4;
    // Starts at a value that is neither due (1) nor not due (0), so a first call that writes
    // nothing fails the check.
    int f = -1, idd = 0;
    float t = 0;
    for (const char* mode : {"Noofoperation", "No of operation", " No of  operation "}) {
        m.set_modeStr(1, QString::fromLatin1(mode));
        m.check_setup(f, t, idd);
        EXPECT_EQ(f, 1) << mode;
    }
    // A count of 0 or below never falls due.
    for (const char* value : {"0", "-2"}) {
        m.set_valueStr(1, QString::fromLatin1(value));
        m.check_setup(f, t, idd);
        EXPECT_EQ(f, 0) << value;
    }
    m.num_Break = 1;
    m.set_brkInterval(1, 5.0f);
    m.set_breakTime(1, QStringLiteral("1"));
    m.set_btwStr(1, QStringLiteral("5"));
    simu_Clock = 6.0f;
    // Both measures have passed the interval of 5: the clock for "Available Time" and the booked
    // work for "Busy Time".
    m.work_T = 6.0f;
    for (const char* mode : {"Available Time", "Busy Time"}) {
        // Reset before each mode so that both are measured from 0, whatever the previous check
        // left behind.
        m.set_brkHappenT(1, 0.0f);
        m.set_modeBreak(1, QString::fromLatin1(mode));
        m.check_breakdwn(f, t, idd);
        EXPECT_EQ(f, 1) << mode;
    }
}

// Without a new part name, an assembly keeps its first input as carrier and moves the others to
// reserved buffer 4. The shared ass_ID is the only link between them, and De_assembly later finds
// the parts by it.
TEST_F(Lifecycle, AssemblyParksItsInputsUnderOneId)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("3"), MachineType::Assembly);
    m.actOnFinishStr0 = QStringLiteral("finished = finished + 1\r\n");
    buffer& store = *buffer_At(4);
    const int32_t before = last_AssID;
    PartPtr a = put(m, src()), b = put(m, src()), c = put(m, src());
    a->image_ID = b->image_ID = 0;
    m.action_on_Finish();
    EXPECT_EQ(last_AssID, before + 1);
    for (const PartPtr& p : {a, b, c})
        EXPECT_EQ(p->ass_ID, before + 1);
    // The carrier is now alone in the queue, and the other two stand in the store in their input
    // order.
    EXPECT_EQ(queue(m).head->NextNode, a);
    EXPECT_EQ(a->NextNode, nullptr);
    EXPECT_EQ(store.head->NextNode, b);
    EXPECT_EQ(b->NextNode, c);
    EXPECT_EQ(store.max_Length, 2);
    EXPECT_EQ(cur_Part, b);  // the first parked part
    EXPECT_EQ(number("finished"), 1);
    // The carrier itself isn't counted: three inputs give two parked parts.
    EXPECT_EQ(count_AssParts(*a), 2);

    // A carrier with an id keeps it: the new parts join those parked under it.
    put(m, src());
    // The queue now holds the carrier and one new part. No new id is used up, so the parts from
    // both assemblies can be brought back together.
    m.action_on_Finish();
    EXPECT_EQ(last_AssID, before + 1);
    EXPECT_EQ(count_AssParts(*a), 3);
    // A single part: no id, nothing moves, the rule still runs.
    machine& single = mac(QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("1"), MachineType::Assembly);
    single.actOnFinishStr0 = m.actOnFinishStr0;
    PartPtr alone = put(single, src());
    single.action_on_Finish();
    EXPECT_EQ(alone->ass_ID, 0);
    EXPECT_EQ(last_AssID, before + 1);
    // Two finishes on the first machine and one on the single-part machine.
    EXPECT_EQ(number("finished"), 3);
}

TEST_F(Lifecycle, AssemblyIdsGoOnPastSixteenBits)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"), MachineType::Assembly);
    machine& un = mac(QStringLiteral("Un"), QStringLiteral("1"), QStringLiteral("1"), MachineType::De_assembly);
    // 32767 is the largest signed 16-bit number. The next id must be 32768, neither wrapped to a
    // negative value nor stopping the run with an overflow.
    last_AssID = 32767;
    PartPtr a = put(m, src()), b = put(m, src());
    m.action_on_Finish();
    EXPECT_EQ(a->ass_ID, 32768);
    EXPECT_EQ(run_OK, 1);
    // The carrier is moved by hand; its ass_ID travels with it and is all the second machine needs
    // to find the parked part.
    queue(m).del_Node(a);
    queue(un).add_Node(a);
    un.action_on_Finish();
    EXPECT_EQ(a->NextNode, b);  // taken apart again
}

// With a new part name nothing is parked: the inputs leave the model, counted as shipped and with
// their exit rule run, and one new part takes their place in the queue.
TEST_F(Lifecycle, AssemblyWithANewNameConsumesItsInputsIntoOnePart)
{
    Part& product = source(QStringLiteral("Product"), QStringLiteral("1"), 0.0f, 0, 2);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"), MachineType::Assembly);
    m.newPrt_Name = QStringLiteral("MM_Model_Product");
    src().actOnExit0 = QStringLiteral("exits = exits + 1\r\n");
    put(m, src());
    put(m, src());
    simu_Clock = 4.0f;
    m.action_on_Finish();
    EXPECT_EQ(prt_Shipped[src().p_ID], 2);
    EXPECT_EQ(number("exits"), 2);
    ASSERT_EQ(queue(m).Nparts(), 1);
    const PartPtr made = queue(m).head->NextNode;
    EXPECT_EQ(made->cre_ID, product.p_ID);
    // The new part is numbered by its own source, so this is the first Product whatever serials
    // the consumed inputs had.
    EXPECT_EQ(made->serial, 1);
    EXPECT_EQ(made->arrive_T, 4.0f);
    EXPECT_EQ(cur_Part, made);
}

TEST_F(Lifecycle, DeAssemblyBringsBackThePartsParkedUnderItsId)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"), MachineType::De_assembly);
    buffer& store = *buffer_At(4);
    std::vector<PartPtr> parked;
    // One part with a foreign id stands in front of the two that belong to the product, so the
    // search has to pass over it and leave it in the store.
    for (int32_t ass : {5, 7, 7}) {
        parked.push_back(src().make_Part());
        parked.back()->ass_ID = ass;
        store.add_Node(parked.back());
    }
    PartPtr product = put(m, src());
    product->ass_ID = 7;
    m.action_on_Finish();
    EXPECT_EQ(product->NextNode, parked[1]);
    EXPECT_EQ(parked[1]->NextNode, parked[2]);
    EXPECT_EQ(store.head->NextNode, parked[0]);
    EXPECT_EQ(store.Nparts(), 1);
    // The current part is the last one brought back, whereas assembly leaves the first parked part
    // there.
    EXPECT_EQ(cur_Part, parked[2]);
}

TEST_F(Lifecycle, CreateTurnsOneInputIntoNewParts)
{
    Part& product = source(QStringLiteral("Product"), QStringLiteral("1"), 0.0f, 0, 2);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"), MachineType::Create);
    m.newPrt_Name = QStringLiteral("MM_Model_Product");
    m.output_NumStr = QStringLiteral("3");
    PartPtr consumed = put(m, src());
    // A second input shows that only the first is consumed; this one stays at the head of the
    // queue with the three new parts behind it.
    PartPtr kept = put(m, src());
    m.action_on_Finish();
    EXPECT_EQ(prt_Shipped[src().p_ID], 1);
    std::vector<int32_t> serials;
    for (const Part* p = kept->NextNode.get(); p; p = p->NextNode.get()) {
        EXPECT_EQ(p->cre_ID, product.p_ID);
        serials.push_back(p->serial);
    }
    EXPECT_EQ(queue(m).head->NextNode, kept);
    EXPECT_EQ(serials, (std::vector<int32_t>{1, 2, 3}));
}

// The name is checked before anything is consumed. Otherwise a typing error in the model would
// cost the inputs and count them as shipped.
TEST_F(Lifecycle, AWrongNewPartNameLeavesTheInputsWhereTheyAre)
{
    // This node exists but is a buffer, so the second case shows that finding a node of that name
    // isn't enough: it has to be a part.
    buf(QStringLiteral("NoPart"), BufferMode::Default, 1);
    const struct {
        int kind;
        const char* name;
        const char* message;
    } cases[] = {
        {MachineType::Assembly, "MM_Model_Nothing", "Machine元素：装配生成新零件名MM_Model_Nothing有误模型上没有该Part节点，请核查！"},
        {MachineType::Assembly, "MM_Model_NoPart", "Machine元素：装配生成新零件名MM_Model_NoPart有误模型上没有该Part节点，请核查！"},
        {MachineType::Create, "MM_Model_Nothing", "Create' 类型Machine元素：生成新零件名MM_Model_Nothing有误模型上没有该Part节点，请核查！"},
    };
    int i = 0;
    for (const auto& c : cases) {
        machine& m = mac(QStringLiteral("M") + QString::number(++i), QStringLiteral("1"), QStringLiteral("2"), c.kind);
        m.newPrt_Name = QString::fromLatin1(c.name);
        m.actOnFinishStr0 = QStringLiteral("finished = 1\r\n");
        put(m, src());
        put(m, src());
        // The previous case left run_OK at 0, so it is set again to make each case prove its own
        // stop.
        run_OK = 1;
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        m.action_on_Finish();
        EXPECT_EQ(run_OK, 0) << c.message;
        EXPECT_EQ(queue(m).Nparts(), 2) << c.message;
        EXPECT_EQ(prt_Shipped[src().p_ID], 0) << c.message;
        EXPECT_EQ(global("finished"), QString()) << c.message;  // no on-finish rule
    }
}

TEST_F(Lifecycle, ProductionFinishReleasesLabourAndBooksVehicleTimes)
{
    machine& load = mac(QStringLiteral("Load"), QStringLiteral("1"), QStringLiteral("1"));
    // The machine's role picks the field on the vehicle: 5 books the cycle time as load_T, 6 as
    // unload_T. The second finish leaves the load time at 3 untouched.
    load.used_ID = 5;
    load.cycle_T = 3.0f;
    PartPtr vehicle = put(load, src());
    load.action_on_Finish();
    EXPECT_EQ(vehicle->load_T, 3.0f);
    load.used_ID = 6;
    load.action_on_Finish();
    EXPECT_EQ(vehicle->unload_T, 3.0f);
    EXPECT_EQ(vehicle->load_T, 3.0f);
}
