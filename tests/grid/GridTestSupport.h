// A grid window on a slot filled in code: rows with their line counts, cut into pages, every cell
// of line l and column c holding "l.c" of the row it was made for.
#pragma once

#include "grid/GridWindow.h"
#include "persistence/GridStore.h"
#include "shell/Reset.h"
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace kova::test {

inline constexpr double kLine = 450.0;

// The cell text a fresh slot holds for row r, line i of the row (from 1), column c.
inline QString made(int r, int i, int c)
{
    return QStringLiteral("r%1.%2.%3").arg(r).arg(i).arg(c);
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }

    // Slot 5 with rows of the given line counts, `columns` columns, the count column, pages of
    // pageRows rows; a window on it showing page `page`.
    grid::GridWindow& table(const std::vector<int>& lines, int columns, int countColumn, int pageRows, int page = 1)
    {
        Module1::GridSlot& s = Module1::grid_Slot(Module1::kTableEditor);
        s = Module1::GridSlot{};
        s.grid_numCol = columns;
        s.grid_pageRows = pageRows;
        s.grid_rowTotal = static_cast<int>(lines.size());
        int line = 1;
        for (size_t r = 0; r < lines.size(); ++r) {
            s.setRowValue(int(r) + 1, lines[r]);
            for (int i = 1; i <= lines[r]; ++i, ++line)
                for (int c = 1; c <= columns; ++c)
                    s.setCell(c, line, c == countColumn && i == 1 ? QString::number(lines[r]) : made(int(r) + 1, i, c));
        }
        const int n = s.grid_rowTotal;
        s.grid_numPage = 0;
        for (int first = 1, p = 1; first <= n; first += pageRows, ++p) {
            s.setPage(p, first, std::min(n, first + pageRows - 1));
            s.grid_numPage = p;
        }
        grid::GridForm f;
        f.frm_ID = Module1::kTableEditor;
        window_.emplace(f);
        window_->num_col = columns;
        window_->beng_ID = countColumn;
        window_->Form_Load();
        window_->cur_Sec = page;
        window_->dis_Section(page);
        return *window_;
    }
    static Module1::GridSlot& slot() { return Module1::grid_Slot(Module1::kTableEditor); }
    // Page bounds of the slot as (first, last) pairs.
    static std::vector<std::pair<int, int>> pages()
    {
        std::vector<std::pair<int, int>> out;
        for (int p = 1; p <= slot().grid_numPage; ++p)
            out.emplace_back(slot().pageStart(p), slot().pageEnd(p));
        return out;
    }
    static std::vector<int> lineCounts()
    {
        std::vector<int> out;
        for (int r = 1; r <= slot().grid_rowTotal; ++r)
            out.push_back(slot().rowValue(r));
        return out;
    }

    std::optional<grid::GridWindow> window_;
};

}  // namespace kova::test
