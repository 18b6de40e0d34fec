// The layout window around its canvas, without the window: the load's defaults, scrolling,
// activation, centring, the bird view, the background toggle, the double click, closing and the
// two band segments. The window is 150 x 100 pixels inside (2250 x 1500 twips), 160 x 130 outside;
// the canvas 200 x 150 pixels (3000 x 2250).
#include "LayoutTestSupport.h"

#include "drawing/LayoutFrame.h"
#include "platform/textfile/ProgramFolder.h"
#include "support/TestDesktop.h"

#include <QTemporaryDir>

#include <array>

using namespace kova;
using namespace kova::test;
namespace frame = kova::R_Layout;

namespace {

// Drives the layout window's functions directly and checks the state they leave in the frame
// namespace: scroll values, canvas offset, recorded centre, zoom and mode flags. The fixture loads
// the window at a fixed size first, so each test starts from the load's defaults and the expected
// numbers can be worked out by hand. Most position checks rest on one relation: the recorded
// centre is half the inner window size minus the canvas offset. Drawing is checked by reading
// pixels back, and effects outside the window through replaced callbacks or message boxes
// announced beforehand.
constexpr double kInnerW = 150 * kT;
constexpr double kInnerH = 100 * kT;
constexpr double kOuterW = 160 * kT;
constexpr double kOuterH = 130 * kT;

// Gives each test a loaded window and a program folder of its own, so that files written below
// that folder land in a temporary directory.
class LayoutFrame : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // A fatal failure here leaves SetUp at once and the test body is not run, so no test works
        // without a usable folder.
        ASSERT_TRUE(dir.isValid());
        textfile::setProgramFolder(dir.path());
        frame::Form_Load(kInnerW, kInnerH, kOuterW, kOuterH);
    }
    void TearDown() override
    {
        // The folder setting is cleared while the directory still exists; dir removes it only when
        // the fixture object is destroyed, after TearDown.
        textfile::setProgramFolder(QString());
        LayoutTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(LayoutFrame, LoadSetsTheDrawingDefaultsAndTheCentre)
{
    // SetUp has already loaded the window once, so these values are spoilt on purpose: only a
    // second load that really assigns them can pass the checks below.
    frame::txt_Color = 7;
    frame::txt_FontName = QStringLiteral("宋体");
    frame::round_Ratio = 9;
    Model_drawings::pick_DrawID = 3;
    frame::Form_Load(kInnerW, kInnerH, kOuterW, kOuterH);
    EXPECT_EQ(frame::txt_Color, canvas::rgb(0, 0, 160));
    EXPECT_EQ(canvas().foreColor, canvas::rgb(0, 0, 160));
    EXPECT_EQ(canvas().backColor(), canvas::rgb(222, 242, 245));
    EXPECT_EQ(frame::round_Ratio, 5);
    EXPECT_FLOAT_EQ(frame::ellipse_Aspect, 0.35f);
    EXPECT_FLOAT_EQ(frame::cube_DepthRatio, 4.0f);
    EXPECT_FLOAT_EQ(frame::cube_SlantRatio, 1.2f);
    EXPECT_FLOAT_EQ(frame::arc_StepAngle, 10.0f);
    EXPECT_EQ(frame::dis_LineWidth, 1);
    EXPECT_EQ(frame::txt_FontName, QStringLiteral("微软雅黑"));
    EXPECT_EQ(frame::txt_FontSize, 9);
    EXPECT_EQ(frame::txt_FontBold, QStringLiteral("False"));
    EXPECT_EQ(frame::dis_LineStyle, 0);
    EXPECT_FLOAT_EQ(frame::pick_Radius, 100.0f);
    EXPECT_EQ(Model_drawings::pick_DrawID, 0);
    // Half of the inner size, 2250 / 2 and 1500 / 2; the outer size plays no part in the centre.
    EXPECT_FLOAT_EQ(frame::layout_CX, 1125.0f);
    EXPECT_FLOAT_EQ(frame::layout_CY, 750.0f);
    EXPECT_EQ(frame::scroll_LargeChange, 10);
    EXPECT_EQ(frame::scroll_SmallChange, 5);
    EXPECT_EQ(frame::layout_Shown, 1);
}

TEST_F(LayoutFrame, ScrollingSlidesTheCanvasAndRedrawsNothing)
{
    canvas().line(10 * kT, 10 * kT, 50 * kT, 50 * kT, kRed);
    // A copy of the picture taken before any scrolling. The line drawn above gives it some
    // content, so a cleared or redrawn canvas would show up in the comparison at the end.
    const QImage before = canvas().screen();
    struct Case {
        bool horizontal;
        int value;
        double offset;  // canvas Left or Top
        float centre;   // layout_CX or layout_CY
    };
    // The scroll value is a percentage of the canvas size, not of the part that overhangs the
    // window. At 50 the canvas moves left by half of 3000, which is 1500, and the centre becomes
    // 1125 + 1500 = 2625. At 100 the canvas has left the window entirely.
    const Case cases[] = {
        {true, 0, 0, 1125},         {true, 50, -1500, 2625}, {true, 100, -3000, 4125},
        {false, 30, -675, 1425},    {false, 100, -2250, 3000}, {false, 0, 0, 750},
    };
    for (const Case& c : cases) {
        if (c.horizontal) {
            frame::HScroll1_Change(c.value);
            EXPECT_DOUBLE_EQ(frame::canvas_Left, c.offset) << c.value;
            EXPECT_FLOAT_EQ(frame::layout_PicLeft, float(c.offset));
            EXPECT_FLOAT_EQ(frame::layout_CX, c.centre);
        } else {
            frame::VScroll1_Change(c.value);
            EXPECT_DOUBLE_EQ(frame::canvas_Top, c.offset) << c.value;
            EXPECT_FLOAT_EQ(frame::layout_PicTop, float(c.offset));
            EXPECT_FLOAT_EQ(frame::layout_CY, c.centre);
        }
    }
    EXPECT_EQ(canvas().screen(), before);
}

TEST_F(LayoutFrame, ActivationBringsTheSavedScrollValuesBack)
{
    // Moves the canvas to -2100 first, so the offset of 0 expected below has to come from the
    // activation.
    frame::HScroll1_Change(70);
    frame::layout_Shown = 0;
    frame::VScroll_value = 20.5f;  // halves go to the even neighbour
    frame::HScroll_value = 0.5f;
    frame::Form_Activate();
    EXPECT_EQ(frame::VScroll1_Value, 20);
    EXPECT_EQ(frame::HScroll1_Value, 0);
    EXPECT_DOUBLE_EQ(frame::canvas_Left, 0.0);
    // The rounded value 20 counts, not 20.5: 20 percent of 2250 is 450.
    EXPECT_DOUBLE_EQ(frame::canvas_Top, -450.0);
    EXPECT_EQ(frame::layout_Shown, 1);
}

TEST_F(LayoutFrame, ResizeRecordsTheCentreForTheCanvasPosition)
{
    frame::HScroll1_Change(10);  // Left -300
    frame::Form_Resize(100 * kT, 60 * kT, 110 * kT, 90 * kT);
    // Half the new inner width, 1500 / 2, plus the 300 already scrolled. Resizing leaves the
    // offset itself alone.
    EXPECT_FLOAT_EQ(frame::layout_CX, 750.0f + 300.0f);
    EXPECT_FLOAT_EQ(frame::layout_CY, 450.0f);
    EXPECT_FLOAT_EQ(frame::layout_PicLeft, -300.0f);
}

TEST_F(LayoutFrame, CentringPutsThePickedItemInTheMiddle)
{
    // Before any pick the target is (0, 0): the sheet's corner in the middle of the window.
    frame::HScroll1_Change(40);
    frame::set_Center();
    // The scroll value goes back to 0 although the canvas does not stand at offset 0, so after
    // centring the offset cannot be derived from the scroll value.
    EXPECT_EQ(frame::HScroll1_Value, 0);
    EXPECT_DOUBLE_EQ(frame::canvas_Left, 1125.0);
    EXPECT_DOUBLE_EQ(frame::canvas_Top, 750.0);
    EXPECT_FLOAT_EQ(frame::layout_CX, 0.0f);
    EXPECT_FLOAT_EQ(frame::layout_PicW, 3000.0f);
    EXPECT_FLOAT_EQ(frame::layout_PicH, 2250.0f);

    // A picked item: shown selected, and the checked nodes marked magenta.
    ModelPtr n = make(main(), "N");
    const int item = addItem(*n, DrawKind::Rectangle, kBlue);
    // The middle of this rectangle is pixel (100, 70), or (1500, 1050) in twips, so centring has
    // to give the offsets 1125 - 1500 = -375 and 750 - 1050 = -300.
    vertices(item, {{90 * kT, 60 * kT}, {110 * kT, 80 * kT}});
    draw(item).get_LayoutCXY();
    Model_drawings::pick_DrawID = item;
    std::vector<int32_t> marked;
    frame::frame_Calls().mark_checkedNodes = [&](int32_t c) { marked.push_back(c); };
    frame::set_Center();
    EXPECT_DOUBLE_EQ(frame::canvas_Left, 1125.0 - 100 * kT);
    EXPECT_DOUBLE_EQ(frame::canvas_Top, 750.0 - 70 * kT);
    EXPECT_FLOAT_EQ(frame::layout_CX, 100 * kT);
    EXPECT_GT(count(kMagenta), 0);
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(marked, std::vector<int32_t>{kMagenta});
}

TEST_F(LayoutFrame, TheBirdViewShowsTheWholeCanvasAndCentresOnThePress)
{
    canvas().line(20 * kT, 30 * kT, 60 * kT, 40 * kT, kRed, canvas::LineForm::FilledBox);
    frame::bird_ViewID = 1;
    frame::bird_View();
    const QImage& bird = frame::bird_Picture();
    // One picture pixel per canvas pixel, so the box drawn at (20, 30) to (60, 40) is found at the
    // same coordinates.
    ASSERT_EQ(bird.size(), QSize(200, 150));
    EXPECT_EQ(canvas::fromPixel(bird.pixel(40, 35)), kRed);
    EXPECT_EQ(canvas::fromPixel(bird.pixel(100, 100)), canvas().backColor());
    EXPECT_TRUE(textfile::findPath(QStringLiteral("\\Data\\TEMP\\birdView.bmp")).ok());

    // A press at the middle of the picture (stretched to the window's outer size) is the canvas's
    // middle; the right button asks for the pop-up menu.
    EXPECT_FALSE(frame::Image2_MouseDown(Qt::LeftButton, kOuterW / 2, kOuterH / 2));
    // The press is scaled by canvas size over outer window size: 1200 / 2400 * 3000 = 1500 across
    // and 975 / 1950 * 2250 = 1125 down.
    EXPECT_FLOAT_EQ(frame::bird_PickX, 1500.0f);
    EXPECT_FLOAT_EQ(frame::bird_PickY, 1125.0f);
    EXPECT_TRUE(frame::Image2_MouseDown(Qt::RightButton, kOuterW / 4, kOuterH / 2));
    EXPECT_FLOAT_EQ(frame::bird_PickX, 750.0f);
    frame::zoom_X = 2.0;
    // In the bird view the last press is the target instead of the picked item, and centring also
    // ends that view. The target of 750 is used as it is, not multiplied by the zoom of 2.
    frame::set_Center();
    EXPECT_EQ(frame::bird_ViewID, 0);
    EXPECT_DOUBLE_EQ(frame::canvas_Left, 1125.0 - 750.0);
    EXPECT_DOUBLE_EQ(frame::zoom_X, 2.0);  // left with the zoom unchanged
}

TEST_F(LayoutFrame, TheBackgroundToggleAlternatesAndRefusesInTheBirdView)
{
    // 5 stands for any value other than 0 and 1: whatever is not 0 switches to 0.
    for (int from : {0, 1, 5}) {
        frame::dis_BackgroundID = from;
        frame::switch_Background();
        EXPECT_EQ(frame::dis_BackgroundID, from == 0 ? 1 : 0) << from;
    }
    frame::bird_ViewID = 1;
    frame::dis_BackgroundID = 1;
    // The expected box is announced before the call, because the call itself raises it. The
    // background keeps its value of 1 after the refusal.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请先退出鸟瞰图模式！"));
    frame::switch_Background();
    EXPECT_EQ(frame::dis_BackgroundID, 1);
}

TEST_F(LayoutFrame, DoubleClickWarnsInPanModeAndOpensOutsideGraphicEdit)
{
    int opened = 0;
    frame::frame_Calls().model_tree_DblClick = [&] { ++opened; };
    frame::Picture1_DblClick();
    EXPECT_EQ(opened, 1);
    // In graphic edit the double click opens nothing and raises no message.
    Model_base::graphic_EditID = 1;
    frame::Picture1_DblClick();
    EXPECT_EQ(opened, 1);
    // Graphic edit is still on here, so the pan warning appears regardless of it.
    frame::edit_ToolState[frame::EditMode::Pan] = 1;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("KOVA：系统当前处于画面平移状态，如需其他交互，请解除画面平移！"));
    frame::Picture1_DblClick();
    EXPECT_EQ(opened, 1);

    test::desktop().expectMsgBox(vbOK, QStringLiteral("ESC键被按下"));
    // Only key 27 has a message announced; key 13 must pass without one.
    frame::Picture1_KeyDown(27);
    frame::Picture1_KeyDown(13);
}

