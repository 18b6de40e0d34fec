// The machine dialog through the window: opened by the model tree's double click, its fields
// from the machine, its checks, confirm storing (and creating a machine with its start event),
// exit storing nothing, and the labour requirements acting on the selected line.
#include "DialogTestSupport.h"

#include "engine/handling/Labor.h"
#include "engine/model/TreeMirror.h"
#include "ui/dialogs/init_machine.h"
#include "ui/editor.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTabWidget>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using ui::init_machine;

namespace {

using MachineDialog = DialogTest;
// Index of the machine dialog in the table of open dialogs. While the dialog is open, open_At(2)
// returns it and frm_OpenID[2] is 100; after it closes they are null and 0.
constexpr int kMachineSlot = 2;

// A machine node with its element, as the palette makes it.
ModelPtr machineNode(const QString& name)
{
    ModelPtr n;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns a ModelPtr. A failed creation is recorded and the test goes on
    // with whatever n holds.
    EXPECT_TRUE(create_Node(*model_MainNode, name, CreateKind::Machine, 0, {}, n));
    // This step gives the node its ele_ID, so callers can look the machine up with machine_At.
    // Tests of a new machine use node() instead, which leaves ele_ID at 0.
    EXPECT_TRUE(create_DefaultEle(n));
    return n;
}
ModelPtr bufferNode(const QString& name)
{
    ModelPtr n;
    EXPECT_TRUE(create_Node(*model_MainNode, name, CreateKind::Buffer, 0, {}, n));
    // With its element the buffer can serve as a labour work place; a bare buffer node is refused
    // there.
    EXPECT_TRUE(create_DefaultEle(n));
    return n;
}
// A labour crew of units under the model node.
ModelPtr crewNode(const QString& name, int units)
{
    ModelPtr n;
    EXPECT_TRUE(create_Node(*model_MainNode, name, CreateKind::Labor, 0, {}, n));
    LaborSettings s;
    // The settings hold the number as text. It is the pool that a requirement's quantity is
    // checked against: with 4 units, 4 is accepted and 5 refused.
    s.units = QString::number(units);
    EXPECT_TRUE(create_LaborGroup(*n, s));
    return n;
}

TEST_F(MachineDialog, OpensFromTheTreeWithTheDefaultsOfANewMachine)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    // An ele_ID of 0 marks a node without an element. It is the precondition of this test: the
    // dialog then shows defaults instead of stored fields, and confirm has to create the machine.
    ASSERT_EQ(n->ele_ID, 0);
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kova::frmMDI::frm_OpenID[kMachineSlot], 100);
    EXPECT_EQ(d->caption(), QStringLiteral("机器初始化：MM_Model_M1"));
    EXPECT_EQ(d->dlg_Node, n);
    // The node under edit is a global that opening the dialog sets and closing it clears, as the
    // layout window is hidden on opening and shown again on closing.
    EXPECT_EQ(cur_EditNode, n);
    EXPECT_FALSE(window->layoutWindow()->isVisible());
    EXPECT_EQ(d->Combo5->currentText(), QStringLiteral("Production"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("1"));
    EXPECT_TRUE(d->Text3->isEnabled());
    // For Production the output quantity follows the input, so Text4 shows a fixed text and is
    // locked while Text3 can be typed in. Picking Create turns this round.
    EXPECT_EQ(d->Text4->text(), QStringLiteral("As inputs"));
    EXPECT_FALSE(d->Text4->isEnabled());
    // Labour requirements need an existing machine.
    EXPECT_FALSE(d->Combo10->isEnabled());
    EXPECT_FALSE(d->Command20->isEnabled());
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Wait"));
    EXPECT_EQ(d->Combo2->currentText(), QStringLiteral("None"));
}

