/*
 * Keeps the pressed and enabled state of three toolbars in g_bars and turns clicks on their keys
 * into drawing tools, edit modes, zooming and commands on the selected items. A button click
 * handler first toggles a check button, then tests cur_EditNode or the bird view, runs the command
 * and ends with sync_Windows. The active tool and mode live apart from the buttons, in
 * draw_ToolState, edit_ToolState and layout_ToolID, so code that changes one must keep the other
 * in step. Switching on a mode releases the other modes and, except for panning, the palette's
 * tools as well.
 */
#include "shell/Toolbars.h"

#include "drawing/Geometry.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "engine/run/RunControl.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutDialogs.h"
#include "shell/LayoutEdit.h"

#include <cmath>

namespace kova::frmMDI {

namespace {

using namespace R_Layout;
using Model_base::cur_EditNode;

// Declared ahead of their bodies because the initializer of g_bars already calls them.
ToolButton button(const char* key, const char* tip, bool check);
ToolBarState defaultBars();
ToolBarState g_bars = defaultBars();

constexpr double kZoomStep = 1.15;
constexpr int32_t kGreen = canvas::rgb(0, 255, 0);

ToolButton button(const char* key, const char* tip, bool check)
{
    // The captions are Chinese UTF-8 literals, so they go through fromUtf8; the click handlers
    // later compare keys as whole strings.
    ToolButton b;
    b.key = QString::fromUtf8(key);
    b.tip = QString::fromUtf8(tip);
    b.check = check;
    return b;
}

template <size_t N>
int indexOf(const std::array<ToolButton, N>& bar, const QString& key)
{
    // Slot 0 of a bar is an empty placeholder, so the search starts at 1 and 0 is free to mean "no
    // such key".
    for (size_t k = 1; k < N; ++k)
        if (bar[k].key == key)
            return int(k);
    return 0;
}

// A click on a check button toggles it, as the control does before its handler runs.
template <size_t N>
int clicked(std::array<ToolButton, N>& bar, const QString& key)
{
    // The handlers that follow see the button already in its new look. A command that refuses or
    // is cancelled must therefore put pressed back itself, as graphic_arcTransition does. The
    // index is returned for buttons without a check as well.
    const int k = indexOf(bar, key);
    if (k > 0 && bar[size_t(k)].check)
        bar[size_t(k)].pressed = !bar[size_t(k)].pressed;
    return k;
}

// The buttons that show an edit mode.
void showModeReleased(int flag)
{
    switch (flag) {
    case EditMode::Move: g_bars.edit[2].pressed = false; break;
    // Group move has a button on both the edit bar and the view bar, so both are released
    // together.
    case EditMode::GroupMove:
        g_bars.edit[3].pressed = false;
        g_bars.view[5].pressed = false;
        break;
    case EditMode::Arc: g_bars.edit[6].pressed = false; break;
    case EditMode::IconScale: g_bars.edit[5].pressed = false; break;
    case EditMode::Pan: g_bars.view[1].pressed = false; break;
    default: break;
    }
}

// The modes that exclude one another; button2_resume and button2_resumeAll walk this list, and a
// mode added here also needs its button in showModeReleased.
constexpr int kModes[] = {EditMode::Move, EditMode::GroupMove, EditMode::Arc, EditMode::IconScale, EditMode::Pan};

// An edit mode switched on that takes the tool away: the palette's tools go too, so none acts
// behind the mode, and the figure half entered is forgotten.
void modeOn(int flag)
{
    // The order matters to the callers: button2_resume skips this flag but sets paletteEnabled to
    // true, so a mode that locks the palette must set it to false after modeOn returns.
    edit_ToolState[size_t(flag)] = 1;
    button2_resume(flag);
    layout_ToolID = LayoutTool::None;
    button_resumeAll();
    clear_Figure();
}

void redraw()
{
    canvas::Canvas& c = Picture1();
    c.autoRedraw = true;
    c.cls();
    Model_drawings::redraw_Layout();
}

// Draws the selection marks over the layout; it has to come after a redraw, which clears the
// canvas and the marks with it. Pool entries that are gone give null and are passed over.
void showSelected()
{
    for (int i : Model_drawings::sel_Draw)
        if (const drawings* d = Model_drawings::item(i))
            d->dis_Selected();
}

// The node's first item of a kind and its name label erased (kept in the pool) so it is drawn
// anew; false when the node has none.
bool hideNodeItem(int kind)
{
    const model* node = cur_EditNode.get();
    if (!node)
        return false;
    int found = 0;
    switch (kind) {
    case DrawKind::Pipe: found = Model_continuos::find_pipeItem(*node); break;
    case DrawKind::Tank: found = Model_continuos::find_tankItem(*node); break;
    case DrawKind::Processor: found = Model_continuos::find_processorItem(*node); break;
    case DrawKind::Polyline: found = Model_continuos::find_lineItem(*node); break;
    case DrawKind::Pie: found = Model_continuos::find_pieItem(*node); break;
    case DrawKind::ChartFrame: found = Model_continuos::find_chartItem(*node); break;
    default: break;
    }
    // Item numbers start at 1, so 0 means the node has no such item, and then neither the name
    // label nor the canvas is touched.
    if (found == 0)
        return false;
    Picture1().autoRedraw = true;
    Model_drawings::draw_Visible[size_t(found)] = 0;
    Model_drawings::erase_Item(found, 0);
    if (const int label = Model_continuos::find_nameItem(*node); label > 0)
        Model_drawings::erase_Item(label, 0);
    redraw();
    return true;
}

// Prepares the canvas for the tool just chosen, mostly by taking away the node's old item so the
// new one replaces it. It dereferences cur_EditNode without a test, so the caller must have
// checked it. A tool without a case needs no preparation.
void paletteAction(int k)
{
    switch (k) {
    case DrawTool::Pipe:
        txt_Color = kGreen;
        hideNodeItem(DrawKind::Pipe);
        break;
    case DrawTool::Tank: hideNodeItem(DrawKind::Tank); break;
    case DrawTool::Processor: hideNodeItem(DrawKind::Processor); break;
    case DrawTool::DeviceIcon: {
        // The scroll position is stored before the icon library opens; which library depends on
        // whether the node is a part, and a window call that was not set is skipped.
        VScroll_value = float(VScroll1_Value);
        HScroll_value = float(HScroll1_Value);
        const LayoutWindowCalls& calls = layout_WindowCalls();
        const auto& open = cur_EditNode->type_ID == NodeKind::Part ? calls.cmd_PartIconLibrary : calls.cmd_IconLibrary;
        if (open)
            open();
        break;
    }
    case DrawTool::Shapes: set_TreeEditable(true); break;
    case DrawTool::ValueLabel:
        if (const int label = Model_continuos::find_labelItem(*cur_EditNode); label > 0)
            Model_drawings::erase_Item(label, 0);
        break;
    case DrawTool::Band:
        dis_LineWidth = 1;
        hideNodeItem(DrawKind::Polyline);
        break;
    case DrawTool::PieChart:
        dis_LineWidth = 1;
        hideNodeItem(DrawKind::Pie);
        break;
    case DrawTool::TimeSeries:
        dis_LineWidth = 1;
        hideNodeItem(DrawKind::ChartFrame);
        if (const auto& show = layout_WindowCalls().show_Timechart)
            show(false);
        // hideNodeItem redraws only when it found a chart frame; this call covers the node that
        // has none yet.
        redraw();
        break;
    default: break;
    }
}

// The canvas at the sheet's size times the zoom; the layout drawn again.
void applyZoom(double factor)
{
    // The new zoom is worked out in locals first, so a refusal leaves zoom_X, zoom_Y and the
    // canvas as they were. With zoom 1 and factor 1.15 the sheet is tested at 1.15 times its size.
    const double zx = zoom_X * factor;
    const double zy = zoom_Y * factor;
    const double px = Model_drawings::sheet_W * zx / canvas::Canvas::kTwipsPerPixel;
    const double py = Model_drawings::sheet_H * zy / canvas::Canvas::kTwipsPerPixel;
    // Only enlarging is tested against what the canvas can hold, since a smaller canvas than the
    // present one needs no new room.
    if (factor > 1.0 && !Model_drawings::canvas_Holds(px, py)) {
        run_View().panel5 = QStringLiteral("信息提示：画面已放大到最大倍数，不能再放大！\r\n");
        if (run_View().notify)
            run_View().notify();
        return;
    }
    canvas::Canvas& c = Picture1();
    c.autoRedraw = true;
    c.cls();
    zoom_X = zx;
    zoom_Y = zy;
    c.resize(Model_drawings::sheet_W * zoom_X, Model_drawings::sheet_H * zoom_Y);
    Model_drawings::redraw_Layout();
}

// The bars as a freshly loaded main window has them.
ToolBarState defaultBars()
{
    ToolBarState bars;
    // Positions carry meaning: a palette button's index is its DrawTool number and its slot in
    // draw_ToolState. Inserting or reordering a button here shifts the tools behind it.
    bars.palette = {ToolButton{},
                    button("绘制管道", "绘制管道", true),
                    button("绘制Tank", "绘制Tank", true),
                    button("绘制processor", "绘制processor", true),
                    button("绘制设备", "绘制设备图标", true),
                    button("绘制图形", "绘制图形", false),
                    button("绘制文本", "绘制文本", true),
                    button("绘制流速", "绘制流速或其他1维变量值", true),
                    button("绘制路径", "绘制路径", true),
                    button("绘制饼图", "绘制饼图", true),
                    button("时间序列", "时间序列", true)};
    // These four tools start disabled.
    for (int k : {DrawTool::Pipe, DrawTool::Tank, DrawTool::Processor, DrawTool::Band})
        bars.palette[size_t(k)].enabled = false;
    // Other functions address these buttons by number: 2 move, 3 group move, 5 icon scaling and 6
    // arc transition.
    bars.edit = {ToolButton{},
                 button("取消选取", "选取/取消选取", false),
                 button("移动", "移动图元", true),
                 button("组移动", "移动元素", true),
                 button("关闭显示", "关闭图元显示", false),
                 button("图标缩放", "图标缩放", true),
                 button("圆弧过渡", "圆弧过渡", true),
                 button("删除", "删除图元", false),
                 button("颜色", "设定绘图颜色", false),
                 button("字体", "绘图字体", false),
                 button("线型", "绘图设定", false),
                 button("显示控制", "显示控制", false),
                 button("退出", "退出", false)};
    // Here 1 is pan and 5 is group move, the numbers used by showModeReleased and
    // Toolbar3_ButtonClick.
    bars.view = {ToolButton{},
                 button("PAN", "画面平移", true),
                 button("鸟瞰图", "全局缩略图", false),
                 button("画面放大", "画面放大", false),
                 button("画面缩小", "画面缩小", false),
                 button("组移动", "移动元素", true),
                 button("重置显示", "重置显示", false)};
    return bars;
}

}  // namespace

// Hands out the live state, not a copy: what a caller changes through the reference is what the
// handlers here work on.
ToolBarState& tool_Bars()
{
    return g_bars;
}

// The order must follow the shape tools counted from LayoutTool::Rectangle, because
// Toolbar1_ButtonMenuClick adds the index to it: "绘制椭圆" at index 2 gives Rectangle + 2.
const std::array<QString, 6>& shape_MenuKeys()
{
    static const std::array<QString, 6> keys = {QStringLiteral("绘制矩形"), QStringLiteral("绘制圆形"),
                                                QStringLiteral("绘制椭圆"), QStringLiteral("绘制方圆"),
                                                QStringLiteral("绘制圆柱"), QStringLiteral("绘制立方体")};
    return keys;
}

// Each entry pairs the caption with the key that Toolbar2_ButtonMenuClick compares, so a key
// changed here must be changed there too.
const std::array<MenuEntry, 6>& display_MenuEntries()
{
    static const std::array<MenuEntry, 6> entries = {
        MenuEntry{QStringLiteral("显示所有节点"), QStringLiteral("ALL_Dis")},
        MenuEntry{QStringLiteral("仅显示当前节点"), QStringLiteral("Checked_Only")},
        MenuEntry{QStringLiteral("关闭当前节点"), QStringLiteral("Checked_Close")},
        MenuEntry{QStringLiteral("定位当前选中"), QStringLiteral("set_Center")},
        MenuEntry{QStringLiteral("打开/关闭背景"), QStringLiteral("onoff_backGround")},
        MenuEntry{QStringLiteral("刷新显示"), QStringLiteral("redraw_all")},
    };
    return entries;
}

// ---- releasing ----

void button_resume(int k)
{
    // Releases the palette tools that are on, except k. Slots count from 1, so k = 0 spares none,
    // which is how button_resumeAll uses it.
    for (int i = 1; i <= kToolSlots; ++i)
        if (i != k && draw_ToolState[size_t(i)] == 1) {
            // draw_ToolState may have more slots than the palette has buttons; a slot beyond the
            // bar is cleared without touching a button.
            if (i < int(g_bars.palette.size()))
                g_bars.palette[size_t(i)].pressed = false;
            draw_ToolState[size_t(i)] = 0;
        }
}

void button_resumeAll()
{
    button_resume(0);
}

// Switches off the edit modes other than k and unlocks the palette, even when no mode was on.
// Commands that want no mode left pass 0.
void button2_resume(int k)
{
    g_bars.paletteEnabled = true;
    for (int flag : kModes)
        if (flag != k && edit_ToolState[size_t(flag)] == 1) {
            showModeReleased(flag);
            edit_ToolState[size_t(flag)] = 0;
        }
}

// Unlike button2_resume, this leaves paletteEnabled as it is.
void button2_resumeAll()
{
    for (int flag : kModes)
        if (edit_ToolState[size_t(flag)] == 1) {
            showModeReleased(flag);
            edit_ToolState[size_t(flag)] = 0;
        }
}

// Changes only the look of the view bar; the modes in edit_ToolState stay as they are.
void button3_resumeAll()
{
    for (size_t k = 1; k < g_bars.view.size(); ++k)
        g_bars.view[k].pressed = false;
}

// ---- the palette bar ----

void Toolbar1_ButtonClick(const QString& key)
{
    const int k = clicked(g_bars.palette, key);
    if (k == 0 || !cur_EditNode) {
        sync_Windows();
        return;
    }
    // Points entered for the previous tool must not carry over into the next one, whether this
    // click switches a tool on or off.
    clear_Figure();
    if (draw_ToolState[size_t(k)] == 1) {
        draw_ToolState[size_t(k)] = 0;
        sync_Windows();
        return;
    }
    // Set before button_resume(k), which spares k. With tool 2 active and 1 clicked, slot 1
    // becomes 1, then slot 2 returns to 0 and its button is released.
    draw_ToolState[size_t(k)] = 1;
    button_resume(k);
    layout_ToolID = LayoutTool::Palette;
    paletteAction(k);
    sync_Windows();
}

void Toolbar1_ButtonMenuClick(const QString& key)
{
    if (!cur_EditNode)
        return;
    const auto& keys = shape_MenuKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) {
            // The index in shape_MenuKeys is the offset from the rectangle tool, so the first key
            // gives Rectangle itself.
            layout_ToolID = LayoutTool::Rectangle + int(i);
            clear_Figure();
        }
    sync_Windows();
}

