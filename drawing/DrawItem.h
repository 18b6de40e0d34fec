// How one item looks on the layout canvas: the drawing of each kind in the whole-layout pass and
// in a redraw of one item in a colour, its erasing in the back colour, and the line helpers
// (pipe, conveyor and track bands with their ties). Points are layout units times the zoom.
#pragma once

#include <QPointF>
#include <QString>

#include <cstdint>

namespace kova {

class drawings;
namespace canvas {
class Canvas;
}

namespace Model_drawings {

// The canvas fill style of an item's fill code: 0 (none) gives 1 (transparent), 1 gives 0 (solid),
// the hatches 2 to 7 stay.
int get_fillStyle(int code);
// A pipe: its vertex chain at the outer width in the target's pen colour, then at the inner width
// in light grey.
void draw_pipeLine(int index, canvas::Canvas& target, int outerWidth, int innerWidth);
void draw_conveyorBand(int index);
// Rails in the band's outer colour with the back colour between, and cross ties every `radius`
// canvas units from the start of each segment (none for a spacing of 0 or less).
void draw_trackBand(int index);
// Cross ties of a segment a-b, one at every multiple of the spacing from a (none at a, at b or
// beyond; none for a spacing of 0 or less), tieLength long, in a width and colour.
void draw_Ties(canvas::Canvas& c, QPointF a, QPointF b, float spacing, float tieLength, int tieWidth, int32_t colour);
// The ends of a tie of length w centred on (px, py) across the segment; (xa, ya) has the larger x.
void cacu_tieEnds(float x1, float y1, float x2, float y2, float w, float px, float py, float& xa, float& ya, float& xb,
                  float& yb);

// The drawing of an item by the whole-layout pass (pen colour, width and current point set).
void draw_InPass(int index);
// Redraws an item in a colour (0: its own), what redraw_Item asks of the canvas.
void paint_Item(int index, int32_t colour);
// Draws an item in the canvas's back colour, what erase_Item asks of the canvas.
void paint_Erase(int index);

// Canvas point of an item's reference point and of its vertex k.
QPointF canvas_Point(const drawings& d);
QPointF canvas_Vertex(const drawings& d, int k);
// A PNG picture file painted on the layout canvas through the graphics wrapper, its top-left
// corner at a canvas point, in a size in pixels; without one, in the image's own size times the
// zoom (whole pixels). The loaded image is released at once.
void paint_Png(const QString& path, double left, double top, double widthPx = -1, double heightPx = -1);
// The item's font on the canvas (bold when the text reads true).
void set_CanvasFont(canvas::Canvas& c, const QString& name, int size, const QString& bold);

}  // namespace Model_drawings

}  // namespace kova
