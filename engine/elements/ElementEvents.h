// The event handlers of machines (classes 1, 5 and 6), part sources (class 2) and buffers
// (classes 3 and 4), registered with the run dispatch, and the reset of the element modules.
#pragma once

namespace kova::Model_base {

// Registers the handlers and drops the installed element hooks (reset_All calls it).
void reset_ElementEvents();

}  // namespace kova::Model_base
