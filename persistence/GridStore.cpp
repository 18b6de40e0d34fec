#include "persistence/GridStore.h"

#include "platform/automation/Convert.h"

#include <array>

namespace kova::Module1 {

QString GridSlot::cell(int c, int r) const
{
    if (c < 1 || c > cols_ || r < 1 || r > lines_)
        return QString();
    return cells_[size_t(r - 1) * size_t(cols_) + size_t(c - 1)];
}

void GridSlot::setCell(int c, int r, const QString& text)
{
    if (c < 1 || c > cols_ || r < 1 || r > lines_)
        return;
    cells_[size_t(r - 1) * size_t(cols_) + size_t(c - 1)] = text;
}

void GridSlot::resizeCells(int lines, int columns)
{
    lines_ = lines < 0 ? 0 : lines;
    cols_ = columns < 0 ? 0 : columns;
    cells_.assign(size_t(lines_) * size_t(cols_), QString());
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
        const double v = r < static_cast<int>(g.grid_RowValue.size()) ? g.grid_RowValue[r] : 0.0;
        sum = vb::roundToInt16(double(sum) + v);
    }
    return sum;
}

void reset_GridStore()
{
    for (GridSlot& g : slots())
        g = GridSlot{};
}

}  // namespace kova::Module1
