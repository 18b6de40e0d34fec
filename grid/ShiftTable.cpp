/*
 * Edits the work patterns of one shift node in a three-column grid and writes them back to the
 * node's shift element. open_Shift makes the node current, runs Form_Load and fills the grid slot
 * from the element; the commands then change the grid, and typed text moves into the slot when the
 * pointer leaves a cell or on confirming. confirm_Shifts checks the values before it touches the
 * element. Form_QueryUnload releases the slot and forgets the node, so confirming has to come
 * before it.
 */
#include "grid/ShiftTable.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/Shift.h"
#include "engine/model/TreeMirror.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <algorithm>
#include <optional>

namespace kova::init_shift {

using Module1::GridSlot;
using Module1::grid_Slot;
using Module1::kTableShift;

int hover_Cell = 0;
QString Text4 = QStringLiteral("0");
QString Text5 = QStringLiteral("0");
QString Label1 = QStringLiteral("变量初始化赋值");

namespace {

constexpr int kColumns = 3;
// Lies outside the three shown columns, so the line count kept there is never typed over as a
// pattern value.
constexpr int kCountColumn = 20;
constexpr int kShiftPicture = 32;
constexpr int kMaxImportRows = 10000;

ModelPtr node_;

std::optional<grid::GridWindow>& window()
{
    static std::optional<grid::GridWindow> g;
    return g;
}

GridSlot& slot()
{
    return grid_Slot(kTableShift);
}

double number(const QString& text)
{
    // Text that raises a conversion error counts as 0, which the check for durations above 0 in
    // confirm_Shifts then refuses.
    try {
        return vb::val(text);
    } catch (const VbError&) {
        return 0.0;
    }
}

void Form_Load()
{
    grid::GridWindow& g = grid();
    hover_Cell = 0;
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_shift] = 1;
    // The node is taken from cur_EditNode, so open_Shift has to set that before it calls here.
    node_ = Model_base::cur_EditNode;
    g.frm_ID = kTableShift;
    Module1::grid_FormUsed[kTableShift] = 1;
    GridSlot& s = slot();
    g.num_col = kColumns;
    s.grid_numCol = kColumns;
    g.beng_ID = kCountColumn;
    s.grid_bengID = kCountColumn;
    s.setCell(kCountColumn, 1, QStringLiteral("1"));
    s.grid_Mode = Module1::kGridPaged;
    s.grid_tableID = kTableShift;
    g.cur_Sec = 1;
    s.grid_curPage = 1;
    g.Form_Load();
    g.Label3 = {QStringLiteral(" 班次名称"), QStringLiteral(" 工作时长"), QStringLiteral(" 休息时长")};
    Text4 = QStringLiteral("0");
    Text5 = QStringLiteral("0");
}

}  // namespace

grid::GridWindow& grid()
{
    // Made on first use and kept over closing and reopening; only reset_ShiftTable drops it.
    if (!window()) {
        grid::GridForm f;
        f.frm_ID = kTableShift;
        window().emplace(f);
    }
    return *window();
}

const ModelPtr& node()
{
    return node_;
}

void open_Shift(const ModelPtr& node)
{
    Module1::grid_curSlot = kTableShift;
    GridSlot& s = slot();
    s.grid_pageRows = 20;
    s.grid_numPage = 1;
    Model_base::cur_EditNode = node;
    Label1 = node->fullName() + QStringLiteral("班次模式定义");
    Form_Load();
    grid::GridWindow& g = grid();
    // Element 0 means the node has no shift yet, and a number past the end of the list is treated
    // alike: with a list of size 5, only 1 to 4 are looked up.
    const Shift* shift = node->ele_ID >= 1 && node->ele_ID < static_cast<int>(Model_base::all_Shift.size())
                             ? Model_base::all_Shift[size_t(node->ele_ID)].get()
                             : nullptr;
    if (!shift) {
        s.grid_rowTotal = 1;
        g.init_Frm();
        Module1::grid_FormUsed[kTableShift] = 1;
        return;
    }
    // Four fields are read though the grid shows three. The fourth rides along in slot column 4 so
    // that confirm_Shifts can hand it back to set_Sift unchanged.
    for (int k = 1; k <= shift->num_Shift; ++k) {
        QString texts[4];
        shift->get_Sift(k, texts[0], texts[1], texts[2], texts[3]);
        for (int c = 1; c <= 4; ++c)
            s.setCell(c, k, texts[c - 1]);
    }
    g.num_chuguan = shift->num_Shift;
    s.grid_rowTotal = shift->num_guan;
    // Each row is one line high, which is why patterns, rows and lines can share one numbering.
    for (int j = 1; j <= s.grid_rowTotal; ++j)
        s.setRowValue(j, 1);
    for (int p = 1; p <= s.grid_numPage; ++p) {
        int first = 0, last = 0;
        shift->get_sectSE(p, first, last);
        s.setPage(p, first, last);
    }
    g.dis_Section(1);
    // Set after Form_Load, which puts both texts back to "0".
    Text4 = vb::formatSingle(shift->initial_WorkT);
    Text5 = vb::formatSingle(shift->initial_resetT);
}

