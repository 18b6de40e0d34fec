#include "engine/handling/Conveyor.h"

#include "engine/handling/CompositeBuild.h"
#include "engine/model/Buffer.h"
#include "engine/model/Machine.h"
#include "platform/automation/Convert.h"

#include <cmath>

namespace kova::Model_base {

namespace {

constexpr int kConveyorPicture = 27;

QString pushTo(const QString& quotedDestination)
{
    return QStringLiteral("push_to = array(") + quotedDestination + QStringLiteral(")\r\n");
}

// "Fixed" 1; "Queing" (and the "Queue" of the settings) 2; any other word is a fixed band.
int bandMode(const QString& word)
{
    return word == QLatin1String("Queing") || word == QLatin1String("Queue") ? 2 : 1;
}

}  // namespace

bool create_ConveyorGroup(model& group, const QString& mode, const QString& length, const QString& maxParts,
                          const QString& speed, const QString& distance, const QString& spacing, const QString& onJoin,
                          const QString& onFront, const QString& push, const QString& pull)
{
    GroupBuild b(group);
    const QString zero = QStringLiteral("0"), one = QStringLiteral("1");
    b.variable(QStringLiteral("monitor_T"), VarSub::Real, zero);
    b.variable(QStringLiteral("move_T"), VarSub::Real, zero);
    b.variable(QStringLiteral("sensor_Status(100)"), VarSub::Integer, {});
    b.variable(QStringLiteral("sensor_Pos(100)"), VarSub::Real, {});
    for (const char* name : {"num_sensor", "monitor_prtID", "base_macID", "path_bfID", "pull_macID"})
        b.variable(QLatin1String(name), VarSub::Integer, {});

    using namespace MachineType;
    b.part(QStringLiteral("GPBmonitor_Prt"), 1, b.full(QStringLiteral("monitor_T")), 0.0f, 0,
           {.push = pushTo(QStringLiteral("\"ship\""))});
    b.machine(QStringLiteral("GPBrouting_Mac"), Production, zero, one, one, {.push = push});
    b.buffer(QStringLiteral("GPBpath_Buf"), BufferMode::Conveyor, static_cast<int32_t>(std::lrint(vb::val(maxParts))),
             length, {.onInput = onJoin, .push = pushTo(b.quoted(QStringLiteral("GPBrouting_Mac")))});
    b.machine(QStringLiteral("GPBbase_Mac"), bandMode(mode), speed, distance, spacing, {.onFinish = onFront});
    b.machine(QStringLiteral("GPBpull_Mac"), Production, zero, one, one, {.pull = pull});
    return b.finish(kConveyorPicture, true);
}

}  // namespace kova::Model_base
