/*
 * Opens an array variable as an editable grid in slot 5 and keeps slot, screen and paging in step
 * while it is changed. An opening goes through check_Table, fill_Slot, Form_Load and show_Table in
 * that order: the first refuses what the grid cannot hold, the second sets the columns and page
 * that the later two use. After that, Text1_Change stores typed text and the commands change whole
 * rows. The variable's own table is only read here; edits stay in the slot.
 */
#include "grid/TableEditor.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova {

namespace Model_base {
// Set by show_Table to the variable on show. It is separate from cur_EditNode and is what the list
// check, redefine_Columns and the commit go by.
ModelPtr cur_VarNode;
}

namespace init_array {

using Module1::GridSlot;
using Module1::grid_Slot;
using Module1::kTableEditor;

int mouse_Cell = 0;
ModelPtr open_Node;

namespace {

grid::GridForm editorForm()
{
    grid::GridForm f;
    f.frm_ID = kTableEditor;
    f.picture2 = QRectF(2160.0, 1920.0, 977.0, 650.0);
    return f;
}

std::optional<grid::GridWindow>& editor()
{
    static std::optional<grid::GridWindow> g;
    return g;
}

GridSlot& slot()
{
    return grid_Slot(kTableEditor);
}

// The count column's number of the cell's row put back as the cell's text.
void putBackCount(int k, int slotLine)
{
    grid::GridWindow& g = grid();
    // The row's stored line count is still the old one, so screen and slot both return to it.
    // slotLine counts through the whole table, not from the top of the page.
    int row = 0;
    g.get_lineRow(slotLine, row);
    const QString count = QString::number(slot().rowValue(row));
    g.Text1[size_t(k)] = count;
    slot().setCell(g.cellColumn(k), slotLine, count);
}

bool fitsGrid(const Mdata& d, int lines)
{
    using namespace Module1;
    if (d.num_Col < 1 || d.num_Col > kGridMaxCols || d.num_Guan > kGridMaxRows || lines > kGridMaxLines
        || d.num_Sect > kGridMaxPages)
        return false;
    // A three-dimensional entry has lines and columns to check; a list has only n_Dim1, which is
    // its number of columns.
    if (d.n_Dim == 3)
        return d.n_Dim1 <= kGridMaxLines && d.n_Dim2 <= kGridMaxCols;
    return d.n_Dim1 <= kGridMaxCols;
}

// The slot's rows, page table, line counts and cells from the table. A table that fails half way
// leaves the slot half filled; nothing reads it until the next opening fills it again.
void readTable(const Mdata& d, GridSlot& g)
{
    g.grid_rowTotal = d.num_Guan;
    g.grid_pageRows = d.sec_NUM;
    g.grid_numPage = d.num_Sect;
    for (int p = 1; p <= d.num_Sect; ++p) {
        int last = 0, first = 0;
        // get_splitSE answers the page's end first, then its start; setPage takes them the other
        // way round.
        d.get_splitSE(Variant(int16_t(p)), last, first);
        g.setPage(p, first, last);
    }
    // Drops the former table's line counts and leaves place 0 as a filler, since rows are numbered
    // from 1.
    g.grid_RowValue.assign(1, 0.0);
    for (int j = 1; j <= d.num_Guan; ++j)
        g.setRowValue(j, d.get_guanBeng(Variant(int16_t(j))));
    // The cell lines made at once, in the slot's own storage: a fresh store grown line by line
    // took 30 to 500 ms for 10000 x 50 cells on a loaded machine, mostly in allocation.
    g.resizeCells(d.n_Dim == 3 ? std::min(d.n_Dim1, Module1::kGridMaxLines) : 1, Module1::kGridMaxCols);
    if (d.n_Dim == 3) {
        for (int r = 1; r <= d.n_Dim1; ++r)
            for (int c = 1; c <= d.n_Dim2; ++c)
                g.setCell(c, r, vb::toString(d.get_Data(7, 3, r, c, 0)));
    } else if (d.n_Dim == 2) {
        for (int j = 1; j <= d.n_Dim1; ++j)
            g.setCell(j, 1, vb::toString(d.get_Data(7, 2, j, 0, 0)));
    }
}

void reportUnreadable(const model& node, const VbError& e)
{
    desktop().msgBox(QStringLiteral("变量") + node.fullName() + QStringLiteral("定义有误，请核查！错误描述：") + e.description);
}

// A list is one row whose items are its columns: a row added to it would be counted and its
// cells dropped when the table is written back, so none is added (the refusal says why).
bool refusedOnList()
{
    const ModelPtr& node = Model_base::cur_VarNode;
    if (!node || !node->data || node->data->n_Dim != 2)
        return false;
    desktop().msgBox(QStringLiteral("一维数组变量只有一行数据，不能增加行，请核查！"));
    return true;
}

bool isKeyColumn(int c)
{
    const grid::GridWindow& g = grid();
    // The count column is a key only when it lies among the table's columns: with 8 columns, a
    // beng_ID of 100 means that no cell sets a row's height.
    return g.beng_ID < g.num_col && c == g.beng_ID;
}

}  // namespace

grid::GridWindow& grid()
{
    if (!editor())
        editor().emplace(editorForm());
    return *editor();
}

QString kind_Word(NodeKind kind)
{
    switch (kind) {
    case NodeKind::VarInteger: return QStringLiteral("整型变量");
    case NodeKind::VarReal: return QStringLiteral("浮点型变量");
    case NodeKind::VarText: return QStringLiteral("字符型变量");
    case NodeKind::VarName: return QStringLiteral("名型变量");
    default: return QString();
    }
}

QString title(const model& node, bool withKind)
{
    return (withKind ? kind_Word(node.type_ID) : QString()) + node.name + QStringLiteral("数组初始化赋值");
}

bool check_Table(const model& node)
{
    // Only lists and two-way tables fit the grid; anything else is refused without a message.
    if (!node.data || node.data->n_Dim < 2 || node.data->n_Dim > 3)
        return false;
    const Mdata& d = *node.data;
    int lines = 0;
    try {
        // Adding stops as soon as the limit is passed, which is enough for fitsGrid to refuse.
        // Negative counts add nothing, so they cannot hide an excess elsewhere.
        for (int r = 1; r <= d.num_Guan && lines <= Module1::kGridMaxLines; ++r)
            lines += std::max(0, d.get_guanBeng(Variant(int16_t(r))));
    } catch (const VbError& e) {
        reportUnreadable(node, e);
        return false;
    }
    if (fitsGrid(d, lines))
        return true;
    desktop().msgBox(QStringLiteral("数组变量") + node.fullName()
                     + QStringLiteral("超出数据表范围（最多50列、10000行、200页），不能编辑，请核查！"));
    return false;
}

bool fill_Slot(const model& node)
{
    // Reads node.data without a test, so check_Table must have passed first.
    const Mdata& d = *node.data;
    try {
        readTable(d, slot());
    } catch (const VbError& e) {
        reportUnreadable(node, e);
        return false;
    }
    grid::GridWindow& g = grid();
    g.num_col = d.num_Col;
    g.beng_ID = d.beng_ID;
    // A stored page outside the table falls back to the first: page 4 of 3 opens page 1.
    g.cur_Sec = d.cur_Sect >= 1 && d.cur_Sect <= std::max(1, d.num_Sect) ? d.cur_Sect : 1;
    return true;
}

void Form_Load()
{
    grid::GridWindow& g = grid();
    mouse_Cell = 0;
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_array] = 1;
    // Cleared at opening so that the flag tells of changes made in this session; the commit writes
    // it to the planning flag.
    g.input_Change = 0;
    open_Node = Model_base::cur_EditNode;
    g.frm_ID = kTableEditor;
    Module1::grid_FormUsed[kTableEditor] = 1;
    GridSlot& s = slot();
    s.grid_tableID = kTableEditor;
    s.grid_Mode = Module1::kGridPaged;
    // Takes over the count column and column number that fill_Slot put in the grid, so it has to
    // run after it.
    s.grid_bengID = g.beng_ID;
    s.grid_numCol = g.num_col;
    g.Form_Load();
}

