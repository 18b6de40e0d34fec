// The report windows: a slot filled as a statistics command fills it, paged by 50 rows, row heads
// by name or by number, rows that span several lines, paging and typing that is never stored.
#include "GridUiSupport.h"

#include "grid/ReportFill.h"
#include "grid/ReportGrids.h"
#include "ui/ReportWindows.h"

#include <QLineEdit>
#include <QMdiSubWindow>

using namespace kova;
using namespace kova::test;

namespace {

using ReportWindows = GridUiTest;

// What a statistics command stores before it asks for the window: the columns, the rows, their
// line counts (one each unless given), the heads, the cells and the count column.
void fill(ReportKind kind, int rows, int columns, int spanning, const std::vector<int>& lines = {})
{
    report_Grids::load_Report(kind);
    grid::GridWindow& g = report_Grids::grid(kind);
    const int s = static_cast<int>(kind);
    Module1::GridSlot& slot = Module1::grid_Slot(s);
    g.num_col = columns;
    Module1::grid_buildRows = rows;
    Module1::grid_curSlot = s;
    slot.grid_pageRows = 50;
    slot.grid_numCol = columns;
    g.Label3.clear();
    for (int c = 1; c <= columns; ++c)
        g.Label3.push_back(QStringLiteral("项") + QString::number(c));
    int line = 1;
    for (int r = 1; r <= rows; ++r) {
        const int n = r <= static_cast<int>(lines.size()) ? lines[size_t(r - 1)] : 1;
        slot.setRowValue(r, n);
        for (int i = 1; i <= n; ++i, ++line)
            for (int c = 1; c <= columns; ++c)
                slot.setCell(c, line, QStringLiteral("%1/%2/%3").arg(r).arg(i).arg(c));
        if (kind != ReportKind::Variables) {
            report_Grids::row_Names(kind).resize(size_t(rows) + 1);
            report_Grids::row_Names(kind)[size_t(r)] = QStringLiteral("元素") + QString::number(r);
        }
    }
    g.beng_ID = spanning;
    slot.grid_bengID = spanning;
}

TEST_F(ReportWindows, AMachineReportPagesByFiftyRowsHeadedByName)
{
    fill(ReportKind::Machines, 51, 7, 100);
    report_Grids::show_Report(ReportKind::Machines);
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->window()->isMaximized());
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("机器运行状态"));
    EXPECT_EQ(w->Picture1->headCaption, QStringLiteral("设备名称"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(Module1::grid_Slot(2).grid_numPage, 2);
    EXPECT_EQ(g.num_guan, 50);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("元素1"));
    EXPECT_FALSE(w->Picture1->grid().form().marksShown);
    // Typing into a cell is not stored: the page shown again shows the stored text.
    type(w->Picture1, g.cellIndex(2, 3), QStringLiteral("typed"));
    w->m_nextpage->trigger();
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("元素51"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前为最后一页，没有下一页了！"));
    w->m_nextpage->trigger();
    w->m_prepage->trigger();
    EXPECT_EQ(line(g, 2)[2], QStringLiteral("2/1/3"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前为第一页，没有前一页了！"));
    w->m_prepage->trigger();

    // A new fill of one row: one page, the window back on it.
    w->m_nextpage->trigger();
    fill(ReportKind::Machines, 1, 7, 100);
    report_Grids::show_Report(ReportKind::Machines);
    EXPECT_EQ(Module1::grid_Slot(2).grid_numPage, 1);
    EXPECT_EQ(g.cur_Sec, 1);
    EXPECT_EQ(g.num_guan, 1);
    w->window()->close();
    settle();
    EXPECT_EQ(ui::report_Window(ReportKind::Machines), nullptr);
    EXPECT_EQ(Module1::grid_FormUsed[2], 0);
}

TEST_F(ReportWindows, AVariableReportsRowsSpanTheirLinesInTheLeadingColumns)
{
    fill(ReportKind::Variables, 100, 4, 2, {1, 3, 1});
    report_Grids::title(ReportKind::Variables) = QStringLiteral("元素: MM_Model_x 使用信息统计");
    report_Grids::show_Report(ReportKind::Variables);
    ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text4->text(), QStringLiteral("元素: MM_Model_x 使用信息统计"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(Module1::grid_Slot(3).grid_numPage, 2);
    EXPECT_EQ(g.num_guan, 50);
    EXPECT_EQ(g.num_chuguan, 52);
    // Row 2's head, frame and first two columns span three lines; its last columns line by line.
    EXPECT_DOUBLE_EQ(g.line(2).head.height(), 3 * 450.0);
    EXPECT_DOUBLE_EQ(g.cellFrame(g.cellIndex(2, 2)).height(), 3 * 450.0);
    EXPECT_FALSE(g.cellShown(g.cellIndex(3, 1)));
    EXPECT_TRUE(g.cellShown(g.cellIndex(3, 3)));
    EXPECT_EQ(line(g, 4), (QStringList{"2/3/1", "2/3/2", "2/3/3", "2/3/4"}));
    EXPECT_EQ(g.rowHeadText(5), QStringLiteral(" 3"));
    w->m_nextpage->trigger();
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 51"));
    EXPECT_EQ(line(g, 1)[0], QStringLiteral("51/1/1"));
}

}  // namespace

TEST_F(ReportWindows, EachReportCaptionsTheWindowItIsShownIn)
{
    using Model_base::MachineReport;
    using Model_base::VarReport;
    struct Case {
        ReportKind window;
        Model_base::ReportLayout layout;
        int columns;
        const char* caption;
    };
    // In turn through the same two windows, so no caption is left from the report before.
    const Case cases[] = {
        {ReportKind::Machines, Model_base::machine_Layout(MachineReport::Conveyors, 5), 5, "Conveyor传送带状态信息统计"},
        {ReportKind::Machines, Model_base::machine_Layout(MachineReport::Machines, 7), 7, "机器运行状态"},
        {ReportKind::Machines, Model_base::machine_Layout(MachineReport::Parts, 4), 4, "Part状态信息统计"},
        {ReportKind::Variables, Model_base::var_Layout(VarReport::Labour, 6), 6, "Labor元素使用信息统计"},
        {ReportKind::Variables, Model_base::var_Layout(VarReport::Values, 3), 3, "变量值显示"},
        {ReportKind::Variables, Model_base::var_Layout(VarReport::Vehicles, 7), 7, "Vehicle元素使用信息统计"},
    };
    for (const Case& c : cases) {
        fill(c.window, 2, c.columns, c.window == ReportKind::Variables ? 1 : 100);
        Model_base::set_ReportLayout(c.window, c.layout, c.columns);
        report_Grids::show_Report(c.window);
        ui::ReportWindow* w = ui::report_Window(c.window);
        ASSERT_NE(w, nullptr) << c.caption;
        EXPECT_EQ(w->window()->windowTitle(), QString::fromUtf8(c.caption));
    }
}
