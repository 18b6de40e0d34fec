/*
 * Turns presses, moves and releases of the mouse on the layout canvas into edit steps. A press may
 * open a menu, then picks the item under it and runs through the branches of the active tool or
 * mode, where a true result stops the rest. A move draws previews and follows drags; a release
 * closes selection rectangles, pipes, bands and panning. The handlers share one EditForm of
 * anchors and press counts, while global tool states choose the branch. Helpers create items, size
 * labels and close a finished figure, converting between canvas units of the pointer and layout
 * units of the items.
 */
#include "shell/LayoutEdit.h"

#include "drawing/DrawItem.h"
#include "drawing/Handles.h"
#include "drawing/HitTest.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "drawing/Selection.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutBranches.h"
#include "shell/Toolbars.h"

#include <cmath>

namespace kova {

namespace {
LayoutWindowCalls g_calls;
}

LayoutWindowCalls& layout_WindowCalls()
{
    return g_calls;
}

void sync_Windows()
{
    // An empty std::function throws when called, so the state can be changed before a window has
    // connected itself.
    if (g_calls.sync)
        g_calls.sync();
}

namespace R_Layout {

float text_PosX = 0.0f;
float text_PosY = 0.0f;
QString txt_String;
int icon_Pending = 0;

namespace {

// Lives across events: a press sets anchors here that later moves and releases read.
EditForm g_form;

constexpr int32_t kLabelColour = canvas::rgb(128, 0, 0);

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

float worldX(float x)
{
    // Canvas to layout units: at zoom 2 the canvas x 300 is layout x 150.
    return float(x / zoom_X);
}
float worldY(float y)
{
    return float(y / zoom_Y);
}

// The right button's menu of the mode; the press goes on once it closed.
void rightMenu(int button)
{
    if (button != MouseButton::Right)
        return;
    // Mode 1 opens its menu just while no shape tool is chosen, so a right press during a shape
    // reaches the shape's own branch without a menu.
    if (Model_base::graphic_EditID == 0)
        call(g_calls.popup_Edit);
    else if (Model_base::graphic_EditID == 1 && layout_ToolID == LayoutTool::None)
        call(g_calls.popup_Graphic);
}

// The item under the press becomes the picked one, with its vertex or side handle; in data
// browsing the model tree follows it.
void pickAt(float x, float y)
{
    int hit = 0;
    Model_drawings::hit_Test(worldX(x), worldY(y), pick_Radius, pick_Radius, hit);
    // A miss leaves the previous pick in place; a press on empty canvas does not deselect it.
    if (hit <= 0)
        return;
    Model_drawings::pick_DrawID = hit;
    const int kind = Model_drawings::item(hit)->typeID;
    // The handle number of the other family is not reset here. That is why handleDrags tests the
    // item's kind together with the number.
    if (kind == DrawKind::Polyline)
        Model_drawings::pick_lineVertex(worldX(x), worldY(y), pick_Radius, path_VertexID);
    if (handle_Kind(kind))
        Model_drawings::pick_boxCorner(worldX(x), worldY(y), pick_Radius, g_form.box_HandleID);
    // The press handler has just started a selection rectangle for this press; hitting an item
    // cancels it, so pickAt has to run after that start.
    g_form.selRect_On = 0;
    if (Model_base::graphic_EditID == 0)
        Model_drawings::mark_ItemInTree(hit);
}

bool pickedKind(int kind)
{
    const drawings* d = picked();
    return d && d->typeID == kind;
}

// The press branches in their fixed order; the first that ends the handler stops the rest.
void pressBranches(int button, int shift, float x, float y)
{
    const EditForm& f = g_form;
    const bool left = button == MouseButton::Left;
    // The mask must equal Ctrl exactly: Ctrl with Shift (3) does not count.
    const bool ctrl = shift == KeyMask::Ctrl;
    auto drawTool = [](int k) { return draw_ToolState[size_t(k)] == 1; };
    auto editMode = [](int k) { return edit_ToolState[size_t(k)] == 1; };
    // A branch that returns false lets the later ones run in the same press. They read the tool
    // states again, so a tool switched off by an earlier branch is seen as off.
    if (drawTool(DrawTool::Pipe) && pipe_Press(button, x, y))
        return;
    if (drawTool(DrawTool::Tank) && corner_Press(DrawTool::Tank, button, x, y))
        return;
    if (drawTool(DrawTool::Processor) && corner_Press(DrawTool::Processor, button, x, y))
        return;
    if (icon_Armed() && icon_Press(x, y))
        return;
    for (int tool : {LayoutTool::Rectangle, LayoutTool::RoundRect, LayoutTool::Cylinder, LayoutTool::Cube})
        if (layout_ToolID == tool && shape_Press(button, x, y))
            return;
    if (drawTool(DrawTool::Text) && text_Press(x, y))
        return;
    if (drawTool(DrawTool::ValueLabel) && label_Press(x, y))
        return;
    if (drawTool(DrawTool::Band) && band_Press(button, shift, x, y))
        return;
    // A dragged vertex is fixed by a Ctrl press outside arc mode. In arc mode the next branch
    // takes the moved vertex instead, with or without Ctrl.
    if (!editMode(EditMode::Arc) && left && ctrl && f.vertex_Moved == 1 && pickedKind(DrawKind::Polyline)
        && commit_VertexDrag())
        return;
    if (editMode(EditMode::Arc) && left && f.vertex_Moved == 1 && pickedKind(DrawKind::Polyline) && commit_ArcPreview())
        return;
    if (left && ctrl && f.handle_Moved == 1 && picked() && handle_Kind(picked()->typeID) && commit_HandleDrag())
        return;
    for (int tool : {LayoutTool::Circle, LayoutTool::Ellipse})
        if (layout_ToolID == tool && shape_Press(button, x, y))
            return;
    if (drawTool(DrawTool::PieChart) && corner_Press(DrawTool::PieChart, button, x, y))
        return;
    if (drawTool(DrawTool::TimeSeries) && corner_Press(DrawTool::TimeSeries, button, x, y))
        return;
    if (editMode(EditMode::Move) && move_Press(button, x, y))
        return;
    if (editMode(EditMode::GroupMove) && group_Press(button, x, y))
        return;
    if (editMode(EditMode::IconScale) && scale_Press(button, x, y))
        return;
    if (Model_base::place_ModeID >= 1)
        place_Press(button, x, y);
}

// The tool previews, keyed like the press branches; false when one ends the move handler.
bool toolPreviews(int shift, float x, float y)
{
    auto drawTool = [](int k) { return draw_ToolState[size_t(k)] == 1; };
    // These corner, pipe, icon and text previews let the handler go on; a shape or band preview
    // can end it by returning false, which also skips the drags and the two-press modes.
    if (drawTool(DrawTool::Pipe))
        pipe_Preview(x, y);
    if (drawTool(DrawTool::Tank))
        corner_Preview(DrawTool::Tank, x, y);
    if (drawTool(DrawTool::Processor))
        corner_Preview(DrawTool::Processor, x, y);
    if (icon_Armed())
        icon_Preview(x, y);
    if (drawTool(DrawTool::Text))
        text_Preview(x, y);
    if (drawTool(DrawTool::ValueLabel))
        label_Preview(x, y);
    for (int tool : {LayoutTool::Rectangle, LayoutTool::RoundRect, LayoutTool::Cylinder, LayoutTool::Cube})
        if (layout_ToolID == tool && !shape_Preview(x, y))
            return false;
    if (drawTool(DrawTool::Band) && !band_Preview(shift, x, y))
        return false;
    for (int tool : {LayoutTool::Circle, LayoutTool::Ellipse})
        if (layout_ToolID == tool && !shape_Preview(x, y))
            return false;
    if (drawTool(DrawTool::PieChart))
        corner_Preview(DrawTool::PieChart, x, y);
    if (drawTool(DrawTool::TimeSeries))
        corner_Preview(DrawTool::TimeSeries, x, y);
    return true;
}

// The drags of a picked vertex or side handle with Ctrl (and the arc's centre with Shift).
void handleDrags(int shift, float x, float y)
{
    const drawings* d = picked();
    if (!d)
        return;
    const bool arc = edit_ToolState[EditMode::Arc] == 1;
    // In arc mode Ctrl drags the corner and Shift the radius; outside it Ctrl moves the vertex
    // itself and Shift does nothing. A vertex number of 0 means none was picked.
    if (shift == KeyMask::Ctrl && path_VertexID > 0 && d->typeID == DrawKind::Polyline) {
        if (arc)
            arc_CornerDrag(x, y);
        else
            vertex_Drag(x, y);
    }
    if (shift == KeyMask::Shift && path_VertexID > 0 && d->typeID == DrawKind::Polyline && arc)
        arc_RadiusDrag(x, y);
    if (shift == KeyMask::Ctrl && g_form.box_HandleID > 0 && handle_Kind(d->typeID))
        handle_Drag(x, y);
}

// The two-press modes following the pointer; each ends the handler when it is not following.
void modeFollows(int button, float x, float y)
{
    // Panning without a press yet ends the move here, so no other mode follows the pointer.
    if (edit_ToolState[EditMode::Pan] == 1) {
        if (g_form.pan_Clicks == 0)
            return;
        pan_Follow(button, x, y);
    }
    if (edit_ToolState[EditMode::Move] == 1 && !move_Follow(x, y))
        return;
    if (edit_ToolState[EditMode::GroupMove] == 1 && !group_Follow(x, y))
        return;
    if (edit_ToolState[EditMode::IconScale] == 1 && !scale_Follow(x, y))
        return;
    place_Follow(x, y);
}

}  // namespace

EditForm& edit_Form()
{
    return g_form;
}

// ---- shared helpers ----

canvas::Canvas& canvas()
{
    return Picture1();
}

void transient()
{
    // Drawing now goes to the passing layer, and clearing it removes the marks of the previous
    // move. A preview calls this first and then draws its whole figure again.
    canvas::Canvas& c = Picture1();
    c.autoRedraw = false;
    c.cls();
}

void persistent()
{
    // What is drawn from here on belongs to the kept image and outlasts the next preview.
    Picture1().autoRedraw = true;
}

void prompt(const QString& text, float x, float y)
{
    canvas::Canvas& c = Picture1();
    // The text stands 200 canvas units above the pointer, in whatever font and colour the canvas
    // has at the moment.
    c.currentX = x;
    c.currentY = y - 200.0f;
    c.print(text);
}

model* edited()
{
    // A borrowed pointer, null when no node is being edited; callers test it before use.
    return Model_base::cur_EditNode.get();
}

void snap_Point(float x, float y, float& sx, float& sy)
{
    const float dx = std::fabs(x - g_form.last_X);
    const float dy = std::fabs(y - g_form.last_Y);
    // Keeps a segment horizontal or vertical, along the larger distance. From (100,100) a pointer
    // at (400,180) gives 300 against 80, so the point is (400,100). Equal distances give a
    // horizontal segment.
    if (dx >= dy) {
        sx = x;
        sy = g_form.last_Y;
    } else {
        sx = g_form.last_X;
        sy = y;
    }
}

bool vertex_Room()
{
    if (draw_VertexCount < drawings::kMaxPoints)
        return true;
    desktop().msgBox(QStringLiteral("图元顶点数量已达上限（500个），不能再添加顶点，请按鼠标右键结束绘制！"));
    return false;
}

void add_Vertex(float x, float y)
{
    // Vertices count from 1 and slot 0 stays unused. There is no check of room here, so a figure
    // with an open number of vertices asks vertex_Room first. The new point also becomes the
    // anchor that snap_Point and the previews measure from.
    ++draw_VertexCount;
    draw_Vertices[size_t(draw_VertexCount)] = Point{x, y};
    g_form.last_X = x;
    g_form.last_Y = y;
}

void clear_Figure()
{
    // The stored points stay in the array; a count of 0 makes them meaningless and the next vertex
    // overwrites slot 1.
    draw_VertexCount = 0;
    g_form.rubber_On = 0;
    g_form.band_On = 0;
}

void drop_PendingIcon()
{
    // The flag tells a reserved slot from one an item already owns. Without this test, giving up
    // the tool would free the picture of a placed icon.
    if (icon_Pending == 0)
        return;
    icon_Pending = 0;
    if (cur_ImageID > 0)
        Model_drawings::free_ImageSlot(cur_ImageID);
}

void end_PaletteElement()
{
    shape_KindID = 0;
    // The empty name stands for the arrow.
    if (g_calls.palette_Pointer)
        g_calls.palette_Pointer(QString());
    frmMDI::exit_displayMode();
}

void complete_Figure(int tool)
{
    // The tool state and the palette button are two records of the same thing and are switched off
    // together. The sync comes last so that the windows show the finished state.
    draw_ToolState[size_t(tool)] = 0;
    clear_Figure();
    if (shape_KindID > 0)
        end_PaletteElement();
    frmMDI::tool_Bars().palette[size_t(tool)].pressed = false;
    sync_Windows();
}

int new_NodeItem(model& node, int kind)
{
    // Both limits are tested before anything changes, the node's list first, so a full node takes
    // no index from the pool and a refusal leaves nothing to undo.
    if (node.num_Dis >= model::kMaxDisplayItems) {
        desktop().msgBox(QStringLiteral("该节点的图元数量已达上限（50个），不能再添加图元，请核查！"));
        return 0;
    }
    const int index = Model_drawings::new_DrawIndex();
    if (index < 1) {
        desktop().msgBox(QStringLiteral("绘图元素索引地址用完，请检查！"));
        return 0;
    }
    drawings& d = Model_drawings::make_Item(index);
    d.typeID = kind;
    // Positions in the node's list count from 1: a node with 3 items gets the new one at position
    // 4, so the count is raised before the entry is written.
    node.num_Dis += 1;
    node.set_displayItem(index, node.num_Dis);
    return index;
}

bool new_LabelledItem(model& node, int kind, int& label, int& item)
{
    // The main item is tried just when the label was made, so one refusal shows one message.
    label = new_NodeItem(node, DrawKind::Text);
    item = label > 0 ? new_NodeItem(node, kind) : 0;
    if (item > 0)
        return true;
    // Nothing half made stays: the label goes back to the pool and off the node.
    if (label > 0)
        Model_drawings::erase_Item(label, 1);
    label = item = 0;
    return false;
}

QString label_Text(const model& node)
{
    const model* parent = node.parent;
    // A part node takes its parent's name if its element exists and has the labour unit role;
    // otherwise the tests below go on.
    if (parent && node.type_ID == NodeKind::Part && node.ele_ID > 0)
        if (const Part* p = Model_base::part_At(node.ele_ID); p && p->used_ID == PartRole::LaborUnit)
            return parent->name;
    if (parent && node.type_ID == NodeKind::Buffer) {
        // A buffer named B1 inside a conveyor named C1 is therefore labelled C1. Under another
        // kind of parent it keeps its own name.
        const QString& kind = parent->initial_ValueS;
        if (kind == QLatin1String("Path") || kind == QLatin1String("Conveyor") || kind == QLatin1String("Track"))
            return parent->name;
    }
    return node.name;
}

double label_Width(const QString& text)
{
    canvas::Canvas& c = Picture1();
    // Measuring needs the label font on the canvas; the former font is put back so that the
    // caller's drawing is not affected. The result is in canvas units.
    const QString name = c.fontName;
    const double size = c.fontSize;
    const bool bold = c.fontBold;
    Model_drawings::set_CanvasFont(c, QStringLiteral("微软雅黑"), 9, QStringLiteral("False"));
    const double w = c.textWidth(text);
    c.fontName = name;
    c.fontSize = size;
    c.fontBold = bold;
    return w;
}

void set_NameLabel(int label, const QString& text)
{
    drawings* d = Model_drawings::item(label);
    if (!d)
        return;
    // Kind and position are left alone; place_NameLabel sets the position afterwards.
    d->str = text;
    d->Font_Name = QStringLiteral("微软雅黑");
    d->Font_Size = 9;
    d->Font_Bold = QStringLiteral("False");
    d->color = kLabelColour;
    canvas::Canvas& c = Picture1();
    const QString name = c.fontName;
    const double size = c.fontSize;
    const bool bold = c.fontBold;
    Model_drawings::set_CanvasFont(c, d->Font_Name, d->Font_Size, d->Font_Bold);
    // The size includes the pick radius as a margin and is rounded to whole numbers. It must be
    // measured after the font is set.
    d->icon_height = vb::roundToInt32(c.textHeight(text) + pick_Radius);
    d->icon_width = vb::roundToInt32(c.textWidth(text) + pick_Radius);
    c.fontName = name;
    c.fontSize = size;
    c.fontBold = bold;
    Model_drawings::draw_Visible[size_t(label)] = 1;
}

void fill_TextItem(int index)
{
    drawings* d = Model_drawings::item(index);
    if (!d)
        return;
    canvas::Canvas& c = Picture1();
    // The font is set before measuring and stays on the canvas afterwards, unlike in
    // set_NameLabel.
    Model_drawings::set_CanvasFont(c, txt_FontName, txt_FontSize, txt_FontBold);
    d->current_X = text_PosX;
    d->current_Y = text_PosY;
    d->str = txt_String;
    d->color = txt_Color;
    d->Font_Name = txt_FontName;
    d->Font_Size = txt_FontSize;
    d->Font_Bold = txt_FontBold;
    d->icon_height = vb::roundToInt32(c.textHeight(txt_String) + pick_Radius);
    d->icon_width = vb::roundToInt32(c.textWidth(txt_String) + pick_Radius);
    Model_drawings::draw_Visible[size_t(index)] = 1;
}

void place_NameLabel(int label, const QString& text, float x, float y)
{
    drawings* d = Model_drawings::item(label);
    if (!d)
        return;
    // The point is in layout units. Text, size and position must be in the item before it is
    // drawn.
    set_NameLabel(label, text);
    d->current_X = x;
    d->current_Y = y;
    Model_drawings::redraw_Item(label, 0);
}

bool handle_Kind(int typeID)
{
    // The kinds picked by a side or corner handle. A polyline is missing on purpose: pickAt looks
    // for a vertex of it instead.
    switch (typeID) {
    case DrawKind::Rectangle:
    case DrawKind::Circle:
    case DrawKind::Tank:
    case DrawKind::Processor:
    case DrawKind::Ellipse:
    case DrawKind::RoundRect:
    case DrawKind::Cylinder:
    case DrawKind::Cube: return true;
    default: return false;
    }
}

const drawings* picked()
{
    // Looked up again at each call, so no pointer to an item is held between events.
    return Model_drawings::pick_DrawID > 0 ? Model_drawings::item(Model_drawings::pick_DrawID) : nullptr;
}

// ---- the three handlers ----

void Picture1_MouseDown(int button, int shift, float x, float y)
{
    // The menu is modal, so the tests below see the modes as the chosen menu entry left them.
    rightMenu(button);
    // Panning takes the whole press: nothing is picked and no tool runs. The count set here makes
    // the moves pan until the release puts it back to 0.
    if (edit_ToolState[EditMode::Pan] == 1) {
        if (button == MouseButton::Left) {
            g_form.pan_X = x;
            g_form.pan_Y = y;
            ++g_form.pan_Clicks;
        }
        return;
    }
    // An unfinished rectangle keeps its first corner.
    if (button == MouseButton::Left && g_form.selRect_On == 0) {
        g_form.selRect_On = 1;
        g_form.selRect_X0 = x;
        g_form.selRect_Y0 = y;
    }
    // Picking comes first because the branches work on the picked item.
    pickAt(x, y);
    pressBranches(button, shift, x, y);
}

void Picture1_MouseMove(int button, int shift, float x, float y)
{
    canvas::Canvas& c = Picture1();
    // Prompts of the previews print in this font and colour unless a preview sets its own, as the
    // value label does.
    Model_drawings::set_CanvasFont(c, QStringLiteral("微软雅黑"), 9, QStringLiteral("False"));
    c.foreColor = kLabelColour;
    if (button == MouseButton::Left && g_form.selRect_On == 1)
        selRect_Preview(x, y);
    if (!toolPreviews(shift, x, y))
        return;
    handleDrags(shift, x, y);
    modeFollows(button, x, y);
}

void Picture1_MouseUp(int button, int shift, float x, float y)
{
    // A release that ends the handler here leaves pipes, bands and panning untouched.
    if (button == MouseButton::Left && g_form.selRect_On == 1 && !selRect_Release(x, y))
        return;
    // A pipe is finished by the release of the right button; its press does nothing but end the
    // press branches.
    if (draw_ToolState[DrawTool::Pipe] == 1 && button == MouseButton::Right)
        pipe_Complete(x, y);
    if (draw_ToolState[DrawTool::Band] == 1 && button == MouseButton::Right)
        band_Complete(shift, x, y);
    if (edit_ToolState[EditMode::Pan] == 1 && button == MouseButton::Left)
        g_form.pan_Clicks = 0;
}

void reset_LayoutEdit()
{
    // The connected window calls are not part of this reset.
    g_form = EditForm{};
    text_PosX = text_PosY = 0.0f;
    txt_String.clear();
    icon_Pending = 0;
}

}  // namespace R_Layout
}  // namespace kova
