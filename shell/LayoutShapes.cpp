// The plain shapes of the shape menu: rectangle, circle, ellipse, rounded rectangle, cylinder and
// cube, each from two left presses, previewed between them.
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Shapes.h"
#include "engine/model/Drawings.h"
#include "persistence/ModelCommands.h"
#include "platform/canvas/Canvas.h"
#include "shell/LayoutBranches.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

#include <cmath>

namespace kova::R_Layout {

namespace {

using canvas::Canvas;
using canvas::FillStyle;

// The texts are UTF-8 literals, converted to QString when the prompt is shown.
struct ShapePrompts {
    const char* first;
    const char* second;
};
// The wording shows what the first point means: a corner for rectangle, rounded rectangle and
// cube, a centre for circle, ellipse and cylinder. Other tools get empty texts rather than null
// pointers.
ShapePrompts promptsOf(int tool)
{
    switch (tool) {
    case LayoutTool::Rectangle: return {"拾取矩形左下角点", "拾取矩形右上角点"};
    case LayoutTool::RoundRect: return {"拾取方圆左下角点", "拾取方圆右上角点"};
    case LayoutTool::Cylinder: return {"拾取圆柱体底面中心点", "拾取圆柱体右上角点"};
    case LayoutTool::Cube: return {"拾取立方体左下角点", "拾取立方体右上角点"};
    case LayoutTool::Circle: return {"拾取圆形中心点", "拾取圆周点"};
    case LayoutTool::Ellipse: return {"拾取椭圆中心点", "拾取椭圆周点"};
    default: return {"", ""};
    }
}

// The rectangle, circle or ellipse made an item of the node under edit; false when it cannot be.
bool makeItem(int tool, Point a, Point b)
{
    model* node = edited();
    const int kind = tool == LayoutTool::Rectangle ? DrawKind::Rectangle
                     : tool == LayoutTool::Circle  ? DrawKind::Circle
                                                   : DrawKind::Ellipse;
    // Index 0 stands for no item, be it for want of an edited node or because new_NodeItem gave
    // none.
    const int index = node ? new_NodeItem(*node, kind) : 0;
    if (index == 0)
        return false;
    drawings& d = *Model_drawings::item(index);
    d.color = txt_Color;
    d.line_Width = dis_LineWidth;
    d.line_Type = dis_LineStyle;
    // These kinds reuse fields meant for others: N carries the fill style and icon_width the inner
    // colour.
    d.N = dis_FillStyle;
    d.icon_width = Model_base::dis_ConvInnerColor;
    d.num_point = 2;
    if (kind == DrawKind::Rectangle) {
        // Points are stored divided by the zoom, so the item keeps its size when the zoom changes.
        d.set_pipePoint(1, float(a.x / zoom_X), float(a.y / zoom_Y));
        d.set_pipePoint(2, float(b.x / zoom_X), float(b.y / zoom_Y));
    } else {
        // With centre (200, 100), second point (260, 180) and zoom 2, the distance is 100 and the
        // radius 50 around (100, 50). An ellipse of aspect 0.5 then has a half height of 25.
        const float r = float(std::hypot(b.x - a.x, b.y - a.y) / zoom_X);
        const float cx = float(a.x / zoom_X), cy = float(a.y / zoom_Y);
        const float ry = kind == DrawKind::Ellipse ? ellipse_Aspect * r : r;
        d.current_X = cx;
        d.current_Y = cy;
        d.radius = r;
        // For an ellipse, width holds the aspect ratio and not a length.
        if (kind == DrawKind::Ellipse)
            d.width = ellipse_Aspect;
        // The two points are opposite corners of the enclosing box; in the example (50, 75) and
        // (150, 25).
        d.set_pipePoint(1, cx - r, cy + ry);
        d.set_pipePoint(2, cx + r, cy - ry);
    }
    Model_drawings::draw_Visible[size_t(index)] = 1;
    return true;
}

// The second point: the shape drawn into the persistent image and made an item.
void completeShape(int tool)
{
    Canvas& c = canvas();
    // Chosen before any drawing, so the finished shape stays when later previews are cleared.
    persistent();
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle(dis_LineStyle);
    c.fillStyle = FillStyle(Model_drawings::get_fillStyle(dis_FillStyle));
    c.fillColor = Model_base::dis_ConvInnerColor;
    // Vertices count from 1. They are copied out here, ahead of clear_Figure.
    const Point a = draw_Vertices[1], b = draw_Vertices[2];
    const double r = std::hypot(b.x - a.x, b.y - a.y);
    switch (tool) {
    case LayoutTool::Rectangle: c.line(a.x, a.y, b.x, b.y, txt_Color, canvas::LineForm::Box); break;
    case LayoutTool::Circle: c.circle(a.x, a.y, r, txt_Color); break;
    case LayoutTool::Ellipse: c.circle(a.x, a.y, r, txt_Color, {}, {}, ellipse_Aspect); break;
    case LayoutTool::RoundRect: Model_drawings::draw_roundRect(a.x, a.y, b.x, b.y, round_Ratio, txt_Color, 1); break;
    case LayoutTool::Cylinder: Model_drawings::draw_Cylinder(a.x, a.y, b.x, b.y, ellipse_Aspect, txt_Color, 1); break;
    case LayoutTool::Cube:
        Model_drawings::draw_Cube(a.x, a.y, b.x, b.y, cube_DepthRatio, cube_SlantRatio, txt_Color, 1);
        break;
    default: break;
    }
    // These three become items through makeItem. The rounded rectangle, cylinder and cube do not;
    // their drawing calls above get 1 as last argument, where the preview passes 0.
    const bool own = tool == LayoutTool::Rectangle || tool == LayoutTool::Circle || tool == LayoutTool::Ellipse;
    if (own)
        makeItem(tool, a, b);
    // The next press starts another shape of the same kind, also when this one found no room.
    clear_Figure();
    frmMDI::tool_Bars().palette[DrawTool::Shapes].pressed = false;
    sync_Windows();
}

}  // namespace

// Returns true for a button it does not take and false once the press is used. The first press
// sets the starting point, the second completes the shape.
bool shape_Press(int button, float x, float y)
{
    if (button != MouseButton::Left)
        return true;
    add_Vertex(x, y);
    edit_Form().rubber_On = 1;
    if (draw_VertexCount == 2)
        completeShape(layout_ToolID);
    // Resets the fill that completeShape may have set, so that outlines drawn next are not filled.
    canvas().fillStyle = FillStyle::Transparent;
    return false;
}

bool shape_Preview(float x, float y)
{
    const int tool = layout_ToolID;
    const ShapePrompts p = promptsOf(tool);
    // Clears the previous preview and prompt, so one of each shows at a time.
    transient();
    // Before the first point there is nothing to draw but the prompt, and false reports that.
    if (draw_VertexCount == 0) {
        prompt(QString::fromUtf8(p.first), x, y);
        return false;
    }
    prompt(QString::fromUtf8(p.second), x, y);
    Canvas& c = canvas();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 1;
    const EditForm& f = edit_Form();
    // Stays in canvas units because it is drawn directly; makeItem divides by the zoom when it
    // stores the radius.
    const double r = std::hypot(x - f.last_X, y - f.last_Y);
    // Follows the cases of completeShape with the same ratios, so the preview has the form of the
    // final shape. A new shape needs a case in both, and in promptsOf.
    switch (tool) {
    case LayoutTool::Rectangle: c.line(f.last_X, f.last_Y, x, y, txt_Color, canvas::LineForm::Box); break;
    case LayoutTool::RoundRect: Model_drawings::draw_roundRect(f.last_X, f.last_Y, x, y, round_Ratio, txt_Color, 0); break;
    case LayoutTool::Cylinder: Model_drawings::draw_Cylinder(f.last_X, f.last_Y, x, y, ellipse_Aspect, txt_Color, 0); break;
    case LayoutTool::Cube:
        Model_drawings::draw_Cube(f.last_X, f.last_Y, x, y, cube_DepthRatio, cube_SlantRatio, txt_Color, 0);
        break;
    case LayoutTool::Circle: c.circle(f.last_X, f.last_Y, r, txt_Color); break;
    case LayoutTool::Ellipse: c.circle(f.last_X, f.last_Y, r, txt_Color, {}, {}, ellipse_Aspect); break;
    default: break;
    }
    return true;
}

}  // namespace kova::R_Layout
