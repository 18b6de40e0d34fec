// The palette, edit and view bars; the zoom and its bound; graphic edit mode entered and left
// with the palette buttons each kind allows; the display commands; the layout window's menus.
#include "LayoutEditSupport.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "shell/LayoutMenus.h"

#include <QScrollBar>
#include <QTreeView>

using namespace kova;
using namespace kova::test;
using R_Layout::draw_ToolState;
using R_Layout::edit_ToolState;
using R_Layout::EditMode::GroupMove;
using R_Layout::EditMode::Move;
using R_Layout::EditMode::Pan;

namespace {

using Bars = LayoutUi;

// Reads the enabled flags kept in frmMDI::tool_Bars(), not the toolbar widgets, so the answer
// doesn't depend on whether the bar is visible. Slots count from 1 in the order of the bar: slot 1
// is the first button, slot 10 the last. The numbers come out ascending, so expected lists must be
// written in that order too.
std::vector<int> enabledPaletteButtons()
{
    std::vector<int> on;
    for (int k = 1; k <= 10; ++k)
        if (frmMDI::tool_Bars().palette[size_t(k)].enabled)
            on.push_back(k);
    return on;
}

// Creates the node directly below the model's main node, without any palette tool or canvas click,
// so "count" gets the full name "MM_Model_count". A failed creation is recorded but doesn't stop
// the test; the caller then goes on with whatever create_Node left in the pointer.
ModelPtr makeNode(const QString& name, int kind, int subKind = 0, const QString& value = {})
{
    ModelPtr made;
    EXPECT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, name, kind, subKind, value, made));
    return made;
}

TEST_F(Bars, TheBarsHoldTheirButtonsByKeyAndTip)
{
    // The order matters as well as the text: the position in this list plus one is the slot number
    // the other tests compare, so "绘制管道" is 1, "绘制路径" is 8 and "时间序列" is 10.
    const char* palette[] = {"绘制管道", "绘制Tank", "绘制processor", "绘制设备", "绘制图形",
                             "绘制文本", "绘制流速", "绘制路径", "绘制饼图", "时间序列"};
    const char* edit[] = {"取消选取", "移动", "组移动", "关闭显示", "图标缩放", "圆弧过渡",
                          "删除", "颜色", "字体", "线型", "显示控制", "退出"};
    const char* view[] = {"PAN", "鸟瞰图", "画面放大", "画面缩小", "组移动", "重置显示"};
    struct Bar {
        QToolBar* bar;
        const char* const* keys;
        int n;
    } bars[] = {{window->Toolbar1, palette, 10}, {window->Toolbar2, edit, 12}, {window->Toolbar3, view, 6}};
    for (const Bar& b : bars) {
        // The count is asserted before the loop because actions().at(k) must not be asked for an
        // index past the end.
        ASSERT_EQ(b.bar->actions().size(), b.n);
        for (int k = 0; k < b.n; ++k) {
            QAction* a = b.bar->actions().at(k);
            EXPECT_EQ(a->data().toString(), QString::fromUtf8(b.keys[k])) << k;
            EXPECT_FALSE(a->icon().isNull()) << k;
            EXPECT_FALSE(a->toolTip().isEmpty()) << k;
        }
    }
    EXPECT_EQ(button(window->Toolbar1, "绘制流速")->toolTip(), QStringLiteral("绘制流速或其他1维变量值"));
    // The shape button only opens a menu, so it has no pressed state to check; the shape comes
    // from the menu entry.
    EXPECT_FALSE(button(window->Toolbar1, "绘制图形")->isCheckable());
    EXPECT_NE(button(window->Toolbar1, "绘制图形")->menu(), nullptr);
    EXPECT_NE(button(window->Toolbar2, "显示控制")->menu(), nullptr);
    // At start only the view bar shows; the palette bar's pipe, tank, processor and path are off.
    EXPECT_FALSE(window->Toolbar1->isVisible());
    EXPECT_FALSE(window->Toolbar2->isVisible());
    EXPECT_TRUE(window->Toolbar3->isVisible());
    EXPECT_EQ(enabledPaletteButtons(), (std::vector<int>{4, 5, 6, 7, 9, 10}));
}

