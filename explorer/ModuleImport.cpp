/*
 * Reads module files into the model tree and notes which module new elements go under. The path
 * travels in the shared cur_FilePath and the error state in file_ErrID, so a caller sets both
 * before read_Module and tests file_ErrID again afterwards. read_Module adds the subtree and then
 * corrects the names in its rule texts. The import command runs it on a file the user picks, while
 * place_Station goes through importTemplate for one of two fixed files and then hides, names and
 * registers the result.
 */
#include "explorer/ModuleImport.h"

#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "explorer/ExplorerCalls.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeRename.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <vector>

namespace kova::Model_base {

namespace {

void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// One station template: its path below the program folder, the message when it is not found, and
// the text written to the new module's initial_ValueS, by which station_Internal later recognises
// a station.
struct Template {
    const char* file;
    const char* missing;
    const char* mark;
};
constexpr Template kPull{"\\data\\sta.KVmdl", "Station元素模组文件丢失，请核查！", "Station"};
constexpr Template kPush{"\\data\\tui_sta.KVmdl", "TStation元素模组文件丢失，请核查！", "TStation"};

bool importTemplate(const Template& t, const ModelPtr& parent, ModelPtr& node)
{
    node.reset();
    if (!parent || parent->type_ID != NodeKind::Module) {
        tell("该节点为非模组类节点，请选择模组节点作为Station元素的父节点！");
        return false;
    }
    const textfile::FileResult found = textfile::findPath(QString::fromLatin1(t.file));
    // The path is set even when the search finds nothing: it then names the place in the program
    // folder where the template was expected.
    cur_FilePath = found ? found.path : textfile::programFolder() + QString::fromLatin1(t.file);
    if (!found) {
        tell(t.missing);
        return false;
    }
    file_ErrID = 0;
    ModelPtr top;
    const bool read = read_Module(parent, top);
    // Reading went through cur_FilePath, so the path of the open model is put back before the
    // result is tested, on failure too.
    if (!frmMDI::open_fileStr.isEmpty())
        cur_FilePath = frmMDI::open_fileStr;
    if (!read || file_ErrID == 1)
        return false;
    top->initial_ValueS = QString::fromLatin1(t.mark);
    node = top;
    return true;
}

}  // namespace

bool read_Module(const ModelPtr& parent, ModelPtr& top)
{
    top.reset();
    std::vector<PlacedName> placed;
    ModelPtr read;
    if (open_ModelMDL(parent, read, &placed) != ReadResult::Done || !read)
        return false;
    // In the order read: a module's own change touches only a name a quote closes, so its
    // descendants' longer names are left to theirs.
    for (const PlacedName& p : placed)
        replace_name_in_rules(p.kind, p.stored, p.placed, read, false);
    // Handed out only after the names are replaced; on an earlier return top stays null from the
    // reset above.
    top = read;
    return true;
}

void importMDL_Command()
{
    if (frmMDI::check_interface() != 0 || refuse_StructuralEdit())
        return;
    const controls::TreeView& tree = model_tree();
    // Tree entries count from 1, so with 5 entries both 0 (nothing picked) and 6 (a pick left from
    // a longer tree) are refused.
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        tell("请点击选择被导入模组的父节点！");
        return;
    }
    const ModelPtr parent = node_ByFullName(tree.key(sel_TreeNode));
    if (!parent)
        return;
    if (parent->type_ID != NodeKind::Module) {
        tell("该节点为非模组类节点，请选择模组节点作为导入模组的父节点！");
        return;
    }
    const QString path = desktop().openFileName(QString(), QStringLiteral("模组文件(*.KVmdl)|*.KVmdl"));
    if (path.isEmpty())
        return;
    cur_FilePath = path;
    clear_treeChecks();
    // Cleared first, since a 1 left by an earlier read would make this one look failed.
    file_ErrID = 0;
    ModelPtr top;
    if (!read_Module(parent, top) || file_ErrID == 1)
        return;
    add_WordList(top);
}

void define_Command()
{
    const controls::TreeView& tree = model_tree();
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        tell("请点击选择要定义的节点！");
        return;
    }
    const QString key = tree.key(sel_TreeNode);
    if (key == QLatin1String("MM_Product") || key == QLatin1String("Root") || key == QLatin1String("MM_Input_Data")) {
        tell("请选择Model节点下的Moudle节点作为模型元素的父节点！");
        return;
    }
    const ModelPtr node = node_ByFullName(key);
    if (!node)
        return;
    if (node->type_ID != NodeKind::Module) {
        tree_Notice(QStringLiteral("父节点必须是模组类型，请重新选择节点！"));
        return;
    }
    cur_ModuleNode = node;
}

bool import_staMDL(const ModelPtr& parent, ModelPtr& node)
{
    return importTemplate(kPull, parent, node);
}

bool import_tstaMDL(const ModelPtr& parent, ModelPtr& node)
{
    return importTemplate(kPush, parent, node);
}

bool place_Station(const ModelPtr& parent, bool push, const QString& name, ModelPtr& node)
{
    constexpr int kPullPicture = 39, kPushPicture = 40;
    if (!(push ? import_tstaMDL(parent, node) : import_staMDL(parent, node)))
        return false;
    if (push)
        hide_tstaVars(*node);
    else
        hide_staVars(*node);
    set_NodeIcon(*node, push ? kPushPicture : kPullPicture);
    // Renamed before the word list is filled, so that the words added are those of the final name.
    rename_Node(name, node);
    add_WordList(node);
    return true;
}

}  // namespace kova::Model_base
