// The table editor: opened from the model tree, cells typed, rows added, deleted, copied and
// pasted, pages turned, the count column, the commit on closing and reopening.
#include "GridUiSupport.h"

#include "grid/TableEditor.h"
#include "ui/TableWindows.h"

#include <QDateEdit>
#include <QMdiSubWindow>
#include <QMenu>

using namespace kova;
using namespace kova::test;

namespace {

using TableEditor = GridUiTest;

QString text(const Mdata& d, int i, int j)
{
    return vb::toString(d.get_Data(7, 3, i, j, 0));
}

TEST_F(TableEditor, ATableIsTypedExtendedAndCommittedIntoItsVariable)
{
    ModelPtr t = customTable(QStringLiteral("t(3,4)"));
    doubleClick(*t);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->window()->isMaximized());
    EXPECT_FALSE(window->model_tree->isEnabled());
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("浮点型变量t(3,4)数组初始化赋值"));
    grid::GridWindow& g = editor->Picture1->grid();
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(g.Label3[0], QStringLiteral("列1"));
    EXPECT_EQ(g.Label3[3], QStringLiteral("列4"));

    type(editor->Picture1, g.cellIndex(1, 1), QStringLiteral("1.5"));
    type(editor->Picture1, g.cellIndex(2, 4), QStringLiteral("abc"));
    type(editor->Picture1, g.cellIndex(3, 2), QStringLiteral("7"));
    // Row 2 copied and pasted below row 3, then a row added at the end.
    mark(editor->Picture1, 2);
    editor->m_copy->trigger();
    mark(editor->Picture1, 3);
    editor->m_paste->trigger();
    EXPECT_EQ(g.num_guan, 4);
    EXPECT_EQ(line(g, 4), (QStringList{QString(), QString(), QString(), QStringLiteral("abc")}));
    click(editor->Command1);
    EXPECT_EQ(g.num_guan, 5);
    EXPECT_EQ(line(g, 5), line(g, 4));  // a new row repeats the one above

    click(editor->Confirm);
    settle();
    EXPECT_EQ(ui::table_Editor(), nullptr);
    EXPECT_TRUE(window->model_tree->isEnabled());
    EXPECT_TRUE(window->layoutWindow()->isVisible());
    // Five lines: the variable is t(5,4) and holds the texts.
    EXPECT_EQ(t->name, QStringLiteral("t(5,4)"));
    EXPECT_EQ(t->fullName(), QStringLiteral("MM_Model_t(5,4)"));
    EXPECT_EQ(t->data->n_Dim1, 5);
    EXPECT_EQ(t->data->num_Guan, 5);
    EXPECT_EQ(text(*t->data, 1, 1), QStringLiteral("1.5"));
    EXPECT_EQ(text(*t->data, 2, 4), QStringLiteral("abc"));
    EXPECT_EQ(text(*t->data, 4, 4), QStringLiteral("abc"));
    EXPECT_EQ(text(*t->data, 3, 2), QStringLiteral("7"));
    EXPECT_GT(Model_base::model_tree().indexOfExact(QStringLiteral("MM_Model_t(5,4)")), 0);
    EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_Model_t(5,4)")), t);

    // Reopened from its renamed entry it shows what was committed.
    doubleClick(*t);
    editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& again = editor->Picture1->grid();
    EXPECT_EQ(again.num_guan, 5);
    EXPECT_EQ(line(again, 1)[0], QStringLiteral("1.5"));
    EXPECT_EQ(line(again, 5)[3], QStringLiteral("abc"));
    // Closing by the close box commits as the button does.
    type(editor->Picture1, again.cellIndex(5, 1), QStringLiteral("x"));
    editor->window()->close();
    settle();
    EXPECT_EQ(ui::table_Editor(), nullptr);
    EXPECT_EQ(text(*t->data, 5, 1), QStringLiteral("x"));
}

