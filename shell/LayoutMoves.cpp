// Picking, selecting and moving what is on the layout: the selection rectangle, the moves of the
// selected items and of the checked nodes, the icon scale, the Ctrl drags of a polyline vertex and
// of a side handle, the pan, and the placing of copied or cloned items. Pointer movements are
// canvas units; items move by them over the zoom, so they follow the pointer at any zoom.
#include "drawing/DrawItem.h"
#include "drawing/Handles.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "drawing/Selection.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/LayoutBranches.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

#include <cmath>

namespace kova::R_Layout {

namespace {

using canvas::Canvas;
using canvas::FillStyle;


// Turns a pointer movement in canvas units into a distance in item units. From 100 to 150 at zoom
// 2 gives 25.
float dxOf(float x, float from)
{
    return float((x - from) / zoom_X);
}
float dyOf(float y, float from)
{
    return float((y - from) / zoom_Y);
}

// Every selected item in magenta and its selected look.
void showSelection()
{
    // Runs after the selected items have been moved or the layout redrawn, so the marks lie at the
    // current positions. It draws on whichever layer the caller has chosen.
    for (int i : Model_drawings::sel_Draw) {
        Model_drawings::redraw_Item(i, EditColour::Selected);
        if (const drawings* d = Model_drawings::item(i))
            d->dis_Selected();
    }
}

// The persistent image redrawn where the items are now, then the transient layer cleared.
void redrawUnder()
{
    persistent();
    Model_drawings::redraw_Layout();
    // Leaves the transient layer active on purpose: the callers draw their marks next, and these
    // must vanish with the next pointer movement.
    transient();
}

// Unlike redrawUnder, this wipes the kept image first and stays on it, so marks drawn afterwards
// become part of that image.
void commitRedraw()
{
    persistent();
    canvas().cls();
    Model_drawings::redraw_Layout();
}

drawings* pickedIcon()
{
    // Gives null unless the pick number is positive and the item is an icon; both scale handlers
    // rely on this to refuse other kinds.
    const int i = Model_drawings::pick_DrawID;
    drawings* d = i > 0 ? Model_drawings::item(i) : nullptr;
    return d && d->typeID == DrawKind::Icon ? d : nullptr;
}

}  // namespace

// ---- selection rectangle ----

void selRect_Preview(float x, float y)
{
    const EditForm& f = edit_Form();
    Canvas& c = canvas();
    // Switching to the transient layer removes the outline of the previous movement before the new
    // one is drawn.
    transient();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 1;
    c.line(f.selRect_X0, f.selRect_Y0, x, y, EditColour::Guide, canvas::LineForm::Box);
}

bool selRect_Release(float x, float y)
{
    EditForm& f = edit_Form();
    f.selRect_X1 = x;
    f.selRect_Y1 = y;
    // A drag shorter than 10 canvas units counts as a plain click and selects nothing: 6 across
    // and 7 down is about 9.2 and is dropped, while 6 and 8 is exactly 10 and selects.
    if (std::hypot(f.selRect_X1 - f.selRect_X0, f.selRect_Y1 - f.selRect_Y0) < 10.0) {
        f.selRect_On = 0;
        return false;
    }
    Canvas& c = canvas();
    persistent();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle(dis_LineStyle);
    int index = 0;
    // The rectangle goes over as centre and size in item units, and fabs lets it be dragged in any
    // direction. From (300, 200) to (100, 100) at zoom 2 gives centre (100, 75) and size 100 by
    // 50.
    Model_drawings::select_InRect(float((f.selRect_X0 + f.selRect_X1) / 2.0 / zoom_X),
                                  float((f.selRect_Y0 + f.selRect_Y1) / 2.0 / zoom_Y),
                                  float(std::fabs(f.selRect_X1 - f.selRect_X0) / zoom_X),
                                  float(std::fabs(f.selRect_Y1 - f.selRect_Y0) / zoom_Y), index);
    // The outline was transient: the kept image comes back without it, whatever was found.
    c.refresh();
    f.selRect_On = 0;
    return true;
}

// ---- Ctrl drags of a vertex and of a side handle ----

void vertex_Drag(float x, float y)
{
    const int i = Model_drawings::pick_DrawID;
    drawings* d = Model_drawings::item(i);
    // The item is erased before its vertex changes, while it still has the shape that is on the
    // screen.
    Model_drawings::paint_Erase(i);
    transient();
    edit_Form().vertex_Moved = 1;
    // The vertex takes the pointer's absolute position rather than a step, so rounding does not
    // add up over a long drag.
    d->set_pipePoint(path_VertexID, float(x / zoom_X), float(y / zoom_Y));
    Model_drawings::redraw_Item(i, txt_Color);
}

// Ends the drag by drawing the layout into the kept image; the moved flag and the vertex number go
// back to 0 so the next drag starts afresh.
bool commit_VertexDrag()
{
    persistent();
    Model_drawings::redraw_Layout();
    picked()->dis_Selected();
    edit_Form().vertex_Moved = 0;
    path_VertexID = 0;
    return false;
}

void handle_Drag(float x, float y)
{
    const int i = Model_drawings::pick_DrawID;
    EditForm& f = edit_Form();
    Model_drawings::erase_Item(i, 0);
    transient();
    f.handle_Moved = 1;
    Model_drawings::drag_Handle(f.box_HandleID, float(x / zoom_X), float(y / zoom_Y));
    // The item is flagged visible again after the erase and before it is redrawn at its new size.
    Model_drawings::draw_Visible[size_t(i)] = 1;
    Model_drawings::redraw_Item(i, EditColour::Selected);
    picked()->dis_Selected();
}

// The counterpart of commit_VertexDrag for a side handle; here box_HandleID is the number to
// release.
bool commit_HandleDrag()
{
    persistent();
    Model_drawings::redraw_Layout();
    picked()->dis_Selected();
    EditForm& f = edit_Form();
    f.handle_Moved = 0;
    f.box_HandleID = 0;
    return false;
}

// ---- move the selected items ----

bool move_Press(int button, float x, float y)
{
    // True means the press was not taken: another button, or nothing selected. False means it was
    // handled here.
    if (button != MouseButton::Left || Model_drawings::sel_Draw.empty())
        return true;
    EditForm& f = edit_Form();
    f.move_X = x;
    f.move_Y = y;
    // The first press picks the items up and the second puts them down. The count is then 0 again,
    // which makes move_Follow ignore the pointer.
    if (++f.move_Clicks == 2) {
        commitRedraw();
        showSelection();
        f.move_Clicks = 0;
    }
    return false;
}

bool move_Follow(float x, float y)
{
    EditForm& f = edit_Form();
    if (f.move_Clicks == 0 || Model_drawings::sel_Draw.empty())
        return false;
    redrawUnder();
    for (int i : Model_drawings::sel_Draw)
        if (drawings* d = Model_drawings::item(i))
            d->move(dxOf(x, f.move_X), dyOf(y, f.move_Y));
    showSelection();
    // Alignment lines are drawn for a single item and left out when several move together.
    if (Model_drawings::sel_Draw.size() == 1)
        Model_drawings::draw_alignLines(Model_drawings::sel_Draw.front(), EditColour::Guide);
    // The reference point advances with the pointer, so each call moves by the last step alone.
    // Going from 100 to 110 to 130 at zoom 2 moves the items by 5 and then 10; a fixed start would
    // count the first step twice.
    f.move_X = x;
    f.move_Y = y;
    return true;
}

// ---- group move ----

bool group_Press(int button, float x, float y)
{
    if (button != MouseButton::Left)
        return true;
    EditForm& f = edit_Form();
    f.group_X = x;
    f.group_Y = y;
    // The same two-press scheme as move_Press, but for the checked nodes, with a counter of its
    // own.
    if (++f.group_Clicks == 2) {
        commitRedraw();
        Model_base::mark_checkedNodes(EditColour::Selected);
        f.group_Clicks = 0;
    }
    return false;
}

bool group_Follow(float x, float y)
{
    EditForm& f = edit_Form();
    if (f.group_Clicks == 0)
        return false;
    // Refreshing from the kept image removes the marks of the previous step before the layout is
    // redrawn.
    persistent();
    canvas().refresh();
    redrawUnder();
    Model_base::move_checkedNodes(dxOf(x, f.group_X), dyOf(y, f.group_Y));
    Model_base::mark_checkedNodes(EditColour::Selected);
    // Drawn after the selection marks so that the guide colour lies on top of them.
    Model_drawings::mark_NodeIcon(Model_base::move_GuideNode.get(), EditColour::Guide);
    f.group_X = x;
    f.group_Y = y;
    return true;
}

// ---- icon scale ----

bool scale_Press(int button, float x, float y)
{
    drawings* d = pickedIcon();
    if (button != MouseButton::Left || !d)
        return true;
    EditForm& f = edit_Form();
    f.scale_X = x;
    f.scale_Y = y;
    // The first press fixes the point from which scale_Follow measures; the second applies the
    // radius it last stored in scale_R.
    if (++f.scale_Clicks < 2)
        return false;
    persistent();
    canvas().cls();
    // Read before icon_width is overwritten below, as the shift needs the old size.
    const double w = d->icon_width;
    const double shift = (f.scale_R - w / 2.0) / 1.414;
    d->current_X = float(d->current_X - shift);
    d->current_Y = float(d->current_Y - shift);
    d->icon_width = d->icon_height = vb::roundToInt32(2.0 * f.scale_R);
    // The sprite is sized in canvas units, hence the zoom, while the item keeps its size in item
    // units. An icon without a sprite skips this.
    if (canvas::Sprite* s = canvas().sprite(d->icon_ID)) {
        s->width = 2.0 * f.scale_R * zoom_X;
        s->height = 2.0 * f.scale_R * zoom_Y;
    }
    Model_drawings::redraw_Layout();
    d->dis_Selected();
    Model_drawings::redraw_Item(Model_drawings::pick_DrawID, EditColour::Selected);
    f.scale_Clicks = 0;
    return false;
}

bool scale_Follow(float x, float y)
{
    EditForm& f = edit_Form();
    const drawings* d = pickedIcon();
    if (f.scale_Clicks == 0 || !d)
        return false;
    redrawUnder();
    const double cx = d->current_X + d->icon_width / 2.0;
    const double cy = d->current_Y + d->icon_height / 2.0;
    const double half = d->icon_width / 2.0;
    // Measured from the first press, which stays fixed here, so the radius depends on where the
    // pointer is and not on its path.
    const double dist = std::hypot(x - f.scale_X, y - f.scale_Y) / zoom_X;
    double r = half + dist;
    // Movement up and to the left shrinks the icon; other directions enlarge it. With half width
    // 20, a distance of 15 gives 35 when enlarging and 5 when shrinking. Shrinking by more than
    // the half width falls back to 20, so the radius does not become negative.
    if (x - f.scale_X <= 0 && y - f.scale_Y <= 0)
        r = dist <= half ? half - dist : half;
    Canvas& c = canvas();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 1;
    c.circle(cx * zoom_X, cy * zoom_Y, r * zoom_X, txt_Color);
    // Handed to scale_Press, which takes the new size from here.
    f.scale_R = float(r);
    return true;
}

// ---- pan ----

void pan_Follow(int button, float x, float y)
{
    if (button != MouseButton::Left)
        return;
    // The press point is read and not advanced, so move_Canvas gets the offset from where the pan
    // began.
    const EditForm& f = edit_Form();
    move_Canvas(x - f.pan_X, y - f.pan_Y);
}

// ---- placing copies, clones and imported modules ----

bool place_Press(int button, float x, float y)
{
    using Model_base::place_ModeID;
    // Mode 1 places a single node and needs one to be set; mode 2 takes the press without such a
    // test.
    if (button != MouseButton::Left || (place_ModeID == 1 && !Model_base::place_Node))
        return true;
    EditForm& f = edit_Form();
    f.place_X = x;
    f.place_Y = y;
    if (++f.place_Clicks == 2) {
        commitRedraw();
        f.place_Clicks = 0;
        // Besides ending the placing, this lets the waiting loop in place_Module finish.
        place_ModeID = 0;
    }
    return false;
}

void place_Follow(float x, float y)
{
    using Model_base::place_ModeID;
    EditForm& f = edit_Form();
    if (f.place_Clicks == 0 || place_ModeID < 1)
        return;
    std::vector<ModelPtr> nodes;
    if (place_ModeID == 1 && Model_base::place_Node)
        nodes.push_back(Model_base::place_Node);
    else if (place_ModeID == 2)
        nodes = Model_base::place_NodeList;
    // An empty list in mode 2 is normal: place_Module empties it and leaves the movement to the
    // group move.
    if (nodes.empty())
        return;
    redrawUnder();
    Model_base::move_NodesDis(nodes, dxOf(x, f.place_X), dyOf(y, f.place_Y));
    for (const ModelPtr& node : nodes)
        Model_base::dis_nodeSelected(node, EditColour::Selected);
    f.place_X = x;
    f.place_Y = y;
}

// Does not return until the module is placed or the program closes; meanwhile other handlers run
// from inside this call.
void place_Module(const ModelPtr& top)
{
    if (!top)
        return;
    using Model_base::place_ModeID;
    Model_base::dis_nodeSelected(top, EditColour::Selected);
    Model_base::cur_EditNode = top;
    if (const int entry = Model_base::get_treeIndex(*top); entry > 0)
        Model_base::model_tree().setChecked(entry, true);
    frmMDI::run_View().panel5 =
        QStringLiteral("信息提示：") + QStringLiteral("请指定模组图元的屏幕显示位置！") + QStringLiteral("\r\n");
    frmMDI::view_Changed();
    desktop().beep();
    // The group move carries the module (the selection holds it alone); the placing press ends it.
    Model_base::sel_Node = {top};
    // Emptied so that place_Follow finds nothing to move and the module is not shifted by two
    // handlers at once.
    Model_base::place_NodeList.clear();
    place_ModeID = 2;
    edit_ToolState[EditMode::GroupMove] = 1;
    frmMDI::tool_Bars().edit[EditMode::GroupMove].pressed = true;
    sync_Windows();
    // doEvents delivers the presses that set place_ModeID to 0, so without it the loop would not
    // end. The short sleep keeps it from using a whole processor core.
    while (place_ModeID > 0 && frmMDI::app_Closing == 0) {
        desktop().doEvents();
        desktop().sleep(10);
    }
    // Needed when the loop ended because the program is closing, since the mode is then still 2.
    place_ModeID = 0;
    edit_ToolState[EditMode::GroupMove] = 0;
    frmMDI::tool_Bars().edit[EditMode::GroupMove].pressed = false;
    // A count left at 1 would keep group_Follow moving the nodes after the placing.
    edit_Form().group_Clicks = 0;
    // The tree keeps the reader's tidy (a group as its head with its count, no entries of its
    // instances), as every other command leaves it.
    commitRedraw();
    sync_Windows();
}

}  // namespace kova::R_Layout
