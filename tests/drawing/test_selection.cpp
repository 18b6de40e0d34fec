// The rubber band, the subtree selection, the selected and normal looks and the guide lines.
#include "LayoutTestSupport.h"

#include "drawing/Selection.h"
#include "engine/handling/Palette.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"

#include <cmath>
#include <functional>

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

// Places items in layout units, while the checks read the canvas in pixels, 15 units each at zoom
// 1. Items go to the module "N" unless another owner is passed.
class Selection : public LayoutTest {
protected:
    // The base set-up runs first because the node is made under the main model it provides. Edit
    // id 1 makes the rubber band collect items in sel_Draw; with 0 it checks a tree entry instead.
    // The looks test calls this again for each of its cases.
    void SetUp() override
    {
        LayoutTest::SetUp();
        node = make(main(), "N");
        Model_base::graphic_EditID = 1;
    }
    int item(int kind, std::initializer_list<std::pair<float, float>> points = {}, model* owner = nullptr)
    {
        const int i = addItem(owner ? *owner : *node, kind);
        vertices(i, points);
        return i;
    }
    // Sets centre and radius only. A test that also expects a frame has to add the two corner
    // vertices itself.
    int round(int kind, float cx, float cy, float r)
    {
        const int i = item(kind);
        draw(i).current_X = cx;
        draw(i).current_Y = cy;
        draw(i).radius = r;
        return i;
    }
    // The rubber band from (0, 0) to (1000, 1000).
    static int band()
    {
        // Starts at -1, which select_InRect leaves in place when it examines no visible item. The
        // rectangle is passed as centre and size: 500 plus or minus 1000 / 2 gives 0 to 1000 both
        // ways.
        int index = -1;
        select_InRect(500, 500, 1000, 1000, index);
        return index;
    }
    ModelPtr node;
};

}  // namespace

TEST_F(Selection, TheRubberBandTakesItemsByTheirKindsRule)
{
    // Spans y = 200 to 400 and so never reaches y = 500, although it lies wholly inside the band.
    // The longer pipe below runs on to 800, crosses that line and is taken.
    item(DrawKind::Pipe, {{300, 200}, {300, 400}});  // misses the middle line
    const int longPipe = item(DrawKind::Pipe, {{300, 200}, {300, 800}});
    const int corner = item(DrawKind::Rectangle, {{900, 900}, {1500, 1500}});  // one corner inside
    item(DrawKind::Rectangle, {{-100, -100}, {1100, 1100}});  // all around it
    // The left edge is at 1200 - 400 = 800, within the band, but the centre decides for round
    // shapes and 1200 is beyond 1000.
    round(DrawKind::Circle, 1200, 500, 400);  // crosses the band, centre outside
    const int inside = round(DrawKind::Ellipse, 100, 900, 50);
    // The box runs from (-50, -50) to (50, 50), so a label is taken even when it lies only partly
    // in the band.
    const int label = item(DrawKind::Label);
    draw(label).current_X = -50;
    draw(label).current_Y = -50;
    draw(label).icon_width = 100;
    draw(label).icon_height = 100;
    // Both ends are outside, yet the line passes through: it rises 200 over 2000 units, so it is
    // at y = 450 where x = 0 and at y = 550 where x = 1000.
    const int slanted = item(DrawKind::Polyline, {{-500, 400}, {1500, 600}});
    EXPECT_EQ(band(), slanted);  // the last item examined lay inside
    EXPECT_EQ(sel_Draw, (std::vector<int>{longPipe, corner, inside, label, slanted}));
    EXPECT_EQ(pick_DrawID, slanted);
    band();
    EXPECT_EQ(sel_Draw.size(), 5u);  // each once, in the order of first selection
}

