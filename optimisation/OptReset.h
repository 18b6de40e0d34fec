// The optimisation's state back to a fresh start, and its calls into the model commands (the
// optimisation file beside an opened model, the lists emptied by New and Open) installed.
#pragma once

namespace kova::Model_base {

void reset_Optimisation();

}  // namespace kova::Model_base
