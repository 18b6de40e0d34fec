/*
 * Offers a GDI+ style drawing wrapper whose work is done by Qt. Images and graphics objects live
 * in one table shared by the whole program and are known outside it only by number, with 0 for
 * none. A wrapper object holds one graphics object, one image and one bitmap; a canvas must be
 * attached with CreateGraphics before a drawing call can succeed. Drawing then runs through
 * paintWith, which finds the graphics object and applies its clip, transform and smoothing before
 * the shape, text or picture is painted. Calls report failure by returning false.
 */
#include "drawing/GdiPlus.h"

#include "engine/model/PictureFiles.h"
#include "platform/canvas/Canvas.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <map>

namespace kova {

namespace {

// The canvas is only pointed to, not owned, so it must outlive the graphics object or be detached
// first. The clip is kept in device pixels, already transformed. The separate flag tells "no clip"
// from an empty clip, which hides everything.
struct GraphicsObject {
    canvas::Canvas* target = nullptr;
    QTransform world;
    QRegion clip;
    bool clipped = false;
    SmoothingMode smoothing = SmoothingMode::Default;
};

// The objects handed out by handle, as the graphics layer keeps them.
struct Handles {
    std::map<int32_t, QImage> images;
    std::map<int32_t, GraphicsObject> graphics;
    // Images and graphics objects draw their numbers from the same counter, so one number does not
    // stand for both. It is raised before use, which keeps 0 free to mean no handle.
    int32_t next = 0;
    int32_t nextToken = 0;
};
Handles& handles()
{
    static Handles h;
    return h;
}

int32_t addImage(const QImage& image)
{
    const int32_t h = ++handles().next;
    handles().images[h] = image;
    return h;
}

// The pointer stays good while other images are added or released, since map entries do not move.
// It ends when this handle is released.
const QImage* imageOf(int32_t handle)
{
    auto it = handles().images.find(handle);
    return it == handles().images.end() ? nullptr : &it->second;
}

GraphicsObject* graphicsOf(int32_t handle)
{
    auto it = handles().graphics.find(handle);
    return it == handles().graphics.end() ? nullptr : &it->second;
}

// The caller's handle is set to 0 as well, so a second release of the same variable does nothing.
void release(int32_t& handle)
{
    if (handle != 0)
        gdiplus::GdipDisposeImage(handle);
    handle = 0;
}

// A width in the given unit as pixels of a 96-dot screen.
double toPixels(double value, GpUnit unit)
{
    // For example, 9 points are 12 pixels, 25.4 millimetres are 96 and 300 document units are 96.
    // World, display and pixel values pass unchanged.
    switch (unit) {
    case GpUnit::Point: return value * 96.0 / 72.0;
    case GpUnit::Inch: return value * 96.0;
    case GpUnit::Document: return value * 96.0 / 300.0;
    case GpUnit::Millimeter: return value * 96.0 / 25.4;
    case GpUnit::World:
    case GpUnit::Display:
    case GpUnit::Pixel: break;
    }
    return value;
}

QColor argbColour(uint32_t argb)
{
    // fromRgba keeps the alpha byte, which QColor's plain constructor from such a number would
    // ignore. 0x80FF0000 is thus a half-transparent red.
    return QColor::fromRgba(argb);
}

QPen penOf(uint32_t argb, float width, GpUnit unit)
{
    QPen pen(argbColour(argb));
    // Negative widths become 0, which Qt draws as a line one pixel wide whatever the transform.
    // Flat caps end a line exactly at its end points, with nothing added for the width.
    pen.setWidthF(std::max(0.0, toPixels(width, unit)));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QGradient::Spread spreadOf(WrapMode wrapMode)
{
    switch (wrapMode) {
    case WrapMode::Tile: return QGradient::RepeatSpread;
    case WrapMode::Clamp: return QGradient::PadSpread;
    // The flipping modes all become a mirrored repeat, because a gradient's spread does not treat
    // the axes separately.
    default: return QGradient::ReflectSpread;
    }
}

// The first point is taken as the top left corner and the second only gives the size: (10, 10) and
// (50, 30) make a box 40 wide and 20 high.
QRectF boxOf(int x1, int y1, int x2, int y2)
{
    return QRectF(x1, y1, std::abs(x2 - x1), std::abs(y2 - y1));
}

QFont fontOf(const QString& name, float size, int style, GpUnit unit, TextRenderingHint hint)
{
    QFont f(name);
    // Qt accepts only sizes above 0, so each branch has its own floor: 9 points here, 1 pixel
    // below. Other units are rounded to whole pixels, so 10 millimetres, or 37.8 pixels, become
    // 38.
    if (unit == GpUnit::Point || unit == GpUnit::World)  // points, the layer's default unit
        f.setPointSizeF(size > 0.0f ? size : 9.0);
    else
        f.setPixelSize(std::max(1, int(toPixels(size, unit) + 0.5)));
    // The style is a sum of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. A style of 3 is
    // bold italic.
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    // Only the two single-bit hints switch smoothing off; the others all ask for smoothed letters.
    const bool singleBit = hint == TextRenderingHint::SingleBitPerPixelGridFit || hint == TextRenderingHint::SingleBitPerPixel;
    f.setStyleStrategy(singleBit ? QFont::NoAntialias : QFont::PreferAntialias);
    return f;
}

Qt::Alignment alignmentOf(StringAlignment alignment)
{
    switch (alignment) {
    case StringAlignment::Center: return Qt::AlignHCenter;
    case StringAlignment::Far: return Qt::AlignRight;
    case StringAlignment::Near: break;
    }
    return Qt::AlignLeft;
}

// Paints through a graphics object: its clip and world transform, its smoothing.
bool paintWith(int32_t graphics, const std::function<void(QPainter&)>& f)
{
    GraphicsObject* g = graphicsOf(graphics);
    // Without a graphics object the function f is not run at all. This is the check behind the
    // false that drawing calls return before CreateGraphics or after DeleteGraphics.
    if (!g || !g->target)
        return false;
    g->target->paintPixels([&](QPainter& p) {
        // The clip has to be set before the transform. It was already mapped to device pixels when
        // it was stored, and set afterwards it would be transformed a second time.
        if (g->clipped)
            p.setClipRegion(g->clip);
        p.setTransform(g->world);
        const bool smooth = g->smoothing == SmoothingMode::HighQuality || g->smoothing == SmoothingMode::AntiAlias;
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        f(p);
    });
    return true;
}

// Beyond any canvas: the region of an unclipped graphics object.
const QRegion& everywhere()
{
    // Combining clips needs a real region to start from. Excluding a rectangle from an unclipped
    // object, for instance, leaves this large square with a hole in it.
    static const QRegion all(QRect(-1000000, -1000000, 2000000, 2000000));
    return all;
}

}  // namespace

namespace gdiplus {

int GdipDisposeImage(int32_t handle)
{
    // The result is a status number: 0 when an image was removed, 2 when the handle is not in the
    // table. Graphics handles are not looked up here.
    return handles().images.erase(handle) ? 0 : 2;
}

// Each image that is loaded but not yet released counts, across all wrapper objects, so a number
// that keeps rising points to a missing release.
int live_Images()
{
    return static_cast<int>(handles().images.size());
}

int live_Graphics()
{
    return static_cast<int>(handles().graphics.size());
}

}  // namespace gdiplus

GDIPlusClass::GDIPlusClass()
{
    // The token is only a number from a counter; no library is started for it. Taking it also
    // creates the handle table before this object is complete, so a static wrapper is destroyed
    // before the table and its destructor can still use it.
    if (token_ == 0)
        token_ = ++handles().nextToken;
}

GDIPlusClass::~GDIPlusClass()
{
    DeleteGraphics();
    release(lngImageHandle);
    release(lngBitmapHandle);
    token_ = 0;
}

bool GDIPlusClass::CreateGraphics(canvas::Canvas* target, int /*createMode*/)
{
    // A null canvas is refused before the old graphics object is dropped, so a failed call leaves
    // the current target in place. A successful one starts with no transform, no clip and default
    // smoothing.
    if (!target)
        return false;
    DeleteGraphics();
    graphics_ = ++handles().next;
    handles().graphics[graphics_].target = target;
    return true;
}

// Only the table entry goes; what was painted on the canvas stays. Calling it with nothing
// attached is allowed and also returns true.
bool GDIPlusClass::DeleteGraphics()
{
    if (graphics_ != 0)
        handles().graphics.erase(graphics_);
    graphics_ = 0;
    return true;
}

bool GDIPlusClass::SetSmoothingMode(SmoothingMode mode)
{
    GraphicsObject* g = graphicsOf(graphics_);
    if (!g)
        return false;
    g->smoothing = mode;
    return true;
}

bool GDIPlusClass::ClearGraphics(uint32_t argb)
{
    return paintWith(graphics_, [&](QPainter& p) {
        // Without the reset a rotated or shifted object would fill only part of the canvas. Source
        // mode replaces the pixels instead of blending, so a transparent colour really clears
        // them. A clip that is set still limits the area.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), argbColour(argb));
    });
}

bool GDIPlusClass::DrawLineI(int x1, int y1, int x2, int y2, uint32_t argb, float penWidth, GpUnit penUnit)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setPen(penOf(argb, penWidth, penUnit));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    });
}

