// The start of every workload: a fresh program state with an empty model (the root, its tree-view
// entry, the node "Model") and the system elements every model holds.
#pragma once

#include "shell/Reset.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "persistence/SystemDefaults.h"
#include "engine/script/ScriptHost.h"

namespace kova::bench {

inline void fresh_Model()
{
    using namespace kova::Model_base;
    reset_All();
    reset_ScriptHost();
    model_Root = make_Root();
    init_ModelTreeView();
    rebuild_NodeList();
    ModelPtr main;
    create_Node(*model_Root, QStringLiteral("Model"), CreateKind::Module, 0, {}, main);
    model_MainNode = main;
    reset_SystemDefaults();
}

}  // namespace kova::bench
