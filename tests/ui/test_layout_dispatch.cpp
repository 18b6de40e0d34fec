// The canvas's mouse handlers: the prologue of a press (the right button's menu, pan, the
// selection rectangle's anchor, the pick and the tree following it) and the branches in their
// order; selecting with the rubber band; moving items and nodes at zoom 1 and 2 (they follow the
// pointer); the icon scale; Ctrl drags of a vertex and a side handle; pan; placing copies.
#include "LayoutEditSupport.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"

#include <algorithm>

using namespace kova;
using namespace kova::test;
using Model_drawings::pick_DrawID;
using Model_drawings::sel_Draw;

namespace {

// Two machines placed from the palette.
class Dispatch : public LayoutUi {
protected:
    void SetUp() override
    {
        LayoutUi::SetUp();
        const TwoMachines t = placeTwoMachines();
        ASSERT_TRUE(t.m1 && t.m2);
        m1 = t.m1;
        m2 = t.m2;
        icon1 = t.icon1;
        icon2 = t.icon2;
        Model_drawings::redraw_Layout();
    }
    static std::vector<int> sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    static int count(const std::vector<int>& v, int i) { return int(std::count(v.begin(), v.end(), i)); }

    ModelPtr m1, m2;
    int icon1 = 0, icon2 = 0;
};

TEST_F(Dispatch, APressOnAnItemPicksItAndTheTreeFollows)
{
    ASSERT_EQ(Model_base::graphic_EditID, 0);
    press(3360, 3360);
    EXPECT_EQ(pick_DrawID, icon1);
    EXPECT_EQ(count(sel_Draw, icon1), 1);
    EXPECT_EQ(R_Layout::edit_Form().selRect_On, 0);  // a press on an item spans no rectangle
    release(3360, 3360);
    const int entry = Model_base::get_treeIndex(*m1);
    controls::TreeView& tree = Model_base::model_tree();
    EXPECT_TRUE(tree.checked(entry));
    EXPECT_EQ(tree.selected(), entry);
    EXPECT_EQ(Model_base::sel_TreeNode, entry);
    const int32_t c = frmMDI::Node_SelectedColor;
    EXPECT_EQ(tree.backColor(entry), QColor(canvas::red(c), canvas::green(c), canvas::blue(c)));
    // A second item's entry: the check marks accumulate, the colour moves.
    click(6360, 3360);
    const int entry2 = Model_base::get_treeIndex(*m2);
    EXPECT_TRUE(tree.checked(entry));
    EXPECT_TRUE(tree.checked(entry2));
    EXPECT_EQ(tree.backColor(entry), QColor(Qt::white));
    EXPECT_EQ(tree.selected(), entry2);
    // Pressed again the item is not listed twice.
    click(3360, 3360);
    EXPECT_EQ(count(sel_Draw, icon1), 1);
}

TEST_F(Dispatch, APressOnEmptyCanvasAnchorsTheRectangleForEveryTool)
{
    press(9000, 9000);
    EXPECT_EQ(R_Layout::edit_Form().selRect_On, 1);
    EXPECT_EQ(R_Layout::edit_Form().selRect_X0, 9000.0f);
    release(9003, 9004);  // too short: nothing happens
    EXPECT_EQ(R_Layout::edit_Form().selRect_On, 0);
    EXPECT_EQ(pick_DrawID, 0);
}

TEST_F(Dispatch, TheRubberBandSelectsEachItemOnceInGraphicEditMode)
{
    editGraphics(m1);
    frmMDI::graphic_pickItem();
    ASSERT_TRUE(sel_Draw.empty());
    drag(2000, 2000, 8000, 4500);
    EXPECT_EQ(count(sel_Draw, icon1), 1);
    EXPECT_EQ(count(sel_Draw, icon2), 1);
    const int last = sorted(sel_Draw).back();
    EXPECT_EQ(pick_DrawID, last);  // the last item found
    drag(2000, 2000, 8000, 4500);
    EXPECT_EQ(count(sel_Draw, icon1), 1);
    EXPECT_EQ(count(sel_Draw, icon2), 1);
    // The outline is a preview: shown while dragging, gone after the release.
    auto greenOnTopEdge = [] {
        int green = 0;
        for (int x = 140; x < 190; ++x)
            green += canvas::fromPixel(canvas().screen().pixel(x, 2000 / 15)) == canvas::rgb(0, 255, 0);
        return green;
    };
    press(2000, 2000);
    move(8000, 4500, Qt::LeftButton);
    EXPECT_EQ(greenOnTopEdge(), 50);
    release(8000, 4500);
    EXPECT_EQ(greenOnTopEdge(), 0);
}

TEST_F(Dispatch, TheRubberBandInDataBrowsingChecksTheNodesEntries)
{
    drag(5000, 2000, 8000, 4500);
    controls::TreeView& tree = Model_base::model_tree();
    EXPECT_TRUE(tree.checked(Model_base::get_treeIndex(*m2)));
    EXPECT_FALSE(tree.checked(Model_base::get_treeIndex(*m1)));
    EXPECT_EQ(tree.selected(), Model_base::get_treeIndex(*m2));
}

TEST_F(Dispatch, NoRubberBandWhileAToolIsChosenOrCopiesArePlaced)
{
    editGraphics(m1);
    frmMDI::graphic_pickItem();
    menuEntry(window->Toolbar1, "绘制图形", "绘制矩形");
    drag(2000, 2000, 8000, 4500);  // draws a rectangle instead
    EXPECT_TRUE(sel_Draw.empty());
    R_Layout::layout_ToolID = 0;
    Model_base::place_ModeID = 2;
    drag(2000, 2000, 8000, 4500);
    EXPECT_TRUE(sel_Draw.empty());
}

// The selected items follow the pointer: a canvas movement is a layout movement over the zoom.
TEST_F(Dispatch, MovedItemsFollowThePointerAtZoomOneAndTwo)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        editGraphics(m1);
        frmMDI::graphic_pickItem();
        setZoom(zoom);
        const float x0 = item(icon1).current_X, y0 = item(icon1).current_Y;
        const double cx = (x0 + 360) * zoom, cy = (y0 + 360) * zoom;  // the icon's middle on the canvas
        clickButton(window->Toolbar2, "移动");
        ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Move], 1);
        EXPECT_FALSE(frmMDI::tool_Bars().paletteEnabled);
        click(cx, cy);  // picks the icon and fixes the anchor
        EXPECT_EQ(R_Layout::edit_Form().move_Clicks, 1);
        ASSERT_EQ(sel_Draw, std::vector<int>{icon1});
        move(cx + 150, cy + 60);
        move(cx + 300, cy + 150);
        EXPECT_NEAR(item(icon1).current_X, x0 + 300 / zoom, 0.01);
        EXPECT_NEAR(item(icon1).current_Y, y0 + 150 / zoom, 0.01);
        // The first press moved nothing; the second commits where the item is.
        click(cx + 300, cy + 150);
        EXPECT_EQ(R_Layout::edit_Form().move_Clicks, 0);
        move(cx + 600, cy + 600);
        EXPECT_NEAR(item(icon1).current_X, x0 + 300 / zoom, 0.01);
        clickButton(window->Toolbar2, "移动");
        EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Move], 0);
        frmMDI::exit_displayMode();
        setZoom(1.0);
    }
}

