/*
 * Draws the tool bar icons in code, so no image files are needed. tool_Icon picks a drawing
 * function by bar and button number, and picture runs it on a transparent square and wraps the
 * result as an icon. The three picture functions only return the drawing, or an empty function for
 * a number they do not know, which ends as an empty icon. The small helpers set pen and brush on
 * the shared painter, so the order of calls within a drawing matters.
 */
#include "ui/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace kova::ui {

namespace {

// Side of the square in pixels. The coordinates below are written for 20, so changing this alone
// would crop or misplace the drawings instead of scaling them.
constexpr int kSize = 20;

const QColor kInk(40, 40, 90);
const QColor kBlue(30, 90, 200);
const QColor kGreen(20, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kOrange(230, 140, 20);

using Paint = std::function<void(QPainter&)>;

QIcon picture(const Paint& paint)
{
    QPixmap px(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, true);
    paint(p);
    return QIcon(px);
}

// Also removes the brush, so shapes drawn next are hollow. A fill has to be set after this call,
// not before it.
void pen(QPainter& p, const QColor& c, double w = 1.6)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// The size is in pixels, not points, so a letter keeps its proportion to the square whatever the
// screen's resolution. The text is centred on the whole square.
void letters(QPainter& p, const QString& text, const QColor& c, int size, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// Leaves the brush set to the colour of the tips. A caller that wants hollow shapes afterwards
// must call pen again.
void arrows(QPainter& p, const QColor& c)
{
    pen(p, c);
    p.drawLine(10, 3, 10, 17);
    p.drawLine(3, 10, 17, 10);
    // The tips reach one pixel beyond the ends of the lines, to 2 and 18, so the points stay sharp
    // in spite of the round line caps.
    for (const auto& tip : {QPolygonF({QPointF(10, 2), QPointF(7.5, 5), QPointF(12.5, 5)}),
                            QPolygonF({QPointF(10, 18), QPointF(7.5, 15), QPointF(12.5, 15)}),
                            QPolygonF({QPointF(2, 10), QPointF(5, 7.5), QPointF(5, 12.5)}),
                            QPolygonF({QPointF(18, 10), QPointF(15, 7.5), QPointF(15, 12.5)})}) {
        p.setBrush(c);
        p.drawPolygon(tip);
    }
}

// The lens has its centre at 8, 8 (2.5 + 11 / 2), where the strokes of the sign cross. Its rim
// meets the diagonal near 11.9, so the handle starts at 12. Without plus only the horizontal
// stroke is drawn.
void magnifier(QPainter& p, bool plus)
{
    pen(p, kInk, 1.8);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
    pen(p, kBlue, 1.6);
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (plus)
        p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

// The numbers follow the button positions of the first bar, so moving a button there means moving
// its case here.
Paint palettePicture(int k)
{
    switch (k) {
    case 1:  // pipe
        return [](QPainter& p) {
            // The pipe is one path drawn twice: a light line of width 2 over a green one of width
            // 5 leaves a green wall of 1.5 on each side.
            pen(p, kGreen, 5);
            p.drawLine(3, 14, 10, 14);
            p.drawLine(10, 14, 10, 5);
            p.drawLine(10, 5, 17, 5);
            pen(p, QColor(240, 240, 240), 2);
            p.drawLine(3, 14, 10, 14);
            p.drawLine(10, 14, 10, 5);
            p.drawLine(10, 5, 17, 5);
        };
    case 2:  // tank
        return [](QPainter& p) {
            pen(p, kBlue, 1.8);
            p.drawRect(QRectF(4, 3, 12, 14));
            // The filling covers 10 to 16 downwards, just inside the outline whose lower edge is
            // at 17, so the tank looks about half full.
            p.fillRect(QRectF(5, 10, 10, 6), QColor(120, 170, 240));
        };
    case 3:  // processor
        return [](QPainter& p) {
            pen(p, kRed, 1.8);
            p.drawRect(QRectF(3, 4, 14, 12));
            pen(p, kRed, 1.2);
            p.drawEllipse(QRectF(7, 7, 6, 6));
        };
    case 4:  // device icon
        return [](QPainter& p) {
            pen(p, kInk, 1.6);
            p.drawRect(QRectF(3, 5, 14, 9));
            p.drawLine(7, 17, 13, 17);
            p.drawLine(10, 14, 10, 17);
            p.fillRect(QRectF(5, 7, 4, 5), kOrange);
        };
    case 5:  // shapes
        return [](QPainter& p) {
            pen(p, kBlue, 1.6);
            p.drawRect(QRectF(2.5, 9.5, 8, 8));
            pen(p, kOrange, 1.6);
            p.drawEllipse(QRectF(8.5, 2.5, 9, 9));
        };
    case 6: return [](QPainter& p) { letters(p, QStringLiteral("T"), kInk, 16); };
    case 7: return [](QPainter& p) { letters(p, QStringLiteral("12"), kBlue, 11); };
    case 8:  // band polyline
        return [](QPainter& p) {
            pen(p, kInk, 1.8);
            p.drawPolyline(QPolygonF({QPointF(2, 16), QPointF(7, 6), QPointF(13, 13), QPointF(18, 3)}));
            // Set after pen, which would have removed it; the same four points serve the line and
            // the dots.
            p.setBrush(kOrange);
            for (const QPointF& v : {QPointF(2, 16), QPointF(7, 6), QPointF(13, 13), QPointF(18, 3)})
                p.drawEllipse(v, 1.6, 1.6);
        };
    case 9:  // pie chart
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The
            // blue slice runs from 90 to 340 degrees and the orange one from 340 over 110 more,
            // back to 90, so the two close the circle exactly.
            p.drawPie(QRectF(2.5, 2.5, 15, 15), 90 * 16, 250 * 16);
            p.setBrush(kOrange);
            p.drawPie(QRectF(2.5, 2.5, 15, 15), 340 * 16, 110 * 16);
        };
    case 10:  // time series
        return [](QPainter& p) {
            pen(p, kInk, 1.4);
            p.drawLine(3, 3, 3, 17);
            p.drawLine(3, 17, 18, 17);
            pen(p, kGreen, 1.6);
            p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(8, 8), QPointF(12, 11), QPointF(17, 4)}));
        };
    default: return {};
    }
}

