#include "engine/handling/PathsConveyors.h"

#include "engine/handling/PathNetwork.h"
#include "engine/handling/Route.h"
#include "engine/run/RunPrepare.h"

namespace kova::Model_base {

void reset_PathsConveyors()
{
    reset_PathNetwork();
    reset_Route();
    prepare_Calls().init_Path = init_Path;
}

}  // namespace kova::Model_base
