// Values of tracks, vehicles, conveyors and shifts that are no value, through the run: each stops
// the run with a message naming the element and what was typed, told once; the same model with a
// sound value runs to figures worked out by hand.
#include "handling_run_support.h"

#include "engine/handling/CompositeStatus.h"
#include "engine/handling/Conveyor.h"
#include "engine/handling/TrackGroup.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/script/SystemFunctions.h"
#include "planning/ShiftCalendar.h"

#include <functional>

namespace kova::test {
namespace {

using namespace Model_base;

class HandlingValues : public HandlingRunTest {
protected:
    static Part& vehicle(const VehicleSettings& v)
    {
        ModelPtr n = make(main(), QStringLiteral("V"), CreateKind::Vehicle);
        EXPECT_TRUE(create_VehicleEle(*n, v));
        return *part_At(n->ele_ID);
    }
    // A vehicle of unloaded speed `speed` sent over a track T of length `length` to a park.
    static void passing(const QString& length, const QString& speed)
    {
        buf(QStringLiteral("Park"));
        TrackSettings s;
        s.length = length;
        s.push = pushTo(QStringLiteral("MM_Model_Park"));
        track(QStringLiteral("T"), s);
        VehicleSettings v;
        v.speed = speed;
        v.push = pushTo(QStringLiteral("MM_Model_T"));
        vehicle(v);
    }
    // A vehicle that loads all it can carry at the end of track A from a passive source and
    // takes it over track B to a park.
    static void loading(const QString& loadedSpeed, const QString& capacity)
    {
        source(QStringLiteral("Supply"), 2);
        buf(QStringLiteral("Park"));
        TrackSettings b;
        b.push = pushTo(QStringLiteral("MM_Model_Park"));
        track(QStringLiteral("B"), b);
        TrackSettings a;
        a.loadFrom = QStringLiteral("MM_Model_Supply");
        a.loadQty = QStringLiteral("All");
        a.push = pushTo(QStringLiteral("MM_Model_B"));
        track(QStringLiteral("A"), a);
        VehicleSettings v;
        v.loadedSpeed = loadedSpeed;
        v.capacity = capacity;
        v.push = pushTo(QStringLiteral("MM_Model_A"));
        vehicle(v);
    }
    // Parts every 5 from 0 onto a band C at speed 2, shipped at its end.
    static void band(const QString& length, const QString& maxParts)
    {
        ModelPtr g = make(main(), QStringLiteral("C"), CreateKind::Conveyor);
        ASSERT_TRUE(create_ConveyorGroup(*g, QStringLiteral("Fixed"), length, maxParts, QStringLiteral("2"),
                                         QStringLiteral("1"), QStringLiteral("1"), {}, {},
                                         QStringLiteral("push_to = array(\"ship\")"), {}));
        Part& s = source(QStringLiteral("S"), 1, pushTo(QStringLiteral("MM_Model_C")));
        s.interval = QStringLiteral("5");
    }
    // A shift "Day" of one pattern.
    static int shift(const QString& work, const QString& rest)
    {
        ModelPtr day = make(main(), QStringLiteral("Day"), CreateKind::Shift);
        const int slot = new_Shift();
        EXPECT_GT(slot, 0);
        day->ele_ID = slot;
        all_Shift[size_t(slot)]->set_Sift(1, QStringLiteral("白班"), work, rest, QString());
        all_Shift[size_t(slot)]->num_Shift = 1;
        return slot;
    }
    static RunDriver::Result runTo(const char* until)
    {
        setRunLength(QString::fromLatin1(until));
        return RunDriver::run_ToEnd();
    }
};

TEST_F(HandlingValues, ValuesThatAreNoValueStopTheRunAndTheirSoundNeighboursRunByHand)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> build;
        const char* bad;
        const char* message;  // what the run with the bad value says
        frmMDI::RunEnd stops;  // where: at the run's preparation or at an event
        const char* sound;
        std::function<void()> check;  // the run with the sound value, worked by hand
    };
    const auto lengthOf = [](const QString& v) { passing(v, QStringLiteral("10")); };
    const auto emptySpeed = [](const QString& v) { passing(QStringLiteral("100"), v); };
    // 100 at speed 10: the vehicle reaches the park at 10 (a run to 9 handles what comes by 9).
    const auto parkedAt10 = [] {
        runTo("9");
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 0);
        runTo("10");
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
    };
    const auto loadedSpeed = [](const QString& v) { loading(v, QStringLiteral("1")); };
    const auto capacity = [](const QString& v) { loading(QStringLiteral("8"), v); };
    // Empty over A (100 at 10) to 10, loaded with one part at once, over B at 8: 100 / 8 = 12.5
    // more, in the park at 22.5 with its part.
    const auto parkedLoadedAt22_5 = [] {
        runTo("22");
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 0);
        runTo("23");
        EXPECT_EQ(vehiclesIn(QStringLiteral("MM_Model_Park")), 1);
        EXPECT_EQ(carried(QStringLiteral("MM_Model_Park")), 1);
    };
    const auto bandLength = [](const QString& v) { band(v, QStringLiteral("10")); };
    const auto bandMost = [](const QString& v) { band(QStringLiteral("10"), v); };
    // Each front runs from 1 to 10 at 2 (4.5): the parts made at 0 and 5 leave at 4.5 and 9.5.
    const auto twoShippedBy9_5 = [] {
        EXPECT_EQ(runTo("9.5").end, frmMDI::RunEnd::RunLength);
        EXPECT_EQ(prt_Shipped[size_t(node_ByFullName(QStringLiteral("MM_Model_S"))->ele_ID)], 2);
    };
    const auto work = [](const QString& v) { shift(v, QStringLiteral("40")); };
    const auto rest = [](const QString& v) { shift(QStringLiteral("40"), v); };
    // 40 on, 40 off from 0: on duty at 30, off at 50, on again at 90.
    const auto onAndOff = [] {
        const auto& status = element_Hooks().shiftStatus;
        for (const auto& [until, on] : {std::pair{"30", 1}, std::pair{"50", 0}, std::pair{"90", 1}}) {
            EXPECT_EQ(runTo(until).end, frmMDI::RunEnd::RunLength);
            EXPECT_EQ(status(1), on) << until;
        }
    };
    constexpr frmMDI::RunEnd kPrep = frmMDI::RunEnd::PrepareFailed, kEvent = frmMDI::RunEnd::HandlerStop;
    const Case cases[] = {
        {"track length", lengthOf, "-100", "元素：MM_Model_T 的长度为-100，长度须为不小于0的数，请核查！", kEvent, "100", parkedAt10},
        {"track length", lengthOf, "abc", "元素：MM_Model_T 的长度为abc（没有数值），长度须为不小于0的数，请核查！", kEvent, "100",
         parkedAt10},
        {"empty speed", emptySpeed, "-10", "元素：MM_Model_V当前速度为-10, 非法请核查!", kEvent, "10", parkedAt10},
        {"empty speed", emptySpeed, "0", "元素：MM_Model_V当前速度为0, 非法请核查!", kEvent, "10", parkedAt10},
        {"loaded speed", loadedSpeed, "-8", "元素：MM_Model_V当前速度为-8, 非法请核查!", kEvent, "8", parkedLoadedAt22_5},
        {"capacity", capacity, "0", "元素：MM_Model_V 的车载容量为0，车载容量须为大于0的数，请核查！", kEvent, "1", parkedLoadedAt22_5},
        {"capacity", capacity, "abc", "元素：MM_Model_V 的车载容量为0，车载容量须为大于0的数，请核查！", kEvent, "1",
         parkedLoadedAt22_5},
        {"conveyor length", bandLength, "-20", "元素：MM_Model_C 的长度为-20，长度须为不小于0的数，请核查！", kPrep, "10",
         twoShippedBy9_5},
        {"conveyor length", bandLength, "abc", "元素：MM_Model_C 的长度为abc（没有数值），长度须为不小于0的数，请核查！", kPrep, "10",
         twoShippedBy9_5},
        {"conveyor parts", bandMost, "-1", "传送链：MM_Model_C的最大零件数量为-1，最大零件数量须为大于0的数，请核查！", kPrep, "10",
         twoShippedBy9_5},
        {"conveyor parts", bandMost, "abc", "传送链：MM_Model_C的最大零件数量为0，最大零件数量须为大于0的数，请核查！", kPrep, "10",
         twoShippedBy9_5},
        {"shift work", work, "-40", "元素：MM_Model_Day 的第1个班次工作时长为-40，工作时长须为大于0的数，请核查！", kPrep, "40", onAndOff},
        {"shift work", work, "abc", "元素：MM_Model_Day 的第1个班次工作时长为abc（没有数值），工作时长须为大于0的数，请核查！", kPrep, "40",
         onAndOff},
        {"shift work", work, "0", "元素：MM_Model_Day 的第1个班次工作时长为0，工作时长须为大于0的数，请核查！", kPrep, "40", onAndOff},
        {"shift rest", rest, "-40", "元素：MM_Model_Day 的第1个班次休息时长为-40，休息时长须为大于0的数，请核查！", kPrep, "40", onAndOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.bad);
        TearDown();
        SetUp();
        c.build(QString::fromUtf8(c.bad));
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_EQ(runTo("100").end, c.stops);
        EXPECT_EQ(run_OK, 0);

        TearDown();
        SetUp();
        c.build(QString::fromUtf8(c.sound));
        c.check();
        EXPECT_EQ(run_OK, 1);
    }
}

}  // namespace
}  // namespace kova::test
