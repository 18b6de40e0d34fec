// The vehicle: its source from the palette's defaults, the dialog's checks in order, and the
// source's restart events of a confirm (between runs and in a paused run).
#include "../model/ModelTestSupport.h"

#include "engine/handling/VehicleElement.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/TreeMirror.h"

#include <vector>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// The tests start from ModelTest's fresh model and a vehicle node that has no part yet: its ele_ID
// stays 0 until create_VehicleEle or vehicle_confirm succeeds, and from then on is the slot that
// part_At and the arrival events go by. Results are read back from the stored part and from the
// two event lists, event_List and event_initList, which a confirm fills differently once the clock
// has moved on from 0.
class VehicleTest : public ModelTest {
protected:
    ModelPtr vehicleNode(const QString& name = QStringLiteral("Vehicle1"))
    {
        return make(main(), name, CreateKind::Vehicle);
    }
    // The times of the class-2 events of a slot in a list.
    static std::vector<float> arrivals(const EventList& list, int slot)
    {
        std::vector<float> times;
        // Rows count from 1, so the loop includes count() itself. The times come out in list
        // order, and comparing the whole vector catches a leftover or doubled arrival as well as a
        // wrong time.
        for (int32_t i = 1; i <= list.count(); ++i)
            if (list.row(i).eventClass == EventClass::PartSource && list.row(i).element == slot)
                times.push_back(list.row(i).time);
        return times;
    }
};

TEST_F(VehicleTest, PaletteVehicleReleasesItsFleetAtTimeZero)
{
    ModelPtr n = vehicleNode();
    ASSERT_TRUE(create_VehicleEle(*n, {}));
    const Part& p = *part_At(n->ele_ID);
    EXPECT_EQ(p.name, QStringLiteral("MM_Model_Vehicle1"));  // the name the vehicle report looks for
    EXPECT_EQ(p.prt_Type, 1);
    EXPECT_EQ(p.used_ID, PartRole::Vehicle);
    // Creation stores the interval "0", so a fleet of several vehicles arrives at one time; a
    // confirm stores "1" instead.
    EXPECT_EQ(p.interval, QStringLiteral("0"));
    EXPECT_EQ(p.Max_num, 1);
    EXPECT_EQ(p.speed, 10.0f);
    EXPECT_EQ(p.unload_Speed, 10.0f);
    EXPECT_EQ(p.loaded_Speed, 8.0f);
    EXPECT_EQ(p.capacity, 1.0f);
    EXPECT_EQ(p.stop_Delay, 0.0f);
    EXPECT_EQ(p.start_Delay, 0.0f);
    EXPECT_EQ(arrivals(event_List, n->ele_ID), std::vector<float>{0.0f});
    EXPECT_EQ(arrivals(event_initList, n->ele_ID), std::vector<float>{0.0f});
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 25);
}

TEST_F(VehicleTest, ConfirmChecksInOrder)
{
    const char* number = "车辆数量应该为大于0的数字，请核查！";
    const char* speed = "车辆空载速度应该为大于0的数字，请核查！";
    const char* capacity = "车载容量应该为大于0的数字，请核查！";
    const char* loaded = "车辆满载速度应该为大于0的数字，请核查！";
    const char* stop = "车辆停止延迟时间应为大于0的数字，请核查！";
    const char* start = "车辆启动延迟应为大于0的数字，请核查！";
    struct Case {
        // A pointer to member lets one table row name the box it changes, so a single loop can
        // drive different boxes of the form.
        QString VehicleForm::*box;
        const char* text;
        const char* message;  // nullptr: accepted
    };
    // The fleet number is rounded to a whole number before it is tested: "0.4" and "0.5" become 0
    // and are refused, "1.5" becomes 2 and passes, and "1e10" is above 2147483647. The two delays
    // accept 0, unlike the number, the speeds and the capacity.
    const Case cases[] = {
        {&VehicleForm::Text2, "0", number},    {&VehicleForm::Text2, "abc", number},
        {&VehicleForm::Text2, "2x", number},   {&VehicleForm::Text2, "0.4", number},  // rounds to 0
        {&VehicleForm::Text2, "0.5", number},  // halves to even: 0
        {&VehicleForm::Text2, "1.5", nullptr}, {&VehicleForm::Text2, "1e10", number},  // past 32 bits
        {&VehicleForm::Text3, "0", speed},     {&VehicleForm::Text4, "-1", capacity},
        {&VehicleForm::Text5, "", loaded},     {&VehicleForm::Text6, "-1", stop},
        {&VehicleForm::Text6, "0", nullptr},   {&VehicleForm::Text7, "-0.5", start},
        {&VehicleForm::Text7, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + (c.message ? c.message : "ok"));
        // A node for each row, named V0, V1 and so on by the row's position, so that a part made
        // by an accepted row cannot disturb the ele_ID test of the next.
        ModelPtr n = vehicleNode(QStringLiteral("V%1").arg(&c - cases));
        // The form loaded from a node without a part already holds acceptable values, so the box
        // changed below decides which check fails first.
        VehicleForm f = vehicle_Load(*n);
        f.*c.box = QString::fromUtf8(c.text);
        // A later box that is wrong too shows that the checks stop at the first failure.
        if (c.box != &VehicleForm::Text7)
            f.Text7 = QStringLiteral("-9");
        const bool lastBox = c.box == &VehicleForm::Text7;
        // An accepted value in an earlier box still ends in a refusal here, because Text7 holds
        // "-9". With Text2 = "1.5" the expected message is the one about the start delay, which
        // shows that the number check let the value through. A valid Text7 has no later box to
        // fail and skips this block.
        if (c.message || !lastBox) {
            kova::test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message ? c.message : start));
            EXPECT_FALSE(vehicle_confirm(*n, f));
            EXPECT_EQ(n->ele_ID, 0);  // nothing written
        }
        if (!c.message) {
            // With the planted "-9" put right, the same form must pass on the same node: the
            // refusal before it left nothing behind that blocks a second try.
            if (!lastBox)
                f.Text7 = QStringLiteral("0");
            EXPECT_TRUE(vehicle_confirm(*n, f));
        }
    }
}