// ---- the edit bar ----

void graphic_pickItem()
{
    // Drops the selection along with any edit mode; the redraw is what removes the selection marks
    // from the canvas.
    button2_resume(0);
    layout_ToolID = LayoutTool::None;
    Model_drawings::pick_DrawID = 0;
    Model_drawings::sel_Draw.clear();
    redraw();
}

void graphic_moveItem()
{
    // A second click ends the mode. The button itself was already released by clicked(), so only
    // the state and the palette lock are undone here.
    if (edit_ToolState[EditMode::Move] == 1) {
        edit_ToolState[EditMode::Move] = 0;
        g_bars.paletteEnabled = true;
        return;
    }
    modeOn(EditMode::Move);
    // Must follow modeOn, which unlocks the palette on its way through button2_resume.
    g_bars.paletteEnabled = false;
}

void graphic_moveNodeItem()
{
    if (edit_ToolState[EditMode::GroupMove] == 1) {
        edit_ToolState[EditMode::GroupMove] = 0;
        g_bars.paletteEnabled = true;
        return;
    }
    modeOn(EditMode::GroupMove);
    g_bars.paletteEnabled = false;
}

void graphic_scaleItem()
{
    layout_ToolID = LayoutTool::None;
    if (edit_ToolState[EditMode::IconScale] == 1) {
        g_bars.paletteEnabled = true;
        edit_ToolState[EditMode::IconScale] = 0;
        return;
    }
    modeOn(EditMode::IconScale);
    g_bars.paletteEnabled = false;
}

