#include "engine/handling/Conveyor.h"

#include "datatables/Mdata.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/NodeValues.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kova::Model_base {

int n_sensorDist = 0;

namespace {

std::array<float, kMaxSensorDist + 1> g_sensorDist{};
// Sensor positions of one scan, read once (no rule runs during a scan).
std::array<float, 102> g_scanPos{};

enum class BandMode : int { Fixed = 1, Queing = 2 };

// A front at or past L - 0.01 is at the end (a coarse precision lets a step overshoot the end).
bool atBandEnd(double head, float length)
{
    return head >= static_cast<double>(length) - kConveyorTolerance;
}

const model* nodeAt(int32_t position)
{
    return position >= 1 && position <= n_Node ? all_Node[position].get() : nullptr;
}

QString conveyorName(const buffer& path)
{
    const model* node = path.buf_Node ? path.buf_Node->parent : nullptr;
    return node ? node->fullName() : QString();
}

bool refuse(const buffer& path, const QString& why)
{
    desktop().msgBox(QStringLiteral("传送链：") + conveyorName(path) + why);
    run_OK = 0;
    return false;
}

int waitingAtEnd(const buffer& path)
{
    int n = 0;
    for (const Part* p = path.head->NextNode.get(); p; p = p->NextNode.get())
        if (p->arrive_END == 1)
            ++n;
    return n;
}

// Queing with a part waiting at the end: the front part stays there, each following part closes
// up to the spacing behind the rear of the part in front of it.
void closeUp(buffer& path, machine& base, double m)
{
    const int spacing = base.output_Num();
    double limit = 0.0;
    int k = 0;
    for (Part* p = path.head->NextNode.get(); p; p = p->NextNode.get()) {
        if (p->arrive_T == simu_Clock)
            continue;
        ++k;
        const float length = path.get_Length();
        if (k == 1 && atBandEnd(p->head_Pos, length)) {
            // waits at the end
        } else if (k == 1) {
            p->head_Pos += static_cast<double>(base.ct_Value()) * m;
        } else {
            p->head_Pos = std::min(p->head_Pos + static_cast<double>(base.ct_Value()) * m, limit);
        }
        limit = p->head_Pos - p->Length - spacing;
    }
}

// Every part that joined before this clock advances by the speed times the step.
void advanceAll(buffer& path, machine& base, double m)
{
    for (Part* p = path.head->NextNode.get(); p; p = p->NextNode.get())
        if (p->arrive_T < simu_Clock)
            p->head_Pos += static_cast<double>(base.ct_Value()) * m;
}

// The front part's arrival at the end: its exit now, the "Action on Front" rule, once a part.
void frontArrival(buffer& path, machine& base)
{
    Part* front = path.head->NextNode.get();
    const float length = path.get_Length();
    if (!front || !atBandEnd(front->head_Pos, length) || front->arrive_END != 0)
        return;
    front->head_Pos = length;
    insert_Event(EventClass::BufferExit, path.bf_ID, front->cre_ID, simu_Clock, front->serial);
    base.action_on_Finish();
    front->arrive_END = 1;
}

bool covers(const Part& p, double pos)
{
    const double rear = p.head_Pos - p.Length;
    return std::fabs(p.head_Pos - pos) < kConveyorTolerance || std::fabs(rear - pos) < kConveyorTolerance
           || (rear < pos && pos < p.head_Pos);
}

// Sensor i (the i-th smallest position) runs the actions of setup entry i when it changes.
void updateSensors(buffer& path, machine& base, int numSensor, const model& positions, const model& states)
{
    for (int i = 1; i < numSensor; ++i) {
        const double pos = get_NodeValueDim1(positions, i);
        bool covered = false;
        for (const Part* p = path.head->NextNode.get(); p && !covered; p = p->NextNode.get())
            covered = covers(*p, pos);
        const int shown = static_cast<int>(std::lrint(get_NodeValueDim1(states, i)));
        if (shown == (covered ? 1 : 0))
            continue;
        if (covered)
            base.action_on_setupStart(i);
        else
            base.action_on_setupResume(i);
        assign_NodeValueDim1(states, i, Variant(covered ? 1 : 0));
    }
}

// The first entry more than the precision ahead of a point, added to the distances.
bool addNextAhead(int numSensor, double point)
{
    for (int i = 1; i <= numSensor; ++i) {
        const float d = static_cast<float>(g_scanPos[i] - point);
        if (d > conv_Precision)
            return insert_SensorDist(d);
    }
    return true;
}

}  // namespace

int check_ConveyorEntry(int pathBuffer, int baseMachine)
{
    buffer* path = buffer_At(pathBuffer);
    machine* base = machine_At(baseMachine);
    if (!path || !base)
        return 0;
    const Part* tail = nullptr;
    int n = 0;
    for (const Part* p = path->head->NextNode.get(); p; p = p->NextNode.get()) {
        tail = p;
        ++n;
    }
    if (n == 0)
        return 1;
    return tail->head_Pos - tail->Length > base->input_Num() && path->Nparts() < path->num_limit ? 1 : 0;
}

