// The buffer, part source and fluid source dialogs: their defaults and fields from the element,
// each check, numbers rounded before they are checked, confirm creating or writing the element
// (with the part source's arrival events), cancel storing nothing.
#include "DialogTestSupport.h"

#include "engine/model/TreeMirror.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_fluid.h"
#include "ui/dialogs/init_prt.h"

#include <QLabel>
#include <QToolBar>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using SourceDialogs = DialogTest;

// ---- buffer ----

TEST_F(SourceDialogs, ANewBufferConfirmedAsItOpens)
{
    // A node made this way has no element yet; confirming the dialog creates one and stores its
    // number in ele_ID. Tests that begin with withElement edit an existing element instead.
    ModelPtr n = node(QStringLiteral("B1"), CreateKind::Buffer);
    auto* d = openDialog<ui::init_buf>(*n, 4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption(), QStringLiteral("库存名称：MM_Model_B1"));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Default"));
    // In Default mode the threshold is not used, so its box and button are disabled until another
    // mode is picked.
    EXPECT_FALSE(d->Text1->isEnabled());
    EXPECT_FALSE(d->Command5->isEnabled());
    EXPECT_EQ(d->Text2->text(), QStringLiteral("1000"));
    click(d->Command3);
    settle();
    // Stops the test before the number is used to look up the buffer, as it is positive only once
    // an element exists.
    ASSERT_GT(n->ele_ID, 0);
    const buffer& b = *buffer_At(n->ele_ID);
    EXPECT_EQ(b.bf_ID, n->ele_ID);
    EXPECT_EQ(b.bf_Type, BufferMode::Default);
    EXPECT_EQ(b.num_limit, 1000);
    EXPECT_TRUE(b.thre_T.isEmpty());
    // The tree entry takes the picture of its element's kind on confirm: 8 for a buffer, and 9 and
    // 16 for the part and fluid sources further down.
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 8);
    // The buffer dialog's close leaves the node under edit and the selection.
    EXPECT_EQ(cur_EditNode, n);
    EXPECT_GT(sel_TreeNode, 0);
}

TEST_F(SourceDialogs, TheBufferCapacityIsRoundedAndThenChecked)
{
    ModelPtr n = withElement(QStringLiteral("B1"), CreateKind::Buffer);
    buffer& b = *buffer_At(n->ele_ID);
    auto* d = openDialog<ui::init_buf>(*n, 4);
    ASSERT_NE(d, nullptr);
    // "0.4" is above 0 as typed but rounds to 0, which shows that the check sees the rounded
    // number. Empty and non-numeric text get the same message, and so does "1e12" although it is
    // positive.
    for (const char* capacity : {"0", "-1", "", "abc", "0.4", "1e12"}) {
        d->Text2->setText(QLatin1String(capacity));
        // Expected before the click because the message appears inside it. A refused confirm
        // leaves the dialog open, so the same pointer serves for the next value.
        expectMessage("库存最大容量应该为大于0的数字，请核查！");
        click(d->Command3);
        EXPECT_EQ(b.num_limit, 1000) << capacity;
    }
    // A half rounds to the even neighbour: 2.5 is stored as 2, not 3.
    d->Text2->setText(QStringLiteral("2.5"));
    click(d->Command3);
    settle();
    EXPECT_EQ(b.num_limit, 2);
}

