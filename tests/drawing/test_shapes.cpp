// The rounded rectangle, cylinder and cube: their outlines and fills on the canvas, and the items
// they make for the node under edit.
#include "LayoutTestSupport.h"

#include "drawing/Shapes.h"
#include "engine/handling/Palette.h"
#include "persistence/ModelCommands.h"
#include "engine/model/NodeLookup.h"
#include "persistence/ModelCommands.h"

#include <cmath>

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

class Shapes : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        node = make(main(), "N");
        Model_base::cur_EditNode = node;
        // The rule editor has a node of its own under edit: shapes never go to it.
        editorNode = make(main(), "E");
        Model_base::editor_curEditNode = editorNode;
    }
    static void solid(canvas::Rgb fill)
    {
        canvas().fillStyle = canvas::FillStyle::Solid;
        canvas().fillColor = fill;
    }
    // Pixel coordinates to canvas units.
    static float u(float pixels) { return pixels * kT; }
    ModelPtr node;
    ModelPtr editorNode;
};

}  // namespace

TEST_F(Shapes, ARoundedRectangleIsOutlinedWithCornerArcs)
{
    // 100 by 60 pixels from (20, 20): corner radius 60 / 5 = 12 pixels.
    draw_roundRect(u(20), u(20), u(120), u(80), 5, kBlue, 0);
    EXPECT_EQ(row(20, kBlue, 32, 108), 77);  // the straight top edge from 32 to 108
    EXPECT_EQ(at(20, 50), kBlue);
    EXPECT_EQ(at(20, 20), kWhite);  // the corner is cut
    EXPECT_EQ(at(120, 80), kWhite);
    EXPECT_GT(count(kBlue, QRect(22, 22, 3, 3)), 0);  // the arc 45 degrees round the corner at (32, 32)
    EXPECT_EQ(count(kBlue, QRect(33, 33, 75, 35)), 0);  // nothing inside

    // A hatch fill shows the outline only; solid fills the whole inside and nothing else.
    canvas().cls();
    canvas().fillStyle = canvas::FillStyle::Cross;
    canvas().fillColor = kRed;
    draw_roundRect(u(20), u(20), u(120), u(80), 5, kBlue, 0);
    EXPECT_EQ(count(kRed), 0);
    canvas().cls();
    solid(kRed);
    draw_roundRect(u(20), u(20), u(120), u(80), 5, kBlue, 0);
    for (int y : {32, 50, 68}) {  // the inner box edges (32, 68) are painted over
        EXPECT_EQ(row(y, kRed, 0, 199), 99) << y;
        EXPECT_EQ(row(y, kBlue, 0, 199), 2) << y;
    }
    EXPECT_EQ(column(32, kRed, 21, 79), 59);
    EXPECT_EQ(row(20, kBlue, 32, 108), 77);
    EXPECT_EQ(paintedOutside(QRect(QPoint(20, 20), QPoint(120, 80))), 0);
}

TEST_F(Shapes, CornersInEitherOrderAndAFlatRectangleKeepTheirArcsWhole)
{
    draw_roundRect(u(20), u(20), u(120), u(80), 5, kBlue, 0);
    const QImage first = canvas().image();
    canvas().cls();
    draw_roundRect(u(120), u(80), u(20), u(20), 5, kBlue, 0);
    EXPECT_EQ(canvas().image(), first);
    // 150 wide, 10 high: the radius is 2 from the height, the same at every corner.
    canvas().cls();
    draw_roundRect(u(20), u(100), u(170), u(110), 5, kBlue, 0);
    EXPECT_EQ(row(100, kBlue, 22, 168), 147);
    EXPECT_EQ(row(110, kBlue, 22, 168), 147);
    EXPECT_EQ(column(20, kBlue, 102, 108), 7);
    EXPECT_EQ(column(170, kBlue, 102, 108), 7);
    // Equal corners: a point.
    canvas().cls();
    draw_roundRect(u(50), u(50), u(50), u(50), 5, kBlue, 0);
    EXPECT_EQ(paintedOutside(QRect(49, 49, 3, 3)), 0);
    // A divisor of 0, as a file may hold, draws as the default 5.
    canvas().cls();
    draw_roundRect(u(20), u(20), u(120), u(80), 0, kBlue, 0);
    EXPECT_EQ(canvas().image(), first);
}

TEST_F(Shapes, ACylinderHasSidesATopCapAndTheLowerHalfOfItsBottom)
{
    // 60 wide (rx 30 pixels), aspect 0.5: caps 15 pixels above and below.
    canvas().fillStyle = canvas::FillStyle::HorizontalLine;
    canvas().fillColor = kRed;
    draw_Cylinder(u(30), u(40), u(90), u(120), 0.5f, kBlue, 0);
    EXPECT_EQ(column(30, kBlue, 41, 119), 79);
    EXPECT_EQ(column(90, kBlue, 41, 119), 79);
    EXPECT_EQ(at(60, 25), kBlue);    // the top of the top cap
    EXPECT_EQ(at(60, 55), kBlue);    // its front
    EXPECT_EQ(at(60, 135), kBlue);   // the bottom rim's lowest point
    EXPECT_EQ(at(60, 105), kWhite);  // the bottom ellipse's back half is not drawn
    EXPECT_GT(count(kRed, QRect(31, 26, 59, 29)), 20);  // the hatch shows on the top cap
    EXPECT_EQ(count(kRed, QRect(31, 60, 59, 75)), 0);    // and nowhere else
}

