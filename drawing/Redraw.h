// The whole-layout redraw: clear, place the view, paint the background picture, draw every item in
// use and visible in slot order, then the overlays of a run. Beside it the run-start snapshot, the
// value labels and the node lookup by full name.
#pragma once

#include "engine/model/Model.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

namespace kova::Model_drawings {

// What the run-time drawing puts over the items: the fluid in pipes, the charts, chart frames and
// part icons, installed by install_Layout. An unset call draws nothing.
struct OverlayCalls {
    std::function<void()> draw_allPipeFluids;  // fluid in pipes
    std::function<void()> dis_allCharts;       // pies and curves of the chart samplers
    std::function<void()> dis_partIcons;       // part icons held by buffers and machines
    std::function<void(int, int32_t)> draw_chartFrame;  // a chart frame item in a colour
};
OverlayCalls& overlay_Calls();

extern int snap_Busy;          // 1 while the snapshot is drawn
extern QString cur_LabelText;  // text of the label last placed, printed or erased

void redraw_Layout();
void set_LayoutView();
// Draws the static layout once and makes it the canvas's background picture (also written to
// "\Data\TEMP\backCopyArea.bmp"); a snapshot that cannot be written is used from memory.
void save_LayoutBackground();
// Name " = " value of the visible labels of pipes, tanks, processors and variables, each time the
// clock advances (the previous text erased in the back colour).
void dis_valueLabels();
// An image written to the program path as a bitmap and read back, as the snapshots always went;
// the image itself when the file cannot be written or read.
QImage through_File(const QString& programPath, const QImage& image);
// The first node of the flat node list with this full name (found 1), else found 0.
void find_modelNode(const QString& fullName, ModelPtr& node, int& found);

// Installs the layout's drawing into the hooks of the model tree and the run command (once, when
// the layout window loads).
void install_Layout();

// The layout drawing's own state: the snapshot flag, the last label text, the arc points.
void reset_Redraw();

}  // namespace kova::Model_drawings
