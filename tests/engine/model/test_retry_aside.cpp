// Retry entries set aside while their machine sleeps: whatever is set aside, put back, withdrawn
// or appended, the listed entries and those aside are together the retry list a plain vector of
// the same operations holds, in its order.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/RetryAside.h"
#include "engine/model/RetryParked.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {
// The calendar and its retry list are global state shared by the tests, so it is reset both before
// and after each one. Without this, entries left by one test would count in the next.
class RetryAside : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }
};

// The plain twin: every entry in the order of blocking, and which of them are aside.
struct PlainEntry {
    // A copy of the record as it was appended. Its seq is unique within a run, so it ties this
    // entry to the same one in event_retryList after positions there have shifted.
    EventRecord event;
    // At most one of aside and parked is set, because only an entry found in event_retryList is
    // ever set aside or parked. With both false the entry is listed.
    bool aside = false;
    bool parked = false;
};

// Compares the four values that del_RetryEvent takes. time and seq are left out, so entries
// appended at different steps can match, and the order of the list decides which of them is
// withdrawn.
bool sameKeys(const EventRecord& a, const EventRecord& b)
{
    return a.eventClass == b.eventClass && a.element == b.element && a.subKind == b.subKind && a.extra == b.extra;
}

// Derives the expected counts and listed order from the plain twin and compares them with the real
// state. An ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void check(const std::vector<PlainEntry>& plain)
{
    // The total covers all three groups: of 5 entries with 2 aside and 1 parked, n_retryEvent() is
    // 5 while event_retryList holds 2.
    ASSERT_EQ(n_retryEvent(), static_cast<int32_t>(plain.size()));
    size_t aside = 0;
    size_t parked = 0;
    std::vector<uint64_t> listed;
    for (const PlainEntry& e : plain) {
        if (e.aside)
            ++aside;
        else if (e.parked)
            ++parked;
        else
            listed.push_back(e.event.seq);
    }
    ASSERT_EQ(retry_AsideCount(), aside);
    ASSERT_EQ(retry_ParkedCount(), parked);
    // Those aside from the last down, each the last one ranked before the one found after it,
    // and none ranked after a rank the query excludes.
    std::vector<uint64_t> asideSeqs;
    for (const PlainEntry& e : plain)
        if (e.aside)
            asideSeqs.push_back(e.event.seq);
    // The upper bound of the query is exclusive, so the search starts one above the last rank.
    // With a last rank of 7, before is 8 and the entry of rank 7 can still be found.
    uint64_t before = retry_LastAsideRank() + 1;
    for (auto it = asideSeqs.rbegin(); it != asideSeqs.rend(); ++it) {
        const RetryRecord* r = retry_LastAsideBetween(0, before);
        ASSERT_NE(r, nullptr) << "aside entry " << *it;
        ASSERT_EQ(r->event.seq, *it);
        // The lower bound is exclusive too: above the rank just found and below before, nothing
        // else may be aside.
        ASSERT_EQ(retry_LastAsideBetween(r->rank, before), nullptr);
        // The narrowest window that still holds the entry: for rank 5 the bounds are 4 and 6. The
        // subtraction cannot wrap, since an entry found above 0 has a rank of at least 1.
        ASSERT_EQ(retry_LastAsideBetween(r->rank - 1, r->rank + 1), r);
        before = r->rank;
    }
    // Below the first entry aside there must be nothing more. With none aside the loop is skipped
    // and this checks the whole range.
    ASSERT_EQ(retry_LastAsideBetween(0, before), nullptr);
    ASSERT_EQ(event_retryList.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        ASSERT_EQ(event_retryList[i].event.seq, listed[i]) << "listed entry " << i;
        // Ranks must rise strictly but may have gaps, which is where the entries aside or parked
        // belong when they come back.
        if (i > 0) {
            ASSERT_LT(event_retryList[i - 1].rank, event_retryList[i].rank);
        }
    }
}

