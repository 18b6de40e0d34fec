/*
 * Runs the main window's own run commands without a window: each call sets delay and event budget,
 * lets one command finish, then collects its outcome.
 */
#include "engine/run/RunDriver.h"

#include "engine/model/EventCalendar.h"

namespace kova::RunDriver {

Result run(const Options& options)
{
    RunView& view = frmMDI::run_View();
    // Kept so that the delay can be put back after the run.
    const int bar = view.speedBar;
    frmMDI::HScroll1_Change(options.runDelay);
    frmMDI::set_EventBudget(options.maxEvents);
    if (options.fast)
        frmMDI::Comd8_Click();
    else
        frmMDI::Comd3_Click();
    frmMDI::set_EventBudget(-1);
    frmMDI::HScroll1_Change(bar);
    return Result{frmMDI::last_RunEnd(), frmMDI::last_RunEvents(), Model_base::simu_Clock, frmMDI::last_RunLoopSeconds()};
}

Result run_ToEnd()
{
    return run(Options{});
}

Result run_Events(int64_t n)
{
    Options o;
    o.maxEvents = n;
    return run(o);
}

}  // namespace kova::RunDriver
