// The band of a path, conveyor or track group: a polyline of the group's hidden path buffer,
// entered vertex by vertex (free, or snapped to an axis with Shift) and ended by the right button.
#include "drawing/DrawItem.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/Drawings.h"
#include "persistence/ModelCommands.h"
#include "platform/canvas/Canvas.h"
#include "shell/LayoutBranches.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

namespace kova::R_Layout {

namespace {

enum class BandKind { Path, Conveyor, Track, Other };

// The kind comes from the parent group of the node under edit, not from the node itself. Without a
// node or a parent it is Other, for which nothing is painted.
BandKind bandKind()
{
    const model* node = edited();
    const model* group = node ? node->parent : nullptr;
    if (!group)
        return BandKind::Other;
    const QString& kind = group->initial_ValueS;
    if (kind == QLatin1String("Path"))
        return BandKind::Path;
    if (kind == QLatin1String("Conveyor"))
        return BandKind::Conveyor;
    if (kind == QLatin1String("Track"))
        return BandKind::Track;
    return BandKind::Other;
}

// Takes canvas units. A path is a plain line in the canvas's current width and style, so callers
// set those first; conveyors and tracks pass their own widths and colours.
void paintSegment(BandKind kind, float x1, float y1, float x2, float y2)
{
    using namespace Model_base;
    switch (kind) {
    case BandKind::Path: canvas().line(x1, y1, x2, y2, txt_Color); break;
    case BandKind::Conveyor:
        draw_Conveyor(x1, y1, x2, y2, float(dis_ConvW), float(dis_ConvInnerW), dis_ConvOuterColor, dis_ConvInnerColor);
        break;
    case BandKind::Track:
        draw_Track(x1, y1, x2, y2, float(dis_TrackW), float(dis_TrackInnerW), dis_TrackSpace, dis_TrackOuterColor,
                   dis_TrackInnerColor);
        break;
    case BandKind::Other: break;
    }
}

void paintFixed(BandKind kind)
{
    // Vertices are stored from index 1, so 3 vertices give the segments 1-2 and 2-3, and fewer
    // than 2 give none.
    for (int k = 1; k < draw_VertexCount; ++k) {
        const Point a = draw_Vertices[size_t(k)], b = draw_Vertices[size_t(k + 1)];
        paintSegment(kind, a.x, a.y, b.x, b.y);
    }
}

// The point a Shift state gives: free with none, snapped with Shift, none with any other key.
bool bandPoint(int shift, float x, float y, float& px, float& py)
{
    px = x;
    py = y;
    // The state is compared as a whole, so Shift together with Ctrl counts as another key and
    // gives no point.
    if (shift == KeyMask::None)
        return true;
    if (shift == KeyMask::Shift) {
        snap_Point(x, y, px, py);
        return true;
    }
    return false;
}

// The band's look is copied into the item, so later changes to the settings leave these fields
// alone. The item has no colour fields of its own for bands: icon_width holds the outer colour and
// icon_height the inner one, and for a track radius holds the tie spacing.
void setBandFields(drawings& d, BandKind kind)
{
    using namespace Model_base;
    d.num_point = draw_VertexCount;
    d.color = txt_Color;
    d.line_Width = dis_LineWidth;
    if (kind == BandKind::Track) {
        d.outer_W = dis_TrackW;
        d.inner_W = dis_TrackInnerW;
        d.icon_width = dis_TrackOuterColor;
        d.icon_height = dis_TrackInnerColor;
        d.radius = dis_TrackSpace;
    } else if (kind != BandKind::Other) {
        d.outer_W = dis_ConvW;
        d.inner_W = dis_ConvInnerW;
        d.icon_width = dis_ConvOuterColor;
        d.icon_height = dis_ConvInnerColor;
    }
}

}  // namespace

bool band_Press(int button, int shift, float x, float y)
{
    if (button != MouseButton::Left)
        return true;
    EditForm& f = edit_Form();
    // The first vertex is taken as pressed whatever keys are held, since snapping needs an earlier
    // fixed point to measure from.
    if (draw_VertexCount == 0) {
        add_Vertex(x, y);
        f.band_On = 1;
        return true;
    }
    float px = 0, py = 0;
    // The room is asked for only once the keys give a point, so a press with another key never
    // brings up the message about a full figure.
    if (bandPoint(shift, x, y, px, py) && vertex_Room())
        add_Vertex(px, py);
    f.band_On = 1;
    return false;
}

// Clears the transient layer on each move, so the fixed segments have to be painted again together
// with the one that follows the pointer. Nothing here is persistent until band_Complete.
bool band_Preview(int shift, float x, float y)
{
    transient();
    if (draw_VertexCount == 0)
        prompt(QStringLiteral("拾取路径顶点"), x, y);
    if (edit_Form().band_On == 0 || draw_VertexCount == 0)
        return false;
    canvas::Canvas& c = canvas();
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle::Solid;
    const BandKind kind = bandKind();
    float px = 0, py = 0;
    if (bandPoint(shift, x, y, px, py)) {
        // With indices starting at 1, the count is also the index of the last fixed vertex.
        const Point last = draw_Vertices[size_t(draw_VertexCount)];
        paintSegment(kind, last.x, last.y, px, py);
    }
    paintFixed(kind);
    return true;
}

void band_Complete(int shift, float x, float y)
{
    EditForm& f = edit_Form();
    // Cleared before any early return, so the preview stops even when no band is made.
    f.band_On = 0;
    // A release before any vertex makes no band.
    if (draw_VertexCount == 0)
        return;
    float px = 0, py = 0;
    // The closing point is dropped without a message when the item is already full, unlike in
    // band_Press, where vertex_Room tells the user.
    if (bandPoint(shift, x, y, px, py) && draw_VertexCount < drawings::kMaxPoints)
        add_Vertex(px, py);
    canvas::Canvas& c = canvas();
    persistent();
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle::Solid;
    const BandKind kind = bandKind();
    paintFixed(kind);
    model* node = edited();
    int item = 0, label = 0;
    // The item and label are made or reused here; if that fails, the vertices entered are not
    // stored in any item.
    if (!node || !item_AndLabel(*node, DrawKind::Polyline, item, label)) {
        clear_Figure();
        return;
    }
    drawings& d = *Model_drawings::item(item);
    setBandFields(d, kind);
    Model_drawings::draw_Visible[size_t(item)] = 1;
    const Point first = draw_Vertices[1];
    const QString text = label_Text(*node);
    const double w = label_Width(text);
    // The label ends pick_Radius + 100 canvas units left of the first vertex. With the vertex at x
    // 3000, a text 600 wide and a pick radius of 100, it starts at 2200, which is stored as 1100
    // at zoom 2.
    place_NameLabel(label, text, float((first.x - (w + pick_Radius) - 100.0) / zoom_X),
                    float((first.y + 100.0) / zoom_Y));
    // The buffer is in canvas units and the item in layout units, so dividing by the zoom keeps
    // the band in place when the zoom changes later.
    for (int k = 1; k <= draw_VertexCount; ++k)
        d.set_pipePoint(k, float(draw_Vertices[size_t(k)].x / zoom_X), float(draw_Vertices[size_t(k)].y / zoom_Y));
    // The length is set only after all points have been stored, and the band is drawn after that.
    d.set_Length();
    if (kind == BandKind::Conveyor)
        Model_drawings::draw_conveyorBand(item);
    else if (kind == BandKind::Track)
        Model_drawings::draw_trackBand(item);
    complete_Figure(DrawTool::Band);
}

}  // namespace kova::R_Layout
