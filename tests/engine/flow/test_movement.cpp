// The contents on the move: what an element receives in a step (its inflow's components), and
// how outflow, inflow and a plug's own advance change the segments of pipes, tanks and the sink.
#include "support.h"

namespace kova::test {
namespace {

using namespace Model_base;
using Model_continuos::step_Len;

// W and O hold the p_ID of two passive sources, and the tests use them both as the fluid id inside
// a segment and as the index into all_Fluid, seg_Serial and fluid_Delivered.
class MovementTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        W = source(QStringLiteral("Water"), FluidKind::Passive).p_ID;
        O = source(QStringLiteral("Oil"), FluidKind::Passive).p_ID;
        // At a step of 1.0 a rate and the volume it moves are the same number, so the cases below
        // can state inflows and own rates as volumes.
        step_Len = 1.0;
    }
    // Walks the NextNode links to their end. It starts behind head, which is a list anchor and not
    // a segment, and returns null when nothing follows it.
    static const fluid* last(const pipe& p)
    {
        const fluid* s = contents(p).head->NextNode.get();
        while (s && s->NextNode)
            s = s->NextNode.get();
        return s;
    }
    int W = 0, O = 0;
};

TEST_F(MovementTest, MovesOfTheContents)
{
    // Segments are listed from the outlet back to the inlet. The second number of space and single
    // is the position of the segment's front end counted from the inlet: in {space(90, 100),
    // single(w, 10, 10)} the water fills 0 to 10 and the space 10 to 100. A mixture gives its
    // parts and then that position, its volume being the sum of the parts.
    struct Case {
        const char* what;
        int type;
        std::vector<FlowSegment> before;
        // In these rows a pipe has 1 when fluid stands at its outlet, a tank when it holds fluid
        // at all.
        int staE;
        double out;                               // flow_Out of this volume first (0: none)
        std::vector<std::pair<int, double>> in;   // then flow_In of this inflow (none: no call)
        double self;                              // flow_Self at this own rate (0: none)
        std::vector<FlowSegment> after;
        int staEAfter;
        // A full pipe pushes out what it takes in, so a single flow_In raises both totals; a move
        // by flow_Self raises neither.
        float volumeIn, volumeOut;
        // In the rows below 1 goes with pipes and with a full tank passing fluid on, 2 with a tank
        // that gained fluid and 3 with one that was emptied.
        int flowState;
    };
    const int w = W, o = O;
    // The merging rows sit on both sides of a tolerance on shares. The inlet mixture is 30/40 =
    // 0.75 water; 15.1/20 = 0.755 joins it and gives 45.1 + 14.9 = 60, while 15.4/20 = 0.77 stays
    // a segment of its own. In the row of the nearly emptied tank, 5 - 4.995 = 0.005 is left over,
    // which is dropped so that the space becomes the whole 100.
    const std::vector<Case> cases = {
        {"an empty pipe takes in fluid at its inlet", PipeType::Pipe, {space(100, 100)}, 0, 0, {{w, 10}}, 0,
         {space(90, 100), single(w, 10, 10)}, 0, 10, 0, 1},
        {"the fluid front reaches the outlet", PipeType::Pipe, {space(10, 100), single(w, 90, 90)}, 0, 0, {{w, 10}}, 0,
         {single(w, 100, 100)}, 1, 10, 0, 1},
        {"plug flow: oil enters behind water, which leaves at the outlet", PipeType::Pipe, {single(w, 100, 100)}, 1, 0,
         {{o, 10}}, 0, {single(w, 90, 100), single(o, 10, 10)}, 1, 10, 10, 1},
        {"the last water leaves and oil reaches the outlet", PipeType::Pipe, {single(w, 10, 100), single(o, 90, 90)}, 1,
         0, {{o, 10}}, 0, {single(o, 100, 100)}, 1, 10, 10, 1},
        {"the same fluid merges into the inlet segment", PipeType::Pipe, {space(50, 100), single(w, 50, 50)}, 0, 0,
         {{w, 10}}, 0, {space(40, 100), single(w, 60, 60)}, 0, 10, 0, 1},
        {"a mixture whose shares differ by 0.005 merges", PipeType::Pipe,
         {space(60, 100), mixture({{w, 30}, {o, 10}}, 40)}, 0, 0, {{w, 15.1}, {o, 4.9}}, 0,
         {space(40, 100), mixture({{w, 45.1}, {o, 14.9}}, 60)}, 0, 20, 0, 1},
        {"a mixture whose shares differ by 0.02 starts a segment", PipeType::Pipe,
         {space(60, 100), mixture({{w, 30}, {o, 10}}, 40)}, 0, 0, {{w, 15.4}, {o, 4.6}}, 0,
         {space(40, 100), mixture({{w, 30}, {o, 10}}, 60), mixture({{w, 15.4}, {o, 4.6}}, 20)}, 0, 20, 0, 1},
        {"a pipe gives at the outlet and frees its inlet", PipeType::Pipe, {single(w, 100, 100)}, 1, 10, {}, 0,
         {single(w, 90, 100), space(10, 10)}, 1, 0, 10, 1},
        {"the last fluid leaves a pipe", PipeType::Pipe, {single(w, 10, 100), space(90, 90)}, 1, 10, {}, 0,
         {space(100, 100)}, 0, 0, 10, 1},
        {"contents with space in front move by themselves", PipeType::Pipe, {space(20, 100), single(w, 80, 80)}, 0, 0,
         {}, 10, {space(10, 100), single(w, 80, 90), space(10, 10)}, 0, 0, 0, 1},
        {"the fluid behind the space reaches the outlet by itself", PipeType::Pipe,
         {space(10, 100), single(w, 80, 90), space(10, 10)}, 0, 0, {}, 10, {single(w, 80, 100), space(20, 20)}, 1, 0, 0,
         1},
        {"a tank of water takes in oil: a mixture", PipeType::Tank, {space(50, 100), single(w, 50, 50)}, 1, 0, {{o, 10}},
         0, {space(40, 100), mixture({{w, 50}, {o, 10}}, 60)}, 1, 10, 0, 2},
        {"a tank emptied to within 0.01", PipeType::Tank, {space(95, 100), single(w, 5, 5)}, 1, 4.995, {}, 0,
         {space(100, 100)}, 0, 0, 4.995f, 3},
        {"equal in and out through a full tank", PipeType::Tank, {single(w, 100, 100)}, 1, 10, {{w, 10}}, 0,
         {single(w, 100, 100)}, 1, 10, 10, 1},
        // The first inflow is an inflow as any other: the tank holds fluid others may take.
        {"an empty tank's first inflow", PipeType::Tank, {space(100, 100)}, 0, 0, {{w, 10}}, 0,
         {space(90, 100), single(w, 10, 10)}, 1, 10, 0, 2},
        {"a full tank emptied in one step is empty", PipeType::Tank, {single(w, 100, 100)}, 1, 100, {}, 0,
         {space(100, 100)}, 0, 0, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipe& p = caseElement(c.type, c.before);
        p.sta_E = c.staE;
        // Outflow goes before inflow: in the row with equal in and out, the full tank first gives
        // up 10 and the inflow then refills that room, leaving one segment of 100.
        if (c.out > 0)
            p.flow_Out(c.out);
        if (!c.in.empty()) {
            inflow(p, c.in);
            p.flow_In();
        }
        if (c.self > 0) {
            // flow_Self takes no argument and moves by pipe_V, so the rate has to be set before
            // the call.
            p.pipe_V = c.self;
            p.flow_Self();
        }
        EXPECT_EQ(segments(p), c.after);
        // The end of the list is kept twice, in the links and in tail. A change that appends or
        // removes a segment must update both, or later work at the inlet would start from the
        // wrong segment.
        EXPECT_EQ(contents(p).tail.get(), last(p)) << "the tail is the last segment";
        EXPECT_EQ(p.sta_E, c.staEAfter);
        EXPECT_FLOAT_EQ(p.Volume_in, c.volumeIn);
        EXPECT_FLOAT_EQ(p.Volume_Out, c.volumeOut);
        EXPECT_EQ(p.status_flowID, c.flowState);
    }
}

TEST_F(MovementTest, NewSegmentsTakeTheLookAndASerialOfTheirFluid)
{
    all_Fluid[W]->drawColor = 0x0000ff;
    // The counter holds the last serial given out, so the next water segment gets 4 + 1 = 5.
    Model_continuos::seg_Serial[W] = 4;
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {space(100, 100)});
    inflow(p, {{W, 10}});
    p.flow_In();
    // New fluid enters at the inlet end of the list, so the tail is the segment just made.
    const fluid& s = *contents(p).tail;
    EXPECT_EQ(s.cre_ID, W);
    EXPECT_EQ(s.serial, 5);
    EXPECT_EQ(s.name, QStringLiteral("Water"));
    EXPECT_EQ(s.drawColor, 0x0000ff);

    // A mixture is a segment of the reserved fluid "Mixture", with its own serials.
    pipe& q = element(QStringLiteral("Q"), PipeType::Pipe);
    fill(q, {space(100, 100)});
    inflow(q, {{W, 3}, {O, 1}});
    q.flow_In();
    const fluid& m = *contents(q).tail;
    EXPECT_EQ(m.cre_ID, 1);
    EXPECT_EQ(m.serial, 1);
    EXPECT_EQ(m.name, QStringLiteral("Mixture"));
    EXPECT_EQ(m.drawColor, all_Fluid[1]->drawColor);
}

