// The calendar, the initial-event list and the retry list.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {
class Calendar : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }

    static QList<int> elements()
    {
        QList<int> out;
        for (int32_t i = 1; i <= n_Event; ++i)
            out << event_List.row(i).element;
        return out;
    }
};

// Every field of two rows, the time bit for bit (so -0 and 0 differ).
void expectSameRow(const EventRecord& a, const EventRecord& b, size_t pos)
{
    if (a.eventClass == b.eventClass && a.element == b.element && a.subKind == b.subKind
        && std::bit_cast<uint32_t>(a.time) == std::bit_cast<uint32_t>(b.time) && a.extra == b.extra)
        return;  // the assertions below only name what differs
    EXPECT_EQ(a.eventClass, b.eventClass) << "row " << pos;
    EXPECT_EQ(a.element, b.element) << "row " << pos;
    EXPECT_EQ(a.subKind, b.subKind) << "row " << pos;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.time), std::bit_cast<uint32_t>(b.time)) << "row " << pos;
    EXPECT_EQ(a.extra, b.extra) << "row " << pos;
}

// A list beside a plain ordered vector of the same rows: each change is made to both, and check
// compares rows, head, identities and the searches, and that no removed row is found again.
struct Mirrored {
    EventList list;
    std::vector<EventRecord> model;
    std::vector<uint64_t> removed;  // the latest 16 removed identities
    uint64_t seq = 0;

    void insert(float t)
    {
        const EventRecord ev{EventClass::Machine, static_cast<int>(seq % 7), 1, t, static_cast<int32_t>(seq), ++seq};
        ASSERT_TRUE(list.insert(ev));
        model.insert(std::upper_bound(model.begin(), model.end(), t,
                                      [](float x, const EventRecord& r) { return x < r.time; }),
                     ev);
    }
    // Through the insertion that writes a row field by field, with fields unlike insert's, so
    // that a row written into a freed place and missing a field shows the old one.
    void insertFields(float t)
    {
        const EventRecord ev{static_cast<EventClass>(2 + seq % 8), static_cast<int>(seq % 7), static_cast<int>(100 + seq % 5),
                             t, -static_cast<int32_t>(seq) - 1, ++seq};
        ASSERT_TRUE(list.insert(ev.eventClass, ev.element, ev.subKind, ev.time, ev.extra, ev.seq));
        model.insert(std::upper_bound(model.begin(), model.end(), t,
                                      [](float x, const EventRecord& r) { return x < r.time; }),
                     ev);
    }
    // Row by row into the list, in one pass into the plain one: behind the rows of their time
    // that were there, among themselves in their order (a row at a time, a full list's plain
    // twin would cost a second per thousand rows).
    void insertAll(const std::vector<float>& times)
    {
        const size_t from = model.size();
        for (const float t : times) {
            const EventRecord ev{EventClass::Machine, static_cast<int>(seq % 7), 1, t, static_cast<int32_t>(seq), ++seq};
            ASSERT_TRUE(list.insert(ev));
            model.push_back(ev);
        }
        auto earlier = [](const EventRecord& a, const EventRecord& b) { return a.time < b.time; };
        const auto added = model.begin() + static_cast<std::ptrdiff_t>(from);
        std::stable_sort(added, model.end(), earlier);
        std::inplace_merge(model.begin(), added, model.end(), earlier);
    }
    void removeAt(int32_t pos)
    {
        list.removeAt(pos);
        if (removed.size() == 16)
            removed.erase(removed.begin());
        removed.push_back(model[static_cast<size_t>(pos - 1)].seq);
        model.erase(model.begin() + (pos - 1));
    }
    int32_t size() const { return static_cast<int32_t>(model.size()); }
    // Random steps until the list holds target rows, checked after each: an insertion (the two
    // kinds in turn, of a time drawn by time) insertShare times in a hundred while growing and
    // 100 - insertShare while thinning, else a removal, of the head headShare times in a hundred
    // (drawn only between 0 and 100), else of a row anywhere.
    void walkTo(int32_t target, std::mt19937& gen, int& step, const std::function<float(std::mt19937&, int)>& time,
                unsigned insertShare, unsigned headShare)
    {
        const bool growing = size() < target;
        while (growing ? size() < target : size() > target) {
            ++step;
            const bool insertion = gen() % 100 < (growing ? insertShare : 100 - insertShare) || size() == 0;
            if (insertion && step % 2 == 0) {
                ASSERT_NO_FATAL_FAILURE(insert(time(gen, step)));
            } else if (insertion) {
                ASSERT_NO_FATAL_FAILURE(insertFields(time(gen, step)));
            } else if (headShare == 100 || (headShare > 0 && gen() % 100 < headShare)) {
                removeAt(1);
            } else {
                removeAt(static_cast<int32_t>(1 + gen() % static_cast<uint32_t>(size())));
            }
            ASSERT_NO_FATAL_FAILURE(check()) << "step " << step;
        }
    }
    void check() const
    {
        ASSERT_EQ(list.count(), size());
        for (size_t i = 0; i < model.size(); ++i) {
            const EventRecord& r = list.row(static_cast<int32_t>(i + 1));
            ASSERT_EQ(r.seq, model[i].seq) << "row " << i + 1;
            expectSameRow(r, model[i], i + 1);
        }
        if (!model.empty()) {
            ASSERT_EQ(list.head().seq, model.front().seq);
        }
        for (size_t i = 0; i < model.size(); i += 1 + model.size() / 50)
            ASSERT_EQ(list.positionOf(model[i].seq), static_cast<int32_t>(i + 1));
        for (const uint64_t gone : removed)
            ASSERT_EQ(list.positionOf(gone), 0) << "removed " << gone;
        for (int element = 0; element < 7; ++element) {
            auto is = [element](const EventRecord& r) { return r.element == element; };
            const auto m0 = std::find_if(model.begin(), model.end(), is);
            const auto m1 = std::find_if(model.rbegin(), model.rend(), is);
            EXPECT_EQ(list.findFirst(is), m0 == model.end() ? 0 : static_cast<int32_t>(m0 - model.begin()) + 1);
            EXPECT_EQ(list.findLast(is),
                      m1 == model.rend() ? 0 : static_cast<int32_t>(model.size() - static_cast<size_t>(m1 - model.rbegin())));
        }
    }
};
}  // namespace