// Numbered by the second bar's buttons, with the same rule for an unknown number.
Paint editPicture(int k)
{
    switch (k) {
    case 1:  // pick / cancel the pick
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(5, 16), QPointF(8.5, 12.5), QPointF(11, 18),
                                     QPointF(13, 17), QPointF(10.5, 11.5), QPointF(15, 11.5)}));
        };
    case 2: return [](QPainter& p) { arrows(p, kInk); };
    case 3:  // group move
        return [](QPainter& p) {
            arrows(p, kBlue);
            // This call also drops the blue brush left by arrows, so the two squares stay hollow.
            pen(p, kOrange, 1.4);
            p.drawRect(QRectF(12.5, 12.5, 5, 5));
            p.drawRect(QRectF(2.5, 2.5, 5, 5));
        };
    case 4:  // hide the items
        return [](QPainter& p) {
            pen(p, kInk, 1.5);
            p.drawEllipse(QRectF(2.5, 6, 15, 8));
            p.drawEllipse(QRectF(8, 8, 4, 4));
            // The red stroke comes last, so that it crosses the eye instead of lying under it.
            pen(p, kRed, 2);
            p.drawLine(3, 17, 17, 3);
        };
    case 5:  // icon scale
        return [](QPainter& p) {
            pen(p, kInk, 1.4);
            p.drawRect(QRectF(2.5, 8.5, 9, 9));
            pen(p, kBlue, 1.6);
            p.drawLine(9, 11, 17, 3);
            p.drawLine(12, 3, 17, 3);
            p.drawLine(17, 3, 17, 8);
        };
    case 6:  // arc transition
        return [](QPainter& p) {
            pen(p, kInk, 1.6);
            p.drawLine(3, 17, 3, 10);
            p.drawLine(10, 3, 17, 3);
            pen(p, kOrange, 1.8);
            // A quarter circle from 90 to 180 degrees around 10, 10. It runs from 10, 3 to 3, 10,
            // exactly the inner ends of the two straight lines.
            p.drawArc(QRectF(3, 3, 14, 14), 90 * 16, 90 * 16);
        };
    case 7:  // delete
        return [](QPainter& p) {
            pen(p, kRed, 2.4);
            p.drawLine(4, 4, 16, 16);
            p.drawLine(16, 4, 4, 16);
        };
    case 8:  // colour
        return [](QPainter& p) {
            // Without a pen the discs have no outline. Where they overlap, the later one covers
            // the earlier, so blue lies on top.
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QRectF(2, 2, 9, 9));
            p.setBrush(kGreen);
            p.drawEllipse(QRectF(9, 2, 9, 9));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(5.5, 9, 9, 9));
        };
    case 9: return [](QPainter& p) { letters(p, QStringLiteral("A"), kBlue, 16); };
    case 10:  // line settings
        return [](QPainter& p) {
            for (int i = 0; i < 3; ++i) {
                // Widths 1, 2 and 3 at heights 5, 10 and 15.
                pen(p, kInk, 1.0 + i);
                p.drawLine(3, 5 + i * 5, 17, 5 + i * 5);
            }
        };
    case 11:  // display menu
        return [](QPainter& p) {
            pen(p, kInk, 1.5);
            p.drawRect(QRectF(2.5, 3.5, 15, 10));
            p.drawLine(7, 17, 13, 17);
            p.setBrush(kGreen);
            // Only the pen is switched off here; the green brush set just before stays and fills
            // the screen area.
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(5, 6, 10, 5));
        };
    case 12:  // exit
        return [](QPainter& p) {
            pen(p, kInk, 1.5);
            p.drawRect(QRectF(3.5, 2.5, 9, 15));
            pen(p, kRed, 1.8);
            p.drawLine(9, 10, 18, 10);
            p.drawLine(15, 7, 18, 10);
            p.drawLine(15, 13, 18, 10);
        };
    default: return {};
    }
}