void graphic_closeItem()
{
    layout_ToolID = LayoutTool::None;
    // Hides the selected items without erasing them from the pool; numbers outside 1 to kPoolSize
    // are skipped because they would index past draw_Visible.
    for (int i : Model_drawings::sel_Draw)
        if (i >= 1 && i <= Model_drawings::kPoolSize)
            Model_drawings::draw_Visible[size_t(i)] = 0;
    Model_drawings::pick_DrawID = 0;
    Model_drawings::sel_Draw.clear();
    redraw();
}

void graphic_delItem()
{
    button2_resume(0);
    // Works on a copy, so the loop holds even if erasing an item alters sel_Draw. The flag is 1
    // here, where hideNodeItem passes 0 to keep the item in the pool.
    const std::vector<int> selected = Model_drawings::sel_Draw;
    for (int i : selected)
        Model_drawings::erase_Item(i, 1);
    Model_drawings::pick_DrawID = 0;
    Model_drawings::sel_Draw.clear();
    redraw();
}

void graphic_setColor()
{
    button2_resume(0);
    color_form::set_Color();
}

void graphic_setFont()
{
    button2_resume(0);
    font_form::set_Font();
}

void graphic_setLine()
{
    // An edit mode is ended before the settings window comes up, as for the colour and font
    // commands.
    button2_resume(0);
    if (const auto& show = layout_WindowCalls().show_Settings)
        show(false);
}