TEST_F(RetryAside, RandomOperationsMatchAPlainList)
{
    // The fixed seed repeats the same run with the same standard library, so a reported step
    // number can be reached again.
    std::mt19937 rng(37);
    // Both ends are included, so pick(0, 99) gives 100 values and the limits below read as
    // percentages: 35 append, 25 set aside, 18 put back one machine, 2 put back all, 17 withdraw
    // and 3 try an absent key.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<PlainEntry> plain;
    uint64_t seq = 0;
    for (int step = 0; step < 4000; ++step) {
        const int op = pick(0, 99);
        // An empty list forces an append, because the withdrawal branch picks an index up to
        // size() - 1, which would be -1.
        if (op < 35 || plain.empty()) {
            // Starts and finishes of 12 machines, exits of 3 buffers; extras repeat, so keys do.
            EventRecord ev;
            ev.eventClass = pick(0, 3) == 0 ? EventClass::BufferExit : EventClass::Machine;
            ev.element = pick(1, ev.eventClass == EventClass::Machine ? 12 : 3);
            // A quarter of the machine events get subKind 3, which the branch below does not set
            // aside. They stay listed between entries that leave, so returning ones must find
            // their place among them.
            ev.subKind = ev.eventClass == EventClass::Machine ? (pick(0, 3) == 0 ? 3 : 1) : pick(1, 2);
            ev.extra = pick(0, 2);
            ev.time = static_cast<float>(step);
            ev.seq = ++seq;
            ASSERT_TRUE(append_RetryEvent(ev));
            plain.push_back(PlainEntry{ev});
        } else if (op < 60) {
            // A listed machine start set aside.
            std::vector<size_t> starts;
            for (size_t i = 0; i < event_retryList.size(); ++i)
                if (event_retryList[i].event.eventClass == EventClass::Machine && event_retryList[i].event.subKind == 1)
                    starts.push_back(i);
            // Nothing was changed, so the check at the end of the step can be skipped.
            if (starts.empty())
                continue;
            const size_t i = starts[static_cast<size_t>(pick(0, static_cast<int>(starts.size()) - 1))];
            // Read before the call: once the entry is set aside, index i belongs to the entry
            // after it or to none.
            const uint64_t s = event_retryList[i].event.seq;
            retry_SetAside(i);
            for (PlainEntry& e : plain)
                if (e.event.seq == s)
                    e.aside = true;
        } else if (op < 78) {
            const int machine = pick(1, 12);
            retry_PutBack(machine);
            // All the machine's entries come back in one call. Comparing the element alone is
            // enough, since no buffer exit is set aside here. A machine with nothing aside must
            // leave the list as it was.
            for (PlainEntry& e : plain)
                if (e.aside && e.event.element == machine)
                    e.aside = false;
        } else if (op < 80) {
            retry_PutBackAll();
            for (PlainEntry& e : plain)
                e.aside = false;
        } else if (op < 97) {
            // Withdrawn by key: the last matching entry, listed or aside.
            const EventRecord key = plain[static_cast<size_t>(pick(0, static_cast<int>(plain.size()) - 1))].event;
            del_RetryEvent(key.eventClass, key.element, key.subKind, key.extra);
            // Walks from the back, so of several entries with equal keys the most recently
            // appended goes, whether it is listed or aside.
            for (auto it = plain.rbegin(); it != plain.rend(); ++it)
                if (sameKeys(it->event, key)) {
                    // erase needs a forward iterator, and base() points one past the element. For
                    // the element at index 2, it.base() is index 3 and std::next(it).base() is
                    // index 2.
                    plain.erase(std::next(it).base());
                    break;
                }
        } else {
            // A key nothing has: nothing changes.
            del_RetryEvent(EventClass::Machine, pick(1, 12), 1, 99);
        }
        ASSERT_NO_FATAL_FAILURE(check(plain)) << "step " << step;
    }
    // With nothing left aside, event_retryList itself must equal the whole plain list, in the
    // order of appending.
    retry_PutBackAll();
    for (PlainEntry& e : plain)
        e.aside = false;
    ASSERT_NO_FATAL_FAILURE(check(plain));
}

