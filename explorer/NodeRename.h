// Renaming a node keeps the model consistent with its new name: the full names of its subtree,
// the tree view's keys and texts, the variables' tables, the owner names and name labels of the
// layout items, and every text of the model that names a changed full name (the rich-text copy of
// a rewritten text is emptied, so the rule editor shows the rewritten plain text next time).
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The text with every occurrence of oldName replaced by newName (case-sensitive) that no character
// of a longer name follows; for a module (kind Module) only where a double quote closes the name,
// so its descendants' longer full names are left to their own changes.
QString replace_NameText(NodeKind kind, const QString& text, const QString& oldName, const QString& newName);
// True when the character at position at continues a name (a letter of any script, a digit, "_").
bool continues_Name(const QString& text, qsizetype at);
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
// The same for the items that show oldText (a composite group's label is its label child's).
void replace_nodeLabel(const QString& oldText, const QString& text, const model& node);
// The owner names of the layout items of the node's subtree (and of its groups' instances).
void set_subtreeDisOwner(const ModelPtr& node);
// Gives the node the name and brings its subtree and the whole model in line.
void rename_Node(const QString& name, const ModelPtr& node);

// How a node comes under its new parent: an instance of a group (its template link stays), a
// copy (its own texts follow it, the rest of the model keeps naming the original) or a move (the
// whole model follows it). The stored numbers are the callers' modes.
enum class InsertMode { Instance = 0, Copy = 1, Move = 2 };
// Puts the node (its final name set, its full names maybe still those of another place) as the
// last child of parent and brings its subtree in line.
void insert_Node(const ModelPtr& parent, const ModelPtr& node, InsertMode mode);

// True when the text holds a character that code page 936 writes in two bytes.
bool is_DoubleByte(const QString& text);
// The rename command on the model-tree entry picked last: asks for the name, refuses what may not
// be renamed or named so (a message says why), renames and redraws the layout.
void rename_Command();

}  // namespace kova::Model_base
