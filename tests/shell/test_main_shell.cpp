// The main window's logic without the window: the run panel's range fields, the objective list of
// the optimisation run panel and the load's failure message.
#include "../engine/model/ModelTestSupport.h"

#include "engine/model/Drawings.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "platform/canvas/Canvas.h"
#include "shell/MainShell.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

using MainShell = ModelTest;

// Table-driven: each row gives the text typed and the fields expected back. The text is streamed
// into each check, so a failure names its row.
TEST_F(MainShell, RangeFieldsGiveTheBarsTheirSteps)
{
    // The four numbers are compared only where ok is true; the zeros in the refused rows are
    // fillers.
    struct Case {
        const char* text;
        bool ok;
        int max, smallChange, largeChange, value;
    };
    // Steps are v / 20 and v / 10 rounded half to even; small ranges keep steps of 1 and the
    // value within the maximum.
    const Case cases[] = {
        {"200", true, 200, 10, 20, 10},  {"100", true, 100, 5, 10, 10},  {"50", true, 50, 2, 5, 10},
        {"30", true, 30, 2, 3, 10},      {"30000", true, 30000, 1500, 3000, 10},
        {"5", true, 5, 1, 1, 5},         {"0.4", true, 1, 1, 1, 1},      {" 70abc", true, 70, 4, 7, 10},
        {"0", false, 0, 0, 0, 0},        {"-5", false, 0, 0, 0, 0},      {"40000", false, 0, 0, 0, 0},
        {"30000.5", false, 0, 0, 0, 0},  {"abc", false, 0, 0, 0, 0},
    };
    // Worked rows: 50 gives 50 / 20 = 2.5, which rounds to the even 2, while 70 gives 3.5 and so
    // 4. For 5, the quotients 0.25 and 0.5 both round to 0 and are lifted to 1, and the value
    // drops from 10 to 5. 30000 is still accepted but 30000.5 is not, although half to even would
    // round it to 30000, so the limit applies to the number before rounding.
    for (const Case& c : cases) {
        // No accepted row expects -1, so a refused text that wrote any part of the range would
        // show up below.
        frmMDI::ScrollRange r{-1, -1, -1, -1};
        EXPECT_EQ(frmMDI::scroll_Range(QString::fromUtf8(c.text), r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.max, c.max) << c.text;
            EXPECT_EQ(r.smallChange, c.smallChange) << c.text;
            EXPECT_EQ(r.largeChange, c.largeChange) << c.text;
            EXPECT_EQ(r.value, c.value) << c.text;
        } else {
            EXPECT_EQ(r.max, -1) << c.text;  // untouched
        }
    }
}

TEST_F(MainShell, RefusedRangesAreToldAndLeaveTheBarAlone)
{
    // The range that an entry of 200 gives, so any change made by a refused entry is visible.
    frmMDI::ScrollRange bar{200, 10, 20, 10};
    // The two fields have messages of their own, differing in the opening words, so each
    // expectation is set just before the call that shows it.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("速度范围值输入有误（应为大于0且不超过30000的数），请核查！"));
    EXPECT_FALSE(frmMDI::Text3_LostFocus(QStringLiteral("0"), bar));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("显示速度范围值输入有误（应为大于0且不超过30000的数），请核查！"));
    EXPECT_FALSE(frmMDI::Text1_LostFocus(QStringLiteral("40000"), bar));
    // Checked after both refusals, one at each end of the permitted range.
    EXPECT_EQ(bar.max, 200);
    EXPECT_EQ(bar.smallChange, 10);
    EXPECT_TRUE(frmMDI::Text3_LostFocus(QStringLiteral("50"), bar));
    EXPECT_EQ(bar.max, 50);
    EXPECT_EQ(bar.smallChange, 2);
    EXPECT_EQ(bar.largeChange, 5);
    // Still two: the accepted 50 showed no message.
    EXPECT_EQ(test::desktop().messageCount(), 2);
}

TEST_F(MainShell, TheObjectiveListOffersPlainIntegerAndRealFunctions)
{
    using Model_base::CreateKind::Function;
    // With no function to offer, the list holds the single entry None; the entry is gone once real
    // ones exist.
    EXPECT_EQ(frmMDI::objective_List(), QStringList{QStringLiteral("None")});

    // This model hangs under root() instead of main(), and its function is missing from the list
    // below although its type, 2, is an accepted one.
    ModelPtr sys = make(root(), QStringLiteral("System"));
    make(*sys, QStringLiteral("Builtin"), Function, 2);  // a built-in function
    make(main(), QStringLiteral("Cost"), Function, 2);
    make(main(), QStringLiteral("Count"), Function, 1);
    make(main(), QStringLiteral("Name"), Function, 3);   // text
    make(main(), QStringLiteral("Run"), Function, 0);    // a Sub
    ModelPtr withParam = make(main(), QStringLiteral("Scaled"), Function, 2);
    // One parameter is enough to keep a function of an accepted type out of the list.
    withParam->num_var = 1;
    // Each of these models gets a function that would qualify by type, so only the tag in
    // initial_ValueS can explain its absence. The tag differs from the model's name, StationM
    // against Station.
    for (const char* tag : {"Station", "TStation", "Bom", "Plan"}) {
        ModelPtr m = make(main(), QString::fromUtf8(tag) + QStringLiteral("M"));
        m->initial_ValueS = QString::fromUtf8(tag);
        make(*m, QStringLiteral("F"), Function, 1);
    }
    // The counterpart without a tag: its function is offered, under a name that includes the
    // model's own.
    ModelPtr tagged = make(main(), QStringLiteral("Line"));
    make(*tagged, QStringLiteral("Yield"), Function, 2);
    Model_base::rebuild_NodeList();
    // The comparison covers order as well as content.
    EXPECT_EQ(frmMDI::objective_List(),
              (QStringList{QStringLiteral("MM_Model_Cost"), QStringLiteral("MM_Model_Count"),
                           QStringLiteral("MM_Model_Line_Yield")}));
}

