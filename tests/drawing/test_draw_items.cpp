// How each kind of item looks, drawn by the whole-layout redraw and by the redraw of one item, and
// its erasing in the back colour. Pixels are worked out from the items' coordinates (15 layout
// units to the pixel); every kind also has a golden image.
#include "LayoutTestSupport.h"

#include "drawing/GdiPlus.h"
#include "drawing/Shapes.h"

#include <QPainter>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <functional>

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

// The pipe test compares pixels with this exact value, so it has to equal the core colour that the
// drawing code picks by itself. No test sets it on an item.
constexpr canvas::Rgb kGrey = canvas::rgb(240, 240, 240);
// The share of pixels the text kinds may differ from their golden images: nothing is antialiased,
// so the same text drawn again gives the same pixels; the allowance only covers a font's glyphs
// changing a little between versions, and stays below what one wrong character or a text one
// pixel off changes (TheTextGoldenImagesTellAWrongOrShiftedText).
constexpr double kTextTolerance = 0.0005;

// The helpers add items to the current node, which is a child of main() unless band() swaps in
// another one. Sizes and places are given in pixels and multiplied by kT, except where a helper
// says otherwise. Tests that go through many kinds start each one afresh by calling reset_All()
// and then SetUp().
class DrawItems : public LayoutTest {
protected:
    // Runs before each test, and again by hand inside the loops over kinds. The temporary
    // directory is a member and is not made anew, so pictures written before such a loop can still
    // be read in it.
    void SetUp() override
    {
        LayoutTest::SetUp();
        // A fatal failure here leaves SetUp before the node is made. GoogleTest then skips the
        // test body, but a call made by hand from a loop would simply return to the loop.
        ASSERT_TRUE(dir.isValid());
        node = make(main(), "N");
    }

    // An item of a kind placed by pixels.
    int at_(int kind, int32_t colour, std::initializer_list<std::pair<float, float>> pixelVertices = {})
    {
        // The item goes to whatever the member node points at when this runs, and band() relies on
        // that.
        const int i = addItem(*node, kind, colour);
        drawings& d = draw(i);
        d.line_Width = 1;
        // Kinds placed by a centre or a corner pass no vertices and get 0 here. Their callers fill
        // in the position fields afterwards.
        d.num_point = int(pixelVertices.size());
        int k = 0;
        // Points count from 1, hence the increment before use. Pixel (10, 50) is stored as layout
        // point (150, 750).
        for (const auto& [x, y] : pixelVertices)
            d.set_pipePoint(++k, x * kT, y * kT);
        return i;
    }
    // Takes the centre and the radius in pixels. Radius 30 is stored as 450 layout units, so the
    // outline is expected 30 pixels from the centre.
    int circle(int kind, float cx, float cy, float r, int32_t colour)
    {
        const int i = at_(kind, colour);
        draw(i).current_X = cx * kT;
        draw(i).current_Y = cy * kT;
        draw(i).radius = r * kT;
        return i;
    }
    // Puts the text's corner at pixel (20, 20), which is layout point (300, 300). The box and
    // width checks in the tests count from that 20, so moving the corner means changing them too.
    int text(int kind, const QString& s, int32_t colour)
    {
        const int i = at_(kind, colour);
        drawings& d = draw(i);
        d.current_X = 20 * kT;
        d.current_Y = 20 * kT;
        d.str = s;
        d.Font_Name = QStringLiteral("宋体");
        d.Font_Size = 9;
        d.Font_Bold = QStringLiteral("False");
        return i;
    }
    // A polyline of a child of a group of the given kind.
    int band(int groupKind, std::initializer_list<std::pair<float, float>> pixelVertices)
    {
        // The counter goes up before use, giving G1, G2 and so on, so two bands in one test get
        // different group names. SetUp does not reset it.
        auto group = make(main(), QStringLiteral("G%1").arg(++groups), groupKind);
        auto child = make(*group, QStringLiteral("Line"));
        // at_() takes its node from the member, so the child stands in for it during one call. The
        // second swap puts the fixture's node back; without it, later items would be added to the
        // band's child.
        std::swap(node, child);
        const int i = at_(DrawKind::Polyline, kBlack, pixelVertices);
        std::swap(node, child);
        return i;
    }
    // Writes a one-colour picture and returns its path. QImage::save picks the format from the
    // suffix of the name: .png keeps the colour exactly, while .jpg is lossy and needs a looser
    // colour check.
    QString picture(const char* name, int w, int h, QColor colour)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // Width and height are in layout units here, unlike the corner, which is set at pixel (30,
    // 20). A width of 600 is therefore 40 pixels at zoom 1.
    int icon(const QString& file, int w, int h)
    {
        const int i = at_(DrawKind::Icon, kBlack);
        drawings& d = draw(i);
        d.current_X = 30 * kT;
        d.current_Y = 20 * kT;
        d.icon_width = w;
        d.icon_height = h;
        d.str = file;
        return i;
    }