TEST_F(SourceDialogs, TheDwellModeAndItsThresholdGoToTheBufferAndItsClones)
{
    ModelPtr n = withElement(QStringLiteral("B1"), CreateKind::Buffer);
    ModelPtr c2 = withElement(QStringLiteral("B1c2"), CreateKind::Buffer);
    ModelPtr c3 = withElement(QStringLiteral("B1c3"), CreateKind::Buffer);
    // The node's own element is the first of the three; the clones' elements are entered at
    // positions 2 and 3. Confirm reaches the clones through these entries.
    n->Qty = 3;
    n->set_eleID(c2->ele_ID, 2);
    n->set_eleID(c3->ele_ID, 3);
    buffer& b = *buffer_At(n->ele_ID);
    b.thre_T = QStringLiteral("5");
    // Set on the first buffer only. Finding it in the clones later shows that confirm writes the
    // dialog's rules to them as well as the visible fields.
    b.actOnInputStr = QStringLiteral("in = 1");
    auto* d = openDialog<ui::init_buf>(*n, 4);
    ASSERT_NE(d, nullptr);
    // A Default buffer shows its stored threshold in the disabled box.
    EXPECT_EQ(d->Text1->text(), QStringLiteral("5"));
    EXPECT_FALSE(d->Text1->isEnabled());
    // The button's colour tells that a rule is stored behind it.
    EXPECT_EQ(d->Command1->backColor(), ui::kRuleSet);
    // The list index picks the mode: 0 is Default and 2 is Max. Leaving Default enables the
    // threshold box and its button at once, before anything is confirmed.
    pick(d->Combo1, 2);
    EXPECT_TRUE(d->Text1->isEnabled());
    EXPECT_TRUE(d->Command5->isEnabled());
    d->Text1->setText(QStringLiteral("uniform(1,3)"));
    d->Text2->setText(QStringLiteral("12"));
    click(d->Command3);
    settle();
    for (const ModelPtr& x : {n, c2, c3}) {
        const buffer& y = *buffer_At(x->ele_ID);
        EXPECT_EQ(y.bf_Type, BufferMode::Max);
        EXPECT_EQ(y.thre_T, QStringLiteral("uniform(1,3)"));
        EXPECT_EQ(y.num_limit, 12);
        EXPECT_EQ(y.actOnInputStr, QStringLiteral("in = 1"));
    }
    // Default empties the threshold; cancel keeps what was stored.
    auto* e = openDialog<ui::init_buf>(*n, 4);
    ASSERT_NE(e, nullptr);
    // Empties only the box in the dialog. The buffer keeps "uniform(1,3)" because the edit is
    // cancelled.
    pick(e->Combo1, 0);
    EXPECT_TRUE(e->Text1->text().isEmpty());
    // Changes the dialog's own copy of the rule, as an edit would, so the cancel has a rule to
    // discard besides the threshold.
    e->actOnOutputStr = QStringLiteral("out = 1");
    click(e->Command2);
    settle();
    EXPECT_EQ(b.thre_T, QStringLiteral("uniform(1,3)"));
    EXPECT_TRUE(b.actOnOutputStr.isEmpty());
}

// ---- part source ----

TEST_F(SourceDialogs, ANewPartSourceIsActiveAndScheduledAtItsFirstArrival)
{
    ModelPtr n = node(QStringLiteral("P1"), CreateKind::Part);
    auto* d = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("MM_Model_P1"));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Active"));
    // "Unlimited" is the text for a stored maximum of 0, as the check after the confirm shows. A
    // typed 0 is refused, so the word is the way to ask for no limit.
    EXPECT_EQ(d->Text4->text(), QStringLiteral("Unlimited"));
    click(d->Command1);
    settle();
    ASSERT_GT(n->ele_ID, 0);
    const Part& p = *part_At(n->ele_ID);
    EXPECT_EQ(p.prt_Type, 1);
    EXPECT_EQ(p.p_ID, n->ele_ID);
    EXPECT_EQ(p.cre_ID, n->ele_ID);
    EXPECT_EQ(p.name, QStringLiteral("MM_Model_P1"));
    EXPECT_TRUE(p.interval.isEmpty());
    EXPECT_EQ(p.element_Name, QStringLiteral("1"));
    EXPECT_EQ(p.Max_num, 0);
    EXPECT_EQ(p.first_Arrival, 0.0f);
    // The middle value is the arrival time. Confirm puts the same arrival into the current event
    // list and the initial one, since the clock has not moved.
    const std::vector<ListedEvent> arrival{{1, 0.0f, 1}};
    EXPECT_EQ(eventsOf(event_List, EventClass::PartSource, n->ele_ID), arrival);
    EXPECT_EQ(eventsOf(event_initList, EventClass::PartSource, n->ele_ID), arrival);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 9);
}

