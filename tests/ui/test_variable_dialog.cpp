// The variable definition dialog: a single value, a list's columns, a table's parameter column,
// the initialisation mode, the column redefinition from the table editor.
#include "GridUiSupport.h"

#include "grid/VariableDialog.h"
#include "ui/TableWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>

using namespace kova;
using namespace kova::test;

namespace {

using VariableDialog = GridUiTest;

// Gathers the item texts in row order, so one comparison with a literal list checks their number,
// order and wording together.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The old text is selected first so that the first key replaces it: "0" retyped as "2.5" becomes
// "2.5", not "02.5". Key clicks pass through the box's own key handling, which setText would skip.
// An empty text sends no key and leaves the old text standing.
void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

TEST_F(VariableDialog, ASingleValueTakesItsInitialValue)
{
    // The second argument sets the kind: 1 gives the title's 浮点型 here, 0 gives 整型 in the list test
    // below.
    ModelPtr x = variable(QStringLiteral("x"), 1);
    doubleClick(*x);
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->window()->windowTitle(), QStringLiteral("浮点型变量MM_Model_x定义:"));
    EXPECT_TRUE(d->Frame1->isEnabled());
    EXPECT_FALSE(d->Frame2->isEnabled());
    EXPECT_EQ(d->Text3->text(), QStringLiteral("0"));
    // The layout window is hidden while the dialog is up and must be back once it is confirmed.
    EXPECT_FALSE(window->layoutWindow()->isVisible());
    retype(d->Text3, QStringLiteral("2.5"));
    click(d->Command3);
    EXPECT_EQ(ui::variable_Dialog(), nullptr);
    // The value is held as number and text on the variable and again in its data, so confirming
    // has to update all four.
    EXPECT_FLOAT_EQ(x->initial_Value, 2.5f);
    EXPECT_EQ(x->initial_ValueS, QStringLiteral("2.5"));
    EXPECT_FLOAT_EQ(x->data->data, 2.5f);
    EXPECT_EQ(x->data->data_S, QStringLiteral("2.5"));
    EXPECT_TRUE(window->layoutWindow()->isVisible());

    // Cancel stores nothing.
    doubleClick(*x);
    // The first dialog is gone after confirming, so the pointer is fetched anew instead of reused.
    d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    retype(d->Text3, QStringLiteral("9"));
    click(d->Command2);
    EXPECT_FLOAT_EQ(x->initial_Value, 2.5f);
}

TEST_F(VariableDialog, AListsColumnsAreNamedMovedAndItsValuesTypedInTheEditor)
{
    ModelPtr L = variable(QStringLiteral("L(5)"), 0);
    doubleClick(*L);
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->window()->windowTitle(), QStringLiteral("整型变量MM_Model_L(5)定义:"));
    EXPECT_FALSE(d->Option1->isEnabled());  // a list has no parameter column
    EXPECT_EQ(entries(d->List1), (QStringList{"列1", "列2", "列3", "列4", "列5"}));
    // List rows count from 0, so row 2 is the third column, 列3.
    d->List1->setCurrentRow(2);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("列3"));
    EXPECT_EQ(d->Combo1->currentIndex(), 1);
    retype(d->Text1, QStringLiteral("c"));
    // Index 0 counts as no choice and is refused. Index 3, chosen next, is stored as kind 2, one
    // less than the index.
    d->Combo1->setCurrentIndex(0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请填写列名 或 选择正确的数据项！"));
    click(d->Command1);
    // The refusal leaves the typed "c" in place, so only the combo has to change before the second
    // try.
    d->Combo1->setCurrentIndex(3);
    click(d->Command1);
    // Moves the selected column up one place: "c" goes from third to second and 列2 drops to third.
    // The selection follows it, since the next clicks move "c" again.
    click(d->Command9);
    EXPECT_EQ(entries(d->List1), (QStringList{"列1", "c", "列2", "列4", "列5"}));
    QString name;
    int kind = -1;
    // Columns count from 1 here. The kind starts at -1 so that a call that fills in nothing fails
    // the checks.
    L->data->get_colItem(Variant(int16_t(2)), name, kind);
    EXPECT_EQ(name, QStringLiteral("c"));
    EXPECT_EQ(kind, 2);
    click(d->Command9);
    // The click before brought "c" to the top; only a further one has nowhere to go and must say
    // so.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("已到最上！"));
    click(d->Command9);
    d->Check1->setChecked(true);
    click(d->Command3);
    // For an array initial_Value holds the initialisation mode, not a value: 2 is custom input,
    // set by Check1. It decides what the next double click opens.
    EXPECT_FLOAT_EQ(L->initial_Value, 2.0f);
    EXPECT_EQ(L->initial_ValueS, QStringLiteral("2"));

    // Under custom input the list opens in the table editor: one row of five items.
    doubleClick(*L);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    EXPECT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.Label3[0], QStringLiteral("c"));
    type(editor->Picture1, g.cellIndex(1, 5), QStringLiteral("42"));
    click(editor->Confirm);
    // A list is read with 2 as second argument and then the item number; the tables below use 3,
    // then row and column.
    EXPECT_EQ(vb::toString(L->data->get_Data(7, 2, 5, 0, 0)), QStringLiteral("42"));
    EXPECT_EQ(L->name, QStringLiteral("L(5)"));
}