TEST_F(Dispatch, TheCheckedNodesMoveAsAGroup)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        controls::TreeView& tree = Model_base::model_tree();
        tree.setChecked(Model_base::get_treeIndex(*m1), true);
        tree.setChecked(Model_base::get_treeIndex(*m2), true);
        treeItem("m_checkMove")->trigger();
        ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 1);
        EXPECT_TRUE(button(window->Toolbar2, "组移动")->isChecked());
        EXPECT_FALSE(Model_base::move_GuideNode);  // two machines: no guide lines
        const float a = item(icon1).current_X, b = item(icon2).current_X;
        const float la = item(itemsOf(*m1, DrawKind::Text).at(0)).current_Y;
        click(12000, 9000);
        move(12450, 8850, Qt::NoButton);
        EXPECT_NEAR(item(icon1).current_X, a + 450 / zoom, 0.01);
        EXPECT_NEAR(item(icon2).current_X, b + 450 / zoom, 0.01);
        EXPECT_NEAR(item(itemsOf(*m1, DrawKind::Text).at(0)).current_Y, la - 150 / zoom, 0.01);
        click(12450, 8850);
        EXPECT_EQ(R_Layout::edit_Form().group_Clicks, 0);
        frmMDI::button2_resumeAll();
        treeItem("m_clearcheck")->trigger();
        setZoom(1.0);
    }
}

TEST_F(Dispatch, TheMoveCommandNeedsCheckedNodesWithItems)
{
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请多选要操作的节点！"));
    treeItem("m_checkMove")->trigger();
    ModelPtr empty;
    ASSERT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("Empty"),
                                        Model_base::CreateKind::Module, 0, {}, empty));
    controls::TreeView& tree = Model_base::model_tree();
    tree.setChecked(Model_base::get_treeIndex(*empty), true);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("所选择的节点没有图形显示内容，请重新选择！"));
    treeItem("m_checkMove")->trigger();
    EXPECT_FALSE(tree.checked(Model_base::get_treeIndex(*empty)));
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 0);
}