// Places a node of each drawable kind first, then enters and leaves graphic edit mode once per
// node. A case must leave the mode completely, since the next one starts from the state it leaves
// behind.
TEST_F(Bars, GraphicEditModeEnablesThePaletteButtonsOfTheNodesKind)
{
    palette("管道");
    palette("储罐");
    palette("反应器");
    palette("路径");
    palette("饼图");
    palette("时间序列", confirmChart);
    move(300, 300);  // its hint opened the information window: back to the layout
    palette("零件");
    palette("流体");
    palette("机器");
    frmMDI::exit_displayMode();
    // A variable has no palette button of its own, so it is made directly in the model; its case
    // below expects slots 4 to 7.
    const ModelPtr variable = makeNode(QStringLiteral("count"), Model_base::CreateKind::Variable, 0, QStringLiteral("0"));
    struct Case {
        const char* fullName;
        std::vector<int> buttons;
    } cases[] = {
        {"MM_Model_Pipe1", {1, 4, 5, 6, 7}},
        {"MM_Model_Tank1", {2, 4, 5, 6, 7}},
        {"MM_Model_Processor1", {3, 4, 5, 6, 7}},
        {"MM_Model_Machine1", {4, 5, 6}},
        {"MM_Model_count", {4, 5, 6, 7}},
        {"MM_Model_Path1", {5, 6, 8}},  // through its path buffer
        {"MM_Model_Part1", {4, 6}},
        {"MM_Model_Fluid1", {4, 6}},
        {"MM_Model_PieChart1", {9}},
        {"MM_Model_TimeSeries1", {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        // The node is looked up by full name in every case, so a palette placement that failed to
        // create its node shows up under that case's trace.
        editGraphics(node(QString::fromLatin1(c.fullName)));
        EXPECT_EQ(Model_base::graphic_EditID, 1);
        EXPECT_EQ(enabledPaletteButtons(), c.buttons);
        EXPECT_TRUE(window->Toolbar1->isVisible());
        EXPECT_TRUE(window->Toolbar2->isVisible());
        // With the tree disabled the user can't select another node there while this one is under
        // edit; leaving the mode has to enable it again.
        EXPECT_FALSE(window->model_tree->isEnabled());
        // The tree entry is found from the node itself, so the check mark is tested on the node
        // under edit and not on a fixed row.
        const int e = Model_base::get_treeIndex(*node(QString::fromLatin1(c.fullName)));
        EXPECT_TRUE(Model_base::model_tree().checked(e));
        clickButton(window->Toolbar2, "退出");
        EXPECT_EQ(Model_base::graphic_EditID, 0);
        EXPECT_FALSE(window->Toolbar1->isVisible());
        EXPECT_FALSE(window->Toolbar2->isVisible());
        EXPECT_TRUE(window->model_tree->isEnabled());
        EXPECT_FALSE(Model_base::cur_EditNode);
        // Leaving through the graphic menu's exit entry must end with this same value, as the last
        // test checks.
        EXPECT_EQ(ui::Module1::bar_ModeID, 2);
    }
    EXPECT_EQ(Model_base::cur_EditNode, nullptr);
    // A module without drawing items: all ten, the tree stays enabled.
    const ModelPtr empty = makeNode(QStringLiteral("Empty"), Model_base::CreateKind::Module);
    editGraphics(empty);
    EXPECT_EQ(enabledPaletteButtons(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(window->model_tree->isEnabled());
}

// Each case puts an entry straight into sel_TreeNode and triggers the tree menu's display command.
// All entries are worked out before the loop, which holds because no case adds or removes a node.
TEST_F(Bars, GraphicEditModeRefusesWhatCannotBeDrawnAndKeepsTheNodeUnderEdit)
{
    palette("机器");
    click(3000, 3000);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    const ModelPtr array = makeNode(QStringLiteral("tab(3)"), Model_base::CreateKind::Variable, 0, {});
    const ModelPtr attr = makeNode(QStringLiteral("weight"), Model_base::CreateKind::Attribute, 1, {});
    // A group whose hidden member is gone.
    const ModelPtr track = makeNode(QStringLiteral("Rail"), Model_base::CreateKind::Module);
    // The value "Track" makes this module a group element. makeNode creates only the module, so
    // the inner drawing node such a group needs is absent and the last case is refused.
    track->initial_ValueS = QStringLiteral("Track");
    // Set by hand while graphic edit mode is still off, so a command that cleared or replaced the
    // node before refusing would be noticed.
    Model_base::cur_EditNode = m;
    struct Case {
        int entry;
        const char* message;
    } cases[] = {
        {0, "请点击选择要定义的节点！"},
        {Model_base::model_tree().indexOf(QStringLiteral("Root")), "模型根节点不能定义绘图内容！"},
        {Model_base::get_treeIndex(*array), "不能在图形区显示数组类变量的值，请核查！"},
        {Model_base::get_treeIndex(*attr), "图形区不显示属性类变量，请重新选择显示内容！"},
        {Model_base::get_treeIndex(*track), "组合元素 Rail 缺少其内部绘图节点，不能进行图形编辑，请核查！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Model_base::sel_TreeNode = c.entry;
        // The answer has to be queued before the trigger, because the message box opens while the
        // command is still running.
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        treeItem("m_display")->trigger();
        EXPECT_EQ(Model_base::graphic_EditID, 0);
        EXPECT_EQ(Model_base::cur_EditNode, m);  // a refusal leaves it where it was
    }
}

// The head counts as number 1 and its clones as 2 and 3, so with Qty = 3 the accepted answers run
// from 1 to 3.
TEST_F(Bars, ACloneIsChosenByItsNumber)
{
    palette("机器");
    click(3000, 3000);
    const ModelPtr head = node(QStringLiteral("MM_Model_Machine1"));
    // As the clone command leaves them: a group of three, the clones named by the head.
    head->Qty = 3;
    // Clone n sits at index n - 2: number 2 at index 0 and number 3 at index 1, which is why the
    // answer 3 below is compared with clones[1].
    ModelPtr clones[2];
    for (int n = 2; n <= 3; ++n) {
        clones[n - 2] = makeNode(QStringLiteral("Machine1_%1").arg(n), Model_base::CreateKind::Machine);
        // The clone is tied to its group by the head's full name and by its number N; the typed
        // answer is matched against N.
        clones[n - 2]->instance_Father = head->fullName();
        clones[n - 2]->N = n;
    }
    // The group fields above were written directly into the nodes, so the node list is rebuilt
    // before the command searches it.
    Model_base::rebuild_NodeList();
    const QString bad = QStringLiteral("节点克隆数量应大于等于1 少于Clone组数量，请重新输入！");
    // The queue is used up in order by one editGraphics call: 0 is too small and 4 exceeds the
    // group of 3, each bringing the message and a new prompt, and 3 ends the loop.
    test::desktop().expectInputBox(QStringLiteral("0"), QStringLiteral("请输入克隆节点序号 ="));
    test::desktop().expectMsgBox(vbOK, bad);
    test::desktop().expectInputBox(QStringLiteral("4"));
    test::desktop().expectMsgBox(vbOK, bad);
    test::desktop().expectInputBox(QStringLiteral("3"));
    editGraphics(head);
    EXPECT_EQ(Model_base::cur_EditNode, clones[1]);
    // The previous answer is the next default; 1 keeps the head itself.
    frmMDI::exit_displayMode();
    test::desktop().expectInputBox(QStringLiteral("1"));
    editGraphics(head);
    // The last dialog recorded is the prompt just answered, so its default text shows the 3
    // accepted in the earlier round.
    EXPECT_EQ(test::desktop().dialogs().back().defaultText, QStringLiteral("3"));
    EXPECT_EQ(Model_base::cur_EditNode, head);
    EXPECT_TRUE(Model_base::model_tree().checked(Model_base::get_treeIndex(*head)));
    // 2.5 is in the range but no clone has it: nothing is marked.
    frmMDI::exit_displayMode();
    test::desktop().expectInputBox(QStringLiteral("2.5"));
    editGraphics(head);
    // No message was queued for 2.5, since it lies between 1 and 3; it equals neither clone's N,
    // so the search finds no node to check in the tree.
    EXPECT_FALSE(Model_base::model_tree().checked(Model_base::get_treeIndex(*head)));
}

TEST_F(Bars, APaletteButtonArmsOneToolAndAClickAgainDisarmsIt)
{
    palette("机器");
    click(3000, 3000);
    editGraphics(node(QStringLiteral("MM_Model_Machine1")));
    clickButton(window->Toolbar1, "绘制设备");
    clickButton(window->Toolbar1, "绘制文本");
    // Arming the text tool has to clear the device tool both in the state array and on its button,
    // as the two are kept separately.
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::DeviceIcon], 0);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Text], 1);
    EXPECT_FALSE(button(window->Toolbar1, "绘制设备")->isChecked());
    EXPECT_TRUE(button(window->Toolbar1, "绘制文本")->isChecked());
    // The tool number outlives disarming, as the check after the next click shows. Whether a tool
    // is armed can be told only from draw_ToolState, not from this number.
    EXPECT_EQ(R_Layout::layout_ToolID, 1);
    clickButton(window->Toolbar1, "绘制文本");
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Text], 0);
    EXPECT_FALSE(button(window->Toolbar1, "绘制文本")->isChecked());
    EXPECT_EQ(R_Layout::layout_ToolID, 1);  // kept
    // The shape menu chooses the shape without pressing its button.
    menuEntry(window->Toolbar1, "绘制图形", "绘制圆柱");
    EXPECT_EQ(R_Layout::layout_ToolID, 6);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Shapes], 0);
}