TEST_F(Selection, HiddenItemsAndStaleSlotsAreNeverTaken)
{
    const int hidden = item(DrawKind::Rectangle, {{100, 100}, {200, 200}});
    draw_Visible[hidden] = 0;
    const int stale = item(DrawKind::Rectangle, {{100, 100}, {200, 200}});
    draw_Used[stale] = 0;  // a freed slot whose visible flag was left set
    int index = -1;
    select_InRect(500, 500, 1000, 1000, index);
    EXPECT_TRUE(sel_Draw.empty());
    EXPECT_EQ(index, -1);  // no visible item examined
    // The slot is put back in use, visible and inside the band, so it is the tool id alone that
    // now keeps the selection empty.
    R_Layout::layout_ToolID = 1;
    draw_Used[stale] = 1;
    select_InRect(500, 500, 1000, 1000, index);
    EXPECT_TRUE(sel_Draw.empty());
}

// The hit item belongs to a child of the conveyor. The tree entry checked, selected and coloured
// is the conveyor's, while cur_EditNode becomes the child itself and sel_Draw stays empty.
TEST_F(Selection, OutsideGraphicEditTheBandChecksTheGroupsEntry)
{
    Model_base::graphic_EditID = 0;
    // The rule editor has a node of its own under edit: the band leaves it there.
    const ModelPtr editing = make(main(), "Editing");
    Model_base::editor_curEditNode = editing;
    auto conveyor = make(main(), "Belt", Model_base::CreateKind::Conveyor);
    auto child = make(*conveyor, "GPBpath_Buf");
    const int line = item(DrawKind::Polyline, {{100, 500}, {900, 500}}, child.get());
    draw(line).icon_width = kBlue;
    draw(line).icon_height = kRed;
    // An item of another module outside the band must not move the check away from the conveyor.
    item(DrawKind::Rectangle, {{5000, 5000}, {6000, 6000}});  // elsewhere
    band();
    controls::TreeView& tree = Model_base::model_tree();
    const int entry = Model_base::get_treeIndex(*conveyor);
    // Stops the test here if the conveyor has no entry, before the index is used on the tree.
    ASSERT_GT(entry, 0);
    EXPECT_TRUE(tree.checked(entry));
    EXPECT_EQ(tree.selected(), entry);
    EXPECT_EQ(Model_base::sel_TreeNode, entry);
    EXPECT_EQ(tree.backColor(entry), QColor(51, 153, 255));
    EXPECT_EQ(tree.backColor(tree.indexOf(main().fullName())), QColor(Qt::white));
    EXPECT_EQ(Model_base::cur_EditNode, child);  // the band's own node is the one under edit
    EXPECT_EQ(Model_base::editor_curEditNode, editing);
    EXPECT_TRUE(sel_Draw.empty());
    EXPECT_GT(count(kGreen), 0);  // the group's items are shown selected
}

// The tree is N with children A and B, and A1 below A. An item already listed keeps its place and
// isn't added twice, which is why bItem stays in front. The rest follow the order of the nodes,
// not of creation: a1Item was made before aItem but comes after it.
TEST_F(Selection, SubtreeSelectionWalksBreadthFirst)
{
    auto a = make(*node, "A");
    auto b = make(*node, "B");
    auto a1 = make(*a, "A1");
    const int nItem = item(DrawKind::Text);
    const int a1Item = item(DrawKind::Text, {}, a1.get());
    const int bItem = item(DrawKind::Text, {}, b.get());
    const int aItem = item(DrawKind::Text, {}, a.get());
    sel_Draw = {bItem};
    select_SubtreeDraws(node);
    EXPECT_EQ(sel_Draw, (std::vector<int>{bItem, nItem, aItem, a1Item}));

    // Keeps the items of the node itself only; a1Item goes although A1 is a child of A.
    keep_NodeItems(*a);
    EXPECT_EQ(sel_Draw, (std::vector<int>{aItem}));
    drop_NodeItems(*b);  // not listed: unchanged
    EXPECT_EQ(sel_Draw, (std::vector<int>{aItem}));
    auto empty = make(main(), "Empty");
    drop_NodeItems(*empty);
    EXPECT_EQ(sel_Draw.size(), 1u);
    // Keeping the items of a node that has none empties the list, whereas dropping them just above
    // changed nothing.
    keep_NodeItems(*empty);
    EXPECT_TRUE(sel_Draw.empty());
}

