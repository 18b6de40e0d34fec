// The setup and breakdown tabs of the machine and pipe dialogs: filled on each visit, entries
// shown, added, modified and deleted in the element at once, the Part changed checks, the modes
// of each kind and how each dialog stores them, the limits and the lists without a selection.
#include "DialogTestSupport.h"

#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_pipe.h"
#include "ui/editor.h"

#include <QTabWidget>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using ui::SetupBreakLists;

namespace {

using SetupLists = DialogTest;

// These are the mode rows in display order. Tests pick by row number, so row 2 has to stay "Part
// changed" and row 0 the mode a freshly filled box shows.
const QStringList kMachineModes{QStringLiteral("No of operation"), QStringLiteral("Value changed"),
                                QStringLiteral("Part changed")};

// The node comes from node() and not withElement(), so the dialog opens with no machine to hold
// entries. Every list and mode box then shows the single row "None", and adding or modifying is
// answered with a message.
TEST_F(SetupLists, ANewMachineHasNoListsAndRefusesEntries)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    // Tab 1 is visited twice, because a refill that appended instead of replacing would leave two
    // "None" rows on the second visit.
    for (int tab : {1, 2, 1}) {
        d->SSTab1->setCurrentIndex(tab);
        EXPECT_EQ(rows(tab == 1 ? l.Combo6 : l.Combo9), QStringList{QStringLiteral("None")});
        EXPECT_EQ(rows(tab == 1 ? l.Combo7 : l.Combo8), QStringList{QStringLiteral("None")});
    }
    // Add and modify of both lists share one message, expected anew before each click. The two
    // buttons clicked after this loop expect no message, since there is no entry for them to act
    // on.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(l.Command10), static_cast<QAbstractButton*>(l.Command17),
                               static_cast<QAbstractButton*>(l.Command16), static_cast<QAbstractButton*>(l.Command18)}) {
        expectMessage("首先需要定义机器的general 基本信息！");
        click(b);
    }
    click(l.Command9);
    click(l.Command15);
    // The actions can still be written before the machine exists.
    click(l.Command11);
    ASSERT_NE(ui::current_Editor(), nullptr);
    EXPECT_EQ(ui::current_Editor()->use_typeID(), 101);
    EXPECT_EQ(ui::current_Editor()->act_ID(), 7);
    // A dialog is refused its confirm and close while the editor holds its text, so the editor is
    // closed before the test ends.
    ui::close_Editor();
    settle();
}

// Composing an entry uses the boxes plus the action text held in the lists object. Add copies all
// of them into the element at once, without a confirm of the dialog, and then empties them. Combo
// rows count from 0 while the element's entries count from 1, so row 0 is entry 1.
TEST_F(SetupLists, AddShowsTheEntryAndClearsTheBoxesForTheNext)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    // Leaving and re-entering the tab fills it a second time. The three modes must still be three
    // rows, not six.
    d->SSTab1->setCurrentIndex(1);
    d->SSTab1->setCurrentIndex(0);
    d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(rows(l.Combo6), QStringList{QStringLiteral("None")});
    EXPECT_EQ(rows(l.Combo7), kMachineModes);
    EXPECT_EQ(l.Combo7->currentText(), QStringLiteral("No of operation"));
    // Typed with two blanks: the machine stores the mode without them.
    l.Combo7->setEditText(QStringLiteral("Value  changed"));
    l.Text6->setText(QStringLiteral("MM_Model_v"));
    l.Text2->setText(QStringLiteral("3"));
    // The action is put straight into the lists object instead of being typed in the editor. Its
    // plain and rich-text forms are separate fields, and add has to carry both into the entry.
    l.setup_onStr = QStringLiteral("a = 1");
    l.setup_onStr_RTF = QStringLiteral("{\\rtf1 a}");
    click(l.Command10);
    ASSERT_EQ(m.num_Setup, 1);
    EXPECT_EQ(m.get_modeStr(1), QStringLiteral("Valuechanged"));
    EXPECT_EQ(m.get_valueStr(1), QStringLiteral("MM_Model_v"));
    EXPECT_EQ(m.get_setupTime(1), QStringLiteral("3"));
    EXPECT_EQ(m.get_setupOn(1), QStringLiteral("a = 1"));
    EXPECT_EQ(m.get_setupOn_RTF(1), QStringLiteral("{\\rtf1 a}"));
    EXPECT_EQ(rows(l.Combo6), QStringList{QStringLiteral("1")});
    EXPECT_EQ(l.Combo6->currentIndex(), 0);
    // The stored "Valuechanged" has no blanks, yet the box shows the row with its blank again, not
    // the text typed with two.
    EXPECT_EQ(l.Combo7->currentText(), QStringLiteral("Value changed"));
    EXPECT_TRUE(l.Text2->text().isEmpty());
    EXPECT_TRUE(l.Text6->text().isEmpty());
    // The composed action is emptied with the boxes, otherwise the next entry would inherit it.
    // The button's plain colour is what tells the user that no action is set.
    EXPECT_TRUE(l.setup_onStr.isEmpty());
    EXPECT_EQ(l.Command11->backColor(), ui::kButtonFace);
    // Visiting another tab and coming back shows entry 1 again and drops what was composed.
    l.setup_onStr = QStringLiteral("composed");
    d->SSTab1->setCurrentIndex(2);
    d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(l.setup_onStr, QStringLiteral("a = 1"));
    EXPECT_EQ(l.Text2->text(), QStringLiteral("3"));
    EXPECT_EQ(l.Command11->backColor(), ui::kRuleSet);
    // Lower case: stored, but no row of the mode box is selected when it is shown.
    l.Combo7->setEditText(QStringLiteral("value changed"));
    click(l.Command10);
    // Row 1 is the second entry. The match between stored mode and row is case-sensitive, so
    // "valuechanged" finds none and the index is -1.
    pick(l.Combo6, 1);
    EXPECT_EQ(m.get_modeStr(2), QStringLiteral("valuechanged"));
    EXPECT_EQ(l.Combo7->currentIndex(), -1);
}