TEST_F(MachineDialog, ConfirmCreatesTheMachineWithItsStartEventAndCloses)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    d->Text1->setText(QStringLiteral("5"));
    pick(d->Combo5, 3);  // Create
    // The change of type must replace "As inputs" with a number as it unlocks the field, since the
    // text of Text4 is what confirm stores in output_NumStr.
    EXPECT_EQ(d->Text4->text(), QStringLiteral("1"));
    EXPECT_TRUE(d->Text4->isEnabled());
    EXPECT_FALSE(d->Text3->isEnabled());
    d->Text4->setText(QStringLiteral("3"));
    d->Text8->setText(QStringLiteral("MM_Model_P"));
    d->actOnStartStr = QStringLiteral("x = 1");
    d->actOnStartStr_RTF = QStringLiteral("{\\rtf1 x = 1}");
    click(d->Command1);
    settle();
    // Fatal, because the lookups below use ele_ID as the index of the new machine and 0 would mean
    // that none was made.
    ASSERT_GT(n->ele_ID, 0);
    const machine* m = machine_At(n->ele_ID);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mac_ID, n->ele_ID);
    EXPECT_EQ(m->ct, QStringLiteral("5"));
    EXPECT_EQ(m->ct0, QStringLiteral("5"));
    EXPECT_EQ(m->mac_typeID, MachineType::Create);
    EXPECT_EQ(m->output_NumStr, QStringLiteral("3"));
    EXPECT_EQ(m->newPrt_Name, QStringLiteral("MM_Model_P"));
    EXPECT_EQ(m->input_Type, 1);
    EXPECT_EQ(m->output_Type, 1);
    EXPECT_EQ(m->actOnStartStr, QStringLiteral("x = 1"));
    // A new machine's rules go in as plain texts only.
    EXPECT_TRUE(m->actOnStartStr_RTF.isEmpty());
    // The machine's input buffer lies under the same index as the machine itself, so creating one
    // has to fill both tables.
    EXPECT_NE(inBuffer_At(n->ele_ID), nullptr);
    EXPECT_EQ(n->get_eleID(1), QString::number(n->ele_ID));
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(n->fullName())), 7);
    // The event's second value is its time and the third the machine type picked in the dialog.
    // With the clock at 0 the running list and the initial list receive the same event.
    const std::vector<ListedEvent> start{{1, 0.0f, MachineType::Create}};
    EXPECT_EQ(eventsOf(event_List, EventClass::Machine, n->ele_ID), start);
    EXPECT_EQ(eventsOf(event_initList, EventClass::Machine, n->ele_ID), start);
    // Closed: the slot free, no node under edit, the layout back.
    EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), nullptr);
    EXPECT_EQ(kova::frmMDI::frm_OpenID[kMachineSlot], 0);
    EXPECT_FALSE(cur_EditNode);
    EXPECT_TRUE(window->layoutWindow()->isVisible());
}

TEST_F(MachineDialog, AMachineMadeDuringAPausedRunStartsAtTheClock)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    // A clock at 50 with run_OK at 0 stands for a run that has been paused; the confirm below must
    // leave run_OK as it is.
    simu_Clock = 50.0f;
    run_OK = 0;
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    click(d->Command1);
    settle();
    ASSERT_GT(n->ele_ID, 0);
    // The two lists part here: the running list starts the machine at the present clock, 50, since
    // an event at 0 would lie in the past, while the initial list keeps time 0 whatever the clock
    // shows.
    EXPECT_EQ(eventsOf(event_List, EventClass::Machine, n->ele_ID), (std::vector<ListedEvent>{{1, 50.0f, 1}}));
    EXPECT_EQ(eventsOf(event_initList, EventClass::Machine, n->ele_ID), (std::vector<ListedEvent>{{1, 0.0f, 1}}));
    EXPECT_EQ(run_OK, 0);
}

