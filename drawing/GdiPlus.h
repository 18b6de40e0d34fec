// The graphics wrapper over Qt's image loading and painting: one graphics object on a canvas,
// one loaded image and one bitmap, and drawing members that make what they need (pens, brushes,
// fonts, paths) and drop it before they return. Coordinates are pixels of the target, colours
// ARGB (alpha in the high byte), pen widths a value with a unit code (0 world, 1 display,
// 2 pixel, 3 point, 4 inch, 5 document, 6 millimetre). Members answer true when they did their
// work; nothing is reported to the user. The codes of units, wrap modes and the rest are the enums
// below.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace kova {

namespace canvas {
class Canvas;
}

// The graphics layer's codes, with its numbers.
enum class GpUnit { World = 0, Display = 1, Pixel = 2, Point = 3, Inch = 4, Document = 5, Millimeter = 6 };
enum class WrapMode { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };
enum class MatrixOrder { Prepend = 0, Append = 1 };
enum class CombineMode { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };
enum class StringAlignment { Near = 0, Center = 1, Far = 2 };
enum class FillMode { Alternate = 0, Winding = 1 };
enum class SmoothingMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };
enum class TextRenderingHint {
    SystemDefault = 0,
    SingleBitPerPixelGridFit = 1,
    SingleBitPerPixel = 2,
    AntiAliasGridFit = 3,
    AntiAlias = 4,
    ClearTypeGridFit = 5,
};
// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.

namespace gdiplus {
// Releases an image or bitmap by its handle; 0 when done, 2 (invalid parameter) for a handle that
// holds nothing.
int GdipDisposeImage(int32_t handle);
// Images and bitmaps, and graphics objects, not yet released (for checking that nothing leaks).
int live_Images();
int live_Graphics();
}  // namespace gdiplus

class GDIPlusClass {
public:
    GDIPlusClass();   // starts the graphics layer once
    ~GDIPlusClass();  // releases what it still holds and shuts the layer down
    GDIPlusClass(const GDIPlusClass&) = delete;
    GDIPlusClass& operator=(const GDIPlusClass&) = delete;

    int32_t lngImageHandle = 0;   // the image of LoadImageFromFile, 0 none
    int32_t lngBitmapHandle = 0;  // the bitmap of the bitmap members, 0 none

    int32_t Token() const { return token_; }
    int32_t SmoothMode() const { return 0; }  // no member stores it
    int32_t Graphics() const { return graphics_; }

    // The graphics object on a canvas (createMode: window or device context; both are the canvas);
    // one still held is deleted first. False, with nothing made, without a target.
    bool CreateGraphics(canvas::Canvas* target, int createMode);
    bool DeleteGraphics();
    bool SetSmoothingMode(SmoothingMode mode);
    bool ClearGraphics(uint32_t argb);

    bool DrawLineI(int x1, int y1, int x2, int y2, uint32_t argb, float penWidth, GpUnit penUnit);
    bool DrawRectangleI(int x, int y, int width, int height, uint32_t argb, float penWidth, GpUnit penUnit);
    bool SolidFillRectangle(int x, int y, int width, int height, uint32_t argb);
    bool GradualChangeFillRectangle(int x1, int y1, int x2, int y2, uint32_t startArgb, uint32_t endArgb, WrapMode wrapMode);
    bool DrawEllipseI(int x1, int y1, int x2, int y2, uint32_t argb, float penWidth, GpUnit penUnit);
    bool SolidFillEllipse(int x1, int y1, int x2, int y2, uint32_t argb);
    bool GradualChangeFillEllipse(int x1, int y1, int x2, int y2, uint32_t startArgb, uint32_t endArgb, WrapMode wrapMode);
    // The single-bit rendering hints draw without antialiasing.
    bool DrawNormalText(const QString& fontName, uint32_t argb, StringAlignment alignment, float fontSize, int fontStyle, GpUnit unit,
                        TextRenderingHint renderingHint, float left, float top, float width, float height, const QString& text);
    // The text as a path, filled and outlined.
    bool DrawSpecialText(const QString& fontName, uint32_t fillArgb, StringAlignment alignment, int fontStyle, uint32_t outlineArgb,
                         float outlineWidth, GpUnit outlineUnit, FillMode fillMode, float fontSize, float left, float top,
                         float width, float height, const QString& text);

    // The image: loaded when the file exists (one still held is released first).
    bool LoadImageFromFile(const QString& path);
    int GetImageWidth() const;
    int GetImageHeight() const;
    bool DrawImageSameSize(float left, float top);
    // Scaled into the rectangle; a negative left or top is taken as 0; false without graphics or
    // image, or for a width or height not above 0.
    bool DrawImageScale(float left, float top, float width, float height);
    bool DrawImagePartScale(float left, float top, float width, float height, float partLeft, float partTop,
                            float partWidth, float partHeight);
    bool DrawImageTile(WrapMode wrapMode, float left, float top, float width, float height);

    bool RotateWorldTransform(float angle, MatrixOrder order);
    bool TranslateWorldTransform(float dx, float dy, MatrixOrder order);
    bool SetClipRectI(int left, int top, int width, int height, CombineMode combineMode);
    bool ResetClipRectI();

    // The bitmap: the same as the image members.
    bool CreateBitmapFromFile(const QString& path);
    int GetBitmapWidth() const;
    int GetBitmapHeight() const;
    bool DrawBitmapSameSize(float left, float top);
    bool DrawBitmapScale(float left, float top, float width, float height);
    bool DrawBitmapPartScale(float left, float top, float width, float height, float partLeft, float partTop,
                             float partWidth, float partHeight);
    bool DrawBitmapTile(WrapMode wrapMode, float left, float top, float width, float height);
    // From a picture or an icon of the window system (a picture here); false without one.
    bool CreateBitmapFromPictureHandle(const QImage* picture);
    bool CreateBitmapFromIcon(const QImage* icon);
    // An empty bitmap for a graphics object; false without one or for a size not above 0.
    bool CreateBitmapFromGraphics(int width, int height, int32_t targetGraphics);

    // Angles in degrees, clockwise from the direction of growing x; the sweep is end - start.
    bool DrawPieI(int x, int y, int width, int height, float startAngle, float endAngle, uint32_t argb, float penWidth,
                  GpUnit penUnit);
    bool SolidFillPie(int x, int y, int width, int height, float startAngle, float endAngle, uint32_t argb);

private:
    bool loadInto(int32_t& handle, const QString& path);
    bool drawSameSize(int32_t handle, float left, float top);
    bool drawScale(int32_t handle, float left, float top, float width, float height);
    bool drawPartScale(int32_t handle, float left, float top, float width, float height, float partLeft, float partTop,
                       float partWidth, float partHeight);
    bool drawTile(int32_t handle, WrapMode wrapMode, float left, float top, float width, float height);
    bool setBitmap(const QImage& image);

    int32_t token_ = 0;
    int32_t graphics_ = 0;
};

// The program's one wrapper.
GDIPlusClass& gdi_Plus();

}  // namespace kova