// Used for the third bar, and by tool_Icon for any bar number other than 1 and 2.
Paint viewPicture(int k)
{
    switch (k) {
    case 1:  // pan
        return [](QPainter& p) {
            arrows(p, kGreen);
        };
    case 2:  // bird view
        return [](QPainter& p) {
            pen(p, kInk, 1.4);
            p.drawRect(QRectF(2.5, 4.5, 15, 11));
            p.fillRect(QRectF(5, 7, 5, 4), kBlue);
            p.fillRect(QRectF(11, 10, 4, 3), kOrange);
        };
    case 3: return [](QPainter& p) { magnifier(p, true); };
    case 4: return [](QPainter& p) { magnifier(p, false); };
    case 5:
        return [](QPainter& p) {
            arrows(p, kBlue);
            // As in the group move picture, the call clears the brush of the arrow tips; here a
            // single square at the lower right tells the two icons apart.
            pen(p, kOrange, 1.4);
            p.drawRect(QRectF(12.5, 12.5, 5, 5));
        };
    case 6:  // reset the view
        return [](QPainter& p) {
            pen(p, kInk, 1.8);
            // The arc starts at 60 degrees and covers 300, ending at three o'clock. The gap is at
            // the upper right, and the arrowhead sits at the 60 degree end, near 13.5, 3.9.
            p.drawArc(QRectF(3, 3, 14, 14), 60 * 16, 300 * 16);
            p.setBrush(kInk);
            p.drawPolygon(QPolygonF({QPointF(13.5, 1.5), QPointF(17.5, 4.5), QPointF(13, 6.5)}));
        };
    default: return {};
    }
}

}  // namespace

QIcon tool_Icon(int bar, int button)
{
    const Paint paint = bar == 1 ? palettePicture(button) : bar == 2 ? editPicture(button) : viewPicture(button);
    // Calling an empty std::function would throw, so an unknown button gets an empty icon instead.
    return paint ? picture(paint) : QIcon();
}

}  // namespace kova::ui
