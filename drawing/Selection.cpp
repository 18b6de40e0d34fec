/*
 * Draws the selected look of layout items, finds the items inside a rectangle and shows guide
 * lines. The look is painted straight onto the canvas, and repeating the same strokes in the back
 * colour removes it, so both directions share drawLook. select_InRect tests each visible item by
 * the geometry of its kind; a hit joins the selection list in graphic edit mode, and otherwise
 * goes to markInTree, which moves the tree's choice and the node under edit. Guide lines for a
 * node first look up the item that stands for it.
 */
#include "drawing/Selection.h"

#include "drawing/DrawItem.h"
#include "drawing/NodeDisplay.h"
#include "engine/model/Drawings.h"
#include "engine/handling/Palette.h"
#include "drawing/Handles.h"
#include "drawing/HitTest.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "drawing/Shapes.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kova {

using canvas::Canvas;
using canvas::DrawStyle;
using canvas::FillStyle;
using canvas::LineForm;

namespace {

constexpr int32_t kMagenta = canvas::rgb(255, 0, 255);
constexpr int32_t kGreen = canvas::rgb(0, 255, 0);
// These sizes are in canvas units and are not multiplied by the zoom here, unlike the item
// dimensions.
constexpr float kVertexHandle = 80.0f;
constexpr float kFrameHandle = 100.0f;
constexpr float kArrowHalfBase = 70.0f;
constexpr float kRoundMargin = 50.0f;

bool framed(int kind)
{
    // Works on numeric ranges of the kind constants, so renumbering a kind or inserting one can
    // change which items get a frame.
    return (kind >= 2 && kind <= DrawKind::Processor) || (kind >= DrawKind::ChartFrame && kind <= DrawKind::Cube);
}

// For a box of vertices, x1 and y1 are the smallest coordinates and x2 and y2 the largest.
struct Frame {
    double x1, y1, x2, y2;
};

// The frame of the selected look, canvas units: a picture's box, else the box of the vertices.
Frame frameOf(const drawings& d)
{
    using namespace R_Layout;
    const QPointF p = Model_drawings::canvas_Point(d);
    // An icon's point is one corner of its box and its size is stored unzoomed, so only the size
    // is scaled here.
    if (d.typeID == DrawKind::Icon)
        return {p.x(), p.y(), p.x() + d.icon_width * zoom_X, p.y() + d.icon_height * zoom_Y};
    // Vertices count from 1. The box starts as the first vertex and grows with each further one:
    // (10, 40) and (30, 20) give 10, 20, 30, 40. The cap keeps the loop within the vertices an
    // item can hold.
    const QPointF v1 = Model_drawings::canvas_Vertex(d, 1);
    Frame f{v1.x(), v1.y(), v1.x(), v1.y()};
    for (int k = 2; k <= std::min(d.num_point, drawings::kMaxPoints); ++k) {
        const QPointF v = Model_drawings::canvas_Vertex(d, k);
        f = {std::min(f.x1, v.x()), std::min(f.y1, v.y()), std::max(f.x2, v.x()), std::max(f.y2, v.y())};
    }
    return f;
}

// The marks of the selected look in a frame colour and a handle colour (both the back colour to
// remove them).
void drawLook(const drawings& d, int32_t frameColour, int32_t handleColour)
{
    using namespace R_Layout;
    Canvas& c = R_Layout::Picture1();
    const QPointF p = Model_drawings::canvas_Point(d);
    c.fillStyle = FillStyle::Transparent;
    const int kind = d.typeID;
    if (kind == DrawKind::Polyline) {
        c.drawWidth = 1;
        c.drawStyle = DrawStyle::DashDot;
        // n vertices have n - 1 segments, so the last vertex gets a handle but no arrow.
        const int n = std::min(d.num_point, drawings::kMaxPoints);
        for (int j = 1; j <= n; ++j) {
            const QPointF v = Model_drawings::canvas_Vertex(d, j);
            Model_drawings::draw_Handle(float(v.x()), float(v.y()), kVertexHandle, handleColour);
            if (j < n) {
                const QPointF w = Model_drawings::canvas_Vertex(d, j + 1);
                Model_drawings::draw_segArrow(float(v.x()), float(v.y()), float(w.x()), float(w.y()), kArrowHalfBase,
                                              frameColour);
            }
        }
        return;
    }
    if (framed(kind)) {
        const Frame f = frameOf(d);
        c.drawWidth = 1;
        c.drawStyle = DrawStyle::DashDot;
        c.line(f.x1, f.y1, f.x2, f.y2, frameColour, LineForm::Box);
        const float x1 = float(f.x1), y1 = float(f.y1), x2 = float(f.x2), y2 = float(f.y2);
        // The shape's own outline is traced as well as its box. The final 0 means draw only; any
        // other value would add a new item to the node under edit.
        if (kind == DrawKind::RoundRect)
            Model_drawings::draw_roundRect(x1, y1, x2, y2, Model_drawings::corner_Divisor(d.width), frameColour, 0);
        else if (kind == DrawKind::Cylinder)
            Model_drawings::draw_Cylinder(x1, y1, x2, y2, d.width, frameColour, 0);
        else if (kind == DrawKind::Cube)
            Model_drawings::draw_Cube(x1, y1, x2, y2, d.width, d.Length, frameColour, 0);
        // Handles sit at the middle of each side. A frame from (100, 50) to (300, 150) has its
        // centre at (200, 100) and its handles at (200, 150), (300, 100), (200, 50) and (100,
        // 100).
        const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
        Model_drawings::draw_Handle(cx, y2, kFrameHandle, handleColour);  // bottom
        Model_drawings::draw_Handle(x2, cy, kFrameHandle, handleColour);  // right
        Model_drawings::draw_Handle(cx, y1, kFrameHandle, handleColour);  // top
        Model_drawings::draw_Handle(x1, cy, kFrameHandle, handleColour);  // left
        c.drawStyle = DrawStyle::Solid;
    }
    if (kind == DrawKind::Text || kind == DrawKind::Label) {
        c.drawWidth = 1;
        c.drawStyle = DrawStyle::DashDot;
        // The text is printed over itself in the frame colour, so font and position must match the
        // item's own. Removing the look prints it in the back colour, and the text shows again
        // only once the item is redrawn.
        Model_drawings::set_CanvasFont(c, d.Font_Name, d.Font_Size, d.Font_Bold);
        c.foreColor = frameColour;
        c.currentX = p.x();
        c.currentY = p.y();
        c.print(d.str);
        c.drawStyle = DrawStyle::Dot;
        c.line(p.x(), p.y(), p.x() + d.icon_width * zoom_X, p.y() + d.icon_height * zoom_Y, handleColour, LineForm::Box);
    } else if (kind == DrawKind::Circle || kind == DrawKind::Pie || kind == DrawKind::Ellipse) {
        c.drawWidth = 1;
        c.drawStyle = DrawStyle::Dot;
        // An ellipse keeps its aspect in width; circles and pies use 1. The margin is added after
        // zooming: a radius of 200 at zoom 1.5 gives a ring of 350.
        const double aspect = kind == DrawKind::Ellipse ? d.width : 1.0;
        c.circle(p.x(), p.y(), d.radius * zoom_X + kRoundMargin, frameColour, {}, {}, aspect);
        c.drawStyle = DrawStyle::Solid;
    }
}

}  // namespace

