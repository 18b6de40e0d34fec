#include "engine/model/RetryAside.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/Prefetch.h"
#include "engine/model/RetryParked.h"

#include <algorithm>
#include <cstdint>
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
    bool first;       // its machine's first record (MachineAside)
};
std::vector<Aside> g_order;
size_t g_takenOut = 0;
// The entries of g_order not taken out, kept as they change: the run loop asks at every turn.
size_t g_aside = 0;
// Each machine's entries aside: the first in a line of its own, with the position of its entry
// in g_order (kept through compactions; checked against the rank before use, since an entry put
// in before it moves it, and then searched), any further ones in a list of their own. A wake
// read the list's head and its storage and searched g_order, some five lines out of the cache at
// 30 000 nodes; a machine seldom has more than one start aside (docs/benchmarks.md).
struct alignas(64) MachineAside {
    RetryRecord first;
    uint32_t at = 0;
    uint32_t count = 0;
};
std::vector<MachineAside> g_byMachine(kMaxMachines + 1);
std::vector<std::vector<RetryRecord>> g_more(kMaxMachines + 1);

// Where the last search or wake found its entry: the retry pass reaches a woken start right
// after its wake and asks for the entry aside before that very rank, whose search would read
// the lines the wake's did, out of the cache at 30 000 nodes.
size_t g_finger = 0;

// The first entry, marked or not, ranked at or after rank (one entry a rank: a rank set aside
// again takes its marked entry back).
std::vector<Aside>::iterator firstAtOrAfter(uint64_t rank)
{
    const size_t n = g_order.size();
    if (g_finger < n && g_order[g_finger].rank >= rank && (g_finger == 0 || g_order[g_finger - 1].rank < rank))
        return g_order.begin() + static_cast<std::ptrdiff_t>(g_finger);
    const auto at = std::lower_bound(g_order.begin(), g_order.end(), rank,
                                     [](const Aside& a, uint64_t r) { return a.rank < r; });
    g_finger = static_cast<size_t>(at - g_order.begin());
    return at;
}

// The entry of this rank aside, or the end.
std::vector<Aside>::iterator entryOf(uint64_t rank)
{
    const auto at = firstAtOrAfter(rank);
    return at != g_order.end() && at->rank == rank && at->machine != 0 ? at : g_order.end();
}

// The marks out, and the machines' first records told where their entries went.
void compact()
{
    size_t kept = 0;
    for (const Aside& a : g_order) {
        if (a.machine == 0)
            continue;
        if (a.first)
            g_byMachine[static_cast<size_t>(a.machine)].at = static_cast<uint32_t>(kept);  // written, not read
        g_order[kept++] = a;
    }
    g_order.resize(kept);
    g_takenOut = 0;
}

void takeOut(std::vector<Aside>::iterator at)
{
    at->machine = 0;
    --g_aside;
    if (++g_takenOut * 2 > g_order.size())
        compact();
}

// The machine's record aside of this rank (it must be aside).
RetryRecord& recordOf(int32_t machine, uint64_t rank)
{
    MachineAside& m = g_byMachine[static_cast<size_t>(machine)];
    if (m.first.rank == rank)
        return m.first;
    std::vector<RetryRecord>& more = g_more[static_cast<size_t>(machine)];
    return *std::find_if(more.begin(), more.end(), [rank](const RetryRecord& r) { return r.rank == rank; });
}

// The entry of the machine's first record aside: at its noted position while nothing moved it.
std::vector<Aside>::iterator entryOfFirst(const MachineAside& m)
{
    if (m.at < g_order.size() && g_order[m.at].rank == m.first.rank && g_order[m.at].machine != 0) {
        g_finger = m.at;
        return g_order.begin() + static_cast<std::ptrdiff_t>(m.at);
    }
    return entryOf(m.first.rank);
}