TEST_F(Dispatch, IconScaleResizesAnIconAboutItsCentre)
{
    editGraphics(m1);
    click(3360, 3360);
    clickButton(window->Toolbar2, "图标缩放");
    ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::IconScale], 1);
    click(4000, 3360);  // anchor
    move(4300, 3760);   // 500 away to the lower right: the half size grows by it
    EXPECT_FLOAT_EQ(R_Layout::edit_Form().scale_R, 360 + 500);
    move(3700, 2960);  // 500 up and left, more than half the width: the size stays
    EXPECT_FLOAT_EQ(R_Layout::edit_Form().scale_R, 360);
    move(3784, 3072);  // 360 up and left (216 and 288): the half size shrinks to 0
    EXPECT_NEAR(R_Layout::edit_Form().scale_R, 0, 0.01);
    move(4240, 3360);  // 240 right: 600
    click(4240, 3360);
    const drawings& d = item(icon1);
    EXPECT_EQ(d.icon_width, 1200);
    EXPECT_EQ(d.icon_height, 1200);
    EXPECT_NEAR(d.current_X, 3000 - (600 - 360) / 1.414, 0.01);
    EXPECT_NEAR(d.current_Y, 3000 - (600 - 360) / 1.414, 0.01);
    // An item that is no icon is not scaled.
    const int label = itemsOf(*m1, DrawKind::Text).at(0);
    Model_drawings::pick_DrawID = label;
    click(3100, 2800);
    EXPECT_EQ(R_Layout::edit_Form().scale_Clicks, 0);
}

