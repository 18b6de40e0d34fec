// Small continuous-flow networks run to the run length, their figures worked out by hand: tanks
// filled and drained at once (the level they reach, the time they are full or empty, the volumes
// of the tank and its source) and the sink taking what any number of elements ship.
#include "support.h"

#include "engine/elements/RunDispatch.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunDriver.h"

namespace kova::test {
namespace {

using namespace Model_base;
using namespace Model_continuos;

class DrainedTankTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        reset_RunDispatch();
    }
    // The fluid source F of rate 10 (Active unless told), the tank T1 of capacity 100 and the
    // pipe P1 of capacity 8 and rated flow 4, which ships what it takes. Each connection is
    // written by the rule a case names; P0 (capacity 2, rated flow 10) stands between F and T1
    // where a case routes F through it.
    struct Network {
        fluid* f = nullptr;
        pipe *p0 = nullptr, *t = nullptr, *p = nullptr;
    };
    struct Rules {
        const char* name;
        int kind;
        const char* source;  // F's output rule
        const char* p0;      // P0's flow rule
        const char* tFill;   // T1's fill rule
        const char* tFlow;   // T1's flow rule
        const char* pFill;   // P1's fill rule
    };
    static Network build(const Rules& r)
    {
        Network n;
        n.f = &source(QStringLiteral("F"), r.kind, QStringLiteral("10"));
        n.f->pushStr = QString::fromUtf8(r.source);
        n.p0 = &element(QStringLiteral("P0"), PipeType::Pipe, QStringLiteral("2"), QStringLiteral("10"));
        n.p0->pushStr = QString::fromUtf8(r.p0);
        n.t = &element(QStringLiteral("T1"), PipeType::Tank, QStringLiteral("100"));
        n.t->pullStr = QString::fromUtf8(r.tFill);
        n.t->pushStr = QString::fromUtf8(r.tFlow);
        n.p = &element(QStringLiteral("P1"), PipeType::Pipe, QStringLiteral("8"), QStringLiteral("4"));
        n.p->pullStr = QString::fromUtf8(r.pFill);
        n.p->pushStr = QStringLiteral("flow_to = array(ship, 4)");
        return n;
    }
    // Copy i of the drained tank: F<i> (rate 10) flows to T<i> (capacity 100), from which P<i>
    // (capacity 8, rated flow 4) takes 4 and ships it.
    struct Copy {
        fluid* f = nullptr;
        pipe *t = nullptr, *p = nullptr;
    };
    static Copy shippingCopy(int i)
    {
        const QString n = QString::number(i);
        Copy c;
        c.f = &source(QStringLiteral("F") + n, FluidKind::Active, QStringLiteral("10"));
        c.f->pushStr = QStringLiteral("flow_to = array(MM_Model_T%1, 10)").arg(i);
        c.t = &element(QStringLiteral("T") + n, PipeType::Tank, QStringLiteral("100"));
        c.p = &element(QStringLiteral("P") + n, PipeType::Pipe, QStringLiteral("8"), QStringLiteral("4"));
        c.p->pullStr = QStringLiteral("flow_from = array(MM_Model_T%1, 4)").arg(i);
        c.p->pushStr = QStringLiteral("flow_to = array(ship, 4)");
        return c;
    }
    static void runTo(int length)
    {
        frmMDI::Comd5_Click();
        frmMDI::Text2_Change(QString::number(length));
        RunDriver::run_ToEnd();
    }
    // The tank's level, its full time and its empty time.
    static void expectTank(const pipe& t, double level, float full, float empty)
    {
        EXPECT_EQ(t.Vconts(), level);
        EXPECT_EQ(t.full_T, full);
        EXPECT_EQ(t.empty_T, empty);
    }
    // Runs from the start to each clock in turn, the tank as given there.
    struct TankAt {
        int clock;
        double level;
        float full, empty;
    };
    static void runThrough(const pipe& t, std::initializer_list<TankAt> points)
    {
        for (const TankAt& at : points) {
            SCOPED_TRACE(at.clock);
            runTo(at.clock);
            expectTank(t, at.level, at.full, at.empty);
        }
    }
};

constexpr const char* kToT1 = "flow_to = array(MM_Model_T1, 10)";
constexpr const char* kFromT1 = "flow_from = array(MM_Model_T1, 4)";

