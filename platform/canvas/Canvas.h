// A picture box without a window: the drawing surface of the layout and of the other picture
// windows. Coordinates are canvas units (twips at zoom 1: 15 to the screen pixel); line widths are
// pixels. Drawing follows the picture box's graphics methods: Line (with the box and filled-box
// forms), Circle (arcs, wedges, aspect), PSet, Print at the current point in the current font,
// Cls, PaintPicture, with the fore, fill and back colours, fill style, draw width, draw style and
// draw mode in force.
//
// Two layers. With persistent drawing on (AutoRedraw) every operation draws into the kept image
// and onto what is shown; with it off only onto what is shown, and refresh() (or Cls) puts the kept
// image back, which removes such transient marks. Picture controls (sprites) lie above the canvas
// in canvas units; render() composes everything as a window would show it.
//
// Nothing is antialiased: a shape drawn again in the back colour leaves the background exactly.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QFont;
class QRegion;

namespace kova::canvas {

// Colours are RGB longs: red in the low byte, green in the second, blue in the third.
using Rgb = int32_t;
constexpr Rgb rgb(int r, int g, int b) { return Rgb((r & 255) | ((g & 255) << 8) | ((b & 255) << 16)); }
constexpr int red(Rgb c) { return c & 255; }
constexpr int green(Rgb c) { return (c >> 8) & 255; }
constexpr int blue(Rgb c) { return (c >> 16) & 255; }
// The colour of an image pixel (QRgb) as an RGB long, and back.
Rgb fromPixel(uint32_t pixel);
uint32_t toPixel(Rgb c);

// The stored numbers are those of the picture box's properties.
enum class FillStyle {
    Solid = 0,
    Transparent = 1,
    HorizontalLine = 2,
    VerticalLine = 3,
    UpwardDiagonal = 4,
    DownwardDiagonal = 5,
    Cross = 6,
    DiagonalCross = 7,
};
enum class DrawStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Transparent = 5, InsideSolid = 6 };
// Pen against screen: the sixteen binary raster operations, numbered as the property does.
enum class DrawMode {
    Blackness = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Invert = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9,
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13,
    MergePenNot = 14,
    MergePen = 15,
    Whiteness = 16,
};
enum class LineForm { Line, Box, FilledBox };

// A picture control above the canvas (an image control): position and size in canvas units.
// With stretching its picture fills the control's size, without it shows at its natural size.
class Sprite {
public:
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool visible = false;
    bool stretch = false;

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& image) { picture_ = image; }  // a null image: none
    int zOrder() const { return z_; }

private:
    friend class Canvas;
    QImage picture_;
    int z_ = 0;
};

class Canvas {
public:
    static constexpr double kTwipsPerPixel = 15.0;

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // ---- size and scale ----
    // Size in canvas units; the kept image keeps what it holds in its top-left part, new area in
    // the back colour.
    void resize(double width, double height);
    double width() const;
    double height() const;
    int pixelWidth() const { return image_.width(); }
    int pixelHeight() const { return image_.height(); }
    // Canvas units per pixel at zoom 1 (15: twips).
    double twipsPerPixel() const { return twipsPerPixel_; }
    void setTwipsPerPixel(double t);
    // Pixels per canvas unit are zoom / twipsPerPixel; the size in units follows, the pixels stay.
    double zoom() const { return zoom_; }
    void setZoom(double z);
    // A canvas point in pixels (rounded to the nearest) and a length in pixels.
    int toPixelX(double x) const;
    int toPixelY(double y) const;
    double unitsPerPixel() const { return twipsPerPixel_ / zoom_; }

    // ---- state kept between calls ----
    bool autoRedraw = false;
    Rgb foreColor = rgb(0, 0, 0);
    Rgb fillColor = rgb(0, 0, 0);
    FillStyle fillStyle = FillStyle::Transparent;
    int drawWidth = 1;
    DrawStyle drawStyle = DrawStyle::Solid;
    DrawMode drawMode = DrawMode::CopyPen;
    QString fontName = QStringLiteral("宋体");
    double fontSize = 9.0;
    bool fontBold = false;
    double currentX = 0.0;
    double currentY = 0.0;

    Rgb backColor() const { return backColor_; }
    // Setting the back colour erases everything drawn (persistent drawing included).
    void setBackColor(Rgb c);
    // The background picture, painted at the top-left corner over the back colour by Cls and when
    // it is set (which erases what was drawn, as a new back colour does); a null image: none.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& image);

