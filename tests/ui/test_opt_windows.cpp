// The convergence chart and the results list as a search leaves them: a model with its
// optimisation file opened with 文件 > 打开, searched with "运行", the list's cells read, a row
// written back into the model with "设置为模型", the rows exported into a workbook range, and the
// chart's picture read pixel by pixel (window view, its move to the next window, the global view
// and the grid switches). The model's optimum is known by construction (test_opt_run.cpp).
#include "OptUiSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "grid/VariableView.h"
#include "optimisation/ConvergenceChart.h"
#include "optimisation/OptSetup.h"
#include "optimisation/ResultsList.h"
#include "optimisation/RunPanel.h"
#include "optimisation/TrialRun.h"
#include "persistence/ModelFiles.h"
#include "platform/automation/Convert.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "support/TestPaths.h"
#include "ui/ImportWindow.h"
#include "ui/OptWindows.h"
#include "ui/dialogs/OptDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace kova;
using namespace kova::test;
namespace chart = kova::init_OPTrun;

namespace {

// The objective of the known model's feasible scenarios in scenario order, and the best so far.
const float kValues[] = {90, 91, 87, 95, 96, 92, 98, 99, 95, 99, 100, 98, 99, 95};

class OptWindows : public KnownSearchTest {
protected:
    void SetUp() override
    {
        KnownSearchTest::SetUp();
        ASSERT_NE(ui::chart_Window(), nullptr);
        ASSERT_NE(ui::results_Window(), nullptr);
        window->Text4->setText(QStringLiteral("10"));
    }
    void search()
    {
        test::desktop().expectMsgBox(vbOK, QStringLiteral("方案空间搜索完成！"));
        window->Command3->click();
        settle();
    }
    static QTreeWidget* list() { return ui::results_Window()->ListView1; }
    static QStringList cells(int row)
    {
        QStringList out;
        if (const QTreeWidgetItem* item = list()->topLevelItem(row))
            for (int c = 0; c < list()->columnCount(); ++c)
                out << item->text(c);
        return out;
    }
    static void pressRow(int row, Qt::MouseButton button)
    {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), button, {}, list()->visualItemRect(item).center());
    }

    // ---- the picture ----
    static const QImage& image() { return chart::Picture1().image(); }
    static double W() { return std::fabs(chart::c_X2 - chart::c_X1); }
    static double H() { return std::fabs(chart::c_Y2 - chart::c_Y1); }
    static double yOf(double v)
    {
        return chart::c_Y1 - H() * (v - chart::Y_Min) / (chart::Y_Max - chart::Y_Min);
    }
    static int px(double twips) { return int(std::lround(twips / 15.0)); }
    static bool near(QRgb p, int r, int g, int b, int tolerance = 40)
    {
        return std::abs(qRed(p) - r) < tolerance && std::abs(qGreen(p) - g) < tolerance
               && std::abs(qBlue(p) - b) < tolerance;
    }
    // A pixel of that colour within d pixels of a point (twips).
    static bool colourNear(double x, double y, int r, int g, int b, int d = 3)
    {
        const QImage& im = image();
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(px(x) + dx, px(y) + dy);
                if (im.rect().contains(p) && near(im.pixel(p), r, g, b))
                    return true;
            }
        return false;
    }
    // Pixels of the trial curve's grey in the columns between two window positions.
    static int greyBetween(double p1, double p2)
    {
        const QImage& im = image();
        int n = 0;
        for (int x = px(chart::c_X1 + W() * p1 / chart::X_observe) + 1;
             x < px(chart::c_X1 + W() * p2 / chart::X_observe); ++x)
            for (int y = px(chart::c_Y2); y <= px(chart::c_Y1) - 2; ++y)
                if (im.rect().contains(x, y) && near(im.pixel(x, y), 140, 140, 140, 8))
                    ++n;
        return n;
    }
    // Trials recorded as a search records them, with the chart drawing.
    static void record(const std::vector<float>& values, const QString& goal = QStringLiteral("Maxmize"))
    {
        for (float v : values) {
            Model_base::trial_Value = v;
            kova::frmMDI::record_Trial(goal);
        }
    }
    // Pixels of the best curve's red below the horizontal axis, inside the frame's width.
    static int redBelowTheAxis()
    {
        const QImage& im = image();
        int n = 0;
        for (int x = px(chart::c_X1) + 2; x < px(chart::c_X2); ++x)
            for (int y = px(chart::c_Y1) + 3; y < im.height(); ++y)
                if (near(im.pixel(x, y), 255, 0, 0))
                    ++n;
        return n;
    }
};

