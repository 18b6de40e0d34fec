#include "engine/handling/PathNetwork.h"

#include "datatables/Mdata.h"
#include "engine/handling/GroupVariables.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

bool add_PathEnd(QStringList& list, const QString& fullName, PathEnd which)
{
    ModelPtr node;
    int16_t found = 0;
    find_Node(fullName, nullptr, node, found);
    if (found != 1 || (node->type_ID != NodeKind::Machine && node->type_ID != NodeKind::Buffer)) {
        desktop().msgBox(which == PathEnd::Start ? QStringLiteral("路径始发点元素为空或者非路径出发点元素，请核查！")
                                                 : QStringLiteral("路径终止点元素为空或者非路径出发点元素，请核查！"));
        return false;
    }
    if (list.contains(fullName)) {
        desktop().msgBox(QStringLiteral("该名称已存在列表中，请核查！"));
        return false;
    }
    if (list.size() >= kMaxPathEnds) {
        desktop().msgBox(QStringLiteral("列表最多容纳") + QString::number(kMaxPathEnds) + QStringLiteral("个元素，请核查！"));
        return false;
    }
    list.append(fullName);
    return true;
}

bool write_PathLists(model& group, const QStringList& starts, const QStringList& ends)
{
    if (starts.size() > kMaxPathEnds || ends.size() > kMaxPathEnds) {
        desktop().msgBox(QStringLiteral("列表最多容纳") + QString::number(kMaxPathEnds) + QStringLiteral("个元素，请核查！"));
        return false;
    }
    const auto write = [&group](const char* countName, const char* listName, const QStringList& names) {
        ModelPtr count, list;
        find_ChildByName(group, QLatin1String(countName), count);
        find_ChildByName(group, QLatin1String(listName), list);
        if (!count || !list || !list->data)
            return false;
        set_IntVariable(*count, static_cast<int>(names.size()));
        for (int i = 0; i < names.size(); ++i)
            list->data->set_Data(static_cast<int>(NodeKind::VarText), 2, i + 1, 0, 0, names[i]);
        list->initial_Value = 3.0f;
        list->initial_ValueS = QStringLiteral("3");
        return true;
    };
    return write("num_Start", "start_INFO(100)", starts) && write("num_End", "end_INFO(100)", ends);
}

}  // namespace kova::Model_base
