#include "drawing/Animation.h"

#include "engine/model/Drawings.h"
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/PictureFiles.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <cmath>

namespace kova::Model_drawings {

using R_Layout::zoom_X;
using R_Layout::zoom_Y;

namespace {

// Where a move ends: the target's item and its queue as they stand before the part joins it.
struct Target {
    int item = 0;
    int count = 0;
    const Part* last = nullptr;
    const Part* first = nullptr;
    const model* node = nullptr;
};

Target bufferTarget(int index)
{
    Target t;
    if (const buffer* b = Model_base::buffer_At(index)) {
        t.item = b->icon_ID;
        t.count = b->Nparts();
        t.first = b->head ? b->head->NextNode.get() : nullptr;
        t.last = b->tail_Node().get();
        t.node = b->buf_Node.get();
    }
    return t;
}

Target machineTarget(int index)
{
    Target t;
    const machine* m = Model_base::machine_At(index);
    const in_buffer* q = Model_base::inBuffer_At(index);
    if (m && q) {
        t.item = m->icon_ID;
        t.count = q->Nparts();
        t.first = q->head ? q->head->NextNode.get() : nullptr;
        t.last = q->tail_Node().get();
        t.node = m->mac_Node.get();
    }
    return t;
}

bool animationOn()
{
    return frmMDI::run_View().partAnimation;
}

// The part icon item of the part's source (0 none) when its picture can be shown.
int partIcon(const Part& part)
{
    const Part* source = Model_base::part_At(part.cre_ID);
    const int p = source ? source->icon_ID : 0;
    return p != 0 && picture_Test(p) ? p : 0;
}

QPointF lastVertex(const drawings& d)
{
    return canvas_Vertex(d, d.num_point);
}

void hideImage(const Part& part)
{
    if (part.image_ID > 0)
        if (canvas::Sprite* s = R_Layout::Picture1().sprite(part.image_ID))
            s->visible = false;
}

// A part leaving the model gives its picture slot back (it keeps the number: it is about to go).
void hideAndFree(const Part& part)
{
    if (part.image_ID < 1)
        return;
    hideImage(part);
    if (part.image_ID < static_cast<int32_t>(image_Used.size()))
        image_Used[part.image_ID] = 0;
}

// The target has no item: the part's picture is hidden (a vehicle keeps showing).
void noTarget(const Part& part)
{
    if (part.used_ID != PartRole::Vehicle && part.image_ID >= 1)
        hideImage(part);
}

// The part's picture slot, taken at its first shown move; false after the message when none is free.
bool takeSlot(Part& part, const drawings& icon, const char* who)
{
    if (part.image_ID != 0)
        return true;
    const int32_t slot = new_ImageSlot();
    if (slot < 1) {
        desktop().msgBox(QString::fromUtf8(who) + QStringLiteral(" out: 没有image_Icon地址可用了！"));
        return false;
    }
    part.image_ID = slot;
    part.image_iconStr = icon.str;
    if (slot > max_ImageID) {
        max_ImageID = slot;
        image_Control(slot).visible = false;
    }
    return true;
}

// True when a labour unit walks the polyline backwards on step `step` of its route: the route
// link's path element is the negative of the line's path buffer.
bool walksBackwards(const Part& part, const drawings& line, int step)
{
    const long element = route_PathElement(part, step);
    if (element >= 0)
        return false;
    const ModelPtr node = Model_base::node_ByFullName(line.model_Name);
    return node && -element == node->ele_ID;
}

// The route step whose link a unit leaving a polyline has just walked.
int walkedStep(const Part& unit, const Target& target)
{
    const int k = unit.cur_Path;
    const int n = unit.num_Path;
    if (k == 1)
        return 1;
    if (k > 1 && k < n)
        return k - 1;
    if (k == n && n > 1) {
        const int32_t targetNode = target.node ? target.node->id : 0;
        return unit.destination_ID == targetNode ? k : k - 1;
    }
    return 0;
}

// The end point on the target item of a buffer's or machine's push: a polyline's start (its end
// when the labour unit walks it backwards), another item's corner; false when that item's
// picture is missing.
bool pushEnd(const drawings& to, int index, const Part& part, QPointF& e)
{
    if (to.typeID == DrawKind::Polyline) {
        e = walksBackwards(part, to, part.cur_Path) ? lastVertex(to) : canvas_Vertex(to, 1);
        return true;
    }
    if (!picture_Test(index))
        return false;
    e = canvas_Point(to);
    return true;
}

// The frames from s towards e, the last one at distance `length` from s; answers the last point
// and leaves the picture of the last frame in `picture`.
QPointF travel(int iconItem, const Part& part, QPointF s, QPointF e, double dx, double dy, int steps, QString& picture)
{
    const double length = std::hypot(dx, dy);
    const int angle = cacu_dirAngle(dx, -dy, 0);
    QPointF at = s;
    for (int i = 1; i <= steps; ++i) {
        at = cacu_linePoint(i * length / steps, s.x(), s.y(), e.x(), e.y());
        picture = get_FrameFile(picture, angle);
        dis_moveFrame(iconItem, part.image_ID, picture, at.x(), at.y());
    }
    return at;
}

// After the frames: one icon width left of the queue's reference part, when there is one, and
// the stored position.
void endMove(int iconItem, Part& part, QPointF at, const QString& picture, const Part* reference)
{
    double x = at.x();
    const double y = at.y();
    if (reference) {
        x = reference->X * zoom_X - item(iconItem)->icon_width * zoom_X;
        dis_moveFrame(iconItem, part.image_ID, picture, x, y);
    }
    part.X = static_cast<float>(x / zoom_X);
    part.Y = static_cast<float>(y / zoom_Y);
}

void showControl(const Part& part)
{
    image_Control(part.image_ID).visible = true;
}

}  // namespace

// ---- the four moves ----

void dis_prtPush(int startItem, Part& part, int kind, int target)
{
    if (!animationOn())
        return;
    const int p = partIcon(part);
    if (p == 0 || kind == 3)
        return;  // straight out of the model: nothing is shown
    const drawings& icon = *item(p);
    if (!takeSlot(part, icon, "dis_prtPush"))
        return;
    const Target t = kind == 1 ? bufferTarget(target) : kind == 2 ? machineTarget(target) : Target{};
    const drawings* start = item(startItem);
    const drawings* to = item(t.item);
    if (!to || !start)
        return;
    QPointF e;
    if (to->typeID == DrawKind::Polyline)
        e = canvas_Vertex(*to, 1);
    else if (picture_Test(t.item))
        e = canvas_Point(*to);
    else
        return;
    const QPointF s = canvas_Point(*start);
    const double dx = e.x() - s.x();
    const double dy = e.y() - s.y();
    // The part stops half its width left of the target's corner; the travel keeps its length.
    e.setX(e.x() - 0.5 * icon.icon_width * zoom_X);
    QString picture = icon.str;
    const QPointF at = travel(p, part, s, e, dx, dy, Model_base::has_bfType4 == 1 ? 2 : 10, picture);
    endMove(p, part, at, picture, t.count > 0 ? t.last : nullptr);
}

void dis_bufPush(int startItem, Part& part, int kind, int target)
{
    if (kind == 3) {
        // Out of the model: the picture goes with the part, whether or not moves are shown now.
        hideAndFree(part);
        return;
    }
    if (!animationOn())
        return;
    const int p = partIcon(part);
    if (p == 0)
        return;
    const Target t = kind == 1 ? bufferTarget(target) : kind == 2 ? machineTarget(target) : Target{};
    const drawings* to = item(t.item);
    if (!to) {
        noTarget(part);
        return;
    }
    QPointF e;
    if (!pushEnd(*to, t.item, part, e)) {
        desktop().msgBox(QStringLiteral(
            "buf_Push:Target_drawID已经设置了图标图元，但因文件目录改变找不到图标文件了，也退出动画过程!"));
        return;
    }
    const drawings* start = item(startItem);
    if (!start || !picture_Test(startItem))
        return;
    QPointF s = canvas_Point(*start);
    if (start->typeID == DrawKind::Polyline)
        s = walksBackwards(part, *start, walkedStep(part, t)) ? canvas_Vertex(*start, 1) : lastVertex(*start);
    const drawings& icon = *item(p);
    if (!takeSlot(part, icon, "dis_bufPush"))
        return;
    showControl(part);
    QString picture = icon.str;
    const QPointF at = travel(p, part, s, e, e.x() - s.x(), e.y() - s.y(), 10, picture);
    endMove(p, part, at, picture, t.count > 0 && to->typeID != DrawKind::Polyline ? t.last : nullptr);
}

void dis_macPush(int startItem, Part& part, int kind, int target)
{
    if (kind == 4) {
        hideAndFree(part);
        return;
    }
    if (kind == 1 || !animationOn())
        return;  // kind 1: the push rule has not chosen a destination yet
    const int p = partIcon(part);
    if (p == 0)
        return;
    const Target t = kind == 2 ? bufferTarget(target) : kind == 3 ? machineTarget(target) : Target{};
    const drawings* to = item(t.item);
    if (!to) {
        noTarget(part);
        return;
    }
    QPointF e;
    if (!pushEnd(*to, t.item, part, e))
        return;
    const drawings* start = startItem > 0 ? item(startItem) : nullptr;
    const drawings& icon = *item(p);
    if (!takeSlot(part, icon, "dis_macPush"))
        return;
    showControl(part);
    QString picture = icon.str;
    QPointF at = e;
    if (start) {
        const QPointF s = canvas_Point(*start);
        at = travel(p, part, s, e, e.x() - s.x(), e.y() - s.y(), 10, picture);
    } else {
        dis_moveFrame(p, part.image_ID, picture, e.x(), e.y());  // no travel: shown at the target
    }
    endMove(p, part, at, picture, t.count > 0 && to->typeID != DrawKind::Polyline ? t.last : nullptr);
}

void dis_bufRelease(Part& part, int kind, int target)
{
    if (!animationOn())
        return;
    const int p = partIcon(part);
    if (p == 0)
        return;
    const Target t = kind == 2 ? bufferTarget(target) : Target{};
    if (!item(t.item)) {
        noTarget(part);
        return;
    }
    if (!picture_Test(t.item))
        return;
    const QPointF e = canvas_Point(*item(t.item));
    const drawings& icon = *item(p);
    if (!takeSlot(part, icon, "dis_macPush"))
        return;
    showControl(part);
    dis_moveFrame(p, part.image_ID, icon.str, e.x(), e.y());
    // The parts join in front of the labour units that carried them.
    const Part* reference = t.last;
    if (reference && reference->used_ID == PartRole::LaborUnit)
        for (const Part* q = t.first; q && q->NextNode; q = q->NextNode.get())
            if (q->NextNode->used_ID == PartRole::LaborUnit) {
                reference = q;
                break;
            }
    endMove(p, part, e, icon.str, reference);
}

// ---- geometry of a move ----

long route_PathElement(const Part& part, int step)
{
    if (part.used_ID != PartRole::LaborUnit || step < 1)
        return 0;
    const auto& routeLink = Model_base::element_Hooks().routeLink;
    const int link = routeLink ? routeLink(step, part.path_IDD) : 0;
    if (link < 1 || link > Model_base::n_pathLink || link >= static_cast<int>(Model_base::path_Links.size()))
        return 0;
    return std::lround(Model_base::path_Links[link].pathID);
}

QPointF cacu_linePoint(double e, double sx, double sy, double ex, double ey)
{
    const double length = std::hypot(ex - sx, ey - sy);
    if (e < 0.01 || length == 0.0)
        return QPointF(sx, sy);
    return QPointF(sx + e * (ex - sx) / length, sy + e * (ey - sy) / length);
}

int cacu_dirAngle(double dx, double up, int angle)
{
    if (std::fabs(up) <= 0.001 && dx > 0.0)
        return 0;
    if (std::fabs(dx) <= 0.001 && up > 0.0)
        return 90;
    if (std::fabs(dx) <= 0.001 && up < 0.0)
        return 270;
    double best = 1000000.0;
    for (int degrees = 0; degrees <= 340; degrees += 10) {
        const double c = dir_Cos(degrees);
        const double s = dir_Sin(degrees);
        if (std::fabs(c) < 0.001)
            continue;  // the vertical lines were settled above
        const float t = static_cast<float>(s / c);
        const double d = std::fabs(t * dx - up) / std::sqrt(double(t) * t + 1.0);
        if (dx * c >= 0.0 && up * s >= 0.0 && d < best) {
            angle = degrees;
            best = d;
        }
    }
    return angle;
}

// ---- frames ----

canvas::Sprite& image_Control(int32_t slot)
{
    canvas::Sprite& s = R_Layout::Picture1().loadSprite(slot);
    s.stretch = true;
    return s;
}

QImage load_Picture(const QString& stored)
{
    const QString path = picture_File(stored);
    return picture_Files().image(path);
}

void wait_Frame(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    Desktop& d = desktop();
    const uint32_t t0 = d.timeGetTime();
    while (d.timeGetTime() - t0 < static_cast<uint32_t>(milliseconds)) {
        d.doEvents();
        d.sleep(1);
    }
}

bool show_PartPicture(const drawings& icon, int32_t slot, const QString& picture, double left, double top)
{
    canvas::Sprite& s = image_Control(slot);
    s.width = icon.icon_width * zoom_X;
    s.height = icon.icon_height * zoom_Y;
    s.left = left;
    s.top = top;
    const bool png = Model_base::is_pngFile(picture) == 1;
    if (png) {
        s.visible = false;
        s.setPicture(QImage());
        paint_Png(picture_File(picture), left, top);
    } else {
        s.visible = true;
        s.setPicture(load_Picture(picture));
    }
    R_Layout::Picture1().bringToFront(slot);
    return png;
}

void dis_moveFrame(int iconItem, int32_t slot, const QString& picture, double left, double top)
{
    const drawings* icon = item(iconItem);
    if (!icon || slot < 1)
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    const bool png = show_PartPicture(*icon, slot, picture, left, top);
    if (png)
        c.refresh();
    if (Model_base::has_bfType4 == 1)
        return;
    wait_Frame(Model_base::dis_Speed);
    if (png) {
        // The frame goes: the cleared canvas shows the run-start snapshot, the queues come back.
        c.cls();
        redraw_QueueIcons();
    }
}

void dis_prtIcon(int32_t slot, const QString& picture)
{
    canvas::Sprite& s = image_Control(slot);
    if (Model_base::is_pngFile(picture) == 1) {
        paint_Png(picture_File(picture), s.left, s.top);
        return;
    }
    s.visible = true;
    s.setPicture(load_Picture(picture));
}

void redraw_QueueIcons()
{
    using namespace Model_base;
    const auto show = [](const PartPtr& head) {
        for (const Part* q = head ? head->NextNode.get() : nullptr; q; q = q->NextNode.get())
            if (q->image_ID > 0)
                dis_prtIcon(q->image_ID, q->image_iconStr);
    };
    for (int i : buffers_InUse(6)) {
        const buffer* b = buffer_At(i);
        if (b && b->bf_Type != BufferMode::Path && b->bf_Type != BufferMode::Conveyor
            && b->used_ID != BufferRole::TrackPath)
            show(b->head);
    }
    for (int i : machines_InUse()) {
        const machine* m = machine_At(i);
        const in_buffer* q = inBuffer_At(i);
        if (m && q && m->used_ID == 0)
            show(q->head);
    }
}

}  // namespace kova::Model_drawings
