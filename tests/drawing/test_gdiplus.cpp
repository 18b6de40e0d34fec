// The graphics wrapper: pictures loaded with their sizes, drawn scaled onto a canvas, the
// handles released once, and the drawing members' marks on the canvas.
#include "drawing/GdiPlus.h"
#include "platform/canvas/Canvas.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace kova;
using canvas::fromPixel;
using canvas::rgb;

namespace {

// Each test gets its own temporary folder, a blank canvas and a note of how many images and
// graphics objects are alive. A wrapper declared in a test body is destroyed before TearDown runs,
// so whatever its destructor fails to release shows up there as a higher count.
class GdiPlus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The canvas is sized in units of 15 to a pixel, so this makes 60 by 40 pixels. The pixel
        // counts in the tests rely on that size.
        target.resize(60 * 15, 40 * 15);
        target.autoRedraw = true;
        // The counts are taken as a baseline instead of being assumed zero, so handles that were
        // alive before the test don't disturb the comparison.
        images = gdiplus::live_Images();
        graphics = gdiplus::live_Graphics();
    }
    void TearDown() override
    {
        // Nothing a test made is left behind.
        EXPECT_EQ(gdiplus::live_Images(), images);
        EXPECT_EQ(gdiplus::live_Graphics(), graphics);
    }

    // Writes a picture of one colour into the temporary folder and returns its path. The save is
    // checked with EXPECT because ASSERT can't be used in a function that returns a value, so a
    // path comes back even when saving failed.
    QString picture(const char* name, int w, int h, QColor colour, const char* format)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Takes pixel coordinates, not canvas units, and converts the pixel to the canvas colour type
    // so that it compares directly with rgb().
    canvas::Rgb at(int x, int y) const { return fromPixel(target.image().pixel(x, y)); }
    // Tests every pixel and adds the comparison as 0 or 1. Only exact matches count, so a blended
    // edge pixel would be missed and the totals would come out too low.
    int count(canvas::Rgb c) const
    {
        int n = 0;
        for (int y = 0; y < target.pixelHeight(); ++y)
            for (int x = 0; x < target.pixelWidth(); ++x)
                n += at(x, y) == c;
        return n;
    }

    // The folder and the pictures in it are removed when the fixture is destroyed, after TearDown.
    QTemporaryDir dir;
    canvas::Canvas target;
    int images = 0;
    int graphics = 0;
};

}  // namespace

TEST_F(GdiPlus, PngAndJpegPicturesLoadWithTheirSizes)
{
    GDIPlusClass g;
    EXPECT_NE(g.Token(), 0);
    EXPECT_EQ(g.SmoothMode(), 0);
    EXPECT_EQ(g.GetImageWidth(), 0);  // nothing loaded yet
    EXPECT_EQ(g.GetImageHeight(), 0);
    EXPECT_TRUE(g.LoadImageFromFile(picture("a.png", 6, 4, Qt::red, "PNG")));
    EXPECT_EQ(g.GetImageWidth(), 6);
    EXPECT_EQ(g.GetImageHeight(), 4);
    // Loading on the same object replaces the picture before it. JPEG may alter colours, so only
    // the size is compared.
    EXPECT_TRUE(g.LoadImageFromFile(picture("b.jpg", 10, 5, Qt::blue, "JPG")));
    EXPECT_EQ(g.GetImageWidth(), 10);
    EXPECT_EQ(g.GetImageHeight(), 5);
    EXPECT_EQ(gdiplus::live_Images(), images + 1);  // the first image was released
    // A failed load doesn't fall back to the previous picture: the handle becomes 0 and the width
    // reads 0, not the 10 of b.jpg.
    EXPECT_FALSE(g.LoadImageFromFile(dir.filePath("missing.png")));
    EXPECT_EQ(g.lngImageHandle, 0);
    EXPECT_EQ(g.GetImageWidth(), 0);
    // The bitmap has its own handle and size queries, apart from those of the loaded image.
    EXPECT_TRUE(g.CreateBitmapFromFile(picture("c.png", 3, 7, Qt::green, "PNG")));
    EXPECT_EQ(g.GetBitmapWidth(), 3);
    EXPECT_EQ(g.GetBitmapHeight(), 7);
}

