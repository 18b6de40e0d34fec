#include "engine/handling/Conveyor.h"

#include "datatables/Mdata.h"
#include "engine/handling/GroupVariables.h"
#include "engine/handling/HandlingChildren.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/NodeValues.h"

#include <array>
#include <cmath>

namespace kova::Model_base {

float conv_Precision = 0.01f;

namespace {

// The first child named exactly so.
const model* exactChild(const model& group, QLatin1String name)
{
    for (const model* c = group.Child_Head ? group.Child_Head->NextNode.get() : nullptr; c; c = c->NextNode.get())
        if (c->name == name)
            return c;
    return nullptr;
}

int exactChildElement(const model& group, QLatin1String name)
{
    const model* c = exactChild(group, name);
    return c ? c->ele_ID : 0;
}

// The list position of the last node with this full name (the variables' runtime links).
int32_t lastPositionOf(const model& node)
{
    const std::vector<int32_t>* positions = all_Node.positionsByFullName(node.fullName());
    return positions && !positions->empty() ? positions->back() : 0;
}

// The conveyor's children in the builder's order; false after the message of the first one
// missing, or of a hidden element without its element.
bool linkedChildren(const model& group, std::array<ModelPtr, 14>& c)
{
    static const char* const names[] = {"monitor_T",      "move_T",       "sensor_Status(100)", "sensor_Pos(100)",
                                        "num_sensor",     "monitor_prtID", "base_macID",        "path_bfID",
                                        "pull_macID",     "GPBmonitor_Prt", "GPBrouting_Mac",   "GPBpath_Buf",
                                        "GPBbase_Mac",    "GPBpull_Mac"};
    for (size_t i = 0; i < c.size(); ++i)
        if (!(c[i] = prepare_Child(group, QLatin1String(names[i]))))
            return false;
    const struct {
        const char* name;
        bool present;
    } elements[] = {
        {"GPBmonitor_Prt", part_At(monitor_prtID(group)) != nullptr},
        {"GPBrouting_Mac", machine_At(exactChildElement(group, QLatin1String("GPBrouting_Mac"))) != nullptr},
        {"GPBpath_Buf", buffer_At(path_bfID(group)) != nullptr},
        {"GPBbase_Mac", machine_At(base_macID(group)) != nullptr},
        {"GPBpull_Mac", machine_At(pull_macID(group)) != nullptr},
    };
    for (const auto& e : elements) {
        if (!e.present) {
            report_MissingChild(group, QLatin1String(e.name));
            return false;
        }
    }
    return true;
}

}  // namespace

int base_macID(const model& group)
{
    return exactChildElement(group, QLatin1String("GPBbase_Mac"));
}

int pull_macID(const model& group)
{
    return exactChildElement(group, QLatin1String("GPBpull_Mac"));
}

int path_bfID(const model& group)
{
    return exactChildElement(group, QLatin1String("GPBpath_Buf"));
}

QString path_bfName(const model& group)
{
    const model* c = exactChild(group, QLatin1String("GPBpath_Buf"));
    return c ? c->fullName() : QString();
}

int monitor_prtID(const model& group)
{
    return exactChildElement(group, QLatin1String("GPBmonitor_Prt"));
}

void init_ConvSensorPos(model& group)
{
    machine* base = machine_At(base_macID(group));
    buffer* path = buffer_At(path_bfID(group));
    ModelPtr positions, states, count;
    find_ChildByName(group, QStringLiteral("sensor_Pos(100)"), positions);
    find_ChildByName(group, QStringLiteral("sensor_Status(100)"), states);
    find_ChildByName(group, QStringLiteral("num_sensor"), count);
    if (!base || !path || !positions || !states || !count || !count->data || !states->data)
        return;
    const float length = path->get_Length();
    const int k = base->num_Setup;
    for (int a = 1; a <= k; ++a) {
        const auto p = static_cast<float>(vb::val(base->get_valueStr(a)));
        if (p > length) {
            run_OK = 0;
            desktop().msgBox(QStringLiteral("传送链：") + group.fullName() + QStringLiteral("第") + QString::number(a)
                             + QStringLiteral("个传感器位置定位大于传送链长度，非法请核查！"));
            return;
        }
        set_arrayItem(*positions, a, p);
    }
    set_arrayItem(*positions, k + 1, length);
    count->data->data = static_cast<float>(k + 1);
    for (int d = 1, n = variable_Count(*count); d <= n; ++d) {
        states->data->set_Data(static_cast<int>(states->type_ID), 2, d, 0, 0, QStringLiteral("0"));
        assign_NodeValueDim1(*states, d, Variant(0));
    }
}

void init_conveyor(model& group, int32_t position)
{
    std::array<ModelPtr, 14> c;
    if (!linkedChildren(group, c))
        return;
    const auto& [monitorT, moveT, states, positions, count, monitorID, baseID, pathID, pullID, monitorPart, routing,
                 pathBuffer, baseMachine, pullMachine] = c;
    init_ConvSensorPos(group);

    const int m = monitor_prtID(group);
    set_IntVariable(*monitorID, m);
    Part* monitor = part_At(m);
    monitor->model_ID = position;
    monitor->used_ID = PartRole::ConveyorMonitor;

    group.base_ID = base_macID(group);
    set_IntVariable(*baseID, group.base_ID);
    group.path_ID = path_bfID(group);
    set_IntVariable(*pathID, group.path_ID);
    group.path_IDD = exactChild(group, QLatin1String("GPBpath_Buf"))->id;
    group.pull_ID = pull_macID(group);
    set_IntVariable(*pullID, group.pull_ID);
    machine* pull = machine_At(group.pull_ID);
    pull->model_ID = position;
    pull->used_ID = MachineRole::ConveyorPull;

    group.sensorPos_ID = lastPositionOf(*positions);
    group.sensorStatus_ID = lastPositionOf(*states);
    group.monitorT_ID = lastPositionOf(*monitorT);
    group.moveT_ID = lastPositionOf(*moveT);
    group.num_Sensor = variable_Count(*count);

    // A speed of 0 or less would divide the scan by zero or schedule the next step in the past.
    if (!(machine_At(group.base_ID)->ct_Value() > 0.0f)) {
        run_OK = 0;
        desktop().msgBox(QStringLiteral("传送链：") + group.fullName() + QStringLiteral("的速度必须大于0，请核查！"));
    }
    // A band that may hold no part refuses every part for the whole run.
    if (const int32_t most = buffer_At(group.path_ID)->num_limit; most < 1 && run_OK != 0) {
        run_OK = 0;
        desktop().msgBox(QStringLiteral("传送链：") + group.fullName() + QStringLiteral("的")
                         + positive_Refusal(QStringLiteral("最大零件数量"), QString::number(most),
                                            QStringLiteral("最大零件数量")));
    }
}

void reset_Conveyors()
{
    conv_Precision = 0.01f;
    clear_SensorDist();
}

}  // namespace kova::Model_base
