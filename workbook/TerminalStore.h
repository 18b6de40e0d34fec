// The terminal tables' own store. The terminal model keeps its tables by table number (the
// number its table window registers under, which is also the table's kind in the terminal data
// workbook). They do not share the grid store of the table windows, whose slots 1 to 12 the
// reports, the table editor and the icon libraries use: the terminal store has a slot for every
// form number 1 to 120, so the kinds above 12 (the running mode 13, the model parameters' TPA
// tables, the report 107 and the daily view 106) have a place too. A slot is a grid slot
// (persistence/GridStore.h): its counts, row line counts, page table and cells by display line.
// Its `grid_extraCol` is the table's per-table setting (grid_Param) and its `grid_slotFlag` its
// second integer (grid_Aux), both written and read with the table in the project file.
#pragma once

#include "grid/GridWindow.h"
#include "persistence/GridStore.h"

#include <QString>

#include <array>
#include <functional>

namespace kova::Terminal {

inline constexpr int kTermTables = Module1::kGridForms;  // table numbers 1..120
inline constexpr int kDailyView = 106;
inline constexpr int kCapacityReport = 107;
// Tables the project file and the windows name by number.
inline constexpr int kTankTable = 1;
inline constexpr int kPumpTable = 2;
inline constexpr int kModelParams = 12;
inline constexpr int kRunningMode = 13;

// The kinds of table (grid_Mode, the stored numbers): a form sheet shown whole, a paged data
// sheet with its page table, a report kept out of the project file.
enum class TableMode { None = 0, Form = 1, Paged = 2, Report = 3 };
TableMode mode_Of(int k);

// Slot of table k (1..120); outside, a scratch slot nothing reads.
Module1::GridSlot& term_Slot(int k);
bool is_TableNumber(int k);
// The lines of a paged table: the sum of its rows' line counts (16-bit, VbError 6 past it).
int sum_gridCol(int k);
// The slot's rows made one line each over its grid_numRow lines and cut into pages (a table
// read from a workbook carries no rows of its own).
void rows_FromLines(int k);

// 1 while the window of table k is loaded (1..120).
extern std::array<int, kTermTables + 1> term_FormUsed;

// The grid of table k's window (made on first use, over the table's own slot).
grid::GridWindow& table_Grid(int k);

// What the table procedures ask of the windows: table k's window shown (its load runs first),
// and every loaded window unloaded without storing. Unset: nothing shows.
struct TableCalls {
    std::function<void(int k)> show;
    std::function<void(int k)> unload;
};
TableCalls& table_Calls();

// The window of table k shown at its first page (tables 1, 2, 8 to 10) or laid out again from
// the store (the others); registered after.
void show_TableWindow(int k);
// The window of table k prepared (its number, its first page) without showing it; unregistered.
void select_TableWindow(int k);

void reset_TerminalStore();

}  // namespace kova::Terminal

namespace kova::Terminal {

// The cells of a table as a writer takes them: from the window's cell boxes (its rows and
// columns) or from the store (its grid_numRow and grid_numCol). A cell outside the table's own
// rows and columns is empty: it is never the next row's box.
struct TableCells {
    int k = 0;
    int rows = 0;
    int cols = 0;
    bool fromWindow = false;
    QString cell(int r, int c) const;
};
TableCells window_Cells(int k);
TableCells store_Cells(int k);

}  // namespace kova::Terminal
