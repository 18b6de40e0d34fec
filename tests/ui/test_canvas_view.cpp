// The layout's view shows the canvas's frames: after the window repaints, what it shows is the
// canvas with its picture controls (a picture control moved too), a change repaints only the
// squares where the frame differs (the scroll bars lying over the view stay as they are), and a
// picture replaced on disk is painted anew at the next frame.
#include "LayoutEditSupport.h"

#include "drawing/DrawItem.h"
#include "engine/model/PictureFiles.h"
#include "platform/textfile/ProgramFolder.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

// The paint events of a widget and the area they covered.
class Paints : public QObject {
public:
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    QRegion area;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            area += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

class CanvasFrames : public LayoutUi {
protected:
    // What the view shows, as the window would show it.
    QImage shown() const { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage rendered() { return canvas().render().convertToFormat(QImage::Format_RGB32); }
    static void box(int x, int y, int w, int h, canvas::Rgb colour)
    {
        canvas().line(x * 15.0, y * 15.0, (x + w - 1) * 15.0, (y + h - 1) * 15.0, colour, canvas::LineForm::FilledBox);
    }
};

TEST_F(CanvasFrames, TheViewShowsTheCanvasWithItsPictureControls)
{
    ASSERT_TRUE(view().isVisible());
    canvas().autoRedraw = true;
    canvas().cls();
    box(40, 30, 20, 10, kMagentaRgb);
    settle();
    EXPECT_EQ(shown(), rendered());
    EXPECT_EQ(shown().pixel(45, 35), QColor(255, 0, 255).rgb());

    // A picture control moved without the canvas being told, then a repaint of the layout's view.
    QImage green(12, 12, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    canvas::Sprite& s = canvas().loadSprite(3);
    s.setPicture(green);
    s.left = 100 * 15.0;
    s.top = 60 * 15.0;
    s.visible = true;
    view().showChanges();
    settle();
    EXPECT_EQ(shown(), rendered());
    EXPECT_EQ(shown().pixel(105, 65), QColor(0, 255, 0).rgb());
    s.left = 150 * 15.0;
    view().showChanges();
    settle();
    EXPECT_EQ(shown(), rendered());
    EXPECT_EQ(shown().pixel(105, 65), canvas().image().pixel(105, 65));
    EXPECT_EQ(shown().pixel(155, 65), QColor(0, 255, 0).rgb());
    canvas().unloadSprites(1);
    settle();
}

TEST_F(CanvasFrames, AChangeRepaintsOnlyWhereTheFrameDiffers)
{
    canvas().autoRedraw = true;
    canvas().cls();
    settle();
    ASSERT_GT(view().width(), 200);
    ASSERT_GT(view().height(), 200);
    Paints onView(&view());
    Paints onBar(window->layout()->VScroll1);
    Paints onOtherBar(window->layout()->HScroll1);
    struct Case {
        const char* what;
        std::function<void()> change;
        QRegion expected;  // exactly the squares of 32 pixels that hold a changed pixel
    } cases[] = {
        {"a box inside one square", [] { box(70, 40, 10, 10, kMagentaRgb); }, QRegion(64, 32, 32, 32)},
        {"the box drawn again: nothing differs", [] { box(70, 40, 10, 10, kMagentaRgb); }, QRegion()},
        {"cleared and drawn again as it was (the periodic refresh)",
         [] {
             canvas().cls();
             box(70, 40, 10, 10, kMagentaRgb);
         },
         QRegion()},
        {"cleared: the box goes", [] { canvas().cls(); }, QRegion(64, 32, 32, 32)},
        {"across two squares", [] { box(90, 10, 10, 4, kMagentaRgb); }, QRegion(64, 0, 64, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onView.count = 0;
        onView.area = QRegion();
        onBar.count = onOtherBar.count = 0;
        c.change();
        settle();
        EXPECT_EQ(onView.area, c.expected);
        EXPECT_EQ(onView.count, c.expected.isEmpty() ? 0 : 1);
        EXPECT_EQ(onBar.count, 0);
        EXPECT_EQ(onOtherBar.count, 0);
        EXPECT_EQ(shown(), rendered());
    }
}

TEST_F(CanvasFrames, APictureReplacedOnDiskIsPaintedAnewAtTheNextFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data/ICON")));
    textfile::setProgramFolder(dir.path());
    const QString stored = QStringLiteral("\\Data\\ICON\\Pic.png");
    const QString file = dir.filePath(QStringLiteral("Data/ICON/pic.png"));
    const auto picture = [&](QColor colour, int size) {
        QImage p(size, size, QImage::Format_RGB32);
        p.fill(colour);
        ASSERT_TRUE(p.save(file, "PNG"));
    };
    // A picture saved a while ago: its stamp is settled (one saved this instant is read again
    // until it is).
    const auto settledOnDisk = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    const auto frame = [&] {
        canvas().cls();
        Model_drawings::paint_Png(Model_drawings::picture_File(stored), 20 * 15.0, 20 * 15.0);
        settle();
    };
    canvas().autoRedraw = true;
    Model_drawings::picture_Files().reset();
    frame();
    EXPECT_EQ(shown().pixel(25, 25), canvas().image().pixel(0, 0)) << "no picture yet";
    picture(QColor(255, 0, 0), 10);
    settledOnDisk();
    frame();
    EXPECT_EQ(shown().pixel(25, 25), QColor(255, 0, 0).rgb());
    EXPECT_EQ(shown().pixel(35, 35), canvas().image().pixel(0, 0));
    frame();
    EXPECT_EQ(Model_drawings::picture_Files().decodings(), 1) << "the same picture is decoded once";
    // Replaced: the new file has another stamp.
    picture(QColor(0, 0, 255), 20);
    frame();
    EXPECT_EQ(shown().pixel(25, 25), QColor(0, 0, 255).rgb());
    EXPECT_EQ(shown().pixel(35, 35), QColor(0, 0, 255).rgb());
    EXPECT_EQ(shown(), rendered());
    ASSERT_TRUE(QFile::remove(file));
    frame();
    EXPECT_EQ(shown().pixel(25, 25), canvas().image().pixel(0, 0)) << "the picture deleted";
    textfile::setProgramFolder(QString());
}

}  // namespace
