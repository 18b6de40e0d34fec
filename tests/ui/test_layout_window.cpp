// The layout window among the other windows, as a user works with it: what the end of a run
// leaves of graphic edit mode entered meanwhile, its sheet when a dialog or a fast run brings it
// back maximised, and a terminal report kept in front of it when the main window is resized.
#include "LayoutEditSupport.h"

#include "workbook/TerminalSupport.h"

#include "engine/model/ModelTree.h"
#include "ui/R_rpout2.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/init_machine.h"
#include "workbook/CapacityReport.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace kova;
using namespace kova::test;

namespace {

using LayoutWindow = LayoutUi;

// A machine node of the open model that is no clone and has its icon on the layout.
ModelPtr machineWithIcon(int& icon)
{
    for (int i = 1; i <= Model_base::n_Node; ++i)
        if (const ModelPtr& n = Model_base::all_Node[i]; n && n->type_ID == NodeKind::Machine && n->Qty == 1)
            if ((icon = Model_continuos::find_iconItem(*n)) > 0)
                return n;
    return nullptr;
}

// Graphic edit mode entered during a run, from the layout's menu "数据浏览": the run disables the
// tree while it lasts; when it ends the tree stays disabled as graphic edit mode wants it, until
// that mode is left.
TEST_F(LayoutWindow, TheEndOfARunLeavesTheTreeAsGraphicEditModeWantsIt)
{
    test::desktop().expectOpenFile(kGolden);
    action("m_12")->trigger();
    settle();
    int icon = 0;
    const ModelPtr m = machineWithIcon(icon);
    ASSERT_TRUE(m);
    const drawings& d = item(icon);
    QAction* display = window->layout()->m_edit->findChild<QAction*>(QStringLiteral("m_display"));
    ASSERT_NE(display, nullptr);
    int yields = 0;
    bool treeDuringRun = true;
    test::desktop().setDoEventsHook([&] {
        if (++yields != 1)
            return;
        // The machine's icon picked (its tree entry follows), then the menu's "图形编辑".
        click(d.current_X + d.icon_width / 2.0, d.current_Y + d.icon_height / 2.0);
        display->trigger();
        treeDuringRun = window->model_tree->isEnabled();
        window->Comd4->click();
    });
    window->Text2->setText(QStringLiteral("8760"));
    window->Comd3->click();
    test::desktop().setDoEventsHook(nullptr);
    settle();
    ASSERT_GE(yields, 1);
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Stopped);
    EXPECT_EQ(Model_base::graphic_EditID, 1);
    ASSERT_TRUE(Model_base::cur_EditNode);
    EXPECT_FALSE(treeDuringRun);
    EXPECT_FALSE(window->model_tree->isEnabled());
    clickButton(window->Toolbar2, "退出");
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    EXPECT_TRUE(window->model_tree->isEnabled());
}

// The layout window's pixels that show no canvas: the window's grey around a smaller sheet.
int greyBand(ui::R_Layout& layout)
{
    const QImage shot = layout.grab().toImage();
    const int barW = layout.VScroll1->width();
    const int barH = layout.HScroll1->height();
    int n = 0;
    for (int y = 0; y < shot.height() - barH; ++y)
        for (int x = 0; x < shot.width() - barW; ++x)
            n += canvas::fromPixel(shot.pixel(x, y)) == canvas::rgb(128, 128, 128);
    return n;
}