TEST_F(MachineDialog, AnExistingMachineLoadsItsFieldsAndConfirmStoresThemInEveryInstance)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    // The reference is bound to the stored machine itself, so the same m first supplies the fields
    // the dialog loads and later shows what confirm has written.
    machine& m = *machine_At(n->ele_ID);
    m.ct = QStringLiteral("uniform(1,2)");
    m.setup_CT = QStringLiteral("7");
    m.mac_typeID = MachineType::Assembly;
    m.input_NumStr = QStringLiteral("2");
    m.newPrt_Name = QStringLiteral("MM_Model_Kit");
    m.pushStr = QStringLiteral("push_to = array(\"ship\")");
    m.pushStr_RTF = QStringLiteral("{\\rtf1 push}");
    // Two more instances of the group.
    ModelPtr c2 = machineNode(QStringLiteral("M1c2"));
    ModelPtr c3 = machineNode(QStringLiteral("M1c3"));
    // The group is put together by hand. Instance numbers start at 1, which is the node's own
    // element, so the two copies take 2 and 3 and Qty must be 3 to cover them.
    n->Qty = 3;
    n->set_eleID(c2->ele_ID, 2);
    n->set_eleID(c3->ele_ID, 3);

    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("uniform(1,2)"));
    EXPECT_EQ(d->lists->Text2->text(), QStringLiteral("7"));
    EXPECT_EQ(d->Combo5->currentText(), QStringLiteral("Assembly"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("2"));
    // A stored newPrt_Name comes back with its box ticked and its field open for typing.
    EXPECT_TRUE(d->Check2->isChecked());
    EXPECT_TRUE(d->Text8->isEnabled());
    EXPECT_EQ(d->Text8->text(), QStringLiteral("MM_Model_Kit"));
    EXPECT_EQ(d->pushStr_RTF, QStringLiteral("{\\rtf1 push}"));
    // The button's colour tells whether its rule has text: Command8 belongs to pushStr, which was
    // filled above, and Command3 to actOnInputStr, which is empty.
    EXPECT_EQ(d->Command8->backColor(), ui::kRuleSet);
    EXPECT_EQ(d->Command3->backColor(), ui::kButtonFace);
    EXPECT_TRUE(d->Combo10->isEnabled());
    // Unticking keeps the text; confirm stores it all the same.
    d->Check2->click();
    EXPECT_FALSE(d->Text8->isEnabled());
    d->Text1->setText(QStringLiteral("4"));
    click(d->Command1);
    settle();
    EXPECT_EQ(m.ct, QStringLiteral("4"));
    EXPECT_EQ(m.newPrt_Name, QStringLiteral("MM_Model_Kit"));
    // An existing machine keeps the formatted text of its rules through a confirm, unlike a newly
    // created one, which receives the plain text alone.
    EXPECT_EQ(m.pushStr_RTF, QStringLiteral("{\\rtf1 push}"));
    // The copies were made with default fields and just the first machine was set to Assembly, so
    // finding that type in them shows that confirm writes the unedited fields to the whole group
    // too, not just the changed cycle time.
    for (const ModelPtr& c : {c2, c3}) {
        EXPECT_EQ(machine_At(c->ele_ID)->ct, QStringLiteral("4"));
        EXPECT_EQ(machine_At(c->ele_ID)->mac_typeID, MachineType::Assembly);
    }
}

TEST_F(MachineDialog, ExitStoresNothing)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    d->Text1->setText(QStringLiteral("99"));
    // Rule texts are edited in copies held by the dialog, so leaving has to drop these as well as
    // what was typed in the fields. The "0" expected below is the cycle time a default machine
    // starts with.
    d->actOnInputStr = QStringLiteral("y = 2");
    click(d->Command2);
    settle();
    EXPECT_EQ(machine_At(n->ele_ID)->ct, QStringLiteral("0"));
    EXPECT_TRUE(machine_At(n->ele_ID)->actOnInputStr.isEmpty());
    EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), nullptr);
}

