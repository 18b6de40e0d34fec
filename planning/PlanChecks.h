// The checks of a push station's monthly and weekly plans and of a station's planned stops, made
// before a run. Each table is a run of row groups: a group's first row holds, in column 1, how
// many rows the group spans; the table's data object holds the number of groups.
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// 1 when the table passes, 0 after the message of the first fault.
int check_Mplan(const model& mplan);
int check_Wplan(const model& wplan);
int check_BrkInfo(const model& brkInfo);
// The first row other than r whose stop span meets [m, m + d] (its start after m and within the
// span, or its end within it); 0 when none.
int find_BrkOverlap(const model& brkInfo, int r, float m, float d);

}  // namespace kova::Model_base
