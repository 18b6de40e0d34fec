// Renaming a node keeps the model consistent with its new name: the full names of its subtree,
// the tree view's keys and texts, the variables' tables, the owner names and name labels of the
// layout items, and every text of the model that names a changed full name (the rich-text copy of
// a rewritten text is emptied, so the rule editor shows the rewritten plain text next time).
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The text with every occurrence of oldName replaced by newName (case-sensitive); for a module
// (kind Module) only where a double quote closes the name, so its descendants' longer full names
// are left to their own changes.
QString replace_NameText(NodeKind kind, const QString& text, const QString& oldName, const QString& newName);
// One change of a full name applied to the texts of root's subtree (root the model root: also the
// initialize action); with templateLinks, instance links naming the old base follow it.
void replace_name_in_rules(NodeKind kind, const QString& oldName, const QString& newName, const ModelPtr& root,
                           bool templateLinks);
// The start and end lists of a Path group, the camp and shift of a Labor group.
void rename_PathData(model& group, const QString& oldName, const QString& newName);
void rename_LaborData(model& group, const QString& oldName, const QString& newName);
// The node's full name as the owner name of its layout items.
void set_disOwner(const model& node);
// The text and name-label items that show the node's present name show text instead.
void rename_nodeLabel(const QString& text, const model& node);
// Gives the node the name and brings its subtree and the whole model in line.
void rename_Node(const QString& name, const ModelPtr& node);

}  // namespace kova::Model_base