TEST_F(MachineDialog, TheCycleTimeCheckRefusesWithItsCode)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    // Each text is paired with the code that ends its message: "f(a" must give "Cycle Time
    // 表达式f(a非法, 请核查 f_ID＝！7".
    const struct {
        const char* text;
        int code;
    } cases[] = {{"(a)+(b)", 1}, {"a)+b)", 2}, {"f(a,b,c)", 3}, {"a)", 6}, {"f(a", 7}};
    for (const auto& c : cases) {
        d->Text1->setText(QLatin1String(c.text));
        expectMessage(QStringLiteral("Cycle Time 表达式") + QLatin1String(c.text) + QStringLiteral("非法, 请核查 f_ID＝！")
                      + QString::number(c.code));
        click(d->Command1);
        EXPECT_EQ(machine_At(n->ele_ID)->ct, QStringLiteral("0")) << c.text;
        // A refusal leaves the dialog open with the machine untouched, which is why the loop can
        // go on typing into the same d.
        EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), d);
    }
    // An empty cycle time passes the check and is stored as empty text, not turned into "0".
    d->Text1->clear();
    click(d->Command1);
    settle();
    EXPECT_TRUE(machine_At(n->ele_ID)->ct.isEmpty());
}

// A cycle time typed as a number below 0 is no time; an expression is left to the run, which
// checks the value it gives.
TEST_F(MachineDialog, ACycleTimeTypedAsANumberBelowZeroIsRefused)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    for (const char* text : {"-4", " -0.5 ", "-1E-3"}) {
        d->Text1->setText(QLatin1String(text));
        // The message quotes the text without its outer blanks, so " -0.5 " is reported as "-0.5".
        expectMessage(QStringLiteral("机器加工时间CT为") + QString::fromLatin1(text).trimmed()
                      + QStringLiteral("，加工时间须为不小于0的数，请核查！"));
        click(d->Command1);
        EXPECT_EQ(machine_At(n->ele_ID)->ct, QStringLiteral("0")) << text;
        EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), d);
    }
    // "1 - 5" would come to -4 but is not a plain number, so it is stored exactly as typed, like
    // the names.
    for (const char* text : {"0", "abc", "1 - 5", "MM_Model_ct"}) {
        d->Text1->setText(QLatin1String(text));
        click(d->Command1);
        settle();
        EXPECT_EQ(machine_At(n->ele_ID)->ct, QLatin1String(text));
        // An accepted confirm closes the dialog, so the next text needs a newly opened one; the
        // old pointer must not be used again.
        d = openDialog<init_machine>(*n, kMachineSlot);
        ASSERT_NE(d, nullptr);
    }
}

// Plain numbers that are no time or no count, refused by confirm with what was typed: a cycle
// time beyond the single range, an input quantity that does not round to 1 ... 32767 (0.5 is 0,
// halves to even). A name is left to the run, which tells it when it holds no value.
TEST_F(MachineDialog, APlainNumberThatIsNoTimeOrNoCountIsRefusedAsTyped)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    // The first row fails on the cycle time, the other refusals on the input quantity. Among the
    // accepted rows, 1.5 rounds to 2 yet is stored as "1.5", and 3.4e38 with 32767 lies just
    // inside both upper limits.
    const struct {
        const char* cycle;
        const char* input;
        const char* message;  // empty: stored
    } cases[] = {
        {"1e308", "1", "机器加工时间CT为1e308，加工时间须为不大于3.402823E+38的数，请核查！"},
        {"4", "0", "零件输入数量为0，输入数量须为1到32767之间的数，请核查！"},
        {"4", " -1 ", "零件输入数量为-1，输入数量须为1到32767之间的数，请核查！"},
        {"4", "0.5", "零件输入数量为0.5，输入数量须为1到32767之间的数，请核查！"},
        {"4", "40000", "零件输入数量为40000，输入数量须为1到32767之间的数，请核查！"},
        {"4", "abc", ""},
        {"4", "1.5", ""},
        {"3.4e38", "32767", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        d->Text1->setText(QLatin1String(c.cycle));
        d->Text3->setText(QLatin1String(c.input));
        const bool refused = *c.message != '\0';
        if (refused)
            expectMessage(QString::fromUtf8(c.message));
        // Read again on each pass, because an accepted row changes the stored quantity; a refusal
        // is measured against the value just before it and not against the default.
        const QString before = machine_At(n->ele_ID)->input_NumStr;
        click(d->Command1);
        if (refused) {
            EXPECT_EQ(machine_At(n->ele_ID)->input_NumStr, before);
            EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), d);
            continue;
        }
        settle();
        EXPECT_EQ(machine_At(n->ele_ID)->input_NumStr, QLatin1String(c.input));
        EXPECT_EQ(machine_At(n->ele_ID)->ct, QLatin1String(c.cycle));
        d = openDialog<init_machine>(*n, kMachineSlot);
        ASSERT_NE(d, nullptr);
    }
}

