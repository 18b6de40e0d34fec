// Geometry of items: positions along polylines and pipes, centres, angles, and the arc transition
// of a polyline corner, with the expected values worked out by hand.
#include "LayoutTestSupport.h"

#include "drawing/Geometry.h"

#include <cmath>

using namespace kova;
using namespace kova::Model_drawings;
using kova::test::LayoutTest;

namespace {

// Tests build an item with polyline(), which also picks it, then call the geometry functions. The
// corner functions exchange data through the globals in R_Layout: cacu_cornerArc leaves its arc
// there and round_PathCorner checks that record against the picked item before changing it.
class Geometry : public LayoutTest {
protected:
    // A polyline of the node "Line" with the given vertices, picked.
    int polyline(std::initializer_list<std::pair<float, float>> points)
    {
        // The node is made on the first call only; later calls in the same test add further items
        // to it.
        if (!line_)
            line_ = make(main(), "Line");
        const int i = addItem(*line_, DrawKind::Polyline);
        vertices(i, points);
        // The pick matters: cacu_cornerArc is given only points and notes the picked item as the
        // owner of its arc.
        pick_DrawID = i;
        return i;
    }
    ModelPtr line_;
};

// Uses the same shortened pi as the expected angles in these tests, such as 3.1415926 for a half
// turn.
constexpr double kDeg = 3.1415926 / 180.0;

}  // namespace

TEST_F(Geometry, PositionsAlongAPolylineFromEitherEnd)
{
    const int i = polyline({{0, 0}, {100, 0}, {100, 50}});
    struct Case {
        float d;
        // dx and dy are the whole segment from end to end, not a unit vector: (100, 0) on the
        // first and (0, 50) on the second. A negative distance runs from the last vertex, so -60
        // uses up the 50 of the second segment and 10 of the first, which gives (90, 0) and a
        // reversed direction.
        float x, y, dx, dy;
    } cases[] = {
        {0.0f, 0, 0, 100, 0},       // the first vertex, the first segment's direction
        {0.005f, 0, 0, 100, 0},     // below the tolerance: still the first vertex
        {30.0f, 30, 0, 100, 0},
        {100.0f, 100, 0, 100, 0},   // on the vertex
        {120.0f, 100, 20, 0, 50},   // into the second segment
        {-5.0f, 100, 45, 0, -50},   // from the end backwards, pointing back
        {-60.0f, 90, 0, -100, 0},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, a value no case expects, so one left unwritten is noticed.
        float x = -1, y = -1, dx = -1, dy = -1;
        draw(i).get_PosXY(c.d, x, y, dx, dy);
        EXPECT_FLOAT_EQ(x, c.x) << c.d;
        EXPECT_FLOAT_EQ(y, c.y) << c.d;
        EXPECT_FLOAT_EQ(dx, c.dx) << c.d;
        EXPECT_FLOAT_EQ(dy, c.dy) << c.d;
    }
    // Beyond the line, or on another kind: nothing is written.
    float x = -1, y = -1, dx = -1, dy = -1;
    // The line is 150 long, so 151 overshoots from either end.
    draw(i).get_PosXY(151.0f, x, y, dx, dy);
    draw(i).get_PosXY(-151.0f, x, y, dx, dy);
    draw(i).typeID = DrawKind::Pipe;
    draw(i).get_PosXY(10.0f, x, y, dx, dy);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(dy, -1.0f);
}

