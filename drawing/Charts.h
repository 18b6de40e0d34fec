// The run-time charts of the layout: the pie of a watched element's states, the frame of a time
// series with its axes, ticks and labels, and the curve of the observed values inside it. The
// sampling part sources draw them at their arrivals; the whole-layout redraw draws the frames and
// then every pie and curve again.
#pragma once

#include <cstdint>

namespace kova::Model_drawings {

// Every pie and curve of the chart lists of the run (nothing at clock 0); the curves are drawn as
// recorded, nothing is sampled.
void dis_allCharts();
// The pie of pie-chart sampler source `samplerSlot`: a base circle with one sector per state share
// of the clock (machine: work, blocked, setup, breakdown; pipe, tank, processor: their shares).
void draw_statusCircles(int samplerSlot);
// A chart frame item: the axes from its first vertex, Y ticks and labels, X ticks and numbers.
void draw_chartFrame(int frameItem, int32_t axisColour);
// The curve of time-series sampler source `samplerSlot`. With `sample` the source's expression is
// observed and stored in the slot of this observation first (a new page wipes the old curve);
// without it the recorded curve is drawn again.
void draw_observePlot(int samplerSlot, bool sample = true);

}  // namespace kova::Model_drawings
