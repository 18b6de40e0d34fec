// The frame the element dialogs share: the slot of the open-flag table, the focused box's number
// and the names a double click drops into it, the double click's order and refusals, the node
// under edit kept by activation and the mouse, scrolling, stretching and the wheel.
#include "DialogTestSupport.h"

#include "ui/TreeOpen.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_pipe.h"
#include "ui/dialogs/init_prt.h"
#include "ui/editor.h"
#include "ui/init_Function.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using ui::tw::height;
using ui::tw::left;
using ui::tw::top;
using ui::tw::width;

namespace {

using DialogFrame = DialogTest;

TEST_F(DialogFrame, AFocusedBoxTakesTheNamesItAcceptsAndNoDialogOpens)
{
    ModelPtr src = node(QStringLiteral("P1"), CreateKind::Part);
    ModelPtr attr = node(QStringLiteral("colour"), CreateKind::Attribute, 1);
    ModelPtr var = node(QStringLiteral("rate"), CreateKind::Variable, 1);
    ModelPtr fn = node(QStringLiteral("pick"), CreateKind::Function, 1);
    fn->num_var = 2;
    fn->set_varStr(QStringLiteral("a"), 1);
    fn->set_varStr(QStringLiteral("b"), 2);
    ModelPtr mac = withElement(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<ui::init_prt>(*src, 3);
    ASSERT_NE(d, nullptr);
    // Nothing focused yet (100): the double click is nobody's and opens nothing.
    doubleClick(*mac);
    EXPECT_EQ(ui::ElementDialog::open_At(2), nullptr);
    EXPECT_EQ(ui::ElementDialog::open_At(3), d);
    focus(d->Text3);
    EXPECT_EQ(kova::frmMDI::frm_OpenID[3], 3);
    d->Text3->clear();
    doubleClick(*attr);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("\"MM_Model_colour\""));
    d->Text3->setText(QStringLiteral("1 + "));
    d->Text3->setCursorPosition(4);
    doubleClick(*var);
    EXPECT_EQ(d->Text3->text(), QStringLiteral("1 + MM_Model_rate"));
    d->Text3->clear();
    doubleClick(*fn);
    EXPECT_EQ(d->Text3->text(), get_FullCallText(*fn));
    EXPECT_TRUE(d->Text3->text().startsWith(QStringLiteral("MM_Model_pick(")));
    // A kind the box does not take: nothing typed, nothing opened.
    d->Text3->clear();
    doubleClick(*mac);
    EXPECT_TRUE(d->Text3->text().isEmpty());
    EXPECT_EQ(ui::ElementDialog::open_At(2), nullptr);
    // The focus number stays when the box loses the focus.
    d->Command1->setFocus();
    EXPECT_EQ(kova::frmMDI::frm_OpenID[3], 3);
}

TEST_F(DialogFrame, TheMachineBoxesForPartsAndWorkPlacesTakeOnlyTheirKind)
{
    ModelPtr mac = withElement(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr part = node(QStringLiteral("P1"), CreateKind::Part);
    ModelPtr buf = node(QStringLiteral("B1"), CreateKind::Buffer);
    auto* d = openDialog<ui::init_machine>(*mac, 2);
    ASSERT_NE(d, nullptr);
    focus(d->Text9);
    doubleClick(*part);
    EXPECT_TRUE(d->Text9->text().isEmpty());
    EXPECT_EQ(ui::ElementDialog::open_At(3), nullptr);
    doubleClick(*buf);
    EXPECT_EQ(d->Text9->text(), buf->fullName());
    focus(d->Text8);
    doubleClick(*part);
    EXPECT_EQ(d->Text8->text(), part->fullName());
}

TEST_F(DialogFrame, TheRuleEditorTakesTheNameFirst)
{
    ModelPtr src = node(QStringLiteral("P1"), CreateKind::Part);
    ModelPtr var = node(QStringLiteral("rate"), CreateKind::Variable);
    auto* d = openDialog<ui::init_prt>(*src, 3);
    ASSERT_NE(d, nullptr);
    focus(d->Text3);
    click(d->Command3);
    ASSERT_NE(ui::current_Editor(), nullptr);
    doubleClick(*var);
    // The variable beside the source goes in by its own name.
    EXPECT_EQ(ui::current_Editor()->text1->toPlainText(), QStringLiteral("rate"));
    EXPECT_TRUE(d->Text3->text().isEmpty());
    ui::close_Editor();
}

TEST_F(DialogFrame, AFunctionOpensTheUserFunctionDialog)
{
    ModelPtr fn = node(QStringLiteral("pick"), CreateKind::Function, 2);
    doubleClick(*fn);
    ui::init_Function* f = ui::current_FunctionDialog();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->func_Node(), fn);
    // New closes it with the element dialogs.
    test::desktop().expectMsgBox(vbNo, kSaveQuestion);
    kova::frmMDI::Comd1_Click();
    settle();
    EXPECT_EQ(ui::current_FunctionDialog(), nullptr);
}

TEST_F(DialogFrame, AStationsOwnBufferIsRefused)
{
    ModelPtr station = node(QStringLiteral("S1"), CreateKind::Module);
    station->initial_ValueS = QStringLiteral("Station");
    ModelPtr own = node(QStringLiteral("input_Buf"), CreateKind::Buffer, 0, station);
    ModelPtr plain = node(QStringLiteral("input_Buf"), CreateKind::Buffer);
    expectMessage("当前选中元素为系统自定义工位设备，不可编辑！");
    doubleClick(*own);
    EXPECT_EQ(ui::ElementDialog::open_At(4), nullptr);
    EXPECT_EQ(cur_EditNode, own);
    auto* d = openDialog<ui::init_buf>(*plain, 4);
    EXPECT_NE(d, nullptr);
}

TEST_F(DialogFrame, TheDialogTakesItsNodeBackWhenActivatedOrMousedOver)
{
    ModelPtr mac = withElement(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr other = node(QStringLiteral("X"), CreateKind::Module);
    auto* d = openDialog<ui::init_machine>(*mac, 2);
    ASSERT_NE(d, nullptr);
    cur_EditNode = other;
    ui::Module1::cur_Form = nullptr;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d->Picture1, &move);
    EXPECT_EQ(cur_EditNode, mac);
    EXPECT_EQ(ui::Module1::cur_Form, d);
    cur_EditNode = other;
    d->Form_Activate();
    EXPECT_EQ(cur_EditNode, mac);
    // Confirm writes the dialog's own node even after another window took the node under edit.
    cur_EditNode = other;
    d->Text1->setText(QStringLiteral("8"));
    click(d->Command1);
    settle();
    EXPECT_EQ(machine_At(mac->ele_ID)->ct, QStringLiteral("8"));
}

TEST_F(DialogFrame, ScrollBarsShiftThePictureBoxAndItStretchesAboveTheDesignSize)
{
    ModelPtr b = withElement(QStringLiteral("B1"), CreateKind::Buffer);
    auto* d = openDialog<ui::init_buf>(*b, 4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->HScroll1->pageStep(), 10);
    EXPECT_EQ(d->HScroll1->singleStep(), 5);
    const double w = width(d->Picture1);
    const double h = height(d->Picture1);
    d->HScroll1->setValue(100);
    EXPECT_DOUBLE_EQ(left(d->Picture1), -w);
    d->HScroll1->setValue(50);
    EXPECT_NEAR(left(d->Picture1), -w / 2, 15);
    d->VScroll1->setValue(100);
    EXPECT_DOUBLE_EQ(top(d->Picture1), -h);
    d->HScroll1->setValue(0);
    d->VScroll1->setValue(0);
    // The wheel moves the bar of the window the mouse moved over last, 10 a notch.
    ui::Module1::cur_Form = d;
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(d, &down);
    EXPECT_EQ(d->VScroll1->value(), 10);
    // Above the design size the picture box takes the inner size; at or below it keeps its own.
    QMdiSubWindow* sub = d->subWindow();
    sub->resize(ui::tw::px(7800 + 3000), ui::tw::px(5000 + 3000));
    settle();
    EXPECT_GT(width(d->Picture1), 7800);
    EXPECT_DOUBLE_EQ(width(d->Picture1), ui::tw::twips(d->width()));
    EXPECT_DOUBLE_EQ(height(d->Picture1), ui::tw::twips(d->height()));
    const double stretched = width(d->Picture1);
    sub->resize(ui::tw::px(3000), ui::tw::px(3000));
    settle();
    EXPECT_DOUBLE_EQ(width(d->Picture1), stretched);
    EXPECT_DOUBLE_EQ(left(d->VScroll1), ui::tw::twips(d->width()) - width(d->VScroll1));
}

TEST_F(DialogFrame, OneDialogAtATime)
{
    ModelPtr a = withElement(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr b = withElement(QStringLiteral("T1"), CreateKind::Tank);
    auto* d = openDialog<ui::init_machine>(*a, 2);
    ASSERT_NE(d, nullptr);
    doubleClick(*b);
    EXPECT_EQ(ui::ElementDialog::open_At(6), nullptr);
    click(d->Command2);
    settle();
    EXPECT_NE(openDialog<ui::init_pipe>(*b, 6), nullptr);
    // With both a machine and a pipe dialog focused, the machine dialog gets the name.
    auto* m = new ui::init_machine;
    cur_EditNode = a;
    m->Form_Load();
    m->show_Dialog();
    auto* p = dynamic_cast<ui::init_pipe*>(ui::ElementDialog::open_At(6));
    ASSERT_NE(p, nullptr);
    focus(p->Text1);
    focus(m->Text1);
    m->Text1->clear();
    p->Text1->clear();
    ModelPtr var = node(QStringLiteral("v"), CreateKind::Variable);
    ui::model_tree_DblClick(var->fullName());
    EXPECT_EQ(m->Text1->text(), var->fullName());
    EXPECT_TRUE(p->Text1->text().isEmpty());
}

}  // namespace
