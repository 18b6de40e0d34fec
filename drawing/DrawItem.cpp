/*
 * Draws one layout item at a time on the layout canvas, in three modes: as a step of a whole
 * redraw, alone in a chosen colour, and in the back colour to wipe it. Each mode fetches the item
 * by index, switches on its kind and passes it to shared helpers for lines, boxes, round shapes,
 * text and pictures. The canvas carries the state between them: pen colour, width, fill and font
 * stay as set until another call changes them. The whole-redraw mode sets the pen colour itself
 * only for chart frames, so its caller has to set pen and width beforehand.
 */
#include "drawing/DrawItem.h"

#include "engine/model/Drawings.h"
#include "drawing/GdiPlus.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "drawing/Shapes.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/PictureFiles.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kova {

namespace Model_drawings {

using canvas::Canvas;
using canvas::FillStyle;
using canvas::LineForm;
using canvas::Rgb;

namespace {

// The core colour is fixed for pipes. The four widths below stand in when an item's own outer or
// inner width is 0 or less.
constexpr Rgb kPipeCore = canvas::rgb(240, 240, 240);
constexpr int kConveyorOuter = 15;
constexpr int kConveyorInner = 10;
constexpr int kTrackOuter = 10;
constexpr int kTrackInner = 6;

// None also stands for a polyline whose node or parent cannot be found. Such a line is neither
// drawn nor erased.
enum class Band { None, Conveyor, Track, Path };

// The band a polyline is drawn as: the group kind of its node's parent.
Band bandOf(const drawings& d)
{
    // The node is looked up by name on each call, so the band follows the model as it is now. The
    // kind is compared exactly, upper and lower case included.
    const ModelPtr node = Model_base::node_ByFullName(d.model_Name);
    if (!node || !node->parent)
        return Band::None;
    const QString& kind = node->parent->initial_ValueS;
    if (kind == QLatin1String("Conveyor"))
        return Band::Conveyor;
    if (kind == QLatin1String("Track"))
        return Band::Track;
    if (kind == QLatin1String("Path"))
        return Band::Path;
    return Band::None;
}

// Lines between consecutive vertices in a colour (none: the pen colour), at the canvas's width
// and style.
void chain(Canvas& c, const drawings& d, std::optional<Rgb> colour)
{
    // Vertices count from 1, and segment k joins k to k + 1. Three points give the segments 1-2
    // and 2-3, while one point gives none. The second bound keeps k + 1 within kMaxPoints even
    // when num_point is larger.
    for (int k = 1; k < d.num_point && k < drawings::kMaxPoints; ++k) {
        const QPointF a = canvas_Vertex(d, k);
        const QPointF b = canvas_Vertex(d, k + 1);
        c.line(a.x(), a.y(), b.x(), b.y(), colour);
    }
}

void chain(const drawings& d, Rgb colour)
{
    chain(R_Layout::Picture1(), d, colour);
}

// The vertex chain twice, solid: wide in one colour, then narrower in another (pipes and bands).
void twoPass(Canvas& c, const drawings& d, int outer, std::optional<Rgb> outerColour, int inner, Rgb innerColour)
{
    // The wide pass has to come first, because the narrow one is painted over its middle. With
    // widths 15 and 10, a rim of 2.5 in the outer colour is left on each side. The canvas keeps
    // the inner width and the solid style afterwards.
    c.drawWidth = outer;
    c.drawStyle = canvas::DrawStyle::Solid;
    chain(c, d, outerColour);
    c.drawWidth = inner;
    c.drawStyle = canvas::DrawStyle::Solid;
    chain(c, d, innerColour);
}

int widthOr(int width, int byDefault)
{
    return width > 0 ? width : byDefault;
}

// A width of 0 or less leaves the canvas at the width it already has, which may come from the item
// drawn before.
void widthIfSet(Canvas& c, int width)
{
    if (width > 0)
        c.drawWidth = width;
}

// Vertices 1 and 2 are opposite corners. Only the outline colour is given here; the inside follows
// the fill style and fill colour the canvas holds at the time.
void box(const drawings& d, Rgb colour)
{
    const QPointF a = canvas_Vertex(d, 1);
    const QPointF b = canvas_Vertex(d, 2);
    R_Layout::Picture1().line(a.x(), a.y(), b.x(), b.y(), colour, LineForm::Box);
}

// The horizontal zoom alone scales the radius, so a circle stays round when the two zooms differ.
double radiusOf(const drawings& d)
{
    return d.radius * R_Layout::zoom_X;
}

// For an ellipse the width field is passed as the shape's proportion, not as a length, and so is
// not zoomed. Circles and pies pass 1.0.
void roundShape(const drawings& d, Rgb colour, bool ellipse)
{
    const QPointF p = canvas_Point(d);
    R_Layout::Picture1().circle(p.x(), p.y(), radiusOf(d), colour, {}, {}, ellipse ? d.width : 1.0);
}

// For closed shapes icon_width holds the fill colour. The same field is a picture's width and a
// band's outer colour, so its meaning depends on the kind of item. The fill stays on the canvas
// after the item is drawn.
void fillFromItem(const drawings& d)
{
    Canvas& c = R_Layout::Picture1();
    c.fillColor = d.icon_width;
    c.fillStyle = FillStyle(get_fillStyle(d.N));
}

void fillSolid(Rgb colour)
{
    R_Layout::Picture1().fillStyle = FillStyle::Solid;
    R_Layout::Picture1().fillColor = colour;
}

// The text starts at the canvas's current point and takes its pen colour and font, so both must be
// set before this call.
void print(const drawings& d, const QString& text)
{
    Canvas& c = R_Layout::Picture1();
    const QPointF p = canvas_Point(d);
    c.currentX = p.x();
    c.currentY = p.y();
    c.print(text);
}

// The frame is drawn through a hook in the overlay call table. While no hook is set, frames are
// left out without a message.
void chartFrame(int index, int32_t colour)
{
    if (overlay_Calls().draw_chartFrame)
        overlay_Calls().draw_chartFrame(index, colour);
}

// A picture item: PNG pictures painted through the graphics wrapper, others shown by the item's
// picture control above the canvas.
void drawIcon(drawings& d, bool single)
{
    using namespace R_Layout;
    // An item without a picture name skips the file lookup and its warning. One with a name that
    // cannot be resolved stops here, before the canvas or the picture control is touched.
    Canvas& c = R_Layout::Picture1();
    QString path;
    if (!d.str.isEmpty()) {
        path = picture_File(d.str);
        if (path.isEmpty()) {
            const QString head = single ? QStringLiteral("Redraw_ALL Warning: 找不到图标文件：")
                                        : QStringLiteral("Warning: 找不到图标文件：");
            desktop().msgBox(head + textfile::shown_Path(d.str) + QStringLiteral("请核查！"));
            return;
        }
    }
    const QPointF p = canvas_Point(d);
    // The size is zoomed and rounded in canvas units first, and only then divided by twip_Factor
    // to give the pixels that paint_Png expects. The corner is handed over in canvas units, since
    // paint_Png converts it itself.
    if (Model_base::is_pngFile(d.str) == 1) {
        const double w = vb::roundBankers(d.icon_width * zoom_X);
        const double h = vb::roundBankers(d.icon_height * zoom_Y);
        // On the layer being drawn: an item shown selected while it follows the pointer is drawn
        // on the transient layer with the rest, which neither goes nor turns persistent.
        paint_Png(path, p.x(), p.y(), w / twip_Factor, h / twip_Factor);
        // Only the redraw of a single item refreshes at once, and only while the canvas is in
        // autoRedraw mode. The whole-layout pass does not refresh for each picture.
        if (single && c.autoRedraw)
            c.refresh();
        return;
    }
    // The picture control is found by icon_ID, so an item with an ID of 0 or less has none to
    // show. Drawing the item again places and sizes the same control afresh.
    if (d.icon_ID <= 0)
        return;
    canvas::Sprite& s = c.loadSprite(d.icon_ID);  // made when missing
    s.visible = true;
    s.stretch = true;
    s.width = d.icon_width * zoom_X;
    s.height = d.icon_height * zoom_Y;
    s.left = p.x();
    s.top = p.y();
    s.setPicture(picture_Files().image(path));
}

// The polyline of a group band: a band in its own colours, a path line in the colour given.
void drawLine(int index, const drawings& d, Rgb colour, bool single)
{
    // Conveyors and tracks use the colours stored in the item, so the colour passed in matters
    // only to a path. In a whole-layout pass a path also keeps the width set by the caller; a
    // single redraw sets pen and width here.
    switch (bandOf(d)) {
    case Band::Conveyor: draw_conveyorBand(index); return;
    case Band::Track: draw_trackBand(index); return;
    case Band::Path:
        if (single) {
            R_Layout::Picture1().foreColor = colour;
            widthIfSet(R_Layout::Picture1(), d.line_Width);
        }
        chain(d, colour);
        return;
    case Band::None: return;  // a polyline outside the groups is not drawn
    }
}

}  // namespace

// ---- helpers ----

QPointF canvas_Point(const drawings& d)
{
    return QPointF(d.current_X * R_Layout::zoom_X, d.current_Y * R_Layout::zoom_Y);
}

// Vertex numbers start at 1, as in chain and box. The position is read in layout units, and each
// axis is scaled by its own zoom.
QPointF canvas_Vertex(const drawings& d, int k)
{
    float x = 0.0f;
    float y = 0.0f;
    d.get_pipePoint(k, x, y);
    return QPointF(x * R_Layout::zoom_X, y * R_Layout::zoom_Y);
}

void paint_Png(const QString& path, double left, double top, double widthPx, double heightPx)
{
    using namespace R_Layout;
    GDIPlusClass& g = gdi_Plus();
    // Setting the target anew replaces whatever graphics object the shared wrapper held, so no
    // earlier clip, rotation or smoothing affects this picture.
    g.CreateGraphics(&Picture1(), 0);
    // The result need not be checked: after a failed load the image handle is 0, and
    // DrawImageScale then paints nothing.
    g.LoadImageFromFile(path);
    // One negative size is enough to replace both. Rounding is to the nearest even number at a
    // half: at zoom 1.5 an image 33 pixels wide gives 49.5 and becomes 50, while one of 35 gives
    // 52.5 and becomes 52.
    if (widthPx < 0 || heightPx < 0) {
        widthPx = vb::roundBankers(g.GetImageWidth() * zoom_X);
        heightPx = vb::roundBankers(g.GetImageHeight() * zoom_Y);
    }
    g.DrawImageScale(float(left) / twip_Factor, float(top) / twip_Factor, float(widthPx), float(heightPx));
    // The handle is cleared after the release so that the next load or the wrapper's destructor
    // does not try to release it again.
    gdiplus::GdipDisposeImage(g.lngImageHandle);
    g.lngImageHandle = 0;
}

void set_CanvasFont(Canvas& c, const QString& name, int size, const QString& bold)
{
    c.fontName = name;
    c.fontSize = size;
    double number = 0.0;
    // Bold is stored as text. "True" in any case, with or without spaces around it, or a number
    // other than 0 turns it on; "0", an empty text or other words turn it off.
    c.fontBold = bold.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                 || (vb::parseNumber(bold, number) && number != 0.0);
}

int get_fillStyle(int code)
{
    if (code == 0)
        return 1;
    if (code == 1)
        return 0;
    return code;
}

// ---- line helpers ----

void draw_pipeLine(int index, Canvas& target, int outerWidth, int innerWidth)
{
    if (const drawings* d = item(index))
        twoPass(target, *d, outerWidth, std::nullopt, innerWidth, kPipeCore);
}

// In a band icon_width is the outer colour and icon_height the inner one; neither is a size here.
void draw_conveyorBand(int index)
{
    if (const drawings* d = item(index))
        twoPass(R_Layout::Picture1(), *d, widthOr(d->outer_W, kConveyorOuter), d->icon_width, widthOr(d->inner_W, kConveyorInner),
                d->icon_height);
}

void draw_trackBand(int index)
{
    const drawings* d = item(index);
    if (!d)
        return;
    Canvas& c = R_Layout::Picture1();
    // The inner pass in the back colour hollows out the wide line, which leaves two rails. The
    // ties come afterwards, or this pass would paint over their middles.
    twoPass(c, *d, widthOr(d->outer_W, kTrackOuter), d->icon_width, widthOr(d->inner_W, kTrackInner), c.backColor());

    c.drawWidth = 1;
    // Tie length and thickness both follow the inner width. An inner width of 6 gives ties 90
    // canvas units long and 1 thick, 10 gives 150 and 2, and 16 gives 240 and 3.
    const float tie = 15.0f * d->inner_W;
    const int tieWidth = d->inner_W <= 6 ? 1 : d->inner_W <= 15 ? 2 : 3;
    // Spacing restarts at each vertex, so a remainder at the end of one segment is not carried
    // into the next. The radius field serves as the spacing and is not zoomed.
    for (int k = 1; k < d->num_point && k < drawings::kMaxPoints; ++k)
        draw_Ties(c, canvas_Vertex(*d, k), canvas_Vertex(*d, k + 1), d->radius, tie, tieWidth, d->icon_height);
}

void draw_Ties(Canvas& c, QPointF a, QPointF b, float spacing, float tieLength, int tieWidth, int32_t colour)
{
    if (spacing <= 0.0f)
        return;  // no spacing: no ties (the loop would never end)
    // A segment of length 0 never enters the loop, so the division by len below cannot meet a
    // zero.
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    // The tie counter was 16-bit: no segment gets more ties than it could count.
    for (int n = 1; n <= 32767 && n * double(spacing) < len; ++n) {
        // Each position is worked out from the start of the segment, so rounding does not build up
        // along it. On a length of 100 with spacing 25 the ties stand at 25, 50 and 75, where t is
        // 0.25, 0.5 and 0.75.
        const double t = n * double(spacing) / len;
        const float px = float(a.x() + t * (b.x() - a.x()));
        const float py = float(a.y() + t * (b.y() - a.y()));
        float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
        cacu_tieEnds(float(a.x()), float(a.y()), float(b.x()), float(b.y()), tieLength, px, py, xa, ya, xb, yb);
        c.drawWidth = tieWidth;
        c.line(xa, ya, xb, yb, colour);
    }
}

void cacu_tieEnds(float x1, float y1, float x2, float y2, float w, float px, float py, float& xa, float& ya, float& xb,
                  float& yb)
{
    const float h = w / 2.0f;
    // A nearly level segment gets an upright tie. Handling it first keeps the difference in y, the
    // divisor further down, away from zero.
    if (std::fabs(y1 - y2) < 0.1f) {
        xa = xb = px;
        ya = py - h;
        yb = py + h;
        return;
    }
    // For an upright segment the first end is the left one, while the sloped case below puts the
    // right one first. The line drawn between them is the same.
    if (std::fabs(x1 - x2) < 0.1f) {
        ya = yb = py;
        xa = px - h;
        xb = px + h;
        return;
    }
    // The slope m is that of the perpendicular, and ux is the share of the half length that runs
    // along x. For a segment from (0, 0) to (30, 40) and w = 10, m is -0.75 and ux is 5 / 1.25 =
    // 4. The ends lie at (px + 4, py - 3) and (px - 4, py + 3), which are 10 apart.
    const double m = -(double(x2) - x1) / (double(y2) - y1);
    const double ux = h / std::sqrt(1.0 + m * m);
    xa = float(px + ux);
    ya = float(py + m * ux);
    xb = float(px - ux);
    yb = float(py - m * ux);
}

// ---- one item ----

void draw_InPass(int index)
{
    drawings* d = item(index);
    if (!d)
        return;
    Canvas& c = R_Layout::Picture1();
    const Rgb colour = d->color;
    switch (d->typeID) {
    case DrawKind::Pipe: draw_pipeLine(index, c, d->outer_W, d->inner_W); return;
    case DrawKind::Text:
    case DrawKind::Label:
        set_CanvasFont(c, d->Font_Name, d->Font_Size, d->Font_Bold);
        print(*d, d->str);
        return;
    case DrawKind::Rectangle:
        fillFromItem(*d);
        box(*d, colour);
        return;
    case DrawKind::RoundRect:
    case DrawKind::Cylinder:
    case DrawKind::Cube:
        fillFromItem(*d);
        draw_ShapeItem(*d, colour);
        return;
    case DrawKind::Polyline: drawLine(index, *d, colour, false); return;
    case DrawKind::Circle:
    case DrawKind::Ellipse:
        fillFromItem(*d);
        roundShape(*d, colour, d->typeID == DrawKind::Ellipse);
        return;
    case DrawKind::Pie:
        fillSolid(canvas::rgb(0, 0, 255));
        roundShape(*d, colour, false);
        // The solid fill is taken back at once, or later shapes that set no fill of their own
        // would come out filled.
        c.fillStyle = FillStyle::Transparent;
        return;
    case DrawKind::ChartFrame:
        // A chart frame keeps its colour in icon_ID, not in the colour field used by the other
        // kinds.
        c.foreColor = d->icon_ID;
        chartFrame(index, d->icon_ID);
        return;
    case DrawKind::Processor:
    case DrawKind::Tank:
        // Clearing the fill makes these boxes outlines only, whatever fill the item before them
        // left on the canvas.
        c.fillStyle = FillStyle::Transparent;
        box(*d, colour);
        return;
    case DrawKind::Icon: drawIcon(*d, false); return;
    default: return;  // the background picture and the workbook path have no look
    }
}

void paint_Item(int index, int32_t colour)
{
    drawings* d = item(index);
    if (!d)
        return;
    Canvas& c = R_Layout::Picture1();
    // The value 0 means the item's own colour, so 0 itself cannot be asked for as a colour.
    const Rgb pen = colour != 0 ? colour : d->color;
    const auto penAndWidth = [&] {
        c.foreColor = pen;
        widthIfSet(c, d->line_Width);
    };
    switch (d->typeID) {
    case DrawKind::Pipe:
        // The pen has to be set before the pipe is drawn, because its outer pass uses the canvas's
        // pen colour. The line width set with it is replaced by the pipe's own widths.
        penAndWidth();
        draw_pipeLine(index, c, d->outer_W, d->inner_W);
        return;
    case DrawKind::Text:
        c.foreColor = pen;
        set_CanvasFont(c, d->Font_Name, d->Font_Size, d->Font_Bold);
        print(*d, d->str);
        return;
    case DrawKind::Label:
        c.foreColor = pen;
        // A single redraw of a label takes the font settings of R_Layout, where the whole-layout
        // pass takes the item's own.
        set_CanvasFont(c, R_Layout::txt_FontName, R_Layout::txt_FontSize, R_Layout::txt_FontBold);
        print(*d, d->str);
        return;
    case DrawKind::Rectangle:
    case DrawKind::Tank:
    case DrawKind::Processor:
        penAndWidth();
        box(*d, pen);
        return;
    case DrawKind::RoundRect:
    case DrawKind::Cylinder:
    case DrawKind::Cube:
        penAndWidth();
        draw_ShapeItem(*d, pen);
        return;
    case DrawKind::Polyline: drawLine(index, *d, pen, true); return;
    case DrawKind::Circle:
    case DrawKind::Ellipse:
        penAndWidth();
        roundShape(*d, pen, d->typeID == DrawKind::Ellipse);
        return;
    case DrawKind::Pie:
        penAndWidth();
        fillSolid(canvas::rgb(0, 0, 255));
        roundShape(*d, pen, false);
        c.fillStyle = FillStyle::Transparent;
        return;
    case DrawKind::ChartFrame: chartFrame(index, pen); return;
    case DrawKind::Icon: drawIcon(*d, true); return;
    default: return;
    }
}

void paint_Erase(int index)
{
    drawings* d = item(index);
    if (!d)
        return;
    Canvas& c = R_Layout::Picture1();
    const Rgb back = c.backColor();
    // This shared text is set for each kind of item that is found, not only for labels, and before
    // any drawing.
    cur_LabelText = d->str;
    switch (d->typeID) {
    case DrawKind::Text:
        c.foreColor = back;
        set_CanvasFont(c, d->Font_Name, d->Font_Size, d->Font_Bold);
        print(*d, d->str);
        return;
    case DrawKind::Label:
        c.foreColor = back;
        set_CanvasFont(c, d->Font_Name, d->Font_Size, d->Font_Bold);
        // Text in the back colour hides old text only where the same letters fall in the same
        // place. So disStr is used when it holds something, and str otherwise.
        print(*d, d->disStr.isEmpty() ? d->str : d->disStr);
        return;
    case DrawKind::Rectangle:
        fillSolid(back);
        widthIfSet(c, d->line_Width);
        box(*d, back);
        return;
    case DrawKind::Polyline:
        switch (bandOf(*d)) {
        case Band::Path: c.drawWidth = 1; break;
        // One pass at the outer width also covers the narrower inner pass, so a band needs no
        // second one. The default widths must match those used in drawing, or a rim would be left
        // behind.
        case Band::Conveyor: c.drawWidth = widthOr(d->outer_W, kConveyorOuter); break;
        case Band::Track: c.drawWidth = widthOr(d->outer_W, kTrackOuter); break;
        case Band::None: return;
        }
        chain(*d, back);
        return;
    case DrawKind::RoundRect:
    case DrawKind::Cylinder:
    case DrawKind::Cube:
        fillSolid(back);
        widthIfSet(c, d->line_Width);
        draw_ShapeItem(*d, back);
        return;
    case DrawKind::Circle:
    case DrawKind::Ellipse:
        fillSolid(back);
        widthIfSet(c, d->line_Width);
        roundShape(*d, back, d->typeID == DrawKind::Ellipse);
        return;
    case DrawKind::Pie:
        fillSolid(back);
        roundShape(*d, back, false);
        c.fillStyle = FillStyle::Transparent;
        return;
    case DrawKind::ChartFrame: chartFrame(index, back); return;
    case DrawKind::Tank:
    case DrawKind::Processor:
        widthIfSet(c, d->line_Width);
        box(*d, back);
        return;
    case DrawKind::Pipe: {
        c.drawWidth = d->outer_W;
        // The solid style makes the line cover the pipe without gaps, whatever style the canvas
        // was left in.
        c.drawStyle = canvas::DrawStyle::Solid;
        chain(*d, back);
        return;
    }
    default: return;  // a picture's control is hidden by the erase itself
    }
}

}  // namespace Model_drawings
}  // namespace kova
