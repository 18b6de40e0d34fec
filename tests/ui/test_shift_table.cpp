// The shift table: a shift node opened from the model tree, its patterns typed, added, deleted,
// copied, pasted and reset in the paged grid, and confirmed into the node's shift element.
#include "GridUiSupport.h"

#include "engine/model/Shift.h"
#include "grid/ShiftTable.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "ui/ImportWindow.h"
#include "ui/ShiftWindow.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

using ShiftTable = GridUiTest;

ModelPtr shiftNode(const QString& name)
{
    ModelPtr node;
    EXPECT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, name, Model_base::CreateKind::Shift, 0, {}, node));
    return node;
}

// Types a cell and moves the pointer over its frame, which commits the cell.
void commit(ui::GridCanvas* canvas, int k, const QString& text)
{
    GridUiTest::type(canvas, k, text);
    GridUiTest::moveTo(canvas->editor(), QPoint(2, 2));
    const QRectF frame = canvas->grid().cellFrame(k);
    GridUiTest::moveTo(canvas, QPoint(int((frame.left() + 22) / 15), int((frame.top() + 22) / 15)));
}

TEST_F(ShiftTable, PatternsAreTypedAndConfirmedIntoTheShift)
{
    ModelPtr s = shiftNode(QStringLiteral("班次"));
    doubleClick(*s);
    ui::init_shift* w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), s->fullName() + QStringLiteral("班次模式定义"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.Label3, (std::vector<QString>{" 班次名称", " 工作时长", " 休息时长"}));
    // An unchanged new shift is refused: its work duration is not above 0.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("第1行第2列数据有误，应大于0,请核查！"));
    click(w->Confirm);
    ASSERT_NE(ui::shift_Editor(), nullptr);

    commit(w->Picture1, g.cellIndex(1, 1), QStringLiteral("早班"));
    commit(w->Picture1, g.cellIndex(1, 2), QStringLiteral("8:30"));
    commit(w->Picture1, g.cellIndex(1, 3), QStringLiteral("1"));
    EXPECT_EQ(Module1::grid_Slot(4).cell(2, 1), QStringLiteral("8:30"));
    click(w->Command1);
    click(w->Command1);
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(line(g, 3), (QStringList{"早班", "8:30", "1"}));  // new rows copy the last one
    commit(w->Picture1, g.cellIndex(2, 1), QStringLiteral("中班"));
    commit(w->Picture1, g.cellIndex(3, 1), QStringLiteral("夜班"));
    // A backslash is refused when the pointer leaves the cell; the slot keeps its text.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("输入数据第3行第3列出现非法字符 \\ 请核查！"));
    commit(w->Picture1, g.cellIndex(3, 3), QStringLiteral("2\\"));
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(3, 3))], QString());
    EXPECT_EQ(Module1::grid_Slot(4).cell(3, 3), QStringLiteral("1"));
    commit(w->Picture1, g.cellIndex(3, 3), QStringLiteral("2"));

    // Rows 2 and 3 copied and pasted below row 1: 1, 2, 3, 2, 3.
    mark(w->Picture1, 2);
    mark(w->Picture1, 3);
    w->m_copy->trigger();
    mark(w->Picture1, 1);
    w->m_paste->trigger();
    EXPECT_EQ(g.num_guan, 5);
    EXPECT_EQ(line(g, 2)[0], QStringLiteral("中班"));
    EXPECT_EQ(line(g, 3)[0], QStringLiteral("夜班"));
    EXPECT_EQ(line(g, 4)[0], QStringLiteral("中班"));
    // Deleting rows 1 and 4: the first is refused once and unmarked.
    g.Check1.assign(g.Check1.size(), 0);
    mark(w->Picture1, 1);
    mark(w->Picture1, 4);
    test::desktop().expectMsgBox(vbOK, QStringLiteral(" 第一行数据不可删除！"));
    click(w->Command2);
    EXPECT_EQ(g.num_guan, 4);
    EXPECT_EQ(g.Check1[1], 0);

    w->Text4->setText(QStringLiteral("2"));
    w->Text5->setText(QStringLiteral("0"));
    click(w->Confirm);
    settle();
    EXPECT_EQ(ui::shift_Editor(), nullptr);
    ASSERT_GE(s->ele_ID, 1);
    const Shift& shift = *Model_base::all_Shift[size_t(s->ele_ID)];
    EXPECT_EQ(shift.num_Shift, 4);
    EXPECT_EQ(shift.num_guan, 4);
    EXPECT_FLOAT_EQ(shift.initial_WorkT, 2.0f);
    QString name, work, rest, fourth;
    shift.get_Sift(2, name, work, rest, fourth);
    EXPECT_EQ(name, QStringLiteral("中班"));
    shift.get_Sift(4, name, work, rest, fourth);
    EXPECT_EQ(name, QStringLiteral("夜班"));
    EXPECT_EQ(rest, QStringLiteral("2"));
    EXPECT_EQ(Module1::grid_Slot(4).cell(1, 1), QString());  // the slot emptied

    // Reopened, the shift brings its patterns back.
    doubleClick(*s);
    w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Picture1->grid().num_guan, 4);
    EXPECT_EQ(line(w->Picture1->grid(), 3)[0], QStringLiteral("夜班"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("2"));
    w->window()->close();
    settle();
}