void drawings::dis_Selected() const
{
    drawLook(*this, kMagenta, kGreen);
}

void drawings::dis_unSelected() const
{
    // Read at each call, so the removal follows the canvas's present back colour.
    const int32_t back = R_Layout::Picture1().backColor();
    drawLook(*this, back, back);
}

namespace Model_drawings {

namespace {

// One corner of the box within the rectangle, tried in the order of the rubber band.
bool cornerInside(const Bounds& b, const PickBox& r)
{
    // Only corners count. A box from 0 to 100 both ways is not taken by a rectangle from 40 to 60
    // in its middle, as no corner lies inside.
    const float corners[4][2] = {{b.xmin, b.ymin}, {b.xmax, b.ymax}, {b.xmax, b.ymin}, {b.xmin, b.ymax}};
    for (const auto& k : corners)
        if (in_Range(k[0], r.x1, r.x2) && in_Range(k[1], r.y1, r.y2))
            return true;
    return false;
}

bool inRect(int index, const drawings& d, const PickBox& r)
{
    // Pipes and polylines are tested along their chain of points, two-point and placed items by
    // the corners of their box. Kinds in none of the groups are never taken.
    const int kind = d.typeID;
    if (kind == DrawKind::Pipe || kind == 2)
        return chain_Hit(index, r, false);
    if (kind == DrawKind::Polyline)
        return chain_Hit(index, r, true);
    if (DrawKind::isTwoPoint(kind))
        return cornerInside(vertex_Box(d), r);
    if (DrawKind::isPlaced(kind))
        return cornerInside(placed_Box(d), r);
    // A round item is taken by its centre alone: one centred at (200, 200) with radius 50 is
    // missed by a rectangle that starts at x 210, even though it crosses the outline.
    if (DrawKind::isRound(kind))
        return in_Range(d.current_X, r.x1, r.x2) && in_Range(d.current_Y, r.y1, r.y2);
    return false;
}

// The tree entry an item stands for: its composite group's, or its own node's.
QString treeName(const drawings& d, const model* node)
{
    // An item inside a composite stands for the whole group, so the parent's name is used. "Track"
    // counts only under a module, while the other three are accepted on the text alone. Without a
    // node or such a parent, the item's own node name is used.
    const model* parent = node ? node->parent : nullptr;
    if (parent) {
        const QString& kind = parent->initial_ValueS;
        if ((kind == QLatin1String("Track") && parent->type_ID == NodeKind::Module) || kind == QLatin1String("Path")
            || kind == QLatin1String("Labor") || kind == QLatin1String("Conveyor"))
            return parent->fullName();
    }
    return d.model_Name;
}

// Outside graphic edit mode: the item's tree entry is checked and chosen, its node is the node
// under edit, the entry's subtree is shown selected.
void markInTree(const drawings& d, const ModelPtr& node)
{
    const ModelPtr named = Model_base::node_ByFullName(treeName(d, node.get()));
    const int entry = named ? Model_base::get_treeIndex(*named) : 0;
    // An entry of 0 means the node has no place in the tree, and nothing is changed then, not even
    // the node under edit.
    if (entry == 0)
        return;
    controls::TreeView& tree = Model_base::model_tree();
    // Nothing here unchecks other entries, so a rectangle over several items leaves each of their
    // entries checked, while the choice ends on the last one.
    tree.setChecked(entry, true);
    tree.setSelected(entry);
    tree.ensureVisible(entry);
    // All rows turn white before the entry is coloured, so one row at most carries the selection
    // colour. Rows count from 1.
    for (int k = 1; k <= tree.count(); ++k)
        tree.setBackColor(k, Qt::white);
    const int32_t sel = frmMDI::Node_SelectedColor;
    tree.setBackColor(entry, QColor(canvas::red(sel), canvas::green(sel), canvas::blue(sel)));
    // Inside a composite these two differ: the node under edit is the item's own node, while the
    // tree entry is the group's. A null node passed in clears the node under edit.
    Model_base::cur_EditNode = node;
    Model_base::sel_TreeNode = entry;
    // Looked up again from the entry's key, so the whole group is shown selected and not just the
    // item's node.
    if (const ModelPtr shown = Model_base::node_ByFullName(tree.key(entry)))
        dis_nodeSelected_Call()(shown, kMagenta);
}

}  // namespace

std::function<void(const ModelPtr&, int32_t)>& dis_nodeSelected_Call()
{
    // Set to the default once, on the first call. The reference that is returned lets a caller put
    // in another function, which then stays in force.
    static std::function<void(const ModelPtr&, int32_t)> call = Model_base::dis_nodeSelected;
    return call;
}

void draw_segArrow(float x1, float y1, float x2, float y2, float e, int32_t colour)
{
    Canvas& c = R_Layout::Picture1();
    const double mx = (x1 + x2) / 2.0;
    const double my = (y1 + y2) / 2.0;
    double bx1, by1, bx2, by2, ax, ay;
    // Nearly level segments are handled apart. A segment of no length also lands here and points
    // right, so the division by len below never meets zero. From (0, 0) to (100, 0) with e 10, the
    // base runs from (50, -10) to (50, 10) and the tip is at (85, 0).
    if (std::fabs(y1 - y2) < 0.1f) {
        bx1 = bx2 = mx;
        by1 = my - e;
        by2 = my + e;
        ax = x1 <= x2 ? mx + 3.5 * e : mx - 3.5 * e;
        ay = my;
    } else if (std::fabs(x1 - x2) < 0.1f) {
        by1 = by2 = my;
        bx1 = mx - e;
        bx2 = mx + e;
        ax = mx;
        ay = y1 <= y2 ? my + 3.5 * e : my - 3.5 * e;
    } else {
        const double dx = double(x2) - x1;
        const double dy = double(y2) - y1;
        const double len = std::hypot(dx, dy);
        // The base is perpendicular to the segment through its middle. From (0, 0) to (300, 400)
        // with e 70, len is 500 and the base runs from (94, 242) to (206, 158).
        bx1 = mx - dy / len * e;
        by1 = my + dx / len * e;
        bx2 = mx + dy / len * e;
        by2 = my - dx / len * e;
        // The tip's distance from the start as a fraction of the length: in the same example (245
        // + 250) / 500 = 0.99, so the tip is at (297, 396). On short segments the fraction exceeds
        // 1 and the tip passes the end.
        const double t = (3.5 * e + len / 2.0) / len;
        ax = x1 + dx * t;
        ay = y1 + dy * t;
    }
    c.drawWidth = 2;
    c.line(bx1, by1, bx2, by2, colour);
    c.line(bx1, by1, ax, ay, colour);
    c.line(bx2, by2, ax, ay, colour);
}

void select_InRect(float cx, float cy, float w, float h, int& index)
{
    // Returns before index is written, so the caller's value stands while a tool or a placing mode
    // is active.
    if (R_Layout::layout_ToolID > 0 || Model_base::place_ModeID > 0)
        return;
    const PickBox rect = pick_Box(cx, cy, w, h);
    for (int i : used_Slots()) {
        drawings* d = item(i);
        // Used and visible: a free slot's stale item is never taken.
        if (draw_Visible[i] == 0 || !d)
            continue;
        index = 0;
        if (!inRect(i, *d, rect))
            continue;
        index = i;
        ModelPtr node;
        int found = 0;
        find_modelNode(d->model_Name, node, found);
        // Edit mode works on the item alone and does not need its node. After several hits
        // pick_DrawID holds the last one.
        if (Model_base::graphic_EditID == 1) {
            d->dis_Selected();
            pick_DrawID = i;
            add_SelDraw(i);
        } else {
            markInTree(*d, found ? node : ModelPtr());
        }
    }
}

void mark_ItemInTree(int index)
{
    const drawings* d = item(index);
    if (!d)
        return;
    ModelPtr node;
    int found = 0;
    find_modelNode(d->model_Name, node, found);
    // The edit mode is not tested here, so the caller decides when this applies. When no node was
    // found, an empty pointer is passed on instead of whatever the search left.
    markInTree(*d, found ? node : ModelPtr());
}

void select_SubtreeDraws(const ModelPtr& node)
{
    if (!node)
        return;
    WalkQueue walk;
    // The walk begins with the node itself, so its own items are added along with those of its
    // descendants.
    walk.start(node);
    ModelPtr at;
    while (walk.next(at))
        if (at->num_Dis > 0)
            at->add_SelectedDraw();
}

void draw_alignLines(int index, int32_t colour)
{
    using namespace R_Layout;
    const drawings* d = item(index);
    if (!d)
        return;
    const int kind = d->typeID;
    const QPointF p = canvas_Point(*d);
    QPointF at;
    if (DrawKind::isPlaced(kind))
        at = QPointF(p.x(), p.y() + d->icon_height * zoom_Y);  // the box's left and bottom edges
    else if (DrawKind::isTwoPoint(kind) && kind != DrawKind::ChartFrame)
        at = canvas_Vertex(*d, 1);  // the corner clicked first
    else if (DrawKind::isRound(kind))
        at = p;
    else
        return;  // pipes, polylines, chart frames and the background have no guide lines
    Canvas& c = R_Layout::Picture1();
    // As 0 selects the item's own colour, it cannot be asked for as a line colour.
    const int32_t pen = colour != 0 ? colour : d->color;
    c.drawWidth = 1;
    c.drawStyle = DrawStyle::Solid;
    c.line(at.x(), 0, at.x(), c.height(), pen);
    c.line(0, at.y(), c.width(), at.y(), pen);
    if (kind == DrawKind::Icon && Model_base::is_pngFile(d->str) == 1)
        c.refresh();
}

void mark_NodeIcon(const model* node, int32_t colour)
{
    if (!node)
        return;
    // Stays 0 for kinds without a marker and for parts in other roles, and then no lines are
    // drawn.
    int marker = 0;
    switch (node->type_ID) {
    case NodeKind::Machine:
    case NodeKind::Buffer:
    case NodeKind::Fluid:
    case NodeKind::Shift: marker = Model_continuos::find_iconItem(*node); break;
    case NodeKind::Part:
        // The element number is tested before the lookup, so a part node without an element gets
        // no marker.
        if (const Part* p = node->ele_ID > 0 ? Model_base::part_At(node->ele_ID) : nullptr) {
            if (p->used_ID == PartRole::Ordinary || p->used_ID == PartRole::Vehicle)
                marker = Model_continuos::find_iconItem(*node);
            else if (p->used_ID == PartRole::PieSampler)
                marker = Model_continuos::find_pieItem(*node);
        }
        break;
    case NodeKind::Module:
        // A labour group has no picture looked up on itself; the icon of its child with this fixed
        // name stands for it, so renaming that child removes the guide lines.
        if (node->initial_ValueS == QLatin1String("Labor")) {
            ModelPtr unit;
            Model_base::find_ChildByName(*node, QStringLiteral("GPBlabor_Prt"), unit);
            if (unit)
                marker = Model_continuos::find_iconItem(*unit);
        }
        break;
    case NodeKind::Tank: marker = Model_continuos::find_tankItem(*node); break;
    case NodeKind::Processor: marker = Model_continuos::find_processorItem(*node); break;
    default: break;
    }
    if (marker > 0)
        draw_alignLines(marker, colour);
}

}  // namespace Model_drawings
}  // namespace kova
