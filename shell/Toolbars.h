// The main window's three tool bars without their widgets: the palette bar (drawing tools for the
// node under edit), the edit bar (commands on the selected items, the style dialogs, the display
// menu, the exit from graphic edit mode) and the view bar (pan, bird view, zoom, group move,
// reset). Each button's pressed and enabled state is kept here; the window shows it. The buttons
// and menu entries are told apart by their keys.
#pragma once

#include "engine/model/Drawings.h"

#include <QString>

#include <array>

namespace kova::frmMDI {

struct ToolButton {
    QString key;
    QString tip;
    bool check = false;  // a check button toggles its pressed state when clicked
    bool pressed = false;
    bool enabled = true;
};

struct ToolBarState {
    std::array<ToolButton, 11> palette;  // buttons 1..10
    std::array<ToolButton, 13> edit;     // buttons 1..12
    std::array<ToolButton, 7> view;      // buttons 1..6
    bool paletteEnabled = true;          // the palette bar as a whole
    bool paletteShown = false;
    bool editShown = false;
};
ToolBarState& tool_Bars();
// The entries of the palette bar's shape menu and of the edit bar's display menu (text = key for
// the shapes; text and key for the display menu).
const std::array<QString, 6>& shape_MenuKeys();
struct MenuEntry {
    QString text;
    QString key;
};
const std::array<MenuEntry, 6>& display_MenuEntries();

// The canvas may not grow beyond this many pixels; a zoom that would pass it is refused.
using Model_drawings::kMaxCanvasPixels;

// ---- the bars' events ----
void Toolbar1_ButtonClick(const QString& key);
void Toolbar1_ButtonMenuClick(const QString& key);
void Toolbar2_ButtonClick(const QString& key);
void Toolbar2_ButtonMenuClick(const QString& key);
void Toolbar3_ButtonClick(const QString& key);

// ---- releasing buttons ----
// Palette tools other than k disarmed and their buttons released (all for button_resumeAll).
void button_resume(int k);
void button_resumeAll();
// The palette bar enabled, then every edit mode other than k ended with its buttons released.
void button2_resume(int k);
// Every edit mode ended with its buttons released (the palette bar as it is).
void button2_resumeAll();
// The six view-bar buttons shown released (no mode changes).
void button3_resumeAll();

// ---- the edit commands (also the layout window's menu) ----
void graphic_pickItem();
void graphic_moveItem();
void graphic_moveNodeItem();
void graphic_scaleItem();
void graphic_closeItem();
void graphic_delItem();
void graphic_setColor();
void graphic_setFont();
void graphic_setLine();
void graphic_disAll();
void graphic_disCheckedOnly();
void graphic_disCheckedClose();
void graphic_redrawAll();
void graphic_arcTransition();
void graphic_exit();

// ---- the view ----
void zoom_In();
void zoom_Out();

// The bars as a freshly loaded main window has them.
void reset_Toolbars();

}  // namespace kova::frmMDI
