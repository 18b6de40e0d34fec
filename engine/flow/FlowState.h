// The continuous flow's own state (the step length, the per-fluid serial and delivered counters),
// the entry points the continuous step fills in, and the walk over the elements in use.
#pragma once

#include "engine/model/ElementSlots.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace kova::Model_continuos {

// Length of the current step in time units; 1.0 until a step chooses another.
extern double step_Len;
// Per fluid id (1..500): the last serial given to a segment of that fluid, and the volume of it
// delivered into the sink.
extern std::vector<int32_t> seg_Serial;
extern std::vector<double> fluid_Delivered;

// Rate changes of the current step (an assigned or requested rate, or an element's own rate,
// moved by more than the flow's tolerance); the rate stages stop when a whole pass adds none.
extern uint64_t rate_Changes;
// Counts one when a rate moves from before to after by more than 0.001.
inline void note_RateChange(double before, double after)
{
    if (after - before > 0.001 || before - after > 0.001)
        ++rate_Changes;
}

// What the in- and out-tables ask of the step's rate assignment. Unset: nothing happens.
struct StepHooks {
    // Splits again the outputs of element id after one of its rates was cut.
    std::function<void(int id)> reassign_pipeOut;
};
StepHooks& step_Hooks();

// The elements in use: every used slot from 1 up to the highest slot handed out, in slot order.
// A function that answers bool ends the walk by answering false; the walk answers whether it
// went to the end.
template <class T, class F>
bool for_EachUsed(const std::vector<std::shared_ptr<T>>& all, const std::vector<int>& used, int highest, F&& fn)
{
    for (int slot : SlotRange(used, std::min(highest, static_cast<int>(all.size()) - 1))) {
        if (!all[slot])
            continue;
        if constexpr (std::is_same_v<decltype(fn(*all[slot])), bool>) {
            if (!fn(*all[slot]))
                return false;
        } else {
            fn(*all[slot]);
        }
    }
    return true;
}
template <class F>
bool for_EachPipe(F&& fn)
{
    return for_EachUsed(Model_base::all_Pipe, Model_base::used_PipeID, Model_base::max_PipeID, fn);
}
template <class F>
bool for_EachFluid(F&& fn)
{
    return for_EachUsed(Model_base::all_Fluid, Model_base::used_FluidID, Model_base::max_FluidID, fn);
}

// seg_Serial and fluid_Delivered back to 0 (the reset command).
void clear_FluidTables();

// The module's state back to the start; installs what run preparation, the reset command and
// the reserved part source ask of it (reset_All calls it after the element hooks were cleared).
void reset_Flow();

}  // namespace kova::Model_continuos
