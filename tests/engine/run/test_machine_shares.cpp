// A machine's time shares through whole runs of a line: setups, breakdowns, pushes that meet a
// machine in set-up or breakdown, labour, a full output buffer, a machine fed by both a pull and
// a push. The machine is in one state at a time: the six times add up to the clock, and the
// statistics row, the pie chart and the scripts' statistics services give the same figures.
#include "support.h"

#include "../handling/labor_support.h"

#include "engine/model/Machine.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "support/ServiceStub.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace kova::test {
namespace {

struct Entry {
    const char* mode;
    const char* time;   // setup time, or repair time
    const char* value;  // operations or watched value, or the time between breakdowns
};

// The times a machine spent in each state, and its operations.
struct Times {
    float wait, work, blocked, labor, setup, breakdown;
    int32_t operations;
};

enum class Line {
    Plain,         // P -> B1 -> M -> B2
    FullOutput,    // P -> B1 -> M -> B2 (room for 1, each part leaves 7 after it came)
    SecondStage,   // P -> B1 -> M1 -> B2 -> M -> B3: B2 pushes into M as B1 into M1
    PullAndPush,   // M pulls from B1, which also pushes to it; a part every 2
    WithLabor,     // as Plain; M needs one unit of a crew at W, which stands in a camp at first
    PartChange,    // M pulls from B1, fed by A every `every` from 0 and by B as often from half that
    SourcesPush,   // A and B as for PartChange push straight into M
    BufferPush,    // A and B as for PartChange push into B1, which pushes into M
    Pulls,         // M pulls from B1, fed by P every 5 from 0
};

struct ShareCase {
    const char* what;
    Line line;
    const char* cycle;
    std::vector<Entry> setups;
    std::vector<Entry> breakdowns;
    const char* until;
    Times expected;
    const char* input = "1";
    const char* every = "20";  // the sources' interval of the part-change lines
};

void PrintTo(const ShareCase& c, std::ostream* os)
{
    *os << c.what;
}

class MachineShares : public RunTest, public ::testing::WithParamInterface<ShareCase> {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // every class answered by its element
    }