TEST_F(VehicleTest, ConfirmMakesTheElementWithTheDialogsValues)
{
    ModelPtr n = vehicleNode();
    VehicleForm f = vehicle_Load(*n);
    EXPECT_EQ(f.Text1, QStringLiteral("MM_Model_Vehicle1"));
    // The fraction is lost on storing: 2.5 becomes Max_num 2, and the box shows "2" when the form
    // is loaded again.
    f.Text2 = QStringLiteral("2.5");
    f.Text3 = QStringLiteral("12");
    f.Text4 = QStringLiteral("4");
    f.Text5 = QStringLiteral("6");
    f.Text6 = QStringLiteral("1.5");
    f.Text7 = QStringLiteral("2");
    f.pushStr = QStringLiteral("push_to = array(\"ship\")");
    f.pushStr_RTF = QStringLiteral("{rtf}");
    ASSERT_TRUE(vehicle_confirm(*n, f));
    const Part& p = *part_At(n->ele_ID);
    EXPECT_EQ(p.name, QStringLiteral("MM_Model_Vehicle1"));
    EXPECT_EQ(p.Max_num, 2);  // halves to even
    EXPECT_EQ(p.interval, QStringLiteral("1"));
    EXPECT_EQ(p.used_ID, PartRole::Vehicle);
    // The one box Text3 sets both speed and unload_Speed, while the loaded speed comes from Text5.
    EXPECT_EQ(p.speed, 12.0f);
    EXPECT_EQ(p.unload_Speed, 12.0f);
    EXPECT_EQ(p.loaded_Speed, 6.0f);
    EXPECT_EQ(p.capacity, 4.0f);
    EXPECT_EQ(p.stop_Delay, 1.5f);
    EXPECT_EQ(p.start_Delay, 2.0f);
    EXPECT_EQ(p.pushStr, f.pushStr);
    EXPECT_TRUE(p.pushStr_RTF.isEmpty());  // a new element keeps no rich-text copies
    // Loading again shows what was stored.
    const VehicleForm back = vehicle_Load(*n);
    EXPECT_EQ(back.Text2, QStringLiteral("2"));
    EXPECT_EQ(back.Text6, QStringLiteral("1.5"));
    EXPECT_EQ(back.Text3, QStringLiteral("12"));
}

TEST_F(VehicleTest, TheCreationDialogsElementShowsAndKeepsTheNodesFullName)
{
    ModelPtr n = vehicleNode();
    ASSERT_TRUE(create_VehicleEle(*n, {}));  // as the creation dialog makes it
    EXPECT_EQ(part_At(n->ele_ID)->name, QStringLiteral("MM_Model_Vehicle1"));
    const VehicleForm f = vehicle_Load(*n);
    EXPECT_EQ(f.Text1, QStringLiteral("MM_Model_Vehicle1"));
    ASSERT_TRUE(vehicle_confirm(*n, f));
    EXPECT_EQ(part_At(n->ele_ID)->name, QStringLiteral("MM_Model_Vehicle1"));
}

TEST_F(VehicleTest, ConfirmingTwiceLeavesOneArrivalAtZeroInEachList)
{
    ModelPtr n = vehicleNode();
    ASSERT_TRUE(create_VehicleEle(*n, {}));
    const VehicleForm f = vehicle_Load(*n);
    ASSERT_TRUE(vehicle_confirm(*n, f));
    ASSERT_TRUE(vehicle_confirm(*n, f));
    // Creation and two confirms have each had the chance to schedule an arrival. A single 0 in the
    // list means that a confirm replaces the earlier event and does not add to it.
    EXPECT_EQ(arrivals(event_List, n->ele_ID), std::vector<float>{0.0f});
    EXPECT_EQ(arrivals(event_initList, n->ele_ID), std::vector<float>{0.0f});
    EXPECT_EQ(part_At(n->ele_ID)->bf_Type, 4);
    EXPECT_EQ(part_At(n->ele_ID)->interval, QStringLiteral("1"));
}

TEST_F(VehicleTest, ConfirmInAPausedRunSchedulesAtTheClock)
{
    ModelPtr n = vehicleNode();
    ASSERT_TRUE(create_VehicleEle(*n, {}));
    // A clock above 0 stands in for the paused run; 37.5 has an exact float value, so the times
    // can be compared for equality.
    simu_Clock = 37.5f;
    ASSERT_TRUE(vehicle_confirm(*n, vehicle_Load(*n)));
    EXPECT_EQ(arrivals(event_List, n->ele_ID), std::vector<float>{37.5f});
    // The initial list keeps its arrival at 0 whatever the clock says; the confirm moves the
    // arrival to the clock in event_List alone.
    EXPECT_EQ(arrivals(event_initList, n->ele_ID), std::vector<float>{0.0f});
}

}  // namespace
