// Status numbers, part counts and statistics rows of Track, Conveyor and Path groups, read from
// their hidden machines and path buffer at the clock.
#include "../model/ModelTestSupport.h"

#include "engine/handling/CompositeBuild.h"
#include "engine/handling/CompositeStatus.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/StatTables.h"

#include <vector>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// A group with just the children the reports read: a routing and a pull machine and a belt or
// path buffer under the kind's name.
class StatusTest : public ModelTest {
protected:
    // The raw pointers lead to the live elements in their slots and own nothing. Tests write
    // statuses and times through them directly instead of running a simulation.
    struct Group {
        ModelPtr node;
        machine* routing = nullptr;
        machine* pull = nullptr;
        buffer* path = nullptr;
    };
    // The children are added first and finish() closes the build; after that their ele_ID is used
    // to look up the elements. The buffer's name is a parameter because a Conveyor calls it
    // GPBpath_Buf, a Track or Path GPBpath_bf. The running number n_ keeps group names apart when
    // a test builds several.
    Group group(int kind, const char* pathName)
    {
        Group g;
        g.node = make(main(), QStringLiteral("G%1").arg(++n_), kind);
        GroupBuild b(*g.node);
        model* r = b.machine(QStringLiteral("GPBrouting_Mac"), MachineType::Production, "0", "1", "1");
        model* p = b.machine(QStringLiteral("GPBpull_Mac"), MachineType::Production, "0", "1", "1");
        model* f = b.buffer(QString::fromLatin1(pathName), BufferMode::Path, 100, "10");
        EXPECT_TRUE(b.finish(1, true));
        g.routing = machine_At(r->ele_ID);
        g.pull = machine_At(p->ele_ID);
        g.path = buffer_At(f->ele_ID);
        return g;
    }
    // Copies the first columns of a row, counted from 1, so that a whole row is compared at once.
    static std::vector<float> row(int r, int columns)
    {
        std::vector<float> v;
        for (int c = 1; c <= columns; ++c)
            v.push_back(sta_MacCell(r, c));
        return v;
    }
    int n_ = 0;
};

TEST_F(StatusTest, AtClockZeroNothingIsRead)
{
    Group t = group(CreateKind::Track, "GPBpath_bf");
    Group c = group(CreateKind::Conveyor, "GPBpath_Buf");
    Group p = group(CreateKind::Path, "GPBpath_bf");
    // At a running clock this status would give 2, so the 0 expected below shows that the clock is
    // looked at first.
    t.routing->status_ID = MachineStatus::Blocked;
    simu_Clock = 0.0f;
    EXPECT_EQ(track_Status(*t.node), 0);
    EXPECT_EQ(conveyor_Status(*c.node), 0);
    // Minus one stands for "not read" and stays distinct from 0, which is a real count of an empty
    // buffer.
    EXPECT_EQ(track_Nparts(*t.node), -1);
    EXPECT_EQ(conveyor_Nparts(*c.node), -1);
    EXPECT_EQ(path_Nparts(*p.node), -1);
    get_trackSta(*t.node);
    get_conveyorSta(*c.node);
    get_pathSta(*p.node);
    EXPECT_EQ(n_staMacRow, 0);
}

TEST_F(StatusTest, StatusNumbers)
{
    Group t = group(CreateKind::Track, "GPBpath_bf");
    Group c = group(CreateKind::Conveyor, "GPBpath_Buf");
    simu_Clock = 5.0f;
    const struct {
        // The first two columns are set on both groups, the last two are the numbers expected. A
        // Track looks for a block on the routing machine and ignores the pull machine. A Conveyor
        // adds 3 for a pull machine in breakdown. In the last case the two statuses sit on the
        // wrong machines, so both groups report 1.
        int routing, pull, track, conveyor;
    } cases[] = {
        {MachineStatus::Busy, MachineStatus::Busy, 1, 1},
        {MachineStatus::Blocked, MachineStatus::Busy, 2, 2},
        {MachineStatus::Busy, MachineStatus::Breakdown, 1, 3},
        {MachineStatus::Blocked, MachineStatus::Breakdown, 2, 2},  // the routing machine first
        {MachineStatus::Breakdown, MachineStatus::Blocked, 1, 1},
    };
    for (const auto& k : cases) {
        t.routing->status_ID = c.routing->status_ID = k.routing;
        t.pull->status_ID = c.pull->status_ID = k.pull;
        EXPECT_EQ(track_Status(*t.node), k.track) << k.routing << ' ' << k.pull;
        EXPECT_EQ(conveyor_Status(*c.node), k.conveyor) << k.routing << ' ' << k.pull;
    }
}

