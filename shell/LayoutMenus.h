// The layout window's two right-button menus without their widgets: "数据浏览" (data browsing:
// node commands on the picked or checked nodes, graphic edit of the picked item's node) and
// "图形编辑" (graphic edit mode: the edit bar's commands). Items of the first menu marked guarded
// only warn while the bird view is shown.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kova::R_Layout {

struct LayoutMenuItem {
    const char* name;
    const char* caption;
    const char* parent;  // the submenu it sits in ("" for the menu itself)
    bool guarded;
    // The command; empty for a submenu. An item whose command lies with the model tree's menu
    // names that command instead (treeCommand), and is there only once the tree brings it.
    std::function<void()> command;
    const char* treeCommand = "";
};
const std::vector<LayoutMenuItem>& edit_MenuItems();     // "数据浏览"
const std::vector<LayoutMenuItem>& graphic_MenuItems();  // "图形编辑"
// Runs an item: a guarded one in the bird view shows "请先退出鸟瞰图模式！" instead.
void run_MenuItem(const LayoutMenuItem& item, const std::function<void()>& command);

void m_display_Click();     // "图形编辑" of the picked item's node
void m_Pan_Click();         // "画面平移"
void m_redraw_Click();      // "刷新显示"
void m_clear_check_Click(); // "退出选择"
void m_graphic_exit_Click(); // "退出图形"

}  // namespace kova::R_Layout
