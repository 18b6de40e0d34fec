/*
 * Opens the dialog that edits a model node and connects both this and the insertion of node names
 * to the trees' double click. open_NodeDialog chooses by type_ID; parts, pipes and modules go on
 * to helpers that look closer at the node. An opener creates the dialog, runs its Form_Load,
 * writes the caption or name and shows it last. The node is not handed to the dialog, which loads
 * cur_EditNode, so the node must be the current one before its opener runs.
 */
#include "ui/dialogs/DialogOpen.h"

#include "engine/handling/Palette.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "ui/dialogs/ChartDialogs.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_creModel.h"
#include "ui/dialogs/init_fluid.h"
#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_pipe.h"
#include "ui/dialogs/init_prt.h"
#include "ui/dialogs/HandlingDialogs.h"
#include "ui/dialogs/PlanningDialogs.h"
#include "ui/editor.h"
#include "ui/TableWindows.h"
#include "ui/TreeOpen.h"
#include "ui/init_Function.h"

#include <QLabel>
#include <QLineEdit>

namespace kova::ui {

using namespace Model_base;

namespace {
// The dialogs offered a node's name, in the order the double click asks them.
constexpr int kNameOrder[] = {2, 6, 5, 7, 16, 15, 3, 13, 14, 4, 8, 9};

// Form_Load is a separate step because it fills controls that the constructor has to build first.
// The caller still has to call show_Dialog on the result.
template <class D>
D* loaded()
{
    auto* d = new D;
    d->Form_Load();
    return d;
}

QString treeText(const model& node)
{
    // A node without a tree row (index 0 or below) is shown by its bare name.
    const int i = get_treeIndex(node);
    return i > 0 ? model_tree().text(i) : node.name;
}

// A station's own buffers are the station dialog's.
bool stationBuffer(const model& node)
{
    // Name and parent must both match: a buffer called input_Buf under an ordinary module stays
    // editable, and so does one without a parent.
    if (node.name != QLatin1String("oper_Camp") && node.name != QLatin1String("package_Buf")
        && node.name != QLatin1String("input_Buf"))
        return false;
    const model* p = node.parent;
    return p && (p->initial_ValueS == QLatin1String("Station") || p->initial_ValueS == QLatin1String("TStation"));
}

bool openComposite(const ModelPtr& node)
{
    switch (composite_Kind(*node)) {
    case CompositeKind::Track: {
        auto* d = loaded<init_track>();
        // init_track's Form_Load leaves Label8 empty, so the name is written here, after the load.
        d->Label8->setText(node->fullName());
        d->show_Dialog();
        return true;
    }
    case CompositeKind::Conveyor: {
        auto* d = loaded<init_conveyor>();
        d->setCaption(QStringLiteral("传送链始化：") + treeText(*node));
        d->show_Dialog();
        return true;
    }
    case CompositeKind::Labor: {
        auto* d = loaded<init_Labor>();
        d->setCaption(QStringLiteral("Labor初始化：") + treeText(*node));
        d->show_Dialog();
        return true;
    }
    case CompositeKind::Path: {
        auto* d = loaded<init_Path>();
        d->setCaption(QStringLiteral("Path初始化：") + treeText(*node));
        d->show_Dialog();
        return true;
    }
    // False lets open_NodeDialog try the planning dialogs for this module.
    case CompositeKind::None: return false;
    }
    return false;
}

// Part nodes are told apart by initial_ValueS: empty is a part source, "Vehicle" a vehicle, and
// anything else is tried as a chart item.
bool openPart(const ModelPtr& node)
{
    if (node->initial_ValueS.isEmpty()) {
        auto* d = loaded<init_prt>();
        d->Text1->setText(node->fullName());
        d->show_Dialog();
        return true;
    }
    if (node->initial_ValueS == QLatin1String("Vehicle")) {
        auto* d = loaded<init_vehicle>();
        d->Text1->setText(node->fullName());
        d->show_Dialog();
        return true;
    }
    // kind has a value to rely on only when chart_ItemOf returns true, hence the test and the use
    // in one statement.
    if (ChartItem kind; chart_ItemOf(*node, kind))
        return open_ChartDialog(node, kind) != nullptr;
    return false;
}

bool openPipe(const ModelPtr& node)
{
    // The last prefix stands for Processor, since open_NodeDialog sends just these three kinds
    // here.
    const char* prefix = node->type_ID == NodeKind::Pipe ? "管道初始化："
                         : node->type_ID == NodeKind::Tank ? "储罐初始化："
                                                            : "反应器初始化：";
    auto* d = loaded<init_pipe>();
    d->setCaption(QString::fromUtf8(prefix) + treeText(*node));
    d->show_Dialog();
    return true;
}
}  // namespace

bool open_NodeDialog(const ModelPtr& node)
{
    if (!node)
        return false;
    // Tested before the switch, so that a station's own buffer gets the message instead of
    // init_buf.
    if (node->type_ID == NodeKind::Buffer && stationBuffer(*node)) {
        desktop().msgBox(QStringLiteral("当前选中元素为系统自定义工位设备，不可编辑！"));
        return false;
    }
    switch (node->type_ID) {
    case NodeKind::Machine: {
        auto* d = loaded<init_machine>();
        d->setCaption(QStringLiteral("机器初始化：") + node->fullName());
        d->show_Dialog();
        return true;
    }
    case NodeKind::Buffer: {
        auto* d = loaded<init_buf>();
        d->setCaption(QStringLiteral("库存名称：") + node->fullName());
        d->show_Dialog();
        return true;
    }
    case NodeKind::Part: return openPart(node);
    case NodeKind::Fluid: {
        auto* d = loaded<init_fluid>();
        d->Text1->setText(node->name);
        d->show_Dialog();
        return true;
    }
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor: return openPipe(node);
    case NodeKind::AttrInteger:
    case NodeKind::AttrReal:
    case NodeKind::AttrText: init_creModel::show_Attribute(*node); return true;
    case NodeKind::FuncVoid:
    case NodeKind::FuncInteger:
    case NodeKind::FuncReal:
    case NodeKind::FuncText:
    case NodeKind::FuncName: return show_FunctionDialog(node) != nullptr;
    case NodeKind::Module:
        // The planning dialogs are asked only when the module is no handling group.
        if (openComposite(node) || open_PlanningDialog(node))
            return true;
        break;
    default: break;
    }
    return false;
}

bool offer_NodeName(const model& node)
{
    // An open rule editor has the final say: its answer is returned even when false, and no
    // numbered box is tried.
    if (kova::frmMDI::editor_OpenID > 0)
        return insert_NodeName(node);
    // A closed dialog's slot yields nullptr and is skipped; the first dialog that takes the node
    // ends the search.
    for (int slot : kNameOrder)
        if (ElementDialog* d = ElementDialog::open_At(slot); d && d->insert_Node(node))
            return true;
    return false;
}

void install_ElementDialogs()
{
    insert_NodeReference = [](const ModelPtr& node) { return node && offer_NodeName(*node); };
    show_PlanningDialog = show_PlanningDialogAgain;
    // These are the kinds open_NodeDialog handles. A kind added to its switch must be added here
    // too, or the double click will not reach it.
    for (NodeKind kind : {NodeKind::Machine, NodeKind::Buffer, NodeKind::Part, NodeKind::Fluid, NodeKind::Pipe,
                          NodeKind::Tank, NodeKind::Processor, NodeKind::AttrInteger, NodeKind::AttrReal,
                          NodeKind::AttrText, NodeKind::FuncVoid, NodeKind::FuncInteger, NodeKind::FuncReal,
                          NodeKind::FuncText, NodeKind::FuncName, NodeKind::Module})
        node_Opener(kind) = [](const ModelPtr& node) { open_NodeDialog(node); };
}

}  // namespace kova::ui
