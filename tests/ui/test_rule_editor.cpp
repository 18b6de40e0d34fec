// The rule editor as a modeller uses it: opened from the main menu or a dialog's rule button,
// the text loaded with display names and colours, typed, indented, found and replaced, commented,
// templates and attribute names put in, confirmed into its owner with its rich-text copy, and
// the custom action's test run.
#include "RuleEditorSupport.h"

#include "engine/model/NodeLookup.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"
#include "platform/richtext/Rtf.h"
#include "platform/vbscript/ScriptControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

using namespace kova;
using namespace kova::test;
using richtext::kBlack;
using richtext::kBlue;
using richtext::kGreen;

namespace {

QAction* menuItem(const ui::editor* e, const char* name)
{
    for (QAction* a : e->m_edit->findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    for (QMenu* m : e->m_edit->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
    return nullptr;
}

// The initialize action from the main menu: full names shown as display names and coloured;
// typing colours; the confirm stores the plain form with full names and the rich-text copy,
// closes the editor and brings the layout back; the next opening shows the copy as it was.
TEST_F(RuleEditorTest, InitialiseActionFromTheMainMenu)
{
    Model_base::init_ActionStr = QStringLiteral("if MM_Model_M1.capacity > 0 then ' full\r\nend if");
    QAction* item = action("m_51");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ui::editor* e = ed();
    ASSERT_TRUE(e);
    EXPECT_EQ(frmMDI::editor_OpenID, 1);
    EXPECT_EQ(e->window()->windowTitle(), QStringLiteral("Action事件代码编辑"));
    EXPECT_TRUE(e->Command1->isHidden());
    EXPECT_TRUE(window->layoutWindow()->isHidden());
    // In normal state though the layout window was maximised, sized from the work area.
    EXPECT_FALSE(e->window()->isMaximized());
    EXPECT_EQ(ui::tw::left(e->window()), 1000);
    EXPECT_EQ(ui::tw::top(e->window()), 500);
    EXPECT_EQ(e->window()->width(), ui::tw::px(ui::Module1::area_Width * 12 / 14.0));
    EXPECT_EQ(e->window()->height(), ui::tw::px(ui::Module1::area_Height * 9 / 10.0));
    EXPECT_EQ(box().text(), QStringLiteral("if Model_M1.capacity > 0 then ' full\r\nend if"));
    EXPECT_EQ(colours(box()), QStringLiteral("bb.bbbbbbbb.bbbbbbbb.....bbbb.gggggg..bbb.bb"));

    typeAtEnd(QStringLiteral("\rx = 1 then "));
    EXPECT_EQ(colours(box(), 46, 11), QStringLiteral("......bbbb."));
    type(QStringLiteral("'note"));
    EXPECT_EQ(colours(box(), 57), QStringLiteral("ggggg"));
    type(QStringLiteral("\ry"));
    EXPECT_EQ(colours(box(), 62), QStringLiteral("..."));

    click(e->Com2);
    settle();
    EXPECT_FALSE(ed());
    EXPECT_EQ(frmMDI::editor_OpenID, 0);
    EXPECT_EQ(Model_base::init_ActionStr,
              QStringLiteral("if MM_Model_M1.capacity > 0 then ' full\r\nend if\r\nx = 1 then 'note\r\ny"));
    const std::optional<richtext::RunList> copy = richtext::read_Rtf(Model_base::init_ActionStr_RTF);
    ASSERT_TRUE(copy);
    EXPECT_EQ(richtext::plain_Text(*copy),
              QStringLiteral("if Model_M1.capacity > 0 then ' full\r\nend if\r\nx = 1 then 'note\r\ny"));
    EXPECT_TRUE(window->layoutWindow()->isVisible());
    EXPECT_TRUE(window->layoutWindow()->isMaximized());

    // The copy comes back as saved: its names are not converted again, even with full names on.
    Model_base::use_FullName = 1;
    action("m_51")->trigger();
    ASSERT_TRUE(ed());
    EXPECT_EQ(box().text(), richtext::plain_Text(*copy));
    EXPECT_EQ(colours(box(), 46), QStringLiteral("......bbbb.ggggg..."));
    EXPECT_FALSE(ed()->Check1->isChecked());
}

// Cancel and the close box store nothing; the custom action's editor shows the run button.
TEST_F(RuleEditorTest, CancelAndCloseStoreNothing)
{
    Model_base::custom_ActionStr = QStringLiteral("x = 1");
    action("m_52")->trigger();
    ASSERT_TRUE(ed());
    EXPECT_FALSE(ed()->Command1->isHidden());
    typeAtEnd(QStringLiteral(" + 2"));
    click(ed()->Com1);
    settle();
    EXPECT_FALSE(ed());
    EXPECT_EQ(Model_base::custom_ActionStr, QStringLiteral("x = 1"));
    EXPECT_TRUE(Model_base::custom_ActionStr_RTF.isEmpty());
    EXPECT_TRUE(window->layoutWindow()->isVisible());

    action("m_52")->trigger();
    typeAtEnd(QStringLiteral(" + 2"));
    ed()->window()->close();
    settle();
    EXPECT_FALSE(ed());
    EXPECT_EQ(frmMDI::editor_OpenID, 0);
    EXPECT_EQ(Model_base::custom_ActionStr, QStringLiteral("x = 1"));

    // New and Open close the editor the same way.
    action("m_52")->trigger();
    typeAtEnd(QStringLiteral(" + 2"));
    ui::close_Editor();
    settle();
    EXPECT_FALSE(ed());
    EXPECT_EQ(Model_base::custom_ActionStr, QStringLiteral("x = 1"));
}

// A dialog's rule: loaded through its owner with display names relative to the dialog's node,
// stored back as the plain form (full names, compacted rule group) with the rich-text copy; its
// button light blue while the text holds more than blanks.
TEST_F(RuleEditorTest, ElementRuleThroughItsOwner)
{
    rules.plain[6] = QStringLiteral("push_to = array(MM_Model_M2)");
    ASSERT_TRUE(openRule(6, m1));
    EXPECT_EQ(box().text(), QStringLiteral("push_to = array(M2)"));
    EXPECT_EQ(colours(box()), QStringLiteral("bbbbbbb...bbbbb.bb."));
    typeAtEnd(QStringLiteral(" ' to M2"));
    // A rule button pressed meanwhile changes nothing.
    EXPECT_FALSE(ui::open_Editor(101, 2));
    EXPECT_EQ(ed()->act_ID(), 6);
    click(ed()->Com2);
    settle();
    EXPECT_EQ(rules.plain[6], QStringLiteral("push_to=array(MM_Model_M2) ' to MM_Model_M2"));
    EXPECT_FALSE(rules.rtf[6].isEmpty());
    EXPECT_EQ(rules.button.backColor(), ui::kRuleButtonBlue);
    EXPECT_EQ(rules.stored, 1);

    // Opened again: the copy as it was left, names and colours.
    ASSERT_TRUE(openRule(6, m1));
    EXPECT_EQ(box().text(), QStringLiteral("push_to = array(M2) ' to M2"));
    EXPECT_EQ(colours(box(), 19), QStringLiteral(".ggggggg"));
    ui::close_Editor();
    settle();

    // Blanks only give the button face; line breaks count as text.
    struct Case {
        const char* typed;
        int32_t button;
    };
    for (const Case& c : {Case{"   ", ui::kButtonFace}, Case{"\r\r", ui::kRuleButtonBlue}, Case{"", ui::kButtonFace}}) {
        rules.plain[1].clear();
        rules.rtf[1].clear();
        ASSERT_TRUE(openRule(1, m1));
        type(QString::fromLatin1(c.typed));
        click(ed()->Com2);
        settle();
        EXPECT_EQ(rules.button.backColor(), c.button) << c.typed;
    }
    EXPECT_EQ(rules.plain[1], QString());
}

// A copy the box cannot read is as none: the plain form is shown and coloured anew.
TEST_F(RuleEditorTest, UnreadableCopyShowsThePlainForm)
{
    rules.plain[2] = QStringLiteral("if MM_Model_M2.capacity then");
    rules.rtf[2] = QStringLiteral("{\\rtf1 cut off");
    ASSERT_TRUE(openRule(2, m1));
    EXPECT_EQ(box().text(), QStringLiteral("if M2.capacity then"));
    EXPECT_EQ(colours(box()), QStringLiteral("bb.bb.bbbbbbbb.bbbb"));
}

// A rule number or owner that has no text: the box opens empty, the confirm checks the names,
// stores nothing and closes.
TEST_F(RuleEditorTest, NoSuchRuleStoresNothing)
{
    ASSERT_TRUE(openRule(99, m1));
    EXPECT_EQ(box().text(), QString());
    type(QStringLiteral("x = 1"));
    click(ed()->Com2);
    settle();
    EXPECT_FALSE(ed());
    EXPECT_EQ(rules.stored, 0);
    ASSERT_TRUE(ui::open_Editor(701, 1));
    EXPECT_EQ(box().text(), QString());
    click(ed()->Com2);
    settle();
    EXPECT_FALSE(ed());
}

// A name the rule may not use: its message, the editor stays open with the text, nothing
// stored, the button as it was.
TEST_F(RuleEditorTest, RefusedNameKeepsTheEditorOpen)
{
    rules.plain[5] = QStringLiteral("pull_from = array(MM_Model_M2)");
    ASSERT_TRUE(openRule(5, m1));
    typeAtEnd(QStringLiteral(" + Ghost"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Ghost实体未定义，请先定义实体元素内容！"));
    click(ed()->Com2);
    settle();
    ASSERT_TRUE(ed());
    EXPECT_EQ(box().text(), QStringLiteral("pull_from = array(M2) + Ghost"));
    EXPECT_EQ(rules.plain[5], QStringLiteral("pull_from = array(MM_Model_M2)"));
    EXPECT_EQ(rules.button.backColor(), ui::kButtonFace);
    EXPECT_EQ(frmMDI::editor_OpenID, 1);
}

// "使用全称": the flag flips with the box's tick; it takes effect at the next loading of a plain
// form; the box is unticked after every load whatever the flag holds.
TEST_F(RuleEditorTest, FullNamesSwitch)
{
    rules.plain[3] = QStringLiteral("x = MM_Model_M2");
    ASSERT_TRUE(openRule(3, m1));
    EXPECT_EQ(box().text(), QStringLiteral("x = M2"));
    click(ed()->Check1);
    EXPECT_EQ(Model_base::use_FullName, 1);
    EXPECT_TRUE(ed()->Check1->isChecked());
    EXPECT_EQ(box().text(), QStringLiteral("x = M2"));
    click(ed()->Com1);
    settle();
    ASSERT_TRUE(openRule(3, m1));
    EXPECT_EQ(box().text(), QStringLiteral("x = MM_Model_M2"));
    EXPECT_FALSE(ed()->Check1->isChecked());
    click(ed()->Check1);
    EXPECT_EQ(Model_base::use_FullName, 0);
    EXPECT_TRUE(ed()->Check1->isChecked());
}

// The find row: find ignores case, find next goes on right after the match, replace and
// replace all act after a successful find only.
TEST_F(RuleEditorTest, FindAndReplaceRow)
{
    rules.plain[1] = QStringLiteral("if x then\r\nthen y");
    ASSERT_TRUE(openRule(1, m1));
    ui::editor* e = ed();
    e->Text2->setText(QStringLiteral("THEN"));
    click(e->Com4);
    EXPECT_EQ(box().selStart(), 5);
    EXPECT_EQ(box().selLength(), 4);
    click(e->Com5);
    EXPECT_EQ(box().selStart(), 11);
    e->Text3->setText(QStringLiteral("else"));
    click(e->Com6);
    EXPECT_EQ(box().text(), QStringLiteral("if x then\r\nelse y"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("已完成查找！"));
    click(e->Com5);
    EXPECT_EQ(editor::find_ID, 0);
    click(e->Com7);
    EXPECT_EQ(box().text(), QStringLiteral("if x then\r\nelse y"));
    e->Text2->setText(QStringLiteral("x"));
    box().setSelStart(0);
    click(e->Com4);
    e->Text2->setText(QStringLiteral("e"));
    click(e->Com7);
    EXPECT_EQ(box().text(), QStringLiteral("if x thelsen\r\nelselselse y"));
    EXPECT_EQ(colours(box(), 0, 2), QStringLiteral(".."));
}

// Tab and Shift+Tab on the keyboard indent and un-indent the selected lines; "Tab 12" doubles
// the unit; Tab without a selection puts the unit in.
TEST_F(RuleEditorTest, TabKeys)
{
    rules.plain[1] = QStringLiteral("a\r\nb");
    ASSERT_TRUE(openRule(1, m1));
    box().select(0, box().length());
    QTest::keyClick(textBox(), Qt::Key_Tab);
    EXPECT_EQ(box().text(), QStringLiteral("      a\r\n      b\r\n"));
    EXPECT_EQ(box().selLength(), 18);
    QTest::keyClick(textBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(box().text(), QStringLiteral("a\r\nb\r\n"));
    menuItem(ed(), "m_tab12")->trigger();
    box().setSelStart(1);
    QTest::keyClick(textBox(), Qt::Key_Tab);
    EXPECT_EQ(box().text(), QStringLiteral("a") + QString(12, QLatin1Char(' ')) + QStringLiteral("\r\nb\r\n"));
}

// Typing: a word-ending key colours the word before it; an apostrophe turns the rest of the
// line green at once and Enter returns to black; a blank after REM greens its line and types
// on in green.
TEST_F(RuleEditorTest, TypingColoursWords)
{
    ASSERT_TRUE(openRule(1, m1));
    type(QStringLiteral("if x + capacity then\r"));
    EXPECT_EQ(colours(box()), QStringLiteral("bb.....bbbbbbbb.bbbb.."));
    // "+" ends a word too; a display name is judged by the whole-text scan only.
    type(QStringLiteral("M2 +"));
    EXPECT_EQ(colours(box(), 22), QStringLiteral("...."));
    box().select(22, 4);
    QTest::keyClick(textBox(), Qt::Key_Delete);
    box().setSelStart(22);
    type(QStringLiteral("rem note\ry = 1"));
    EXPECT_EQ(colours(box(), 22), QStringLiteral("gggggggg......."));
    box().setSelStart(2);
    type(QStringLiteral("'"));
    EXPECT_EQ(box().text().left(4), QStringLiteral("if' "));
    EXPECT_EQ(colours(box(), 0, 23), QStringLiteral("bb") + QString(19, QLatin1Char('g')) + QStringLiteral(".."));
}

// The edit menu on a right click; after a double click the right click shows the attribute
// picker at the mouse instead; a left press on an entry puts the name in, quoted and blue.
TEST_F(RuleEditorTest, EditMenuAndAttributePicker)
{
    ASSERT_TRUE(openRule(1, m1));
    ui::editor* e = ed();
    type(QStringLiteral("x = "));
    QWidget* viewport = e->text1->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(40, 10));
    EXPECT_TRUE(e->m_edit->isVisible());
    e->m_edit->hide();
    EXPECT_TRUE(e->List1->isHidden());

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(200, 10));
    box().setSelStart(4);
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(40, 10));
    EXPECT_FALSE(e->m_edit->isVisible());
    ASSERT_TRUE(e->List1->isVisible());
    EXPECT_EQ(e->List1->pos(), viewport->mapTo(e, QPoint(40, 10)));
    EXPECT_EQ(e->List1->currentRow(), -1);
    ASSERT_EQ(e->List1->count(), 15);
    EXPECT_EQ(e->List1->item(0)->text(), QStringLiteral("Length"));
    EXPECT_EQ(e->List1->item(13)->text(), QStringLiteral("package_Dest"));
    EXPECT_EQ(e->List1->item(14)->text(), QStringLiteral("MM_Model_Colour"));
    e->List1->scrollToItem(e->List1->item(14));
    const QRect row = e->List1->visualItemRect(e->List1->item(14));
    QTest::mousePress(e->List1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(e->List1->isHidden());
    EXPECT_EQ(box().text(), QStringLiteral("x = \"MM_Model_Colour\""));
    EXPECT_EQ(colours(box()), QStringLiteral(".....") + QString(15, QLatin1Char('b')) + QStringLiteral("."));
    EXPECT_EQ(e->text().pick_ID, 0);

    // Esc hides the picker and disarms it.
    e->text().Text1_DblClick();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(40, 10));
    ASSERT_TRUE(e->List1->isVisible());
    QTest::keyClick(textBox(), Qt::Key_Escape);
    EXPECT_TRUE(e->List1->isHidden());
    EXPECT_EQ(e->text().pick_ID, 0);
}

// The edit menu's items: templates, comment and uncomment, paste coloured, select all, and the
// font dialog (its cancel changes nothing).
TEST_F(RuleEditorTest, EditMenuItems)
{
    ASSERT_TRUE(openRule(1, m1));
    ui::editor* e = ed();
    menuItem(e, "m_insertPushShip")->trigger();
    EXPECT_EQ(box().text(), QStringLiteral("  push_to = array(\"ship\")"));
    menuItem(e, "m_note")->trigger();
    EXPECT_EQ(box().text(), QStringLiteral("REM   push_to = array(\"ship\")"));
    EXPECT_EQ(colours(box()), QString(29, QLatin1Char('g')));
    menuItem(e, "m_delNote")->trigger();
    EXPECT_EQ(box().text(), QStringLiteral("  push_to = array(\"ship\")"));
    EXPECT_EQ(colours(box(), 2, 10), QStringLiteral("bbbbbbb..."));

    test::desktop().setClipboardText(QStringLiteral("\nif M2 then"));
    box().setSelStart(box().length());
    menuItem(e, "m_paste")->trigger();
    EXPECT_EQ(box().text(), QStringLiteral("  push_to = array(\"ship\")\r\nif M2 then"));
    EXPECT_EQ(colours(box(), 27), QStringLiteral("bb.bb.bbbb"));
    EXPECT_EQ(box().selStart(), 25);

    menuItem(e, "m_selectALL")->trigger();
    EXPECT_EQ(box().selLength(), box().length());
    test::desktop().expectFont(std::nullopt);
    menuItem(e, "m_font")->trigger();
    EXPECT_EQ(box().formatAt(0).size, 0);
    FontSpec big;
    big.name = QStringLiteral("宋体");
    big.size = 14;
    big.bold = true;
    test::desktop().expectFont(big);
    menuItem(e, "m_font")->trigger();
    EXPECT_EQ(box().formatAt(0).size, 14);
    EXPECT_TRUE(box().formatAt(30).bold);
}

// The window's layout hangs the rows of buttons from the cancel button.
TEST_F(RuleEditorTest, LayoutFollowsTheWindow)
{
    ASSERT_TRUE(openRule(1, m1));
    ui::editor* e = ed();
    using namespace ui::tw;
    e->window()->resize(900, 600);
    settle();
    const double sw = twips(e->width());
    const double sh = twips(e->height());
    EXPECT_EQ(height(e->text1), sh - 1100);
    EXPECT_EQ(width(e->text1), sw - 20);
    EXPECT_EQ(top(e->Com1), sh - 950);
    EXPECT_EQ(left(e->Com1), sw - 1500);
    EXPECT_EQ(top(e->Com2), top(e->Com1) + 450);
    EXPECT_EQ(left(e->Label1), 260);
    EXPECT_EQ(left(e->Text2), 260 + 1095 + 200);
    EXPECT_EQ(left(e->Com4), left(e->Text2) + 1335 + 200);
    EXPECT_EQ(left(e->Com5), left(e->Com4) + 1095 + 200);
    EXPECT_EQ(top(e->Com6), top(e->Com4) + 375 + 50);
    EXPECT_EQ(left(e->Check1), left(e->Com5) + 1095 + 200);
}

// While the editor edits a dialog's text, the dialog is refused its confirm and close with a
// message; a double click in the model tree puts a node's name in at the caret.
TEST_F(RuleEditorTest, OwnerDialogsWaitForTheEditor)
{
    EXPECT_FALSE(ui::refuse_WhileEditing({101}));
    ASSERT_TRUE(openRule(1, m1));
    EXPECT_FALSE(ui::refuse_WhileEditing({201, 301}));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("规则编辑器正在编辑本窗口的代码，请先确认或取消规则编辑器！"));
    EXPECT_TRUE(ui::refuse_WhileEditing({101}));

    // A machine goes in quoted, a variable bare, a Sub as its call; only the name is blue (a
    // Sub's "Call " with it), never the quotes or the parameters, and what follows is black.
    ModelPtr pack = node(CreateKind::Function, "Pack", 0);
    pack->num_var = 2;
    pack->set_varStr(QStringLiteral("a"), 1);
    pack->set_varStr(QStringLiteral("b"), 2);
    Model_base::rebuild_NodeList();
    doubleClick(*m2);
    doubleClick(*variable);
    doubleClick(*pack);
    EXPECT_EQ(box().text(), QStringLiteral("\"M2\"VCall Pack(a, b)"));
    EXPECT_EQ(colours(box()), QStringLiteral(".bb.b") + QStringLiteral("bbbbbbbbb") + QStringLiteral("......"));
    EXPECT_EQ(box().selColor(), kBlack);
    EXPECT_EQ(box().selStart(), box().length());
    // No dialog opened for any of them.
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_machine], 0);
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Function], 0);
}