TEST_F(LayoutFrame, TheViewResetGivesTheCanvasTheSheetAtZoomOneWhileShown)
{
    Model_drawings::sheet_W = 4500;
    Model_drawings::sheet_H = 3000;
    frame::HScroll1_Change(50);
    frame::zoom_X = frame::zoom_Y = 2.0;
    frame::bird_ViewID = 1;
    // The flag is checked before anything else is touched: even the bird view stays on, and the
    // canvas keeps its width of 3000.
    frame::layout_Shown = 0;  // hidden: nothing changes
    frame::reset_DisScreen();
    EXPECT_EQ(frame::bird_ViewID, 1);
    EXPECT_DOUBLE_EQ(canvas().width(), 3000);

    frame::layout_Shown = 1;
    frame::reset_DisScreen();
    EXPECT_EQ(frame::bird_ViewID, 0);
    // The canvas takes the sheet's size unscaled, and the earlier scroll and zoom are dropped with
    // it.
    EXPECT_DOUBLE_EQ(canvas().width(), 4500);
    EXPECT_DOUBLE_EQ(canvas().height(), 3000);
    EXPECT_DOUBLE_EQ(frame::zoom_X, 1.0);
    EXPECT_DOUBLE_EQ(frame::zoom_Y, 1.0);
    EXPECT_EQ(frame::HScroll1_Value, 0);
    EXPECT_DOUBLE_EQ(frame::canvas_Left, 0.0);
    EXPECT_FLOAT_EQ(frame::layout_PicLeft, 0.0f);
    // With the offset back at 0 the centre is half the window again; it does not depend on the new
    // sheet size.
    EXPECT_FLOAT_EQ(frame::layout_CX, 1125.0f);
    EXPECT_FLOAT_EQ(frame::layout_CY, 750.0f);
}