TEST_F(VariableDialog, ATablesParameterColumnBecomesTheEditorsCountColumn)
{
    ModelPtr p = variable(QStringLiteral("p(3,4)"), 1);
    doubleClick(*p);
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Option1->isEnabled());
    d->Check1->setChecked(true);
    click(d->Option1);
    EXPECT_TRUE(d->Option1->isChecked());
    EXPECT_TRUE(d->Text2->isEnabled());
    // The box accepts 5 as typed; only confirming checks it against the table's four columns.
    retype(d->Text2, QStringLiteral("5"));
    EXPECT_EQ(d->Text2->text(), QStringLiteral("5"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("参数列号应大于0 且 少于等于数组列的数量，请核查！"));
    click(d->Command3);
    // A refusal must leave the dialog open, which also keeps d usable for the second try.
    ASSERT_NE(ui::variable_Dialog(), nullptr);
    retype(d->Text2, QStringLiteral("2"));
    click(d->Command3);
    EXPECT_EQ(ui::variable_Dialog(), nullptr);
    // The chosen column is kept in beng_ID, and its cells are filled with 1, so each of the three
    // rows starts with a count of one.
    EXPECT_EQ(p->data->beng_ID, 2);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(vb::toString(p->data->get_Data(7, 3, r, 2, 0)), QStringLiteral("1"));

    doubleClick(*p);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    grid::GridWindow& g = editor->Picture1->grid();
    EXPECT_EQ(g.beng_ID, 2);
    type(editor->Picture1, g.cellIndex(2, 2), QStringLiteral("2"));
    // The counts are now 1, 2 and 1, which add up to 4.
    EXPECT_EQ(g.num_chuguan, 4);
    click(editor->Confirm);
    // The first dimension follows the sum of the counts, so p(3,4) becomes p(4,4), while num_Guan
    // stays at the three rows that carry a count.
    EXPECT_EQ(p->name, QStringLiteral("p(4,4)"));
    EXPECT_EQ(p->data->num_Guan, 3);
}

