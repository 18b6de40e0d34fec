// Labor groups: a crew of identical units that wait in camps, answer the labour calls of
// machines, walk the path network to the work place and go back home or on to the next call.
// The group is a composite module node whose children hold its calls and camps (LaborTables.h),
// its shift and its hidden labour source, answer machine and sort machine.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova {

class Part;

namespace Model_base {

// Takes the group's free units standing in one camp for one call, at most needed of them, while
// the group is on duty: each is assigned to the caller, registered at the destination (a list
// position) as a camp of the group and routed there. Answers how many are still missing. A need
// of 0 or less answers nothing.
int answer_LaborCall(model& crew, model& camp, int needed, int destination, int callerID, int callerKind);
// A unit arrived with parts at a buffer: it takes the first open call of its group, or, with none,
// is freed and sent back to the home camp; its route starts at that buffer.
void release_LaborCall(const model& bufferNode, Part& unit);
// Adds a place to the group's camps unless it is there; false (message, run stopped) when the 100
// camps are taken.
bool register_Camp(model& crew, const QString& placeFullName);

// Run preparation of a Labor group (its list position): the element ids of its source and answer
// machine, the source's name, the answer machine's group, one camp, no calls, the shift's slot.
void init_Labor(model& crew, int32_t position);

// Installs the group's element hooks and run preparation (reset_All).
void reset_Labor();

}  // namespace Model_base
}  // namespace kova
