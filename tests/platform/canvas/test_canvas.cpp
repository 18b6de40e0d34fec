// The picture-box canvas: scale, the graphics methods, fill and draw settings, the two layers,
// pictures and picture controls. Canvases are small (a few dozen pixels at 15 twips per pixel), so
// expected pixels are worked out by hand from the method's definition.
#include "platform/canvas/Canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace kova::canvas;

namespace {

constexpr double T = 15.0;  // twips per pixel
constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr Rgb kBlack = rgb(0, 0, 0);
constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kBlue = rgb(0, 0, 255);

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.resize(40 * T, 30 * T);
        c.autoRedraw = true;
    }

    Rgb at(int x, int y) const { return fromPixel(c.screen().pixel(x, y)); }
    Rgb kept(int x, int y) const { return fromPixel(c.image().pixel(x, y)); }

    static int count(const QImage& img, Rgb colour)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += fromPixel(img.pixel(x, y)) == colour;
        return n;
    }
    // Every pixel outside the rectangle (inclusive corners) is white.
    static bool whiteOutside(const QImage& img, QRect r)
    {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!r.contains(x, y) && fromPixel(img.pixel(x, y)) != kWhite)
                    return false;
        return true;
    }
    QImage blank() const
    {
        QImage img(c.image().size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }

    Canvas c;
};

}  // namespace

TEST_F(CanvasTest, TwipsMapToPixelsAtFifteenAndFollowTheZoom)
{
    EXPECT_EQ(c.pixelWidth(), 40);
    EXPECT_EQ(c.pixelHeight(), 30);
    EXPECT_DOUBLE_EQ(c.width(), 600.0);
    EXPECT_DOUBLE_EQ(c.height(), 450.0);
    EXPECT_EQ(c.toPixelX(150), 10);
    EXPECT_EQ(c.toPixelX(157), 10);  // 10.47
    EXPECT_EQ(c.toPixelX(158), 11);  // 10.53
    EXPECT_EQ(c.toPixelY(-8), -1);   // -0.53
    c.setZoom(2.0);
    EXPECT_EQ(c.toPixelX(150), 20);
    EXPECT_DOUBLE_EQ(c.width(), 300.0);  // the pixels stay, the units halve
    c.setTwipsPerPixel(1.0);
    c.setZoom(1.0);
    EXPECT_EQ(c.toPixelX(7), 7);
}

TEST_F(CanvasTest, ALineCoversBothEndsAndMovesTheCurrentPoint)
{
    c.line(1 * T, 2 * T, 6 * T, 2 * T);
    EXPECT_EQ(count(c.image(), kBlack), 6);
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(kept(x, 2), kBlack) << x;
    EXPECT_DOUBLE_EQ(c.currentX, 6 * T);
    EXPECT_DOUBLE_EQ(c.currentY, 2 * T);
    c.lineTo(6 * T, 5 * T, kRed);  // on from the current point, in its own colour
    for (int y = 3; y <= 5; ++y)
        EXPECT_EQ(kept(6, y), kRed) << y;
    EXPECT_EQ(kept(6, 2), kRed);  // the shared end point takes the later line
    EXPECT_TRUE(whiteOutside(c.image(), QRect(QPoint(1, 2), QPoint(6, 5))));
}

TEST_F(CanvasTest, BoxFormsOutlineFillByTheFillStateOrFillInTheLineColour)
{
    // Corners (1, 1) and (6, 4): an outline of 16 pixels around an inside of 4 x 2.
    struct Case {
        const char* name;
        LineForm form;
        FillStyle fill;
        int outline;  // red pixels
        int inside;   // blue pixels
    } cases[] = {
        {"box, transparent", LineForm::Box, FillStyle::Transparent, 16, 0},
        {"box, solid fill", LineForm::Box, FillStyle::Solid, 16, 8},
        {"filled box ignores the fill state", LineForm::FilledBox, FillStyle::Solid, 24, 0},
    };
    for (const Case& k : cases) {
        c.cls();
        c.fillStyle = k.fill;
        c.fillColor = kBlue;
        c.line(6 * T, 4 * T, 1 * T, 1 * T, kRed, k.form);  // corners in either order
        EXPECT_EQ(count(c.image(), kRed), k.outline) << k.name;
        EXPECT_EQ(count(c.image(), kBlue), k.inside) << k.name;
        EXPECT_EQ(kept(1, 1), kRed) << k.name;
        EXPECT_EQ(kept(6, 4), kRed) << k.name;
        EXPECT_TRUE(whiteOutside(c.image(), QRect(QPoint(1, 1), QPoint(6, 4)))) << k.name;
    }
}

