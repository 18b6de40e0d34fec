#include "engine/handling/PathsConveyors.h"

#include "engine/elements/ElementHooks.h"
#include "engine/handling/Conveyor.h"
#include "engine/handling/PathNetwork.h"
#include "engine/handling/Route.h"
#include "engine/run/RunPrepare.h"

namespace kova::Model_base {

void reset_PathsConveyors()
{
    reset_PathNetwork();
    reset_Route();
    reset_Conveyors();
    prepare_Calls().init_Path = init_Path;
    prepare_Calls().init_conveyor = init_conveyor;
    ElementHooks& h = element_Hooks();
    h.checkConveyorEntry = check_ConveyorEntry;
    h.conveyorStep = run_ConveyorStep;
}

}  // namespace kova::Model_base
