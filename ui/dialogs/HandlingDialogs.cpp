/*
 * Edits the handling elements: vehicles, tracks, conveyors, labor groups and paths. A constructor
 * builds the form and registers its numbered boxes and rule buttons; Form_Load then runs the
 * frame's load, which sets dlg_Node, and copies the stored settings into the boxes and the rule
 * working copies. Confirm writes boxes and copies back, into the child buffers and machines of a
 * group or through the engine's own confirm function, and closes the dialog only when that
 * succeeds. An ele_ID of 0 marks an element not yet created, which gets the form's defaults at
 * load. Cancel closes without writing the boxes or rule copies.
 */
#include "ui/dialogs/HandlingDialogs.h"

#include "datatables/Mdata.h"
#include "engine/handling/Conveyor.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Palette.h"
#include "engine/handling/PathNetwork.h"
#include "engine/handling/TrackGroup.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace kova::ui {

using namespace Model_base;

namespace {
// After name and caption come width and height in twips, slot, owner code, load mark and full
// unload. The slots used here (15, 7, 16, 8 and 9) also stand in kNameOrder in DialogOpen.cpp;
// changing one here alone would end name insertion for that dialog. The vehicle's load mark is 1,
// the others' 100.
const ElementDialog::Spec kVehicle{"init_vehicle", "Vehicle初始化", 9000, 6400, 15, 303, 1, true};
const ElementDialog::Spec kTrack{"init_track", "track初始化", 11200, 6500, 7, 601, 100, true};
const ElementDialog::Spec kConveyor{"init_conveyor", "传送链初始化", 13000, 7000, 16, 701, 100, true};
const ElementDialog::Spec kLabor{"init_Labor", "Labor初始化", 6200, 6800, 8, 304, 100, true};
const ElementDialog::Spec kPath{"init_Path", "Path初始化", 9700, 8700, 9, 801, 100, true};

// Gives null for a null group or a child that is not found, which callers must test. The pointer
// is borrowed: c lets go of the node on return, so it lasts only as long as the model keeps the
// child.
model* childOf(const ModelPtr& group, const char* name)
{
    if (!group)
        return nullptr;
    ModelPtr c;
    find_ChildByName(*group, QLatin1String(name), c);
    return c.get();
}

// The text value of a group's variable.
QString textValue(const model* variable)
{
    if (!variable)
        return {};
    // The data object's text wins once the variable has one; before that its initial value is
    // shown.
    return variable->data ? variable->data->data_S : variable->initial_ValueS;
}

// While the rule editor still edits one of the dialog's texts, may_Close shows its message and the
// dialog stays open.
bool cancelled(ElementDialog& d)
{
    if (!d.may_Close())
        return false;
    d.close_Dialog();
    return true;
}

// Shows the element's name as fixed text: the box cannot be typed in or take the focus, so it
// never becomes the target of a name insertion.
void readOnlyName(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setEnabled(false);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    // The constant is too large for a signed 32-bit literal, so the cast passes its bits on as a
    // negative number.
    paintBackground(box, static_cast<int32_t>(0x80000004));
}

// A length typed as a plain number below 0: told, true. Expressions are checked by the run.
bool negativeLength(const QString& text, const char* what)
{
    // An empty answer from typed_Refusal means the text is accepted; anything else is the message
    // to show. Callers stop their confirm on true.
    const QString why = typed_Refusal(text, QString::fromUtf8(what), QStringLiteral("长度"));
    if (why.isEmpty())
        return false;
    desktop().msgBox(why);
    return true;
}
}  // namespace

// ---- vehicle ----

