// The inner variables of conveyors and paths as their run preparation sets and reads them.
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// An integer variable set to v: its table's data v and data_S the decimal text.
void set_IntVariable(const model& variable, int v);
// A counter held in a variable's table as a whole number (halves to even).
int variable_Count(const model& variable);

}  // namespace kova::Model_base