TEST_F(CanvasTest, HatchStylesDrawTheirLinesInTheFillColourWithGapsLeftAlone)
{
    using Link = std::function<bool(const QImage&, int, int)>;
    const auto on = [](const QImage& img, int x, int y) { return fromPixel(img.pixel(x, y)) == kBlue; };
    struct Case {
        FillStyle style;
        Link continues;  // where a hatch pixel is, its line goes on
    } cases[] = {
        {FillStyle::HorizontalLine, [&](const QImage& i, int x, int y) { return on(i, x + 1, y); }},
        {FillStyle::VerticalLine, [&](const QImage& i, int x, int y) { return on(i, x, y + 1); }},
        {FillStyle::UpwardDiagonal, [&](const QImage& i, int x, int y) { return on(i, x + 1, y - 1); }},
        {FillStyle::DownwardDiagonal, [&](const QImage& i, int x, int y) { return on(i, x + 1, y + 1); }},
        {FillStyle::Cross, [&](const QImage& i, int x, int y) { return on(i, x + 1, y) || on(i, x, y + 1); }},
        {FillStyle::DiagonalCross,
         [&](const QImage& i, int x, int y) { return on(i, x + 1, y - 1) || on(i, x + 1, y + 1); }},
    };
    for (const Case& k : cases) {
        c.cls();
        c.fillStyle = k.style;
        c.fillColor = kBlue;
        c.line(0, 0, 39 * T, 29 * T, kRed, LineForm::Box);
        const QImage& img = c.image();
        int hatch = 0;
        int gaps = 0;
        for (int y = 2; y < 27; ++y)
            for (int x = 2; x < 37; ++x) {
                if (on(img, x, y)) {
                    ++hatch;
                    EXPECT_TRUE(k.continues(img, x, y)) << int(k.style) << " at " << x << "," << y;
                } else {
                    gaps += fromPixel(img.pixel(x, y)) == kWhite;
                }
            }
        EXPECT_GT(hatch, 60) << int(k.style);
        EXPECT_GT(gaps, 300) << int(k.style);
    }
    // Both line directions of the crossed styles are there: a whole row and a whole column.
    c.cls();
    c.fillStyle = FillStyle::Cross;
    c.fillColor = kBlue;
    c.line(0, 0, 39 * T, 29 * T, kRed, LineForm::Box);
    bool row = false;
    bool column = false;
    for (int y = 1; y < 29; ++y) {
        bool all = true;
        for (int x = 1; x < 39; ++x)
            all = all && on(c.image(), x, y);
        row = row || all;
    }
    for (int x = 1; x < 39; ++x) {
        bool all = true;
        for (int y = 1; y < 29; ++y)
            all = all && on(c.image(), x, y);
        column = column || all;
    }
    EXPECT_TRUE(row);
    EXPECT_TRUE(column);
}