init_vehicle::init_vehicle() : ElementDialog(kVehicle)
{
    using namespace form;
    // Controls inside a frame are placed relative to that frame, not to Picture1: Text3 at 1500,
    // 400 lies within Frame1, which itself starts at 300, 1400.
    label(Picture1, "Label1", QStringLiteral("车辆名称"), 300, 400, 1300);
    Text1 = textBox(Picture1, "Text1", {}, 1700, 400, 5500);
    Text1->setReadOnly(true);
    label(Picture1, "Label2", QStringLiteral("数 量"), 300, 900, 1300);
    Text2 = textBox(Picture1, "Text2", QStringLiteral("1"), 1700, 900, 1500);
    label(Picture1, "Label4", QStringLiteral("车载容量"), 3500, 900, 1300);
    Text4 = textBox(Picture1, "Text4", QStringLiteral("1"), 4900, 900, 1500);
    QGroupBox* motion = frame(Picture1, "Frame1", QStringLiteral("运动设定"), 300, 1400, 3900, 1500);
    label(motion, "Label3", QStringLiteral("空载速度"), 100, 400, 1300);
    Text3 = textBox(motion, "Text3", QStringLiteral("10"), 1500, 400, 2000);
    label(motion, "Label5", QStringLiteral("满载速度"), 100, 900, 1300);
    Text5 = textBox(motion, "Text5", QStringLiteral("8"), 1500, 900, 2000);
    QGroupBox* delay = frame(Picture1, "Frame2", QStringLiteral("延迟设定"), 4400, 1400, 3900, 1500);
    label(delay, "Label7", QStringLiteral("启动延迟"), 100, 400, 1300);
    Text7 = textBox(delay, "Text7", QStringLiteral("0"), 1500, 400, 2000);
    label(delay, "Label6", QStringLiteral("停止延迟"), 100, 900, 1300);
    Text6 = textBox(delay, "Text6", QStringLiteral("0"), 1500, 900, 2000);
    QGroupBox* entry = frame(Picture1, "Frame3", QStringLiteral("入口设定"), 300, 3100, 3900, 1000);
    Command5 = button(entry, "Command5", QStringLiteral("Push to"), 300, 400, 2000);
    Command3 = button(Picture1, "Command3", QStringLiteral("Action on Create"), 4700, 3500, 2200);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 4700, 4600, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 6300, 4600, 1300);
    // A box's number is the digit in its name, and it is what the slot holds once the box has had
    // the focus: 5 means Text5. Text1 gets no number because it only shows the name.
    for (auto [box, k] : {std::pair{Text2, 2}, {Text3, 3}, {Text4, 4}, {Text5, 5}, {Text6, 6}, {Text7, 7}})
        number_Box(box, k, BoxAccepts::Expression);
    // The frame keeps pointers to these strings, so they must be members that live as long as the
    // dialog. The rule numbers 1 and 2 are its keys for finding them again.
    rule_Button(Command3, 1, actOnCre, actOnCre_RTF);
    rule_Button(Command5, 2, pushStr, pushStr_RTF);
    // With false, moving over a frame makes this the current form but leaves cur_EditNode alone.
    // The casts give the list one element type.
    for (QWidget* w : {static_cast<QWidget*>(motion), static_cast<QWidget*>(delay), static_cast<QWidget*>(entry)})
        track_Mouse(w, false);
    connect(Command1, &QPushButton::clicked, this, [this] { vehicle_confirm(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Fills the form from vehicle_Load. The rule copies are taken for a new vehicle as well, the boxes
// only for an existing one.
void init_vehicle::Form_Load()
{
    // Must come first: it sets dlg_Node, which the next test and the rest of the load read.
    frame_Load();
    if (!dlg_Node)
        return;
    const VehicleForm f = vehicle_Load(*dlg_Node);
    // A new vehicle keeps the constructor's defaults: quantity and capacity 1, speeds 10 and 8,
    // delays 0.
    if (dlg_Node->ele_ID > 0) {
        Text1->setText(f.Text1);
        Text2->setText(f.Text2);
        Text3->setText(f.Text3);
        Text4->setText(f.Text4);
        Text5->setText(f.Text5);
        Text6->setText(f.Text6);
        Text7->setText(f.Text7);
    }
    actOnCre = f.actOnCre;
    actOnCre_RTF = f.actOnCre_RTF;
    // The exit rule has no button on this form. It is carried from load to confirm so that saving
    // does not blank it.
    actOnExit = f.actOnExit;
    actOnExit_RTF = f.actOnExit_RTF;
    pushStr = f.pushStr;
    pushStr_RTF = f.pushStr_RTF;
    // Comes after the copies are filled, because the colours are taken from their texts.
    paint_RuleButtons();
}

// Gathers the form into a VehicleForm and leaves checking and storing to the engine function of
// the same name; the dialog closes only when that reports success.
void init_vehicle::vehicle_confirm()
{
    if (!may_Close() || !dlg_Node)
        return;
    // Another dialog may have made its own node current since this one opened, so the vehicle is
    // made current again before anything is stored.
    cur_EditNode = dlg_Node;
    VehicleForm f;
    f.Text1 = Text1->text();
    f.Text2 = Text2->text();
    f.Text3 = Text3->text();
    f.Text4 = Text4->text();
    f.Text5 = Text5->text();
    f.Text6 = Text6->text();
    f.Text7 = Text7->text();
    f.actOnCre = actOnCre;
    f.actOnCre_RTF = actOnCre_RTF;
    f.actOnExit = actOnExit;
    f.actOnExit_RTF = actOnExit_RTF;
    f.pushStr = pushStr;
    f.pushStr_RTF = pushStr_RTF;
    // Asked only for an element without an ele_ID, which this confirm would register; a refusal
    // leaves the dialog open.
    if (!dlg_Node->ele_ID && !can_RegisterElement(*dlg_Node))
        return;
    bool done = false;
    {
        // The inner block ends the guard's life, so run_OK has its earlier value back before the
        // dialog closes.
        const RunOkKept kept;
        // The qualifier is needed: inside the class the plain name means this member function.
        done = Model_base::vehicle_confirm(*dlg_Node, f);
    }
    if (done)
        close_Dialog();
}

void init_vehicle::Command2_Click()
{
    cancelled(*this);
}

// ---- Track ----

init_track::init_track() : ElementDialog(kTrack)
{
    using namespace form;
    // Each of the three pages has its own confirm button, but there is one confirm routine, and it
    // saves the whole form whichever page is showing.
    SSTab1 = tabs(Picture1, "SSTab1", {QStringLiteral("通用"), QStringLiteral("卸载"), QStringLiteral("装载")});
    QWidget* general = page(SSTab1, 0);
    label(general, "Label5", QStringLiteral("轨道名称："), 300, 250, 1300);
    // Left empty here and in Form_Load; the opener writes the track's full name into it.
    Label8 = label(general, "Label8", {}, 1700, 250, 8000);
    // The kit aligns labels to the right, which suits captions but not a long name, so this one is
    // turned to the left.
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QGroupBox* shape = frame(general, "Frame1", QStringLiteral("形状"), 300, 700, 4500, 1600);
    label(shape, "Label1", QStringLiteral("轨道容量"), 100, 400, 1300);
    Text3 = textBox(shape, "Text3", QStringLiteral("1"), 1500, 400, 2700);
    label(shape, "Label2", QStringLiteral("轨道长度"), 100, 900, 1300);
    Text1 = textBox(shape, "Text1", QStringLiteral("100"), 1500, 900, 2700);
    QGroupBox* in = frame(general, "Frame2", QStringLiteral("输入"), 5000, 700, 5500, 1000);
    label(in, "Label3", QStringLiteral("车辆到达时"), 100, 400, 1500);
    Command3 = button(in, "Command3", QStringLiteral("Action on arrive"), 1800, 370, 2400);
    QGroupBox* out = frame(general, "Frame3", QStringLiteral("输出"), 5000, 1900, 5500, 1500);
    label(out, "Label4", QStringLiteral("车辆离开时"), 100, 400, 1500);
    Command6 = button(out, "Command6", QStringLiteral("Action on leave"), 1800, 370, 2400);
    label(out, "Label6", QStringLiteral("输 出 到"), 100, 900, 1500);
    Command8 = button(out, "Command8", QStringLiteral("Push to "), 1800, 870, 2400);
    Command1 = button(general, "Command1", QStringLiteral("确 认"), 7400, 4000, 1300);
    Command2 = button(general, "Command2", QStringLiteral("取 消"), 9000, 4000, 1300);

    QWidget* unload = page(SSTab1, 1);
    QGroupBox* unloadDef = frame(unload, "Frame4", QStringLiteral("卸载定义"), 300, 300, 4800, 1600);
    label(unloadDef, "Label9", QStringLiteral("卸载数量"), 100, 400, 1300);
    Text6 = textBox(unloadDef, "Text6", QStringLiteral("All"), 1500, 400, 3000);
    label(unloadDef, "Label10", QStringLiteral("卸载时间"), 100, 900, 1300);
    Text2 = textBox(unloadDef, "Text2", QStringLiteral("0"), 1500, 900, 3000);
    QGroupBox* unloadTo = frame(unload, "Frame5", QStringLiteral("目的地"), 5300, 300, 5300, 1600);
    label(unloadTo, "Label11", QStringLiteral("卸载目的地"), 100, 400, 1300);
    Text4 = textBox(unloadTo, "Text4", {}, 1500, 400, 3600);
    label(unloadTo, "Label12", QStringLiteral("卸载开始时"), 100, 900, 1300);
    Command11 = button(unloadTo, "Command11", QStringLiteral("Action on Unloading"), 1500, 870, 2600);
    Command4 = button(unload, "Command4", QStringLiteral("确 认"), 9000, 4000, 1300);

    QWidget* load = page(SSTab1, 2);
    QGroupBox* loadDef = frame(load, "Frame6", QStringLiteral("装载定义"), 300, 300, 4800, 1600);
    label(loadDef, "Label13", QStringLiteral("装载数量"), 100, 400, 1300);
    Text7 = textBox(loadDef, "Text7", QStringLiteral("1"), 1500, 400, 3000);
    label(loadDef, "Label14", QStringLiteral("装载时间"), 100, 900, 1300);
    Text5 = textBox(loadDef, "Text5", QStringLiteral("0"), 1500, 900, 3000);
    QGroupBox* loadFrom = frame(load, "Frame7", QStringLiteral("目的地"), 5300, 300, 5300, 1600);
    label(loadFrom, "Label15", QStringLiteral("装载目的地"), 100, 400, 1300);
    Text8 = textBox(loadFrom, "Text8", {}, 1500, 400, 3600);
    label(loadFrom, "Label16", QStringLiteral("装载开始时"), 100, 900, 1300);
    Command13 = button(loadFrom, "Command13", QStringLiteral("Action on Loading"), 1500, 870, 2600);
    Command5 = button(load, "Command5", QStringLiteral("确 认"), 9000, 4000, 1300);

    // These boxes take expressions. Text4 and Text8 name the places to unload to and load from, so
    // they are numbered separately and take nodes.
    for (auto [box, k] : {std::pair{Text1, 1}, {Text2, 2}, {Text3, 3}, {Text5, 5}, {Text6, 6}, {Text7, 7}})
        number_Box(box, k, BoxAccepts::Expression);
    number_Box(Text4, 4, BoxAccepts::StationNode);
    number_Box(Text8, 8, BoxAccepts::StationNode);
    rule_Button(Command3, 1, editor_actOnInputStr, editor_actOnInputStr_RTF);
    rule_Button(Command6, 2, editor_actOnOutputStr, editor_actOnOutputStr_RTF);
    rule_Button(Command8, 3, editor_pushStr, editor_pushStr_RTF);
    rule_Button(Command11, 4, editor_actOnStartStr, editor_actOnStartStr_RTF);
    // Rule 5 is the loading rule. Despite its name this copy is loaded from and stored in
    // actOnStartStr of GPBload_Mac.
    rule_Button(Command13, 5, editor_setup_onStr, editor_setup_onStr_RTF);
    for (CommandButton* b : {Command1, Command4, Command5})
        connect(b, &QPushButton::clicked, this, [this] { build_track(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // With true, moving over the tab control also makes this track the node under edit again.
    track_Mouse(SSTab1, true);
    for (QWidget* w : {static_cast<QWidget*>(shape), static_cast<QWidget*>(in), static_cast<QWidget*>(out)})
        track_Mouse(w, false);
}

// Collects the settings from where a track keeps them: its path buffer, its text variables and its
// three machines.
void init_track::Form_Load()
{
    frame_Load();
    // The kit gives tab controls no geometry. They fill the design size less a margin, here 11200
    // - 150 = 11050 by 6500 - 450 = 6050 twips.
    tw::setGeometry(SSTab1, 0, 0, spec().width - 150, spec().height - 450);
    SSTab1->setCurrentIndex(0);
    // A new track starts with empty rules and keeps the constructor's box defaults, such as
    // capacity 1, length 100 and unloading quantity All.
    if (!dlg_Node || dlg_Node->ele_ID == 0) {
        for (QString* s : {&editor_actOnInputStr, &editor_actOnInputStr_RTF, &editor_actOnOutputStr,
                           &editor_actOnOutputStr_RTF, &editor_pushStr, &editor_pushStr_RTF, &editor_actOnStartStr,
                           &editor_actOnStartStr_RTF, &editor_setup_onStr, &editor_setup_onStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // Capacity and arrival rule come from the path buffer. If the child or its buffer is missing,
    // the box keeps its default.
    if (const model* path = childOf(dlg_Node, "GPBpath_bf"))
        if (const buffer* b = buffer_At(path->ele_ID)) {
            Text3->setText(QString::number(b->num_limit));
            editor_actOnInputStr = b->actOnInputStr;
            editor_actOnInputStr_RTF = b->actOnInputStr_RTF;
        }
    // Unlike the capacity, these boxes are always overwritten: a variable that is not found gives
    // an empty text.
    Text1->setText(textValue(childOf(dlg_Node, "physical_length")));
    Text4->setText(textValue(childOf(dlg_Node, "unloadto_Name")));
    Text8->setText(textValue(childOf(dlg_Node, "loadfrom_Name")));
    Text2->setText(textValue(childOf(dlg_Node, "unload_T")));
    Text5->setText(textValue(childOf(dlg_Node, "load_T")));
    Text6->setText(textValue(childOf(dlg_Node, "num_unloadStr")));
    Text7->setText(textValue(childOf(dlg_Node, "num_loadStr")));
    // Finds the machine behind a named child, or null when there is no such child; each use tests
    // the result.
    auto machineOf = [this](const char* name) {
        const model* n = childOf(dlg_Node, name);
        return n ? machine_At(n->ele_ID) : nullptr;
    };
    // The rules are spread over the track's machines: leaving and pushing on GPBrouting_Mac,
    // unloading on GPBunload_Mac, loading on GPBload_Mac. build_track writes them back to the same
    // places.
    if (const machine* m = machineOf("GPBrouting_Mac")) {
        editor_actOnOutputStr = m->actOnOutputStr;
        editor_actOnOutputStr_RTF = m->actOnOutputStr_RTF;
        editor_pushStr = m->pushStr;
        editor_pushStr_RTF = m->pushStr_RTF;
    }
    if (const machine* m = machineOf("GPBunload_Mac")) {
        editor_actOnStartStr = m->actOnStartStr;
        editor_actOnStartStr_RTF = m->actOnStartStr_RTF;
    }
    if (const machine* m = machineOf("GPBload_Mac")) {
        editor_setup_onStr = m->actOnStartStr;
        editor_setup_onStr_RTF = m->actOnStartStr_RTF;
    }
    paint_RuleButtons();
}

// Saves in a fixed order: checks first, then the parameter texts, then the group's creation if it
// is new, then its variables, buffer and machines. The checks come before the first write, so an
// entry they refuse leaves the track as it was.
void init_track::build_track()
{
    if (!may_Close() || !dlg_Node)
        return;
    model& group = *dlg_Node;
    int32_t capacity = 0;
    // Only Refused stops here. A number past 32 bits goes on with the largest whole number:
    // 3000000000 gives 2147483647. Halves round to even, so 1.5 and 2.5 both give 2.
    if (check_Count(Text3->text(), capacity) == CountCheck::Refused) {
        desktop().msgBox(QStringLiteral("轨道容量应该为大于0的数字，请核查！"));
        return;
    }
    if (negativeLength(Text1->text(), "轨道长度"))
        return;
    // An empty destination is allowed. A filled one must be the full name of an existing machine
    // or buffer.
    if (const QString to = Text4->text(); !to.isEmpty()) {
        const ModelPtr n = node_ByFullName(to);
        if (!n) {
            desktop().msgBox(QStringLiteral("未找到卸载目的地，请核查！"));
            return;
        }
        if (n->type_ID != NodeKind::Machine && n->type_ID != NodeKind::Buffer) {
            desktop().msgBox(QStringLiteral("卸载目的地为非Buf、Machine类对象，请核查！"));
            return;
        }
    }
    if (const QString from = Text8->text(); !from.isEmpty()) {
        const ModelPtr n = node_ByFullName(from);
        if (!n) {
            desktop().msgBox(QStringLiteral("未找到装载目的地，请核查！"));
            return;
        }
        // Loading may also start from a part, which unloading does not accept as its destination.
        if (n->type_ID != NodeKind::Machine && n->type_ID != NodeKind::Buffer && n->type_ID != NodeKind::Part) {
            desktop().msgBox(QStringLiteral("装载目的地为非Buf、Machine、Part类对象，请核查！"));
            return;
        }
    }
    // The mode depends on both destinations and the push rule together; it is stored below as
    // key_in.
    const QString mode = track_Mode(Text4->text(), Text8->text(), editor_pushStr);
    // The first eight entries follow the box numbers, Text1 to Text8, and the five rule texts come
    // after them. Changing the order would move settings into other parameter slots.
    const QString params[] = {Text1->text(),         Text2->text(),          Text3->text(),  Text4->text(),
                              Text5->text(),         Text6->text(),          Text7->text(),  Text8->text(),
                              editor_actOnInputStr,  editor_actOnOutputStr,  editor_pushStr, editor_actOnStartStr,
                              editor_setup_onStr};
    group.num_var = 13;
    // Parameter slots count from 1: params[0], the length, goes to slot 1 and params[12], the
    // loading rule, to slot 13. The array, num_var and this loop must keep the same length.
    for (int i = 0; i < 13; ++i)
        group.set_varStr(params[i], i + 1);
    // A new track gets its children here, and the writes below need them. If the creation is
    // refused, the dialog stays open with its entries.
    if (group.ele_ID == 0) {
        TrackSettings s;
        s.length = Text1->text();
        s.unloadTime = Text2->text();
        s.capacity = Text3->text();
        s.unloadTo = Text4->text();
        s.loadTime = Text5->text();
        s.unloadQty = Text6->text();
        s.loadQty = Text7->text();
        s.loadFrom = Text8->text();
        s.onArrive = editor_actOnInputStr;
        s.onLeave = editor_actOnOutputStr;
        s.push = editor_pushStr;
        s.onUnloading = editor_actOnStartStr;
        s.onLoading = editor_setup_onStr;
        if (!create_TrackGroup(group, s))
            return;
    }
    // Written for new and existing tracks alike. Form_Load reads most of these variables back by
    // the same names, so a name changed here has to change there.
    const std::pair<const char*, QString> values[] = {
        {"physical_length", Text1->text()}, {"unload_T", Text2->text()},      {"capacity", Text3->text()},
        {"unloadto_Name", Text4->text()},   {"load_T", Text5->text()},        {"num_unloadStr", Text6->text()},
        {"num_loadStr", Text7->text()},     {"loadfrom_Name", Text8->text()}, {"key_in", mode}};
    for (const auto& [name, text] : values)
        set_ChildValue(group, QLatin1String(name), text);
    if (const model* n = childOf(dlg_Node, "GPBpath_bf"))
        if (buffer* b = buffer_At(n->ele_ID)) {
            // The checked number goes to the buffer, while the capacity variable above receives
            // the text as typed.
            b->num_limit = capacity;
            b->thre_T = Text1->text();
            b->actOnInputStr = editor_actOnInputStr;
            // TrackSettings is filled with plain rule texts only, so for a new track too the RTF
            // versions are stored by the writes from here on.
            b->actOnInputStr_RTF = editor_actOnInputStr_RTF;
        }
    auto machineOf = [this](const char* name) {
        const model* n = childOf(dlg_Node, name);
        return n ? machine_At(n->ele_ID) : nullptr;
    };
    if (machine* m = machineOf("GPBrouting_Mac")) {
        m->pushStr = editor_pushStr;
        m->pushStr_RTF = editor_pushStr_RTF;
        m->actOnOutputStr = editor_actOnOutputStr;
        m->actOnOutputStr_RTF = editor_actOnOutputStr_RTF;
    }
    if (machine* m = machineOf("GPBunload_Mac")) {
        m->actOnStartStr = editor_actOnStartStr;
        m->actOnStartStr_RTF = editor_actOnStartStr_RTF;
        // The unloading time is the cycle time of the unloading machine; ct and ct0 are set
        // together so that they agree. The loading machine gets Text5 in the same way.
        m->ct = m->ct0 = Text2->text();
    }
    if (machine* m = machineOf("GPBload_Mac")) {
        m->actOnStartStr = editor_setup_onStr;
        m->actOnStartStr_RTF = editor_setup_onStr_RTF;
        m->ct = m->ct0 = Text5->text();
    }
    close_Dialog();
}

void init_track::Command2_Click()
{
    cancelled(*this);
}

// ---- conveyor ----

init_conveyor::init_conveyor() : ElementDialog(kConveyor)
{
    using namespace form;
    SSTab1 = tabs(Picture1, "SSTab1", {QStringLiteral("通用"), QStringLiteral("传感器"), QStringLiteral("故障")});
    QWidget* general = page(SSTab1, 0);
    QGroupBox* in = frame(general, "Frame1", QStringLiteral("输入"), 300, 200, 3700, 2200);
    label(in, "Label5", QStringLiteral("Wait"), 100, 300, 3400)->setAlignment(Qt::AlignCenter);
    Command7 = button(in, "Command7", QStringLiteral("Pull from"), 500, 800, 2600);
    Command4 = button(in, "Command4", QStringLiteral("Action on join"), 500, 1400, 2600);
    QGroupBox* move = frame(general, "Frame2", QStringLiteral("移动"), 4200, 200, 4500, 3600);
    label(move, "Label1", QStringLiteral("传送链类型"), 100, 400, 1400);
    Combo5 = combo(move, "Combo5", true, 1600, 400, 2600);
    label(move, "Label2", QStringLiteral("传送链长度"), 100, 900, 1400);
    Text1 = textBox(move, "Text1", QStringLiteral("10"), 1600, 900, 2600);
    label(move, "Label9", QStringLiteral("最大零件数量"), 100, 1400, 1400);
    Text9 = textBox(move, "Text9", QStringLiteral(" 10"), 1600, 1400, 2600);
    label(move, "Label3", QStringLiteral("传送链速度"), 100, 1900, 1400);
    Text3 = textBox(move, "Text3", QStringLiteral("1"), 1600, 1900, 2600);
    label(move, "Label8", QStringLiteral("分布距离"), 100, 2400, 1400);
    Text8 = textBox(move, "Text8", QStringLiteral("1"), 1600, 2400, 2600);
    Label4 = label(move, "Label4", QStringLiteral("排队间距"), 100, 2900, 1400);
    Text4 = textBox(move, "Text4", QStringLiteral("1"), 1600, 2900, 2600);
    QGroupBox* out = frame(general, "Frame3", QStringLiteral("输出"), 8900, 200, 3700, 2200);
    label(out, "Label6", QStringLiteral("Wait"), 100, 300, 3400)->setAlignment(Qt::AlignCenter);
    Command8 = button(out, "Command8", QStringLiteral("Push to "), 500, 800, 2600);
    Command5 = button(out, "Command5", QStringLiteral("Action on Front"), 500, 1400, 2600);
    Command1 = button(general, "Command1", QStringLiteral("确 认"), 9500, 4300, 1300);
    Command2 = button(general, "Command2", QStringLiteral("取 消"), 11100, 4300, 1300);

    // The lists get a function instead of machine pointers because dlg_Node is not set yet while
    // the constructor runs. Whenever it is called, it looks the machines up afresh.
    lists = std::make_unique<SetupBreakLists>(*this, SetupBreakLists::Kind::Conveyor, page(SSTab1, 1), page(SSTab1, 2),
                                              [this] {
                                                  SetupBreakLists::Access a;
                                                  const model* base = child("GPBbase_Mac");
                                                  const model* pull = child("GPBpull_Mac");
                                                  machine* b = base ? machine_At(base->ele_ID) : nullptr;
                                                  machine* p = pull ? machine_At(pull->ele_ID) : nullptr;
                                                  // Before the conveyor exists, or when either machine
                                                  // is missing, an Access without machines is
                                                  // returned.
                                                  if (!dlg_Node || dlg_Node->ele_ID == 0 || !b || !p)
                                                      return a;
                                                  // The two lists belong to different machines: the
                                                  // setups to GPBbase_Mac, the breakdowns to
                                                  // GPBpull_Mac. Counts are passed as pointers, so the
                                                  // lists work on the machines' own numbers.
                                                  a.setup = b;
                                                  a.numSetup = &b->num_Setup;
                                                  a.delSetup = [b](int k) { b->del_Setup(k); };
                                                  a.breaks = p;
                                                  a.numBreak = &p->num_Break;
                                                  a.delBreak = [p](int k) { p->del_Break(k); };
                                                  return a;
                                              });
    for (auto [box, k] : {std::pair{Text1, 1}, {Text3, 3}})
        number_Box(box, k, BoxAccepts::Expression);
    // The queue spacing and the distribution distance take the name of a machine or buffer, where
    // the length and speed take expressions.
    number_Box(Text4, 4, BoxAccepts::MachineOrBuffer);
    number_Box(Text8, 8, BoxAccepts::MachineOrBuffer);
    // Rule numbers are keys and need not be consecutive; this form has no rule 1 or 4.
    rule_Button(Command4, 2, edit_actOnJoinStr, edit_actOnJoinStr_RTF);
    rule_Button(Command5, 3, edit_actOnFrontStr, edit_actOnFrontStr_RTF);
    rule_Button(Command7, 5, edit_pullStr, edit_pullStr_RTF);
    rule_Button(Command8, 6, edit_pushStr, edit_pushStr_RTF);
    connect(Combo5, &QComboBox::activated, this, [this] { Combo5_Click(); });
    // Connected after the pages were added, so adding the first page does not run the handler.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
    // The two list pages bring their own exit buttons, which confirm the whole dialog like
    // Command1. The lists must therefore exist before this loop.
    for (CommandButton* b : {Command1, lists->setupExit, lists->breakExit})
        connect(b, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    track_Mouse(SSTab1, true);
    for (QWidget* w : {static_cast<QWidget*>(in), static_cast<QWidget*>(move), static_cast<QWidget*>(out)})
        track_Mouse(w, false);
}

// Defined in this file, where SetupBreakLists is a complete type, as destroying the unique_ptr
// member requires.
init_conveyor::~init_conveyor() = default;

model* init_conveyor::child(const char* name) const
{
    return childOf(dlg_Node, name);
}

// Loads from the band buffer and the base machine, then takes the push and pull rules from two
// further machines.
void init_conveyor::Form_Load()
{
    frame_Load();
    tw::setGeometry(SSTab1, 0, 0, spec().width - 150, spec().height - 450);
    {
        // currentChanged also fires for changes made by code, so the signal is held while the
        // first page is selected.
        const QSignalBlocker hold(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    // The queue spacing applies to the second conveyor type alone and stays hidden until
    // Combo5_Click finds that row selected.
    Label4->hide();
    Text4->hide();
    // create_conveyor compares the box with these exact words, so a changed spelling must be
    // changed there too. Row 0 is type 1 and row 1 is type 2.
    fill_List(Combo5, {QStringLiteral("Fixed"), QStringLiteral("Queing")});
    const model* path = child("GPBpath_Buf");
    const model* base = child("GPBbase_Mac");
    const buffer* band = path ? buffer_At(path->ele_ID) : nullptr;
    const machine* b = base ? machine_At(base->ele_ID) : nullptr;
    // A group without its band buffer or base machine is treated like a new one: first type, empty
    // rules, default boxes.
    if (!dlg_Node || dlg_Node->ele_ID == 0 || !band || !b) {
        select_Row(Combo5, 0);
        for (QString* s : {&edit_actOnJoinStr, &edit_actOnJoinStr_RTF, &edit_actOnFrontStr, &edit_actOnFrontStr_RTF,
                           &edit_pullStr, &edit_pullStr_RTF, &edit_pushStr, &edit_pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // A type other than 2 is shown as Fixed.
    select_Row(Combo5, b->mac_typeID == 2 ? 1 : 0);
    // select_Row holds the box's signals, so the handler is run by hand to show or hide the queue
    // spacing.
    Combo5_Click();
    Text1->setText(band->thre_T);
    Text9->setText(QString::number(band->num_limit));
    edit_actOnJoinStr = band->actOnInputStr;
    edit_actOnJoinStr_RTF = band->actOnInputStr_RTF;
    Text3->setText(b->ct);
    // The base machine keeps the two distances in count fields: the queue spacing in output_NumStr
    // and the distribution distance in input_NumStr. create_conveyor writes them back the same
    // way.
    Text4->setText(b->output_NumStr);
    Text8->setText(b->input_NumStr);
    edit_actOnFrontStr = b->actOnFinishStr;
    edit_actOnFrontStr_RTF = b->actOnFinishStr_RTF;
    if (const model* n = child("GPBrouting_Mac"))
        if (const machine* m = machine_At(n->ele_ID)) {
            edit_pushStr = m->pushStr;
            edit_pushStr_RTF = m->pushStr_RTF;
        }
    if (const model* n = child("GPBpull_Mac"))
        if (const machine* m = machine_At(n->ele_ID)) {
            edit_pullStr = m->pullStr;
            edit_pullStr_RTF = m->pullStr_RTF;
        }
    paint_RuleButtons();
}

void init_conveyor::Combo5_Click()
{
    const int row = selected_Row(Combo5);
    // Text typed over the selection matches no row, and the queue spacing then stays as it was,
    // shown or hidden.
    if (row < 0)
        return;
    Label4->setVisible(row == 1);
    Text4->setVisible(row == 1);
}

void init_conveyor::SSTab1_Click(int tab)
{
    if (tab == 0)
        return;
    // Setups and breakdowns are kept on machines that exist only once the conveyor has been
    // created, so the user is told to define the basics first. The page still changes, but its
    // list is not filled.
    if (!dlg_Node || dlg_Node->ele_ID == 0) {
        desktop().msgBox(QStringLiteral("请先定义Conveyor基本信息！"));
        return;
    }
    if (tab == 1)
        lists->show_setupInfo();
    else
        lists->show_breakInfo();
}

// Checks, creates if needed, and stores. False means the user has to correct something and the
// dialog must stay open.
bool init_conveyor::create_conveyor()
{
    model& group = *dlg_Node;
    const QString length = Text1->text();
    // A code of 1 or more reports an illegal expression and is shown in the message. This runs
    // before the test for a negative length.
    if (const int code = check_Brackets(length); code >= 1) {
        desktop().msgBox(QStringLiteral("传送带长度表达式") + length + QStringLiteral("非法, 请核查 f_ID＝！") + QString::number(code));
        return false;
    }
    if (negativeLength(length, "传送带长度"))
        return false;
    int32_t maxParts = 0;
    // As for a track, only a refused number stops the confirm; one past 32 bits is held at the
    // largest whole number.
    if (check_Count(Text9->text(), maxParts) == CountCheck::Refused) {
        desktop().msgBox(QStringLiteral("最大零件数量应该为大于0的数字，请核查！"));
        return false;
    }
    const QString params[] = {Text1->text(),     Text9->text(),      Text3->text(), Text8->text(), Text4->text(),
                              edit_actOnJoinStr, edit_actOnFrontStr, edit_pushStr,  edit_pullStr};
    // Slot 1 gets the length, slot 2 the maximum number of parts, and slot 9 the pull rule. The
    // array, num_var and the loop must agree on nine.
    group.num_var = 9;
    for (int i = 0; i < 9; ++i)
        group.set_varStr(params[i], i + 1);
    // The first test short-circuits, so an existing conveyor is never created a second time.
    if (group.ele_ID == 0
        && !create_ConveyorGroup(group, Combo5->currentText(), Text1->text(), Text9->text(), Text3->text(),
                                 Text8->text(), Text4->text(), edit_actOnJoinStr, edit_actOnFrontStr, edit_pushStr,
                                 edit_pullStr))
        return false;
    // From here on new and existing conveyors are treated alike. The creation call was given no
    // RTF texts, so these writes store them for a new conveyor too.
    auto machineOf = [this](const char* name) {
        const model* n = child(name);
        return n ? machine_At(n->ele_ID) : nullptr;
    };
    if (machine* b = machineOf("GPBbase_Mac")) {
        // The box can be typed in. A text that is neither word leaves the machine's type
        // unchanged.
        if (Combo5->currentText() == QLatin1String("Fixed"))
            b->mac_typeID = 1;
        else if (Combo5->currentText() == QLatin1String("Queing"))
            b->mac_typeID = 2;
        // The belt speed box fills ct and ct0 together, so that the two agree.
        b->ct = b->ct0 = Text3->text();
        b->input_NumStr = Text8->text();
        b->output_NumStr = Text4->text();
        b->actOnFinishStr = edit_actOnFrontStr;
        b->actOnFinishStr_RTF = edit_actOnFrontStr_RTF;
    }
    if (const model* n = child("GPBpath_Buf"))
        if (buffer* band = buffer_At(n->ele_ID)) {
            band->actOnInputStr = edit_actOnJoinStr;
            band->actOnInputStr_RTF = edit_actOnJoinStr_RTF;
            band->num_limit = maxParts;
            band->thre_T = Text1->text();
        }
    // Pulling and pushing belong to separate machines, the same two that Form_Load reads them
    // from.
    if (machine* p = machineOf("GPBpull_Mac")) {
        p->pullStr = edit_pullStr;
        p->pullStr_RTF = edit_pullStr_RTF;
    }
    if (machine* r = machineOf("GPBrouting_Mac")) {
        r->pushStr = edit_pushStr;
        r->pushStr_RTF = edit_pushStr_RTF;
    }
    return true;
}

void init_conveyor::Command1_Click()
{
    if (!may_Close() || !dlg_Node)
        return;
    // A refused confirm keeps the dialog open with what was typed.
    if (create_conveyor())
        close_Dialog();
}

void init_conveyor::Command2_Click()
{
    cancelled(*this);
}

// ---- labour ----

init_Labor::init_Labor() : ElementDialog(kLabor)
{
    using namespace form;
    label(Picture1, "Label1", QStringLiteral("Labor名称"), 200, 300, 1300);
    Text1 = textBox(Picture1, "Text1", {}, 1600, 300, 4200);
    // The name is filled by Form_Load and cannot be changed here.
    readOnlyName(Text1);
    QGroupBox* basics = frame(Picture1, "Frame1", QStringLiteral("基本信息"), 200, 800, 5700, 3300);
    label(basics, "Label2", QStringLiteral("数 量"), 100, 400, 1300);
    Text2 = textBox(basics, "Text2", QStringLiteral("1"), 1500, 400, 3900);
    label(basics, "Label4", QStringLiteral("行走速度"), 100, 900, 1300);
    Text4 = textBox(basics, "Text4", QStringLiteral("1"), 1500, 900, 3900);
    label(basics, "Label3", QStringLiteral("营地名称"), 100, 1400, 1300);
    Text3 = textBox(basics, "Text3", {}, 1500, 1400, 3900);
    label(basics, "Label7", QStringLiteral("班次名称"), 100, 1900, 1300);
    Combo1 = combo(basics, "Combo1", true, 1500, 1900, 3900);
    Command3 = button(basics, "Command3", QStringLiteral("Action on Create"), 1500, 2500, 2400);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 2500, 4500, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 4100, 4500, 1300);
    number_Box(Text2, 2, BoxAccepts::Expression);
    // The camp must be a buffer, so this box takes buffer nodes, where the quantity takes an
    // expression.
    number_Box(Text3, 3, BoxAccepts::BufferNode);
    rule_Button(Command3, 1, actOnCre, actOnCre_RTF);
    track_Mouse(basics, false);
    connect(Command1, &QPushButton::clicked, this, [this] { build_labor(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// The name, the shift list and the creation rule are loaded for new and existing labor groups;
// quantity, camp, speed and shift only for existing ones.
void init_Labor::Form_Load()
{
    frame_Load();
    if (!dlg_Node)
        return;
    const LaborForm f = labor_Load(*dlg_Node);
    Text1->setText(f.Text1);
    fill_List(Combo1, f.shifts);
    // A new group starts with the first shift of the list selected; an existing one has this
    // replaced below.
    select_Row(Combo1, 0);
    if (dlg_Node->ele_ID > 0) {
        Text2->setText(f.Text2);
        Text3->setText(f.Text3);
        Text4->setText(f.Text4);
        // Sets the text rather than a row, so the stored shift is shown even if the list does not
        // hold it. build_labor reads the text as well.
        Combo1->setEditText(f.Combo1);
    }
    actOnCre = f.actOnCre;
    actOnCre_RTF = f.actOnCre_RTF;
    paint_RuleButtons();
}

// Passes the form to labor_Confirm, which decides whether it is accepted; a refusal leaves the
// dialog open with its entries.
void init_Labor::build_labor()
{
    if (!may_Close() || !dlg_Node)
        return;
    LaborForm f;
    f.Text1 = Text1->text();
    f.Text2 = Text2->text();
    f.Text3 = Text3->text();
    f.Text4 = Text4->text();
    f.Combo1 = Combo1->currentText();
    f.actOnCre = actOnCre;
    f.actOnCre_RTF = actOnCre_RTF;
    bool done = false;
    {
        // As for the vehicle, the block restores run_OK before the dialog can close.
        const RunOkKept kept;
        done = labor_Confirm(*dlg_Node, f);
    }
    if (done)
        close_Dialog();
}

void init_Labor::Command2_Click()
{
    cancelled(*this);
}

// ---- Path ----

init_Path::init_Path() : ElementDialog(kPath)
{
    using namespace form;
    label(Picture1, "Label1", QStringLiteral("Path名称"), 200, 300, 1300);
    Text1 = textBox(Picture1, "Text1", {}, 1600, 300, 6000);
    readOnlyName(Text1);
    label(Picture1, "Label2", QStringLiteral("最大容量"), 200, 800, 1300);
    Text2 = textBox(Picture1, "Text2", QStringLiteral("1000"), 1600, 800, 2000);
    label(Picture1, "Label8", QStringLiteral("路径长度"), 3900, 800, 1300);
    Text5 = textBox(Picture1, "Text5", QStringLiteral("100"), 5300, 800, 2300);
    QGroupBox* starts = frame(Picture1, "Frame1", QStringLiteral("Path始点定义"), 200, 1300, 4400, 3500);
    // List headings run over the list's width, so they are aligned left instead of the kit's
    // right.
    label(starts, "Label3", QStringLiteral("选择Path始发点"), 100, 350, 4200)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text3 = textBox(starts, "Text3", {}, 100, 700, 3000);
    Command3 = button(starts, "Command3", QStringLiteral("添 加"), 3250, 670, 1100);
    label(starts, "Label7", QStringLiteral("始点列表"), 100, 1150, 4200)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List1 = list(starts, "List1", 100, 1500, 3000, 1800);
    Command4 = button(starts, "Command4", QStringLiteral("移 除"), 3250, 1500, 1100);
    QGroupBox* ends = frame(Picture1, "Frame2", QStringLiteral("Path终点定义"), 4750, 1300, 4400, 3500);
    label(ends, "Label5", QStringLiteral("选择Path终止点"), 100, 350, 4200)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text4 = textBox(ends, "Text4", {}, 100, 700, 3000);
    Command6 = button(ends, "Command6", QStringLiteral("添 加"), 3250, 670, 1100);
    label(ends, "Label4", QStringLiteral("终点列表"), 100, 1150, 4200)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List2 = list(ends, "List2", 100, 1500, 3000, 1800);
    Command5 = button(ends, "Command5", QStringLiteral("移 除"), 3250, 1500, 1100);
    QGroupBox* acts = frame(Picture1, "Frame3", QStringLiteral("动作定义"), 200, 5000, 8950, 1100);
    Command7 = button(acts, "Command7", QStringLiteral("Action on Join"), 300, 450, 2400);
    Command8 = button(acts, "Command8", QStringLiteral("Action on Leave"), 3000, 450, 2400);
    label(acts, "Label6", QStringLiteral("输出到"), 5600, 450, 900);
    Command9 = button(acts, "Command9", QStringLiteral("Push to"), 6500, 450, 2200);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 6200, 6500, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 7800, 6500, 1300);
    // Text3 and Text4 only pick the next end to add. What gets stored is the content of List1 and
    // List2.
    number_Box(Text3, 3, BoxAccepts::MachineOrBuffer);
    number_Box(Text4, 4, BoxAccepts::MachineOrBuffer);
    rule_Button(Command7, 1, editor_actOnInputStr, editor_actOnInputStr_RTF);
    rule_Button(Command8, 2, editor_actOnOutputStr, editor_actOnOutputStr_RTF);
    rule_Button(Command9, 3, editor_pushStr, editor_pushStr_RTF);
    // The start and end sides share their handlers: true works on Text3 and List1, false on Text4
    // and List2.
    connect(Command3, &QPushButton::clicked, this, [this] { add_End(true); });
    connect(Command6, &QPushButton::clicked, this, [this] { add_End(false); });
    connect(Command4, &QPushButton::clicked, this, [this] { remove_End(true); });
    connect(Command5, &QPushButton::clicked, this, [this] { remove_End(false); });
    connect(Command1, &QPushButton::clicked, this, [this] { build_path(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

namespace {
// Copies the rows in the order shown, which is the order handed on for storing.
QStringList entries(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Entries 1..count of a group's text list, the count its variable's value rounded.
QStringList groupList(const model* count, const model* list)
{
    QStringList names;
    // A missing variable, or one without data yet, gives an empty list.
    if (!count || !count->data || !list || !list->data)
        return names;
    // The count is stored as a floating-point value and halves round to even: 2.5 reads two
    // entries, 3.5 reads four.
    const int n = static_cast<int>(vb::roundBankers(count->data->data));
    // Entries count from 1, and the limit keeps a too large count from reading past kMaxPathEnds.
    for (int k = 1; k <= n && k <= kMaxPathEnds; ++k)
        names << vb::toString(list->data->get_Data(static_cast<int>(NodeKind::VarText), 2, k, 0, 0));
    return names;
}
}  // namespace

void init_Path::Form_Load()
{
    frame_Load();
    if (!dlg_Node)
        return;
    Text1->setText(dlg_Node->fullName());
    const model* path = childOf(dlg_Node, "GPBpath_bf");
    const buffer* b = path ? buffer_At(path->ele_ID) : nullptr;
    // A new path, or one whose buffer is missing, gets empty rules and lists and keeps the
    // defaults of capacity 1000 and length 100.
    if (dlg_Node->ele_ID == 0 || !b) {
        for (QString* s : {&editor_actOnInputStr, &editor_actOnInputStr_RTF, &editor_actOnOutputStr,
                           &editor_actOnOutputStr_RTF, &editor_pushStr, &editor_pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // The bracketed 100 is part of the child's name as it is searched for, not an index.
    List1->addItems(groupList(childOf(dlg_Node, "num_Start"), childOf(dlg_Node, "start_INFO(100)")));
    List2->addItems(groupList(childOf(dlg_Node, "num_End"), childOf(dlg_Node, "end_INFO(100)")));
    Text2->setText(QString::number(b->num_limit));
    Text5->setText(b->thre_T);
    // One buffer holds the join, leave and push rules of a path, where a track spreads them over a
    // buffer and several machines.
    editor_actOnInputStr = b->actOnInputStr;
    editor_actOnInputStr_RTF = b->actOnInputStr_RTF;
    editor_actOnOutputStr = b->actOnOutputStr;
    editor_actOnOutputStr_RTF = b->actOnOutputStr_RTF;
    editor_pushStr = b->pushStr;
    editor_pushStr_RTF = b->pushStr_RTF;
    paint_RuleButtons();
}

void init_Path::add_End(bool start)
{
    QListWidget* list = start ? List1 : List2;
    // add_PathEnd works on this copy of the names. The list on screen changes only when it accepts
    // the new one.
    QStringList names = entries(list);
    const QString name = (start ? Text3 : Text4)->text();
    if (add_PathEnd(names, name, start ? PathEnd::Start : PathEnd::End))
        list->addItem(name);
}

void init_Path::remove_End(bool start)
{
    QListWidget* list = start ? List1 : List2;
    if (list->count() == 0) {
        desktop().msgBox(QStringLiteral("列表为空！"));
        return;
    }
    // With no row selected currentRow is -1 and nothing is removed. takeItem hands the item over
    // to the caller, so it has to be deleted here.
    if (const int row = list->currentRow(); row >= 0)
        delete list->takeItem(row);
}

// Checks the capacity and the two lists before anything is written, then stores the buffer's
// settings and last the ends.
void init_Path::build_path()
{
    if (!may_Close() || !dlg_Node)
        return;
    int32_t capacity = 0;
    // Stricter than the track: a number past 32 bits is refused here as well, so 3000000000 brings
    // the message.
    if (check_Count(Text2->text(), capacity) != CountCheck::Whole) {
        desktop().msgBox(QStringLiteral("路径容量应该为大于0的数字，请核查！"));
        return;
    }
    // The lists must be both filled or both empty. A path without ends passes these two tests.
    if (List2->count() > 0 && List1->count() == 0) {
        desktop().msgBox(QStringLiteral("路径始发点元素列表不能为空，请核查！"));
        return;
    }
    if (List1->count() > 0 && List2->count() == 0) {
        desktop().msgBox(QStringLiteral("路径终止点元素列表不能为空，请核查！"));
        return;
    }
    model& group = *dlg_Node;
    if (group.ele_ID == 0) {
        if (!create_PathGroup(group, Text2->text(), Text5->text(), editor_actOnInputStr, editor_actOnOutputStr,
                              editor_pushStr))
            return;
    } else if (const model* path = childOf(dlg_Node, "GPBpath_bf")) {
        if (buffer* b = buffer_At(path->ele_ID)) {
            b->num_limit = capacity;
            b->thre_T = Text5->text();
            b->actOnInputStr = editor_actOnInputStr;
            b->actOnInputStr_RTF = editor_actOnInputStr_RTF;
            b->actOnOutputStr = editor_actOnOutputStr;
            b->actOnOutputStr_RTF = editor_actOnOutputStr_RTF;
            b->pushStr = editor_pushStr;
            b->pushStr_RTF = editor_pushStr_RTF;
        }
    }
    // Runs after the creation because it writes into the group, for new and existing paths alike.
    // If it refuses, the dialog stays open with its lists.
    if (!write_PathLists(group, entries(List1), entries(List2)))
        return;
    close_Dialog();
}

void init_Path::Command2_Click()
{
    cancelled(*this);
}

}  // namespace kova::ui