void show_Table()
{
    grid::GridWindow& g = grid();
    const ModelPtr node = Model_base::cur_EditNode;
    // Headings count from 0 and columns from 1, hence j - 1 below. At least one heading exists
    // even with no columns.
    g.Label3.assign(size_t(std::max(g.num_col, 1)), QString());
    if (node && node->data)
        for (int j = 1; j <= g.num_col; ++j) {
            QString name;
            int kind = 0;
            node->data->get_colItem(Variant(int16_t(j)), name, kind);
            g.Label3[size_t(j - 1)] = name;
        }
    g.dis_Section(g.cur_Sec);
    slot().grid_curPage = g.cur_Sec;
    Module1::grid_FormUsed[kTableEditor] = 1;
    Model_base::cur_VarNode = Model_base::cur_EditNode;
}

// ---- cells ----

void Text1_Change(int k, const QString& text)
{
    grid::GridWindow& g = grid();
    if (k < 1 || k >= static_cast<int>(g.Text1.size()))
        return;
    // Set before the test below, so text put in while disable_Text1Change is above 0 counts as
    // input too, though it is not stored in the slot here.
    g.input_Change = 1;
    g.Text1[size_t(k)] = text;
    if (g.disable_Text1Change > 0)
        return;
    const int f = g.pageFirstLine();
    const int L = g.cellLine(k);
    const int C = g.cellColumn(k);
    const int slotLine = f + L - 1;
    if (text.contains(QLatin1Char('\\'))) {
        desktop().msgBox(QStringLiteral("输入数据第") + QString::number(L) + QStringLiteral("行第") + QString::number(C)
                         + QStringLiteral("列出现非法字符 \\ 请核查！"));
        // A key cell cannot be left empty, since its number sets the row's height; it gets its old
        // count back. Other cells are emptied on screen and in the slot.
        if (isKeyColumn(C)) {
            putBackCount(k, slotLine);
        } else {
            g.Text1[size_t(k)] = QString();
            slot().setCell(C, slotLine, QString());
        }
        return;
    }
    // Stored before the count is checked; the refusals below undo it through putBackCount.
    slot().setCell(C, slotLine, text);
    if (!isKeyColumn(C))
        return;
    const int n = grid::lineCountOf(text);
    if (n == 0) {
        desktop().msgBox(QStringLiteral("该数据项为0 不合法，请核实数据！"));
        putBackCount(k, slotLine);
        return;
    }
    int row = 0;
    g.get_lineRow(slotLine, row);
    // Only growth needs room: a row of 2 lines set to 5 asks for 3 more, while one set to 1 gives
    // -1 and skips the test.
    const int more = n - slot().rowValue(row);
    if (more > 0 && !g.room(0, more)) {
        putBackCount(k, slotLine);
        return;
    }
    // Takes the line on the page, not the slot line used above.
    g.rebuild_chuguan(n, L);
}

