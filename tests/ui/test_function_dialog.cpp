// The user-function dialog: parameters written into the node at once, the body and the
// description edited in the rule editor and stored into the node by the confirm only.
#include "RuleEditorSupport.h"

#include "ui/init_Function.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>

using namespace kova;
using namespace kova::test;

namespace {

class FunctionDialogTest : public RuleEditorTest {
protected:
    void SetUp() override
    {
        RuleEditorTest::SetUp();
        func = node(Model_base::CreateKind::Function, "Area", 2);
        Model_base::rebuild_NodeList();
    }
    void TearDown() override
    {
        ui::close_Editor();
        settle();
        if (ui::init_Function* d = ui::current_FunctionDialog())
            d->Command6_Click();
        settle();
        RuleEditorTest::TearDown();
    }
    ui::init_Function* open(const ModelPtr& n)
    {
        ui::init_Function* d = ui::show_FunctionDialog(n);
        settle();
        return d;
    }
    static QStringList entries(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    ModelPtr func;
};

// A new function: no parameters, "None" listed; modify and delete do nothing; the description
// template names the function and its missing parameters.
TEST_F(FunctionDialogTest, NewFunction)
{
    ui::init_Function* d = open(func);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->window()->windowTitle(), QStringLiteral("函数定义初始化：添加参数"));
    EXPECT_EQ(d->Frame1->title(), QStringLiteral("函数Area定义,返回值类型：Single"));
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Function], 1);
    EXPECT_TRUE(window->layoutWindow()->isHidden());
    EXPECT_FALSE(d->window()->isMaximized());
    EXPECT_EQ(d->window()->size(), QSize(ui::tw::px(10000), ui::tw::px(8000)));
    EXPECT_EQ(entries(d->Combo2), QStringList({"None"}));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Integer"));
    EXPECT_TRUE(d->Text1->text().isEmpty());
    EXPECT_EQ(d->Command4->backColor(), ui::kButtonFace);
    // The locked description box lies on the button face.
    EXPECT_EQ(d->Text2->viewport()->grab().toImage().pixelColor(3, 3), d->palette().color(QPalette::Button));
    d->Text1->setText(QStringLiteral("x"));
    click(d->Command2);
    click(d->Command1);
    EXPECT_EQ(func->num_var, 0);
    EXPECT_TRUE(test::desktop().messages().isEmpty());

    click(d->Command5);
    ASSERT_TRUE(ed());
    EXPECT_EQ(ed()->use_typeID(), 901);
    EXPECT_EQ(box().text(), QStringLiteral("函数名称： Area()\r\n函数功能：       \r\n函数输入参数：无 \r\n\r\n"
                                           "函数返回值：        \r\n"));
    EXPECT_EQ(ui::tw::left(ed()->window()), 1000);
}

// Parameters: added with their types, shown when picked, modified with the confirmation, deleted
// with the later ones moving up; an empty name and a 21st parameter are refused.
TEST_F(FunctionDialogTest, Parameters)
{
    ui::init_Function* d = open(func);
    ASSERT_TRUE(d);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("形参名称为空值，请输入形参名称！"));
    click(d->Command3);
    const char* const names[] = {"a", "b", "c"};
    const char* const types[] = {"Single", "String", "Name"};
    for (int k = 0; k < 3; ++k) {
        d->Combo1->setCurrentText(QLatin1String(types[k]));
        d->Text1->setText(QLatin1String(names[k]));
        click(d->Command3);
        EXPECT_TRUE(d->Text1->text().isEmpty());
        EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Integer"));
    }
    EXPECT_EQ(func->num_var, 3);
    EXPECT_EQ(entries(d->Combo2), QStringList({"1", "2", "3"}));
    EXPECT_EQ(d->Combo2->currentIndex(), 2);

    d->Combo2->setCurrentIndex(1);
    d->Combo2->activated(1);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("b"));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("String"));
    click(d->Command1);
    EXPECT_EQ(func->num_var, 2);
    EXPECT_EQ(func->get_varStr(1), QStringLiteral("a"));
    EXPECT_EQ(func->get_varStr(2), QStringLiteral("c"));
    EXPECT_EQ(func->get_varType(2), QStringLiteral("Name"));
    EXPECT_EQ(entries(d->Combo2), QStringList({"1", "2"}));
    EXPECT_EQ(d->Combo2->currentIndex(), 1);

    // A typed type is stored as typed and leaves the type box where it was on display.
    d->Combo2->setCurrentIndex(0);
    d->Combo2->activated(0);
    d->Combo1->setCurrentText(QStringLiteral("Double"));
    d->Text1->setText(QStringLiteral("a1"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("第 ii== 1条形参信息修改完成！"));
    click(d->Command2);
    EXPECT_EQ(func->get_varType(1), QStringLiteral("Double"));
    d->Combo1->setCurrentIndex(2);
    d->Combo2->activated(0);
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("String"));
    EXPECT_EQ(d->Text1->text(), QStringLiteral("a1"));

    // Nothing picked (the list's text typed over): modify and delete do nothing.
    d->Combo2->setEditText(QStringLiteral("x"));
    click(d->Command2);
    click(d->Command1);
    EXPECT_EQ(func->num_var, 2);

    for (int k = 3; k <= 20; ++k) {
        d->Text1->setText(QStringLiteral("p%1").arg(k));
        click(d->Command3);
    }
    EXPECT_EQ(func->num_var, 20);
    d->Text1->setText(QStringLiteral("p21"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("函数的形参数量已达上限20个，不能再增加，请核查！"));
    click(d->Command3);
    EXPECT_EQ(func->num_var, 20);
    EXPECT_EQ(d->Combo2->count(), 20);

    // Deleting every parameter leaves "None".
    while (func->num_var > 0)
        click(d->Command1);
    EXPECT_EQ(entries(d->Combo2), QStringList({"None"}));
    EXPECT_TRUE(d->Text1->text().isEmpty());
}

