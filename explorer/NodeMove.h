// Moving the checked nodes of the model tree under a module ("节点剪切到"), a group head with its
// instances; and the free sibling name a moved or copied node takes when its own is taken.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kova::Model_base {

// The next name for a child of parent derived from name (its index list kept): a trailing number
// counts up (within three digits when the name ends in two or more), else "1", "2" ... are
// appended; a candidate is free when no sibling's name has its base (letter case ignored) and
// its full name is nobody's, nor one of alsoTaken (names given out but not yet in the tree).
// False when none is free.
bool next_copyName(const QString& name, const model& parent, QString& newName, const QStringList& alsoTaken = {});
// The node's own name under destination, or the next free one when a child there (or one of
// alsoTaken) has its base; false after the message when none is free.
bool free_NameFor(const ModelPtr& node, const model& destination, QString& name, const QStringList& alsoTaken = {});
// Moves a group head and its instances under destination, all or nothing: false (after the
// message, nothing moved) when one of them finds no free name.
bool paste_node(const ModelPtr& head, const ModelPtr& destination);
// A group head followed by its instances in the order of a walk of the whole model: the nodes
// whose instance_Father is the head's full name (compared with the given case rule).
std::vector<ModelPtr> group_Members(const ModelPtr& head, Qt::CaseSensitivity cs);
// The move command on the checked entries, to the module of the entry picked last.
void cut_Command();

}  // namespace kova::Model_base
