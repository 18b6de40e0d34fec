/*
 * Controls which model nodes are drawn on the layout canvas and which one is under graphic edit,
 * with the model tree as its input. m_display_Click turns the selected entry into the node to
 * edit, stores it in cur_EditNode and calls change_disMode, which switches graphic_EditID on and
 * fits the palette to that node; exit_displayMode takes this state back. The commands that show,
 * close or move nodes work from the tree's check marks instead. cur_EditNode, sel_TreeNode and
 * graphic_EditID belong to Model_base and are shared, so cur_EditNode has to be set before
 * change_disMode runs.
 */
#include "shell/DisplayModes.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "drawing/Selection.h"
#include "engine/handling/Palette.h"
#include "engine/model/Buffer.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

namespace kova::frmMDI {

// Above 0, it makes m_display_Click skip the clone question and the marking for a node with
// clones. That early return leaves the value standing; a run that reaches the end sets it to 0.
int pick_CloneN = 0;

namespace {

using Model_base::cur_EditNode;
using Model_base::model_tree;


QString g_cloneAnswer;  // the last answer to the clone question, its next default

QColor selectedColour()
{
    const int32_t c = Node_SelectedColor;
    return QColor(canvas::red(c), canvas::green(c), canvas::blue(c));
}

void markEntry(int entry)
{
    // Tree entries count from 1, so 0 or less means there is no entry to mark.
    if (entry < 1)
        return;
    controls::TreeView& tree = model_tree();
    tree.setChecked(entry, true);
    tree.setBackColor(entry, selectedColour());
}

void uncheckAll()
{
    controls::TreeView& tree = model_tree();
    for (int k = 1; k <= tree.count(); ++k) {
        tree.setChecked(k, false);
        // The colour has to go together with the check, since markEntry sets both.
        tree.setBackColor(k, Qt::white);
    }
}

int checkedCount()
{
    int n = 0;
    for (int k = 1; k <= model_tree().count(); ++k)
        n += model_tree().checked(k) ? 1 : 0;
    return n;
}

// The checked entries' nodes shown (with their clones), then the canvas drawn again.
void openChecked()
{
    for (int k = 1; k <= model_tree().count(); ++k)
        if (model_tree().checked(k))
            if (const ModelPtr node = Model_base::entry_Node(k))
                Model_base::open_nodeDis(node);
    R_Layout::Picture1().autoRedraw = true;
    R_Layout::Picture1().cls();
    Model_drawings::redraw_Layout();
}

bool isArrayVariable(const model& node)
{
    if (!is_VariableKind(node.type_ID))
        return false;
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    // Only the shape is of interest; the sizes and the base name are filled because the call
    // demands them. A shape above 1 counts as an array.
    Model_base::get_Var(node.fullName(), shape, size1, size2, base);
    return shape > 1;
}

bool isAttribute(const model& node)
{
    // A range test on the enum: a kind inserted between AttrInteger and AttrText would count as an
    // attribute too.
    return node.type_ID >= NodeKind::AttrInteger && node.type_ID <= NodeKind::AttrText;
}

// The clone of the chosen group that the user names (1: the group head itself); nullptr when
// the number names no clone.
ModelPtr askClone(const ModelPtr& chosen)
{
    for (;;) {
        const std::optional<QString> answer = desktop().inputBox(
            QStringLiteral("请输入克隆节点序号 ="), QStringLiteral("请选择要进行编辑的克隆节点"), g_cloneAnswer);
        // Stored before it is checked, so even a refused answer is offered as the next default.
        g_cloneAnswer = answer.value_or(QString());
        const double n = vb::val(g_cloneAnswer);
        if (n >= 1.0 && n <= double(chosen->Qty)) {
            if (n == 1.0)
                return chosen;
            // Clones are found by two marks: instance_Father holds the full name of the group
            // head, and N holds the clone's number. The list counts from 1 up to and including
            // n_Node.
            for (int32_t i = 1; i <= Model_base::n_Node; ++i) {
                const ModelPtr& c = Model_base::all_Node[i];
                if (c && c->instance_Father == chosen->fullName() && double(c->N) == n)
                    return c;
            }
            // The range test lets fractions through: with a Qty of 3, the answer 2.5 is accepted,
            // equals no N and ends here.
            return {};
        }
        desktop().msgBox(QStringLiteral("节点克隆数量应大于等于1 少于Clone组数量，请重新输入！"));
    }
}

void enablePalette(std::initializer_list<int> buttons, bool on)
{
    for (int k : buttons)
        tool_Bars().palette[size_t(k)].enabled = on;
}

void enableAllPalette(bool on)
{
    for (int k = 1; k <= 10; ++k)
        tool_Bars().palette[size_t(k)].enabled = on;
}

}  // namespace

// Finds the node that is really drawn on. For the four Module kinds in the table this is an inner
// child, looked up by name; other nodes are returned as they are. A null result for a node that
// exists means its child was not found, which m_display_Click reports to the user.
ModelPtr edited_Member(const ModelPtr& node)
{
    if (!node || node->type_ID != NodeKind::Module)
        return node;
    static const std::pair<const char*, const char*> kMembers[] = {
        {"Track", "GPBpath_bf"}, {"Conveyor", "GPBpath_Buf"}, {"Labor", "GPBlabor_Prt"}, {"Path", "GPBpath_bf"}};
    for (const auto& [kind, member] : kMembers)
        if (node->initial_ValueS == QLatin1String(kind)) {
            ModelPtr child;
            Model_base::find_ChildByName(*node, QString::fromLatin1(member), child);
            return child;
        }
    return node;
}

void m_display_Click()
{
    using Model_base::sel_TreeNode;
    if (sel_TreeNode == 0) {
        desktop().msgBox(QStringLiteral("请点击选择要定义的节点！"));
        return;
    }
    if (model_tree().key(sel_TreeNode) == QLatin1String("Root")) {
        desktop().msgBox(QStringLiteral("模型根节点不能定义绘图内容！"));
        return;
    }
    ModelPtr chosen = Model_base::entry_Node(sel_TreeNode);
    if (!chosen)
        return;
    // A refused entry changes nothing, the node under edit included.
    if (isArrayVariable(*chosen)) {
        desktop().msgBox(QStringLiteral("不能在图形区显示数组类变量的值，请核查！"));
        return;
    }
    if (isAttribute(*chosen)) {
        desktop().msgBox(QStringLiteral("图形区不显示属性类变量，请重新选择显示内容！"));
        return;
    }
    // From here two nodes are in play: chosen owns the tree entry and the highlight, member
    // receives the drawing. They differ only for the composite modules handled in edited_Member.
    const ModelPtr member = edited_Member(chosen);
    if (!member) {
        desktop().msgBox(QStringLiteral("组合元素 ") + chosen->name
                         + QStringLiteral(" 缺少其内部绘图节点，不能进行图形编辑，请核查！"));
        return;
    }
    Model_base::dis_nodeSelected(chosen, EditColour::Selected);
    Model_drawings::sel_Draw.clear();
    Model_drawings::select_SubtreeDraws(chosen);
    // change_disMode takes the palette from this node, so for a composite module the buttons
    // follow its inner member, not the module.
    cur_EditNode = member;
    change_disMode();
    if (const auto& bar = layout_WindowCalls().cmd_EditToolbar)
        bar();
    uncheckAll();
    if (chosen->Qty == 1) {
        markEntry(sel_TreeNode);
    } else if (pick_CloneN > 0) {
        button_resumeAll();
        button2_resumeAll();
        sync_Windows();
        return;
    } else if (const ModelPtr clone = askClone(chosen); clone == chosen) {
        // The answer was 1, the group head, which is the entry already selected.
        markEntry(sel_TreeNode);
    } else if (clone) {
        // The clone takes over as chosen, so the highlight below falls on it. Its own inner member
        // becomes the edit node; if it has none, cur_EditNode keeps the member of the group head.
        chosen = clone;
        if (const ModelPtr m = edited_Member(clone))
            cur_EditNode = m;
        const int entry = Model_base::get_treeIndex(*clone);
        // Without a valid entry index the clone is still edited, but the tree shows no mark for
        // it.
        if (entry > 0) {
            markEntry(entry);
            model_tree().setSelected(entry);
            model_tree().ensureVisible(entry);
        }
    }
    if (Model_base::has_nodeDis(chosen) == 1)
        Model_base::dis_nodeSelected(chosen, EditColour::Selected);
    button_resumeAll();
    button2_resumeAll();
    pick_CloneN = 0;
    sync_Windows();
}

void change_disMode()
{
    enableAllPalette(true);
    // Set before the node is examined, so the edit mode counts as on even when one of the returns
    // below is taken.
    Model_base::graphic_EditID = 1;
    const model* node = cur_EditNode.get();
    if (!node)
        return;
    const NodeKind t = node->type_ID;
    // For a module without a display, and for functions, all ten buttons stay enabled and the tree
    // keeps its present editable state.
    if ((t == NodeKind::Module && Model_base::has_nodeDis(cur_EditNode) == 0) || is_FunctionKind(t))
        return;
    set_TreeEditable(false);
    tool_Bars().paletteShown = true;
    tool_Bars().editShown = true;
    // Buttons 4, 5 and 6 remain for every kind that gets this far; the tests below give back the
    // special ones by kind.
    enablePalette({1, 2, 3, 7, 8, 9, 10}, false);
    // This compares the enum's number, so reordering NodeKind would change which nodes get button
    // 7.
    if (is_VariableKind(t) || static_cast<int>(t) >= 16)
        enablePalette({7}, true);
    if (t == NodeKind::Pipe)
        enablePalette({1}, true);
    if (t == NodeKind::Tank)
        enablePalette({2}, true);
    if (t == NodeKind::Processor)
        enablePalette({3}, true);
    if (t == NodeKind::Buffer) {
        // An ele_ID of 0 has no buffer behind it; the general set of buttons then stays as it is.
        const buffer* b = node->ele_ID > 0 ? Model_base::buffer_At(node->ele_ID) : nullptr;
        // Path and conveyor buffers exchange button 4 for button 8.
        if (b && (b->bf_Type == BufferMode::Path || b->bf_Type == BufferMode::Conveyor)) {
            enablePalette({8}, true);
            enablePalette({4}, false);
        }
    }
    // For parts the text decides, and each match starts over from all buttons off: a "PieChart"
    // part ends with button 9 alone, whatever was enabled above. A part with some other text keeps
    // the general set.
    const QString& word = node->initial_ValueS;
    if ((t == NodeKind::Part && (word.isEmpty() || word == QLatin1String("Vehicle"))) || t == NodeKind::Fluid) {
        enableAllPalette(false);
        enablePalette({4, 6}, true);
    } else if (t == NodeKind::Part && word == QLatin1String("PieChart")) {
        enableAllPalette(false);
        enablePalette({9}, true);
    } else if (t == NodeKind::Part && word == QLatin1String("TimeSeries")) {
        enableAllPalette(false);
        enablePalette({10}, true);
    }
}

void exit_displayMode()
{
    Model_base::graphic_EditID = 0;
    R_Layout::layout_ToolID = R_Layout::LayoutTool::None;
    Model_drawings::pick_DrawID = 0;
    tool_Bars().paletteShown = false;
    tool_Bars().editShown = false;
    Model_base::clear_treeChecks();
    set_TreeEditable(true);
    // The window calls are optional hooks, so each is tested before it is called.
    if (const auto& focus = layout_WindowCalls().focus_ModelTree)
        focus();
    button_resumeAll();
    button2_resumeAll();
    button3_resumeAll();
    R_Layout::clear_Figure();
    cur_EditNode.reset();
    // With the selection back at 0, the next m_display_Click asks the user to pick a node first.
    Model_base::sel_TreeNode = 0;
    if (run_View().notify)
        run_View().notify();
    sync_Windows();
}

void m_disALL_Click()
{
    // Opening starts at the model root, so the check marks do not limit what is shown.
    Model_base::open_nodeDis(Model_base::model_Root);
    Model_drawings::redraw_Layout();
    Model_base::mark_checkedNodes(EditColour::Selected);
}

void dis_currentOnly()
{
    // Tested before anything is closed; otherwise a call without checks would leave the canvas
    // empty.
    if (checkedCount() == 0) {
        if (const auto& show = layout_WindowCalls().show_Message)
            show(QStringLiteral("请多选要显示的节点！"));
        return;
    }
    // Everything is closed first, so only the checked nodes remain on show. m_checkOpenDis_Click
    // leaves this step out and adds to what is already visible.
    Model_base::close_nodeDis(Model_base::model_Root);
    openChecked();
}

void m_dischecked_Click()
{
    // dis_currentOnly does not report whether it did anything, so the checks are counted here to
    // decide on the highlight.
    const bool any = checkedCount() > 0;
    dis_currentOnly();
    if (any)
        Model_base::mark_checkedNodes(EditColour::Selected);
}

void m_checkOpenDis_Click()
{
    if (checkedCount() > 0)
        openChecked();
}

void close_currentOnly()
{
    if (checkedCount() == 0)
        return;
    for (int k = 1; k <= model_tree().count(); ++k)
        if (model_tree().checked(k))
            if (const ModelPtr node = Model_base::entry_Node(k))
                Model_base::close_nodeDis(node);
    R_Layout::Picture1().autoRedraw = true;
    R_Layout::Picture1().cls();
    Model_drawings::redraw_Layout();
}

void m_checkCloseDis_Click()
{
    if (checkedCount() == 0)
        return;
    close_currentOnly();
    // The marks may go only after the closing, because close_currentOnly finds its nodes through
    // them.
    for (int k = 1; k <= model_tree().count(); ++k)
        model_tree().setChecked(k, false);
}

void m_setSENTER_Click()
{
    R_Layout::set_Center();
    sync_Windows();
}

void m_checkMove_Click()
{
    // The list is rebuilt from the checks on each call, so nodes of an earlier group do not stay
    // in it.
    Model_base::sel_Node.clear();
    for (int k = 1; k <= model_tree().count(); ++k)
        if (model_tree().checked(k))
            if (const ModelPtr node = Model_base::entry_Node(k))
                Model_base::sel_Node.push_back(node);
    if (Model_base::sel_Node.empty()) {
        desktop().msgBox(QStringLiteral("请多选要操作的节点！"));
        return;
    }
    bool shown = false;
    // One displayed node is enough for the move to start; the others in the list may be hidden.
    for (const ModelPtr& node : Model_base::sel_Node)
        shown = shown || Model_base::has_nodeDis(node) == 1;
    if (!shown) {
        desktop().msgBox(QStringLiteral("所选择的节点没有图形显示内容，请重新选择！"));
        Model_base::clear_treeChecks();
        sync_Windows();
        return;
    }
    R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove] = 1;
    tool_Bars().edit[3].pressed = true;
    button2_resume(R_Layout::EditMode::GroupMove);
    // The group move takes the tool away, as every edit mode does.
    R_Layout::layout_ToolID = R_Layout::LayoutTool::None;
    button_resumeAll();
    R_Layout::clear_Figure();
    Model_base::mark_checkedNodes(EditColour::Selected);
    sync_Windows();
}

