// The pipe, tank and processor dialog: its fields by kind, the fluid lists by fluid id, the
// rated-flow check, confirm creating or writing the element, and the level alarms of tanks and
// processors.
#include "DialogTestSupport.h"

#include "engine/model/TreeMirror.h"
#include "ui/dialogs/init_pipe.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using ui::init_pipe;

namespace {

using PipeDialog = DialogTest;
// Used both to open the dialogs and in the ElementDialog::open_At lookup that tells whether a
// refused dialog is still open, so both must name the same slot.
constexpr int kPipeSlot = 6;

// A fluid source under the model node; its name as given.
int fluidNamed(const QString& node, const QString& name)
{
    // The name goes on the fluid element, not on the node, so two nodes with different names can
    // carry fluids of the same name. The id returned is what a pipe's initial_Fluid holds.
    ModelPtr n = withElement(node, CreateKind::Fluid);
    fluid_At(n->ele_ID)->name = name;
    return n->ele_ID;
}

TEST_F(PipeDialog, EachKindShowsItsFieldsAndCaption)
{
    const struct {
        int kind;
        const char* caption;
        const char* capacityLabel;
        bool flow, initial, minimum, alarms;
    } kinds[] = {
        {CreateKind::Pipe, "管道初始化：", "管道容量", true, false, false, false},
        {CreateKind::Tank, "储罐初始化：", "储罐容量", false, true, false, true},
        {CreateKind::Processor, "反应器初始化：", "反应器容量", true, true, true, true},
    };
    for (const auto& k : kinds) {
        // node() gives a node without an element, so ele_ID is 0 until the dialog is confirmed;
        // withElement(), used in other tests, gives one that already has its element.
        ModelPtr n = node(QStringLiteral("E%1").arg(k.kind), k.kind);
        auto* d = openDialog<init_pipe>(*n, kPipeSlot);
        ASSERT_NE(d, nullptr) << k.kind;
        EXPECT_EQ(d->caption(), QString::fromUtf8(k.caption) + n->name) << k.kind;
        EXPECT_EQ(d->Label3->text(), QString::fromUtf8(k.capacityLabel));
        // isHidden() rather than isVisible(): a box on a tab page that is not in front is not
        // visible, though the dialog never hid it.
        EXPECT_EQ(!d->Text1->isHidden(), k.flow) << k.kind;
        EXPECT_EQ(!d->Text8->isHidden(), k.initial) << k.kind;
        EXPECT_EQ(!d->Text4->isHidden(), k.minimum) << k.kind;
        EXPECT_EQ(d->SSTab1->isTabVisible(3), k.alarms) << k.kind;
        EXPECT_FALSE(d->Combo5->isEnabled());
        // The list index is the kind's distance from Pipe, so the kinds must keep consecutive
        // numbers in the list's order.
        EXPECT_EQ(d->Combo5->currentIndex(), k.kind - CreateKind::Pipe);
        // Command2 leaves without creating anything, so the node still has no element, and the
        // slot is given up for the next kind.
        click(d->Command2);
        settle();
        EXPECT_EQ(n->ele_ID, 0);
    }
}

TEST_F(PipeDialog, ANewTankConfirmedAsItOpensGetsTheInitialTexts)
{
    ModelPtr n = node(QStringLiteral("T1"), CreateKind::Tank);
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    // The script texts are members of the dialog and are set directly here. Confirming copies the
    // plain text into the new element, while the RTF of this script is expected to stay empty.
    d->pullStr = QStringLiteral("flow_from = array(\"x\")");
    d->pullStr_RTF = QStringLiteral("{\\rtf1 x}");
    click(d->Command1);
    settle();
    ASSERT_GT(n->ele_ID, 0);
    const kova::pipe& p = *pipe_At(n->ele_ID);
    EXPECT_EQ(p.mac_ID, n->ele_ID);
    EXPECT_EQ(p.mac_typeID, 2);
    // The field names do not tell their use: input_NumStr keeps the capacity box (Text3), ct the
    // flow box (Text1) and newPrt_Name the initial volume (Text8). A tank gets its ct of 10
    // although its flow box is hidden.
    EXPECT_EQ(p.input_NumStr, QStringLiteral("1000"));
    EXPECT_EQ(p.ct, QStringLiteral("10"));
    EXPECT_EQ(p.newPrt_Name, QStringLiteral("0"));
    EXPECT_EQ(p.output_NumStr, QStringLiteral("0"));
    EXPECT_EQ(p.initial_Fluid, 0);
    EXPECT_TRUE(p.setup_CT.isEmpty());
    EXPECT_EQ(p.pullStr, QStringLiteral("flow_from = array(\"x\")"));
    EXPECT_TRUE(p.pullStr_RTF.isEmpty());
    // Creating the element must also fill its entry in all_inPipe, which is indexed by element id.
    EXPECT_NE(all_inPipe[size_t(n->ele_ID)], nullptr);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 18);
}

