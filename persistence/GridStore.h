// The grid store: the shared cell tables of the table windows, one slot per table id (1..12), with
// the registry of the grid windows by form number (1..120). A slot holds rows numbered from 1;
// each row spans one or more display lines (its line count), cell texts are kept per display
// line and column, and a page is a run of whole rows. The icon libraries keep their picture paths
// in slots 6 (devices) and 7 (parts); the library file is a dump of one slot. The paged grid
// windows (grid/) show and edit the slots.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace kova::Module1 {

inline constexpr int kGridSlots = 12;
inline constexpr int kGridForms = 120;
inline constexpr int kGridMaxLines = 10000;
inline constexpr int kGridMaxRows = 10000;
inline constexpr int kGridMaxCols = 50;
inline constexpr int kGridMaxPages = 200;
inline constexpr int kGridMaxCopied = 500;
// The slots of the grid windows (their form numbers).
inline constexpr int kTableBufferReport = 1;
inline constexpr int kTableMachineReport = 2;
inline constexpr int kTableVarReport = 3;
inline constexpr int kTableShift = 4;
inline constexpr int kTableEditor = 5;
inline constexpr int kTableDevices = 6;
inline constexpr int kTablePartIcons = 7;

// The kinds of slot (grid_Mode): 2 a paged, editable table; 3 and 4 report slots.
inline constexpr int kGridPaged = 2;
inline constexpr int kGridReport = 3;
inline constexpr int kGridMachineReport = 4;

// One row taken by a copy command: its line count and the texts of its lines, columns 1..cols.
struct CopiedRow {
    int lines = 1;
    int cols = 0;
    std::vector<QString> cells;  // line-major, lines x cols
    QString cell(int c, int line) const;
};

struct GridSlot {
    int grid_numRow = 0;    // display lines written with the slot (library files)
    int grid_numCol = 0;    // columns
    int grid_tableID = 0;   // the table id (the form that registered the slot)
    int grid_extraCol = 0;  // kept in the library file's header
    int grid_Mode = 0;      // kGridPaged, kGridReport, kGridMachineReport
    int grid_slotFlag = 0;
    int grid_bengID = 1000;  // the count column; 1000 none
    int grid_numGuan = 0;    // rows written with the slot (library files)
    std::vector<double> grid_RowValue{0.0};  // rows 1..: the row's line count
    int grid_rowTotal = 0;
    int grid_pageRows = 0;
    int grid_numPage = 0;
    std::vector<int> grid_pageStart{0};  // pages 1..grid_numPage
    std::vector<int> grid_pageEnd{0};
    int grid_Built = 0;    // 1 once a picture library built its window
    int grid_curPage = 0;  // the page shown last
    // The copy list: the rows the copy command took, as they stood then.
    std::vector<CopiedRow> grid_copyRows;
    int grid_copyCount() const { return static_cast<int>(grid_copyRows.size()); }

    // Line count of row r (its stored value read as a whole number); 0 outside.
    int rowValue(int r) const;
    void setRowValue(int r, int lines);
    // Rows at..: n new rows of line count `lines` before row at (later rows move down), or n rows
    // taken out at row at (later rows move up).
    void insertRows(int at, int n, int lines);
    void removeRows(int at, int n);
    int pageStart(int p) const;
    int pageEnd(int p) const;
    void setPage(int p, int first, int last);

    // Cell of column c (1..50), display line r (1..10000); empty outside or when never written.
    QString cell(int c, int r) const;
    // Writes a cell; outside 1..50 x 1..10000 nothing is written.
    void setCell(int c, int r, const QString& text);
    // Every cell emptied, `lines` lines kept (columns are always 1..50).
    void resizeCells(int lines, int columns);
    // Display lines: n empty lines before line at (later lines move down), or n lines taken out
    // at line at (later lines move up). Lines past the store's limit are dropped.
    void insertLines(int at, int n);
    void removeLines(int at, int n);
    // Number of lines the cell table holds (written lines and those moved below them).
    int cellLines() const { return lines_; }

private:
    void growLines(int lines);
    std::vector<QString> cells_;  // line-major, lines_ x kGridMaxCols
    int lines_ = 0;
};

// Slot k (1..12); k outside gives a scratch slot that nothing reads.
GridSlot& grid_Slot(int k);
// The sum of the row values of rows 1..grid_rowTotal of slot k, each partial sum rounded to a
// 16-bit integer (VbError 6 past its range).
int sum_gridCol(int k);

// The slot the page cutting, the build of a grid and the clear commands work on; set by each
// command that fills or opens a grid window.
extern int grid_curSlot;
// Rows a report filler stored, for the report window's build.
extern int grid_buildRows;
// 1 while the grid window of that form number is loaded (1..120).
extern std::array<int, kGridForms + 1> grid_FormUsed;

void reset_GridStore();

}  // namespace kova::Module1
