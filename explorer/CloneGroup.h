// Clone groups: further members of a machine, buffer or part made beside the group's head, each
// with a new element holding the head's settings and rule texts, counted in the head's Qty and
// listed in its element-id list, without a model-tree entry of its own. The clone command
// ("克隆group"), the change of quantity ("改变数量") and the same change for the station dialog.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The answer the clone command's question was given last (its next default).
extern QString clone_LastText;

// One clone of head meant for parent (not linked yet; the caller inserts it as an instance):
// named with the next free sibling name, member index + 1 of the group. False after the message
// when no name is free or an element array is full: nothing is made.
bool clone_Node(const ModelPtr& head, const model& parent, int index, ModelPtr& clone);
// The group of an element node made q members large: clones above q go with their elements,
// events and layout items, new ones are made (their items placed one by one with two clicks on
// the layout). The head's Qty is the number of members that exist afterwards, and its entries
// show it.
void set_nodeQty(const ModelPtr& node, int q);

// The commands on the model-tree entry picked last.
void cloneNode_Command();
void changeQty_Command();

void reset_CloneGroups();

}  // namespace kova::Model_base
