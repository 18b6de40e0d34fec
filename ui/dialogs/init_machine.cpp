/*
 * Lets the user edit one machine of the model, or create it, through three tabs. The constructor
 * builds the widgets once; Form_Load fills them from the node in dlg_Node, and Command1_Click
 * writes them back after checksPass agrees. Throughout, element() decides between the two cases: a
 * machine it finds is edited in place, and a null result leads to createMachine. General fields
 * and rule texts wait in widgets and string members until confirm, whereas labour entries are
 * added to and removed from the machine at once. Loading order matters, because the combo and
 * check handlers reset the fields that depend on them, so stored values must be set after those
 * handlers have run.
 */
#include "ui/dialogs/init_machine.h"

#include "engine/handling/Palette.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/Module1.h"
#include "ui/dialogs/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace kova::ui {

using namespace Model_base;

namespace {
// Form_Load reads the width and height back through spec() to size the tab widget: 12500 by 7300
// here gives tabs of 12350 by 6850.
const ElementDialog::Spec kSpec{"init_machine", "机器初始化", 12500, 7300, 2, 101, 100, true};
constexpr int kMachinePicture = 7;

// The position of a text plus one is the number stored in input_Type, and fillIndexList branches
// on those numbers, so reordering or inserting rows would change the meaning of existing machines.
const QStringList& inputKinds()
{
    static const QStringList k = {QStringLiteral("Wait"), QStringLiteral("Buffer"), QStringLiteral("Machine"),
                                  QStringLiteral("Part")};
    return k;
}
// Same numbering as inputKinds for output_Type, but number 4 is Ship here and Part there. That is
// why fillIndexList has to be told which side it serves.
const QStringList& outputKinds()
{
    static const QStringList k = {QStringLiteral("Wait"), QStringLiteral("Buffer"), QStringLiteral("Machine"),
                                  QStringLiteral("Ship")};
    return k;
}
// Stored as position plus one in mac_typeID. Combo5_Click tests the zero-based rows and other
// methods compare the texts themselves, so both order and spelling matter.
const QStringList& machineKinds()
{
    static const QStringList k = {QStringLiteral("Production"), QStringLiteral("Assembly"),
                                  QStringLiteral("De_assembly"), QStringLiteral("Create")};
    return k;
}
// The number of a kind text in a list (1 for the first), 0 when it is none of them.
int kindNumber(const QStringList& kinds, const QString& text)
{
    // indexOf gives -1 for a text that is not listed, which becomes 0; "Buffer" sits at index 1
    // and gives 2. Callers treat 0 as "leave the stored value alone".
    return static_cast<int>(kinds.indexOf(text)) + 1;
}
void tell(const QString& text)
{
    desktop().msgBox(text);
}
}  // namespace