TEST_F(ShiftTable, ResetKeepsTheRowsOnTheirPagesEmpty)
{
    ModelPtr s = shiftNode(QStringLiteral("多班"));
    doubleClick(*s);
    ui::init_shift* w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    grid::GridWindow& g = w->Picture1->grid();
    commit(w->Picture1, g.cellIndex(1, 1), QStringLiteral("a"));
    for (int i = 0; i < 29; ++i)
        click(w->Command1);
    EXPECT_EQ(g.num_guan, 30);  // adding lengthens the one page
    click(w->Command3);
    EXPECT_EQ(Module1::grid_Slot(4).grid_rowTotal, 30);
    EXPECT_EQ(Module1::grid_Slot(4).grid_numPage, 2);
    EXPECT_EQ(g.cur_Sec, 1);
    EXPECT_EQ(g.num_guan, 20);
    EXPECT_EQ(line(g, 1)[0], QString());
    w->m_nextpage->trigger();
    EXPECT_EQ(g.num_guan, 10);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 21"));
    // Closing without confirming leaves the node without a shift.
    w->window()->close();
    settle();
    EXPECT_EQ(s->ele_ID, 0);
}

// A workbook of rows for the import: column 1 a number the import skips, then name, work, rest.
QString rowsBook(const QString& folder)
{
    xl::WorkbookPtr b = xl::Workbook::create();
    xl::Worksheet& s = *b->worksheet(1);
    const char* rows[][4] = {{"1", "早班", "8", "1"}, {"2", "中班", "7.5", "0.5"}, {"3", "夜班", "6", "2"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(s.setValue(r + 1, 1, Variant(double(r + 1))).ok());
        for (int c = 1; c < 4; ++c)
            EXPECT_TRUE(s.setValue(r + 1, c + 1, c == 1 ? Variant(QString::fromUtf8(rows[r][c])) : Variant(QString::fromLatin1(rows[r][c]).toDouble())).ok());
    }
    EXPECT_TRUE(b->setName(QStringLiteral("patterns"), QStringLiteral("Sheet1!$A$1:$D$3")).ok());
    // 10001 rows (two columns, so that the chooser can list it).
    EXPECT_TRUE(b->setName(QStringLiteral("tooMany"), QStringLiteral("Sheet1!$A$1:$B$10001")).ok());
    // 200 pages of 20 rows fill the table; one row more makes a page past the last.
    EXPECT_TRUE(b->setName(QStringLiteral("pagesFull"), QStringLiteral("Sheet1!$A$1:$B$4000")).ok());
    EXPECT_TRUE(b->setName(QStringLiteral("pastPages"), QStringLiteral("Sheet1!$A$1:$B$4001")).ok());
    const QString path = folder + QStringLiteral("/班次.xlsx");
    EXPECT_TRUE(b->saveAs(path).ok());
    return path;
}

TEST_F(ShiftTable, ImportedRowsReplaceTheTableAndATooLongRangeIsRefusedWithTheTableKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = rowsBook(dir.path());
    // "导入": the file chosen, then the range in the sheet and range chooser.
    auto importFrom = [this](ui::init_shift* w, const QString& path, const QString& range, const QString& refusal = {}) {
        test::desktop().expectOpenFile(path);
        if (!refusal.isEmpty())
            test::desktop().expectMsgBox(vbOK, refusal);
        click(w->Command4);
        ui::init_Import* c = ui::sheet_Chooser();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->window()->windowTitle(), QStringLiteral("班次模式数据导入"));
        c->Combo2->setEditText(range);
        click(c->Command1);
        settle();
    };
    ModelPtr s = shiftNode(QStringLiteral("导入班"));
    doubleClick(*s);
    ui::init_shift* w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Command4->isEnabled());
    grid::GridWindow& g = w->Picture1->grid();
    commit(w->Picture1, g.cellIndex(1, 1), QStringLiteral("旧"));

    // Cancelling the file dialog changes nothing.
    test::desktop().expectOpenFile(QString());
    click(w->Command4);
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(line(g, 1)[0], QStringLiteral("旧"));

    // More than 10000 rows: refused, the chooser stays, the table is as it was.
    importFrom(w, book, QStringLiteral("tooMany"), QStringLiteral("输入数据行数大于10000超限，请核查！"));
    ASSERT_NE(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(line(g, 1)[0], QStringLiteral("旧"));
    click(ui::sheet_Chooser()->Command2);
    settle();

    // More rows than 200 pages of 20 hold: refused as "增加" refuses a row past them, nothing kept.
    const Module1::GridSlot& slot = Module1::grid_Slot(Module1::kTableShift);
    importFrom(w, book, QStringLiteral("pastPages"), QStringLiteral("数据表超限：最多10000行、200页，不能再增加，请核查！"));
    ASSERT_NE(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(slot.grid_rowTotal, 1);
    EXPECT_EQ(slot.grid_numPage, 1);
    EXPECT_EQ(line(g, 1)[0], QStringLiteral("旧"));
    click(ui::sheet_Chooser()->Command2);
    settle();
    // Exactly 200 pages are taken, the last one "下一页" can reach; then "增加" is refused there.
    importFrom(w, book, QStringLiteral("pagesFull"));
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(slot.grid_rowTotal, 4000);
    EXPECT_EQ(slot.grid_numPage, 200);
    EXPECT_EQ(slot.pageEnd(200), 4000);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("数据表超限：最多10000行、200页，不能再增加，请核查！"));
    click(w->Command1);
    EXPECT_EQ(slot.grid_rowTotal, 4000);

    importFrom(w, book, QStringLiteral("patterns"));
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    ASSERT_EQ(ui::shift_Editor(), w);
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(line(g, 1), (QStringList{"早班", "8", "1"}));
    EXPECT_EQ(line(g, 2), (QStringList{"中班", "7.5", "0.5"}));
    EXPECT_EQ(line(g, 3), (QStringList{"夜班", "6", "2"}));
    click(w->Confirm);
    settle();
    ASSERT_EQ(ui::shift_Editor(), nullptr);
    ASSERT_GE(s->ele_ID, 1);
    const Shift& shift = *Model_base::all_Shift[size_t(s->ele_ID)];
    EXPECT_EQ(shift.num_Shift, 3);
    QString name, work, rest, fourth;
    shift.get_Sift(2, name, work, rest, fourth);
    EXPECT_EQ(work, QStringLiteral("7.5"));
}