// Exits of 3 buffers and 2 part types parked and coming back beside machine starts set aside;
// whatever is withdrawn by key is the last match, listed, aside or parked. Serials up to maxSerial:
// a few make many exits of one key, many make the parked keys' counts grow and shrink.
void parkedOperations(uint32_t seed, int maxSerial)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<PlainEntry> plain;
    uint64_t seq = 0;
    // Gives the positions in event_retryList whose event satisfies pred, in list order. They hold
    // only until the next operation moves entries.
    auto listedWhere = [](auto pred) {
        std::vector<size_t> at;
        for (size_t i = 0; i < event_retryList.size(); ++i)
            if (pred(event_retryList[i].event))
                at.push_back(i);
        return at;
    };
    // Expects the seq to be present, as find_if's end would be dereferenced otherwise. The
    // reference stays good until plain is appended to or erased from.
    auto bySeq = [&](uint64_t s) -> PlainEntry& {
        return *std::find_if(plain.begin(), plain.end(), [s](const PlainEntry& e) { return e.event.seq == s; });
    };
    for (int step = 0; step < 4000; ++step) {
        const int op = pick(0, 99);
        if (op < 30 || plain.empty()) {
            EventRecord ev;
            ev.eventClass = pick(0, 2) == 0 ? EventClass::Machine : EventClass::BufferExit;
            ev.element = pick(1, ev.eventClass == EventClass::Machine ? 6 : 3);
            ev.subKind = ev.eventClass == EventClass::Machine ? 1 : pick(1, 2);
            // With maxSerial 3 there are 3 * 2 * 4 = 24 possible exit keys, so equal keys pile up.
            // With 2000 there are 12006, and most exits have a key of their own.
            ev.extra = pick(0, maxSerial);
            ev.time = static_cast<float>(step);
            ev.seq = ++seq;
            ASSERT_TRUE(append_RetryEvent(ev));
            plain.push_back(PlainEntry{ev});
        } else if (op < 45) {
            const auto exits = listedWhere([](const EventRecord& e) { return e.eventClass == EventClass::BufferExit; });
            if (exits.empty())
                continue;
            const size_t i = exits[static_cast<size_t>(pick(0, static_cast<int>(exits.size()) - 1))];
            // Looked up before retry_Park, after which index i no longer leads to this entry.
            PlainEntry& e = bySeq(event_retryList[i].event.seq);
            retry_Park(i);
            e.parked = true;
        } else if (op < 55) {
            const auto starts = listedWhere([](const EventRecord& e) { return e.eventClass == EventClass::Machine; });
            if (starts.empty())
                continue;
            const size_t i = starts[static_cast<size_t>(pick(0, static_cast<int>(starts.size()) - 1))];
            PlainEntry& e = bySeq(event_retryList[i].event.seq);
            retry_SetAside(i);
            e.aside = true;
        } else if (op < 72) {
            // The first parked exit of the group comes back.
            const int b = pick(1, 3);
            const int type = pick(1, 2);
            retry_UnparkNext(b, type);
            // One call brings back a single exit, the earliest parked with this element and
            // subKind; its extra plays no part. retry_PutBack differs in that it returns
            // everything its machine has aside.
            for (PlainEntry& e : plain)
                if (e.parked && e.event.element == b && e.event.subKind == type) {
                    e.parked = false;
                    break;
                }
        } else if (op < 76) {
            const int machine = pick(1, 6);
            retry_PutBack(machine);
            for (PlainEntry& e : plain)
                if (e.aside && e.event.element == machine)
                    e.aside = false;
        } else if (op < 78) {
            // Brings back the starts of every machine but leaves parked exits parked, so the twin
            // clears aside only. retry_PutBackAll below clears both.
            retry_PutBackStarts();
            for (PlainEntry& e : plain)
                e.aside = false;
        } else if (op < 79) {
            retry_PutBackAll();
            for (PlainEntry& e : plain)
                e.aside = e.parked = false;
        } else {
            const EventRecord key = plain[static_cast<size_t>(pick(0, static_cast<int>(plain.size()) - 1))].event;
            del_RetryEvent(key.eventClass, key.element, key.subKind, key.extra);
            for (auto it = plain.rbegin(); it != plain.rend(); ++it)
                if (sameKeys(it->event, key)) {
                    // Read before the erase, which invalidates it. The state decides what follows:
                    // withdrawing an entry that is aside or parked brings no other one back.
                    const bool wasListed = !it->aside && !it->parked;
                    plain.erase(std::next(it).base());
                    // A listed exit that leaves lets the first parked one of its group back.
                    if (wasListed && key.eventClass == EventClass::BufferExit)
                        for (PlainEntry& e : plain)
                            if (e.parked && e.event.element == key.element && e.event.subKind == key.subKind) {
                                // Only the first parked exit of the group returns for each listed
                                // one that leaves; the others wait for a further withdrawal or
                                // unpark.
                                e.parked = false;
                                break;
                            }
                    // The erase has invalidated the iterator, so the loop must end here.
                    break;
                }
        }
        ASSERT_NO_FATAL_FAILURE(check(plain)) << "step " << step;
    }
    retry_PutBackAll();
    for (PlainEntry& e : plain)
        e.aside = e.parked = false;
    ASSERT_NO_FATAL_FAILURE(check(plain));
    // Everything is listed by now, so this checks that clearing a full list leaves both the total
    // and the parked count at zero.
    restore_InitEvents();
    EXPECT_EQ(n_retryEvent(), 0);
    EXPECT_EQ(retry_ParkedCount(), 0u);
}