// The custom action's test run: refused names and translations with their messages, a script
// error reported, a clean run in a test engine of its own with the initialize action run there;
// the program's MODEL stays the main engine's.
TEST_F(RuleEditorTest, TestRunOfTheCustomAction)
{
    Model_base::init_ActionStr = QStringLiteral("MM_Model_W = 7");
    action("m_52")->trigger();
    ui::editor* e = ed();
    ASSERT_TRUE(e);
    Model_function::new_MainEngine();
    const std::shared_ptr<Mdata> mainModel = Model_base::vbs_Model;

    // Names of the custom action are seen from the root.
    type(QStringLiteral("y = Model_Ghost"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Ghost实体未定义，请先定义实体元素内容！"));
    click(e->Command1);
    EXPECT_EQ(box().text(), QStringLiteral("y = Model_Ghost"));

    box().setText(QStringLiteral("push_to = array( \"MM_Model_M1(1,2)\" )"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("用户自定义Action代码中： MM_Model_M1(1,2) 索引号非法请核查！"));
    click(e->Command1);
    EXPECT_EQ(box().text(), QStringLiteral("push_to=array(\"MM_Model_M1(1,2)\")"));

    box().setText(QStringLiteral("x = 1 +"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("语法错误，VBS请核查::错误描述"), vbOK);
    click(e->Command1);
    EXPECT_EQ(editor::runVBS_ID, 0);
    EXPECT_EQ(Model_base::test_RunID, 0);

    box().setText(QStringLiteral("Err.Raise 5"));
    test::desktop().expectMsgBoxContaining(QStringLiteral(" 错误编号：5"), vbOK);
    click(e->Command1);

    // The initialize action ran in the test engine; the variable has no initial value there.
    box().setText(QStringLiteral("MM_Model_X = IsEmpty(MM_Model_V) : MM_Model_W = MM_Model_W * 2"));
    click(e->Command1);
    vbs::ScriptControl* test = editor::mysc2();
    ASSERT_TRUE(test);
    EXPECT_EQ(vb::toLong(test->global(QStringLiteral("MM_Model_W"))), 14);
    EXPECT_TRUE(vb::toBool(test->global(QStringLiteral("MM_Model_X"))));
    EXPECT_EQ(Model_base::vbs_Model, mainModel);
    EXPECT_NE(editor::mysc2_Host().model, mainModel);
    EXPECT_TRUE(frmMDI::mysc().global(QStringLiteral("MM_Model_W")).isEmpty());

    // Each run starts from a fresh engine: what the last one made is gone.
    box().setText(QStringLiteral("MM_Model_Y = IsEmpty(MM_Model_X)"));
    click(e->Command1);
    EXPECT_TRUE(vb::toBool(editor::mysc2()->global(QStringLiteral("MM_Model_Y"))));
}

// Activating the editor makes its node the current one again; closing an element rule's editor
// leaves the layout window as it was.
TEST_F(RuleEditorTest, ActivationAndClosingOfAnElementRule)
{
    window->hide_Layout();
    ASSERT_TRUE(openRule(1, m1));
    Model_base::cur_EditNode = m2;
    editor::use_typeID = 201;
    window->mdiArea->setActiveSubWindow(nullptr);
    window->mdiArea->setActiveSubWindow(ed()->window());
    EXPECT_EQ(Model_base::cur_EditNode, m1);
    EXPECT_EQ(editor::use_typeID, 101);
    click(ed()->Com1);
    settle();
    EXPECT_TRUE(window->layoutWindow()->isHidden());
}

}  // namespace