// The tab widget comes first because the general page and the setup and breakdown lists are built
// on its pages; the exit buttons can be connected only once lists exists.
init_machine::init_machine() : ElementDialog(kSpec)
{
    SSTab1 = form::tabs(Picture1, "SSTab1", {QStringLiteral("通用"), QStringLiteral("复位"), QStringLiteral("故障")});
    buildGeneral(form::page(SSTab1, 0));
    lists = std::make_unique<SetupBreakLists>(*this, SetupBreakLists::Kind::Machine, form::page(SSTab1, 1),
                                              form::page(SSTab1, 2), [this] {
                                                  // Runs whenever the lists ask for access, so the
                                                  // machine is looked up afresh instead of being fixed
                                                  // at construction, when no node has been loaded yet.
                                                  // Without a machine the lists get a default Access.
                                                  SetupBreakLists::Access a;
                                                  machine* m = element();
                                                  if (!m)
                                                      return a;
                                                  a.setup = m;
                                                  a.breaks = m;
                                                  // These are pointers into the machine itself, so
                                                  // changes made through them skip the confirm step,
                                                  // and they hold only as long as that machine exists.
                                                  a.numSetup = &m->num_Setup;
                                                  a.numBreak = &m->num_Break;
                                                  a.delSetup = [m](int k) { m->del_Setup(k); };
                                                  a.delBreak = [m](int k) { m->del_Break(k); };
                                                  a.inputQuantity = [m](bool& failed) {
                                                      return double(evaluate_Kept(failed, [m] { return m->input_Num(); }));
                                                  };
                                                  return a;
                                              });
    // The exit buttons on both list tabs share the general tab's exit handler, so all three ways
    // out pass the same may_Close check.
    connect(lists->setupExit, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(lists->breakExit, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
    track_Mouse(SSTab1, true);
}

init_machine::~init_machine() = default;

void init_machine::buildGeneral(QWidget* page)
{
    using namespace form;
    Frame1 = frame(page, "Frame1", QStringLiteral("Duration"), 150, 100, 5700, 5200);
    label(Frame1, "Label1", QStringLiteral("机器类型"), 100, 400, 1300);
    Combo5 = combo(Frame1, "Combo5", true, 1500, 400, 2200);
    label(Frame1, "Label2", QStringLiteral("加工时间"), 100, 850, 1300);
    Text1 = textBox(Frame1, "Text1", {}, 1500, 850, 4000);
    laborLabels[0] = label(Frame1, "Label5", QStringLiteral("人工(可选)"), 100, 1300, 1300);
    Combo10 = combo(Frame1, "Combo10", true, 1500, 1300, 4000);
    laborLabels[1] = label(Frame1, "Label6", QStringLiteral("人工数量"), 100, 1750, 1300);
    Text10 = textBox(Frame1, "Text10", QStringLiteral("0"), 1500, 1750, 1200);
    laborLabels[2] = label(Frame1, "Label7", QStringLiteral("工作地点"), 100, 2200, 1300);
    Text9 = textBox(Frame1, "Text9", {}, 1500, 2200, 4000);
    laborLabels[3] = label(Frame1, "Label8", QStringLiteral("人工列表"), 100, 2650, 1300);
    List1 = list(Frame1, "List1", 1500, 2650, 2700, 1500);
    Command20 = button(Frame1, "Command20", QStringLiteral("添加人工"), 4350, 2650, 1150);
    Command19 = button(Frame1, "Command19", QStringLiteral("移除人工"), 4350, 3150, 1150);
    Command4 = button(Frame1, "Command4", QStringLiteral("Action on Start"), 1500, 4450, 1950);
    Command5 = button(Frame1, "Command5", QStringLiteral("Action on Finish"), 3550, 4450, 1950);

    Frame2 = frame(page, "Frame2", QStringLiteral("input"), 6000, 100, 6000, 1900);
    label(Frame2, "Label3", QStringLiteral("输入自"), 100, 400, 1100);
    Command7 = button(Frame2, "Command7", QStringLiteral("Pull from"), 1300, 370, 1900);
    label(Frame2, "Label4", QStringLiteral("输入数量"), 100, 950, 1100);
    Text3 = textBox(Frame2, "Text3", QStringLiteral("1"), 1300, 950, 1900);
    Command3 = button(Frame2, "Command3", QStringLiteral("Action on Input"), 3500, 920, 2200);
    label(Frame2, "Label19", QStringLiteral("索引号"), 3300, 400, 800)->hide();
    Combo1 = combo(Frame2, "Combo1", false, 3500, 1400, 1000);
    Combo2 = combo(Frame2, "Combo2", false, 4600, 1400, 1000);

    Frame3 = frame(page, "Frame3", QStringLiteral("output"), 6000, 2100, 6000, 3200);
    label(Frame3, "Label9", QStringLiteral("输出到"), 100, 400, 1100);
    Command8 = button(Frame3, "Command8", QStringLiteral("Push to "), 1300, 370, 1900);
    Check1 = check(Frame3, "Check1", QStringLiteral("使用人工"), 3500, 400, 1300);
    // Stays disabled until Check1 is ticked; Check1_Click keeps the two in step.
    Text11 = textBox(Frame3, "Text11", QStringLiteral("0"), 4900, 400, 800);
    Text11->setEnabled(false);
    label(Frame3, "Label20", QStringLiteral("输出数量"), 100, 950, 1100);
    Text4 = textBox(Frame3, "Text4", QStringLiteral("1"), 1300, 950, 1900);
    Command6 = button(Frame3, "Command6", QStringLiteral("Action on Output"), 3500, 920, 2200);
    Check2 = check(Frame3, "Check2", {}, 150, 1500, 300);
    Label10 = label(Frame3, "Label10", QStringLiteral("新零件名"), 400, 1500, 800);
    Text8 = textBox(Frame3, "Text8", {}, 1300, 1500, 4400);
    label(Frame3, "Label21", QStringLiteral("索引号"), 3300, 2100, 800)->hide();
    Combo3 = combo(Frame3, "Combo3", false, 3500, 2500, 1000);
    Combo4 = combo(Frame3, "Combo4", false, 4600, 2500, 1000);
    // The four index and kind combos stay hidden but are still filled on loading and read by
    // writeFields, so they carry the machine's input and output settings through an edit. Check2,
    // Label10 and Text8 are shown again by Combo5_Click for the kinds that use a new part name.
    for (QWidget* w : {static_cast<QWidget*>(Check2), static_cast<QWidget*>(Label10), static_cast<QWidget*>(Text8),
                       static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo3),
                       static_cast<QWidget*>(Combo4)})
        w->hide();

    Command1 = button(page, "Command1", QStringLiteral("确 认"), 8800, 5450, 1300);
    Command2 = button(page, "Command2", QStringLiteral("退 出"), 10400, 5450, 1300);

    number_Box(Text1, 1, BoxAccepts::Expression);
    number_Box(Text3, 3, BoxAccepts::Expression);
    number_Box(Text4, 4, BoxAccepts::Expression);
    number_Box(Text8, 8, BoxAccepts::PartNode);
    number_Box(Text9, 9, BoxAccepts::BufferNode);
    // Ties each rule button to its own pair of working strings. Code that replaces these strings
    // directly, as Form_Load and loadExisting do, calls paint_RuleButtons afterwards.
    rule_Button(Command3, 1, actOnInputStr, actOnInputStr_RTF, true);
    rule_Button(Command4, 2, actOnStartStr, actOnStartStr_RTF, true);
    rule_Button(Command5, 3, actOnFinishStr, actOnFinishStr_RTF, true);
    rule_Button(Command6, 4, actOnOutputStr, actOnOutputStr_RTF, true);
    rule_Button(Command7, 5, pullStr, pullStr_RTF, true);
    rule_Button(Command8, 6, pushStr, pushStr_RTF, true);

    // In Qt, activated and clicked report user actions, not rows or ticks set from code. Loading
    // therefore has to call the handlers itself after selecting a row or ticking a box.
    connect(Combo5, &QComboBox::activated, this, [this] { Combo5_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame3)})
        track_Mouse(w, false);
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4),
                       static_cast<QWidget*>(Text8), static_cast<QWidget*>(Text9), static_cast<QWidget*>(Text10),
                       static_cast<QWidget*>(Text11), static_cast<QWidget*>(List1)})
        track_Mouse(w, false);
}