TEST_F(RetryAside, RandomOperationsWithParkedExitsMatchAPlainList)
{
    // Each range of serials runs with two seeds, so both the crowded and the sparse keys meet
    // different orders of operations.
    const struct {
        uint32_t seed;
        int maxSerial;
    } cases[] = {{53, 3}, {54, 3}, {55, 2000}, {56, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        // SetUp runs once for the whole test, so each case clears what the one before it left.
        reset_All();
        ASSERT_NO_FATAL_FAILURE(parkedOperations(c.seed, c.maxSerial));
    }
}

TEST_F(RetryAside, ClearingTheListClearsWhatIsAside)
{
    for (int m = 1; m <= 3; ++m)
        ASSERT_TRUE(append_RetryEvent(EventRecord{EventClass::Machine, m, 1, 1.0f, 0, static_cast<uint64_t>(m)}));
    // Index 1 is the entry of machine 2. It leaves event_retryList, yet the total stays 3.
    retry_SetAside(1);
    ASSERT_EQ(n_retryEvent(), 3);
    restore_InitEvents();
    EXPECT_EQ(n_retryEvent(), 0);
    // Machine 2 had its entry aside when the list was cleared. If the clearing missed it, it would
    // reappear here.
    retry_PutBack(2);
    EXPECT_TRUE(event_retryList.empty());
    ASSERT_TRUE(append_RetryEvent(EventRecord{EventClass::Machine, 4, 1, 1.0f, 0, 4}));
    retry_SetAside(0);
    // The same for the other way of clearing: the only entry is aside, so event_retryList is
    // already empty and just the count and the later put back can show a leftover.
    reset_Calendar();
    EXPECT_EQ(n_retryEvent(), 0);
    retry_PutBackAll();
    EXPECT_TRUE(event_retryList.empty());
}

TEST_F(RetryAside, TheListsCapacityCountsWhatIsAside)
{
    // Elements cycle through 1 to 12: i = 0 gives 1, i = 11 gives 12 and i = 12 gives 1 again.
    for (int32_t i = 0; i < EventList::kCapacity; ++i)
        ASSERT_TRUE(append_RetryEvent(EventRecord{EventClass::Machine, 1 + i % 12, 1, 1.0f, 0, static_cast<uint64_t>(i + 1)}));
    // The second call takes the entry that moved up to index 0. event_retryList is now two short
    // of the capacity, and the append below must be refused all the same.
    retry_SetAside(0);
    retry_SetAside(0);
    // The expected message is registered before the append that raises it.
    test::desktop().expectMsgBoxContaining(QStringLiteral("阻塞事件表已满"), vbOK);
    EXPECT_FALSE(append_RetryEvent(EventRecord{EventClass::Machine, 1, 1, 1.0f, 0, 99999}));
    EXPECT_EQ(n_retryEvent(), EventList::kCapacity);
    EXPECT_EQ(run_OK, 0);
}

}  // namespace