TEST_F(Geometry, TheHeadOfAPipeCountsOnlyItsStraightSegments)
{
    const int i = polyline({{0, 0}, {0, 300}, {200, 500}, {200, 700}});
    draw(i).typeID = DrawKind::Pipe;
    struct Case {
        float d;
        float x, y;
        // Segments count from 1. A distance that ends exactly on a vertex belongs to the segment
        // it finishes, with atVertex 1, while the very start gives 0.
        int segment, atVertex;
    } cases[] = {
        {0.0f, 0, 0, 1, 0},
        {120.0f, 0, 120, 1, 0},
        {300.0f, 0, 300, 1, 1},
        {350.0f, 200, 550, 3, 0},  // the slanted segment adds nothing
        {500.0f, 200, 700, 3, 1},
    };
    for (const Case& c : cases) {
        float x = -1, y = -1;
        int seg = -1, flag = -1;
        // The vertical segments are 300 and 200 long. A distance of 350 uses the first 300, skips
        // the slanted segment and goes 50 into the third, so y = 500 + 50.
        draw(i).get_headPos(c.d, x, y, seg, flag);
        EXPECT_FLOAT_EQ(x, c.x) << c.d;
        EXPECT_FLOAT_EQ(y, c.y) << c.d;
        EXPECT_EQ(seg, c.segment) << c.d;
        EXPECT_EQ(flag, c.atVertex) << c.d;
    }
    float x = -1, y = -1;
    int seg = -1, flag = -1;
    // 900 is more than the 500 of straight pipe. The segment and the flag are set to 0, but the
    // position is left as it was, so a caller must look at the segment first.
    draw(i).get_headPos(900.0f, x, y, seg, flag);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(x, -1.0f);
}

TEST_F(Geometry, CentresByKind)
{
    auto n = make(main(), "N");
    struct Case {
        int kind;
        // Text, labels and icons use the current position plus half the icon size, 100 + 30 and
        // 200 + 10. Rectangles and cubes use the middle of their two vertices, circles and
        // ellipses the current position itself. A polyline takes the mean of its vertices, here
        // (120 / 3, 60 / 3).
        float cx, cy;
    } cases[] = {
        {DrawKind::Text, 130, 210},     {DrawKind::Label, 130, 210}, {DrawKind::Icon, 130, 210},
        {DrawKind::Rectangle, 50, 25},  {DrawKind::Cube, 50, 25},    {DrawKind::Circle, 100, 200},
        {DrawKind::Ellipse, 100, 200},  {DrawKind::Polyline, 40, 20}, {DrawKind::Background, -7, -7},
    };
    for (const Case& c : cases) {
        const int i = addItem(*n, c.kind);
        drawings& d = draw(i);
        d.current_X = 100;
        d.current_Y = 200;
        d.icon_width = 60;
        d.icon_height = 20;
        if (c.kind == DrawKind::Polyline)
            vertices(i, {{0, 0}, {100, 0}, {20, 60}});
        else
            vertices(i, {{0, 0}, {100, 50}});
        // A background has no centre here: its case expects these starting values back, which
        // shows that nothing is written.
        sel_CX = sel_CY = -7;
        d.get_LayoutCXY();
        EXPECT_FLOAT_EQ(sel_CX, c.cx) << c.kind;
        EXPECT_FLOAT_EQ(sel_CY, c.cy) << c.kind;
    }
}

TEST_F(Geometry, AnglesParallelsAndTheIncentre)
{
    const PointF o{0, 0};
    // Angles grow anticlockwise as seen on the screen. Since y grows downward, (0, -10) is a
    // quarter turn and (0, 10) three quarters. Pointing right gives 0.001 instead of 0, and a
    // direction within a tiny offset of an axis gets the angle of that axis.
    struct Angle {
        PointF to;
        double angle;
    } angles[] = {
        {{10, 0}, 0.001},        {{-10, 0}, 3.1415926},     {{0, -10}, 1.5707963},  {{0, 10}, 4.7123889},
        {{10, -10}, 0.7853982},  {{-10, -10}, 2.3561944},   {{-10, 10}, 3.9269908}, {{10, 10}, 5.4977871},
        {{10, 0.0005}, 0.001},   {{0.0005, 10}, 4.7123889},
    };
    for (const Angle& a : angles)
        EXPECT_NEAR(cacu_vecAngle(o, a.to), a.angle, 1e-6) << a.to.x << "," << a.to.y;

    // An x difference of 0.005 still counts as vertical. Such lines have no usable slope, so one
    // vertical line is never matched with the sloping one two lines below.
    EXPECT_EQ(is_Parallel({0, 0}, {0, 10}, {5, 0}, {5.005, 30}), 1);  // both vertical
    EXPECT_EQ(is_Parallel({0, 0}, {0, 10}, {5, 0}, {6, 30}), 0);
    EXPECT_EQ(is_Parallel({0, 0}, {10, 5}, {3, 3}, {3, 9}), 0);
    EXPECT_EQ(is_Parallel({0, 0}, {10, 5}, {0, 7}, {100, 57.1}), 1);  // slopes 0.5 and 0.501
    EXPECT_EQ(is_Parallel({0, 0}, {10, 5}, {0, 7}, {100, 57.3}), 0);  // 0.503

    // The incentre is the mean of the corners weighted by the opposite sides, 5, 3 and 4: x = 3 *
    // 4 / 12 and y = 4 * 3 / 12, both 1.
    const PointF in = cacu_inCenter({0, 0}, {4, 0}, {0, 3});  // the 3-4-5 triangle: radius 1
    EXPECT_NEAR(in.x, 1.0, 1e-9);
    EXPECT_NEAR(in.y, 1.0, 1e-9);
    // The two points are 5 apart, so 2.5 is halfway.
    const PointF p = point_atDistance({1, 1}, {4, 5}, 2.5);
    EXPECT_NEAR(p.x, 2.5, 1e-9);
    EXPECT_NEAR(p.y, 3.0, 1e-9);
}