void m_clearcheck_Click()
{
    Model_base::clear_treeChecks();
    // The picked drawing and the drawing selection go with the checks, before the redraw, so it
    // runs with nothing selected.
    Model_drawings::pick_DrawID = 0;
    Model_drawings::sel_Draw.clear();
    R_Layout::Picture1().autoRedraw = true;
    R_Layout::Picture1().cls();
    Model_drawings::redraw_Layout();
    button_resumeAll();
    button2_resumeAll();
    sync_Windows();
}

void model_tree_NodeCheck(int entry)
{
    // Paired with the reset at the end; a return added in between would leave the desktop busy.
    desktop().setBusy(true);
    const ModelPtr node = Model_base::entry_Node(entry);
    if (node) {
        // Checking and unchecking both make this the current edit node, also outside the edit
        // mode.
        cur_EditNode = node;
        const bool shown = Model_base::has_nodeDis(node) == 1;
        const bool on = model_tree().checked(entry);
        Model_base::set_TreeChecked(on, node);
        if (on && shown) {
            Model_base::dis_nodeSelected(node, EditColour::Selected);
            // The tree selection follows the check only outside the edit mode; during an edit it
            // stays where it was.
            if (Model_base::graphic_EditID == 0)
                model_tree().setSelected(entry);
        } else if (shown) {
            Model_base::dis_nodeUnselected(node);
        }
    }
    desktop().setBusy(false);
}

void MDIForm_MouseDown()
{
    // A chosen shape or tool means the user meant to draw, and this window takes no drawing; other
    // clicks pass silently.
    if (R_Layout::shape_KindID > 0 || R_Layout::layout_ToolID > 0)
        desktop().msgBox(QStringLiteral("当前是非布局绘图窗口，请切换窗口！"));
}

void reset_DisplayModes()
{
    // Both values outlive a single click, so they are cleared together and the next clone question
    // starts with an empty default.
    pick_CloneN = 0;
    g_cloneAnswer.clear();
}

}  // namespace kova::frmMDI
