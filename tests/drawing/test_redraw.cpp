// The whole-layout redraw, the run-start snapshot and the value labels, with the pixels worked
// out from the items' layout coordinates (15 layout units to the pixel at zoom 1).
#include "LayoutTestSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Pipe.h"
#include "platform/textfile/ProgramFolder.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::Model_drawings;
using namespace kova::test;

namespace {

class Redraw : public LayoutTest {
protected:
    // A rectangle item from pixel (x1, y1) to (x2, y2).
    int rect(model& node, int x1, int y1, int x2, int y2, int32_t colour, int fill = 0, int32_t fillColour = 0)
    {
        const int i = addItem(node, DrawKind::Rectangle, colour);
        vertices(i, {{x1 * kT, y1 * kT}, {x2 * kT, y2 * kT}});
        draw(i).N = fill;
        draw(i).icon_width = fillColour;
        draw(i).line_Width = 1;
        return i;
    }
    // A pipe node with its element and a value label item at pixel (10, 10).
    int pipeLabel(double flow)
    {
        if (!pipeNode_) {
            pipeNode_ = make(main(), "P1", Model_base::CreateKind::Pipe);
            pipeNode_->ele_ID = 2;
            Model_base::all_Pipe[2] = std::make_shared<kova::pipe>();
        }
        Model_base::all_Pipe[2]->pipe_V = flow;
        if (label_ == 0)
            label_ = labelItem(*pipeNode_, QStringLiteral("P1"), 10 * kT, 10 * kT, kRed);
        return label_;
    }
    // The canvas with only this text printed at the label's place, for comparing.
    QImage printedAlone(const QString& text)
    {
        canvas::Canvas c;
        c.resize(canvas().width(), canvas().height());
        c.autoRedraw = true;
        c.currentX = c.currentY = 10 * kT;
        c.foreColor = kRed;
        c.print(text);
        return c.image();
    }
    ModelPtr pipeNode_;
    int label_ = 0;
};

}  // namespace

TEST_F(Redraw, ItemsInUseAndVisibleAreDrawnInSlotOrder)
{
    auto n = make(main(), "N");
    rect(*n, 10, 10, 50, 40, kRed, 1, kBlue);
    rect(*n, 30, 20, 70, 60, kGreen, 1, kGreen);  // a later slot, on top
    const int hidden = rect(*n, 100, 100, 120, 120, kRed);
    const int freed = rect(*n, 150, 100, 170, 120, kRed);
    draw_Visible[hidden] = 0;
    draw_Used[freed] = 0;  // visible flag still set: a free slot is skipped all the same
    redraw_Layout();
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(20, 25), kBlue);      // a's inside
    EXPECT_EQ(at(40, 30), kGreen);     // b over a
    EXPECT_EQ(at(50, 15), kRed);       // a's right edge outside b
    EXPECT_EQ(count(kRed, QRect(95, 95, 80, 30)), 0);
    EXPECT_EQ(paintedOutside(QRect(QPoint(10, 10), QPoint(70, 60))), 0);
    // The canvas is left transparent, in the drawing colour and the pen width of the window.
    EXPECT_EQ(canvas().fillStyle, canvas::FillStyle::Transparent);
    EXPECT_EQ(canvas().foreColor, R_Layout::txt_Color);
    EXPECT_EQ(canvas().drawWidth, R_Layout::dis_LineWidth);
}

TEST_F(Redraw, AnItemWithoutWidthKeepsTheWidthOfThePreviousOne)
{
    auto n = make(main(), "N");
    const int wide = rect(*n, 10, 10, 60, 40, kRed);
    draw(wide).line_Width = 3;
    const int thin = rect(*n, 100, 10, 150, 40, kBlue);
    draw(thin).line_Width = 0;
    redraw_Layout();
    EXPECT_EQ(count(kRed, QRect(30, 5, 1, 10)), 3);   // a top edge three pixels thick
    EXPECT_EQ(count(kBlue, QRect(120, 5, 1, 10)), 3);  // so is the next one's
}

