/*
 * Puts machines to sleep on a set of buffers and wakes them when one of these gains a part, when
 * the sleeps are dropped as a whole, or one by one. sleep() enters the machine with each buffer,
 * and wakeWatchers() follows that entry back. The two lists let wakeAll() clear just the flags
 * that were set.
 */
#include "engine/model/SleepingStarts.h"

#include "engine/model/ModelTree.h"
#include "engine/model/RetryAside.h"

#include <algorithm>

namespace kova::Model_base {

SleepingStarts& sleeping_Starts()
{
    static SleepingStarts s;
    return s;
}

void reset_SleepingStarts()
{
    SleepingStarts& s = sleeping_Starts();
    s.end();
    s.set_Allowed(true);
}

void SleepingStarts::begin()
{
    end();
    active_ = allowed_;
    woken_ = 0;
    std::fill(wokeByMachine_.begin(), wokeByMachine_.end(), 0);
    std::fill(wokeBySource_.begin(), wokeBySource_.end(), 0);
}

void SleepingStarts::noteWake(const EventRecord& ev)
{
    if (woken_ == 0)
        return;  // a push that woke none keeps the machine it woke before
    if (int* last = wakeOf(ev))
        *last = woken_;
    // Cleared once noted, so the same wake is not credited to a later event as well.
    woken_ = 0;
}

void SleepingStarts::end()
{
    active_ = false;
    wakeAll();
}

void SleepingStarts::wakeAll()
{
    for (int m : sleepers_) {
        asleep_[static_cast<size_t>(m)] = 0;
        sleeperListed_[static_cast<size_t>(m)] = 0;
    }
    sleepers_.clear();
    // The flags are cleared before this, so asleep() already answers false when the start events
    // go back.
    retry_PutBackStarts();
    for (int b : watchedList_) {
        Watchers& w = watchers_[static_cast<size_t>(b)];
        w.first = 0;
        w.more.clear();
        watched_[static_cast<size_t>(b)] = 0;
        watchedListed_[static_cast<size_t>(b)] = 0;
    }
    watchedList_.clear();
}

void SleepingStarts::sleep(int machine, std::span<const int> buffers)
{
    if (!active_ || machine < 1 || machine > kMaxMachines)
        return;
    // All slots are checked before anything is recorded: one bad slot leaves the machine awake,
    // not watching part of its buffers.
    for (int b : buffers)
        if (b < 1 || b > kMaxBuffers)
            return;
    // One pair of stamps covers all sleepers. Older sleeps have to end before it is renewed, or
    // they would pass as decided on the new node list.
    if (!nodesUnchanged())
        wakeAll();  // decided on another node list
    generation_ = all_Node.generation();
    keyChanges_ = elementKey_Changes;
    for (int b : buffers) {
        Watchers& w = watchers_[b];
        // Machines 4, 7 and 4 again on one buffer give first 4 and more {7}; the repeat adds
        // nothing.
        if (w.first == 0)
            w.first = machine;
        else if (w.first != machine && std::find(w.more.begin(), w.more.end(), machine) == w.more.end())
            w.more.push_back(machine);
        if (watchedListed_[b] == 0) {
            watchedListed_[b] = 1;
            watchedList_.push_back(b);
        }
        watched_[b] = 1;
    }
    if (sleeperListed_[machine] == 0) {
        sleeperListed_[machine] = 1;
        sleepers_.push_back(machine);
    }
    asleep_[machine] = 1;
    retry_WarmAside(machine);  // the retry pass sets its start aside next
}

bool SleepingStarts::nodesUnchanged() const
{
    return generation_ == all_Node.generation() && keyChanges_ == elementKey_Changes;
}

void SleepingStarts::wakeOne(int machine)
{
    asleep_[machine] = 0;
    woken_ = machine;
    retry_PutBack(machine);
}

void SleepingStarts::wakeWatchers(int bufferSlot)
{
    Watchers& w = watchers_[bufferSlot];
    // A watcher woken by other means has flag 0 and is skipped. One that has since gone to sleep
    // on other buffers wakes here too.
    if (asleep_[w.first] != 0)
        wakeOne(w.first);
    for (int m : w.more)
        if (asleep_[m] != 0)
            wakeOne(m);
    w.first = 0;
    w.more.clear();
    watched_[bufferSlot] = 0;
}

}  // namespace kova::Model_base
