// The contents of pipes, tanks and processors: the initial contents built before a run, the
// queries on the segments, and the copy of an element's settings.
#include "support.h"

#include "engine/run/ModelReset.h"
#include "engine/run/RunPrepare.h"

namespace kova::test {
namespace {

using namespace Model_base;

// Builds single elements and checks what their segment queues hold after initial filling, run
// preparation and reset, then what the volume and position queries answer, and finally which
// settings a copy carries over. Tests either let the engine fill an element from its initial fluid
// and volume text, or append segments by hand to reach an exact layout. Both ways end in the
// element's queue, which the fixture's own reader turns into plain values for comparison. Ids,
// serials and totals live in shared engine state, so the order of calls within a test matters.
class ContentsTest : public FlowTest {
public:
    // Compared exactly, unlike the base fixture's segments, which allow a tolerance; the volumes
    // used here are whole numbers.
    struct Segment {
        int fluidID;
        double volume, headPos;
        bool operator==(const Segment&) const = default;
    };

protected:
    // Hides the base fixture's reader of the same name. It keeps just the first component's id,
    // which is enough for segments of one fluid, and starts after the queue's head node, which
    // carries no contents.
    static std::vector<Segment> segments(const pipe& p)
    {
        std::vector<Segment> v;
        for (const fluid* s = contents(p).head->NextNode.get(); s; s = s->NextNode.get())
            v.push_back({s->get_mixFluidID(1), s->Volume, s->head_Pos});
        return v;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// encloses the fixture; a failed comparison then prints readable segments.
void PrintTo(const ContentsTest::Segment& s, std::ostream* os)
{
    *os << "(" << s.fluidID << ", " << s.volume << ", " << s.headPos << ")";
}

TEST_F(ContentsTest, InitialContentsByKindFluidAndVolume)
{
    fluid& w = source(QStringLiteral("Water"));
    w.drawColor = 0xff0000;
    const int W = w.p_ID;
    struct Case {
        int type;
        bool withFluid;
        const char* initial;
        std::vector<Segment> expected;
        int staE;
        float volumeIn;
    };
    // Each vessel holds 100. With 30 of fluid in a tank, space comes first with its far edge at
    // 100, and the fluid's edge lies at 100 - 70 = 30. Without a fluid, or with volume 0 in a tank
    // or processor, one space segment fills everything. A filled processor keeps sta_E at 0,
    // unlike a filled pipe or tank.
    const std::vector<Case> cases = {
        {PipeType::Pipe, true, "0", {{W, 100, 100}}, 1, 100},  // a pipe starts full, whatever its initial text
        {PipeType::Pipe, false, "30", {{0, 100, 100}}, 0, 0},
        {PipeType::Tank, true, "30", {{0, 70, 100}, {W, 30, 30}}, 1, 30},
        {PipeType::Tank, true, "0", {{0, 100, 100}}, 0, 0},
        {PipeType::Tank, false, "30", {{0, 100, 100}}, 0, 0},
        {PipeType::Processor, true, "30", {{0, 70, 100}, {W, 30, 30}}, 0, 30},
        {PipeType::Processor, true, "0", {{0, 100, 100}}, 0, 0},
        {PipeType::Processor, false, "30", {{0, 100, 100}}, 0, 0},
    };
    // Starting at 4 shows that filling continues the fluid's numbering. Three cases put fluid in,
    // so their segments get serials 5, 6 and 7, and the source's total reaches 100 + 30 + 30 =
    // 160.
    Model_continuos::seg_Serial[W] = 4;
    int serial = 4;
    float given = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        pipe& e = element(QStringLiteral("E") + QString::number(i), c.type);
        e.initial_Fluid = c.withFluid ? W : 0;
        e.newPrt_Name = QString::fromUtf8(c.initial);
        e.init_pipeFluid();
        EXPECT_EQ(segments(e), c.expected);
        EXPECT_EQ(e.sta_E, c.staE);
        EXPECT_EQ(e.Volume_in, c.volumeIn);
        given += c.volumeIn;
        EXPECT_EQ(w.Volume_in, given) << "the source counts what it filled";
        // The fluid is the last segment in each filled case; where the tail is space, no serial
        // was used and the checks are skipped.
        const fluid* last = contents(e).tail.get();
        if (last->get_mixFluidID(1) == W) {
            EXPECT_EQ(last->serial, ++serial) << "one more than the last segment of the fluid";
            EXPECT_EQ(last->cre_ID, W);
            EXPECT_EQ(last->name, QStringLiteral("Water"));
            EXPECT_EQ(last->drawColor, 0xff0000);
            EXPECT_EQ(last->num_Mixture, 1);
        }
    }
    EXPECT_EQ(Model_continuos::seg_Serial[W], serial);
    EXPECT_EQ(run_OK, 1);
}

TEST_F(ContentsTest, AnInitialVolumeAboveTheCapacityFillsTheVesselAndIsTold)
{
    const int W = source(QStringLiteral("Water")).p_ID;
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    t.initial_Fluid = W;
    t.newPrt_Name = QStringLiteral("130");
    // The expected box must be registered before the call that raises it.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_T 初始容量大于管道容量，请核查！"));
    t.init_pipeFluid();
    // The 130 is cut to the capacity of 100. The space segment stays in the queue with volume 0,
    // so a tank given fluid still has two segments, and run_OK drops to 0.
    EXPECT_EQ(segments(t), (std::vector<Segment>{{0, 0, 100}, {W, 100, 100}}));
    EXPECT_EQ(t.Vconts(), 100.0);
    EXPECT_EQ(run_OK, 0);
}

TEST_F(ContentsTest, RunPreparationAndResetRebuildTheContents)
{
    fluid& w = source(QStringLiteral("Water"));
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    t.initial_Fluid = w.p_ID;
    t.newPrt_Name = QStringLiteral("30");
    Model_function::new_MainEngine();
    ASSERT_TRUE(prepare_Run());
    // The second preparation shows what accumulates: the volume total is 30, not 60, while the
    // segment's serial goes on to 2, since preparing does not restart the serials.
    ASSERT_TRUE(prepare_Run());
    EXPECT_EQ(segments(t), (std::vector<Segment>{{0, 70, 100}, {w.p_ID, 30, 30}}));
    EXPECT_EQ(w.Volume_in, 30.0f) << "counted once: the source's totals start again";
    EXPECT_EQ(contents(t).tail->serial, 2);
    EXPECT_EQ(t.sta_E, 1);
    EXPECT_EQ(segments(sink()), (std::vector<Segment>{{0, 100000000, 100000000}}));
    // The reset also rebuilds the contents, yet leaves the serial counter, volume total and state
    // at zero, so the refill must not remain counted in them.
    frmMDI::Comd5_Click();
    EXPECT_EQ(Model_continuos::seg_Serial[w.p_ID], 0) << "the reset starts the serials again";
    EXPECT_EQ(t.Volume_in, 0.0f);
    EXPECT_EQ(t.sta_E, 0);
    EXPECT_EQ(segments(t), (std::vector<Segment>{{0, 70, 100}, {w.p_ID, 30, 30}})) << "built again";
}

TEST_F(ContentsTest, FreeSpaceAndContentsOfTheSegments)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    const int W = source(QStringLiteral("W")).p_ID;
    // The first segment added lies at the outlet, with its far edge at the full 100; the next
    // one's edge is what remains, 100 - 60 = 40.
    addSegment(p, W, 60, 100);
    addSegment(p, 0, 40, 40);
    EXPECT_EQ(p.Vspace(), 0.0) << "fluid at the outlet";
    // VspaceL looks at the other end, the segment added last, so it finds the 40 that Vspace does
    // not.
    EXPECT_EQ(p.VspaceL(), 40.0);
    EXPECT_EQ(p.Vconts(), 60.0);

    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    // A tank's queue starts at the top, so here the space comes first and the fluid below it:
    // Vspace and VspaceR give 30, VspaceL gives 0.
    addSegment(t, 0, 30, 100);
    addSegment(t, W, 70, 70);
    EXPECT_EQ(t.Vspace(), 30.0);
    EXPECT_EQ(t.VspaceR(), 30.0);
    EXPECT_EQ(t.VspaceL(), 0.0);
    EXPECT_EQ(t.Vconts(), 70.0);
}

TEST_F(ContentsTest, TheFluidAtAPositionFromTheOutlet)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    const int W = source(QStringLiteral("Water")).p_ID;
    addSegment(p, 0, 40, 100);
    addSegment(p, W, 60, 60);
    // Positions count from the outlet, and a boundary belongs to the nearer segment: 40 is still
    // in the space, 41 is in the water. Past the end, at 101, the answer is an empty text.
    const std::vector<std::pair<float, QString>> cases = {
        {0, "Empty"}, {40, "Empty"}, {41, "Water"}, {100, "Water"}, {101, ""}};
    for (const auto& [position, name] : cases)
        EXPECT_EQ(p.FTYPE(position), name) << position;

