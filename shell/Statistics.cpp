/*
 * Collects statistics of model nodes into shared tables and shows them as a machine report or a
 * variable report. Some commands walk the checked entries of the model tree, others take one node,
 * and m_staElement_Click sends the selected node to the function for its kind. The flow is the
 * same in both reports: a counter is set to 0, the elements append their rows, and the row count
 * decides between a message and the report. The machine report counts in n_staMacRow, the variable
 * report in n_staRow and n_staItem. Without the reset, rows of the previous report would be shown
 * again.
 */
#include "shell/Statistics.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/CompositeStatus.h"
#include "engine/handling/Labor.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/Fluid.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "engine/script/NodeValues.h"
#include "grid/ReportFill.h"
#include "planning/StationStatistics.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <functional>
#include <vector>

namespace kova::frmMDI {

using namespace Model_base;

namespace {

const QString kClockZero = QStringLiteral("当前仿真时间为0，没有统计数据！");
const QString kNothingCollected = QStringLiteral("系统没有收集到该元素的统计信息，请核查！");
// The tail of a sentence: callers put a node's name in front of it, unlike kNothingCollected,
// which stands alone.
const QString kNoneCollected = QStringLiteral("没有收集到统计信息，请核查！");
const QString kPickNode = QStringLiteral("请点击选择要显示信息的节点！");

void say(const QString& text)
{
    desktop().msgBox(text, vbOKOnly);
}

// The clock test every command but the variables command makes; true when it refused.
bool clockIsZero()
{
    // Compared with exactly 0, so the smallest advance of the clock is enough to pass.
    if (simu_Clock != 0.0f)
        return false;
    say(kClockZero);
    return true;
}

bool isGroup(const model& node, const char* kind)
{
    // A group is a module node that carries its kind as a word in initial_ValueS; the comparison
    // is case-sensitive.
    return node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String(kind);
}

bool hasElement(const model& node, NodeKind kind)
{
    // ele_ID is the number under which the element is looked up, as in machine_At; below 1 the
    // node has no element behind it.
    return node.type_ID == kind && node.ele_ID >= 1;
}

// The checked entries of the model tree in the order they were added, as nodes; entries whose
// key names no node are left out.
template <typename Visit>
void walkChecked(Visit visit)
{
    controls::TreeView& tree = model_tree();
    // The count is taken once and entries are reached by position, so visit may uncheck an entry,
    // as two commands do, but must not add or remove one. The entry number is passed along for
    // that purpose.
    const int n = tree.count();
    for (int i = 1; i <= n; ++i)
        if (tree.checked(i))
            if (ModelPtr node = node_ByFullName(tree.key(i)))
                visit(*node, i);
}

// The node and, for a group (Qty above 1), every clone in node-list order; nothing below Qty 1.
void forGroup(const model& node, const std::function<void(const model&)>& each)
{
    if (node.Qty < 1)
        return;
    each(node);
    if (node.Qty == 1)
        return;
    // Clones are recognised by the father's full name, not counted: with Qty 3 the visits are the
    // node itself and each node that names it as instance_Father. The whole node list is searched
    // per group, which Qty 1 avoids by returning earlier.
    for (int32_t i = 1; i <= n_Node; ++i)
        if (all_Node[i]->instance_Father == node.fullName())
            each(*all_Node[i]);
}

// ---- the machine report ----

// What one numeric command reads: its node test, the row its element appends, its report.
struct NumericKind {
    std::function<bool(const model&)> test;
    std::function<void(const model&)> row;
    // Handed to show_machine_report together with the report, so the two must be changed as a
    // pair.
    int columns;
    MachineReport report;
    // Only machines() sets this; the other kinds report the node alone, without its clones.
    bool clones = false;
};

NumericKind machines()
{
    return {[](const model& n) { return hasElement(n, NodeKind::Machine); },
            [](const model& n) {
                // The element is looked up at the time of the call. When there is none, no row is
                // added, and collectNumeric notices that from the unchanged count.
                if (machine* m = machine_At(n.ele_ID))
                    m->get_machineSta();
            },
            7, MachineReport::Machines, true};
}

NumericKind parts(bool checked)
{
    // With checked set, only ordinary parts pass; without it, a part in another role passes too,
    // which is how sta_Part reports a single node. The flag is captured by value because the test
    // outlives this function.
    return {[checked](const model& n) {
                if (!hasElement(n, NodeKind::Part))
                    return false;
                const Part* p = part_At(n.ele_ID);
                return !checked || (p && p->used_ID == PartRole::Ordinary);
            },
            [](const model& n) {
                if (Part* p = part_At(n.ele_ID))
                    p->get_prtSta();
            },
            4, MachineReport::Parts};
}

NumericKind composite(const char* kind, void (*row)(const model&), int columns, MachineReport report)
{
    // Only the pointer to the kind word is captured, so the text must outlive the returned value;
    // the callers pass string literals.
    return {[kind](const model& n) { return isGroup(n, kind); }, row, columns, report};
}

NumericKind fluids()
{
    return {[](const model& n) { return hasElement(n, NodeKind::Fluid); },
            [](const model& n) {
                if (fluid* f = fluid_At(n.ele_ID))
                    f->get_fluidSta();
            },
            4, MachineReport::Fluids};
}

NumericKind pipes(NodeKind kind, int columns, MachineReport report)
{
    // Pipes, tanks and processors are all looked up through pipe_At; the node kind in the test is
    // what separates them.
    return {[kind](const model& n) { return hasElement(n, kind); },
            [](const model& n) {
                if (const pipe* p = pipe_At(n.ele_ID))
                    p->get_pipeSta();
            },
            columns, report};
}

// The rows of one node (a machine group with its clones), each named after its node.
void collectNumeric(const NumericKind& kind, const model& node)
{
    if (!kind.test(node))
        return;
    auto one = [&](const model& n) {
        // The count before and after tells whether a row was appended. With 3 rows before and 4
        // after, the name goes to index 4; with no new row, the name of row 3 stays untouched.
        // Only the last row is named, so a row function may add one row at most.
        const int before = n_staMacRow;
        kind.row(n);
        if (n_staMacRow > before)
            sta_MacName[size_t(n_staMacRow)] = n.fullName();
    };
    if (kind.clones)
        forGroup(node, one);
    else
        one(node);
}

// The empty test, the names cut and the report shown.
void showNumeric(const NumericKind& kind)
{
    if (n_staMacRow == 0) {
        say(kNothingCollected);
        return;
    }
    // Names stay in full while rows are collected and are cut in place just before the report, so
    // this must run once per collection.
    for (int r = 1; r <= n_staMacRow; ++r)
        sta_MacName[size_t(r)] = report_Name(sta_MacName[size_t(r)]);
    show_machine_report(n_staMacRow, kind.columns, kind.report);
}

void checkedNumeric(const NumericKind& kind)
{
    if (clockIsZero())
        return;
    // Reset only after the clock test, so a refused command leaves the rows of the previous report
    // in place.
    n_staMacRow = 0;
    walkChecked([&](const model& node, int) { collectNumeric(kind, node); });
    showNumeric(kind);
}

void pickedNumeric(const NumericKind& kind, const model& node)
{
    // The clock is not tested here; a caller such as m_staElement_Click has to do it beforehand.
    n_staMacRow = 0;
    collectNumeric(kind, node);
    showNumeric(kind);
}

// ---- the variable report ----

void resetText()
{
    n_staRow = 0;
    n_staItem = 0;
}

bool isBuffer(const model& n) { return n.type_ID == NodeKind::Buffer; }
bool isLabor(const model& n) { return isGroup(n, "Labor"); }
bool isStation(const model& n) { return isGroup(n, "Station") || isGroup(n, "TStation"); }
bool isVehicle(const model& n)
{
    // A vehicle is a part whose element has the Vehicle role; a part node without an element does
    // not count as one.
    const Part* p = hasElement(n, NodeKind::Part) ? part_At(n.ele_ID) : nullptr;
    return p && p->used_ID == PartRole::Vehicle;
}

void collectBuffer(const model& node)
{
    forGroup(node, [](const model& n) {
        // Tested per node, because forGroup also hands over clones, and each has an element number
        // of its own.
        if (n.ele_ID < 1)
            return;
        if (buffer* b = buffer_At(n.ele_ID))
            b->get_bufferSta();
    });
}

// A checked command with a selection count: the nodes that pass the test collected in walk
// order, then the selection message, the empty message (emptyText given the last node counted)
// or the report.
void checkedText(bool (*test)(const model&), void (*collect)(const model&), const QString& selectText,
                 const std::function<QString(const QString& lastName)>& emptyText, VarReport report, int columns)
{
    if (clockIsZero())
        return;
    resetText();
    int counted = 0;
    QString last;
    walkChecked([&](const model& node, int) {
        if (!test(node))
            return;
        ++counted;
        last = node.fullName();
        collect(node);
    });
    // Two different empty results: counted is 0 when no checked node is of the right kind, while
    // n_staRow is 0 when such nodes were found but gave no rows.
    if (counted == 0)
        say(selectText);
    else if (n_staRow == 0)
        say(emptyText(last));
    else
        dis_VarReport(report, n_staRow, columns);
}

// The selected entry's node for a picked command: nullptr after the message, or silently when
// the entry names no node.
ModelPtr pickedNode()
{
    // The remembered selection is only a number, so it can be larger than the tree's present count
    // and has to be checked against it before key() is asked.
    if (sel_TreeNode < 1 || sel_TreeNode > model_tree().count()) {
        say(kPickNode);
        return nullptr;
    }
    return node_ByFullName(model_tree().key(sel_TreeNode));
}

// A picked command's node: the clock test, the selected entry's node and the kind test (its
// message when the node is of another kind); nullptr when refused.
ModelPtr pickedOfKind(bool (*test)(const model&), const QString& otherKind)
{
    if (clockIsZero())
        return nullptr;
    ModelPtr node = pickedNode();
    // An empty node skips the kind test and is returned as it is, since pickedNode has already
    // dealt with the message.
    if (node && !test(*node)) {
        say(otherKind);
        return nullptr;
    }
    return node;
}

void vehicleEnd(const model& node)
{
    if (n_staRow == 0)
        say(QStringLiteral("车辆：") + node.fullName() + kNoneCollected);
    else
        dis_VarReport(VarReport::Vehicles, n_staRow, 7);
}

}  // namespace

// ---- the machine report ----

void m_staMachine_Click() { checkedNumeric(machines()); }
void m_staPart_Click() { checkedNumeric(parts(true)); }
void m_staTrack_Click() { checkedNumeric(composite("Track", get_trackSta, 3, MachineReport::Tracks)); }
void m_staConveyor_Click() { checkedNumeric(composite("Conveyor", get_conveyorSta, 5, MachineReport::Conveyors)); }
void m_staPath_Click() { checkedNumeric(composite("Path", get_pathSta, 5, MachineReport::Paths)); }
void m_staFluid_Click() { checkedNumeric(fluids()); }
void m_staPipe_Click() { checkedNumeric(pipes(NodeKind::Pipe, 7, MachineReport::Pipes)); }
void m_staTank_Click() { checkedNumeric(pipes(NodeKind::Tank, 9, MachineReport::Tanks)); }
void m_staProcessor_Click() { checkedNumeric(pipes(NodeKind::Processor, 10, MachineReport::Processors)); }

void sta_Machine(const model& node) { pickedNumeric(machines(), node); }
void sta_Part(const model& node) { pickedNumeric(parts(false), node); }
void sta_Track(const model& node) { pickedNumeric(composite("Track", get_trackSta, 3, MachineReport::Tracks), node); }
void sta_Conveyor(const model& node)
{
    pickedNumeric(composite("Conveyor", get_conveyorSta, 5, MachineReport::Conveyors), node);
}
void sta_Path(const model& node) { pickedNumeric(composite("Path", get_pathSta, 5, MachineReport::Paths), node); }
void sta_Fluid(const model& node) { pickedNumeric(fluids(), node); }
void sta_Pipe(const model& node) { pickedNumeric(pipes(NodeKind::Pipe, 7, MachineReport::Pipes), node); }
void sta_Tank(const model& node) { pickedNumeric(pipes(NodeKind::Tank, 9, MachineReport::Tanks), node); }
void sta_Processor(const model& node) { pickedNumeric(pipes(NodeKind::Processor, 10, MachineReport::Processors), node); }

// ---- the variable report ----

void m_staBuffer_check_Click()
{
    // The same collector serves the checked and the picked command, so a buffer group brings its
    // clones in both.
    checkedText(isBuffer, collectBuffer, QStringLiteral("请选择Buffer元素统计信息！"),
                [](const QString&) { return kNothingCollected; }, VarReport::Buffers, 7);
}

void m_staBuffer_Click()
{
    const ModelPtr node = pickedOfKind(isBuffer, QStringLiteral("请选择Buffer节点元素！"));
    if (!node)
        return;
    resetText();
    sta_Buffer(*node);
}

void sta_Buffer(const model& node)
{
    // Appends to the rows already there: both callers in this code, m_staBuffer_Click and
    // m_staElement_Click, run resetText first. Clearing here instead would make their resets
    // redundant.
    collectBuffer(node);
    dis_VarReport(VarReport::Buffers, n_staRow, 7);
}

void m_staLabor_check_Click()
{
    checkedText(isLabor, get_campSta, QStringLiteral("请选择Labor元素统计信息！"),
                [](const QString& last) { return QStringLiteral("Labor：") + last + kNoneCollected; }, VarReport::Labour, 6);
}

void sta_Labor()
{
    // Takes no node but reads the selected tree entry itself. When it comes from
    // m_staElement_Click, the clock and the selection are therefore tested a second time, with the
    // same result.
    const ModelPtr node = pickedOfKind(isLabor, QStringLiteral("请选择Labor节点元素！"));
    if (!node)
        return;
    resetText();
    get_campSta(*node);
    if (n_staRow == 0)
        say(kNothingCollected);
    else
        dis_VarReport(VarReport::Labour, n_staRow, 6);
}

void m_staVehicle_Click()
{
    checkedText(isVehicle, collect_vehicle_statistics, QStringLiteral("请选择Vehicle元素统计信息！"),
                [](const QString& last) { return QStringLiteral("车辆：") + last + kNoneCollected; }, VarReport::Vehicles, 7);
}

void sta_Vehicle(const model& node)
{
    // Does its own reset, unlike sta_Buffer, so callers need not prepare anything.
    resetText();
    collect_vehicle_statistics(node);
    vehicleEnd(node);
}

void m_staBufferS_Click()
{
    checkedText(isStation, collect_station_stock, QStringLiteral("请选择工位元素统计信息！"),
                [](const QString& last) { return last + kNoneCollected; }, VarReport::StationStock, 5);
}

void m_staPeipan_Click()
{
    checkedText(isStation, collect_kitting_statistics, QStringLiteral("请选择工位元素元素统计信息！"),
                [](const QString& last) { return last + kNoneCollected; }, VarReport::Kitting, 6);
}

void m_staPlan_Click()
{
    if (clockIsZero())
        return;
    resetText();
    ModelPtr chosen;
    controls::TreeView& tree = model_tree();
    walkChecked([&](const model& node, int entry) {
        if (!isGroup(node, "TStation"))
            return;
        // The first checked push station is reported, and each further one brings the message and
        // loses its check mark. With three checked, the user sees two messages and one entry stays
        // checked.
        if (chosen) {
            say(QStringLiteral("每次只显示一个工位的日计划执行情况！"));
            tree.setChecked(entry, false);
            return;
        }
        // The walk hands out a plain reference, so the node is looked up again by name to get a
        // pointer that can be used after the walk has ended.
        chosen = node_ByFullName(node.fullName());
        collect_plan_statistics(node);
    });
    if (!chosen)
        say(QStringLiteral("请选择推式工位元素统计信息！"));
    else if (n_staRow == 0)
        say(chosen->fullName() + kNoneCollected);
    else
        dis_VarReport(VarReport::DailyPlan, n_staRow, 4);
}

void m_explode_Click()
{
    if (clockIsZero())
        return;
    resetText();
    walkChecked([](const model& node, int) {
        if (!hasElement(node, NodeKind::Machine))
            return;
        forGroup(node, [](const model& n) {
            if (machine* m = machine_At(n.ele_ID))
                m->get_staExplode();
        });
    });
    // Only rows are counted here, so one message covers both no machine being checked and machines
    // that gave nothing.
    if (n_staRow == 0)
        say(kNothingCollected);
    else
        dis_VarReport(VarReport::MachineState, n_staRow, 5);
}

void m_statics_Click()
{
    // No clock test comes first: this report reads current values, which exist at time 0 as well.
    resetText();
    controls::TreeView& tree = model_tree();
    walkChecked([&](const model& node, int entry) {
        // Relies on the variable kinds standing next to each other in NodeKind, from VarInteger to
        // VarText; a kind inserted between them would be accepted as a variable.
        if (node.type_ID < NodeKind::VarInteger || node.type_ID > NodeKind::VarText)
            return;
        int shape = 0, size1 = 0, size2 = 0;
        QString base;
        get_Var(node.fullName(), shape, size1, size2, base);
        // Only shape 1, a single variable, fits in one row. Other shapes lose their check mark
        // without a message, so the tree shows afterwards which ones were reported.
        if (shape != 1) {
            tree.setChecked(entry, false);
            return;
        }
        // Both the item number and the space for one row must be granted before n_staRow goes up,
        // because the cells are written at the new row. A variable that gets neither is left out
        // silently, and the walk goes on.
        const int row = next_staItem();
        if (row < 1 || !reserve_staRows(1))
            return;
        const int r = ++n_staRow;
        // Each variable is an item of exactly one line, so the item's line count is fixed at 1.
        sta_itemLines[size_t(row)] = 1;
        sta_Cell(r, 1) = node.fullName();
        sta_Cell(r, 2) = QStringLiteral("变量");
        sta_Cell(r, 3) = vb::formatSingle(get_NodeValue(node));
    });
    if (n_staRow == 0)
        say(QStringLiteral("请多选单变量元素进行统计！"));
    else
        dis_VarReport(VarReport::Values, n_staRow, 3);
}

void m_staElement_Click()
{
    // The selection is tested before the clock, the reverse of pickedOfKind: with nothing selected
    // at time 0, the user is asked to pick a node.
    const ModelPtr node = pickedNode();
    if (!node || clockIsZero())
        return;
    const model& n = *node;
    // Groups are told apart first by their kind word, then variables, then nodes with an element
    // behind them. A node that fits no branch, such as a machine node without an element, ends the
    // command without a message.
    if (isLabor(n))
        sta_Labor();
    else if (isGroup(n, "Track"))
        sta_Track(n);
    else if (isGroup(n, "Conveyor"))
        sta_Conveyor(n);
    else if (isGroup(n, "Path"))
        sta_Path(n);
    else if (is_VariableKind(n.type_ID))
        dis_NodeValue(n);
    else if (hasElement(n, NodeKind::Machine))
        sta_Machine(n);
    else if (hasElement(n, NodeKind::Buffer)) {
        resetText();
        sta_Buffer(n);
    } else if (hasElement(n, NodeKind::Part)) {
        const Part* p = part_At(n.ele_ID);
        // The vehicle role is tested first because vehicles are parts too and would otherwise land
        // in the part report. A part that is no vehicle and has text in initial_ValueS gets no
        // report.
        if (p && p->used_ID == PartRole::Vehicle)
            sta_Vehicle(n);
        else if (n.initial_ValueS.isEmpty())
            sta_Part(n);
    } else if (hasElement(n, NodeKind::Fluid))
        sta_Fluid(n);
    else if (hasElement(n, NodeKind::Pipe))
        sta_Pipe(n);
    else if (hasElement(n, NodeKind::Tank))
        sta_Tank(n);
    else if (hasElement(n, NodeKind::Processor))
        sta_Processor(n);
}

}  // namespace kova::frmMDI
