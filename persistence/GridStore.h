// The grid store: the shared cell tables of the table windows, one slot per table id (1..12). The
// icon libraries keep their picture paths in slots 6 (devices) and 7 (parts); the library file
// is a dump of one slot. The paged grid windows show and edit the slots.
#pragma once

#include <QString>

#include <vector>

namespace kova::Module1 {

inline constexpr int kGridSlots = 12;
inline constexpr int kGridMaxLines = 10000;
inline constexpr int kGridMaxCols = 50;
inline constexpr int kGridMaxPages = 200;
inline constexpr int kTableDevices = 6;
inline constexpr int kTablePartIcons = 7;

struct GridSlot {
    int grid_numRow = 0;    // cell lines
    int grid_numCol = 0;    // columns
    int grid_tableID = 0;   // the table id (the form that registered the slot)
    int grid_auxNum = 0;
    int grid_Mode = 0;      // 2 paged
    int grid_auxFlag = 0;
    int grid_keyCol = 1000;  // 1000 none
    int grid_numRowValue = 0;
    std::vector<double> grid_RowValue{0.0};  // rows 1..grid_numRowValue: the row's line count
    int grid_rowTotal = 0;
    int grid_pageRows = 0;
    int grid_numPage = 0;
    std::vector<int> grid_pageStart{0};  // pages 1..grid_numPage
    std::vector<int> grid_pageEnd{0};

    // Cell of column c (1..grid_numCol), line r (1..grid_numRow); empty outside.
    QString cell(int c, int r) const;
    void setCell(int c, int r, const QString& text);
    // Re-shapes the cells to lines x columns, all empty.
    void resizeCells(int lines, int columns);

private:
    std::vector<QString> cells_;  // line-major, lines x columns
    int lines_ = 0;
    int cols_ = 0;
};

// Slot k (1..12); k outside gives a scratch slot that nothing reads.
GridSlot& grid_Slot(int k);
// The sum of the row values of rows 1..grid_rowTotal of slot k, each partial sum rounded to a
// 16-bit integer (VbError 6 past its range).
int sum_gridCol(int k);

void reset_GridStore();

}  // namespace kova::Module1
