// Handles of the picked item: its polyline vertices and the side handles of its box, the square
// markers that show them, the drag of a side, and the length of the pipe points entered so far.
#pragma once

#include <cstdint>

namespace kova::Model_drawings {

// A handle square of side `size` centred on (x, y), canvas units, line width 2.
void draw_Handle(float x, float y, float size, int32_t colour);
// The first vertex of the picked polyline within the catch radius (0 none), marked in red; in the
// arc-transition mode a middle vertex gets its corner arc previewed.
void pick_lineVertex(float X, float Y, float radius, int& vertex);
// The first side handle (1 bottom, 2 right, 3 top, 4 left) of the picked item within the radius.
void pick_boxCorner(float X, float Y, float radius, int& handle);
// Moves the picked item's side to the point (layout units); nothing is drawn.
void drag_Handle(int handle, float X, float Y);
// The length of the entered pipe points, their vertical and horizontal segments only.
float cacu_polyLength();

// The smallest radius, and box side of an ellipse, that a drag leaves (layout units).
inline constexpr float kMinHandleSize = 10.0f;

}  // namespace kova::Model_drawings
