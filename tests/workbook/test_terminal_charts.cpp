// The send-out capacity charts and the daily view's arithmetic without their windows: scales,
// value labels, colours in turn, rendered markers and lines; the month's hours, event bars,
// the master parameter table's defaults and checks.
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"

#include "shell/Reset.h"
#include "workbook/CapacityReport.h"
#include "workbook/DailyView.h"
#include "workbook/TerminalStore.h"

#include <gtest/gtest.h>

using namespace kova;

namespace {

// The state is reset on both sides of each test because the code under test keeps it in shared
// variables, such as Runview::master_Cells, that outlive a test.
class TerminalCharts : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }
};

}  // namespace

TEST_F(TerminalCharts, AnOutputChartOfZerosScalesFromMinus200000To500000)
{
    Rpout::CurveTable zeros{};
    // With every value 0 the scale still gets a height: 0 - 200000 to 0 + 500000, so the chart
    // never divides by a zero span here.
    const Rpout::ChartScale s = Rpout::chart_Scale(Rpout::ChartKind::Output, zeros, 1);
    EXPECT_EQ(s.lo, -200000.0);
    EXPECT_EQ(s.hi, 500000.0);
    // Five steps of 700000 / 5 = 140000. A value of zero or more has a blank where the minus sign
    // would stand, and ratios below 1 also drop the 0 before the point.
    const char* labels[] = {"-200000", "-60000", " 80000", " 220000", " 360000", " 500000"};
    for (int m = 0; m <= 5; ++m)
        EXPECT_EQ(Rpout::value_Label(Rpout::ChartKind::Output, s.lo + (s.hi - s.lo) * m / 5), QString::fromLatin1(labels[m]));
    const char* ratio[] = {" 0", " .1", " .2", " .3", " .4", " .5", " .6", " .7", " .8", " .9", " 1"};
    for (int m = 0; m <= 10; ++m)
        EXPECT_EQ(Rpout::value_Label(Rpout::ChartKind::Ratio, m / 10.0), QString::fromLatin1(ratio[m]));

    // Drawn: one marker at point 1, two sevenths up from the column axis (y 3357), no line on.
    Rpout::Form_Load();
    canvas::Canvas box;
    Rpout::draw_Chart(box, Rpout::ChartKind::Output, 13200, 5000, 700, 1200, zeros, 1, 5);
    // Takes the same four numbers as draw_Chart, so its coordinates match the drawing. Points lie
    // (11600 - 1720) / 19 = 520 apart.
    const Rpout::PlotArea p = Rpout::plot_Area(13200, 5000, 700, 1200);
    EXPECT_EQ(p.x(1), 1720.0);
    EXPECT_EQ(p.x(20), 11600.0);
    EXPECT_EQ(box.point(1720, 3357), canvas::rgb(64, 0, 128));
    // 1980 is halfway between points 1 and 2 (1720 + 260), where a joining line would pass; the
    // background colour shows there is none.
    EXPECT_EQ(box.point(1980, 3357), canvas::rgb(204, 255, 255));
}

TEST_F(TerminalCharts, CurvesEndAtAZeroAndTakeTheColoursInTurn)
{
    Rpout::Form_Load();
    Rpout::CurveTable t{};
    // Points 11 to 20 keep the 0 from the initialiser, so curve 1 ends after point 10.
    for (int j = 1; j <= 10; ++j)
        t[1][size_t(j)] = 100000;
    for (int j = 1; j <= 20; ++j)
        t[2][size_t(j)] = j == 5 ? 0 : 300000;
    // Scale: 100000 - 200000 to 300000 + 500000, 900000 high.
    const Rpout::ChartScale s = Rpout::chart_Scale(Rpout::ChartKind::Output, t, 2);
    // The zeros that end the curves don't count towards the minimum: with them the lower end would
    // be -200000.
    EXPECT_EQ(s.lo, -100000.0);
    EXPECT_EQ(s.hi, 800000.0);
    canvas::Canvas box;
    Rpout::draw_Chart(box, Rpout::ChartKind::Output, 13200, 5000, 700, 1200, t, 2, 5);
    const Rpout::PlotArea p = Rpout::plot_Area(13200, 5000, 700, 1200);
    // Maps a value to its height on the canvas: s.lo falls on Y0 and s.hi on Y1, rounded to a
    // whole coordinate.
    auto y = [&](double v) { return std::round(p.Y0 - (p.Y0 - p.Y1) * (v - s.lo) / (s.hi - s.lo)); };
    const canvas::Rgb c1 = canvas::rgb(64, 0, 128);
    const canvas::Rgb c2 = canvas::rgb(0, 128, 0);
    // Curve 1: markers at points 1 to 10 joined by lines, nothing at 11.
    EXPECT_EQ(box.point(p.x(10), y(100000)), c1);
    EXPECT_EQ(box.point((p.x(3) + p.x(4)) / 2, y(100000)), c1);
    EXPECT_NE(box.point(p.x(11), y(100000)), c1);
    // Curve 2 ends at point 4: the zero at point 5 ends it.
    EXPECT_EQ(box.point(p.x(4), y(300000)), c2);
    // Points 6 to 20 hold 300000 again, yet stay undrawn: a curve doesn't resume after its first
    // zero.
    EXPECT_NE(box.point(p.x(6), y(300000)), c2);
    // The legend for two curves: markers at x 12200, y 1500 and 1800.
    EXPECT_EQ(box.point(12200, 1500), c1);
    EXPECT_EQ(box.point(12200, 1800), c2);
    // Beyond twenty curves the colours come again.
    EXPECT_EQ(Rpout::curve_Colour(21), Rpout::curve_Colour(1));
    EXPECT_EQ(Rpout::curve_Colour(30), Rpout::curve_Colour(10));
}