// The loop takes three edit modes in turn; each must drop the armed pipe tool, and switching the
// mode off must make the pipe button usable again, or the next round couldn't arm it.
TEST_F(Bars, SwitchingAnEditModeOnReleasesThePaletteTools)
{
    palette("管道");
    editGraphics(node(QStringLiteral("MM_Model_Pipe1")));
    for (const char* mode : {"移动", "组移动", "图标缩放"}) {
        SCOPED_TRACE(mode);
        clickButton(window->Toolbar1, "绘制管道");
        // A press with no release starts a pipe, so the mode switch has to abandon a drawing in
        // progress and not merely an armed tool.
        press(1500, 1500);
        ASSERT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 1);
        clickButton(window->Toolbar2, mode);
        EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 0);
        EXPECT_FALSE(button(window->Toolbar1, "绘制管道")->isChecked());
        EXPECT_EQ(R_Layout::layout_ToolID, 0);
        EXPECT_EQ(R_Layout::draw_VertexCount, 0);
        // Either way of blocking the button is accepted: the whole bar disabled or this one action
        // disabled. Both are asked because an action doesn't report its toolbar's state.
        EXPECT_FALSE(window->Toolbar1->isEnabled() && button(window->Toolbar1, "绘制管道")->isEnabled());
        clickButton(window->Toolbar2, mode);  // off again
        EXPECT_TRUE(button(window->Toolbar1, "绘制管道")->isEnabled());
    }
    // Only one edit mode at a time, each shown by its buttons.
    clickButton(window->Toolbar2, "移动");
    clickButton(window->Toolbar2, "组移动");
    EXPECT_EQ(edit_ToolState[Move], 0);
    EXPECT_EQ(edit_ToolState[GroupMove], 1);
    EXPECT_FALSE(button(window->Toolbar2, "移动")->isChecked());
    EXPECT_TRUE(button(window->Toolbar2, "组移动")->isChecked());
    // The view bar's button also releases a mode that was set from the edit bar, so exclusivity
    // holds across the two bars.
    clickButton(window->Toolbar3, "PAN");
    EXPECT_EQ(edit_ToolState[GroupMove], 0);
    EXPECT_FALSE(button(window->Toolbar2, "组移动")->isChecked());
    EXPECT_EQ(edit_ToolState[Pan], 1);
    // Pan leaves a chosen tool in place.
    clickButton(window->Toolbar3, "PAN");
    // Pan was just switched off, so the click after this one switches it on with the pipe tool
    // already armed.
    clickButton(window->Toolbar1, "绘制管道");
    clickButton(window->Toolbar3, "PAN");
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 1);
}