// Three entries with values 10, 20 and 30 are followed through a modify of the third and a delete
// of the second, which shows that the selected row decides the entry and that later entries move
// down.
TEST_F(SetupLists, ModifyAndDeleteActOnTheSelectedEntry)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    for (int k = 1; k <= 3; ++k) {
        m.set_modeStr(k, QStringLiteral("Noofoperation"));
        m.set_valueStr(k, QString::number(10 * k));
        m.set_breakTime(k, QString::number(k));
        m.set_modeBreak(k, QStringLiteral("BusyTime"));
    }
    // The counts tell the dialog how many entries to list, here rows "1" to "3" for each kind.
    m.num_Setup = 3;
    m.num_Break = 3;
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(rows(l.Combo6), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(l.Text6->text(), QStringLiteral("10"));
    pick(l.Combo6, 2);
    l.Text6->setText(QStringLiteral("33"));
    expectMessage("第 ii== 3条Set up 信息修改完成！");
    click(l.Command17);
    EXPECT_EQ(m.get_valueStr(3), QStringLiteral("33"));
    // Row 1 is entry 2, with value 20. Deleting it moves entry 3 into its place, so the values 10,
    // 20, 33 become 10, 33. The list is renumbered, and row 1, selected again, now shows 33.
    pick(l.Combo6, 1);
    click(l.Command9);
    EXPECT_EQ(m.num_Setup, 2);
    EXPECT_EQ(m.get_valueStr(2), QStringLiteral("33"));
    EXPECT_EQ(rows(l.Combo6), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(l.Combo6->currentIndex(), 1);
    EXPECT_EQ(l.Text6->text(), QStringLiteral("33"));
    // Text typed over the list leaves no entry selected: modify and delete do nothing.
    l.Combo6->setEditText(QStringLiteral("7"));
    click(l.Command17);
    click(l.Command9);
    EXPECT_EQ(m.num_Setup, 2);
    // The breakdown modify message has no blank before the number.
    d->SSTab1->setCurrentIndex(2);
    // The breakdown mode makes the same round trip as the setup mode: stored as "BusyTime", shown
    // as "Busy Time", and stored without the blank again by the modify below.
    EXPECT_EQ(l.Combo8->currentText(), QStringLiteral("Busy Time"));
    pick(l.Combo9, 2);
    expectMessage("第 ii==3条breakdown信息修改完成！");
    click(l.Command18);
    EXPECT_EQ(m.get_modeBreak(3), QStringLiteral("BusyTime"));
}

// A machine's setup time, repair time or time between breakdowns typed as a number below 0 is
// refused by add and modify; an expression is left to the run.
TEST_F(SetupLists, AMachinesTimesTypedAsNumbersBelowZeroAreRefused)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    m.num_Setup = 1;
    m.set_modeStr(1, QStringLiteral("Noofoperation"));
    m.set_setupTime(1, QStringLiteral("2"));
    m.num_Break = 1;
    m.set_modeBreak(1, QStringLiteral("BusyTime"));
    m.set_breakTime(1, QStringLiteral("3"));
    m.set_btwStr(1, QStringLiteral("20"));
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    // Add and modify go through the same check. A refusal must leave both the count and the stored
    // time alone, so each round looks at both.
    for (ui::CommandButton* b : {l.Command10, l.Command17}) {
        l.Text2->setText(QStringLiteral("-2"));
        expectMessage("setup Time为-2，setup时间须为不小于0的数，请核查！");
        click(b);
        EXPECT_EQ(m.num_Setup, 1);
        EXPECT_EQ(m.get_setupTime(1), QStringLiteral("2"));
    }
    // This is not a plain number, so its sign cannot be judged here and the text is stored as
    // typed.
    l.Text2->setText(QStringLiteral("t - 3"));
    expectMessage("第 ii== 1条Set up 信息修改完成！");
    click(l.Command17);
    EXPECT_EQ(m.get_setupTime(1), QStringLiteral("t - 3"));

    d->SSTab1->setCurrentIndex(2);
    // Each case pairs one bad value with a good one, so the message can only come from the bad
    // one. The last case is the upper bound: 1e39 lies above 3.402823E+38, the largest
    // single-precision number.
    const struct {
        const char* repair;
        const char* interval;
        const char* message;
    } cases[] = {{"-3", "20", "break CT 故障时间为-3，故障时间须为不小于0的数，请核查！"},
                 {"3", "-20", "BTW故障间隔为-20，故障间隔须为不小于0的数，请核查！"},
                 {"1e39", "20", "break CT 故障时间为1e39，故障时间须为不大于3.402823E+38的数，请核查！"}};
    for (const auto& c : cases) {
        for (ui::CommandButton* b : {l.Command16, l.Command18}) {
            l.Text5->setText(QLatin1String(c.repair));
            l.Text7->setText(QLatin1String(c.interval));
            expectMessage(c.message);
            click(b);
            EXPECT_EQ(m.num_Break, 1);
            EXPECT_EQ(m.get_breakTime(1), QStringLiteral("3"));
            EXPECT_EQ(m.get_btwStr(1), QStringLiteral("20"));
        }
    }
    // Zero is the lowest value allowed. Both boxes at 0 pass without a message, and the count goes
    // from 1 to 2.
    l.Text5->setText(QStringLiteral("0"));
    l.Text7->setText(QStringLiteral("0"));
    click(l.Command16);
    EXPECT_EQ(m.num_Break, 2);
}