TEST_F(PipeDialog, FluidListsOfferEveryFluidInUseAndGiveBackItsId)
{
    // The names are chosen to defeat a lookup by name: "Water" occurs twice, and "none" differs
    // from the fixed first row "None" only in case.
    const int water = fluidNamed(QStringLiteral("F1"), QStringLiteral("Water"));
    const int none = fluidNamed(QStringLiteral("F2"), QStringLiteral("none"));
    const int twin = fluidNamed(QStringLiteral("F3"), QStringLiteral("Water"));
    // The fluid handed out last is not the highest in use.
    n_Fluid = water;
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Pipe);
    kova::pipe& p = *pipe_At(n->ele_ID);
    // Set before the dialog opens, because the dialog picks its list row from the element at that
    // moment. The twin is the second "Water", so a match by name could land on the first.
    p.initial_Fluid = twin;
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    QStringList expected{QStringLiteral("None")};
    for (int id : fluids_InUse())
        expected << fluid_At(id)->name;
    EXPECT_EQ(rows(d->Combo1), expected);
    EXPECT_TRUE(rows(d->Combo1).contains(QStringLiteral("none")));
    // The row carries the fluid's id as its data, which is how confirming gives back the twin and
    // not its namesake.
    EXPECT_EQ(d->Combo1->currentData().toInt(), twin);
    click(d->Command1);
    settle();
    EXPECT_EQ(p.initial_Fluid, twin);
    EXPECT_EQ(p.input_Type, 0);
    // "None" is no fluid, whatever fluid is named so.
    auto* e = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(e, nullptr);
    pick(e->Combo1, 0);
    click(e->Command1);
    settle();
    EXPECT_EQ(p.initial_Fluid, 0);
    // Guards the check above: the fluid called "none" has an id other than 0, so a stored 0 can
    // only mean that no fluid was chosen.
    EXPECT_NE(none, 0);
}

TEST_F(PipeDialog, TheRatedFlowCheckRefusesWithItsCodeForEveryKind)
{
    // A tank hides the flow box, yet its text is still checked when the dialog is confirmed.
    ModelPtr n = withElement(QStringLiteral("T1"), CreateKind::Tank);
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    const struct {
        const char* text;
        int code;
    } cases[] = {{"(a)+(b)", 1}, {"f(a,b,c)", 3}, {"a)", 6}, {"(a", 7}};
    // The same dialog serves all four cases, since a refusal leaves it open. The message is
    // announced before the click that raises it, and its last character is the code of the
    // refusal.
    for (const auto& c : cases) {
        d->Text1->setText(QLatin1String(c.text));
        expectMessage(QStringLiteral("管道流速 表达式") + QLatin1String(c.text) + QStringLiteral("非法, 请核查 f_ID＝！")
                      + QString::number(c.code));
        click(d->Command1);
    }
    EXPECT_EQ(pipe_At(n->ele_ID)->ct, QStringLiteral("10"));
    // Two arguments pass where the three of f(a,b,c) were refused with code 3. This confirm then
    // stores the other boxes too, with lists->Text2 going to setup_CT.
    d->Text1->setText(QStringLiteral("f(a,b)"));
    d->Text3->setText(QStringLiteral("500"));
    d->lists->Text2->setText(QStringLiteral("4"));
    d->actOnInputStr_RTF = QStringLiteral("{\\rtf1 i}");
    click(d->Command1);
    settle();
    const kova::pipe& p = *pipe_At(n->ele_ID);
    EXPECT_EQ(p.ct, QStringLiteral("f(a,b)"));
    EXPECT_EQ(p.input_NumStr, QStringLiteral("500"));
    EXPECT_EQ(p.setup_CT, QStringLiteral("4"));
    EXPECT_EQ(p.actOnInputStr_RTF, QStringLiteral("{\\rtf1 i}"));
}