machine* init_machine::element() const
{
    // Null both when there is no node and when the node has no element number yet; callers must
    // test the result before using it.
    return dlg_Node && dlg_Node->ele_ID > 0 ? machine_At(dlg_Node->ele_ID) : nullptr;
}

// ---- opening ----

void init_machine::Form_Load()
{
    frame_Load();
    tw::setGeometry(SSTab1, 0, 0, spec().width - 150, spec().height - 450);
    SSTab1->setCurrentIndex(0);
    // "None" holds row 0 so that the chooser has a neutral default; Command20_Click refuses it as
    // a labour name.
    QStringList labour{QStringLiteral("None")};
    WalkQueue walk;
    walk.start(model_Root);
    // Visits the whole tree from the root and offers labour composites that already have an
    // element. They are listed by full name because Command20_Click resolves the choice with
    // node_ByFullName.
    for (ModelPtr n; walk.next(n);)
        if (composite_Kind(*n) == CompositeKind::Labor && n->ele_ID >= 1)
            labour << n->fullName();
    fill_List(Combo10, labour);
    select_Row(Combo10, 0);
    List1->clear();
    Check1->setChecked(false);
    Text11->setEnabled(false);
    const machine* m = element();
    // Labour entries are stored straight into the machine, so for a node without one these
    // controls stay disabled until it has been confirmed and opened again.
    enableLabor(m != nullptr);
    // List rows follow the machine's entry order, with entries counted from 1 and rows from 0: row
    // 0 is entry 1. List1_Click and Command19_Click rely on this match.
    if (m)
        for (int i = 1; i <= m->num_Labor; ++i) {
            QString name, place;
            int quantity = 0;
            m->get_Labor(i, name, quantity, place);
            List1->addItem(name);
        }
    SSTab1->setCurrentIndex(0);
    if (m) {
        loadExisting(*m);
        return;
    }
    // A node without a machine starts from the first row of each list. Each handler is called
    // right after its row is selected, to fill the fields that depend on it.
    fill_List(Combo1, inputKinds());
    select_Row(Combo1, 0);
    Combo1_Click();
    fill_List(Combo5, machineKinds());
    select_Row(Combo5, 0);
    Combo5_Click();
    fill_List(Combo3, outputKinds());
    select_Row(Combo3, 0);
    Combo3_Click();
    Text4->setText(QStringLiteral("As inputs"));
    Text4->setEnabled(false);
    Text3->setText(QStringLiteral("1"));
    Text3->setEnabled(true);
    // Empties the rule texts of the lists as well as those of this tab, so that nothing left from
    // an earlier load of this dialog ends up in the new machine.
    for (QString* s : {&actOnInputStr, &actOnInputStr_RTF, &actOnStartStr, &actOnStartStr_RTF, &actOnFinishStr,
                       &actOnFinishStr_RTF, &actOnOutputStr, &actOnOutputStr_RTF, &pullStr, &pullStr_RTF, &pushStr,
                       &pushStr_RTF, &lists->setup_onStr, &lists->setup_onStr_RTF, &lists->setup_resumeStr,
                       &lists->setup_resumeStr_RTF, &lists->break_onStr, &lists->break_onStr_RTF,
                       &lists->break_resumeStr, &lists->break_resumeStr_RTF})
        s->clear();
    paint_RuleButtons();
}