TEST_F(MovementTest, ActionsRunWhereFluidEntersAndLeaves)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    // Neither counter is set beforehand; the first run starts from nothing and leaves 1.
    p.actOnInputStr0 = QStringLiteral("ins = ins + 1\r\n");
    p.actOnOutputStr0 = QStringLiteral("outs = outs + 1\r\n");
    fill(p, {single(W, 100, 100)});
    p.sta_E = 1;
    inflow(p, {{O, 10}});
    p.flow_In();  // a full pipe delivers what it takes in
    EXPECT_EQ(global("ins"), QStringLiteral("1"));
    EXPECT_EQ(global("outs"), QStringLiteral("1"));
    // A direct outflow runs the output action once more but not the input action, hence 2 for outs
    // while ins stays at 1.
    p.flow_Out(5);
    EXPECT_EQ(global("outs"), QStringLiteral("2"));
    inflow(p, {});
    p.flow_In();  // nothing flows in: nothing runs
    EXPECT_EQ(global("ins"), QStringLiteral("1"));
}

TEST_F(MovementTest, TheSinkCountsWhatItReceivesAndKeepsNothing)
{
    // What reaches the sink is delivered with the step's inflow, per fluid: it keeps no component
    // list of its own.
    const std::vector<FlowSegment> before = segments(sink());
    fluid& water = *fluid_At(W);
    fluid& oil = *fluid_At(O);
    connect(water, sink(), 4, 4);
    connect(oil, sink(), 6, 6);
    sink().cacu_fluidMix();
    // The total is still worked out, 4 + 6 = 10, although the component count stays 0.
    EXPECT_EQ(sink().curfluid_Vol, 10.0);
    EXPECT_EQ(sink().curfluid_NumMix, 0);
    sink().flow_In();
    // The second step needs the first one's connections gone on both sides: this clears the sink's
    // inputs, and set_outCount(0) the water's outputs. Oil is not connected again, so its
    // delivered total must stay at 6.
    sink().init_pipeVinout();
    water.set_outCount(0);
    connect(water, sink(), 1, 1);
    sink().cacu_fluidMix();
    sink().flow_In();
    // Totals run on over the steps: water 4 + 1 = 5, and Volume_in 10 + 1 = 11.
    EXPECT_EQ(Model_continuos::fluid_Delivered[W], 5.0);
    EXPECT_EQ(Model_continuos::fluid_Delivered[O], 6.0);
    EXPECT_EQ(sink().Volume_in, 11.0f);
    EXPECT_EQ(segments(sink()), before);
}