TEST_F(Geometry, TheLargestArcOfAnLCornerTouchesTheShortLegAtItsEnd)
{
    // Legs of 1000 (towards P1) and 400 (towards P3) at a right angle.
    const int i = polyline({{1000, 0}, {0, 0}, {0, 400}});
    // Vertices are numbered from 1, so 2 is the corner. It must be set before the call, which
    // copies it into the arc's record.
    R_Layout::path_VertexID = 2;
    CornerArc arc;
    // At a right angle the tangent points lie one radius from the corner, so the shorter leg
    // limits the radius to 400 and the centre falls on (400, 400).
    ASSERT_EQ(cacu_cornerArc({1000, 0}, {0, 0}, {0, 400}, arc), 1);
    EXPECT_NEAR(arc.centre.x, 400, 1e-3);
    EXPECT_NEAR(arc.centre.y, 400, 1e-3);
    EXPECT_NEAR(arc.q1.x, 400, 1e-3);  // 400 from the corner on the long leg
    EXPECT_NEAR(arc.q1.y, 0, 1e-3);
    EXPECT_NEAR(arc.q3.x, 0, 1e-3);    // the short leg's end
    EXPECT_NEAR(arc.q3.y, 400, 1e-3);
    using namespace R_Layout;
    EXPECT_NEAR(VertexArc_radius, 400, 1e-3);
    EXPECT_NEAR(VertexArc_arc_q1, 1.5707963, 1e-6);  // q1 straight up from the centre
    EXPECT_NEAR(VertexArc_arc_q3, 3.1415926, 1e-6);  // q3 to its left
    // Small and Big hold the same two end angles in order of size, whichever of q1 and q3 comes
    // first.
    EXPECT_NEAR(VertexArc_arc_Small, 1.5707963, 1e-6);
    EXPECT_NEAR(VertexArc_arc_Big, 3.1415926, 1e-6);
    EXPECT_EQ(VertexArc_VertexID, 2);
    EXPECT_EQ(VertexArc_DrawID, i);

    // The same corner the other way round gives the same circle.
    CornerArc back;
    ASSERT_EQ(cacu_cornerArc({0, 400}, {0, 0}, {1000, 0}, back), 1);
    EXPECT_NEAR(back.centre.x, 400, 1e-3);
    // q1 belongs to the leg of the first point passed in, so swapping the points swaps the tangent
    // points.
    EXPECT_NEAR(back.q1.y, 400, 1e-3);
}

