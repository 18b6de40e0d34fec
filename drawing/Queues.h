// The pictures of the parts that stand in queues, walk along paths or ride on conveyors during a
// run: the path animation of the periodic refresh, the conveyor placement after each conveyor
// step, and the part icons of every buffer and machine queue at their stored positions.
#pragma once

#include <QString>

#include <cstdint>

namespace kova::Model_drawings {

// Parts of path buffers advance along their path with the clock; those that reached its end line
// up to the left of it (each one icon width further). Only with "路径动画" checked and the clock
// past 0. Writes the parts' stored positions and pictures and the buffers' queue lengths.
void dis_allBufQueues();
// The parts of one conveyor buffer placed along the conveyor by their position on it (stored
// positions unchanged).
void dis_bufQueue(int bufferSlot);
// Every queued part's picture at its stored position (after a clear of the canvas or a zoom).
void dis_partIcons();
// A part's picture centred on a canvas point.
void dis_iconCentred(int iconItem, int32_t slot, const QString& picture, double x, double y);

}  // namespace kova::Model_drawings
