#include "drawing/LayoutFrame.h"

#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "drawing/DrawItem.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace kova::R_Layout {

using canvas::Canvas;

float layout_PicLeft = 0.0f;
float layout_PicTop = 0.0f;
float layout_PicW = 0.0f;
float layout_PicH = 0.0f;
float bird_PickX = 0.0f;
float bird_PickY = 0.0f;
int bird_ViewID = 0;
int layout_Shown = 0;
bool form_Loaded = false;
double outer_Width = 0.0;
double outer_Height = 0.0;
float VScroll_value = 0.0f;
float HScroll_value = 0.0f;
int HScroll1_Value = 0;
int VScroll1_Value = 0;
int scroll_SmallChange = 1;
int scroll_LargeChange = 1;

namespace {

QImage g_birdPicture;

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

int wholeNumber(double x)
{
    return static_cast<int>(std::clamp(vb::roundBankers(x), -32768.0, 32767.0));
}

// The canvas position recorded with the layout point it puts in the middle of the window. The
// point is kept in layout units (canvas units over the zoom), the way the whole redraw places the
// canvas from it, so a redraw after a scroll leaves the canvas where it is at any zoom.
void recordPosition()
{
    layout_PicTop = static_cast<float>(canvas_Top);
    layout_PicLeft = static_cast<float>(canvas_Left);
    layout_CX = static_cast<float>((scale_Width / 2.0 - canvas_Left) / zoom_X);
    layout_CY = static_cast<float>((scale_Height / 2.0 - canvas_Top) / zoom_Y);
}

void setSizes(double innerWidth, double innerHeight, double outerWidth, double outerHeight)
{
    scale_Width = innerWidth;
    scale_Height = innerHeight;
    outer_Width = outerWidth;
    outer_Height = outerHeight;
}

}  // namespace

const QImage& bird_Picture()
{
    return g_birdPicture;
}

FrameCalls& frame_Calls()
{
    static FrameCalls calls;
    return calls;
}

void Form_Load(double innerWidth, double innerHeight, double outerWidth, double outerHeight)
{
    form_Loaded = true;
    layout_Shown = 1;
    setSizes(innerWidth, innerHeight, outerWidth, outerHeight);
    Canvas& c = Picture1();
    twip_Factor = static_cast<float>(c.twipsPerPixel());
    c.autoRedraw = true;
    c.setBackColor(frmMDI::panel_Color[0]);
    load_Defaults();
    layout_CX = static_cast<float>(innerWidth / 2.0);
    layout_CY = static_cast<float>(innerHeight / 2.0);
    scroll_LargeChange = wholeNumber(kScrollMax / 10.0);
    scroll_SmallChange = wholeNumber(kScrollMax / 20.0);
    Model_drawings::redraw_Layout();
}

void load_Background(const QString&, const QImage& picture)
{
    Canvas& held = Picture2();
    if (picture.isNull()) {
        held.setPicture(QImage());
        held.resize(0, 0);
        dis_BackgroundID = 0;
        return;
    }
    const double w = picture.width() * Canvas::kTwipsPerPixel;
    const double h = picture.height() * Canvas::kTwipsPerPixel;
    held.resize(w, h);
    held.setPicture(picture);
    for (Canvas* c : {&Picture1(), &Picture3()}) {
        c->resize(w, h);
        c->autoRedraw = true;
        c->paintPicture(picture, 0, 0, w, h);
    }
    Model_drawings::sheet_W = static_cast<float>(Picture1().width());
    Model_drawings::sheet_H = static_cast<float>(Picture1().height());
    layout_PicTop = layout_PicLeft = 0.0f;
    dis_BackgroundID = 1;
    layout_PicW = static_cast<float>(Picture1().width());
    layout_PicH = static_cast<float>(Picture1().height());
}

void Form_Activate()
{
    VScroll1_Change(std::clamp(wholeNumber(VScroll_value), 0, kScrollMax));
    HScroll1_Change(std::clamp(wholeNumber(HScroll_value), 0, kScrollMax));
    layout_Shown = 1;
}