    // ---- graphics methods ----
    // A line, or with a box form a box with the two points as corners: Box is outlined and filled
    // by the fill state, FilledBox filled in the line colour. No colour: the fore colour. The
    // current point moves to (x2, y2).
    void line(double x1, double y1, double x2, double y2, std::optional<Rgb> colour = {}, LineForm form = LineForm::Line);
    // A line from the current point.
    void lineTo(double x2, double y2, std::optional<Rgb> colour = {});
    // A circle or ellipse of the given radius around (x, y). With an aspect below 1 the radius is
    // the horizontal semi-axis (the vertical one is radius * aspect), above 1 the vertical one
    // (the horizontal one is radius / aspect). start and end (radians, counter-clockwise on the
    // screen from the direction of growing x) make an arc; a negative angle (-0 too) also draws
    // the radius to that point, both negative make a wedge. Whole circles and wedges are filled by the fill
    // state, arcs never. The current point moves to the centre.
    void circle(double x, double y, double radius, std::optional<Rgb> colour = {}, std::optional<double> start = {},
                std::optional<double> end = {}, double aspect = 1.0);
    // One point, DrawWidth pixels across; the current point moves there.
    void pset(double x, double y, std::optional<Rgb> colour = {});
    // The colour at a point of the active layer; -1 outside the canvas.
    Rgb point(double x, double y) const;
    // Text with its top-left corner at the current point, in the fore colour and the current font,
    // with a transparent background; lines break at CR LF. Afterwards the current point is at the
    // left edge below the text.
    void print(const QString& text);
    // Extent of a text in the current font, in canvas units (the height of all its lines).
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    // Clears to the back colour and paints the background picture; with persistent drawing off
    // it only puts the kept image back on the screen. The current point goes to (0, 0).
    void cls();
    // Paints a picture into the rectangle at (x1, y1) of size w1 x h1 (default: its natural size),
    // optionally only its part at (x2, y2) of size w2 x h2 in canvas units of the picture. A
    // negative width or height mirrors it.
    void paintPicture(const QImage& image, double x1, double y1, std::optional<double> w1 = {}, std::optional<double> h1 = {},
                      std::optional<double> x2 = {}, std::optional<double> y2 = {}, std::optional<double> w2 = {},
                      std::optional<double> h2 = {});
    // Puts the kept image back on the screen: transient marks go.
    void refresh();

    // Direct painting in pixel coordinates on the layers the current persistent setting draws on
    // (the graphics wrappers paint through here).
    void paintPixels(const std::function<void(QPainter&)>& paint);

    // ---- what is shown ----
    const QImage& image() const { return image_; }        // the kept (persistent) image
    const QImage& screen() const;                          // kept image plus transient marks
    QImage render() const;                                 // the screen with the visible sprites
    // The same, a part of it (pixels) painted where it lies, without the whole copy a window's
    // repaint of a large canvas would make; withScreen false paints the sprites only.
    void renderOn(QPainter& p, const QRect& area, bool withScreen = true) const;
    // Where picture control index shows (pixels); empty when it shows nothing.
    QRect spriteArea(int index) const;

    // ---- picture controls, numbered from 0 ----
    Sprite* sprite(int index);
    const Sprite* sprite(int index) const;
    // Makes control index (or answers the existing one); a new control is hidden and in front.
    Sprite& loadSprite(int index);
    // Removes every control from `from` on.
    void unloadSprites(int from = 1);
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    void bringToFront(int index);
    void sendToBack(int index);

    // Called after anything shown changed (the window repaints).
    std::function<void()> changed;

private:
    void paint(const std::function<void(QPainter&)>& f, bool withDrawMode);
    QRect areaOf(const Sprite& s) const;
    void paintOn(QImage& target, const std::function<void(QPainter&)>& f, bool withDrawMode) const;
    void outline(QPainter& p, Rgb colour) const;
    void fill(QPainter& p) const;
    QFont font() const;
    void clearKept();
    void notify();

    double twipsPerPixel_ = kTwipsPerPixel;
    double zoom_ = 1.0;
    Rgb backColor_ = rgb(255, 255, 255);
    QImage picture_;
    QImage image_;          // persistent
    mutable QImage screen_;  // valid while transient_ is set
    bool transient_ = false;
    std::vector<std::unique_ptr<Sprite>> sprites_;
    int zTop_ = 0;
    int zBottom_ = 0;
};

// Makes the frame shown equal to the next one and answers where they differed, in squares of
// kChangeTile pixels: a window shows the next frame by repainting only these (the periodic refresh
// clears and redraws the whole layout, most of it as it was). Only the squares that differ are
// copied, into the frame's own pixels. Frames of different sizes differ everywhere; a null next
// frame is no area.
constexpr int kChangeTile = 32;
QRegion updateFrame(QImage& shown, const QImage& next);

// Font family names of the original system mapped to fonts of this one (once, at start-up).
void installFontSubstitutions();

}  // namespace kova::canvas
