// Window geometry in twips, as the windows' layouts are written: 15 twips to the pixel. A control
// keeps the twips it was given (so rules that chain positions add exactly) and shows the nearest
// pixels; a control never placed in twips reads its pixel geometry times 15.
#pragma once

#include <QRectF>

#include <cmath>

class QWidget;

namespace kova::ui::tw {

inline constexpr double kPerPixel = 15.0;

inline int px(double twips)
{
    return static_cast<int>(std::lround(twips / kPerPixel));
}
inline double twips(int pixels)
{
    return pixels * kPerPixel;
}

QRectF rect(const QWidget* w);
void setRect(QWidget* w, const QRectF& r);
void setGeometry(QWidget* w, double left, double top, double width, double height);
inline double left(const QWidget* w) { return rect(w).left(); }
inline double top(const QWidget* w) { return rect(w).top(); }
inline double width(const QWidget* w) { return rect(w).width(); }
inline double height(const QWidget* w) { return rect(w).height(); }
void setLeft(QWidget* w, double v);
void setTop(QWidget* w, double v);
void setWidth(QWidget* w, double v);
void setHeight(QWidget* w, double v);
void move(QWidget* w, double left, double top);
void resize(QWidget* w, double width, double height);

}  // namespace kova::ui::tw
