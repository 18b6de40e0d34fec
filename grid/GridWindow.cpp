/*
 * Shows a paged table whose rows may each take several lines, and keeps the stored table and the
 * page on screen in step. Stored cells, line counts and page bounds sit in a GridSlot; dis_Section
 * copies one page into Text1, Image2 and Check1, and save_screenData writes the texts back. Row
 * edits change both sides and finish with dis_chuguan, which rebuilds the layout that the
 * rectangle methods read. Page bounds count rows while cells are stored by line, hence the
 * conversions between the two. Form_Load must run before a page is shown, since dis_Section
 * restores the positions it records.
 */
#include "grid/GridWindow.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "persistence/FileLines.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kova::grid {

using Module1::CopiedRow;
using Module1::GridSlot;
using Module1::grid_Slot;
using Module1::kGridMaxCols;
using Module1::kGridMaxCopied;
using Module1::kGridMaxLines;
using Module1::kGridMaxPages;
using Module1::kGridMaxRows;

namespace {

// The leading number of a text, 0 when it has none or is past any count.
double number(const QString& text)
{
    // A text that makes vb::val throw is treated like one without a number, so callers need no
    // error handling.
    try {
        return vb::val(text);
    } catch (const VbError&) {
        return 0.0;
    }
}

// Rows 1..n cut into pages of L rows (the last holds the rest): page p gets its first and last
// row. countFull: a full page also sets the page count (the picture windows set it only at a
// last, part-filled page).
void cutRows(GridSlot& s, int n, int L, bool countFull)
{
    // With 25 rows and L = 10 the pages are 1-10, 11-20 and 21-25, and the page count becomes 3.
    // If n is 0, the loop does not run and the bounds and the count stay as they were.
    int pages = 0;
    int k = 0;
    for (int j = 1; j <= n; ++j) {
        ++k;
        if (k == L) {
            ++pages;
            if (countFull)
                s.grid_numPage = pages;
            s.setPage(pages, j - L + 1, j);
            k = 0;
        } else if (j == n) {
            ++pages;
            s.grid_numPage = pages;
            // std::max covers an L of 0 or less: k then does not reach L, and all rows form one
            // page that starts at row 1.
            s.setPage(pages, (pages - 1) * std::max(L, 0) + 1, n);
            break;
        }
    }
}

// Rounds up: 21 rows on pages of 10 give (21 + 9) / 10 = 3. A page size of 0 or less means one
// page, as in cutRows.
int pagesFor(int rows, int pageRows)
{
    if (rows <= 0)
        return 0;
    if (pageRows <= 0 || rows <= pageRows)
        return 1;
    return (rows + pageRows - 1) / pageRows;
}

}  // namespace

GridWindow::GridWindow(GridForm form) : frm_ID(form.frm_ID), form_(std::move(form)) {}

// A form with a store of its own uses that; otherwise the slot is the one kept under frm_ID. It is
// looked up at each call, and even const methods get a slot they could write to.
GridSlot& GridWindow::slot() const
{
    if (form_.store)
        return *form_.store;
    return grid_Slot(frm_ID);
}

void GridWindow::Form_Load()
{
    frm_ID = form_.frm_ID;
    // Lines start directly below the head band. The copies in s_Top0 and s_Left0 keep this start,
    // because s_Top moves as lines are added and removed.
    s_Top = float(form_.picture2.top() + form_.picture2.height());
    s_Left = float(form_.picture2.left());
    s_Top0 = s_Top;
    s_Left0 = s_Left;
    // Kept as the base height to which canvasHeight adds the lines.
    Picture1_height0 = static_cast<int32_t>(std::lround(form_.canvas.height()));
    cur_roll = 0;
    Label3.resize(size_t(std::max(num_col, 1)));
}

// ---- line and row arithmetic ----

int GridWindow::find_allChuguan() const
{
    // rowValue is the number of lines a row takes, so the sum is the number of lines in the whole
    // table, not just on the page.
    const GridSlot& g = slot();
    int n = 0;
    for (int r = 1; r <= g.grid_rowTotal; ++r)
        n += g.rowValue(r);
    return n;
}