    // Removes the directory and its pictures when the fixture is destroyed, so paths from
    // picture() hold for the whole test.
    QTemporaryDir dir;
    // Replaced by each SetUp and swapped for a moment by band().
    ModelPtr node;
    int groups = 0;
};

}  // namespace

// The outline has to keep its colour whatever the fill code, while the inside follows the code.
// The tank, given code 1 as well, has to stay white inside.
TEST_F(DrawItems, ClosedKindsOutlineAndFillByTheirCode)
{
    const int box = at_(DrawKind::Rectangle, kRed, {{10, 10}, {40, 30}});
    // For closed shapes this field carries the fill colour and not a width.
    draw(box).icon_width = kBlue;
    // Centre (100, 75) and radius 30 put the outline at x 70 and 130 and at y 45. Pixel (131, 75)
    // is the first one outside, and the check on it catches a radius one pixel too large.
    const int round = circle(DrawKind::Circle, 100, 75, 30, kRed);
    draw(round).icon_width = kBlue;
    const int tank = at_(DrawKind::Tank, kRed, {{150, 10}, {190, 40}});
    draw(tank).N = 1;  // tanks are never filled
    struct Case {
        int code;
        canvas::Rgb inside;
    } cases[] = {{0, kWhite}, {1, kBlue}};
    for (const Case& c : cases) {
        draw(box).N = draw(round).N = c.code;
        redraw_Layout();
        EXPECT_EQ(at(10, 10), kRed) << c.code;
        EXPECT_EQ(at(40, 30), kRed) << c.code;
        EXPECT_EQ(at(25, 20), c.inside) << c.code;
        EXPECT_EQ(at(130, 75), kRed) << c.code;
        EXPECT_EQ(at(70, 75), kRed) << c.code;
        EXPECT_EQ(at(100, 45), kRed) << c.code;
        EXPECT_EQ(at(100, 75), c.inside) << c.code;
        EXPECT_EQ(at(131, 75), kWhite) << c.code;
        EXPECT_EQ(at(150, 25), kRed);
        EXPECT_EQ(at(170, 25), kWhite);
    }
    // Code 4: upward diagonals in the fill colour.
    draw(box).N = 4;
    redraw_Layout();
    int hatch = 0;
    // The loop stays clear of the outline from (10, 10) to (40, 30), so that the pixel up and to
    // the right of each tested one, at most x 38 and at least y 11, is still inside the box.
    for (int y = 12; y < 29; ++y)
        for (int x = 12; x < 38; ++x)
            if (at(x, y) == kBlue) {
                ++hatch;
                // On an upward diagonal each blue pixel has a blue one to its upper right. A
                // downward hatch would fail here.
                EXPECT_EQ(at(x + 1, y - 1), kBlue) << x << "," << y;
            }
    // The lower bound keeps the neighbour check from passing on an empty box. The upper bound,
    // half of the 26 by 17 pixels or 221, rules out a solid fill, including one left over from the
    // redraw with code 1.
    EXPECT_GT(hatch, 20);
    EXPECT_LT(hatch, 26 * 17 / 2);
    // Codes 0 and 1 change places: 0, no fill, becomes canvas style 1, and 1, solid, becomes style
    // 0. The hatches 2 to 7 keep their numbers.
    EXPECT_EQ(get_fillStyle(0), 1);
    EXPECT_EQ(get_fillStyle(1), 0);
    for (int code = 2; code <= 7; ++code)
        EXPECT_EQ(get_fillStyle(code), code);
}