TEST_F(CanvasTest, CircleRadiusAndAspectGiveTheSemiAxes)
{
    // Centre pixel (20, 15), radius 10 pixels.
    struct Case {
        double aspect;
        QPoint onRim[2];
        QPoint inside;   // within the ellipse, not on the rim
        QPoint outside;  // beyond the rim
    } cases[] = {
        {1.0, {{30, 15}, {20, 5}}, {25, 15}, {31, 15}},
        {0.5, {{30, 15}, {20, 10}}, {20, 12}, {20, 8}},   // radius across, half of it up and down
        {2.0, {{25, 15}, {20, 5}}, {22, 15}, {27, 15}},   // radius up and down, half across
    };
    for (const Case& k : cases) {
        c.cls();
        c.fillStyle = FillStyle::Solid;
        c.fillColor = kBlue;
        c.circle(20 * T, 15 * T, 10 * T, kRed, {}, {}, k.aspect);
        for (QPoint p : k.onRim)
            EXPECT_EQ(kept(p.x(), p.y()), kRed) << k.aspect << " " << p.x() << "," << p.y();
        EXPECT_EQ(kept(k.inside.x(), k.inside.y()), kBlue) << k.aspect;
        EXPECT_EQ(kept(k.outside.x(), k.outside.y()), kWhite) << k.aspect;
        EXPECT_DOUBLE_EQ(c.currentX, 20 * T);
        EXPECT_DOUBLE_EQ(c.currentY, 15 * T);
    }
}

TEST_F(CanvasTest, ArcsRunCounterClockwiseAndNegativeAnglesDrawRadii)
{
    const double q = std::numbers::pi / 2;
    c.fillStyle = FillStyle::Solid;
    c.fillColor = kBlue;

    // A quarter from the right (angle 0) up to the top: never filled.
    c.circle(20 * T, 15 * T, 10 * T, kRed, 0.0, q);
    EXPECT_EQ(kept(30, 15), kRed);
    EXPECT_EQ(kept(20, 5), kRed);
    EXPECT_EQ(kept(10, 15), kWhite);
    EXPECT_EQ(kept(20, 25), kWhite);
    EXPECT_EQ(count(c.image(), kBlue), 0);

    // From the top round the left to the bottom: the other way is not drawn.
    c.cls();
    c.circle(20 * T, 15 * T, 10 * T, kRed, q, 3 * q);
    EXPECT_EQ(kept(10, 15), kRed);
    EXPECT_EQ(kept(30, 15), kWhite);

    // Both angles negative: a wedge, filled, with its two radii.
    c.cls();
    c.circle(20 * T, 15 * T, 10 * T, kRed, -0.0001, -q);
    EXPECT_EQ(kept(24, 11), kBlue);
    EXPECT_EQ(kept(16, 19), kWhite);
    EXPECT_EQ(kept(25, 15), kRed);  // the radius to angle 0
    EXPECT_EQ(kept(20, 10), kRed);  // the radius to the top

    // -0 is negative too: the wedge of the upper right quarter from exactly angle 0.
    c.cls();
    c.circle(20 * T, 15 * T, 10 * T, kRed, -0.0, -q);
    EXPECT_EQ(kept(24, 11), kBlue);
    EXPECT_EQ(kept(25, 15), kRed);

    // Only the end negative: the arc and one radius, not closed and not filled.
    c.cls();
    c.circle(20 * T, 15 * T, 10 * T, kRed, 0.0, -q);
    EXPECT_EQ(kept(20, 10), kRed);
    EXPECT_EQ(kept(25, 15), kWhite);
    EXPECT_EQ(count(c.image(), kBlue), 0);
}

TEST_F(CanvasTest, PsetSetsOnePointOrADotOfTheDrawWidth)
{
    c.pset(10 * T, 10 * T, kRed);
    EXPECT_EQ(kept(10, 10), kRed);
    EXPECT_EQ(count(c.image(), kRed), 1);
    EXPECT_EQ(c.point(10 * T, 10 * T), kRed);
    EXPECT_EQ(c.point(-T, 0), -1);
    EXPECT_EQ(c.point(40 * T, 0), -1);

    c.cls();
    c.drawWidth = 3;
    c.pset(10 * T, 10 * T, kRed);
    EXPECT_EQ(kept(10, 10), kRed);
    EXPECT_GT(count(c.image(), kRed), 1);
    EXPECT_TRUE(whiteOutside(c.image(), QRect(QPoint(9, 9), QPoint(11, 11))));
}