TEST_F(Dispatch, CtrlDragsAPolylineVertexAndASideHandle)
{
    palette("路径");
    const ModelPtr buf = node(QStringLiteral("MM_Model_Path1_GPBpath_bf"));
    press(1500, 6000);
    press(4500, 6000);
    click(4500, 9000, Qt::RightButton);
    const int band = itemsOf(*buf, DrawKind::Polyline).at(0);
    editGraphics(node(QStringLiteral("MM_Model_Path1")));
    setZoom(2.0);
    click(9000, 12000);  // vertex 2 on the canvas
    ASSERT_EQ(pick_DrawID, band);
    EXPECT_EQ(R_Layout::path_VertexID, 2);
    move(10000, 11000, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(vertex(band, 2), (std::pair<float, float>{5000, 5500}));
    EXPECT_EQ(R_Layout::edit_Form().vertex_Moved, 1);
    click(10000, 11000, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(R_Layout::edit_Form().vertex_Moved, 0);
    EXPECT_EQ(R_Layout::path_VertexID, 0);
    // Ctrl with Shift moves nothing.
    click(10000, 11000);
    move(10500, 11000, Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(vertex(band, 2), (std::pair<float, float>{5000, 5500}));

    // A rectangle's right side follows its handle.
    frmMDI::exit_displayMode();
    setZoom(1.0);
    editGraphics(m1);
    menuEntry(window->Toolbar1, "绘制图形", "绘制矩形");
    press(1500, 10500);
    press(3000, 9000);
    const int rect = m1->get_displayItem(m1->num_Dis);
    frmMDI::graphic_pickItem();  // no tool: presses pick again
    click(3000, 9750);  // the right handle (mid height of the right side)
    ASSERT_EQ(pick_DrawID, rect);
    EXPECT_EQ(R_Layout::edit_Form().box_HandleID, 2);
    move(3600, 9750, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(R_Layout::edit_Form().handle_Moved, 1);
    EXPECT_EQ(vertex(rect, 2), (std::pair<float, float>{3600, 9000}));
    EXPECT_EQ(vertex(rect, 1), (std::pair<float, float>{1500, 10500}));
    EXPECT_EQ(Model_drawings::draw_Visible[rect], 1);
    click(3600, 9750, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(R_Layout::edit_Form().handle_Moved, 0);
    EXPECT_EQ(R_Layout::edit_Form().box_HandleID, 0);
}

TEST_F(Dispatch, PanMovesTheCanvasWithThePointerAndPicksNothing)
{
    clickButton(window->Toolbar3, "PAN");
    ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Pan], 1);
    const double left = R_Layout::canvas_Left, top = R_Layout::canvas_Top;
    press(3360, 3360);  // on an icon: no pick in pan mode
    EXPECT_EQ(pick_DrawID, 0);
    EXPECT_EQ(R_Layout::edit_Form().pan_Clicks, 1);
    move(3660, 3510, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(R_Layout::canvas_Left, left + 300);
    EXPECT_DOUBLE_EQ(R_Layout::canvas_Top, top + 150);
    EXPECT_FLOAT_EQ(R_Layout::layout_PicLeft, float(left + 300));
    EXPECT_NEAR(R_Layout::layout_CX, (R_Layout::scale_Width / 2 - (left + 300)), 0.01);
    release(3660, 3510);
    EXPECT_EQ(R_Layout::edit_Form().pan_Clicks, 0);
    move(3900, 3900, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(R_Layout::canvas_Left, left + 300);
    EXPECT_EQ(window->layout()->Picture1->x(), ui::tw::px(left + 300));
}

TEST_F(Dispatch, CopiesFollowThePointerFromTheFirstPressToThePlacingOne)
{
    // As the explorer's clone command leaves them: the clone's items wait to be placed.
    Model_base::place_ModeID = 1;
    Model_base::place_Node = m2;
    const float x0 = item(icon2).current_X;
    press(9000, 9000);
    EXPECT_EQ(item(icon2).current_X, x0);  // the first press only fixes the anchor
    EXPECT_EQ(pick_DrawID, 0);             // nothing is picked while placing
    move(9600, 9300);
    EXPECT_NEAR(item(icon2).current_X, x0 + 600, 0.01);
    click(9600, 9300);
    EXPECT_EQ(Model_base::place_ModeID, 0);
    move(12000, 12000);
    EXPECT_NEAR(item(icon2).current_X, x0 + 600, 0.01);
}

// ---- the prologue and the order of the branches ----

TEST_F(Dispatch, TheRightButtonsMenuOpensBeforeThePressPicks)
{
    int seen = -1;
    whenPopup([&](QMenu* m) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->objectName(), QStringLiteral("m_edit"));
        seen = pick_DrawID;
    });
    press(3360, 3360, Qt::RightButton);
    release(3360, 3360, Qt::RightButton);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(pick_DrawID, icon1);
    // In graphic edit mode with no tool: the other menu; with a tool chosen: none.
    editGraphics(m1);
    QString name;
    whenPopup([&](QMenu* m) { name = m ? m->objectName() : QString(); });
    click(9000, 9000, Qt::RightButton);
    EXPECT_EQ(name, QStringLiteral("m_graphic"));
    menuEntry(window->Toolbar1, "绘制图形", "绘制矩形");
    name = QStringLiteral("none");
    whenPopup([&](QMenu* m) { name = m ? m->objectName() : QStringLiteral("none"); });
    click(9000, 9000, Qt::RightButton);
    settle();
    EXPECT_EQ(name, QStringLiteral("none"));
}

TEST_F(Dispatch, AMenuCommandRunsBeforeTheRestOfItsPress)
{
    // "图形编辑" from the menu of the pick before: graphic edit mode is on for this press.
    click(3360, 3360);
    whenPopup([&](QMenu* m) { menuItem(m, "m_display")->trigger(); });
    press(9000, 9000, Qt::RightButton);
    EXPECT_EQ(Model_base::graphic_EditID, 1);
    EXPECT_EQ(Model_base::cur_EditNode, m1);
}

TEST_F(Dispatch, BranchesAreTriedInTheirOrderAndEachActsOnItsKey)
{
    editGraphics(m1);
    using R_Layout::draw_ToolState;
    using R_Layout::edit_ToolState;
    // A tool and a move mode at once (the bars never leave both on): the earlier branch acts,
    // the later one still runs after it.
    draw_ToolState[R_Layout::DrawTool::Tank] = 1;
    R_Layout::layout_ToolID = 1;
    edit_ToolState[R_Layout::EditMode::Move] = 1;
    sel_Draw = {icon1};
    press(9000, 9000);
    EXPECT_EQ(R_Layout::draw_VertexCount, 1);
    EXPECT_EQ(R_Layout::edit_Form().move_Clicks, 1);
    // With the right button the tank's branch ends the handler: the move's press is not counted.
    press(9000, 9000, Qt::RightButton);
    EXPECT_EQ(R_Layout::draw_VertexCount, 1);
    EXPECT_EQ(R_Layout::edit_Form().move_Clicks, 1);
    // Pan comes before everything: no vertex, no pick.
    edit_ToolState[R_Layout::EditMode::Pan] = 1;
    press(3360, 3360);
    EXPECT_EQ(R_Layout::draw_VertexCount, 1);
    EXPECT_EQ(R_Layout::edit_Form().pan_Clicks, 1);
}

TEST_F(Dispatch, AMoveOfTheMouseRestoresTheCanvasPromptFont)
{
    canvas().fontName = QStringLiteral("宋体");
    canvas().fontSize = 20;
    move(9000, 9000);
    EXPECT_EQ(canvas().fontName, QStringLiteral("微软雅黑"));
    EXPECT_EQ(canvas().fontSize, 9);
    EXPECT_EQ(canvas().foreColor, canvas::rgb(128, 0, 0));
    EXPECT_EQ(ui::Module1::cur_Form, window->layout());
}

}  // namespace