TEST_F(DrawItems, EllipsesAndPies)
{
    const int e = circle(DrawKind::Ellipse, 60, 75, 30, kRed);
    // The ratio scales the height alone: 30 pixels across gives 15 up and down, so the top is at y
    // 75 - 15 = 60 and y 58 is already outside.
    draw(e).width = 0.5f;  // half as tall as wide
    circle(DrawKind::Pie, 150, 75, 20, kRed);
    redraw_Layout();
    EXPECT_EQ(at(90, 75), kRed);
    EXPECT_EQ(at(60, 60), kRed);
    EXPECT_EQ(at(60, 58), kWhite);
    EXPECT_EQ(at(150, 75), kBlue);  // a pie is always filled blue
    EXPECT_EQ(at(170, 75), kRed);
    // The pie has to put the fill style back after its blue fill, or the solid style would stay
    // set on the canvas for whatever is drawn next.
    EXPECT_EQ(canvas().fillStyle, canvas::FillStyle::Transparent);
}

TEST_F(DrawItems, APipeIsABandOfItsColourWithALightGreyCore)
{
    // The two legs meet at (150, 50). The counts are taken at x 80 and y 90, well away from the
    // joint, where the band has its plain width.
    const int p = at_(DrawKind::Pipe, kRed, {{10, 50}, {150, 50}, {150, 120}});
    draw(p).outer_W = 8;
    draw(p).inner_W = 4;
    redraw_Layout();
    // A band 8 pixels wide with a core of 4 laid over it leaves 8 - 4 = 4 pixels of the pipe's own
    // colour in any cross-section.
    EXPECT_EQ(column(80, kRed, 40, 60), 4);
    EXPECT_EQ(column(80, kGrey, 40, 60), 4);
    EXPECT_EQ(at(80, 50), kGrey);
    EXPECT_EQ(row(90, kRed, 140, 160), 4);  // the vertical leg too
    EXPECT_EQ(row(90, kGrey, 140, 160), 4);
}

TEST_F(DrawItems, PolylinesAreDrawnOnlyAsTheBandOfTheirGroup)
{
    at_(DrawKind::Polyline, kRed, {{10, 10}, {190, 10}});  // of a node outside the groups
    const int path = band(Model_base::CreateKind::Path, {{10, 30}, {190, 30}});
    // band() creates its items black, so the colours are set afterwards. A path takes its colour
    // from this field, while a conveyor reads two others.
    draw(path).color = kRed;
    draw(path).line_Width = 3;
    const int conveyor = band(Model_base::CreateKind::Conveyor, {{10, 60}, {190, 60}});
    draw(conveyor).icon_width = kBlue;   // outer
    draw(conveyor).icon_height = kGreen;  // inner
    redraw_Layout();
    EXPECT_EQ(row(10, kRed, 0, 199), 0);
    EXPECT_EQ(column(100, kRed, 25, 35), 3);
    // No widths were set on the conveyor, so the defaults apply: 15 outer less 10 inner leaves 5
    // blue pixels, with 10 green between them.
    EXPECT_EQ(column(100, kBlue, 45, 75), 5);   // default widths 15 and 10
    EXPECT_EQ(column(100, kGreen, 45, 75), 10);

    // A highlight of a band keeps the band's own colours.
    paint_Item(conveyor, kMagenta);
    // The rectangle covers rows 45 to 74, the full 15-pixel band around y 60, so a single magenta
    // pixel on the conveyor would fail.
    EXPECT_EQ(count(kMagenta, QRect(0, 45, 200, 30)), 0);
    paint_Item(path, kMagenta);
    EXPECT_EQ(column(100, kMagenta, 25, 35), 3);
}

TEST_F(DrawItems, TrackBandsHaveRailsAndTiesEverySpacing)
{
    // A horizontal segment 70 pixels long, ties every 20 pixels: at 20, 40 and 60 from its start.
    const int t = band(Model_base::CreateKind::Track, {{10, 50}, {80, 50}});
    drawings& d = draw(t);
    d.icon_width = kBlue;   // rails
    d.icon_height = kRed;   // ties
    // On a track this field is the distance between ties, here 300 layout units. The first tie
    // lies one spacing from the start, at x 10 + 20 = 30.
    d.radius = 20 * kT;
    d.inner_W = 6;          // ties 90 units (6 pixels) long, one pixel wide
    redraw_Layout();
    EXPECT_EQ(column(40, kBlue, 40, 60), 4);  // 10 wide, 6 of them the back colour between
    EXPECT_EQ(column(40, kRed, 40, 60), 0);
    // Five pixels are enough for a 6-pixel tie, which leaves room for an end pixel lost in
    // rounding.
    for (int x : {30, 50, 70})
        EXPECT_GE(column(x, kRed, 40, 60), 5) << x;
    // The first rectangle lies beyond the last tie at x 70 and shows that none is put at the
    // segment's end. The second lies between the ties at 30 and 50.
    EXPECT_EQ(count(kRed, QRect(75, 40, 15, 20)), 0);
    EXPECT_EQ(count(kRed, QRect(32, 40, 16, 20)), 0);

    // A vertical segment gets horizontal ties; no spacing, no ties (and no endless loop).
    vertices(t, {{50 * kT, 10 * kT}, {50 * kT, 90 * kT}});
    redraw_Layout();
    EXPECT_GE(row(30, kRed, 40, 60), 5);
    // Stepping along the segment by 0 would not advance, and by -5 would go backwards. Both have
    // to give a track without ties, and the redraw has to return.
    d.radius = 0;
    redraw_Layout();
    EXPECT_EQ(count(kRed), 0);
    d.radius = -5;
    redraw_Layout();
    EXPECT_EQ(count(kRed), 0);
}