int GridWindow::find_secChuguan(int nSec) const
{
    const GridSlot& g = slot();
    int n = 0;
    for (int r = g.pageStart(nSec); r <= g.pageEnd(nSec); ++r)
        n += g.rowValue(r);
    return n;
}

void GridWindow::get_lineRow(int line, int& row) const
{
    if (line == 1) {
        row = 1;
        return;
    }
    const GridSlot& g = slot();
    int first = 1;
    for (int r = 1; r <= g.grid_rowTotal; ++r) {
        first += g.rowValue(r);
        if (first == line) {
            row = r + 1;
            return;
        }
    }
}

// Works like get_lineRow, but also gives the row's line count and stops at the last row. When
// found is 0, row and lines have not been set.
void GridWindow::get_lineInfo(int line, int& found, int& row, int& lines) const
{
    const GridSlot& g = slot();
    found = 0;
    if (line == 1) {
        found = 1;
        row = 1;
        lines = g.rowValue(1);
        return;
    }
    int first = 1;
    for (int r = 2; r <= g.grid_rowTotal; ++r) {
        first += g.rowValue(r - 1);
        if (first == line) {
            found = 1;
            row = r;
            lines = g.rowValue(r);
            return;
        }
    }
}

void GridWindow::get_rowLine(int row, int& line) const
{
    if (row == 1) {
        line = 1;
        return;
    }
    const GridSlot& g = slot();
    if (row < 1 || row > g.grid_rowTotal)
        return;
    int first = 1;
    for (int r = 1; r < row; ++r)
        first += g.rowValue(r);
    line = first;
}

// Gives 0 for a row outside the table, because get_rowLine then leaves the start value alone.
int GridWindow::rowLine(int row) const
{
    int line = 0;
    get_rowLine(row, line);
    return line;
}

// Counts lines from the first row of the current page, so the result holds for rows on that page.
float GridWindow::get_rowTop(int row) const
{
    const GridSlot& g = slot();
    int lines = 0;
    for (int r = pageStartRow(); r < row; ++r)
        lines += g.rowValue(r);
    return float(form_.picture2.top() + form_.picture2.height() + form_.lineHeight * lines);
}

int GridWindow::pageStartRow() const
{
    return slot().pageStart(cur_Sec);
}

int GridWindow::pageFirstLine() const
{
    return rowLine(pageStartRow());
}

int GridWindow::count_pageRows(int p) const
{
    return slot().pageEnd(p) - slot().pageStart(p) + 1;
}

// ---- paging ----

void GridWindow::init_Frm()
{
    GridSlot& g = slot();
    const int n = g.grid_rowTotal;
    // Each row starts with one line, so row and line numbers agree until a row is given more.
    for (int r = 1; r <= n; ++r)
        g.setRowValue(r, 1);
    num_chuguan = n;
    // Remembered as the row count that init_FrmReport later takes over.
    Module1::grid_buildRows = n;
    cutRows(g, n, g.grid_pageRows, true);
    dis_Section(cur_Sec);
}

void GridWindow::init_FrmReport(bool resetLines)
{
    GridSlot& g = slot();
    // The row count comes from grid_buildRows, so whoever fills the table must set that before
    // calling. Without resetLines the line counts of the rows are kept.
    g.grid_rowTotal = Module1::grid_buildRows;
    const int n = g.grid_rowTotal;
    if (resetLines)
        for (int r = 1; r <= n; ++r)
            g.setRowValue(r, 1);
    cutRows(g, n, g.grid_pageRows, true);
    // A fill of fewer pages than the one shown goes back to the first page.
    if (cur_Sec < 1 || cur_Sec > g.grid_numPage)
        cur_Sec = 1;
    dis_Section(cur_Sec);
}

void GridWindow::init_FrmPictures()
{
    GridSlot& g = slot();
    for (int r = 1; r <= g.grid_rowTotal; ++r)
        g.setRowValue(r, 1);
    // At most one page is cut. With 12 rows and pages of 8, page 1 is 1-8 and the page count is
    // left alone; with 5 rows, page 1 is 1-5 and the count becomes 1.
    const int n = std::min(g.grid_pageRows, g.grid_rowTotal);
    num_chuguan = n;
    cutRows(g, n, g.grid_pageRows, false);
    dis_Section(cur_Sec);
}