void Command1_Click()
{
    grid().add_Row();
}

void Command2_Click()
{
    grid::GridWindow& g = grid();
    // The callback drops a hovered cell that no longer exists: with 4 lines of 3 columns left,
    // cell 13 becomes 0, while cell 12 stays.
    g.delete_Marked([&g] {
        if (hover_Cell > g.num_chuguan * g.num_col)
            hover_Cell = 0;
    });
}

namespace {

// The table emptied, then `fill` writes the rows it answers the count of, and the grid is built
// anew over them.
template <class Fill>
void rebuild(Fill fill)
{
    grid::GridWindow& g = grid();
    GridSlot& s = slot();
    Module1::grid_curSlot = kTableShift;
    s.grid_Built = 1;
    s.grid_slotFlag = 0;
    g.cur_roll = 0;
    g.num_col = kColumns;
    s.grid_numCol = kColumns;
    g.cur_Sec = 1;
    // The old lines are counted before the fill changes the row total, so the clearing covers the
    // former table. It runs one column past the shown ones to empty the hidden fourth field too.
    const int T = g.find_allChuguan();
    for (int l = 1; l <= T; ++l)
        for (int c = 1; c <= kColumns + 1; ++c)
            s.setCell(c, l, QString());
    s.setCell(kCountColumn, 1, QStringLiteral("1"));
    hover_Cell = 0;
    // With a count of 0, as on "重置", no row total or line counts are set here and init_Frm builds
    // from the emptied slot.
    if (const int rows = fill(s); rows > 0) {
        s.grid_rowTotal = rows;
        for (int j = 1; j <= rows; ++j)
            s.setRowValue(j, 1);
    }
    g.init_Frm();
}

}  // namespace

void Command3_Click()
{
    rebuild([](GridSlot&) { return 0; });
}

bool import_Range(const xl::Range& range)
{
    const int rows = range.rows();
    if (rows > kMaxImportRows) {
        desktop().msgBox(QStringLiteral("输入数据行数大于10000超限，请核查！"));
        return false;
    }
    // The pages "增加" may fill: 200 of 20 rows; more would lie beyond the last page turned to.
    if (!grid().fits(rows, rows))
        return false;
    rebuild([&range, rows](GridSlot& s) {
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= kColumns; ++j)
                s.setCell(j, i, vb::toString(range.cellValue(i, j + 1)));
        return rows;
    });
    return true;
}

void m_copy_Click()
{
    grid().copy_Marked();
}

void m_paste_Click()
{
    grid().paste_Copied();
}

bool m_nextpage_Click()
{
    return grid().turn_Page(1);
}

bool m_prepage_Click()
{
    return grid().turn_Page(-1);
}

void Text1_MouseMove(int k)
{
    hover_Cell = k;
}

void Image1_MouseMove()
{
    grid::GridWindow& g = grid();
    const int k = hover_Cell;
    // Cleared before the commit, so further moves over the frame do not store the same cell or
    // show the same message again.
    hover_Cell = 0;
    if (k < 1 || k >= static_cast<int>(g.Text1.size()))
        return;
    // Cells are numbered from 1 along the rows: k = 5 gives row 4 / 3 + 1 = 2 and column 4 % 3 + 1
    // = 2.
    const int row = (k - 1) / kColumns + 1;
    const int column = (k - 1) % kColumns + 1;
    const QString& text = g.Text1[size_t(k)];
    if (text.contains(QLatin1Char('\\'))) {
        desktop().msgBox(QStringLiteral("输入数据第") + QString::number(row) + QStringLiteral("行第") + QString::number(column)
                         + QStringLiteral("列出现非法字符 \\ 请核查！"));
        g.Text1[size_t(k)] = QString();
        return;
    }
    slot().setCell(column, slot().pageStart(g.cur_Sec) + row - 1, text);
}

