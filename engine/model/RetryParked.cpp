#include "engine/model/RetryParked.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace kova::Model_base {

namespace {
uint32_t groupKey(int bufferSlot, int partType)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(bufferSlot)) << 16) | static_cast<uint16_t>(partType);
}

uint64_t exitKey(int bufferSlot, int partType, int32_t serial)
{
    return (static_cast<uint64_t>(groupKey(bufferSlot, partType)) << 32) | static_cast<uint32_t>(serial);
}

// Each group's parked exits in rank order; a group keeps its storage when it empties, and none
// is ever erased, so a group's address holds.
std::unordered_map<uint32_t, std::deque<RetryRecord>> g_groups;
// The group met last: a line that piles up parks and brings back the exits of one group at
// every pass.
uint32_t g_lastKey = 0;
std::deque<RetryRecord>* g_lastGroup = nullptr;

std::deque<RetryRecord>& groupOf(int bufferSlot, int partType)
{
    const uint32_t key = groupKey(bufferSlot, partType);
    if (g_lastGroup && g_lastKey == key)
        return *g_lastGroup;
    g_lastKey = key;
    g_lastGroup = &g_groups[key];
    return *g_lastGroup;
}
// How many parked exits carry each key: an exit withdrawn by its key is mostly not parked, or
// parked once near its group's front, and the count says which without a walk of the group. Only
// a withdrawal by key reads the counts, and most lines never withdraw a parked exit: they are
// counted from the first withdrawal on (each park and return of a line that piles up read a node
// of a map of 10 000 out of the cache, 5 % of its run).
std::unordered_map<uint64_t, int> g_keys;
bool g_keysKept = false;
size_t g_parked = 0;

void forgetKey(const EventRecord& ev)
{
    if (!g_keysKept)
        return;
    const auto it = g_keys.find(exitKey(ev.element, ev.subKind, ev.extra));
    if (it != g_keys.end() && --it->second == 0)
        g_keys.erase(it);
}

void keepKeys()
{
    if (g_keysKept)
        return;
    g_keysKept = true;
    for (const auto& [key, group] : g_groups)
        for (const RetryRecord& r : group)
            ++g_keys[exitKey(r.event.element, r.event.subKind, r.event.extra)];
}
}  // namespace

const size_t& n_retryParked = g_parked;

void retry_Park(size_t index)
{
    const RetryRecord r = retry_TakeListed(index);
    std::deque<RetryRecord>& group = groupOf(r.event.element, r.event.subKind);
    // Met in rank order, so mostly at the end; one that came back and is parked again goes first
    // (a search of a deque of 10 000 read a dozen lines out of the cache).
    if (group.empty() || group.back().rank < r.rank)
        group.push_back(r);
    else if (r.rank < group.front().rank)
        group.push_front(r);
    else
        group.insert(std::upper_bound(group.begin(), group.end(), r.rank,
                                      [](uint64_t rank, const RetryRecord& e) { return rank < e.rank; }),
                     r);
    if (g_keysKept)
        ++g_keys[exitKey(r.event.element, r.event.subKind, r.event.extra)];
    ++g_parked;
}

void retry_UnparkNext(int bufferSlot, int partType)
{
    if (g_parked == 0)
        return;
    std::deque<RetryRecord>& group = groupOf(bufferSlot, partType);
    if (group.empty())
        return;
    const RetryRecord r = group.front();
    group.pop_front();
    forgetKey(r.event);
    --g_parked;
    retry_InsertListed(r);
}

uint64_t retry_LastParkedMatch(int bufferSlot, int partType, int32_t serial)
{
    if (g_parked == 0)
        return 0;
    keepKeys();
    const auto key = g_keys.find(exitKey(bufferSlot, partType, serial));
    if (key == g_keys.end())
        return 0;
    const std::deque<RetryRecord>& group = groupOf(bufferSlot, partType);
    auto matches = [serial](const RetryRecord& e) { return e.event.extra == serial; };
    if (key->second == 1)
        return std::find_if(group.begin(), group.end(), matches)->rank;
    return std::find_if(group.rbegin(), group.rend(), matches)->rank;
}

bool retry_DropParked(int bufferSlot, int partType, uint64_t rank)
{
    const auto it = g_groups.find(groupKey(bufferSlot, partType));
    if (it == g_groups.end())
        return false;
    std::deque<RetryRecord>& group = it->second;
    const auto at = std::lower_bound(group.begin(), group.end(), rank,
                                     [](const RetryRecord& e, uint64_t r) { return e.rank < r; });
    if (at == group.end() || at->rank != rank)
        return false;
    forgetKey(at->event);
    group.erase(at);
    --g_parked;
    return true;
}

std::vector<RetryRecord> retry_Parked()
{
    std::vector<RetryRecord> all;
    all.reserve(g_parked);
    for (const auto& [key, group] : g_groups)
        all.insert(all.end(), group.begin(), group.end());
    std::sort(all.begin(), all.end(), [](const RetryRecord& a, const RetryRecord& b) { return a.rank < b.rank; });
    return all;
}

void retry_UnparkAll()
{
    if (g_parked == 0)
        return;
    const std::vector<RetryRecord> parked = retry_Parked();
    retry_ClearParked();
    std::vector<RetryRecord> merged(event_retryList.size() + parked.size());
    std::merge(event_retryList.begin(), event_retryList.end(), parked.begin(), parked.end(), merged.begin(),
               [](const RetryRecord& a, const RetryRecord& b) { return a.rank < b.rank; });
    event_retryList.swap(merged);
}

void retry_ClearParked()
{
    for (auto& [key, group] : g_groups)
        group.clear();
    g_keys.clear();
    g_keysKept = false;
    g_parked = 0;
}

}  // namespace kova::Model_base