bool GDIPlusClass::DrawRectangleI(int x, int y, int width, int height, uint32_t argb, float penWidth, GpUnit penUnit)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setPen(penOf(argb, penWidth, penUnit));
        // With no brush only the outline is painted. SolidFillRectangle is its counterpart and
        // paints the inside without an outline.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x, y, width, height));
    });
}

bool GDIPlusClass::SolidFillRectangle(int x, int y, int width, int height, uint32_t argb)
{
    return paintWith(graphics_, [&](QPainter& p) { p.fillRect(QRectF(x, y, width, height), argbColour(argb)); });
}

bool GDIPlusClass::GradualChangeFillRectangle(int x1, int y1, int x2, int y2, uint32_t startArgb, uint32_t endArgb,
                                              WrapMode wrapMode)
{
    return paintWith(graphics_, [&](QPainter& p) {
        // The colours run along the diagonal from the first corner to the second. In a box 100
        // wide and 50 high the middle is an even mix, and the top right corner lies at 10000 /
        // 12500 = 0.8 of the way to the end colour.
        QLinearGradient g(x1, y1, x2, y2);
        g.setColorAt(0.0, argbColour(startArgb));
        g.setColorAt(1.0, argbColour(endArgb));
        g.setSpread(spreadOf(wrapMode));
        p.fillRect(boxOf(x1, y1, x2, y2), g);
    });
}