// A capacity, rated flow or initial volume typed as a number that is no value is refused with the
// words the run uses; 0 is a rate and an initial volume, an expression is left to the run.
TEST_F(PipeDialog, ValuesTypedAsNumbersThatAreNoValueAreRefused)
{
    // The order matters: the value is cast to an index into before[] below, so Capacity, Flow and
    // Initial must stay in step with input_NumStr, ct and newPrt_Name.
    enum class Box { Capacity, Flow, Initial };
    const struct {
        int kind;
        Box box;
        const char* typed;
        const char* message;  // empty: stored
    } cases[] = {
        {CreateKind::Pipe, Box::Capacity, "-5", "管道容量为-5，容量须为大于0的数，请核查！"},
        {CreateKind::Pipe, Box::Capacity, "0", "管道容量为0，容量须为大于0的数，请核查！"},
        {CreateKind::Pipe, Box::Flow, "-4", "管道额定流速为-4，流速须为不小于0的数，请核查！"},
        {CreateKind::Pipe, Box::Flow, "0", ""},
        {CreateKind::Tank, Box::Capacity, "-5", "储罐容量为-5，容量须为大于0的数，请核查！"},
        {CreateKind::Tank, Box::Capacity, "abc", ""},
        {CreateKind::Tank, Box::Initial, "-50", "初始容量为-50，初始容量须为不小于0的数，请核查！"},
        {CreateKind::Tank, Box::Initial, "0", ""},
        {CreateKind::Processor, Box::Capacity, " -1 ", "反应器容量为-1，容量须为大于0的数，请核查！"},
        {CreateKind::Processor, Box::Flow, "-2", "反应时间为-2，反应时间须为不小于0的数，请核查！"},
        {CreateKind::Processor, Box::Initial, "a - 5", ""},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ModelPtr n = withElement(QStringLiteral("E%1").arg(++made), c.kind);
        kova::pipe& p = *pipe_At(n->ele_ID);
        // Copies, not references, because the element itself is written when a value is accepted.
        const QString before[] = {p.input_NumStr, p.ct, p.newPrt_Name};
        auto* d = openDialog<init_pipe>(*n, kPipeSlot);
        ASSERT_NE(d, nullptr);
        QLineEdit* box = c.box == Box::Capacity ? d->Text3 : c.box == Box::Flow ? d->Text1 : d->Text8;
        box->setText(QString::fromUtf8(c.typed));
        const bool refused = *c.message != '\0';
        if (refused)
            expectMessage(QString::fromUtf8(c.message));
        click(d->Command1);
        settle();
        const QString stored = c.box == Box::Capacity ? p.input_NumStr : c.box == Box::Flow ? p.ct : p.newPrt_Name;
        // A refused value leaves the field as it was; an accepted one is stored exactly as typed,
        // so "a - 5" stays an expression. The " -1 " case is refused with a message that shows the
        // number without its spaces.
        EXPECT_EQ(stored, refused ? before[static_cast<int>(c.box)] : QString::fromUtf8(c.typed));
        // Only the address of d is compared, so the check does not depend on the dialog still
        // existing after an accepted value.
        EXPECT_EQ(ui::ElementDialog::open_At(kPipeSlot) == d, refused) << "a refusal keeps the dialog open";
        // A refused dialog must be closed by hand, or it would still hold the slot when the next
        // case opens its own.
        if (refused)
            click(d->Command2);
        settle();
    }
}

