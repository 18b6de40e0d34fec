// Handles of the picked item: which vertex or side a press catches, the markers, and what a drag
// of a side does to each kind.
#include "LayoutTestSupport.h"

#include "drawing/Handles.h"

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

class Handles : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        node = make(main(), "N");
    }
    int picked(int kind, std::initializer_list<std::pair<float, float>> points)
    {
        const int i = addItem(*node, kind);
        vertices(i, points);
        pick_DrawID = i;
        return i;
    }
    using P = std::pair<float, float>;
    ModelPtr node;
};

}  // namespace

TEST_F(Handles, AHandleIsASquareOfItsSizeAroundThePoint)
{
    draw_Handle(30 * kT, 20 * kT, 10 * kT, kRed);  // from (25, 15) to (35, 25)
    EXPECT_EQ(canvas().drawWidth, 2);
    EXPECT_EQ(at(25, 20), kRed);
    EXPECT_EQ(at(35, 20), kRed);
    EXPECT_EQ(at(30, 15), kRed);
    EXPECT_EQ(at(30, 20), kWhite);
    EXPECT_EQ(paintedOutside(QRect(QPoint(24, 14), QPoint(36, 26))), 0);
}

TEST_F(Handles, TheFirstVertexWithinTheRadiusIsPickedAndMarked)
{
    picked(DrawKind::Polyline, {{0, 0}, {1000, 0}, {1500, 1500}, {1560, 1500}});
    int v = -1;
    pick_lineVertex(1540, 1500, 100, v);  // vertices 3 and 4 both near; 4 is nearer
    EXPECT_EQ(v, 3);
    EXPECT_EQ(at(96, 100), kRed);  // the marker, 130 wide around pixel (100, 100): from 95.7
    EXPECT_EQ(at(104, 100), kRed);
    EXPECT_EQ(at(100, 100), kWhite);
    pick_lineVertex(3000, 3000, 100, v);
    EXPECT_EQ(v, 0);
}

