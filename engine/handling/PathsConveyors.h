// The reset of paths, routes and conveyors: it empties the path network's index, the route
// tables and the conveyor scan, and installs what the lower floors ask of them (element hooks
// and run preparation calls).
#pragma once

namespace kova::Model_base {

void reset_PathsConveyors();

}  // namespace kova::Model_base