// The best row's look: bold on a pale ground in every cell, where the trial rows are plain.
bool markedBest(const QTreeWidgetItem& item)
{
    for (int c = 0; c < item.columnCount(); ++c)
        if (!item.font(c).bold() || item.background(c).color() != QColor(255, 244, 204)
            || item.toolTip(c) != QStringLiteral("最优结果"))
            return false;
    return true;
}

TEST_F(OptWindows, ASearchFillsTheResultsListRowByRow)
{
    // Before a search the list has no columns, and shows no header of its own.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(list()->isHeaderHidden());
    search();
    EXPECT_FALSE(list()->isHeaderHidden());
    ASSERT_EQ(list()->topLevelItemCount(), 15);
    // The first row is the best one, marked as such; no trial row is.
    EXPECT_TRUE(markedBest(*list()->topLevelItem(0)));
    for (int k = 1; k < 15; ++k) {
        EXPECT_FALSE(list()->topLevelItem(k)->font(0).bold()) << k;
        EXPECT_EQ(list()->topLevelItem(k)->background(0).style(), Qt::NoBrush) << k;
    }
    QStringList headers;
    for (int c = 0; c < list()->columnCount(); ++c)
        headers << list()->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"序号", "Results", "para 1", "para 2", "Best Results"}));
    // The best row first (X = 3, Y = 2), then trial k in row k + 1; the best after each trial.
    EXPECT_EQ(cells(0), (QStringList{"1", "100", " 3", " 2", "100"}));
    EXPECT_EQ(cells(1), (QStringList{"2", " 90", " 0", " 1", "90"}));
    EXPECT_EQ(cells(4), (QStringList{"5", " 95", " 1", " 1", "95"}));
    EXPECT_EQ(cells(11), (QStringList{"12", " 100", " 3", " 2", "100"}));
    EXPECT_EQ(cells(14), (QStringList{"15", " 95", " 5", " 1", "100"}));
}

TEST_F(OptWindows, TheChartDrawsEveryTrialInGreyAndTheBestSoFarInRed)
{
    search();
    ASSERT_EQ(Model_base::n_Trial, 14);
    ASSERT_EQ(chart::X_observe, 100);
    // The first trial (90) set the axis to 45 .. 135; no later value left 0.85 of it.
    EXPECT_FLOAT_EQ(chart::Y_Min, 45.0f);
    EXPECT_FLOAT_EQ(chart::Y_Max, 135.0f);
    float bestSoFar = 0;
    for (int p = 1; p <= 14; ++p) {
        const float v = kValues[p - 1];
        bestSoFar = std::max(bestSoFar, v);
        const double x = chart::c_X1 + W() * p / chart::X_observe;
        if (p >= 2) {
            EXPECT_TRUE(colourNear(x, yOf(v), 140, 140, 140)) << "trial " << p;
            EXPECT_TRUE(colourNear(x, yOf(bestSoFar), 255, 0, 0)) << "best after " << p;
        }
    }
    // The axes in blue at the frame's left and bottom, nothing drawn right of the last trial.
    EXPECT_TRUE(colourNear(chart::c_X1, chart::c_Y1 - H() / 2, 0, 0, 255, 1));
    EXPECT_TRUE(colourNear(chart::c_X1 + W() / 2, chart::c_Y1, 0, 0, 255, 1));
    EXPECT_EQ(greyBetween(20, 90), 0);
}

