#include "platform/canvas/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kova::canvas {

namespace {

// 96 dots per inch: font sizes in points come out as on the original screen.
constexpr int kDotsPerMeter = 3780;

QImage newImage(int w, int h, Rgb fill)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    img.fill(QColor::fromRgb(toPixel(fill)));
    return img;
}

QColor qcolor(Rgb c)
{
    return QColor(red(c), green(c), blue(c));
}

// The painter's raster operation for a draw mode (CopyPen: plain painting).
QPainter::CompositionMode compositionFor(DrawMode m)
{
    using C = QPainter::CompositionMode;
    switch (m) {
    case DrawMode::Blackness: return C::RasterOp_ClearDestination;
    case DrawMode::NotMergePen: return C::RasterOp_NotSourceAndNotDestination;
    case DrawMode::MaskNotPen: return C::RasterOp_NotSourceAndDestination;
    case DrawMode::NotCopyPen: return C::RasterOp_NotSource;
    case DrawMode::MaskPenNot: return C::RasterOp_SourceAndNotDestination;
    case DrawMode::Invert: return C::RasterOp_NotDestination;
    case DrawMode::XorPen: return C::RasterOp_SourceXorDestination;
    case DrawMode::NotMaskPen: return C::RasterOp_NotSourceOrNotDestination;
    case DrawMode::MaskPen: return C::RasterOp_SourceAndDestination;
    case DrawMode::NotXorPen: return C::RasterOp_NotSourceXorDestination;
    case DrawMode::MergeNotPen: return C::RasterOp_NotSourceOrDestination;
    case DrawMode::MergePenNot: return C::RasterOp_SourceOrNotDestination;
    case DrawMode::MergePen: return C::RasterOp_SourceOrDestination;
    case DrawMode::Whiteness: return C::RasterOp_SetDestination;
    case DrawMode::Nop:
    case DrawMode::CopyPen: break;
    }
    return C::CompositionMode_SourceOver;
}

Qt::BrushStyle hatchFor(FillStyle s)
{
    switch (s) {
    case FillStyle::Solid: return Qt::SolidPattern;
    case FillStyle::HorizontalLine: return Qt::HorPattern;
    case FillStyle::VerticalLine: return Qt::VerPattern;
    case FillStyle::UpwardDiagonal: return Qt::BDiagPattern;
    case FillStyle::DownwardDiagonal: return Qt::FDiagPattern;
    case FillStyle::Cross: return Qt::CrossPattern;
    case FillStyle::DiagonalCross: return Qt::DiagCrossPattern;
    case FillStyle::Transparent: break;
    }
    return Qt::NoBrush;
}

// Broken styles in pixels, as the screen's one-pixel pens draw them.
QList<qreal> dashesFor(DrawStyle s)
{
    switch (s) {
    case DrawStyle::Dash: return {18, 6};
    case DrawStyle::Dot: return {3, 3};
    case DrawStyle::DashDot: return {9, 6, 3, 6};
    case DrawStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
    default: break;
    }
    return {};
}

