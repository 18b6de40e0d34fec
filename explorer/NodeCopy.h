// Copying nodes of the model tree with everything they stand for: the subtree, a new element for
// every element in it (settings, rule texts, the start or arrival event of a new one), a new table
// for every variable, and new layout items laid over the originals for the user to place with two
// clicks on the layout; a group head with its instances. The local copy ("节点本地复制") and the
// copy to a module ("节点复制到").
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// What a copy of a node takes of it as it is: name and full name (until the copy is placed),
// kind, initial values, function text and parameter list.
void copy_NodeFields(const model& source, model& copy);
// A new element of the node's kind (machine, buffer, part, fluid, pipe, tank, processor, shift)
// holding the settings and rule texts of the node's element, member n of a group; its slot, 0 when
// the node has no element of its own, -1 after the message when the kind's array is full.
int copy_Element(const model& node, int n);
// The layout items of the node's subtree, a new group member and the like wait on the layout for
// their placing clicks; a node inside one already waiting is moved with it (every item once).
void queue_Place(const ModelPtr& node);
// Shows the queued nodes selected until they are placed.
void show_Queued();

// A copy of the source's subtree meant for destination, not linked yet (the caller inserts it):
// the root keeps its name unless a child of destination bears it, then takes the next free one.
// False after the message when no name is free or an array of elements is full: nothing is made.
bool copy_Subtree(const ModelPtr& source, const model& destination, ModelPtr& newRoot);
// A group head and its instances copied under destination: the copies form a new group. Members
// copied before one that cannot be stay, the new head counting them; false when the head itself
// could not be copied.
bool copy_node_to(const ModelPtr& head, const ModelPtr& destination);

// The copy commands on the checked entries: each next to itself, or under the module picked last.
void copyLocal_Command();
void copyTo_Command();

}  // namespace kova::Model_base
