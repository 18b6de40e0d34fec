// Runs without a window, for tests, benchmarks and batch use: the run command to its end, or
// stopped after a number of events, and resumed by the next call, exactly as the run button would.
#pragma once

#include "engine/run/RunControl.h"

#include <cstdint>

namespace kova::RunDriver {

struct Options {
    int64_t maxEvents = -1;  // stop after this many events from the calendar (< 0: no limit)
    int runDelay = 0;        // the speed bar's value for this run (the pause when the clock moves)
    bool fast = false;       // as the fast-run command (progress value, animation switches off)
};

struct Result {
    frmMDI::RunEnd end = frmMDI::RunEnd::None;
    int64_t events = 0;  // events dispatched from the calendar by this call
    float clock = 0.0f;
    double loopSeconds = 0;  // processor seconds of the event loop alone
};

// The run command once with these options; the speed bar and the budget are restored afterwards.
Result run(const Options& options);
Result run_ToEnd();
Result run_Events(int64_t n);

}  // namespace kova::RunDriver