TEST_F(MachineDialog, TheLabourOfThePushIsCheckedAfterRounding)
{
    ModelPtr crew = crewNode(QStringLiteral("Crew"), 5);
    ModelPtr place = bufferNode(QStringLiteral("B1"));
    ModelPtr n = machineNode(QStringLiteral("M1"));
    machine& m = *machine_At(n->ele_ID);
    m.num_Labor = 1;
    // The requirement asks for 3 of the crew's 5 units. The push is held to that 3 and not to the
    // crew: 4 is refused below although the crew could supply it.
    m.set_Labor(1, crew->fullName(), 3, place->fullName());
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    d->Check1->click();
    EXPECT_TRUE(d->Text11->isEnabled());
    EXPECT_EQ(d->Text11->text(), QStringLiteral("1"));
    const QString refused = QStringLiteral("机器push规则使用人工数量应为大于0的数值， 且少于员工列表中人工的数量，请核查！");
    // 0.4 rounds to 0: no labour at all, refused like 0.
    for (const char* count : {"4", "0", "-1", "abc", "0.4"}) {
        d->Text11->setText(QLatin1String(count));
        expectMessage(refused);
        click(d->Command1);
        EXPECT_EQ(m.push_withLabor, 0) << count;
    }
    // 2.6 rounds to 3, which equals the listed quantity and is accepted; the machine stores the
    // rounded number and not the typed text.
    d->Text11->setText(QStringLiteral("2.6"));
    click(d->Command1);
    settle();
    EXPECT_EQ(m.push_withLabor, 3);
}

TEST_F(MachineDialog, ANewMachineTickedToUseLabourIsRefused)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    // Requirements cannot be entered before the machine exists, so a new machine has none to back
    // this tick. Confirm has to stop before creating anything, which ele_ID still at 0 shows.
    d->Check1->click();
    expectMessage("机器使用人工，但未定义人工，请核查！");
    click(d->Command1);
    EXPECT_EQ(n->ele_ID, 0);
}