TEST_F(OptWindows, TheAxisLabelsStandClearOfTheAxesAndTheGrid)
{
    const QImage& im = image();
    // Pixels of the axes' blue in a rectangle of pixels.
    auto blue = [&](int x1, int x2, int y1, int y2) {
        int n = 0;
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y)
                if (im.rect().contains(x, y) && near(im.pixel(x, y), 0, 0, 255))
                    ++n;
        return n;
    };
    auto clearOfTheAxes = [&](const char* what) {
        const int axis = px(chart::c_X1);
        const int bottom = px(chart::c_Y1);
        for (int i = 1; i <= chart::Y_observe; ++i) {
            const int yi = px(chart::c_Y1 - H() * i / chart::Y_observe);
            // Each label stands left of the axis, about its tick, with a gap before the axis line.
            EXPECT_GT(blue(0, axis - 4, yi - 6, yi + 6), 0) << what << " tick " << i;
            EXPECT_EQ(blue(axis - 3, axis - 2, yi - 8, yi + 8), 0) << what << " tick " << i;
            // Right of the axis, above and below its tick line, nothing of it among the grid.
            EXPECT_EQ(blue(axis + 2, axis + 60, yi - 10, yi - 2) + blue(axis + 2, axis + 60, yi + 2, yi + 10), 0)
                << what << " tick " << i;
        }
        // The trial labels below the axis, none under the corner of the axes.
        EXPECT_GT(blue(axis + 2, axis + 20, bottom + 3, bottom + 20), 0) << what;
        EXPECT_EQ(blue(axis - 2, axis + 1, bottom + 2, bottom + 20), 0) << what;
    };
    search();
    ASSERT_EQ(chart::c_X1, 600.0f) << "labels of three digits fit the frame's margin";
    clearOfTheAxes("45 .. 135");
    // Labels of seven digits are wider than the margin: the frame makes room for them.
    init_OPTview::set_Columns(0);
    kova::frmMDI::clear_TrialRecord();
    record({1234.567f, 1300.25f});
    ASSERT_EQ(chart::Y_Min, 1234.567f * 0.5f);
    EXPECT_GT(chart::c_X1, 600.0f);
    clearOfTheAxes("617.2835 .. 1851.85");
}

TEST_F(OptWindows, TheWindowViewMovesOnByItsLengthAndTheGlobalViewSpreadsEveryTrial)
{
    // As after a search start with a window of 10 trials.
    chart::X_observe = 10;
    init_OPTview::set_Columns(0);
    kova::frmMDI::clear_TrialRecord();
    std::vector<float> values;
    for (int i = 1; i <= 25; ++i)
        values.push_back(float(50 + (i * 7) % 20));
    record({values.begin(), values.begin() + 20});
    EXPECT_GT(greyBetween(6, 10), 0);
    // Trial 21 starts the third window: the picture is cleared, trials 21 .. 25 fill 1 .. 5.
    record({values.begin() + 20, values.end()});
    EXPECT_GT(greyBetween(1, 5), 0);
    EXPECT_EQ(greyBetween(5.5, 10), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 26);

    // The global view (no search running): all 25 over the whole width, the last at its end.
    ui::chart_Window()->Check1->click();
    EXPECT_TRUE(kova::frmMDI::opt_PanelView().globalViewChecked);
    EXPECT_TRUE(colourNear(chart::c_X1 + W(), yOf(values[24]), 140, 140, 140));
    EXPECT_TRUE(colourNear(chart::c_X1 + W() * 12 / 25, yOf(values[11]), 140, 140, 140));
    ui::chart_Window()->Check1->click();

    // The value grid: full-width lines at the ticks, stubs once cleared.
    const double y1 = chart::c_Y1 - H() / chart::Y_observe;
    const double mid = chart::c_X1 + W() * 0.55;
    EXPECT_TRUE(colourNear(mid, y1, 0, 0, 255, 0));
    window->Check4->click();
    EXPECT_EQ(chart::Y_grid, 0);
    EXPECT_FALSE(colourNear(mid, y1, 0, 0, 255, 0));
    EXPECT_TRUE(colourNear(chart::c_X1 + 50, y1, 0, 0, 255, 0));
    // The trial grid: a light grey line at each position up to the top of the frame.
    const double x8 = chart::c_X1 + W() * 8 / 10;
    EXPECT_TRUE(colourNear(x8, chart::c_Y2 + 30, 160, 160, 160, 1));
    window->Check3->click();
    EXPECT_EQ(chart::X_grid, 0);
    EXPECT_FALSE(colourNear(x8, chart::c_Y2 + 30, 160, 160, 160, 1));
    // Ten value ticks.
    window->Text9->setText(QStringLiteral("10"));
    EXPECT_EQ(chart::Y_observe, 10);
}