// Rebuilds the page arrays from the slot, so texts that stand just in Text1 are lost unless
// save_screenData has run. The marks in Check1 are cleared too.
void GridWindow::dis_Section(int nSec)
{
    GridSlot& g = slot();
    const int first = g.pageStart(nSec);
    const int last = g.pageEnd(nSec);
    num_guan = std::max(0, last - first + 1);
    // A page is cut off at kGridMaxLines lines, however many its rows claim.
    num_chuguan = std::min(find_secChuguan(nSec), kGridMaxLines);
    num_col = std::clamp(g.grid_numCol, 0, kGridMaxCols);
    s_Top = s_Top0;
    s_Left = s_Left0;
    // Cells count from 1 and element 0 stays unused, hence the extra one.
    const size_t cells = size_t(num_chuguan) * size_t(num_col) + 1;
    Text1.assign(cells, QString());
    Image2.assign(form_.cells == CellKind::Picture ? cells : 1, PictureCell());
    Check1.assign(size_t(num_guan) + 1, 0);
    if (Label3.size() < size_t(std::max(num_col, 1)))
        Label3.resize(size_t(std::max(num_col, 1)));
    const int f = rowLine(first);
    for (int h = 1; h <= num_chuguan; ++h)
        for (int c = 1; c <= num_col; ++c)
            Text1[size_t(cellIndex(h, c))] = g.cell(c, f + h - 1);
    if (form_.cells == CellKind::Picture)
        for (int h = 1; h <= num_chuguan; ++h)
            for (int c = 1; c <= num_col; ++c)
                loadPicture(cellIndex(h, c), f + h - 1, c);
    s_Top = float(s_Top0 + form_.lineHeight * num_chuguan);
    // Comes last, because the layout is built from num_guan and num_chuguan set above.
    dis_chuguan();
}

// The tests look at the current page alone, so delta should be -1 or 1. The page is read afresh
// from the slot, so edited texts must be saved before turning.
bool GridWindow::turn_Page(int delta)
{
    if (delta < 0 && cur_Sec <= 1) {
        desktop().msgBox(QStringLiteral("当前为第一页，没有前一页了！"));
        return false;
    }
    if (delta > 0 && cur_Sec >= slot().grid_numPage) {
        desktop().msgBox(QStringLiteral("当前为最后一页，没有下一页了！"));
        return false;
    }
    cur_Sec = cur_Sec + delta;
    dis_Section(cur_Sec);
    slot().grid_curPage = cur_Sec;
    return true;
}

void cut_Pages(GridSlot& s)
{
    const int R = s.grid_rowTotal;
    const int P = s.grid_pageRows;
    // A table that fits on one page keeps the page bounds and count it has.
    if (R <= P)
        return;
    cutRows(s, R, P, true);
}

// ---- rows of the page ----

bool GridWindow::room(int rows, int lines) const
{
    // Takes the increase, whereas fits takes the totals after the change.
    return fits(slot().grid_rowTotal + rows, find_allChuguan() + lines);
}

bool GridWindow::fits(int rows, int lines) const
{
    // Rows, lines and pages each have their own limit, and a refusal shows the message here, so
    // callers need not add one.
    if (rows <= kGridMaxRows && lines <= kGridMaxLines && pagesFor(rows, slot().grid_pageRows) <= kGridMaxPages)
        return true;
    desktop().msgBox(QStringLiteral("数据表超限：最多") + QString::number(kGridMaxLines) + QStringLiteral("行、")
                     + QString::number(kGridMaxPages) + QStringLiteral("页，不能再增加，请核查！"));
    return false;
}

// The current page grows or shrinks at its end, and later pages move as a whole. With pages 1-10
// and 11-20 and a row added on page 1, they become 1-11 and 12-21; the rows are not cut anew.
void GridWindow::shiftPages(int delta)
{
    GridSlot& g = slot();
    g.setPage(cur_Sec, g.pageStart(cur_Sec), g.pageEnd(cur_Sec) + delta);
    for (int q = cur_Sec + 1; q <= g.grid_numPage; ++q)
        g.setPage(q, g.pageStart(q) + delta, g.pageEnd(q) + delta);
}

