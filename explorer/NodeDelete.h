// Deleting the checked nodes of the model tree, each with its subtree or, for a group head, with
// its instances, after the where-used check; and the one-node delete the table editor uses too.
#pragma once

#include "engine/model/Model.h"

#include <vector>

namespace kova::Model_base {

// True after its message while a run has been started and not reset: a structural edit would
// leave pending events of deleted elements or put new ones before the clock.
bool refuse_StructuralEdit();
// A built-in child of a Station or TStation module whose own entry is not checked: it is neither
// deleted, moved nor copied alone.
bool station_Internal(const model& node);
// The node's tree entry (the last one whose key is its full name, letter case ignored) removed.
void remove_TreeEntry(const model& node);
// Deletes the node with its elements, their pending events, its layout items and its tree
// entries: a group head with its instances, any other node with its subtree. No node: nothing.
void del_checkNode(const ModelPtr& node);
// The delete command ("节点删除") on the checked entries.
void delete_Command();

}  // namespace kova::Model_base
