// The rates of a step: the split of an element's offer over its outputs, the balance of in and
// out, and the step length that ends at the first element filling, emptying or handing over its
// outlet segment.
#include "support.h"

#include "engine/flow/ContinuousStep.h"

namespace kova::test {
namespace {

using namespace Model_base;
using namespace Model_continuos;

class RatesTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        feed = &source(QStringLiteral("Feed"), FluidKind::Passive, QStringLiteral("100"));
    }
    // A pipe, empty unless told otherwise, with its rated flow.
    static pipe& pipeOf(const QString& name, const QString& rate = QStringLiteral("10"))
    {
        pipe& p = element(name, PipeType::Pipe, QStringLiteral("100"), rate);
        fill(p, {space(100, 100)});
        return p;
    }
    static pipe& tankOf(const QString& name, double room, int type = PipeType::Tank)
    {
        pipe& t = element(name, type);
        if (room > 0)
            fill(t, {space(room, 100), single(1, 100 - room, 100 - room)});
        else
            fill(t, {single(1, 100, 100)});
        return t;
    }
    // One entry of s with destinations (id, requested), none assigned yet.
    static void entry(pipe& s, int kind, const std::vector<std::pair<pipe*, double>>& dests)
    {
        const int e = ++s.num_Vout;
        const int count = static_cast<int>(dests.size());
        for (int m = 1; m <= count; ++m) {
            pipe& d = *dests[m - 1].first;
            s.set_pipeOut(e, count, m, kind, d.mac_ID, dests[m - 1].second, -1);
            ++d.num_Vin;
            d.set_pipeIn(d.num_Vin, InKind::Element, s.mac_ID, e, m);
        }
    }
    static double assigned(const pipe& s, int e, int m) { return pipeOut(s, e, m).assigned; }

    fluid* feed = nullptr;  // a Passive source for inputs that only need to be there
};

TEST_F(RatesTest, AnOfferIsSplitInTableOrderOwnRulesFirst)
{
    pipe& p = pipeOf(QStringLiteral("P"));
    pipe& a = pipeOf(QStringLiteral("A"));
    pipe& b = pipeOf(QStringLiteral("B"));
    pipe& x = pipeOf(QStringLiteral("X"));
    entry(p, OutKind::Flow_from, {{&x, 6}});       // a taker's entry, listed first
    entry(p, OutKind::Flow_to, {{&a, 6}, {&b, 6}});  // two destinations of one entry
    p.assign_pipeoutV(10);
    EXPECT_EQ(assigned(p, 2, 1), 6.0) << "own rules are served first";
    EXPECT_EQ(assigned(p, 2, 2), 4.0);
    EXPECT_EQ(assigned(p, 1, 1), 0.0);

    // Each destination takes no more than it still accepts from this element.
    pipe& q = pipeOf(QStringLiteral("Q"));
    pipe& slow = pipeOf(QStringLiteral("Slow"), QStringLiteral("2"));
    entry(q, OutKind::Connect_with_to, {{&slow, 6}, {&sink(), 20}});
    q.assign_pipeoutV(10);
    EXPECT_EQ(assigned(q, 1, 1), 2.0);
    EXPECT_EQ(assigned(q, 1, 2), 8.0) << "the sink takes what is offered, up to what was asked";
}

TEST_F(RatesTest, OffersWaitForTheOutputsOfTanksAndProcessors)
{
    pipe& p = pipeOf(QStringLiteral("P"));
    pipe& t = tankOf(QStringLiteral("T"), 50);
    pipe& out = pipeOf(QStringLiteral("Out"));
    entry(p, OutKind::Flow_to, {{&t, 5}});
    entry(t, OutKind::Connect_with_to, {{&out, 10}});
    p.assign_pipeoutV(10);
    EXPECT_EQ(assigned(p, 1, 1), -1.0) << "the tank has not set its outputs";
    t.assign_pipeoutV(t.Vconts());
    EXPECT_EQ(assigned(t, 1, 1), 10.0);
    p.assign_pipeoutV(10);
    EXPECT_EQ(assigned(p, 1, 1), 5.0);
}