    static machine& machineNode(const QString& name, const QString& ct, const QString& pull, const QString& push,
                                const QString& input = QStringLiteral("1"))
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Machine);
        EXPECT_TRUE(Model_base::create_MachineEle(*node, MachineType::Production, ct, input, QStringLiteral("1"), {},
                                                  {}, {}, {}, pull, push));
        return *Model_base::all_Machine[node->ele_ID];
    }
    static buffer& bufferNode(const QString& name, BufferMode mode, int32_t room, const QString& threshold,
                              const QString& push)
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Buffer);
        EXPECT_TRUE(Model_base::create_BufferEle(*node, mode, room, threshold, {}, {}, push));
        return *Model_base::all_Buffer[node->ele_ID];
    }
    static void activeSource(const QString& interval, const QString& push, const QString& name = QStringLiteral("P"),
                             float first = 0.0f)
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Part);
        EXPECT_TRUE(Model_base::create_PartEle(*node, name, 1, interval, first, 0, {}, {}, push));
    }
    static QString pushTo(const char* name)
    {
        return QStringLiteral("push_to = array(MM_Model_") + QLatin1String(name) + QStringLiteral(")");
    }
    static QString shipped() { return QStringLiteral("push_to = array(ship)"); }

    // The line of the case; the machine whose shares are read.
    machine& build(const ShareCase& c)
    {
        if (c.line == Line::WithLabor)
            buildCrew();
        const QString ct = QString::fromLatin1(c.cycle);
        machine* m = nullptr;
        switch (c.line) {
        case Line::Plain:
        case Line::WithLabor:
        case Line::FullOutput:
            m = &machineNode(QStringLiteral("M"), ct, {}, pushTo("B2"));
            bufferNode(QStringLiteral("B1"), BufferMode::Max, 1000, QStringLiteral("0"), pushTo("M"));
            if (c.line == Line::FullOutput)
                bufferNode(QStringLiteral("B2"), BufferMode::Max, 1, QStringLiteral("7"), shipped());
            else
                bufferNode(QStringLiteral("B2"), BufferMode::Default, 1000, QStringLiteral("0"), {});
            activeSource(QStringLiteral("5"), pushTo("B1"));
            break;
        case Line::SecondStage:
            machineNode(QStringLiteral("M1"), QStringLiteral("4"), {}, pushTo("B2"));
            m = &machineNode(QStringLiteral("M"), ct, {}, pushTo("B3"));
            bufferNode(QStringLiteral("B1"), BufferMode::Max, 1000, QStringLiteral("0"), pushTo("M1"));
            bufferNode(QStringLiteral("B2"), BufferMode::Max, 1000, QStringLiteral("0"), pushTo("M"));
            bufferNode(QStringLiteral("B3"), BufferMode::Default, 1000, QStringLiteral("0"), {});
            activeSource(QStringLiteral("5"), pushTo("B1"));
            break;
        case Line::PartChange:
        case Line::Pulls:
            m = &machineNode(QStringLiteral("M"), ct, QStringLiteral("pull_from = array(MM_Model_B1)"), shipped(),
                             QString::fromLatin1(c.input));
            bufferNode(QStringLiteral("B1"), BufferMode::Default, 1000, QStringLiteral("0"), {});
            if (c.line == Line::Pulls)
                activeSource(QStringLiteral("5"), pushTo("B1"));
            else
                alternatingSources(c.every, "B1");
            break;
        case Line::SourcesPush:
            m = &machineNode(QStringLiteral("M"), ct, {}, shipped());
            alternatingSources(c.every, "M");
            break;
        case Line::BufferPush:
            m = &machineNode(QStringLiteral("M"), ct, {}, shipped());
            bufferNode(QStringLiteral("B1"), BufferMode::Max, 1000, QStringLiteral("0"), pushTo("M"));
            alternatingSources(c.every, "B1");
            break;
        case Line::PullAndPush:
            m = &machineNode(QStringLiteral("M"), ct, QStringLiteral("pull_from = array(MM_Model_B1)"), shipped());
            bufferNode(QStringLiteral("B1"), BufferMode::Max, 1000, QStringLiteral("2"), pushTo("M"));
            activeSource(QStringLiteral("2"), pushTo("B1"));
            break;
        }
        withEntries(*m, c.setups, c.breakdowns);
        if (c.line == Line::WithLabor) {
            m->num_Labor = 1;
            m->set_Labor(1, crew_.node->fullName(), 1, QStringLiteral("MM_Model_W"));
        }
        return *m;
    }

    // The machine's setup and breakdown tables hold these entries.
    static void withEntries(machine& m, const std::vector<Entry>& setups, const std::vector<Entry>& breakdowns)
    {
        m.num_Setup = static_cast<int>(setups.size());
        for (int i = 1; i <= m.num_Setup; ++i) {
            const Entry& e = setups[size_t(i - 1)];
            m.set_modeStr(i, QString::fromLatin1(e.mode));
            m.set_setupTime(i, QString::fromLatin1(e.time));
            m.set_valueStr(i, QString::fromLatin1(e.value));
        }
        m.num_Break = static_cast<int>(breakdowns.size());
        for (int i = 1; i <= m.num_Break; ++i) {
            const Entry& e = breakdowns[size_t(i - 1)];
            m.set_modeBreak(i, QString::fromLatin1(e.mode));
            m.set_breakTime(i, QString::fromLatin1(e.time));
            m.set_btwStr(i, QString::fromLatin1(e.value));
        }
    }

    // A, every `every` from 0, and B, as often from half that, both pushing to `to`.
    static void alternatingSources(const char* every, const char* to)
    {
        const QString interval = QString::fromLatin1(every);
        activeSource(interval, pushTo(to), QStringLiteral("A"));
        activeSource(interval, pushTo(to), QStringLiteral("B"), float(vb::val(interval)) / 2.0f);
    }

    // A crew of one unit, in camp C at first; its answer machine takes 1 to hand a unit over.
    void buildCrew()
    {
        install_LaborAnswers();
        crew_ = make_LaborGroup(main(), QStringLiteral("Crew"));
        crew_.answer->ct = QStringLiteral("1");
        crew_.unitIn(bufferNode(QStringLiteral("C"), BufferMode::Default, 1000, QStringLiteral("0"), {}));
        bufferNode(QStringLiteral("W"), BufferMode::Default, 1000, QStringLiteral("0"), {});
        Model_base::prepare_Calls().init_Labor = [this](model& node, int32_t position) {
            if (&node != crew_.node.get())
                return;
            crew_.answer->model_ID = position;
            add_GroupCamp(node, QStringLiteral("MM_Model_C"));
        };
    }

    // A statistics service's answer on the machine (47 work ... 52 breakdown, 53 operations).
    static float service(int id, const machine& m)
    {
        EXPECT_TRUE(frmMDI::mysc().executeStatement(QStringLiteral("r = svc(") + QString::number(id) + QStringLiteral(", \"")
                                                    + m.mac_Node->fullName() + QStringLiteral("\")")));
        return vb::toSingle(frmMDI::mysc().global(QStringLiteral("r")));
    }

    LaborGroup crew_;
};

