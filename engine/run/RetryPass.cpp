#include "engine/run/RetryPass.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/EventCalendar.h"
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
std::vector<uint64_t> g_snapshot;

int32_t positionOf(uint64_t seq, int32_t hint)
{
    const auto n = static_cast<int32_t>(event_retryList.size());
    if (hint >= 0 && hint < n && event_retryList[hint].event.seq == seq)
        return hint;
    for (int32_t i = 0; i < n; ++i)
        if (event_retryList[i].event.seq == seq)
            return i;
    return -1;
}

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

// One offer of entry ev, which stands at pos: its answer, marked on the entry when it leaves;
// pos becomes the position after it (the handler may have withdrawn entries, its own too).
HandlerResult offer(const EventRecord& ev, int32_t& pos, bool& left)
{
    HandlerResult result;
    if (ev.eventClass == EventClass::BufferExit
        && check_ExitOrder(static_cast<int>(g_blocked.size()), ev.element, ev.subKind, ev.extra) == 0) {
        result = HandlerResult::Blocked;
    } else {
        result = dispatch_Event(ev);
        if (ev.eventClass == EventClass::BufferExit && result == HandlerResult::Blocked)
            noteBlockedExit(ev);
    }
    pos = positionOf(ev.seq, pos);
    if (pos < 0) {
        pos = 0;  // the handler withdrew its own entry
        return result;
    }
    if (result == HandlerResult::Done || result == HandlerResult::Nothing) {
        event_retryList[pos].result = kLeaves;
        left = true;
    }
    ++pos;
    return result;
}
}  // namespace

int retry_Events()
{
    const auto n = static_cast<int32_t>(event_retryList.size());
    if (n == 0)
        return 1;
    g_blocked.clear();
    g_snapshot.resize(n);
    for (int32_t i = 0; i < n; ++i)
        g_snapshot[i] = event_retryList[i].event.seq;

    // Entries are followed by identity: a handler may withdraw retry entries (a part pulled away
    // from a buffer whose exit was blocked), which moves the later ones up.
    // A sleeping machine's start is passed over; the last one passed over is offered before the
    // next offer and at the end, so that whatever runs next finds what its rule leaves.
    const SleepingStarts& sleeping = sleeping_Starts();
    bool passed = false;
    EventRecord lastPassed;
    int32_t lastPassedPos = 0;
    bool stopped = false;
    bool left = false;
    int32_t pos = 0;
    for (int32_t k = 0; k < n && !stopped; ++k) {
        pos = positionOf(g_snapshot[k], pos);
        if (pos < 0) {
            pos = 0;
            continue;  // withdrawn before its turn
        }
        const EventRecord ev = event_retryList[pos].event;
        if (sleeping.passes(ev)) {
            passed = true;
            lastPassed = ev;
            lastPassedPos = pos++;
            continue;
        }
        if (passed) {
            passed = false;
            int32_t at = lastPassedPos;
            stopped = offer(lastPassed, at, left) == HandlerResult::Stop;
            if (stopped)
                break;
            pos = positionOf(ev.seq, pos);
            if (pos < 0) {
                pos = 0;
                continue;
            }
        }
        stopped = offer(ev, pos, left) == HandlerResult::Stop;
    }
    if (passed && !stopped) {
        int32_t at = lastPassedPos;
        stopped = offer(lastPassed, at, left) == HandlerResult::Stop;
    }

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
