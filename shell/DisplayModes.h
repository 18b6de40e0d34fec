// What the layout shows and whether the main window is in graphic edit mode: entering graphic
// edit mode for the chosen node (composites through their drawable member, clones by their
// number), the palette buttons its kind allows, leaving the mode; the display commands of the
// tree's and the layout's menus (show all, show only the checked nodes, open or close them, move
// them, clear the selection); the guard of the main window's empty client area.
#pragma once

#include "engine/model/Model.h"

namespace kova::frmMDI {

// The clone number of the picked item's node when graphic edit mode is entered from the layout
// window's menu (0: ask which clone).
extern int pick_CloneN;

// "图形编辑": graphic edit mode for the node of the selected tree entry.
void m_display_Click();
// Graphic edit mode on for the node under edit, with the palette buttons its kind allows.
void change_disMode();
// Graphic edit mode off: bars hidden, tree cleared and enabled, every tool and mode released.
void exit_displayMode();
// The member of a composite group that is edited in its place (the group itself otherwise);
// nullptr when a composite lacks it.
ModelPtr edited_Member(const ModelPtr& node);

void m_disALL_Click();       // "显示全部"
void m_dischecked_Click();   // "显示仅选中"
void dis_currentOnly();      // the same without marking the checked nodes
void m_checkOpenDis_Click(); // "打开选中"
void m_checkCloseDis_Click();  // "关闭选中": the checked nodes hidden and unchecked
void close_currentOnly();      // the checked nodes hidden, the checks kept
void m_setSENTER_Click();    // "定位选中"
void m_checkMove_Click();    // "节点移动": the checked nodes as the selection to move
void m_clearcheck_Click();   // "清除选择"
// The user's tick or untick of a model-tree entry: the node becomes the one under edit, every
// entry below it follows, and its items (with its clones') are marked or unmarked on the layout.
void model_tree_NodeCheck(int entry);
// A press on the main window's own client area: refused while a tool or palette kind is armed.
void MDIForm_MouseDown();

void reset_DisplayModes();

}  // namespace kova::frmMDI
