// The moves of parts on the layout during a run: a new part travelling from its source to its
// destination, a part passed on by a buffer or a machine, a part released from the assembly
// store. Each move is a short series of frames with the frame delay between them; afterwards the
// part's stored position (Part.X, Part.Y, layout units) is where its picture stands, one part icon
// width left of the last part when it joined a queue. JPEG and other pictures are shown by the
// part's picture control, PNG pictures are painted on the canvas through the graphics wrapper.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>

namespace kova {
class Part;
class drawings;
namespace canvas {
class Sprite;
}
}  // namespace kova

namespace kova::Model_drawings {

// Destination kinds, as the callers' fields give them.
// dis_prtPush (the part's bf_Type): 1 buffer, 2 machine, 3 out of the model.
// dis_bufPush (the buffer's dest_Type): 1 buffer, 2 machine, 3 out of the model.
// dis_macPush (the machine's output_Type): 1 not chosen yet, 2 buffer, 3 machine, 4 out.
// dis_bufRelease: 2 buffer.
void dis_prtPush(int startItem, Part& part, int kind, int target);
void dis_bufPush(int startItem, Part& part, int kind, int target);
void dis_macPush(int startItem, Part& part, int kind, int target);
void dis_bufRelease(Part& part, int kind, int target);

// The point at distance e from (sx, sy) towards (ex, ey); the start itself for e below 0.01 or
// when both points are the same.
QPointF cacu_linePoint(double e, double sx, double sy, double ex, double ey);
// The direction of a motion as a multiple of 10 degrees, counter-clockwise from the direction of
// growing x (up is the upward component); `angle` when no line of the direction table qualifies.
int cacu_dirAngle(double dx, double up, int angle);
// One frame of a move: the part's picture at (left, top), then the frame delay.
void dis_moveFrame(int iconItem, int32_t slot, const QString& picture, double left, double top);
// The pictures of the parts waiting in buffers and machines shown again (after a PNG frame).
void redraw_QueueIcons();
void dis_prtIcon(int32_t slot, const QString& picture);

// The signed path element of the link of step `step` of a labour unit's route (negative: the
// path is walked backwards); 0 for another part, a unit without route or a step without link.
long route_PathElement(const Part& part, int step);

// A part's picture with its top-left corner at (left, top) in its icon's size: shown by the
// slot's picture control, brought to the front, or for a PNG picture painted on the canvas with
// the control hidden. True for a PNG picture.
bool show_PartPicture(const drawings& icon, int32_t slot, const QString& picture, double left, double top);

// The picture control of an image slot (made when missing).
canvas::Sprite& image_Control(int32_t slot);
// A stored picture loaded for a picture control (a null image when it cannot be found).
QImage load_Picture(const QString& stored);
// The frame delay: yields to the window system until the milliseconds have passed, resting a
// millisecond between yields (nothing for 0 or less).
void wait_Frame(int milliseconds);

}  // namespace kova::Model_drawings