    pipe& q = element(QStringLiteral("Q"), PipeType::Pipe);
    addSegment(q, 1, 10, 100);
    FluidPtr mix = addSegment(q, W, 10, 90);
    // The component count alone makes this segment answer "Mixture", although its first id is
    // still the water's. The segment before it is the single fluid 1 and answers with the prefixed
    // name, so the two stay distinguishable.
    mix->num_Mixture = 2;
    EXPECT_EQ(q.FTYPE(5), QStringLiteral("MM_Mixture"));
    EXPECT_EQ(q.FTYPE(15), QStringLiteral("Mixture"));

    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("FTYPE 函数只能用于管道元素！请核查使用！"));
    EXPECT_TRUE(t.FTYPE(1).isEmpty());
}

TEST_F(ContentsTest, CopyTakesTheTypedSettingsOnly)
{
    pipe& from = element(QStringLiteral("Proc"), PipeType::Processor, QStringLiteral("250"), QStringLiteral("7"));
    from.initial_Fluid = 3;
    from.newPrt_Name = QStringLiteral("20");
    from.pushStr = QStringLiteral("flow_to = array()");
    from.pushStr0 = QStringLiteral("translated");
    from.pullStr_RTF = QStringLiteral("{\\rtf1}");
    from.num_Setup = 3;
    for (int i = 1; i <= 3; ++i) {
        from.set_setupTime(i, QString::number(i));
        from.set_modeStr(i, QStringLiteral("Valuechanged"));
        from.set_setupOn(i, QStringLiteral("on") + QString::number(i));
        from.set_setupOn0(i, QStringLiteral("translated"));
    }
    from.num_Break = 1;
    from.set_btwStr(1, QStringLiteral("100"));
    from.set_breakResume(1, QStringLiteral("fixed = 1"));
    from.num_Rising = 1;
    from.set_risingLevelStr(1, QStringLiteral("90"));
    from.set_risingActionStr(1, QStringLiteral("alarm = 1"));
    // Run state and the drawing id get values other than their defaults, so that copying them by
    // mistake would show below.
    from.status_ID = PipeStatus::Processing;
    from.Volume_in = 20;
    from.draw_ID = 9;

    // A bare pipe outside the model: fields the copy leaves alone keep their defaults, and the id
    // 44 must survive because identity belongs to the target.
    pipe to;
    to.mac_ID = 44;
    from.copy_Data(to);
    EXPECT_EQ(to.mac_typeID, PipeType::Processor);
    EXPECT_EQ(to.input_NumStr, QStringLiteral("250"));
    EXPECT_EQ(to.ct, QStringLiteral("7"));
    EXPECT_EQ(to.newPrt_Name, QStringLiteral("20"));
    EXPECT_EQ(to.initial_Fluid, 3);
    EXPECT_EQ(to.pushStr, from.pushStr);
    EXPECT_EQ(to.pullStr_RTF, from.pullStr_RTF);
    // The translated texts, marked by the 0 in their names, stay empty in the copy, while the
    // typed text they belong to is carried over.
    EXPECT_TRUE(to.pushStr0.isEmpty());
    ASSERT_EQ(to.num_Setup, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(to.get_setupTime(i), QString::number(i));
        EXPECT_EQ(to.get_modeStr(i), QStringLiteral("Valuechanged"));
        EXPECT_EQ(to.get_setupOn(i), QStringLiteral("on") + QString::number(i));
        EXPECT_TRUE(to.get_setupOn0(i).isEmpty()) << "rebuilt by the next run's translation";
    }
    EXPECT_EQ(to.num_Break, 1);
    EXPECT_EQ(to.get_btwStr(1), QStringLiteral("100"));
    EXPECT_EQ(to.get_breakResume(1), QStringLiteral("fixed = 1"));
    EXPECT_EQ(to.num_Rising, 1);
    EXPECT_EQ(to.get_risingLevelStr(1), QStringLiteral("90"));
    EXPECT_EQ(to.get_risingActionStr(1), QStringLiteral("alarm = 1"));
    EXPECT_EQ(to.mac_ID, 44);
    EXPECT_EQ(to.draw_ID, 0);
    EXPECT_EQ(to.status_ID, 0);
    EXPECT_EQ(to.Volume_in, 0.0f);
}

}  // namespace
}  // namespace kova::test