TEST_F(LayoutFrame, ClosingHidesTheWindowUntilTheProgramEnds)
{
    // False refuses the unload, so the window is only marked as hidden; once the program is
    // closing, the same call lets it go.
    EXPECT_FALSE(frame::Form_QueryUnload());
    EXPECT_EQ(frame::layout_Shown, 0);
    frmMDI::app_Closing = 1;
    EXPECT_TRUE(frame::Form_QueryUnload());
}

TEST_F(LayoutFrame, TrackSegmentsHaveTiesAtEachIntervalFromTheStart)
{
    // Interval 150 on a segment 400 long: ties at 150 and 300, none at the start or the end.
    const float y = 50 * kT;
    // The segment runs from 450 to 850. Its ties fall at 450 + 150 = 600 and 450 + 300 = 750,
    // which are pixel columns 40 and 50; the next one, at 900, would lie past the end.
    frame::draw_Track(30 * kT, y, 30 * kT + 400, y, 6, 2, 150, kBlue, kRed);
    EXPECT_GE(column(40, kRed, 45, 55), 1);
    EXPECT_GE(column(50, kRed, 45, 55), 1);
    // The three empty areas lie before, between and after the two ties, so a tie at the start, at
    // the end or in a wrong place is caught.
    EXPECT_EQ(count(kRed, QRect(25, 40, 14, 20)), 0);
    EXPECT_EQ(count(kRed, QRect(41, 40, 8, 20)), 0);
    EXPECT_EQ(count(kRed, QRect(51, 40, 20, 20)), 0);
    EXPECT_EQ(at(35, 50), canvas().backColor());  // between the rails
    EXPECT_EQ(at(35, 48), kBlue);
    EXPECT_EQ(at(35, 52), kBlue);

    // No longer than the interval: rails, no tie; no interval: no tie either.
    canvas().cls();
    // The length equals the interval exactly, so a tie needs a segment strictly longer than one
    // interval.
    frame::draw_Track(30 * kT, y, 30 * kT + 150, y, 6, 2, 150, kBlue, kRed);
    frame::draw_Track(30 * kT, 80 * kT, 90 * kT, 80 * kT, 6, 2, 0, kBlue, kRed);
    EXPECT_EQ(count(kRed), 0);
    EXPECT_GT(count(kBlue), 0);
}

TEST_F(LayoutFrame, ConveyorSegmentsAreTheInnerBandOverTheOuter)
{
    frame::draw_Conveyor(20 * kT, 60 * kT, 120 * kT, 60 * kT, 6, 2, kBlue, kGreen);
    // The inner band has to be drawn second, or the wider outer one would cover it. Two pixels off
    // the centre line the outer colour shows, and six pixels off there is only background.
    EXPECT_EQ(at(70, 60), kGreen);
    EXPECT_EQ(at(70, 58), kBlue);
    EXPECT_EQ(at(70, 62), kBlue);
    EXPECT_EQ(at(70, 66), canvas().backColor());
    // The canvas keeps the inner band's width after the call, so later drawing that relies on
    // another width must set it first.
    EXPECT_EQ(canvas().drawWidth, 2);
}

}  // namespace