// The visit to the tab loads entry 1's action into the lists object. Deleting the entry empties
// the value and time boxes but not that action, so the add that follows stores "on = 1" in the new
// entry 1.
TEST_F(SetupLists, DeletingTheLastEntryResetsTheTabAndKeepsTheActions)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    m.set_modeStr(1, QStringLiteral("Valuechanged"));
    m.set_valueStr(1, QStringLiteral("v"));
    m.set_setupTime(1, QStringLiteral("2"));
    m.set_setupOn(1, QStringLiteral("on = 1"));
    m.num_Setup = 1;
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    click(l.Command9);
    EXPECT_EQ(m.num_Setup, 0);
    EXPECT_EQ(rows(l.Combo6), QStringList{QStringLiteral("None")});
    EXPECT_EQ(rows(l.Combo7), kMachineModes);
    EXPECT_EQ(l.Combo7->currentText(), QStringLiteral("No of operation"));
    EXPECT_TRUE(l.Text2->text().isEmpty());
    EXPECT_TRUE(l.Text6->text().isEmpty());
    EXPECT_EQ(l.setup_onStr, QStringLiteral("on = 1"));
    click(l.Command10);
    EXPECT_EQ(m.get_setupOn(1), QStringLiteral("on = 1"));
}

TEST_F(SetupLists, ThePartChangedChecksOfAdd)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    // The quantity is changed on the element after the dialog was opened, so the check has to read
    // it from the element and not from a copy taken at opening.
    m.input_NumStr = QStringLiteral("2");
    pick(l.Combo7, 2);
    expectMessage("当前机器setup设置为Part changed 模式，机器的输入数量不应 大于1， 请核查！");
    click(l.Command10);
    EXPECT_EQ(m.num_Setup, 0);
    // A quantity that cannot be evaluated refuses the entry; the dialog leaves run_OK alone.
    m.input_NumStr = QStringLiteral("1 +");
    // It is set to 1 beforehand so that a failed evaluation that cleared it would be noticed
    // below.
    run_OK = 1;
    test::desktop().expectMsgBoxContaining(QStringLiteral(" 零件输入数量语法错误"), vbOK);
    pick(l.Combo7, 2);
    click(l.Command10);
    EXPECT_EQ(m.num_Setup, 0);
    EXPECT_EQ(run_OK, 1);
    m.input_NumStr = QStringLiteral("1");
    pick(l.Combo7, 2);
    click(l.Command10);
    ASSERT_EQ(m.num_Setup, 1);
    EXPECT_EQ(m.get_modeStr(1), QStringLiteral("Partchanged"));
    pick(l.Combo7, 2);
    expectMessage("当前机器的setup 模式列表中已存在part changed 模式！");
    click(l.Command10);
    EXPECT_EQ(m.num_Setup, 1);
    // Modify makes no such check.
    pick(l.Combo7, 0);
    // This adds an ordinary second entry. Turning it into "Part changed" by modify gives the list
    // two such entries, which add has just refused.
    click(l.Command10);
    pick(l.Combo6, 1);
    pick(l.Combo7, 2);
    expectMessage("第 ii== 2条Set up 信息修改完成！");
    click(l.Command17);
    EXPECT_EQ(m.get_modeStr(2), QStringLiteral("Partchanged"));
}