// By hand: the step at 1 brings 10 (P1 takes only from a tank that held fluid at the start of a
// step); from 2 on 10 come in and 4 go out, 6 a step, so the level is 10 + 6 (k - 1) at clock k
// and 100 at 16. The steps from 17 to 50 find it full and leave it full: 34 of full time, 4 in
// and 4 out each. In: 10 + 15 x 10 + 34 x 4 = 296; out: 49 x 4 = 196; the source offered
// 50 x 10, so it was refused 500 - 296 = 204 (a Passive source offers what is taken: no refusal).
TEST_F(DrainedTankTest, ATankFilledAndDrainedAtOnceFillsUpAndBooksItsFullTime)
{
    const Rules cases[] = {
        {"a source's flow_to, a pipe's flow_from", FluidKind::Active, kToT1, "", "", "", kFromT1},
        {"a source's connect_with", FluidKind::Active, "connect_with = array(MM_Model_T1)", "", "", "", kFromT1},
        {"the tank's flow_from of a Passive source", FluidKind::Passive, "", "",
         "flow_from = array(MM_Model_F, 10)", "", kFromT1},
        {"the tank's connect_with to the pipe", FluidKind::Active, kToT1, "", "", "connect_with = array(MM_Model_P1)", ""},
        {"the pipe's connect_with from the tank", FluidKind::Active, kToT1, "", "", "", "connect_with = array(MM_Model_T1)"},
    };
    for (const Rules& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Network n = build(c);
        runThrough(*n.t, {{1, 10, 0, 0}, {15, 94, 0, 0}, {16, 100, 0, 0}, {50, 100, 34, 0}});
        EXPECT_EQ(n.t->Volume_in, 296.0f);
        EXPECT_EQ(n.t->Volume_Out, 196.0f);
        EXPECT_EQ(n.f->Volume_in, 296.0f);
        EXPECT_EQ(n.f->Volume_rejected, c.kind == FluidKind::Active ? 204.0f : 0.0f);
        // P1 holds 8 and shipped the rest.
        EXPECT_EQ(fluid_Delivered[n.f->p_ID], 188.0);
    }
}

// The same tank whose source stops at 180 of volume. By hand: full at 16 with 160 given; the
// time units ending at 17 to 21 give 4 each, the last the 4 left; full time 5 (17 to 21).
// Refused: 6 at 17, 18 and 19; at 20 the rate is cut to the 8 left (172 + 10 would pass 180),
// so 4; at 21 the rate is the 4 left, all taken: 22. From 22 on only P1's 4 leave: 96 at 22, 0
// at 46; empty time 4 (47 to 50); 180 in and 180 out.
TEST_F(DrainedTankTest, ATankWhoseSourceStopsEmptiesAndBooksItsEmptyTime)
{
    const Network n = build({"", FluidKind::Active, kToT1, "", "", "", kFromT1});
    n.f->Max_num = 180;
    runThrough(*n.t, {{21, 100, 5, 0}, {46, 0, 5, 0}, {50, 0, 5, 4}});
    EXPECT_EQ(n.t->Volume_in, 180.0f);
    EXPECT_EQ(n.t->Volume_Out, 180.0f);
    EXPECT_EQ(n.f->Volume_rejected, 22.0f);
}

// Fed through a pipe, the tank is offered what it has room for once its own outputs are known:
// it fills up and passes on what is drained, never above its capacity.
TEST_F(DrainedTankTest, ATankFedThroughAPipeNeverRisesAboveItsCapacity)
{
    const Rules cases[] = {
        {"the pipe's flow_to", FluidKind::Active, "flow_to = array(MM_Model_P0, 10)", kToT1, "", "", kFromT1},
        {"the tank's flow_from", FluidKind::Active, "flow_to = array(MM_Model_P0, 10)", "",
         "flow_from = array(MM_Model_P0, 10)", "", kFromT1},
    };
    for (const Rules& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Network n = build(c);
        frmMDI::Text2_Change(QStringLiteral("50"));
        for (int i = 0; i < 100000 && simu_Clock < 50.0f; ++i) {
            RunDriver::run_Events(1);
            ASSERT_LE(n.t->Vconts(), 100.0 + 0.01) << "at " << simu_Clock;
            ASSERT_NEAR(n.t->Volume_in, n.t->Vconts() + n.t->Volume_Out, 1e-3) << "at " << simu_Clock;
        }
        EXPECT_NEAR(n.t->Vconts(), 100.0, 0.01);
        EXPECT_GT(n.t->full_T, 28.0f);
    }
}

// The sink is no element with an in-table of twelve inputs nor a list of fifty fluids: it takes
// what any number of elements ship, each copy with its own fluid, and each copy runs as it runs
// alone (the figures of the drained tank above, P<i> holding 8 of the 196 it took).
TEST_F(DrainedTankTest, TheSinkTakesWhatAnyNumberOfElementsShip)
{
    for (int copies : {1, 13, 20, 60}) {
        SCOPED_TRACE(copies);
        TearDown();
        SetUp();
        std::vector<Copy> all;
        for (int i = 1; i <= copies; ++i)
            all.push_back(shippingCopy(i));
        runTo(50);
        EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
        for (const Copy& c : all) {
            expectTank(*c.t, 100, 34, 0);
            EXPECT_EQ(c.t->Volume_in, 296.0f);
            EXPECT_EQ(c.t->Volume_Out, 196.0f);
            EXPECT_EQ(c.f->Volume_rejected, 204.0f);
            EXPECT_EQ(c.p->Volume_Out, 188.0f);
            EXPECT_EQ(fluid_Delivered[c.f->p_ID], 188.0);
        }
        EXPECT_EQ(sink().Volume_in, 188.0f * copies);
    }
}

