// A model with the layout installed on a small canvas: items are made in code and the canvas is
// read back pixel by pixel. At zoom 1 a layout unit is a twip, 15 to the pixel.
#pragma once

#include "../engine/model/ModelTestSupport.h"

#include "drawing/DrawItem.h"
#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/run/RunControl.h"
#include "platform/canvas/Canvas.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QRect>

#include <functional>

namespace kova::test {

inline constexpr float kT = 15.0f;  // layout units per pixel at zoom 1
inline constexpr canvas::Rgb kWhite = canvas::rgb(255, 255, 255);
inline constexpr canvas::Rgb kBlack = canvas::rgb(0, 0, 0);
inline constexpr canvas::Rgb kRed = canvas::rgb(255, 0, 0);
inline constexpr canvas::Rgb kGreen = canvas::rgb(0, 255, 0);
inline constexpr canvas::Rgb kBlue = canvas::rgb(0, 0, 255);
inline constexpr canvas::Rgb kMagenta = canvas::rgb(255, 0, 255);

// The layout on a canvas of 200 x 150 pixels over a fixture of models (ModelTest, or ElementTest
// where elements run).
template <class Base>
class LayoutTestOf : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        Model_drawings::install_Layout();
        canvas().resize(200 * kT, 150 * kT);
        canvas().autoRedraw = true;
    }
    void TearDown() override
    {
        setLayoutHooks(nullptr);
        frmMDI::layout_Calls() = RunLayoutCalls{};
        Base::TearDown();
    }

    static canvas::Canvas& canvas() { return R_Layout::Picture1(); }
    static drawings& draw(int index) { return *Model_drawings::item(index); }

    // A new item of a kind listed as the node's next display item.
    static int addItem(model& node, int kind, int32_t colour = kBlack)
    {
        const int index = Model_drawings::new_DrawIndex();
        EXPECT_GE(index, 1);
        drawings& d = Model_drawings::make_Item(index);
        d.typeID = kind;
        d.color = colour;
        node.num_Dis += 1;
        node.set_displayItem(index, node.num_Dis);
        return index;
    }
    // A node label of the node at (x, y) in the font of the layout window's labels.
    static int labelItem(model& node, const QString& text, float x, float y, int32_t colour)
    {
        const int i = addItem(node, DrawKind::Label, colour);
        drawings& d = draw(i);
        d.str = text;
        d.current_X = x;
        d.current_Y = y;
        d.Font_Name = QStringLiteral("宋体");
        d.Font_Size = 9;
        d.Font_Bold = QStringLiteral("False");
        return i;
    }
    // Sets the vertices (layout units) and their count.
    static void vertices(int index, std::initializer_list<std::pair<float, float>> points)
    {
        drawings& d = draw(index);
        d.num_point = static_cast<int>(points.size());
        int k = 0;
        for (const auto& [x, y] : points)
            d.set_pipePoint(++k, x, y);
    }

    static std::pair<float, float> vertex(int index, int k)
    {
        float x = 0, y = 0;
        draw(index).get_pipePoint(k, x, y);
        return {x, y};
    }

    static canvas::Rgb at(int x, int y) { return canvas::fromPixel(canvas().screen().pixel(x, y)); }
    static int count(const QImage& img, canvas::Rgb colour, QRect within = QRect())
    {
        const QRect r = within.isNull() ? img.rect() : within.intersected(img.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += canvas::fromPixel(img.pixel(x, y)) == colour;
        return n;
    }
    static int count(canvas::Rgb colour, QRect within = QRect()) { return count(canvas().screen(), colour, within); }
    // Pixels of a colour in a column from y1 to y2, in a row from x1 to x2 (inclusive).
    static int column(int x, canvas::Rgb colour, int y1, int y2) { return count(colour, QRect(x, y1, 1, y2 - y1 + 1)); }
    static int row(int y, canvas::Rgb colour, int x1, int x2) { return count(colour, QRect(x1, y, x2 - x1 + 1, 1)); }
    // Pixels that are not the back colour, outside a rectangle (inclusive corners).
    static int paintedOutside(QRect r)
    {
        const QImage& img = canvas().screen();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += !r.contains(x, y) && canvas::fromPixel(img.pixel(x, y)) != canvas().backColor();
        return n;
    }
    static QImage blank()
    {
        QImage img(canvas().image().size(), QImage::Format_RGB32);
        img.fill(QColor::fromRgb(canvas::toPixel(canvas().backColor())));
        return img;
    }
};
using LayoutTest = LayoutTestOf<ModelTest>;

inline QString goldenPath(const QString& name)
{
    return kova::test::dataPath("/drawing/golden/") + name + QStringLiteral(".png");
}

// The pixels of an image that differ from its golden image in tests/data/drawing/golden by more
// than a small amount in a channel; -1 when there is no golden image of the image's size.
inline int goldenDifference(const QImage& image, const QString& name)
{
    const QImage want = QImage(goldenPath(name)).convertToFormat(QImage::Format_RGB32);
    if (want.isNull() || want.size() != image.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = want.pixel(x, y);
            const QRgb b = image.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8
                      || std::abs(qBlue(a) - qBlue(b)) > 8;
        }
    return differ;
}

// Compares an image with its golden image (at most `tolerance` of the pixels may differ). With
// KOVA_WRITE_GOLDEN set the image is written instead; golden images are written once and checked
// by eye before they are kept.
inline void expectGolden(const QImage& image, const QString& name, double tolerance)
{
    if (qEnvironmentVariableIsSet("KOVA_WRITE_GOLDEN")) {
        QDir().mkpath(kova::test::dataPath("/drawing/golden"));
        EXPECT_TRUE(image.save(goldenPath(name), "PNG")) << goldenPath(name).toStdString();
        return;
    }
    const int differ = goldenDifference(image, name);
    ASSERT_GE(differ, 0) << "no golden image of this size: " << goldenPath(name).toStdString();
    EXPECT_LE(differ, int(tolerance * image.width() * image.height())) << name.toStdString();
}

}  // namespace kova::test
