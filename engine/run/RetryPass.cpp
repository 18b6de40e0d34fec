#include "engine/run/RetryPass.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/EventCalendar.h"
#include "platform/desktop/Desktop.h"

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

// Marks of the sixth value during a pass: not handled yet, and stopped the pass.
constexpr float kNotReached = 1.0e30f;

// An entry keeps the answer of its latest retry as the number the result stands for.
constexpr float asNumber(HandlerResult r)
{
    return static_cast<float>(static_cast<int>(r));
}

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

int retry_Events()
{
    const auto n = static_cast<int32_t>(event_retryList.size());
    if (n == 0)
        return 1;
    g_blocked.clear();
    g_snapshot.resize(n);
    for (int32_t i = 0; i < n; ++i) {
        event_retryList[i].result = kNotReached;
        g_snapshot[i] = event_retryList[i].event.seq;
    }

    // Entries are followed by identity: a handler may withdraw retry entries (a part pulled away
    // from a buffer whose exit was blocked), which moves the later ones up.
    bool stopped = false;
    int32_t pos = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t seq = g_snapshot[k];
        pos = positionOf(seq, pos);
        if (pos < 0) {
            pos = 0;
            continue;  // withdrawn before its turn
        }
        const EventRecord ev = event_retryList[pos].event;
        HandlerResult result;
        if (ev.eventClass == EventClass::BufferExit
            && check_ExitOrder(static_cast<int>(g_blocked.size()), ev.element, ev.subKind, ev.extra) == 0) {
            result = HandlerResult::Blocked;
        } else {
            result = dispatch_Event(ev);
            if (ev.eventClass == EventClass::BufferExit && result == HandlerResult::Blocked)
                noteBlockedExit(ev);
        }
        pos = positionOf(seq, pos);
        if (pos < 0) {
            pos = 0;  // the handler withdrew its own entry
        } else {
            event_retryList[pos].result = asNumber(result);
            ++pos;
        }
        if (result == HandlerResult::Stop) {
            stopped = true;
            break;
        }
    }

    // Compaction: keep what stays blocked; after a stop also the stopping entry and those not
    // reached, so that a resumed run offers them again and nothing done is done twice.
    size_t kept = 0;
    for (size_t i = 0; i < event_retryList.size(); ++i) {
        const float r = event_retryList[i].result;
        const bool keep = r == asNumber(HandlerResult::Blocked) || r == kNotReached
                          || (stopped && r == asNumber(HandlerResult::Stop));
        if (keep) {
            event_retryList[kept] = event_retryList[i];
            event_retryList[kept].result = 0.0f;
            ++kept;
        }
    }
    event_retryList.resize(kept);
    return stopped ? 0 : 1;
}

}  // namespace kova::Model_base
