/*
 * Reads and writes widget geometry in twips, keeping the exact rectangle in a dynamic property
 * beside the rounded pixels. The setters of a single side read the rectangle with rect, change it
 * and store it with setRect, so the other sides keep their fractions.
 */
#include "ui/Twips.h"

#include <QVariant>
#include <QWidget>

namespace kova::ui::tw {

namespace {
const char* const kProperty = "kovaTwips";

// The pixel geometry still shows the twips stored: a layout or the user may have moved the
// control since, and then its pixels are the truth.
bool storedValid(const QWidget* w, const QRectF& r)
{
    // A left of 100 twips shows at pixel 7 and stays valid while x() is 7; read back from the
    // pixel it would be 105.
    return w->x() == px(r.left()) && w->y() == px(r.top()) && w->width() == px(r.width())
           && w->height() == px(r.height());
}
}  // namespace

QRectF rect(const QWidget* w)
{
    const QVariant v = w->property(kProperty);
    if (v.isValid()) {
        const QRectF r = v.toRectF();
        if (storedValid(w, r))
            return r;
    }
    return QRectF(twips(w->x()), twips(w->y()), twips(w->width()), twips(w->height()));
}

void setRect(QWidget* w, const QRectF& r)
{
    // If size limits of the widget clamp this, the next rect call falls back to the pixels.
    w->setGeometry(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
    w->setProperty(kProperty, r);
}

void setGeometry(QWidget* w, double left, double top, double width, double height)
{
    setRect(w, QRectF(left, top, width, height));
}

void setLeft(QWidget* w, double v)
{
    QRectF r = rect(w);
    // moveLeft keeps the width; QRectF::setLeft would change it.
    r.moveLeft(v);
    setRect(w, r);
}

void setTop(QWidget* w, double v)
{
    QRectF r = rect(w);
    r.moveTop(v);
    setRect(w, r);
}

void setWidth(QWidget* w, double v)
{
    QRectF r = rect(w);
    r.setWidth(v);
    setRect(w, r);
}

void setHeight(QWidget* w, double v)
{
    QRectF r = rect(w);
    r.setHeight(v);
    setRect(w, r);
}

void move(QWidget* w, double left, double top)
{
    QRectF r = rect(w);
    r.moveTo(left, top);
    setRect(w, r);
}

void resize(QWidget* w, double width, double height)
{
    QRectF r = rect(w);
    r.setSize(QSizeF(width, height));
    setRect(w, r);
}

}  // namespace kova::ui::tw
