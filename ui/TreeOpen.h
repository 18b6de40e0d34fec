// What a double click on the model tree or the input-data tree opens. The double click is first
// offered to the insertion of node names into an open editor or dialog field; when no dialog is
// open, the node becomes the node under edit and the opener of its kind runs. The windows of each
// kind register their opener.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <functional>

namespace kova::ui {

// The opener of the nodes of a kind (unset: the double click opens nothing).
std::function<void(const ModelPtr& node)>& node_Opener(NodeKind kind);
// The name insertion into the field that has the focus; true when it took the double click.
extern std::function<bool(const ModelPtr& node)> insert_NodeReference;

// The double click on the model-tree entry of that key (a full name), and on an input-data entry.
void model_tree_DblClick(const QString& key);
void input_tree_DblClick(const QString& key, const QString& text);

// The openers of variables and shifts, the trees' double clicks, the table windows, report windows
// and icon libraries installed (the main window's load).
void install_GridWindows();

}  // namespace kova::ui
