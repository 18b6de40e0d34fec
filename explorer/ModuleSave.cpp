/*
 * Writes the module picked in the tree to a file the user names. The checks run from the pick to
 * the node to its kind, and the shared cur_FilePath is changed only once a path has been chosen,
 * so a cancelled dialog leaves it alone.
 */
#include "explorer/ModuleSave.h"

#include "drawing/LayoutWindow.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "explorer/ExplorerCalls.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

void saveMDL_Command()
{
    const controls::TreeView& tree = model_tree();
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        desktop().msgBox(QStringLiteral("请点击选择要保存的模组节点！"));
        return;
    }
    const ModelPtr node = node_ByFullName(tree.key(sel_TreeNode));
    if (!node)
        return;
    // Tested before the kind, so that the root and the model node get their own message.
    if (node == model_Root || node->fullName() == QLatin1String("MM_Model")) {
        desktop().msgBox(QStringLiteral("此为模型的根节点，请点击选其下的模组节点！"));
        return;
    }
    if (node->type_ID != NodeKind::Module) {
        tree_Notice(QStringLiteral("要保存的节点不是模组类型节点，请重新选择节点！"));
        return;
    }
    const QString path =
        frmMDI::ask_SavePath(QStringLiteral("模组文件(*.KVmdl)|*.KVmdl|模组文件（*.KVsim）|*.KVsim"));
    if (path.isEmpty())
        return;
    // save_ModelMDL is given only the node, so the path has to be in place before the call.
    cur_FilePath = path;
    // The writer has told why a save failed; success is said only after a complete write.
    if (save_ModelMDL(node))
        desktop().msgBox(QStringLiteral("模型保存完成！"));
}

}  // namespace kova::Model_base
