// The pie-chart and time-series dialogs' confirm (the watched element or the expression checked,
// the sampler made or rewritten, its first arrival moved) and the time chart's settings.
#include "../elements/support.h"

#include "engine/handling/ChartSamplers.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Part.h"

#include <vector>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Exercises the confirm step of the two chart dialogs that place a sampler, and then the settings
// form of the time chart. The sampler tests load a form, change its texts, confirm it, and read
// the result from the part slot the node received and from both calendars: event_List, which the
// current run uses, and event_initList, from which the next fresh start is made. Arrivals are
// reduced to time and kind and compared as whole lists, so a leftover old arrival fails a test
// just as a missing one does. The time chart test has no sampler and watches one shared settings
// object instead.
struct Arrival {
    float time;
    int subKind;
    bool operator==(const Arrival&) const = default;
};

class ChartSamplers : public ElementTest {
protected:
    // The chart module's own state is reset before the base teardown, while the rest of the
    // fixture still stands.
    void TearDown() override
    {
        reset_ChartSamplers();
        ElementTest::TearDown();
    }
    // An item node without a sampler.
    static ModelPtr item(const QString& name, const char* kind)
    {
        // The node is of part kind but has no element yet, so its ele_ID stays 0 until a confirm
        // succeeds. The kind text in initial_ValueS is what tells a pie from a series.
        ModelPtr n = make(main(), name, CreateKind::Part);
        n->initial_ValueS = QString::fromLatin1(kind);
        return n;
    }
    // Rows count from 1. Class and slot are both tested because slots are numbered separately for
    // each element class, so a machine may have the same number.
    static std::vector<Arrival> arrivals(const EventList& list, int slot)
    {
        std::vector<Arrival> out;
        for (int32_t i = 1; i <= list.count(); ++i)
            if (list.row(i).eventClass == EventClass::PartSource && list.row(i).element == slot)
                out.push_back({list.row(i).time, list.row(i).subKind});
        return out;
    }
    // Starting from chart_Load keeps the loaded value in fields a test does not set. Text2 is the
    // start time, Text4 the interval and Text3 the watched element or expression.
    static ChartForm form(const model& node, const QString& start, const QString& interval, const QString& watched)
    {
        ChartForm f = chart_Load(node);
        f.Text2 = start;
        f.Text4 = interval;
        f.Text3 = watched;
        return f;
    }
};

