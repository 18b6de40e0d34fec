// The calendar, the initial-event list and the retry list.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    EventList list;
    std::vector<EventRecord> model;
    uint64_t seq = 0;
    auto insertOne = [&](float t) {
        const EventRecord ev{EventClass::Machine, static_cast<int>(seq % 7), 1, t, static_cast<int32_t>(seq), ++seq};
        ASSERT_TRUE(list.insert(ev));
        model.insert(std::upper_bound(model.begin(), model.end(), t,
                                      [](float x, const EventRecord& r) { return x < r.time; }),
                     ev);
    };
    auto removeAt = [&](int32_t pos) {
        list.removeAt(pos);
        model.erase(model.begin() + (pos - 1));
    };
    auto check = [&](const char* pattern) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(list.count(), static_cast<int32_t>(model.size()));
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(list.row(static_cast<int32_t>(i + 1)).seq, model[i].seq) << "row " << i + 1;
        for (size_t i = 0; i < model.size(); i += 1 + model.size() / 50)
            ASSERT_EQ(list.positionOf(model[i].seq), static_cast<int32_t>(i + 1));
        for (int element = 0; element < 7; ++element) {
            auto is = [element](const EventRecord& r) { return r.element == element; };
            const auto m0 = std::find_if(model.begin(), model.end(), is);
            const auto m1 = std::find_if(model.rbegin(), model.rend(), is);
            EXPECT_EQ(list.findFirst(is), m0 == model.end() ? 0 : static_cast<int32_t>(m0 - model.begin()) + 1);
            EXPECT_EQ(list.findLast(is),
                      m1 == model.rend() ? 0 : static_cast<int32_t>(model.size() - static_cast<size_t>(m1 - model.rbegin())));
        }
    };
    auto fill = [&](int n) {
        for (int i = 0; i < n; ++i)
            insertOne(static_cast<float>(std::uniform_int_distribution<int>(0, 400)(gen)));
    };
    fill(6000);
    check("filled");
    // Every other row, from the back so that positions ahead stay put.
    for (auto pos = static_cast<int32_t>(model.size()); pos >= 1; pos -= 2)
        removeAt(pos);
    check("every other row");
    // Four rows of every five, from the front.
    for (int32_t pos = 1; pos <= static_cast<int32_t>(model.size()); ++pos)
        for (int k = 0; k < 4 && pos <= static_cast<int32_t>(model.size()); ++k)
            removeAt(pos);
    check("four of five");
    fill(3000);
    check("filled again");
    // A stretch in the middle emptied, then the last rows one by one.
    const auto n = static_cast<int32_t>(model.size());
    for (int32_t k = 0; k < n / 2; ++k)
        removeAt(n / 4);
    for (int k = 0; k < 200; ++k)
        removeAt(static_cast<int32_t>(model.size()));
    check("middle and back");
    // Random positions until a handful are left, then heads to empty.
    while (model.size() > 5)
        removeAt(std::uniform_int_distribution<int32_t>(1, static_cast<int32_t>(model.size()))(gen));
    check("random");
    fill(500);
    check("refilled");
    while (!model.empty()) {
        ASSERT_EQ(list.head().seq, model.front().seq);
        removeAt(1);
    }
    check("drained");
    fill(100);
    check("after draining");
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

TEST_F(Calendar, TheHandledEventIsRemovedEvenWhenTheHandlerPutAnEarlierOneFirst)
{
    insert_Event(EventClass::Machine, 1, 1, 5.0f, 0);
    insert_Event(EventClass::Machine, 2, 1, 6.0f, 0);
    const EventRecord* head = head_Event();
    ASSERT_EQ(head->element, 1);
    insert_Event(EventClass::Machine, 3, 1, 1.0f, 0);  // earlier than the clock: becomes the head
    pop_Event(HandlerResult::Blocked);
    EXPECT_EQ(elements(), (QList<int>{3, 2}));
    ASSERT_EQ(n_retryEvent(), 1);
    EXPECT_EQ(event_retryList[0].event.element, 1);
}

TEST_F(Calendar, AHandlerThatWithdrawsItsOwnEventLeavesTheOthers)
{
    insert_Event(EventClass::Machine, 1, 1, 5.0f, 0);
    insert_Event(EventClass::Machine, 2, 1, 6.0f, 0);
    head_Event();
    del_Event(EventClass::Machine, 1);
    pop_Event(HandlerResult::Done);
    EXPECT_EQ(elements(), QList<int>{2});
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
