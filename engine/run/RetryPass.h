// The retry pass: every blocked event of the retry list is offered to its element again, in the
// order of blocking; those still blocked keep that order. Parts of one type leave a buffer in the
// order in which their exits were blocked.
#pragma once

#include <cstdint>

namespace kova::Model_base {

// Rows of the blocked-exits table of one pass.
inline constexpr int kMaxBlockedExits = 5000;

// One pass. Answers 1, or 0 when a retried handler answered Stop: the pass ends at that entry, and
// the list keeps the entries still blocked, that entry and the ones not reached yet.
// Entries that handlers withdraw during the pass are neither skipped over nor handled twice.
int retry_Events();

// 1 when the exit (buffer, part type, serial) may be tried in this pass: no exit of that buffer
// and part type stayed blocked earlier in the pass, or the first one that did is this one.
int check_ExitOrder(int fill, int bufferSlot, int partType, int32_t serial);

}  // namespace kova::Model_base