TEST_F(MainShell, AnIconFileGoesIntoTheNextFreePictureControl)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.png"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    canvas::Canvas& c = R_Layout::Picture1();
    // 450 by 300 is unlike the picture's 8 by 6, so the size checks below can tell which of the
    // two was recorded.
    c.sprite(0)->width = 450;
    c.sprite(0)->height = 300;
    // With slot 1 taken, the next free one is 2.
    Model_drawings::image_Used[1] = 1;
    ASSERT_TRUE(frmMDI::case_ICON(file));
    EXPECT_EQ(R_Layout::cur_ImageID, 2);
    EXPECT_EQ(R_Layout::cur_IconFile, file);
    EXPECT_EQ(Model_drawings::max_ImageID, 2);
    const canvas::Sprite* s = c.sprite(2);
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->visible);
    EXPECT_FALSE(s->stretch);
    EXPECT_EQ(s->picture().size(), QSize(8, 6));
    // The size is the control's before the picture fills it.
    EXPECT_EQ(R_Layout::cur_IconWidth, 450);
    EXPECT_EQ(R_Layout::cur_IconHeight, 300);

    // Every slot from 1 up is marked used, leaving none for a second icon; index 0 is left as it
    // was.
    std::fill(Model_drawings::image_Used.begin() + 1, Model_drawings::image_Used.end(), 1);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图区图标地址用尽，请检查！"));
    EXPECT_FALSE(frmMDI::case_ICON(file));
    // The refused icon did not move the highest slot in use.
    EXPECT_EQ(Model_drawings::max_ImageID, 2);
}

TEST_F(MainShell, TheDisplayResetGrowsASheetSmallerThanTheLayoutWindow)
{
    using Model_drawings::sheet_H;
    using Model_drawings::sheet_W;
    drawings& back = Model_drawings::make_Item(Model_drawings::new_DrawIndex());
    back.typeID = DrawKind::Background;
    // The outer and scale sizes differ on purpose: the sheet grows to the outer size, while the
    // centre checked below is half the scale width, 2250 / 2 = 1125.
    R_Layout::outer_Width = 2400;
    R_Layout::outer_Height = 1950;
    R_Layout::scale_Width = 2250;
    R_Layout::scale_Height = 1500;
    R_Layout::Picture1().resize(1000, 800);
    sheet_W = 1000;
    // The height already exceeds the window's 1950 and still ends at 1950, because both sides are
    // set together.
    sheet_H = 2500;  // one side smaller is enough
    // Scroll and zoom are moved off their resting values so that their return to 0 and 1 can be
    // seen.
    R_Layout::HScroll1_Change(30);
    R_Layout::zoom_X = 3.0;
    frmMDI::reset_Display();
    EXPECT_FLOAT_EQ(sheet_W, 2400.0f);
    EXPECT_FLOAT_EQ(sheet_H, 1950.0f);
    EXPECT_EQ(back.icon_width, 2400);
    EXPECT_EQ(back.icon_height, 1950);
    EXPECT_DOUBLE_EQ(R_Layout::Picture1().width(), 2400);
    EXPECT_DOUBLE_EQ(R_Layout::zoom_X, 1.0);
    EXPECT_EQ(R_Layout::HScroll1_Value, 0);
    EXPECT_FLOAT_EQ(R_Layout::layout_CX, 1125.0f);

    // A sheet as large as the window stays, and so does the canvas.
    sheet_W = 4500;
    // Larger than 2400 by 1950 on both sides, so neither calls for growth.
    sheet_H = 3000;
    R_Layout::Picture1().resize(4500, 3000);
    frmMDI::reset_Display();
    EXPECT_FLOAT_EQ(sheet_W, 4500.0f);
    // Left from the first reset: the background item does not take the sheet's 4500 when nothing
    // grows.
    EXPECT_EQ(back.icon_width, 2400);
    EXPECT_DOUBLE_EQ(R_Layout::Picture1().width(), 4500);
}

TEST_F(MainShell, TheLoadFailureNamesDescriptionNumberAndSource)
{
    EXPECT_EQ(frmMDI::load_FailureText(QStringLiteral("文件未找到"), 53, QStringLiteral("KOVA")),
              QStringLiteral("程序异常退出，请核查。错误描述： 文件未找到 错误编号：53  Source：KOVA"));
}

}  // namespace
