// The next event held out of the calendar (insert_EventNow while the loop holds): whatever the
// handlers do, the events are handled in the order, and the calendar and retry list end as they
// would with every event in the calendar.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {

// What a handler does, drawn from the seed: events at the clock through insert_EventNow (the one
// a source's end of interval adds), events at the clock or later through insert_Event, a look-up
// or removal, a blocked or stopping answer.
struct Script {
    explicit Script(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    int draw(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
};

struct Seen {
    EventClass eventClass;
    int element;
    int subKind;
    float time;
    int32_t extra;
    bool operator==(const Seen&) const = default;
};

struct Outcome {
    std::vector<Seen> handled;
    std::vector<Seen> calendar;
    std::vector<Seen> retries;
    int32_t stoppedAt = -1;
    int heldTurns = 0;
};

Seen seen(const EventRecord& r)
{
    return Seen{r.eventClass, r.element, r.subKind, r.time, r.extra};
}

HandlerResult handle(Script& s, const EventRecord& ev)
{
    const int n = s.draw(3);
    for (int i = 0; i < n; ++i) {
        const int element = 1 + s.draw(5);
        switch (s.draw(8)) {
        case 0:
        case 1:
        case 2:
            insert_EventNow(EventClass::PartSource, element, 1, s.draw(100));
            break;
        case 3:
            insert_Event(EventClass::Machine, element, 3, simu_Clock, s.draw(100));
            break;
        case 4:
        case 5:
            insert_Event(EventClass::Machine, element, 3, simu_Clock + static_cast<float>(s.draw(3)), s.draw(100));
            break;
        case 6:
            del_Event(EventClass::PartSource, element);
            break;
        default:
            find_Event(EventClass::Machine, element);
            break;
        }
    }
    if (ev.eventClass == EventClass::PartSource && ev.subKind == 1 && s.draw(2) == 0)
        insert_EventNow(EventClass::PartSource, ev.element, 3, ev.extra);  // ends its interval at once
    const int answer = s.draw(150);
    return answer == 0 ? HandlerResult::Stop : answer < 5 ? HandlerResult::Blocked : HandlerResult::Done;
}

// The run loop's steps on the calendar, with a retry pass that only drops what waits (so that
// blocked events stay observable) after a few handled events.
Outcome run(unsigned seed, bool hold)
{
    reset_All();
    Script s(seed);
    for (int i = 0; i < 6; ++i)
        insert_Event(EventClass::PartSource, 1 + i, 3, static_cast<float>(s.draw(20)), i);
    hold_NextEvents(hold);
    Outcome out;
    for (int turn = 0; turn < 400 && (n_Event > 0 || next_EventHeld()); ++turn) {
        const EventRecord ev = *head_Event();
        simu_Clock = ev.time;
        out.handled.push_back(seen(ev));
        const HandlerResult r = handle(s, ev);
        if (r == HandlerResult::Stop) {
            out.stoppedAt = turn;
            break;
        }
        pop_Event(r);
        out.heldTurns += next_EventHeld() ? 1 : 0;
        if (turn % 3 == 2)
            while (n_retryEvent() > 0)
                remove_RetryEventAt(1);
    }
    hold_NextEvents(false);
    for (int32_t i = 1; i <= n_Event; ++i)
        out.calendar.push_back(seen(event_List.row(i)));
    for (const RetryRecord& r : event_retryList)
        out.retries.push_back(seen(r.event));
    return out;
}

class HeldEvent : public ::testing::Test {
protected:
    void TearDown() override { reset_All(); }
};

TEST(HeldEventOrder, HandlersOfEveryKindSeeTheOrderOfACalendarThatHoldsNothing)
{
    int heldTurns = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const Outcome listed = run(seed, false);
        const Outcome held = run(seed, true);
        EXPECT_EQ(held.handled, listed.handled);
        EXPECT_EQ(held.calendar, listed.calendar);
        EXPECT_EQ(held.retries, listed.retries);
        EXPECT_EQ(held.stoppedAt, listed.stoppedAt);
        EXPECT_EQ(listed.heldTurns, 0);
        heldTurns += held.heldTurns;
    }
    EXPECT_GT(heldTurns, 500);  // the order above was checked with events held
    reset_All();
}

TEST_F(HeldEvent, AnEventIsHeldOnlyWhenNothingElseIsDueByTheClock)
{
    struct Case {
        const char* what;
        std::vector<float> others;  // pending beside the handled event at 5
        bool retryWaits;
        bool held;
    } cases[] = {
        {"nothing else", {}, false, true},
        {"later events only", {6.0f, 9.0f}, false, true},
        {"another at the clock", {5.0f}, false, false},
        {"a retry waits", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_All();
        insert_Event(EventClass::PartSource, 1, 3, 5.0f, 0);
        for (float t : c.others)
            insert_Event(EventClass::Machine, 2, 3, t, 0);
        if (c.retryWaits)
            append_RetryEvent(EventRecord{EventClass::Machine, 3, 1, 1.0f, 0, 99});
        hold_NextEvents(true);
        simu_Clock = head_Event()->time;
        EXPECT_TRUE(insert_EventNow(EventClass::PartSource, 1, 1, 7));
        pop_Event(HandlerResult::Done);
        EXPECT_EQ(next_EventHeld(), c.held);
        EXPECT_EQ(n_Event, static_cast<int32_t>(c.others.size()) + (c.held ? 0 : 1));
        hold_NextEvents(false);
        // Either way the arrival is the first event of its time after those pending.
        const int32_t at = find_Event(EventClass::PartSource, 1);
        ASSERT_GT(at, 0);
        EXPECT_EQ(event_List.row(at).time, 5.0f);
        EXPECT_EQ(event_List.row(at).extra, 7);
        EXPECT_EQ(at, c.others.empty() || c.others[0] > 5.0f ? 1 : 2);
    }
}

TEST_F(HeldEvent, OutsideTheLoopsHoldTheEventGoesIntoTheCalendar)
{
    insert_Event(EventClass::PartSource, 1, 3, 2.0f, 0);
    simu_Clock = head_Event()->time;
    EXPECT_TRUE(insert_EventNow(EventClass::PartSource, 1, 1, 0));
    EXPECT_FALSE(next_EventHeld());
    EXPECT_EQ(n_Event, 2);
}

TEST_F(HeldEvent, AHeldEventBeingHandledCountsAsARowOfAFullCalendar)
{
    // Two rows short of full with the handled event: the arrival is held, and while it is handled
    // the calendar takes one event more, not two, as it would with the arrival listed.
    for (int32_t i = 1; i <= EventList::kCapacity - 2; ++i)
        ASSERT_TRUE(insert_Event(EventClass::Machine, 2, 3, 10.0f + static_cast<float>(i % 50), i));
    insert_Event(EventClass::PartSource, 1, 3, 5.0f, 0);
    hold_NextEvents(true);
    simu_Clock = head_Event()->time;
    EXPECT_TRUE(insert_EventNow(EventClass::PartSource, 1, 1, 0));
    pop_Event(HandlerResult::Done);
    EXPECT_TRUE(next_EventHeld());
    ASSERT_EQ(head_Event()->eventClass, EventClass::PartSource);  // the held arrival
    EXPECT_EQ(n_Event, EventList::kCapacity - 2);
    EXPECT_TRUE(insert_Event(EventClass::Machine, 3, 3, 6.0f, 0));
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("仿真事件表已满"), vbOK);
    EXPECT_FALSE(insert_Event(EventClass::Machine, 4, 3, 6.0f, 0));
    EXPECT_EQ(run_OK, 0);
    pop_Event(HandlerResult::Done);
    hold_NextEvents(false);
    EXPECT_EQ(n_Event, EventList::kCapacity - 1);
    EXPECT_EQ(find_Event(EventClass::Machine, 4), 0);
}

}  // namespace
