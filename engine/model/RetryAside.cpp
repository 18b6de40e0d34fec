#include "engine/model/RetryAside.h"

#include "engine/model/ElementSlots.h"

#include <algorithm>
#include <vector>

namespace kova::Model_base {

namespace {
// The ranks aside in rising order, each with its machine, in one flat array: a pass asks it for
// the entry passed over last before each offer, and a wake takes a machine's entries out of it.
// As a tree by rank (a node per entry) a wake's search read a dozen nodes, most of them out of
// the cache at 30 000 nodes (docs/benchmarks.md). A machine falls asleep with a new rank, at the
// array's end, and wakes with an old one: an entry taken out is marked (machine 0) instead of
// moving the rest up, and the marks go at once when they are as many as the entries aside (a
// move of the whole array at each wake was 15 000 instructions at 30 000 nodes).
struct Aside {
    uint64_t rank;
    int32_t machine;  // 0: taken out
};
std::vector<Aside> g_order;
size_t g_takenOut = 0;
// The entries of g_order not taken out, kept as they change: the run loop asks at every turn.
size_t g_aside = 0;
// Each machine's entries aside, in the order they were set aside.
std::vector<std::vector<RetryRecord>> g_byMachine(kMaxMachines + 1);

// The first entry, marked or not, ranked at or after rank (one entry a rank: a rank set aside
// again takes its marked entry back).
std::vector<Aside>::iterator firstAtOrAfter(uint64_t rank)
{
    return std::lower_bound(g_order.begin(), g_order.end(), rank,
                            [](const Aside& a, uint64_t r) { return a.rank < r; });
}

// The entry of this rank aside, or the end.
std::vector<Aside>::iterator entryOf(uint64_t rank)
{
    const auto at = firstAtOrAfter(rank);
    return at != g_order.end() && at->rank == rank && at->machine != 0 ? at : g_order.end();
}

void takeOut(std::vector<Aside>::iterator at)
{
    at->machine = 0;
    --g_aside;
    if (++g_takenOut * 2 > g_order.size()) {
        g_order.erase(std::remove_if(g_order.begin(), g_order.end(), [](const Aside& a) { return a.machine == 0; }),
                      g_order.end());
        g_takenOut = 0;
    }
}

std::vector<RetryRecord>::iterator recordOf(std::vector<RetryRecord>& records, uint64_t rank)
{
    return std::find_if(records.begin(), records.end(), [rank](const RetryRecord& r) { return r.rank == rank; });
}

void insertListed(const RetryRecord& r)
{
    const auto at = std::lower_bound(event_retryList.begin(), event_retryList.end(), r.rank,
                                     [](const RetryRecord& e, uint64_t rank) { return e.rank < rank; });
    event_retryList.insert(at, r);
}
}  // namespace

const size_t& n_retryAside = g_aside;

void retry_SetAside(size_t index)
{
    const RetryRecord r = event_retryList[index];
    event_retryList.erase(event_retryList.begin() + static_cast<std::ptrdiff_t>(index));
    const auto at = firstAtOrAfter(r.rank);
    if (at != g_order.end() && at->rank == r.rank) {
        at->machine = r.event.element;  // its marked entry (it was aside before)
        --g_takenOut;
    } else {
        g_order.insert(at, Aside{r.rank, r.event.element});
    }
    ++g_aside;
    g_byMachine[static_cast<size_t>(r.event.element)].push_back(r);
}

void retry_PutBack(int machine)
{
    if (machine < 1 || machine > kMaxMachines)
        return;
    std::vector<RetryRecord>& records = g_byMachine[static_cast<size_t>(machine)];
    for (const RetryRecord& r : records) {
        if (const auto at = entryOf(r.rank); at != g_order.end())
            takeOut(at);
        insertListed(r);
    }
    records.clear();
}

void retry_PutBackAll()
{
    if (g_order.empty())
        return;
    std::vector<RetryRecord> merged;
    merged.reserve(event_retryList.size() + retry_AsideCount());
    auto listed = event_retryList.begin();
    for (const Aside& a : g_order) {
        if (a.machine == 0)
            continue;
        for (; listed != event_retryList.end() && listed->rank < a.rank; ++listed)
            merged.push_back(*listed);
        std::vector<RetryRecord>& records = g_byMachine[static_cast<size_t>(a.machine)];
        merged.push_back(*recordOf(records, a.rank));
    }
    merged.insert(merged.end(), listed, event_retryList.end());
    event_retryList.swap(merged);
    retry_ClearAside();
}

const RetryRecord* retry_LastAsideBetween(uint64_t after, uint64_t before)
{
    for (auto it = firstAtOrAfter(before); it != g_order.begin();) {
        --it;
        if (it->rank <= after)
            return nullptr;
        if (it->machine != 0)
            return &*recordOf(g_byMachine[static_cast<size_t>(it->machine)], it->rank);
    }
    return nullptr;
}

uint64_t retry_LastAsideRank()
{
    for (auto it = g_order.rbegin(); it != g_order.rend(); ++it)
        if (it->machine != 0)
            return it->rank;
    return 0;
}

bool retry_DropAside(uint64_t rank)
{
    const auto at = entryOf(rank);
    if (at == g_order.end())
        return false;
    std::vector<RetryRecord>& records = g_byMachine[static_cast<size_t>(at->machine)];
    records.erase(recordOf(records, rank));
    takeOut(at);
    return true;
}

uint64_t retry_LastAsideMatch(int machine, int32_t extra)
{
    if (machine < 1 || machine > kMaxMachines)
        return 0;
    uint64_t last = 0;
    for (const RetryRecord& r : g_byMachine[static_cast<size_t>(machine)])
        if (r.rank > last && r.event.extra == extra)
            last = r.rank;
    return last;
}

void retry_ClearAside()
{
    for (const Aside& a : g_order)
        g_byMachine[static_cast<size_t>(a.machine)].clear();  // machine 0's stays empty
    g_order.clear();
    g_takenOut = 0;
    g_aside = 0;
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