int column_Kind(int c)
{
    const ModelPtr node = Model_base::cur_EditNode;
    // No table, a column out of range and an unreadable column give the same answer, 0.
    if (!node || !node->data || c < 1 || c > node->data->num_Col)
        return 0;
    QString name;
    int kind = 0;
    try {
        node->data->get_colItem(Variant(int16_t(c)), name, kind);
    } catch (const VbError&) {
        return 0;
    }
    return kind;
}

void DTPicker1_CloseUp(int k, const QString& dateText)
{
    // A picked date goes the same way as typed text, with the same checks.
    Text1_Change(k, dateText);
}

// ---- commands ----

int count_pageRows(int p)
{
    return grid().count_pageRows(p);
}

void cut_Pages()
{
    grid::cut_Pages(slot());
}

bool m_nextpage_Click()
{
    // Saved before turning, because the page's texts are replaced by those of the next one.
    grid().save_screenData();
    return grid().turn_Page(1);
}

bool m_prepage_Click()
{
    grid().save_screenData();
    return grid().turn_Page(-1);
}

bool Command1_Click()
{
    if (refusedOnList())
        return false;
    grid::GridWindow& g = grid();
    g.save_screenData();
    // Counted before the row is added: if the page already held its full 20 of 20 rows, the new
    // row falls on the next page, which is then shown.
    const int r = count_pageRows(g.cur_Sec);
    if (!g.add_Row())
        return false;
    // The pages must be cut anew before the turn, or the page for the new row might not exist yet.
    cut_Pages();
    if (r == slot().grid_pageRows)
        return m_nextpage_Click();
    return false;
}

void m_add_Click()
{
    if (refusedOnList())
        return;
    // Unlike Command1_Click, this does not save the screen, cut the pages or turn to the new row
    // itself.
    grid().add_Row();
}

void Command2_Click()
{
    grid::GridWindow& g = grid();
    // Typed text goes into the slot before rows are taken out, and what the screen shows
    // afterwards is saved again.
    g.save_screenData();
    g.delete_Marked();
    g.save_screenData();
}

void Command3_Click()
{
    grid().re_set();
}

void m_copy_Click()
{
    grid::GridWindow& g = grid();
    g.save_screenData();
    g.copy_Marked();
}

bool m_paste_Click()
{
    if (refusedOnList())
        return false;
    grid::GridWindow& g = grid();
    const int n = slot().grid_copyCount();
    const int r = count_pageRows(g.cur_Sec);
    if (!g.paste_Copied())
        return false;
    cut_Pages();
    // With 18 rows on a page of 20 and 3 copied, 21 rows no longer fit, so the next page is shown.
    // Both numbers are taken before the paste changes them.
    if (r + n > slot().grid_pageRows)
        return m_nextpage_Click();
    return false;
}

int redefine_Columns()
{
    const ModelPtr node = Model_base::cur_VarNode;
    if (!node || !node->data)
        return 0;
    // A two-way table has its columns in the second size, a list in its first; 0 means there is no
    // such table.
    if (node->data->n_Dim == 3)
        return node->data->n_Dim2;
    if (node->data->n_Dim == 2)
        return node->data->n_Dim1;
    return 0;
}

void reset_TableEditor()
{
    // Drops the grid and the node references; slot 5 is not cleared here.
    editor().reset();
    mouse_Cell = 0;
    open_Node.reset();
    Model_base::cur_VarNode.reset();
}

}  // namespace init_array
}  // namespace kova