void Form_Resize(double innerWidth, double innerHeight, double outerWidth, double outerHeight)
{
    setSizes(innerWidth, innerHeight, outerWidth, outerHeight);
    recordPosition();
    fit_Sheet();
}

void fit_Sheet()
{
    using Model_drawings::sheet_H;
    using Model_drawings::sheet_W;
    if (!form_Loaded || frmMDI::run_ID == 1 || !Model_base::model_MainNode)
        return;
    const float w = std::max(sheet_W, static_cast<float>(outer_Width));
    const float h = std::max(sheet_H, static_cast<float>(outer_Height));
    if (w == sheet_W && h == sheet_H)
        return;
    const drawings* back = Model_drawings::item(Model_continuos::find_backItem(*Model_base::model_MainNode));
    if ((back && !back->str.isEmpty())
        || !Model_drawings::canvas_Holds(w * zoom_X / Canvas::kTwipsPerPixel, h * zoom_Y / Canvas::kTwipsPerPixel))
        return;
    // The background item keeps the size it stores: the window's size is no edit of the model
    // (an open takes the sheet at least the window's again).
    sheet_W = w;
    sheet_H = h;
    Canvas& c = Picture1();
    c.resize(sheet_W * zoom_X, sheet_H * zoom_Y);
    c.autoRedraw = true;
    c.cls();
    Model_drawings::redraw_Layout();
}

void init_HSVS_croll()
{
    HScroll1_Change(0);
    VScroll1_Change(0);
}

void HScroll1_Change(int value)
{
    HScroll1_Value = std::clamp(value, 0, kScrollMax);
    canvas_Left = -(double(HScroll1_Value) / kScrollMax) * Picture1().width();
    recordPosition();
}

void VScroll1_Change(int value)
{
    VScroll1_Value = std::clamp(value, 0, kScrollMax);
    canvas_Top = -(double(VScroll1_Value) / kScrollMax) * Picture1().height();
    recordPosition();
}

void move_Canvas(double dx, double dy)
{
    canvas_Left += dx;
    canvas_Top += dy;
    recordPosition();
}

void size_Canvas(double width, double height)
{
    Picture1().resize(width, height);
    zoom_X = zoom_Y = 1.0;
    canvas_Left = canvas_Top = 0.0;
    layout_PicLeft = layout_PicTop = 0.0f;
    layout_CX = static_cast<float>(scale_Width / 2.0);
    layout_CY = static_cast<float>(scale_Height / 2.0);
    HScroll1_Value = VScroll1_Value = 0;
}

void reset_DisScreen()
{
    if (layout_Shown != 1)
        return;
    bird_ViewID = 0;
    size_Canvas(Model_drawings::sheet_W, Model_drawings::sheet_H);
    Canvas& c = Picture1();
    c.autoRedraw = true;
    c.cls();
    Model_drawings::redraw_Layout();
}

void bird_View()
{
    const Canvas& c = Picture1();
    Canvas& copy = Picture4();
    copy.resize(c.width(), c.height());
    copy.autoRedraw = true;
    // A plain copy of the canvas's pixels, as many as the copy holds.
    const int w = wholeNumber(copy.width() / twip_Factor);
    const int h = wholeNumber(copy.height() / twip_Factor);
    const QImage shown = c.render();
    copy.paintPixels([&](QPainter& p) { p.drawImage(0, 0, shown, 0, 0, w, h); });
    g_birdPicture = Model_drawings::through_File(QStringLiteral("\\Data\\TEMP\\birdView.bmp"), copy.image());
}

bool Image2_MouseDown(Qt::MouseButton button, double x, double y)
{
    if (outer_Width > 0.0)
        bird_PickX = static_cast<float>(Picture1().width() / outer_Width * x);
    if (outer_Height > 0.0)
        bird_PickY = static_cast<float>(Picture1().height() / outer_Height * y);
    return button == Qt::RightButton;
}