// The body: edited in the rule editor into the dialog's copies, into the node by the confirm;
// closing the dialog without confirm stores none of body, copy and description.
TEST_F(FunctionDialogTest, BodyAndDescriptionReachTheNodeOnConfirm)
{
    func->funcStr = QStringLiteral("MM_Model_Area = 1");
    ui::init_Function* d = open(func);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Command4->backColor(), ui::kRuleButtonBlue);
    click(d->Command4);
    ASSERT_TRUE(ed());
    EXPECT_EQ(ed()->use_typeID(), 4);
    EXPECT_EQ(box().text(), QStringLiteral("Area = 1"));
    // The dialog waits for the editor: the body button does nothing, confirm and close are refused.
    click(d->Command5);
    EXPECT_EQ(ed()->use_typeID(), 4);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("规则编辑器正在编辑本窗口的代码，请先确认或取消规则编辑器！"));
    click(d->Command6);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("规则编辑器正在编辑本窗口的代码，请先确认或取消规则编辑器！"));
    d->window()->close();
    settle();
    ASSERT_EQ(ui::current_FunctionDialog(), d);

    typeAtEnd(QStringLiteral(" * 2"));
    click(ed()->Com2);
    settle();
    // The function's own name is its result: it goes in by its full name.
    EXPECT_EQ(d->funcStr, QStringLiteral("MM_Model_Area = 1 * 2"));
    EXPECT_FALSE(d->funcStr_RTF.isEmpty());
    EXPECT_EQ(func->funcStr, QStringLiteral("MM_Model_Area = 1"));

    click(d->Command5);
    typeAtEnd(QStringLiteral("面积"));
    click(ed()->Com2);
    settle();
    EXPECT_TRUE(d->noteStr.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(d->Command6->backColor(), ui::kRuleButtonBlue);
    EXPECT_TRUE(d->Text2->toPlainText().endsWith(QStringLiteral("函数返回值：        \n面积")));

    // Closed without confirm: the node keeps what it had.
    d->window()->close();
    settle();
    EXPECT_FALSE(ui::current_FunctionDialog());
    EXPECT_EQ(func->funcStr, QStringLiteral("MM_Model_Area = 1"));
    EXPECT_TRUE(func->funcStr_RTF.isEmpty());
    EXPECT_TRUE(func->initial_ValueS.isEmpty());
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Function], 0);
    EXPECT_TRUE(window->layoutWindow()->isVisible());

    // Again, confirmed: body, copy and description go into the node.
    d = open(func);
    click(d->Command4);
    typeAtEnd(QStringLiteral(" + 1"));
    click(ed()->Com2);
    settle();
    click(d->Command5);
    click(ed()->Com2);
    settle();
    const QString rtf = d->funcStr_RTF;
    const QString note = d->noteStr;
    click(d->Command6);
    settle();
    EXPECT_FALSE(ui::current_FunctionDialog());
    EXPECT_EQ(func->funcStr, QStringLiteral("MM_Model_Area = 1 + 1"));
    EXPECT_EQ(func->funcStr_RTF, rtf);
    EXPECT_EQ(func->initial_ValueS, note);
    EXPECT_FALSE(Model_base::cur_EditNode);

    // The stored description opens without a template and shows in the dialog's box.
    d = open(func);
    EXPECT_TRUE(d->Text2->toPlainText().startsWith(QStringLiteral("函数名称： Area()")));
    click(d->Command5);
    EXPECT_TRUE(box().text().startsWith(QStringLiteral("函数名称： Area()")));
    EXPECT_EQ(box().text().count(QStringLiteral("函数名称")), 1);
}

// A function of the built-in group: no parameter or body buttons; its description still edits.
TEST_F(FunctionDialogTest, BuiltInFunctionIsReadOnly)
{
    ModelPtr sys = Model_base::sys_FuncNode;
    ASSERT_TRUE(sys);
    ModelPtr mine;
    ASSERT_TRUE(Model_base::create_Node(*sys, QStringLiteral("Mine"), Model_base::CreateKind::Function, 0, {}, mine));
    ui::init_Function* d = open(mine);
    ASSERT_TRUE(d);
    for (QWidget* b : std::initializer_list<QWidget*>{d->Command1, d->Command2, d->Command3, d->Command4})
        EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(d->Command5->isHidden());
    click(d->Command5);
    ASSERT_TRUE(ed());
    click(ed()->Com2);
    settle();
    click(d->Command6);
    settle();
    EXPECT_TRUE(mine->initial_ValueS.startsWith(QStringLiteral("{\\rtf1")));
}

}  // namespace
