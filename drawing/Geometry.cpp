/*
 * Rounds an inner corner of a polyline: it finds an arc touching both legs, then swaps the corner
 * vertex for points along that arc. cacu_cornerArc finds the largest arc that fits,
 * cacu_arcTangents builds one for a given centre, and both pass through writeRecord, which stores
 * the arc in R_Layout with the picked item and vertex. round_PathCorner takes its vertex from that
 * record, so pick_DrawID and path_VertexID must be set before an arc is computed.
 */
#include "drawing/Geometry.h"

#include "engine/model/Drawings.h"
#include "drawing/LayoutWindow.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>

namespace kova {

namespace Model_drawings {

// Cleared by round_PathCorner, not by add_ArcPoints, so the two runs of an arc across angle 0 join
// in one list.
std::vector<PointF> arc_Points;

namespace {

// Shared by lengths in layout units, angles in radians and cosines; a change here shifts all three
// kinds of test.
constexpr double kTol = 0.01;

double length(PointF a, PointF b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The law of cosines at the vertex between the sides a and b opposite side c.
double cosAt(double a, double b, double c)
{
    // Neither a nor b may be 0. Sides 3 and 4 opposite 5 give (9 + 16 - 25) / 24 = 0, a right
    // angle.
    return (a * a + b * b - c * c) / (2.0 * a * b);
}

bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// Start and end of the preview arc drawn counter-clockwise: across angle 0 when one tangent
// point lies in the first quadrant and the other in the fourth.
void orderArc(double a1, double a3, CornerArc& out)
{
    // With a1 = 0.5 and a3 = 6.0 the arc runs from 6.0 through 0 to 0.5; sorting by size would
    // draw the long way round.
    if (within(a1, kTol, kQuarter) && within(a3, kThreeQuarter, kTurn)) {
        out.arcSmall = a3;
        out.arcBig = a1;
    } else if (within(a3, kTol, kQuarter) && within(a1, kThreeQuarter, kTurn)) {
        out.arcSmall = a1;
        out.arcBig = a3;
    } else {
        out.arcSmall = std::min(a1, a3);
        out.arcBig = std::max(a1, a3);
    }
}

// Angles, order and radius of an arc with its centre and tangent points, into the window's record.
void writeRecord(CornerArc& out)
{
    using namespace R_Layout;
    // a1 and a3 keep the polyline's direction, previous leg to next, whereas orderArc's pair is in
    // drawing order.
    const double a1 = cacu_vecAngle(out.centre, out.q1);
    const double a3 = cacu_vecAngle(out.centre, out.q3);
    orderArc(a1, a3, out);
    VertexArc_CX = float(out.centre.x);
    VertexArc_CY = float(out.centre.y);
    VertexArc_q1x = float(out.q1.x);
    VertexArc_q1y = float(out.q1.y);
    VertexArc_q3x = float(out.q3.x);
    VertexArc_q3y = float(out.q3.y);
    VertexArc_arc_q1 = a1;
    VertexArc_arc_q3 = a3;
    // Ties the arc to the current selection; round_PathCorner refuses the record once another item
    // is picked.
    VertexArc_VertexID = path_VertexID;
    VertexArc_DrawID = pick_DrawID;
    VertexArc_arc_Small = out.arcSmall;
    VertexArc_arc_Big = out.arcBig;
    VertexArc_radius = float(length(out.centre, out.q1));
}

// Where the bisector from P2 through I crosses the perpendicular to the leg P2-F at F; false
// when they do not cross.
bool bisectorAtLegEnd(PointF p2, PointF i, PointF f, PointF& c)
{
    const double fx = f.x - p2.x;
    const double fy = f.y - p2.y;
    const double bx = i.x - p2.x;
    const double by = i.y - p2.y;
    const double along = bx * fx + by * fy;
    // A bisector square to the leg runs alongside the perpendicular, and the division below would
    // fail.
    if (std::fabs(along) < 1e-12)
        return false;
    // u stretches P2-I until its projection on the leg ends at F. P2 (0,0), I (1,1), F (3,0):
    // along = 3, u = 9 / 3 = 3, crossing at (3,3).
    const double u = (fx * fx + fy * fy) / along;
    c = {p2.x + u * bx, p2.y + u * by};
    return true;
}

}  // namespace

PointF cacu_inCenter(PointF a, PointF b, PointF c)
{
    // Each vertex is weighted by the side opposite it: (3,0), (0,0), (0,4) get 4, 5, 3 and give
    // (1,1).
    const double la = length(b, c);
    const double lb = length(a, c);
    const double lc = length(a, b);
    const double sum = la + lb + lc;
    if (sum <= 0.0)
        return a;
    return {(la * a.x + lb * b.x + lc * c.x) / sum, (la * a.y + lb * b.y + lc * c.y) / sum};
}

PointF point_atDistance(PointF a, PointF b, double t)
{
    const double len = length(a, b);
    if (len <= 0.0)
        return a;
    // t is not limited: a negative one lands behind A, one above len beyond B.
    return {a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
}

double cacu_vecAngle(PointF a, PointF b)
{
    constexpr double tol = 0.001;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Tested before dx, so two coinciding points also give 0.001.
    if (std::fabs(dy) <= tol)
        return dx >= 0.0 ? 0.001 : kHalfTurn;
    if (std::fabs(dx) <= tol)
        return dy < 0.0 ? kQuarter : kThreeQuarter;
    // The acute angle to the x axis; the signs then choose the quadrant, with dy < 0 pointing up.
    // (1,-1) gives 0.785, (1,1) gives 6.283 - 0.785 = 5.498.
    const double w = std::atan(std::fabs(dy) / std::fabs(dx));
    if (dx > 0.0 && dy < 0.0)
        return w;
    if (dx < 0.0 && dy < 0.0)
        return kHalfTurn - w;
    if (dx < 0.0)
        return kHalfTurn + w;
    return kTurn - w;
}

int is_Parallel(PointF p, PointF q, PointF r, PointF s)
{
    // Vertical segments are settled first, as their slope would divide by about 0. Direction plays
    // no part, so a leg folded back also counts as parallel.
    const bool pqVertical = std::fabs(p.x - q.x) < kTol;
    const bool rsVertical = std::fabs(r.x - s.x) < kTol;
    if (pqVertical)
        return rsVertical ? 1 : 0;
    if (rsVertical)
        return 0;
    const double k1 = (q.y - p.y) / (q.x - p.x);
    const double k2 = (s.y - r.y) / (s.x - r.x);
    return std::fabs(k1 - k2) < 0.002 ? 1 : 0;
}

int cacu_cornerArc(PointF p1, PointF p2, PointF p3, CornerArc& out)
{
    const double l1 = length(p2, p1);
    const double l3 = length(p2, p3);
    // A leg of no length has no direction: no arc (instead of dividing by it).
    if (l1 < kTol || l3 < kTol)
        return 0;
    if (is_Parallel(p1, p2, p2, p3) == 1)
        return 0;
    const double l13 = length(p1, p3);
    // A cosine above 0.99, a corner under about 8 degrees, whose legs can still differ enough in
    // slope to get past is_Parallel.
    if (std::fabs(cosAt(l1, l3, l13) - 1.0) < kTol)
        return 0;  // folds back on itself
    const PointF in = cacu_inCenter(p1, p2, p3);
    // The incentre lies on the bisector, so this is the cosine of half the corner angle.
    const double cosHalf = cosAt(l1, length(p2, in), length(p1, in));

    // The arc touches the shorter leg at its far end; try that leg first, then the other.
    struct Leg {
        PointF far;
        PointF other;
        double otherLength;
        bool first;  // the leg towards P1
    };
    const Leg a{p1, p3, l3, true};
    const Leg b{p3, p1, l1, false};
    const Leg order[2] = {l1 <= l3 ? a : b, l1 <= l3 ? b : a};
    for (const Leg& leg : order) {
        PointF c;
        if (!bisectorAtLegEnd(p2, in, leg.far, c))
            continue;
        // Distance from the corner to either tangent point. For legs to (3,0) and (0,4) from (0,0)
        // the centre is (3,3) and t = 4.243 * 0.7071 = 3, which fits the leg of 4: tangent points
        // (3,0) and (0,3), radius 3.
        const double t = length(p2, c) * cosHalf;
        if (t - leg.otherLength >= kTol)
            continue;
        const PointF onOther = point_atDistance(p2, leg.other, t);
        out.centre = c;
        // Whichever leg was used, q1 stays on the P1 side and q3 on the P3 side.
        out.q1 = leg.first ? leg.far : onOther;
        out.q3 = leg.first ? onOther : leg.far;
        writeRecord(out);
        return 1;
    }
    return 0;
}

// After a 0 the caller must not use s: it is either untouched or holds a rejected point.
int snap_toSegment(PointF p2, PointF c, PointF m, PointF& s)
{
    // Beyond the centre, away from the corner: the angle at C exceeds 90 degrees.
    if ((p2.x - c.x) * (m.x - c.x) + (p2.y - c.y) * (m.y - c.y) < 0.0)
        return 0;
    if (std::fabs(c.x - p2.x) < kTol) {
        s = {p2.x, m.y};
        return 1;
    }
    if (std::fabs(c.y - p2.y) < kTol) {
        s = {m.x, p2.y};
        return 1;
    }
    const double k = (c.y - p2.y) / (c.x - p2.x);
    const PointF byX{m.x, p2.y + (m.x - p2.x) * k};
    const PointF byY{p2.x + (m.y - p2.y) / k, m.y};
    // Of the points level with M in x or in y, the one nearer C wins. P2 (0,0), C (4,2), M (2,0):
    // (2,1) beats (0,0).
    s = length(byX, c) <= length(byY, c) ? byX : byY;
    if (length(p2, c) < length(s, c))
        return 0;
    if (length(s, p2) < kTol)
        return 0;
    return 1;
}

// Uses one distance t for both legs, which makes both points tangent only if C lies on the
// corner's bisector.
void cacu_arcTangents(PointF p1, PointF p2, PointF p3, PointF c, CornerArc& out)
{
    const double toCentre = length(p2, c);
    const double toPrev = length(p2, p1);
    double t = 0.0;
    if (toCentre > 0.0 && toPrev > 0.0)
        t = ((p1.x - p2.x) * (c.x - p2.x) + (p1.y - p2.y) * (c.y - p2.y)) / toPrev;  // |P2C| cos
    out.centre = c;
    out.q1 = point_atDistance(p2, p1, t);
    out.q3 = point_atDistance(p2, p3, t);
    writeRecord(out);
}

void add_ArcPoints(PointF c, double r, double f, double g)
{
    const double stepDeg = R_Layout::arc_StepAngle;
    if (stepDeg <= 0.0f)
        return;
    // 90 degrees at a step of 10 gives n = 9 and 8 points; the last gap takes up what the rounding
    // leaves.
    const int n = static_cast<int>(vb::roundBankers(std::fabs(f - g) * 180.0 / kHalfTurn / stepDeg));
    const double step = stepDeg * kHalfTurn / 180.0;
    for (int i = 1; i < n; ++i) {
        const double a = g < f ? f - i * step : f + i * step;
        arc_Points.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
}

void round_PathCorner(PointF c, double r, double a1, double a3)
{
    using namespace R_Layout;
    arc_Points.clear();
    if (std::fabs(a1 - a3) < kTol || std::fabs(a1 - a3) * 180.0 / kHalfTurn < 2.0 * arc_StepAngle)
        return;
    // The record belongs to the item it was made for.
    drawings* d = item(pick_DrawID);
    const int v = VertexArc_VertexID;
    // Only an inner vertex has two legs to join.
    if (!d || VertexArc_DrawID != pick_DrawID || d->typeID != DrawKind::Polyline || v < 2 || v >= d->num_point)
        return;
    double from = a1;
    const auto firstQuadrant = [](double a) { return a > 0.0 && a <= kQuarter; };
    const auto fourthQuadrant = [](double a) { return a >= kThreeQuarter && a < kTurn; };
    // An arc across angle 0 is built in two runs meeting at the rightmost point, because
    // add_ArcPoints would otherwise go the long way round.
    if (firstQuadrant(a3) && fourthQuadrant(a1)) {
        add_ArcPoints(c, r, a1, kTurn);
        arc_Points.push_back({c.x + r, c.y});
        from = 0.0;
    } else if (firstQuadrant(a1) && fourthQuadrant(a3)) {
        add_ArcPoints(c, r, a1, 0.0);
        arc_Points.push_back({c.x + r, c.y});
        from = kTurn;
    }
    add_ArcPoints(c, r, from, a3);

    std::vector<PointF> line;
    float x = 0.0f;
    float y = 0.0f;
    // Vertex v is left out: the arc points take its place between v - 1 and v + 1.
    for (int k = 1; k < v; ++k) {
        d->get_pipePoint(k, x, y);
        line.push_back({x, y});
    }
    line.insert(line.end(), arc_Points.begin(), arc_Points.end());
    for (int k = v + 1; k <= d->num_point; ++k) {
        d->get_pipePoint(k, x, y);
        line.push_back({x, y});
    }
    // Checked before the item is written, so a refusal leaves the polyline as it was.
    if (line.size() > size_t(drawings::kMaxPoints)) {
        desktop().msgBox(QStringLiteral("圆弧过渡后Path图元顶点数量超限，数量大于500， 此圆弧过渡失败，请核查！"));
        return;
    }
    d->num_point = static_cast<int>(line.size());
    for (int k = 0; k < d->num_point; ++k)
        d->set_pipePoint(k + 1, float(line[size_t(k)].x), float(line[size_t(k)].y));
}

}  // namespace Model_drawings
}  // namespace kova
