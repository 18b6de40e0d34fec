// Run preparation of a first start: numbering, checks, rule translation, declarations and the
// initialize action, composite set-up, run state of machines, fluids and pipes, the system events
// and the chart lists.
//
// Planning, composites, pipes, shifts and the continuous flow take part through PrepareCalls; an
// unset call does what a model without such elements needs. Each installs its calls once (from
// its module's reset, like the event handlers); reset_All keeps them.
#pragma once

#include "engine/model/Model.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kova {

class pipe;

namespace Model_base {

struct PrepareCalls {
    // Validates the planning tables and builds the station elements; false after its message.
    // Unset: true (no planning tables).
    std::function<bool()> build_StationLine;
    // Run preparation of the composite groups (node, its list position). Unset: nothing.
    std::function<void(model& node, int32_t position)> init_conveyor;
    std::function<void(model& node)> init_track;
    std::function<void(model& node, int32_t position)> init_Labor;
    std::function<void(model& node, int32_t position)> init_Path;
    // The route search's own index of the path network, once the out-lists are built. Unset:
    // nothing.
    std::function<void()> index_Routes;
    // Shifts: their number, and the preparation of a shift (element id, list position of its
    // node): the position noted, its durations checked (a refusal clears run_OK). Unset: no shifts.
    std::function<int()> shift_Count;
    std::function<void(int shiftSlot, int32_t position)> prepare_Shift;
    // A pipe element's breakdown and setup tables and initial contents. Unset: nothing.
    std::function<void(pipe& p)> pipe_initBrk;
    std::function<void(pipe& p)> pipe_initSetup;
    std::function<void(pipe& p)> pipe_initPipeFluid;
    // Run preparation only, after the contents: what they start (a processor they fill).
    std::function<void(pipe& p)> pipe_startFull;
    // The continuous flow's per-fluid counter and volume tables back to 0 (reset). Unset: nothing.
    std::function<void()> clear_FluidTables;
};

PrepareCalls& prepare_Calls();

// 1 when some buffer is a Path buffer (set by preparation).
extern int has_bfType4;

// Element ids of the PieChart and TimeSeries nodes, for the chart refresh (entries 1..n).
inline constexpr int kMaxCharts = 500;
extern std::vector<int> pieChart_IDs;
extern int n_pieChart;
extern std::vector<int> timeSeries_IDs;
extern int n_timeSeries;

// The preparation; false after the failing step's message (the run does not start). Workbooks
// opened by the variable declarations are closed on every way out.
bool prepare_Run();

// Run state of the pipe element in a slot back to the start: times and state 0, breakdown and
// setup tables, contents list emptied, initial contents (shared with the reset).
void init_PipeRun(int slot);

void reset_RunPrepare();

}  // namespace Model_base
}  // namespace kova
