// The report windows' grids without their windows: the machine report ("机器运行状态", slot 2,
// rows headed by the element names), the variable report ("变量值显示", slot 3, rows numbered,
// spanning several lines where the filler says so) and the buffer report ("库存运行状态", slot 1).
// A statistics command fills the window's slot (rows, line counts, cells, heads), sets
// grid_buildRows and calls the window's build; the window only pages and shows what is stored.
#pragma once

#include "grid/GridWindow.h"

#include <QString>

#include <functional>
#include <vector>

namespace kova {

enum class ReportKind { Buffers = 1, Machines = 2, Variables = 3 };

namespace report_Grids {

grid::GridWindow& grid(ReportKind kind);
// The window's title (Label1; Text4 of the variable report) and the head of its row-head
// column (Label2).
QString& title(ReportKind kind);
// The title a window has before any report was laid out in it.
QString default_Title(ReportKind kind);
QString& row_Head(ReportKind kind);
// The names that head the rows of the machine and buffer reports, rows 1..: copied by the
// filler with the rows, so a later use of the statistics tables leaves the window as filled.
std::vector<QString>& row_Names(ReportKind kind);
// 1 while the window is loaded.
bool loaded(ReportKind kind);

// What a filler asks of the windows: the window loaded (its load runs) and, after the build,
// shown maximised with its page. Unset: the grid is loaded and built without a window.
// innerWidth: the window's inner width (twips) a layout centres its heads on; unset, the design
// width.
struct ReportCalls {
    std::function<void(ReportKind)> load;
    std::function<void(ReportKind)> show;
    std::function<double(ReportKind)> innerWidth;
};
ReportCalls& report_Calls();
// A filler's first step: the window loaded (its load sets the slot's defaults), once.
void load_Report(ReportKind kind);
// The inner width a layout of the window centres on (twips).
double inner_Width(ReportKind kind);
// A filler's last steps after it stored the rows, cells and heads: the rows built into pages and
// the window's page shown.
void show_Report(ReportKind kind);

// The window's load: the slot registered, the page and the origin, the count column 100.
void Form_Load(ReportKind kind);
// The build after a fill: the stored rows cut into pages of the slot's page length and the
// window's page shown; the machine and buffer reports give every row one line first.
void build(ReportKind kind);
// "上一页" / "下一页": true when another page is shown.
bool m_prepage_Click(ReportKind kind);
bool m_nextpage_Click(ReportKind kind);
// Closing: the slot released, the window no longer loaded.
void Form_QueryUnload(ReportKind kind);

void reset_ReportGrids();

}  // namespace report_Grids
}  // namespace kova
