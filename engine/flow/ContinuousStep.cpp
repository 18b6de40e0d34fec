// The continuous step's driver and the stages it runs itself: the reset of the step, the starts
// of breakdowns and setups, the rules, the volume bookkeeping of the sources, the moves of the
// contents, the level alarms and the full and empty times.
#include "engine/flow/ContinuousStep.h"

#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/RunDispatch.h"
#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/EventCalendar.h"
#include "engine/run/RunPrepare.h"

#include <cmath>

namespace kova::Model_continuos {

using namespace Model_base;

namespace {
// A model with no more than the reserved fluid and the sink has nothing to step.
bool only_SystemElements()
{
    return fluids_InUse(2).empty() && pipes_InUse(2).empty();
}

// The level the alarms compare: a pipe's filled length in volume, a vessel's contents.
double level_Of(pipe& p)
{
    return p.mac_typeID == PipeType::Pipe ? p.capacity() - p.Vspace() : p.Vconts();
}

// A rule stage: each element's rule in slot order, stopping at the first that fails.
template <class Each, class Runs, class Rule>
int run_Rules(Each each, Runs runs, Rule rule)
{
    return each([&](auto& element) { return !runs(element) || rule(element) != 0; }) ? 1 : 0;
}
}  // namespace

int run_continuousStep()
{
    step_Len = 1.0;
    if (only_SystemElements())
        return 1;
    reset_continuousStep();
    check_pipeBreakdowns();
    check_pipeSetups();
    if (run_fluidRules() == 0 || run_flowRules() == 0 || run_fillRules() == 0)
        return 0;
    if (check_outputRules() == 0)
        return 0;
    assign_fluidOutRates();
    if (assign_pipeOutRates() == 0 || balance_pipeRates() == 0)
        return 0;
    choose_stepLength();
    book_fluidVolumeIn();
    mix_pipeInflows();
    move_fluids();
    check_levelAlarms();
    layoutHooks().pipeFluids();
    book_rejectedVolumes();
    book_fullEmptyTime();
    return 1;
}

void reset_continuousStep()
{
    rate_Changes = 0;
    for_EachFluid([](fluid& f) {
        f.set_outCount(0);
        f.fluid_V = -1.0f;
    });
    for_EachPipe([](pipe& p) {
        p.init_pipeVinout();
        p.start_Vconts = static_cast<float>(p.Vconts());
        p.status_flowID = 0;
    });
}

namespace {
// Interruptions of one kind that fall due begin, on every element not already in one of them.
template <class Check>
void start_Due(int status, EventClass endClass, Check check)
{
    for_EachPipe([&](pipe& p) {
        if (p.status_ID == status)
            return;
        int due = 0, entry = 0;
        float duration = 0.0f;
        check(p, due, duration, entry);
        if (due > 0)
            p.start_Interruption(endClass, entry, duration);
    });
}
}  // namespace

void check_pipeBreakdowns()
{
    start_Due(PipeStatus::Breakdown, EventClass::PipeBreakEnd,
              [](pipe& p, int& due, float& t, int& entry) { p.check_breakdwn(due, t, entry); });
}

void check_pipeSetups()
{
    start_Due(PipeStatus::Setup, EventClass::PipeSetupEnd,
              [](pipe& p, int& due, float& t, int& entry) { p.check_setupValuechanged(due, t, entry); });
}

int run_fluidRules()
{
    return run_Rules([](auto fn) { return for_EachFluid(fn); }, [](fluid&) { return true; },
                     [](fluid& f) { return f.F_condition(); });
}

int run_flowRules()
{
    return run_Rules([](auto fn) { return for_EachPipe(fn); },
                     [](pipe& p) {
                         if (is_Interrupted(p))
                             return false;
                         switch (p.mac_typeID) {
                         case PipeType::Processor:
                             return p.sta_E == 1 && p.status_ID == PipeStatus::Finished;
                         case PipeType::Tank:
                             return true;
                         default:
                             return p.sta_E == 1;
                         }
                     },
                     [](pipe& p) { return p.F_condition(); });
}

int run_fillRules()
{
    return run_Rules([](auto fn) { return for_EachPipe(fn); },
                     [](pipe& p) {
                         if (is_Interrupted(p))
                             return false;
                         return p.mac_typeID != PipeType::Processor || p.status_ID == PipeStatus::Idle;
                     },
                     [](pipe& p) { return p.S_condition(); });
}

void book_fluidVolumeIn()
{
    for_EachFluid([](fluid& f) { f.sta_Fluid_VolumeIn(); });
}

void book_rejectedVolumes()
{
    for_EachFluid([](fluid& f) { f.cacu_RejectV(); });
}

void move_fluids()
{
    // Each test reads the element as the calls before it left it.
    for_EachPipe([](pipe& p) {
        if (p.mac_typeID != PipeType::Pipe) {
            if (p.V_out > 0.0)
                p.flow_Out(step_Len * p.V_out);
            if (p.V_in > 0.0)
                p.flow_In();
            return;
        }
        if (p.pipe_V <= 0.0)
            return;
        if (p.V_in > 0.0 && p.V_out > 0.0) {
            p.flow_In();  // it delivers at the outlet as well
        } else if (p.V_in > 0.0 && p.Vspace() > 0.0) {
            p.flow_In();
        } else if (p.V_in == 0.0 && p.V_out > 0.0) {
            p.flow_Out(step_Len * p.pipe_V);
        } else if (p.V_in == 0.0 && p.V_out == 0.0) {
            const fluid* first = p.first_Segment();
            if (first && first->is_EmptySpace())
                p.flow_Self();
        }
    });
}

void check_levelAlarms()
{
    // The level kept is the one after the actions, which may change any element's contents. Only
    // an element with alarms runs script here: while none has, the level compared is the one after
    // (one level per element instead of two; its figures with the records' in RareTable.h).
    bool scripted = false;
    for_EachPipe([&](pipe& p) {
        const double now = level_Of(p);
        if (p.num_Rising < 1 && p.num_Falling < 1) {
            p.cur_Level = now;
            return;
        }
        scripted = true;
        if (now >= p.cur_Level)
            p.check_risingAction(p.cur_Level, now);
        // The rising action may have moved the level it is compared with.
        if (now <= p.cur_Level)
            p.check_fallingAction(p.cur_Level, now);
    });
    if (scripted)
        for_EachPipe([](pipe& p) { p.cur_Level = level_Of(p); });
}

void book_fullEmptyTime()
{
    for_EachPipe([](pipe& p) {
        const double v = p.Vconts();
        const double c = p.capacity();
        const double s = p.start_Vconts;
        p.status_fullID = 1;
        if (std::fabs(s - v) < 0.01 && std::fabs(v - c) < 0.01) {
            p.full_T = static_cast<float>(p.full_T + step_Len);
            p.status_fullID = 2;
        } else if (std::fabs(v - s) < 0.01 && v < 0.01) {
            p.empty_T = static_cast<float>(p.empty_T + step_Len);
            p.status_fullID = 0;
        }
    });
}

void install_ContinuousStep()
{
    element_Hooks().continuousStep = run_continuousStep;
    element_Hooks().stepLength = [] { return step_Len; };
    step_Hooks().reassign_pipeOut = reassign_pipeOut;
    PrepareCalls& calls = prepare_Calls();
    calls.pipe_initBrk = [](pipe& p) { p.init_brk(); };
    calls.pipe_initSetup = [](pipe& p) { p.init_setup(); };
    set_EventHandler(EventClass::PipeFinish, [](const EventRecord& ev) {
        pipe* p = pipe_At(ev.element);
        return p && p->Finish_action() == 1 ? HandlerResult::Done : HandlerResult::Nothing;
    });
    const EventHandler restart = [](const EventRecord& ev) {
        pipe* p = pipe_At(ev.element);
        if (!p)
            return HandlerResult::Nothing;
        p->restart_action(static_cast<int>(ev.eventClass), ev.subKind);
        return HandlerResult::Done;
    };
    set_EventHandler(EventClass::PipeSetupEnd, restart);
    set_EventHandler(EventClass::PipeBreakEnd, restart);
}

}  // namespace kova::Model_continuos