void init_machine::loadExisting(const machine& m)
{
    // Kind numbers start at 1 and combo rows at 0, so a stored input_Type of 2 selects row 1,
    // "Buffer".
    fill_List(Combo1, inputKinds());
    select_Row(Combo1, m.input_Type - 1);
    Combo1_Click();
    // Check1_Click puts "1" into the count, so the stored number has to follow it: with
    // push_withLabor at 3 the box goes to "1" and then to "3".
    if (m.push_withLabor > 0) {
        Check1->setChecked(true);
        Check1_Click();
        Text11->setText(QString::number(m.push_withLabor));
    }
    // Combo1_Click has just filled this list with no stored index and chosen its first row;
    // filling it again brings back the machine's own index. Combo4 is treated the same way after
    // Combo3_Click.
    fillIndexList(Combo2, m.input_Type, m.input_Index, false);
    fill_List(Combo5, machineKinds());
    select_Row(Combo5, m.mac_typeID - 1);
    // Resets both quantities and the new-part controls to the defaults of the kind, so it must run
    // before the stored texts are set below.
    Combo5_Click();
    fill_List(Combo3, outputKinds());
    select_Row(Combo3, m.output_Type - 1);
    Combo3_Click();
    fillIndexList(Combo4, m.output_Type, m.output_Index, true);
    Text3->setText(m.input_NumStr);
    Text1->setText(m.ct);
    lists->Text2->setText(m.setup_CT);
    // Only Create has an output quantity of its own. The other kinds keep the fixed text that
    // Combo5_Click has just set.
    if (Combo5->currentText() == QLatin1String("Create"))
        Text4->setText(m.output_NumStr);
    Text8->setText(m.newPrt_Name);
    // Combo5_Click leaves the name disabled for an assembly, where a new part is optional. A
    // stored name counts as the option being chosen: it ticks Check2 and enables the field.
    if (Combo5->currentText() == QLatin1String("Assembly")) {
        Check2->setChecked(!m.newPrt_Name.isEmpty());
        Label10->show();
        Text8->show();
        Label10->setEnabled(Check2->isChecked());
        Text8->setEnabled(Check2->isChecked());
    }
    // Copies, so editing a rule and then leaving by exit does not touch the machine's own rule
    // texts.
    actOnInputStr = m.actOnInputStr;
    actOnInputStr_RTF = m.actOnInputStr_RTF;
    actOnStartStr = m.actOnStartStr;
    actOnStartStr_RTF = m.actOnStartStr_RTF;
    actOnFinishStr = m.actOnFinishStr;
    actOnFinishStr_RTF = m.actOnFinishStr_RTF;
    actOnOutputStr = m.actOnOutputStr;
    actOnOutputStr_RTF = m.actOnOutputStr_RTF;
    pullStr = m.pullStr;
    pullStr_RTF = m.pullStr_RTF;
    pushStr = m.pushStr;
    pushStr_RTF = m.pushStr_RTF;
    paint_RuleButtons();
}

