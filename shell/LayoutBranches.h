// The branches of the layout canvas's mouse handlers, by topic; the dispatch (LayoutEdit.cpp)
// reaches them in its fixed order. A press branch answers true when it ends the press handler.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova {

class drawings;
namespace canvas {
class Canvas;
}

namespace R_Layout {

// ---- shared helpers ----
canvas::Canvas& canvas();
// The transient layer cleared for a preview, and persistent drawing for a commit.
void transient();
void persistent();
// A prompt 200 canvas units above the point, in the canvas's current font and colour.
void prompt(const QString& text, float x, float y);
// The node the new items belong to (nullptr when none is under edit).
model* edited();
// A point snapped to the axis of the larger move from the last fixed point (a tie is horizontal).
void snap_Point(float x, float y, float& sx, float& sy);
// The figure's vertices stop at the most an item keeps; a press past them is told and ignored.
bool vertex_Room();
void add_Vertex(float x, float y);
// The end of a figure: its tool disarmed (and its palette-bar button released), no vertices,
// and after a palette element the element's placing is over (graphic edit mode left).
void complete_Figure(int tool);
// A node's name label placed at a layout point and drawn.
void place_NameLabel(int label, const QString& text, float x, float y);
// The width of a text in the name labels' font, canvas units.
double label_Width(const QString& text);
bool handle_Kind(int typeID);
// The node's item of a kind (pipe, tank, processor, pie, chart frame, icon, polyline) and its name
// label: made when it has none, else reused (false after the message when they cannot be made).
bool item_AndLabel(model& node, int kind, int& item, int& label);
const drawings* picked();

// ---- figure tools (pipe, tank, processor, icon, text, value label, pie, time series) ----
bool pipe_Press(int button, float x, float y);
void pipe_Preview(float x, float y);
void pipe_Complete(float x, float y);
bool corner_Press(int tool, int button, float x, float y);
void corner_Preview(int tool, float x, float y);
bool icon_Armed();
bool icon_Press(float x, float y);
void icon_Preview(float x, float y);
bool text_Press(float x, float y);
void text_Preview(float x, float y);
bool label_Press(float x, float y);
void label_Preview(float x, float y);

// ---- bands ----
bool band_Press(int button, int shift, float x, float y);
// False when the move handler ends here.
bool band_Preview(int shift, float x, float y);
void band_Complete(int shift, float x, float y);

// ---- shapes of the shape menu ----
bool shape_Press(int button, float x, float y);
// False when the move handler ends here (no point entered yet).
bool shape_Preview(float x, float y);

// ---- picking, selecting, moving ----
void selRect_Preview(float x, float y);
// False when the release handler ends here (a drag too short to select).
bool selRect_Release(float x, float y);
bool commit_VertexDrag();
bool commit_HandleDrag();
void vertex_Drag(float x, float y);
void handle_Drag(float x, float y);
bool move_Press(int button, float x, float y);
bool move_Follow(float x, float y);
bool group_Press(int button, float x, float y);
bool group_Follow(float x, float y);
bool scale_Press(int button, float x, float y);
bool scale_Follow(float x, float y);
void pan_Follow(int button, float x, float y);
bool place_Press(int button, float x, float y);
void place_Follow(float x, float y);

// ---- arc transitions ----
bool commit_ArcPreview();
void arc_CornerDrag(float x, float y);
void arc_RadiusDrag(float x, float y);

}  // namespace R_Layout
}  // namespace kova