// The user makes the layout window smaller and starts a new model in it: the sheet is that
// window's. An element dialog's confirm brings the window back maximised, and so does a fast run;
// each time the sheet grows with the window and no grey band shows around the canvas. A smaller
// window keeps the larger sheet.
TEST_F(LayoutWindow, TheSheetGrowsWithTheWindowADialogOrAFastRunMaximises)
{
    QMdiSubWindow* sub = window->layoutWindow();
    ui::R_Layout& layout = *window->layout();
    sub->showNormal();
    sub->resize(520, 380);
    settle();
    action("m_11")->trigger();
    settle();
    const float smallW = Model_drawings::sheet_W;
    EXPECT_EQ(smallW, float(ui::tw::twips(520)));
    palette("机器");
    click(1500, 1500);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    ASSERT_TRUE(m);
    const drawings& icon = item(itemsOf(*m, DrawKind::Icon).at(0));
    // The icon pressed (its entry selected), then a double click opens the machine's dialog.
    const double x = icon.current_X + icon.icon_width / 2.0, y = icon.current_Y + icon.icon_height / 2.0;
    click(x, y);
    send(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, {});
    settle();
    auto* d = dynamic_cast<ui::init_machine*>(ui::ElementDialog::open_At(2));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(sub->isVisible());
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    settle();
    ASSERT_EQ(ui::ElementDialog::open_At(2), nullptr);
    ASSERT_TRUE(sub->isVisible() && sub->isMaximized());
    EXPECT_GT(Model_drawings::sheet_W, smallW);
    EXPECT_GE(Model_drawings::sheet_W, float(R_Layout::outer_Width));
    EXPECT_GE(Model_drawings::sheet_H, float(R_Layout::outer_Height));
    // The window's size is no edit: the background item keeps the sheet size it stores.
    EXPECT_EQ(item(Model_continuos::find_backItem(*Model_base::model_MainNode)).icon_width, std::lround(smallW));
    EXPECT_EQ(greyBand(layout), 0);
    // The machine is drawn where it was, on the larger canvas.
    EXPECT_EQ(icon.current_X, 1500.0f);

    // Again smaller, a new model; the fast run's end brings the window back maximised.
    sub->showNormal();
    sub->resize(520, 380);
    settle();
    EXPECT_GT(Model_drawings::sheet_W, smallW);  // a smaller window keeps the sheet
    test::desktop().expectMsgBox(vbNo, QStringLiteral(" 是否保存对模型的修改 ？"));
    action("m_11")->trigger();
    settle();
    ASSERT_EQ(Model_drawings::sheet_W, smallW);
    window->Text2->setText(QStringLiteral("10"));
    window->Comd8->click();
    settle();
    ASSERT_TRUE(sub->isVisible() && sub->isMaximized());
    EXPECT_GE(Model_drawings::sheet_W, float(R_Layout::outer_Width));
    EXPECT_EQ(greyBand(layout), 0);
}

// The capacity report opened in front of the layout while the main window is not the active one
// (the user works in another window; as on a display without a window manager, where it never is):
// the focus the main window keeps is still the layout's canvas, which the user pressed last. When
// the main window is activated again and resized, the report stays in front.
TEST_F(LayoutWindow, ATerminalReportStaysInFrontWhenTheMainWindowIsResized)
{
    test::TerminalFolder folder(false);
    test::desktop().expectOpenFile(folder.copy("terminal.KV", QStringLiteral("terminal.KV")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("文件读取完成！"));
    Terminal::read_ALLdata();
    ASSERT_TRUE(Terminal::init().ok());
    QWidget other;
    other.show();
    other.activateWindow();
    settle();
    ASSERT_FALSE(window->isActiveWindow());
    click(3000, 3000);
    ASSERT_EQ(window->focusWidget(), &view());
    ui::R_rpout2* report = ui::show_CapacityReport();
    ASSERT_NE(report, nullptr);
    settle();
    auto front = [this] { return window->mdiArea->subWindowList(QMdiArea::StackingOrder).last()->widget(); };
    ASSERT_EQ(front(), report);
    window->activateWindow();
    settle();
    window->resize(1180, 820);
    settle();
    EXPECT_EQ(front(), report);
    EXPECT_EQ(window->mdiArea->activeSubWindow()->widget(), report);
    EXPECT_TRUE(window->layoutWindow()->isVisible());
}

}  // namespace
