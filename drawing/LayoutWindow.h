// What the layout's drawing procedures use of the layout window: its canvas and hidden pictures,
// the view (zoom, centre, size), the drawing settings, the edit tools and the points and arc record
// of the edit under way. The window shows Picture1 and edits these; without a window (tests,
// headless runs) they keep the values the window sets when it loads.
#pragma once

#include "platform/canvas/Canvas.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kova {
class model;
}

namespace kova::R_Layout {

// The canvas; its picture controls (sprites) are the image controls Image1, one per image slot.
canvas::Canvas& Picture1();
// Hidden pictures: the background picture at its natural size (its Picture), the background
// scaled to the zoom, and the copy of the canvas for the run-start snapshot.
canvas::Canvas& Picture2();
canvas::Canvas& Picture3();
canvas::Canvas& Picture4();

// ---- view ----
extern double scale_Width;   // inner width and height of the window, canvas units
extern double scale_Height;
extern double canvas_Left;   // where the canvas lies in the window (set_LayoutView)
extern double canvas_Top;
extern double zoom_X;
extern double zoom_Y;
extern float layout_CX;      // layout point shown at the window's centre
extern float layout_CY;
extern float twip_Factor;    // twips per screen pixel of the canvas

// ---- drawing settings ----
extern int dis_Background;   // 1 while the background picture is shown
extern int32_t txt_Color;    // current drawing colour
extern int dis_LineWidth;
extern int dis_LineStyle;
extern int dis_FillStyle;
extern int32_t dis_ConvInnerColor;  // fill colour of new shapes
extern QString txt_FontName;        // current text font
extern int txt_FontSize;
extern QString txt_FontBold;
// Shape settings: corner divisor of rounded rectangles, ellipse aspect of cylinders, depth
// divisor and slant factor of cubes.
extern int shape_CornerDivisor;
extern float shape_Aspect;
extern float shape_DepthDivisor;
extern float shape_Slant;

// ---- edit state ----
extern int layout_ToolID;                 // drawing tool chosen (0 none)
extern std::array<int, 21> edit_ToolFlag;  // entries 1..20: 4 arc transition, 6 pan
inline constexpr int kToolArc = 4;
inline constexpr int kToolPan = 6;
extern float pick_Radius;                 // pick size, layout units
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
inline constexpr int kMaxVtxBuf = 1000;
extern std::array<Point, kMaxVtxBuf + 1> vtx_Buf;  // points 1..n_vtxBuf entered so far
extern int n_vtxBuf;
extern int path_VertexID;                 // the picked polyline vertex (0 none)
// The icon the next placing puts down: its image slot (picture control), picture file and size.
extern int32_t cur_ImageID;
extern QString cur_IconFile;
extern int32_t cur_IconWidth;
extern int32_t cur_IconHeight;

// The arc transition being set up: written by the corner-arc geometry, applied by the confirm.
extern float VertexArc_radius;  // above 0 when an arc is ready
extern float VertexArc_CX;
extern float VertexArc_CY;
extern float VertexArc_q1x;
extern float VertexArc_q1y;
extern float VertexArc_q3x;
extern float VertexArc_q3y;
extern double VertexArc_arc_q1;
extern double VertexArc_arc_q3;
extern double VertexArc_arc_Small;
extern double VertexArc_arc_Big;
extern int VertexArc_VertexID;
extern int VertexArc_DrawID;    // the item the record was made for
extern float arc_StepDeg;       // degrees between two arc points

// The drawing defaults a loading window sets: the drawing colour (also the canvas's pen), the
// shape settings, the arc step, line width and style, the text font, the pipe widths, the pick
// radius, no item picked.
void load_Defaults();
// The values of a freshly loaded window, an empty canvas of no size, no pictures.
void reset_Layout();

}  // namespace kova::R_Layout

// State of the explorer and the main window that the layout's procedures read and write.
namespace kova::Model_base {
// 1 while the items of a copied or cloned node wait for their placing click, 2 for an imported
// or pasted module (the explorer sets it, the layout window clears it).
extern int place_ModeID;
// The model-tree entry clicked or selected last (0 none).
extern int sel_TreeNode;
}  // namespace kova::Model_base

namespace kova::frmMDI {
// 1 once the user let the main window close: nothing is redrawn, the layout window unloads.
extern int app_Closing;
// The colour of the chosen tree entry and of the layout's selection.
extern int32_t Node_SelectedColor;
// The work area's colours; entry 0 is also the layout canvas's back colour.
extern std::array<int32_t, 2> panel_Color;
// Both entries RGB(222, 242, 245).
void init_Colors();
}  // namespace kova::frmMDI