TEST_F(Calendar, EqualTimesKeepTheOrderOfInsertion)
{
    insert_Event(EventClass::Machine, 1, 1, 5.0f, 0);  // A
    insert_Event(EventClass::Machine, 2, 1, 5.0f, 0);  // B
    insert_Event(EventClass::Machine, 3, 1, 5.0f, 0);  // C
    insert_Event(EventClass::Machine, 4, 1, 2.0f, 0);  // earlier than all: the new head
    insert_Event(EventClass::Machine, 5, 1, 9.0f, 0);
    insert_Event(EventClass::Machine, 6, 1, 5.0f, 0);  // behind every pending event of its time
    EXPECT_EQ(elements(), (QList<int>{4, 1, 2, 3, 6, 5}));
}

TEST_F(Calendar, AnEventAtTheClockDuringItsHandlerRunsAfterThosePending)
{
    insert_Event(EventClass::Machine, 1, 1, 3.0f, 0);
    insert_Event(EventClass::Machine, 2, 1, 3.0f, 0);
    const EventRecord* head = head_Event();
    ASSERT_NE(head, nullptr);
    simu_Clock = head->time;
    insert_Event(EventClass::Machine, 3, 1, simu_Clock, 0);
    pop_Event(HandlerResult::Done);
    EXPECT_EQ(elements(), (QList<int>{2, 3}));
}

TEST_F(Calendar, ManyEventsStayInTimeOrderWithTiesInInsertionOrder)
{
    // Enough events to span many chunks of the list, with many ties.
    for (int i = 0; i < 3000; ++i)
        insert_Event(EventClass::Machine, i + 1, 1, static_cast<float>((i * 7919) % 97), i);
    ASSERT_EQ(n_Event, 3000);
    for (int32_t i = 2; i <= n_Event; ++i) {
        const EventRecord& a = event_List.row(i - 1);
        const EventRecord& b = event_List.row(i);
        ASSERT_LE(a.time, b.time);
        if (a.time == b.time) {
            ASSERT_LT(a.extra, b.extra);
        }
    }
    // Taking heads drains the list in the same order.
    float last = -1.0f;
    while (n_Event > 0) {
        ASSERT_GE(head_Event()->time, last);
        last = head_Event()->time;
        pop_Event(HandlerResult::Done);
    }
}

