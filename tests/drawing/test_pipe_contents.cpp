// The contents display of pipes, tanks and processors, through the layout hook each continuous
// step calls: segments along a pipe's drawn line between their two ends, a vessel filled up to its
// level by its capacity, each element drawn empty first, all of it transient on the canvas; and
// through the whole redraw.
#include "LayoutTestSupport.h"

#include "../engine/flow/support.h"

#include "drawing/PipeContents.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

constexpr canvas::Rgb kCore = canvas::rgb(240, 240, 240);
constexpr canvas::Rgb kMixture = canvas::rgb(191, 191, 0);  // the system fluid "Mixture"

class Contents : public LayoutTestOf<FlowTest> {
protected:
    void SetUp() override
    {
        LayoutTestOf<FlowTest>::SetUp();
        simu_Clock = 1.0f;
    }
    // The element's drawing item on its node.
    static int itemOf(kova::pipe& p, const QString& name, int kind)
    {
        const int i = addItem(*Model_base::node_ByFullName(QStringLiteral("MM_Model_") + name), kind);
        p.draw_ID = i;
        return i;
    }
    // A segment of fluid `fluidId` at the outlet end of p, front at head, of a volume.
    static FluidPtr segment(kova::pipe& p, int fluidId, canvas::Rgb colour, double head, double volume, int mixed = 1)
    {
        auto s = std::make_shared<fluid>();
        s->set_mixFluidID(1, fluidId);
        s->num_Mixture = mixed;
        s->drawColor = colour;
        s->head_Pos = head;
        s->Volume = volume;
        contents(p).add_Node(s);
        return s;
    }
    // A pipe from pixel (20, 20) right to (140, 20), then down to (140, 100): 1800 + 1200 units.
    static kova::pipe& pipeLine(const QString& capacity = QStringLiteral("100"))
    {
        kova::pipe& p = element(QStringLiteral("P"), PipeType::Pipe, capacity);
        const int i = itemOf(p, QStringLiteral("P"), DrawKind::Pipe);
        vertices(i, {{20 * kT, 20 * kT}, {140 * kT, 20 * kT}, {140 * kT, 100 * kT}});
        draw(i).outer_W = 10;
        draw(i).inner_W = 6;
        return p;
    }
    static void step() { layoutHooks().pipeFluids(); }
};

}  // namespace

TEST_F(Contents, PipeSegmentsLieBetweenTheirEndsAlongTheLine)
{
    kova::pipe& p = pipeLine();
    segment(p, 0, 0, 30, 30);                    // empty space at the inlet: not drawn
    FluidPtr a = segment(p, 2, kRed, 50, 20);    // 3000 * 0.3 .. 3000 * 0.5 along the line
    FluidPtr b = segment(p, 3, kBlue, 100, 50);  // the rest: round the corner to the end
    step();

    EXPECT_EQ(a->num_point, 2);
    float x = 0, y = 0;
    a->get_pipePoint(1, x, y);
    EXPECT_EQ(x, 20 * kT + 900);
    a->get_pipePoint(2, x, y);
    EXPECT_EQ(x, 20 * kT + 1500);
    EXPECT_EQ(b->num_point, 3);  // rear, the corner, the end
    b->get_pipePoint(2, x, y);
    EXPECT_EQ(x, 140 * kT);
    EXPECT_EQ(y, 20 * kT);

    // At the pixels: the pipe's light core where there is no fluid, then red, then blue.
    EXPECT_EQ(at(50, 20), kCore);
    EXPECT_EQ(at(90, 20), kRed);
    EXPECT_EQ(at(120, 20), kBlue);
    EXPECT_EQ(at(140, 60), kBlue);
    EXPECT_EQ(at(90, 16), kBlack);  // the pipe's own outline outside the inner width
    // Transient: the kept picture has the empty pipe only.
    EXPECT_EQ(canvas::fromPixel(canvas().image().pixel(90, 20)), kCore);
    canvas().refresh();
    EXPECT_EQ(at(90, 20), kCore);
}

TEST_F(Contents, MixturesTakeTheMixtureColourAndEachElementIsDrawnEmptyFirst)
{
    kova::pipe& p = pipeLine();
    segment(p, 2, kRed, 100, 100, 2);
    step();
    EXPECT_EQ(at(90, 20), kMixture);
    EXPECT_EQ(at(140, 60), kMixture);

    // Nothing but empty space: the pipe alone, as drawn empty.
    contents(p).clear();
    segment(p, 0, 0, 100, 100);
    step();
    EXPECT_EQ(at(90, 20), kCore);
    EXPECT_EQ(at(90, 16), kBlack);
}

TEST_F(Contents, ACapacityOfNothingPlacesNoSegment)
{
    kova::pipe& p = pipeLine(QStringLiteral("0"));
    segment(p, 2, kRed, 100, 100);
    // A run refuses such a capacity where it is read; the drawing still divides by nothing.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_P 的管道容量为0，容量须为大于0的数，请核查！"));
    step();
    EXPECT_EQ(count(kRed), 0);
    EXPECT_EQ(at(90, 20), kCore);
}

TEST_F(Contents, AVesselIsFilledUpToItsLevel)
{
    // A tank from (100, 120) at its first corner to (180, 40): half full up to the middle (80).
    kova::pipe& t = element(QStringLiteral("T"), PipeType::Tank, QStringLiteral("50 * 2"));
    const int i = itemOf(t, QStringLiteral("T"), DrawKind::Tank);
    vertices(i, {{100 * kT, 120 * kT}, {180 * kT, 40 * kT}});
    draw(i).line_Width = 1;
    draw(i).color = kBlack;
    segment(t, 2, kBlue, 100, 50);
    canvas().line(0, 0, 200 * kT, 150 * kT, kRed);  // something drawn earlier inside the box
    step();
    // 30 units in from the sides, from 35 units inside the first corner's edge up to the level.
    EXPECT_EQ(at(140, 100), kBlue);
    EXPECT_EQ(at(103, 100), kBlue);
    EXPECT_EQ(at(101, 100), kWhite);  // between the box and the fill: the box was cleared
    EXPECT_EQ(at(140, 81), kBlue);
    EXPECT_EQ(at(140, 78), kWhite);
    EXPECT_EQ(at(140, 40), kBlack);  // the outline
    EXPECT_EQ(at(140, 118), kBlue);
    EXPECT_EQ(at(140, 119), kWhite);
    EXPECT_EQ(at(140, 120), kBlack);
    EXPECT_EQ(at(180, 135), kRed);  // outside the box: untouched
}

TEST_F(Contents, OnlyVisibleElementsWithTheSwitchOnAndTheClockRunning)
{
    kova::pipe& p = pipeLine();
    segment(p, 2, kRed, 100, 100);
    frmMDI::run_View().fluidAnimation = false;
    step();
    EXPECT_EQ(count(kRed), 0);
    frmMDI::run_View().fluidAnimation = true;
    simu_Clock = 0.0f;
    step();
    EXPECT_EQ(count(kRed), 0);
    simu_Clock = 1.0f;
    Model_drawings::draw_Visible[p.draw_ID] = 0;
    step();
    EXPECT_EQ(count(kRed), 0);
    Model_drawings::draw_Visible[p.draw_ID] = 1;
    step();
    EXPECT_EQ(at(90, 20), kRed);

    // The whole redraw draws the fluid after the items.
    canvas().autoRedraw = true;
    Model_drawings::redraw_Layout();
    EXPECT_EQ(at(90, 20), kRed);
}