// The arguments are the segment's two ends, the tie's length, the point it is centred on, and four
// outputs for its ends.
TEST_F(DrawItems, TieEndsLieAcrossTheSegment)
{
    float xa, ya, xb, yb;
    // The segment rises by 0.05 over 100, yet the exact comparison wants x to be 50 at both ends.
    // A nearly level segment therefore has to be treated as level, since a true perpendicular
    // would shift x by about 0.02.
    cacu_tieEnds(0, 0, 100, 0.05f, 90, 50, 0, xa, ya, xb, yb);  // horizontal
    EXPECT_EQ((std::array{xa, ya, xb, yb}), (std::array{50.0f, -45.0f, 50.0f, 45.0f}));
    cacu_tieEnds(0, 0, 0.05f, 100, 90, 0, 50, xa, ya, xb, yb);  // vertical
    EXPECT_EQ((std::array{xa, ya, xb, yb}), (std::array{-45.0f, 50.0f, 45.0f, 50.0f}));
    // Half the length is the square root of 2, which along slope -1 is one unit in x and one in y.
    // From the centre (5, 5) that gives (6, 4) and (4, 6).
    cacu_tieEnds(0, 0, 10, 10, 2 * std::sqrt(2.0f), 5, 5, xa, ya, xb, yb);  // slope 1: ties of slope -1
    EXPECT_NEAR(xa, 6, 1e-5);
    EXPECT_NEAR(ya, 4, 1e-5);
    EXPECT_NEAR(xb, 4, 1e-5);
    EXPECT_NEAR(yb, 6, 1e-5);
}

TEST_F(DrawItems, TextsPrintAtTheirCornerInTheirFont)
{
    const int t = text(DrawKind::Text, QStringLiteral("KOVA 布局"), kRed);
    redraw_Layout();
    // The canvas measures text in its current font, so the item's font is set before the box is
    // worked out. A different size here would make the box wrong.
    canvas().fontName = QStringLiteral("宋体");
    canvas().fontSize = 9;
    canvas().fontBold = false;
    const QRect box(20, 20, int(canvas().textWidth(draw(t).str) / kT) + 1, int(canvas().textHeight(draw(t).str) / kT));
    // Without this check the next one would also pass if no text had been printed at all.
    EXPECT_GT(count(kRed), 40);
    EXPECT_EQ(paintedOutside(box), 0);

    // A node label redrawn alone takes the window's text font.
    const int label = text(DrawKind::Label, QStringLiteral("KOVA"), kBlue);
    draw(label).current_Y = 80 * kT;
    // The item itself still says size 9, so a wider text can come only from this window setting.
    R_Layout::txt_FontSize = 18;
    paint_Item(label, 0);
    // Finds the rightmost column with blue ink in rows 70 to 119, around the label's corner at y
    // 80.
    int widest = 0;
    for (int x = 0; x < 200; ++x)
        if (count(kBlue, QRect(x, 70, 1, 50)) > 0)
            widest = x;
    // Measures the width the label would have had at its own size 9. The printed one, counted from
    // x 20, has to exceed it by more than 5 pixels.
    canvas().fontSize = 9;
    EXPECT_GT(widest - 20, int(canvas().textWidth(QStringLiteral("KOVA")) / kT) + 5);
}

TEST_F(DrawItems, RedrawOfOneItemTakesTheColourGivenOrItsOwn)
{
    const int r = at_(DrawKind::Rectangle, kRed, {{10, 10}, {40, 30}});
    const int c = circle(DrawKind::Circle, 100, 75, 20, kRed);
    // Colour 0 stands for the item's own colour.
    paint_Item(r, 0);
    paint_Item(c, 0);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(120, 75), kRed);
    redraw_Item(r, kMagenta);
    redraw_Item(c, kMagenta);
    EXPECT_EQ(at(10, 10), kMagenta);
    EXPECT_EQ(at(120, 75), kMagenta);
    // The canvas is not cleared between the two drawings, so the second has to cover exactly the
    // pixels of the first for all the red to go.
    EXPECT_EQ(count(kRed), 0);
}