// The base lies across the middle of the segment, reaching the given size to either side, and the
// apex is 3.5 times the size further along. The empty areas checked show that the segment itself
// isn't drawn and that the head doesn't point backwards.
TEST_F(Selection, ArrowheadsPointAlongTheirSegment)
{
    // Nearly vertical, drawn downward: the vertical case, apex 3.5 * 70 below the middle.
    draw_segArrow(750, 0, 750.05f, 1000, 70, kMagenta);
    EXPECT_EQ(at(50, 50), kMagenta);   // apex (750, 745)
    // 680 / 15 = 45.3 and 820 / 15 = 54.7, so columns 46 and 54 are just inside the base; y = 500
    // falls in row 33.
    EXPECT_EQ(at(46, 33), kMagenta);   // base from 680 to 820 at y = 500
    EXPECT_EQ(at(54, 33), kMagenta);
    EXPECT_EQ(count(kMagenta, QRect(0, 0, 200, 30)), 0);
    canvas().cls();
    draw_segArrow(1500, 750, 0, 750, 70, kMagenta);  // leftward
    EXPECT_EQ(at(34, 50), kMagenta);   // apex at 750 - 245 = 505
    // The base is at x = 750, pixel 50, so nothing may appear from column 52 on.
    EXPECT_EQ(count(kMagenta, QRect(52, 0, 148, 150)), 0);
    canvas().cls();
    draw_segArrow(0, 0, 1500, 1500, 70, kMagenta);  // slanted: apex 245 beyond the middle
    // On the diagonal the 245 units split evenly: 750 + 245 / 1.414 = 923.2, which is 61.5 pixels
    // and rounds to 62 in both directions.
    const float apex = 750 + 245 / std::sqrt(2.0f);
    EXPECT_EQ(at(int(apex / kT + 0.5f), int(apex / kT + 0.5f)), kMagenta);
    EXPECT_EQ(count(kMagenta, QRect(0, 0, 40, 40)), 0);
}

