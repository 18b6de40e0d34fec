// The layout items of a node's subtree and of its clones, shown selected, hidden, shown or moved
// together; the explorer's selection list and the marking of the checked nodes; clearing the
// tree's checks. In graphic edit mode (and while copies are placed, for moves) only the
// subtree's own items count, without clones.
#pragma once

#include "engine/model/Model.h"

#include <cstdint>
#include <vector>

namespace kova::Model_base {

// The nodes of the checked entries, in entry order, as the multi-node commands filled it.
extern std::vector<ModelPtr> sel_Node;
// The one movable element of the marked selection that gets guide lines while it is dragged.
extern ModelPtr move_GuideNode;

void dis_nodeSelected(const ModelPtr& node, int32_t colour);
void dis_nodeUnselected(const ModelPtr& node);
void close_nodeDis(const ModelPtr& node);
void open_nodeDis(const ModelPtr& node);
void move_nodeDis(const ModelPtr& node, float dx, float dy);
// The items of the nodes' subtrees and clones moved by (dx, dy) as one set: an item reached
// twice (a node listed inside another listed one, a clone that is also a sibling in the walk)
// moves once.
void move_NodesDis(const std::vector<ModelPtr>& nodes, float dx, float dy);
// 1 when the node or a node below it has layout items (clones are not consulted).
int has_nodeDis(const ModelPtr& node);

// The selection (the node under edit in graphic edit mode) shown selected in a colour; sets
// move_GuideNode.
void mark_checkedNodes(int32_t colour);
// The selection (the node under edit in graphic edit mode) moved by (dx, dy) layout units.
void move_checkedNodes(float dx, float dy);

// Every entry of the model tree unchecked, unselected and white; no node under edit.
void clear_treeChecks();
// Every checked entry but the selected one whitened and unchecked; no node under edit.
void uncheck_otherNodes();
// Inside one of the nodes: one of its ancestors below the root is one of them.
bool under_Nodes(const model& node, const std::vector<ModelPtr>& nodes);
// 1 when the node lies inside a node of sel_Node (it goes with that one), else 0.
int is_UnderSelection(const model& node);
// The node of a tree entry (by its key), nullptr when none.
ModelPtr entry_Node(int entry);

void reset_NodeDisplay();

}  // namespace kova::Model_base