TEST_F(Geometry, NoArcForParallelFoldedOrZeroLegs)
{
    using namespace R_Layout;
    // Legs along one line form no corner, the folded pair has slopes of 0 and 0.1 and nearly
    // doubles back, and a leg of zero or almost zero length has no direction to work with.
    struct Case {
        const char* name;
        PointF p1, p2, p3;
    } cases[] = {
        {"straight on", {0, 0}, {100, 0}, {300, 0}},
        {"folded back", {1000, 0}, {0, 0}, {1000, 100}},
        {"first two vertices equal", {50, 50}, {50, 50}, {300, 50}},
        {"last two vertices equal", {0, 0}, {200, 0}, {200, 0.005}},
    };
    for (const Case& c : cases) {
        VertexArc_radius = -1;
        VertexArc_CX = -1;
        CornerArc arc;
        EXPECT_EQ(cacu_cornerArc(c.p1, c.p2, c.p3, arc), 0) << c.name;
        // Comparing with -1 catches a NaN too, since NaN is equal to nothing.
        EXPECT_EQ(VertexArc_radius, -1.0f) << c.name;  // nothing written, no NaN
        EXPECT_EQ(VertexArc_CX, -1.0f) << c.name;
    }
}

TEST_F(Geometry, ASmallerArcThroughAPointOnTheBisector)
{
    const PointF p2{0, 0};
    const PointF c{400, 400};
    PointF s;
    // The axis projections of (300, 250) onto the diagonal are (300, 300), keeping x, and (250,
    // 250), keeping y. The first is nearer to the centre c and is taken.
    EXPECT_EQ(snap_toSegment(p2, c, {300, 250}, s), 1);
    EXPECT_NEAR(s.x, 300, 1e-9);  // the axis projection nearer to C
    EXPECT_NEAR(s.y, 300, 1e-9);
    EXPECT_EQ(snap_toSegment(p2, c, {500, 600}, s), 0);     // beyond the centre
    EXPECT_EQ(snap_toSegment(p2, c, {0.001, 0}, s), 0);     // on the corner
    // On a vertical bisector x is fixed, so only the y of the point counts.
    EXPECT_EQ(snap_toSegment({0, 0}, {0, 400}, {30, 100}, s), 1);  // a vertical bisector
    EXPECT_NEAR(s.x, 0, 1e-9);
    EXPECT_NEAR(s.y, 100, 1e-9);

    polyline({{1000, 0}, {0, 0}, {0, 400}});
    CornerArc arc;
    // With the centre at (300, 300), the tangent points are the feet of the perpendiculars on the
    // two legs, which makes the radius 300.
    cacu_arcTangents({1000, 0}, {0, 0}, {0, 400}, {300, 300}, arc);
    EXPECT_NEAR(arc.q1.x, 300, 1e-3);
    EXPECT_NEAR(arc.q1.y, 0, 1e-3);
    EXPECT_NEAR(arc.q3.x, 0, 1e-3);
    EXPECT_NEAR(arc.q3.y, 300, 1e-3);
    EXPECT_NEAR(R_Layout::VertexArc_radius, 300, 1e-3);
}

TEST_F(Geometry, ArcPointsAreTheStepsBetweenTheEndAngles)
{
    struct Case {
        double from, to;
        // The angle is divided into steps of about 10 degrees, rounded to a whole number, and only
        // the points between the ends are made, one fewer than the steps. 16 degrees gives 1.6, so
        // 2 steps and 1 point.
        size_t points;
    } cases[] = {
        {90, 180, 8},  // 9 steps
        {180, 90, 8},
        {0, 44, 3},    // 4.4 steps round to 4
        {0, 56, 5},    // 5.6 to 6
        {0, 16, 1},
        {0, 5, 0},
    };
    for (const Case& c : cases) {
        // The list is shared, so it is emptied to make the count belong to this case alone.
        arc_Points.clear();
        add_ArcPoints({10, 20}, 100, c.from * kDeg, c.to * kDeg);
        ASSERT_EQ(arc_Points.size(), c.points) << c.from << "-" << c.to;
        for (size_t k = 0; k < arc_Points.size(); ++k) {
            // Each point is a full 10 degrees on from the last, whatever the rounding. From 0 to
            // 44 they stand at 10, 20 and 30, and the 14 degrees left over fall in the last step.
            const double a = (c.from + (c.to > c.from ? 10.0 : -10.0) * double(k + 1)) * kDeg;
            EXPECT_NEAR(arc_Points[k].x, 10 + 100 * std::cos(a), 1e-3);
            EXPECT_NEAR(arc_Points[k].y, 20 - 100 * std::sin(a), 1e-3);
        }
    }
}