TEST_F(Bars, ZoomStepsByFifteenPercentWithinThePixelBudget)
{
    const double sheetW = Model_drawings::sheet_W, sheetH = Model_drawings::sheet_H;
    for (int i = 0; i < 3; ++i)
        clickButton(window->Toolbar3, "画面放大");
    // Each step multiplies the zoom by 1.15: 1.15, then 1.3225, then 1.520875.
    EXPECT_NEAR(R_Layout::zoom_X, 1.520875, 1e-9);
    EXPECT_NEAR(R_Layout::zoom_Y, 1.520875, 1e-9);
    // Canvas sizes are in units of 15 per pixel, so this allows one pixel of rounding.
    EXPECT_NEAR(canvas().width(), sheetW * 1.520875, 15.0);
    for (int i = 0; i < 3; ++i)
        clickButton(window->Toolbar3, "画面缩小");
    // Three multiplications and three divisions may leave a tiny rounding error, hence the
    // tolerance; the reset at the end sets 1.0 exactly.
    EXPECT_NEAR(R_Layout::zoom_X, 1.0, 1e-12);
    // Zooming in stops before the canvas passes the pixel budget: from a zoom whose canvas holds
    // nine tenths of it, the next step is refused and nothing changes.
    const double sheetPixels = sheetW / 15.0 * (sheetH / 15.0);
    // The pixel count grows with the square of the zoom, hence the root. One more step would need
    // 0.9 x 1.15 x 1.15 = 1.19 times the budget.
    setZoom(std::sqrt(0.9 * frmMDI::kMaxCanvasPixels / sheetPixels));
    const double zoom = R_Layout::zoom_X;
    const int width = canvas().pixelWidth();
    clickButton(window->Toolbar3, "画面放大");
    // Compared exactly, because a refused step must not write the zoom at all.
    EXPECT_EQ(R_Layout::zoom_X, zoom);
    EXPECT_EQ(canvas().pixelWidth(), width);
    // The refusal is reported in the run view's text panel and not in a message box, so no dialog
    // answer is queued.
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：画面已放大到最大倍数，不能再放大！\r\n"));
    clickButton(window->Toolbar3, "画面缩小");  // zooming out still works
    EXPECT_NEAR(R_Layout::zoom_X, zoom / 1.15, 1e-9);
    clickButton(window->Toolbar3, "重置显示");
    EXPECT_EQ(R_Layout::zoom_X, 1.0);
}

