// The labour and vehicle statistics as rows of the text table: one row per place that holds
// units, one line per unit, the figures each line carries.
#include "../elements/support.h"
#include "labor_support.h"

#include "engine/handling/Labor.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/StatTables.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using StatisticsRows = ElementTest;

// Puts labour units and vehicles into buffers, machine queues and a conveyor, runs the statistics
// collectors on them and compares the resulting text table. A test first builds the places and
// units and sets the clock, because jobs still in progress are counted up to simu_Clock. It then
// zeroes n_staRow and n_staItem, calls the collector and reads the lines back cell by cell.
// n_staRow counts the lines, one per unit, and n_staItem the places; sta_itemLines tells how many
// lines belong to each place.
QStringList cells(int line, int columns)
{
    QStringList out;
    for (int c = 1; c <= columns; ++c)
        out << sta_Cell(line, c);
    return out;
}

// Entry i holds the number of lines of place i, counted from 1. Cutting off at n_staItem keeps
// entries beyond the current collection out of the comparison.
std::vector<int> rowLines()
{
    return std::vector<int>(sta_itemLines.begin() + 1, sta_itemLines.begin() + 1 + n_staItem);
}

// Returns the unit so that a test can go on to set calling_IDD and on_dutyT for one that is out on
// a job.
PartPtr unitOf(const LaborGroup& crew, buffer& place, int serial, int jobs, float work, float used)
{
    PartPtr u = crew.unitIn(place);
    u->serial = serial;
    u->num_Jobs = jobs;
    u->work_T = work;
    u->used_workT = used;
    return u;
}

TEST_F(StatisticsRows, ALaborGroupGivesOneRowPerCampAndCountsTheJobInProgressAtItsCaller)
{
    LaborGroup crew = make_LaborGroup(main(), QStringLiteral("Crew"));
    buffer& home = buf(QStringLiteral("Home"), BufferMode::Default, 100);
    home.used_ID = BufferRole::LaborCamp;
    buffer& work = buf(QStringLiteral("Work"), BufferMode::Default, 100);
    work.used_ID = BufferRole::WorkPlace;
    buf(QStringLiteral("Empty"), BufferMode::Default, 100).used_ID = BufferRole::LaborCamp;
    // The empty camp is added between the two that hold units, so a row made for it by mistake
    // would shift the Work lines too.
    for (const char* camp : {"MM_Model_Home", "MM_Model_Empty", "MM_Model_Work"})
        add_GroupCamp(*crew.node, QString::fromLatin1(camp));
    machine& caller = mac(QStringLiteral("M"), QStringLiteral("5"), QStringLiteral("1"));
    caller.status_ID = MachineStatus::Busy;
    caller.Operation_Num = 1;
    caller.start_T = 7.0f;
    // With the clock at 10, the caller's start at 7 makes 3 time units of open use, and the busy
    // unit's on_dutyT of 6 makes 4 of open work.
    simu_Clock = 10.0f;

    unitOf(crew, home, 1, 2, 4.0f, 3.0f);
    unitOf(crew, home, 2, 0, 0.0f, 0.0f);
    PartPtr busy = unitOf(crew, work, 3, 3, 10.0f, 8.0f);
    // The unit finds its caller by machine number; this link is what brings the job in progress
    // into its figures.
    busy->calling_IDD = caller.mac_ID;
    busy->on_dutyT = 6.0f;
    // A unit whose caller's number names no machine counts as it stands.
    PartPtr lost = unitOf(crew, work, 4, 1, 2.5f, 1.5f);
    lost->calling_IDD = 5000;
    renumber_Nodes();

    // Both counters go back to zero so that the collected lines start at 1, where the checks below
    // read them.
    n_staRow = 0;
    n_staItem = 0;
    get_campSta(*crew.node);
    // ASSERT stops the test before it reads lines that were not written.
    ASSERT_EQ(n_staRow, 4);
    EXPECT_EQ(rowLines(), (std::vector<int>{2, 2}));  // the empty camp adds no row
    const QString c = crew.node->fullName();
    // Units at home have no caller, so their figures appear exactly as they were set.
    EXPECT_EQ(cells(1, 6), (QStringList{c, "MM_Model_Home", "1", "2", "4", "3"}));
    EXPECT_EQ(cells(2, 6), (QStringList{c, "MM_Model_Home", "2", "0", "0", "0"}));
    // 3 - 1 jobs; 10 + (10 - 6) working; 8 + (10 - 7) used.
    EXPECT_EQ(cells(3, 6), (QStringList{c, "MM_Model_Work", "3", "2", "14", "11"}));
    EXPECT_EQ(cells(4, 6), (QStringList{c, "MM_Model_Work", "4", "1", "2.5", "1.5"}));
}