bool GDIPlusClass::DrawEllipseI(int x1, int y1, int x2, int y2, uint32_t argb, float penWidth, GpUnit penUnit)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setPen(penOf(argb, penWidth, penUnit));
        p.setBrush(Qt::NoBrush);
        // The two points span the box around the ellipse; they are not its centre and radii.
        p.drawEllipse(boxOf(x1, y1, x2, y2));
    });
}

bool GDIPlusClass::SolidFillEllipse(int x1, int y1, int x2, int y2, uint32_t argb)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(argbColour(argb));
        p.drawEllipse(boxOf(x1, y1, x2, y2));
    });
}

bool GDIPlusClass::GradualChangeFillEllipse(int x1, int y1, int x2, int y2, uint32_t startArgb, uint32_t endArgb,
                                            WrapMode wrapMode)
{
    return paintWith(graphics_, [&](QPainter& p) {
        QLinearGradient g(x1, y1, x2, y2);
        g.setColorAt(0.0, argbColour(startArgb));
        g.setColorAt(1.0, argbColour(endArgb));
        g.setSpread(spreadOf(wrapMode));
        // No outline is drawn, so the shape does not grow by a pen width beyond its box.
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(boxOf(x1, y1, x2, y2));
    });
}

bool GDIPlusClass::DrawNormalText(const QString& fontName, uint32_t argb, StringAlignment alignment, float fontSize, int fontStyle,
                                  GpUnit unit, TextRenderingHint renderingHint, float left, float top, float width, float height,
                                  const QString& text)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setFont(fontOf(fontName, fontSize, fontStyle, unit, renderingHint));
        p.setPen(argbColour(argb));
        // Long text wraps at word ends inside the given width and starts at the top of the box.
        // The alignment applies to each line on its own.
        p.drawText(QRectF(left, top, width, height), int(alignmentOf(alignment) | Qt::AlignTop | Qt::TextWordWrap), text);
    });
}

