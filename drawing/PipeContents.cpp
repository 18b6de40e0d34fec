/*
 * Draws what pipes, tanks and processors hold on the layout canvas. For each visible element
 * dis_pipeFluid first draws it empty, then goes through its segment list: a pipe segment gets its
 * points from set_segmentPoints and is then drawn by draw_pipeSegment, while a vessel segment goes
 * straight to draw_vesselFill. The points are kept in the segment in layout units and scaled by
 * the zoom only when drawn, so they have to be set again after the segment or the line changes.
 */
#include "drawing/PipeContents.h"

#include "engine/model/Drawings.h"
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "engine/flow/FlowState.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Fluid.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"
#include "engine/run/RunControl.h"
#include "platform/canvas/Canvas.h"

#include <algorithm>

namespace kova::Model_continuos {

using Model_drawings::canvas_Vertex;
using Model_drawings::item;
using R_Layout::zoom_X;
using R_Layout::zoom_Y;

namespace {

const drawings* itemOf(int pipeSlot)
{
    const pipe* p = Model_base::pipe_At(pipeSlot);
    return p ? item(p->draw_ID) : nullptr;
}

bool isEmptySpace(const fluid& segment)
{
    // A gap is a segment whose single component has fluid ID 0. It takes up volume in the list but
    // is not drawn.
    return segment.num_Mixture == 1 && segment.get_mixFluidID(1) == 0;
}

canvas::Rgb colourOf(const fluid& segment)
{
    if (segment.num_Mixture == 1)
        return segment.drawColor;
    // Any component count other than 1 comes here; without a fluid 1 the segment's own colour is
    // used.
    const fluid* mixture = Model_base::fluid_At(1);
    return mixture ? mixture->drawColor : segment.drawColor;
}

struct LinePoint {
    float x = 0.0f;
    float y = 0.0f;
    int part = 0;
    int atVertex = 0;
};

// A distance along the pipe's line, kept on the line (a front a rounding past the end is the end).
LinePoint onLine(const drawings& line, double distance)
{
    LinePoint p;
    // On a line of length 100, a distance of 100.002 becomes 100 and one of -0.001 becomes 0.
    const float d = static_cast<float>(std::clamp(distance, 0.0, double(line.Length)));
    line.get_headPos(d, p.x, p.y, p.part, p.atVertex);
    // Part 0 means no position was found. Part k runs from vertex k to k + 1, so the last vertex
    // is the end of part num_point - 1.
    if (p.part == 0 && line.num_point >= 2) {
        // Not found within the tolerance of the line's summed length: its last vertex.
        line.get_pipePoint(line.num_point, p.x, p.y);
        p.part = line.num_point - 1;
        p.atVertex = 1;
    }
    return p;
}

}  // namespace

void draw_allPipeFluids()
{
    if (Model_base::simu_Clock == 0.0f || !frmMDI::run_View().fluidAnimation)
        return;
    for_EachPipe([](pipe& p) {
        if (p.draw_ID > 0 && p.draw_ID < static_cast<int>(Model_drawings::draw_Visible.size())
            && Model_drawings::draw_Used[p.draw_ID] > 0 && Model_drawings::draw_Visible[p.draw_ID] > 0)
            dis_pipeFluid(p);
    });
}

void dis_clear(const pipe& element)
{
    const drawings* d = item(element.draw_ID);
    if (!d)
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    if (element.mac_typeID == PipeType::Pipe) {
        c.foreColor = d->color;
        Model_drawings::draw_pipeLine(element.draw_ID, c, d->outer_W, d->inner_W);
        return;
    }
    c.drawWidth = d->line_Width;
    const QPointF a = canvas_Vertex(*d, 1);
    const QPointF b = canvas_Vertex(*d, 2);
    // The fill comes before the outline, which it would otherwise cover. Vertices 1 and 2 are
    // opposite corners of the box.
    c.line(a.x(), a.y(), b.x(), b.y(), c.backColor(), canvas::LineForm::FilledBox);
    c.line(a.x(), a.y(), b.x(), b.y(), d->color, canvas::LineForm::Box);
}

void dis_pipeFluid(pipe& element)
{
    if (!item(element.draw_ID))
        return;
    // The canvas keeps its fill style between elements and draw_vesselFill leaves it on Solid, so
    // it is put back before the next outline.
    R_Layout::Picture1().fillStyle = canvas::FillStyle::Transparent;
    // Clearing comes before the checks below, so an element without contents or capacity still
    // shows as empty.
    dis_clear(element);
    const int slot = element.mac_ID;
    const in_pipe* contents = slot >= 1 && slot < static_cast<int>(Model_base::all_inPipe.size())
                                  ? Model_base::all_inPipe[slot].get()
                                  : nullptr;
    if (!contents || !contents->head || !contents->head->NextNode)
        return;
    const double capacity = element.capacity();
    if (capacity <= 0.0)
        return;
    // The list's head carries no segment; the first one is its NextNode. Skipping a gap shifts
    // nothing, since each pipe segment is placed by its own head_Pos.
    for (fluid* s = contents->head->NextNode.get(); s; s = s->NextNode.get()) {
        if (isEmptySpace(*s))
            continue;
        if (element.mac_typeID == PipeType::Pipe) {
            set_segmentPoints(*s, slot, capacity);
            draw_pipeSegment(*s, slot);
        } else {
            draw_vesselFill(*s, slot, capacity);
        }
    }
}

void set_segmentPoints(fluid& segment, int pipeSlot, double capacity)
{
    const drawings* line = itemOf(pipeSlot);
    if (!line || capacity <= 0.0)
        return;
    const float length = line->Length;
    // Volumes become distances by the share of the capacity. With capacity 200, length 1000,
    // head_Pos 100 and Volume 40, the front is at 500 and the rear at 500 - 200 = 300.
    const float front = static_cast<float>(segment.head_Pos / capacity * length);
    const float rear = static_cast<float>(front - segment.Volume / capacity * length);
    const LinePoint f = onLine(*line, front);
    const LinePoint r = onLine(*line, rear);
    int k = 0;
    // A rear that lies on a vertex is left out here because the loop below starts with that same
    // vertex, r.part + 1. For a rear at 300 in part 1 and a front at 500 in part 2, the list is
    // the rear, vertex 2 and the front.
    if (r.atVertex == 0)
        segment.set_pipePoint(++k, r.x, r.y);
    // The vertices between, leaving room for the front in the list of 50.
    for (int v = r.part + 1; v <= f.part && k < fluid::kListSize - 1; ++v) {
        float x = 0.0f, y = 0.0f;
        line->get_pipePoint(v, x, y);
        segment.set_pipePoint(++k, x, y);
    }
    segment.set_pipePoint(++k, f.x, f.y);
    segment.num_point = k;
}

void draw_pipeSegment(const fluid& segment, int pipeSlot)
{
    const drawings* line = itemOf(pipeSlot);
    if (!line)
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    c.autoRedraw = false;
    c.drawStyle = canvas::DrawStyle::Solid;
    // The inner width keeps the fluid within the pipe's drawn wall.
    c.drawWidth = line->inner_W;
    const canvas::Rgb colour = colourOf(segment);
    // A list of n points gives n - 1 lines, so a single point draws nothing.
    for (int k = 1; k < segment.num_point; ++k) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        segment.get_pipePoint(k, x1, y1);
        segment.get_pipePoint(k + 1, x2, y2);
        c.line(x1 * zoom_X, y1 * zoom_Y, x2 * zoom_X, y2 * zoom_Y, colour);
    }
}

void draw_vesselFill(const fluid& segment, int pipeSlot, double capacity)
{
    const drawings* box = itemOf(pipeSlot);
    if (!box || capacity <= 0.0)
        return;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    box->get_pipePoint(1, x1, y1);
    box->get_pipePoint(2, x2, y2);
    // The level is taken from the full box before the insets below. With y1 = 1000, y2 = 200 and a
    // quarter of the capacity, it is 1000 - 800 * 0.25 = 800, and the fill then runs from 965 to
    // 800.
    const float level = static_cast<float>(y1 + (y2 - y1) * (segment.Volume / capacity));
    x1 += 30.0f;
    x2 -= 30.0f;
    y1 -= 35.0f;
    canvas::Canvas& c = R_Layout::Picture1();
    c.autoRedraw = false;
    c.fillStyle = canvas::FillStyle::Solid;
    c.drawWidth = box->line_Width;
    c.line(x1 * zoom_X, y1 * zoom_Y, x2 * zoom_X, level * zoom_Y, colourOf(segment), canvas::LineForm::FilledBox);
}

}  // namespace kova::Model_continuos
