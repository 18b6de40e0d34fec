// Modules of the model tree: reading module files into the model (the tree command "导入模组" and
// the two station templates of the data folder) and the module the element palette creates in.
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// Reads cur_FilePath as a new child of parent. The new nodes carry the full names of their place
// there, and texts inside the new subtree that named the names the file stored name them: the
// rest of the model keeps naming what it named (a module saved from elsewhere in this model
// leaves its original's users alone). False when nothing was added (the reader said why).
bool read_Module(const ModelPtr& parent, ModelPtr& top);
// The import command on the model-tree entry picked last: asks for the file, reads it under the
// module and adds the new names to the rule editor's word list.
void importMDL_Command();

// "设置父节点" on the model-tree entry picked last: a module becomes the palette's parent module.
void define_Command();

// The pull-station template \data\sta.KVmdl (push station: \data\tui_sta.KVmdl) read under
// parent, which must be a module; the new module, marked "Station" ("TStation"), in node. False
// after its message when parent is no module, the template is missing or the read failed.
// Callers hide the station's own entries, give it its icon, name it and add its words.
bool import_staMDL(const ModelPtr& parent, ModelPtr& node);
bool import_tstaMDL(const ModelPtr& parent, ModelPtr& node);

// A station made by the creation dialog or placed from the palette: its template read under
// parent, its built-in entries hidden, its tree picture, named name (the rules follow) and its words
// added. False after the import's message.
bool place_Station(const ModelPtr& parent, bool push, const QString& name, ModelPtr& node);

}  // namespace kova::Model_base