TEST_F(TableEditor, ATableOfManyRowsPagesAndAddsOnTheNextPage)
{
    ModelPtr t = customTable(QStringLiteral("big(100,2)"));
    doubleClick(*t);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    EXPECT_EQ(g.num_guan, 50);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 1"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前为第一页，没有前一页了！"));
    editor->m_prepage->trigger();
    type(editor->Picture1, g.cellIndex(50, 1), QStringLiteral("fifty"));
    editor->VScroll1->setValue(40);
    editor->m_nextpage->trigger();
    EXPECT_EQ(g.cur_Sec, 2);
    EXPECT_EQ(editor->VScroll1->value(), 0);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 51"));
    // The button adds at the end of a full page and moves on to the page that holds the new row.
    click(editor->Command1);
    EXPECT_EQ(g.cur_Sec, 3);
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 101"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前为最后一页，没有下一页了！"));
    editor->m_nextpage->trigger();
    editor->m_prepage->trigger();
    editor->m_prepage->trigger();
    EXPECT_EQ(line(g, 50)[0], QStringLiteral("fifty"));  // the page's typing was kept
    click(editor->Confirm);
    EXPECT_EQ(t->name, QStringLiteral("big(101,2)"));
    EXPECT_EQ(t->data->num_Sect, 3);
}

TEST_F(TableEditor, TheCountColumnGivesRowsLinesAndRefusesBadCounts)
{
    ModelPtr t = customTable(QStringLiteral("c(2,3)"));
    t->data->beng_ID = 1;
    for (int i = 1; i <= 2; ++i)
        t->data->set_Data(7, 3, i, 1, 0, QStringLiteral("1"));
    doubleClick(*t);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    type(editor->Picture1, g.cellIndex(1, 2), QStringLiteral("a"));
    type(editor->Picture1, g.cellIndex(1, 1), QStringLiteral("3"));
    EXPECT_EQ(g.num_chuguan, 4);
    EXPECT_EQ(line(g, 3), (QStringList{QStringLiteral("3"), QStringLiteral("a"), QString()}));
    EXPECT_DOUBLE_EQ(g.markRect(2).top() - g.markRect(1).top(), 3 * 450.0);
    // 0 and a text without a number are refused; the count comes back.
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("x")}) {
        test::desktop().expectMsgBox(vbOK, QStringLiteral("该数据项为0 不合法，请核实数据！"));
        type(editor->Picture1, g.cellIndex(1, 1), bad);
        EXPECT_EQ(g.Text1[size_t(g.cellIndex(1, 1))], QStringLiteral("3"));
        EXPECT_EQ(editor->Picture1->editor()->text(), QStringLiteral("3"));
        EXPECT_EQ(g.num_chuguan, 4);
    }
    // A negative count (as a paste brings it, in one change) is refused the same way.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("该数据项为0 不合法，请核实数据！"));
    kova::init_array::Text1_Change(g.cellIndex(1, 1), QStringLiteral("-2"));
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(1, 1))], QStringLiteral("3"));
    EXPECT_EQ(g.num_chuguan, 4);
    // A backslash empties an ordinary cell, and brings the count back in the count column.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("输入数据第1行第2列出现非法字符 \\ 请核查！"));
    type(editor->Picture1, g.cellIndex(1, 2), QStringLiteral("\\"));
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(1, 2))], QString());
    click(editor->Confirm);
    EXPECT_EQ(t->name, QStringLiteral("c(4,3)"));
    EXPECT_EQ(t->data->num_Guan, 2);
    EXPECT_EQ(t->data->get_guanBeng(Variant(int16_t(1))), 3);
    EXPECT_EQ(t->data->all_Chuguan, 4);
}

TEST_F(TableEditor, DeletingAndTheDatePicker)
{
    ModelPtr t = customTable(QStringLiteral("d(4,2)"));
    t->data->set_colItem(2, QStringLiteral("日期"), 1);
    doubleClick(*t);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    type(editor->Picture1, g.cellIndex(3, 1), QStringLiteral("third"));
    EXPECT_FALSE(editor->DTPicker1->isVisible());
    QTest::mouseClick(editor->Picture1, Qt::LeftButton, {}, at(g.cellTextRect(g.cellIndex(1, 2))));
    EXPECT_TRUE(editor->DTPicker1->isVisible());
    kova::init_array::DTPicker1_CloseUp(g.cellIndex(1, 2), QStringLiteral("2024/6/17"));
    EXPECT_EQ(Module1::grid_Slot(5).cell(2, 1), QStringLiteral("2024/6/17"));

    test::desktop().expectMsgBox(vbOK, QStringLiteral("请先选中要删除的条目！"));
    click(editor->Command2);
    mark(editor->Picture1, 1);
    mark(editor->Picture1, 2);
    test::desktop().expectMsgBox(vbOK, QStringLiteral(" 第一行数据不可删除！"));
    click(editor->Command2);
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(line(g, 2)[0], QStringLiteral("third"));
    click(editor->Command3);  // "数据重置"
    EXPECT_EQ(line(g, 2)[0], QString());
    click(editor->Confirm);
    EXPECT_EQ(t->name, QStringLiteral("d(3,2)"));
}

