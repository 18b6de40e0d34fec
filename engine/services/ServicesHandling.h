// The built-in services on continuous-flow equipment (pipes, tanks, processors), on the
// composites Conveyor, Track and Path, and on Labor groups.
#pragma once

namespace kova::Model_function {

// Wires services 21 to 25, 27 to 35, 42 to 44 and 56 to 59 into the dispatcher (reset_All calls it).
void register_HandlingServices();

}  // namespace kova::Model_function