TEST_F(VariableDialog, TheEditorsRedefineButtonChangesTheColumnCount)
{
    ModelPtr q = customTable(QStringLiteral("q(3,4)"));
    // "keep" sits in the first column and "four" in the last, so widening is checked at both ends
    // of the old data.
    q->data->set_Data(7, 3, 2, 1, 0, QStringLiteral("keep"));
    q->data->set_Data(7, 3, 2, 4, 0, QStringLiteral("four"));
    q->data->set_colItem(1, QStringLiteral("名称"), 0);
    doubleClick(*q);
    ui::init_array* editor = ui::table_Editor();
    ASSERT_NE(editor, nullptr);
    click(editor->Command4);
    settle();
    EXPECT_EQ(ui::table_Editor(), nullptr);
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->window()->windowTitle(), QStringLiteral("浮点型变量MM_Model_q(3,4)定义:"));
    EXPECT_TRUE(d->Label7->isVisible());
    EXPECT_EQ(d->Text4->text(), QStringLiteral("4"));
    struct Refusal {
        const char* count;
        const char* message;
    } refusals[] = {{"51", "列数超限，应少于50，请核查！"}, {"4", "列数相同，数组重定义无效，请核查！"}, {"0", "列数应大于0，请核查！"}};
    // Each refused count must leave the name, and with it the size, untouched. The message is
    // queued before the click because the box is answered while the click runs.
    for (const Refusal& r : refusals) {
        retype(d->Text4, QString::fromUtf8(r.count));
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(r.message));
        click(d->Command8);
        EXPECT_EQ(q->name, QStringLiteral("q(3,4)"));
    }
    retype(d->Text4, QStringLiteral("6"));
    // Command8 applies the new count at once, without waiting for the dialog to be confirmed.
    click(d->Command8);
    // The size is part of the name, so a new column count renames the variable, and its full name
    // must follow.
    EXPECT_EQ(q->name, QStringLiteral("q(3,6)"));
    EXPECT_EQ(q->fullName(), QStringLiteral("MM_Model_q(3,6)"));
    EXPECT_EQ(q->data->num_Col, 6);
    EXPECT_EQ(q->data->n_Dim2, 6);
    // The column named by hand keeps its name; the added fifth and sixth get default ones.
    EXPECT_EQ(entries(d->List1), (QStringList{"名称", "列2", "列3", "列4", "列5", "列6"}));
    EXPECT_EQ(vb::toString(q->data->get_Data(7, 3, 2, 1, 0)), QStringLiteral("keep"));
    EXPECT_EQ(vb::toString(q->data->get_Data(7, 3, 2, 4, 0)), QStringLiteral("four"));
    EXPECT_EQ(vb::toString(q->data->get_Data(7, 3, 2, 6, 0)), QString());
    // Narrowing from 6 to 2 cuts off the column that held "four"; the first column must still hold
    // "keep".
    retype(d->Text4, QStringLiteral("2"));
    click(d->Command8);
    EXPECT_EQ(q->name, QStringLiteral("q(3,2)"));
    EXPECT_EQ(vb::toString(q->data->get_Data(7, 3, 2, 1, 0)), QStringLiteral("keep"));
    click(d->Command2);
}

TEST_F(VariableDialog, ConfirmingWritesTheModeOfTheVariableShown)
{
    // An export-bound list opened and confirmed unchanged stays bound for export.
    ModelPtr e = variable(QStringLiteral("e(3)"), 1);
    // Mode 4 is the export binding. Number and text are set together, as confirming stores them.
    e->initial_Value = 4;
    e->initial_ValueS = QStringLiteral("4");
    doubleClick(*e);
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Command5->backColor(), 0x00FFC0C0);
    click(d->Command3);
    EXPECT_FLOAT_EQ(e->initial_Value, 4.0f);
    // A derived table shown next does not take the export mode left from the dialog before.
    ModelPtr derived = variable(QStringLiteral("der(2,2)"), 1);
    // Mode 3 marks a derived table. Confirming must write 3 back, neither the 4 of the list before
    // nor the 2 of custom input.
    derived->initial_Value = 3;
    derived->initial_ValueS = QStringLiteral("3");
    d = &ui::open_VariableDialog(derived, QStringLiteral("浮点型变量MM_Model_der(2,2)定义:"));
    EXPECT_FALSE(d->Check1->isChecked());
    click(d->Command3);
    EXPECT_FLOAT_EQ(derived->initial_Value, 3.0f);
    EXPECT_EQ(derived->initial_ValueS, QStringLiteral("3"));
}

TEST_F(VariableDialog, TheInputTreeOpensAVariableWithoutTheKindWord)
{
    ModelPtr x = variable(QStringLiteral("inp"), 2, QStringLiteral("abc"));
    // The tree's tab must be in front and the item scrolled into view before its rectangle is
    // asked for, as an item out of sight gives no place to click.
    window->SSTab1->setTab(1);
    settle();
    controls::TreeView& tree = Model_base::input_tree();
    const int i = tree.indexOf(Model_base::inputData_Key(*x));
    ASSERT_GT(i, 0);
    tree.ensureVisible(i);
    settle();
    // visualRect answers in viewport coordinates, so the clicks below go to the viewport and not
    // to the tree widget.
    const QRect r = window->input_tree->visualRect(tree.modelIndex(i));
    EXPECT_TRUE(r.isValid());
    EXPECT_TRUE(window->input_tree->isVisible());
    QTest::mouseClick(window->input_tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(window->input_tree->viewport(), Qt::LeftButton, {}, r.center());
    settle();
    ui::init_varable* d = ui::variable_Dialog();
    ASSERT_NE(d, nullptr);
    // Opened from the tree, the title starts with the full name, without a word such as 浮点型 before
    // it.
    EXPECT_EQ(d->window()->windowTitle(), QStringLiteral("MM_Model_inp定义:"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("abc"));
    click(d->Command2);
}

}  // namespace
