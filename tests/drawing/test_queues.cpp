// The pictures of queued parts: parts walking path buffers with the clock and lining up at the
// path's end, parts placed along a conveyor, and the part icons of buffers and machines shown at
// their stored positions. The periodic refresh (an arrival of reserved source 1) drives the path
// animation and the part icons, as in a run.
#include "AnimationTestSupport.h"

#include "engine/model/LayoutHooks.h"
#include "drawing/Queues.h"
#include "engine/elements/ElementHooks.h"
#include "engine/run/RunChecks.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class Queues : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        Part& s = source(QStringLiteral("Src"));
        s.icon_ID = icon(*nodeOf(QStringLiteral("Src")), 0, 0, picture(QStringLiteral("part000.jpg"), kRed));
        src_ = &s;
    }
    // A path buffer (threshold "10") whose polyline runs from (150, 1500) to (3150, 1500).
    buffer& path(const QString& name, const QString& threshold = QStringLiteral("10"), float y = 1500)
    {
        buffer& b = buf(name, BufferMode::Path, 100, threshold);
        const int line = addItem(*nodeOf(name), DrawKind::Polyline);
        vertices(line, {{150, y}, {3150, y}});
        b.icon_ID = line;
        return b;
    }
    // A part of the source standing in b with a picture slot, entered at `entered`.
    PartPtr walker(buffer& b, float entered, int role = PartRole::Ordinary)
    {
        auto p = std::make_shared<Part>();
        p->cre_ID = src_->p_ID;
        p->used_ID = role;
        p->arrive_T = entered;
        p->image_ID = Model_drawings::new_ImageSlot();
        p->image_iconStr = draw(src_->icon_ID).str;
        b.add_Node(p);
        return p;
    }
    // The periodic refresh at a clock: an arrival of reserved source 1.
    static void refresh(float clock)
    {
        simu_Clock = clock;
        all_Part[1]->Start_Action();
    }
    static const canvas::Sprite& control(const PartPtr& p) { return *canvas().sprite(p->image_ID); }
    Part* src_ = nullptr;
};

}  // namespace

TEST_F(Queues, PartsWalkTheirPathWithTheClockAndLineUpAtItsEnd)
{
    buffer& b = path(QStringLiteral("P"));
    PartPtr a = walker(b, 0.0f);
    PartPtr c = walker(b, 2.0f);
    refresh(4.0f);
    // 4 of the 10 time units at speed 1: 1200 along the 3000 of the line; the picture centred there.
    EXPECT_EQ(a->X, 1350.0f - 150.0f);
    EXPECT_EQ(a->Y, 1500.0f - 150.0f);
    EXPECT_DOUBLE_EQ(control(a).left, 1200);
    EXPECT_DOUBLE_EQ(control(a).top, 1350);
    EXPECT_TRUE(control(a).visible);
    EXPECT_EQ(a->arrive_END, 0);
    EXPECT_EQ(c->X, 750.0f - 150.0f);  // 2 time units: 600 along

    refresh(10.0f);
    // Arrived: one icon width left of the end, at the end's height.
    EXPECT_EQ(a->arrive_END, 1);
    EXPECT_EQ(b.queing_Length, kIcon);
    EXPECT_EQ(a->X, 3150.0f - kIcon - 150.0f);
    EXPECT_EQ(a->Y, 1350.0f);
    EXPECT_DOUBLE_EQ(control(a).left, 3150 - kIcon - 150);
    refresh(13.0f);
    // The second arrives two widths left; the first is no longer moved by the path animation.
    EXPECT_EQ(c->arrive_END, 1);
    EXPECT_EQ(c->X, 3150.0f - 2 * kIcon - 150.0f);
    EXPECT_EQ(a->X, 3150.0f - kIcon - 150.0f);
    EXPECT_DOUBLE_EQ(control(a).left, 3150 - kIcon - 150);  // shown at its stored place
    // The queue length stays for the run, also once the parts have gone.
    b.del_Node(a);
    b.del_Node(c);
    refresh(20.0f);
    EXPECT_EQ(b.queing_Length, 2 * kIcon);
}

