/*
 * Turns a node of the model tree into the layout items it stands for, and selects, hides, shows or
 * moves them together. The display functions hand an action to walkDisplay, which visits the
 * subtree and decides for each node whether it acts for itself alone or for its clones too. The
 * functions for the checked nodes work on sel_Node, or on cur_EditNode alone in graphic edit mode,
 * so outside that mode sel_Node has to be filled first.
 */
#include "drawing/NodeDisplay.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"

#include <functional>
#include <unordered_set>

namespace kova::Model_base {

// Both variables hold shared pointers, so a node stays alive while it is listed here, even after
// it has left the tree.
std::vector<ModelPtr> sel_Node;
ModelPtr move_GuideNode;

namespace {

using Action = std::function<void(model&)>;

void applyTo(model& node, const Action& act)
{
    if (node.num_Dis > 0)
        act(node);
}

// The clones of a group head are found in the whole model: a clone's root names the head.
void applyToClones(const model& head, const Action& act)
{
    // Each group head costs a walk of the whole model, on top of the subtree walk that reached it.
    WalkQueue all;
    all.start(model_Root);
    ModelPtr at;
    while (all.next(at))
        if (at->instance_Father == head.fullName())
            applyTo(*at, act);
}

// The walk of the subtree; with ownOnly each node stands for itself, else a group head brings its
// clones and a node of no instances (Qty 0) nothing.
void walkDisplay(const ModelPtr& node, bool ownOnly, const Action& act)
{
    if (!node)
        return;
    WalkQueue walk;
    walk.start(node);
    ModelPtr at;
    while (walk.next(at)) {
        // Qty 0 skips only this node's action; the loop goes on with the next node. A head with
        // Qty 3 acts on its clones first and on itself last.
        if (ownOnly || at->Qty == 1) {
            applyTo(*at, act);
        } else if (at->Qty >= 2) {
            applyToClones(*at, act);
            applyTo(*at, act);
        }
    }
}

bool editing()
{
    return graphic_EditID == 1;
}

// Machines, buffers, parts, fluids, tanks, processors, shifts and labour groups get guide lines.
bool movable(const model& node)
{
    switch (node.type_ID) {
    case NodeKind::Machine:
    case NodeKind::Buffer:
    case NodeKind::Part:
    case NodeKind::Fluid:
    case NodeKind::Tank:
    case NodeKind::Processor:
    case NodeKind::Shift: return true;
    case NodeKind::Module: return node.initial_ValueS == QLatin1String("Labor");
    default: return false;
    }
}

}  // namespace

void dis_nodeSelected(const ModelPtr& node, int32_t colour)
{
    walkDisplay(node, editing(), [colour](model& n) { n.dis_Selected(colour); });
}

void dis_nodeUnselected(const ModelPtr& node)
{
    walkDisplay(node, editing(), [](model& n) { n.dis_unSelected(); });
}

void close_nodeDis(const ModelPtr& node)
{
    walkDisplay(node, false, [](model& n) { n.dis_Closed(); });
}

void open_nodeDis(const ModelPtr& node)
{
    walkDisplay(node, false, [](model& n) { n.dis_Open(); });
}

void move_nodeDis(const ModelPtr& node, float dx, float dy)
{
    move_NodesDis({node}, dx, dy);
}

void move_NodesDis(const std::vector<ModelPtr>& nodes, float dx, float dy)
{
    // Placing mode counts here as edit mode does, unlike in the select functions: a group head
    // moved while copies are placed leaves its clones where they are.
    const bool ownOnly = editing() || place_ModeID > 0;
    // Item numbers are gathered before anything moves. If item 7 is reached through a module and
    // again through a listed machine inside it, the second insert fails and the item shifts by dx
    // once, not twice.
    std::unordered_set<int> seen;
    std::vector<int> items;
    for (const ModelPtr& node : nodes)
        walkDisplay(node, ownOnly, [&](model& n) {
            for (int k = 1; k <= n.num_Dis && k <= model::kMaxDisplayItems; ++k)
                if (const int i = n.get_displayItem(k); seen.insert(i).second)
                    items.push_back(i);
        });
    for (int i : items)
        if (drawings* d = Model_drawings::item(i))
            d->move(dx, dy);
}

int has_nodeDis(const ModelPtr& node)
{
    if (!node)
        return 0;
    WalkQueue walk;
    walk.start(node);
    ModelPtr at;
    while (walk.next(at))
        if (at->num_Dis > 0)
            return 1;
    return 0;
}

void mark_checkedNodes(int32_t colour)
{
    move_GuideNode.reset();
    // The node under edit becomes the guide node without the movable test.
    if (editing()) {
        dis_nodeSelected(cur_EditNode, colour);
        move_GuideNode = cur_EditNode;
        return;
    }
    int movables = 0;
    for (const ModelPtr& node : sel_Node) {
        dis_nodeSelected(node, colour);
        if (node && movable(*node)) {
            move_GuideNode = node;
            ++movables;
        }
    }
    // A guide node remains only for exactly one movable node: two machines leave none.
    if (movables > 1)
        move_GuideNode.reset();
}

void move_checkedNodes(float dx, float dy)
{
    if (editing()) {
        move_nodeDis(cur_EditNode, dx, dy);
        return;
    }
    move_NodesDis(sel_Node, dx, dy);
}

void clear_treeChecks()
{
    controls::TreeView& tree = model_tree();
    for (int k = 1; k <= tree.count(); ++k) {
        tree.setChecked(k, false);
        tree.setBackColor(k, Qt::white);
    }
    tree.setSelected(0);
    cur_EditNode.reset();
}

void uncheck_otherNodes()
{
    controls::TreeView& tree = model_tree();
    // Colours go first because this loop finds its entries by the check marks that the next loop
    // removes.
    for (int k = 1; k <= tree.count(); ++k)
        if (tree.checked(k) && k != sel_TreeNode)
            tree.setBackColor(k, Qt::white);
    for (int k = 1; k <= tree.count(); ++k)
        if (tree.checked(k) && k != sel_TreeNode)
            tree.setChecked(k, false);
    cur_EditNode.reset();
}

bool under_Nodes(const model& node, const std::vector<ModelPtr>& nodes)
{
    // Starts at the parent, so a node is not inside itself, and stops before the root, so a listed
    // root matches nothing.
    for (const model* a = node.parent; a && a->parent; a = a->parent)
        for (const ModelPtr& n : nodes)
            if (n.get() == a)
                return true;
    return false;
}

int is_UnderSelection(const model& node)
{
    return under_Nodes(node, sel_Node) ? 1 : 0;
}

ModelPtr entry_Node(int entry)
{
    if (entry < 1 || entry > model_tree().count())
        return {};
    return node_ByFullName(model_tree().key(entry));
}

void reset_NodeDisplay()
{
    sel_Node.clear();
    move_GuideNode.reset();
}

}  // namespace kova::Model_base