void GridWindow::insertPageLines(int at, int n)
{
    const auto pos = ptrdiff_t(at - 1) * num_col + 1;
    Text1.insert(Text1.begin() + pos, size_t(n) * size_t(num_col), QString());
    if (form_.cells == CellKind::Picture)
        Image2.insert(Image2.begin() + pos, size_t(n) * size_t(num_col), PictureCell());
}

void GridWindow::removePageLines(int at, int n)
{
    const auto from = ptrdiff_t(at - 1) * num_col + 1;
    const auto to = from + ptrdiff_t(n) * num_col;
    Text1.erase(Text1.begin() + from, Text1.begin() + to);
    if (form_.cells == CellKind::Picture)
        Image2.erase(Image2.begin() + from, Image2.begin() + to);
}

void GridWindow::copySlotLine(int a, int b)
{
    GridSlot& g = slot();
    for (int c = 1; c <= num_col; ++c)
        g.setCell(c, b, g.cell(c, a));
}

bool GridWindow::add_Row()
{
    // The limits are tested before anything changes, since cre_chuguan does not test them.
    if (!room(1, 1))
        return false;
    num_chuguan = num_chuguan + 1;
    cre_chuguan(num_chuguan);
    return true;
}

// num is the new last line of the page, and add_Row has already raised num_chuguan to it. The slot
// and the page arrays each get the line, and the row becomes the last one of this page.
void GridWindow::cre_chuguan(int num)
{
    disable_Text1Change = 1;
    GridSlot& g = slot();
    const int P = pageStartRow();
    const int F = rowLine(P);
    const int line = num + F - 1;
    const bool countColumn = beng_ID < num_col;
    const bool copyAbove = form_.cells == CellKind::Text;
    g.insertLines(line, 1);
    if (copyAbove && line > 1)
        copySlotLine(line - 1, line);
    // Written after the copy, because the line above may carry a different count and the new row
    // has one line.
    if (countColumn)
        g.setCell(beng_ID, line, QStringLiteral("1"));

    num_guan = num_guan + 1;
    g.grid_rowTotal = g.grid_rowTotal + 1;
    // num_guan is already raised, so this is the row just behind the old end of the page. Its two
    // last arguments go with one row of one line.
    g.insertRows(P + num_guan - 1, 1, 1);
    shiftPages(1);

    // The page gains line num at its end.
    Text1.resize(size_t(num - 1) * size_t(num_col) + 1);
    if (form_.cells == CellKind::Picture)
        Image2.resize(Text1.size());
    for (int c = 1; c <= num_col; ++c) {
        QString text;
        if (copyAbove && num >= 2)
            text = Text1[size_t(cellIndex(num - 1, c))];
        if (countColumn && c == beng_ID)
            text = QStringLiteral("1");
        Text1.push_back(text);
        if (form_.cells == CellKind::Picture)
            Image2.push_back(PictureCell());
    }
    Check1.resize(size_t(num_guan) + 1, 0);
    s_Top = float(s_Top0 + form_.lineHeight * num);
    disable_Text1Change = 0;
    dis_chuguan();
}

// Adds one line inside a row as a copy of the line above, in the page and in the slot. The row's
// line count and the layout are left to rebuild_chuguan.
void GridWindow::cre_chuguan2(int row_Index, int /*guanID*/)
{
    GridSlot& g = slot();
    const int F = pageFirstLine();
    num_chuguan = num_chuguan + 1;
    insertPageLines(row_Index, 1);
    for (int c = 1; c <= num_col && row_Index >= 2; ++c)
        Text1[size_t(cellIndex(row_Index, c))] = Text1[size_t(cellIndex(row_Index - 1, c))];
    const int line = row_Index + F - 1;
    g.insertLines(line, 1);
    if (line > 1)
        copySlotLine(line - 1, line);
    s_Top = float(s_Top + form_.lineHeight);
}

void GridWindow::cre_chuguan3(int row_Index, int guanID, int num_B1, int num_B2)
{
    const int n = num_B2 - num_B1;
    if (n <= 0)
        return;
    GridSlot& g = slot();
    const int F = pageFirstLine();
    removePageLines(row_Index + num_B1, n);
    g.removeLines(row_Index + num_B1 + F - 1, n);
    s_Top = float(s_Top - form_.lineHeight * n);
    num_chuguan = num_chuguan - n;
    g.setRowValue(guanID, num_B1);
}

