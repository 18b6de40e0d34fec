#include "engine/model/RetryAside.h"

#include "engine/model/ElementSlots.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kova::Model_base {

namespace {
// By rank; the nodes of entries put back are kept for the next one set aside, so that a run in
// which machines fall asleep and wake at every part allocates nothing.
using Aside = std::map<uint64_t, RetryRecord>;
Aside g_aside;
std::vector<Aside::node_type> g_spare;
// The ranks each machine has aside (the index from machines to their entries).
std::vector<std::vector<uint64_t>> g_byMachine(kMaxMachines + 1);

void insertListed(const RetryRecord& r)
{
    const auto at = std::lower_bound(event_retryList.begin(), event_retryList.end(), r.rank,
                                     [](const RetryRecord& e, uint64_t rank) { return e.rank < rank; });
    event_retryList.insert(at, r);
}

void forget(int machine, uint64_t rank)
{
    std::vector<uint64_t>& ranks = g_byMachine[static_cast<size_t>(machine)];
    ranks.erase(std::find(ranks.begin(), ranks.end(), rank));
}

// Takes the entry of this rank out of those aside (it is there) and answers it.
RetryRecord take(Aside::iterator it)
{
    Aside::node_type node = g_aside.extract(it);
    const RetryRecord r = node.mapped();
    g_spare.push_back(std::move(node));
    return r;
}
}  // namespace

void retry_SetAside(size_t index)
{
    const RetryRecord r = event_retryList[index];
    event_retryList.erase(event_retryList.begin() + static_cast<std::ptrdiff_t>(index));
    if (g_spare.empty()) {
        g_aside.emplace(r.rank, r);
    } else {
        Aside::node_type node = std::move(g_spare.back());
        g_spare.pop_back();
        node.key() = r.rank;
        node.mapped() = r;
        g_aside.insert(std::move(node));
    }
    g_byMachine[static_cast<size_t>(r.event.element)].push_back(r.rank);
}

void retry_PutBack(int machine)
{
    if (machine < 1 || machine > kMaxMachines)
        return;
    std::vector<uint64_t>& ranks = g_byMachine[static_cast<size_t>(machine)];
    for (uint64_t rank : ranks)
        insertListed(take(g_aside.find(rank)));
    ranks.clear();
}

void retry_PutBackAll()
{
    if (g_aside.empty())
        return;
    std::vector<RetryRecord> merged;
    merged.reserve(event_retryList.size() + g_aside.size());
    auto listed = event_retryList.begin();
    for (const auto& [rank, r] : g_aside) {
        for (; listed != event_retryList.end() && listed->rank < rank; ++listed)
            merged.push_back(*listed);
        merged.push_back(r);
        forget(r.event.element, rank);
    }
    merged.insert(merged.end(), listed, event_retryList.end());
    event_retryList.swap(merged);
    while (!g_aside.empty())
        take(g_aside.begin());
}

size_t retry_AsideCount()
{
    return g_aside.size();
}

const RetryRecord* retry_LastAsideBetween(uint64_t after, uint64_t before)
{
    auto it = g_aside.lower_bound(before);
    if (it == g_aside.begin())
        return nullptr;
    --it;
    return it->first > after ? &it->second : nullptr;
}

uint64_t retry_LastAsideRank()
{
    return g_aside.empty() ? 0 : g_aside.rbegin()->first;
}

bool retry_DropAside(uint64_t rank)
{
    const auto it = g_aside.find(rank);
    if (it == g_aside.end())
        return false;
    forget(it->second.event.element, rank);
    take(it);
    return true;
}

uint64_t retry_LastAsideMatch(int machine, int32_t extra)
{
    if (machine < 1 || machine > kMaxMachines)
        return 0;
    uint64_t last = 0;
    for (uint64_t rank : g_byMachine[static_cast<size_t>(machine)])
        if (rank > last && g_aside.at(rank).event.extra == extra)
            last = rank;
    return last;
}

void retry_ClearAside()
{
    while (!g_aside.empty()) {
        forget(g_aside.begin()->second.event.element, g_aside.begin()->first);
        take(g_aside.begin());
    }
}

int32_t retry_IndexOfRank(uint64_t rank)
{
    const auto at = std::lower_bound(event_retryList.begin(), event_retryList.end(), rank,
                                     [](const RetryRecord& e, uint64_t r) { return e.rank < r; });
    if (at == event_retryList.end() || at->rank != rank)
        return -1;
    return static_cast<int32_t>(at - event_retryList.begin());
}

}  // namespace kova::Model_base