TEST_F(Geometry, RoundingARightCornerPutsEightArcPointsInPlaceOfTheVertex)
{
    const int i = polyline({{1000, 0}, {0, 0}, {0, 400}});
    R_Layout::path_VertexID = 2;
    CornerArc arc;
    ASSERT_EQ(cacu_cornerArc({1000, 0}, {0, 0}, {0, 400}, arc), 1);
    using namespace R_Layout;
    round_PathCorner(arc.centre, VertexArc_radius, VertexArc_arc_q1, VertexArc_arc_q3);
    // The corner is dropped from the 3 vertices and 8 arc points are added: 3 - 1 + 8 = 10.
    ASSERT_EQ(draw(i).num_point, 10);
    EXPECT_EQ(vertex(i, 1), (std::pair<float, float>{1000, 0}));
    EXPECT_EQ(vertex(i, 10), (std::pair<float, float>{0, 400}));
    for (int k = 2; k <= 9; ++k) {
        const auto [x, y] = vertex(i, k);
        // The end angles themselves get no new vertex: the points run from 100 to 170 degrees,
        // between vertex 1 and the old end of the short leg.
        const double a = (90 + 10 * (k - 1)) * kDeg;  // 100 .. 170 degrees
        EXPECT_NEAR(x, 400 + 400 * std::cos(a), 0.01) << k;
        EXPECT_NEAR(y, 400 - 400 * std::sin(a), 0.01) << k;
    }
    double length = 0;
    for (int k = 2; k <= 10; ++k) {
        const auto [x0, y0] = vertex(i, k - 1);
        const auto [x1, y1] = vertex(i, k);
        length += std::hypot(x1 - x0, y1 - y0);
    }
    // The stored length has to follow the new vertices, so it is compared with the sum over all
    // nine segments.
    EXPECT_NEAR(draw(i).Length, length, 0.05);
}