TEST_F(DrawItems, ErasingDrawsTheItemAgainInTheBackColour)
{
    using Make = std::function<int()>;
    // The table holds functions and not finished items, because each iteration resets the model
    // first and an item made earlier would be gone by then.
    const std::pair<const char*, Make> kinds[] = {
        {"text", [&] { return text(DrawKind::Text, QStringLiteral("KOVA 布局"), kRed); }},
        {"label", [&] { return text(DrawKind::Label, QStringLiteral("P1"), kRed); }},
        {"rectangle", [&] {
             const int i = at_(DrawKind::Rectangle, kRed, {{10, 10}, {60, 40}});
             draw(i).N = 1;
             draw(i).icon_width = kBlue;
             draw(i).line_Width = 3;
             return i;
         }},
        {"circle", [&] {
             const int i = circle(DrawKind::Circle, 100, 75, 30, kRed);
             draw(i).N = 6;
             draw(i).icon_width = kBlue;
             draw(i).line_Width = 2;
             return i;
         }},
        {"ellipse", [&] {
             const int i = circle(DrawKind::Ellipse, 100, 75, 40, kRed);
             draw(i).width = 0.4f;
             return i;
         }},
        {"pie", [&] { return circle(DrawKind::Pie, 100, 75, 25, kRed); }},
        {"tank", [&] { return at_(DrawKind::Tank, kRed, {{10, 10}, {60, 40}}); }},
        {"processor", [&] { return at_(DrawKind::Processor, kRed, {{10, 10}, {60, 40}}); }},
        {"pipe", [&] {
             const int i = at_(DrawKind::Pipe, kRed, {{10, 50}, {150, 50}, {150, 120}});
             draw(i).outer_W = 8;
             draw(i).inner_W = 4;
             return i;
         }},
        {"path", [&] { return band(Model_base::CreateKind::Path, {{10, 30}, {190, 100}}); }},
        {"conveyor", [&] { return band(Model_base::CreateKind::Conveyor, {{10, 60}, {190, 60}, {190, 140}}); }},
        {"track", [&] {
             const int i = band(Model_base::CreateKind::Track, {{10, 60}, {190, 60}});
             draw(i).radius = 300;
             return i;
         }},
        {"rounded rectangle", [&] {
             const int i = at_(DrawKind::RoundRect, kRed, {{20, 20}, {120, 80}});
             draw(i).width = 5;
             draw(i).N = 1;
             draw(i).icon_width = kBlue;
             return i;
         }},
        {"cylinder", [&] {
             const int i = at_(DrawKind::Cylinder, kRed, {{20, 30}, {80, 120}});
             draw(i).width = 0.35f;
             draw(i).N = 3;
             return i;
         }},
        {"cube", [&] {
             const int i = at_(DrawKind::Cube, kRed, {{20, 40}, {100, 120}});
             draw(i).width = 4;
             draw(i).Length = 1.2f;
             draw(i).N = 1;
             draw(i).icon_width = kGreen;
             return i;
         }},
    };
    for (const auto& [name, makeItem] : kinds) {
        reset_All();
        SetUp();
        const int i = makeItem();
        // Bands come out of band() in black and without their two band colours. All three fields
        // are set because a path uses one of them and conveyors and tracks use the other two.
        if (draw(i).typeID == DrawKind::Polyline) {
            draw(i).icon_width = kBlue;
            draw(i).icon_height = kGreen;
            draw(i).color = kRed;
        }
        redraw_Layout();
        // Makes sure something was drawn, since an item that left no mark would pass the erase
        // check below.
        EXPECT_NE(canvas().image(), blank()) << name;
        erase_Item(i, 0);
        // The whole image is compared, so outline, fill, hatch and core must all go back to the
        // back colour without a stray pixel.
        EXPECT_EQ(canvas().image(), blank()) << name;
        EXPECT_EQ(draw_Visible[i], 0) << name;
        // With second argument 0, erasing hides the item but keeps its entry in use. The picture
        // test below shows that 1 frees it.
        EXPECT_EQ(draw_Used[i], 1) << name;
    }
}

