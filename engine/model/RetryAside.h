// Retry entries set aside while their machine sleeps (SleepingStarts.h): a sleeping machine's
// starts would answer blocked at every pass, so the pass takes them out of event_retryList the
// first time it meets them, and the list it walks holds only entries that may act. Each entry
// keeps its rank (the order of blocking), so that one put back lands where it stood among the
// others. The retry list is event_retryList and the entries set aside together: n_retryEvent
// counts both, del_RetryEvent finds both, and clearing the list clears both.
#pragma once

#include "engine/model/EventCalendar.h"

#include <cstddef>
#include <cstdint>

namespace kova::Model_base {

// Moves event_retryList[index] aside; it must be a machine start.
void retry_SetAside(size_t index);
// The machine's entries back into event_retryList, each at its rank.
void retry_PutBack(int machine);
// Every machine start set aside back, in rank order.
void retry_PutBackStarts();
// Every entry back, in rank order: the starts set aside and the exits parked (RetryParked.h).
void retry_PutBackAll();
inline size_t retry_AsideCount() { return n_retryAside; }
// The entry set aside with the highest rank in (after, before); nullptr when none.
const RetryRecord* retry_LastAsideBetween(uint64_t after, uint64_t before);
// The highest rank set aside, 0 when none.
uint64_t retry_LastAsideRank();
// Drops the entry of this rank from those set aside; false when it is not aside.
bool retry_DropAside(uint64_t rank);
// Rank of the last start of this machine with this extra set aside, 0 when none.
uint64_t retry_LastAsideMatch(int machine, int32_t extra);
void retry_ClearAside();
// Asks for the line of the machine's records aside: its start is about to be set aside, or the
// machine about to wake (only a prefetch; nothing changes).
void retry_WarmAside(int machine);

// Index in event_retryList of the entry of this rank, or -1.
int32_t retry_IndexOfRank(uint64_t rank);

}  // namespace kova::Model_base