TEST_F(SourceDialogs, ThePartSourceChecks)
{
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Part);
    auto* d = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(d, nullptr);
    // The number ending an interval message tells which test failed: 1 a second opening bracket, 2
    // a second closing one, 3 more than two arguments, 6 a closing bracket without an opening one,
    // 7 an opening one never closed. The rows for the other fields leave the interval empty, which
    // is accepted, so that their own check is reached. "0.4" is refused as a maximum because it
    // rounds to 0.
    const struct {
        const char* interval;
        const char* maximum;
        const char* first;
        QString message;
    } cases[] = {
        {"f((a))", "1", "0", QStringLiteral("到达时间间隔表达式f((a))非法, 请核查 f_ID＝！1")},
        {"f(a))", "1", "0", QStringLiteral("到达时间间隔表达式f(a))非法, 请核查 f_ID＝！2")},
        {"f(a,b,c)", "1", "0", QStringLiteral("到达时间间隔表达式f(a,b,c)非法, 请核查 f_ID＝！3")},
        {"a)", "1", "0", QStringLiteral("到达时间间隔表达式a)非法, 请核查 f_ID＝！6")},
        {"f(a", "1", "0", QStringLiteral("到达时间间隔表达式f(a非法, 请核查 f_ID＝！7")},
        {"", "many", "0", QStringLiteral("最大可用量，非法必须是数字, 请核查！")},
        {"", "0", "0", QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！")},
        {"", "-5", "0", QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！")},
        {"", "0.4", "0", QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！")},
        {"", "1", "soon", QStringLiteral("初始到达时刻，非法必须是数字, 请核查！")},
    };
    for (const auto& c : cases) {
        d->Text3->setText(QLatin1String(c.interval));
        d->Text4->setText(QLatin1String(c.maximum));
        d->Text2->setText(QLatin1String(c.first));
        expectMessage(c.message);
        click(d->Command1);
    }
    // The element still has the interval it was created with, so none of the refused confirms
    // wrote a part of its fields.
    EXPECT_EQ(part_At(n->ele_ID)->interval, QStringLiteral("1"));
    // The word is accepted in any case and stored as 0. Numbers round half to even, so 2.5 gives 2
    // and 3.5 gives 4.
    const struct {
        const char* maximum;
        int32_t stored;
    } stored[] = {{"unlimited", 0}, {"UNLIMITED", 0}, {"2.5", 2}, {"3.5", 4}};
    for (const auto& s : stored) {
        // The first pass goes on with the dialog that the refused values left open. Its confirm
        // closes it, so later passes open a new one.
        auto* e = ui::ElementDialog::open_At(3) ? d : openDialog<ui::init_prt>(*n, 3);
        ASSERT_NE(e, nullptr);
        // Two arguments are the most the interval check lets through; "f(a,b,c)" above fails with
        // 3.
        e->Text3->setText(QStringLiteral("f(a,b)"));
        e->Text4->setText(QLatin1String(s.maximum));
        e->Text2->setText(QStringLiteral("-2"));
        click(e->Command1);
        settle();
        EXPECT_EQ(part_At(n->ele_ID)->Max_num, s.stored) << s.maximum;
        // The confirm has closed this dialog, so the pointer must not be used again.
        d = nullptr;
    }
    // A negative first arrival is scheduled at that time.
    EXPECT_EQ(eventsOf(event_List, EventClass::PartSource, n->ele_ID), (std::vector<ListedEvent>{{1, -2.0f, 1}}));
}

TEST_F(SourceDialogs, APassiveSourceKeepsItsValuesAndLosesItsArrivals)
{
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Part);
    Part& p = *part_At(n->ele_ID);
    // Values unlike the defaults, written straight to the element, so that a confirm which reset
    // any of them would show.
    p.interval = QStringLiteral("exp(5)");
    p.element_Name = QStringLiteral("3");
    p.Max_num = 40;
    p.first_Arrival = 7.0f;
    // Changing an Active source to Passive takes its arrivals out of both lists.
    auto* d = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(d, nullptr);
    // Index 1 is Passive and is stored as type 2; index 0 is Active, stored as type 1. The pick
    // only hides the arrival fields, and the events go when the change is confirmed.
    pick(d->Combo1, 1);
    EXPECT_TRUE(d->Text3->isHidden());
    EXPECT_TRUE(d->valueLabels[0]->isHidden());
    click(d->Command1);
    settle();
    EXPECT_EQ(p.prt_Type, 2);
    // Both lists have to lose the arrivals. One left in the initial list would still be there for
    // a source that should have none.
    EXPECT_TRUE(eventsOf(event_List, EventClass::PartSource, n->ele_ID).empty());
    EXPECT_TRUE(eventsOf(event_initList, EventClass::PartSource, n->ele_ID).empty());
    // A Passive source opened and confirmed keeps its stored values and schedules nothing.
    auto* e = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Text3->isHidden());
    click(e->Command1);
    settle();
    EXPECT_EQ(p.interval, QStringLiteral("exp(5)"));
    EXPECT_EQ(p.element_Name, QStringLiteral("3"));
    EXPECT_EQ(p.Max_num, 40);
    EXPECT_EQ(p.first_Arrival, 7.0f);
    EXPECT_TRUE(eventsOf(event_List, EventClass::PartSource, n->ele_ID).empty());
    // Active again: one arrival at the first arrival, in each list.
    auto* f = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(f, nullptr);
    pick(f->Combo1, 0);
    click(f->Command1);
    settle();
    // The arrival is at 7 because the first arrival time outlived both Passive confirms.
    const std::vector<ListedEvent> arrival{{1, 7.0f, 1}};
    EXPECT_EQ(eventsOf(event_List, EventClass::PartSource, n->ele_ID), arrival);
    EXPECT_EQ(eventsOf(event_initList, EventClass::PartSource, n->ele_ID), arrival);
}

