// Warming the records of the coming events for the run loop. With thousands of machines each
// event's machine, its statements, their compiled forms and its input queue are out of the cache,
// and a run reads them as a chain (each record names the next). The loop asks for one step of the
// chain of each of the next kWarmSteps events after every event, the deepest step for the next
// event, so that each step reads only records the step before fetched some events earlier and
// none waits on memory. Warming changes nothing a run does; an event the calendar gained in
// between simply comes unwarmed.
#pragma once

#include "engine/model/EventCalendar.h"

#include <cstddef>

namespace kova::Model_base {

// The slot arrays' entries, the element's record, its statements' record, their compiled forms
// and destinations' nodes, then the assignments and the destinations' slots: at 30 000 nodes the
// loop 5 to 10 % cheaper an event, the 1 000-node model's unchanged (docs/benchmarks.md). Three
// more steps, through the literal pools' arrays and the destinations' queues, gained nothing
// measurable for some 600 instructions an event.
inline constexpr int kWarmSteps = 5;

// A model of fewer element records than this keeps them in the cache from one event to the
// next, and warming them only costs its own instructions: on the store line of two elements 1 425
// of the 10 654 instructions a part shipped (dev tree, docs/benchmarks.md). The count is the
// highest slots handed out of machines, buffers and part sources; the 1 000-node model of
// bench_modelsize, whose figures were taken with warming, stays above it.
inline constexpr int kWarmFromElements = 256;
bool warm_Worthwhile();

// One step (from the first to kWarmSteps - 1) of the records ev will read.
void warm_Event(const EventRecord& ev, int step);
// Asks for the lines of bytes from p.
void prefetch_Bytes(const void* p, size_t bytes);
struct KeptTarget;
// The first or second step of a kept destination: its node, then its element's slot entries.
void warm_Target(const KeptTarget& kept, int step);

}  // namespace kova::Model_base