TEST_F(RatesTest, WhatEachElementOffersInTheAssignment)
{
    // A pipe without inputs offers its rated flow, one with inputs what they bring once set, a
    // tank its contents, a processor its contents once finished.
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive);
    pipe& head = pipeOf(QStringLiteral("Head"), QStringLiteral("7"));
    pipe& chained = pipeOf(QStringLiteral("Chained"));
    pipe& fed = pipeOf(QStringLiteral("Fed"));
    connect(f, fed, 3, 3);
    pipe& tank = tankOf(QStringLiteral("Tank"), 96);
    pipe& done = tankOf(QStringLiteral("Done"), 98, PipeType::Processor);
    done.status_ID = PipeStatus::Finished;
    pipe& busy = tankOf(QStringLiteral("Busy"), 98, PipeType::Processor);
    busy.status_ID = PipeStatus::Processing;
    entry(chained, OutKind::Flow_to, {{&sink(), 50}});
    entry(fed, OutKind::Flow_to, {{&chained, 50}});  // Chained comes before Fed in slot order
    for (pipe* p : {&head, &tank, &done, &busy})
        entry(*p, OutKind::Flow_to, {{&sink(), 50}});
    for_EachPipe([](pipe& p) { p.pipe_V = -1; });
    EXPECT_EQ(assign_pipeOutRates(), 1);
    EXPECT_EQ(assigned(head, 1, 1), 7.0);
    EXPECT_EQ(assigned(fed, 1, 1), 3.0);
    EXPECT_EQ(assigned(chained, 1, 1), 3.0) << "set in the pass after its input";
    EXPECT_EQ(assigned(tank, 1, 1), 4.0);
    EXPECT_EQ(assigned(done, 1, 1), 2.0);
    EXPECT_EQ(assigned(busy, 1, 1), 0.0);
    EXPECT_EQ(count_unsetOutRates(), 0);
}

TEST_F(RatesTest, TheBalanceCutsTheLargerSide)
{
    // S (rated 10) feeds P, which passes on only 4: S is cut to 4 and split again.
    pipe& s = pipeOf(QStringLiteral("S"));
    pipe& p = pipeOf(QStringLiteral("P"));
    pipe& q = pipeOf(QStringLiteral("Q"));
    entry(s, OutKind::Flow_to, {{&p, 10}});
    entry(p, OutKind::Flow_to, {{&q, 4}});
    for_EachPipe([](pipe& e) { e.pipe_V = -1; });
    ASSERT_EQ(assign_pipeOutRates(), 1);
    EXPECT_EQ(assigned(s, 1, 1), 10.0);
    ASSERT_EQ(balance_pipeRates(), 1);
    EXPECT_EQ(pipeOut(s, 1, 1), (Connection{p.mac_ID, 4, 4}));
    EXPECT_EQ(s.pipe_V, 4.0);
    EXPECT_EQ(p.pipe_V, 4.0);
    EXPECT_EQ(p.V_in, 4.0);
    EXPECT_EQ(p.V_out, 4.0);
    EXPECT_EQ(q.pipe_V, 4.0) << "inputs only, with room";
    EXPECT_EQ(count_unbalanced(), 0);

    // More going out than coming in: the outputs are cut to the inputs and split again.
    pipe& a = pipeOf(QStringLiteral("A"));
    pipe& b = pipeOf(QStringLiteral("B"));
    pipe& c = pipeOf(QStringLiteral("C"));
    connect(a, b, 3, 3);
    connect(b, c, 5, 5);
    balance_pipe(b.mac_ID);
    EXPECT_EQ(pipeOut(b, 1, 1), (Connection{c.mac_ID, 3, 3}));
    EXPECT_EQ(b.pipe_V, 3.0);
    EXPECT_EQ(c.pipe_V, -1.0) << "its input changed: balanced again";
}

TEST_F(RatesTest, ACutUnderWayNeverGivesANegativeRate)
{
    // A full tank that gives 3 takes 10 from P1 and 4 from P2: cut to 3, P1 first, the room left
    // for P1 is 3 less P2's 4, while P2 is not cut yet. P1 then gives nothing rather than -1,
    // which would count as unassigned for ever.
    pipe& t = tankOf(QStringLiteral("T"), 0);
    pipe& out = pipeOf(QStringLiteral("Out"));
    pipe& p1 = pipeOf(QStringLiteral("P1"));
    pipe& p2 = pipeOf(QStringLiteral("P2"));
    connect(t, out, 3, 3);
    connect(*feed, p1, 10, 10);
    connect(p1, t, 10, 10);
    connect(p2, t, 4, 4);
    t.reset_pipeVin(3);
    EXPECT_EQ(pipeOut(p1, 1, 1), (Connection{t.mac_ID, 3, 0}));
    EXPECT_EQ(pipeOut(p2, 1, 1), (Connection{t.mac_ID, 0, 0}));
    EXPECT_EQ(count_unsetOutRates(), 0);
}