TEST_F(ChartSamplers, APieWatchesAMachineAndItsArrivalMovesWithTheStartTime)
{
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buf(QStringLiteral("B"), BufferMode::Default, 5);
    ModelPtr pie = item(QStringLiteral("Pie"), "piechart");
    // Starts with the wrong kind, so the check for Pie below proves that chart_ItemOf wrote its
    // answer.
    ChartItem kind = ChartItem::Series;
    ASSERT_TRUE(chart_ItemOf(*pie, kind));
    EXPECT_EQ(kind, ChartItem::Pie);

    // The expected box is queued before the call that raises it. The watched text is empty here,
    // which is why the message has nothing between its two blanks.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Piechart对象 =  为空或未找到，请核查！"));
    EXPECT_FALSE(chart_Confirm(*pie, kind, form(*pie, "5", "2", QString())));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Piechart对象为非Machine、Pipe类对象，请核查！"));
    // The buffer exists, so this passes the lookup and is refused for its class instead.
    EXPECT_FALSE(chart_Confirm(*pie, kind, form(*pie, "5", "2", QStringLiteral("MM_Model_B"))));
    // Both refusals come before a sampler is made: the node still has no slot.
    EXPECT_EQ(pie->ele_ID, 0);

    ASSERT_TRUE(chart_Confirm(*pie, kind, form(*pie, "5", "2", QStringLiteral("MM_Model_M"))));
    const int slot = pie->ele_ID;
    ASSERT_GE(slot, 1);
    const Part& s = *part_At(slot);
    EXPECT_EQ(s.used_ID, PartRole::PieSampler);
    EXPECT_EQ(s.name, QStringLiteral("MM_Model_Pie"));
    EXPECT_EQ(s.element_Name, QStringLiteral("MM_Model_M"));
    EXPECT_EQ(s.interval, QStringLiteral("2"));
    EXPECT_EQ(s.pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
    // One arrival at the start time 5 stands in the live calendar and in the initial one. With
    // only one of them written, either this run or the next fresh start would miss the sampler.
    EXPECT_EQ(arrivals(event_List, slot), (std::vector<Arrival>{{5.0f, 1}}));
    EXPECT_EQ(arrivals(event_initList, slot), (std::vector<Arrival>{{5.0f, 1}}));

    // Opened again: the sampler's values; a new start time leaves one arrival, at 8.
    const ChartForm again = chart_Load(*pie);
    EXPECT_EQ(again.Text2, QStringLiteral("5"));
    EXPECT_EQ(again.Text4, QStringLiteral("2"));
    EXPECT_EQ(again.Text3, QStringLiteral("MM_Model_M"));
    ASSERT_TRUE(chart_Confirm(*pie, kind, form(*pie, "8", "2", QStringLiteral("MM_Model_M"))));
    // Confirming again rewrites the sampler in its slot. A second slot would leave the first one
    // sampling beside it.
    EXPECT_EQ(pie->ele_ID, slot);
    EXPECT_EQ(arrivals(event_List, slot), (std::vector<Arrival>{{8.0f, 1}}));
    EXPECT_EQ(arrivals(event_initList, slot), (std::vector<Arrival>{{8.0f, 1}}));
}

TEST_F(ChartSamplers, EditedAfterARunStoppedPastTheStartItSamplesFromTheClock)
{
    ModelPtr series = item(QStringLiteral("Curve"), "TimeSeries");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("相应曲线表达式为空，请输入相应表达式！"));
    EXPECT_FALSE(chart_Confirm(*series, ChartItem::Series, form(*series, "1", "1", QString())));
    EXPECT_EQ(series->ele_ID, 0);
    ASSERT_TRUE(chart_Confirm(*series, ChartItem::Series, form(*series, "1", "0.5", QStringLiteral("MM_Model_x * 2"))));
    const int slot = series->ele_ID;
    EXPECT_EQ(part_At(slot)->used_ID, PartRole::SeriesSampler);

    simu_Clock = 12.0f;  // a run stopped at 12
    ASSERT_TRUE(chart_Confirm(*series, ChartItem::Series, form(*series, "5", "0.5", QStringLiteral("MM_Model_x * 2"))));
    // The start time 5 lies behind the clock at 12, so the live arrival is put at 12, the later of
    // the two.
    EXPECT_EQ(arrivals(event_List, slot), (std::vector<Arrival>{{12.0f, 1}}));
    // The next fresh start samples from the start time.
    EXPECT_EQ(arrivals(event_initList, slot), (std::vector<Arrival>{{5.0f, 1}}));
}

TEST_F(ChartSamplers, TheTimeChartKeepsWhatWasTypedEvenWhenItRefusesTheRange)
{
    // A reference to the shared settings, so the checks after each confirm see what it wrote
    // without fetching them again.
    const TimeChartSettings& s = time_ChartSettings();
    EXPECT_EQ(s.X_observe, 10);
    EXPECT_EQ(s.Y_observe, 5);
    EXPECT_EQ(s.Y_Min, 0.0f);
    EXPECT_EQ(s.Y_Max, 100.0f);
    EXPECT_EQ(s.Y_color, 65280);
    EXPECT_EQ(s.Y_axisColor, 0xA00000);
    EXPECT_EQ(s.Y_grid, 0);
    EXPECT_EQ(s.Font_Name, QStringLiteral("宋体"));
    EXPECT_EQ(s.Font_Size, 8);

    TimeChartForm f;
    f.Check1 = true;
    f.Text5 = QStringLiteral("12.5");  // halves to the even number
    f.Text3 = QStringLiteral("4abc");  // its leading number
    EXPECT_TRUE(timeChart_Confirm(f));
    EXPECT_EQ(s.Y_grid, 1);
    EXPECT_EQ(s.X_observe, 12);
    EXPECT_EQ(s.Y_observe, 4);
    // The form is reused: Text5 and Text3 keep their earlier values and only the grid and the
    // bounds change.
    f.Check1 = false;
    f.Text1 = QStringLiteral("20");
    f.Text2 = QStringLiteral("10");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Y坐标最大最小值不匹配，请核查！"));
    // The minimum 20 lies above the maximum 10, so the confirm returns false. The values are
    // already stored by then, as the three checks below show: a caller cannot take false to mean
    // that nothing changed.
    EXPECT_FALSE(timeChart_Confirm(f));
    EXPECT_EQ(s.Y_grid, 0);
    EXPECT_EQ(s.Y_Min, 20.0f);
    EXPECT_EQ(s.Y_Max, 10.0f);
    f.Text2 = QStringLiteral("20");  // equal bounds are accepted
    EXPECT_TRUE(timeChart_Confirm(f));
}

}  // namespace
