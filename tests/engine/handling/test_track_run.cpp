// Tracks run end to end: a vehicle released by its source travels tracks in each mode, takes
// parts on at a load station and puts them down at an unload station, through the generated rules
// and the engine's own handlers.
#include "handling_run_support.h"

#include "engine/handling/CompositeStatus.h"
#include "engine/handling/TrackGroup.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/SystemFunctions.h"

namespace kova::test {
namespace {

using namespace Model_base;

class TrackRunTest : public HandlingRunTest {
protected:
    void SetUp() override
    {
        HandlingRunTest::SetUp();
        setRunLength(QStringLiteral("200"));
    }
    Part& vehicle(const QString& capacity, const QString& push)
    {
        ModelPtr n = make(main(), QStringLiteral("V"), CreateKind::Vehicle);
        VehicleSettings v;
        v.capacity = capacity;
        v.push = push;
        EXPECT_TRUE(create_VehicleEle(*n, v));
        return *part_At(n->ele_ID);
    }
    // A part source the load station takes its parts from (passive: parts on demand).
    Part& supply() { return source(QStringLiteral("Supply"), 2); }
    static int inBuffer(const QString& fullName) { return buffer_At(node_ByFullName(fullName)->ele_ID)->Nparts(); }
};

TEST_F(TrackRunTest, APassingVehicleLeavesAfterLengthOverSpeed)
{
    buf(QStringLiteral("Park"));
    TrackSettings s;
    s.push = pushTo(QStringLiteral("MM_Model_Park"));
    ModelPtr t = track(QStringLiteral("T"), s);
    vehicle(QStringLiteral("1"), pushTo(t->fullName()));
    setRunLength(QStringLiteral("9"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(inBuffer(QStringLiteral("MM_Model_Park")), 0);  // length 100 at speed 10: not yet
    setRunLength(QStringLiteral("11"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
}

TEST_F(TrackRunTest, ATrackWithoutExitKeepsItsVehicle)
{
    ModelPtr t = track(QStringLiteral("T"), {});  // the palette's mode "0"
    vehicle(QStringLiteral("1"), pushTo(t->fullName()));
    RunDriver::run_ToEnd();
    EXPECT_EQ(inBuffer(t->fullName() + QStringLiteral("_GPBpath_bf")), 1);
    EXPECT_EQ(track_Nparts(*t), 1);
}

TEST_F(TrackRunTest, LoadThenUnloadAll)
{
    supply();
    buf(QStringLiteral("Dest"));
    buf(QStringLiteral("Park"));
    TrackSettings unload;
    unload.unloadTo = QStringLiteral("MM_Model_Dest");
    unload.push = pushTo(QStringLiteral("MM_Model_Park"));
    ModelPtr b = track(QStringLiteral("B"), unload);
    TrackSettings load;
    load.loadFrom = QStringLiteral("MM_Model_Supply");
    load.loadQty = QStringLiteral("All");
    load.push = pushTo(b->fullName());
    ModelPtr a = track(QStringLiteral("A"), load);
    vehicle(QStringLiteral("3"), pushTo(a->fullName()));
    RunDriver::run_ToEnd();
    EXPECT_EQ(inBuffer(QStringLiteral("MM_Model_Dest")), 3);
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Dest")), 0);
    EXPECT_EQ(inBuffer(QStringLiteral("MM_Model_Park")), 1);
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
    EXPECT_EQ(carried(QStringLiteral("MM_Model_Park")), 0);  // it leaves empty
}

TEST_F(TrackRunTest, AnEmptyVehiclePassesTheUnloadStationDeliveringNothing)
{
    buf(QStringLiteral("Dest"));
    buf(QStringLiteral("Park"));
    TrackSettings unload;
    unload.unloadTo = QStringLiteral("MM_Model_Dest");
    unload.push = pushTo(QStringLiteral("MM_Model_Park"));
    ModelPtr t = track(QStringLiteral("T"), unload);
    vehicle(QStringLiteral("2"), pushTo(t->fullName()));
    RunDriver::run_ToEnd();
    EXPECT_EQ(inBuffer(QStringLiteral("MM_Model_Dest")), 0);
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
}

TEST_F(TrackRunTest, UnloadTwoOfThreeThenTopUpAtOneStop)
{
    supply();
    buf(QStringLiteral("Dest"));
    buf(QStringLiteral("Park"));
    // Mode 4 at B: unload 2 of the 3 carried, then load up to the capacity of 5 less the 3
    // counted before unloading: 2.
    TrackSettings both;
    both.unloadTo = QStringLiteral("MM_Model_Dest");
    both.unloadQty = QStringLiteral("2");
    both.loadFrom = QStringLiteral("MM_Model_Supply");
    both.loadQty = QStringLiteral("All");
    both.push = pushTo(QStringLiteral("MM_Model_Park"));
    ModelPtr b = track(QStringLiteral("B"), both);
    TrackSettings load;
    load.loadFrom = QStringLiteral("MM_Model_Supply");
    load.loadQty = QStringLiteral("3");
    load.push = pushTo(b->fullName());
    ModelPtr a = track(QStringLiteral("A"), load);
    vehicle(QStringLiteral("5"), pushTo(a->fullName()));
    RunDriver::run_ToEnd();
    EXPECT_EQ(inBuffer(QStringLiteral("MM_Model_Dest")), 2);
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
    EXPECT_EQ(carried(QStringLiteral("MM_Model_Park")), 3);  // one kept, two loaded
    ModelPtr keyB = node_ByFullName(b->fullName() + QStringLiteral("_key_in"));
    EXPECT_EQ(keyB->initial_ValueS, QStringLiteral("4"));
}

TEST_F(TrackRunTest, APaletteFleetStartsAtOnceAndAConfirmedOneEveryTimeUnit)
{
    buf(QStringLiteral("Park"));
    ModelPtr n = make(main(), QStringLiteral("Fleet"), CreateKind::Vehicle);
    VehicleSettings v;
    v.number = QStringLiteral("3");
    v.push = pushTo(QStringLiteral("MM_Model_Park"));
    ASSERT_TRUE(create_VehicleEle(*n, v));
    setRunLength(QStringLiteral("1"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 3);  // all at 0

    frmMDI::Comd5_Click();  // reset
    ASSERT_TRUE(vehicle_confirm(*n, vehicle_Load(*n)));
    RunDriver::run_ToEnd();
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 2);  // at 0 and 1
    setRunLength(QStringLiteral("10"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 3);  // then at 2, and no more
}

// A fleet larger than its first track's capacity comes onto it as room comes: a track of
// capacity 1 and length 100 at speed 10 holds one vehicle for 10, so vehicle k enters at
// 10 (k - 1) and reaches the park at 10 k, whatever the interval between the source's arrivals;
// none is refused and the run goes on without a word.
TEST_F(TrackRunTest, AFleetLargerThanItsFirstTrackComesOnAsRoomComes)
{
    struct Case {
        int fleet;
        const char* interval;
    } cases[] = {{2, "0"}, {10, "0"}, {100, "0"}, {100, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fleet);
        SCOPED_TRACE(c.interval);
        TearDown();
        SetUp();
        buf(QStringLiteral("Park"));
        TrackSettings s;
        s.push = pushTo(QStringLiteral("MM_Model_Park"));
        ModelPtr t = track(QStringLiteral("T"), s);
        ModelPtr n = make(main(), QStringLiteral("Fleet"), CreateKind::Vehicle);
        VehicleSettings v;
        v.number = QString::number(c.fleet);
        v.push = pushTo(t->fullName());
        ASSERT_TRUE(create_VehicleEle(*n, v));
        part_At(n->ele_ID)->interval = QString::fromLatin1(c.interval);

        setRunLength(QStringLiteral("25"));
        RunDriver::run_ToEnd();
        EXPECT_EQ(run_OK, 1);
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 2);  // at 10 and 20
        EXPECT_EQ(track_Nparts(*t), c.fleet > 2 ? 1 : 0);           // the third, since 20

        setRunLength(QString::number(10 * c.fleet + 8));
        RunDriver::run_ToEnd();
        EXPECT_EQ(run_OK, 1);
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), c.fleet);
        EXPECT_EQ(track_Nparts(*t), 0);
        EXPECT_EQ(prt_Serial[size_t(n->ele_ID)], c.fleet);
        EXPECT_EQ(prt_Refused[size_t(n->ele_ID)], 0);
    }
}

}  // namespace
}  // namespace kova::test