TEST_F(PipeDialog, AnInstanceRecordsItsElementInItsGroupHead)
{
    ModelPtr head = withElement(QStringLiteral("Head"), CreateKind::Pipe);
    ModelPtr n = node(QStringLiteral("P3"), CreateKind::Pipe);
    // N is the instance's number in its group and instance_Father the full name of the head.
    // Confirming writes the new element id, as text, into the head's entry 3 and leaves the
    // instance's own entry 1 at "0".
    n->N = 3;
    n->instance_Father = head->fullName();
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    click(d->Command1);
    settle();
    ASSERT_GT(n->ele_ID, 0);
    EXPECT_EQ(pipe_At(n->ele_ID)->N, 3);
    EXPECT_EQ(head->get_eleID(3), QString::number(n->ele_ID));
    EXPECT_EQ(n->get_eleID(1), QStringLiteral("0"));
}

TEST_F(PipeDialog, LevelAlarmsAreCheckedAgainstTheCapacityBox)
{
    ModelPtr n = withElement(QStringLiteral("T1"), CreateKind::Tank);
    kova::pipe& p = *pipe_At(n->ele_ID);
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    d->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(rows(d->Combo10), QStringList{QStringLiteral("None")});
    const QString warning = QStringLiteral("Warning Level 应大于0 少于 储罐或管道容量！");
    // The level must lie strictly between 0 and the capacity: 0 and -5 are too low, 1000 is not
    // below it, and a bare variable name does not count as a number. "250 + MM_Model_v" passes
    // further down, as it begins with a usable number, and is stored whole.
    for (const char* level : {"0", "-5", "1000", "MM_Model_v"}) {
        d->Text9->setText(QLatin1String(level));
        expectMessage(warning);
        click(d->Command20);
    }
    EXPECT_EQ(p.num_Rising, 0);
    d->Text9->setText(QStringLiteral("250 + MM_Model_v"));
    d->risingActStr = QStringLiteral("alarm = 1");
    click(d->Command20);
    ASSERT_EQ(p.num_Rising, 1);
    EXPECT_EQ(p.get_risingLevelStr(1), QStringLiteral("250 + MM_Model_v"));
    EXPECT_EQ(p.get_risingActionStr(1), QStringLiteral("alarm = 1"));
    // A successful add empties both the level and the action, so the next alarm does not inherit
    // them.
    EXPECT_TRUE(d->Text9->text().isEmpty());
    EXPECT_TRUE(d->risingActStr.isEmpty());
    // The next add without input is refused: its level reads 0.
    expectMessage(warning);
    click(d->Command20);
    // The capacity is the box's, as typed now.
    d->Text3->setText(QStringLiteral("abc"));
    d->Text10->setText(QStringLiteral("5"));
    // A level of 5 would fit an ordinary capacity, but "abc" gives none to stay below. The box
    // counts even though it was never confirmed into the element. The falling list shares the
    // rising list's warning.
    expectMessage(warning);
    click(d->Command25);
    EXPECT_EQ(p.num_Falling, 0);
}