// Random inserts (with many ties), head takes and removals anywhere, at sizes from a handful of
// rows to many chunks, against a plain ordered vector: same rows in the same order throughout.
TEST_F(Calendar, RandomOperationsMatchAPlainOrderedList)
{
    std::mt19937 gen(2024);
    EventList list;
    std::vector<EventRecord> model;
    uint64_t seq = 0;
    auto check = [&] {
        ASSERT_EQ(list.count(), static_cast<int32_t>(model.size()));
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(list.row(static_cast<int32_t>(i + 1)).seq, model[i].seq) << "row " << i + 1;
        if (!model.empty()) {
            ASSERT_EQ(list.head().seq, model.front().seq);
        }
    };
    for (const int target : {6, 40, 700, 3000, 10, 0}) {
        for (int step = 0; step < 6000; ++step) {
            const auto n = static_cast<int>(model.size());
            const int op = std::uniform_int_distribution<int>(0, 99)(gen);
            const bool grow = n < target ? op < 70 : op < 30;
            if (grow || n == 0) {
                if (target == 0 && n == 0)
                    break;
                EventRecord ev{EventClass::Machine, 1, 1, static_cast<float>(std::uniform_int_distribution<int>(0, 50)(gen)), 0, ++seq};
                if (op % 2 == 0)
                    list.warmFor(ev.time);  // asks ahead for the insertion's lines, changing nothing
                ASSERT_TRUE(list.insert(ev));
                auto at = std::upper_bound(model.begin(), model.end(), ev.time,
                                           [](float t, const EventRecord& r) { return t < r.time; });
                model.insert(at, ev);
            } else if (op % 3 != 0) {
                list.removeAt(1);
                model.erase(model.begin());
            } else {
                const int pos = std::uniform_int_distribution<int>(1, n)(gen);
                list.removeAt(pos);
                model.erase(model.begin() + (pos - 1));
            }
            if (step % 97 == 0 || model.size() < 40)
                check();
        }
        check();
        if (!model.empty()) {
            const float t = model[model.size() / 2].time;
            const int32_t first = list.findFirst([t](const EventRecord& r) { return r.time == t; });
            const int32_t last = list.findLast([t](const EventRecord& r) { return r.time == t; });
            const auto m0 = std::find_if(model.begin(), model.end(), [t](const EventRecord& r) { return r.time == t; });
            const auto m1 = std::find_if(model.rbegin(), model.rend(), [t](const EventRecord& r) { return r.time == t; });
            EXPECT_EQ(first, static_cast<int32_t>(m0 - model.begin()) + 1);
            EXPECT_EQ(last, static_cast<int32_t>(model.size() - static_cast<size_t>(m1 - model.rbegin())));
        }
    }
}

// Positions after many removals: a long list thinned by one removal pattern after another (short
// runs left between removed ones, whole stretches emptied), then filled again; rows, the searches
// and identities checked against a plain ordered vector after each pattern.
TEST_F(Calendar, PositionsHoldAfterManyRemovals)
{
    std::mt19937 gen(37);
    Mirrored m;
    auto check = [&](const char* pattern) {
        SCOPED_TRACE(pattern);
        m.check();
    };
    auto fill = [&](int n) {
        for (int i = 0; i < n; ++i)
            m.insert(static_cast<float>(std::uniform_int_distribution<int>(0, 400)(gen)));
    };
    fill(6000);
    check("filled");
    // Every other row, from the back so that positions ahead stay put.
    for (int32_t pos = m.size(); pos >= 1; pos -= 2)
        m.removeAt(pos);
    check("every other row");
    // Four rows of every five, from the front.
    for (int32_t pos = 1; pos <= m.size(); ++pos)
        for (int k = 0; k < 4 && pos <= m.size(); ++k)
            m.removeAt(pos);
    check("four of five");
    fill(3000);
    check("filled again");
    // A stretch in the middle emptied, then the last rows one by one.
    const int32_t n = m.size();
    for (int32_t k = 0; k < n / 2; ++k)
        m.removeAt(n / 4);
    for (int k = 0; k < 200; ++k)
        m.removeAt(m.size());
    check("middle and back");
    // Random positions until a handful are left, then heads to empty.
    while (m.size() > 5)
        m.removeAt(std::uniform_int_distribution<int32_t>(1, m.size())(gen));
    check("random");
    fill(500);
    check("refilled");
    while (m.size() > 0) {
        ASSERT_EQ(m.list.head().seq, m.model.front().seq);
        m.removeAt(1);
    }
    check("drained");
    fill(100);
    check("after draining");
}