TEST_F(TerminalCharts, EventBarsFollowTheMonthsHours)
{
    // Each month counts as 30 days of 24 hours, so month m starts at (m - 1) * 720.
    EXPECT_EQ(Runview::month_Start(0), -720);
    EXPECT_EQ(Runview::month_Start(12), 7920);
    const double L = Runview::kX0;
    const double w = Runview::kDayWidth;
    using Bars = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        int month;
        // Start and end hours counted through the year, not within the month; a start of 0 ends
        // the list.
        std::vector<std::pair<float, float>> arr;
        // Expected left and right edges, compared exactly as doubles.
        Bars bars;
    };
    // Month 2 covers hours 720 to 1440. An event from 740 to 800 starts 20 hours in and ends 80
    // hours in, each divided by 24 and multiplied by the day width. In the hour 0 case {5, 8}
    // would fall within month 1, but the start of 0 before it stops the reading.
    const Case cases[] = {
        {"inside", 2, {{740, 800}, {0, 0}}, {{L + 20.0 / 24 * w, L + 80.0 / 24 * w}}},
        {"from the first hour runs in from the edge", 2, {{720, 730}, {0, 0}}, {{L, L + 10.0 / 24 * w}}},
        {"from an earlier month", 2, {{700, 730}, {0, 0}}, {{L, L + 10.0 / 24 * w}}},
        {"cut at the month's end", 2, {{1400, 1500}, {0, 0}}, {{L + 680.0 / 24 * w, L + 30 * w}}},
        {"at or after the end, at or before the start", 2, {{1440, 1450}, {600, 720}, {0, 0}}, {}},
        {"hour 0 ends the list", 1, {{0, 10}, {5, 8}, {0, 0}}, {}},
        {"month 12", 12, {{7930, 8700}, {0, 0}}, {{L + 10.0 / 24 * w, L + 30 * w}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runview::event_Bars(c.month, c.arr, L), c.bars) << c.what;
    // Row 8 lies seven row heights of 450 below 3735.
    EXPECT_EQ(Runview::row_Strip(8).top(), 3735 + 7 * 450.0);
}

TEST_F(TerminalCharts, TheMasterParametersCheckColumnOneSkippingRow11ThenColumnTwoOfRows3To6)
{
    Runview::re_set();
    // The cells lie row by row, two to a row: the index is 2 * (row - 1) + column, so row 28,
    // column 1 is 55.
    EXPECT_EQ(Runview::master_Cells[1], QStringLiteral("10"));
    EXPECT_EQ(Runview::master_Cells[21], QStringLiteral("0"));  // row 11
    EXPECT_EQ(Runview::master_Cells[6], QStringLiteral("8"));   // row 3, column 2
    EXPECT_EQ(Runview::master_Cells[2], QStringLiteral(" "));
    EXPECT_EQ(Runview::master_Cells[55], QStringLiteral("8760"));  // row 28
    const QString caption = QStringLiteral("接收站总控参数设计");
    // The defaults pass although row 11 holds 0 and row 1, column 2 is blank, as neither cell is
    // checked.
    EXPECT_EQ(Runview::check_data(caption), 0);
    Runview::master_Cells[8] = QStringLiteral("0");  // row 4, column 2
    Runview::master_Cells[9] = QString();            // row 5, column 1
    // Both cells are bad now, but only one message comes: column 1 is gone through first, so row 5
    // is reported before row 4. The cleared cell is reported as a 0.
    test::desktop().expectMsgBox(vbOK, caption + QStringLiteral("数据表第5行第1列数据有误，值为0，请核查！"));
    EXPECT_EQ(Runview::check_data(caption), 1);
    Runview::master_Cells[9] = QStringLiteral("3");
    // With column 1 mended the check gets as far as column 2 and finds the 0 left in row 4.
    test::desktop().expectMsgBox(vbOK, caption + QStringLiteral("数据表第4行第2列数据有误，值为0，请核查！"));
    EXPECT_EQ(Runview::check_data(caption), 1);
}
