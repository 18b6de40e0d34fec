#include "drawing/Charts.h"

#include "engine/model/Drawings.h"
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/Model.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/StatTables.h"
#include "engine/run/RunPrepare.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"

#include <cmath>
#include <vector>

namespace kova::Model_drawings {

using canvas::Rgb;
using canvas::rgb;
using R_Layout::zoom_X;
using R_Layout::zoom_Y;

namespace {

constexpr Rgb kBlue = rgb(0, 0, 255);
constexpr Rgb kGreen = rgb(0, 255, 0);
constexpr Rgb kMagenta = rgb(255, 0, 255);
constexpr Rgb kYellow = rgb(255, 255, 0);
constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr double kFullTurn = 6.283;  // the turn the shares are measured in

struct Share {
    double radians = 0.0;
    Rgb colour = 0;
};

// The shares of a machine's states in the clock; a time below 0.01 counts as nothing.
std::vector<Share> machineShares(const machine& m, float clock)
{
    float work = 0.0f, blocked = 0.0f, setup = 0.0f, breakdown = 0.0f;
    m.get_macPiechartSta(work, blocked, setup, breakdown);
    std::vector<Share> out;
    const std::pair<float, Rgb> times[] = {{work, kGreen}, {blocked, kMagenta}, {setup, kYellow}, {breakdown, kRed}};
    for (const auto& [t, colour] : times)
        out.push_back({t < 0.01f ? 0.0 : t * kFullTurn / clock, colour});
    return out;
}

// The shares of a pipe, tank or processor: its statistics row (percentages of the clock), written
// afresh into row 1 of the shared table.
std::vector<Share> pipeShares(const pipe& p, NodeKind kind)
{
    using Model_base::sta_MacCell;
    Model_base::n_staMacRow = 0;
    p.get_pipeSta();
    std::vector<std::pair<int, Rgb>> columns;
    if (kind == NodeKind::Pipe)
        columns = {{5, kGreen}, {6, kYellow}, {7, kRed}};
    else if (kind == NodeKind::Tank)
        columns = {{8, kYellow}, {9, kRed}};
    else
        columns = {{6, kMagenta}, {7, kWhite}, {8, kGreen}, {9, kYellow}, {10, kRed}};
    std::vector<Share> out;
    for (const auto& [column, colour] : columns) {
        double s = sta_MacCell(1, column) * kFullTurn / 100.0;
        if (s < 0.01)
            s = 0.0;
        if (kind == NodeKind::Pipe && s > kFullTurn)
            s = kFullTurn;
        out.push_back({s, colour});
    }
    return out;
}

// A chart frame whose settings give a drawing: distinct Y bounds and 1 to 200 observation points
// (the chart dialog refuses other values; a frame from elsewhere with them draws nothing).
bool drawableChart(const drawings& f)
{
    return f.current_Y != f.current_X && f.inner_W >= 1 && f.inner_W <= drawings::kMaxObserve;
}

struct Frame {
    QPointF origin;
    double w = 0.0;
    double h = 0.0;
};

Frame frameOf(const drawings& f)
{
    const QPointF o = canvas_Vertex(f, 1);
    const QPointF q = canvas_Vertex(f, 2);
    return {o, std::fabs(q.x() - o.x()), std::fabs(q.y() - o.y())};
}

// The segments between the values of slots 1..last in a colour.
void curve(const drawings& f, const Frame& fr, int last, Rgb colour)
{
    canvas::Canvas& c = R_Layout::Picture1();
    const int n = f.inner_W;
    const double lo = f.current_X;
    const double hi = f.current_Y;
    const auto x = [&](int j) { return fr.origin.x() + j * fr.w / n; };
    const auto y = [&](int j) { return fr.origin.y() - fr.h * (f.get_Observe(j) - lo) / (hi - lo); };
    for (int j = 1; j < last; ++j)
        c.line(x(j), y(j), x(j + 1), y(j + 1), colour);
}

}  // namespace

void dis_allCharts()
{
    using namespace Model_base;
    if (simu_Clock == 0.0f)
        return;
    for (int e = 1; e <= n_pieChart; ++e)
        draw_statusCircles(pieChart_IDs[e]);
    for (int e = 1; e <= n_timeSeries; ++e)
        draw_observePlot(timeSeries_IDs[e], false);
}

void draw_statusCircles(int samplerSlot)
{
    using namespace Model_base;
    const float clock = simu_Clock;
    const Part* source = part_At(samplerSlot);
    if (clock == 0.0f || !source)
        return;
    const drawings* pie = item(source->icon_ID);
    ModelPtr node;
    int found = 0;
    find_modelNode(source->element_Name, node, found);
    if (!pie || found == 0)
        return;  // no circle, or no element to watch
    canvas::Canvas& c = R_Layout::Picture1();
    const NodeKind kind = node->type_ID;
    const double cx = pie->current_X * zoom_X;
    const double cy = pie->current_Y * zoom_Y;
    const double r = pie->radius * zoom_X;
    c.fillStyle = canvas::FillStyle::Solid;
    c.fillColor = kind == NodeKind::Tank ? kGreen : kBlue;
    c.drawWidth = 1;
    c.circle(cx, cy, r, kMagenta);

    std::vector<Share> shares;
    if (kind == NodeKind::Machine) {
        if (const machine* m = machine_At(node->ele_ID))
            shares = machineShares(*m, clock);
    } else if (kind == NodeKind::Pipe || kind == NodeKind::Tank || kind == NodeKind::Processor) {
        if (const pipe* p = pipe_At(node->ele_ID))
            shares = pipeShares(*p, kind);
    }
    double sum = 0.0;
    for (const Share& s : shares) {
        if (s.radians <= 0.0)
            continue;
        double start = sum;
        sum += s.radians;
        double end = sum;
        if (kind == NodeKind::Machine && end >= 6.28)
            end = 6.23;  // a thin wedge of the base colour stays: the circle reads as a pie
        if (start == 0.0)
            start = 0.01;
        c.fillColor = s.colour;
        c.circle(cx, cy, r, kMagenta, -start, -end);
    }
    c.fillStyle = canvas::FillStyle::Transparent;
}

void draw_chartFrame(int frameItem, int32_t axisColour)
{
    const drawings* f = item(frameItem);
    if (!f || !drawableChart(*f))
        return;
    canvas::Canvas& c = R_Layout::Picture1();
    const Frame fr = frameOf(*f);
    const double ox = fr.origin.x();
    const double oy = fr.origin.y();
    c.fillStyle = canvas::FillStyle::Transparent;
    c.drawWidth = 2;
    set_CanvasFont(c, f->Font_Name, f->Font_Size, f->Font_Bold);
    c.line(ox, oy, ox, oy - fr.h, axisColour);
    c.line(ox, oy, ox + fr.w, oy, axisColour);
    c.drawWidth = 1;
    c.foreColor = axisColour;
    // Tick lengths and label offsets are canvas units: they do not follow the zoom.
    for (int i = 1; i <= f->outer_W; ++i) {
        const double y = oy - fr.h * i / f->outer_W;
        c.line(ox, y, f->line_Type > 0 ? ox + fr.w : ox + 100.0, y, axisColour);
        const float value = f->current_X + i * (f->current_Y - f->current_X) / float(f->outer_W);
        c.currentX = ox + 35.0;
        c.currentY = y - 200.0;
        c.print(vb::numberLineSingle(value));
    }
    for (int i = 1; i <= f->inner_W; ++i) {
        const double x = ox + fr.w * i / f->inner_W;
        c.line(x, oy, x, oy - 100.0, axisColour);
        c.currentX = x - 130.0;
        c.currentY = oy + 60.0;
        c.print(vb::numberLineInt(i));
    }
}

void draw_observePlot(int samplerSlot, bool sample)
{
    using namespace Model_base;
    Part* source = part_At(samplerSlot);
    if (simu_Clock == 0.0f || !source || source->oberserve_Num <= 1)
        return;  // the first observation is neither stored nor drawn
    drawings* f = item(source->icon_ID);
    if (!f || !drawableChart(*f))
        return;
    const int n = f->inner_W;
    const int32_t count = source->oberserve_Num;
    const int slot = count % n == 0 ? n : static_cast<int>(count % n);
    const Frame fr = frameOf(*f);
    canvas::Canvas& c = R_Layout::Picture1();
    c.fillStyle = canvas::FillStyle::Transparent;
    if (sample) {
        if (count > n && slot == 1) {
            // A new page: the old curve goes.
            c.drawWidth = f->line_Width + 2;
            curve(*f, fr, n, c.backColor());
        }
        f->set_Observe(slot, source->get_Observe());
    }
    c.drawWidth = f->line_Width;
    curve(*f, fr, slot, f->color);
}

}  // namespace kova::Model_drawings
