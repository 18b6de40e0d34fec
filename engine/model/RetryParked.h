// Buffer exits parked behind the exit of the same buffer and part type that stayed blocked: in a
// retry pass, once an exit of a part type from a buffer stays blocked, later exits of that type
// from that buffer are not tried in the pass (check_ExitOrder). A line that cannot keep up piles
// its parts before the bottleneck, each with its blocked exit, and a pass that walked them all
// cost the parts waiting at every event. The pass takes such an exit out of event_retryList the
// first time it meets it, into its group (buffer, part type) in the order of blocking; when an
// exit of the group leaves the list (done, nothing, withdrawn), the group's first parked exit
// comes back at its rank, so the pass reaches it where it would have offered it. One that comes
// back while an exit before it still blocks is parked again when met. Parked exits stay parked
// between runs: listing them all at a run's end made the next run's first pass park each again,
// an erase in a list of all of them (half a second at 10 000 waiting).
#pragma once

#include "engine/model/EventCalendar.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kova::Model_base {

// Moves event_retryList[index] into its group; it must be a buffer exit (class 3).
void retry_Park(size_t index);
// An exit of this buffer and part type left the list: the group's first parked one comes back.
void retry_UnparkNext(int bufferSlot, int partType);
// The rank of the last parked exit with these keys, 0 when none.
uint64_t retry_LastParkedMatch(int bufferSlot, int partType, int32_t serial);
// Drops the parked exit of this rank of the group; false when it is not parked.
bool retry_DropParked(int bufferSlot, int partType, uint64_t rank);
// Every parked exit, in rank order.
std::vector<RetryRecord> retry_Parked();
// Every parked exit back in event_retryList at its rank.
void retry_UnparkAll();
inline size_t retry_ParkedCount() { return n_retryParked; }
void retry_ClearParked();

}  // namespace kova::Model_base