// Whether it became its machine's first record.
bool noteAside(const RetryRecord& r, size_t at)
{
    MachineAside& m = g_byMachine[static_cast<size_t>(r.event.element)];
    if (m.count++ == 0) {
        m.first = r;
        m.at = static_cast<uint32_t>(at);
        return true;
    }
    g_more[static_cast<size_t>(r.event.element)].push_back(r);
    return false;
}

// The machine's record of this rank no longer aside; a further one becomes the first, its
// position not known (found by its rank at the wake).
void dropRecord(int32_t machine, uint64_t rank)
{
    MachineAside& m = g_byMachine[static_cast<size_t>(machine)];
    std::vector<RetryRecord>& more = g_more[static_cast<size_t>(machine)];
    if (m.first.rank == rank) {
        if (!more.empty()) {
            m.first = more.front();
            m.at = UINT32_MAX;
            more.erase(more.begin());
        }
    } else {
        more.erase(std::find_if(more.begin(), more.end(), [rank](const RetryRecord& r) { return r.rank == rank; }));
    }
    --m.count;
}
}  // namespace

const size_t& n_retryAside = g_aside;

void retry_SetAside(size_t index)
{
    const RetryRecord r = retry_TakeListed(index);
    auto at = firstAtOrAfter(r.rank);
    const size_t position = static_cast<size_t>(at - g_order.begin());
    if (at != g_order.end() && at->rank == r.rank) {
        at->machine = r.event.element;  // its marked entry (it was aside before)
        --g_takenOut;
    } else {
        at = g_order.insert(at, Aside{r.rank, r.event.element, false});
    }
    ++g_aside;
    at->first = noteAside(r, position);
}

void retry_PutBack(int machine)
{
    if (machine < 1 || machine > kMaxMachines)
        return;
    MachineAside& m = g_byMachine[static_cast<size_t>(machine)];
    if (m.count == 0)
        return;
    if (const auto at = entryOfFirst(m); at != g_order.end())
        takeOut(at);
    retry_InsertListed(m.first);
    if (m.count > 1) {
        std::vector<RetryRecord>& more = g_more[static_cast<size_t>(machine)];
        for (const RetryRecord& r : more) {
            if (const auto at = entryOf(r.rank); at != g_order.end())
                takeOut(at);
            retry_InsertListed(r);
        }
        more.clear();
    }
    m.count = 0;
}

void retry_PutBackStarts()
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
        merged.push_back(recordOf(a.machine, a.rank));
    }
    merged.insert(merged.end(), listed, event_retryList.end());
    event_retryList.swap(merged);
    retry_ClearAside();
}

void retry_PutBackAll()
{
    retry_PutBackStarts();
    retry_UnparkAll();
}

const RetryRecord* retry_LastAsideBetween(uint64_t after, uint64_t before)
{
    for (auto it = firstAtOrAfter(before); it != g_order.begin();) {
        --it;
        if (it->rank <= after)
            return nullptr;
        if (it->machine != 0)
            return &recordOf(it->machine, it->rank);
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
    dropRecord(at->machine, rank);
    takeOut(at);
    return true;
}

uint64_t retry_LastAsideMatch(int machine, int32_t extra)
{
    if (machine < 1 || machine > kMaxMachines)
        return 0;
    const MachineAside& m = g_byMachine[static_cast<size_t>(machine)];
    if (m.count == 0)
        return 0;
    uint64_t last = m.first.event.extra == extra ? m.first.rank : 0;
    for (const RetryRecord& r : g_more[static_cast<size_t>(machine)])
        if (r.rank > last && r.event.extra == extra)
            last = r.rank;
    return last;
}

void retry_ClearAside()
{
    for (const Aside& a : g_order) {
        g_byMachine[static_cast<size_t>(a.machine)].count = 0;  // machine 0's stays empty
        g_more[static_cast<size_t>(a.machine)].clear();
    }
    g_order.clear();
    g_takenOut = 0;
    g_aside = 0;
}

void retry_WarmAside(int machine)
{
    if (machine >= 1 && machine <= kMaxMachines)
        prefetch_Line(&g_byMachine[static_cast<size_t>(machine)]);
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