// Gives the row that starts at page line row_Index a new line count. Limits are not tested here,
// so a caller that raises the count must do so beforehand. Page bounds stay valid, since they
// count rows.
void GridWindow::rebuild_chuguan(int num_b, int row_Index)
{
    if (num_b < 1)
        return;
    disable_Text1Change = 1;
    GridSlot& g = slot();
    const int F = pageFirstLine();
    int row = 0;
    get_lineRow(row_Index + F - 1, row);
    const int m = g.rowValue(row);
    // Row 0 means that the line is not the start of a row, and get_lineRow can also answer one
    // past the last row; both are passed over.
    if (row >= 1 && row <= g.grid_rowTotal && m != num_b) {
        if (num_b < m) {
            cre_chuguan3(row_Index, row, num_b, m);
        } else {
            g.setRowValue(row, num_b);
            for (int i = m; i <= num_b - 1; ++i)
                cre_chuguan2(row_Index + i, row);
        }
        dis_chuguan();
    }
    disable_Text1Change = 0;
}

bool GridWindow::del_Rows(int p)
{
    // p counts on the page, so the first row of each page is refused, not just row 1 of the table.
    if (p == 1) {
        desktop().msgBox(QStringLiteral(" 第一行数据不可删除！"));
        return false;
    }
    if (p < 1 || p > num_guan)
        return false;
    disable_Text1Change = 1;
    GridSlot& g = slot();
    const int P = pageStartRow();
    const int F = rowLine(P);
    const int r = p + P - 1;
    const int n = g.rowValue(r);
    const int A = rowLine(r);
    g.removeRows(r, 1);
    g.grid_rowTotal = g.grid_rowTotal - 1;
    shiftPages(-1);
    g.removeLines(A, n);
    removePageLines(A - F + 1, n);
    s_Top = float(s_Top - form_.lineHeight * n);
    num_chuguan = num_chuguan - n;
    // Erasing the mark moves the later marks down together with their rows.
    Check1.erase(Check1.begin() + p);
    num_guan = num_guan - 1;
    disable_Text1Change = 0;
    dis_chuguan();
    return true;
}

// Reads the slot, not the page, so unsaved texts on screen are not part of the copy. A row has at
// least one line here.
CopiedRow GridWindow::take_Row(int pageRow) const
{
    const GridSlot& g = slot();
    const int r = pageRow + pageStartRow() - 1;
    CopiedRow row;
    row.lines = std::max(1, g.rowValue(r));
    row.cols = num_col;
    const int A = rowLine(r);
    row.cells.reserve(size_t(row.lines) * size_t(num_col));
    for (int i = 0; i < row.lines; ++i)
        for (int c = 1; c <= num_col; ++c)
            row.cells.push_back(g.cell(c, A + i));
    return row;
}

// Puts the row directly behind page row t. B and A are worked out first, because they need the
// line counts as they were before the insertion.
void GridWindow::insert_Row(const CopiedRow& row, int t)
{
    GridSlot& g = slot();
    const int P = pageStartRow();
    const int F = rowLine(P);
    const int B = t + P - 1;
    const int A = rowLine(B) + g.rowValue(B);
    // A table without a count column has rows of one line: it takes a row's first line.
    const bool countColumn = beng_ID < num_col;
    const int lines = countColumn ? row.lines : 1;

    g.grid_rowTotal = g.grid_rowTotal + 1;
    num_guan = num_guan + 1;
    g.insertRows(B + 1, 1, lines);
    shiftPages(1);

    g.insertLines(A, lines);
    insertPageLines(A - F + 1, lines);
    for (int i = 1; i <= lines; ++i)
        for (int c = 1; c <= num_col; ++c) {
            QString text = row.cell(c, i);
            // The first line shows the row's line count, whatever the copied cell held.
            if (countColumn && c == beng_ID && i == 1)
                text = QString::number(lines);
            g.setCell(c, A + i - 1, text);
            Text1[size_t(cellIndex(A - F + i, c))] = text;
        }
    Check1.push_back(0);
    num_chuguan = num_chuguan + lines;
    s_Top = float(s_Top + form_.lineHeight * lines);
    dis_chuguan();
}