// Each case makes one item, shows it selected, checks a few pixels and then deselects it. As
// nothing else is on the canvas, deselecting has to give back a blank one, handles and arrows
// outside the item's box included.
TEST_F(Selection, SelectedLooksAndTheirRemoval)
{
    canvas().resize(300 * kT, 250 * kT);
    // Functions rather than ready items, because the pool is reset before each case and a slot
    // made earlier would be gone by then.
    struct Case {
        const char* name;
        std::function<int()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"polyline: vertex handles and arrows, no frame",
         [&] { return item(DrawKind::Polyline, {{300, 300}, {1800, 300}, {1800, 1800}}); },
         [&] {
             EXPECT_EQ(at(20 - 3, 20), kGreen);   // handle 80 wide (5.3 pixels) at (20, 20)
             // The first segment runs from x = 300 to 1800, so its arrow starts at the middle,
             // 1050 / 15 = 70.
             EXPECT_GT(count(kMagenta, QRect(66, 10, 5, 20)), 0);  // the arrow at x = 70
             EXPECT_EQ(at(20, 120), kWhite);      // no frame at the lower left
         }},
        {"rectangle: dash-dot frame and side handles",
         [&] { return item(DrawKind::Rectangle, {{300, 300}, {1800, 1200}}); },
         [&] {
             // The top edge covers pixels 20 to 120, which is 101. A solid line would colour
             // nearly all of them, so a count between 40 and 80 shows a broken one.
             EXPECT_GT(count(kMagenta, QRect(20, 20, 101, 1)), 40);
             EXPECT_LT(count(kMagenta, QRect(20, 20, 101, 1)), 80);  // broken
             EXPECT_EQ(at(70, 80 + 3), kGreen);  // the bottom handle at (70, 80)
             EXPECT_EQ(at(120 - 3, 50), kGreen);  // the right one at (120, 50)
         }},
        {"icon at zoom 2: the frame of its box",
         [&] {
             // The zoom is shared state that outlives the case. The cases after it expect 15 units
             // to the pixel again and depend on the reset at the top of the loop.
             R_Layout::zoom_X = R_Layout::zoom_Y = 2.0;
             const int i = item(DrawKind::Icon);
             draw(i).current_X = draw(i).current_Y = 1000;
             draw(i).icon_width = 600;
             draw(i).icon_height = 400;
             return i;
         },
         [&] {
             // From canvas (2000, 2000) to (3200, 2800): pixels 133 to 213 and 133 to 187.
             EXPECT_GT(count(kMagenta, QRect(133, 133, 81, 1)), 30);
             EXPECT_GT(count(kMagenta, QRect(133, 187, 81, 1)), 30);
             EXPECT_GT(count(kMagenta, QRect(133, 133, 1, 55)), 20);
             EXPECT_GT(count(kMagenta, QRect(213, 133, 1, 55)), 20);
             EXPECT_EQ(paintedOutside(QRect(QPoint(126, 126), QPoint(220, 194))), 0);
         }},
        {"text: magenta text in a dotted green box",
         [&] {
             const int i = item(DrawKind::Text);
             drawings& d = draw(i);
             d.current_X = d.current_Y = 300;
             // 300 + 900 = 1200 puts the right edge at pixel 80, hence the row of 61 pixels
             // counted below; a dotted line fills only part of it.
             d.icon_width = 900;
             d.icon_height = 300;
             d.str = QStringLiteral("KOVA");
             d.Font_Name = QStringLiteral("宋体");
             d.Font_Size = 9;
             return i;
         },
         [&] {
             EXPECT_GT(count(kMagenta), 20);
             EXPECT_GT(count(kGreen, QRect(20, 20, 61, 1)), 15);
             EXPECT_LT(count(kGreen, QRect(20, 20, 61, 1)), 61);
         }},
        {"circle: frame and a dotted circle 50 outside",
         [&] {
             const int i = round(DrawKind::Circle, 1500, 1500, 600);
             // Corners of the square around the circle, 1500 plus or minus 600, given from lower
             // left to upper right. The pie case has no such vertices and shows no green handles.
             vertices(i, {{900, 2100}, {2100, 900}});
             return i;
         },
         [&] {
             EXPECT_GT(count(kMagenta, QRect(142, 95, 3, 10)), 0);  // 650 from the centre: x = 143
             EXPECT_GT(count(kGreen), 0);
         }},
        {"pie: only the dotted circle",
         [&] { return round(DrawKind::Pie, 1500, 1500, 600); },
         [&] {
             EXPECT_GT(count(kMagenta, QRect(142, 95, 3, 10)), 0);
             EXPECT_EQ(count(kGreen), 0);
         }},
        {"cube: frame, the shape in magenta, handles",
         [&] {
             // The front face is 900 high. Its depth is 900 / 4 = 225 upwards, and 225 * 1.2 = 270
             // to the right, which puts the back edge at 1770 / 15 = pixel 118.
             const int i = item(DrawKind::Cube, {{300, 900}, {1500, 1800}});
             draw(i).width = 4;
             draw(i).Length = 1.2f;
             return i;
         },
         [&] {
             // depth 225 up, 270 to the right: the back edge at 1770, from 675 to 1575
             EXPECT_GT(count(kMagenta, QRect(118, 45, 1, 61)), 20);
             EXPECT_GT(count(kGreen), 0);
         }},
    };
    for (const Case& c : cases) {
        // The framework sets the fixture up once per test, not per case, so the loop resets and
        // sets up itself. The canvas size has to follow, since the set-up is done anew.
        reset_All();
        SetUp();
        canvas().resize(300 * kT, 250 * kT);
        const int i = c.make();
        draw(i).dis_Selected();
        // The drawing of filled handles must leave the canvas transparent, or the next shape drawn
        // would come out filled.
        EXPECT_EQ(canvas().fillStyle, canvas::FillStyle::Transparent) << c.name;
        c.check();
        draw(i).dis_unSelected();
        EXPECT_EQ(canvas().image(), blank()) << c.name;
    }
}