void init_machine::enableLabor(bool on)
{
    for (QLabel* l : laborLabels)
        l->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(Combo10), static_cast<QWidget*>(List1), static_cast<QWidget*>(Text9),
                       static_cast<QWidget*>(Text10), static_cast<QWidget*>(Command20), static_cast<QWidget*>(Command19)})
        w->setEnabled(on);
}

// The hidden index list of a kind: every slot in use of the kind's elements, and the stored
// index kept even when its slot is not listed, so that confirm writes it back unchanged.
void init_machine::fillIndexList(QComboBox* list, int kind, int index, bool output)
{
    // Only kinds 2 and 3, and kind 4 on the input side, have slots to list. Wait always falls
    // through to the single row "None", and so does Ship when no index is stored.
    QStringList rows;
    if (kind == 2)
        for (int s : buffers_InUse())
            rows << QString::number(s);
    else if (kind == 3)
        for (int s : machines_InUse())
            rows << QString::number(s);
    else if (kind == 4 && !output)
        for (int s : parts_InUse())
            rows << QString::number(s);
    const QString stored = QString::number(index);
    // With slots 1 and 3 in use and a stored index of 7, the rows become 1, 3, 7 and the third is
    // selected.
    if (index > 0 && kind >= 2 && kind <= 4 && !rows.contains(stored))
        rows << stored;
    if (rows.isEmpty()) {
        fill_List(list, {QStringLiteral("None")});
        select_Row(list, 0);
        return;
    }
    fill_List(list, rows);
    // When the index is 0, as it is from the two click handlers, it is not among the rows and
    // indexOf gives -1; those handlers then select row 0 themselves.
    select_Row(list, static_cast<int>(rows.indexOf(stored)));
}

// ---- handlers of the general tab ----

void init_machine::SSTab1_Click(int tab)
{
    Module1::cur_Form = this;
    // The general tab needs no refresh on return, as its widgets still hold the unconfirmed input.
    if (tab == 1)
        lists->show_setupInfo();
    else if (tab == 2)
        lists->show_breakInfo();
}

