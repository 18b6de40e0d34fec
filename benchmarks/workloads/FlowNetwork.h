// Continuous-flow networks for the benchmarks: copies of one unit of ten elements (an Active and
// a Passive source, four pipes, a tank, a processor, a second pipe out of the tank and an end
// tank) side by side, built in code in a fresh state and run headless with the real run command.
#pragma once

#include <cstdint>

namespace kova::bench {

inline constexpr int kFlowUnitElements = 10;

struct FlowRun {
    int64_t steps = 0;         // continuous steps taken
    double stepSeconds = 0;    // wall time spent inside the steps
    double runSeconds = 0;     // wall time of the whole run command (preparation included)
    double delivered = 0;      // volume that reached the end tanks
    bool toRunLength = false;  // false: the run ended before its run length (printed)
};

// Resets everything and builds units copies of the unit (10 * units elements); the run length
// is set in the run-length box.
void buildFlowNetwork(int units, float runLength);
// Runs the network built last to the run length, timing the continuous steps.
FlowRun runFlowNetwork();

}  // namespace kova::bench