int roundPixel(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// An angle of the circle method reduced to 0..2π (its sign says "draw the radius").
double reduceAngle(double a)
{
    constexpr double turn = 2.0 * std::numbers::pi;
    a = std::fmod(std::fabs(a), turn + 1e-9);
    return std::min(a, turn);
}

QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

Rgb fromPixel(uint32_t pixel)
{
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

uint32_t toPixel(Rgb c)
{
    return qRgb(red(c), green(c), blue(c));
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

// ---- size and scale ----

void Canvas::resize(double width, double height)
{
    const double scale = 1.0 / unitsPerPixel();
    QImage next = newImage(roundPixel(width * scale), roundPixel(height * scale), backColor_);
    if (!next.isNull() && !image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
    transient_ = false;
    screen_ = QImage();
    notify();
}

double Canvas::width() const
{
    return image_.width() * unitsPerPixel();
}

double Canvas::height() const
{
    return image_.height() * unitsPerPixel();
}

void Canvas::setTwipsPerPixel(double t)
{
    if (t > 0.0)
        twipsPerPixel_ = t;
}

void Canvas::setZoom(double z)
{
    if (z > 0.0)
        zoom_ = z;
}

int Canvas::toPixelX(double x) const
{
    return roundPixel(x / unitsPerPixel());
}

int Canvas::toPixelY(double y) const
{
    return roundPixel(y / unitsPerPixel());
}

// ---- state ----

void Canvas::setBackColor(Rgb c)
{
    backColor_ = c;
    clearKept();
}

void Canvas::setPicture(const QImage& image)
{
    picture_ = image;
    clearKept();
}

void Canvas::clearKept()
{
    if (!image_.isNull()) {
        image_.fill(QColor::fromRgb(toPixel(backColor_)));
        if (!picture_.isNull()) {
            QPainter p(&image_);
            p.drawImage(0, 0, picture_);
        }
    }
    transient_ = false;
    screen_ = QImage();
    notify();
}

// ---- painting on the layers ----

void Canvas::paintOn(QImage& target, const std::function<void(QPainter&)>& f, bool withDrawMode) const
{
    QPainter p(&target);
    if (withDrawMode)
        p.setCompositionMode(compositionFor(drawMode));
    f(p);
}

void Canvas::paint(const std::function<void(QPainter&)>& f, bool withDrawMode)
{
    if (image_.isNull() || (withDrawMode && drawMode == DrawMode::Nop))
        return;
    if (autoRedraw) {
        paintOn(image_, f, withDrawMode);
        if (transient_)
            paintOn(screen_, f, withDrawMode);
    } else {
        if (!transient_) {
            screen_ = image_.copy();
            transient_ = true;
        }
        paintOn(screen_, f, withDrawMode);
    }
    notify();
}

void Canvas::paintPixels(const std::function<void(QPainter&)>& f)
{
    paint(f, false);
}

void Canvas::outline(QPainter& p, Rgb colour) const
{
    if (drawStyle == DrawStyle::Transparent) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen pen(qcolor(colour));
    const int w = std::max(1, drawWidth);
    pen.setWidth(w);
    const QList<qreal> dashes = w == 1 ? dashesFor(drawStyle) : QList<qreal>{};
    if (!dashes.isEmpty()) {
        pen.setDashPattern(dashes);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        // One-pixel lines include their end point; wide ones end round.
        pen.setCapStyle(w == 1 ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle(w == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    }
    p.setPen(pen);
}

void Canvas::fill(QPainter& p) const
{
    const Qt::BrushStyle style = hatchFor(fillStyle);
    p.setBrush(style == Qt::NoBrush ? QBrush() : QBrush(qcolor(fillColor), style));
}

// ---- graphics methods ----

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<Rgb> colour, LineForm form)
{
    const Rgb c = colour.value_or(foreColor);
    const QPoint a(toPixelX(x1), toPixelY(y1));
    const QPoint b(toPixelX(x2), toPixelY(y2));
    currentX = x2;
    currentY = y2;
    if (form == LineForm::Line) {
        paint([&](QPainter& p) {
            outline(p, c);
            p.drawLine(a, b);
        }, true);
        return;
    }
    QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
              QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));  // corners inclusive
    const int w = std::max(1, drawWidth);
    if (drawStyle == DrawStyle::InsideSolid && w > 1)
        box.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
    paint([&](QPainter& p) {
        if (form == LineForm::FilledBox) {
            p.setPen(Qt::NoPen);
            p.setBrush(qcolor(c));
            p.drawRect(box);
        } else if (fillStyle != FillStyle::Transparent) {
            // The inside only: the outline is drawn over the edge.
            p.setPen(Qt::NoPen);
            fill(p);
            p.drawRect(w == 1 ? box.adjusted(1, 1, -1, -1) : box);
        }
        outline(p, c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
    }, true);
}

void Canvas::lineTo(double x2, double y2, std::optional<Rgb> colour)
{
    line(currentX, currentY, x2, y2, colour, LineForm::Line);
}

void Canvas::circle(double x, double y, double radius, std::optional<Rgb> colour, std::optional<double> start,
                    std::optional<double> end, double aspect)
{
    const Rgb c = colour.value_or(foreColor);
    currentX = x;
    currentY = y;
    const double scale = 1.0 / unitsPerPixel();
    const double r = std::fabs(radius) * scale;
    double rx = r;
    double ry = r;
    aspect = std::fabs(aspect);
    if (aspect < 1.0)
        ry = r * aspect;
    else if (aspect > 1.0)
        rx = r / aspect;
    int w = std::max(1, drawWidth);
    if (drawStyle == DrawStyle::InsideSolid && w > 1) {
        rx = std::max(0.0, rx - w / 2);
        ry = std::max(0.0, ry - w / 2);
    }
    const int cx = toPixelX(x);
    const int cy = toPixelY(y);
    const int irx = roundPixel(rx);
    const int iry = roundPixel(ry);
    const QRect bounds(cx - irx, cy - iry, 2 * irx, 2 * iry);
    if (!start && !end) {
        paint([&](QPainter& p) {
            fill(p);
            outline(p, c);
            p.drawEllipse(bounds);
        }, true);
        return;
    }
    const double s0 = start.value_or(0.0);
    const double e0 = end.value_or(2.0 * std::numbers::pi);
    // The sign says "draw the radius": -0 draws the one to angle 0.
    const bool radiusAtStart = std::signbit(s0);
    const bool radiusAtEnd = std::signbit(e0);
    const double s = reduceAngle(s0);
    const double e = reduceAngle(e0);
    double sweep = e - s;
    if (sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    const auto rim = [&](double a) {
        return QPoint(roundPixel(cx + irx * std::cos(a)), roundPixel(cy - iry * std::sin(a)));
    };
    // An arc is the whole ellipse's outline within the sector (a little wider, so that its end
    // pixels count), a wedge's inside the whole ellipse's inside within the sector itself: the same
    // pixels as the whole ellipse, and no seam where the painter would join pieces of an arc. (The
    // clip takes a pixel by its middle, half a pixel right of and below its coordinate.)
    const double reach = 2.0 * (std::max(irx, iry) + w + 2);
    const QPointF apex(cx + 0.5, cy + 0.5);
    const auto sector = [&](double widen) {
        QPainterPath path;
        path.moveTo(apex);
        const int steps = std::max(2, int(std::ceil((sweep + 2 * widen) / (std::numbers::pi / 4))));
        for (int k = 0; k <= steps; ++k) {
            const double a = s - widen + (sweep + 2 * widen) * k / steps;
            path.lineTo(apex.x() + reach * std::cos(a), apex.y() - reach * std::sin(a));
        }
        path.closeSubpath();
        return path;
    };
    const bool whole = sweep >= 2.0 * std::numbers::pi - 1e-9;
    paint([&](QPainter& p) {
        if (radiusAtStart && radiusAtEnd && fillStyle != FillStyle::Transparent) {
            p.setPen(Qt::NoPen);
            fill(p);
            if (!whole)
                p.setClipPath(sector(0.0));
            p.drawEllipse(bounds);
            p.setClipping(false);
        }
        outline(p, c);
        p.setBrush(Qt::NoBrush);
        if (!whole)
            p.setClipPath(sector(1.0 / std::max({double(irx), double(iry), 1.0})));
        p.drawEllipse(bounds);
        p.setClipping(false);
        if (radiusAtStart)
            p.drawLine(QPoint(cx, cy), rim(s));
        if (radiusAtEnd)
            p.drawLine(QPoint(cx, cy), rim(e));
    }, true);
}

void Canvas::pset(double x, double y, std::optional<Rgb> colour)
{
    const Rgb c = colour.value_or(foreColor);
    const QPoint at(toPixelX(x), toPixelY(y));
    currentX = x;
    currentY = y;
    const int w = std::max(1, drawWidth);
    paint([&](QPainter& p) {
        if (w == 1) {
            p.setPen(qcolor(c));
            p.drawPoint(at);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(c));
        p.drawEllipse(QRect(at.x() - w / 2, at.y() - w / 2, w, w));
    }, true);
}

Rgb Canvas::point(double x, double y) const
{
    const QImage& layer = autoRedraw ? image_ : screen();
    const int px = toPixelX(x);
    const int py = toPixelY(y);
    if (layer.isNull() || !layer.valid(px, py))
        return -1;
    return fromPixel(layer.pixel(px, py));
}

QFont Canvas::font() const
{
    QFont f(fontName);
    f.setPointSizeF(fontSize > 0.0 ? fontSize : 9.0);
    f.setBold(fontBold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

namespace {
// Metrics at the canvas's resolution, whatever its size.
QFontMetrics metricsFor(const QFont& f)
{
    static const QImage reference = newImage(1, 1, 0);
    return QFontMetrics(f, &reference);
}
}  // namespace

double Canvas::textWidth(const QString& text) const
{
    const QFontMetrics fm = metricsFor(font());
    int widest = 0;
    for (const QString& l : textLines(text))
        widest = std::max(widest, fm.horizontalAdvance(l));
    return widest * unitsPerPixel();
}

double Canvas::textHeight(const QString& text) const
{
    const QFontMetrics fm = metricsFor(font());
    return double(fm.height()) * textLines(text).size() * unitsPerPixel();
}

void Canvas::print(const QString& text)
{
    const QFont f = font();
    const QFontMetrics fm = metricsFor(f);
    const QStringList lines = textLines(text);
    const int x = toPixelX(currentX);
    const int y = toPixelY(currentY);
    const QColor c = qcolor(foreColor);
    paint([&](QPainter& p) {
        p.setFont(f);
        p.setPen(c);
        int top = y;
        for (const QString& l : lines) {
            p.drawText(QPoint(x, top + fm.ascent()), l);
            top += fm.height();
        }
    }, false);
    currentY += double(fm.height()) * lines.size() * unitsPerPixel();
    currentX = 0.0;
}

void Canvas::cls()
{
    currentX = 0.0;
    currentY = 0.0;
    if (autoRedraw) {
        clearKept();
        return;
    }
    refresh();
}

void Canvas::paintPicture(const QImage& image, double x1, double y1, std::optional<double> w1, std::optional<double> h1,
                          std::optional<double> x2, std::optional<double> y2, std::optional<double> w2,
                          std::optional<double> h2)
{
    if (image.isNull())
        return;
    const double upp = unitsPerPixel();
    const double sx = x2.value_or(0.0) / upp;
    const double sy = y2.value_or(0.0) / upp;
    const double sw = w2 ? *w2 / upp : image.width() - sx;
    const double sh = h2 ? *h2 / upp : image.height() - sy;
    const double dw = w1 ? *w1 / upp : sw;
    const double dh = h1 ? *h1 / upp : sh;
    QImage part = image.copy(QRectF(sx, sy, std::fabs(sw), std::fabs(sh)).toRect());
    const bool flipX = (dw < 0) != (sw < 0);
    const bool flipY = (dh < 0) != (sh < 0);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    const int left = toPixelX(x1);
    const int top = toPixelY(y1);
    const int pw = roundPixel(dw);
    const int ph = roundPixel(dh);
    const QRect target = QRect(left, top, pw, ph).normalized();
    paint([&](QPainter& p) { p.drawImage(target, part); }, false);
}

void Canvas::refresh()
{
    transient_ = false;
    screen_ = QImage();
    notify();
}

// ---- what is shown ----

const QImage& Canvas::screen() const
{
    return transient_ ? screen_ : image_;
}

QImage Canvas::render() const
{
    QImage out = screen().copy();
    if (out.isNull())
        return out;
    QPainter p(&out);
    renderOn(p, out.rect(), false);
    return out;
}

void Canvas::renderOn(QPainter& p, const QRect& area, bool withScreen) const
{
    if (withScreen) {
        const QImage& shownImage = screen();
        p.drawImage(area.topLeft(), shownImage, area.intersected(shownImage.rect()));
    }
    std::vector<const Sprite*> shown;
    for (const auto& s : sprites_)
        if (s && s->visible && !s->picture().isNull())
            shown.push_back(s.get());
    std::stable_sort(shown.begin(), shown.end(), [](const Sprite* a, const Sprite* b) { return a->z_ < b->z_; });
    p.save();
    p.setClipRect(area);
    for (const Sprite* s : shown) {
        if (s->stretch)
            p.drawImage(areaOf(*s), s->picture());
        else
            p.drawImage(areaOf(*s).topLeft(), s->picture());
    }
    p.restore();
}

QRect Canvas::areaOf(const Sprite& s) const
{
    const QPoint at(toPixelX(s.left), toPixelY(s.top));
    const double scale = 1.0 / unitsPerPixel();
    return s.stretch ? QRect(at, QSize(roundPixel(s.width * scale), roundPixel(s.height * scale)))
                     : QRect(at, s.picture().size());
}

QRect Canvas::spriteArea(int index) const
{
    const Sprite* s = sprite(index);
    return s && s->visible && !s->picture().isNull() ? areaOf(*s) : QRect();
}

// ---- picture controls ----

Sprite* Canvas::sprite(int index)
{
    return index >= 0 && index < spriteCount() ? sprites_[index].get() : nullptr;
}

const Sprite* Canvas::sprite(int index) const
{
    return index >= 0 && index < spriteCount() ? sprites_[index].get() : nullptr;
}

Sprite& Canvas::loadSprite(int index)
{
    if (index >= spriteCount())
        sprites_.resize(index + 1);
    if (!sprites_[index]) {
        sprites_[index] = std::make_unique<Sprite>();
        sprites_[index]->z_ = ++zTop_;
    }
    return *sprites_[index];
}

void Canvas::unloadSprites(int from)
{
    if (from < 0)
        from = 0;
    if (from < spriteCount())
        sprites_.resize(from);
    notify();
}

void Canvas::bringToFront(int index)
{
    if (Sprite* s = sprite(index))
        s->z_ = ++zTop_;
    notify();
}

void Canvas::sendToBack(int index)
{
    if (Sprite* s = sprite(index))
        s->z_ = --zBottom_;
    notify();
}

void Canvas::notify()
{
    if (changed)
        changed();
}

// ---- frames ----

namespace {
// Whether the square of the tile grid at (x, y) holds a pixel that differs.
bool tileDiffers(const QImage& a, const QImage& b, int x, int y)
{
    const int w = std::min(kChangeTile, a.width() - x);
    const int h = std::min(kChangeTile, a.height() - y);
    const size_t bytes = size_t(w) * 4;
    for (int row = y; row < y + h; ++row)
        if (std::memcmp(a.constScanLine(row) + size_t(x) * 4, b.constScanLine(row) + size_t(x) * 4, bytes) != 0)
            return true;
    return false;
}

// Copies the square of the tile grid at (x, y).
void copyTile(QImage& to, const QImage& from, int x, int y)
{
    const int w = std::min(kChangeTile, from.width() - x);
    const int h = std::min(kChangeTile, from.height() - y);
    for (int row = y; row < y + h; ++row)
        std::memcpy(to.scanLine(row) + size_t(x) * 4, from.constScanLine(row) + size_t(x) * 4, size_t(w) * 4);
}
}  // namespace

QRegion updateFrame(QImage& shown, const QImage& next)
{
    if (next.isNull()) {
        shown = QImage();
        return {};
    }
    if (shown.size() != next.size() || shown.format() != next.format() || next.depth() != 32) {
        shown = next.copy();
        return QRegion(next.rect());
    }
    QRegion area;
    const int tiles = (next.width() + kChangeTile - 1) / kChangeTile;
    for (int y = 0; y < next.height(); y += kChangeTile) {
        // Runs of differing squares along a band, one rectangle each.
        int runStart = -1;
        for (int t = 0; t <= tiles; ++t) {
            const int x = t * kChangeTile;
            const bool differs = t < tiles && tileDiffers(shown, next, x, y);
            if (differs) {
                copyTile(shown, next, x, y);
                if (runStart < 0)
                    runStart = x;
            } else if (runStart >= 0) {
                area += QRect(runStart, y, std::min(x, next.width()) - runStart, std::min(kChangeTile, next.height() - y));
                runStart = -1;
            }
        }
    }
    return area;
}

// ---- fonts ----

void installFontSubstitutions()
{
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    for (const char* family : {"微软雅黑", "宋体", "新宋体", "黑体", "Microsoft YaHei", "SimSun"})
        QFont::insertSubstitution(QString::fromUtf8(family), cjk);
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
}

}  // namespace kova::canvas