void graphic_disAll()
{
    layout_ToolID = LayoutTool::None;
    Model_base::open_nodeDis(Model_base::model_Root);
    Model_drawings::redraw_Layout();
    showSelected();
}

void graphic_disCheckedOnly()
{
    Picture1().cls();
    layout_ToolID = LayoutTool::None;
    dis_currentOnly();
    if (cur_EditNode)
        Model_drawings::keep_NodeItems(*cur_EditNode);
    showSelected();
}

void graphic_disCheckedClose()
{
    layout_ToolID = LayoutTool::None;
    close_currentOnly();
    if (cur_EditNode)
        Model_drawings::drop_NodeItems(*cur_EditNode);
    showSelected();
}

void graphic_redrawAll()
{
    layout_ToolID = LayoutTool::None;
    redraw();
    showSelected();
}

// Runs in two clicks. The first, with a polyline picked, starts the mode and asks for a vertex;
// the second asks whether to keep the rounding. Yes applies it, No drops it, and both end the
// mode, while Cancel leaves it running. If the picked item is no polyline, neither step happens.
void graphic_arcTransition()
{
    const drawings* d = Model_drawings::pick_DrawID > 0 ? Model_drawings::item(Model_drawings::pick_DrawID) : nullptr;
    if (!d || d->typeID != DrawKind::Polyline) {
        // The button shows the mode as it stays.
        g_bars.edit[6].pressed = edit_ToolState[EditMode::Arc] == 1;
        desktop().msgBox(QStringLiteral("请选择Path图元！"));
        return;
    }
    if (edit_ToolState[EditMode::Arc] == 0) {
        run_View().panel5 = QStringLiteral("信息提示：请选择Path路径顶点\r\n");
        if (run_View().notify)
            run_View().notify();
        desktop().beep();
        // Zero marks that no arc has been set yet; the second click rounds the corner only for a
        // radius above zero.
        VertexArc_radius = 0.0f;
        modeOn(EditMode::Arc);
        g_bars.edit[6].pressed = true;
        g_bars.paletteEnabled = false;
        return;
    }
    const int answer = desktop().msgBox(QStringLiteral(" 是否保存该圆弧过渡对路径的修改 ？"), vbYesNoCancel,
                                        QStringLiteral("请确认"));
    if (answer == vbCancel) {
        // The click has already released the button, so it is pressed again to match the mode that
        // continues.
        g_bars.edit[6].pressed = true;
        return;
    }
    if (answer == vbYes && VertexArc_radius > 0.0f)
        Model_drawings::round_PathCorner({VertexArc_CX, VertexArc_CY}, VertexArc_radius, VertexArc_arc_q1,
                                         VertexArc_arc_q3);
    // Reached for both Yes and No, so the layout is drawn from the path as it now stands.
    Model_drawings::redraw_Layout();
    g_bars.paletteEnabled = true;
    edit_ToolState[EditMode::Arc] = 0;
    g_bars.edit[6].pressed = false;
}