// A new best beyond 0.85 of the axis rescales it and draws the window's trials again: the best
// curve then joins the best before the newest trial to the best after it, never to 0.
TEST_F(OptWindows, ARescaleDrawsTheBestCurveThroughTheBestSoFar)
{
    const struct {
        const char* goal;
        std::vector<float> values;
        float yMin, yMax;  // the axis after the rescale
    } cases[] = {
        // 10 gives the axis 5 .. 15; 20 is above 0.85 * 15: the top goes to 20 + 0.2 * (20 - 5).
        {"Maxmize", {10, 20}, 5, 23},
        // 100 gives 50 .. 150; 30 is below 0.85 * 50: the bottom goes to 30 - 0.2 * (150 - 30).
        {"Minimize", {100, 30}, 6, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal);
        init_OPTview::set_Columns(0);
        kova::frmMDI::clear_TrialRecord();
        record(c.values, QLatin1String(c.goal));
        EXPECT_FLOAT_EQ(chart::Y_Min, c.yMin);
        EXPECT_FLOAT_EQ(chart::Y_Max, c.yMax);
        EXPECT_EQ(init_OPTview::rows.at(2).best, vb::formatSingle(c.values[1]));
        const double x1 = chart::c_X1 + W() * 1 / chart::X_observe;
        const double x2 = chart::c_X1 + W() * 2 / chart::X_observe;
        EXPECT_TRUE(colourNear(x1, yOf(c.values[0]), 255, 0, 0));
        EXPECT_TRUE(colourNear(x2, yOf(c.values[1]), 255, 0, 0));
        EXPECT_EQ(redBelowTheAxis(), 0);
    }
}

TEST_F(OptWindows, TheChartAndTheResultsComeToTheFrontWhenTheSearchEnds)
{
    // A fast run first: the layout window comes back maximised during the search.
    window->SSTab1->setTab(0);
    settle();
    window->Comd8->click();
    settle();
    window->SSTab1->setTab(3);
    settle();
    search();
    auto* chartWindow = qobject_cast<QMdiSubWindow*>(window->init_OPTrun);
    auto* resultsWindow = qobject_cast<QMdiSubWindow*>(window->init_OPTview);
    ASSERT_TRUE(chartWindow && resultsWindow);
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_TRUE(resultsWindow->isVisible());
    // Both above every other window, and nothing maximised over the area.
    const QList<QMdiSubWindow*> order = window->mdiArea->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ((QSet<QMdiSubWindow*>{order[order.size() - 2], order.back()}),
              (QSet<QMdiSubWindow*>{chartWindow, resultsWindow}));
    for (QMdiSubWindow* w : order)
        EXPECT_FALSE(w->isVisible() && w->isMaximized()) << w->windowTitle().toStdString();
    EXPECT_EQ(window->mdiArea->activeSubWindow(), chartWindow);
}

TEST_F(OptWindows, BeforeAnyTrialTheChartSettingsChangeNothing)
{
    window->Text9->setText(QStringLiteral("8"));
    window->Check3->click();
    window->Check4->click();
    EXPECT_EQ(chart::Y_observe, 5);
    EXPECT_EQ(chart::X_grid, 1);
    EXPECT_EQ(chart::Y_grid, 1);
}

// Why "设置为模型" leaves a "Value" variable as it is.
const QString kTrialOnly = QStringLiteral("（模型变量的值只在寻优的试验运行中代入，不写入模型）");

