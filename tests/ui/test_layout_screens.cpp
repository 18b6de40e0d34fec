// A small production layout edited through the window: parts, a buffer and machines placed from
// the palette, a track, a conveyor, a path with a rounded corner, a pipe into a tank, a text, and
// a rectangle half drawn. With KOVA_SCREENSHOTS set to a folder (scripts/layout-screenshots.sh,
// under Xvfb with the xcb platform) the window, its two menus and dialogs are saved there as PNG.
#include "LayoutEditSupport.h"

#include "drawing/LayoutWindow.h"
#include "shell/LayoutDialogs.h"
#include "ui/LayoutDialogs.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace kova;
using namespace kova::test;

namespace {

class LayoutScreens : public LayoutShots {
protected:
    void SetUp() override { shotsSetUp(); }
    static void save(const QPixmap& shot, const char* name) { keep(shot, name); }

    void buildLayout()
    {
        palette("零件");
        click(900, 2400);
        palette("库存");
        click(2700, 2400);
        palette("机器");
        click(5100, 1500);
        palette("机器");
        click(5100, 3600);
        // A track from the buffer to the first machine, a conveyor on from it, a path for the
        // labour, rounded at its corner.
        palette("轨道");
        press(3600, 2760);
        press(4500, 2760);
        press(4500, 1860);
        click(4950, 1860, Qt::RightButton);
        palette("传送带");
        press(5900, 1860);
        press(7800, 1860);
        click(7800, 4200, Qt::RightButton);
        palette("路径");
        press(3000, 5400);
        press(6600, 5400);
        click(6600, 3960, Qt::RightButton);
        editGraphics(node(QStringLiteral("MM_Model_Path1")));
        click(4800, 5400);
        clickButton(window->Toolbar2, "圆弧过渡");
        click(6600, 5400);
        move(6600, 5400, Qt::NoButton, Qt::ControlModifier);
        click(6600, 5400);
        test::desktop().expectMsgBox(vbYes);
        clickButton(window->Toolbar2, "圆弧过渡");
        clickButton(window->Toolbar2, "退出");
        palette("管道");
        press(8700, 900);
        press(10200, 900);
        click(10200, 2400, Qt::RightButton);
        palette("储罐");
        press(9600, 3900);
        press(10800, 2550);
        palette("饼图");
        press(9900, 5400);
        press(10350, 5400);
        // A title in the drawing's own text, from graphic edit mode of the first machine.
        const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
        editGraphics(m);
        clickButton(window->Toolbar1, "绘制文本");
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<ui::init_Text*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->Text2->setText(QStringLiteral("一号装配车间"));
            save(d->grab(), "layout-text-dialog.png");
            QTest::mouseClick(d->Command3, Qt::LeftButton);
        });
        click(900, 900);
        settle();
    }
};

TEST_F(LayoutScreens, ALayoutBeingEdited)
{
    buildLayout();
    // Still in graphic edit mode for the machine: its items shown selected, a rectangle under way.
    ASSERT_EQ(Model_base::graphic_EditID, 1);
    EXPECT_TRUE(window->Toolbar1->isVisible());
    EXPECT_TRUE(window->Toolbar2->isVisible());
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    for (const char* name : {"MM_Model_Part1", "MM_Model_Buffer1", "MM_Model_Machine2", "MM_Model_Track1_GPBpath_bf",
                             "MM_Model_Con1_GPBpath_Buf", "MM_Model_Path1_GPBpath_bf", "MM_Model_Pipe1", "MM_Model_Tank1",
                             "MM_Model_PieChart1"})
        EXPECT_GT(node(QString::fromLatin1(name))->num_Dis, 0) << name;
    EXPECT_GT(item(itemsOf(*node(QStringLiteral("MM_Model_Path1_GPBpath_bf")), DrawKind::Polyline).at(0)).num_point, 3);
    Model_drawings::redraw_Layout();
    Model_base::dis_nodeSelected(m, kMagentaRgb);
    menuEntry(window->Toolbar1, "绘制图形", "绘制矩形");
    press(600, 450);
    move(8400, 6300);
    settle();
    save(window->grab(), "layout-editing.png");

    // The graphic edit menu at the pointer.
    clickButton(window->Toolbar2, "取消选取");  // no tool: the right button opens the menu
    const QRect frame = window->frameGeometry();
    bool shown = false;
    whenPopup([&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        shown = true;
        settle();
        if (shooting())
            save(screenArea(menu->geometry().adjusted(-400, -200, 20, 20).intersected(frame)), "layout-graphic-menu.png");
    });
    QCursor::setPos(view().mapToGlobal(QPoint(500, 300)));
    click(7500, 4500, Qt::RightButton);
    settle();
    EXPECT_TRUE(shown);

    // The settings dialog over the layout.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<ui::init_Line*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        settle();
        save(d->grab(), "layout-settings.png");
        QTest::mouseClick(d->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(window->Comd7, Qt::LeftButton);

    // Out of graphic edit mode the right button opens the data-browsing menu.
    clickButton(window->Toolbar2, "退出");
    ASSERT_EQ(Model_base::graphic_EditID, 0);
    shown = false;
    whenPopup([&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        shown = true;
        EXPECT_EQ(menu->title(), QStringLiteral("数据浏览"));
        settle();
        if (shooting())
            save(screenArea(menu->geometry().adjusted(-400, -200, 20, 20).intersected(frame)), "layout-browse-menu.png");
    });
    click(7500, 4500, Qt::RightButton);
    settle();
    EXPECT_TRUE(shown);
}

// A machine armed from the palette: its picture follows the pointer before the press places it.
TEST_F(LayoutScreens, AnArmedIconFollowsThePointer)
{
    palette("零件");
    click(900, 2400);
    palette("库存");
    click(2700, 2400);
    palette("机器");
    move(4900, 2400);
    settle();
    // The picture 100 right of the pointer, on the transient layer only.
    EXPECT_NE(canvas().screen(), canvas().image());
    save(window->grab(), "layout-armed-preview.png");
    click(4900, 2400);
    EXPECT_EQ(R_Layout::shape_KindID, 0);
}

// The layout window made smaller by the user, a new model started in it and a small line placed;
// the fast run's end brings the window back maximised, with the sheet grown to fill it.
TEST_F(LayoutScreens, TheLayoutAfterAFastRun)
{
    QMdiSubWindow* sub = window->layoutWindow();
    sub->showNormal();
    sub->resize(sub->width() / 2, sub->height() / 2);
    settle();
    QTest::mouseClick(window->Comd1, Qt::LeftButton);
    settle();
    const float small = Model_drawings::sheet_W;
    palette("零件");
    click(900, 2400);
    palette("库存");
    click(2700, 2400);
    palette("机器");
    click(4500, 2400);
    window->Text2->setText(QStringLiteral("100"));
    QTest::mouseClick(window->Comd8, Qt::LeftButton);
    settle();
    ASSERT_TRUE(sub->isVisible() && sub->isMaximized());
    EXPECT_GT(Model_drawings::sheet_W, small);
    EXPECT_GE(Model_drawings::sheet_W, float(R_Layout::outer_Width));
    EXPECT_GE(Model_drawings::sheet_H, float(R_Layout::outer_Height));
    save(window->grab(), "layout-after-fast-run.png");
}

}  // namespace
