// Geometry on the layout (layout units, y growing downward): angles, the corner arcs that replace
// an inner vertex of a polyline, and the arc points. Angles are radians from the +x direction,
// counter-clockwise as seen on the screen, with the program's own values for the special angles.
#pragma once

#include <vector>

namespace kova::Model_drawings {

struct PointF {
    double x = 0.0;
    double y = 0.0;
};

inline constexpr double kHalfTurn = 3.1415926;
inline constexpr double kQuarter = 1.5707963;
inline constexpr double kThreeQuarter = 4.7123889;
inline constexpr double kTurn = 6.2831852;

// The incentre of the triangle A B C.
PointF cacu_inCenter(PointF a, PointF b, PointF c);
// The point at distance t from A towards B (A itself when A and B coincide).
PointF point_atDistance(PointF a, PointF b, double t);
// Angle of the vector from A to B; 0.001 (not 0) for a vector straight right.
double cacu_vecAngle(PointF a, PointF b);
// 1 when the segments PQ and RS are parallel, else 0.
int is_Parallel(PointF p, PointF q, PointF r, PointF s);

struct CornerArc {
    PointF centre;
    PointF q1;  // tangent point towards the previous vertex
    PointF q3;  // tangent point towards the next vertex
    double arcSmall = 0.0;
    double arcBig = 0.0;
};
// The largest arc tangent to both legs of the corner P2 within them; writes the arc record of the
// layout window (for the picked vertex and item). Flag 0 and nothing written for parallel legs, a
// folded corner or a leg shorter than 0.01.
int cacu_cornerArc(PointF p1, PointF p2, PointF p3, CornerArc& out);
// M brought onto the line from the corner P2 through the largest arc's centre C; flag 0 when M lies
// beyond C, past the corner or too near it.
int snap_toSegment(PointF p2, PointF c, PointF m, PointF& s);
// The arc through the given centre C at the corner P2; writes the arc record.
void cacu_arcTangents(PointF p1, PointF p2, PointF p3, PointF c, CornerArc& out);
// The arc points strictly between angles f and g on the circle, appended to the arc point list.
void add_ArcPoints(PointF c, double r, double f, double g);
// Replaces the recorded corner of the picked polyline by arc points; refused when the record was
// made for another item, and with a message when the new line would have more than 500 vertices.
void round_PathCorner(PointF c, double r, double a1, double a3);

// The arc point list of the last rounding.
extern std::vector<PointF> arc_Points;

}  // namespace kova::Model_drawings