bool GDIPlusClass::DrawSpecialText(const QString& fontName, uint32_t fillArgb, StringAlignment alignment, int fontStyle,
                                   uint32_t outlineArgb, float outlineWidth, GpUnit outlineUnit, FillMode fillMode,
                                   float fontSize, float left, float top, float width, float /*height*/,
                                   const QString& text)
{
    return paintWith(graphics_, [&](QPainter& p) {
        const QFont f = fontOf(fontName, fontSize, fontStyle, GpUnit::Point, TextRenderingHint::AntiAlias);
        // The letters are measured for the device being painted, so that the width used for
        // alignment fits its resolution.
        const QFontMetricsF fm(f, p.device());
        const double w = fm.horizontalAdvance(text);
        // The text stays on one line and is placed by its measured width. In a field 200 wide, a
        // text of 120 starts 40 from the left when centred and 80 when set to the far side.
        double x = left;
        if (alignment == StringAlignment::Center)
            x = left + (width - w) / 2.0;
        else if (alignment == StringAlignment::Far)
            x = left + width - w;
        QPainterPath path;
        // A path places text by its baseline, so the ascent is added to make top the upper edge of
        // the letters.
        path.addText(QPointF(x, top + fm.ascent()), f, text);
        path.setFillRule(fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
        // The outline is stroked after the fill and centred on the letters' edges, so its inner
        // half covers the rim of the fill.
        p.fillPath(path, argbColour(fillArgb));
        p.strokePath(path, penOf(outlineArgb, outlineWidth, outlineUnit));
    });
}

// ---- images and bitmaps ----

bool GDIPlusClass::loadInto(int32_t& handle, const QString& path)
{
    // The old image goes first, so after any failure below the handle is 0 and a later draw paints
    // nothing instead of the previous picture.
    release(handle);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QImage image = Model_drawings::picture_Files().image(path);
    if (image.isNull())
        return false;
    handle = addImage(image);
    return true;
}

bool GDIPlusClass::drawSameSize(int32_t handle, float left, float top)
{
    const QImage* image = imageOf(handle);
    if (!image)
        return false;
    // A negative corner is moved to 0, so a picture asked for at -20 is painted whole at the edge
    // and not cut off.
    return paintWith(graphics_, [&](QPainter& p) { p.drawImage(QPointF(std::max(0.0f, left), std::max(0.0f, top)), *image); });
}

bool GDIPlusClass::drawScale(int32_t handle, float left, float top, float width, float height)
{
    const QImage* image = imageOf(handle);
    // A size of 0 or less is refused here, which also covers sizes worked out from an image that
    // failed to load and so reports 0.
    if (!image || width <= 0.0f || height <= 0.0f)
        return false;
    // Moving a negative corner to 0 keeps the size: 100 wide at -20 covers 0 to 100, not 0 to 80.
    const QRectF target(std::max(0.0f, left), std::max(0.0f, top), width, height);
    return paintWith(graphics_, [&](QPainter& p) { p.drawImage(target, *image); });
}

bool GDIPlusClass::drawPartScale(int32_t handle, float left, float top, float width, float height, float partLeft,
                                 float partTop, float partWidth, float partHeight)
{
    const QImage* image = imageOf(handle);
    if (!image)
        return false;
    const float pl = std::max(0.0f, partLeft);
    const float pt = std::max(0.0f, partTop);
    // The part is cut to what the image holds. From an image 100 wide, 50 columns starting at 80
    // become 20. A part that starts beyond the edge leaves nothing, and the call fails.
    const float pw = std::min(partWidth, float(image->width()) - pl);
    const float ph = std::min(partHeight, float(image->height()) - pt);
    if (pw <= 0.0f || ph <= 0.0f)
        return false;
    // A target width or height of 0 or less takes the size of the cut part, each axis on its own.
    // A given size is kept even if the part was cut, so the remaining pixels are stretched to fill
    // it.
    const QRectF target(std::max(0.0f, left), std::max(0.0f, top), width > 0.0f ? width : pw, height > 0.0f ? height : ph);
    return paintWith(graphics_, [&](QPainter& p) { p.drawImage(target, *image, QRectF(pl, pt, pw, ph)); });
}

bool GDIPlusClass::drawTile(int32_t handle, WrapMode wrapMode, float left, float top, float width, float height)
{
    const QImage* image = imageOf(handle);
    if (!image || width <= 0.0f || height <= 0.0f)
        return false;
    const QRectF target(std::max(0.0f, left), std::max(0.0f, top), width, height);
    if (wrapMode == WrapMode::Clamp) {  // the picture once
        return paintWith(graphics_, [&](QPainter& p) {
            // Intersecting keeps the graphics object's own clip in force; replacing it would let
            // the picture show outside that clip.
            p.setClipRect(target, Qt::IntersectClip);
            p.drawImage(target.topLeft(), *image);
        });
    }
    // The flipped tiles are a texture of two (or four) copies, mirrored.
    const bool flipX = wrapMode == WrapMode::TileFlipX || wrapMode == WrapMode::TileFlipXY;
    const bool flipY = wrapMode == WrapMode::TileFlipY || wrapMode == WrapMode::TileFlipXY;
    // A 32 by 32 picture flipped both ways gives a 64 by 64 texture, whose plain repetition then
    // yields the mirrored pattern. A new image holds undefined pixels, so it is cleared before the
    // copies are painted.
    QImage texture(image->width() * (flipX ? 2 : 1), image->height() * (flipY ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    {
        // The inner block ends this painter before the texture is used as a brush, since the image
        // should not be read while a painter is still working on it.
        QPainter t(&texture);
        t.drawImage(0, 0, *image);
        if (flipX)
            t.drawImage(image->width(), 0, image->mirrored(true, false));
        if (flipY)
            t.drawImage(0, image->height(), image->mirrored(false, true));
        if (flipX && flipY)
            t.drawImage(image->width(), image->height(), image->mirrored(true, true));
    }
    // No brush origin is set, so the tiles are counted from the origin of the coordinates, not
    // from the target's corner. With 32-pixel tiles, a target starting at 40 begins 8 pixels into
    // a tile.
    return paintWith(graphics_, [&](QPainter& p) { p.fillRect(target, QBrush(texture)); });
}

bool GDIPlusClass::LoadImageFromFile(const QString& path) { return loadInto(lngImageHandle, path); }
// The size is 0 when no image is loaded. A caller that scales by it then gets an empty target,
// which the scaled draw refuses.
int GDIPlusClass::GetImageWidth() const { return imageOf(lngImageHandle) ? imageOf(lngImageHandle)->width() : 0; }
int GDIPlusClass::GetImageHeight() const { return imageOf(lngImageHandle) ? imageOf(lngImageHandle)->height() : 0; }
bool GDIPlusClass::DrawImageSameSize(float left, float top) { return drawSameSize(lngImageHandle, left, top); }
bool GDIPlusClass::DrawImageScale(float left, float top, float width, float height)
{
    return drawScale(lngImageHandle, left, top, width, height);
}
bool GDIPlusClass::DrawImagePartScale(float left, float top, float width, float height, float partLeft, float partTop,
                                      float partWidth, float partHeight)
{
    return drawPartScale(lngImageHandle, left, top, width, height, partLeft, partTop, partWidth, partHeight);
}
bool GDIPlusClass::DrawImageTile(WrapMode wrapMode, float left, float top, float width, float height)
{
    return drawTile(lngImageHandle, wrapMode, left, top, width, height);
}

// The bitmap calls use the same helpers as the image calls but their own handle, so a wrapper can
// hold an image and a bitmap together and loading one does not release the other.
bool GDIPlusClass::CreateBitmapFromFile(const QString& path) { return loadInto(lngBitmapHandle, path); }
int GDIPlusClass::GetBitmapWidth() const { return imageOf(lngBitmapHandle) ? imageOf(lngBitmapHandle)->width() : 0; }
int GDIPlusClass::GetBitmapHeight() const { return imageOf(lngBitmapHandle) ? imageOf(lngBitmapHandle)->height() : 0; }
bool GDIPlusClass::DrawBitmapSameSize(float left, float top) { return drawSameSize(lngBitmapHandle, left, top); }
bool GDIPlusClass::DrawBitmapScale(float left, float top, float width, float height)
{
    return drawScale(lngBitmapHandle, left, top, width, height);
}
bool GDIPlusClass::DrawBitmapPartScale(float left, float top, float width, float height, float partLeft, float partTop,
                                       float partWidth, float partHeight)
{
    return drawPartScale(lngBitmapHandle, left, top, width, height, partLeft, partTop, partWidth, partHeight);
}
bool GDIPlusClass::DrawBitmapTile(WrapMode wrapMode, float left, float top, float width, float height)
{
    return drawTile(lngBitmapHandle, wrapMode, left, top, width, height);
}

// The previous bitmap is released even when the new image turns out to be null, after which the
// handle stays 0.
bool GDIPlusClass::setBitmap(const QImage& image)
{
    release(lngBitmapHandle);
    if (image.isNull())
        return false;
    lngBitmapHandle = addImage(image);
    return true;
}

bool GDIPlusClass::CreateBitmapFromPictureHandle(const QImage* picture)
{
    // This format has no alpha, so the picture becomes opaque. A null pointer stops before
    // setBitmap, and the bitmap held so far is kept.
    return picture && setBitmap(picture->convertToFormat(QImage::Format_RGB32));
}

bool GDIPlusClass::CreateBitmapFromIcon(const QImage* icon)
{
    // Unlike for a picture, the alpha is kept, so the transparent parts of an icon stay
    // transparent.
    return icon && setBitmap(icon->convertToFormat(QImage::Format_ARGB32));
}

bool GDIPlusClass::CreateBitmapFromGraphics(int width, int height, int32_t targetGraphics)
{
    // The graphics handle is only checked for existence; nothing is copied from its canvas. The
    // result is an empty, fully transparent bitmap of the given size, and a refused call keeps the
    // old one.
    if (!graphicsOf(targetGraphics) || width <= 0 || height <= 0)
        return false;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return setBitmap(image);
}

// ---- world transform and clip ----

bool GDIPlusClass::RotateWorldTransform(float angle, MatrixOrder order)
{
    if (GraphicsObject* g = graphicsOf(graphics_)) {
        QTransform r;
        r.rotate(angle);
        // Qt applies the left factor first, so Append turns what the world transform has already
        // placed. After a shift of (100, 0), appending a turn of 90 degrees moves the origin to
        // (0, 100); prepending it leaves the origin at (100, 0) and turns the axes there.
        g->world = order == MatrixOrder::Append ? g->world * r : r * g->world;
    }
    return true;
}

bool GDIPlusClass::TranslateWorldTransform(float dx, float dy, MatrixOrder order)
{
    if (GraphicsObject* g = graphicsOf(graphics_)) {
        const QTransform t = QTransform::fromTranslate(dx, dy);
        // The order of factors follows the same rule as for rotation. With no graphics object the
        // call changes nothing and still returns true.
        g->world = order == MatrixOrder::Append ? g->world * t : t * g->world;
    }
    return true;
}

bool GDIPlusClass::SetClipRectI(int left, int top, int width, int height, CombineMode combineMode)
{
    GraphicsObject* g = graphicsOf(graphics_);
    if (!g)
        return true;
    // The rectangle is mapped by the transform in force now. Rotating or shifting afterwards moves
    // what is drawn, not the clip already set.
    const QRegion r = g->world.map(QRegion(QRect(left, top, width, height)));
    const QRegion current = g->clipped ? g->clip : everywhere();
    switch (combineMode) {
    case CombineMode::Intersect: g->clip = current.intersected(r); break;
    case CombineMode::Union: g->clip = current.united(r); break;
    case CombineMode::Xor: g->clip = current.xored(r); break;
    case CombineMode::Exclude: g->clip = current.subtracted(r); break;
    // Complement keeps what lies in the new rectangle but outside the current clip. On an
    // unclipped object that leaves nothing, and later drawing is hidden until the clip is reset or
    // replaced.
    case CombineMode::Complement: g->clip = r.subtracted(current); break;
    case CombineMode::Replace: g->clip = r; break;
    }
    // The flag is set even when the result is empty, so that an empty clip hides everything and is
    // not taken for no clip.
    g->clipped = true;
    return true;
}

bool GDIPlusClass::ResetClipRectI()
{
    if (GraphicsObject* g = graphicsOf(graphics_)) {
        // Clearing the flag is what lifts the clip. The world transform is left as it is.
        g->clipped = false;
        g->clip = QRegion();
    }
    return true;
}

// ---- pies ----

bool GDIPlusClass::DrawPieI(int x, int y, int width, int height, float startAngle, float endAngle, uint32_t argb,
                            float penWidth, GpUnit penUnit)
{
    return paintWith(graphics_, [&](QPainter& p) {
        p.setPen(penOf(argb, penWidth, penUnit));
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, counter-clockwise, and wants a span instead
        // of an end angle. The minus signs make positive angles run clockwise. From 30 to 120
        // degrees the start is -480 and the span -90 * 16 = -1440.
        p.drawPie(QRectF(x, y, width, height), int(-startAngle * 16), int(-(endAngle - startAngle) * 16));
    });
}

bool GDIPlusClass::SolidFillPie(int x, int y, int width, int height, float startAngle, float endAngle, uint32_t argb)
{
    return paintWith(graphics_, [&](QPainter& p) {
        // Without a pen, neighbouring sectors meet at their shared edge with no line between them.
        // The angles are converted as in DrawPieI.
        p.setPen(Qt::NoPen);
        p.setBrush(argbColour(argb));
        p.drawPie(QRectF(x, y, width, height), int(-startAngle * 16), int(-(endAngle - startAngle) * 16));
    });
}

// One wrapper serves all callers, so its target, image and bitmap are whatever the last user left.
// Code that draws through it should attach its own canvas and load its own picture first, as
// paint_Png does.
GDIPlusClass& gdi_Plus()
{
    static GDIPlusClass wrapper;
    return wrapper;
}

}  // namespace kova
