// The retry pass: blocking order, the exit order of one part type in a buffer, a pass stopped by
// a handler, and entries withdrawn by handlers during a pass.
#include "support.h"

#include <tuple>

namespace kova::test {
namespace {

// Tests here fill the retry list with blocked(), install a handler that decides each entry's
// outcome, call Model_base::retry_Events and compare two things: the entries handed to the
// handler, taken from log_, and the entries left in the list. An entry answered Done leaves, one
// answered Blocked keeps its place, and Stop ends the pass. The pass answers 0 when a handler
// stopped it and 1 otherwise, even if entries remain blocked or run_OK has been cleared.
class RetryPassTest : public RunTest {
protected:
    // The retry list as (class, element, sub-kind, extra) in order.
    using Entry = std::tuple<EventClass, int, int, int32_t>;
    // Copies the entries, so a result taken before a pass can be compared with one taken after it.
    static std::vector<Entry> retryList()
    {
        std::vector<Entry> v;
        for (const RetryRecord& r : Model_base::event_retryList)
            v.push_back({r.event.eventClass, r.event.element, r.event.subKind, r.event.extra});
        return v;
    }
    // Serials (extra) of the buffer exits handed to the handler, in order.
    std::vector<int32_t> exitsTried() const
    {
        // An exit that had to wait behind an earlier one is missing here, since it never reached
        // the handler; retryList() shows it still waiting.
        std::vector<int32_t> v;
        for (const Handled& h : log_)
            if (h.eventClass == EventClass::BufferExit)
                v.push_back(h.extra);
        return v;
    }
};

TEST_F(RetryPassTest, OnceAnExitStaysBlockedLaterExitsOfThatTypeWait)
{
    // Exits of buffer 6: type 10 serials 7 and 8, type 11 serial 9. Serial 7 stays blocked.
    handle(EventClass::BufferExit, [](const EventRecord& ev) {
        return ev.extra == 7 ? HandlerResult::Blocked : HandlerResult::Done;
    });
    blocked(EventClass::BufferExit, 6, 10, 1.0f, 7);
    blocked(EventClass::BufferExit, 6, 10, 1.0f, 8);
    blocked(EventClass::BufferExit, 6, 11, 1.0f, 9);
    // The answer is 1 although two entries remain: staying blocked is a normal outcome of a pass.
    EXPECT_EQ(Model_base::retry_Events(), 1);
    EXPECT_EQ(exitsTried(), (std::vector<int32_t>{7, 9}));  // 8 not handed to the buffer
    // Serial 9 has left because type 11 is not held up by type 10. Serial 8 keeps its place behind
    // 7 although its handler would have answered Done.
    EXPECT_EQ(retryList(), (std::vector<Entry>{{EventClass::BufferExit, 6, 10, 7}, {EventClass::BufferExit, 6, 10, 8}}));
    // The entry that was tried and the one that waited both come out of the pass with result 0,
    // ready for the next pass.
    for (const RetryRecord& r : Model_base::event_retryList)
        EXPECT_EQ(r.result, 0.0f);
}

TEST_F(RetryPassTest, ExitOrderIsPerBufferAndPartType)
{
    using Model_base::check_ExitOrder;
    handle(EventClass::BufferExit, [](const EventRecord&) { return HandlerResult::Blocked; });
    blocked(EventClass::BufferExit, 6, 10, 1.0f, 7);
    blocked(EventClass::BufferExit, 7, 10, 1.0f, 8);  // another buffer: tried
    blocked(EventClass::BufferExit, 6, 10, 1.0f, 9);  // waits behind 7
    Model_base::retry_Events();
    EXPECT_EQ(exitsTried(), (std::vector<int32_t>{7, 8}));
    // These calls follow a pass in which serials 7 and 8 stayed blocked. An answer of 1 lets the
    // exit be tried and 0 makes it wait: 7 does not block itself, 9 waits behind 7, and type 12
    // has nothing ahead of it. With 0 as first argument even serial 9 may go.
    EXPECT_EQ(check_ExitOrder(2, 6, 10, 7), 1);
    EXPECT_EQ(check_ExitOrder(2, 6, 10, 9), 0);
    EXPECT_EQ(check_ExitOrder(2, 6, 12, 9), 1);
    EXPECT_EQ(check_ExitOrder(0, 6, 10, 9), 1);
}

TEST_F(RetryPassTest, ThePassSetsTheLastPartOfTheBufferBeforeItsExit)
{
    Model_base::all_Part[2]->name = QStringLiteral("Gear");
    QString seen;
    handle(EventClass::BufferExit, [&](const EventRecord& ev) {
        // The name is read inside the handler because it has to be set by then; a check after the
        // pass could not tell the order.
        seen = Model_base::buf_lastPrt[ev.element];
        return HandlerResult::Done;
    });
    // The sub-kind 2 picks all_Part[2], which is how the name Gear is found.
    blocked(EventClass::BufferExit, 6, 2, 1.0f, 3);
    Model_base::retry_Events();
    EXPECT_EQ(seen, QStringLiteral("Gear"));
}

TEST_F(RetryPassTest, AllStayingBlockedKeepsTheListAsItWas)
{
    handle(EventClass::Machine, [](const EventRecord&) { return HandlerResult::Blocked; });
    handle(EventClass::BufferExit, [](const EventRecord&) { return HandlerResult::Blocked; });
    blocked(EventClass::Machine, 4, 1, 1.0f);
    blocked(EventClass::BufferExit, 6, 10, 2.0f, 1);
    blocked(EventClass::Machine, 5, 3, 3.0f);
    // Machine entries and a buffer exit are mixed on purpose: entries put back by class would come
    // out in another order than this copy.
    const auto before = retryList();
    EXPECT_EQ(Model_base::retry_Events(), 1);
    EXPECT_EQ(retryList(), before);
}

TEST_F(RetryPassTest, ASuccessfulStartLeavesAndABlockedFinishKeepsItsPlace)
{
    handle(EventClass::Machine, [](const EventRecord& ev) {
        // Sub-kind 1 succeeds and sub-kind 3 stays blocked. Of the entries 9, 4 and 5 the middle
        // one leaves, and 9 stays ahead of 5.
        return ev.subKind == 1 ? HandlerResult::Done : HandlerResult::Blocked;
    });
    blocked(EventClass::Machine, 9, 3, 1.0f);
    blocked(EventClass::Machine, 4, 1, 1.0f);
    blocked(EventClass::Machine, 5, 3, 2.0f);
    Model_base::retry_Events();
    EXPECT_EQ(retryList(), (std::vector<Entry>{{EventClass::Machine, 9, 3, 0}, {EventClass::Machine, 5, 3, 0}}));
}

TEST_F(RetryPassTest, AStopEndsThePassAndKeepsWhatWasNotDone)
{
    // Counts down so that element 2 stops the first pass and is done in the second.
    int stops = 1;
    handle(EventClass::Machine, [&](const EventRecord& ev) {
        if (ev.element == 2 && stops > 0) {
            --stops;
            return HandlerResult::Stop;
        }
        return ev.element == 4 ? HandlerResult::Blocked : HandlerResult::Done;
    });
    blocked(EventClass::Machine, 1, 1, 1.0f);  // done
    blocked(EventClass::Machine, 4, 1, 1.0f);  // stays blocked
    blocked(EventClass::Machine, 2, 1, 1.0f);  // stops the pass
    blocked(EventClass::Machine, 3, 1, 1.0f);  // not reached
    EXPECT_EQ(Model_base::retry_Events(), 0);
    // Element 1 was done and is gone. The entry that raised the stop is kept along with 4, which
    // was tried, and 3, which was not reached, all in their old order.
    EXPECT_EQ(retryList(), (std::vector<Entry>{
                               {EventClass::Machine, 4, 1, 0}, {EventClass::Machine, 2, 1, 0}, {EventClass::Machine, 3, 1, 0}}));

    // A resumed run offers each of them once; the start done before the stop is not done again.
    log_.clear();
    EXPECT_EQ(Model_base::retry_Events(), 1);
    std::vector<int> elements;
    for (const Handled& h : log_)
        elements.push_back(h.element);
    EXPECT_EQ(elements, (std::vector<int>{4, 2, 3}));
    // In the second pass 2 and 3 are done and 4 is blocked again, so it alone remains.
    EXPECT_EQ(retryList(), (std::vector<Entry>{{EventClass::Machine, 4, 1, 0}}));
}

TEST_F(RetryPassTest, EntriesWithdrawnDuringAPassAreNeitherSkippedNorRepeated)
{
    struct Case {
        const char* what;
        int withdrawer;              // element whose handler withdraws
        std::vector<int> withdrawn;  // elements whose entries it withdraws
        std::vector<int> handled;    // elements handed to the handler, in order
        std::vector<int> left;       // elements left in the list
    };
    // In the last case 1 is done, then the handler of 2 withdraws 1 and 4, so 3 is tried next, 4
    // never is, and 2 stays. In the case before it, 2 withdraws itself and then answers Blocked,
    // and must not be put back.
    const Case cases[] = {
        {"a later entry", 1, {3}, {1, 2, 4}, {2, 4}},
        {"two earlier entries", 3, {1, 2}, {1, 2, 3, 4}, {4}},
        {"its own entry", 2, {2}, {1, 2, 3, 4}, {4}},
        {"earlier and later", 2, {1, 4}, {1, 2, 3}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the list and the log, so both are emptied; otherwise the entries left by
        // one case would be offered in the next.
        Model_base::event_retryList.clear();
        log_.clear();
        // Bound to one turn of the loop, because the lambda refers to this turn's case. It writes
        // to log_ itself.
        ScopedEventHandler h(EventClass::Machine, [&](const EventRecord& ev) {
            log_.push_back(Handled{ev.eventClass, ev.element, ev.subKind, ev.time, ev.extra, 0.0f});
            if (ev.element == c.withdrawer)
                for (int e : c.withdrawn)
                    Model_base::del_RetryEvent(EventClass::Machine, e, 1, 0);
            // 2 and 4 stay blocked, 1 and 3 are done.
            return ev.element % 2 == 0 ? HandlerResult::Blocked : HandlerResult::Done;
        });
        // The entries carry sub-kind 1 and extra 0, the same values that the withdrawal above
        // passes, so they match.
        for (int e = 1; e <= 4; ++e)
            blocked(EventClass::Machine, e, 1, 1.0f);
        EXPECT_EQ(Model_base::retry_Events(), 1);
        std::vector<int> handled;
        for (const Handled& x : log_)
            handled.push_back(x.element);
        EXPECT_EQ(handled, c.handled);
        std::vector<int> left;
        for (const RetryRecord& r : Model_base::event_retryList)
            left.push_back(r.event.element);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(RetryPassTest, MoreBlockedExitsThanTheTableHoldsStopTheRun)
{
    handle(EventClass::BufferExit, [](const EventRecord&) { return HandlerResult::Blocked; });
    const int n = Model_base::kMaxBlockedExits + 1;
    // Spreads the exits so that no two share buffer and type: 205 gives buffer 8 and type 6, 5000
    // gives buffer 56 and type 1. Each one is therefore tried and needs its own place in the table
    // instead of waiting behind another.
    for (int i = 0; i < n; ++i)
        blocked(EventClass::BufferExit, 6 + i / 100, 1 + i % 100, 1.0f, i);
    desktop().expectMsgBoxContaining(QStringLiteral("阻塞的库存出口超过5000个"), vbOK);
    // The overflow is not visible in the answer, which is 1 as after a normal pass; it shows in
    // run_OK.
    EXPECT_EQ(Model_base::retry_Events(), 1);
    EXPECT_EQ(Model_base::run_OK, 0);
    EXPECT_EQ(Model_base::n_retryEvent(), n);  // nothing is lost
}

TEST_F(RetryPassTest, AnEmptyListAnswersOneWithoutHandling)
{
    handle(EventClass::Machine);
    EXPECT_EQ(Model_base::retry_Events(), 1);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace kova::test
