// Finding nodes by full name, element, subtree and child name; full, relative and call names;
// the check of a new node's name.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova::Model_base {

// 1 while the rule editor's "使用全称" box is ticked: the editor shows and inserts full names.
// 0 at the start and after the reset; it outlasts the editor window.
extern int use_FullName;
// Length of the head of the call text that get_CallText made last.
extern int callName_Len;
// What the rule editor edits, for relative names: use_typeID 1 or 2 (the model's initialize or
// custom action) names relative to the root, otherwise relative to cur_editNode. Set by the editor.
extern int editor_useTypeID;
extern ModelPtr editor_curEditNode;

// Lookups in the flat node list: the first match in list order; the out node is written only
// when found (flag 1), else flag 0. The start node is not used.
void find_Node(const QString& fullName, const model* start, ModelPtr& out, int16_t& found);
void find_NodeByEle(int eleID, NodeKind typeID, const model* start, ModelPtr& out, int16_t& found);
void find_VarNode(const QString& text, const model* start, ModelPtr& out, int16_t& found);
// The node of a full name in the flat list, nullptr when none.
ModelPtr node_ByFullName(const QString& fullName);

// Lookups in the subtree of start (start first, walk order).
void find_subNode(const QString& fullName, const ModelPtr& start, ModelPtr& out, int16_t& found);
void find_subNode2(const QString& fullName, const ModelPtr& start, ModelPtr& out, int16_t& found);
void find_subName2(const QString& name, const ModelPtr& start, ModelPtr& out, int16_t& found);

// First direct child whose name equals name without regard to case; nullptr when none.
void find_ChildByName(const model& node, const QString& name, ModelPtr& out);
// 1 when an ancestor of node, from its parent up to the last node below the root, has exactly
// this full name.
int is_UnderNode(const model& node, const QString& fullName);
// The full name of node's future children without their own name ("MM_" for the root).
QString get_FullName(const model& node);
// The full name a new child named name of parent gets.
QString child_FullName(const model& parent, const QString& name);

// 0 when name is fit for a new child of parent; 1 when a child has that name, or when its full
// name exists anywhere in the tree without regard to case (self, when renaming, is not a clash);
// 2 when it has three or more commas.
void check_NodeName(const QString& name, const model& parent, int16_t& code, const model* self = nullptr);

void get_RelNameFrom(const model& reference, const model& target, QString& fullName, QString& relName);
QString get_RelativeName(const model& target);
QString get_CallText(const model& function);
QString get_FullCallText(const model& function);

// Case-insensitive index of the full names of the nodes hanging from model_Root, kept by the
// tree's linking and by renames.
void tree_NodeLinked(const model& node);
void tree_NodeUnlinking(const model& node);
void tree_NodeRenamed(const model& node, const QString& oldFullName);
bool fullName_InTree(const QString& fullName, int* count = nullptr);
void reset_TreeNameIndex();

void reset_NodeLookup();

}  // namespace kova::Model_base
