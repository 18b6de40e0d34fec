// The element dialogs' part of the trees' double click (ui/TreeOpen.h, also run by a double
// click on the layout): the node's name into the rule editor while it is open, else into the
// focused numbered box of an open dialog; and the openers of machines, buffers, part sources and
// vehicles, fluids, pipes, tanks and processors, attributes, functions and the handling groups.
#pragma once

#include "engine/model/Model.h"

namespace kova::ui {

// The insertion: true when the rule editor or an open dialog took the node (also when it typed
// nothing because the focused box does not take that kind).
bool offer_NodeName(const model& node);
// Opens the node's dialog; false when its kind has none here or it was refused with a message.
bool open_NodeDialog(const ModelPtr& node);
// Installs both in the trees' double click (the main window's load).
void install_ElementDialogs();

}  // namespace kova::ui