TEST_F(Shapes, ACubeHasItsFrontFilledAndItsDepthToTheUpperRight)
{
    // Front 80 by 80 from (20, 60); depth 80 / 4 = 20 up, 24 to the right.
    canvas().fillStyle = canvas::FillStyle::UpwardDiagonal;
    canvas().fillColor = kRed;
    draw_Cube(u(20), u(60), u(100), u(140), 4, 1.2f, kBlue, 0);
    EXPECT_EQ(at(124, 40), kBlue);    // the back corner (maxX + s, minY - d)
    EXPECT_EQ(at(44, 40), kBlue);
    EXPECT_EQ(at(124, 120), kBlue);   // (maxX + s, maxY - d)
    EXPECT_EQ(column(124, kBlue, 40, 120), 81);
    EXPECT_GT(count(kRed, QRect(21, 61, 79, 79)), 100);  // the hatch on the front face
    EXPECT_EQ(count(kRed, QRect(101, 40, 30, 20)), 0);
    const QImage standard = canvas().image();
    canvas().cls();
    draw_Cube(u(20), u(60), u(100), u(140), 0, 1.2f, kBlue, 0);  // a depth divisor of 0: the default 4
    EXPECT_EQ(canvas().image(), standard);
}

TEST_F(Shapes, TheCreateFlagMakesAnItemOfTheNodeUnderEdit)
{
    R_Layout::zoom_X = R_Layout::zoom_Y = 2.0;
    R_Layout::dis_LineWidth = 2;
    R_Layout::dis_LineStyle = 3;
    R_Layout::dis_FillStyle = 1;
    Model_base::dis_ConvInnerColor = kGreen;
    struct Case {
        int kind;
        std::function<void()> draw;
        float width, length;
    } cases[] = {
        {DrawKind::RoundRect, [] { draw_roundRect(400, 400, 800, 600, 5, kBlue, 1); }, 5, std::hypot(200.0f, 100.0f)},
        {DrawKind::Cylinder, [] { draw_Cylinder(400, 400, 800, 600, 0.35f, kBlue, 1); }, 0.35f, std::hypot(200.0f, 100.0f)},
        {DrawKind::Cube, [] { draw_Cube(400, 400, 800, 600, 4, 1.2f, kBlue, 1); }, 4, 1.2f},
    };
    for (const Case& c : cases) {
        const int before = node->num_Dis;
        c.draw();
        ASSERT_EQ(node->num_Dis, before + 1) << c.kind;
        EXPECT_EQ(editorNode->num_Dis, 0) << c.kind;
        const int i = node->get_displayItem(node->num_Dis);
        const drawings& d = draw(i);
        EXPECT_EQ(d.typeID, c.kind);
        EXPECT_EQ(d.model_Name, node->fullName());
        EXPECT_EQ(d.num_point, 2);
        float x = 0, y = 0;
        d.get_pipePoint(1, x, y);
        EXPECT_EQ(x, 200.0f);
        EXPECT_EQ(y, 200.0f);
        d.get_pipePoint(2, x, y);
        EXPECT_EQ(x, 400.0f);
        EXPECT_EQ(y, 300.0f);
        EXPECT_EQ(d.current_X, 600.0f);  // the midpoint as passed, not divided by the zoom
        EXPECT_EQ(d.current_Y, 500.0f);
        EXPECT_FLOAT_EQ(d.width, c.width);
        EXPECT_FLOAT_EQ(d.Length, c.length);
        EXPECT_EQ(d.color, kBlue);
        EXPECT_EQ(d.line_Width, 2);
        EXPECT_EQ(d.line_Type, 3);
        EXPECT_EQ(d.N, 1);
        EXPECT_EQ(d.icon_width, kGreen);
        EXPECT_EQ(draw_Visible[i], 1);
        EXPECT_GE(max_DrawID, i);
    }
}

TEST_F(Shapes, NoItemWithoutAFreeSlotOrRoomInTheNode)
{
    while (new_DrawIndex() > 0) {
    }
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图元素索引地址用完，请检查！"));
    draw_Cube(400, 400, 800, 600, 4, 1.2f, kBlue, 1);
    EXPECT_EQ(node->num_Dis, 0);
    reset();

    // A node with 50 items takes no 51st: refused, and the slot goes back.
    for (int k = 0; k < model::kMaxDisplayItems; ++k)
        addItem(*node, DrawKind::Text);
    const int next = new_DrawIndex();
    draw_Used[next] = 0;
    test::desktop().expectMsgBoxContaining(QStringLiteral("上限"), vbOK);
    draw_roundRect(400, 400, 800, 600, 5, kBlue, 1);
    EXPECT_EQ(node->num_Dis, 50);
    EXPECT_EQ(draw_Used[next], 0);
    EXPECT_EQ(item(next), nullptr);

    // Nothing under edit: nothing made, quietly (the rule editor's node takes nothing either).
    Model_base::cur_EditNode.reset();
    draw_Cylinder(400, 400, 800, 600, 0.35f, kBlue, 1);
    EXPECT_EQ(draw_Used[next], 0);
    EXPECT_EQ(editorNode->num_Dis, 0);
}
