// The pie-chart and time-series dialogs as a user works them (a double click on the item's node,
// the watched element put in with a double click on its node, confirm and cancel) and the time
// chart's settings dialog.
#include "GridUiSupport.h"

#include "engine/handling/ChartSamplers.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Part.h"
#include "ui/dialogs/ChartDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>

using namespace kova;
using namespace kova::test;

namespace {

// Drives the chart dialogs through real clicks and checks both the widgets and the model behind
// them. A test makes a node whose initial value names the chart item, double-clicks its tree entry
// and looks the dialog up among the live widgets. Confirming is then judged by the node's element
// slot, the part record in that slot and the arrivals in the shared event list; cancelling must
// leave these as they were. The time chart's settings dialog has no node and is read back through
// its settings record instead.
class ChartDialogs : public GridUiTest {
protected:
    // Makes only the node, not its element record: ele_ID stays 0 until a dialog is confirmed,
    // which the tests use to tell whether a sampler was made. The item text goes into
    // initial_ValueS after creation; "PieChart" and "TimeSeries" there lead the double click to
    // different dialogs.
    static ModelPtr node(const QString& name, int kind, const char* item = "")
    {
        ModelPtr n;
        EXPECT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, name, kind, 0, {}, n));
        n->initial_ValueS = QString::fromLatin1(item);
        return n;
    }
    static ui::ChartDialog* openDialog()
    {
        // The dialog sits in an MDI subwindow, so a search of the top-level widgets would not find
        // it. Hidden ones are skipped, so null means that no dialog is showing.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = dynamic_cast<ui::ChartDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    static std::vector<float> arrivals(const EventList& list, int slot)
    {
        std::vector<float> times;
        // Rows count from 1. Both tests are needed: the list is shared by the whole model, and an
        // element number means a part only together with the PartSource class.
        for (int32_t i = 1; i <= list.count(); ++i)
            if (list.row(i).eventClass == EventClass::PartSource && list.row(i).element == slot)
                times.push_back(list.row(i).time);
        return times;
    }
};

TEST_F(ChartDialogs, APieIsPointedAtAMachineWithADoubleClickAndConfirmed)
{
    ModelPtr m = node(QStringLiteral("M"), Model_base::CreateKind::Machine);
    ASSERT_TRUE(Model_base::create_MachineEle(*m, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {}, {},
                                              {}, {}, {}, {}));
    ModelPtr b = node(QStringLiteral("B"), Model_base::CreateKind::Buffer);
    ModelPtr pie = node(QStringLiteral("Pie"), Model_base::CreateKind::Part, "PieChart");
    doubleClick(*pie);
    ui::ChartDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->subWindow()->windowTitle(), QStringLiteral("Piechart 初始化"));
    EXPECT_FALSE(d->subWindow()->isMaximized());
    EXPECT_EQ(d->Text1->text(), QStringLiteral("MM_Model_Pie"));
    EXPECT_EQ(d->Text2->text(), QStringLiteral("1"));

    // A buffer is refused and nothing is made.
    d->Text3->setText(b->fullName());
    // The expected answer is set before the click, because the message comes up while the click is
    // still being handled.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Piechart对象为非Machine、Pipe类对象，请核查！"));
    click(d->Command1);
    EXPECT_EQ(pie->ele_ID, 0);
    ASSERT_EQ(openDialog(), d);

    // The machine's name put in by a double click while the box has the focus.
    d->Text3->clear();
    d->Text3->setFocus();
    settle();
    doubleClick(*m);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("MM_Model_M"));
    d->Text2->setText(QStringLiteral("5"));
    d->Text4->setText(QStringLiteral("2"));
    click(d->Command1);
    EXPECT_EQ(openDialog(), nullptr);
    ASSERT_GE(pie->ele_ID, 1);
    const Part& s = *Model_base::part_At(pie->ele_ID);
    EXPECT_EQ(s.element_Name, QStringLiteral("MM_Model_M"));
    EXPECT_EQ(s.interval, QStringLiteral("2"));
    // Text2 gives the first arrival and Text4 the interval. With 5 and 2 the list holds the single
    // arrival at 5, not 7 or 9 as well.
    EXPECT_EQ(arrivals(Model_base::event_List, pie->ele_ID), std::vector<float>{5.0f});

    // Opened again it shows the sampler; cancel after edits keeps it.
    doubleClick(*pie);
    d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("MM_Model_M"));
    EXPECT_EQ(d->Text2->text(), QStringLiteral("5"));
    d->Text2->setText(QStringLiteral("9"));
    click(d->Command2);
    // The 9 typed before the cancel reaches neither the event list nor the part record; both still
    // say 5.
    EXPECT_EQ(arrivals(Model_base::event_List, pie->ele_ID), std::vector<float>{5.0f});
    EXPECT_EQ(Model_base::part_At(pie->ele_ID)->first_Arrival, 5.0f);
}

