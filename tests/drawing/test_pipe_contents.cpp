// The contents display of pipes, tanks and processors, through the layout hook each continuous
// step calls: segments along a pipe's drawn line between their two ends, a vessel filled up to its
// level, the element drawn empty first, all of it transient on the canvas.
#include "LayoutTestSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

constexpr canvas::Rgb kCore = canvas::rgb(240, 240, 240);
constexpr canvas::Rgb kMixture = canvas::rgb(128, 0, 128);

class Contents : public LayoutTest {
protected:
    // Element `slot` of a kind with its drawing item and an empty contents list.
    int element(int slot, int type, int kind)
    {
        ModelPtr n = make(main(), QStringLiteral("E%1").arg(slot));
        const int item = addItem(*n, kind);
        auto p = std::make_shared<kova::pipe>();
        p->mac_ID = slot;
        p->mac_typeID = type;
        p->draw_ID = item;
        all_Pipe[slot] = p;
        all_inPipe[slot] = std::make_shared<in_pipe>();
        auto mixture = std::make_shared<fluid>();
        mixture->drawColor = kMixture;
        all_Fluid[1] = mixture;
        return item;
    }
    // A segment of fluid `fluidId` (colour), front at head, of a volume.
    static FluidPtr segment(int slot, int fluidId, canvas::Rgb colour, double head, double volume, int mixed = 1)
    {
        auto s = std::make_shared<fluid>();
        s->set_mixFluidID(1, fluidId);
        s->num_Mixture = mixed;
        s->drawColor = colour;
        s->head_Pos = head;
        s->Volume = volume;
        all_inPipe[slot]->add_Node(s);
        return s;
    }
    // A pipe from pixel (20, 20) right to (140, 20), then down to (140, 100): 1800 + 1200 units.
    int pipeLine(int slot)
    {
        const int i = element(slot, PipeType::Pipe, DrawKind::Pipe);
        vertices(i, {{20 * kT, 20 * kT}, {140 * kT, 20 * kT}, {140 * kT, 100 * kT}});
        draw(i).outer_W = 10;
        draw(i).inner_W = 6;
        return i;
    }
};

}  // namespace

TEST_F(Contents, PipeSegmentsLieBetweenTheirEndsAlongTheLine)
{
    pipeLine(2);
    segment(2, 0, 0, 30, 30);                 // empty space at the inlet: not drawn
    FluidPtr a = segment(2, 2, kRed, 50, 20);  // 1800 * 0.3 .. 1800 * 0.5 along the line
    FluidPtr b = segment(2, 3, kBlue, 100, 50);  // the rest: round the corner to the end
    layoutHooks().pipeContents(2, 100.0);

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

TEST_F(Contents, MixturesTakeTheMixtureColourAndTheOutlineIsDrawnEmptyFirst)
{
    pipeLine(2);
    segment(2, 2, kRed, 100, 100, 2);
    layoutHooks().pipeContents(2, 100.0);
    EXPECT_EQ(at(90, 20), kMixture);
    EXPECT_EQ(at(140, 60), kMixture);

    // Nothing but empty space: the pipe alone, as drawn empty.
    all_inPipe[2]->clear();
    segment(2, 0, 0, 100, 100);
    layoutHooks().pipeContents(2, 100.0);
    EXPECT_EQ(at(90, 20), kCore);
    EXPECT_EQ(at(90, 16), kBlack);
    // A capacity of 0 gives no place along the pipe: the pipe alone again.
    all_inPipe[2]->clear();
    segment(2, 2, kRed, 100, 100);
    layoutHooks().pipeContents(2, 0.0);
    EXPECT_EQ(count(kRed), 0);
}

TEST_F(Contents, AVesselIsFilledUpToItsLevel)
{
    // A tank from (100, 120) at its first corner to (180, 40): half full up to the middle (80).
    const int i = element(3, PipeType::Tank, DrawKind::Tank);
    vertices(i, {{100 * kT, 120 * kT}, {180 * kT, 40 * kT}});
    draw(i).line_Width = 1;
    draw(i).color = kBlack;
    segment(3, 2, kBlue, 100, 50);
    canvas().line(0, 0, 200 * kT, 150 * kT, kRed);  // something drawn earlier inside the box
    layoutHooks().pipeContents(3, 100.0);
    // 30 units in from the sides, from 35 units beyond the first corner's edge up to the level.
    EXPECT_EQ(at(140, 100), kBlue);
    EXPECT_EQ(at(103, 100), kBlue);
    EXPECT_EQ(at(101, 100), kWhite);  // between the box and the fill: the box was cleared
    EXPECT_EQ(at(140, 81), kBlue);
    EXPECT_EQ(at(140, 78), kWhite);
    EXPECT_EQ(at(140, 40), kBlack);  // the outline
    EXPECT_EQ(at(140, 118), kBlue);   // from 35 units inside the first corner's edge
    EXPECT_EQ(at(140, 119), kWhite);
    EXPECT_EQ(at(140, 120), kBlack);
    EXPECT_EQ(at(180, 135), kRed);  // outside the box: untouched
}

TEST_F(Contents, AnElementWithoutDrawingItemShowsNothing)
{
    const int i = pipeLine(2);
    all_Pipe[2]->draw_ID = 0;
    segment(2, 2, kRed, 100, 100);
    layoutHooks().pipeContents(2, 100.0);
    EXPECT_EQ(paintedOutside(QRect()), 0);
    all_Pipe[2]->draw_ID = i;
    Model_drawings::draw_Visible[i] = 0;  // the step draws visible items only; the hook draws what it is given
    layoutHooks().pipeContents(2, 100.0);
    EXPECT_EQ(at(90, 20), kRed);
}