// Hand-worked, each from the events of its line. P makes a part every 5 from 0 (1000 of room
// everywhere unless said); B1 passes it on at once; M works 4. A part that comes while M cannot
// take it waits in B1 and is pushed when M is free again. At a tie a cycle's end comes before the
// arrival of that moment (the arrival is scheduled later), so a machine running late is back on
// time as soon as it ends at an arrival's moment. At the run's end the state M is in counts up
// to the clock. Times below are wait / work / blocked / labour / setup / breakdown, operations.
//
// none, to 100: ops k = 1..20 from 5(k-1) to 5(k-1)+4; part 21 starts at 100. Wait 1 before
//   each of ops 2..20 and 99..100: 20 / 80 / 0 / 0 / 0 / 0, 20.
// setup every 10 operations, 2: setups after op 10 (49..51) and op 20 (99..101, 1 of it by 100).
//   Part 11 (50) waits for the setup's end, works 51..55; part 12 (55) starts at 55 after op 11
//   ends. Wait 1 after ops 1..9 and 12..19: 17 / 80 / 0 / 0 / 3 / 0, 20.
// breakdown by busy time 20, repair 3: after ops 5, 10, 15, 20 (at 24, 49, 74, 99; the last
//   1 of 3 by 100). After each, the next two parts start late (27 and 31 after op 5) and the
//   third on time: wait 1 after ops 1..4, 8, 9, 13, 14, 18, 19: 10 / 80 / 0 / 0 / 0 / 10, 20.
// breakdown by available time 30, repair 5, tested when an operation ends: after op 7 (34..39,
//   34 - 0 >= 30), op 13 (64..69) and op 19 (94..99). Ops 8..11 start at 39, 43, 47, 51 and
//   ops 14..17 at 69, 73, 77, 81; op 20 starts at 99 and runs 1 by 100. Wait 1 after ops 1..6,
//   12 and 18: 8 / 77 / 0 / 0 / 0 / 15, 19.
// both: breakdown after op 5 (24..27); after op 10 the setup comes first (49..51) and the
//   breakdown, due by busy time too, waits for op 11's end (55..58); the next after op 16
//   (79..82, busy 64 - 44 = 20); setup after op 20 (99..101). Wait 1 after ops 1..4, 8, 9, 15
//   and 19: 8 / 80 / 0 / 0 / 3 / 9, 20.
// a breakdown due in a setup (setup every 5 operations, 4; breakdown by available time 26,
//   repair 3), to 40: the setup after op 5 runs 24..28 and the breakdown, due at 26, is taken
//   when op 6 ends (28..32, breakdown 32..35, part 7 meanwhile waiting); part 7 works 35..39,
//   part 8 39..43 (1 of it by 40). Wait 1 after ops 1..4: 4 / 29 / 0 / 0 / 4 / 3, 7.
// a push into a breakdown: B2 passes M1's parts on to M (works 3, breakdown by available time
//   50, repair 5), to 200. M works each part 5k+4..5k+7; breakdowns after its ops 10 (52..57),
//   20 (102..107) and 30 (152..157), each making the next two parts late (57..60, 60..63) and
//   the third wait 1 instead of 2. Wait 4 before op 1, 2 after the 30 ordinary ops and 1 after
//   the 3 others; op 40 starts at 199: 67 / 118 / 0 / 0 / 0 / 15, 39.
// labour (breakdown by busy time 20, repair 3), to 60: the call of op 1 at 0 is answered from
//   C, the unit handed over in 1 and at W at 1: op 1 works 1..5. The unit stays at W and every
//   later call is answered there at once; ops 2..12 are those of "breakdown by busy time",
//   op 12 ending at 60 and part 13 starting then. Wait 1 after ops 2..4, 8 and 9:
//   5 / 48 / 0 / 1 / 0 / 6, 12.
// a full output buffer (room 1; each part leaves it 7 after it came), to 58: op 1 leaves at 4;
//   from then on M takes the next part as soon as its last one went in, works 4 and is blocked
//   until B2 is empty again: cycles end at 9, 15, 22, ..., 57 and the parts go in at 11, 18,
//   ..., 53; blocked 2, then 3 six times, and 1 of the last by 58. Wait 1 (4..5):
//   1 / 36 / 21 / 0 / 0 / 0, 8 (9 cycles done).
// a pull and a push (M works 3, pulls from B1, which also pushes a part to M 2 after it came; a
//   part every 2 from 0), to 100: M takes part 1 at 0 and is never idle again: its next start
//   at the end of each cycle finds a part, or B1's push brings one first; either starts one
//   cycle. Ops end at 3, 6, ..., 99; op 34 runs 1 by 100: 0 / 100 / 0 / 0 / 0 / 0, 33.
// a part-change setup (M pulls, 2 to change), to 11: A at 0 works 0..4; M waits for B, which
//   comes at 10 and sets up 10..12 (1 of it by 11): 6 / 4 / 0 / 0 / 1 / 0, 1.
// the same with a cycle of no time, to 13: A is done at 0; B sets up 10..12 and is done at its
//   end; M waits 0..10 and 12..13: 11 / 0 / 0 / 0 / 2 / 0, 2.
// the part-change setup with A and B pushed straight into M, or into B1 (threshold 0) that
//   pushes them on: every part comes in at its arrival, as the pull takes it: 6 / 4 / 0 / 0 /
//   1 / 0, 1.
// alternating parts (A every 10 from 0, B every 10 from 5; M works 2, 3 to change), to 100,
//   pulled, pushed by the sources or by B1: A at 0 is the first part (no change) and works 0..2;
//   M waits 2..5. From then on every part is of the other type: B sets up 5..8 and works 8..10;
//   at 10 the cycle's end comes before A's arrival, which sets up 10..13 and works 13..15, and so
//   on; B at 95 works 98..100 and A at 100 begins its setup: 3 / 40 / 0 / 0 / 57 / 0, 20.
// two parts an operation (M pulls 2 from B1), to 12: op 1 has its parts at 0 and 5 and works
//   5..9; the first part of op 2 comes at 10: 8 / 4 / 0 / 0 / 0 / 0, 1.
const ShareCase kCases[] = {
    {"none", Line::Plain, "4", {}, {}, "100", {20, 80, 0, 0, 0, 0, 20}},
    {"setup only", Line::Plain, "4", {{"Noofoperation", "2", "10"}}, {}, "100", {17, 80, 0, 0, 3, 0, 20}},
    {"breakdown by busy time", Line::Plain, "4", {}, {{"BusyTime", "3", "20"}}, "100", {10, 80, 0, 0, 0, 10, 20}},
    {"breakdown by available time", Line::Plain, "4", {}, {{"AvailableTime", "5", "30"}}, "100",
     {8, 77, 0, 0, 0, 15, 19}},
    {"setup and breakdown", Line::Plain, "4", {{"Noofoperation", "2", "10"}}, {{"BusyTime", "3", "20"}}, "100",
     {8, 80, 0, 0, 3, 9, 20}},
    {"a breakdown due in a setup", Line::Plain, "4", {{"Noofoperation", "4", "5"}}, {{"AvailableTime", "3", "26"}},
     "40", {4, 29, 0, 0, 4, 3, 7}},
    {"a buffer pushing into a breakdown", Line::SecondStage, "3", {}, {{"AvailableTime", "5", "50"}}, "200",
     {67, 118, 0, 0, 0, 15, 39}},
    {"labour", Line::WithLabor, "4", {}, {{"BusyTime", "3", "20"}}, "60", {5, 48, 0, 1, 0, 6, 12}},
    {"a full output buffer", Line::FullOutput, "4", {}, {}, "58", {1, 36, 21, 0, 0, 0, 8}},
    {"a pull and a push", Line::PullAndPush, "3", {}, {}, "100", {0, 100, 0, 0, 0, 0, 33}},
    {"a part-change setup", Line::PartChange, "4", {{"Partchanged", "2", ""}}, {}, "11", {6, 4, 0, 0, 1, 0, 1}},
    {"a part-change setup before a cycle of no time", Line::PartChange, "0", {{"Partchanged", "2", ""}}, {}, "13",
     {11, 0, 0, 0, 2, 0, 2}},
    {"two parts an operation", Line::Pulls, "4", {}, {}, "12", {8, 4, 0, 0, 0, 0, 1}, "2"},
    {"a part-change setup on the sources' push", Line::SourcesPush, "4", {{"Partchanged", "2", ""}}, {}, "11",
     {6, 4, 0, 0, 1, 0, 1}},
    {"a part-change setup on a buffer's push", Line::BufferPush, "4", {{"Partchanged", "2", ""}}, {}, "11",
     {6, 4, 0, 0, 1, 0, 1}},
    {"a part-change setup on a buffer's push before a cycle of no time", Line::BufferPush, "0",
     {{"Partchanged", "2", ""}}, {}, "13", {11, 0, 0, 0, 2, 0, 2}},
    {"alternating parts pulled", Line::PartChange, "2", {{"Partchanged", "3", ""}}, {}, "100",
     {3, 40, 0, 0, 57, 0, 20}, "1", "10"},
    {"alternating parts pushed by their sources", Line::SourcesPush, "2", {{"Partchanged", "3", ""}}, {}, "100",
     {3, 40, 0, 0, 57, 0, 20}, "1", "10"},
    {"alternating parts pushed by a buffer", Line::BufferPush, "2", {{"Partchanged", "3", ""}}, {}, "100",
     {3, 40, 0, 0, 57, 0, 20}, "1", "10"},
};