TEST_F(ChartDialogs, ATimeSeriesTakesAVariableOrAQuotedName)
{
    ModelPtr x = variable(QStringLiteral("x"), 1);
    ModelPtr m = node(QStringLiteral("M"), Model_base::CreateKind::Machine);
    ModelPtr series = node(QStringLiteral("Curve"), Model_base::CreateKind::Part, "TimeSeries");
    doubleClick(*series);
    ui::ChartDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->subWindow()->windowTitle(), QStringLiteral("Timeseries 初始化"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("相应曲线表达式为空，请输入相应表达式！"));
    click(d->Command1);
    d->Text3->setFocus();
    settle();
    doubleClick(*x);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("MM_Model_x"));
    // Emptied so that the box holds only what the second double click puts in: a variable's name
    // comes plain, a machine's in quotes.
    d->Text3->clear();
    doubleClick(*m);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("\"MM_Model_M\""));
    d->Text3->setText(QStringLiteral("MM_Model_x * 2"));
    click(d->Command1);
    ASSERT_GE(series->ele_ID, 1);
    EXPECT_EQ(Model_base::part_At(series->ele_ID)->used_ID, PartRole::SeriesSampler);
    // The expression is kept as typed text, not as a value worked out on confirming.
    EXPECT_EQ(Model_base::part_At(series->ele_ID)->element_Name, QStringLiteral("MM_Model_x * 2"));
}

TEST_F(ChartDialogs, TheTimeChartSettingsStayWhatWasTypedAndTheDialogStaysOnABadRange)
{
    ui::show_TimeChart(false);
    ui::init_Timechart* t = ui::time_Chart();
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("时间序列响应曲线定义"));
    t->Text1->setText(QStringLiteral("20"));
    t->Text2->setText(QStringLiteral("10"));
    t->Check1->setChecked(true);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Y坐标最大最小值不匹配，请核查！"));
    click(t->Command3);
    EXPECT_TRUE(t->isVisible());
    // Command1 hides the dialog without a message even with 20 as minimum and 10 as maximum, and
    // the settings read back exactly those numbers.
    click(t->Command1);
    EXPECT_FALSE(t->isVisible());
    const Model_base::TimeChartSettings& s = Model_base::time_ChartSettings();
    EXPECT_EQ(s.Y_Min, 20.0f);
    EXPECT_EQ(s.Y_Max, 10.0f);
    EXPECT_EQ(s.Y_grid, 1);
    // The close box unloads it: the next opening has the defaults.
    ui::show_TimeChart(false);
    // The dialog is fetched again instead of going through t, and settle() delivers a pending
    // deferred delete before the settings are read. The typed maximum of 10 is then gone and 100
    // is back.
    ui::time_Chart()->close();
    settle();
    EXPECT_EQ(Model_base::time_ChartSettings().Y_Max, 100.0f);
}

}  // namespace