TEST_F(Redraw, NothingIsTouchedOnceTheProgramIsClosing)
{
    auto n = make(main(), "N");
    rect(*n, 10, 10, 50, 40, kRed);
    canvas().line(0, 0, 100 * kT, 0, kGreen);
    const QImage before = canvas().image();
    frmMDI::app_Closing = 1;
    redraw_Layout();
    EXPECT_EQ(canvas().image(), before);
}

TEST_F(Redraw, TheBackgroundPictureIsPaintedAtTheZoomAndTheViewPlaced)
{
    const int back = addItem(main(), DrawKind::Background);
    QImage pic(10, 6, QImage::Format_RGB32);
    pic.fill(QColor(0, 255, 0));
    R_Layout::Picture2().resize(10 * kT, 6 * kT);
    R_Layout::Picture2().setPicture(pic);
    R_Layout::dis_BackgroundID = 1;
    R_Layout::zoom_X = R_Layout::zoom_Y = 2.0;
    R_Layout::scale_Width = 3000;
    R_Layout::scale_Height = 2000;
    R_Layout::layout_CX = 1000;
    R_Layout::layout_CY = 200;

    draw(back).str.clear();  // no file: no background
    redraw_Layout();
    EXPECT_EQ(count(kGreen), 0);
    EXPECT_DOUBLE_EQ(R_Layout::canvas_Left, 1500 - 2000);
    EXPECT_DOUBLE_EQ(R_Layout::canvas_Top, 1000 - 400);

    draw(back).str = QStringLiteral("\\back.jpg");
    redraw_Layout();
    EXPECT_EQ(count(kGreen), 20 * 12);
    EXPECT_EQ(at(19, 11), kGreen);
    EXPECT_EQ(count(R_Layout::Picture3().image(), kGreen), 20 * 12);

    R_Layout::dis_BackgroundID = 0;
    redraw_Layout();
    EXPECT_EQ(count(kGreen), 0);
}

TEST_F(Redraw, TheOverlaysFollowTheItemsAndThePartIconsWaitForTheSnapshot)
{
    QStringList calls;
    overlay_Calls().draw_allPipeFluids = [&] { calls << "fluids"; };
    overlay_Calls().dis_allCharts = [&] { calls << "charts"; };
    overlay_Calls().dis_partIcons = [&] { calls << "icons"; };
    redraw_Layout();
    EXPECT_EQ(calls, (QStringList{"fluids", "icons"}));  // no charts at clock 0
    calls.clear();
    Model_base::simu_Clock = 5.0f;
    QTemporaryDir dir;
    textfile::setProgramFolder(dir.path());
    save_LayoutBackground();
    textfile::setProgramFolder(QString());
    EXPECT_EQ(calls, (QStringList{"fluids", "charts"}));
    EXPECT_EQ(snap_Busy, 0);
    overlay_Calls() = OverlayCalls{};
}

TEST_F(Redraw, TheRunStartSnapshotBecomesTheCanvasBackground)
{
    auto n = make(main(), "N");
    const int r = rect(*n, 10, 10, 50, 40, kRed, 1, kBlue);
    QTemporaryDir dir;
    textfile::setProgramFolder(dir.path());
    save_LayoutBackground();
    textfile::setProgramFolder(QString());
    EXPECT_TRUE(QFileInfo(dir.filePath("Data/TEMP/backCopyArea.bmp")).isFile());
    ASSERT_FALSE(canvas().picture().isNull());
    EXPECT_EQ(canvas::fromPixel(canvas().picture().pixel(20, 20)), kBlue);
    // A clear during the run brings the static layout back without drawing an item.
    draw_Visible[r] = 0;
    canvas().cls();
    EXPECT_EQ(at(20, 20), kBlue);
    EXPECT_EQ(at(10, 10), kRed);
    // The end of the run drops it again.
    frmMDI::layout_Calls().clear_Background();
    frmMDI::layout_Calls().redraw_Layout();
    EXPECT_EQ(canvas().image(), blank());
}

