// Picking an item under the mouse: the tolerances of each kind, the order of the pool, and what a
// hit does to the selection.
#include "LayoutTestSupport.h"

#include "drawing/HitTest.h"

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

class HitTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        node = make(main(), "N");
    }
    int item(int kind, std::initializer_list<std::pair<float, float>> points = {})
    {
        const int i = addItem(*node, kind);
        vertices(i, points);
        return i;
    }
    // The item hit with the default pick box of 100 by 100.
    static int hit(float x, float y)
    {
        int found = -1;
        hit_Test(x, y, 100, 100, found);
        return found;
    }
    ModelPtr node;
};

}  // namespace

TEST_F(HitTest, PipesAreHitNearTheirStraightSegmentsOnly)
{
    const int p = item(DrawKind::Pipe, {{1000, 1000}, {1000, 2000}, {3000, 3000}});
    EXPECT_EQ(hit(1049, 1500), p);
    EXPECT_EQ(hit(1051, 1500), 0);
    EXPECT_EQ(hit(1000, 2010), 0);  // no tolerance beyond the ends
    EXPECT_EQ(hit(2000, 2500), 0);  // a slanted pipe segment is never hit
}

TEST_F(HitTest, PolylineSegmentsAreHitWhereTheyCrossThePickBox)
{
    const int line = item(DrawKind::Polyline, {{0, 0}, {1000, 1000}});
    EXPECT_EQ(hit(500, 560), line);  // the right side of the box crosses at y = 550
    EXPECT_EQ(hit(500, 620), 0);
    EXPECT_EQ(hit(-40, -40), line);
    EXPECT_EQ(hit(1060, 1060), 0);
    const int shortLine = item(DrawKind::Polyline, {{5000, 5000}, {5020, 5020}});  // inside the box
    EXPECT_EQ(hit(5010, 5012), shortLine);
    EXPECT_EQ(is_inSegBox(0, 10, 10, 0, 5, 5), 1);
    EXPECT_EQ(is_inSegBox(0, 10, 10, 0, 11, 5), 0);
}

TEST_F(HitTest, BoxesAreHitNearTheirOutlineAndTextsAnywhereInside)
{
    const int r = item(DrawKind::Rectangle, {{0, 0}, {2000, 1000}});
    EXPECT_EQ(hit(1000, 500), 0);  // the middle of a large rectangle is a miss
    EXPECT_EQ(hit(1000, 1040), r);
    EXPECT_EQ(hit(1960, 500), r);
    const int t = item(DrawKind::Text);
    drawings& d = draw(t);
    d.current_X = 5000;
    d.current_Y = 5000;
    d.icon_width = 2000;
    d.icon_height = 1000;
    EXPECT_EQ(hit(6000, 5500), t);
    EXPECT_EQ(hit(4960, 5500), t);   // near the edge, just outside
    EXPECT_EQ(hit(4940, 5500), 0);
    draw(t).typeID = DrawKind::Icon;
    EXPECT_EQ(hit(6000, 5500), t);
}

TEST_F(HitTest, RoundItemsAreHitWithinTheirRadiusAndTheWholeBoxSide)
{
    const int c = item(DrawKind::Circle);
    draw(c).current_X = 1000;
    draw(c).current_Y = 1000;
    draw(c).radius = 200;
    EXPECT_EQ(hit(1300, 1000), c);
    EXPECT_EQ(hit(1300.5f, 1000), 0);
    EXPECT_EQ(hit(1000, 1000), c);  // the whole disc
    draw(c).typeID = DrawKind::Pie;
    EXPECT_EQ(hit(1000, 1299), c);
    draw(c).typeID = DrawKind::Ellipse;
    EXPECT_EQ(hit(700, 1000), c);
}

