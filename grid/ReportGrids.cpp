/*
 * Keeps one grid per report kind, made on first use, with its title, row head and row names beside
 * it in arrays indexed by the kind's number. A filler calls load_Report, stores its rows in the
 * grid slot of the same number, then calls show_Report, which cuts the rows into pages and runs
 * the optional hooks in ReportCalls. Without hooks the same path runs on the grid alone. Form_Load
 * sets the slot's defaults, so it has to run before the filler writes.
 */
#include "grid/ReportGrids.h"

#include <array>
#include <optional>

namespace kova::report_Grids {

using Module1::GridSlot;
using Module1::grid_Slot;

namespace {

// The design of each window (twips): header box, column pitch, frames and texts.
grid::GridForm formOf(ReportKind kind)
{
    grid::GridForm f;
    f.frm_ID = static_cast<int>(kind);
    f.marksShown = false;
    f.lineHeight = 450.0;
    if (kind == ReportKind::Variables) {
        f.picture2 = QRectF(1320.0, 1800.0, 977.0, 650.0);
        f.rowHeadWidth = 977.0;
        f.colWidth = 1485.0;
        f.frame = QSizeF(1365.0, 450.0);
        f.cellText = QSizeF(1320.0, 375.0);
        f.rowNumber = QSizeF(917.0, 375.0);
        return f;
    }
    f.picture2 = kind == ReportKind::Machines ? QRectF(1080.0, 1920.0, 2295.0, 650.0) : QRectF(1320.0, 1920.0, 2295.0, 650.0);
    f.rowHeadWidth = 2285.0;
    f.colWidth = 1920.0;
    f.frame = QSizeF(kind == ReportKind::Machines ? 1920.0 : 1924.0, 450.0);
    f.cellText = QSizeF(1904.0, 375.0);
    f.rowNumber = QSizeF(2275.0, 375.0);
    // Machine and buffer rows are headed by the names stored with them.
    f.rowName = [kind](int row) {
        // Looked up at each call rather than copied into the form, so names stored after the grid
        // was made are still found. Entry 0 is never answered and a row past the end gets an empty
        // heading: with 4 entries, rows 1 to 3 have names.
        const std::vector<QString>& names = row_Names(kind);
        return row >= 1 && row < static_cast<int>(names.size()) ? names[size_t(row)] : QString();
    };
    return f;
}

std::array<std::optional<grid::GridWindow>, 4>& windows()
{
    // Four places for three kinds: the kinds number 1 to 3 and index directly, so place 0 stays
    // empty.
    static std::array<std::optional<grid::GridWindow>, 4> w;
    return w;
}

QString defaultRowHead(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Buffers: return QStringLiteral("库存名称");
    case ReportKind::Machines: return QStringLiteral("设备名称");
    case ReportKind::Variables: return QStringLiteral("序号");
    }
    return QString();
}

std::array<QString, 4> titles;
std::array<QString, 4> rowHeads;
std::array<std::vector<QString>, 4> rowNames;
std::array<bool, 4> loaded_{};

}  // namespace

grid::GridWindow& grid(ReportKind kind)
{
    auto& w = windows()[size_t(kind)];
    if (!w)
        w.emplace(formOf(kind));
    return *w;
}

QString default_Title(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Buffers: return QStringLiteral("buffer库存状态信息统计");
    case ReportKind::Machines: return QStringLiteral("设备状态信息统计");
    case ReportKind::Variables: return QStringLiteral("变量值显示");
    }
    return QString();
}

QString& title(ReportKind kind)
{
    QString& t = titles[size_t(kind)];
    // Null means not set yet and brings in the default; a title set to an empty but non-null
    // string is kept.
    if (t.isNull())
        t = default_Title(kind);
    return t;
}

QString& row_Head(ReportKind kind)
{
    QString& h = rowHeads[size_t(kind)];
    if (h.isNull())
        h = defaultRowHead(kind);
    return h;
}

std::vector<QString>& row_Names(ReportKind kind)
{
    return rowNames[size_t(kind)];
}

double inner_Width(ReportKind kind)
{
    // The window's design width.
    return report_Calls().innerWidth ? report_Calls().innerWidth(kind) : 20160.0;
}

bool loaded(ReportKind kind)
{
    return loaded_[size_t(kind)];
}

ReportCalls& report_Calls()
{
    static ReportCalls calls;
    return calls;
}

void load_Report(ReportKind kind)
{
    // The hook may already reach Form_Load through the window; the test of loaded then keeps a
    // second run from resetting the slot.
    if (report_Calls().load)
        report_Calls().load(kind);
    if (!loaded(kind))
        Form_Load(kind);
}

void show_Report(ReportKind kind)
{
    load_Report(kind);
    build(kind);
    if (report_Calls().show)
        report_Calls().show(kind);
}

void Form_Load(ReportKind kind)
{
    loaded_[size_t(kind)] = true;
    grid::GridWindow& g = grid(kind);
    const int s = static_cast<int>(kind);
    GridSlot& slot = grid_Slot(s);
    g.frm_ID = s;
    Module1::grid_FormUsed[size_t(s)] = 1;
    slot.grid_tableID = s;
    slot.grid_Mode = kind == ReportKind::Machines ? Module1::kGridMachineReport : Module1::kGridReport;
    // Only the variable and buffer reports have their count column set here; the machine grid and
    // its slot keep the value they have.
    if (kind != ReportKind::Machines) {
        g.beng_ID = 100;
        slot.grid_bengID = 100;
    }
    slot.grid_numCol = g.num_col;
    g.cur_Sec = 1;
    g.Form_Load();
}

void build(ReportKind kind)
{
    grid(kind).init_FrmReport(kind != ReportKind::Variables);
}

bool m_prepage_Click(ReportKind kind)
{
    return grid(kind).turn_Page(-1);
}

bool m_nextpage_Click(ReportKind kind)
{
    return grid(kind).turn_Page(1);
}

void Form_QueryUnload(ReportKind kind)
{
    // Only the two flags go: the grid, title and row names stay for the next opening, and
    // load_Report will run Form_Load again.
    Module1::grid_FormUsed[size_t(kind)] = 0;
    loaded_[size_t(kind)] = false;
}

void reset_ReportGrids()
{
    for (auto& w : windows())
        w.reset();
    for (QString& t : titles)
        t = QString();
    for (QString& h : rowHeads)
        h = QString();
    for (std::vector<QString>& n : rowNames)
        n.clear();
    // The hooks in report_Calls are not touched by the reset.
    loaded_.fill(false);
}

}  // namespace kova::report_Grids