TEST_F(CanvasTest, DrawStylesBreakOnlyThinLinesAndInsideSolidKeepsWithinTheBox)
{
    const auto rowRun = [&](int y) {
        int n = 0;
        for (int x = 0; x < 40; ++x)
            n += kept(x, y) == kBlack;
        return n;
    };
    c.drawStyle = DrawStyle::Dot;
    c.line(0, 5 * T, 35 * T, 5 * T);
    const int dotted = rowRun(5);
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 26);  // gaps in a 36-pixel line

    c.cls();
    c.drawStyle = DrawStyle::Dash;
    c.line(0, 5 * T, 35 * T, 5 * T);
    EXPECT_GT(rowRun(5), dotted);
    EXPECT_LT(rowRun(5), 36);

    c.cls();
    c.drawWidth = 2;
    c.drawStyle = DrawStyle::Dot;
    c.line(2 * T, 5 * T, 35 * T, 5 * T);
    for (int x = 3; x <= 34; ++x)
        EXPECT_TRUE(kept(x, 5) == kBlack || kept(x, 4) == kBlack || kept(x, 6) == kBlack) << x;

    c.cls();
    c.drawWidth = 1;
    c.drawStyle = DrawStyle::Transparent;
    c.line(0, 5 * T, 35 * T, 5 * T);
    EXPECT_EQ(count(c.image(), kBlack), 0);

    c.cls();
    c.drawWidth = 5;
    c.drawStyle = DrawStyle::InsideSolid;
    c.line(10 * T, 10 * T, 30 * T, 20 * T, kRed, LineForm::Box);
    EXPECT_EQ(kept(10, 15), kRed);
    EXPECT_TRUE(whiteOutside(c.image(), QRect(QPoint(10, 10), QPoint(30, 20))));
}

