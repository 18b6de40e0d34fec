#include "engine/handling/Conveyor.h"

#include "engine/model/Buffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "platform/automation/Convert.h"

#include <cmath>

namespace kova::Model_base {

namespace {

QString quotedPush(const QString& destination)
{
    return QStringLiteral("push_to = array(\"") + destination + QStringLiteral("\")\r\n");
}

// "Fixed" 1; "Queing" (and the "Queue" of the settings) 2; any other word is a fixed band.
int bandMode(const QString& word)
{
    return word == QLatin1String("Queing") || word == QLatin1String("Queue") ? 2 : 1;
}

}  // namespace

void create_ConveyorGroup(model& group, const QString& mode, const QString& length, const QString& maxParts,
                          const QString& speed, const QString& distance, const QString& spacing, const QString& onJoin,
                          const QString& onFront, const QString& push, const QString& pull)
{
    group.ele_ID = 1;
    ModelPtr node;
    const auto variable = [&](const char* name, int subKind, const QString& initial) {
        return create_Node(group, QLatin1String(name), CreateKind::Variable, subKind, initial, node);
    };
    ModelPtr monitorT;
    variable("monitor_T", 1, QStringLiteral("0"));
    monitorT = node;
    variable("move_T", 1, QStringLiteral("0"));
    variable("sensor_Status(100)", 0, {});
    variable("sensor_Pos(100)", 1, {});
    for (const char* name : {"num_sensor", "monitor_prtID", "base_macID", "path_bfID", "pull_macID"})
        variable(name, 0, {});

    if (create_Node(group, QStringLiteral("GPBmonitor_Prt"), CreateKind::Part, 0, {}, node))
        create_PartEle(*node, node->name, 1, monitorT->fullName(), 0.0f, 0, {}, {}, quotedPush(QStringLiteral("ship")));
    ModelPtr routing;
    if (create_Node(group, QStringLiteral("GPBrouting_Mac"), CreateKind::Machine, 0, {}, routing))
        create_MachineEle(*routing, 1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {}, {},
                          push);
    if (create_Node(group, QStringLiteral("GPBpath_Buf"), CreateKind::Buffer, 0, {}, node))
        create_BufferEle(*node, BufferMode::Conveyor, static_cast<int32_t>(std::lrint(vb::val(maxParts))), length, onJoin,
                         {}, quotedPush(routing ? routing->fullName() : QString()));
    if (create_Node(group, QStringLiteral("GPBbase_Mac"), CreateKind::Machine, 0, {}, node))
        create_MachineEle(*node, bandMode(mode), speed, distance, spacing, {}, {}, {}, onFront, {}, {});
    if (create_Node(group, QStringLiteral("GPBpull_Mac"), CreateKind::Machine, 0, {}, node))
        create_MachineEle(*node, 1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {}, pull,
                          {});
}

}  // namespace kova::Model_base