void init_machine::Combo5_Click()
{
    // The row fixes which quantity can be typed. Production and Assembly take an input quantity,
    // De_assembly and Create hold it at 1, and only Create lets the output quantity be edited.
    // Whatever was typed before is replaced, even if the same kind is picked again.
    const int row = selected_Row(Combo5);
    if (row < 0)
        return;
    const bool assembly = row == 1, create = row == 3;
    Text3->setText(QStringLiteral("1"));
    Text3->setEnabled(row <= 1);
    Text4->setText(row == 0 ? QStringLiteral("As inputs") : row == 2 ? QStringLiteral("As parts") : QStringLiteral("1"));
    Text4->setEnabled(create);
    // For an assembly the new part name is optional, so it starts disabled behind Check2. Create
    // has no check box and its name is editable at once.
    Check2->setVisible(assembly);
    Label10->setVisible(assembly || create);
    Text8->setVisible(assembly || create);
    Label10->setEnabled(create);
    Text8->setEnabled(create);
}

void init_machine::Check1_Click()
{
    const bool on = Check1->isChecked();
    Text11->setEnabled(on);
    // Unticking must put 0 back, because writeFields stores this text whatever the state of the
    // box, and loadExisting takes a count above 0 to mean that labour is used.
    Text11->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void init_machine::Check2_Click()
{
    Label10->setEnabled(Check2->isChecked());
    Text8->setEnabled(Check2->isChecked());
}

void init_machine::Combo1_Click()
{
    // Passing index 0 means no stored index is kept: after a change of kind, the old number would
    // refer to a slot of another kind of element.
    fillIndexList(Combo2, kindNumber(inputKinds(), Combo1->currentText()), 0, false);
    select_Row(Combo2, 0);
}

void init_machine::Combo3_Click()
{
    fillIndexList(Combo4, kindNumber(outputKinds(), Combo3->currentText()), 0, true);
    select_Row(Combo4, 0);
}

void init_machine::List1_Click()
{
    const machine* m = element();
    const int row = List1->currentRow();
    if (!m || row < 0)
        return;
    QString name, place;
    int quantity = 0;
    // Fills the entry fields from the chosen requirement for viewing or reuse. Nothing links them
    // back to it: Command20_Click appends a new entry, so changing one means removing it and
    // adding it again.
    m->get_Labor(row + 1, name, quantity, place);
    Combo10->setEditText(name);
    Text10->setText(QString::number(quantity));
    Text9->setText(place);
}

// All checks come before the first change, so a refused entry leaves the buffer, the list and the
// machine as they were.
void init_machine::Command20_Click()
{
    cur_EditNode = dlg_Node;
    machine* m = element();
    if (!m)
        return;
    const QString laborName = Combo10->currentText();
    if (laborName == QLatin1String("None")) {
        tell(QStringLiteral("请选择人工名称！"));
        return;
    }
    if (m->num_Labor >= machine::kMaxLabor) {
        tell(QStringLiteral("人工列表已达上限20项，不能再添加，请核查！"));
        return;
    }
    // The available number of workers is kept on a part, found through the labour node's child
    // "GPBlabor_Prt". A missing node, child or part all end in the same message.
    ModelPtr crew = node_ByFullName(laborName);
    ModelPtr pool;
    if (crew)
        find_ChildByName(*crew, QStringLiteral("GPBlabor_Prt"), pool);
    const Part* source = pool ? part_At(pool->ele_ID) : nullptr;
    if (!source) {
        tell(QStringLiteral("人工名称有误，没有找到相应的Labor元素，请核查！"));
        return;
    }
    // Rounded first: the stored quantity is what is checked.
    const double quantity = vb::roundBankers(vb::val(Text10->text()));
    // Banker's rounding takes a half to the even neighbour: 2.5 is checked and stored as 2, while
    // 0.5 becomes 0 and is refused by the test for a positive quantity.
    if (quantity > source->Max_num) {
        tell(QStringLiteral("人工数量超限，请核查！"));
        return;
    }
    if (quantity <= 0) {
        tell(QStringLiteral("人工数量应大于0，请核查！"));
        return;
    }
    QString place = Text9->text();
    // Removes spaces inside the name as well as around it, and this shortened form is both looked
    // up and stored.
    place.remove(QLatin1Char(' '));
    if (place.isEmpty()) {
        tell(QStringLiteral("工作地点名称不能为空，请核查！"));
        return;
    }
    ModelPtr work = node_ByFullName(place);
    if (!work) {
        tell(QStringLiteral("工作地点名称有误，没有找到相应的模型节点，请核查！"));
        return;
    }
    if (work->type_ID != NodeKind::Buffer) {
        tell(QStringLiteral("只能选择buf元素作为Labor工作地点，请核查！"));
        return;
    }
    // A buffer node can be in the tree before it has a buffer behind it, and without one there is
    // nothing to mark as a work place.
    buffer* b = work->ele_ID > 0 ? buffer_At(work->ele_ID) : nullptr;
    if (!b) {
        tell(QStringLiteral("工作地点名:") + place + QStringLiteral("元素实体未建立，请核查！"));
        return;
    }
    // Takes effect immediately, like the entry itself, and is not undone when the dialog is left
    // by exit.
    b->used_ID = BufferRole::WorkPlace;
    List1->addItem(laborName);
    // The count is raised first because set_Labor is given the new last position. With two entries
    // it becomes 3, which matches the row just added at index 2.
    ++m->num_Labor;
    m->set_Labor(m->num_Labor, laborName, static_cast<int>(quantity), place);
    Text10->setText(QStringLiteral("0"));
    Text9->clear();
    select_Row(Combo10, 0);
}

void init_machine::Command19_Click()
{
    cur_EditNode = dlg_Node;
    machine* m = element();
    const int row = List1->currentRow();
    if (!m || row < 0)
        return;
    // takeItem hands ownership of the item to the caller, hence the delete. The row was read
    // beforehand because removing an item can move the list's current row.
    delete List1->takeItem(row);
    m->del_LaborAt(row + 1);
}

// ---- confirm and exit ----

bool init_machine::checksPass()
{
    const QString cycle = Text1->text();
    // A code above 0 means that the brackets do not match up to a valid expression; it is shown in
    // the message along with the text.
    if (const int code = check_Brackets(cycle); code > 0) {
        tell(QStringLiteral("Cycle Time 表达式") + cycle + QStringLiteral("非法, 请核查 f_ID＝！") + QString::number(code));
        return false;
    }
    // Plain numbers that are no time or no count; expressions are checked by the run.
    for (const QString& why : {timeText_Refusal(cycle, QStringLiteral("机器加工时间CT"), QStringLiteral("加工时间")),
                               countText_Refusal(Text3->text(), QStringLiteral("零件输入数量"), QStringLiteral("输入数量"))})
        if (!why.isEmpty()) {
            tell(why);
            return false;
        }
    // Without push labour the count needs no check, since Check1_Click has set it to 0.
    if (!Check1->isChecked())
        return true;
    if (List1->count() == 0) {
        tell(QStringLiteral("机器使用人工，但未定义人工，请核查！"));
        return false;
    }
    const machine* m = element();
    double value = 0;
    // A text that is not a number is refused instead of being read as some value. The count is
    // rounded as in writeFields, so the number tested is the number stored; one equal to
    // get_LaborNum passes.
    const bool number = vb::parseNumber(Text11->text(), value);
    const double count = vb::roundBankers(value);
    if (m && (!number || count <= 0 || count > m->get_LaborNum())) {
        tell(QStringLiteral("机器push规则使用人工数量应为大于0的数值， 且少于员工列表中人工的数量，请核查！"));
        return false;
    }
    return true;
}

// Serves both the confirm of an existing machine, with withRtf true, and createMachine, with
// withRtf false. It does no checking of its own and expects checksPass to have agreed.
void init_machine::writeFields(machine& m, bool withRtf) const
{
    m.ct = Text1->text();
    m.ct0 = Text1->text();
    m.setup_CT = lists->Text2->text();
    m.push_withLabor = static_cast<int>(vb::roundBankers(vb::val(Text11->text())));
    const QString kind = Combo5->currentText();
    // A kind text that is not in the list gives 0 and leaves the stored type unchanged; the input
    // and output kinds below follow the same rule, each together with its index.
    if (const int k = kindNumber(machineKinds(), kind); k > 0)
        m.mac_typeID = k;
    m.input_NumStr = Text3->text();
    // For other kinds Text4 may hold a display text such as "As inputs", which is no quantity, so
    // output_NumStr is left alone.
    if (kind == QLatin1String("Create"))
        m.output_NumStr = Text4->text();
    m.newPrt_Name = Text8->text();
    if (const int k = kindNumber(inputKinds(), Combo1->currentText()); k > 0) {
        m.input_Type = k;
        m.input_Index = static_cast<int>(vb::val(Combo2->currentText()));
    }
    if (const int k = kindNumber(outputKinds(), Combo3->currentText()); k > 0) {
        m.output_Type = k;
        m.output_Index = static_cast<int>(vb::val(Combo4->currentText()));
    }
    m.actOnInputStr = actOnInputStr;
    m.actOnStartStr = actOnStartStr;
    m.actOnFinishStr = actOnFinishStr;
    m.actOnOutputStr = actOnOutputStr;
    m.pullStr = pullStr;
    m.pushStr = pushStr;
    if (!withRtf)
        return;
    m.actOnInputStr_RTF = actOnInputStr_RTF;
    m.actOnStartStr_RTF = actOnStartStr_RTF;
    m.actOnFinishStr_RTF = actOnFinishStr_RTF;
    m.actOnOutputStr_RTF = actOnOutputStr_RTF;
    m.pullStr_RTF = pullStr_RTF;
    m.pushStr_RTF = pushStr_RTF;
}

bool init_machine::createMachine()
{
    // Command1_Click has already made sure that dlg_Node is not null.
    model& node = *dlg_Node;
    if (!can_RegisterElement(node))
        return false;
    // Taken only after can_RegisterElement agrees, so a refused node uses up no slot. A result
    // below 1 means there is no slot to use, and creation stops with nothing stored.
    const int id = take_Slot(used_MachineID, n_Machine, max_MachineID, QStringLiteral("机器"));
    if (id < 1)
        return false;
    // The machine and its input queue share one slot number, so both arrays must be filled at the
    // same index.
    all_Machine[size_t(id)] = std::make_shared<machine>();
    all_inBuffer[size_t(id)] = std::make_shared<in_buffer>();
    machine& m = *all_Machine[size_t(id)];
    writeFields(m, false);
    m.mac_ID = id;
    const int kind = kindNumber(machineKinds(), Combo5->currentText());
    {
        // The inner block limits the life of kept to the two event insertions.
        const RunOkKept kept;
        // Both calls carry the same machine number and kind at time zero, one for the calendar and
        // one for the initial events.
        insert_Event(EventClass::Machine, id, 1, calendar_Time(0.0f), kind);
        insert_InitEvent(EventClass::Machine, id, 1, 0.0f, kind);
    }
    // The node is tied to the slot last, when the machine already has its fields, its number and
    // its events.
    register_Element(node, id, m.N);
    set_NodeIcon(node, kMachinePicture);
    return true;
}

void init_machine::Command1_Click()
{
    if (!may_Close())
        return;
    cur_EditNode = dlg_Node;
    if (!dlg_Node || !checksPass())
        return;
    if (machine* m = element()) {
        writeFields(*m, true);
        // A node with a quantity above 1 stands for several machines, and the others receive the
        // confirmed data too: with Qty at 3, numbers 2 and 3 are copied to. Numbers that lead to
        // no machine, or back to the edited one, are skipped.
        for (int k = 2; k <= dlg_Node->Qty; ++k)
            if (machine* copy = machine_At(dlg_Node->get_eleID(k).toInt()); copy && copy != m)
                m->copy_Data(*copy);
    } else if (!createMachine()) {
        // The dialog stays open with its input intact when no machine could be made.
        return;
    }
    close_Dialog();
}

void init_machine::Command2_Click()
{
    // Closes without calling writeFields, so unconfirmed input on the general tab is dropped.
    if (may_Close())
        close_Dialog();
}

}  // namespace kova::ui
