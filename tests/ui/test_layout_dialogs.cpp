// The layout's dialogs: the text item dialog, the system settings with their checks, the
// background picture, and the colour and font pickers (they open on the current setting; Cancel
// changes nothing).
#include "LayoutEditSupport.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/Conveyor.h"
#include "shell/LayoutDialogs.h"
#include "ui/LayoutDialogs.h"
#include "platform/textfile/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

using Dialogs = LayoutUi;

// The settings dialog shown modal from the main window's button, f run on it while it is up.
void withSettings(ui::frmMDI& w, const std::function<void(ui::init_Line&)>& f)
{
    QTimer::singleShot(0, [f] {
        auto* d = dynamic_cast<ui::init_Line*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        f(*d);
        if (d->isVisible())
            d->done(0);
    });
    QTest::mouseClick(w.Comd7, Qt::LeftButton);
}

void confirm(ui::init_Line& d)
{
    QTest::mouseClick(d.Command3, Qt::LeftButton);
}

// A background picture of 400 x 300 pixels in RGB(0, 128, 255).
bool writeHall(const QString& path)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    return picture.save(path);
}

// A machine with its icon, in graphic edit mode, the text tool armed.
class TextDialog : public LayoutUi {
protected:
    void SetUp() override
    {
        LayoutUi::SetUp();
        palette("机器");
        click(3000, 3000);
        m = node(QStringLiteral("MM_Model_Machine1"));
        editGraphics(m);
    }
    // The text tool pressed at a point, f run on the dialog while it is up.
    void placeText(double x, double y, const std::function<void(ui::init_Text&)>& f)
    {
        clickButton(window->Toolbar1, "绘制文本");
        QTimer::singleShot(0, [f] {
            auto* d = dynamic_cast<ui::init_Text*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            f(*d);
            if (d->isVisible())
                d->reject();
        });
        click(x, y);
    }
    ModelPtr m;
};

