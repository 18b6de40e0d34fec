#include "drawing/HitTest.h"

#include "engine/model/Drawings.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Shapes.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_drawings {

namespace {

constexpr float kAxis = 0.01f;

bool between(float v, float p, float q)
{
    return in_Range(v, std::min(p, q), std::max(p, q));
}

// Near the outline of a box: an edge within the pick box, the point along it.
bool edgeHit(const Bounds& b, const PickBox& p)
{
    return (in_Range(b.ymin, p.y1, p.y2) && in_Range(p.x, b.xmin, b.xmax))
           || (in_Range(b.ymax, p.y1, p.y2) && in_Range(p.x, b.xmin, b.xmax))
           || (in_Range(b.xmin, p.x1, p.x2) && in_Range(p.y, b.ymin, b.ymax))
           || (in_Range(b.xmax, p.x1, p.x2) && in_Range(p.y, b.ymin, b.ymax));
}

bool itemHit(int index, const drawings& d, const PickBox& p, float w)
{
    using namespace R_Layout;
    const int kind = d.typeID;
    if (kind == DrawKind::Pipe || kind == 2)
        return chain_Hit(index, p, false);
    if (kind == DrawKind::Polyline)
        return chain_Hit(index, p, true);
    if (DrawKind::isTwoPoint(kind)) {
        const Bounds b = vertex_Box(d);
        if (edgeHit(b, p))
            return true;
        int hit = 0;
        if (kind == DrawKind::RoundRect)
            hit_roundRect(b.xmin, b.ymin, b.xmax, b.ymax, corner_Divisor(d.width), p.x, p.y, pick_Radius, hit);
        else if (kind == DrawKind::Cylinder)
            hit_Cylinder(b.xmin, b.ymin, b.xmax, b.ymax, d.width, p.x, p.y, pick_Radius, hit);
        else if (kind == DrawKind::Cube)
            hit_Cube(b.xmin, b.ymin, b.xmax, b.ymax, d.width, d.Length, p.x, p.y, pick_Radius, hit);
        return hit == 1;
    }
    if (DrawKind::isPlaced(kind)) {
        const Bounds b = placed_Box(d);
        return (in_Range(p.x, b.xmin, b.xmax) && in_Range(p.y, b.ymin, b.ymax)) || edgeHit(b, p);
    }
    if (DrawKind::isRound(kind))
        return std::hypot(p.x - d.current_X, p.y - d.current_Y) <= d.radius + w;
    return false;  // the background picture, the workbook path
}

}  // namespace

Bounds vertex_Box(const drawings& d)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    d.get_pipePoint(1, x1, y1);
    d.get_pipePoint(2, x2, y2);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Bounds placed_Box(const drawings& d)
{
    return {d.current_X, d.current_Y, d.current_X + float(d.icon_width), d.current_Y + float(d.icon_height)};
}

PickBox pick_Box(float x, float y, float w, float h)
{
    return {x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f, x, y};
}

int is_inSegBox(float x1, float y1, float x2, float y2, float px, float py)
{
    return between(px, x1, x2) && between(py, y1, y2) ? 1 : 0;
}

bool segment_Hit(float x1, float y1, float x2, float y2, const PickBox& p, bool slanted)
{
    if (std::fabs(x1 - x2) < kAxis)
        return in_Range(x1, p.x1, p.x2) && between(p.y, y1, y2);
    if (std::fabs(y1 - y2) < kAxis)
        return in_Range(y1, p.y1, p.y2) && between(p.x, x1, x2);
    if (!slanted)
        return false;
    const float k = (y2 - y1) / (x2 - x1);
    const float yL = y1 + (p.x1 - x1) * k;
    if (in_Range(yL, p.y1, p.y2) && is_inSegBox(x1, y1, x2, y2, p.x1, yL))
        return true;
    const float yR = y1 + (p.x2 - x1) * k;
    if (in_Range(yR, p.y1, p.y2) && is_inSegBox(x1, y1, x2, y2, p.x2, yR))
        return true;
    const float xB = x1 + (p.y2 - y1) / k;
    if (in_Range(xB, p.x1, p.x2) && is_inSegBox(x1, y1, x2, y2, xB, p.y2))
        return true;
    const float xT = x1 + (p.y1 - y1) / k;
    if (in_Range(xT, p.x1, p.x2) && is_inSegBox(x1, y1, x2, y2, xT, p.y1))
        return true;
    return in_Range(std::min(x1, x2), p.x1, p.x2) && in_Range(std::max(x1, x2), p.x1, p.x2)
           && in_Range(std::min(y1, y2), p.y1, p.y2) && in_Range(std::max(y1, y2), p.y1, p.y2);
}

bool chain_Hit(int index, const PickBox& box, bool slanted)
{
    const drawings* d = item(index);
    if (!d)
        return false;
    const int n = std::min(d->num_point, drawings::kMaxPoints);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int k = 1; k < n; ++k) {
        d->get_pipePoint(k, x1, y1);
        d->get_pipePoint(k + 1, x2, y2);
        if (segment_Hit(x1, y1, x2, y2, box, slanted))
            return true;
    }
    return false;
}

void hit_Test(float X, float Y, float W, float H, int& index)
{
    index = 0;
    if (R_Layout::layout_ToolID > 0 || Model_base::place_ModeID > 0)
        return;
    const PickBox box = pick_Box(X, Y, W, H);
    for (int i : used_Slots()) {
        const drawings* d = item(i);
        if (draw_Visible[i] != 0 && d && itemHit(i, *d, box, W)) {
            index = i;
            break;
        }
    }
    if (index == 0)
        return;
    const drawings& d = *item(index);
    d.dis_Selected();
    d.get_LayoutCXY();
    pick_DrawID = index;
    add_SelDraw(index);
}

void hit_roundRect(float xmin, float ymin, float xmax, float ymax, int divisor, float X, float Y, float T, int& hit)
{
    hit = 0;
    const float r = std::min(xmax - xmin, ymax - ymin) / corner_Divisor(float(divisor));
    const float centres[4][2] = {{xmin + r, ymin + r}, {xmax - r, ymin + r}, {xmin + r, ymax - r}, {xmax - r, ymax - r}};
    for (const auto& c : centres)
        if (std::fabs(std::hypot(X - c[0], Y - c[1]) - r) <= T) {
            hit = 1;
            return;
        }
}

void hit_Cylinder(float xmin, float ymin, float xmax, float ymax, float /*aspect*/, float X, float Y, float T,
                  int& hit)
{
    const float r = (xmax - xmin) / 2.0f;
    const float cx = (xmin + xmax) / 2.0f;
    hit = std::hypot(X - cx, Y - ymax) <= r + T || std::hypot(X - cx, Y - ymin) <= r + T ? 1 : 0;
}

void hit_Cube(float xmin, float ymin, float xmax, float ymax, float depthDivisor, float slant, float X, float Y, float T,
              int& hit)
{
    hit = 0;
    const float d = (ymax - ymin) / depth_Divisor(depthDivisor);
    const float s = d * slant;
    const float pts[7][2] = {{xmin, ymin},         {xmin + s, ymin - d}, {xmax + s, ymin - d}, {xmax, ymin},
                             {xmax, ymax},         {xmax + s, ymax - d}, {xmax + s, ymin - d}};
    const PickBox square{X - T, Y - T, X + T, Y + T, X, Y};
    for (int k = 0; k < 6; ++k)
        if (segment_Hit(pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1], square, true)) {
            hit = 1;
            return;
        }
}

}  // namespace kova::Model_drawings
