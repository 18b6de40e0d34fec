#include "workbook/TerminalStore.h"

#include "platform/automation/Convert.h"
#include "workbook/TerminalSetup.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kova::Terminal {

using Module1::GridSlot;

std::array<int, kTermTables + 1> term_FormUsed{};

namespace {

std::vector<GridSlot>& slots()
{
    static std::vector<GridSlot> s(size_t(kTermTables) + 1);
    return s;
}

std::array<std::unique_ptr<grid::GridWindow>, kTermTables + 1>& grids()
{
    static std::array<std::unique_ptr<grid::GridWindow>, kTermTables + 1> g;
    return g;
}

// The page shown first after a table was read.
void first_Page(grid::GridWindow& g)
{
    g.num_col = term_Slot(g.frm_ID).grid_numCol;
    g.cur_Sec = 1;
}

}  // namespace

TableMode mode_Of(int k)
{
    switch (term_Slot(k).grid_Mode) {
    case 1: return TableMode::Form;
    case 2: return TableMode::Paged;
    case 3: return TableMode::Report;
    default: return TableMode::None;
    }
}

bool is_TableNumber(int k)
{
    return k >= 1 && k <= kTermTables;
}

GridSlot& term_Slot(int k)
{
    if (!is_TableNumber(k)) {
        slots()[0] = GridSlot{};
        return slots()[0];
    }
    return slots()[size_t(k)];
}

int sum_gridCol(int k)
{
    const GridSlot& g = term_Slot(k);
    int sum = 0;
    for (int r = 1; r <= g.grid_rowTotal; ++r)
        sum = vb::roundToInt16(double(sum) + g.rowValue(r));
    return sum;
}

void rows_FromLines(int k)
{
    GridSlot& g = term_Slot(k);
    const int n = std::clamp(g.grid_numRow, 0, Module1::kGridMaxRows);
    g.grid_rowTotal = n;
    g.grid_numGuan = n;
    for (int r = 1; r <= n; ++r)
        g.setRowValue(r, 1);
    g.grid_numPage = n > 0 ? 1 : 0;
    g.setPage(1, 1, n);
    grid::cut_Pages(g);
}

grid::GridWindow& table_Grid(int k)
{
    const int at = is_TableNumber(k) ? k : 0;
    std::unique_ptr<grid::GridWindow>& g = grids()[size_t(at)];
    if (!g) {
        grid::GridForm form;
        form.frm_ID = at;
        form.store = &term_Slot(at);
        form.marksShown = false;
        g = std::make_unique<grid::GridWindow>(std::move(form));
        g->Form_Load();
    }
    return *g;
}

TableCalls& table_Calls()
{
    static TableCalls calls;
    return calls;
}

namespace {

// Tables shown at their first page; the others are laid out again from the store.
bool by_FirstPage(int k)
{
    return k == 1 || k == 2 || k == 8 || k == 9 || k == 10;
}

// The page table a table needs to be shown: one made from its lines when it has none.
void ensure_Pages(int k)
{
    GridSlot& g = term_Slot(k);
    if (g.grid_numPage <= 0 || g.grid_rowTotal <= 0)
        rows_FromLines(k);
}

}  // namespace

void show_TableWindow(int k)
{
    if (!is_TableNumber(k))
        return;
    grid::GridWindow& g = table_Grid(k);
    // The window's load registers the table under its number; a table that came without a kind
    // is a form sheet.
    GridSlot& s = term_Slot(k);
    s.grid_tableID = k;
    if (s.grid_Mode == 0)
        s.grid_Mode = int(TableMode::Form);
    ensure_Pages(k);
    g.num_col = term_Slot(k).grid_numCol;
    if (by_FirstPage(k)) {
        g.cur_Sec = 1;
    } else if (g.cur_Sec < 1 || g.cur_Sec > std::max(1, term_Slot(k).grid_numPage)) {
        g.cur_Sec = 1;
    }
    g.dis_Section(g.cur_Sec);
    if (table_Calls().show)
        table_Calls().show(k);
    term_FormUsed[size_t(k)] = 1;
    term_curSlot = k;
}

void select_TableWindow(int k)
{
    if (!is_TableNumber(k))
        return;
    grid::GridWindow& g = table_Grid(k);
    g.frm_ID = k;
    if (by_FirstPage(k))
        first_Page(g);
    term_FormUsed[size_t(k)] = 0;
}

void reset_TerminalStore()
{
    for (GridSlot& s : slots())
        s = GridSlot{};
    term_FormUsed.fill(0);
    // The grids stay where they are (a window still open holds its own): each starts afresh.
    for (auto& g : grids())
        if (g) {
            grid::GridForm form = g->form();
            *g = grid::GridWindow(std::move(form));
            g->Form_Load();
        }
}

}  // namespace kova::Terminal

namespace kova::Terminal {

QString TableCells::cell(int r, int c) const
{
    if (r < 1 || r > rows || c < 1 || c > cols)
        return QString();
    if (fromWindow) {
        const grid::GridWindow& g = table_Grid(k);
        const size_t i = size_t(c) + size_t(cols) * size_t(r - 1);
        return i < g.Text1.size() ? g.Text1[i] : QString();
    }
    return term_Slot(k).cell(c, r);
}

TableCells window_Cells(int k)
{
    const grid::GridWindow& g = table_Grid(k);
    return TableCells{k, g.num_chuguan, g.num_col, true};
}

TableCells store_Cells(int k)
{
    const Module1::GridSlot& s = term_Slot(k);
    return TableCells{k, s.grid_numRow, s.grid_numCol, false};
}

}  // namespace kova::Terminal