TEST_F(MachineDialog, LabourRequirementsAreAddedCheckedAndRemovedByTheSelectedLine)
{
    ModelPtr crew = crewNode(QStringLiteral("Crew"), 4);
    ModelPtr place = bufferNode(QStringLiteral("B1"));
    // This buffer node gets no element on purpose: it has the right kind and a valid name, and so
    // reaches the last of the refusals below.
    ModelPtr unbuilt = node(QStringLiteral("B2"), CreateKind::Buffer);
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    // The order matters to the cases below, whose chooser is a row number here: 0 is "None" and 1
    // the crew.
    ASSERT_EQ(rows(d->Combo10), (QStringList{QStringLiteral("None"), crew->fullName()}));
    struct Try {
        int chooser;
        const char* quantity;
        QString place;
        QString message;
    };
    const QString B2 = unbuilt->fullName();
    // Each row spoils one entry and leaves the others valid, so the message can be traced to it.
    // With a crew of 4 the quantity 5 is too many, and 0.4 rounds to 0. The last four rows take
    // the work place from blank, to no such node, to a node of another kind, to a buffer without
    // its element.
    const Try refusals[] = {
        {0, "1", place->fullName(), QStringLiteral("请选择人工名称！")},
        {1, "5", place->fullName(), QStringLiteral("人工数量超限，请核查！")},
        {1, "0.4", place->fullName(), QStringLiteral("人工数量应大于0，请核查！")},
        {1, "1", QStringLiteral("   "), QStringLiteral("工作地点名称不能为空，请核查！")},
        {1, "1", QStringLiteral("MM_Model_Nowhere"), QStringLiteral("工作地点名称有误，没有找到相应的模型节点，请核查！")},
        {1, "1", crew->fullName(), QStringLiteral("只能选择buf元素作为Labor工作地点，请核查！")},
        {1, "1", B2, QStringLiteral("工作地点名:") + B2 + QStringLiteral("元素实体未建立，请核查！")},
    };
    for (const Try& t : refusals) {
        pick(d->Combo10, t.chooser);
        d->Text10->setText(QLatin1String(t.quantity));
        d->Text9->setText(t.place);
        expectMessage(t.message);
        click(d->Command20);
    }
    // Adding and removing requirements act on the machine at once, without waiting for confirm, so
    // the stored machine is checked while the dialog is still open.
    machine& m = *machine_At(n->ele_ID);
    EXPECT_EQ(m.num_Labor, 0);
    // Two requirements of the same crew, typed with blanks in the work place; the quantity of the
    // pool itself is accepted.
    for (const char* quantity : {"4", "2"}) {
        // The quantities are checked one by one and not as a sum: 4 and 2 make 6, more than the
        // crew of 4, and both are accepted.
        pick(d->Combo10, 1);
        d->Text10->setText(QLatin1String(quantity));
        // The blanks are taken out inside the name as well as around it, so this becomes
        // MM_Model_B1, the full name expected further down.
        d->Text9->setText(QStringLiteral(" MM_Model_ B1 "));
        click(d->Command20);
    }
    ASSERT_EQ(m.num_Labor, 2);
    EXPECT_EQ(d->List1->count(), 2);
    // Naming a buffer as work place also changes the buffer itself, by giving it that role.
    EXPECT_EQ(buffer_At(place->ele_ID)->used_ID, BufferRole::WorkPlace);
    EXPECT_EQ(d->Text10->text(), QStringLiteral("0"));
    EXPECT_TRUE(d->Text9->text().isEmpty());
    EXPECT_EQ(d->Combo10->currentText(), QStringLiteral("None"));
    // The second line shows its own requirement, not the first of that name.
    d->List1->setCurrentRow(1);
    // Selecting a row from code does not emit itemClicked in Qt, so the signal is sent by hand to
    // make the dialog show the line's values.
    Q_EMIT d->List1->itemClicked(d->List1->item(1));
    EXPECT_EQ(d->Text10->text(), QStringLiteral("2"));
    EXPECT_EQ(d->Text9->text(), place->fullName());
    click(d->Command19);
    ASSERT_EQ(m.num_Labor, 1);
    QString name, at;
    int quantity = 0;
    // Numbering starts at 1. The removed line was the second, with quantity 2, so the one left
    // must be the first, with 4; removal by crew name could have taken the wrong one.
    m.get_Labor(1, name, quantity, at);
    EXPECT_EQ(quantity, 4);
    // Exit keeps the requirements.
    click(d->Command2);
    settle();
    EXPECT_EQ(m.num_Labor, 1);
}

TEST_F(MachineDialog, TheLabourListStopsAtItsLimitAndRemoveNeedsASelection)
{
    ModelPtr crew = crewNode(QStringLiteral("Crew"), 50);
    ModelPtr place = bufferNode(QStringLiteral("B1"));
    ModelPtr n = machineNode(QStringLiteral("M1"));
    machine& m = *machine_At(n->ele_ID);
    // The list is filled directly in the machine, with a crew of 50 and a valid place, so that the
    // limit is the one thing left to refuse the next entry.
    m.num_Labor = machine::kMaxLabor;
    for (int i = 1; i <= m.num_Labor; ++i)
        m.set_Labor(i, crew->fullName(), 1, place->fullName());
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    pick(d->Combo10, 1);
    d->Text10->setText(QStringLiteral("1"));
    d->Text9->setText(place->fullName());
    expectMessage("人工列表已达上限20项，不能再添加，请核查！");
    click(d->Command20);
    EXPECT_EQ(m.num_Labor, machine::kMaxLabor);
    // Row -1 clears the selection; remove must then do nothing, and it shows no message.
    d->List1->setCurrentRow(-1);
    click(d->Command19);
    EXPECT_EQ(m.num_Labor, machine::kMaxLabor);
}