TEST_F(Queues, VehiclesMoveAtTheirLoadedOrEmptySpeed)
{
    buffer& b = path(QStringLiteral("P"));
    PartPtr empty = walker(b, 0.0f, PartRole::Vehicle);
    empty->unload_Speed = 0.5f;
    empty->loaded_Speed = 2.0f;
    empty->ass_ID = 1;
    PartPtr loaded = walker(b, 0.0f, PartRole::Vehicle);
    loaded->unload_Speed = 0.5f;
    loaded->loaded_Speed = 2.0f;
    loaded->ass_ID = 2;
    auto cargo = std::make_shared<Part>();
    cargo->ass_ID = 2;
    all_Buffer[4]->add_Node(cargo);  // the assembly store holds the loaded one's cargo
    refresh(2.0f);
    EXPECT_EQ(empty->X, 150.0f + 300.0f - 150.0f);    // 2 * 0.5 / 10 of 3000
    EXPECT_EQ(loaded->X, 150.0f + 1200.0f - 150.0f);  // 2 * 2 / 10 of 3000
}

TEST_F(Queues, ALabourUnitOnABackwardsLinkWalksFromTheLastVertex)
{
    buffer& b = path(QStringLiteral("P"));
    PartPtr u = walker(b, 0.0f, PartRole::LaborUnit);
    u->path_IDD = 1;
    u->cur_Path = 1;
    ASSERT_TRUE(add_pathLink(PathLink{1, 2, -float(b.bf_ID), 10, 0}));
    element_Hooks().routeLink = [](int step, int route) { return step == 1 && route == 1 ? 1 : 0; };
    refresh(4.0f);
    EXPECT_EQ(u->X, 3150.0f - 1200.0f - 150.0f);
    EXPECT_EQ(u->Y, 1350.0f);
}

TEST_F(Queues, NothingWalksWithPathAnimationOffOrAtClockZero)
{
    buffer& b = path(QStringLiteral("P"));
    PartPtr a = walker(b, 0.0f);
    a->X = 42.0f;
    frmMDI::run_View().pathAnimation = false;
    refresh(4.0f);
    EXPECT_EQ(a->X, 42.0f);
    frmMDI::run_View().pathAnimation = true;
    simu_Clock = 0.0f;
    Model_drawings::dis_allBufQueues();
    EXPECT_EQ(a->X, 42.0f);
}

TEST_F(Queues, APathOfThresholdZeroHoldsItsPartsAtItsStart)
{
    buffer& b = path(QStringLiteral("P"), QStringLiteral("0"));
    PartPtr a = walker(b, 0.0f);
    refresh(4.0f);
    EXPECT_EQ(a->X, 0.0f);  // the first vertex, the picture centred on it
    EXPECT_EQ(a->Y, 1350.0f);
    EXPECT_EQ(a->arrive_END, 0);
}

TEST_F(Queues, ALostPathPictureEndsThePassForTheLaterPaths)
{
    buffer& lost = path(QStringLiteral("P1"), QStringLiteral("10"), 600);
    buffer& b = path(QStringLiteral("P2"));
    draw(lost.icon_ID).str = QStringLiteral("\\Data\\ICON\\gone.jpg");
    PartPtr a = walker(b, 0.0f);
    refresh(4.0f);
    EXPECT_EQ(a->X, 0.0f);
    draw(lost.icon_ID).str.clear();
    refresh(4.0f);
    EXPECT_EQ(a->X, 1200.0f);
}

