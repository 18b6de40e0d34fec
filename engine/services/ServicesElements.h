// The built-in services on one named element: the state, queue, statistics and type of a
// machine, the queue and last exit of a buffer, the attributes of the n-th waiting part, the parts
// of a type that left the model, and whether a shift is on duty.
#pragma once

namespace kova::Model_function {

// Wires services 5, 7 to 13, 41, 45 and 47 to 55 into the dispatcher (reset_All calls it).
void register_ElementServices();

}  // namespace kova::Model_function
