/*
 * Deletes the checked nodes of the model tree and holds the edit guards that copying and importing
 * use too. delete_Command collects the selection into the shared sel_Node, then repeatedly takes
 * the next deletable entry, checks its references and passes it to del_checkNode, which lists a
 * group or a subtree and runs deleteOne on its nodes. The tree is searched afresh after every
 * deletion, because removing entries shifts the numbers of those behind them.
 */
#include "explorer/NodeDelete.h"

#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "explorer/ExplorerCalls.h"
#include "explorer/WhereUsed.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace kova::Model_base {

namespace {

// A node still hanging from the root (not taken out with an ancestor by an earlier pass).
bool inTree(const model& node)
{
    // Climbs to the topmost ancestor; a node taken out of the model ends at some other top than
    // the root.
    const model* a = &node;
    while (a->parent)
        a = a->parent;
    return a == model_Root.get();
}

void deleteOne(const ModelPtr& n)
{
    // The entry is found by the node's full name, so it goes while the node is still in its place;
    // delete_Node comes last.
    remove_TreeEntry(*n);
    del_InputData(*n);
    free_Elements(n);
    delete_Node(n);
}

// Collects the checked nodes; false when a checked root or model entry ends the command.
bool collect(std::vector<ModelPtr>& selection)
{
    controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.checked(i))
            continue;
        const QString key = tree.key(i);
        if (key == QLatin1String("MM_Model") || key == QLatin1String("Root")) {
            desktop().msgBox(QStringLiteral("模型根节点不能删除！"));
            tree.setChecked(i, false);
            // Ends the whole command before anything is deleted, even if other nodes were
            // collected already.
            return false;
        }
        const ModelPtr node = node_ByFullName(key);
        if (!node)
            continue;
        if (station_Internal(*node)) {
            desktop().msgBox(QStringLiteral("选中节点名：") + node->name
                             + QStringLiteral(" 为系统自定义工位设备元素，不能进行删除操作！"));
            tree.setChecked(i, false);
            continue;
        }
        selection.push_back(node);
    }
    return true;
}

// The first checked entry whose node is in the tree and not inside a collected node.
ModelPtr nextToDelete(int& entry)
{
    controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.checked(i))
            continue;
        const ModelPtr node = node_ByFullName(tree.key(i));
        // A node below another selected one is passed over, as it goes with its ancestor's
        // subtree.
        if (!node || !inTree(*node) || is_UnderSelection(*node) == 1)
            continue;
        entry = i;
        return node;
    }
    return nullptr;
}
}  // namespace

bool station_Internal(const model& node)
{
    const model* p = node.parent;
    // Only direct children of a module marked as a station count; nodes deeper down are not held
    // back.
    if (!p || (p->initial_ValueS != QLatin1String("Station") && p->initial_ValueS != QLatin1String("TStation")))
        return false;
    const controls::TreeView& tree = model_tree();
    // With the station itself checked, its internals are handled as part of it and need no
    // refusal.
    if (const int i = tree.indexOf(p->fullName()); i > 0 && tree.checked(i))
        return false;
    for (const char* name : {"work_M", "oper_Camp", "package_Buf", "input_Buf"})
        if (node.name == QLatin1String(name))
            return true;
    return false;
}

bool refuse_StructuralEdit()
{
    // A clock above 0 means a run has not been reset, and structural edits are refused until it
    // is.
    if (simu_Clock <= 0.0f)
        return false;
    desktop().msgBox(QStringLiteral("仿真运行尚未复位，请先reset复位再修改模型结构！"));
    return true;
}

void remove_TreeEntry(const model& node)
{
    controls::TreeView& tree = model_tree();
    if (const int i = tree.indexOf(node.fullName()); i > 0)
        tree.removeAt(i);
}

void del_checkNode(const ModelPtr& node)
{
    if (!node || node == model_Root)
        return;
    if (node->Qty > 1) {
        // The instances are gathered first and deleted afterwards, so the walk does not run over a
        // tree that is changing; the head goes last.
        std::vector<ModelPtr> members;
        WalkQueue walk;
        walk.start(model_Root);
        for (ModelPtr n; walk.next(n);)
            if (n != node && n->instance_Father == node->fullName())
                members.push_back(n);
        for (const ModelPtr& c : members)
            deleteOne(c);
        deleteOne(node);
    } else {
        // The list holds shared pointers, so the descendants stay alive after their ancestor,
        // which comes first, has been taken out.
        std::vector<ModelPtr> subtree;
        WalkQueue walk;
        walk.start(node);
        for (ModelPtr n; walk.next(n);)
            subtree.push_back(n);
        for (const ModelPtr& n : subtree)
            deleteOne(n);
    }
    rebuild_NodeList();
}

void delete_Command()
{
    // A dialog open on one of the nodes would write into a deleted element.
    if (frmMDI::check_interface() != 0 || refuse_StructuralEdit())
        return;
    std::vector<ModelPtr>& selection = sel_Node;
    selection.clear();
    if (!collect(selection))
        return;
    if (selection.empty()) {
        tree_Notice(QStringLiteral("请选择要删除的节点！"));
        return;
    }
    desktop().setBusy(true);
    int entry = 0;
    while (const ModelPtr node = nextToDelete(entry)) {
        // A node still in use stops the command here: its check is removed, later entries stay,
        // and what was deleted before it remains deleted.
        if (!check_node_references(node)) {
            desktop().msgBox(QStringLiteral("节点") + node->fullName() + QStringLiteral("需解除相关性才可被删除！"));
            model_tree().setChecked(entry, false);
            break;
        }
        del_checkNode(node);
    }
    // Nodes gone from the model are nobody's selection (their items' slots are free again).
    selection.clear();
    desktop().setBusy(false);
    // Runs after a stop as well, since earlier passes may already have removed items from the
    // layout.
    Model_drawings::redraw_Layout();
    rebuild_NodeList();
}

}  // namespace kova::Model_base