TEST_F(StatusTest, PartCountsFindTheBufferWhateverItsCase)
{
    Group p = group(CreateKind::Path, "gpbpath_bf");
    Group c = group(CreateKind::Conveyor, "GPBpath_Buf");
    Part source;
    simu_Clock = 1.0f;
    // The buffer is found under its lower-case name: 0 is the count of an empty buffer, while a
    // failed search would give -1.
    EXPECT_EQ(path_Nparts(*p.node), 0);
    for (int i = 0; i < 3; ++i)
        p.path->add_Node(source.make_Part());
    c.path->add_Node(source.make_Part());
    EXPECT_EQ(path_Nparts(*p.node), 3);
    EXPECT_EQ(conveyor_Nparts(*c.node), 1);
    EXPECT_EQ(track_Nparts(*c.node), -1);  // a conveyor has no GPBpath_bf
}

TEST_F(StatusTest, TrackRows)
{
    Group t = group(CreateKind::Track, "GPBpath_bf");
    simu_Clock = 100.0f;
    // No vehicle entered; blocked for 25 of 100.
    t.routing->block_T = 25.0f;
    get_trackSta(*t.node);
    EXPECT_EQ(n_staMacRow, 1);
    // The columns are the shares of empty, moving and blocked time. Without a vehicle the moving
    // share is 0 and the empty share is 100 - 25 = 75.
    EXPECT_EQ(row(1, 3), (std::vector<float>{75.0f, 0.0f, 25.0f}));
    // Vehicles from 10 to 50: 40 moving, 25 blocked, 35 empty.
    t.path->total_In = 2;
    // Moving time runs from the first arrival at the path buffer to the last departure from the
    // routing machine: 50 - 10 = 40. What is left, 100 - 40 - 25 = 35, counts as empty.
    t.path->first_VehicleArriveT = 10.0f;
    t.routing->vehicle_LeaveT = 50.0f;
    get_trackSta(*t.node);
    // A second call adds a row and leaves the first one in place.
    EXPECT_EQ(n_staMacRow, 2);
    EXPECT_EQ(row(2, 3), (std::vector<float>{35.0f, 40.0f, 25.0f}));
}

TEST_F(StatusTest, ConveyorRowsCountOpenPeriodsToTheClock)
{
    Group c = group(CreateKind::Conveyor, "GPBpath_Buf");
    // A clock of 200 keeps times and percentages apart: 20 blocked is 10 %, 10 in breakdown is 5
    // %, and 85 % is left. The last two columns are the 9 parts that entered and the 9 - 4 = 5
    // still inside.
    simu_Clock = 200.0f;
    c.routing->block_T = 20.0f;
    c.pull->break_T = 10.0f;
    c.path->total_In = 9;
    c.path->total_Out = 4;
    get_conveyorSta(*c.node);
    EXPECT_EQ(row(1, 5), (std::vector<float>{85.0f, 10.0f, 5.0f, 9.0f, 5.0f}));
    // Blocked since its last finish at 180, in breakdown since 190.
    c.routing->status_ID = MachineStatus::Blocked;
    c.routing->finished_T = 180.0f;
    c.pull->status_ID = MachineStatus::Breakdown;
    // Open periods are added to the stored totals. Blocked: 20 + (200 - 180) = 40, or 20 %.
    // Breakdown: 10 + (200 - 190) = 20, or 10 %. The remaining share falls to 70 %.
    c.pull->last_T = 190.0f;
    get_conveyorSta(*c.node);
    EXPECT_EQ(row(2, 5), (std::vector<float>{70.0f, 20.0f, 10.0f, 9.0f, 5.0f}));
}

TEST_F(StatusTest, PathRows)
{
    Group p = group(CreateKind::Path, "GPBpath_bf");
    simu_Clock = 50.0f;
    p.path->total_In = 7;
    p.path->total_Out = 5;
    p.path->work_T = 10.0f;
    get_pathSta(*p.node);
    // In, out and still inside (7 - 5 = 2), then the working share 10 / 50 = 20 % and the rest, 80
    // %.
    EXPECT_EQ(row(1, 5), (std::vector<float>{7.0f, 5.0f, 2.0f, 20.0f, 80.0f}));
}

TEST_F(StatusTest, AGroupWithoutItsChildrenReportsNothing)
{
    ModelPtr bare = make(main(), QStringLiteral("Bare"), CreateKind::Track);
    // The clock runs here, so the zeros and -1 below come from the missing children and not from
    // the check for clock zero.
    simu_Clock = 10.0f;
    EXPECT_EQ(track_Status(*bare), 0);
    EXPECT_EQ(track_Nparts(*bare), -1);
    get_trackSta(*bare);
    get_conveyorSta(*bare);
    get_pathSta(*bare);
    EXPECT_EQ(n_staMacRow, 0);
}

}  // namespace