TEST_F(DrawItems, ErasingALabelEmptiesItsTextsAndAPictureReleasesItsSlot)
{
    const int label = text(DrawKind::Label, QStringLiteral("P1"), kRed);
    draw(label).disStr = QStringLiteral("P1 = 3");
    // Prints the label's value text by hand at the item's own corner, as if it had been shown
    // during a run, so that the erase has more to remove than the name.
    canvas().currentX = canvas().currentY = 20 * kT;
    canvas().foreColor = kRed;
    canvas().print(QStringLiteral("P1 = 3"));
    erase_Item(label, 0);
    EXPECT_EQ(canvas().image(), blank());  // the value text went, not only the name
    EXPECT_TRUE(draw(label).str.isEmpty());
    EXPECT_TRUE(draw(label).disStr.isEmpty());
    // The label's name is kept here although the item's own text has been emptied.
    EXPECT_EQ(cur_LabelText, QStringLiteral("P1"));

    const int pic = icon(picture("a.jpg", 8, 8, Qt::red), 300, 300);
    const int32_t slot = new_ImageSlot();
    draw(pic).icon_ID = slot;
    redraw_Layout();
    // Fatal on purpose, because the lines after it follow this pointer.
    ASSERT_NE(canvas().sprite(slot), nullptr);
    EXPECT_TRUE(canvas().sprite(slot)->visible);
    erase_Item(pic, 0);
    EXPECT_FALSE(canvas().sprite(slot)->visible);
    // The picture slot is given back although the drawing entry stays in use, and the item's link
    // to it is set to 0 so that it no longer points at a slot others may take.
    EXPECT_EQ(image_Used[slot], 0);
    EXPECT_EQ(draw(pic).icon_ID, 0);
    EXPECT_EQ(draw_Used[pic], 1);
    erase_Item(pic, 1);  // freed: the slot goes, and off its node
    EXPECT_EQ(draw_Used[pic], 0);
    // The node held the label and the picture. Freeing the picture leaves one item, while the
    // erased label still counts.
    EXPECT_EQ(node->num_Dis, 1);
}

TEST_F(DrawItems, PngPicturesArePaintedAtTheirSizeInPixels)
{
    // 600 by 300 layout units at zoom 1: 40 by 20 pixels, from the corner (30, 20).
    icon(picture("a.png", 7, 3, QColor(0, 200, 0)), 600, 300);
    redraw_Layout();
    EXPECT_EQ(count(canvas::rgb(0, 200, 0)), 40 * 20);
    EXPECT_EQ(at(30, 20), canvas::rgb(0, 200, 0));
    EXPECT_EQ(at(69, 39), canvas::rgb(0, 200, 0));
    EXPECT_EQ(gdiplus::live_Images(), 0);  // released after drawing

    R_Layout::zoom_X = R_Layout::zoom_Y = 0.5;
    redraw_Layout();
    // Half the zoom halves both sides, giving 20 by 10 pixels. The exact count also shows that the
    // larger picture of the first redraw has been cleared.
    EXPECT_EQ(count(canvas::rgb(0, 200, 0)), 20 * 10);
}

TEST_F(DrawItems, OtherPicturesShowInTheirPictureControl)
{
    const int pic = icon(picture("a.jpg", 8, 8, Qt::red), 450, 300);
    const int32_t slot = new_ImageSlot();
    draw(pic).icon_ID = slot;
    redraw_Layout();
    const canvas::Sprite* s = canvas().sprite(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->visible);
    EXPECT_TRUE(s->stretch);
    // The picture control is placed and sized in layout units, so 450 by 300 shows as 30 by 20
    // pixels.
    EXPECT_DOUBLE_EQ(s->left, 30 * kT);
    EXPECT_DOUBLE_EQ(s->top, 20 * kT);
    EXPECT_DOUBLE_EQ(s->width, 450);
    EXPECT_DOUBLE_EQ(s->height, 300);
    // A picture in a lossy file: nearly red.
    const auto reddish = [](const QImage& img, QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qRed(img.pixel(x, y)) > 230 && qGreen(img.pixel(x, y)) < 30 && qBlue(img.pixel(x, y)) < 30;
        return n;
    };
    // The same 600 pixels are found on the whole canvas and within the picture's own box, so none
    // of it lies outside.
    EXPECT_EQ(reddish(canvas().render(), QRect(0, 0, 200, 150)), 30 * 20);
    EXPECT_EQ(reddish(canvas().render(), QRect(30, 20, 30, 20)), 30 * 20);
    // render() includes the picture controls and screen() does not, which tells a picture in a
    // control from one painted on the canvas.
    EXPECT_EQ(reddish(canvas().screen(), QRect(0, 0, 200, 150)), 0);  // above the canvas, not on it

    draw_Visible[pic] = 0;
    redraw_Layout();
    EXPECT_FALSE(canvas().sprite(slot)->visible);

    // No file name: passes the test, and the control shows without a picture.
    draw_Visible[pic] = 1;
    draw(pic).str.clear();
    redraw_Layout();
    EXPECT_TRUE(canvas().sprite(slot)->visible);
    EXPECT_TRUE(canvas().sprite(slot)->picture().isNull());

    // No slot: nothing shows.
    draw(pic).str = picture("b.jpg", 8, 8, Qt::red);
    draw(pic).icon_ID = 0;
    // Hidden by hand, because the previous redraw left it showing. If the next redraw still used
    // the slot, the control would turn visible again.
    canvas().sprite(slot)->visible = false;
    redraw_Layout();
    EXPECT_FALSE(canvas().sprite(slot)->visible);
}