TEST_F(PipeDialog, LevelAlarmsAreModifiedAndDeletedByTheSelectedEntry)
{
    ModelPtr n = withElement(QStringLiteral("P1"), CreateKind::Processor);
    kova::pipe& p = *pipe_At(n->ele_ID);
    // The alarms are written straight into the element before the dialog opens: levels 100, 200
    // and 300 with actions a1, a2 and a3. Entries count from 1, while the list's rows count from
    // 0.
    for (int k = 1; k <= 3; ++k) {
        p.set_fallingLevelStr(k, QString::number(100 * k));
        p.set_fallingActionStr(k, QStringLiteral("a%1").arg(k));
    }
    p.num_Falling = 3;
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    d->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(d->Text10->text(), QStringLiteral("100"));
    EXPECT_EQ(d->fallingActStr, QStringLiteral("a1"));
    // Row 1 is alarm 2, the number the message names.
    pick(d->Combo11, 1);
    d->Text10->setText(QStringLiteral("222"));
    expectMessage("第2条Falling up 警告信息修改完成！");
    click(d->Command24);
    EXPECT_EQ(p.get_fallingLevelStr(2), QStringLiteral("222"));
    // Deleting alarm 2 moves alarm 3 into its place: 300 and a3 become entry 2, the rows are
    // numbered afresh, and row 1 stays selected, now showing a3.
    click(d->Command23);
    ASSERT_EQ(p.num_Falling, 2);
    EXPECT_EQ(p.get_fallingLevelStr(2), QStringLiteral("300"));
    EXPECT_EQ(rows(d->Combo11), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(d->Combo11->currentIndex(), 1);
    EXPECT_EQ(d->fallingActStr, QStringLiteral("a3"));
    // Typed over: no entry is selected, and modify and delete do nothing.
    d->Combo11->setEditText(QStringLiteral("x"));
    d->Text10->setText(QStringLiteral("50"));
    click(d->Command24);
    click(d->Command23);
    EXPECT_EQ(p.num_Falling, 2);
    EXPECT_EQ(p.get_fallingLevelStr(1), QStringLiteral("100"));
    pick(d->Combo11, 0);
    click(d->Command23);
    pick(d->Combo11, 0);
    click(d->Command23);
    EXPECT_EQ(p.num_Falling, 0);
    // After the last delete the list is truly empty, whereas a dialog opened on an element without
    // alarms shows a "None" row.
    EXPECT_EQ(d->Combo11->count(), 0);
    EXPECT_TRUE(d->Text10->text().isEmpty());
    // A full list refuses the 51st alarm.
    p.num_Rising = 50;
    // Raising the count alone is enough: the refusal goes by num_Rising, not by what the entries
    // hold.
    d->Text9->setText(QStringLiteral("10"));
    expectMessage("报警列表已达上限50条，不能再增加，请核查！");
    click(d->Command20);
    EXPECT_EQ(p.num_Rising, 50);
}

TEST_F(PipeDialog, AlarmsOfANewElementAreRefused)
{
    // Alarms are kept in the pipe element, and this node has none yet, so there is nowhere to
    // store one until the general data is confirmed.
    ModelPtr n = node(QStringLiteral("T1"), CreateKind::Tank);
    auto* d = openDialog<init_pipe>(*n, kPipeSlot);
    ASSERT_NE(d, nullptr);
    d->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(rows(d->Combo10), QStringList{QStringLiteral("None")});
    EXPECT_EQ(rows(d->Combo11), QStringList{QStringLiteral("None")});
    d->Text9->setText(QStringLiteral("10"));
    expectMessage("首先需要定义Pipe/储罐/反应器的general基本信息！");
    click(d->Command20);
    // Command21 answers with other words than the add button does; Command22 is clicked without a
    // message being announced for it.
    expectMessage("首先需要定义管道/储罐/处理器 基本信息！");
    click(d->Command21);
    click(d->Command22);
    // The alarm buttons are the editor's rules 11 and 12 of owner 501.
    ui::RuleOwner* owner = ui::rule_Owner(501);
    ASSERT_EQ(owner, d);
    // The rule texts are pointers to the dialog's own members, so an edit through them changes the
    // dialog's pending text, not the element.
    EXPECT_EQ(owner->rule_Text(11).plain, &d->risingActStr);
    EXPECT_EQ(owner->rule_Text(12).rtf, &d->fallingActStr_RTF);
}

}  // namespace
