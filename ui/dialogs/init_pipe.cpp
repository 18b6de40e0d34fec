/*
 * Builds and runs the dialog that edits one pipe, tank or processor through the node in dlg_Node.
 * The constructor lays out the four tabs, then Form_Load fits captions and visible fields to the
 * node's kind and copies the element's values into boxes and rule strings. Edits on the general
 * tab reach the element only through save_General, which updates the existing element or has
 * createElement make one. The maintenance and breakdown tabs are handed to SetupBreakLists. The
 * alarm tab works differently: adding, modifying or deleting there changes the element at once, so
 * cancelling does not undo it.
 */
#include "ui/dialogs/init_pipe.h"

#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace kova::ui {

using namespace Model_base;

namespace {
const ElementDialog::Spec kSpec{"init_pipe", "管道初始化", 11500, 6500, 6, 501, 100, true};
// Zero-based position of the last caption given to form::tabs in the constructor. Building the
// page, hiding it for pipes and refilling it in SSTab1_Click all depend on it, so it must follow
// any change in tab order.
constexpr int kAlarmTab = 3;

// Row r of an alarm list shows entry r + 1, which is why callers convert between the two. For n =
// 3 the rows are "1", "2", "3"; for 0 or less the list is empty.
QStringList entryNumbers(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << QString::number(i);
    return rows;
}

// The fluid id of a fluid list's selected entry ("None" and no entry: 0).
int fluidOf(const QComboBox* list)
{
    return list->currentIndex() >= 0 ? list->currentData().toInt() : 0;
}
}  // namespace

// One list of level alarms: its controls, its working copies and the element's members.
struct init_pipe::AlarmList {
    // The pointers in this struct do not own anything: the controls and strings belong to the
    // dialog, which also owns the struct.
    QLineEdit* level;
    QComboBox* list;
    CommandButton* action;
    // These are the same dialog strings that buildAlarms hands to rule_Button, so the rule button
    // and the alarm functions work on one copy.
    QString* act;
    QString* actRtf;
    // The tail of alarmModify's message, placed after the entry number. It is a narrow literal, so
    // it has to go through QString::fromUtf8 to keep the Chinese text intact.
    const char* modifiedText;
    // The members below are pointers into pipe, which lets one set of alarm functions serve both
    // lists. The int passed to getters, setters and remove is the entry number counted from 1, not
    // the row.
    int pipe::*count;
    QString (pipe::*getLevel)(int) const;
    void (pipe::*setLevel)(int, const QString&);
    QString (pipe::*getAction)(int) const;
    void (pipe::*setAction)(int, const QString&);
    QString (pipe::*getRtf)(int) const;
    void (pipe::*setRtf)(int, const QString&);
    // Must lower the count itself, because alarmDelete rereads the count afterwards to size the
    // list.
    void (pipe::*remove)(int);
};