void step_Conveyor(int pathBuffer, int baseMachine, int pullMachine, int numSensor, int32_t sensorPos,
                   int32_t sensorStatus, int32_t monitorT, int32_t moveT)
{
    buffer* path = buffer_At(pathBuffer);
    machine* base = machine_At(baseMachine);
    machine* pull = machine_At(pullMachine);
    const model* positions = nodeAt(sensorPos);
    const model* states = nodeAt(sensorStatus);
    const model* stepNode = nodeAt(monitorT);
    const model* movedNode = nodeAt(moveT);
    if (!path || !base || !pull || !positions || !states || !stepNode || !movedNode)
        return;
    const double c = get_NodeValue(*movedNode);
    const double m = get_NodeValue(*stepNode);
    const bool broken = pull->status_ID == MachineStatus::Breakdown;
    if (!path->head->NextNode) {
        assign_NodeValue(*movedNode, Variant(broken ? c : c + m));
        return;
    }
    if (broken)
        return;
    const int atEnd = waitingAtEnd(*path);
    const auto mode = static_cast<BandMode>(base->mac_typeID);
    if (mode == BandMode::Fixed && atEnd >= 1)
        return;  // the band stands until the front part has left
    assign_NodeValue(*movedNode, Variant(c + m));
    if (mode == BandMode::Queing && atEnd >= 1)
        closeUp(*path, *base, m);
    else
        advanceAll(*path, *base, m);
    frontArrival(*path, *base);
    updateSensors(*path, *base, numSensor, *positions, *states);
    layoutHooks().conveyorQueue(path->bf_ID);
}

bool scan_ConveyorSensors(int pathBuffer, int baseMachine, int pullMachine, int numSensor, int32_t sensorPos,
                          int32_t monitorT)
{
    buffer* path = buffer_At(pathBuffer);
    machine* base = machine_At(baseMachine);
    machine* pull = machine_At(pullMachine);
    const model* positions = nodeAt(sensorPos);
    const model* stepNode = nodeAt(monitorT);
    if (!path || !base || !pull || !positions || !stepNode)
        return true;
    assign_NodeValue(*stepNode, Variant(1.0));
    clear_SensorDist();
    if (!path->head->NextNode || pull->status_ID == MachineStatus::Breakdown)
        return true;
    numSensor = std::clamp(numSensor, 0, static_cast<int>(g_scanPos.size()) - 1);
    for (int i = 1; i <= numSensor; ++i)
        g_scanPos[i] = get_NodeValueDim1(*positions, i);
    for (const Part* p = path->head->NextNode.get(); p; p = p->NextNode.get()) {
        if (!addNextAhead(numSensor, p->head_Pos) || !addNextAhead(numSensor, p->head_Pos - p->Length))
            return refuse(*path, QStringLiteral("上的传感器距离数量超过系统上限") + QString::number(kMaxSensorDist)
                                     + QStringLiteral("，请核查！"));
    }
    if (n_sensorDist == 0)
        return true;
    const float speed = base->ct_Value();
    if (!(speed > 0.0f))
        return refuse(*path, QStringLiteral("的速度必须大于0，请核查！"));
    const float g = g_sensorDist[1] / speed;
    if (g < 1.0f)
        assign_NodeValue(*stepNode, Variant(static_cast<double>(g)));
    return true;
}

void run_ConveyorStep(const model& conveyor)
{
    step_Conveyor(conveyor.path_ID, conveyor.base_ID, conveyor.pull_ID, conveyor.num_Sensor, conveyor.sensorPos_ID,
                  conveyor.sensorStatus_ID, conveyor.monitorT_ID, conveyor.moveT_ID);
    scan_ConveyorSensors(conveyor.path_ID, conveyor.base_ID, conveyor.pull_ID, conveyor.num_Sensor,
                         conveyor.sensorPos_ID, conveyor.monitorT_ID);
}

float sensor_DistAt(int i)
{
    return i >= 1 && i <= n_sensorDist ? g_sensorDist[i] : 0.0f;
}

bool insert_SensorDist(float distance)
{
    if (n_sensorDist >= kMaxSensorDist)
        return false;
    int k = n_sensorDist;
    while (k >= 1 && g_sensorDist[k] > distance) {
        g_sensorDist[k + 1] = g_sensorDist[k];
        --k;
    }
    g_sensorDist[k + 1] = distance;
    ++n_sensorDist;
    return true;
}

void clear_SensorDist()
{
    n_sensorDist = 0;
}

void set_arrayItem(const model& node, int index, float x)
{
    int shape = 0, size = 0, size2 = 0;
    QString base;
    get_Var(node.fullName(), shape, size, size2, base);
    if (shape >= 3) {
        desktop().msgBox(QStringLiteral("赋值越界，此函数仅用于给一维数组赋值，请核查！"));
        return;
    }
    if (shape < 2)
        size = 0;
    if (index > size || index < 1 || !node.data) {
        desktop().msgBox(QStringLiteral("赋值项目越界，此函数维数 ==") + QString::number(size) + QStringLiteral("，请核查！"));
        return;
    }
    Mdata& table = *node.data;
    const int kind = table.type_ID;
    const auto entry = [&](int i) { return static_cast<float>(vb::val(vb::toString(table.get_Data(kind, 2, i, 0, 0)))); };
    const auto write = [&](int i, float v) {
        table.set_Data(kind, 2, i, 0, 0, vb::formatSingle(v));
        assign_NodeValueDim1(node, i, Variant(v));
    };
    int k = index - 1;
    if (index > 1 && x < entry(index - 1)) {
        while (k >= 1 && entry(k) > x) {
            write(k + 1, entry(k));
            --k;
        }
    }
    write(k + 1, x);
}

}  // namespace kova::Model_base