TEST_F(GdiPlus, DrawImageScaleFillsItsRectangleOrNothing)
{
    GDIPlusClass g;
    ASSERT_TRUE(g.LoadImageFromFile(picture("a.png", 2, 2, QColor(255, 0, 0), "PNG")));
    EXPECT_FALSE(g.DrawImageScale(5, 5, 8, 8));  // no graphics object yet
    EXPECT_FALSE(g.CreateGraphics(nullptr, 0));
    ASSERT_TRUE(g.CreateGraphics(&target, 0));
    // A width or height of zero or less is refused, and the count after the two calls shows that
    // nothing was painted.
    EXPECT_FALSE(g.DrawImageScale(5, 5, 0, 8));
    EXPECT_FALSE(g.DrawImageScale(5, 5, 8, -1));
    EXPECT_EQ(count(rgb(255, 0, 0)), 0);
    EXPECT_TRUE(g.DrawImageScale(5, 5, 8, 4));
    // 8 by 4 gives 32 pixels of pure red, so enlarging the 2 by 2 picture leaves no blended pixels
    // at the edges.
    EXPECT_EQ(count(rgb(255, 0, 0)), 32);
    EXPECT_EQ(at(5, 5), rgb(255, 0, 0));
    // The rectangle covers columns 5 to 12 and rows 5 to 8. This is its last pixel, and column 13
    // is the first one outside.
    EXPECT_EQ(at(12, 8), rgb(255, 0, 0));
    EXPECT_EQ(at(13, 8), rgb(255, 255, 255));
    target.cls();
    EXPECT_TRUE(g.DrawImageScale(-10, -3, 4, 4));  // negative corners are taken as 0
    EXPECT_EQ(at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(at(3, 3), rgb(255, 0, 0));
    // Only the corner is moved to 0; the size stays 4 by 4, which gives 16 pixels.
    EXPECT_EQ(count(rgb(255, 0, 0)), 16);
    // The callers release the image themselves, as the layout does after each picture.
    EXPECT_EQ(gdiplus::GdipDisposeImage(g.lngImageHandle), 0);
    // The handle has just been disposed of directly, so the member must be set to 0. The wrapper
    // then refuses to draw, and its destructor has no image to release.
    g.lngImageHandle = 0;
    EXPECT_FALSE(g.DrawImageScale(0, 0, 4, 4));
}

TEST_F(GdiPlus, TransparentPartsOfAPngLeaveTheCanvas)
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(1, 1, qRgba(0, 0, 255, 255));
    const QString path = dir.filePath("dot.png");
    ASSERT_TRUE(img.save(path, "PNG"));
    GDIPlusClass g;
    ASSERT_TRUE(g.CreateGraphics(&target, 0));
    ASSERT_TRUE(g.LoadImageFromFile(path));
    // The picture keeps its size, so its pixel (1, 1) lands on canvas pixel (11, 11).
    EXPECT_TRUE(g.DrawImageSameSize(10, 10));
    EXPECT_EQ(at(11, 11), rgb(0, 0, 255));
    EXPECT_EQ(count(rgb(0, 0, 255)), 1);
    // All pixels but the blue dot are still white, including the 15 under the transparent part of
    // the picture.
    EXPECT_EQ(count(rgb(255, 255, 255)), 60 * 40 - 1);
}

TEST_F(GdiPlus, HandlesAreReleasedOnceAndGraphicsDoNotPileUp)
{
    const int before = gdiplus::live_Images();
    {
        GDIPlusClass g;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(g.CreateGraphics(&target, 0));
        // Five calls on the same wrapper leave a single graphics object alive, not five.
        EXPECT_EQ(gdiplus::live_Graphics(), graphics + 1);
        ASSERT_TRUE(g.LoadImageFromFile(picture("a.png", 2, 2, Qt::red, "PNG")));
        ASSERT_TRUE(g.CreateBitmapFromFile(picture("b.png", 2, 2, Qt::red, "PNG")));
        // The image and the bitmap are held side by side, so loading one doesn't release the
        // other.
        EXPECT_EQ(gdiplus::live_Images(), before + 2);
        EXPECT_EQ(gdiplus::GdipDisposeImage(g.lngImageHandle), 0);
        EXPECT_EQ(gdiplus::GdipDisposeImage(g.lngImageHandle), 2);  // a second release finds nothing
        g.lngImageHandle = 0;
    }  // the end releases the bitmap and the graphics object, not the image again
    EXPECT_EQ(gdiplus::live_Images(), before);
    EXPECT_EQ(gdiplus::live_Graphics(), graphics);
}