init_pipe::init_pipe() : ElementDialog(kSpec)
{
    SSTab1 = form::tabs(Picture1, "SSTab1",
                        {QStringLiteral("通用"), QStringLiteral("维护"), QStringLiteral("故障"), QStringLiteral("报警")});
    buildGeneral(form::page(SSTab1, 0));
    // The callback looks the element up when it is called, not when the dialog is built, since
    // dlg_Node may have no element yet. With no element it returns a default Access.
    lists = std::make_unique<SetupBreakLists>(*this, SetupBreakLists::Kind::PipeOrTank, form::page(SSTab1, 1),
                                              form::page(SSTab1, 2), [this] {
                                                  SetupBreakLists::Access a;
                                                  pipe* p = element();
                                                  if (!p)
                                                      return a;
                                                  a.setup = p;
                                                  a.breaks = p;
                                                  // The addresses of the element's own counters are
                                                  // passed, so changes made through them land in the
                                                  // pipe directly. They and the captured p must not
                                                  // outlive that pipe.
                                                  a.numSetup = &p->num_Setup;
                                                  a.numBreak = &p->num_Break;
                                                  a.delSetup = [p](int k) { p->del_Setup(k); };
                                                  a.delBreak = [p](int k) { p->del_Break(k); };
                                                  a.inputQuantity = [p](bool& failed) {
                                                      return double(evaluate_Kept(failed, [p] { return p->input_Num(); }));
                                                  };
                                                  return a;
                                              });
    buildAlarms(form::page(SSTab1, kAlarmTab));
    // Runs after buildAlarms and after lists is created, because Command29 and the two exit
    // buttons do not exist before. The three share the cancel handler and so its may_Close check.
    for (CommandButton* exit : {lists->setupExit, lists->breakExit, Command29})
        connect(exit, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
    track_Mouse(SSTab1, true);
}

// Defined here, where AlarmList is complete: the header only declares it, and unique_ptr cannot
// delete an incomplete type.
init_pipe::~init_pipe() = default;

void init_pipe::buildGeneral(QWidget* page)
{
    using namespace form;
    Frame3 = frame(page, "Frame3", QStringLiteral("Flow"), 150, 100, 5400, 2700);
    label(Frame3, "Label5", QStringLiteral("设备类型"), 100, 400, 1600);
    Combo5 = combo(Frame3, "Combo5", false, 1800, 400, 2000);
    // The user cannot change the kind; Form_Load selects it from the node. The row still matters,
    // because writeGeneral reads its text to choose mac_typeID and draw_ID.
    Combo5->setEnabled(false);
    Label3 = label(Frame3, "Label3", QStringLiteral("管道容量"), 100, 850, 1600);
    // The texts given to the boxes here are the starting values for a node without an element,
    // since Form_Load returns before overwriting them in that case.
    Text3 = textBox(Frame3, "Text3", QStringLiteral("1000"), 1800, 850, 3300);
    Label1 = label(Frame3, "Label1", QStringLiteral("管道额定流速"), 100, 1300, 1600);
    Text1 = textBox(Frame3, "Text1", QStringLiteral("10"), 1800, 1300, 3300);
    Command4 = button(Frame3, "Command4", QStringLiteral("Action on Start"), 300, 1950, 2300);
    Command5 = button(Frame3, "Command5", QStringLiteral("Action on Finish"), 2800, 1950, 2300);

    Frame1 = frame(page, "Frame1", QStringLiteral("Fill"), 5700, 100, 5400, 2700);
    label(Frame1, "Label6", QStringLiteral("初始流体"), 100, 400, 1600);
    Combo1 = combo(Frame1, "Combo1", false, 1800, 400, 2000);
    Label8 = label(Frame1, "Label8", QStringLiteral("初始容量"), 100, 850, 1600);
    Text8 = textBox(Frame1, "Text8", QStringLiteral("0"), 1800, 850, 3300);
    Label4 = label(Frame1, "Label4", QStringLiteral("最小处理容量"), 100, 1300, 1600);
    Text4 = textBox(Frame1, "Text4", QStringLiteral("0"), 1800, 1300, 3300);
    label(Frame1, "Label9", QStringLiteral("输入改变为"), 100, 1750, 1600)->hide();
    Combo3 = combo(Frame1, "Combo3", false, 1800, 1750, 2000);
    // Hidden, yet show_fluidList still fills it and writeGeneral still reads it, so a stored
    // input_Type whose fluid is listed survives a confirm. Combo4 does the same for output_Type.
    Combo3->hide();
    Command7 = button(Frame1, "Command7", QStringLiteral("fill from"), 300, 1950, 2300);
    Command3 = button(Frame1, "Command3", QStringLiteral("Action on Input"), 2800, 1950, 2300);

    Frame2 = frame(page, "Frame2", QStringLiteral("Empty"), 5700, 2900, 5400, 1500);
    label(Frame2, "Label10", QStringLiteral("输出改变为"), 100, 400, 1600)->hide();
    Combo4 = combo(Frame2, "Combo4", false, 1800, 400, 2000);
    Combo4->hide();
    Command8 = button(Frame2, "Command8", QStringLiteral("flow to "), 300, 700, 2300);
    Command6 = button(Frame2, "Command6", QStringLiteral("Action on Output"), 2800, 700, 2300);

    Command1 = button(page, "Command1", QStringLiteral("确 认"), 2400, 3600, 1300);
    Command2 = button(page, "Command2", QStringLiteral("取 消"), 4000, 3600, 1300);

    number_Box(Text1, 1, BoxAccepts::Expression);
    number_Box(Text3, 3, BoxAccepts::Expression);
    number_Box(Text4, 4, BoxAccepts::Expression);
    number_Box(Text8, 8, BoxAccepts::PartNode);
    // Each rule button is tied to a plain string and its RTF partner. The second argument differs
    // for every button of the dialog: 1 to 6 here, 11 and 12 on the alarm tab.
    rule_Button(Command3, 1, actOnInputStr, actOnInputStr_RTF);
    rule_Button(Command4, 2, actOnStartStr, actOnStartStr_RTF);
    rule_Button(Command5, 3, actOnFinishStr, actOnFinishStr_RTF);
    rule_Button(Command6, 4, actOnOutputStr, actOnOutputStr_RTF);
    rule_Button(Command7, 5, pullStr, pullStr_RTF);
    rule_Button(Command8, 6, pushStr, pushStr_RTF);
    connect(Command1, &QPushButton::clicked, this, [this] { save_General(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame3)})
        track_Mouse(w, false);
}

void init_pipe::buildAlarms(QWidget* page)
{
    using namespace form;
    QGroupBox* up = frame(page, "Frame4", QStringLiteral("液面升高报警"), 150, 100, 5400, 2900);
    label(up, "Label20", QStringLiteral("工况列表"), 100, 400, 1500);
    Combo10 = combo(up, "Combo10", true, 1700, 400, 2000);
    label(up, "Label21", QStringLiteral("高液面位置"), 100, 900, 1500);
    Text9 = textBox(up, "Text9", {}, 1700, 900, 3400);
    Command19 = button(up, "Command19", QStringLiteral("Rising Action"), 1700, 1400, 2200);
    Command20 = button(up, "Command20", QStringLiteral("增 加"), 300, 2200, 1300);
    Command21 = button(up, "Command21", QStringLiteral("修 改"), 1900, 2200, 1300);
    Command22 = button(up, "Command22", QStringLiteral("删 除"), 3500, 2200, 1300);
    QGroupBox* down = frame(page, "Frame5", QStringLiteral("液面下降报警"), 5700, 100, 5400, 2900);
    label(down, "Label22", QStringLiteral("工况列表"), 100, 400, 1500);
    Combo11 = combo(down, "Combo11", true, 1700, 400, 2000);
    label(down, "Label23", QStringLiteral("低液面位置"), 100, 900, 1500);
    Text10 = textBox(down, "Text10", {}, 1700, 900, 3400);
    Command26 = button(down, "Command26", QStringLiteral("Falling Action"), 1700, 1400, 2200);
    Command25 = button(down, "Command25", QStringLiteral("增 加"), 300, 2200, 1300);
    Command24 = button(down, "Command24", QStringLiteral("修 改"), 1900, 2200, 1300);
    Command23 = button(down, "Command23", QStringLiteral("删 除"), 3500, 2200, 1300);
    Command29 = button(page, "Command29", QStringLiteral("退 出"), 9800, 3300, 1300);
    rule_Button(Command19, 11, risingActStr, risingActStr_RTF);
    rule_Button(Command26, 12, fallingActStr, fallingActStr_RTF);

    // Filled only after the controls above exist, because the struct copies their pointers. The
    // handlers connected below dereference rising_ and falling_ without a check.
    rising_.reset(new AlarmList{Text9, Combo10, Command19, &risingActStr, &risingActStr_RTF,
                                "条Rising up 警告信息修改完成！", &pipe::num_Rising, &pipe::get_risingLevelStr,
                                &pipe::set_risingLevelStr, &pipe::get_risingActionStr, &pipe::set_risingActionStr,
                                &pipe::get_risingActionStr_RTF, &pipe::set_risingActionStr_RTF, &pipe::del_Rising});
    falling_.reset(new AlarmList{Text10, Combo11, Command26, &fallingActStr, &fallingActStr_RTF,
                                 "条Falling up 警告信息修改完成！", &pipe::num_Falling, &pipe::get_fallingLevelStr,
                                 &pipe::set_fallingLevelStr, &pipe::get_fallingActionStr, &pipe::set_fallingActionStr,
                                 &pipe::get_fallingActionStr_RTF, &pipe::set_fallingActionStr_RTF, &pipe::del_Falling});
    // activated is sent when the user picks a row, even the current one, but not when code changes
    // the selection. Refilling a list therefore does not call alarmShow by itself.
    connect(Combo10, &QComboBox::activated, this, [this] { Combo10_Click(); });
    connect(Combo11, &QComboBox::activated, this, [this] { Combo11_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    // The falling side numbers its buttons the other way round: 25 adds, 24 modifies and 23
    // deletes.
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command23, &QPushButton::clicked, this, [this] { Command23_Click(); });
}

// Null is how the other methods recognise a node that has no element yet. The lookup is repeated
// on each call instead of cached, so callers see the state of dlg_Node at that moment.
pipe* init_pipe::element() const
{
    return dlg_Node && dlg_Node->ele_ID > 0 ? pipe_At(dlg_Node->ele_ID) : nullptr;
}

// ---- opening ----

void init_pipe::Form_Load()
{
    frame_Load();
    tw::setGeometry(SSTab1, 0, 0, spec().width - 150, spec().height - 450);
    SSTab1->setCurrentIndex(0);
    // Without a node the dialog presents itself as a pipe; the last branch below also treats every
    // kind other than tank and processor that way.
    const NodeKind kind = dlg_Node ? dlg_Node->type_ID : NodeKind::Pipe;
    fill_List(Combo5, {QStringLiteral("Pipe"), QStringLiteral("Tank"), QStringLiteral("Processor")});
    // The rows must keep the order of the list above: 0 Pipe, 1 Tank, 2 Processor.
    select_Row(Combo5, kind == NodeKind::Tank ? 1 : kind == NodeKind::Processor ? 2 : 0);
    lists->set_Kind(kind == NodeKind::Processor ? SetupBreakLists::Kind::Processor
                                                : SetupBreakLists::Kind::PipeOrTank);
    // Hiding a box also takes it out of valuesRefused, but writeGeneral still stores its text. A
    // tank therefore keeps whatever flow and minimum volume its hidden boxes hold.
    if (kind == NodeKind::Tank) {
        for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Label4),
                           static_cast<QWidget*>(Text4), static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5)})
            w->hide();
        Label3->setText(QStringLiteral("储罐容量"));
    } else if (kind == NodeKind::Processor) {
        // valuesRefused compares Label1 with this exact caption to choose its wording, so the two
        // literals must change together.
        Label1->setText(QStringLiteral("反应时间"));
        Label3->setText(QStringLiteral("反应器容量"));
    } else {
        // A pipe has no initial volume field and no level alarms, so the alarm tab disappears as
        // well.
        for (QWidget* w : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Text8), static_cast<QWidget*>(Label4),
                           static_cast<QWidget*>(Text4), static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5)})
            w->hide();
        SSTab1->setTabVisible(kAlarmTab, false);
    }
    // Comes before the early return below, so that a node without an element can still choose its
    // initial fluid.
    show_fluidList(dlg_Node ? dlg_Node->ele_ID : 0);
    const pipe* p = element();
    if (!p) {
        // The boxes keep their starting texts, while the rule strings are emptied before the
        // buttons are painted from them.
        for (QString* s : {&actOnInputStr, &actOnInputStr_RTF, &actOnStartStr, &actOnStartStr_RTF, &actOnFinishStr,
                           &actOnFinishStr_RTF, &actOnOutputStr, &actOnOutputStr_RTF, &pullStr, &pullStr_RTF, &pushStr,
                           &pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // Some member names do not match the captions: input_NumStr holds the capacity, ct the flow or
    // reaction time, output_NumStr the minimum processing volume and newPrt_Name the initial
    // volume. writeGeneral uses the same pairing in the other direction.
    Text3->setText(p->input_NumStr);
    Text1->setText(p->ct);
    lists->Text2->setText(p->setup_CT);
    Text4->setText(p->output_NumStr);
    Text8->setText(p->newPrt_Name);
    // From here on the rule strings are working copies; editing them leaves the element untouched
    // until a confirm.
    actOnInputStr = p->actOnInputStr;
    actOnInputStr_RTF = p->actOnInputStr_RTF;
    actOnStartStr = p->actOnStartStr;
    actOnStartStr_RTF = p->actOnStartStr_RTF;
    actOnFinishStr = p->actOnFinishStr;
    actOnFinishStr_RTF = p->actOnFinishStr_RTF;
    actOnOutputStr = p->actOnOutputStr;
    actOnOutputStr_RTF = p->actOnOutputStr_RTF;
    pullStr = p->pullStr;
    pullStr_RTF = p->pullStr_RTF;
    pushStr = p->pushStr;
    pushStr_RTF = p->pushStr_RTF;
    paint_RuleButtons();
}

// Every fluid in use, by id: the lists hand back the id, never a name another fluid may share.
void init_pipe::show_fluidList(int eleId)
{
    for (QComboBox* list : {Combo1, Combo3, Combo4}) {
        fill_List(list, {});
        // Id 0 stands for no fluid, so "None" goes through fluidOf like any other row and is
        // stored as 0.
        list->addItem(QStringLiteral("None"), 0);
        for (int id : fluids_InUse())
            if (const fluid* f = fluid_At(id))
                list->addItem(f->name, id);
        select_Row(list, 0);
    }
    const pipe* p = eleId > 0 ? pipe_At(eleId) : nullptr;
    if (!p)
        return;
    // findData gives -1 for an id that is not in the list, and the choice then falls back to
    // "None". For example, a stored id 7 whose fluid is no longer in use selects row 0, and the
    // next confirm writes 0.
    auto choose = [](QComboBox* list, int id) {
        const int row = id > 0 ? list->findData(id) : 0;
        select_Row(list, row >= 0 ? row : 0);
    };
    choose(Combo3, p->input_Type);
    choose(Combo4, p->output_Type);
    choose(Combo1, p->initial_Fluid);
}

void init_pipe::SSTab1_Click(int tab)
{
    // The general tab needs no branch because Form_Load has already filled it. The other lists are
    // loaded on each visit to their tab.
    if (tab == 1)
        lists->show_setupInfo();
    else if (tab == 2)
        lists->show_breakInfo();
    else if (tab == kAlarmTab && dlg_Node && dlg_Node->type_ID != NodeKind::Pipe)
        show_levelInfo();
}

// ---- confirm and cancel ----

void init_pipe::writeGeneral(pipe& p) const
{
    // Writes every general field, including those hidden for the kind. Callers must have checked
    // dlg_Node, which is dereferenced below.
    p.ct = Text1->text();
    p.setup_CT = lists->Text2->text();
    const QString kind = Combo5->currentText();
    const model& node = *dlg_Node;
    // The numbers 1, 2 and 3 agree with the kind that createElement passes to create_FlowElement.
    // The drawing is looked up again on every confirm, from the node as it is now.
    if (kind == QLatin1String("Pipe")) {
        p.mac_typeID = 1;
        p.draw_ID = Model_continuos::find_pipeItem(node);
    } else if (kind == QLatin1String("Tank")) {
        p.mac_typeID = 2;
        p.draw_ID = Model_continuos::find_tankItem(node);
    } else if (kind == QLatin1String("Processor")) {
        p.mac_typeID = 3;
        p.draw_ID = Model_continuos::find_processorItem(node);
    }
    p.input_NumStr = Text3->text();
    p.output_NumStr = Text4->text();
    p.newPrt_Name = Text8->text();
    p.initial_Fluid = fluidOf(Combo1);
    p.input_Type = fluidOf(Combo3);
    p.output_Type = fluidOf(Combo4);
    p.actOnInputStr = actOnInputStr;
    p.actOnStartStr = actOnStartStr;
    p.actOnFinishStr = actOnFinishStr;
    p.actOnOutputStr = actOnOutputStr;
    p.pullStr = pullStr;
    p.pushStr = pushStr;
}

bool init_pipe::createElement()
{
    model& node = *dlg_Node;
    // Asked before anything is created, so a refusal leaves no element behind.
    if (!can_RegisterElement(node))
        return false;
    // Same numbering as mac_typeID in writeGeneral; any kind other than tank or processor counts
    // as a pipe.
    const int kind = node.type_ID == NodeKind::Tank ? 2 : node.type_ID == NodeKind::Processor ? 3 : 1;
    pipe* p = create_FlowElement(node, kind);
    if (!p)
        return false;
    writeGeneral(*p);
    // The icon number is derived from the NodeKind value, one higher, so reordering that enum
    // would change the icons.
    set_NodeIcon(node, static_cast<int>(node.type_ID) + 1);
    return true;
}

bool init_pipe::valuesRefused() const
{
    // The fields the element's kind shows, by their captions; the run checks expressions.
    struct Field {
        // positive is passed on to typed_Refusal and is set for the capacity only.
        const QLineEdit* box;
        const QLabel* caption;
        const char* kind;
        bool positive;
    };
    // Text1 serves as rated flow or reaction time, so its wording follows the caption that
    // Form_Load set.
    const Field fields[] = {{Text3, Label3, "容量", true},
                            {Text1, Label1, Label1->text() == QStringLiteral("反应时间") ? "反应时间" : "流速", false},
                            {Text8, Label8, "初始容量", false}};
    for (const Field& f : fields) {
        // isHidden reports whether this box itself was hidden, not whether its tab is showing. A
        // tank thus has its capacity and initial volume checked, a pipe its capacity and flow, a
        // processor all three.
        if (f.box->isHidden())
            continue;
        const QString why = typed_Refusal(f.box->text(), f.caption->text(), QString::fromUtf8(f.kind), f.positive);
        if (!why.isEmpty()) {
            // Only the first refusal is shown; later fields are checked on the next attempt.
            desktop().msgBox(why);
            return true;
        }
    }
    return false;
}

void init_pipe::save_General()
{
    // dlg_Node must be set from here on, because writeGeneral and createElement use it unchecked.
    if (!may_Close() || !dlg_Node)
        return;
    const QString flow = Text1->text();
    // A result above 0 is an error code, shown at the end of the message; anything else passes.
    // The check reads Text1 even when a tank hides it.
    if (const int code = check_Brackets(flow); code > 0) {
        desktop().msgBox(QStringLiteral("管道流速 表达式") + flow + QStringLiteral("非法, 请核查 f_ID＝！") + QString::number(code));
        return;
    }
    if (valuesRefused())
        return;
    // All checks are finished before the first write, so a refused confirm leaves the element as
    // it was.
    if (pipe* p = element()) {
        writeGeneral(*p);
        p->actOnInputStr_RTF = actOnInputStr_RTF;
        p->actOnStartStr_RTF = actOnStartStr_RTF;
        p->actOnFinishStr_RTF = actOnFinishStr_RTF;
        p->actOnOutputStr_RTF = actOnOutputStr_RTF;
        p->pullStr_RTF = pullStr_RTF;
        p->pushStr_RTF = pushStr_RTF;
    } else if (!createElement()) {
        // The dialog stays open when creation fails, so the typed values are not lost.
        return;
    }
    close_Dialog();
}

void init_pipe::Command2_Click()
{
    if (may_Close())
        close_Dialog();
}

// ---- level alarms ----

void init_pipe::show_levelInfo()
{
    for (AlarmList* a : {rising_.get(), falling_.get()}) {
        // Cleared first because alarmFill returns early for an empty list and would otherwise
        // leave the rule of an earlier entry in the strings.
        a->act->clear();
        a->actRtf->clear();
    }
    for (AlarmList* a : {rising_.get(), falling_.get()})
        alarmFill(*a);
}

void init_pipe::alarmFill(AlarmList& a)
{
    const pipe* p = element();
    // The dot binds tighter than ->*, so this reads the counter that a.count selects. Calls
    // through a member pointer, as below, need the parentheses around (p->*a.getLevel).
    const int n = p ? p->*a.count : 0;
    if (n < 1) {
        // A placeholder row, not an entry. The other alarm functions test the count as well as the
        // row, otherwise "None" at row 0 would pass for entry 1.
        fill_List(a.list, {QStringLiteral("None")});
        select_Row(a.list, 0);
        return;
    }
    fill_List(a.list, entryNumbers(n));
    select_Row(a.list, 0);
    a.level->setText((p->*a.getLevel)(1));
    *a.act = (p->*a.getAction)(1);
    *a.actRtf = (p->*a.getRtf)(1);
    paint_RuleButton(a.action, *a.act);
}

void init_pipe::alarmShow(AlarmList& a)
{
    const pipe* p = element();
    const int row = selected_Row(a.list);
    // Covers a missing element, the "None" placeholder and no selection; the boxes then keep their
    // contents.
    if (!p || p->*a.count < 1 || row < 0 || row >= p->*a.count)
        return;
    const int k = row + 1;
    a.level->setText((p->*a.getLevel)(k));
    *a.act = (p->*a.getAction)(k);
    *a.actRtf = (p->*a.getRtf)(k);
}

// The level as the text begins; accepted above 0 and below the capacity box's value now.
bool init_pipe::levelAccepted(const QLineEdit* level) const
{
    const double v = vb::val(level->text());
    // Both limits are exclusive: with a capacity of 1000, levels 0 and 1000 are refused and 999.5
    // is accepted.
    if (v > 0 && v < vb::val(Text3->text()))
        return true;
    desktop().msgBox(QStringLiteral("Warning Level 应大于0 少于 储罐或管道容量！"));
    return false;
}

void init_pipe::alarmAdd(AlarmList& a)
{
    pipe* p = element();
    // Alarms are stored in the element, so it has to exist first. A successful confirm on the
    // general tab creates it but also closes the dialog, so alarms are added after opening it
    // again.
    if (!p) {
        desktop().msgBox(QStringLiteral("首先需要定义Pipe/储罐/反应器的general基本信息！"));
        return;
    }
    if (!levelAccepted(a.level))
        return;
    // Checked before the count goes up, so entry numbers stay within 1 to pipe::kListSize. The 50
    // in the message is plain text and has to be kept in step with that constant.
    if (p->*a.count >= pipe::kListSize) {
        desktop().msgBox(QStringLiteral("报警列表已达上限50条，不能再增加，请核查！"));
        return;
    }
    // The raised count is also the new entry's number. With two entries present, n becomes 3, the
    // setters fill entry 3 and row 2 is selected.
    const int n = ++(p->*a.count);
    (p->*a.setLevel)(n, a.level->text());
    (p->*a.setAction)(n, *a.act);
    (p->*a.setRtf)(n, *a.actRtf);
    fill_List(a.list, entryNumbers(n));
    select_Row(a.list, n - 1);
    alarmShow(a);
    // Leaves the inputs blank for the next alarm while the list stays on the entry just added;
    // picking that row again shows its values.
    a.level->clear();
    a.act->clear();
    a.actRtf->clear();
    paint_RuleButton(a.action, *a.act);
}

void init_pipe::alarmModify(AlarmList& a)
{
    pipe* p = element();
    if (!p) {
        desktop().msgBox(QStringLiteral("首先需要定义管道/储罐/处理器 基本信息！"));
        return;
    }
    // The level is judged before the selection, so a bad level brings a message even when no entry
    // is selected, whereas a missing selection ends silently.
    if (!levelAccepted(a.level))
        return;
    const int row = selected_Row(a.list);
    if (p->*a.count < 1 || row < 0 || row >= p->*a.count)
        return;
    const int k = row + 1;
    (p->*a.setLevel)(k, a.level->text());
    (p->*a.setAction)(k, *a.act);
    (p->*a.setRtf)(k, *a.actRtf);
    // Entry 2 of the rising list gives "第2条Rising up 警告信息修改完成！".
    desktop().msgBox(QStringLiteral("第") + QString::number(k) + QString::fromUtf8(a.modifiedText));
}

void init_pipe::alarmDelete(AlarmList& a)
{
    pipe* p = element();
    const int row = selected_Row(a.list);
    if (!p || p->*a.count < 1 || row < 0 || row >= p->*a.count)
        return;
    (p->*a.remove)(row + 1);
    // Read again after the removal, since remove changes it. The last remaining entry is selected
    // whichever one was deleted: deleting entry 2 of 4 leaves rows "1" to "3" with entry 3 shown.
    const int n = p->*a.count;
    if (n >= 1) {
        fill_List(a.list, entryNumbers(n));
        select_Row(a.list, n - 1);
        alarmShow(a);
        return;
    }
    // The list is left without the "None" row that alarmFill would show. The count test in
    // alarmShow, alarmModify and alarmDelete covers this state too.
    fill_List(a.list, {});
    a.level->clear();
    a.act->clear();
    a.actRtf->clear();
}

void init_pipe::Combo10_Click() { alarmShow(*rising_); }
void init_pipe::Combo11_Click() { alarmShow(*falling_); }
void init_pipe::Command20_Click() { alarmAdd(*rising_); }
void init_pipe::Command21_Click() { alarmModify(*rising_); }
void init_pipe::Command22_Click() { alarmDelete(*rising_); }
void init_pipe::Command25_Click() { alarmAdd(*falling_); }
void init_pipe::Command24_Click() { alarmModify(*falling_); }
void init_pipe::Command23_Click() { alarmDelete(*falling_); }

}  // namespace kova::ui