TEST_F(MachineDialog, HiddenIndexListsOfferTheSlotsInUseAndCarryTheStoredIndex)
{
    // Buffers 1 to 5 are the system's; a user buffer takes the next slot.
    ModelPtr b = bufferNode(QStringLiteral("B1"));
    ModelPtr n = machineNode(QStringLiteral("M1"));
    machine& m = *machine_At(n->ele_ID);
    m.input_Type = 2;
    m.input_Index = b->ele_ID;
    m.output_Type = 3;
    m.output_Index = 4321;  // a slot nothing uses any more
    // The slot handed out last is not the highest in use.
    n_Buffer = 2;
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    // The user buffer's slot lies above the system's 1 to 5, so a list that ran up to n_Buffer,
    // now 2, would leave it out. The slots have to be found by their use.
    EXPECT_TRUE(rows(d->Combo2).contains(QString::number(b->ele_ID)));
    EXPECT_EQ(d->Combo2->currentText(), QString::number(b->ele_ID));
    // The stored index is shown even though no buffer uses it; otherwise a plain open and confirm
    // would replace it with another value.
    EXPECT_EQ(d->Combo4->currentText(), QStringLiteral("4321"));
    click(d->Command1);
    settle();
    EXPECT_EQ(m.input_Type, 2);
    EXPECT_EQ(m.input_Index, b->ele_ID);
    EXPECT_EQ(m.output_Type, 3);
    EXPECT_EQ(m.output_Index, 4321);
}

TEST_F(MachineDialog, AFullMachineTableOrAMissingGroupHeadRefusesTheNewMachine)
{
    ModelPtr n = node(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    std::vector<int> saved = used_MachineID;
    // Marks all slots from 1 up as taken, leaving entry 0 alone, so that no free index can be
    // found for the new machine.
    std::fill(used_MachineID.begin() + 1, used_MachineID.end(), 1);
    test::desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
    click(d->Command1);
    // The table is global, so it is put back straight after the click. The second refusal then
    // comes from the group head and not from a full table.
    used_MachineID = saved;
    EXPECT_EQ(n->ele_ID, 0);
    EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), d);
    // An instance copy whose group head is gone.
    n->N = 2;
    n->instance_Father = QStringLiteral("MM_Model_Gone");
    // The refusal must come without using up a machine number, so the counter is compared as well
    // as the node.
    const int before = n_Machine;
    expectMessage(QStringLiteral("元素：MM_Model_M1的实例组节点MM_Model_Gone不存在，不能创建实体，请核查！"));
    click(d->Command1);
    EXPECT_EQ(n->ele_ID, 0);
    EXPECT_EQ(n_Machine, before);
}

