// The shared command layer: one parameterless command per menu item, run by the main menu (and by
// the copies child windows carry), acting on the main window and its globals whichever menu ran
// it; the menus themselves as tables; the program's entry procedure.
#pragma once

#include <QString>

#include <cstdint>

#include <functional>
#include <vector>

class QApplication;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWheelEvent;
class QWidget;

namespace kova::ui::Module1 {

// ---- globals of the command layer ----
extern int bar_ModeID;      // 0 until the main window loaded, 1 edit tool bars, 2 report bar
extern int n_reportLabel;   // 16
extern int info_OpenID;     // 1 while the information window is loaded
extern int optRun_OpenID;   // 1 while the convergence chart is wanted on screen
extern int optView_OpenID;  // 1 while the results list is wanted on screen
extern QWidget* cur_Form;   // the child window the user works in
// The work area right of the side panel (top bar width less the panel's) and the panel's height
// less 375, twips; the rule editor takes its size from them.
extern int32_t area_Width;
extern int32_t area_Height;

// ---- the commands ----
void cmd_None();
void cmd_NewModel();
void cmd_OpenModel();
void cmd_SaveModel();
void cmd_SaveAs();
void cmd_Exit();
void cmd_Run();
void cmd_Reset();
void cmd_EditToolbar();
void cmd_ReportBar();
void cmd_Tile();
void cmd_Arrange();
void cmd_Cascade();
void cmd_InfoWindow();
void cmd_LayoutWindow();
void cmd_CreateElement();  // "创建": the creation dialog beside the model tree
void cmd_Help();
void cmd_Support();
void cmd_About();

// The report labels: caption of label i and the statistics command it runs (empty while the
// statistics windows are not there).
QString report_Caption(int index);
std::function<void()>& report_Command(int index);

// ---- the menus ----
// One item of a menu: its control name, caption and command; parent names the submenu it sits in
// (empty for an item of a title); title is the main menu's title 1..10, 0 for the tree menu.
struct MenuItem {
    const char* name;
    const char* caption;
    const char* command;  // the command procedure's name (empty: a submenu of the tree menu)
    int title;
    const char* parent;
};
struct MenuTitle {
    const char* name;
    const char* caption;
};
const std::vector<MenuTitle>& main_Titles();
const std::vector<MenuItem>& main_Items();
const std::vector<MenuItem>& tree_Items();

// The command of a name; empty for a command whose windows are not built yet (its items are
// present and disabled).
std::function<void()>& command(const QString& name);
// A menu bar of titles 1..n with their items, every item bound to its command by name; the title
// windowList lists the open child windows below its items.
void build_MenuBar(QMenuBar& bar, const std::vector<MenuTitle>& titles, const std::vector<MenuItem>& items,
                   int windowList);
// The main window's menu bar, which the child windows share.
void build_MainMenu(QMainWindow& window);
// The main menu bar as the active child window has it: the variable statistics window lacks the
// three station statistics; the terminal's daily view has a menu of its own, so the main titles
// step aside while it is active. Any other window (or none) has the whole main menu.
void follow_ActiveChild(QMenuBar& bar, const QWidget* child);
void build_TreeMenu(QMenu& menu);

// The close question of the main window (kova_core); true when the window may close.
bool query_Close();
// 1 when an element dialog or editor window is open.
int dialogs_Open();
// True while a window is open that the layout window must not cover (the rule editor, the
// user-function dialog, the shift, table and variable editors, the import dialog).
bool dialogs_Blocking();
// The wheel of every scrolled window: one wheel message moves the vertical scroll bar VScroll1
// of cur_Form (the window the mouse moved over last, not necessarily the one under the wheel)
// by 10 within its range, down when the wheel turns towards the user. False when the message is
// not a vertical wheel turn or cur_Form has no such bar: the window handles it itself.
bool wheel_WndProc(const QWheelEvent& e);
// A window's wheel event through wheel_WndProc: accepted (true) when it moved a bar.
bool take_Wheel(QWheelEvent& e);

// ---- entry ----
// A second instance shows "本系统已经在运行，请先退出！" and ends (0). Otherwise the core starts
// fresh (reset_All, the layout's drawing installed), the splash shows,
// the main window loads at its first tick and the event loop runs until the program ends; the
// answer is the exit code (1 after a load that failed).
int Main(QApplication& app, const QString& lockPath = {});

void reset_Module1();

}  // namespace kova::ui::Module1