TEST_F(Bars, TheBirdViewDisablesZoomAndModesUntilItIsLeft)
{
    clickButton(window->Toolbar3, "鸟瞰图");
    EXPECT_EQ(R_Layout::bird_ViewID, 1);
    EXPECT_TRUE(window->layout()->Image2->isVisible());
    for (const char* key : {"画面放大", "画面缩小", "组移动", "PAN"})
        clickButton(window->Toolbar3, key);
    EXPECT_EQ(R_Layout::zoom_X, 1.0);
    EXPECT_EQ(edit_ToolState[GroupMove], 0);
    EXPECT_EQ(edit_ToolState[Pan], 0);
    EXPECT_FALSE(button(window->Toolbar3, "PAN")->isChecked());
    // The reset button doubles as the way out of the bird view.
    clickButton(window->Toolbar3, "重置显示");
    EXPECT_EQ(R_Layout::bird_ViewID, 0);
    EXPECT_FALSE(window->layout()->Image2->isVisible());
}

// Hiding and deleting act on the current selection, not on the node under edit: the first machine
// is being edited, yet the second one's icon is hidden.
TEST_F(Bars, TheEditBarsCommandsActOnTheSelection)
{
    const auto [m1, m2, icon1, icon2] = placeTwoMachines();
    editGraphics(m1);
    EXPECT_FALSE(Model_drawings::sel_Draw.empty());  // the node's items
    clickButton(window->Toolbar2, "取消选取");
    EXPECT_TRUE(Model_drawings::sel_Draw.empty());
    EXPECT_EQ(Model_drawings::pick_DrawID, 0);
    click(6360, 3360);
    clickButton(window->Toolbar2, "关闭显示");
    // Visibility and use are separate flags for the same item number. Hiding clears only the
    // first, so the item can be shown again; deleting clears the second.
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 0);
    EXPECT_EQ(Model_drawings::draw_Used[icon2], 1);  // hidden, kept
    EXPECT_TRUE(Model_drawings::sel_Draw.empty());
    menuEntry(window->Toolbar2, "显示控制", "ALL_Dis");
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 1);
    click(3360, 3360);
    const int before = m1->num_Dis;
    clickButton(window->Toolbar2, "删除");  // no confirmation
    EXPECT_EQ(Model_drawings::draw_Used[icon1], 0);
    EXPECT_EQ(m1->num_Dis, before - 1);
    // The first delete emptied the selection, so the repeated click must leave the node's item
    // count alone.
    clickButton(window->Toolbar2, "删除");  // an empty selection deletes nothing
    EXPECT_EQ(m1->num_Dis, before - 1);
}