TEST_F(CanvasTest, DrawModesCombinePenAndScreenByTheirRasterOperation)
{
    // Pen P = (F0, 0F, CC) over screen D = (AA, AA, 0F), worked out bit by bit.
    const Rgb pen = rgb(0xF0, 0x0F, 0xCC);
    const Rgb screen = rgb(0xAA, 0xAA, 0x0F);
    struct Case {
        DrawMode mode;
        Rgb expected;
    } cases[] = {
        {DrawMode::Blackness, rgb(0x00, 0x00, 0x00)},   {DrawMode::NotMergePen, rgb(0x05, 0x50, 0x30)},
        {DrawMode::MaskNotPen, rgb(0x0A, 0xA0, 0x03)},  {DrawMode::NotCopyPen, rgb(0x0F, 0xF0, 0x33)},
        {DrawMode::MaskPenNot, rgb(0x50, 0x05, 0xC0)},  {DrawMode::Invert, rgb(0x55, 0x55, 0xF0)},
        {DrawMode::XorPen, rgb(0x5A, 0xA5, 0xC3)},      {DrawMode::NotMaskPen, rgb(0x5F, 0xF5, 0xF3)},
        {DrawMode::MaskPen, rgb(0xA0, 0x0A, 0x0C)},     {DrawMode::NotXorPen, rgb(0xA5, 0x5A, 0x3C)},
        {DrawMode::Nop, rgb(0xAA, 0xAA, 0x0F)},         {DrawMode::MergeNotPen, rgb(0xAF, 0xFA, 0x3F)},
        {DrawMode::CopyPen, rgb(0xF0, 0x0F, 0xCC)},     {DrawMode::MergePenNot, rgb(0xF5, 0x5F, 0xFC)},
        {DrawMode::MergePen, rgb(0xFA, 0xAF, 0xCF)},    {DrawMode::Whiteness, rgb(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& k : cases) {
        c.drawMode = DrawMode::CopyPen;
        c.setBackColor(screen);
        c.drawMode = k.mode;
        c.pset(5 * T, 5 * T, pen);
        c.line(10 * T, 10 * T, 20 * T, 10 * T, pen);
        EXPECT_EQ(kept(5, 5), k.expected) << int(k.mode);
        EXPECT_EQ(kept(15, 10), k.expected) << int(k.mode);
        EXPECT_EQ(kept(30, 20), screen) << int(k.mode);  // nothing else changes
    }
    // Drawing twice in XOR mode leaves the screen as it was.
    c.drawMode = DrawMode::CopyPen;
    c.setBackColor(kWhite);
    c.circle(20 * T, 15 * T, 8 * T, kBlack);
    const QImage before = c.image().copy();
    c.drawMode = DrawMode::XorPen;
    c.line(0, 0, 39 * T, 29 * T, kRed, LineForm::Box);
    EXPECT_NE(c.image(), before);
    c.line(0, 0, 39 * T, 29 * T, kRed, LineForm::Box);
    EXPECT_EQ(c.image(), before);
}

TEST_F(CanvasTest, PrintWritesAtTheCurrentPointInTheFontAndMovesBelowIt)
{
    c.resize(200 * T, 60 * T);
    c.fontName = QStringLiteral("宋体");
    c.fontSize = 9;
    const QString text = QStringLiteral("KOVA 布局");
    const double w = c.textWidth(text);
    const double h = c.textHeight(text);
    EXPECT_GT(w, 30 * T);
    EXPECT_GT(h, 8 * T);
    EXPECT_LT(h, 20 * T);
    EXPECT_DOUBLE_EQ(c.textHeight(QStringLiteral("A\r\nB")), 2 * c.textHeight(QStringLiteral("A")));

    c.currentX = 10 * T;
    c.currentY = 5 * T;
    c.foreColor = kRed;
    c.print(text);
    EXPECT_DOUBLE_EQ(c.currentX, 0.0);
    EXPECT_DOUBLE_EQ(c.currentY, 5 * T + h);
    const QRect box(10, 5, int(w / T), int(h / T));
    EXPECT_GT(count(c.image(), kRed), 40);
    EXPECT_TRUE(whiteOutside(c.image(), box));
    // Two colours only: printing again in the back colour leaves the background exactly.
    EXPECT_EQ(count(c.image(), kRed) + count(c.image(), kWhite), 200 * 60);
    c.currentX = 10 * T;
    c.currentY = 5 * T;
    c.foreColor = c.backColor();
    c.print(text);
    EXPECT_EQ(c.image(), blank());

    // Bigger and bold fonts are wider; the print does not follow the draw mode.
    c.fontSize = 18;
    EXPECT_GT(c.textWidth(text), w * 1.5);
    EXPECT_GT(c.textHeight(text), h * 1.5);
    c.fontSize = 9;
    c.fontBold = true;
    EXPECT_GE(c.textWidth(text), w);
    c.drawMode = DrawMode::Nop;
    c.foreColor = kBlue;
    c.currentX = c.currentY = 0;
    c.print(text);
    EXPECT_GT(count(c.image(), kBlue), 40);
}

TEST_F(CanvasTest, ClsClearsToTheBackColourAndPaintsTheBackgroundPicture)
{
    QImage pic(4, 3, QImage::Format_RGB32);
    pic.fill(QColor(0, 255, 0));
    c.line(0, 0, 39 * T, 29 * T);
    c.currentX = 7;
    c.setBackColor(kBlue);  // erases the drawing; the current point stays
    EXPECT_EQ(count(c.image(), kBlue), 40 * 30);
    EXPECT_DOUBLE_EQ(c.currentX, 7.0);
    c.setPicture(pic);
    EXPECT_EQ(count(c.image(), rgb(0, 255, 0)), 12);
    c.line(0, 0, 39 * T, 29 * T);
    c.cls();
    EXPECT_DOUBLE_EQ(c.currentX, 0.0);
    EXPECT_DOUBLE_EQ(c.currentY, 0.0);
    EXPECT_EQ(kept(3, 2), rgb(0, 255, 0));
    EXPECT_EQ(kept(4, 2), kBlue);
    EXPECT_EQ(count(c.image(), kBlue), 40 * 30 - 12);
    c.setPicture(QImage());
    EXPECT_EQ(count(c.image(), kBlue), 40 * 30);
}

TEST_F(CanvasTest, TransientMarksShowUntilTheKeptImageIsPutBack)
{
    c.line(0, 2 * T, 39 * T, 2 * T, kBlue);  // kept
    c.autoRedraw = false;
    c.line(0, 8 * T, 39 * T, 8 * T, kRed);  // on the screen only
    EXPECT_EQ(at(5, 8), kRed);
    EXPECT_EQ(kept(5, 8), kWhite);
    c.autoRedraw = true;
    c.line(0, 12 * T, 39 * T, 12 * T, kBlue);  // kept and shown at once
    EXPECT_EQ(at(5, 12), kBlue);
    EXPECT_EQ(kept(5, 12), kBlue);
    EXPECT_EQ(at(5, 8), kRed);
    c.refresh();
    EXPECT_EQ(at(5, 8), kWhite);
    EXPECT_EQ(at(5, 2), kBlue);
    EXPECT_EQ(at(5, 12), kBlue);

    // Cls without persistent drawing clears only the transient marks.
    c.autoRedraw = false;
    c.line(0, 8 * T, 39 * T, 8 * T, kRed);
    c.cls();
    EXPECT_EQ(at(5, 8), kWhite);
    EXPECT_EQ(at(5, 2), kBlue);
    c.autoRedraw = true;
    c.cls();
    EXPECT_EQ(at(5, 2), kWhite);
}

TEST_F(CanvasTest, PaintPictureScalesCutsAndMirrors)
{
    QImage pic(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            pic.setPixel(x, y, toPixel(rgb(10 * x, 100 * y, 7)));
    const auto src = [](int x, int y) { return rgb(10 * x, 100 * y, 7); };

    c.paintPicture(pic, 10 * T, 10 * T);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(kept(10 + x, 10 + y), src(x, y));
    EXPECT_TRUE(whiteOutside(c.image(), QRect(10, 10, 4, 2)));

    c.cls();
    c.paintPicture(pic, 0, 0, 8 * T, 4 * T);  // twice the size
    EXPECT_EQ(kept(7, 3), src(3, 1));
    EXPECT_EQ(kept(2, 1), src(1, 0));
    EXPECT_EQ(kept(8, 0), kWhite);

    c.cls();
    c.paintPicture(pic, 0, 0, {}, {}, 2 * T, 0, 2 * T, 2 * T);  // the right half only
    EXPECT_EQ(kept(0, 0), src(2, 0));
    EXPECT_EQ(kept(1, 1), src(3, 1));
    EXPECT_EQ(kept(2, 0), kWhite);

    c.cls();
    c.paintPicture(pic, 20 * T, 0, -4 * T, 2 * T);  // mirrored, ending at x = 20
    EXPECT_EQ(kept(16, 0), src(3, 0));
    EXPECT_EQ(kept(19, 1), src(0, 1));
}

TEST_F(CanvasTest, PictureControlsLieAboveTheCanvasInTheirOrder)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    Sprite& a = c.loadSprite(1);
    EXPECT_FALSE(a.visible);
    a.setPicture(red);
    a.stretch = true;
    a.left = 10 * T;
    a.top = 10 * T;
    a.width = 6 * T;
    a.height = 4 * T;
    EXPECT_EQ(fromPixel(c.render().pixel(12, 12)), kWhite);  // hidden
    a.visible = true;
    QImage shown = c.render();
    EXPECT_EQ(count(shown, kRed), 24);
    EXPECT_EQ(fromPixel(shown.pixel(15, 13)), kRed);
    EXPECT_EQ(count(c.screen(), kRed), 0);  // the canvas itself is untouched

    Sprite& b = c.loadSprite(3);  // a later control lies on top
    b.setPicture(blue);
    b.left = 14 * T;
    b.top = 12 * T;
    b.visible = true;  // not stretched: its natural size
    EXPECT_EQ(c.spriteCount(), 4);
    EXPECT_EQ(c.sprite(2), nullptr);
    shown = c.render();
    EXPECT_EQ(fromPixel(shown.pixel(15, 13)), kBlue);
    EXPECT_EQ(count(shown, kBlue), 4);
    c.bringToFront(1);
    EXPECT_EQ(fromPixel(c.render().pixel(15, 13)), kRed);
    c.sendToBack(1);
    EXPECT_EQ(fromPixel(c.render().pixel(15, 13)), kBlue);

    c.loadSprite(0);
    c.unloadSprites(1);  // control 0, the template, stays
    EXPECT_EQ(c.spriteCount(), 1);
    EXPECT_NE(c.sprite(0), nullptr);
    EXPECT_EQ(count(c.render(), kRed), 0);
}

TEST_F(CanvasTest, ResizeKeepsTheTopLeftAndAnEmptyCanvasDrawsNothing)
{
    c.line(0, 0, 39 * T, 0, kRed);
    c.resize(50 * T, 10 * T);
    EXPECT_EQ(c.pixelWidth(), 50);
    EXPECT_EQ(kept(39, 0), kRed);
    EXPECT_EQ(kept(45, 0), kWhite);

    Canvas none;
    none.autoRedraw = true;
    none.line(0, 0, 100, 100);
    none.circle(50, 50, 30);
    none.cls();
    none.currentX = 30;
    none.pset(45, 60);
    EXPECT_DOUBLE_EQ(none.currentX, 45.0);
    EXPECT_TRUE(none.render().isNull());
    EXPECT_EQ(none.point(0, 0), -1);
}

namespace {

TEST(CanvasFrames, TheFrameShownTakesTheSquaresHoldingAChangedPixel)
{
    // 100 x 70 pixels: squares of 32, the last column 4 wide and the last band 6 high.
    QImage shown(100, 70, QImage::Format_RGB32);
    shown.fill(QColor(255, 255, 255));
    struct Case {
        const char* what;
        std::vector<QPoint> changed;
        QRegion expected;
    } cases[] = {
        {"nothing", {}, QRegion()},
        {"one pixel", {{40, 5}}, QRegion(32, 0, 32, 32)},
        {"the corner of a square", {{63, 31}}, QRegion(32, 0, 32, 32)},
        {"the last pixel", {{99, 69}}, QRegion(96, 64, 4, 6)},
        {"two squares side by side", {{10, 10}, {40, 10}}, QRegion(0, 0, 64, 32)},
        {"two squares apart", {{10, 10}, {70, 40}}, QRegion(0, 0, 32, 32) + QRegion(64, 32, 32, 32)},
        {"a row across", {{0, 33}, {50, 33}, {80, 33}, {99, 33}}, QRegion(0, 32, 100, 32)},
        {"a square left out", {{0, 33}, {50, 33}, {99, 33}}, QRegion(0, 32, 64, 32) + QRegion(96, 32, 4, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage next = shown.copy();
        for (QPoint p : c.changed)
            next.setPixel(p, QColor(0, 0, 0).rgb());
        QImage frame = shown.copy();
        EXPECT_EQ(kova::canvas::updateFrame(frame, next), c.expected);
        EXPECT_EQ(frame, next);
    }
    struct Whole {
        const char* what;
        QImage frame;
    } wholes[] = {{"nothing shown yet", QImage()}, {"another size", shown.copy(0, 0, 50, 50)}};
    for (Whole& w : wholes) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(kova::canvas::updateFrame(w.frame, shown), QRegion(0, 0, 100, 70));
        EXPECT_EQ(w.frame, shown);
    }
    QImage frame = shown.copy();
    EXPECT_TRUE(kova::canvas::updateFrame(frame, QImage()).isEmpty()) << "no frame";
    EXPECT_TRUE(frame.isNull());
}

}  // namespace
