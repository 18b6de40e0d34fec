/*
 * Holds the layout window's two context menus as static tables and carries out some of their
 * commands. The tables pair an item with a function here or in frmMDI, and run_MenuItem is the
 * common way to start one: it checks the bird view, calls the command and then syncs the windows.
 * The handlers share state with the rest of the program through globals such as the picked item,
 * the bird view flag, the armed tool and the edited node, so they set that state first and redraw
 * last.
 */
#include "shell/LayoutMenus.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "drawing/Selection.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/run/RunControl.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

namespace kova::R_Layout {

namespace {

using Model_base::cur_EditNode;


// The image is cleared before redraw_Layout draws, so nothing of the old picture stays beneath the
// new one.
void redrawAll()
{
    Picture1().autoRedraw = true;
    Picture1().cls();
    Model_drawings::redraw_Layout();
}

// The picked item's node by the item's owner name.
ModelPtr pickedNode()
{
    // Both failures give an empty pointer: no picked item, or an owner name the search does not
    // find. The found flag decides, not whatever the search left in node.
    const drawings* d = Model_drawings::item(Model_drawings::pick_DrawID);
    if (!d)
        return {};
    ModelPtr node;
    int found = 0;
    Model_drawings::find_modelNode(d->model_Name, node, found);
    return found ? node : ModelPtr();
}

}  // namespace

// The command comes as its own argument and item.command is not read here, so a caller can pass
// the tree's command for an item that has just a treeCommand.
void run_MenuItem(const LayoutMenuItem& item, const std::function<void()>& command)
{
    if (item.guarded && bird_ViewID == 1) {
        desktop().msgBox(QStringLiteral("请先退出鸟瞰图模式！"));
        return;
    }
    // Calling an empty std::function throws, and submenu rows have an empty one. The sync still
    // follows; a blocked item has already returned without it.
    if (command)
        command();
    sync_Windows();
}

// Needs both a selected tree entry and a picked item, and stops with a message when either is
// absent.
void m_display_Click()
{
    if (Model_base::sel_TreeNode == 0) {
        desktop().msgBox(QStringLiteral("请选择要进行图形编辑的模型节点！"));
        return;
    }
    const drawings* picked = Model_drawings::item(Model_drawings::pick_DrawID);
    if (!picked) {
        desktop().msgBox(QStringLiteral("请选择模型元素可视化内容！"));
        return;
    }
    const ModelPtr node = pickedNode();
    // A copy of the name, so the tree lookup further down does not depend on the picked item after
    // the commands in between.
    const QString owner = picked->model_Name;
    // A reference to the shared pick_CloneN: what is written here is seen by frmMDI, and the reset
    // at the end clears the shared value.
    int& clone = frmMDI::pick_CloneN;
    // A node counts as an instance when it has an instance father or a quantity above one. With
    // Qty 3 and N 2, the clone number becomes 2.
    if (node && (!node->instance_Father.isEmpty() || node->Qty > 1))
        clone = node->N;
    Model_drawings::select_SubtreeDraws(cur_EditNode);
    Model_base::uncheck_otherNodes();
    frmMDI::m_display_Click();
    // With clone number 0 the general command has done all the work, and the tree marks stay as it
    // left them.
    if (clone == 0)
        return;
    if (const int entry = Model_base::get_treeIndex(owner); entry > 0) {
        controls::TreeView& tree = Model_base::model_tree();
        // Entries count from 1. All are unchecked and whitened first, so that the owner's entry
        // ends up as the one marked.
        for (int k = 1; k <= tree.count(); ++k) {
            tree.setChecked(k, false);
            tree.setBackColor(k, Qt::white);
        }
        tree.setChecked(entry, true);
        tree.setSelected(entry);
        tree.ensureVisible(entry);
        const int32_t c = frmMDI::Node_SelectedColor;
        tree.setBackColor(entry, QColor(canvas::red(c), canvas::green(c), canvas::blue(c)));
        // The selected entry and the edited node change together; the node mark after the redraw
        // uses the new cur_EditNode.
        Model_base::sel_TreeNode = entry;
        cur_EditNode = node;
    }
    redrawAll();
    Model_base::dis_nodeSelected(cur_EditNode, EditColour::Selected);
    clone = 0;
}

void m_Pan_Click()
{
    edit_ToolState[EditMode::Pan] = 1;
    frmMDI::button2_resume(EditMode::Pan);
    layout_ToolID = LayoutTool::None;
    // No tool stays armed behind the pan once the tool is taken away.
    frmMDI::button_resumeAll();
    clear_Figure();
}

void m_redraw_Click()
{
    redrawAll();
}

// Outside the bird view this drops the selection; inside it, it leaves that view. The item is
// therefore unguarded in the table, or run_MenuItem would refuse the very command that ends the
// mode.
void m_clear_check_Click()
{
    if (bird_ViewID != 1) {
        frmMDI::m_clearcheck_Click();
        frmMDI::tool_Bars().view[1].pressed = false;
        frmMDI::tool_Bars().view[5].pressed = false;
        return;
    }
    // run_MenuItem tests this same flag, so guarded items work again from here on.
    bird_ViewID = 0;
    // The window hook may be unset, so it is tested before the call.
    if (const auto& lay = layout_WindowCalls().draw_modelMenu)
        lay();
    size_Canvas(Model_drawings::sheet_W, Model_drawings::sheet_H);
    frmMDI::button2_resumeAll();
    frmMDI::button3_resumeAll();
    redrawAll();
}

void m_graphic_exit_Click()
{
    frmMDI::exit_displayMode();
    canvas_Left = canvas_Top = 0.0;
    if (const auto& bar = layout_WindowCalls().cmd_ReportBar)
        bar();
}

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. A row's parent must equal the name of a submenu row, as "m_disControl" does.
const std::vector<LayoutMenuItem>& edit_MenuItems()
{
    static const std::vector<LayoutMenuItem> items = {
        {"m_display", "图形编辑", "", false, m_display_Click},
        {"m_Pan", "画面平移", "", true, m_Pan_Click},
        {"m_redraw", "刷新显示", "", true, m_redraw_Click},
        {"m_disControl", "图形显示", "", false, {}},
        {"m_disALL", "全部显示", "m_disControl", true, frmMDI::m_disALL_Click},
        {"m_disCheked", "显示仅选中", "m_disControl", true, frmMDI::m_dischecked_Click},
        {"m_setCENTER", "定位选中", "m_disControl", false, frmMDI::m_setSENTER_Click},
        {"m_checkCloseDis", "关闭选中", "m_disControl", true, frmMDI::m_checkCloseDis_Click},
        {"m_disBackground", "打开/关闭背景", "m_disControl", true, switch_Background},
        {"m_staElement", "统计元素", "", true, {}, "m_staElement_Click"},
        {"m_check_copy", "节点本地复制", "", true, {}, "m_check_copy_Click"},
        {"m_checkMove", "移动节点", "", true, frmMDI::m_checkMove_Click},
        {"m_check_delnode", "删除节点", "", true, {}, "m_check_delnode_Click"},
        {"m_clear_check", "退出选择", "", false, m_clear_check_Click},
    };
    return items;
}

const std::vector<LayoutMenuItem>& graphic_MenuItems()
{
    static const std::vector<LayoutMenuItem> items = {
        {"m_graphic_pickItem", "拾取图元", "", false, frmMDI::graphic_pickItem},
        {"m_graphic_Cancel_pickItem", "取消拾取", "", false, frmMDI::graphic_pickItem},
        {"m_graphic_moveItme", "移动图元", "", false,
         [] {
             // The button state is set before the command runs, so graphic_moveItem already finds
             // it pressed.
             frmMDI::tool_Bars().edit[2].pressed = true;
             frmMDI::graphic_moveItem();
         }},
        {"m_graphic_moveNodeItem", "移动节点", "", false,
         [] {
             frmMDI::tool_Bars().edit[3].pressed = true;
             frmMDI::graphic_moveNodeItem();
         }},
        {"m_graphic_closeItem", "关闭图元", "", false, frmMDI::graphic_closeItem},
        {"m_graphic_delItem", "删除图元", "", false, frmMDI::graphic_delItem},
        {"m_graphic_redrawAll", "刷新显示", "", false, frmMDI::graphic_redrawAll},
        {"m_graphic_dis", "显示控制", "", false, {}},
        {"m_graphic_disAll", "显示所有节点", "m_graphic_dis", false, frmMDI::graphic_disAll},
        {"m_graphic_disCheckedonly", "仅显示当前节点", "m_graphic_dis", false, frmMDI::graphic_disCheckedOnly},
        {"m_graphic_closeCheckedonly", "关闭当前节点", "m_graphic_dis", false, frmMDI::graphic_disCheckedClose},
        {"m_graphic_setCenterChecked", "定位当前选定", "m_graphic_dis", false, frmMDI::m_setSENTER_Click},
        {"m_graphic_OnOffBackgroud", "打开/关闭背景", "m_graphic_dis", false, switch_Background},
        {"m_graphic_setColor", "设定颜色", "", false, frmMDI::graphic_setColor},
        {"m_graphic_setLine", "绘图设定", "", false, frmMDI::graphic_setLine},
        {"m_graphic_exit", "退出图形", "", false, m_graphic_exit_Click},
    };
    return items;
}

}  // namespace kova::R_Layout
