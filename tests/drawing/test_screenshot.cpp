// A small layout of many kinds drawn together, with a value label and a selected item: the picture
// in docs/layout-drawing.png. With KOVA_WRITE_GOLDEN set the picture is written there; otherwise
// the drawing must still match it.
#include "LayoutTestSupport.h"

#include "drawing/GdiPlus.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Pipe.h"
#include "support/TestPaths.h"

#include <QPainter>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

// Builds items with vertices and text positions in pixels, scaled by kT into layout units; sizes,
// radii and line widths are set afterwards by the test, each in the unit its field takes.
class Screenshot : public LayoutTest {
protected:
    // The line width is set to 1 explicitly because an item with width 0 would be drawn with the
    // width of the item before it. An empty point list leaves num_point at 0, and the caller then
    // places the item through current_X and current_Y.
    int add(model& node, int kind, int32_t colour, std::initializer_list<std::pair<float, float>> pixels = {})
    {
        const int i = addItem(node, kind, colour);
        drawings& d = draw(i);
        d.line_Width = 1;
        d.num_point = int(pixels.size());
        // Vertices are numbered from 1, hence the increment before use: {70, 80} and {170, 80}
        // become points 1 and 2 at (1050, 1200) and (2550, 1200).
        int k = 0;
        for (const auto& [x, y] : pixels)
            d.set_pipePoint(++k, x * kT, y * kT);
        return i;
    }
    // Font_Bold holds the words "True" or "False" rather than a bool, so the flag is translated
    // here.
    int text(model& node, int kind, const QString& s, float x, float y, int size = 9, bool bold = false)
    {
        const int i = add(node, kind, canvas::rgb(0, 0, 160));
        drawings& d = draw(i);
        d.str = s;
        d.current_X = x * kT;
        d.current_Y = y * kT;
        d.Font_Name = QStringLiteral("宋体");
        d.Font_Size = size;
        d.Font_Bold = bold ? QStringLiteral("True") : QStringLiteral("False");
        return i;
    }
};

}  // namespace