TEST_F(Redraw, ValueLabelsShowTheValueAndEraseTheirLastText)
{
    const int label = pipeLabel(12.5);
    dis_valueLabels();  // clock 0: nothing
    EXPECT_EQ(count(kRed), 0);
    EXPECT_TRUE(draw(label).disStr.isEmpty());

    Model_base::simu_Clock = 1.0f;
    dis_valueLabels();
    EXPECT_EQ(draw(label).disStr, QStringLiteral("P1 = 12.5"));
    EXPECT_EQ(cur_LabelText, QStringLiteral("P1 = 12.5"));
    EXPECT_EQ(R_Layout::txt_Color, kRed);
    EXPECT_EQ(canvas().image(), printedAlone(QStringLiteral("P1 = 12.5")));

    pipeLabel(3.0);
    dis_valueLabels();  // the old text goes, the new one comes
    EXPECT_EQ(draw(label).disStr, QStringLiteral("P1 = 3"));
    EXPECT_EQ(canvas().image(), printedAlone(QStringLiteral("P1 = 3")));
}

TEST_F(Redraw, ValueTextsHaveTwoDecimalsAtSinglePrecision)
{
    Model_base::simu_Clock = 1.0f;
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "P1 = 12.5"},     {3.0, "P1 = 3"},       {1234.567, "P1 = 1234.57"},
        {1234567.891, "P1 = 1234568"}, {0.0, "P1 = 0"}, {-0.126, "P1 = -0.13"},
        {0.004, "P1 = 0"},
    };
    for (const Case& c : cases) {
        const int label = pipeLabel(c.value);
        draw(label).disStr.clear();
        dis_valueLabels();
        EXPECT_EQ(draw(label).disStr, QString::fromUtf8(c.text)) << c.value;
    }
}

TEST_F(Redraw, LabelsOfOtherNodesOnlyEraseAndStaleSlotsAreSkipped)
{
    Model_base::simu_Clock = 1.0f;
    auto m = make(main(), "M", Model_base::CreateKind::Machine);
    const int machineLabel = addItem(*m, DrawKind::Label, kRed);
    draw(machineLabel).str = QStringLiteral("M");
    draw(machineLabel).disStr = QStringLiteral("M = 7");
    draw(machineLabel).current_X = draw(machineLabel).current_Y = 10 * kT;
    draw(machineLabel).Font_Name = canvas().fontName;
    draw(machineLabel).Font_Size = 9;
    canvas().currentX = canvas().currentY = 10 * kT;
    canvas().foreColor = kRed;
    canvas().print(QStringLiteral("M = 7"));
    dis_valueLabels();
    EXPECT_EQ(canvas().image(), blank());  // erased, nothing new
    EXPECT_EQ(draw(machineLabel).disStr, QStringLiteral("M = 7"));

    // A label left in a freed slot (visible flag still set) prints nothing.
    const int label = pipeLabel(8.0);
    draw_Used[label] = 0;
    draw_Visible[label] = 1;
    dis_valueLabels();
    EXPECT_TRUE(draw(label).disStr.isEmpty());
    EXPECT_EQ(count(kRed), 0);
}

TEST_F(Redraw, NodesAreFoundByTheirExactFullName)
{
    auto a = make(main(), "Alpha");
    ModelPtr node;
    int found = -1;
    find_modelNode(QStringLiteral("MM_Model_Alpha"), node, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(node, a);
    ModelPtr kept = main().Child_Head;  // left as passed when nothing matches
    node = kept;
    find_modelNode(QStringLiteral("MM_Model_alpha"), node, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(node, kept);
}

TEST_F(Redraw, APoolResetDropsItemsAndFlags)
{
    auto n = make(main(), "N");
    const int r = rect(*n, 10, 10, 50, 40, kRed);
    const int32_t slot = new_ImageSlot();
    layoutHooks().createImageControl(slot);
    EXPECT_NE(canvas().sprite(slot), nullptr);
    reset();
    EXPECT_EQ(item(r), nullptr);
    EXPECT_EQ(draw_Used[r], 0);
    EXPECT_EQ(draw_Visible[r], 0);
    EXPECT_EQ(max_DrawID, 0);
    EXPECT_EQ(canvas().sprite(slot), nullptr);
    EXPECT_NE(canvas().sprite(0), nullptr);  // the template control stays
    redraw_Layout();
    EXPECT_EQ(canvas().image(), blank());
}
