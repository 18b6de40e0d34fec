#include "engine/run/RetryPass.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/RetryAside.h"
#include "engine/model/RetryParked.h"
#include "engine/model/SleepingStarts.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <vector>

namespace kova::Model_base {

namespace {
struct BlockedExit {
    int bufferSlot;
    int partType;
    int32_t serial;
};

// Per pass, reused so that a pass takes no memory.
std::vector<BlockedExit> g_blocked;

void noteBlockedExit(const EventRecord& ev)
{
    if (static_cast<int>(g_blocked.size()) >= kMaxBlockedExits) {
        // Further exits of this pass are not ordered; the run stops after the event in hand.
        if (run_OK != 0)
            desktop().msgBox(QStringLiteral("阻塞的库存出口超过") + QString::number(kMaxBlockedExits)
                             + QStringLiteral("个，超出系统上限，仿真将停止，请核查！"));
        run_OK = 0;
        return;
    }
    g_blocked.push_back(BlockedExit{ev.element, ev.subKind, ev.extra});
}
}  // namespace

int check_ExitOrder(int fill, int bufferSlot, int partType, int32_t serial)
{
    const int n = std::min<int>(fill, static_cast<int>(g_blocked.size()));
    for (int i = 0; i < n; ++i) {
        const BlockedExit& b = g_blocked[i];
        if (b.bufferSlot == bufferSlot && b.partType == partType)
            return b.serial == serial ? 1 : 0;
    }
    return 1;
}

namespace {
// Marks, in the sixth value, an entry that answered done or nothing in this pass (the others keep
// theirs at 0).
constexpr float kLeaves = -1.0e30f;

// An exit behind one of its buffer and part type that stayed blocked in this pass.
bool waitsBehind(const EventRecord& ev)
{
    return ev.eventClass == EventClass::BufferExit
           && check_ExitOrder(static_cast<int>(g_blocked.size()), ev.element, ev.subKind, ev.extra) == 0;
}

HandlerResult dispatch(const EventRecord& ev)
{
    if (waitsBehind(ev))
        return HandlerResult::Blocked;
    const HandlerResult result = dispatch_Event(ev);
    if (ev.eventClass == EventClass::BufferExit && result == HandlerResult::Blocked)
        noteBlockedExit(ev);
    return result;
}

// One offer of the entry r (a copy: the handler may move the entry), listed or set aside; one
// that answers done or nothing leaves, wherever it stands by then (unless its handler withdrew
// it). left tells whether a listed one was marked.
HandlerResult offer(const RetryRecord r, bool& left)
{
    const HandlerResult result = dispatch(r.event);
    if (result != HandlerResult::Done && result != HandlerResult::Nothing)
        return result;
    const int32_t at = retry_IndexOfRank(r.rank);
    if (at >= 0) {
        event_retryList[static_cast<size_t>(at)].result = kLeaves;
        left = true;
    } else {
        retry_DropAside(r.rank);
    }
    if (r.event.eventClass == EventClass::BufferExit)
        retry_UnparkNext(r.event.element, r.event.subKind);  // the next of its group may go now
    return result;
}

// Whether the offer of next sets anew all that the offer of a start passed over would leave,
// before anything can read it: the offer passed over is then left out. A sleeping machine's offer
// would only run its rule, which sets nothing but the three rule arrays (SleepingStarts.h), and
// next's start sets them first (its presets) without running any script. At 30 000 nodes the
// start passed over is an unrelated machine's, out of the cache (docs/benchmarks.md).
bool overwrites(const EventRecord& next)
{
    if (next.eventClass != EventClass::Machine || next.subKind != 1)
        return false;
    const machine* m = machine_At(next.element);
    return m && m->start_SetsRuleArraysFirst();
}

// The first listed entry ranked after rank; hint is where it usually stands.
size_t nextListed(uint64_t rank, size_t hint)
{
    const size_t n = event_retryList.size();
    if (hint < n && event_retryList[hint].rank > rank && (hint == 0 || event_retryList[hint - 1].rank <= rank))
        return hint;
    return static_cast<size_t>(std::upper_bound(event_retryList.begin(), event_retryList.end(), rank,
                                                [](uint64_t x, const RetryRecord& e) { return x < e.rank; })
                               - event_retryList.begin());
}
}  // namespace

int retry_Events()
{
    if (!retry_Waits())
        return 1;
    g_blocked.clear();
    SleepingStarts& sleeping = sleeping_Starts();
    if (sleeping.stale())
        sleeping.wakeAll();
    // Exits waiting behind a blocked one are parked while the run loop runs (RetryParked.h).
    const bool parks = sleeping.active();
    // The entries there at the start (each blocked by then, so ranked at most the last rank
    // given); entries put back or coming back during the pass come at their ranks.
    const uint64_t last = retry_LastRank();

    // Entries are followed by rank: a handler may withdraw retry entries (a part pulled away
    // from a buffer whose exit was blocked) or wake machines, whose starts come back.
    // A sleeping machine's start is passed over (set aside when still listed); the last one
    // passed over since the last offer is offered before the next offer and at the end, so that
    // whatever runs next finds what its rule leaves.
    bool stopped = false;
    bool left = false;
    uint64_t offered = 0;  // rank of the last entry offered in turn
    uint64_t reached = 0;  // rank of the last entry reached
    size_t i = 0;
    while (!stopped) {
        if (sleeping.stale())
            sleeping.wakeAll();
        i = nextListed(reached, i);
        if (i >= event_retryList.size() || event_retryList[i].rank > last)
            break;
        const RetryRecord r = event_retryList[i];
        reached = r.rank;
        if (sleeping.passes(r.event)) {
            retry_SetAside(i);
            continue;
        }
        if (parks && waitsBehind(r.event)) {
            retry_Park(i);
            continue;
        }
        if (const RetryRecord* passed = retry_LastAsideBetween(offered, r.rank)) {
            offered = r.rank;
            if (!overwrites(r.event)) {
                stopped = offer(*passed, left) == HandlerResult::Stop;
                if (stopped || retry_IndexOfRank(r.rank) < 0)
                    continue;  // stopped, or withdrawn by the start offered
            }
        }
        offered = r.rank;
        stopped = offer(r, left) == HandlerResult::Stop;
        ++i;
    }
    if (!stopped)
        if (const RetryRecord* passed = retry_LastAsideBetween(offered, last + 1))
            stopped = offer(*passed, left) == HandlerResult::Stop;

    // Compaction: what answered done or nothing leaves; what stays blocked stays, and after a stop
    // also the stopping entry and those not reached, so that a resumed run offers them again and
    // nothing done is done twice.
    if (left) {
        auto keep = std::remove_if(event_retryList.begin(), event_retryList.end(),
                                   [](const RetryRecord& r) { return r.result == kLeaves; });
        event_retryList.erase(keep, event_retryList.end());
    }
    return stopped ? 0 : 1;
}

}  // namespace kova::Model_base
