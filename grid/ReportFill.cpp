/*
 * Copies a statistics table into the grid slot of its report window, sets the columns and heads,
 * and has the window shown. Both fillers take the same path: clamp the sizes to the table,
 * prepareSlot to load the window and size its slot, applyLayout for the heads, then the cells, and
 * show_Report last, once everything is in place. The text report also turns the table's row list
 * into grid rows of one or more lines and shortens full names in the table itself before copying.
 * The layout functions only build values, so they can be called without touching a window.
 */
#include "grid/ReportFill.h"

#include "engine/model/StatTables.h"
#include "grid/ReportGrids.h"
#include "platform/automation/Convert.h"

#include <algorithm>

namespace kova::Model_base {

namespace {

constexpr int kReportPageRows = 50;
constexpr double kMachineWidth = 1800.0;

// The texts are decoded as UTF-8, and their leading and trailing blanks stay part of the head.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Heads in the number of columns given: the list cut, or carried on by repeating pairs after
// the first `fixed` heads (the machine-state layout's "Part Type", "Part Qty").
QStringList fitted(QStringList heads, int columns, int fixed = -1)
{
    // Without `fixed`, missing heads become blank. With it, the two heads from index `fixed`
    // repeat, so the list must hold at least fixed + 2 entries. Four heads with fixed 2 and six
    // columns: i = 4 takes heads[2] and i = 5 takes heads[3].
    for (int i = int(heads.size()); i < columns; ++i)
        heads << (fixed >= 0 && i >= fixed ? heads[fixed + (i - fixed) % 2] : QString());
    // The max matters because mid() reads a length of -1 as "to the end", which would keep every
    // head for a negative column count.
    heads = heads.mid(0, std::max(columns, 0));
    return heads;
}

// What sets one variable report apart: its layout, its columns, its spanning columns and the
// columns of full names cut before it shows.
struct VarFill {
    ReportLayout layout;
    // Goes into both the window's beng_ID and the slot's grid_bengID; the two are set together.
    int bengID;
    // Table columns counted from 1; 0 means there is no column to cut.
    int cut1, cut2;
    // A row of no lines still takes one empty line: its number means something (a plan's day).
    bool emptyRowShown = false;
};

// Heads here are the full list of the report; var_Layout fits them to the column count. A null
// title, as for WhereUsed and DailyPlan, leaves the window's present title standing. A kind
// outside the enum gets zero widths and no heads.
VarFill varFill(VarReport kind)
{
    using L = ReportLayout;
    switch (kind) {
    case VarReport::WhereUsed:
        return {L{2500.0, -1.0, QString(), QStringLiteral(" 序号 "),
                  strings({" 元素名称 ", " 类型 ", " How Used", " Where Used"})},
                2, 1, 4};
    case VarReport::Vehicles:
        return {L{1480.0, -1.0, QStringLiteral("Vehicle元素使用信息统计"), QStringLiteral(" 序号 "),
                  strings({" Vehicle元素名称 ", " 进入模型中数量 ", " 当前处所（Track） ", " Vehicle序号", " 累计装载时间",
                           " 累计卸载时间", " 累计on_Track时间"})},
                3, 1, 3};
    case VarReport::Labour:
        return {L{1480.0, -1.0, QStringLiteral("Labor元素使用信息统计"), QStringLiteral(" 序号 "),
                  strings({" Labor元素名称 ", " 当前处所（camp） ", " 员工序号", " 完成任务数量", " 累计工作时长",
                           " 有效工作时长"})},
                2, 1, 2};
    case VarReport::StationStock:
        return {L{1480.0, -1.0, QStringLiteral("拉式（推式）工位元素库存信息统计"), QStringLiteral(" 序号 "),
                  strings({" 工位名称 ", " 库存零件种类 ", " 零件物料号 ", " 零件类型", " 零件数量"})},
                2, 1, 0};
    case VarReport::Kitting:
        return {L{1480.0, -1.0, QStringLiteral("拉式（推式）工位元素配盘信息统计"), QStringLiteral(" 序号 "),
                  strings({" 工位名称 ", " 配盘作业种类数 ", " 作业类型", " 目的地(来源地)工位号", " 配盘作业序号",
                           " 累计收发包裹次数"})},
                2, 1, 0};
    case VarReport::DailyPlan:
        return {L{1480.0, -1.0, QString(), QStringLiteral(" 日序号 "),
                  strings({" 日加工产品种类 ", " 产品物料号 ", " 计划产出", " 实际产出"})},
                1, 0, 0, true};
    case VarReport::Buffers:
        return {L{1480.0, -1.0, QStringLiteral("Buffer库存状态信息统计"), QStringLiteral(" 序号 "),
                  strings({" 库存名称 ", "Total in", "Total Out", "Max_Length", "Part Type Now In", "Part Type",
                           "Part Qty"})},
                5, 1, 6};
    case VarReport::MachineState:
        return {L{1480.0, -1.0, QStringLiteral("Machine状态信息统计"), QStringLiteral(" 序号 "),
                  strings({" 机器名称 ", "当前状态", "驻留零件种类", "零件类型", "零件数量"})},
                3, 1, 0};
    case VarReport::Values:
        return {L{1800.0, -1.0, QStringLiteral("Variable元素使用信息统计"), QStringLiteral(" 序号 "),
                  strings({" 元素名称 ", " 类型 ", " 变量值"})},
                2, 1, 0};
    }
    return {};
}

// The layout into the window's grid: pitch, cell widths, head box, heads, title, row head.
void applyLayout(ReportKind window, const ReportLayout& l, int columns)
{
    // These are the window's own form and grid, changed in place. The heads are taken as they
    // come, so the caller fits them to `columns` first.
    grid::GridWindow& g = report_Grids::grid(window);
    grid::GridForm& f = g.form();
    f.colWidth = l.width;
    f.frame.setWidth(l.width);
    f.cellText.setWidth(l.width - 30.0);
    // Centring treats the head box and the columns as one block. With an inner width of 20000, a
    // box of 1000 and four columns of 2500, the left edge is 10000 - 11000 / 2 = 4500. A block
    // wider than the window gets a negative left edge.
    if (!l.keepLeft)
        f.picture2.moveLeft(l.headLeft >= 0.0
                                ? l.headLeft
                                : report_Grids::inner_Width(window) * 0.5 - (columns * l.width + f.picture2.width()) * 0.5);
    // Read back from the box after any move, so the columns' start agrees with it whether it was
    // placed, centred or kept.
    g.s_Left = float(f.picture2.left());
    g.s_Left0 = g.s_Left;
    g.Label3 = std::vector<QString>(l.heads.begin(), l.heads.end());
    // The test is for null, not empty: an empty but non-null text would replace the title.
    if (!l.title.isNull())
        report_Grids::title(window) = l.title;
    if (!l.rowHead.isNull())
        report_Grids::row_Head(window) = l.rowHead;
}

// The report's page length, columns and rows to build into the slot the window registered.
Module1::GridSlot& prepareSlot(ReportKind window, int rows, int columns)
{
    // The window is loaded before its slot is fetched and sized. The report kind's number doubles
    // as the slot number.
    report_Grids::load_Report(window);
    const int s = static_cast<int>(window);
    report_Grids::grid(window).num_col = columns;
    // Row count and current slot are shared Module1 state, not arguments, so they have to be set
    // again for each report before it is shown.
    Module1::grid_buildRows = rows;
    Module1::grid_curSlot = s;
    Module1::GridSlot& slot = Module1::grid_Slot(s);
    slot.grid_pageRows = kReportPageRows;
    slot.grid_numCol = columns;
    return slot;
}

// Rewrites the table's cells in place, so it has to run before they are copied to the grid. A
// second run over the same table leaves a name without the prefix as it is.
void cutNames(int column, int lines)
{
    if (column < 1)
        return;
    for (int i = 1; i <= lines; ++i) {
        QString& cell = sta_Cell(i, column);
        cell = report_Name(cell);
    }
}

}  // namespace

ReportLayout machine_Layout(MachineReport kind, int columns)
{
    // Defaults shared by Machines and MachineState, which replace only the heads; the other kinds
    // replace the whole layout.
    ReportLayout l{kMachineWidth, 1000.0, QStringLiteral("机器状态信息统计"), QStringLiteral("机器名称"), {}};
    switch (kind) {
    case MachineReport::Machines:
        l.heads = strings({"等待零件时间占比", "加工零件时间占比", "输出阻塞时间占比", "等待Labor时间占比", "Setup时间占比",
                           "BreakDown时间占比", "已完成加工次数"});
        break;
    case MachineReport::MachineState:
        // Fitted here with the repeating pair; the common call at the end then finds the right
        // length and changes nothing.
        l.heads = fitted(strings({"机器当前状态", "Prt_Type Now in", "Part Type", "Part Qty"}), columns, 2);
        break;
    case MachineReport::Parts:
        l = {kMachineWidth, 1800.0, QStringLiteral("Part状态信息统计"), QStringLiteral("零件名称"),
             strings({"Part Entered", "Part Rejected", "Part in Process", "Part Shiped"})};
        break;
    case MachineReport::Tracks:
        l = {kMachineWidth, 2035.0, QStringLiteral("Track轨道状态信息统计"), QStringLiteral("轨道名称"),
             strings({"Empty时间占比", "Move时间占比", "输出Block时间占比"})};
        break;
    case MachineReport::Conveyors:
        l = {kMachineWidth, 1000.0, QStringLiteral("Conveyor传送带状态信息统计"), QStringLiteral("传送带名称"),
             strings({"Moving时间占比", "输出Block时间占比", "故障时间占比", "Total On", "Now On"})};
        break;
    case MachineReport::Paths:
        l = {kMachineWidth, 1000.0, QStringLiteral("Path元素使用状态信息统计"), QStringLiteral("Path名称"),
             strings({"Total On", "Total Out", "Now On", "工作时间占比", "空闲时间占比"})};
        break;
    case MachineReport::Fluids:
        l = {kMachineWidth, 1000.0, QStringLiteral("Fluid流体状态信息统计"), QStringLiteral("Fluid流体名称"),
             strings({"Volume Total in ", "Volume  Rejected", "Volume Shipped", "Volume in Process"})};
        break;
    case MachineReport::Pipes:
        l = {kMachineWidth, 1000.0, QStringLiteral("Pipe管道状态信息统计"), QStringLiteral("Pipe管道名称"),
             strings({"Volume_in", "Volume_out", "Volume_Now", "Idle时间占比", "Flow时间占比", "Setup时间占比",
                      "BreakDwn时间占比"})};
        break;
    case MachineReport::Tanks:
        l = {kMachineWidth, 1000.0, QStringLiteral("Tank储罐状态信息统计"), QStringLiteral("Tank储罐名称"),
             strings({"Volume_in", "Volume_out", "Volume_Now", "满罐时间占比", "空罐时间占比", "半满时间占比", "工作时间占比",
                      "Setup时间占比", "BreakDwn时间占比"})};
        break;
    case MachineReport::Processors:
        l = {kMachineWidth, 1000.0, QStringLiteral("Processor处理器状态信息统计"), QStringLiteral("Processor名称"),
             strings({"Volume_in", "Volume_out", "Volume_Now", "Nop操作次数", "Idle时间占比", "Filling时间占比",
                      "Emptying时间占比", "Processing时间占比", "Setup时间占比", "BreakDwn时间占比"})};
        break;
    }
    // Extra columns get blank heads: Tracks with five columns shows its three heads and two
    // blanks.
    l.heads = fitted(l.heads, columns);
    return l;
}

// Columns beyond the report's own heads are left blank, with no repeating pair: Buffers with nine
// columns has seven heads and two blanks.
ReportLayout var_Layout(VarReport kind, int columns)
{
    ReportLayout l = varFill(kind).layout;
    l.heads = fitted(l.heads, columns);
    return l;
}

ReportLayout numbered_Layout(int columns)
{
    // Title and row head are null and keepLeft is set, so applying this changes only the pitch,
    // the widths and the heads.
    ReportLayout l{1362.0, -1.0, QString(), QString(), {}, true};
    for (int j = 1; j <= columns; ++j)
        l.heads << QStringLiteral(" ") + QString::number(j);
    return l;
}

ReportLayout buffer_Layout(int columns)
{
    // The window's design pitch; the leftover of an odd count of further columns takes the
    // pair's first head.
    ReportLayout l{1920.0, -1.0, QStringLiteral("buffer库存状态信息统计"), QStringLiteral(" 库存名称 "),
                   strings({"Total In", "Total Out", "Max_Length", "Prt_Type Now in", "Part Type", "Part Qty"}), true};
    // With seven columns the added index 6 gives 4 + (6 - 4) % 2 = 4, "Part Type" again.
    l.heads = fitted(l.heads, columns, 4);
    return l;
}

// Only the layout is set: the slot is neither loaded nor filled, and the window is not shown.
void set_ReportLayout(ReportKind window, const ReportLayout& layout, int columns)
{
    applyLayout(window, layout, columns);
}

// The match is case-sensitive and only at the start: "MM_Model_Line1" gives "Line1", while "Line1"
// comes back unchanged.
QString report_Name(const QString& fullName)
{
    static const QLatin1String prefix("MM_Model_");
    return fullName.startsWith(prefix) ? fullName.mid(prefix.size()) : fullName;
}

void dis_VarReport(VarReport kind, int lines, int columns)
{
    const VarFill fill = varFill(kind);
    lines = std::clamp(lines, 0, kStaRows);
    columns = std::clamp(columns, 1, kStaColumns);
    // The lines shown per row, and for each shown line the table's line it copies (0: empty). A
    // row of no lines (a station with nothing to list) shows nothing, unless its kind shows it
    // as one empty line.
    std::vector<int> rowLines;
    std::vector<int> source;
    // `line` counts the table lines already used by earlier rows. Example for DailyPlan with lines
    // = 3 and row counts 2, 0, 2: rowLines becomes 2, 1, 1 and source 1, 2, 0, 3. Another kind
    // would drop the middle row and get 2, 1 and 1, 2, 3.
    for (int r = 1, line = 0; r <= n_staItem; ++r) {
        const int n = sta_itemLines[size_t(r)];
        if (n < 1) {
            if (fill.emptyRowShown) {
                rowLines.push_back(1);
                source.push_back(0);
            }
            continue;
        }
        // Tested after the empty-row branch, so empty rows of a plan are still kept once the lines
        // have run out, until the next row that has lines ends the loop.
        if (line >= lines)
            break;
        // The last row may be cut short, so that no line past the limit is read.
        const int shown = std::min(n, lines - line);
        rowLines.push_back(shown);
        for (int k = 1; k <= shown; ++k)
            source.push_back(line + k);
        line += n;
    }
    Module1::GridSlot& slot = prepareSlot(ReportKind::Variables, int(rowLines.size()), columns);
    applyLayout(ReportKind::Variables, var_Layout(kind, columns), columns);
    for (size_t r = 0; r < rowLines.size(); ++r)
        slot.setRowValue(int(r) + 1, rowLines[r]);
    grid::GridWindow& g = report_Grids::grid(ReportKind::Variables);
    g.beng_ID = fill.bengID;
    slot.grid_bengID = fill.bengID;
    cutNames(fill.cut1, lines);
    cutNames(fill.cut2, lines);
    // Empty rows can make the grid longer than the table part, as in the example above with 4
    // lines against 3. Row counts adding up to less than `lines` make it shorter, and `lines` then
    // decides.
    const int shownLines = std::max(lines, int(source.size()));
    slot.resizeCells(shownLines, columns);
    for (int i = 1; i <= shownLines; ++i) {
        // Lines past the end of the row list copy the table line of the same number. That happens
        // only when shownLines equals `lines`, so the number stays within the clamped range.
        const int from = size_t(i) <= source.size() ? source[size_t(i - 1)] : i;
        for (int j = 1; j <= columns; ++j)
            slot.setCell(j, i, from > 0 ? sta_Cell(from, j) : QString());
    }
    report_Grids::show_Report(ReportKind::Variables);
}

void show_machine_report(int rows, int columns, MachineReport kind)
{
    rows = std::clamp(rows, 0, kStaRows);
    columns = std::clamp(columns, 1, kStaMacColumns);
    Module1::GridSlot& slot = prepareSlot(ReportKind::Machines, rows, columns);
    applyLayout(ReportKind::Machines, machine_Layout(kind, columns), columns);
    slot.resizeCells(rows, columns);
    // Both the table and the grid count from 1, but setCell takes the column first and sta_MacCell
    // the row first.
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= columns; ++j)
            slot.setCell(j, i, vb::formatSingle(sta_MacCell(i, j)));
    grid::GridWindow& g = report_Grids::grid(ReportKind::Machines);
    g.beng_ID = 100;
    slot.grid_bengID = 100;
    // Copies rows + 1 entries, index 0 included, so that row i finds its name at index i. With no
    // rows only entry 0 is copied.
    report_Grids::row_Names(ReportKind::Machines).assign(sta_MacName.begin(), sta_MacName.begin() + rows + 1);
    report_Grids::show_Report(ReportKind::Machines);
}

}  // namespace kova::Model_base
