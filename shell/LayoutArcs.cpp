// The canvas side of an arc transition: the picked corner of a polyline moved with Ctrl, the
// arc's centre chosen with Shift along the corner's bisector, and the confirming press that draws
// the arc of the record. Saving it into the polyline is the edit bar's.
#include "drawing/DrawItem.h"
#include "drawing/Geometry.h"
#include "drawing/Handles.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/model/Drawings.h"
#include "platform/canvas/Canvas.h"
#include "shell/LayoutBranches.h"
#include "shell/LayoutEdit.h"

#include <cmath>

namespace kova::R_Layout {

namespace {

using Model_drawings::CornerArc;
using Model_drawings::PointF;

// Handle sizes are passed to draw_Handle as they are, while handle positions are multiplied by the
// zoom.
constexpr float kHandle = 100.0f;
constexpr float kPickedHandle = 130.0f;

struct Corner {
    PointF before, at, after;
};
// Points are numbered from 1 and both neighbours are read, so k must lie strictly between the
// first and last point: 2 to 4 in a polyline of 5. The callers check this first.
Corner cornerOf(const drawings& d, int k)
{
    Corner c;
    float x = 0, y = 0;
    d.get_pipePoint(k - 1, x, y);
    c.before = {x, y};
    d.get_pipePoint(k, x, y);
    c.at = {x, y};
    d.get_pipePoint(k + 1, x, y);
    c.after = {x, y};
    return c;
}

void handleAt(PointF p, float size, int32_t colour)
{
    Model_drawings::draw_Handle(float(p.x * zoom_X), float(p.y * zoom_Y), size, colour);
}

// The arc on the canvas with handles at its tangent points and its centre.
void drawArc(const CornerArc& arc, int32_t colour)
{
    // The radius is the distance from the centre to a tangent point in layout units, scaled by
    // zoom_X alone. A centre 300 and 400 away from q1 gives 500, drawn as 1000 at zoom 2.
    const double r = std::hypot(arc.centre.x - arc.q1.x, arc.centre.y - arc.q1.y) * zoom_X;
    canvas().circle(arc.centre.x * zoom_X, arc.centre.y * zoom_Y, r, colour, arc.arcSmall, arc.arcBig);
    handleAt(arc.q1, kHandle, EditColour::Selected);
    handleAt(arc.q3, kHandle, EditColour::Selected);
    handleAt(arc.centre, kHandle, EditColour::Selected);
}

}  // namespace

// Moves the point in the item's own record, not in a copy. The item is erased while it still holds
// the old point, then changed and redrawn.
void arc_CornerDrag(float x, float y)
{
    const int i = Model_drawings::pick_DrawID;
    drawings* d = Model_drawings::item(i);
    Model_drawings::paint_Erase(i);
    transient();
    edit_Form().vertex_Moved = 1;
    d->set_pipePoint(path_VertexID, float(x / zoom_X), float(y / zoom_Y));
    Model_drawings::redraw_Item(i, txt_Color);
    const int n = d->num_point;
    // An end point has just one neighbour and so no corner to round. It has already been moved and
    // redrawn here.
    if (path_VertexID <= 1 || path_VertexID >= n)
        return;
    const Corner c = cornerOf(*d, path_VertexID);
    CornerArc arc;
    if (Model_drawings::cacu_cornerArc(c.before, c.at, c.after, arc) == 1)
        drawArc(arc, 0);
}

// Leaves the polyline's points unchanged. The pointer is projected onto the segment from the
// corner to the centre of the largest arc that fits, and the foot of that projection becomes the
// centre of the previewed arc.
void arc_RadiusDrag(float x, float y)
{
    const int i = Model_drawings::pick_DrawID;
    const drawings* d = Model_drawings::item(i);
    transient();
    edit_Form().vertex_Moved = 1;
    if (path_VertexID <= 1 || path_VertexID >= d->num_point)
        return;
    const Corner c = cornerOf(*d, path_VertexID);
    CornerArc largest;
    const int ok = Model_drawings::cacu_cornerArc(c.before, c.at, c.after, largest);
    d->dis_Selected();
    Model_drawings::redraw_Item(i, EditColour::Selected);
    // Tested after the redraw, so the polyline is shown selected even when no arc fits the corner.
    if (ok == 0)
        return;
    canvas::Canvas& cv = canvas();
    const double r = std::hypot(largest.centre.x - largest.q1.x, largest.centre.y - largest.q1.y) * zoom_X;
    // The largest arc is drawn in the back colour, which blanks it before the chosen arc is drawn.
    cv.circle(largest.centre.x * zoom_X, largest.centre.y * zoom_Y, r, cv.backColor(), largest.arcSmall, largest.arcBig);
    PointF foot;
    if (Model_drawings::snap_toSegment(c.at, largest.centre, {x / zoom_X, y / zoom_Y}, foot) == 0)
        return;
    handleAt(foot, kPickedHandle, EditColour::Handle);
    CornerArc arc;
    Model_drawings::cacu_arcTangents(c.before, c.at, c.after, foot, arc);
    // The tangent points were computed for this foot, so its distance to q1 is the radius of the
    // arc.
    const double rf = std::hypot(foot.x - arc.q1.x, foot.y - arc.q1.y) * zoom_X;
    cv.circle(foot.x * zoom_X, foot.y * zoom_Y, rf, EditColour::Selected, arc.arcSmall, arc.arcBig);
}

// Switches to persistent drawing before the redraw, then ends the corner drag by clearing its flag
// and vertex number. The false result lets the press handler go on to its later branches.
bool commit_ArcPreview()
{
    persistent();
    Model_drawings::redraw_Layout();
    picked()->dis_Selected();
    edit_Form().vertex_Moved = 0;
    path_VertexID = 0;
    // The arc record is in layout units, and a radius of 0 means there is no arc to draw.
    if (VertexArc_radius > 0.0f)
        canvas().circle(VertexArc_CX * zoom_X, VertexArc_CY * zoom_Y, VertexArc_radius * zoom_X, txt_Color,
                        VertexArc_arc_Small, VertexArc_arc_Big);
    return false;
}

}  // namespace kova::R_Layout
