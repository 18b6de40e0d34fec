/*
 * Keeps the table slots in one static array and edits their rows, pages and cells. Row line
 * counts, page bounds and cell texts are separate vectors that grow on demand. Changing one does
 * not adjust the others or grid_rowTotal, so a caller that inserts or removes a row must update
 * lines, totals and pages itself. Reads outside the stored range give 0 or an empty text.
 */
#include "persistence/GridStore.h"

#include "platform/automation/Convert.h"

#include <algorithm>
#include <cmath>

namespace kova::Module1 {

int grid_curSlot = 0;
int grid_buildRows = 0;
std::array<int, kGridForms + 1> grid_FormUsed{};

QString CopiedRow::cell(int c, int line) const
{
    if (c < 1 || c > cols || line < 1 || line > lines)
        return QString();
    return cells[size_t(line - 1) * size_t(cols) + size_t(c - 1)];
}

int GridSlot::rowValue(int r) const
{
    if (r < 1 || r >= static_cast<int>(grid_RowValue.size()))
        return 0;
    return static_cast<int>(vb::roundBankers(grid_RowValue[size_t(r)]));
}

void GridSlot::setRowValue(int r, int lines)
{
    if (r < 1 || r > kGridMaxRows)
        return;
    // Element 0 is unused so that row numbers index directly. Rows skipped over by the growth get
    // the line count 0.
    if (r >= static_cast<int>(grid_RowValue.size()))
        grid_RowValue.resize(size_t(r) + 1, 0.0);
    grid_RowValue[size_t(r)] = lines;
}

void GridSlot::insertRows(int at, int n, int lines)
{
    if (at < 1 || n <= 0)
        return;
    // Inserting past the end first fills the gap: with rows 1 and 2 stored and at = 5, rows 3 and
    // 4 are added with 0. Rows pushed beyond kGridMaxRows are cut off afterwards.
    if (at >= static_cast<int>(grid_RowValue.size()))
        grid_RowValue.resize(size_t(at), 0.0);
    grid_RowValue.insert(grid_RowValue.begin() + at, size_t(n), double(lines));
    if (grid_RowValue.size() > size_t(kGridMaxRows) + 1)
        grid_RowValue.resize(size_t(kGridMaxRows) + 1);
}

void GridSlot::removeRows(int at, int n)
{
    const int size = static_cast<int>(grid_RowValue.size());
    if (at < 1 || n <= 0 || at >= size)
        return;
    const int end = std::min(size, at + n);
    grid_RowValue.erase(grid_RowValue.begin() + at, grid_RowValue.begin() + end);
}

int GridSlot::pageStart(int p) const
{
    return p >= 1 && p < static_cast<int>(grid_pageStart.size()) ? grid_pageStart[size_t(p)] : 0;
}

int GridSlot::pageEnd(int p) const
{
    return p >= 1 && p < static_cast<int>(grid_pageEnd.size()) ? grid_pageEnd[size_t(p)] : 0;
}

void GridSlot::setPage(int p, int first, int last)
{
    if (p < 1 || p > kGridMaxPages)
        return;
    // The two vectors are public and may differ in length, so each is grown on its own.
    if (p >= static_cast<int>(grid_pageStart.size()))
        grid_pageStart.resize(size_t(p) + 1, 0);
    if (p >= static_cast<int>(grid_pageEnd.size()))
        grid_pageEnd.resize(size_t(p) + 1, 0);
    grid_pageStart[size_t(p)] = first;
    grid_pageEnd[size_t(p)] = last;
}

QString GridSlot::cell(int c, int r) const
{
    if (c < 1 || c > kGridMaxCols || r < 1 || r > lines_)
        return QString();
    return cells_[size_t(r - 1) * kGridMaxCols + size_t(c - 1)];
}

void GridSlot::setCell(int c, int r, const QString& text)
{
    if (c < 1 || c > kGridMaxCols || r < 1 || r > kGridMaxLines)
        return;
    if (r > lines_) {
        // An empty text below the last line already reads back as empty, so storing it would only
        // lengthen the table.
        if (text.isEmpty())
            return;
        growLines(r);
    }
    cells_[size_t(r - 1) * kGridMaxCols + size_t(c - 1)] = text;
}

void GridSlot::resizeCells(int lines, int /*columns*/)
{
    lines_ = std::clamp(lines, 0, kGridMaxLines);
    // assign keeps the storage it has: a table read again into the slot allocates nothing.
    cells_.assign(size_t(lines_) * kGridMaxCols, QString());
}

void GridSlot::growLines(int lines)
{
    lines_ = std::min(lines, kGridMaxLines);
    // The fixed row width lets new lines be appended without moving the old cells.
    cells_.resize(size_t(lines_) * kGridMaxCols);
}

void GridSlot::insertLines(int at, int n)
{
    if (at < 1 || n <= 0 || at > kGridMaxLines)
        return;
    if (at > lines_)
        return;  // every line from there on is empty already
    // The block goes in whole and the tail is trimmed after: 9999 lines plus 3 makes 10002, of
    // which the last 2 are dropped.
    cells_.insert(cells_.begin() + ptrdiff_t(at - 1) * kGridMaxCols, size_t(n) * kGridMaxCols, QString());
    lines_ = std::min(lines_ + n, kGridMaxLines);
    cells_.resize(size_t(lines_) * kGridMaxCols);
}

void GridSlot::removeLines(int at, int n)
{
    if (at < 1 || n <= 0 || at > lines_)
        return;
    const int end = std::min(lines_ + 1, at + n);
    cells_.erase(cells_.begin() + ptrdiff_t(at - 1) * kGridMaxCols, cells_.begin() + ptrdiff_t(end - 1) * kGridMaxCols);
    lines_ -= end - at;
}

namespace {
std::array<GridSlot, kGridSlots + 1>& slots()
{
    static std::array<GridSlot, kGridSlots + 1> s;
    return s;
}
}  // namespace

GridSlot& grid_Slot(int k)
{
    if (k < 1 || k > kGridSlots) {
        // The scratch slot is emptied on each such call, which also clears what an earlier
        // out-of-range reference held.
        slots()[0] = GridSlot{};
        return slots()[0];
    }
    return slots()[k];
}

int sum_gridCol(int k)
{
    const GridSlot& g = grid_Slot(k);
    int sum = 0;
    for (int r = 1; r <= g.grid_rowTotal; ++r) {
        // grid_rowTotal may exceed the stored rows, and the missing ones count as 0.
        const double v = r < static_cast<int>(g.grid_RowValue.size()) ? g.grid_RowValue[r] : 0.0;
        sum = vb::roundToInt16(double(sum) + v);
    }
    return sum;
}

// Slots are assigned in place, so references from grid_Slot stay valid but see emptied contents,
// copy lists included.
void reset_GridStore()
{
    for (GridSlot& g : slots())
        g = GridSlot{};
    grid_curSlot = 0;
    grid_buildRows = 0;
    grid_FormUsed.fill(0);
}

}  // namespace kova::Module1