TEST_F(Screenshot, ASmallLayout)
{
    canvas().resize(420 * kT, 240 * kT);
    // Has to live until the drawing is done, as the icon item keeps only the path of the picture
    // in it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("source.png");
    {
        QImage img(32, 32, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the corners outside the rounded square must be
        // cleared first.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setBrush(QColor(40, 150, 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(2, 2, 28, 28, 5, 5);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(10, 8), QPoint(24, 16), QPoint(10, 24)}));
        // Painting is ended before the save; otherwise the painter would stay active on the image
        // until the block closes.
        p.end();
        ASSERT_TRUE(img.save(png));
    }

    text(main(), DrawKind::Text, QStringLiteral("KOVA 布局示例"), 10, 6, 12, true);

    auto source = make(main(), "Source");
    const int icon = add(*source, DrawKind::Icon, 0);
    draw(icon).str = png;
    draw(icon).current_X = 20 * kT;
    draw(icon).current_Y = 60 * kT;
    // 600 units are 40 pixels, so the 32 pixel picture gets a box from (20, 60) to (60, 100), and
    // the label at y = 104 clears it.
    draw(icon).icon_width = 600;
    draw(icon).icon_height = 600;
    text(*source, DrawKind::Label, QStringLiteral("Source"), 20, 104);

    auto belt = make(main(), "Belt", Model_base::CreateKind::Conveyor);
    auto beltLine = make(*belt, "GPBpath_Buf");
    const int band = add(*beltLine, DrawKind::Polyline, 0, {{70, 80}, {170, 80}});
    // On a polyline icon_width and icon_height carry two colours, not a size as on the icon above.
    draw(band).icon_width = canvas::rgb(90, 90, 90);
    draw(band).icon_height = canvas::rgb(230, 200, 60);

    auto machine = make(main(), "Machine 1", Model_base::CreateKind::Machine);
    const int box = add(*machine, DrawKind::RoundRect, canvas::rgb(0, 0, 200), {{180, 55}, {260, 105}});
    draw(box).width = 5;
    // N selects the fill and icon_width gives its colour; with N at 0 the shape stays an outline.
    draw(box).N = 1;
    draw(box).icon_width = canvas::rgb(190, 215, 255);
    text(*machine, DrawKind::Label, QStringLiteral("Machine 1"), 190, 73);

    auto track = make(main(), "Track", Model_base::CreateKind::Track);
    auto trackLine = make(*track, "GPBpath_bf");
    const int rails = add(*trackLine, DrawKind::Polyline, 0, {{270, 80}, {340, 80}, {340, 180}});
    draw(rails).icon_width = canvas::rgb(70, 70, 70);
    draw(rails).icon_height = canvas::rgb(150, 100, 50);
    draw(rails).radius = 120;
    draw(rails).inner_W = 6;

    auto buffer = make(main(), "Buffer", Model_base::CreateKind::Buffer);
    const int store = add(*buffer, DrawKind::Rectangle, canvas::rgb(120, 60, 0), {{300, 192}, {400, 228}});
    draw(store).N = 5;
    draw(store).icon_width = canvas::rgb(200, 140, 60);
    text(*buffer, DrawKind::Label, QStringLiteral("Buffer"), 330, 203);

    auto pipeNode = make(main(), "Pipe 1", Model_base::CreateKind::Pipe);
    // The element number ties the node to all_Pipe[2], whose pipe_V supplies the 12.5 expected in
    // the label text below.
    pipeNode->ele_ID = 2;
    Model_base::all_Pipe[2] = std::make_shared<kova::pipe>();
    Model_base::all_Pipe[2]->pipe_V = 12.5;
    const int p = add(*pipeNode, DrawKind::Pipe, canvas::rgb(0, 90, 200), {{40, 140}, {40, 200}, {200, 200}});
    draw(p).outer_W = 8;
    draw(p).inner_W = 4;
    text(*pipeNode, DrawKind::Label, QStringLiteral("Pipe 1"), 60, 180);

    auto tank = make(main(), "Tank 1", Model_base::CreateKind::Tank);
    add(*tank, DrawKind::Tank, canvas::rgb(0, 90, 200), {{200, 165}, {250, 228}});
    // Added after the tank so that it is drawn over it, inset by 5 pixels at the left and right.
    const int cyl = add(*tank, DrawKind::Cylinder, canvas::rgb(0, 90, 200), {{205, 175}, {245, 220}});
    draw(cyl).width = 0.35f;
    draw(cyl).N = 1;
    draw(cyl).icon_width = canvas::rgb(170, 210, 250);

    auto other = make(main(), "Shapes");
    const int cube = add(*other, DrawKind::Cube, canvas::rgb(60, 60, 60), {{100, 130}, {150, 170}});
    draw(cube).width = 4;
    draw(cube).Length = 1.2f;
    draw(cube).N = 4;
    draw(cube).icon_width = canvas::rgb(160, 160, 160);
    const int pie = add(*other, DrawKind::Pie, canvas::rgb(0, 0, 0));
    draw(pie).current_X = 390 * kT;
    draw(pie).current_Y = 45 * kT;
    draw(pie).radius = 15 * kT;
    const int ellipse = add(*other, DrawKind::Ellipse, canvas::rgb(160, 0, 120));
    draw(ellipse).current_X = 390 * kT;
    draw(ellipse).current_Y = 120 * kT;
    draw(ellipse).radius = 22 * kT;
    draw(ellipse).width = 0.5f;
    draw(ellipse).N = 7;
    draw(ellipse).icon_width = canvas::rgb(220, 120, 200);

    // Must be set before the redraw: at clock 0 value labels print nothing and disStr would stay
    // empty.
    Model_base::simu_Clock = 1.0f;  // the value label of the pipe shows
    redraw_Layout();
    // Comes after the redraw so that the selection marks lie over the finished layout.
    draw(box).dis_Selected();  // the machine's shape picked
    const QImage shot = canvas().render();
    EXPECT_EQ(gdiplus::live_Images(), 0);
    EXPECT_EQ(draw(Model_continuos::find_labelItem(*pipeNode)).disStr, QStringLiteral("Pipe 1 = 12.5"));

    const QString path = kova::test::dataPath("/../../docs/layout-drawing.png");
    // Only the presence of the variable counts, even with an empty value. The comparison is
    // skipped in this mode, so the test then checks only that the file could be saved.
    if (qEnvironmentVariableIsSet("KOVA_WRITE_GOLDEN")) {
        EXPECT_TRUE(shot.save(path, "PNG"));
        return;
    }
    // A picture that can't be loaded gives a null image of size 0 by 0, and the size assertion
    // stops the test before a pixel is read.
    const QImage want = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), shot.size());
    int differ = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            differ += want.pixel(x, y) != shot.pixel(x, y);
    // Two percent may differ: 420 * 240 / 50 = 2016 pixels. A pixel one shade off counts as much
    // as a wrong one.
    EXPECT_LE(differ, want.width() * want.height() / 50);
}