TEST_F(Handles, TheArcToolWantsAMiddleVertexAndPreviewsItsArc)
{
    picked(DrawKind::Polyline, {{1500, 150}, {150, 150}, {150, 750}});  // legs of 1350 and 600
    R_Layout::edit_ToolState[R_Layout::EditMode::Arc] = 1;
    int v = -1;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("圆弧过渡：请选择中间顶点！"));
    pick_lineVertex(1500, 150, 100, v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(count(kRed), 0);

    pick_lineVertex(150, 150, 100, v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(R_Layout::path_VertexID, 2);
    EXPECT_NEAR(R_Layout::VertexArc_radius, 600, 1e-2);
    EXPECT_EQ(R_Layout::VertexArc_VertexID, 2);
    // The preview: the quarter arc of radius 40 pixels around pixel (50, 50) from the top to the
    // left, and markers 100 wide (6.7 pixels) at q1 (50, 10), q3 (10, 50) and the centre.
    EXPECT_EQ(at(50, 10), kMagenta);
    EXPECT_GT(count(kMagenta, QRect(20, 20, 3, 3)), 0);  // 45 degrees up to the left: 50 - 28.3
    EXPECT_EQ(count(kMagenta, QRect(77, 20, 3, 3)), 0);  // the other quarters are not drawn
    EXPECT_EQ(at(47, 50), kMagenta);  // the centre's marker
    EXPECT_EQ(at(7, 50), kMagenta);   // q3's marker
    EXPECT_EQ(at(6, 10), kRed);       // the picked vertex, 130 wide around (10, 10)

    // With the tool off the end vertex is picked like any other.
    R_Layout::edit_ToolState[R_Layout::EditMode::Arc] = 0;
    pick_lineVertex(1500, 150, 100, v);
    EXPECT_EQ(v, 1);
}

TEST_F(Handles, SideHandlesOfTheBox)
{
    picked(DrawKind::Rectangle, {{100, 100}, {500, 300}});
    int h = -1;
    pick_boxCorner(300, 340, 100, h);
    EXPECT_EQ(h, 1);  // bottom (300, 300), 40 away
    EXPECT_GT(count(kRed), 0);
    pick_boxCorner(300, 405, 100, h);
    EXPECT_EQ(h, 0);
    pick_boxCorner(520, 200, 100, h);
    EXPECT_EQ(h, 2);
    pick_boxCorner(300, 60, 100, h);
    EXPECT_EQ(h, 3);
    pick_boxCorner(60, 200, 100, h);
    EXPECT_EQ(h, 4);
    R_Layout::layout_ToolID = 3;
    pick_boxCorner(300, 340, 100, h);
    EXPECT_EQ(h, 0);
}

TEST_F(Handles, DraggingASideOfABoxMovesThatSideOnly)
{
    struct Case {
        P v1, v2;
        int handle;
        float x, y;
        P e1, e2;
    } cases[] = {
        {{100, 100}, {500, 300}, 1, 0, 450, {100, 100}, {500, 450}},
        {{100, 100}, {500, 300}, 3, 0, 50, {100, 50}, {500, 300}},
        {{500, 300}, {100, 100}, 3, 0, 50, {500, 300}, {100, 50}},  // either vertex order
        {{100, 100}, {500, 300}, 2, 700, 0, {100, 100}, {700, 300}},
        {{100, 100}, {500, 300}, 4, -20, 0, {-20, 100}, {500, 300}},
        {{100, 200}, {500, 200}, 1, 0, 260, {100, 200}, {500, 260}},  // equal: vertex 2 moves
        {{100, 200}, {500, 200}, 3, 0, 160, {100, 200}, {500, 160}},
        {{100, 100}, {500, 300}, 5, 9, 9, {100, 100}, {500, 300}},    // no such handle
    };
    for (int kind : {DrawKind::Rectangle, DrawKind::Tank, DrawKind::Cube}) {
        for (const Case& c : cases) {
            const int i = picked(kind, {c.v1, c.v2});
            drag_Handle(c.handle, c.x, c.y);
            EXPECT_EQ(vertex(i, 1), c.e1) << kind << " " << c.handle;
            EXPECT_EQ(vertex(i, 2), c.e2) << kind << " " << c.handle;
        }
    }
}

TEST_F(Handles, DraggingACircleKeepsItsCentre)
{
    const auto circle = [&] {
        const int i = picked(DrawKind::Circle, {{900, 1100}, {1100, 900}});
        draw(i).current_X = 1000;
        draw(i).current_Y = 1000;
        draw(i).radius = 100;
        return i;
    };
    int i = circle();
    drag_Handle(2, 1150, 0);
    EXPECT_FLOAT_EQ(draw(i).radius, 150);
    EXPECT_EQ(vertex(i, 1), (P{850, 1150}));
    EXPECT_EQ(vertex(i, 2), (P{1150, 850}));
    i = circle();
    drag_Handle(4, 850, 0);
    EXPECT_FLOAT_EQ(draw(i).radius, 150);
    EXPECT_EQ(vertex(i, 1), (P{850, 1150}));
    EXPECT_EQ(vertex(i, 2), (P{1150, 850}));
    i = circle();
    drag_Handle(1, 0, 1030);  // the bottom up by 70
    EXPECT_FLOAT_EQ(draw(i).radius, 30);
    EXPECT_FLOAT_EQ(draw(i).current_X, 1000);
    // Dragged past the centre: the least circle, about the same centre.
    i = circle();
    drag_Handle(2, 700, 0);
    EXPECT_FLOAT_EQ(draw(i).radius, kMinHandleSize);
    EXPECT_EQ(vertex(i, 1), (P{1000 - kMinHandleSize, 1000 + kMinHandleSize}));
    EXPECT_EQ(vertex(i, 2), (P{1000 + kMinHandleSize, 1000 - kMinHandleSize}));
}

TEST_F(Handles, DraggingAnEllipseKeepsItsCentreAndSetsItsAspect)
{
    int i = picked(DrawKind::Ellipse, {{0, 200}, {400, 0}});
    drag_Handle(2, 500, 0);
    EXPECT_EQ(vertex(i, 1), (P{-100, 200}));
    EXPECT_EQ(vertex(i, 2), (P{500, 0}));
    EXPECT_FLOAT_EQ(draw(i).radius, 300);
    EXPECT_FLOAT_EQ(draw(i).width, 200.0f / 600.0f);
    i = picked(DrawKind::Ellipse, {{0, 200}, {400, 0}});
    drag_Handle(1, 0, 500);
    EXPECT_EQ(vertex(i, 1), (P{0, 500}));
    EXPECT_EQ(vertex(i, 2), (P{400, -300}));
    EXPECT_FLOAT_EQ(draw(i).radius, 400);
    EXPECT_FLOAT_EQ(draw(i).width, 2.0f);
    // A box of no width gets the least width about its centre: the aspect stays finite.
    i = picked(DrawKind::Ellipse, {{0, 200}, {400, 0}});
    drag_Handle(2, 200, 0);
    EXPECT_EQ(vertex(i, 1), (P{200 - kMinHandleSize / 2, 200}));
    EXPECT_EQ(vertex(i, 2), (P{200 + kMinHandleSize / 2, 0}));
    EXPECT_FLOAT_EQ(draw(i).width, 200.0f / kMinHandleSize);
    EXPECT_FLOAT_EQ(draw(i).radius, 100);
}

TEST_F(Handles, NothingMovesWhileDrawingOrWithoutAPick)
{
    const int i = picked(DrawKind::Rectangle, {{100, 100}, {500, 300}});
    R_Layout::layout_ToolID = 5;
    drag_Handle(1, 0, 900);
    R_Layout::layout_ToolID = 0;
    pick_DrawID = 0;
    drag_Handle(1, 0, 900);
    int v = -1;
    pick_lineVertex(100, 100, 100, v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(vertex(i, 2), (P{500, 300}));
}

TEST_F(Handles, TheLengthOfEnteredPipePointsCountsStraightSegments)
{
    using R_Layout::draw_Vertices;
    draw_Vertices[1] = {0, 0};
    draw_Vertices[2] = {0, 300};
    draw_Vertices[3] = {200, 300};
    draw_Vertices[4] = {300, 400};  // differs in both: adds nothing
    R_Layout::draw_VertexCount = 4;
    EXPECT_FLOAT_EQ(cacu_polyLength(), 500);
    R_Layout::draw_VertexCount = 1;
    EXPECT_FLOAT_EQ(cacu_polyLength(), 0);
}
