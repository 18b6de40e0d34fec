// What the mouse does on the layout canvas, without the window: the three handlers route each
// press, move and release by the edit state (tools of the palette and the shape menu, edit modes,
// placement of copies) to picking and selecting, moving, the figure tools, bands, shapes and arc
// transitions. Points arrive in canvas units (layout units times the zoom); items keep layout
// units. What the editing asks of the windows (menus, dialogs, the bars) goes through
// layout_WindowCalls(); an unset call does nothing.
#pragma once

#include "engine/model/Model.h"
#include "platform/canvas/Canvas.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kova {

// Buttons and key mask of a mouse event (as the handlers receive them).
namespace MouseButton {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
}  // namespace MouseButton
namespace KeyMask {
inline constexpr int None = 0;
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}  // namespace KeyMask

// The editing colours: items selected or being moved and arc previews, the selection rectangle
// and guide lines, pick handles.
namespace EditColour {
inline constexpr int32_t Selected = canvas::rgb(255, 0, 255);
inline constexpr int32_t Guide = canvas::rgb(0, 255, 0);
inline constexpr int32_t Handle = canvas::rgb(255, 0, 0);
}  // namespace EditColour

// What the layout's editing asks of the windows.
struct LayoutWindowCalls {
    std::function<void()> popup_Edit;     // the menu "数据浏览" at the pointer (modal)
    std::function<void()> popup_Graphic;  // the menu "图形编辑" at the pointer (modal)
    std::function<void()> show_TextDialog;          // "绘制文本", modal
    std::function<void(bool modal)> show_Settings;  // "系统设定"
    std::function<void(bool modal)> show_Timechart;  // the time-series settings window
    std::function<void()> cmd_EditToolbar;  // the top bar shows the palette and edit bars
    std::function<void()> cmd_ReportBar;    // the top bar shows the report labels
    std::function<void()> cmd_IconLibrary;
    std::function<void()> cmd_PartIconLibrary;
    std::function<void()> hide_IconLibraries;
    // The element palette's pointer: a picture file, or the arrow for an empty one.
    std::function<void(const QString& file)> palette_Pointer;
    // The small message window, below where the model tree was last pressed with the right button.
    std::function<void(const QString& text)> show_Message;
    std::function<void()> focus_ModelTree;
    std::function<void()> draw_modelMenu;  // the side panel, palette and bars laid out again
    // The tool bars, the tree and the canvas are shown again from the state.
    std::function<void()> sync;
};
LayoutWindowCalls& layout_WindowCalls();
// The window shows the state again (sync), when it can.
void sync_Windows();

namespace R_Layout {

// The window's own state of an edit under way: the rubber band of a selection, the figure being
// entered, the picked side handle, the drags of Ctrl and Shift, and the anchors and press counts
// of the two-press modes (0 idle, 1 following the pointer).
struct EditForm {
    int selRect_On = 0;
    float selRect_X0 = 0, selRect_Y0 = 0, selRect_X1 = 0, selRect_Y1 = 0;
    float last_X = 0, last_Y = 0;
    int rubber_On = 0;
    int band_On = 0;
    int box_HandleID = 0;
    int vertex_Moved = 0;
    int handle_Moved = 0;
    float move_X = 0, move_Y = 0;
    int move_Clicks = 0;
    float group_X = 0, group_Y = 0;
    int group_Clicks = 0;
    float scale_X = 0, scale_Y = 0, scale_R = 0;
    int scale_Clicks = 0;
    float pan_X = 0, pan_Y = 0;
    int pan_Clicks = 0;
    float place_X = 0, place_Y = 0;
    int place_Clicks = 0;
};
EditForm& edit_Form();

// The layout point of the text or value label being placed, and its text.
extern float text_PosX;
extern float text_PosY;
extern QString txt_String;
// 1 while the image slot of the icon being placed is reserved and not yet placed.
extern int icon_Pending;

// The canvas's mouse events: button (1 left, 2 right; a move gets the buttons held), key mask,
// canvas point.
void Picture1_MouseDown(int button, int shift, float x, float y);
void Picture1_MouseMove(int button, int shift, float x, float y);
void Picture1_MouseUp(int button, int shift, float x, float y);

// The figure being entered is forgotten: no vertices, no rubber band.
void clear_Figure();
// The palette element's placing is over: its kind forgotten, the palette's pointer the arrow,
// graphic edit mode left.
void end_PaletteElement();
// The icon being placed is given up: its reserved image slot goes back.
void drop_PendingIcon();
// The items of an imported module placed by the user: shown selected, the module current and
// checked and the only node of the selection, the edit bar's group move on until the second
// press on the canvas (the window system runs meanwhile); then the layout is redrawn.
void place_Module(const ModelPtr& top);

// A new item of a kind as the node's next display item; 0 after the message when the pool or the
// node's list of 50 items is full.
int new_NodeItem(model& node, int kind);
// A name label and a main item of a kind for the node, the label first; both 0 when either
// cannot be made (the label taken is given back).
bool new_LabelledItem(model& node, int kind, int& label, int& item);
// The text a name label of the node shows: its name, or its parent's for a labour unit and for
// the inside of a path, conveyor or track.
QString label_Text(const model& node);
// A name label's look: "微软雅黑" 9, not bold, dark red, its text and its size (text size plus the
// pick radius).
void set_NameLabel(int label, const QString& text);
// A text item (free text or value label) of txt_String at the text position in the text font and
// the drawing colour, sized by the canvas's metrics of that font plus the pick radius, shown.
void fill_TextItem(int index);

void reset_LayoutEdit();

}  // namespace R_Layout
}  // namespace kova
