/*
 * Repaints the layout canvas from the item slots and connects this drawing to the model tree and
 * the run command. A redraw clears the canvas, centres the view and draws the visible items in
 * slot order, then lays fluids, value labels, charts and part icons over them. The overlays other
 * than the labels go through callbacks that install_Layout fills, so until it has run they draw
 * nothing. The run-start snapshot uses the same redraw with snap_Busy set, then turns the
 * resulting pixels into the canvas's background picture.
 */
#include "drawing/Redraw.h"

#include "drawing/Animation.h"
#include "drawing/Charts.h"
#include "drawing/DrawItem.h"
#include "drawing/PipeContents.h"
#include "drawing/Queues.h"
#include "drawing/Geometry.h"
#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Pipe.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/textfile/ProgramFolder.h"
#include "engine/script/NodeValues.h"

#include <QPainter>

namespace kova::Model_drawings {

using canvas::Canvas;
using canvas::FillStyle;

// redraw_Layout reads this to leave the part icons out of the snapshot; otherwise parts that move
// later would stay painted in the background.
int snap_Busy = 0;
QString cur_LabelText;

OverlayCalls& overlay_Calls()
{
    // Built on the first call and shared by every caller, so the table exists whichever file asks
    // for it first.
    static OverlayCalls calls;
    return calls;
}

namespace {

void call(const std::function<void()>& f)
{
    // Calling an empty std::function throws, so an overlay that is not installed is skipped here.
    if (f)
        f();
}

// The value a label shows: two decimals first, then single precision in its text form.
QString labelValue(double value)
{
    // The detour through text does the rounding: 3.14159 becomes "3.14" and then the float nearest
    // to 3.14. The fixed form's trailing zeros are lost with it, as 2.50 and 2.5 are the same
    // float.
    const float single = QString::number(value, 'f', 2).toFloat();
    return vb::formatSingle(single);
}

}  // namespace

void find_modelNode(const QString& fullName, ModelPtr& node, int& found)
{
    // The search reports through an int16_t while the callers here hold an int, so a local carries
    // the result across.
    int16_t hit = 0;
    Model_base::find_Node(fullName, nullptr, node, hit);
    found = hit;
}

void set_LayoutView()
{
    using namespace R_Layout;
    Canvas& c = Picture1();
    c.autoRedraw = true;
    // Puts the layout centre in the middle of the canvas. With a width of 1000, a centre of 300
    // and a zoom of 2 the offset is 500 - 600 = -100, and the scaled centre 600 added to it gives
    // 500.
    canvas_Left = scale_Width / 2.0 - layout_CX * zoom_X;
    canvas_Top = scale_Height / 2.0 - layout_CY * zoom_Y;
    const ModelPtr& root = Model_base::model_Root;
    // The main model is the second child of the root. Without a root, or with fewer than two
    // children, there is no background item to look for.
    const model* main = root && root->Child_Head ? root->Child_Head->NextNode.get() : nullptr;
    const int back = main ? Model_continuos::find_backItem(*main) : 0;
    // The offsets are already set at this point, so items are placed correctly even when no
    // background picture is shown.
    if (back == 0 || dis_BackgroundID == 0 || item(back)->str.isEmpty())
        return;
    const QImage& picture = Picture2().picture();
    const double w = Picture2().width() * zoom_X;
    const double h = Picture2().height() * zoom_Y;
    c.paintPicture(picture, 0, 0, w, h);
    Canvas& scaled = Picture3();
    scaled.autoRedraw = true;
    // Resized only when too small in one direction; a canvas that is large enough keeps its size
    // and the picture covers its upper left part.
    if (scaled.width() < w || scaled.height() < h)
        scaled.resize(w, h);
    scaled.paintPicture(picture, 0, 0, w, h);
}

void redraw_Layout()
{
    using namespace R_Layout;
    if (frmMDI::app_Closing > 0)
        return;
    Canvas& c = Picture1();
    c.autoRedraw = true;
    c.cls();
    c.drawStyle = canvas::DrawStyle::Solid;
    set_LayoutView();
    for (int i : used_Slots()) {
        drawings* d = item(i);
        if (!d)
            continue;
        // An icon's sprite has its own visible flag, so skipping the drawing would not hide it.
        // The other kinds disappear simply by not being drawn after the clear.
        if (draw_Visible[i] == 0) {
            if (d->typeID == DrawKind::Icon)
                if (canvas::Sprite* s = c.sprite(d->icon_ID))
                    s->visible = false;
            continue;
        }
        c.fillStyle = FillStyle::Transparent;
        const QPointF p = canvas_Point(*d);
        c.foreColor = d->color;
        if (d->line_Width > 0)
            c.drawWidth = d->line_Width;
        c.currentX = p.x();
        c.currentY = p.y();
        draw_InPass(i);
    }
    // The overlays come after the item loop so that they lie on top. dis_valueLabels tests the
    // clock itself, while the charts are tested here.
    call(overlay_Calls().draw_allPipeFluids);
    dis_valueLabels();
    if (Model_base::simu_Clock != 0.0f)
        call(overlay_Calls().dis_allCharts);
    if (snap_Busy == 0)
        call(overlay_Calls().dis_partIcons);
    c.fillStyle = FillStyle::Transparent;
    c.foreColor = txt_Color;
    c.drawWidth = dis_LineWidth;
}

QImage through_File(const QString& programPath, const QImage& image)
{
    // A null image returns before the path is resolved, so a file already there is left alone.
    if (image.isNull())
        return image;
    const textfile::FileResult where = textfile::writePath(programPath);
    if (!where.ok() || !image.save(where.path, "BMP"))
        return image;
    const QImage back(where.path);
    return back.isNull() ? image : back;
}

void save_LayoutBackground()
{
    // Must be set before the redraw and stay set until the picture is taken.
    snap_Busy = 1;
    Canvas& c = R_Layout::Picture1();
    c.cls();
    redraw_Layout();
    Canvas& copy = R_Layout::Picture4();
    // The copy gets the canvas's size first, so the pixel copy at 0, 0 covers it completely.
    copy.resize(c.width(), c.height());
    copy.autoRedraw = true;
    copy.paintPixels([&](QPainter& p) { p.drawImage(0, 0, c.image()); });
    c.setPicture(through_File(QStringLiteral("\\Data\\TEMP\\backCopyArea.bmp"), copy.image()));
    snap_Busy = 0;
}

void dis_valueLabels()
{
    using namespace R_Layout;
    if (Model_base::simu_Clock == 0.0f)
        return;
    Canvas& c = Picture1();
    for (int e : used_Slots()) {
        drawings* d = item(e);
        if (draw_Visible[e] == 0 || !d || d->typeID != DrawKind::Label)
            continue;
        txt_Color = d->color;
        txt_FontName = d->Font_Name;
        txt_FontBold = d->Font_Bold;
        txt_FontSize = d->Font_Size;
        cur_LabelText = d->str;
        const QPointF p = canvas_Point(*d);
        c.currentX = p.x();
        c.currentY = p.y();
        // The font must be set before both prints: the old text is only covered when it is printed
        // again with the same font at the same point.
        set_CanvasFont(c, txt_FontName, txt_FontSize, txt_FontBold);
        ModelPtr node;
        int found = 0;
        find_modelNode(d->model_Name, node, found);
        // A label whose node is not found is neither erased nor printed.
        if (found == 0)
            continue;
        if (!d->disStr.isEmpty()) {
            c.currentX = p.x();
            c.currentY = p.y();
            c.foreColor = c.backColor();
            c.print(d->disStr);
        }
        double value = 0.0;
        const NodeKind kind = node->type_ID;
        if (kind == NodeKind::Pipe || kind == NodeKind::Tank || kind == NodeKind::Processor) {
            const pipe* pp = Model_base::pipe_At(node->ele_ID);
            value = pp ? pp->pipe_V : 0.0;
        } else if (is_VariableKind(kind)) {
            value = Model_base::get_NodeValue(*node);
        } else {
            continue;
        }
        // With the text "Level" and a value of 12.346 the label reads "Level = 12.35". It is kept
        // in disStr so that the next call can erase exactly this string; str itself stays
        // unchanged.
        const QString label = cur_LabelText + QStringLiteral(" = ") + labelValue(value);
        cur_LabelText = label;
        d->disStr = label;
        c.currentX = p.x();
        c.currentY = p.y();
        c.foreColor = txt_Color;
        c.print(label);
    }
}

// ---- installing the layout ----

namespace {

// The canvas work the model tree asks for.
class CanvasHooks : public LayoutHooks {
public:
    void eraseItem(int index) override { paint_Erase(index); }
    void redrawItem(int index, int32_t colour) override { paint_Item(index, colour); }
    void selectedLook(int index) override
    {
        if (const drawings* d = item(index))
            d->dis_Selected();
    }
    void normalLook(int index) override
    {
        if (const drawings* d = item(index))
            d->dis_unSelected();
    }
    void createImageControl(int32_t slot) override { image_Control(slot).visible = false; }
    void hideImageControl(int32_t slot) override
    {
        // A slot without a sprite gives null here and is left alone.
        if (canvas::Sprite* s = R_Layout::Picture1().sprite(slot))
            s->visible = false;
    }
    void removeImageControls() override { R_Layout::Picture1().unloadSprites(1); }