TEST_F(DrawItems, AMissingPictureIsToldAndTheRedrawGoesOn)
{
    const QString missing = dir.filePath("gone.jpg");
    icon(missing, 300, 300);
    // Added after the icon, so its outline shows that the redraw went on past the missing file.
    at_(DrawKind::Rectangle, kRed, {{100, 100}, {150, 140}});
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Warning: 找不到图标文件：") + missing + QStringLiteral("请核查！"));
    redraw_Layout();
    EXPECT_EQ(at(100, 100), kRed);
    // Drawing one item announces the missing file with a different prefix than the whole-layout
    // redraw does, so both wordings are expected separately.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Redraw_ALL Warning: 找不到图标文件：") + missing
                                           + QStringLiteral("请核查！"));
    paint_Item(node->get_displayItem(1), 0);
}

TEST_F(DrawItems, EveryKindMatchesItsGoldenImage)
{
    canvas().resize(120 * kT, 80 * kT);
    const QString png = picture("icon.png", 12, 12, QColor(0, 160, 0));
    {
        QImage img(png);
        QPainter p(&img);
        // The inner square gives the picture edges of its own, so that the scaling of its content
        // is compared as well as its outer size.
        p.fillRect(3, 3, 6, 6, QColor(255, 200, 0));
        img.save(png);
    }
    struct Scene {
        // Completes the golden image's name: "text" is compared with "kind_text". Renaming a scene
        // here means renaming its image, and the planted texts below use two of these names.
        const char* name;
        std::function<void()> make;
        // The share of pixels that may differ: 0.002 of the 120 by 80 canvas is about 19 pixels.
        double tolerance;
    };
    const Scene scenes[] = {
        {"text", [&] { text(DrawKind::Text, QStringLiteral("KOVA 布局"), kRed); }, kTextTolerance},
        {"label", [&] { text(DrawKind::Label, QStringLiteral("Tank 1"), kBlue); }, kTextTolerance},
        {"rectangle", [&] {
             const int i = at_(DrawKind::Rectangle, kRed, {{10, 10}, {100, 60}});
             draw(i).N = 4;
             draw(i).icon_width = kBlue;
             draw(i).line_Width = 2;
         }, 0.002},
        {"circle", [&] {
             const int i = circle(DrawKind::Circle, 60, 40, 30, kRed);
             draw(i).N = 1;
             draw(i).icon_width = canvas::rgb(255, 255, 0);
         }, 0.002},
        {"ellipse", [&] {
             const int i = circle(DrawKind::Ellipse, 60, 40, 50, kBlue);
             draw(i).width = 0.5f;
             draw(i).N = 7;
             draw(i).icon_width = kGreen;
         }, 0.002},
        {"pie", [&] { circle(DrawKind::Pie, 60, 40, 25, kBlack); }, 0.002},
        {"tank", [&] { at_(DrawKind::Tank, kBlue, {{20, 10}, {100, 70}}); }, 0.002},
        {"processor", [&] { draw(at_(DrawKind::Processor, kRed, {{20, 10}, {100, 70}})).line_Width = 3; }, 0.002},
        {"pipe", [&] {
             const int i = at_(DrawKind::Pipe, kBlue, {{10, 20}, {80, 20}, {80, 70}, {110, 70}});
             draw(i).outer_W = 8;
             draw(i).inner_W = 4;
         }, 0.002},
        {"path", [&] {
             const int i = band(Model_base::CreateKind::Path, {{10, 70}, {40, 10}, {110, 40}});
             draw(i).color = kRed;
             draw(i).line_Width = 2;
         }, 0.002},
        {"conveyor", [&] {
             const int i = band(Model_base::CreateKind::Conveyor, {{10, 20}, {100, 20}, {100, 70}});
             draw(i).icon_width = canvas::rgb(80, 80, 80);
             draw(i).icon_height = canvas::rgb(200, 200, 0);
         }, 0.002},
        {"track", [&] {
             const int i = band(Model_base::CreateKind::Track, {{10, 20}, {100, 20}, {100, 70}});
             draw(i).icon_width = canvas::rgb(60, 60, 60);
             draw(i).icon_height = canvas::rgb(140, 90, 40);
             // Ties every 120 layout units, which is 8 pixels.
             draw(i).radius = 120;
             draw(i).inner_W = 6;
         }, 0.002},
        {"icon", [&] { icon(png, 600, 450); }, 0.002},
        {"rounded_rectangle", [&] {
             const int i = at_(DrawKind::RoundRect, kBlue, {{10, 10}, {110, 70}});
             draw(i).width = 5;
             draw(i).N = 1;
             draw(i).icon_width = canvas::rgb(180, 220, 255);
         }, 0.002},
        {"cylinder", [&] {
             const int i = at_(DrawKind::Cylinder, kBlue, {{30, 15}, {90, 65}});
             draw(i).width = 0.35f;
             draw(i).N = 1;
             draw(i).icon_width = canvas::rgb(180, 220, 255);
         }, 0.002},
        {"cube", [&] {
             const int i = at_(DrawKind::Cube, kBlue, {{15, 25}, {85, 75}});
             draw(i).width = 4;
             draw(i).Length = 1.2f;
             draw(i).N = 5;
             draw(i).icon_width = kRed;
         }, 0.002},
    };
    for (const Scene& s : scenes) {
        reset_All();
        SetUp();
        // Set after SetUp for each scene, since the picture must have the golden image's size to
        // be compared with it pixel by pixel.
        canvas().resize(120 * kT, 80 * kT);
        s.make();
        redraw_Layout();
        expectGolden(canvas().render(), QStringLiteral("kind_") + QLatin1String(s.name), s.tolerance);
    }
}