// A line counts as complete when it colours the full 200 by 150 pixel canvas from edge to edge.
TEST_F(Selection, GuideLinesCrossTheCanvasThroughTheReferencePoint)
{
    const int r = item(DrawKind::Rectangle, {{600, 450}, {1500, 1200}});
    draw(r).color = kRed;
    // Colour 0 stands for the item's own colour, red here. The corner (600, 450) gives column 40
    // and row 30.
    draw_alignLines(r, 0);  // the item's own colour, through the corner clicked first
    EXPECT_EQ(count(kRed, QRect(40, 0, 1, 150)), 150);
    EXPECT_EQ(count(kRed, QRect(0, 30, 200, 1)), 200);
    canvas().cls();
    const int c = round(DrawKind::Circle, 1500, 750, 100);
    draw_alignLines(c, kGreen);
    EXPECT_EQ(count(kGreen, QRect(100, 0, 1, 150)), 150);
    EXPECT_EQ(count(kGreen, QRect(0, 50, 200, 1)), 200);
    canvas().cls();
    const int t = item(DrawKind::Text);
    draw(t).current_X = 300;
    draw(t).current_Y = 300;
    // The horizontal line goes through the bottom of the box: (300 + 300) / 15 = row 40, while the
    // left edge is column 20.
    draw(t).icon_height = 300;
    draw_alignLines(t, kGreen);  // left and bottom edges
    EXPECT_EQ(count(kGreen, QRect(20, 0, 1, 150)), 150);
    EXPECT_EQ(count(kGreen, QRect(0, 40, 200, 1)), 200);
    canvas().cls();
    // Polylines and chart frames get no guide lines, whatever colour is passed.
    draw_alignLines(item(DrawKind::Polyline, {{0, 0}, {100, 100}}), kGreen);
    draw_alignLines(item(DrawKind::ChartFrame, {{0, 0}, {100, 100}}), kGreen);
    EXPECT_EQ(count(kGreen), 0);
}

// A machine is marked through its own icon item. A labor node has none here, so the icon of its
// child unit is used, at 1500 / 15 = column 100.
TEST_F(Selection, TheMarkerOfANodeIsItsPictureOrItsCrewsPicture)
{
    auto m = make(main(), "M", Model_base::CreateKind::Machine);
    const int pic = item(DrawKind::Icon, {}, m.get());
    draw(pic).current_X = 600;
    draw(pic).current_Y = 300;
    draw(pic).icon_height = 300;
    mark_NodeIcon(m.get(), kGreen);
    EXPECT_EQ(count(kGreen, QRect(40, 0, 1, 150)), 150);
    canvas().cls();
    auto crew = make(main(), "Crew", Model_base::CreateKind::Labor);
    auto unit = make(*crew, "GPBlabor_Prt");
    const int unitPic = item(DrawKind::Icon, {}, unit.get());
    draw(unitPic).current_X = 1500;
    mark_NodeIcon(crew.get(), kGreen);
    EXPECT_EQ(count(kGreen, QRect(100, 0, 1, 150)), 150);
    canvas().cls();
    // A null node is accepted and draws nothing.
    mark_NodeIcon(nullptr, kGreen);
    mark_NodeIcon(node.get(), kGreen);  // a module without a marker
    EXPECT_EQ(count(kGreen), 0);
}