TEST_F(Geometry, AnArcRunningUpToAngleZeroGetsThePointAtZeroToo)
{
    // The corner at the lower right: tangent points below the centre (270 degrees) and to its
    // right (angle 0).
    const int i = polyline({{0, 1000}, {1000, 1000}, {1000, 0}});
    R_Layout::path_VertexID = 2;
    CornerArc arc;
    ASSERT_EQ(cacu_cornerArc({0, 1000}, {1000, 1000}, {1000, 0}, arc), 1);
    using namespace R_Layout;
    EXPECT_NEAR(VertexArc_arc_q1, 4.7123889, 1e-6);
    // The end at angle 0 is recorded as 0.001, numerically far below the 270 degrees of q1
    // although the arc is only a quarter turn.
    EXPECT_NEAR(VertexArc_arc_q3, 0.001, 1e-9);
    round_PathCorner(arc.centre, VertexArc_radius, VertexArc_arc_q1, VertexArc_arc_q3);
    // 3 - 1 + 8 + 1 = 11. The extra point falls on (1000, 0), the same place as the last vertex,
    // because the leg is exactly as long as the radius.
    ASSERT_EQ(draw(i).num_point, 11);  // 8 points up to 360 degrees and the point at 0
    const auto [x, y] = vertex(i, 10);
    EXPECT_NEAR(x, 1000, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    for (int k = 2; k <= 9; ++k) {
        const auto [px, py] = vertex(i, k);
        const double a = (270 + 10 * (k - 1)) * kDeg;
        EXPECT_NEAR(px, 1000 * std::cos(a), 0.01) << k;
        EXPECT_NEAR(py, -1000 * std::sin(a), 0.01) << k;
    }
}

TEST_F(Geometry, AnArcAcrossAngleZeroKeepsItsPointsInOrder)
{
    const int i = polyline({{0, 0}, {100, 100}, {200, 0}});
    using namespace R_Layout;
    // cacu_cornerArc isn't called here, so the record is filled in by hand; the rounding applies
    // only when it names the picked item.
    VertexArc_VertexID = 2;
    VertexArc_DrawID = i;
    // From 40 to 320 degrees the arc takes the short way through 0, 80 degrees in 8 steps, not the
    // 280 degrees round the other side.
    round_PathCorner({0, 0}, 100, 40 * kDeg, 320 * kDeg);
    const double expected[] = {30, 20, 10, 0, 350, 340, 330};
    // 7 points replace the corner: 3 - 1 + 7 = 9, with the arc at vertices 2 to 8.
    ASSERT_EQ(draw(i).num_point, 9);
    for (int k = 0; k < 7; ++k) {
        const auto [x, y] = vertex(i, k + 2);
        EXPECT_NEAR(x, 100 * std::cos(expected[k] * kDeg), 0.01) << expected[k];
        EXPECT_NEAR(y, -100 * std::sin(expected[k] * kDeg), 0.01) << expected[k];
    }
}

TEST_F(Geometry, ARoundingIsAppliedUpToFiveHundredVertices)
{
    // A right corner adds 7 vertices net, so 493 ends at exactly 500 and is accepted, while 494
    // would end at 501 and is refused.
    for (int n : {493, 494}) {
        const int i = polyline({});
        drawings& d = draw(i);
        d.num_point = n;
        d.set_pipePoint(1, 1000, 0);
        d.set_pipePoint(2, 0, 0);
        // The remaining vertices go down the y axis from 430, the value passed as the third point
        // below.
        for (int k = 3; k <= n; ++k)
            d.set_pipePoint(k, 0, 400 + 10.0f * float(k));
        R_Layout::path_VertexID = 2;
        CornerArc arc;
        ASSERT_EQ(cacu_cornerArc({1000, 0}, {0, 0}, {0, 430}, arc), 1);
        // The message has to be announced before the rounding, which raises it. Only the refused
        // case expects one.
        if (n == 494)
            test::desktop().expectMsgBox(vbOK,
                                         QStringLiteral("圆弧过渡后Path图元顶点数量超限，数量大于500， 此圆弧过渡失败，请核查！"));
        using namespace R_Layout;
        round_PathCorner(arc.centre, VertexArc_radius, VertexArc_arc_q1, VertexArc_arc_q3);
        EXPECT_EQ(d.num_point, n == 493 ? 500 : 494) << n;
        const bool cornerKept = vertex(i, 2) == std::pair<float, float>{0, 0};
        EXPECT_EQ(cornerKept, n == 494) << n;  // refused: the corner vertex is still there
    }
}

TEST_F(Geometry, TheArcRecordAppliesOnlyToTheItemItWasMadeFor)
{
    const int a = polyline({{1000, 0}, {0, 0}, {0, 400}});
    R_Layout::path_VertexID = 2;
    CornerArc arc;
    ASSERT_EQ(cacu_cornerArc({1000, 0}, {0, 0}, {0, 400}, arc), 1);
    // The second item has the same shape as the first, so only the item number in the record can
    // tell them apart.
    const int b = polyline({{1000, 0}, {0, 0}, {0, 400}});  // another item picked since
    using namespace R_Layout;
    round_PathCorner(arc.centre, VertexArc_radius, VertexArc_arc_q1, VertexArc_arc_q3);
    EXPECT_EQ(draw(b).num_point, 3);
    EXPECT_EQ(draw(a).num_point, 3);
    // Picking the first item again makes the same record apply, so the refused attempt has not
    // used it up.
    pick_DrawID = a;
    round_PathCorner(arc.centre, VertexArc_radius, VertexArc_arc_q1, VertexArc_arc_q3);
    EXPECT_EQ(draw(a).num_point, 10);
}

TEST_F(Geometry, NarrowArcsChangeNothing)
{
    const int i = polyline({{0, 0}, {100, 100}, {200, 0}});
    // The record matches the picked item, so only the width of the arc can be the reason that
    // nothing changes.
    R_Layout::VertexArc_VertexID = 2;
    R_Layout::VertexArc_DrawID = i;
    // The angles are in radians and differ by 0.005, about 0.3 degrees.
    round_PathCorner({0, 0}, 100, 1.0, 1.005);        // equal end angles
    round_PathCorner({0, 0}, 100, 1.0, 1.0 + 19 * kDeg);  // narrower than two steps
    EXPECT_EQ(draw(i).num_point, 3);
}