bool confirm_Shifts()
{
    grid::GridWindow& g = grid();
    GridSlot& s = slot();
    const int first = s.pageStart(g.cur_Sec);
    // The cell last typed in may not have been left by the pointer yet, so the shown texts are
    // copied to the slot before the checks read it.
    for (int row = 1; row <= g.num_chuguan; ++row)
        for (int c = 1; c <= kColumns; ++c)
            s.setCell(c, first + row - 1, g.Text1[size_t(g.cellIndex(row, c))]);
    for (int row = 1; row <= g.num_chuguan; ++row)
        for (int c = 2; c <= 3; ++c)
            if (!(number(s.cell(c, first + row - 1)) > 0)) {
                desktop().msgBox(QStringLiteral("第") + QString::number(row) + QStringLiteral("行第") + QString::number(c)
                                 + QStringLiteral("列数据有误，应大于0,请核查！"));
                return false;
            }
    // Unlike the durations in the rows, the initial ones may be 0.
    if (number(Text4) < 0 || number(Text5) < 0) {
        desktop().msgBox(QStringLiteral("初始工作时长、初始休息时长数据应 大于等于 0， 请核查！"));
        return false;
    }
    // A calendar holds 20 patterns: a longer table is refused before anything is stored (storing
    // the first 20 would leave rows the shift can never hold).
    if (std::max(g.num_chuguan, s.grid_rowTotal) > Shift::kMaxPatterns) {
        desktop().msgBox(QStringLiteral("班次模式数量超限，最大数量20！"));
        return false;
    }
    // A new element is made only after the checks have passed, so a refused table does not leave
    // an unused one behind. new_Shift answers 0 when it made none.
    if (node_->ele_ID == 0) {
        const int slot = Model_base::new_Shift();
        if (slot == 0)
            return false;
        node_->ele_ID = slot;
    }
    Shift& shift = *Model_base::all_Shift[size_t(node_->ele_ID)];
    for (int row = 1; row <= g.num_chuguan; ++row)
        shift.set_Sift(row, s.cell(1, row), s.cell(2, row), s.cell(3, row), s.cell(4, row));
    shift.num_Shift = g.num_chuguan;
    const int T = g.find_allChuguan();
    // The slot is emptied only now that set_Sift has taken the cells.
    for (int l = 1; l <= T; ++l)
        for (int c = 1; c <= kColumns; ++c)
            s.setCell(c, l, QString());
    g.num_chuguan = Module1::sum_gridCol(kTableShift);
    shift.num_guan = s.grid_rowTotal;
    for (int p = 1; p <= s.grid_numPage; ++p)
        shift.set_sectSE(p, s.pageStart(p), s.pageEnd(p));
    shift.initial_WorkT = float(number(Text4));
    shift.initial_resetT = float(number(Text5));
    Model_base::set_NodeIcon(*node_, kShiftPicture);
    return true;
}

void Form_QueryUnload()
{
    grid::GridWindow& g = grid();
    GridSlot& s = slot();
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_shift] = 0;
    Module1::grid_FormUsed[kTableShift] = 0;
    for (int l = 1; l <= g.num_chuguan; ++l)
        for (int c = 1; c <= kColumns; ++c) {
            const int k = g.cellIndex(l, c);
            // The table can have more lines than the page has text cells, so the index is tested
            // before the text is cleared.
            if (k < static_cast<int>(g.Text1.size()))
                g.Text1[size_t(k)] = QString();
            s.setCell(c, l, QString());
        }
    Model_base::cur_EditNode.reset();
    Model_base::sel_TreeNode = 0;
    node_.reset();
}

void reset_ShiftTable()
{
    window().reset();
    hover_Cell = 0;
    Text4 = QStringLiteral("0");
    Text5 = QStringLiteral("0");
    Label1 = QStringLiteral("变量初始化赋值");
    node_.reset();
}

}  // namespace kova::init_shift