    void refreshPartAnimation() override
    {
        // The queues go first because they write the stored positions at which the icons are then
        // drawn. No layout item is drawn here.
        R_Layout::Picture1().cls();
        dis_allBufQueues();
        dis_partIcons();
    }
    void prtPush(int iconItem, Part& part, int kind, int index) override { dis_prtPush(iconItem, part, kind, index); }
    void bufPush(int item, Part& part, int kind, int index) override { dis_bufPush(item, part, kind, index); }
    void macPush(int iconItem, Part& part, int kind, int index) override { dis_macPush(iconItem, part, kind, index); }
    void bufRelease(Part& part, int kind, int index) override { dis_bufRelease(part, kind, index); }
    void statusCircles(int samplerSlot) override { draw_statusCircles(samplerSlot); }
    void observePlot(int samplerSlot) override { draw_observePlot(samplerSlot); }
    void conveyorQueue(int bufferSlot) override { dis_bufQueue(bufferSlot); }
    void pipeFluids() override { Model_continuos::draw_allPipeFluids(); }
};

}  // namespace

void install_Layout()
{
    // The model tree is given a pointer, so the hooks object has to outlive this call.
    static CanvasHooks hooks;
    setLayoutHooks(&hooks);
    OverlayCalls& overlay = overlay_Calls();
    overlay.draw_allPipeFluids = Model_continuos::draw_allPipeFluids;
    overlay.dis_allCharts = dis_allCharts;
    overlay.dis_partIcons = dis_partIcons;
    overlay.draw_chartFrame = draw_chartFrame;
    RunLayoutCalls& run = frmMDI::layout_Calls();
    run.save_LayoutBackground = save_LayoutBackground;
    run.redraw_Layout = redraw_Layout;
    run.dis_valueLabels = dis_valueLabels;
    // Dropping the background picture and clearing the canvas are separate calls, so the run
    // command can do either alone.
    run.clear_Background = [] { R_Layout::Picture1().setPicture(QImage()); };
    run.clear_Canvas = [] { R_Layout::Picture1().cls(); };
}

void reset_Redraw()
{
    // The installed hooks and callbacks are not touched, so the layout need not be installed
    // again.
    snap_Busy = 0;
    cur_LabelText.clear();
    arc_Points.clear();
}

}  // namespace kova::Model_drawings