TEST_F(TableEditor, ATableTooLargeForTheGridIsRefused)
{
    ModelPtr wide = customTable(QStringLiteral("w(2,51)"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("超出数据表范围"), vbOK);
    doubleClick(*wide);
    EXPECT_EQ(ui::table_Editor(), nullptr);
    ModelPtr tall = customTable(QStringLiteral("h(10001,1)"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("超出数据表范围"), vbOK);
    doubleClick(*tall);
    EXPECT_EQ(ui::table_Editor(), nullptr);
    ModelPtr cube = customTable(QStringLiteral("a(2,3,4)"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("不支持3维数组输入初始化定义，请核查！"));
    doubleClick(*cube);
    EXPECT_EQ(ui::table_Editor(), nullptr);
}

// A list is one row of items: "增加", the menu's "增加" and "粘贴" would each add a row whose
// typing the commit drops, so each is refused with a message and the row typed is what is kept.
TEST_F(TableEditor, AListTakesNoSecondRowAndKeepsWhatIsTyped)
{
    ModelPtr table = customTable(QStringLiteral("t(2,3)"));
    doubleClick(*table);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    mark(editor->Picture1, 1);
    editor->m_copy->trigger();  // a copy that could be pasted into the list below
    click(editor->Confirm);
    settle();

    ModelPtr list = customTable(QStringLiteral("L(3)"));
    doubleClick(*list);
    editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    ASSERT_EQ(g.num_guan, 1);
    const QString refusal = QStringLiteral("一维数组变量只有一行数据，不能增加行，请核查！");
    test::desktop().expectMsgBox(vbOK, refusal);
    click(editor->Command1);
    test::desktop().expectMsgBox(vbOK, refusal);
    editor->m_add->trigger();
    mark(editor->Picture1, 1);
    test::desktop().expectMsgBox(vbOK, refusal);
    editor->m_paste->trigger();
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(Module1::grid_Slot(Module1::kTableEditor).grid_rowTotal, 1);
    type(editor->Picture1, g.cellIndex(1, 1), QStringLiteral("a"));
    type(editor->Picture1, g.cellIndex(1, 3), QStringLiteral("c"));
    click(editor->Confirm);
    settle();
    EXPECT_EQ(list->name, QStringLiteral("L(3)"));
    EXPECT_EQ(list->data->num_Guan, 1);
    EXPECT_EQ(vb::toString(list->data->get_Data(7, 2, 1, 0, 0)), QStringLiteral("a"));
    EXPECT_EQ(vb::toString(list->data->get_Data(7, 2, 3, 0, 0)), QStringLiteral("c"));

    // A table still takes rows.
    doubleClick(*table);
    editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    click(editor->Command1);
    EXPECT_EQ(editor->Picture1->grid().num_guan, 3);
    click(editor->Confirm);
    settle();
}

TEST_F(TableEditor, CopiedRowsSurviveAnotherTableAndPasteAsCopied)
{
    ModelPtr a = customTable(QStringLiteral("a(3,2)"));
    ModelPtr b = customTable(QStringLiteral("b(2,2)"));
    a->data->set_Data(7, 3, 2, 1, 0, QStringLiteral("from a"));
    doubleClick(*a);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    mark(editor->Picture1, 2);
    editor->m_copy->trigger();
    // a's row 2 changes after the copy; the copy keeps what it took.
    type(editor->Picture1, editor->Picture1->grid().cellIndex(2, 1), QStringLiteral("changed"));
    click(editor->Confirm);
    doubleClick(*b);
    editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    mark(editor->Picture1, 1);
    editor->m_paste->trigger();
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(line(g, 2)[0], QStringLiteral("from a"));
    click(editor->Confirm);
    EXPECT_EQ(b->name, QStringLiteral("b(3,2)"));
    EXPECT_EQ(text(*b->data, 2, 1), QStringLiteral("from a"));
}

}  // namespace