void graphic_exit()
{
    const LayoutWindowCalls& calls = layout_WindowCalls();
    if (calls.hide_IconLibraries)
        calls.hide_IconLibraries();
    // The scroll position is stored before the display mode is left, as it is when an icon library
    // opens.
    VScroll_value = float(VScroll1_Value);
    HScroll_value = float(HScroll1_Value);
    exit_displayMode();
    if (calls.cmd_ReportBar)
        calls.cmd_ReportBar();
}

void Toolbar2_ButtonClick(const QString& key)
{
    clicked(g_bars.edit, key);
    if (!cur_EditNode) {
        sync_Windows();
        return;
    }
    // "显示控制" is absent from the table on purpose of its menu: a click on the button runs no
    // command, and its entries arrive through Toolbar2_ButtonMenuClick.
    static const std::pair<const char*, void (*)()> kCommands[] = {
        {"取消选取", graphic_pickItem}, {"移动", graphic_moveItem},        {"组移动", graphic_moveNodeItem},
        {"关闭显示", graphic_closeItem}, {"图标缩放", graphic_scaleItem}, {"圆弧过渡", graphic_arcTransition},
        {"删除", graphic_delItem},       {"颜色", graphic_setColor},      {"字体", graphic_setFont},
        {"线型", graphic_setLine},       {"退出", graphic_exit},
    };
    for (const auto& [name, command] : kCommands)
        if (key == QString::fromUtf8(name)) {
            command();
            break;
        }
    sync_Windows();
}