// The hold model beside a plain list: the head taken and one event put at a random later time,
// so that block after block drains at the front while the rows behind split, with a row anywhere
// taken now and then (its block merges behind the head). Checked as many heads go, after the list
// is thinned to one block and emptied, and when it is filled again.
TEST_F(Calendar, PositionsHoldWhileHeadBlocksDrain)
{
    std::mt19937 gen(12);
    std::uniform_real_distribution<float> delay(0.0f, 100.0f);
    Mirrored m;
    auto hold = [&](int steps) {
        for (int step = 1; step <= steps; ++step) {
            ASSERT_NO_FATAL_FAILURE(m.insert(m.model.front().time + delay(gen)));
            m.removeAt(1);
            if (step % 7 == 0) {
                m.removeAt(static_cast<int32_t>(1 + gen() % static_cast<uint32_t>(m.size())));
            }
            if (step % 7 == 3) {
                ASSERT_NO_FATAL_FAILURE(m.insert(m.model.front().time + delay(gen)));
            }
            if (step % 401 == 0) {
                ASSERT_NO_FATAL_FAILURE(m.check()) << "step " << step;
            }
        }
    };
    for (int i = 0; i < 1200; ++i)
        ASSERT_NO_FATAL_FAILURE(m.insert(delay(gen)));
    ASSERT_NO_FATAL_FAILURE(hold(12000));
    ASSERT_NO_FATAL_FAILURE(m.check()) << "after the hold";
    while (m.size() > 10)
        m.removeAt(1);
    ASSERT_NO_FATAL_FAILURE(m.check()) << "thinned to one block";
    ASSERT_NO_FATAL_FAILURE(hold(300));
    while (m.size() > 0)
        m.removeAt(1);
    ASSERT_NO_FATAL_FAILURE(m.check()) << "emptied";
    for (int i = 0; i < 1200; ++i)
        ASSERT_NO_FATAL_FAILURE(m.insert(500.0f + delay(gen)));
    ASSERT_NO_FATAL_FAILURE(m.check()) << "filled again";
    ASSERT_NO_FATAL_FAILURE(hold(3000));
    ASSERT_NO_FATAL_FAILURE(m.check()) << "held again";
}

