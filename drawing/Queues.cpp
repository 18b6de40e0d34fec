#include "drawing/Queues.h"

#include "engine/model/Drawings.h"
#include "drawing/Animation.h"
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "platform/canvas/Canvas.h"

namespace kova::Model_drawings {

using R_Layout::zoom_X;
using R_Layout::zoom_Y;

namespace {

// The part icon item of a part's source, 0 when it has none.
const drawings* iconOf(const Part& part)
{
    const Part* source = Model_base::part_At(part.cre_ID);
    return source && source->icon_ID > 0 ? item(source->icon_ID) : nullptr;
}

int iconIndex(const Part& part)
{
    const Part* source = Model_base::part_At(part.cre_ID);
    return source ? source->icon_ID : 0;
}

// The distance of a part along a path or conveyor of length L after `covered` of the threshold
// T; a threshold of 0 gives no position along the line, so the part stands at its start.
double alongLine(double covered, float threshold, float length)
{
    return threshold != 0.0f ? covered / threshold * length : 0.0;
}

// Speed of a part on a path: a vehicle's loaded or empty speed.
float pathSpeed(const Part& part)
{
    if (part.used_ID != PartRole::Vehicle)
        return part.speed;
    return Model_base::count_AssParts(part) > 0 ? part.loaded_Speed : part.unload_Speed;
}

// One part of path buffer `slot` placed along its path item w; a part without picture, or one
// that arrived at the end in an earlier pass, is passed over.
void placeOnPath(buffer& b, int slot, const drawings& w, Part& part, int& angle)
{
    const int p = iconIndex(part);
    if (part.image_ID <= 0 || p <= 0 || part.arrive_END != 0 || !picture_Test(p))
        return;
    const drawings& icon = *item(p);
    double d = alongLine((Model_base::simu_Clock - part.arrive_T) * pathSpeed(part), b.get_threT(), w.Length);
    if (d >= w.Length) {
        part.arrive_END = 1;
        d = w.Length;
    }
    const long element = route_PathElement(part, part.cur_Path);
    if (element < 0 && -element == slot)
        d = -d;  // a labour unit walking the path backwards, from its last vertex
    float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
    w.get_PosXY(static_cast<float>(d), x, y, dx, dy);
    part.X = x - 0.5f * icon.icon_width;
    part.Y = y - 0.5f * icon.icon_height;
    double cx = x * zoom_X;
    const double cy = y * zoom_Y;
    if (part.arrive_END == 1) {
        // Arrived in this pass: one icon width further left than the part that arrived before.
        b.queing_Length += icon.icon_width;
        cx -= b.queing_Length * zoom_X;
        part.X = static_cast<float>(cx / zoom_X - 0.5 * icon.icon_width);
        part.Y = static_cast<float>(cy / zoom_Y - 0.5 * icon.icon_height);
    }
    angle = cacu_dirAngle(dx * zoom_X, -dy * zoom_Y, angle);
    const QString picture = get_FrameFile(icon.str, angle);
    part.image_iconStr = picture;
    dis_iconCentred(p, part.image_ID, picture, cx, cy);
}

// A part's picture at its stored position; a part in a machine's queue keeps its control's
// visibility and picture.
void showStored(const Part& part, bool inBuffer)
{
    const drawings* icon = iconOf(part);
    if (!icon)
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    canvas::Sprite& s = image_Control(part.image_ID);
    s.left = part.X * zoom_X;
    s.top = part.Y * zoom_Y;
    if (Model_base::is_pngFile(part.image_iconStr) == 1) {
        c.autoRedraw = true;
        paint_Png(picture_File(part.image_iconStr), s.left, s.top);
        c.refresh();
        return;
    }
    s.width = icon->icon_width * zoom_X;
    s.height = icon->icon_height * zoom_Y;
    if (inBuffer) {
        s.visible = true;
        s.setPicture(load_Picture(part.image_iconStr));
    }
}

void showQueue(const PartPtr& head, bool inBuffer)
{
    for (const Part* q = head ? head->NextNode.get() : nullptr; q; q = q->NextNode.get()) {
        const bool shown = q->used_ID == PartRole::Ordinary || q->used_ID == PartRole::Vehicle
                           || q->used_ID == PartRole::LaborUnit;
        if (shown && q->image_ID > 0)
            showStored(*q, inBuffer);
    }
}

}  // namespace

void dis_allBufQueues()
{
    using namespace Model_base;
    if (simu_Clock == 0.0f || !frmMDI::run_View().pathAnimation)
        return;
    int angle = 0;
    for (int i : buffers_InUse()) {
        buffer* b = buffer_At(i);
        if (!b || b->bf_Type != BufferMode::Path || b->icon_ID == 0)
            continue;
        if (!picture_Test(b->icon_ID))
            return;  // a lost path picture ends the pass
        const drawings& w = *item(b->icon_ID);
        for (Part* q = b->head ? b->head->NextNode.get() : nullptr; q; q = q->NextNode.get())
            placeOnPath(*b, i, w, *q, angle);
    }
}

void dis_bufQueue(int bufferSlot)
{
    using namespace Model_base;
    buffer* b = buffer_At(bufferSlot);
    if (simu_Clock == 0.0f || !b || b->icon_ID == 0 || !picture_Test(b->icon_ID))
        return;
    const drawings& w = *item(b->icon_ID);
    int angle = 0;
    for (const Part* q = b->head ? b->head->NextNode.get() : nullptr; q; q = q->NextNode.get()) {
        const int p = iconIndex(*q);
        if (q->image_ID <= 0 || p <= 0)
            continue;
        const double d = alongLine(q->head_Pos, b->get_threT(), w.Length);
        float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
        w.get_PosXY(static_cast<float>(d), x, y, dx, dy);
        angle = cacu_dirAngle(dx * zoom_X, -dy * zoom_Y, angle);
        if (picture_Test(p))
            dis_iconCentred(p, q->image_ID, get_FrameFile(item(p)->str, angle), x * zoom_X, y * zoom_Y);
    }
}

void dis_partIcons()
{
    using namespace Model_base;
    for (int i : buffers_InUse())
        if (const buffer* b = buffer_At(i); b && b->icon_ID != 0 && picture_Test(b->icon_ID))
            showQueue(b->head, true);
    for (int i : machines_InUse()) {
        const machine* m = machine_At(i);
        const in_buffer* q = inBuffer_At(i);
        if (m && q && m->icon_ID != 0 && picture_Test(m->icon_ID))
            showQueue(q->head, false);
    }
}

void dis_iconCentred(int iconItem, int32_t slot, const QString& picture, double x, double y)
{
    const drawings* icon = item(iconItem);
    if (!icon || slot < 1)
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    const bool png = Model_base::is_pngFile(picture) == 1;
    if (png)
        c.autoRedraw = true;  // kept until the next clear, as the queues' pictures are
    show_PartPicture(*icon, slot, picture, x - icon->icon_width * zoom_X / 2.0, y - icon->icon_height * zoom_Y / 2.0);
    if (png)
        c.refresh();
}

}  // namespace kova::Model_drawings
