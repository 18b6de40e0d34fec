/*
 * Finds which vertex or side handle of the picked item lies under the mouse point, marks it on the
 * canvas and reshapes the item when a handle is dragged. Points arrive in layout units and are
 * scaled by the zoom just for drawing. The handle number from pick_boxCorner is what drag_Handle
 * expects, and drag_Handle changes the item through its vertices 1 and 2. With the arc tool on,
 * pick_lineVertex also computes and previews the corner arc, leaving its record for the rounding
 * in Geometry. cacu_polyLength stands apart and measures the line held in draw_Vertices.
 */
#include "drawing/Handles.h"

#include "engine/model/Drawings.h"
#include "drawing/Geometry.h"
#include "drawing/HitTest.h"
#include "drawing/LayoutWindow.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_drawings {

namespace {

constexpr int32_t kRed = canvas::rgb(255, 0, 0);
constexpr int32_t kMagenta = canvas::rgb(255, 0, 255);
constexpr float kPickedSize = 130.0f;
constexpr float kArcSize = 100.0f;

// Asked first by both pick members and by drag_Handle, so nothing is picked or moved while a
// layout tool is active or no item is picked.
bool editBlocked()
{
    return R_Layout::layout_ToolID > 0 || pick_DrawID == 0;
}

void markAt(double x, double y, float size, int32_t colour)
{
    // The position is zoomed but the size is not, so marks stay equally large at every zoom.
    draw_Handle(float(x * R_Layout::zoom_X), float(y * R_Layout::zoom_Y), size, colour);
}

// The side handles of the box of vertices 1 and 2, numbered 1 bottom, 2 right, 3 top, 4 left.
struct SideHandles {
    // Slot 0 is filler, so the handle number is the index.
    float x[5];
    float y[5];
};
SideHandles sidesOf(const drawings& d)
{
    const Bounds b = vertex_Box(d);
    const float cx = (b.xmin + b.xmax) / 2.0f, cy = (b.ymin + b.ymax) / 2.0f;
    // y grows downward, so the bottom is ymax. A box from (0,0) to (10,4) has handles (5,4),
    // (10,2), (5,0) and (0,2).
    return {{0, cx, b.xmax, cx, b.xmin}, {0, b.ymax, cy, b.ymin, cy}};
}

// A side of an ellipse's box shorter than the least size grows about the centre.
void atLeast(float& a, float& b)
{
    if (std::fabs(b - a) >= kMinHandleSize)
        return;
    const float mid = (a + b) / 2.0f;
    const float half = kMinHandleSize / 2.0f;
    // The order of a and b is kept, so vertices 1 and 2 do not change sides.
    const bool ascending = a <= b;
    a = ascending ? mid - half : mid + half;
    b = ascending ? mid + half : mid - half;
}

void dragEllipse(drawings& d, int h, float X, float Y, float& x1, float& y1, float& x2, float& y2)
{
    // Vertex 1 holds left and bottom, vertex 2 right and top. The opposite side moves by the same
    // amount the other way, which keeps the centre: y1 = 10, y2 = 0 dragged to 12 gives y2 = -2,
    // centre still 5.
    float delta = 0.0f;
    switch (h) {
    case 1: delta = Y - y1; y1 = Y; y2 -= delta; break;
    case 3: delta = Y - y2; y2 = Y; y1 -= delta; break;
    case 2: delta = X - x2; x2 = X; x1 -= delta; break;
    case 4: delta = X - x1; x1 = X; x2 -= delta; break;
    default: return;
    }
    // A box of no width would make the aspect a division by 0.
    atLeast(x1, x2);
    atLeast(y1, y2);
    const float w = std::fabs(x2 - x1);
    const float hgt = std::fabs(y2 - y1);
    // radius is half the longer side and width holds height over width: a box 20 wide and 10 high
    // gives 10 and 0.5.
    d.radius = std::max(w, hgt) / 2.0f;
    d.width = hgt / w;
}

void dragCircle(drawings& d, int h, float X, float Y, float& x1, float& y1, float& x2, float& y2)
{
    // One delta moves all four sides, so the box stays square. Bottom and right grow with a
    // positive delta, top and left with a negative one: left from -10 to -13 gives delta -3 and a
    // radius of 13 instead of 10.
    float delta = 0.0f;
    switch (h) {
    case 1: delta = Y - y1; y1 = Y; y2 -= delta; x1 -= delta; x2 += delta; d.radius += delta; break;
    case 3: delta = Y - y2; y2 = Y; y1 -= delta; x1 += delta; x2 -= delta; d.radius -= delta; break;
    case 2: delta = X - x2; x2 = X; x1 -= delta; y1 += delta; y2 -= delta; d.radius += delta; break;
    case 4: delta = X - x1; x1 = X; x2 -= delta; y1 -= delta; y2 += delta; d.radius -= delta; break;
    default: return;
    }
    // Also catches a radius that went negative.
    if (d.radius >= kMinHandleSize)
        return;
    // Dragged past the centre: the least circle about the centre, which stays.
    d.radius = kMinHandleSize;
    x1 = d.current_X - d.radius;
    y1 = d.current_Y + d.radius;
    x2 = d.current_X + d.radius;
    y2 = d.current_Y - d.radius;
}

void dragSide(int h, float X, float Y, float& x1, float& y1, float& x2, float& y2)
{
    // The side is chosen by value, not by vertex number, because the two vertices may lie on
    // either diagonal.
    switch (h) {
    case 1: (y1 > y2 ? y1 : y2) = Y; break;  // the larger y, y2 when equal
    case 3: (y1 < y2 ? y1 : y2) = Y; break;
    case 2: (x1 > x2 ? x1 : x2) = X; break;
    case 4: (x1 < x2 ? x1 : x2) = X; break;
    default: break;
    }
}

}  // namespace

