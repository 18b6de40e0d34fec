// The layout window around its canvas, without the window: the drawing defaults of its load, the
// canvas geometry (where the canvas lies, the point at the window's centre), the two scroll bars,
// the bird view, centring on the picked item, the background toggle, the double click, closing
// (which only hides the window until the program ends) and the two band segments. The window
// (ui/) passes its sizes in, calls these and places its controls from the state.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace kova::R_Layout {

// ---- the frame's state ----
extern float layout_PicLeft;  // canvas Left and Top after each scroll, resize, centring, view reset
extern float layout_PicTop;
extern float layout_PicW;     // canvas Width and Height after centring
extern float layout_PicH;
extern float bird_PickX;      // the point last pressed on the bird view, canvas units
extern float bird_PickY;
extern int bird_ViewID;       // 1 while the bird view replaces the canvas
extern int layout_Shown;      // 1 while the window is loaded and shown
extern bool form_Loaded;      // the load ran (once for the life of the program)
extern double outer_Width;    // the window with its border, twips (scale_Width/Height: inside)
extern double outer_Height;
// Scroll values saved by the tool bars before they open a dialog, restored at activation.
extern float VScroll_value;
extern float HScroll_value;

// The scroll bars: Min 0, Max 100, their value now.
inline constexpr int kScrollMax = 100;
extern int HScroll1_Value;
extern int VScroll1_Value;
extern int scroll_SmallChange;
extern int scroll_LargeChange;

// The bird view's picture (the canvas as the file "\Data\TEMP\birdView.bmp" gave it back).
const QImage& bird_Picture();

// What the frame asks of windows not built here; an unset call does nothing.
struct FrameCalls {
    std::function<void()> model_tree_DblClick;              // the model tree's double click
    std::function<void(int32_t colour)> mark_checkedNodes;  // the checked nodes in their selected look
};
FrameCalls& frame_Calls();

// The background picture of a model read or made (the model reader's hook, which the window
// sets): the hidden Picture2 holds it at its size, the canvas and its zoomed copy take that size
// with the picture painted, the sheet follows, the view starts at the top left corner and the
// background is shown. A null picture: no background (Picture2 empty, not shown).
void load_Background(const QString& path, const QImage& picture);

// The load: the drawing defaults, the canvas's colours, the centre point, the scroll steps, the
// whole layout drawn. Sizes of the window in twips, inside and with the border.
void Form_Load(double innerWidth, double innerHeight, double outerWidth, double outerHeight);
// Activation: the saved scroll values come back (each may move the canvas); the window is shown.
void Form_Activate();
// A new size: the centre and the canvas position recorded again, and the sheet fitted.
void Form_Resize(double innerWidth, double innerHeight, double outerWidth, double outerHeight);
// The sheet follows a window that outgrew it, as a new model's sheet is the window's size: else
// the window's grey shows around a smaller canvas (a window brought back maximised after a dialog
// or a fast run). The sheet only grows, and stays the size of a background picture; the canvas
// keeps its zoom, its place and its pixel budget, and is drawn again; during a run nothing changes
// (the run's snapshot is of the canvas as it stands). The model is not changed by it: the
// background item keeps the sheet size it stores.
void fit_Sheet();
// Both bars back to 0 (the window places them along its edges).
void init_HSVS_croll();

// A scroll bar's new value (Change and Scroll alike): the canvas slides, nothing is redrawn.
void HScroll1_Change(int value);
void VScroll1_Change(int value);

// The canvas slides by (dx, dy) in the window (a pan); the point at the window's centre follows.
void move_Canvas(double dx, double dy);
// The canvas at a size (twips) at zoom 1, at the origin with both bars at 0 and the centre in the
// middle of the window.
void size_Canvas(double width, double height);
// The view of a new start (the main window's activation), only while the window is shown: out of
// the bird view, the canvas at the sheet's size, cleared, zoom 1, at the origin with the bars at
// 0 and the centre in the middle, then the whole layout drawn.
void reset_DisScreen();

// The whole canvas, shrunk into the window through the snapshot file.
void bird_View();
// A press on the bird view at (x, y) twips of the picture; true when it opens the pop-up menu
// (right button).
bool Image2_MouseDown(Qt::MouseButton button, double x, double y);
// The view centred on the item picked last, or on the point pressed on the bird view.
void set_Center();
// The background picture shown or not ("请先退出鸟瞰图模式！" in the bird view).
void switch_Background();
// The canvas's double click: a warning in pan mode, the model tree's double click outside
// graphic edit mode, nothing in it.
void Picture1_DblClick();
// A key on the canvas: Esc (27) says so.
void Picture1_KeyDown(int keyCode);
// Closing: false (the window hides and stays loaded) until the program ends.
bool Form_QueryUnload();

// One conveyor segment: the outer width in the outer colour, then the inner width in the inner
// colour.
void draw_Conveyor(float x1, float y1, float x2, float y2, float outerW, float innerW, int32_t outerColor,
                   int32_t innerColor);
// One track segment: two rails (the inner width in the back colour over the outer width) and a
// cross tie at every multiple of the interval from the start, none at the start, the end or beyond.
void draw_Track(float x1, float y1, float x2, float y2, float outerW, float innerW, float interval,
                int32_t outerColor, int32_t innerColor);

void reset_LayoutFrame();

}  // namespace kova::R_Layout
