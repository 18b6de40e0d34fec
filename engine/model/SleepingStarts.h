// Machines whose blocked start, offered again, would answer blocked exactly as it did: the pull
// rule only assigns constant arrays to pull_from, match_any and match_attribute, and every source
// it named was an empty buffer. Nothing such an offer does can change until a part enters one of
// those buffers, the machine begins a set-up or a breakdown, runs its push rule, or the node list
// changes; the retry pass sets the start events of a sleeping machine aside (RetryAside.h)
// without offering them, and offers the last one it passed over before anything else runs, so
// that the rule arrays the scripts see are the ones the offers in between would have left (the
// rule sets the three whole, so the last offer decides them), except before a start that sets
// them anew before anything reads them. A machine that wakes gets its entries back in their
// places.
#pragma once

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kova::Model_base {

class SleepingStarts {
public:
    // Machines may sleep from begin() (a run loop starts) to end(), which wakes them all; in the
    // same span the retry pass parks exits (RetryParked.h), which stay parked after it.
    void begin();
    void end();
    bool active() const { return active_; }
    // Without sleeps every blocked start is offered at every pass (the tests' reference runs).
    void set_Allowed(bool allowed) { allowed_ = allowed; }

    // The machine's start answered blocked, and does until a part enters one of the buffers.
    void sleep(int machine, std::span<const int> buffers);
    void wake(int machine)
    {
        if (machine >= 1 && machine <= kMaxMachines && asleep_[machine] != 0)
            wakeOne(machine);
    }
    bool asleep(int machine) const
    {
        return active_ && machine >= 1 && machine <= kMaxMachines && asleep_[machine] != 0 && nodesUnchanged();
    }
    // The node list or the element keys changed since the sleeps were decided: none holds, and
    // the entries set aside go back. Only sleeps go stale: once they are woken nothing is, however
    // often the node list changes before the next sleep (every new part changes it).
    bool stale() const { return active_ && !sleepers_.empty() && !nodesUnchanged(); }
    // Wakes the machines asleep and forgets the buffers watched: its cost is theirs, not the
    // slots'.
    void wakeAll();
    // A start event the retry pass may pass over.
    bool passes(const EventRecord& ev) const
    {
        return ev.eventClass == EventClass::Machine && ev.subKind == 1 && asleep(ev.element);
    }
    // A part entered the buffer: the machines watching it wake.
    void gained(int bufferSlot)
    {
        if (bufferSlot >= 1 && bufferSlot <= kMaxBuffers && watched_[bufferSlot] != 0)
            wakeWatchers(bufferSlot);
    }

    // Which machine an element's events wake, for warming (EventWarming.h): the run loop forgets
    // the wakes before it dispatches an event and notes those of the event after it. A woken
    // machine's start is offered right after the event, and in a line the same element's push
    // wakes the same machine again and again. 0 none; begin() forgets them all.
    void forgetWake() { woken_ = 0; }
    void noteWake(const EventRecord& ev);
    int wokeLast(const EventRecord& ev) const
    {
        const int* last = wakeOf(ev);
        return last ? *last : 0;
    }

private:
    // The event's element's entry of the wakes kept; nullptr for other events.
    const int* wakeOf(const EventRecord& ev) const
    {
        const std::vector<int>* of = ev.eventClass == EventClass::Machine      ? &wokeByMachine_
                                     : ev.eventClass == EventClass::PartSource ? &wokeBySource_
                                                                               : nullptr;
        return of && ev.element >= 1 && static_cast<size_t>(ev.element) < of->size()
                   ? &(*of)[static_cast<size_t>(ev.element)]
                   : nullptr;
    }
    int* wakeOf(const EventRecord& ev) { return const_cast<int*>(std::as_const(*this).wakeOf(ev)); }
    bool nodesUnchanged() const;
    void wakeOne(int machine);
    void wakeWatchers(int bufferSlot);

    bool allowed_ = true;
    bool active_ = false;
    // The node list and element keys the sleeps were decided on (rules name nodes by position).
    uint64_t generation_ = 0;
    uint64_t keyChanges_ = 0;
    std::vector<uint8_t> asleep_ = std::vector<uint8_t>(kMaxMachines + 1, 0);
    std::vector<uint8_t> watched_ = std::vector<uint8_t>(kMaxBuffers + 1, 0);
    // The machines that fell asleep and the buffers watched since the last wakeAll, each listed
    // once (a machine woken since, or a buffer that gained a part, stays listed: its flag tells).
    std::vector<int> sleepers_;
    std::vector<int> watchedList_;
    std::vector<uint8_t> sleeperListed_ = std::vector<uint8_t>(kMaxMachines + 1, 0);
    std::vector<uint8_t> watchedListed_ = std::vector<uint8_t>(kMaxBuffers + 1, 0);
    // The machines that slept watching each buffer (some may have woken since), the first in the
    // buffer's entry: a buffer is mostly watched by one machine, whose wake then reads no list of
    // its own (a line out of the cache at 30 000 nodes).
    struct Watchers {
        int first = 0;  // 0: none
        std::vector<int> more;
    };
    std::vector<Watchers> watchers_ = std::vector<Watchers>(kMaxBuffers + 1);
    // The machine woken last since forgetWake(), and the last one each machine's and each part
    // source's events woke.
    int woken_ = 0;
    std::vector<int> wokeByMachine_ = std::vector<int>(kMaxMachines + 1, 0);
    std::vector<int> wokeBySource_ = std::vector<int>(kMaxParts + 1, 0);
};

SleepingStarts& sleeping_Starts();
// Every machine awake, sleeps allowed.
void reset_SleepingStarts();

}  // namespace kova::Model_base
