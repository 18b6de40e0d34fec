#include "engine/flow/FlowState.h"

#include "engine/flow/ContinuousStep.h"
#include "engine/flow/FlowStatements.h"
#include "engine/run/RunPrepare.h"

#include <algorithm>

namespace kova::Model_continuos {

double step_Len = 1.0;
uint64_t rate_Changes = 0;
std::vector<int32_t> seg_Serial(Model_base::kMaxFluids + 1, 0);
std::vector<double> fluid_Delivered(Model_base::kMaxFluids + 1, 0.0);

namespace {
StepHooks g_stepHooks;
}

StepHooks& step_Hooks()
{
    return g_stepHooks;
}

void clear_FluidTables()
{
    std::fill(seg_Serial.begin(), seg_Serial.end(), 0);
    std::fill(fluid_Delivered.begin(), fluid_Delivered.end(), 0.0);
}

void reset_Flow()
{
    step_Len = 1.0;
    rate_Changes = 0;
    clear_FluidTables();
    reset_RulePresets();
    g_stepHooks = StepHooks();
    Model_base::PrepareCalls& calls = Model_base::prepare_Calls();
    calls.pipe_initPipeFluid = [](pipe& p) { p.init_pipeFluid(); };
    calls.pipe_startFull = [](pipe& p) { p.start_IfFull(); };
    calls.clear_FluidTables = clear_FluidTables;
    install_ContinuousStep();
}

}  // namespace kova::Model_continuos