TEST_F(SetupLists, EachListStopsAtFiftyEntries)
{
    ModelPtr n = withElement(QStringLiteral("M1"), CreateKind::Machine);
    machine& m = *machine_At(n->ele_ID);
    // Setting the counts alone is enough, because the limit is judged by the count and not by what
    // the entries hold.
    m.num_Setup = 50;
    m.num_Break = 50;
    auto* d = openDialog<ui::init_machine>(*n, 2);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    expectMessage("工况列表已达上限50条，不能再增加，请核查！");
    click(l.Command10);
    d->SSTab1->setCurrentIndex(2);
    expectMessage("工况列表已达上限50条，不能再增加，请核查！");
    click(l.Command16);
    EXPECT_EQ(m.num_Setup, 50);
    EXPECT_EQ(m.num_Break, 50);
}

// Unlike a machine, these kinds keep the mode text with its blanks. A tank's mode box stays
// disabled whatever rows it holds, while a processor's can be typed into.
TEST_F(SetupLists, PipesTanksAndProcessorsOfferTheirModesAndStoreThemAsShown)
{
    ModelPtr tank = withElement(QStringLiteral("T1"), CreateKind::Tank);
    // The qualifier keeps the class apart from the POSIX function pipe() where that is declared.
    kova::pipe& t = *pipe_At(tank->ele_ID);
    auto* d = openDialog<ui::init_pipe>(*tank, 6);
    ASSERT_NE(d, nullptr);
    SetupBreakLists& l = *d->lists;
    d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(rows(l.Combo7), QStringList{QStringLiteral("Value changed")});
    EXPECT_FALSE(l.Combo7->isEnabled());
    click(l.Command10);
    ASSERT_EQ(t.num_Setup, 1);
    EXPECT_EQ(t.get_modeStr(1), QStringLiteral("Value changed"));
    // With an entry present the box gains a second row, and deleting that entry takes it away
    // again.
    EXPECT_EQ(rows(l.Combo7), (QStringList{QStringLiteral("No of operation"), QStringLiteral("Value changed")}));
    EXPECT_FALSE(l.Combo7->isEnabled());
    click(l.Command9);
    EXPECT_EQ(rows(l.Combo7), QStringList{QStringLiteral("Value changed")});
    EXPECT_EQ(l.Combo7->currentText(), QStringLiteral("Value changed"));
    d->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(rows(l.Combo8), QStringList{QStringLiteral("Available Time")});
    click(l.Command13);
    ASSERT_NE(ui::current_Editor(), nullptr);
    EXPECT_EQ(ui::current_Editor()->use_typeID(), 501);
    EXPECT_EQ(ui::current_Editor()->act_ID(), 9);
    // The editor has to be gone before the dialog's own button is clicked, since the dialog is
    // refused its confirm and close until then.
    ui::close_Editor();
    settle();
    click(d->Command2);
    settle();

    ModelPtr proc = withElement(QStringLiteral("P1"), CreateKind::Processor);
    kova::pipe& p = *pipe_At(proc->ele_ID);
    auto* e = openDialog<ui::init_pipe>(*proc, 6);
    ASSERT_NE(e, nullptr);
    e->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(e->lists->Combo7->isEnabled());
    e->lists->Combo7->setEditText(QStringLiteral("Value  changed"));
    click(e->lists->Command10);
    // The same typed text became "Valuechanged" in a machine. Here both blanks are stored, and the
    // box still finds the row with one blank.
    EXPECT_EQ(p.get_modeStr(1), QStringLiteral("Value  changed"));
    EXPECT_EQ(e->lists->Combo7->currentText(), QStringLiteral("Value changed"));
    // A Part changed typed into a processor's box meets the checks against its capacity.
    e->lists->Combo7->setEditText(QStringLiteral("Part changed"));
    // 1000 is more than the single part this mode allows, so the add is refused and the count
    // stays at the 1 from the entry before.
    p.input_NumStr = QStringLiteral("1000");
    expectMessage("当前机器setup设置为Part changed 模式，机器的输入数量不应 大于1， 请核查！");
    click(e->lists->Command10);
    EXPECT_EQ(p.num_Setup, 1);
}

}  // namespace
