#include "engine/handling/CompositeBuild.h"

#include "engine/model/Buffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

NewNodes::NewNodes() : nodes0_(all_Node.count()), words0_(n_editWord) {}

void NewNodes::undo()
{
    // Newest first, so each machine or source drops the start or arrival event it scheduled.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        free_Elements(*it);
        model_tree().remove((*it)->fullName());
        delete_Node(*it);
    }
    made_.clear();
    all_Node.truncate(nodes0_);
    truncate_EditWords(words0_);
}

GroupBuild::GroupBuild(model& group) : group_(group)
{
    group_.ele_ID = 1;
}

GroupBuild::~GroupBuild()
{
    if (!done_)
        undo();
}

model* GroupBuild::adopt(const ModelPtr& node, bool made)
{
    if (node)
        made_.add(node);
    if (!made)
        ok_ = false;
    return ok_ ? node.get() : nullptr;
}

model* GroupBuild::variable(const QString& name, VarSub sub, const QString& initial)
{
    if (!ok_)
        return nullptr;
    ModelPtr node;
    const bool made = create_Node(group_, name, CreateKind::Variable, static_cast<int>(sub), initial, node);
    return adopt(node, made);
}

model* GroupBuild::machine(const QString& name, int mac_typeID, const QString& cycleTime, const QString& inputQty,
                           const QString& outputQty, const MachineRules& r)
{
    if (!ok_)
        return nullptr;
    ModelPtr node;
    bool made = create_Node(group_, name, CreateKind::Machine, 0, {}, node);
    made = made && create_MachineEle(*node, mac_typeID, cycleTime, inputQty, outputQty, r.onInput, r.onOutput,
                                     r.onStart, r.onFinish, r.pull, r.push);
    return adopt(node, made);
}

model* GroupBuild::buffer(const QString& name, BufferMode bf_Type, int32_t capacity, const QString& length,
                          const BufferRules& r)
{
    if (!ok_)
        return nullptr;
    ModelPtr node;
    bool made = create_Node(group_, name, CreateKind::Buffer, 0, {}, node);
    made = made && create_BufferEle(*node, bf_Type, capacity, length, r.onInput, r.onOutput, r.push);
    return adopt(node, made);
}

model* GroupBuild::part(const QString& name, int prt_Type, const QString& interval, float firstArrival,
                        int32_t maxNumber, const PartRules& r)
{
    if (!ok_)
        return nullptr;
    ModelPtr node;
    bool made = create_Node(group_, name, CreateKind::Part, 0, {}, node);
    made = made
           && create_PartEle(*node, name, prt_Type, interval, firstArrival, maxNumber, r.onCreate, r.onExit, r.push);
    return adopt(node, made);
}

QString GroupBuild::full(const QString& child) const
{
    return child_FullName(group_, child);
}

QString GroupBuild::quoted(const QString& child) const
{
    return QLatin1Char('"') + full(child) + QLatin1Char('"');
}

bool GroupBuild::finish(int picture, bool hideChildren)
{
    done_ = true;
    if (!ok_) {
        undo();
        desktop().msgBox(QStringLiteral("组合元素：") + group_.fullName()
                         + QStringLiteral("内部元素未能全部创建，已撤销本次创建，请核查！"));
        return false;
    }
    set_NodeIcon(group_, picture);
    if (hideChildren)
        hide_childNodes(group_);
    return true;
}

void GroupBuild::undo()
{
    made_.undo();
    group_.ele_ID = 0;
}

}  // namespace kova::Model_base