void draw_Handle(float x, float y, float size, int32_t colour)
{
    canvas::Canvas& c = R_Layout::Picture1();
    // The width is not set back afterwards.
    c.drawWidth = 2;
    c.line(x - size / 2.0f, y + size / 2.0f, x + size / 2.0f, y - size / 2.0f, colour, canvas::LineForm::Box);
}

void pick_lineVertex(float X, float Y, float radius, int& vertex)
{
    using namespace R_Layout;
    vertex = 0;
    if (editBlocked())
        return;
    const drawings* d = item(pick_DrawID);
    if (!d || d->typeID != DrawKind::Polyline)
        return;
    // Vertices are tried from 1 upward and the first within the radius wins, even if a later one
    // is nearer.
    const int n = std::min(d->num_point, drawings::kMaxPoints);
    const bool arcTool = edit_ToolState[EditMode::Arc] == 1;
    float x = 0, y = 0;
    for (int v = 1; v <= n; ++v) {
        d->get_pipePoint(v, x, y);
        if (std::hypot(X - x, Y - y) > radius)
            continue;
        // An end vertex has just one leg, so no arc fits; vertex stays 0 and the search ends here.
        if (arcTool && (v == 1 || v == n)) {
            desktop().msgBox(QStringLiteral("圆弧过渡：请选择中间顶点！"));
            return;
        }
        vertex = v;
        markAt(x, y, kPickedSize, kRed);
        break;
    }
    if (vertex == 0 || !arcTool)
        return;
    // Must come before cacu_cornerArc, which copies it into the arc record.
    path_VertexID = vertex;
    float ax = 0, ay = 0, cx = 0, cy = 0;
    d->get_pipePoint(vertex - 1, ax, ay);
    d->get_pipePoint(vertex + 1, cx, cy);
    CornerArc arc;
    // x and y still hold the picked vertex, as the loop stopped there. Without an arc the vertex
    // stays picked, with no preview.
    if (cacu_cornerArc({ax, ay}, {x, y}, {cx, cy}, arc) == 0)
        return;
    const double r = zoom_X * std::hypot(arc.centre.x - arc.q1.x, arc.centre.y - arc.q1.y);
    Picture1().circle(arc.centre.x * zoom_X, arc.centre.y * zoom_Y, r, kMagenta, arc.arcSmall, arc.arcBig);
    markAt(arc.q1.x, arc.q1.y, kArcSize, kMagenta);
    markAt(arc.q3.x, arc.q3.y, kArcSize, kMagenta);
    markAt(arc.centre.x, arc.centre.y, kArcSize, kMagenta);
}

// Tests the middles of the sides, not the corners; handle stays 0 when none is within the radius.
void pick_boxCorner(float X, float Y, float radius, int& handle)
{
    handle = 0;
    if (editBlocked())
        return;
    const drawings* d = item(pick_DrawID);
    if (!d)
        return;
    const SideHandles s = sidesOf(*d);
    for (int h = 1; h <= 4; ++h)
        if (std::hypot(X - s.x[h], Y - s.y[h]) <= radius) {
            handle = h;
            markAt(s.x[h], s.y[h], kPickedSize, kRed);
            return;
        }
}

void drag_Handle(int handle, float X, float Y)
{
    if (editBlocked())
        return;
    drawings* d = item(pick_DrawID);
    if (!d || handle < 1 || handle > 4)
        return;
    // The helpers change these copies, which go back to the item together; radius and width are
    // written to the item directly.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    d->get_pipePoint(1, x1, y1);
    d->get_pipePoint(2, x2, y2);
    if (d->typeID == DrawKind::Ellipse)
        dragEllipse(*d, handle, X, Y, x1, y1, x2, y2);
    else if (d->typeID == DrawKind::Circle)
        dragCircle(*d, handle, X, Y, x1, y1, x2, y2);
    else
        dragSide(handle, X, Y, x1, y1, x2, y2);
    d->set_pipePoint(1, x1, y1);
    d->set_pipePoint(2, x2, y2);
}

float cacu_polyLength()
{
    using R_Layout::draw_Vertices;
    // Adds up the segments that run along an axis, within 0.01: (0,0), (30,0), (30,40) gives 70.
    // Fewer than two vertices give 0.
    double sum = 0.0;
    const int n = std::min(R_Layout::draw_VertexCount, R_Layout::kMaxVertices);
    for (int i = 1; i < n; ++i) {
        const double dx = double(draw_Vertices[i].x) - draw_Vertices[i + 1].x;
        const double dy = double(draw_Vertices[i].y) - draw_Vertices[i + 1].y;
        if (std::fabs(dx) < 0.01)
            sum += std::fabs(dy);
        else if (std::fabs(dy) < 0.01)
            sum += std::fabs(dx);
    }
    return float(sum);
}

}  // namespace kova::Model_drawings