// ---- the row commands ----

void GridWindow::delete_Marked(const std::function<void()>& onDeleted)
{
    bool any = false;
    // The search starts again after each deletion, because the remaining rows and marks have
    // moved.
    for (;;) {
        int first = 0;
        for (int i = 1; i <= num_guan; ++i)
            if (Check1[size_t(i)]) {
                first = i;
                break;
            }
        if (first == 0)
            break;
        any = true;
        // A refused row loses its mark; otherwise the loop would find it again without end.
        if (!del_Rows(first))
            Check1[size_t(first)] = 0;
        else if (onDeleted)
            onDeleted();
    }
    if (!any)
        desktop().msgBox(QStringLiteral("请先选中要删除的条目！"));
}

void GridWindow::copy_Marked()
{
    std::vector<CopiedRow> taken;
    for (size_t i = 1; i < Check1.size(); ++i)
        if (Check1[i]) {
            // Leaves before anything is stored, so the marks and the rows copied earlier stay as
            // they were.
            if (taken.size() == size_t(kGridMaxCopied)) {
                desktop().msgBox(QStringLiteral("复制的条目超过") + QString::number(kGridMaxCopied)
                                 + QStringLiteral("行，请分次复制！"));
                return;
            }
            taken.push_back(take_Row(int(i)));
        }
    for (char& mark : Check1)
        mark = 0;
    slot().grid_copyRows = std::move(taken);
}

bool GridWindow::paste_Copied()
{
    GridSlot& g = slot();
    int t = 0;
    for (int i = 1; i <= num_guan; ++i)
        if (Check1[size_t(i)]) {
            t = i;
            break;
        }
    // No marked row means nothing to do and still answers true. False is kept for a paste refused
    // by the limits.
    if (t == 0)
        return true;
    const bool countColumn = beng_ID < num_col;
    int lines = 0;
    for (const CopiedRow& row : g.grid_copyRows)
        lines += countColumn ? row.lines : 1;
    // Tested for all rows together, so either the whole copy is pasted or none of it, and after a
    // refusal the copied rows are kept.
    if (!room(g.grid_copyCount(), lines))
        return false;
    // Moved out of the slot, so one copy can be pasted once.
    const std::vector<CopiedRow> rows = std::move(g.grid_copyRows);
    g.grid_copyRows.clear();
    // Each row goes directly behind t, so they are inserted from the last: rows A and B go in as
    // B, then A, and end up in their old order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        insert_Row(*it, t);
    return true;
}

// Writes the page's texts to the same stored lines that dis_Section read them from. The layout and
// line counts are not touched.
void GridWindow::save_screenData()
{
    GridSlot& g = slot();
    const int f = pageFirstLine();
    for (int i = 1; i <= num_chuguan; ++i)
        for (int j = 1; j <= num_col; ++j)
            g.setCell(j, f + i - 1, Text1[size_t(cellIndex(i, j))]);
}

// ---- checks and reset ----

int GridWindow::is_Empty() const
{
    // Looks through all pages in the slot and ignores the count column, which is filled even in a
    // row without data.
    const GridSlot& g = slot();
    const int T = find_allChuguan();
    for (int l = 1; l <= T; ++l)
        for (int c = 1; c <= num_col; ++c)
            if (c != beng_ID && !g.cell(c, l).isEmpty())
                return 0;
    return 1;
}

// Empties the cells but keeps the count column and the line counts, so the rows keep their shape.
void GridWindow::re_set()
{
    disable_Text1Change = 1;
    GridSlot& g = slot();
    const int T = find_allChuguan();
    for (int l = 1; l <= T; ++l)
        for (int c = 1; c <= num_col; ++c)
            if (c != beng_ID)
                g.setCell(c, l, QString());
    dis_Section(cur_Sec);
    disable_Text1Change = 0;
}

