// The model tree view and the input-data tree: the entries that mirror the node tree (key = full
// name), their pictures, check marks and collapsing, and the listing of the model's variables.
#pragma once

#include "engine/model/Model.h"
#include "platform/controls/TreeView.h"

namespace kova::Model_base {

// The two views' data, filled here and shown by the main window.
controls::TreeView& model_tree();
controls::TreeView& input_tree();
controls::TreeView& opt_tree();

// The root entry "Root" with the text "Zidezevore" (the view is emptied first).
void init_ModelTreeView();
// The root entry "MM_Input_Data" (the view is emptied first).
void init_InputTreeView();
// The root entry "Optimization" (the view is emptied first).
void init_OptTreeView();

// The entry of a node: its key without regard to case, or for an instance without an entry of
// its own the entry of its group head; 0 when none.
int get_treeIndex(const model& node);

void set_NodeIcon(const model& node, int picture);
void set_TreeChecked(bool state, const ModelPtr& node);
void collapse_Tree(const model& node);
void fill_InputTree();
void add_InputData(const model& node);
void del_InputData(const model& node);
// The key of a variable's input-data entry.
QString inputData_Key(const model& node);

// The product-definition module ("MM_Model_Product") of the model; its entry is never shown.
extern ModelPtr product_Node;
void hide_productNode(const model& node);

void reset_TreeMirror();

}  // namespace kova::Model_base