TEST_P(MachineShares, EachTimeIsTheTimeSpentInThatState)
{
    const ShareCase& c = GetParam();
    machine& m = build(c);
    setRunLength(QString::fromLatin1(c.until));
    ASSERT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    const float clock = Model_base::simu_Clock;
    ASSERT_EQ(clock, float(vb::val(QString::fromLatin1(c.until))));
    const Times& e = c.expected;
    EXPECT_FLOAT_EQ(e.wait + e.work + e.blocked + e.labor + e.setup + e.breakdown, clock);

    // The machine report's row.
    Model_base::n_staMacRow = 0;
    m.get_machineSta();
    ASSERT_EQ(Model_base::n_staMacRow, 1);
    const float times[] = {e.wait, e.work, e.blocked, e.labor, e.setup, e.breakdown};
    for (int col = 1; col <= 6; ++col)
        EXPECT_FLOAT_EQ(Model_base::sta_MacCell(1, col), times[col - 1] * 100.0f / clock) << "column " << col;
    EXPECT_EQ(Model_base::sta_MacCell(1, 7), float(e.operations));

    // The pie chart and the scripts' services read the same times.
    float work = -1, blocked = -1, setup = -1, breakdown = -1;
    m.get_macPiechartSta(work, blocked, setup, breakdown);
    EXPECT_FLOAT_EQ(work, e.work);
    EXPECT_FLOAT_EQ(blocked, e.blocked);
    EXPECT_FLOAT_EQ(setup, e.setup);
    EXPECT_FLOAT_EQ(breakdown, e.breakdown);
    ASSERT_TRUE(frmMDI::mysc().addCode(QString::fromLatin1(kServiceStub)));
    const int ids[] = {48, 47, 49, 50, 51, 52};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(service(ids[k], m), times[k], 1e-3) << "service " << ids[k];
    EXPECT_EQ(service(53, m), float(e.operations));
}