// Checks the texts on screen, so the reported number is a line of the page. A line fails when
// column 2 is above 0 and column 1 counts as 0, which includes text without a number. With fewer
// than two columns nothing is checked.
int GridWindow::check_data(const QString& caption) const
{
    for (int t = 1; t <= num_chuguan && num_col >= 2; ++t) {
        const double a = number(Text1[size_t(cellIndex(t, 1))]);
        const double b = number(Text1[size_t(cellIndex(t, 2))]);
        if (b > 0 && a == 0) {
            desktop().msgBox(caption + QStringLiteral("数据表第") + QString::number(t) + QStringLiteral("行") + QStringLiteral("第")
                             + QString::number(1) + QStringLiteral("列数据有误，值为0，请核查！"));
            return 1;
        }
    }
    return 0;
}

// ---- layout ----

double GridWindow::lineTop(int h) const
{
    return form_.picture2.top() + form_.picture2.height() + form_.lineHeight * (h - 1);
}

// Must run after each change of num_guan, num_chuguan or line counts, as the rectangle methods
// read what it stores.
void GridWindow::dis_chuguan()
{
    const GridSlot& g = slot();
    const int P = pageStartRow();
    lines_.assign(size_t(num_chuguan) + 1, LineLayout());
    markTop_.assign(size_t(num_guan) + 1, 0.0);
    int h = 1;
    for (int k = 1; k <= num_guan; ++k) {
        const int row = P + k - 1;
        const int n = std::max(1, g.rowValue(row));
        markTop_[size_t(k)] = lineTop(h);
        // The second test ends a row early when the page was cut off at its line limit.
        for (int i = 0; i < n && h <= num_chuguan; ++i, ++h) {
            LineLayout& l = lines_[size_t(h)];
            l.first = i == 0;
            l.row = row;
            l.lines = n;
            l.head = QRectF(form_.picture2.left(), lineTop(h - i), form_.rowHeadWidth, form_.lineHeight * n);
        }
    }
    // Lines beyond the page's rows (a page longer than its rows say) stand alone.
    for (; h <= num_chuguan; ++h) {
        LineLayout& l = lines_[size_t(h)];
        l.first = true;
        l.head = QRectF(form_.picture2.left(), lineTop(h), form_.rowHeadWidth, form_.lineHeight);
    }
}

int GridWindow::cellLine(int k) const
{
    return num_col > 0 ? (k - 1) / num_col + 1 : 0;
}

int GridWindow::cellColumn(int k) const
{
    return num_col > 0 ? (k - 1) % num_col + 1 : 0;
}

QRectF GridWindow::cellFrame(int k) const
{
    const int h = cellLine(k);
    const int c = cellColumn(k);
    const LineLayout& l = line(h);
    const double left = form_.picture2.right() + (c - 1) * form_.colWidth;
    // A column that belongs to the row as a whole spans all its lines. Its cells on the other
    // lines are hidden by cellShown.
    if (isRowColumn(c) && l.first)
        return QRectF(left, l.head.top(), form_.frame.width(), form_.lineHeight * l.lines);
    return QRectF(left, lineTop(h), form_.frame.width(), form_.lineHeight);
}

QRectF GridWindow::cellTextRect(int k) const
{
    const QRectF f = cellFrame(k);
    return QRectF(f.left() + 30.0, f.top() + f.height() / 2 - form_.cellText.height() / 2, form_.cellText.width(),
                  form_.cellText.height());
}

bool GridWindow::cellShown(int k) const
{
    const LineLayout& l = line(cellLine(k));
    return l.first || !isRowColumn(cellColumn(k));
}

QRectF GridWindow::rowNumberRect(int h) const
{
    const QRectF head = line(h).head;
    return QRectF(head.left() + 30.0, head.top() + head.height() / 2 - form_.rowNumber.height() / 2,
                  form_.rowNumber.width(), form_.rowNumber.height());
}

QString GridWindow::rowHeadText(int h) const
{
    // The number shown is that of the row in the table, so it runs on from page to page.
    const LineLayout& l = line(h);
    if (form_.rowName)
        return form_.rowName(l.row);
    return QStringLiteral(" ") + QString::number(l.row);
}

QRectF GridWindow::markRect(int k) const
{
    return QRectF(form_.picture2.left() - form_.mark.width(), markTop_[size_t(k)], form_.mark.width(), form_.mark.height());
}

