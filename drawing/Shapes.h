// The three closed shapes drawn from two corners in canvas units: rounded rectangle, cylinder and
// cube, in the canvas's fill state and line settings. With the create flag the shape is also made
// an item of the node under edit.
#pragma once

#include <cstdint>

namespace kova {

class drawings;

namespace Model_drawings {

void draw_roundRect(float x1, float y1, float x2, float y2, int cornerDivisor, int32_t colour, int create);
void draw_Cylinder(float x1, float y1, float x2, float y2, float aspect, int32_t colour, int create);
void draw_Cube(float x1, float y1, float x2, float y2, float depthDivisor, float slant, int32_t colour, int create);
// The shape of an item of kind 15, 16 or 17 through its procedure, in a colour (create flag 0).
void draw_ShapeItem(const drawings& d, int32_t colour);

// A divisor an item carries that cannot divide (0 or less, as a file may hold) is the default.
int corner_Divisor(float stored);
float depth_Divisor(float stored);

}  // namespace Model_drawings
}  // namespace kova