TEST_F(DrawItems, TheTextGoldenImagesTellAWrongOrShiftedText)
{
    // Planted faults: each differs from the golden image by more than the text kinds allow.
    struct Planted {
        const char* what;
        int kind;
        QString text;
        int dx, dy;  // pixels off the golden image's place
        const char* golden;
    } planted[] = {
        {"one Chinese character wrong", DrawKind::Text, QStringLiteral("KOVA 布居"), 0, 0, "kind_text"},
        {"one letter wrong", DrawKind::Text, QStringLiteral("KOVB 布局"), 0, 0, "kind_text"},
        {"a character missing", DrawKind::Text, QStringLiteral("KOVA 布"), 0, 0, "kind_text"},
        {"one pixel to the right", DrawKind::Text, QStringLiteral("KOVA 布局"), 1, 0, "kind_text"},
        {"one pixel down", DrawKind::Text, QStringLiteral("KOVA 布局"), 0, 1, "kind_text"},
        {"a label's digit wrong", DrawKind::Label, QStringLiteral("Tank 7"), 0, 0, "kind_label"},
        {"a label one pixel to the left", DrawKind::Label, QStringLiteral("Tank 1"), -1, 0, "kind_label"},
    };
    // 0.0005 of 9600 pixels is 4.8, cut to 4, so each planted text has to differ in at least 5
    // pixels.
    const int allowed = int(kTextTolerance * 120 * 80);
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.what);
        reset_All();
        SetUp();
        canvas().resize(120 * kT, 80 * kT);
        // The colours are those of the matching golden scenes, red for the text and blue for the
        // label, so that the planted change is the sole cause of a difference.
        drawings& d = draw(text(p.kind, p.text, p.kind == DrawKind::Text ? kRed : kBlue));
        // A shift of one pixel is 15 layout units, added to the corner that text() has set.
        d.current_X += float(p.dx * kT);
        d.current_Y += float(p.dy * kT);
        redraw_Layout();
        const int differ = goldenDifference(canvas().render(), QString::fromLatin1(p.golden));
        EXPECT_GT(differ, allowed);
    }
}