QRectF GridWindow::pictureRect(int k) const
{
    const QRectF f = cellFrame(k);
    // Uses the size that loadPicture set for this cell, so an image smaller than the frame is
    // centred in it.
    const QSizeF s = Image2[size_t(k)].size;
    return QRectF(f.left() + (f.width() - s.width()) / 2, f.top() + (f.height() - s.height()) / 2, s.width(), s.height());
}

// index counts from 0, unlike cell columns, so index 0 stands above column 1.
QRectF GridWindow::headRect(int index) const
{
    return QRectF(form_.picture2.right() + index * form_.colWidth, form_.picture2.top(), form_.colWidth, form_.headHeight);
}

double GridWindow::canvasWidth() const
{
    // The form's width already covers the first column, so just the others are added.
    return form_.canvas.width() + std::max(0, num_col - 1) * form_.colWidth;
}

double GridWindow::canvasHeight() const
{
    return Picture1_height0 + form_.lineHeight * num_chuguan;
}

// ---- pictures ----

void GridWindow::loadPicture(int k, int slotLine, int column)
{
    PictureCell& cell = Image2[size_t(k)];
    cell = PictureCell();
    // Set before the file is read, so a cell whose picture fails to load still has a size.
    cell.size = form_.picture;
    const QString path = slot().cell(column, slotLine);
    if (path.isEmpty())
        return;
    const QString where = QStringLiteral("设备图标库第") + QString::number(slotLine) + QStringLiteral("行")
                          + QStringLiteral(" 第") + QString::number(column);
    const QString file = files::native_Path(path);
    // Missing and unreadable files are told apart, and both leave the cell without an image.
    if (!QFileInfo(file).isFile()) {
        desktop().msgBox(where + QStringLiteral(" 列图片文件丢失，请核查！文件名：") + path);
        return;
    }
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull()) {
        desktop().msgBox(form_.namesUnreadablePicture
                             ? where + QStringLiteral(" 列图片文件") + path + QStringLiteral("丢失，请核查！")
                             : where + QStringLiteral(" 列图片文件丢失，请核查！"));
        return;
    }
    const double tf = R_Layout::twip_Factor;
    const double iw = form_.picture.width();
    const double ih = form_.picture.height();
    if (Model_base::is_pngFile(path) == 1) {
        // The cell's pixel size; an image that reaches it in either direction is drawn at two
        // thirds of it.
        const double w = iw / tf;
        // The height is rounded to whole pixels while the width is not. For a cell of 90 by 60
        // pixels, an image of 100 by 40 reaches the width and is drawn at 60 by 40; one of 50 by
        // 40 keeps its size.
        const double h = vb::roundBankers(ih / tf);
        double pw = image.width();
        double ph = image.height();
        if (w <= pw || h <= ph) {
            pw = vb::roundBankers(w * 2 / 3);
            ph = vb::roundBankers(h * 2 / 3);
        }
        cell.size = QSizeF(pw * tf, ph * tf);
    } else {
        const double pw = image.width() * tf;
        const double ph = image.height() * tf;
        // Other formats fill the whole cell when they reach it in either direction, and keep their
        // own size otherwise.
        cell.stretch = iw <= pw || ih <= ph;
        cell.size = cell.stretch ? form_.picture : QSizeF(pw, ph);
    }
    cell.image = std::move(image);
}

// ---- helpers ----

int lineCountOf(const QString& text)
{
    const double n = vb::roundBankers(number(text));
    // 0 stands for no usable count, which rebuild_chuguan ignores. "2.5" gives 2 by rounding half
    // to even.
    if (n < 1)
        return 0;
    // Anything too large becomes one past the limit, which fits refuses, and the cast cannot
    // overflow.
    return n > kGridMaxLines ? kGridMaxLines + 1 : static_cast<int>(n);
}

// True means the press was refused with a message, because a layout tool or a shape is still
// selected.
bool refuse_CanvasPress()
{
    if (R_Layout::layout_ToolID <= 0 && R_Layout::shape_KindID <= 0)
        return false;
    desktop().msgBox(QStringLiteral("当前是非布局绘图窗口，请切换至布局窗口！"));
    return true;
}

}  // namespace kova::grid