// New times of every shape: each goes to its place whether it falls in front of the head, behind
// the last row, on a block's first or last time or among many equal ones, and infinite, extreme
// and signed zero times keep their order. Each shape grows the list over many blocks, thins it to
// a few rows and grows it again, with heads and rows anywhere taken meanwhile.
TEST_F(Calendar, TimesOfEveryShapeMatchAPlainOrderedList)
{
    const float inf = INFINITY;
    const float extremes[] = {-inf, -FLT_MAX, -1.0f, -0.0f, 0.0f, FLT_TRUE_MIN, 1.0f, FLT_MAX, inf};
    struct Shape {
        const char* name;
        std::function<float(std::mt19937&, int)> time;  // from a generator and the step
    };
    const Shape shapes[] = {
        {"uniform", [](std::mt19937& g, int) { return std::uniform_real_distribution<float>(0.0f, 100.0f)(g); }},
        {"all equal", [](std::mt19937&, int) { return 7.0f; }},
        {"ascending", [](std::mt19937&, int step) { return static_cast<float>(step); }},
        {"descending", [](std::mt19937&, int step) { return static_cast<float>(-step); }},
        {"two times", [](std::mt19937& g, int) { return g() % 2 ? 1.0f : 2.0f; }},
        {"extremes", [&](std::mt19937& g, int) { return extremes[g() % std::size(extremes)]; }},
        {"near the head", [](std::mt19937& g, int step) { return static_cast<float>(step / 50 + g() % 3); }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937 gen(41);
        Mirrored m;
        int step = 0;
        // Grow to 2500 rows, thin to 20, grow to 1500: inserts 3 in 4 while growing, 1 in 5
        // while thinning; removals take the head or a row anywhere.
        for (const auto& [target, insertShare] : {std::pair{2500, 75}, std::pair{20, 20}, std::pair{1500, 75}}) {
            const bool growing = m.size() < target;
            while (growing ? m.size() < target : m.size() > target) {
                ++step;
                const int op = static_cast<int>(gen() % 100);
                if (op < insertShare || m.size() == 0) {
                    ASSERT_NO_FATAL_FAILURE(m.insert(shape.time(gen, step)));
                } else if (op % 2 == 0) {
                    m.removeAt(1);
                } else {
                    m.removeAt(static_cast<int32_t>(1 + gen() % static_cast<uint32_t>(m.size())));
                }
                if (step % 211 == 0) {
                    ASSERT_NO_FATAL_FAILURE(m.check()) << "step " << step;
                }
            }
            ASSERT_NO_FATAL_FAILURE(m.check()) << "at " << target;
        }
    }
}

// The room around a block's rows holds times that are no rows': a block of many rows whose heads
// were taken takes an event earlier than them, and then one between; a block that split and was
// left the last by removals takes a late event, and then one between that and its former rows.
TEST_F(Calendar, TheRoomAroundABlocksRowsNeverCountsAsRows)
{
    struct Step {
        float time;     // inserted when pos is 0
        int32_t pos;    // else this row is removed
    };
    auto rising = [](int n) {
        std::vector<Step> s;
        for (int i = 0; i < n; ++i)
            s.push_back({static_cast<float>(i), 0});
        return s;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {{"earlier than the heads taken", rising(64)}, {"a split block left the last", rising(64)}};
    cases[0].steps.insert(cases[0].steps.end(), {{0, 1}, {0, 1}, {0, 1}, {-1.0f, 0}, {0.5f, 0}});
    cases[1].steps.push_back({10.5f, 0});  // the full block splits
    for (int32_t pos = 65; pos >= 34; --pos)
        cases[1].steps.push_back({0, pos});  // its upper half goes
    cases[1].steps.insert(cases[1].steps.end(), {{100.0f, 0}, {50.0f, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mirrored m;
        for (const Step& s : c.steps) {
            if (s.pos == 0) {
                ASSERT_NO_FATAL_FAILURE(m.insert(s.time));
            } else {
                m.removeAt(s.pos);
            }
        }
        ASSERT_NO_FATAL_FAILURE(m.check());
    }
}

// A block's run lies anywhere in its room and moves its shorter side: filled in rising or falling
// order it lies against one end, and one short of full it has room for one row only. Each such
// block takes an event in front of its rows, among them and behind them, then gives up rows next
// to either end, and takes one again.
TEST_F(Calendar, ABlockTakesAndGivesRowsAtEitherEndOfItsRun)
{
    struct Place {
        const char* name;
        float (*time)(int rows);  // of the new event, for a block of rows at times 0 .. rows - 1
    };
    const Place places[] = {
        {"in front", [](int) { return -1.0f; }},
        {"second", [](int) { return 0.5f; }},
        {"in the middle", [](int rows) { return static_cast<float>(rows / 2) - 0.5f; }},
        {"next to last", [](int rows) { return static_cast<float>(rows) - 1.5f; }},
        {"behind", [](int rows) { return static_cast<float>(rows); }},
        {"equal to the first", [](int) { return 0.0f; }},
    };
    for (const int rows : {1, 2, 31, 32, 33, 48, 62, 63}) {
        for (const bool rising : {true, false}) {
            for (const Place& place : places) {
                SCOPED_TRACE(testing::Message() << rows << (rising ? " rising, " : " falling, ") << place.name);
                Mirrored m;
                for (int i = 0; i < rows; ++i)
                    ASSERT_NO_FATAL_FAILURE(m.insert(static_cast<float>(rising ? i : rows - 1 - i)));
                ASSERT_NO_FATAL_FAILURE(m.insert(place.time(rows)));
                ASSERT_NO_FATAL_FAILURE(m.check());
                m.removeAt(std::min(2, m.size()));
                m.removeAt(std::max(1, m.size() - 1));
                ASSERT_NO_FATAL_FAILURE(m.check()) << "given up";
                ASSERT_NO_FATAL_FAILURE(m.insert(place.time(rows)));
                ASSERT_NO_FATAL_FAILURE(m.insert(place.time(rows)));
                ASSERT_NO_FATAL_FAILURE(m.check()) << "taken again";
                for (int i = 0; i < 40; ++i) {
                    ASSERT_NO_FATAL_FAILURE(m.insert(place.time(rows) + static_cast<float>(i % 3)));
                    m.removeAt(i % 2 == 0 ? 1 : m.size());
                }
                ASSERT_NO_FATAL_FAILURE(m.check()) << "taken and given up in turn";
            }
        }
    }
}

// A block keeps its rows in a store of its own and reuses the places of removed ones. Lists that
// stay within a few blocks while rows come and go through both insertions (the field by field one
// with other fields), so that places are freed and retaken in every order, blocks split and
// merge and the list runs dry; checked after every step.
TEST_F(Calendar, FreedRowsAreReusedAndNeverListedAgain)
{
    struct Case {
        const char* name;
        int32_t low, high;  // the list grows to high, then thins to low, and again
        std::function<float(std::mt19937&, int)> time;
        bool headsOnly;  // removals take the head, else a row anywhere
    };
    const Case cases[] = {
        {"within one block", 20, 64, [](std::mt19937& g, int) { return static_cast<float>(g() % 40); }, false},
        {"blocks split and merge", 30, 200, [](std::mt19937& g, int) { return static_cast<float>(g() % 1000); }, false},
        {"heads taken, earlier rows put in front", 40, 64, [](std::mt19937& g, int step) { return static_cast<float>(-step + static_cast<int>(g() % 8)); }, true},
        {"runs dry again and again", 0, 70, [](std::mt19937& g, int) { return static_cast<float>(g() % 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 gen(64);
        Mirrored m;
        int step = 0;
        for (int round = 0; round < 4; ++round)
            for (const int32_t target : {c.high, c.low})
                ASSERT_NO_FATAL_FAILURE(m.walkTo(target, gen, step, c.time, 75, c.headsOnly ? 100 : 0));
    }
}

// A list of up to kFewRows rows lies in one ring, a longer one in blocks, and one in blocks goes
// back to the ring when removals leave kBackToFew rows or fewer. Lists that cross between the two
// again and again, growing to a random size past the ring (up to a few blocks) and thinning to a
// random one at or below the way back (both insertions, heads and rows anywhere taken, times with many ties or
// none), are checked after every step; at each turn a copy of the list replaces it.
TEST_F(Calendar, ListsCrossingBetweenFewRowsAndBlocksMatchAPlainOrderedList)
{
    struct Case {
        const char* name;
        std::function<float(std::mt19937&, int)> time;
        unsigned headShare;  // of the removals, in percent; the others take a row anywhere
    };
    const Case cases[] = {
        {"uniform", [](std::mt19937& g, int) { return std::uniform_real_distribution<float>(0.0f, 100.0f)(g); }, 50},
        {"few times, many ties", [](std::mt19937& g, int) { return static_cast<float>(g() % 4); }, 50},
        {"later than the clock, heads taken", [](std::mt19937& g, int step) { return static_cast<float>(step / 3 + static_cast<int>(g() % 9)); }, 90},
        {"rows anywhere taken", [](std::mt19937& g, int) { return static_cast<float>(g() % 30); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 gen(16);
        Mirrored m;
        int step = 0;
        for (int turn = 0; turn < 40; ++turn) {
            const int32_t high = EventList::kFewRows + 1 + static_cast<int32_t>(gen() % 150);
            const int32_t low = static_cast<int32_t>(gen() % (EventList::kBackToFew + 1));
            for (const int32_t target : {high, low})
                ASSERT_NO_FATAL_FAILURE(m.walkTo(target, gen, step, c.time, 70, c.headShare)) << "turn " << turn;
            const EventList copy = m.list;
            m.list.clear();
            m.list = copy;
            ASSERT_NO_FATAL_FAILURE(m.check()) << "copied at turn " << turn;
        }
    }
}

// A list at its capacity refuses one more and keeps its rows; thinned by three rows of four and
// filled to its capacity again, its order and positions still hold.
TEST_F(Calendar, AListAtItsCapacityKeepsItsOrderAndPositions)
{
    std::mt19937 gen(50000);
    Mirrored m;
    auto fill = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<float> times(static_cast<size_t>(EventList::kCapacity - m.size()));
        for (float& t : times)
            t = static_cast<float>(gen() % 5000);
        m.insertAll(times);
        m.check();
    };
    ASSERT_NO_FATAL_FAILURE(fill("full"));
    EXPECT_FALSE(m.list.insert(EventRecord{EventClass::Machine, 2, 1, 2500.0f, 0, ++m.seq}));
    ASSERT_NO_FATAL_FAILURE(m.check()) << "refused";
    // Rows 4k + 1 .. 4k + 3 go, from the back so that positions ahead stay put; the plain list
    // keeps every fourth in one pass.
    for (int32_t pos = m.size(); pos >= 1; --pos)
        if (pos % 4 != 0)
            m.list.removeAt(pos);
    std::vector<EventRecord> kept;
    for (size_t i = 3; i < m.model.size(); i += 4)
        kept.push_back(m.model[i]);
    m.model = kept;
    ASSERT_NO_FATAL_FAILURE(m.check()) << "thinned";
    ASSERT_NO_FATAL_FAILURE(fill("full again"));
}

TEST_F(Calendar, FindAnswersTheFirstAndDeleteRemovesTheLast)
{
    EXPECT_EQ(find_Event(EventClass::PartSource, 7), 0);
    insert_Event(EventClass::PartSource, 7, 1, 1.0f, 10);
    insert_Event(EventClass::Machine, 7, 1, 2.0f, 0);
    insert_Event(EventClass::PartSource, 7, 3, 3.0f, 20);
    EXPECT_EQ(find_Event(EventClass::PartSource, 7), 1);
    del_Event(EventClass::PartSource, 7);
    ASSERT_EQ(n_Event, 2);
    EXPECT_EQ(event_List.row(1).extra, 10);
    EXPECT_EQ(event_List.row(2).eventClass, EventClass::Machine);
    del_Event(EventClass::MachineSetupEnd, 5);  // no match
    EXPECT_EQ(n_Event, 2);
}

TEST_F(Calendar, InitialListIsKeptApartAndRestores)
{
    insert_Event(EventClass::Machine, 1, 1, 0.0f, 1);
    insert_InitEvent(EventClass::Machine, 1, 1, 0.0f, 1);
    insert_InitEvent(EventClass::PartSource, 4, 1, 1.0f, 1);
    EXPECT_EQ(n_Event, 1);
    EXPECT_EQ(n_initEvent, 2);
    del_InitEvent(EventClass::PartSource, 4);
    EXPECT_EQ(n_initEvent, 1);
    insert_Event(EventClass::BufferExit, 9, 1, 4.0f, 1);
    append_RetryEvent(event_List.row(2));
    restore_InitEvents();
    EXPECT_EQ(n_Event, 1);
    EXPECT_EQ(n_retryEvent(), 0);
}

TEST_F(Calendar, ExactRemovalComparesSerialsAs32BitNumbers)
{
    insert_Event(EventClass::BufferExit, 2, 5, 1.0f, 70000);
    insert_Event(EventClass::BufferExit, 2, 5, 2.0f, 70000 + 65536);  // the same low 16 bits
    insert_Event(EventClass::BufferExit, 2, 5, 3.0f, 16777217);       // not exact in a single
    del_EventExact(EventClass::BufferExit, 2, 5, 16777216);
    EXPECT_EQ(n_Event, 3);
    del_EventExact(EventClass::BufferExit, 2, 5, 70000);
    ASSERT_EQ(n_Event, 2);
    EXPECT_EQ(event_List.row(1).extra, 70000 + 65536);
    del_EventExact(EventClass::BufferExit, 2, 5, 16777217);
    ASSERT_EQ(n_Event, 1);
    del_EventExact(EventClass::BufferExit, 2, 4, 70000 + 65536);  // another sub-kind: no match
    EXPECT_EQ(n_Event, 1);
}

TEST_F(Calendar, BlockedHeadsGoToTheRetryList)
{
    insert_Event(EventClass::Machine, 1, 1, 1.0f, 2);
    insert_Event(EventClass::BufferExit, 4, 6, 2.0f, 99);
    insert_Event(EventClass::Machine, 2, 3, 3.0f, 2);
    pop_Event(HandlerResult::Blocked);
    ASSERT_EQ(head_Event()->element, 4);
    pop_Event(HandlerResult::Blocked);
    pop_Event(HandlerResult::Done);
    EXPECT_EQ(n_Event, 0);
    ASSERT_EQ(n_retryEvent(), 2);
    EXPECT_EQ(event_retryList[0].event.element, 1);
    EXPECT_EQ(event_retryList[1].event.extra, 99);
    del_RetryEvent(EventClass::BufferExit, 4, 6, 99);
    ASSERT_EQ(n_retryEvent(), 1);
    del_RetryEvent(EventClass::BufferExit, 4, 6, 99);
    EXPECT_EQ(n_retryEvent(), 1);
}

// With no other events pending behind the two, and with enough that the calendar lies in blocks.
TEST_F(Calendar, TheHandledEventIsRemovedEvenWhenTheHandlerPutAnEarlierOneFirst)
{
    for (const int later : {0, 30}) {
        SCOPED_TRACE(later);
        reset_All();
        insert_Event(EventClass::Machine, 1, 1, 5.0f, 0);
        insert_Event(EventClass::Machine, 2, 1, 6.0f, 0);
        QList<int> expected{3, 2};
        for (int i = 0; i < later; ++i) {
            insert_Event(EventClass::Machine, 100 + i, 1, 7.0f + static_cast<float>(i), 0);
            expected << 100 + i;
        }
        const EventRecord* head = head_Event();
        ASSERT_EQ(head->element, 1);
        insert_Event(EventClass::Machine, 3, 1, 1.0f, 0);  // earlier than the clock: becomes the head
        pop_Event(HandlerResult::Blocked);
        EXPECT_EQ(elements(), expected);
        ASSERT_EQ(n_retryEvent(), 1);
        EXPECT_EQ(event_retryList[0].event.element, 1);
    }
}

TEST_F(Calendar, AHandlerThatWithdrawsItsOwnEventLeavesTheOthers)
{
    for (const int later : {0, 30}) {
        SCOPED_TRACE(later);
        reset_All();
        insert_Event(EventClass::Machine, 1, 1, 5.0f, 0);
        insert_Event(EventClass::Machine, 2, 1, 6.0f, 0);
        QList<int> expected{2};
        for (int i = 0; i < later; ++i) {
            insert_Event(EventClass::Machine, 100 + i, 1, 7.0f + static_cast<float>(i), 0);
            expected << 100 + i;
        }
        head_Event();
        del_Event(EventClass::Machine, 1);
        pop_Event(HandlerResult::Done);
        EXPECT_EQ(elements(), expected);
    }
}

TEST_F(Calendar, AFullListRefusesWithOneMessageAndStopsTheRun)
{
    for (int32_t i = 0; i < EventList::kCapacity; ++i)
        ASSERT_TRUE(insert_Event(EventClass::Machine, 1, 1, static_cast<float>(i % 100), i));
    test::desktop().expectMsgBoxContaining(QStringLiteral("仿真事件表已满"), vbOK);
    EXPECT_FALSE(insert_Event(EventClass::Machine, 2, 1, 0.0f, 0));
    EXPECT_FALSE(insert_Event(EventClass::Machine, 3, 1, 0.0f, 0));  // told once
    EXPECT_EQ(n_Event, EventList::kCapacity);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(find_Event(EventClass::Machine, 2), 0);
}

TEST_F(Calendar, ResetEmptiesEverything)
{
    insert_Event(EventClass::Machine, 1, 1, 0.0f, 0);
    insert_InitEvent(EventClass::Machine, 1, 1, 0.0f, 0);
    simu_Clock = 4.0f;
    run_OK = 0;
    buf_lastPrt[3] = "x";
    reset_All();
    EXPECT_EQ(n_Event, 0);
    EXPECT_EQ(n_initEvent, 0);
    EXPECT_EQ(simu_Clock, 0.0f);
    EXPECT_EQ(run_OK, 1);
    EXPECT_TRUE(buf_lastPrt[3].isEmpty());
}