TEST_F(HitTest, ShapesAreHitOnTheirExtraOutlines)
{
    // Rounded rectangle 0..1000 by 0..500, divisor 5: corner circles of radius 100.
    const int rr = item(DrawKind::RoundRect, {{0, 0}, {1000, 500}});
    draw(rr).width = 5;
    EXPECT_EQ(hit(100, 0), rr);
    int h = -1;
    hit_roundRect(0, 0, 1000, 500, 5, 100, 100 + 100 + 50, 50, h);  // on the corner circle's rim
    EXPECT_EQ(h, 1);
    hit_roundRect(0, 0, 1000, 500, 5, 100, 100, 50, h);  // its centre
    EXPECT_EQ(h, 0);
    hit_roundRect(0, 0, 1000, 500, 0, 100, 0, 10, h);  // a divisor of 0 read from a file: the default 5
    EXPECT_EQ(h, 1);

    hit_Cylinder(0, 0, 600, 1000, 0.35f, 300, 1350, 100, h);  // the bottom cap: radius 300 + 100
    EXPECT_EQ(h, 1);
    hit_Cylinder(0, 0, 600, 1000, 0.35f, 300, 1401, 100, h);
    EXPECT_EQ(h, 0);
    hit_Cylinder(0, 0, 600, 1000, 0.35f, 300, -390, 100, h);  // the top cap
    EXPECT_EQ(h, 1);

    // Cube 0..800 by 0..400, depth divisor 4, slant 1.2: depth 100 up, 120 to the right.
    hit_Cube(0, 0, 800, 400, 4, 1.2f, 60, -50, 10, h);  // on the edge from (0, 0) to (120, -100)
    EXPECT_EQ(h, 1);
    hit_Cube(0, 0, 800, 400, 4, 1.2f, 920, 150, 10, h);  // on the right back edge x = 920
    EXPECT_EQ(h, 1);
    hit_Cube(0, 0, 800, 400, 4, 1.2f, 400, -30, 10, h);
    EXPECT_EQ(h, 0);
    hit_Cube(0, 0, 800, 400, 0, 1.2f, 60, -50, 10, h);  // a depth divisor of 0: the default 4
    EXPECT_EQ(h, 1);
    const int cube = item(DrawKind::Cube, {{0, 2000}, {800, 2400}});
    draw(cube).width = 4;
    draw(cube).Length = 1.2f;
    EXPECT_EQ(hit(900, 2000), cube);  // the back edge, beyond the front box
}

TEST_F(HitTest, TheLowestSlotWinsAndAHitJoinsTheSelectionOnce)
{
    const int low = item(DrawKind::Rectangle, {{0, 0}, {1000, 1000}});
    item(DrawKind::Rectangle, {{0, 0}, {1000, 1000}});  // drawn on top
    EXPECT_EQ(hit(500, 0), low);
    EXPECT_EQ(pick_DrawID, low);
    EXPECT_FLOAT_EQ(sel_CX, 500);
    EXPECT_FLOAT_EQ(sel_CY, 500);
    EXPECT_EQ(hit(500, 0), low);
    EXPECT_EQ(sel_Draw, (std::vector<int>{low}));
    // The hit is drawn in its selected look: the magenta frame and the green handles.
    EXPECT_GT(count(kMagenta), 0);
    EXPECT_GT(count(kGreen), 0);
}

TEST_F(HitTest, HiddenFreeAndModelItemsAreNeverFound)
{
    const int r = item(DrawKind::Rectangle, {{0, 0}, {1000, 1000}});
    draw_Visible[r] = 0;
    EXPECT_EQ(hit(500, 0), 0);
    draw_Visible[r] = 1;
    draw_Used[r] = 0;
    EXPECT_EQ(hit(500, 0), 0);
    item(DrawKind::Background, {{0, 0}, {1000, 1000}});
    item(DrawKind::WorkbookPath, {{0, 0}, {1000, 1000}});
    EXPECT_EQ(hit(500, 0), 0);
}

TEST_F(HitTest, NothingIsTriedWhileDrawingOrPlacing)
{
    item(DrawKind::Rectangle, {{0, 0}, {1000, 1000}});
    pick_DrawID = 77;
    R_Layout::layout_ToolID = 2;
    EXPECT_EQ(hit(500, 0), 0);
    R_Layout::layout_ToolID = 0;
    Model_base::place_ModeID = 1;
    EXPECT_EQ(hit(500, 0), 0);
    EXPECT_EQ(pick_DrawID, 77);
    EXPECT_TRUE(sel_Draw.empty());
}