// A real element keeps its twelve inputs: the thirteenth source that flows into one tank stops the
// first step with the rule error that names the tank.
TEST_F(DrainedTankTest, ARealElementTakesTwelveInputs)
{
    element(QStringLiteral("T"), PipeType::Tank, QStringLiteral("1000"));
    for (int i = 1; i <= 13; ++i) {
        fluid& f = source(QStringLiteral("F%1").arg(i), FluidKind::Active, QStringLiteral("1"));
        f.pushStr = QStringLiteral("flow_to = array(MM_Model_T, 1)");
    }
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体元素：MM_Model_F13 Flow_to 规则语法错误"), vbOK);
    runTo(50);
    EXPECT_TRUE(test::desktop().lastMessage()->prompt.contains(QStringLiteral("元素MM_Model_T的输入超过12个")));
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::HandlerStop);
    EXPECT_EQ(simu_Clock, 1.0f);
}

// Values that are no value stop the run where it evaluates them, with a message naming the
// element and what was typed, told once: the capacities and the initial volume at run
// preparation (the run never starts), the rates at the first step. A source rate or a rated flow
// of 0 is a rate: that run goes on to its end.
TEST_F(DrainedTankTest, FlowValuesThatAreNoValueStopTheRun)
{
    enum class Field { TankCapacity, SourceRate, RatedFlow, InitialVolume };
    struct Case {
        Field field;
        const char* typed;
        const char* message;  // empty: accepted
        float stoppedAt;
    };
    const Case cases[] = {
        {Field::TankCapacity, "abc", "元素：MM_Model_T1 的储罐容量为abc（没有数值），容量须为大于0的数，请核查！", 0},
        {Field::TankCapacity, "-5", "元素：MM_Model_T1 的储罐容量为-5，容量须为大于0的数，请核查！", 0},
        {Field::TankCapacity, "0", "元素：MM_Model_T1 的储罐容量为0，容量须为大于0的数，请核查！", 0},
        {Field::SourceRate, "-10", "元素：MM_Model_F 的到达速率为-10，到达速率须为不小于0的数，请核查！", 1},
        {Field::SourceRate, "0", "", 50},
        {Field::SourceRate, "abc", "元素：MM_Model_F 的到达速率为abc（没有数值），到达速率须为不小于0的数，请核查！", 1},
        {Field::RatedFlow, "-4", "元素：MM_Model_P1 的管道额定流速为-4，流速须为不小于0的数，请核查！", 1},
        {Field::RatedFlow, "0", "", 50},
        {Field::InitialVolume, "-50", "元素：MM_Model_T1 的初始容量为-50，初始容量须为不小于0的数，请核查！", 0},
        {Field::InitialVolume, "x", "元素：MM_Model_T1 的初始容量为x（没有数值），初始容量须为不小于0的数，请核查！", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        const Network n = build({"", FluidKind::Active, kToT1, "", "", "", kFromT1});
        n.t->initial_Fluid = n.f->p_ID;
        n.t->newPrt_Name = QStringLiteral("20");
        const QString typed = QString::fromUtf8(c.typed);
        switch (c.field) {
        case Field::TankCapacity: n.t->input_NumStr = typed; break;
        case Field::SourceRate: n.f->interval = typed; break;
        case Field::RatedFlow: n.p->ct = typed; break;
        case Field::InitialVolume: n.t->newPrt_Name = typed; break;
        }
        const bool refused = *c.message != '\0';
        if (refused)
            test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        frmMDI::Text2_Change(QStringLiteral("50"));
        RunDriver::run_ToEnd();
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
        EXPECT_EQ(frmMDI::last_RunEnd() == frmMDI::RunEnd::RunLength, !refused);
        EXPECT_EQ(simu_Clock, c.stoppedAt);
        // Nothing impossible reaches a report.
        for (const float figure : {n.t->full_T, n.t->empty_T, n.t->Volume_in, n.t->Volume_Out, n.f->Volume_in,
                                   n.f->Volume_rejected, n.p->Volume_in, n.p->Volume_Out})
            EXPECT_GE(figure, 0.0f);
    }
}

}  // namespace
}  // namespace kova::test