TEST_F(GdiPlus, DrawingMembersMarkTheirShapes)
{
    // The drawing members take the alpha in the top byte, so 0xFF in front makes the colour
    // opaque.
    const uint32_t red = 0xFFFF0000;
    const uint32_t blue = 0xFF0000FF;
    const GpUnit px = GpUnit::Pixel;
    GDIPlusClass g;
    EXPECT_FALSE(g.SetSmoothingMode(SmoothingMode::Default));  // no graphics object
    ASSERT_TRUE(g.CreateGraphics(&target, 1));
    // Each case names one pixel the shape must mark and one it must leave white. For the pie,
    // angles start at the right and turn clockwise, so 0 to 90 fills the lower right quarter: (14,
    // 14) is marked and (14, 6) is not.
    struct Case {
        const char* name;
        std::function<bool()> draw;
        // A negative x means that no fixed pixel is named. The glyph shapes depend on the
        // installed fonts, so for text only the number of marked pixels is checked.
        QPoint inside;   // red or blue
        QPoint outside;  // still white
    } cases[] = {
        {"line", [&] { return g.DrawLineI(2, 5, 30, 5, red, 1, px); }, {20, 5}, {20, 7}},
        {"rectangle", [&] { return g.DrawRectangleI(2, 2, 20, 10, red, 1, px); }, {2, 7}, {10, 7}},
        {"filled rectangle", [&] { return g.SolidFillRectangle(2, 2, 20, 10, red); }, {10, 7}, {23, 7}},
        {"ellipse", [&] { return g.DrawEllipseI(0, 0, 20, 20, red, 1, px); }, {10, 0}, {10, 10}},
        {"filled ellipse", [&] { return g.SolidFillEllipse(0, 0, 20, 20, red); }, {10, 10}, {1, 1}},
        {"pie", [&] { return g.SolidFillPie(0, 0, 20, 20, 0, 90, red); }, {14, 14}, {14, 6}},  // clockwise
        {"pie outline", [&] { return g.DrawPieI(0, 0, 20, 20, 0, 90, red, 1, px); }, {15, 10}, {10, 0}},
        {"text", [&] { return g.DrawNormalText("宋体", blue, StringAlignment::Near, 12, 1, GpUnit::Point, TextRenderingHint::SingleBitPerPixelGridFit, 2, 2, 50, 30, "KOVA"); }, {-1, -1}, {55, 35}},
        {"outlined text", [&] { return g.DrawSpecialText("宋体", blue, StringAlignment::Near, 1, red, 1, px, FillMode::Alternate, 14, 2, 2, 50, 30, "KO"); },
         {-1, -1}, {55, 35}},
    };
    for (const Case& c : cases) {
        // Without clearing, the marks of an earlier shape could satisfy or spoil the next case.
        target.cls();
        EXPECT_TRUE(c.draw()) << c.name;
        if (c.inside.x() >= 0)
            EXPECT_NE(at(c.inside.x(), c.inside.y()), rgb(255, 255, 255)) << c.name;
        else
            EXPECT_GT(60 * 40 - count(rgb(255, 255, 255)), 10) << c.name;
        EXPECT_EQ(at(c.outside.x(), c.outside.y()), rgb(255, 255, 255)) << c.name;
    }
}

TEST_F(GdiPlus, GradientsClipsAndTheWorldTransform)
{
    GDIPlusClass g;
    ASSERT_TRUE(g.CreateGraphics(&target, 0));
    EXPECT_TRUE(g.GradualChangeFillRectangle(0, 0, 40, 10, 0xFFFF0000, 0xFF0000FF, WrapMode::Clamp));
    // The colour runs from red at the left to blue at the right. One pixel in from an end it is
    // already slightly mixed, so a threshold is used instead of an exact colour.
    EXPECT_GT(qRed(target.image().pixel(1, 5)), 200);
    EXPECT_GT(qBlue(target.image().pixel(38, 5)), 200);

    target.cls();
    EXPECT_TRUE(g.SetClipRectI(10, 0, 10, 40, CombineMode::Replace));
    EXPECT_TRUE(g.SolidFillRectangle(0, 0, 60, 40, 0xFF00FF00));
    EXPECT_EQ(count(rgb(0, 255, 0)), 10 * 40);
    EXPECT_TRUE(g.SetClipRectI(15, 0, 10, 40, CombineMode::Intersect));  // intersected: 15..19
    // Clearing the canvas leaves the clip in force, so the next fill is still cut to columns 15 to
    // 19.
    target.cls();
    g.SolidFillRectangle(0, 0, 60, 40, 0xFF00FF00);
    EXPECT_EQ(count(rgb(0, 255, 0)), 5 * 40);
    // Each combine mode on a clip of the columns 10 to 19.
    struct Combine {
        CombineMode mode;
        int left, width;
        // How many columns stay paintable. Xor of 10 to 19 with 15 to 24 leaves 10 to 14 and 20 to
        // 24, so 10; Complement keeps what the new rectangle 5 to 24 has beyond the old clip, 5 to
        // 9 and 20 to 24, also 10.
        int columns;
    } combines[] = {
        {CombineMode::Union, 30, 10, 20},     {CombineMode::Xor, 15, 10, 10},
        {CombineMode::Exclude, 15, 5, 5},     {CombineMode::Complement, 5, 20, 10},
        {CombineMode::Replace, 0, 3, 3},
    };
    for (const Combine& k : combines) {
        // Every mode starts from the same clip again, since the case before it has changed it.
        g.SetClipRectI(10, 0, 10, 40, CombineMode::Replace);
        EXPECT_TRUE(g.SetClipRectI(k.left, 0, k.width, 40, k.mode));
        target.cls();
        g.SolidFillRectangle(0, 0, 60, 40, 0xFF00FF00);
        EXPECT_EQ(count(rgb(0, 255, 0)), k.columns * 40) << int(k.mode);
    }
    // The last case left a clip of columns 0 to 2, which would hide the squares drawn from here
    // on.
    EXPECT_TRUE(g.ResetClipRectI());

    target.cls();
    EXPECT_TRUE(g.TranslateWorldTransform(20, 10, MatrixOrder::Prepend));
    g.SolidFillRectangle(0, 0, 2, 2, 0xFF00FF00);
    EXPECT_EQ(at(20, 10), rgb(0, 255, 0));
    EXPECT_EQ(at(0, 0), rgb(255, 255, 255));
    target.cls();
    // Prepended, the turn applies to the shape before the shift, so a point (x, y) lands at (20 -
    // y, 10 + x). The bar drawn next therefore covers column 18, rows 11 to 13; unturned it would
    // have covered (22, 11).
    EXPECT_TRUE(g.RotateWorldTransform(90, MatrixOrder::Prepend));  // then turned a quarter about the new origin
    g.SolidFillRectangle(1, 1, 3, 1, 0xFF00FF00);  // x grows downward now
    EXPECT_EQ(at(18, 12), rgb(0, 255, 0));
    EXPECT_EQ(at(22, 11), rgb(255, 255, 255));
}