TEST_F(MachineDialog, RuleButtonsOpenTheEditorOnTheirWorkingCopies)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    d->pullStr = QStringLiteral("x = 1");
    // Opening the dialog has already set this global. It is cleared so that the check below shows
    // the rule button setting it again for the editor.
    cur_EditNode.reset();
    click(d->Command7);
    settle();
    ui::editor* e = ui::current_Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->use_typeID(), 101);
    EXPECT_EQ(e->act_ID(), 5);
    EXPECT_EQ(cur_EditNode, n);
    EXPECT_NEAR(ui::tw::left(e->window()), 1000, 15);
    EXPECT_NEAR(ui::tw::top(e->window()), 500, 15);
    EXPECT_EQ(e->text1->toPlainText(), QStringLiteral("x = 1"));
    // The editor finds every copy through the owner table.
    ui::RuleOwner* owner = ui::rule_Owner(101);
    ASSERT_EQ(owner, d);
    // Each rule number leads to one working copy and one button, some of them in the dialog's
    // lists part. The pointers are compared and not the texts, because the editor writes its
    // result through them.
    const struct {
        int act;
        QString* plain;
        QAbstractButton* button;
    } table[] = {{1, &d->actOnInputStr, d->Command3}, {4, &d->actOnOutputStr, d->Command6},
                 {6, &d->pushStr, d->Command8},      {7, &d->lists->setup_onStr, d->lists->Command11},
                 {10, &d->lists->break_resumeStr, d->lists->Command14}};
    for (const auto& row : table) {
        const ui::RuleText t = owner->rule_Text(row.act);
        EXPECT_EQ(t.plain, row.plain) << row.act;
        EXPECT_EQ(t.button, row.button) << row.act;
    }
    EXPECT_EQ(owner->rule_Text(11).plain, nullptr);
    // While it is open another rule button does nothing, and the dialog cannot be confirmed,
    // left or closed.
    click(d->Command3);
    EXPECT_EQ(ui::current_Editor(), e);
    EXPECT_EQ(e->act_ID(), 5);
    const QString busy = QStringLiteral("规则编辑器正在编辑本窗口的代码，请先确认或取消规则编辑器！");
    expectMessage(busy);
    click(d->Command1);
    expectMessage(busy);
    click(d->Command2);
    expectMessage(busy);
    d->subWindow()->close();
    settle();
    EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), d);
    // The editor's confirm writes the copy back and marks its button; only the dialog's confirm
    // reaches the machine.
    e->text1->setPlainText(QStringLiteral("y = 2"));
    e->Com2_Click();
    settle();
    EXPECT_EQ(ui::current_Editor(), nullptr);
    EXPECT_EQ(d->pullStr, QStringLiteral("y = 2"));
    // The formatted text is filled by the editor: the test set the plain text alone.
    EXPECT_FALSE(d->pullStr_RTF.isEmpty());
    EXPECT_EQ(d->Command7->backColor(), ui::kRuleSet);
    EXPECT_TRUE(machine_At(n->ele_ID)->pullStr.isEmpty());
    click(d->Command1);
    settle();
    EXPECT_EQ(machine_At(n->ele_ID)->pullStr, QStringLiteral("y = 2"));
    // Closing takes the dialog out of the owner table, so that no later lookup can reach its
    // working copies.
    EXPECT_EQ(ui::rule_Owner(101), nullptr);
}

TEST_F(MachineDialog, NewAndOpenCloseTheDialogWithoutStoring)
{
    ModelPtr n = machineNode(QStringLiteral("M1"));
    // The pointer is taken now because the model is replaced below and the node's index then no
    // longer leads to this machine; its fields can still be read at the end.
    MachinePtr m = all_Machine[size_t(n->ele_ID)];
    auto* d = openDialog<init_machine>(*n, kMachineSlot);
    ASSERT_NE(d, nullptr);
    d->Text1->setText(QStringLiteral("42"));
    // The editor open on one of its rules goes too, storing nothing.
    click(d->Command8);
    ASSERT_NE(ui::current_Editor(), nullptr);
    ui::current_Editor()->text1->setPlainText(QStringLiteral("z = 3"));
    // The model was changed by adding the machine, so the question comes before it goes. No
    // discards it without asking for a file.
    test::desktop().expectMsgBox(vbNo, kSaveQuestion);
    kova::frmMDI::Comd1_Click();
    settle();
    EXPECT_EQ(ui::ElementDialog::open_At(kMachineSlot), nullptr);
    EXPECT_EQ(ui::modelWindow_Count(), 0);
    EXPECT_EQ(kova::frmMDI::check_interface(), 0);
    EXPECT_EQ(ui::current_Editor(), nullptr);
    EXPECT_EQ(kova::frmMDI::editor_OpenID, 0);
    EXPECT_EQ(m->ct, QStringLiteral("0"));
    EXPECT_TRUE(m->pushStr.isEmpty());
}

}  // namespace
