// The convergence chart without its window: the picture box (a canvas with persistent drawing,
// twips) on which the search draws, trial by trial, a grey curve through the value of every trial
// and a red one through the best value so far; in the window view (a window of X_observe trials
// that moves on by X_observe when the newest trial starts a new one) or in the global view (every
// trial over the whole width). The values come from the results list's cells.
#pragma once

#include "platform/canvas/Canvas.h"

#include <QString>

namespace kova::init_OPTrun {

extern int X_observe;  // trials per window (the "显示样本数" box at load)
extern int Y_observe;  // value ticks
extern int Y_grid;     // 1 or more: full-width lines at the value ticks, else short ticks
extern int X_grid;     // non-zero: vertical grid lines
// The plot frame in twips of the picture: left x, bottom y, right x, top y. The left edge moves
// right of where the resize puts it when a value label needs the room (they stand left of it).
extern float c_X1, c_Y1, c_X2, c_Y2;
// Where the axis drawing puts the "全局视图" box (twips of the picture).
extern float check_Left, check_Top;

// The picture box Picture1.
canvas::Canvas& Picture1();

// Load: the public values from the panel's boxes, the chart's drawing calls installed.
void Form_Load();
// The window's inner size in twips: the picture takes it and the frame follows, then the redraw
// pattern (only above 1000 x 2000 twips).
void Form_Resize(double width, double height);

// The window shown again after it was closed: the window length read anew from the panel, the
// picture drawn again (the axis and the record stay, a search may be running).
void Form_Reload();

void draw_TimeAxis();
void draw_TimeAxis_All();
void dis_simuResults();
void redraw_simuResults();
void dis_simuResults_All();
// Clear, then the axes and curves of the view the "全局视图" box shows.
void redraw(bool globalView);

// The panel's grid switches and tick count (nothing before the first trial of a search).
void toggle_XGrid(bool globalView);
void toggle_YGrid(bool globalView);
void set_YTicks(const QString& text, bool globalView);

void reset_Chart();

}  // namespace kova::init_OPTrun