TEST_F(TextDialog, ConfirmMakesTheItemAndCancelMakesNothing)
{
    placeText(4500, 6000, [](ui::init_Text& d) {
        EXPECT_TRUE(d.Text2->text().isEmpty());
        EXPECT_EQ(d.Command1->text(), QStringLiteral("取 消"));
        EXPECT_EQ(d.Command2->text(), QStringLiteral("字 体"));
        EXPECT_EQ(d.Command3->text(), QStringLiteral("确 认"));
        d.Text2->setText(QStringLiteral("装配线"));
        QTest::mouseClick(d.Command3, Qt::LeftButton);
    });
    const int first = init_Text::draw_ID;
    ASSERT_GT(first, 0);
    EXPECT_EQ(item(first).str, QStringLiteral("装配线"));
    EXPECT_EQ(item(first).current_Y, 6000.0f - 200.0f);
    EXPECT_EQ(item(first).icon_width, std::lround(canvas().textWidth(QStringLiteral("装配线")) + 100));
    const int count = m->num_Dis;
    // Cancel: nothing made, and the item of the earlier confirm is no longer reported.
    placeText(6000, 6000, [](ui::init_Text& d) {
        d.Text2->setText(QStringLiteral("不要"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(m->num_Dis, count);
    EXPECT_EQ(init_Text::draw_ID, 0);
}

TEST_F(TextDialog, AnEmptyTextStillMakesAnItemOfOneLinesHeight)
{
    placeText(4500, 6000, [](ui::init_Text& d) { QTest::mouseClick(d.Command3, Qt::LeftButton); });
    ASSERT_GT(init_Text::draw_ID, 0);
    const drawings& d = item(init_Text::draw_ID);
    EXPECT_EQ(d.str, QString());
    EXPECT_EQ(d.icon_width, 100);  // no width, plus the pick radius
    EXPECT_GT(d.icon_height, 100);
}

TEST_F(TextDialog, AFullPoolKeepsTheDialogOpen)
{
    while (Model_drawings::new_DrawIndex() > 0) {
    }
    const int count = m->num_Dis;
    bool open = false;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图元素索引地址用完，请检查！"));
    placeText(4500, 6000, [&](ui::init_Text& d) {
        d.Text2->setText(QStringLiteral("x"));
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        open = d.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(m->num_Dis, count);
}

TEST_F(TextDialog, TheFontButtonOpensOnTheTextFontAndCancelKeepsIt)
{
    using namespace R_Layout;
    FontSpec chosen;
    chosen.name = QStringLiteral("宋体");
    chosen.size = 10.5;
    chosen.bold = true;
    test::desktop().expectFont(std::nullopt);
    test::desktop().expectFont(chosen);
    placeText(4500, 6000, [](ui::init_Text& d) {
        QTest::mouseClick(d.Command2, Qt::LeftButton);  // cancelled
        EXPECT_EQ(txt_FontName, QStringLiteral("微软雅黑"));
        EXPECT_EQ(txt_FontSize, 9);
        EXPECT_EQ(txt_FontBold, QStringLiteral("False"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        EXPECT_EQ(d.Text2->font().bold(), true);
        d.Text2->setText(QStringLiteral("粗体"));
        QTest::mouseClick(d.Command3, Qt::LeftButton);
    });
    const auto& dialogs = test::desktop().dialogs();
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[dialogs.size() - 2].answerText, QStringLiteral("微软雅黑"));  // opened on the text font
    EXPECT_EQ(txt_FontName, QStringLiteral("宋体"));
    EXPECT_EQ(txt_FontSize, 10);  // 10.5 to the even neighbour
    EXPECT_EQ(txt_FontBold, QStringLiteral("True"));
    EXPECT_EQ(item(init_Text::draw_ID).Font_Bold, QStringLiteral("True"));
}

TEST(FontPicker, SizesRoundToEvenAndABlankNameIsNotTaken)
{
    struct Case {
        const char* name;
        double size;
        const char* keptName;
        int keptSize;
    } cases[] = {{"黑体", 11.5, "黑体", 12}, {" ", 10.5, "微软雅黑", 10}, {"", 9.0, "微软雅黑", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R_Layout::txt_FontName = QStringLiteral("微软雅黑");
        R_Layout::txt_FontSize = 9;
        FontSpec f;
        f.name = QString::fromUtf8(c.name);
        f.size = c.size;
        test::desktop().expectFont(f);
        font_form::set_Font();
        EXPECT_EQ(R_Layout::txt_FontName, QString::fromUtf8(c.keptName));
        EXPECT_EQ(R_Layout::txt_FontSize, c.keptSize);
    }
}

TEST_F(Dialogs, TheColourButtonOpensOnTheDrawingColourAndCancelKeepsIt)
{
    palette("机器");
    click(3000, 3000);
    editGraphics(node(QStringLiteral("MM_Model_Machine1")));
    R_Layout::txt_Color = canvas::rgb(10, 20, 30);
    test::desktop().expectColor(std::nullopt);
    clickButton(window->Toolbar2, "颜色");
    EXPECT_EQ(test::desktop().dialogs().back().answer, canvas::rgb(10, 20, 30));  // its initial colour
    EXPECT_EQ(R_Layout::txt_Color, canvas::rgb(10, 20, 30));
    test::desktop().expectColor(canvas::rgb(200, 0, 0));
    clickButton(window->Toolbar2, "颜色");
    EXPECT_EQ(R_Layout::txt_Color, canvas::rgb(200, 0, 0));
}

// ---- system settings ----

TEST_F(Dialogs, TheSettingsAreStoredOnConfirm)
{
    withSettings(*window, [](ui::init_Line& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("系统设定"));
        EXPECT_EQ(d.Text1->text(), QStringLiteral("10"));
        EXPECT_EQ(d.Text4->text(), QStringLiteral("100"));  // the pick radius
        EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("实线"));
        EXPECT_EQ(d.Combo2->currentText(), QStringLiteral("透明无填充"));
        d.Text1->setText(QStringLiteral("7.5"));
        d.Text2->setText(QStringLiteral("6.5"));
        d.Text3->setText(QStringLiteral("2"));
        d.Combo1->setCurrentText(QStringLiteral("点划线"));
        d.Combo2->setCurrentIndex(4);
        d.Text4->setText(QStringLiteral("80"));
        d.Text5->setText(QStringLiteral("0.5"));
        d.Text6->setText(QStringLiteral("0.02"));
        d.Text7->setText(QStringLiteral("20"));
        d.Text13->setText(QStringLiteral("12"));
        d.Text9->setText(QStringLiteral("14"));
        d.Text8->setText(QStringLiteral("8"));
        d.Text12->setText(QStringLiteral("200"));
        d.Text10->setText(QStringLiteral("297"));
        d.Text11->setText(QStringLiteral("420"));
        confirm(d);
        EXPECT_FALSE(d.isVisible());
    });
    using namespace Model_base;
    EXPECT_EQ(dis_PipeOuterW, 8);  // 7.5 to the even neighbour
    EXPECT_EQ(dis_PipeInnerW, 6);  // 6.5 too
    EXPECT_EQ(R_Layout::dis_LineWidth, 2);
    EXPECT_EQ(R_Layout::dis_LineStyle, 3);
    EXPECT_EQ(R_Layout::dis_FillStyle, 4);
    EXPECT_FLOAT_EQ(R_Layout::pick_Radius, 80.0f);
    EXPECT_FLOAT_EQ(animation_Interval(), 0.5f);
    EXPECT_FLOAT_EQ(conv_Precision, 0.02f);
    EXPECT_EQ(dis_ConvW, 20);
    EXPECT_EQ(dis_ConvInnerW, 12);
    EXPECT_EQ(dis_TrackW, 14);
    EXPECT_EQ(dis_TrackInnerW, 8);
    EXPECT_FLOAT_EQ(dis_TrackSpace, 200.0f);
    EXPECT_EQ(canvas().drawWidth, 2);
    // Without a background picture the sheet takes the size in millimetres.
    EXPECT_NEAR(Model_drawings::sheet_W, 16839.9, 0.01);
    EXPECT_NEAR(Model_drawings::sheet_H, 23814.0, 0.01);
    EXPECT_NEAR(canvas().width(), 16839.9, 15.0);
    EXPECT_EQ(R_Layout::canvas_Left, 0.0);
    EXPECT_EQ(R_Layout::HScroll1_Value, 0);
    EXPECT_EQ(R_Layout::VScroll1_Value, 0);
    EXPECT_EQ(R_Layout::zoom_X, 1.0);
}

TEST_F(Dialogs, EachCheckRefusesWithItsMessageAndStoresNothing)
{
    struct Case {
        std::function<void(ui::init_Line&)> set;
        const char* message;
    } cases[] = {
        {[](ui::init_Line& d) { d.Text1->setText(QStringLiteral("0")); }, "管道显示外径值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text1->setText(QStringLiteral("-5")); }, "管道显示外径值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text1->setText(QStringLiteral("abc")); }, "管道显示外径值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text2->setText(QStringLiteral("0")); }, "管道显示内径值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text4->setText(QStringLiteral("0")); }, "图形区Pick半径值应大于0（100），请确认！"},
        {[](ui::init_Line& d) { d.Text5->setText(QStringLiteral("-1")); }, "路径动画刷新间隔值应大于0，请确认！"},
        // A tie spacing of 0 would never end a track's ties.
        {[](ui::init_Line& d) { d.Text12->setText(QStringLiteral("0")); }, "轨道间距值应大于0，请确认！"},
        // The whole-number settings keep to their 16 bits.
        {[](ui::init_Line& d) { d.Text7->setText(QStringLiteral("40000")); },
         "传送带显示宽度值超出范围（-32768～32767），请确认！"},
        {[](ui::init_Line& d) { d.Text3->setText(QStringLiteral("-40000")); },
         "绘图线宽值超出范围（-32768～32767），请确认！"},
        // The sheet must have a size, and one the canvas can hold.
        {[](ui::init_Line& d) { d.Text10->setText(QStringLiteral("0")); }, "图幅宽度值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text11->setText(QStringLiteral("-420")); }, "图幅高度值应大于0，请确认！"},
        {[](ui::init_Line& d) { d.Text10->setText(QStringLiteral("100000")); }, "图幅尺寸过大，请确认！"},
    };
    const float sheetW = Model_drawings::sheet_W;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        bool open = false;
        withSettings(*window, [&](ui::init_Line& d) {
            d.Text7->setText(QStringLiteral("16"));
            c.set(d);
            confirm(d);
            open = d.isVisible();
            // The next opening starts afresh: close it by its close box.
            d.close();
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(Model_base::dis_ConvW, 15);  // nothing stored
        EXPECT_EQ(Model_drawings::sheet_W, sheetW);
    }
}

TEST_F(Dialogs, ButtonsHideTheDialogAndItKeepsItsFieldsUntilItIsClosed)
{
    withSettings(*window, [](ui::init_Line& d) {
        d.Text7->setText(QStringLiteral("33"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);  // "取 消" only hides
    });
    EXPECT_EQ(Model_base::dis_ConvW, 15);
    withSettings(*window, [](ui::init_Line& d) {
        EXPECT_EQ(d.Text7->text(), QStringLiteral("33"));
        d.close();
    });
    settle();
    withSettings(*window, [](ui::init_Line& d) { EXPECT_EQ(d.Text7->text(), QStringLiteral("15")); });
    // A line style that matches no entry leaves the setting as it was.
    R_Layout::dis_LineStyle = 2;
    withSettings(*window, [](ui::init_Line& d) {
        d.Combo1->setCurrentText(QStringLiteral("波浪线"));
        confirm(d);
    });
    EXPECT_EQ(R_Layout::dis_LineStyle, 2);
}

TEST_F(Dialogs, TheColourButtonsTakeEffectAtOnceAndOpenOnTheirColour)
{
    using namespace Model_base;
    dis_ConvInnerColor = canvas::rgb(1, 1, 1);
    withSettings(*window, [](ui::init_Line& d) {
        test::desktop().expectColor(std::nullopt);
        QTest::mouseClick(d.Command8, Qt::LeftButton);  // "填充颜色", cancelled
        test::desktop().expectColor(canvas::rgb(9, 9, 9));
        QTest::mouseClick(d.Command4, Qt::LeftButton);  // the conveyor's inner colour
        test::desktop().expectColor(canvas::rgb(7, 7, 7));
        QTest::mouseClick(d.Command6, Qt::LeftButton);  // the ties
        QTest::mouseClick(d.Command1, Qt::LeftButton);  // cancel keeps what the buttons set
    });
    const auto& dialogs = test::desktop().dialogs();
    EXPECT_EQ(dialogs[dialogs.size() - 3].answer, canvas::rgb(1, 1, 1));  // opened on the setting
    EXPECT_EQ(dis_ConvInnerColor, canvas::rgb(9, 9, 9));  // the fill colour is the conveyor's inner colour
    EXPECT_EQ(dis_TrackInnerColor, canvas::rgb(7, 7, 7));
}

TEST_F(Dialogs, TheAnimationSwitchesAreTheRunsOwn)
{
    withSettings(*window, [](ui::init_Line& d) {
        EXPECT_TRUE(d.Check1->isChecked());
        d.Check2->click();
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_FALSE(frmMDI::run_View().fluidAnimation);
    EXPECT_TRUE(frmMDI::run_View().partAnimation);
}

TEST_F(Dialogs, TheBackgroundIsStoredOnlyOnceItsPictureLoaded)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    const model& main = *Model_base::model_MainNode;
    const int back = Model_continuos::find_backItem(main);
    const QString before = back ? item(back).str : QString();
    const float sheetW = Model_drawings::sheet_W;
    test::desktop().expectOpenFile(bad);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("背景图片文件 broken.jpg 无法读取，请核查！"));
    withSettings(*window, [](ui::init_Line& d) { QTest::mouseClick(d.Command7, Qt::LeftButton); });
    EXPECT_EQ(Model_continuos::find_backItem(main) ? item(Model_continuos::find_backItem(main)).str : QString(), before);
    EXPECT_EQ(R_Layout::dis_BackgroundID, 0);
    EXPECT_EQ(Model_drawings::sheet_W, sheetW);

    // A picture that loads: stored, shown, and the sheet takes its size.
    const QString good = dir.filePath(QStringLiteral("hall.png"));
    ASSERT_TRUE(writeHall(good));
    test::desktop().expectOpenFile(good);
    withSettings(*window, [](ui::init_Line& d) { QTest::mouseClick(d.Command7, Qt::LeftButton); });
    const int item10 = Model_continuos::find_backItem(main);
    ASSERT_GT(item10, 0);
    EXPECT_EQ(item(item10).str, good);
    EXPECT_EQ(R_Layout::dis_BackgroundID, 1);
    EXPECT_EQ(Model_drawings::sheet_W, 400.0f * 15);
    EXPECT_EQ(Model_drawings::sheet_H, 300.0f * 15);
    EXPECT_EQ(item(item10).icon_width, 6000);
    EXPECT_EQ(canvas::fromPixel(canvas().image().pixel(10, 10)), canvas::rgb(0, 128, 255));
    // With a background the sheet fields are ignored.
    withSettings(*window, [](ui::init_Line& d) {
        d.Text10->setText(QStringLiteral("10"));
        confirm(d);
    });
    EXPECT_EQ(Model_drawings::sheet_W, 400.0f * 15);
    // A cancelled file dialog changes nothing.
    test::desktop().expectOpenFile(QString());
    withSettings(*window, [](ui::init_Line& d) { QTest::mouseClick(d.Command7, Qt::LeftButton); });
    EXPECT_EQ(item(item10).str, good);
}

// A background picture is held to the canvas's pixel budget as the zoom and the sheet are: one of
// 8000 x 4001 pixels (32 008 000, past 32 million) is refused with a message and nothing stored or
// drawn; a model whose picture has grown so large since it was saved opens without it, says so,
// and keeps the picture's path, with the sheet the window's.
TEST_F(Dialogs, ABackgroundPictureTooLargeForTheCanvasIsRefused)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QImage big(8000, 4001, QImage::Format_Mono);
    big.fill(0);
    ASSERT_TRUE(big.save(huge));
    // The background item of the model's node "Model" (Open makes that node anew).
    auto backPath = [] {
        const int back = Model_continuos::find_backItem(*Model_base::model_MainNode);
        return back ? item(back).str : QString();
    };
    const QString before = backPath();
    const float sheetW = Model_drawings::sheet_W;
    const int canvasW = canvas().pixelWidth();
    test::desktop().expectOpenFile(huge);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("背景图片尺寸过大，请确认！"));
    withSettings(*window, [](ui::init_Line& d) { QTest::mouseClick(d.Command7, Qt::LeftButton); });
    EXPECT_EQ(backPath(), before);
    EXPECT_EQ(R_Layout::dis_BackgroundID, 0);
    EXPECT_EQ(Model_drawings::sheet_W, sheetW);
    EXPECT_EQ(canvas().pixelWidth(), canvasW);

    // A hall that fits, saved with the model; then the file grows past the budget.
    const QString hall = dir.filePath(QStringLiteral("hall.png"));
    ASSERT_TRUE(writeHall(hall));
    test::desktop().expectOpenFile(hall);
    withSettings(*window, [](ui::init_Line& d) { QTest::mouseClick(d.Command7, Qt::LeftButton); });
    ASSERT_EQ(R_Layout::dis_BackgroundID, 1);
    const QString file = dir.filePath(QStringLiteral("hall.KVsim"));
    test::desktop().expectSaveFile(file);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("模型保存完成！"));
    action("m_14")->trigger();
    ASSERT_TRUE(QFile::remove(hall));
    ASSERT_TRUE(QFile::copy(huge, hall));
    test::desktop().expectOpenFile(file);
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("背景图片文件：") + textfile::shown_Path(hall) + QStringLiteral(" 尺寸过大，未显示，请核查！"));
    action("m_12")->trigger();
    settle();
    EXPECT_EQ(backPath(), hall);
    EXPECT_EQ(R_Layout::dis_BackgroundID, 0);
    EXPECT_EQ(Model_drawings::sheet_W, float(R_Layout::outer_Width));
    EXPECT_EQ(Model_drawings::sheet_H, float(R_Layout::outer_Height));
    EXPECT_EQ(canvas().pixelWidth(), int(std::lround(R_Layout::outer_Width / 15)));
    EXPECT_NE(canvas::fromPixel(canvas().image().pixel(10, 10)), canvas::rgb(0, 128, 255));
}

TEST_F(Dialogs, TheEditBarOpensTheSettingsModeless)
{
    palette("机器");
    click(3000, 3000);
    editGraphics(node(QStringLiteral("MM_Model_Machine1")));
    clickButton(window->Toolbar2, "线型");
    ui::init_Line* d = ui::settings_Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    d->close();
}

TEST_F(Dialogs, ATrackWithoutTieSpacingDrawsItsRailsOnly)
{
    // As a model file may hold it: the painters end and draw no ties.
    canvas().autoRedraw = true;
    canvas().cls();
    const int32_t ties = canvas::rgb(128, 0, 64);
    R_Layout::draw_Track(1500, 1500, 6000, 1500, 10, 6, 0.0f, canvas::rgb(0, 128, 128), ties);
    R_Layout::draw_Track(1500, 3000, 6000, 3000, 10, 6, -150.0f, canvas::rgb(0, 128, 128), ties);
    int tieInk = 0, railInk = 0;
    for (int y = 80; y < 220; ++y)
        for (int x = 90; x < 410; ++x) {
            const canvas::Rgb c = canvas::fromPixel(canvas().image().pixel(x, y));
            tieInk += c == ties;
            railInk += c == canvas::rgb(0, 128, 128);
        }
    EXPECT_EQ(tieInk, 0);
    EXPECT_GT(railInk, 0);
}

}  // namespace