TEST_F(Queues, PartIconsAreShownAtTheirStoredPlacesInBuffersAndMachines)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 100);
    b.icon_ID = icon(*nodeOf(QStringLiteral("B")), 1500, 1500, picture(QStringLiteral("b.jpg"), kBlue));
    buffer& lost = buf(QStringLiteral("L"), BufferMode::Default, 100);
    lost.icon_ID = icon(*nodeOf(QStringLiteral("L")), 0, 0, QStringLiteral("\\Data\\ICON\\gone.jpg"));
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.icon_ID = icon(*nodeOf(QStringLiteral("M")), 0, 0, picture(QStringLiteral("m.jpg"), kGreen));
    PartPtr inBuffer = walker(b, 0.0f);
    inBuffer->X = 1200.0f;
    inBuffer->Y = 600.0f;
    PartPtr passedOver = walker(lost, 0.0f);
    auto inMachine = std::make_shared<Part>();
    inMachine->cre_ID = src_->p_ID;
    inMachine->image_ID = Model_drawings::new_ImageSlot();
    inMachine->image_iconStr = draw(src_->icon_ID).str;
    inMachine->X = 300.0f;
    inMachine->Y = 300.0f;
    queue(m).add_Node(inMachine);
    R_Layout::zoom_X = R_Layout::zoom_Y = 0.5;

    Model_drawings::dis_partIcons();
    const canvas::Sprite& sb = control(inBuffer);
    EXPECT_DOUBLE_EQ(sb.left, 600);
    EXPECT_DOUBLE_EQ(sb.top, 300);
    EXPECT_DOUBLE_EQ(sb.width, 150);
    EXPECT_TRUE(sb.visible);
    EXPECT_FALSE(sb.picture().isNull());
    // Placed, and sized, but a machine's queue keeps its controls' visibility and picture.
    const canvas::Sprite& sm = control(inMachine);
    EXPECT_DOUBLE_EQ(sm.left, 150);
    EXPECT_DOUBLE_EQ(sm.width, 150);
    EXPECT_FALSE(sm.visible);
    EXPECT_TRUE(sm.picture().isNull());
    const canvas::Sprite* sp = canvas().sprite(passedOver->image_ID);
    EXPECT_TRUE(!sp || !sp->visible);  // its buffer's picture is missing: passed over
    // At the pixels: the buffer's part at (40, 20), 10 pixels square at half the zoom.
    const QImage shown = canvas().render();
    EXPECT_TRUE(near(pixel(shown, 44, 24), kRed));
    EXPECT_EQ(pixel(shown, 51, 24), kWhite);
}

TEST_F(Queues, PngPartIconsArePaintedOnTheCanvas)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 100);
    b.icon_ID = icon(*nodeOf(QStringLiteral("B")), 1500, 1500, picture(QStringLiteral("b.jpg"), kBlue));
    PartPtr p = walker(b, 0.0f);
    p->image_iconStr = picture(QStringLiteral("p.png"), kRed, 10, 10);
    p->X = 1200.0f;
    p->Y = 600.0f;
    canvas().autoRedraw = false;
    Model_drawings::dis_partIcons();
    // Drawn into the kept picture of the canvas at the image's own size.
    EXPECT_EQ(count(canvas().image(), kRed), 100);
    EXPECT_EQ(canvas::fromPixel(canvas().image().pixel(80, 40)), kRed);
    EXPECT_FALSE(control(p).visible);
}

TEST_F(Queues, ConveyorPartsStandWhereTheirHeadIsWithoutMovingTheirStoredPlace)
{
    buffer& b = buf(QStringLiteral("C"), BufferMode::Conveyor, 100, QStringLiteral("10"));
    const int line = addItem(*nodeOf(QStringLiteral("C")), DrawKind::Polyline);
    vertices(line, {{150, 300}, {150, 2100}});
    b.icon_ID = line;
    PartPtr p = walker(b, 0.0f);
    p->head_Pos = 5.0;
    p->X = 7.0f;
    simu_Clock = 1.0f;
    layoutHooks().conveyorQueue(b.bf_ID);
    // Halfway along the 1800 of the band, straight down.
    EXPECT_DOUBLE_EQ(control(p).left, 0);
    EXPECT_DOUBLE_EQ(control(p).top, 1200 - 150);
    EXPECT_TRUE(control(p).visible);
    EXPECT_EQ(p->X, 7.0f);
    // A conveyor of threshold 0 holds its parts at its start.
    b.thre_T = QStringLiteral("0");
    layoutHooks().conveyorQueue(b.bf_ID);
    EXPECT_DOUBLE_EQ(control(p).top, 300 - 150);
}