TEST_F(SourceDialogs, AnActiveSourceConfirmedDuringAPausedRunArrivesAtTheClock)
{
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Part);
    ModelPtr fresh = node(QStringLiteral("P2"), CreateKind::Part);
    // The clock is past the first arrival of 10 entered below. The current list cannot take an
    // event in the past, so it gets 30, the later of the two times, while the initial list keeps
    // 10 for a run from the beginning.
    simu_Clock = 30.0f;
    // The existing source and the new one take different ways through confirm, one replacing its
    // arrival and the other creating its element, and must end with the same times.
    for (const ModelPtr& x : {n, fresh}) {
        auto* d = openDialog<ui::init_prt>(*x, 3);
        ASSERT_NE(d, nullptr);
        d->Text2->setText(QStringLiteral("10"));
        click(d->Command1);
        settle();
        EXPECT_EQ(eventsOf(event_List, EventClass::PartSource, x->ele_ID), (std::vector<ListedEvent>{{1, 30.0f, 1}}));
        EXPECT_EQ(eventsOf(event_initList, EventClass::PartSource, x->ele_ID), (std::vector<ListedEvent>{{1, 10.0f, 1}}));
    }
}

TEST_F(SourceDialogs, CancelKeepsTheRulesAndANewNodeShowsNoneOfThePrevious)
{
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Part);
    Part& p = *part_At(n->ele_ID);
    p.pushStr = QStringLiteral("push_to = array(\"ship\")");
    auto* d = openDialog<ui::init_prt>(*n, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pushStr, p.pushStr);
    EXPECT_EQ(d->Command5->backColor(), ui::kRuleSet);
    // Changes the dialog's copy only; the element's rule must be untouched after the cancel.
    d->pushStr = QStringLiteral("changed");
    click(d->Command2);
    settle();
    EXPECT_EQ(p.pushStr, QStringLiteral("push_to = array(\"ship\")"));
    // Opened straight after a source that has a rule, so text or a button colour carried over from
    // that dialog would show here.
    ModelPtr fresh = node(QStringLiteral("P2"), CreateKind::Part);
    auto* e = openDialog<ui::init_prt>(*fresh, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->pushStr.isEmpty());
    EXPECT_EQ(e->Command5->backColor(), ui::kButtonFace);
}

// ---- fluid source ----

TEST_F(SourceDialogs, ANewFluidIsActiveBlueAndItsOwnMixture)
{
    ModelPtr n = node(QStringLiteral("Water"), CreateKind::Fluid);
    auto* d = openDialog<ui::init_fluid>(*n, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("Water"));
    EXPECT_FALSE(d->Text1->isEnabled());
    EXPECT_TRUE(d->Text2->isHidden());
    EXPECT_TRUE(d->Command4->isHidden());
    click(d->Command1);
    settle();
    ASSERT_GT(n->ele_ID, 0);
    const fluid& f = *fluid_At(n->ele_ID);
    EXPECT_EQ(f.prt_Type, 1);
    EXPECT_EQ(f.p_ID, n->ele_ID);
    // An unmixed fluid is its own first component, so the entry holds the number of the element
    // just created.
    EXPECT_EQ(f.get_mixFluidID(1), n->ele_ID);
    // Blue: these colours keep red in the lowest byte and blue in the third.
    EXPECT_EQ(f.drawColor, 0x00FF0000);
    EXPECT_EQ(f.Max_num, 0.0);
    EXPECT_EQ(f.first_Arrival, 0.0f);
    EXPECT_EQ(f.name, QStringLiteral("Water"));
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 16);
}

