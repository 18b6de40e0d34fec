// Keeping the tree views in step with the node tree after it changed underneath them: the entries
// of a subtree with the picture of each node's kind, the tidy that shows a group head as
// "name:Qty" and takes clones and the insides of composites out of view, its undoing for clones,
// and the removal of built-in children. The views never drive the model: these read the tree and
// change only entries.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::controls {
class TreeView;
}

namespace kova::Model_base {

// A variable whose sizes changed keeps its base name: the node takes the name (its new sizes in
// brackets, blanks removed), the full name built from it, its table's name and sizes, the keys
// and texts of its entries in both trees and the owner name of its layout items. Texts name
// variables by their base, so no rule changes.
void rename_VarSizes(model& node, const QString& name);

// The picture of a node's entry by its kind, tag and whether its element is defined.
int tree_Picture(const model& node);
// An entry for the node and for every node below it (the node first, then breadth first), each
// the last child of its parent's entry.
void add_treeNodes(const ModelPtr& node);
// The tidy's instance-count texts set back to the names, and the clones' entries added again.
void show_treeClones(const ModelPtr& node);
// Tidies the model tree's entries of a subtree (tidy_Entries with the station step), then takes
// the product module's entry away.
void tidy_modelTree(const ModelPtr& subtree);
// The tidy of the optimisation tree: counts, clones and the insides of composites (no stations).
void tidy_optTree(const ModelPtr& node);
// Removes the entries of every direct child of a group.
void hide_childNodes(const model& group);
// Removes the entries of the built-in variables of a Station (TStation) module.
void hide_staVars(const model& station);
void hide_tstaVars(const model& station);
// The entry of a full name without regard to case; for a clone's root node without an entry, the
// entry of its template; 0 when none.
int get_treeIndex(const QString& fullName);

// The tidy's steps for one view: "name:Qty" for group heads (blanks removed), clones' entries
// removed, the entries inside Labor, Path, Conveyor and Track groups removed, and, with stations,
// the built-in variables of Station and TStation modules.
void tidy_Entries(controls::TreeView& view, const ModelPtr& subtree, bool stations);
// The text a tidy gives a group head.
QString tidy_Text(const model& node);

}  // namespace kova::Model_base