// The right click selects the row under the pointer and "设置为模型" from its menu applies that
// row, whichever was clicked before: the source's interval is written; X and Y, "Value"
// variables, are given to the script only by a search's trial runs, so the model keeps them and
// the status line says so.
TEST_F(OptWindows, SetToModelAppliesTheRowUnderTheRightClick)
{
    Model_base::add_OPTvarRow({{}, QStringLiteral("Interval"), QStringLiteral("S"), QStringLiteral("Set"), {}, {}, {},
                               QStringLiteral("2;3")});
    Part* source = Model_base::part_At(Model_base::node_ByFullName("MM_Model_S")->ele_ID);
    ASSERT_NE(source, nullptr);
    const ModelPtr model = Model_base::node_ByFullName(QStringLiteral("MM_Model"));
    bool looked = false;
    test::desktop().setDoEventsHook([&] {
        if (!looked && Model_base::n_Trial == 2) {
            looked = true;
            EXPECT_FALSE(ui::results_Window()->m_setModel->isEnabled());
        }
    });
    search();
    EXPECT_TRUE(looked);
    EXPECT_TRUE(ui::results_Window()->m_setModel->isEnabled());
    ASSERT_EQ(list()->topLevelItemCount(), 29);
    // Nothing clicked yet: nothing happens.
    source->interval = QStringLiteral("5");
    ui::results_Window()->m_setModel->trigger();
    EXPECT_EQ(source->interval, "5");
    // The scenarios run X slowest, then Y (1, 2, 4), the interval (2, 3) fastest: trial 3 (row 4)
    // is X = 0, Y = 2, interval 2; trial 14 (row 15) X = 2, Y = 1, interval 3; the best row the
    // first trial of 100, X = 3, Y = 2, interval 2.
    const struct {
        const char* what;
        int leftClicked;  // -1: none
        int rightClicked;
        const char* interval;
        float x, y;
        const char* status;
    } cases[] = {
        {"a right click alone", -1, 3, " 2", 0, 2, "信息提示：已将结果第4行设置为模型：MM_Model_S:Interval = 2；本命令不能设置：MM_Model_X:Value = 0，MM_Model_Y:Value = 2"},
        {"a right click on another row than the one clicked", 5, 14, " 3", 2, 1, "信息提示：已将结果第15行设置为模型：MM_Model_S:Interval = 3；本命令不能设置：MM_Model_X:Value = 2，MM_Model_Y:Value = 1"},
        {"the best row", 14, 0, " 2", 3, 2, "信息提示：已将最优结果（第1行）设置为模型：MM_Model_S:Interval = 2；本命令不能设置：MM_Model_X:Value = 3，MM_Model_Y:Value = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model as applying the row must leave it: only the interval differs from before.
        source->interval = QLatin1String(c.interval);
        const QByteArray expected = Model_base::save_Digest(model);
        source->interval = QStringLiteral("5");
        window->panels[5]->setText(QString());
        if (c.leftClicked >= 0)
            pressRow(c.leftClicked, Qt::LeftButton);
        pressRow(c.rightClicked, Qt::RightButton);
        EXPECT_TRUE(ui::results_Window()->m_edit->isVisible());
        EXPECT_EQ(list()->currentItem(), list()->topLevelItem(c.rightClicked));
        EXPECT_EQ(ui::results_Window()->selected_Row(), c.rightClicked);
        ui::results_Window()->m_setModel->trigger();
        ui::results_Window()->m_edit->close();
        settle();
        EXPECT_EQ(source->interval, c.interval);
        EXPECT_EQ(Model_base::save_Digest(model), expected);
        EXPECT_FLOAT_EQ(Model_base::opt_varValue[1], c.x);
        EXPECT_FLOAT_EQ(Model_base::opt_varValue[2], c.y);
        EXPECT_EQ(window->panels[5]->text(), QString::fromUtf8(c.status) + kTrialOnly);
    }
}

// A model whose variables are all "Value" variables: "设置为模型" writes nothing, the model is as
// it was (its file would be the same, byte for byte), and the status line says that nothing was
// set and why.
TEST_F(OptWindows, SetToModelOnValueVariablesWritesNothingAndSaysWhy)
{
    search();
    const ModelPtr model = Model_base::node_ByFullName(QStringLiteral("MM_Model"));
    const QByteArray before = Model_base::save_Digest(model);
    // Trial 3 (row 4): X = 0, Y = 4.
    pressRow(3, Qt::RightButton);
    ui::results_Window()->m_setModel->trigger();
    ui::results_Window()->m_edit->close();
    settle();
    EXPECT_EQ(Model_base::save_Digest(model), before);
    EXPECT_EQ(window->panels[5]->text(),
              "信息提示：未将结果第4行的任何参数设置为模型；本命令不能设置：MM_Model_X:Value = 0，MM_Model_Y:Value = 4"
                  + kTrialOnly);
}

TEST_F(OptWindows, TheExportWritesTheBestRowFirstThenEveryTrial)
{
    search();
    QTemporaryDir dir;
    const QString book = dir.path() + QStringLiteral("/结果.xlsx");
    ASSERT_TRUE(QFile::copy(kova::test::dataPath("/workbook/bound.xlsx"), book));
    QFile::setPermissions(book, QFile::permissions(book) | QFileDevice::WriteOwner);
    test::desktop().expectOpenFile(book);
    ui::results_Window()->Command1->click();
    settle();
    ui::init_Import* c = ui::sheet_Chooser();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->window()->windowTitle(), "仿真实验数据导出：");
    EXPECT_EQ(init_OPTview::num_Line, 15);
    // otherBlock starts at A5 of "其他".
    c->Combo1->setEditText(QStringLiteral("其他"));
    c->Combo2->setEditText(QStringLiteral("otherBlock"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("实验数据导出完毕，请核查！"));
    c->Command1->click();
    settle();
    xl::Result<xl::WorkbookPtr> b = xl::Workbook::open(book);
    ASSERT_TRUE(b.ok());
    const xl::Worksheet& o = *(*b)->worksheet(QStringLiteral("其他"));
    auto number = [&](int r, int col) { return vb::toDouble(o.value(r, col)); };
    const double expectedRows[][4] = {{100, 3, 2, 100}, {90, 0, 1, 90}, {91, 0, 2, 91}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(number(5 + i, 1 + j), expectedRows[i][j]) << i << "," << j;
    EXPECT_DOUBLE_EQ(number(19, 1), 95);
    EXPECT_TRUE(o.value(20, 1).isEmpty());
}

TEST_F(OptWindows, TheExportCapReadsTheFilesEndingWithoutRegardToCase)
{
    init_OPTview::set_Columns(1);
    init_OPTview::rows.assign(70000, init_OPTview::ResultRow{QStringLiteral("1"), QStringLiteral("1"),
                                                            {QStringLiteral("1")}, QStringLiteral("1")});
    QTemporaryDir dir;
    const QString book = dir.path() + QStringLiteral("/RESULTS.XLS");
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    test::desktop().expectOpenFile(book);
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("数据行数超限， Excel 2003/2007版本最大行数超限，只存储 65000行以内的数据！"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("EXCEL文件打开有误"), vbOK);
    kova::init_OPTview::Command1_Click();
    settle();
    EXPECT_EQ(init_OPTview::num_Line, 65000);
    if (ui::sheet_Chooser())
        ui::sheet_Chooser()->unload();
    init_OPTview::rows.clear();
}

TEST_F(OptWindows, ClosingAWindowClearsItsDisplaySwitch)
{
    QMdiSubWindow* chartWindow = qobject_cast<QMdiSubWindow*>(window->init_OPTrun);
    ASSERT_NE(chartWindow, nullptr);
    ASSERT_TRUE(chartWindow->isVisible());
    chartWindow->close();
    settle();
    EXPECT_FALSE(chartWindow->isVisible());
    EXPECT_FALSE(window->Check1->isChecked());
    EXPECT_EQ(kova::frmMDI::opt_PanelView().chart_Shown, 0);
    // Shown again, it takes the window length anew.
    window->Text7->setText(QStringLiteral("50"));
    window->Check1->click();
    settle();
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_EQ(kova::frmMDI::opt_PanelView().chart_Shown, 1);
    EXPECT_EQ(chart::X_observe, 50);
}

TEST_F(OptWindows, ScreenshotsOfTheChartAndTheResults)
{
    // A search only for the pictures: without the folder to keep them in there is nothing to do.
    if (qEnvironmentVariableIsEmpty("KOVA_SCREENSHOTS"))
        GTEST_SKIP() << "pictures are taken by scripts/opt-screenshots.sh";
    window->resize(1500, 950);
    settle();
    search();
    keepScreenshot(window.get(), "opt-search.png");
    keepScreenshot(window->init_OPTrun, "opt-chart.png");
    keepScreenshot(window->init_OPTview, "opt-results.png");
}

}  // namespace