TEST_F(GdiPlus, PartsTilesAndBitmapsFromPictures)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    const QString path = dir.filePath("two.png");
    ASSERT_TRUE(two.save(path, "PNG"));
    GDIPlusClass g;
    ASSERT_TRUE(g.CreateGraphics(&target, 0));
    ASSERT_TRUE(g.LoadImageFromFile(path));
    EXPECT_FALSE(g.DrawImagePartScale(0, 0, 4, 4, 5, 0, 1, 1));  // the part lies outside
    // From x = 1 only one pixel of the 2 by 1 picture is left, so the requested 5 by 5 shrinks to
    // 1 by 1. A target size of 0 by 0 takes the size of that part.
    EXPECT_TRUE(g.DrawImagePartScale(0, 0, 0, 0, 1, 0, 5, 5));   // cut to the blue pixel, its size
    EXPECT_EQ(at(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(at(1, 0), rgb(255, 255, 255));
    target.cls();
    // The two pixels repeat from x = 0, so even columns are red and odd ones blue.
    EXPECT_TRUE(g.DrawImageTile(WrapMode::Tile, 0, 0, 6, 1));
    EXPECT_EQ(at(2, 0), rgb(255, 0, 0));
    EXPECT_EQ(at(5, 0), rgb(0, 0, 255));
    EXPECT_FALSE(g.DrawImageTile(WrapMode::Tile, 0, 0, 0, 1));

    EXPECT_FALSE(g.CreateBitmapFromPictureHandle(nullptr));
    EXPECT_TRUE(g.CreateBitmapFromPictureHandle(&two));
    EXPECT_EQ(g.GetBitmapWidth(), 2);
    EXPECT_TRUE(g.CreateBitmapFromIcon(&two));
    // A zero height is refused, and so is a graphics handle of 0 in the next call.
    EXPECT_FALSE(g.CreateBitmapFromGraphics(10, 0, g.Graphics()));
    EXPECT_FALSE(g.CreateBitmapFromGraphics(10, 10, 0));
    EXPECT_TRUE(g.CreateBitmapFromGraphics(10, 8, g.Graphics()));
    EXPECT_EQ(g.GetBitmapHeight(), 8);
    target.cls();
    ASSERT_TRUE(g.CreateBitmapFromPictureHandle(&two));
    // The 2 by 1 bitmap is doubled both ways, so the corner pixel comes from its red half.
    EXPECT_TRUE(g.DrawBitmapScale(0, 0, 4, 2));
    EXPECT_EQ(at(0, 0), rgb(255, 0, 0));
    EXPECT_TRUE(g.DeleteGraphics());
    EXPECT_EQ(g.Graphics(), 0);
    // Once the graphics object is deleted its handle is 0, and members that need one return false.
    EXPECT_FALSE(g.ClearGraphics(0xFF000000));
    gdiplus::GdipDisposeImage(g.lngImageHandle);
    g.lngImageHandle = 0;
}