// The handlers are called directly with the button keys, because the palette and edit bars are
// hidden when no node is under edit and a user couldn't press them.
TEST_F(Bars, WithoutANodeUnderEditThePaletteAndEditBarsDoNothing)
{
    ASSERT_FALSE(Model_base::cur_EditNode);
    frmMDI::Toolbar1_ButtonClick(QStringLiteral("绘制文本"));
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Text], 0);
    frmMDI::Toolbar1_ButtonMenuClick(QStringLiteral("绘制矩形"));
    EXPECT_EQ(R_Layout::layout_ToolID, 0);
    frmMDI::Toolbar2_ButtonClick(QStringLiteral("移动"));
    EXPECT_EQ(edit_ToolState[Move], 0);
    frmMDI::Toolbar3_ButtonClick(QStringLiteral("画面放大"));
    EXPECT_GT(R_Layout::zoom_X, 1.0);  // the view bar works
}

TEST_F(Bars, ShowOnlyAndCloseTheCheckedNodes)
{
    const auto [m1, m2, icon1, icon2] = placeTwoMachines();
    // None checked: the message window, nothing changes.
    int notices = 0;
    // Counting the calls proves that the message window really appeared; without it, a command
    // that silently did nothing would pass.
    whenModal([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        ++notices;
    });
    treeItem("m_dischecked")->trigger();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Model_drawings::draw_Visible[icon1], 1);
    controls::TreeView& tree = Model_base::model_tree();
    tree.setChecked(Model_base::get_treeIndex(*m2), true);
    treeItem("m_dischecked")->trigger();
    EXPECT_EQ(Model_drawings::draw_Visible[icon1], 0);
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 1);
    // Showing everything leaves the tree's check marks alone, so the second machine is still
    // checked for the close command that follows.
    treeItem("m_disAll")->trigger();
    EXPECT_EQ(Model_drawings::draw_Visible[icon1], 1);
    treeItem("m_checkCloseDis")->trigger();
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 0);
    // Closing also removes the check mark, so the open command below finds nothing to act on until
    // the node is checked again.
    EXPECT_FALSE(tree.checked(Model_base::get_treeIndex(*m2)));
    // Open checked with nothing checked does nothing.
    treeItem("m_checkOpenDis")->trigger();
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 0);
    tree.setChecked(Model_base::get_treeIndex(*m2), true);
    treeItem("m_checkOpenDis")->trigger();
    EXPECT_EQ(Model_drawings::draw_Visible[icon2], 1);
}

// ---- the layout window's menus ----

TEST_F(Bars, TheDataBrowsingMenuRunsItsCommandsAndWarnsInTheBirdView)
{
    palette("机器");
    click(3000, 3000);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    // Opens the layout's context menu and triggers one entry by name. The popup handler is
    // installed before the mouse press, as the menu appears in response to it. A failed ASSERT
    // inside the handler leaves only the handler, not the test.
    auto run = [&](const char* name) {
        whenPopup([name](QMenu* menu) {
            QAction* a = menuItem(menu, name);
            ASSERT_NE(a, nullptr) << name;
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
        });
        // The point lies away from the machine, and opening the menu there keeps the current pick:
        // the icon picked further down is still the one displayed.
        press(9000, 9000, Qt::RightButton);
        release(9000, 9000, Qt::RightButton);
        settle();
    };
    whenPopup([](QMenu* menu) {
        for (const char* name : {"m_check_copy", "m_display", "m_Pan", "m_redraw", "m_disALL", "m_disCheked",
                                 "m_setCENTER", "m_checkCloseDis", "m_disBackground", "m_staElement", "m_checkMove",
                                 "m_check_delnode", "m_clear_check"})
            EXPECT_TRUE(menuItem(menu, name)->isEnabled()) << name;
    });
    click(9000, 9000, Qt::RightButton);
    settle();

    test::desktop().expectMsgBox(vbOK, QStringLiteral("请选择模型元素可视化内容！"));
    // The tree selection alone isn't enough for this menu: with the machine selected but
    // pick_DrawID at 0 the command asks for an element. Only a pick on the canvas lets it start
    // editing.
    Model_base::sel_TreeNode = Model_base::get_treeIndex(*m);
    Model_drawings::pick_DrawID = 0;
    run("m_display");
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    click(3360, 3360);  // picks the icon
    run("m_display");
    EXPECT_EQ(Model_base::graphic_EditID, 1);
    EXPECT_EQ(Model_base::cur_EditNode, m);
    frmMDI::exit_displayMode();

    run("m_Pan");
    EXPECT_EQ(edit_ToolState[Pan], 1);
    frmMDI::button2_resumeAll();

    clickButton(window->Toolbar3, "鸟瞰图");
    for (const char* guarded : {"m_redraw", "m_disALL", "m_checkMove"}) {
        // Each guarded command is run through run_MenuItem without opening the popup, and each
        // must answer with its own message box.
        test::desktop().expectMsgBox(vbOK, QStringLiteral("请先退出鸟瞰图模式！"));
        const auto& items = R_Layout::edit_MenuItems();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const R_Layout::LayoutMenuItem& i) { return QLatin1String(i.name) == QLatin1String(guarded); });
        // Checked before the iterator is used, so an entry renamed in the menu table fails here
        // instead of reading past its end.
        ASSERT_NE(it, items.end());
        R_Layout::run_MenuItem(*it, it->command);
    }
    // "退出选择" leaves the bird view with the view reset.
    clickButton(window->Toolbar3, "画面放大");  // nothing in the bird view
    // Moves the view sideways first, so that the scroll value and canvas position of 0 below show
    // a real reset.
    window->layout()->HScroll1->setValue(40);
    // The exit command is taken as the last entry of the menu table; an entry appended after it
    // would change what this runs.
    R_Layout::run_MenuItem(R_Layout::edit_MenuItems().back(), R_Layout::edit_MenuItems().back().command);
    EXPECT_EQ(R_Layout::bird_ViewID, 0);
    EXPECT_EQ(R_Layout::zoom_X, 1.0);
    EXPECT_EQ(R_Layout::HScroll1_Value, 0);
    EXPECT_EQ(R_Layout::canvas_Left, 0.0);
}

