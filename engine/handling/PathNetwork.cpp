#include "engine/handling/PathNetwork.h"

#include "datatables/Mdata.h"
#include "engine/handling/GroupVariables.h"
#include "engine/handling/HandlingChildren.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/run/RunChecks.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <QHash>

#include <array>
#include <cmath>
#include <vector>

namespace kova::Model_base {

namespace {

// The start and end node positions of the links 1..indexed, for the duplicate test; it follows
// path_Links (run preparation empties the network by setting n_pathLink to 0).
struct LinkIndex {
    QHash<quint64, int> byEnds;
    int indexed = 0;
};
LinkIndex g_index;

quint64 endsKey(int32_t start, int32_t end)
{
    return (static_cast<quint64>(static_cast<quint32>(start)) << 32) | static_cast<quint32>(end);
}

void followNetwork()
{
    if (g_index.indexed > n_pathLink) {
        g_index.byEnds.clear();
        g_index.indexed = 0;
    }
    for (; g_index.indexed < n_pathLink; ++g_index.indexed) {
        const PathLink& l = path_Links[g_index.indexed + 1];
        g_index.byEnds.insert(endsKey(static_cast<int32_t>(std::lround(l.startNode)),
                                      static_cast<int32_t>(std::lround(l.endNode))),
                              g_index.indexed + 1);
    }
}

bool rowJoins(int row, int32_t start, int32_t end)
{
    const PathLink& l = path_Links[row];
    return row <= n_pathLink && std::lround(l.startNode) == start && std::lround(l.endNode) == end;
}

// 1 when a link of the network joins the two node positions.
bool linkBetween(int32_t start, int32_t end)
{
    followNetwork();
    auto it = g_index.byEnds.constFind(endsKey(start, end));
    if (it == g_index.byEnds.cend() || rowJoins(it.value(), start, end))
        return it != g_index.byEnds.cend();
    g_index = LinkIndex();  // the table was rewritten behind the index
    followNetwork();
    return g_index.byEnds.contains(endsKey(start, end));
}

void reportMissing(int32_t groupNode, const QString& name)
{
    const QString group = groupNode >= 1 && groupNode <= n_Node ? all_Node[groupNode]->fullName() : QString();
    desktop().msgBox(QStringLiteral("路径：") + group + QStringLiteral("的始点或终点元素") + name
                     + QStringLiteral("没有找到相应的模型节点，请核查！"));
}

// The names of entries 1..count of a text array variable, each with its node position (0 when no
// node holds it, told once).
std::vector<std::pair<QString, int32_t>> listedEnds(const model& list, int count, int32_t group)
{
    std::vector<std::pair<QString, int32_t>> ends;
    for (int i = 1; i <= count; ++i) {
        const QString name = list.data ? vb::toString(list.data->get_Data(7, 2, i, 0, 0)) : QString();
        const int32_t pos = all_Node.firstByFullName(name);
        if (pos == 0)
            reportMissing(group, name);
        ends.emplace_back(name, pos);
    }
    return ends;
}

}  // namespace

bool add_pathLink(const QString& startName, const QString& endName, int pathElement, float length,
                  int32_t groupNode)
{
    const int32_t start = all_Node.firstByFullName(startName);
    const int32_t end = all_Node.firstByFullName(endName);
    if (start == 0 || end == 0) {
        reportMissing(groupNode, start == 0 ? startName : endName);
        return false;
    }
    if (linkBetween(all_Node[start]->id, all_Node[end]->id)) {
        desktop().msgBox(QStringLiteral("Alert警告:路径重复定义。始末点： 始点元素 ==") + startName
                         + QStringLiteral("  终点元素 ==") + endName + QStringLiteral(" 出现在不同的路径元素中！"));
        return false;
    }
    PathLink link;
    link.startNode = static_cast<float>(all_Node[start]->id);
    link.endNode = static_cast<float>(all_Node[end]->id);
    link.pathID = static_cast<float>(pathElement);
    link.travelT = length;
    link.groupNode = static_cast<float>(groupNode);
    return add_pathLink(link);
}

void init_Path(model& group, int32_t position)
{
    // The children in the builder's order; the first one missing stops the preparation.
    static const char* const names[] = {"GPBpath_bf", "path_bfID", "num_Start", "start_INFO(100)", "num_End",
                                        "end_INFO(100)"};
    std::array<ModelPtr, 6> c;
    for (size_t i = 0; i < c.size(); ++i)
        if (!(c[i] = prepare_Child(group, QLatin1String(names[i]))))
            return;
    const auto& [pathBuffer, pathID, numStart, startInfo, numEnd, endInfo] = c;
    buffer* b = buffer_At(pathBuffer->ele_ID);
    if (!b) {
        report_MissingChild(group, pathBuffer->name);
        return;
    }
    const int element = pathBuffer->ele_ID;
    set_IntVariable(*pathID, element);
    b->used_ID = BufferRole::PathPath;

    const int s = variable_Count(*numStart);
    const int n = variable_Count(*numEnd);
    if (s < 0 || n < 0 || s > kMaxPathEnds || n > kMaxPathEnds) {
        desktop().msgBox(QStringLiteral("路径：") + group.fullName() + QStringLiteral("的始点或终点数量超过")
                         + QString::number(kMaxPathEnds) + QStringLiteral("，请核查！"));
        run_OK = 0;
        return;
    }
    const auto starts = listedEnds(*startInfo, s, position);
    const auto ends = listedEnds(*endInfo, n, position);
    const auto addAll = [&](const auto& from, const auto& to, int sign) {
        for (const auto& [a, aPos] : from)
            for (const auto& [z, zPos] : to)
                if (aPos != 0 && zPos != 0)
                    add_pathLink(a, z, sign * element, b->get_threT(), position);
    };
    addAll(starts, ends, 1);
    addAll(ends, starts, -1);
    numStart->data->data_S = vb::formatSingle(numStart->data->data);
    numEnd->data->data_S = vb::formatSingle(numEnd->data->data);
}

void reset_PathNetwork()
{
    g_index = LinkIndex();
}

}  // namespace kova::Model_base