TEST_F(RatesTest, AFullTankMovesWhatItsCutOutputsTake)
{
    // Taking in 2 and asked for 5, a full tank cuts its outputs to 2: it then drains at 2, the
    // rate its destination receives.
    pipe& t = tankOf(QStringLiteral("T"), 0);
    pipe& out = pipeOf(QStringLiteral("Out"));
    connect(*feed, t, 2, 2);
    connect(t, out, 5, 5);
    t.pipe_V = -1;
    balance_pipe(t.mac_ID);
    EXPECT_EQ(pipeOut(t, 1, 1), (Connection{out.mac_ID, 2, 2}));
    EXPECT_EQ(t.pipe_V, 2.0);
    EXPECT_EQ(t.V_in, 2.0);
    EXPECT_EQ(t.V_out, 2.0);
    step_Len = 1.0;
    move_fluids();
    EXPECT_EQ(t.Volume_Out, 2.0f);
}

// A vessel given more than its free space and its outflow, as a tank's fluid source may be before
// the tank's outputs are known, has its inputs cut to that room: it would overflow otherwise.
TEST_F(RatesTest, AVesselGivenMoreThanItsRoomIsCutToIt)
{
    struct Case {
        const char* what;
        int type;
        double room, in, out;  // out -1: no outputs
        double taken;          // what the input gives after the balance
    };
    const Case cases[] = {
        {"a tank drained while it is fed", PipeType::Tank, 50, 60, 5, 55},
        {"a tank given just its room", PipeType::Tank, 50, 55, 5, 55},
        {"a tank with no outputs", PipeType::Tank, 50, 60, -1, 50},
        {"a processor filling", PipeType::Processor, 50, 60, -1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& e = caseElement(c.type, {space(c.room, 100), single(1, 100 - c.room, 100 - c.room)});
        feed->set_outCount(0);
        connect(*feed, e, c.in, c.in);
        if (c.out >= 0)
            connect(e, sink(), c.out, c.out);
        e.pipe_V = -1;
        for (int pass = 0; pass < 3 && e.pipe_V < 0; ++pass)
            balance_vessel(e.mac_ID);
        EXPECT_EQ(fluidOut(*feed, 1), (Connection{e.mac_ID, c.taken, c.taken}));
        EXPECT_EQ(e.V_in, c.taken);
        EXPECT_EQ(e.pipe_V, std::max(c.taken, c.out));
    }
}

TEST_F(RatesTest, BalancedRatesByKindAndSides)
{
    struct Case {
        const char* what;
        int type;
        std::vector<FlowSegment> contents;
        double in, out;  // -1: no such side
        double pipeV;
    };
    const std::vector<Case> cases = {
        {"a pipe passing within 0.001", PipeType::Pipe, {space(100, 100)}, 5, 5.001, 5},
        {"a pipe with outputs only", PipeType::Pipe, {single(1, 100, 100)}, -1, 6, 6},
        {"a pipe with inputs and room", PipeType::Pipe, {space(100, 100)}, 6, -1, 6},
        {"a full dead end", PipeType::Pipe, {single(1, 100, 100)}, 6, -1, 0},
        {"contents with space in front", PipeType::Pipe, {space(50, 100), single(1, 50, 50)}, -1, -1, 10},
        {"contents at the outlet, no connections", PipeType::Pipe, {single(1, 100, 100)}, -1, -1, 0},
        {"a tank filling faster than it empties", PipeType::Tank, {space(50, 100), single(1, 50, 50)}, 7, 3, 7},
        {"a tank emptying faster", PipeType::Tank, {space(50, 100), single(1, 50, 50)}, 3, 7, 7},
        {"a tank with in and out within 0.001", PipeType::Tank, {space(50, 100), single(1, 50, 50)}, 5, 5.0009, 0},
        {"a full tank passes on like a pipe", PipeType::Tank, {single(1, 100, 100)}, 5, 5.0009, 5},
        {"a processor emptying", PipeType::Processor, {space(50, 100), single(1, 50, 50)}, -1, 4, 4},
        {"a processor filling", PipeType::Processor, {space(50, 100), single(1, 50, 50)}, 4, -1, 4},
        {"an idle processor", PipeType::Processor, {space(100, 100)}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& e = caseElement(c.type, c.contents);
        if (c.in >= 0)
            connect(*feed, e, c.in, c.in);
        if (c.out >= 0)
            connect(e, sink(), c.out, c.out);
        e.pipe_V = -1;
        // An input cut by the balance marks the element for the next pass, as a pass would.
        for (int pass = 0; pass < 2 && e.pipe_V < 0; ++pass) {
            if (c.type == PipeType::Processor || (c.type == PipeType::Tank && e.Vspace() != 0))
                balance_vessel(e.mac_ID);
            else
                balance_pipe(e.mac_ID);
        }
        EXPECT_NEAR(e.pipe_V, c.pipeV, 1e-6);
        if (c.in >= 0) {
            EXPECT_NEAR(fluidOut(*feed, feed->out_Count()).requested, c.pipeV == 0 && c.out < 0 ? 0 : c.in, 1e-6)
                << "only a full dead end cuts its input";
        }
    }
}

TEST_F(RatesTest, StepLengthCandidates)
{
    struct Case {
        const char* what;
        int type;
        std::vector<FlowSegment> contents;
        int staE;
        double in, out, pipeV;
        double stepLen;
    };
    const std::vector<Case> cases = {
        {"a pipe filling its space", PipeType::Pipe, {space(30, 100), single(1, 70, 70)}, 0, 60, 0, 60, 0.5},
        {"a pipe handing over its outlet segment", PipeType::Pipe, {single(1, 20, 100), single(2, 80, 80)}, 1, 40, 40,
         40, 0.5},
        {"a tank emptying", PipeType::Tank, {space(95, 100), single(1, 5, 5)}, 1, 10, 30, 30, 0.25},
        {"a tank filling", PipeType::Tank, {space(4, 100), single(1, 96, 96)}, 1, 30, 10, 30, 0.2},
        {"a full tank does not limit", PipeType::Tank, {single(1, 100, 100)}, 1, 30, 10, 30, 1.0},
        {"a processor emptying", PipeType::Processor, {space(95, 100), single(1, 5, 5)}, 1, 0, 10, 10, 0.5},
        {"a processor filling", PipeType::Processor, {space(2.5, 100), single(1, 97.5, 97.5)}, 0, 10, 0, 10, 0.25},
        {"a processor with both sides does not limit", PipeType::Processor, {space(1, 100), single(1, 99, 99)}, 0, 10,
         10, 10, 1.0},
        {"an element without own rate does not limit", PipeType::Pipe, {space(1, 100), single(1, 99, 99)}, 0, 10, 0, 0,
         1.0},
        {"a candidate beyond one time unit", PipeType::Pipe, {space(80, 100), single(1, 20, 20)}, 0, 40, 0, 40, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& e = caseElement(c.type, c.contents);
        e.sta_E = c.staE;
        if (c.in > 0)
            connect(*feed, e, c.in, c.in);
        if (c.out > 0)
            connect(e, sink(), c.out, c.out);
        e.pipe_V = c.pipeV;
        choose_stepLength();
        EXPECT_DOUBLE_EQ(step_Len, c.stepLen);
        e.pipe_V = 0;  // out of the next cases
    }
}

TEST_F(RatesTest, TwoTanksFillingFromEachOtherEndTheStepWithAMessage)
{
    pipe& a = tankOf(QStringLiteral("A"), 50);
    pipe& b = tankOf(QStringLiteral("B"), 50);
    a.sta_E = b.sta_E = 1;
    a.pullStr0 = QStringLiteral("flow_from = array(") + ref("B") + ", 5)\r\n";
    b.pullStr0 = QStringLiteral("flow_from = array(") + ref("A") + ", 5)\r\n";
    test::desktop().expectMsgBox(vbOK, QStringLiteral("MM_Model_A元素的输出流量无法分配（与其它元素相互等待），请核查！"));
    EXPECT_EQ(run_continuousStep(), 0);
    EXPECT_EQ(segments(a), (std::vector<FlowSegment>{space(50, 100), single(1, 50, 50)})) << "nothing moved";
    EXPECT_EQ(step_Len, 1.0);
}

}  // namespace
}  // namespace kova::test
