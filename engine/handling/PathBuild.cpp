#include "engine/handling/PathNetwork.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "platform/automation/Convert.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_base {

void create_PathGroup(model& group, const QString& capacity, const QString& length, const QString& onJoin,
                      const QString& onLeave, const QString& push)
{
    group.ele_ID = 1;
    ModelPtr node;
    static const struct {
        const char* name;
        int subKind;
    } variables[] = {{"path_bfID", 0}, {"num_Start", 0}, {"start_INFO(100)", 2}, {"num_End", 0}, {"end_INFO(100)", 2}};
    for (const auto& v : variables)
        create_Node(group, QLatin1String(v.name), CreateKind::Variable, v.subKind, {}, node);
    if (!create_Node(group, QStringLiteral("GPBpath_bf"), CreateKind::Buffer, 0, {}, node))
        return;
    // The capacity is a 16-bit whole number here.
    const double whole = std::clamp(std::nearbyint(vb::val(capacity)), -32768.0, 32767.0);
    if (create_BufferEle(*node, BufferMode::Path, static_cast<int32_t>(whole), length, onJoin, onLeave, push))
        buffer_At(node->ele_ID)->used_ID = BufferRole::PathPath;
}

}  // namespace kova::Model_base