void set_Center()
{
    using Model_drawings::sel_CX;
    using Model_drawings::sel_CY;
    HScroll1_Change(0);
    VScroll1_Change(0);
    if (bird_ViewID == 1) {
        // The pressed canvas point, as a layout point.
        sel_CX = static_cast<float>(bird_PickX / zoom_X);
        sel_CY = static_cast<float>(bird_PickY / zoom_Y);
        bird_ViewID = 0;
    }
    canvas_Left = scale_Width / 2.0 - sel_CX * zoom_X;
    canvas_Top = scale_Height / 2.0 - sel_CY * zoom_Y;
    layout_PicTop = static_cast<float>(canvas_Top);
    layout_PicLeft = static_cast<float>(canvas_Left);
    layout_PicW = static_cast<float>(Picture1().width());
    layout_PicH = static_cast<float>(Picture1().height());
    layout_CX = sel_CX;
    layout_CY = sel_CY;
    Model_drawings::redraw_Layout();
    if (const int picked = Model_drawings::pick_DrawID; picked != 0) {
        if (const drawings* d = Model_drawings::item(picked))
            d->dis_Selected();
        if (const auto& mark = frame_Calls().mark_checkedNodes)
            mark(canvas::rgb(255, 0, 255));
    }
}

void switch_Background()
{
    if (bird_ViewID == 1) {
        desktop().msgBox(QStringLiteral("请先退出鸟瞰图模式！"));
        return;
    }
    dis_BackgroundID = dis_BackgroundID == 0 ? 1 : 0;
    Model_drawings::redraw_Layout();
}

void Picture1_DblClick()
{
    if (edit_ToolState[EditMode::Pan] == 1) {
        desktop().msgBox(QStringLiteral("KOVA：系统当前处于画面平移状态，如需其他交互，请解除画面平移！"));
        return;
    }
    if (Model_base::graphic_EditID == 0)
        call(frame_Calls().model_tree_DblClick);
}

void Picture1_KeyDown(int keyCode)
{
    if (keyCode == 27)
        desktop().msgBox(QStringLiteral("ESC键被按下"));
}

bool Form_QueryUnload()
{
    if (frmMDI::app_Closing <= 0) {
        layout_Shown = 0;
        return false;
    }
    // The graphics wrapper goes with the program.
    return true;
}

void draw_Conveyor(float x1, float y1, float x2, float y2, float outerW, float innerW, int32_t outerColor,
                   int32_t innerColor)
{
    Canvas& c = Picture1();
    c.drawWidth = wholeNumber(outerW);
    c.line(x1, y1, x2, y2, outerColor);
    c.drawWidth = wholeNumber(innerW);
    c.line(x1, y1, x2, y2, innerColor);
}

void draw_Track(float x1, float y1, float x2, float y2, float outerW, float innerW, float interval,
                int32_t outerColor, int32_t innerColor)
{
    Canvas& c = Picture1();
    c.drawWidth = wholeNumber(outerW);
    c.line(x1, y1, x2, y2, outerColor);
    c.drawWidth = wholeNumber(innerW);
    c.line(x1, y1, x2, y2, c.backColor());
    Model_drawings::draw_Ties(c, QPointF(x1, y1), QPointF(x2, y2), interval, innerW * 15.0f, 1, innerColor);
}

void reset_LayoutFrame()
{
    layout_PicLeft = layout_PicTop = layout_PicW = layout_PicH = 0.0f;
    bird_PickX = bird_PickY = 0.0f;
    bird_ViewID = 0;
    layout_Shown = 0;
    form_Loaded = false;
    outer_Width = outer_Height = 0.0;
    VScroll_value = HScroll_value = 0.0f;
    HScroll1_Value = VScroll1_Value = 0;
    scroll_SmallChange = scroll_LargeChange = 1;
    g_birdPicture = QImage();
    frame_Calls() = FrameCalls{};
}

}  // namespace kova::R_Layout
