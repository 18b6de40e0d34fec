#include "engine/handling/PathNetwork.h"

#include "engine/handling/CompositeBuild.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "platform/automation/Convert.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_base {

namespace {
constexpr int kPathPicture = 34;
}

bool create_PathGroup(model& group, const QString& capacity, const QString& length, const QString& onJoin,
                      const QString& onLeave, const QString& push)
{
    GroupBuild b(group);
    b.variable(QStringLiteral("path_bfID"), VarSub::Integer, {});
    b.variable(QStringLiteral("num_Start"), VarSub::Integer, {});
    b.variable(QStringLiteral("start_INFO(100)"), VarSub::Text, {});
    b.variable(QStringLiteral("num_End"), VarSub::Integer, {});
    b.variable(QStringLiteral("end_INFO(100)"), VarSub::Text, {});
    // The capacity is a 16-bit whole number here.
    const double whole = std::clamp(std::nearbyint(vb::val(capacity)), -32768.0, 32767.0);
    if (const model* node = b.buffer(QStringLiteral("GPBpath_bf"), BufferMode::Path, static_cast<int32_t>(whole),
                                     length, {.onInput = onJoin, .onOutput = onLeave, .push = push}))
        buffer_At(node->ele_ID)->used_ID = BufferRole::PathPath;
    return b.finish(kPathPicture, true);
}

}  // namespace kova::Model_base