// ---- the inflow's components ----

TEST_F(MovementTest, InflowComponentsFromFluidsAndElements)
{
    // A step other than 1.0 shows that component volumes are rate times step length. The tank
    // gives 4 * 0.5 = 2, split 1 : 3 into 0.5 water and 1.5 oil; the pipe gives 1 and the source 3
    // of water.
    step_Len = 0.5;
    pipe& target = element(QStringLiteral("T"), PipeType::Tank);
    // A tank holding water and oil 1 : 3, giving at rate 4.
    pipe& tank = element(QStringLiteral("Tank"), PipeType::Tank);
    fill(tank, {space(60, 100), mixture({{W, 10}, {O, 30}}, 40)});
    connect(tank, target, 4, 4);
    // A pipe whose outlet segment is water, whatever follows behind.
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    fill(p, {single(W, 50, 100), single(O, 50, 50)});
    connect(p, target, 2, 2);
    // A fluid source of water, and one whose rate is 0.
    connect(*all_Fluid[W], target, 6, 6);
    // Requested 3 but assigned 0: the assigned rate counts, so oil stays at the tank's 1.5.
    connect(*all_Fluid[O], target, 3, 0);
    target.cacu_fluidMix();
    // Components are numbered from 1 in the order they first turn up; the reads below rely on
    // there being two.
    ASSERT_EQ(target.curfluid_NumMix, 2) << "water of three inputs is one component";
    EXPECT_EQ(target.get_curMixID(1), W);
    EXPECT_DOUBLE_EQ(target.get_curMixVol(1), 0.5 + 1 + 3);
    EXPECT_EQ(target.get_curMixID(2), O);
    EXPECT_DOUBLE_EQ(target.get_curMixVol(2), 1.5);
    EXPECT_DOUBLE_EQ(target.curfluid_Vol, 6.0);
}

TEST_F(MovementTest, AnInflowOfMoreThanFiftyFluidsStopsTheRun)
{
    std::vector<std::pair<int, double>> parts;
    // Fifty fluids apart from W and O, so the tank's mixture alone fills the component list to its
    // limit.
    for (int i = 0; i < 50; ++i)
        parts.push_back({source(QStringLiteral("F%1").arg(i), FluidKind::Passive).p_ID, 1.0});
    pipe& tank = element(QStringLiteral("Tank"), PipeType::Tank);
    fill(tank, {space(50, 100), mixture(parts, 50)});
    pipe& target = element(QStringLiteral("T"), PipeType::Tank);
    connect(tank, target, 1, 1);
    // Water is the 51st component. It is left out, the count stays at 50, and the run is stopped
    // through run_OK.
    connect(*all_Fluid[W], target, 1, 1);
    test::desktop().expectMsgBoxContaining(QStringLiteral("MM_Model_T 的流入流体成分超过50种，请核查！"), vbOK);
    target.cacu_fluidMix();
    EXPECT_EQ(target.curfluid_NumMix, 50);
    EXPECT_EQ(run_OK, 0);
}

}  // namespace
}  // namespace kova::test