// A cycle time that is no time stops the run when the first part comes in, with its message,
// instead of running to the end with a negative work share.
TEST_F(MachineShares, ACycleTimeThatIsNoTimeStopsTheRunAtItsFirstInput)
{
    const std::pair<const char*, const char*> cases[] = {{"-4", "-4"}, {"abc", "abc（没有数值）"}};
    for (const auto& [cycle, shown] : cases) {
        SCOPED_TRACE(cycle);
        TearDown();
        SetUp();
        ShareCase c{"cycle", Line::Plain, cycle, {}, {}, "100", {}};
        const machine& m = build(c);
        setRunLength(QStringLiteral("100"));
        desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M 的机器加工时间CT为") + QString::fromUtf8(shown)
                                         + QStringLiteral("，加工时间须为不小于0的数，请核查！"));
        EXPECT_NE(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
        EXPECT_EQ(Model_base::simu_Clock, 0.0f);
        EXPECT_EQ(m.work_T, 0.0f);
    }
}

// Two sources (every 7 from 0, every 17 from 2) feed B1 -> M1 (works 4) -> B2 -> M2 (works 3,
// 2 to change the part type, a breakdown of 8 after every 60 of busy time). Whether B2 pushes
// its parts into M2 or M2 pulls them, they come in in the same order at the same times: M2's
// report row, set-up share included, is the same to 2000 (the push once showed no set-up at
// all, with the two types alternating).
TEST_F(MachineShares, APushedAndAPullingMachineSetUpAlikeForPartsInTheSameOrder)
{
    std::vector<std::vector<float>> rows;
    for (const bool pulls : {false, true}) {
        SCOPED_TRACE(pulls ? "pulls" : "pushed");
        TearDown();
        SetUp();
        activeSource(QStringLiteral("7"), pushTo("B1"), QStringLiteral("P1"));
        activeSource(QStringLiteral("17"), pushTo("B1"), QStringLiteral("P2"), 2.0f);
        bufferNode(QStringLiteral("B1"), BufferMode::Max, 1000, QStringLiteral("0"), pushTo("M1"));
        machineNode(QStringLiteral("M1"), QStringLiteral("4"), {}, pushTo("B2"));
        bufferNode(QStringLiteral("B2"), pulls ? BufferMode::Default : BufferMode::Max, 1000, QStringLiteral("0"),
                   pulls ? QString() : pushTo("M2"));
        machine& m2 = machineNode(QStringLiteral("M2"), QStringLiteral("3"),
                                  pulls ? QStringLiteral("pull_from = array(MM_Model_B2)") : QString(), shipped());
        withEntries(m2, {{"Partchanged", "2", ""}}, {{"BusyTime", "8", "60"}});
        setRunLength(QStringLiteral("2000"));
        ASSERT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
        Model_base::n_staMacRow = 0;
        m2.get_machineSta();
        ASSERT_EQ(Model_base::n_staMacRow, 1);
        std::vector<float>& row = rows.emplace_back();
        for (int col = 1; col <= 7; ++col)
            row.push_back(Model_base::sta_MacCell(1, col));
        EXPECT_GT(row[4], 0.0f) << "set-up share";
    }
    EXPECT_EQ(rows[0], rows[1]);
}

INSTANTIATE_TEST_SUITE_P(Lines, MachineShares, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShareCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace kova::test