TEST_F(Bars, LeavingTheSelectionShowsTheViewButtonsReleasedButKeepsTheirModes)
{
    palette("机器");
    click(3000, 3000);
    clickButton(window->Toolbar3, "组移动");
    ASSERT_EQ(edit_ToolState[GroupMove], 1);
    // Gives the clear-selection command a check mark to remove, which the last line looks for.
    Model_base::model_tree().setChecked(Model_base::get_treeIndex(*node(QStringLiteral("MM_Model_Machine1"))), true);
    const auto& items = R_Layout::edit_MenuItems();
    R_Layout::run_MenuItem(items.back(), items.back().command);  // "退出选择"
    settle();
    EXPECT_FALSE(button(window->Toolbar3, "组移动")->isChecked());
    EXPECT_EQ(edit_ToolState[GroupMove], 0);  // the clear-selection command released the edit modes
    EXPECT_FALSE(Model_base::model_tree().checked(Model_base::get_treeIndex(*node(QStringLiteral("MM_Model_Machine1")))));
}

TEST_F(Bars, TheGraphicMenuRunsTheEditBarsCommands)
{
    palette("机器");
    click(3000, 3000);
    editGraphics(node(QStringLiteral("MM_Model_Machine1")));
    // The same right click as in the data browsing test, but with a node under edit it brings up
    // the graphic menu with its own entries.
    auto run = [&](const char* name) {
        whenPopup([name](QMenu* menu) {
            QAction* a = menuItem(menu, name);
            ASSERT_NE(a, nullptr) << name;
            a->trigger();
        });
        click(9000, 9000, Qt::RightButton);
        settle();
    };
    run("m_graphic_moveItme");
    EXPECT_EQ(edit_ToolState[Move], 1);
    EXPECT_TRUE(button(window->Toolbar2, "移动")->isChecked());
    // Modes chosen from the menu exclude each other just as those chosen with the buttons do.
    run("m_graphic_moveNodeItem");
    EXPECT_EQ(edit_ToolState[GroupMove], 1);
    EXPECT_EQ(edit_ToolState[Move], 0);
    // Picking is the state without an edit mode: the entry releases group move and also empties
    // the selection.
    run("m_graphic_pickItem");
    EXPECT_EQ(edit_ToolState[GroupMove], 0);
    EXPECT_TRUE(Model_drawings::sel_Draw.empty());
    run("m_graphic_exit");
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    EXPECT_FALSE(window->Toolbar2->isVisible());
    EXPECT_EQ(ui::Module1::bar_ModeID, 2);
}

}  // namespace