TEST_F(SourceDialogs, TheFluidChecksAndItsColour)
{
    ModelPtr n = withElement(QStringLiteral("Oil"), CreateKind::Fluid);
    fluid& f = *fluid_At(n->ele_ID);
    // Green rather than the default blue, so the next check shows that the dialog took its colour
    // from the element.
    f.drawColor = 0x0000FF00;
    auto* d = openDialog<ui::init_fluid>(*n, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fluidColor, 0x0000FF00);
    // The bracket numbers mean the same as for the part source. "(a)(b)" fails with 1 although its
    // pairs are closed, as a second opening bracket is enough, and "a))" gives 2, so the second
    // closing bracket is reported before the missing opening one. " -0.5 " appears in its message
    // without the blanks.
    const struct {
        const char* rate;
        const char* maximum;
        QString message;
    } cases[] = {
        {"(a)(b)", "1", QStringLiteral("到达速率表达式(a)(b)非法, 请核查 f_ID＝！1")},
        {"a))", "1", QStringLiteral("到达速率表达式a))非法, 请核查 f_ID＝！2")},
        {"", "lots", QStringLiteral("最大可用量非法，必须是数字, 请核查！")},
        {"", "-5", QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！")},
        // A rate typed as a number below 0; an expression is left to the run.
        {"-10", "1", QStringLiteral("到达速率为-10，到达速率须为不小于0的数，请核查！")},
        {" -0.5 ", "1", QStringLiteral("到达速率为-0.5，到达速率须为不小于0的数，请核查！")},
    };
    for (const auto& c : cases) {
        d->Text3->setText(QLatin1String(c.rate));
        d->Text4->setText(QLatin1String(c.maximum));
        expectMessage(c.message);
        click(d->Command1);
    }
    // A cancelled colour dialog keeps the colour; a chosen one goes in on confirm.
    test::desktop().expectColor(std::nullopt);
    d->Toolbar2->actions().front()->trigger();
    EXPECT_EQ(d->fluidColor, 0x0000FF00);
    // The chosen colour stays in the dialog until the confirm below writes it to the fluid.
    test::desktop().expectColor(0x000000FF);
    d->Toolbar2->actions().front()->trigger();
    d->Text3->setText(QStringLiteral("5"));
    d->Text4->setText(QStringLiteral("2.5"));
    click(d->Command1);
    settle();
    EXPECT_EQ(f.drawColor, 0x000000FF);
    // Unlike a part source's maximum, a fluid's is a quantity and is kept unrounded.
    EXPECT_EQ(f.Max_num, 2.5);
    EXPECT_EQ(f.interval, QStringLiteral("5"));
}

TEST_F(SourceDialogs, APassiveFluidKeepsItsRateFirstArrivalAndMaximum)
{
    ModelPtr n = withElement(QStringLiteral("Oil"), CreateKind::Fluid);
    fluid& f = *fluid_At(n->ele_ID);
    f.prt_Type = 1;
    f.interval = QStringLiteral("4");
    f.Max_num = 100;
    f.first_Arrival = 3.0f;
    f.actOnExit = QStringLiteral("gone = 1");
    auto* d = openDialog<ui::init_fluid>(*n, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text4->text(), QStringLiteral("100"));
    pick(d->Combo1, 1);
    EXPECT_TRUE(d->Command5->isHidden());
    // Typed into the box after the change to Passive. Confirm must ignore it, so the stored rate
    // stays "4" and not "99".
    d->Text3->setText(QStringLiteral("99"));
    click(d->Command1);
    settle();
    EXPECT_EQ(f.prt_Type, 2);
    EXPECT_EQ(f.interval, QStringLiteral("4"));
    EXPECT_EQ(f.Max_num, 100.0);
    EXPECT_EQ(f.first_Arrival, 3.0f);
    // The action on exit has no button; it goes through unchanged.
    EXPECT_EQ(f.actOnExit, QStringLiteral("gone = 1"));
    auto* e = openDialog<ui::init_fluid>(*n, 5);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Command3->isHidden());
    EXPECT_TRUE(e->Text3->isHidden());
    // The hidden controls come back with the pick alone, so a Passive fluid can be made Active
    // without reopening the dialog.
    pick(e->Combo1, 0);
    EXPECT_FALSE(e->Command3->isHidden());
    EXPECT_FALSE(e->Command5->isHidden());
    click(e->Command2);
}

}  // namespace
