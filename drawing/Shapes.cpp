/*
 * Draws rounded rectangles, cylinders and cubes between two opposite corners and, when create is
 * not 0, also adds an item for the shape to the node under edit. The corners may come in any
 * order, since each drawing sorts them first, while the new item keeps them as passed.
 * draw_ShapeItem repeats a stored shape through the same functions with create 0, so a redraw adds
 * nothing. The item's width holds the shape's parameter, whose meaning depends on the kind: corner
 * divisor, aspect or depth divisor.
 */
#include "drawing/Shapes.h"

#include "drawing/DrawItem.h"
#include "engine/model/Drawings.h"
#include "engine/handling/Palette.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_drawings {

using canvas::Canvas;
using canvas::FillStyle;
using canvas::LineForm;

namespace {

constexpr int kDefaultCornerDivisor = 5;
constexpr float kDefaultDepthDivisor = 4.0f;
constexpr double kPi = 3.1415926;

struct Box {
    float minX, minY, maxX, maxY;
};
Box boxOf(float x1, float y1, float x2, float y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Makes the item of a shape for the node under edit, from the two points as passed (canvas
// units) and the window's settings.
void makeShape(int kind, float x1, float y1, float x2, float y2, int32_t colour, float parameter, float slant)
{
    using namespace R_Layout;
    // An index below 1 means that no slot is free.
    const int index = new_DrawIndex();
    if (index < 1) {
        desktop().msgBox(QStringLiteral("绘图元素索引地址用完，请检查！"));
        return;
    }
    model* node = Model_base::cur_EditNode.get();
    // The slot is already reserved here, so each way out must release it. Without a node under
    // edit this happens silently; only a full node brings a message.
    if (!node || node->num_Dis >= model::kMaxDisplayItems) {
        draw_Used[index] = 0;  // nothing made: the slot goes back
        if (node)
            desktop().msgBox(QStringLiteral("该节点的图元数量已达上限（50个），不能再添加图元，请核查！"));
        return;
    }
    drawings& d = make_Item(index);
    d.typeID = kind;
    // Raised first because display positions count from 1: a node with 3 items gets the new one at
    // position 4.
    node->num_Dis += 1;
    node->set_displayItem(index, node->num_Dis);
    d.num_point = 2;
    d.color = colour;
    d.line_Width = dis_LineWidth;
    d.line_Type = dis_LineStyle;
    d.N = dis_FillStyle;
    d.icon_width = Model_base::dis_ConvInnerColor;  // the conveyor inner colour is the fill colour
    d.width = parameter;
    if (kind == DrawKind::Cube)
        d.Length = slant;
    d.current_X = (x1 + x2) / 2.0f;
    d.current_Y = (y1 + y2) / 2.0f;
    draw_Visible[index] = 1;
    // The points are divided by the zoom, so they no longer depend on it: a canvas x of 300 at
    // zoom 2 is stored as 150.
    d.set_pipePoint(1, float(x1 / zoom_X), float(y1 / zoom_Y));
    d.set_pipePoint(2, float(x2 / zoom_X), float(y2 / zoom_Y));
}

}  // namespace

int corner_Divisor(float stored)
{
    // Rounds before testing, so a stored 0.3 becomes 0 and gives the default 5, while 7.8 gives 8.
    // The result is at least 1 and can be divided by.
    const int n = static_cast<int>(vb::roundBankers(stored));
    return n > 0 ? n : kDefaultCornerDivisor;
}

float depth_Divisor(float stored)
{
    // Unlike the corner divisor this keeps its fraction: 2.5 stays 2.5, and 0 or less gives 4.
    return stored > 0.0f ? stored : kDefaultDepthDivisor;
}

void draw_roundRect(float x1, float y1, float x2, float y2, int cornerDivisor, int32_t colour, int create)
{
    Canvas& c = R_Layout::Picture1();
    const Box b = boxOf(x1, y1, x2, y2);
    // The radius follows the shorter side: a box of 200 by 100 with divisor 5 gets 100 / 5 = 20.
    const float r = std::min(b.maxX - b.minX, b.maxY - b.minY) / corner_Divisor(float(cornerDivisor));
    const bool solid = c.fillStyle == FillStyle::Solid;
    const int32_t fill = c.fillColor;
    // A hollow shape needs just the four sides, each shortened by the radius at both ends to leave
    // room for the arcs.
    if (!solid) {
        c.line(b.minX + r, b.maxY, b.maxX - r, b.maxY, colour);
        c.line(b.maxX, b.maxY - r, b.maxX, b.minY + r, colour);
        c.line(b.maxX - r, b.minY, b.minX + r, b.minY, colour);
        c.line(b.minX, b.minY + r, b.minX, b.maxY - r, colour);
    } else {
        // The filled body is a full-height middle box and two side strips that stop short of the
        // corners, which the wedges fill afterwards.
        c.line(b.minX + r, b.maxY, b.maxX - r, b.minY, colour, LineForm::Box);
        c.line(b.minX, b.maxY - r, b.minX + r, b.minY + r, colour, LineForm::Box);
        c.line(b.maxX, b.maxY - r, b.maxX - r, b.minY + r, colour, LineForm::Box);
    }
    struct Corner {
        float cx, cy;
        double from, to;
    } corners[] = {
        {b.minX + r, b.maxY - r, kPi, 3.0 * kPi / 2.0},
        {b.maxX - r, b.maxY - r, 3.0 * kPi / 2.0, 2.0 * kPi},
        {b.maxX - r, b.minY + r, 0.0, kPi / 2.0},
        {b.minX + r, b.minY + r, kPi / 2.0, kPi},
    };
    for (const Corner& k : corners) {
        // Negative angles draw the radii too, which closes the wedge so that it can be filled. The
        // arc in the line colour comes second and so stays on top.
        if (solid)
            c.circle(k.cx, k.cy, r, fill, -k.from, -k.to);  // the filled quarter wedge (-0 is a radius too)
        c.circle(k.cx, k.cy, r, colour, k.from, k.to);
    }
    if (solid) {
        // Over the inner edges of the boxes; their ends on the outline (a pixel) stay the outline's.
        const float px = float(c.unitsPerPixel());
        c.line(b.minX + r, b.maxY - px, b.minX + r, b.minY + px, fill);
        c.line(b.maxX - r, b.maxY - px, b.maxX - r, b.minY + px, fill);
        c.line(b.minX + px, b.minY + r, b.minX + r, b.minY + r, fill);
        c.line(b.minX + px, b.maxY - r, b.minX + r, b.maxY - r, fill);
        c.line(b.maxX - r, b.minY + r, b.maxX - px, b.minY + r, fill);
        c.line(b.maxX - r, b.maxY - r, b.maxX - px, b.maxY - r, fill);
    }
    if (create != 0)
        makeShape(DrawKind::RoundRect, x1, y1, x2, y2, colour, float(cornerDivisor), 0.0f);
}

void draw_Cylinder(float x1, float y1, float x2, float y2, float aspect, int32_t colour, int create)
{
    Canvas& c = R_Layout::Picture1();
    const Box b = boxOf(x1, y1, x2, y2);
    const float rx = (b.maxX - b.minX) / 2.0f;
    const float cx = (b.minX + b.maxX) / 2.0f;
    c.line(b.maxX, b.maxY, b.maxX, b.minY, colour);
    c.line(b.minX, b.maxY, b.minX, b.minY, colour);
    // The upper ellipse is drawn whole as the visible lid, the lower one only as its front half.
    // Both are centred on the box's edges, so they reach beyond the box.
    c.circle(cx, b.minY, rx, colour, {}, {}, aspect);
    c.circle(cx, b.maxY, rx, colour, kPi, 2.0 * kPi, aspect);
    if (create != 0)
        makeShape(DrawKind::Cylinder, x1, y1, x2, y2, colour, aspect, 0.0f);
}

void draw_Cube(float x1, float y1, float x2, float y2, float depthDivisor, float slant, int32_t colour, int create)
{
    Canvas& c = R_Layout::Picture1();
    const Box b = boxOf(x1, y1, x2, y2);
    // The box is the front face, and depth is added outside it. For a height of 100, divisor 4 and
    // slant 0.5, d is 25 and s is 12.5, so the back edges lie 25 higher and 12.5 further right.
    const float d = (b.maxY - b.minY) / depth_Divisor(depthDivisor);
    const float s = d * slant;
    c.line(b.minX, b.maxY, b.maxX, b.minY, colour, LineForm::Box);
    c.line(b.maxX, b.maxY, b.maxX + s, b.maxY - d, colour);
    c.line(b.maxX + s, b.maxY - d, b.maxX + s, b.minY - d, colour);
    c.line(b.maxX, b.minY, b.maxX + s, b.minY - d, colour);
    c.line(b.minX, b.minY, b.minX + s, b.minY - d, colour);
    c.line(b.maxX + s, b.minY - d, b.minX + s, b.minY - d, colour);
    if (create != 0)
        makeShape(DrawKind::Cube, x1, y1, x2, y2, colour, depthDivisor, slant);
}

void draw_ShapeItem(const drawings& d, int32_t colour)
{
    // The shape functions draw in canvas units, so the stored vertices are converted before use.
    const QPointF a = canvas_Vertex(d, 1);
    const QPointF b = canvas_Vertex(d, 2);
    const float x1 = float(a.x()), y1 = float(a.y()), x2 = float(b.x()), y2 = float(b.y());
    switch (d.typeID) {
    case DrawKind::RoundRect: draw_roundRect(x1, y1, x2, y2, corner_Divisor(d.width), colour, 0); return;
    case DrawKind::Cylinder: draw_Cylinder(x1, y1, x2, y2, d.width, colour, 0); return;
    case DrawKind::Cube: draw_Cube(x1, y1, x2, y2, d.width, d.Length, colour, 0); return;
    default: return;
    }
}

}  // namespace kova::Model_drawings