TEST_F(StatisticsRows, AVehicleIsListedAtEveryPlaceThatHoldsItsUnitsButNotInsideAConveyor)
{
    Part& fleet = source(QStringLiteral("V"), QStringLiteral("0"));
    fleet.used_ID = PartRole::Vehicle;
    const ModelPtr vehicle = node_ByFullName(QStringLiteral("MM_Model_V"));
    ASSERT_TRUE(vehicle);
    buffer& stop = buf(QStringLiteral("Stop"), BufferMode::Default, 10);
    machine& loader = mac(QStringLiteral("Loader"), QStringLiteral("1"), QStringLiteral("1"));
    // A conveyor's inner machine: listed in the conveyor's row, not in one of its own.
    ModelPtr conveyor = make(main(), QStringLiteral("Belt"));
    conveyor->initial_ValueS = QStringLiteral("Conveyor");
    ModelPtr inner = make(*conveyor, QStringLiteral("GPBrouting_Mac"), CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*inner, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                  {}, {}, {}, {}, {}, {}));
    auto unit = [&](int serial, float load, float unload, float track) {
        PartPtr u = fleet.make_Part();
        u->name = vehicle->fullName();
        u->serial = serial;
        u->load_T = load;
        u->unload_T = unload;
        u->on_trackT = track;
        return u;
    };
    stop.add_Node(unit(1, 1.5f, 2.0f, 3.0f));
    PartPtr other = fleet.make_Part();
    // This part comes from the same source as the vehicle's units but bears another name. It must
    // give no line, so units are told apart by name and not by where they were made.
    other->name = QStringLiteral("MM_Model_Other");
    stop.add_Node(other);
    stop.add_Node(unit(2, 0.0f, 0.0f, 7.25f));
    queue(loader).add_Node(unit(3, 4.0f, 0.0f, 0.0f));
    // The unit waits at the inner machine, yet its line below names MM_Model_Belt, the conveyor
    // around it.
    all_inBuffer[inner->ele_ID]->add_Node(unit(4, 0.0f, 1.0f, 0.0f));
    // The second column comes from this counter, not from the units found: it shows 3 although
    // four units are placed.
    prt_Serial[size_t(vehicle->ele_ID)] = 3;
    simu_Clock = 10.0f;
    renumber_Nodes();

    n_staRow = 0;
    n_staItem = 0;
    collect_vehicle_statistics(*vehicle);
    ASSERT_EQ(n_staRow, 4);
    // Two units at the stop, one at the loader and one in the conveyor: four lines in three rows.
    EXPECT_EQ(rowLines(), (std::vector<int>{2, 1, 1}));
    const QString v = vehicle->fullName();
    EXPECT_EQ(cells(1, 7), (QStringList{v, "3", "MM_Model_Stop", "1", "1.5", "2", "3"}));
    EXPECT_EQ(cells(2, 7), (QStringList{v, "3", "MM_Model_Stop", "2", "0", "0", "7.25"}));
    EXPECT_EQ(cells(3, 7), (QStringList{v, "3", "MM_Model_Loader", "3", "4", "0", "0"}));
    EXPECT_EQ(cells(4, 7), (QStringList{v, "3", "MM_Model_Belt", "4", "0", "1", "0"}));

    // A vehicle with no unit anywhere adds nothing.
    n_staRow = 0;
    n_staItem = 0;
    // The node passed is a buffer whose name no unit carries, so the search through the places
    // finds nothing.
    collect_vehicle_statistics(*node_ByFullName(QStringLiteral("MM_Model_Stop")));
    EXPECT_EQ(n_staRow, 0);
    EXPECT_EQ(n_staItem, 0);
}

}  // namespace
