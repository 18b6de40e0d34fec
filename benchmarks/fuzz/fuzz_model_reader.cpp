// libFuzzer target: the model reader on arbitrary files, into a fresh model with the system
// defaults, once under the root (as a model is opened) and once under "Model" (as a module is
// imported). A read must either complete or leave the model exactly as it was; a complete read
// must write again.
#include "FuzzSupport.h"

#include "shell/Reset.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"

#include <cstdlib>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {

void freshModel()
{
    reset_All();
    model_Root = make_Root();
    init_ModelTreeView();
    rebuild_NodeList();
    ModelPtr main;
    create_Node(*model_Root, QStringLiteral("Model"), CreateKind::Module, 0, QString(), main);
    model_MainNode = main;
    reset_SystemDefaults();
}

std::vector<int> state()
{
    return {model_Root->num_Child, model_MainNode->num_Child, max_MachineID, max_BufferID, max_PartID,
            max_FluidID, max_PipeID, Model_drawings::max_DrawID, Model_drawings::count_DrawItems(),
            n_Event, n_initEvent, n_Node, model_tree().count()};
}

void readInto(const ModelPtr& target, const QString& file)
{
    const std::vector<int> before = state();
    cur_FilePath = file;
    ModelPtr top;
    const ReadResult r = open_ModelMDL(target, top);
    if (r != ReadResult::Done) {
        if (state() != before)
            std::abort();  // a failed read left something behind
        return;
    }
    cur_FilePath = file + QStringLiteral(".out");
    save_ModelMDL(top);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile(data, size, ".KVsim");
    freshModel();
    // Under the root the file must not meet a "Model" already there.
    unlink_Node(model_MainNode);
    model_tree().remove(QStringLiteral("MM_Model"));
    readInto(model_Root, file);
    freshModel();
    readInto(model_MainNode, file);
    return 0;
}
