// The elements a chart, fluid or pipe-family node gets when it is made from the palette or the
// creation dialog: each makes the node's element with default settings, registers it with the
// node and sets the node's tree picture. False (after the array's own message, nothing made)
// when the element array has no free slot: the caller removes the new node.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova::Model_base {

// A pie-chart or time-series sampler: an active part source that samples `watched` first at
// `firstTime`, then every `interval`, and ships its samples at once.
bool create_PieChartEle(model& node, const QString& name, const QString& firstTime, const QString& watched,
                        const QString& interval);
bool create_TimeSeriesEle(model& node, const QString& name, const QString& firstTime, const QString& watched,
                          const QString& interval);
// An active fluid source; its slot is also its own mixture id.
bool create_FluidEle(model& node, const QString& name, const QString& unused, const QString& interval,
                     float firstArrival, int32_t maxVolume, const QString& onCreate, const QString& onExit,
                     const QString& push);

// The texts of a pipe, tank or processor.
struct PipeSetup {
    QString cycleTime, setupTime, capacity, outputQty, initialVolume, unused, inputFluid, outputFluid;
    QString onInput, onOutput, onStart, onFinish, pull, push;
};
// kind: 1 pipe, 2 tank, 3 processor; bound to the node's drawing item of that kind, when it has one.
bool create_PipeEle(model& node, int kind, const PipeSetup& setup);

}  // namespace kova::Model_base