void Toolbar2_ButtonMenuClick(const QString& key)
{
    if (!cur_EditNode)
        return;
    if (key == QLatin1String("ALL_Dis"))
        graphic_disAll();
    else if (key == QLatin1String("Checked_Only"))
        graphic_disCheckedOnly();
    else if (key == QLatin1String("Checked_Close"))
        graphic_disCheckedClose();
    else if (key == QLatin1String("set_Center"))
        R_Layout::set_Center();
    else if (key == QLatin1String("onoff_backGround"))
        R_Layout::switch_Background();
    else if (key == QLatin1String("redraw_all"))
        graphic_redrawAll();
    sync_Windows();
}

// ---- the view bar ----

void zoom_In()
{
    applyZoom(kZoomStep);
}

void zoom_Out()
{
    // The reciprocal of the zoom-in factor, so one step in and one step out cancel: 1 to 1.15 and
    // back to 1, apart from rounding.
    applyZoom(1.0 / kZoomStep);
}

void Toolbar3_ButtonClick(const QString& key)
{
    clicked(g_bars.view, key);
    // Read before the branches, since the bird view button sets bird_ViewID itself. While it is
    // on, zooming, pan and group move are blocked, but the bird view and reset buttons still work.
    // No node needs to be selected for this bar.
    const bool bird = bird_ViewID == 1;
    if (key == QStringLiteral("画面放大") && !bird) {
        zoom_In();
    } else if (key == QStringLiteral("画面缩小") && !bird) {
        zoom_Out();
    } else if (key == QStringLiteral("鸟瞰图")) {
        bird_ViewID = 1;
        R_Layout::bird_View();
    } else if (key == QStringLiteral("重置显示")) {
        R_Layout::reset_DisScreen();
    } else if (key == QStringLiteral("组移动") && !bird) {
        g_bars.view[1].pressed = false;
        if (edit_ToolState[EditMode::GroupMove] == 1)
            edit_ToolState[EditMode::GroupMove] = 0;
        else
            modeOn(EditMode::GroupMove);
    } else if (key == QLatin1String("PAN") && !bird) {
        g_bars.view[5].pressed = false;
        if (edit_ToolState[EditMode::Pan] == 1) {
            edit_ToolState[EditMode::Pan] = 0;
        } else {
            // Pan leaves a chosen tool in place: it acts again once pan is off.
            edit_ToolState[EditMode::Pan] = 1;
            // The pan flag is already set and is spared; the other modes end. modeOn is not used
            // because it would also release the palette's tool and forget the figure.
            button2_resume(EditMode::Pan);
        }
    } else if (bird && indexOf(g_bars.view, key) > 0 && g_bars.view[size_t(indexOf(g_bars.view, key))].check) {
        // In the bird view the check buttons do nothing: they show as they were.
        const size_t k = size_t(indexOf(g_bars.view, key));
        // Reverses the toggle that clicked() made at the top of this handler.
        g_bars.view[k].pressed = !g_bars.view[k].pressed;
    }
    sync_Windows();
}

void reset_Toolbars()
{
    // Replaces the buttons only; draw_ToolState, edit_ToolState and layout_ToolID keep their
    // values.
    g_bars = defaultBars();
}

}  // namespace kova::frmMDI