TEST_F(ShiftTable, ATableOfMoreThanTwentyRowsIsRefusedWholeAndConfirmsOnceShortened)
{
    ModelPtr s = shiftNode(QStringLiteral("长班"));
    doubleClick(*s);
    ui::init_shift* w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    grid::GridWindow& g = w->Picture1->grid();
    commit(w->Picture1, g.cellIndex(1, 1), QStringLiteral("班"));
    commit(w->Picture1, g.cellIndex(1, 2), QStringLiteral("8"));
    commit(w->Picture1, g.cellIndex(1, 3), QStringLiteral("1"));
    for (int i = 0; i < 20; ++i)
        click(w->Command1);
    ASSERT_EQ(g.num_guan, 21);
    // One message, nothing stored: the node has no calendar yet.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("班次模式数量超限，最大数量20！"));
    click(w->Confirm);
    ASSERT_EQ(ui::shift_Editor(), w);
    EXPECT_EQ(s->ele_ID, 0);
    EXPECT_EQ(Model_base::n_Shift, 0);
    EXPECT_EQ(g.num_guan, 21);

    mark(w->Picture1, 21);
    click(w->Command2);
    click(w->Confirm);
    settle();
    EXPECT_EQ(ui::shift_Editor(), nullptr);
    ASSERT_EQ(s->ele_ID, 1);
    EXPECT_EQ(Model_base::all_Shift[1]->num_Shift, 20);

    // A confirmed calendar is not touched by a refused confirm either.
    doubleClick(*s);
    w = ui::shift_Editor();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    w->Text4->setText(QStringLiteral("5"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("班次模式数量超限，最大数量20！"));
    click(w->Confirm);
    EXPECT_EQ(Model_base::all_Shift[1]->num_Shift, 20);
    EXPECT_EQ(Model_base::all_Shift[1]->initial_WorkT, 0.0f);
    w->window()->close();
    settle();
}

}  // namespace
