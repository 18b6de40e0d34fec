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
#include <memory>
#include <vector>

namespace kova {
class model;
using ModelPtr = std::shared_ptr<model>;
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
extern int dis_BackgroundID;   // 1 while the background picture is shown
extern int32_t txt_Color;    // current drawing colour
extern int dis_LineWidth;
extern int dis_LineStyle;
extern int dis_FillStyle;
extern QString txt_FontName;        // current text font
extern int txt_FontSize;
extern QString txt_FontBold;
// Shape settings: corner divisor of rounded rectangles, ellipse aspect of cylinders, depth
// divisor and slant factor of cubes.
extern int round_Ratio;
extern float ellipse_Aspect;
extern float cube_DepthRatio;
extern float cube_SlantRatio;

// ---- edit state ----
// The tool of the shape menu or the palette (layout_ToolID).
namespace LayoutTool {
inline constexpr int None = 0;
inline constexpr int Palette = 1;  // a palette-bar tool or a palette element of a drawing kind
inline constexpr int Rectangle = 2;
inline constexpr int Circle = 3;
inline constexpr int Ellipse = 4;
inline constexpr int RoundRect = 5;
inline constexpr int Cylinder = 6;
inline constexpr int Cube = 7;
}  // namespace LayoutTool
// The palette-bar tools (draw_ToolState k is 1 while button k is pressed).
namespace DrawTool {
inline constexpr int Pipe = 1;
inline constexpr int Tank = 2;
inline constexpr int Processor = 3;
inline constexpr int DeviceIcon = 4;
inline constexpr int Shapes = 5;
inline constexpr int Text = 6;
inline constexpr int ValueLabel = 7;
inline constexpr int Band = 8;
inline constexpr int PieChart = 9;
inline constexpr int TimeSeries = 10;
}  // namespace DrawTool
// The edit modes (edit_ToolState k is 1 while mode k is on; at most one is).
namespace EditMode {
inline constexpr int Move = 2;
inline constexpr int GroupMove = 3;
inline constexpr int Arc = 4;
inline constexpr int IconScale = 5;
inline constexpr int Pan = 6;
}  // namespace EditMode
inline constexpr int kToolSlots = 20;
extern int layout_ToolID;
extern std::array<int, kToolSlots + 1> draw_ToolState;  // entries 1..20
extern std::array<int, kToolSlots + 1> edit_ToolState;  // entries 1..20
// The palette kind being placed or drawn (0 none).
extern int shape_KindID;
extern float pick_Radius;                 // pick size, layout units
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
inline constexpr int kMaxVertices = 1000;
extern std::array<Point, kMaxVertices + 1> draw_Vertices;  // points 1..draw_VertexCount entered so far
extern int draw_VertexCount;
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
extern float arc_StepAngle;       // degrees between two arc points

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
// The clone waiting to be placed (mode 1) and the copied or imported nodes (mode 2; n_PlaceNode
// is the list's size).
extern ModelPtr place_Node;
extern std::vector<ModelPtr> place_NodeList;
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
