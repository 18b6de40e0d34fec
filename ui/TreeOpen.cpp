/*
 * Takes a double click on either tree to the window that edits the node. The model tree finds the
 * node by its full name and runs the opener registered for its kind; the input-data tree rebuilds
 * the full name from the entry's text and goes straight to the variable window. Both set
 * cur_EditNode before they open a window. install_GridWindows fills the opener table and must run
 * before model-tree double clicks can open variables or shifts.
 */
#include "ui/TreeOpen.h"
#include "ui/TerminalTables.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "persistence/ModelCommands.h"
#include "platform/controls/TreeView.h"
#include "ui/ImportWindow.h"
#include "ui/ReportWindows.h"
#include "ui/ShiftWindow.h"
#include "ui/TableWindows.h"

#include <map>

namespace kova::ui {

std::function<bool(const ModelPtr& node)> insert_NodeReference;

std::function<void(const ModelPtr& node)>& node_Opener(NodeKind kind)
{
    static std::map<NodeKind, std::function<void(const ModelPtr&)>> openers;
    // A kind not seen before gets an empty function here, which callers test before calling.
    return openers[kind];
}

void model_tree_DblClick(const QString& key)
{
    if (key.isEmpty())
        return;
    const ModelPtr node = Model_base::node_ByFullName(key);
    if (!node)
        return;
    // Asked before the dialog check, since a name is inserted while a dialog is open.
    if (insert_NodeReference && insert_NodeReference(node))
        return;
    if (kova::frmMDI::check_interface() > 0)
        return;
    Model_base::cur_EditNode = node;
    if (const auto& open = node_Opener(node->type_ID))
        open(node);
}

void input_tree_DblClick(const QString& key, const QString& text)
{
    if (key.isEmpty() || kova::frmMDI::check_interface() > 0 || key == QLatin1String("MM_Input_Data"))
        return;
    // The text "Rate 1" becomes "MM_Model_Rate1".
    QString full = QStringLiteral("MM_Model_") + text;
    full.remove(QLatin1Char(' '));
    const ModelPtr node = Model_base::node_ByFullName(full);
    if (!node)
        return;
    Model_base::cur_EditNode = node;
    if (is_VariableKind(node->type_ID))
        open_Variable(node, false);
}

void install_GridWindows()
{
    for (NodeKind kind : {NodeKind::VarInteger, NodeKind::VarReal, NodeKind::VarText, NodeKind::VarName})
        node_Opener(kind) = [](const ModelPtr& node) { open_Variable(node, true); };
    node_Opener(NodeKind::Shift) = [](const ModelPtr& node) { open_ShiftEditor(node); };
    // The layout canvas's double click runs the model tree's.
    R_Layout::frame_Calls().model_tree_DblClick = [] {
        model_tree_DblClick(Model_base::model_tree().key(Model_base::sel_TreeNode));
    };
    install_TableWindows();
    install_ReportWindows();
    install_SheetChooser();
    install_TerminalWindows();
}

}  // namespace kova::ui
