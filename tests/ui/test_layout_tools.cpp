// The drawing tools on the canvas, armed from the palette or the palette bar: the pipe's snapped
// vertices, tanks, processors, pie charts and time series from two corners, device icons, texts
// and value labels; the bands of tracks, conveyors and paths; the plain shapes; an arc at a
// path's corner; and the limits (500 vertices, a full pool).
#include "LayoutEditSupport.h"

#include "drawing/LayoutWindow.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/services/ServicesRun.h"
#include "shell/LayoutDialogs.h"
#include "shell/MainShell.h"
#include "ui/IconWindows.h"
#include "ui/LayoutDialogs.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace kova;
using namespace kova::test;
using R_Layout::draw_ToolState;
using R_Layout::draw_VertexCount;

namespace {

using Tools = LayoutUi;

constexpr int32_t kLabelColour = canvas::rgb(128, 0, 0);

// The name label of a figure: text, font and look, its size the text's plus the pick radius.
void expectNameLabel(const drawings& label, const QString& text)
{
    EXPECT_EQ(label.typeID, DrawKind::Text);
    EXPECT_EQ(label.str, text);
    EXPECT_EQ(label.Font_Name, QStringLiteral("微软雅黑"));
    EXPECT_EQ(label.Font_Size, 9);
    EXPECT_EQ(label.Font_Bold, QStringLiteral("False"));
    EXPECT_EQ(label.color, kLabelColour);
    EXPECT_GT(label.icon_width, 100);  // a text of some width plus the pick radius
    EXPECT_GT(label.icon_height, 100);
}

TEST_F(Tools, APipeSnapsItsVerticesToTheAxesAndEndsAtTheRightButton)
{
    palette("管道");
    const ModelPtr pipeNode = node(QStringLiteral("MM_Model_Pipe1"));
    ASSERT_TRUE(pipeNode);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 1);
    EXPECT_EQ(R_Layout::layout_ToolID, R_Layout::LayoutTool::Palette);
    EXPECT_EQ(R_Layout::txt_Color, canvas::rgb(0, 255, 0));
    EXPECT_EQ(Model_base::graphic_EditID, 1);
    EXPECT_EQ(Model_base::cur_EditNode, pipeNode);
    EXPECT_FALSE(window->Toolbar1->isVisible());  // the palette draws without the bars

    move(1500, 1500);
    press(1500, 1500);
    move(1800, 1800);
    press(1800, 1800);  // 300 right, 300 down: a tie is horizontal
    press(2099, 2100);  // 299 right, 300 down: vertical
    move(3000, 2000);
    press(3000, 2000, Qt::RightButton);
    release(3000, 2000, Qt::RightButton);  // 900 right, 0 down from (1800, 2100)

    const std::vector<int> pipes = itemsOf(*pipeNode, DrawKind::Pipe);
    ASSERT_EQ(pipes.size(), 1u);
    const drawings& d = item(pipes[0]);
    ASSERT_EQ(d.num_point, 4);
    const std::pair<float, float> expected[] = {{1500, 1500}, {1800, 1500}, {1800, 2100}, {3000, 2100}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(vertex(pipes[0], k).first, expected[k - 1].first, 0.01) << k;
        EXPECT_NEAR(vertex(pipes[0], k).second, expected[k - 1].second, 0.01) << k;
    }
    EXPECT_NEAR(d.Length, 300 + 600 + 1200, 0.05);
    EXPECT_EQ(d.color, canvas::rgb(0, 255, 0));
    EXPECT_EQ(d.outer_W, Model_base::dis_PipeOuterW);
    EXPECT_EQ(d.inner_W, Model_base::dis_PipeInnerW);
    EXPECT_EQ(Model_base::pipe_At(pipeNode->ele_ID)->draw_ID, pipes[0]);
    const std::vector<int> labels = itemsOf(*pipeNode, DrawKind::Text);
    ASSERT_EQ(labels.size(), 1u);
    expectNameLabel(item(labels[0]), QStringLiteral("Pipe1"));
    EXPECT_NEAR(item(labels[0]).current_X, 1600, 0.01);
    EXPECT_NEAR(item(labels[0]).current_Y, 1600, 0.01);
    // The figure ended the palette element: tool disarmed, graphic edit mode left.
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 0);
    EXPECT_EQ(draw_VertexCount, 0);
    EXPECT_EQ(R_Layout::shape_KindID, 0);
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    EXPECT_FALSE(Model_base::cur_EditNode);
}

TEST_F(Tools, TanksAndProcessorsStoreTheirCornersInLayoutUnitsAtAnyZoom)
{
    setZoom(2.0);
    palette("储罐");
    const ModelPtr tank = node(QStringLiteral("MM_Model_Tank1"));
    ASSERT_TRUE(tank);
    EXPECT_EQ(R_Layout::dis_LineWidth, 3);
    move(2000, 4000);
    press(2000, 4000);
    move(6000, 1000);
    press(6000, 1000);
    const std::vector<int> tanks = itemsOf(*tank, DrawKind::Tank);
    ASSERT_EQ(tanks.size(), 1u);
    const drawings& d = item(tanks[0]);
    EXPECT_EQ(vertex(tanks[0], 1), (std::pair<float, float>{1000, 2000}));  // lower left
    EXPECT_EQ(vertex(tanks[0], 2), (std::pair<float, float>{3000, 500}));   // upper right
    EXPECT_EQ(d.inner_W, 4000);  // the corners' distance in canvas units
    EXPECT_EQ(d.outer_W, 4002);
    EXPECT_EQ(d.color, canvas::rgb(0, 0, 255));
    EXPECT_EQ(d.line_Width, 3);
    EXPECT_EQ(Model_base::pipe_At(tank->ele_ID)->draw_ID, tanks[0]);
    // The label is centred under the tank: x = (mid x - (w + pick radius) / 2) / zoom.
    const drawings& label = item(itemsOf(*tank, DrawKind::Text).at(0));
    expectNameLabel(label, QStringLiteral("Tank1"));
    EXPECT_NEAR(label.current_X * 2.0 + label.icon_width / 2.0, 4000.0, 1.0);
    EXPECT_NEAR(label.current_Y, (4000 + 100) / 2.0, 0.01);

    // A processor drawn from its upper right corner to its lower left stores the same corners.
    setZoom(1.0);
    palette("反应器");
    const ModelPtr proc = node(QStringLiteral("MM_Model_Processor1"));
    ASSERT_TRUE(proc);
    press(6000, 1000);
    press(2000, 4000);
    const std::vector<int> procs = itemsOf(*proc, DrawKind::Processor);
    ASSERT_EQ(procs.size(), 1u);
    EXPECT_EQ(vertex(procs[0], 1), (std::pair<float, float>{2000, 4000}));
    EXPECT_EQ(vertex(procs[0], 2), (std::pair<float, float>{6000, 1000}));
    EXPECT_EQ(item(procs[0]).color, 255);  // processors are red
}

TEST_F(Tools, DrawingATankAgainMovesItsRectangleAndLabel)
{
    palette("储罐");
    const ModelPtr tank = node(QStringLiteral("MM_Model_Tank1"));
    press(1500, 3000);
    press(3000, 1500);
    const int before = tank->num_Dis;
    editGraphics(tank);
    clickButton(window->Toolbar1, "绘制Tank");
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Tank], 1);
    const int t = itemsOf(*tank, DrawKind::Tank).at(0);
    EXPECT_EQ(Model_drawings::draw_Visible[t], 0);  // hidden to be drawn anew
    press(4500, 6000);
    press(7500, 4500);
    EXPECT_EQ(tank->num_Dis, before);
    EXPECT_EQ(vertex(t, 1), (std::pair<float, float>{4500, 6000}));
    EXPECT_EQ(Model_drawings::draw_Visible[t], 1);
    EXPECT_NEAR(item(itemsOf(*tank, DrawKind::Text).at(0)).current_Y, 6100, 0.01);
    EXPECT_EQ(Model_base::graphic_EditID, 1);  // from the palette bar the mode stays
}

TEST_F(Tools, APieChartIsACircleAboutItsFirstPoint)
{
    palette("饼图");
    const ModelPtr pie = node(QStringLiteral("MM_Model_PieChart1"));
    ASSERT_TRUE(pie);
    press(3000, 3000);
    move(3300, 3400);
    press(3300, 3400);
    const std::vector<int> pies = itemsOf(*pie, DrawKind::Pie);
    ASSERT_EQ(pies.size(), 1u);
    const drawings& d = item(pies[0]);
    EXPECT_EQ(d.current_X, 3000.0f);
    EXPECT_EQ(d.current_Y, 3000.0f);
    EXPECT_FLOAT_EQ(d.radius, 500.0f);
    EXPECT_EQ(Model_base::part_At(pie->ele_ID)->icon_ID, pies[0]);
    const drawings& label = item(itemsOf(*pie, DrawKind::Text).at(0));
    EXPECT_NEAR(label.current_X + label.icon_width / 2.0, 3000.0, 1.0);
    EXPECT_NEAR(label.current_Y, 3000 - 500 - 250, 0.01);
    // The disc is drawn filled in the persistent image.
    EXPECT_EQ(canvas::fromPixel(canvas().image().pixel(200, 200)), 0xFF0000);
}

TEST_F(Tools, ATimeSeriesFrameTakesTheChartSettingsAndTellsTheUser)
{
    // The entry opens the chart settings first, modal: the user sets a maximum of 50 with grid
    // lines and confirms.
    bool asked = false;
    palette("时间序列", [&](QWidget* w) {
        auto* d = dynamic_cast<ui::init_Timechart*>(w);
        ASSERT_NE(d, nullptr);
        asked = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("时间序列响应曲线定义"));
        d->Text2->setText(QStringLiteral("50"));
        d->Check1->setChecked(true);
        d->Command3->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(ui::time_Chart()->isVisible());
    const ModelPtr ts = node(QStringLiteral("MM_Model_TimeSeries1"));
    ASSERT_TRUE(ts);
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：请在图形区绘制时间序列图显示区域！\r\n"));
    EXPECT_TRUE(Model_function::info_Log().text.endsWith(QStringLiteral("请在图形区绘制时间序列图显示区域！\r\n")));
    press(2000, 5000);
    press(5000, 3000);
    const std::vector<int> frames = itemsOf(*ts, DrawKind::ChartFrame);
    ASSERT_EQ(frames.size(), 1u);
    const drawings& d = item(frames[0]);
    EXPECT_EQ(vertex(frames[0], 1), (std::pair<float, float>{2000, 5000}));
    EXPECT_EQ(vertex(frames[0], 2), (std::pair<float, float>{5000, 3000}));
    EXPECT_EQ(d.inner_W, 10);
    EXPECT_EQ(d.outer_W, 5);
    EXPECT_EQ(d.current_X, 0.0f);
    EXPECT_EQ(d.current_Y, 50.0f);
    EXPECT_EQ(d.line_Type, 1);
    EXPECT_EQ(d.color, 65280);
    EXPECT_EQ(d.icon_ID, canvas::rgb(0, 0, 160));
    EXPECT_EQ(d.Font_Name, QStringLiteral("宋体"));
    EXPECT_EQ(d.Font_Size, 8);
    EXPECT_EQ(Model_base::part_At(ts->ele_ID)->icon_ID, frames[0]);
    const drawings& label = item(itemsOf(*ts, DrawKind::Text).at(0));
    EXPECT_EQ(label.current_X, 2000.0f);
    EXPECT_EQ(label.current_Y, 5200.0f);

    // The drawing bar's button takes the frame off to be drawn again and shows the settings
    // without waiting for them.
    editGraphics(ts);
    clickButton(window->Toolbar1, "时间序列");
    EXPECT_EQ(Model_drawings::draw_Visible[size_t(frames[0])], 0);
    EXPECT_TRUE(ui::time_Chart()->isVisible());
    EXPECT_FALSE(ui::time_Chart()->isModal());
    ui::time_Chart()->hide();
}

// A double click on the picture of a line and column of the library's first page.
void pickIcon(ui::IconLibraryWindow* library, int line, int column)
{
    grid::GridWindow& g = library->Picture1->grid();
    const QPointF at = g.pictureRect(g.cellIndex(line, column)).center() / ui::tw::kPerPixel;
    QTest::mouseDClick(library->Picture1, Qt::LeftButton, {}, at.toPoint());
    QApplication::processEvents();
}

// The picture of a PNG file where the canvas's screen shows it with its top-left corner at a pixel:
// how many of its opaque pixels the screen shows as they are, of how many.
std::pair<int, int> pictureShown(const QImage& screen, const QString& stored, int left, int top)
{
    const QImage picture(Model_drawings::picture_File(stored));
    int opaque = 0, shown = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                ++opaque;
                shown += (screen.pixel(left + x, top + y) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
            }
    return {shown, opaque};
}
// Pixels where the screen differs from the kept image.
int transientPixels(const canvas::Canvas& c)
{
    const QImage& screen = c.screen();
    const QImage& kept = c.image();
    int n = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            n += screen.pixel(x, y) != kept.pixel(x, y);
    return n;
}

// An armed palette element's picture follows the pointer before the press places it: on the
// transient layer, at its own pixel size 100 right of the pointer, the kept image untouched; the
// next move takes it along.
TEST_F(Tools, AnArmedIconFollowsThePointerUntilItsPress)
{
    palette("机器");
    ASSERT_EQ(Model_base::is_pngFile(R_Layout::cur_IconFile), 1);
    const QImage kept = canvas().image();
    // (2900 + 100, 3000) canvas units are the pixel (200, 200).
    move(2900, 3000);
    const auto [shown, opaque] = pictureShown(canvas().screen(), R_Layout::cur_IconFile, 200, 200);
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(shown, opaque);
    EXPECT_EQ(canvas().image(), kept);
    const int marks = transientPixels(canvas());
    EXPECT_GT(marks, 0);
    EXPECT_LE(marks, 48 * 48);
    // The view shows what the canvas shows.
    settle();
    EXPECT_EQ(view().grab().toImage().pixel(200 + 24, 200 + 24), canvas().screen().pixel(200 + 24, 200 + 24));
    move(5900, 4500);
    EXPECT_EQ(pictureShown(canvas().screen(), R_Layout::cur_IconFile, 400, 300).first, opaque);
    EXPECT_EQ(pictureShown(canvas().screen(), R_Layout::cur_IconFile, 200, 200).first,
              pictureShown(kept, R_Layout::cur_IconFile, 200, 200).first);
    EXPECT_EQ(transientPixels(canvas()), marks);
    // At zoom 2 the picture follows at its own size all the same.
    setZoom(2.0);
    move(2900, 3000);
    EXPECT_EQ(pictureShown(canvas().screen(), R_Layout::cur_IconFile, 200, 200).first, opaque);
    EXPECT_EQ(transientPixels(canvas()), marks);
    click(2900, 3000);
    EXPECT_EQ(R_Layout::shape_KindID, 0);
    ASSERT_EQ(itemsOf(*node(QStringLiteral("MM_Model_Machine1")), DrawKind::Icon).size(), 1u);
}

TEST_F(Tools, ADeviceIconMovesOnAMachineAndIsAddedOnAModule)
{
    palette("机器");
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    click(3000, 3000);
    ASSERT_EQ(itemsOf(*m, DrawKind::Icon).size(), 1u);
    const int icon = itemsOf(*m, DrawKind::Icon)[0];
    EXPECT_EQ(item(icon).icon_width, 48 * 15);  // the picture's pixels in twips
    EXPECT_EQ(Model_base::machine_At(m->ele_ID)->icon_ID, icon);
    const drawings& label = item(itemsOf(*m, DrawKind::Text).at(0));
    expectNameLabel(label, QStringLiteral("Machine1"));
    EXPECT_EQ(label.current_Y, 3000.0f - 250.0f);

    // The palette bar's icon tool opens the device library; until a picture is chosen there a
    // press places nothing. The picture chosen is placed: a machine keeps one icon.
    editGraphics(m);
    clickButton(window->Toolbar1, "绘制设备");
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::DeviceIcon], 1);
    ui::IconLibraryWindow* library = ui::icon_Window(IconLibraryKind::Devices);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->window()->isVisible());
    EXPECT_TRUE(R_Layout::cur_IconFile.isEmpty());
    click(4500, 4500);
    EXPECT_EQ(item(icon).current_X, 3000.0f);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::DeviceIcon], 1);
    // The user double-clicks a picture of the library; it hides, the machine's icon takes it.
    pickIcon(library, 1, 8);
    EXPECT_FALSE(library->window()->isVisible());
    EXPECT_EQ(R_Layout::cur_IconFile, Module1::grid_Slot(6).cell(8, 1));
    // The picture chosen follows the pointer until the press.
    move(5900, 4500);
    const auto [shown, opaque] = pictureShown(canvas().screen(), R_Layout::cur_IconFile, 400, 300);
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(shown, opaque);
    move(6000, 4500);
    click(6000, 4500);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::DeviceIcon], 0);
    ASSERT_EQ(itemsOf(*m, DrawKind::Icon).size(), 1u);
    EXPECT_EQ(item(icon).current_X, 6000.0f);
    EXPECT_EQ(item(icon).current_Y, 4500.0f);
    EXPECT_EQ(itemsOf(*m, DrawKind::Text).size(), 1u);

    // A module gains one more icon and label at every placing.
    const ModelPtr module = Model_base::model_MainNode;
    ModelPtr group;
    ASSERT_TRUE(Model_base::create_Node(*module, QStringLiteral("Cell"), Model_base::CreateKind::Module, 0, {}, group));
    editGraphics(group);
    for (double x : {9000.0, 10500.0}) {
        clickButton(window->Toolbar1, "绘制设备");
        pickIcon(library, 2, 6);
        click(x, 4500);
    }
    EXPECT_EQ(itemsOf(*group, DrawKind::Icon).size(), 2u);
    EXPECT_EQ(itemsOf(*group, DrawKind::Text).size(), 2u);
    // Leaving graphic edit mode hides the library, which stays loaded.
    clickButton(window->Toolbar1, "绘制设备");
    EXPECT_TRUE(library->window()->isVisible());
    clickButton(window->Toolbar2, "退出");
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    EXPECT_EQ(ui::icon_Window(IconLibraryKind::Devices), library);
    EXPECT_FALSE(library->window()->isVisible());
}

TEST_F(Tools, TheTextToolOpensTheDialogOnceAndPlacesTheText)
{
    palette("机器");
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    click(3000, 3000);
    editGraphics(m);
    setZoom(2.0);
    clickButton(window->Toolbar1, "绘制文本");
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Text], 1);
    int shown = 0;
    whenModal([&](QWidget* w) {
        auto* dialog = dynamic_cast<ui::init_Text*>(w);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("绘制文本"));
        EXPECT_EQ(dialog->Label1->text(), QStringLiteral("请输入文本内容"));
        dialog->Text2->setText(QStringLiteral("一号机"));
        QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    });
    // The prompt "Text " follows the pointer in dark red, 200 above it, where the text will stand.
    move(4000, 6000);
    const QRect promptArea(4000 / 15, 5800 / 15, 40, 14);
    auto darkRed = [&](const QImage& im) {
        int n = 0;
        for (int y = promptArea.top(); y <= promptArea.bottom(); ++y)
            for (int x = promptArea.left(); x <= promptArea.right(); ++x)
                n += canvas::fromPixel(im.pixel(x, y)) == kLabelColour;
        return n;
    };
    EXPECT_GT(darkRed(canvas().screen()), 10);
    click(4000, 6000);
    // Once the text is placed the prompt is gone: what shows is what is kept, the text in it.
    EXPECT_EQ(darkRed(canvas().screen()), 0);
    EXPECT_EQ(canvas().screen(), canvas().image());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Text], 0);  // one text per arming
    const int text = init_Text::draw_ID;
    ASSERT_GT(text, 0);
    const drawings& d = item(text);
    EXPECT_EQ(d.typeID, DrawKind::Text);
    EXPECT_EQ(d.str, QStringLiteral("一号机"));
    EXPECT_EQ(d.current_X, 2000.0f);         // 4000 / 2
    EXPECT_EQ(d.current_Y, 3000.0f - 200.0f);  // 6000 / 2 - 200
    EXPECT_EQ(d.model_Name, m->fullName());
    EXPECT_EQ(d.color, R_Layout::txt_Color);
    EXPECT_EQ(d.Font_Name, R_Layout::txt_FontName);
    // A second press places nothing: the tool is no longer armed.
    const int before = m->num_Dis;
    click(5000, 6000);
    EXPECT_EQ(m->num_Dis, before);
}

TEST_F(Tools, AValueLabelShowsTheNodeNameInTheTextFont)
{
    palette("管道");
    const ModelPtr p = node(QStringLiteral("MM_Model_Pipe1"));
    press(1500, 1500);
    click(3000, 1500, Qt::RightButton);
    editGraphics(p);
    clickButton(window->Toolbar1, "绘制流速");
    move(4000, 3000);
    click(4000, 3000);
    const std::vector<int> labels = itemsOf(*p, DrawKind::Label);
    ASSERT_EQ(labels.size(), 1u);
    const drawings& d = item(labels[0]);
    EXPECT_EQ(d.str, QStringLiteral("Pipe1"));
    EXPECT_EQ(d.current_X, 4000.0f);
    EXPECT_EQ(d.current_Y, 2800.0f);
    EXPECT_EQ(d.color, R_Layout::txt_Color);
    EXPECT_EQ(d.Font_Name, QStringLiteral("微软雅黑"));
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::ValueLabel], 0);
}

struct BandCase {
    const char* caption;
    const char* fullName;   // the hidden path buffer
    const char* groupName;  // the label's text
    bool track;
};

TEST_F(Tools, BandsMixFreeAndSnappedSegmentsAndStoreTheirKindsSettings)
{
    const BandCase cases[] = {
        {"轨道", "MM_Model_Track1_GPBpath_bf", "Track1", true},
        {"传送带", "MM_Model_Con1_GPBpath_Buf", "Con1", false},
        {"路径", "MM_Model_Path1_GPBpath_bf", "Path1", false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.caption);
        palette(c.caption);
        const ModelPtr buf = node(QString::fromLatin1(c.fullName));
        ASSERT_TRUE(buf);
        EXPECT_EQ(Model_base::cur_EditNode, buf);
        EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Band], 1);
        move(1500, 1500);
        press(1500, 1500);
        move(1900, 1800, Qt::NoButton, Qt::ShiftModifier);
        press(1900, 1800, Qt::LeftButton, Qt::ShiftModifier);   // snapped: horizontal
        press(2200, 2700, Qt::LeftButton, Qt::ControlModifier);  // no vertex with Ctrl
        press(2500, 2500);                                       // free
        move(2900, 2900, Qt::NoButton, Qt::ShiftModifier);
        press(2900, 2900, Qt::RightButton, Qt::ShiftModifier);
        release(2900, 2900, Qt::RightButton, Qt::ShiftModifier);  // 400 right, 400 down: horizontal
        const std::vector<int> bands = itemsOf(*buf, DrawKind::Polyline);
        ASSERT_EQ(bands.size(), 1u);
        const drawings& d = item(bands[0]);
        ASSERT_EQ(d.num_point, 4);
        const std::pair<float, float> expected[] = {{1500, 1500}, {1900, 1500}, {2500, 2500}, {2900, 2500}};
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(vertex(bands[0], k), expected[k - 1]) << k;
        EXPECT_NEAR(d.Length, 400 + std::hypot(600.0, 1000.0) + 400, 0.05);
        if (c.track) {
            EXPECT_EQ(d.outer_W, Model_base::dis_TrackW);
            EXPECT_EQ(d.inner_W, Model_base::dis_TrackInnerW);
            EXPECT_EQ(d.icon_width, Model_base::dis_TrackOuterColor);
            EXPECT_EQ(d.icon_height, Model_base::dis_TrackInnerColor);
            EXPECT_EQ(d.radius, Model_base::dis_TrackSpace);
        } else {
            EXPECT_EQ(d.outer_W, Model_base::dis_ConvW);
            EXPECT_EQ(d.inner_W, Model_base::dis_ConvInnerW);
            EXPECT_EQ(d.icon_width, Model_base::dis_ConvOuterColor);
            EXPECT_EQ(d.icon_height, Model_base::dis_ConvInnerColor);
            EXPECT_EQ(d.radius, 0.0f);
        }
        EXPECT_EQ(Model_base::buffer_At(buf->ele_ID)->icon_ID, bands[0]);
        const drawings& label = item(itemsOf(*buf, DrawKind::Text).at(0));
        expectNameLabel(label, QString::fromLatin1(c.groupName));
        // It ends pick radius + 100 left of the first vertex.
        EXPECT_NEAR(label.current_X + label.icon_width + 100, 1500, 1.0);
        EXPECT_EQ(label.current_Y, 1600.0f);
        EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Band], 0);
        EXPECT_EQ(Model_base::graphic_EditID, 0);
    }
}

TEST_F(Tools, ABandEnteredAtZoomTwoStoresHalfTheCanvasPoints)
{
    setZoom(2.0);
    palette("路径");
    const ModelPtr buf = node(QStringLiteral("MM_Model_Path1_GPBpath_bf"));
    press(2000, 2000);
    press(6000, 2000);
    click(6000, 5000, Qt::RightButton);
    const int band = itemsOf(*buf, DrawKind::Polyline).at(0);
    EXPECT_EQ(vertex(band, 1), (std::pair<float, float>{1000, 1000}));
    EXPECT_EQ(vertex(band, 2), (std::pair<float, float>{3000, 1000}));
    EXPECT_EQ(vertex(band, 3), (std::pair<float, float>{3000, 2500}));
}

TEST_F(Tools, EachShapeOfTheMenuIsTwoPressesAndTheToolStays)
{
    palette("机器");
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    click(12000, 9000);
    editGraphics(m);
    R_Layout::dis_FillStyle = 1;
    Model_base::dis_ConvInnerColor = canvas::rgb(10, 20, 30);
    setZoom(2.0);
    struct Case {
        const char* entry;
        int tool;
        int kind;
    } cases[] = {{"绘制矩形", 2, DrawKind::Rectangle}, {"绘制圆形", 3, DrawKind::Circle},
                 {"绘制椭圆", 4, DrawKind::Ellipse},   {"绘制方圆", 5, DrawKind::RoundRect},
                 {"绘制圆柱", 6, DrawKind::Cylinder},  {"绘制立方体", 7, DrawKind::Cube}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        menuEntry(window->Toolbar1, "绘制图形", c.entry);
        EXPECT_EQ(R_Layout::layout_ToolID, c.tool);
        EXPECT_FALSE(frmMDI::tool_Bars().palette[R_Layout::DrawTool::Shapes].pressed);
        const int before = m->num_Dis;
        canvas().autoRedraw = true;
        canvas().cls();
        move(2000, 6000);
        press(2000, 6000);
        move(2600, 5200);
        press(2600, 5200);  // 600 right and 800 up: 1000 apart
        EXPECT_EQ(draw_VertexCount, 0);
        EXPECT_EQ(R_Layout::layout_ToolID, c.tool);  // the next press starts another
        // Drawn into the persistent image in the drawing colour.
        int ink = 0;
        for (int y = 300; y <= 420; ++y)
            for (int x = 100; x <= 200; ++x)
                ink += canvas::fromPixel(canvas().image().pixel(x, y)) == R_Layout::txt_Color;
        EXPECT_GT(ink, 20);
        if (c.kind == DrawKind::RoundRect || c.kind == DrawKind::Cylinder || c.kind == DrawKind::Cube)
            continue;  // their items are the drawing services' (shape tests of the drawing)
        ASSERT_EQ(m->num_Dis, before + 1);
        const int i = m->get_displayItem(m->num_Dis);
        const drawings& d = item(i);
        EXPECT_EQ(d.typeID, c.kind);
        EXPECT_EQ(d.N, 1);
        EXPECT_EQ(d.icon_width, canvas::rgb(10, 20, 30));
        EXPECT_EQ(d.color, R_Layout::txt_Color);
        if (c.kind == DrawKind::Circle || c.kind == DrawKind::Ellipse) {
            // The radius is the canvas distance over zoom_X; vertex 1 the smaller x, larger y.
            EXPECT_FLOAT_EQ(d.radius, 500.0f);
            EXPECT_EQ(d.current_X, 1000.0f);
            EXPECT_EQ(d.current_Y, 3000.0f);
            const float ry = c.kind == DrawKind::Ellipse ? 0.35f * 500.0f : 500.0f;
            EXPECT_NEAR(vertex(i, 1).first, 500.0f, 0.01);
            EXPECT_NEAR(vertex(i, 1).second, 3000.0f + ry, 0.01);
            EXPECT_NEAR(vertex(i, 2).first, 1500.0f, 0.01);
            EXPECT_NEAR(vertex(i, 2).second, 3000.0f - ry, 0.01);
        } else {
            EXPECT_EQ(vertex(i, 1), (std::pair<float, float>{1000, 3000}));  // as entered
            EXPECT_EQ(vertex(i, 2), (std::pair<float, float>{1300, 2600}));
        }
    }
}

TEST_F(Tools, ARightPressWithAShapeToolEntersNoPointAndShowsNoMenu)
{
    palette("机器");
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    click(12000, 9000);
    editGraphics(m);
    menuEntry(window->Toolbar1, "绘制图形", "绘制矩形");
    bool menu = false;
    whenPopup([&](QMenu* p) { menu = p != nullptr; });
    click(2000, 2000, Qt::RightButton);
    settle();
    EXPECT_FALSE(menu);
    EXPECT_EQ(draw_VertexCount, 0);
}

TEST_F(Tools, AnArcReplacesThePathsCornerWhenSaved)
{
    palette("路径");
    const ModelPtr buf = node(QStringLiteral("MM_Model_Path1_GPBpath_bf"));
    press(1500, 1500);
    press(4500, 1500);
    press(4500, 4500);
    click(4500, 6000, Qt::RightButton);
    const int band = itemsOf(*buf, DrawKind::Polyline).at(0);
    ASSERT_EQ(item(band).num_point, 4);
    editGraphics(node(QStringLiteral("MM_Model_Path1")));
    EXPECT_EQ(Model_base::cur_EditNode, buf);
    click(3000, 1500);  // picks the band
    ASSERT_EQ(Model_drawings::pick_DrawID, band);
    clickButton(window->Toolbar2, "圆弧过渡");
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Arc], 1);
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：请选择Path路径顶点\r\n"));
    EXPECT_EQ(test::desktop().beepCount(), 1);
    EXPECT_FALSE(frmMDI::tool_Bars().paletteEnabled);

    // The first vertex is refused, the corner at vertex 2 gets its default arc.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("圆弧过渡：请选择中间顶点！"));
    click(1500, 1500);
    EXPECT_EQ(R_Layout::path_VertexID, 0);
    click(4500, 1500);
    EXPECT_EQ(R_Layout::path_VertexID, 2);
    EXPECT_GT(R_Layout::VertexArc_radius, 0.0f);
    // A Ctrl move keeps the corner where it is, then the press confirms the arc.
    move(4500, 1500, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(R_Layout::edit_Form().vertex_Moved, 1);
    click(4500, 1500);
    EXPECT_EQ(R_Layout::edit_Form().vertex_Moved, 0);
    const float cx = R_Layout::VertexArc_CX, cy = R_Layout::VertexArc_CY, r = R_Layout::VertexArc_radius;

    test::desktop().expectMsgBox(vbYes, QStringLiteral(" 是否保存该圆弧过渡对路径的修改 ？"));
    clickButton(window->Toolbar2, "圆弧过渡");
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Arc], 0);
    EXPECT_TRUE(frmMDI::tool_Bars().paletteEnabled);
    const drawings& d = item(band);
    ASSERT_GT(d.num_point, 5);  // the corner became points along the arc
    EXPECT_EQ(vertex(band, 1), (std::pair<float, float>{1500, 1500}));
    EXPECT_EQ(vertex(band, d.num_point - 1), (std::pair<float, float>{4500, 4500}));
    EXPECT_EQ(vertex(band, d.num_point), (std::pair<float, float>{4500, 6000}));
    for (int k = 2; k < d.num_point - 1; ++k) {
        const auto [x, y] = vertex(band, k);
        EXPECT_NEAR(std::hypot(x - cx, y - cy), r, 0.5) << k;
        EXPECT_LT(x, 4500.0f) << k;  // inside the corner
    }
}

TEST_F(Tools, NoKeepsAMovedCornerAndCancelKeepsTheArcMode)
{
    palette("路径");
    const ModelPtr buf = node(QStringLiteral("MM_Model_Path1_GPBpath_bf"));
    press(1500, 1500);
    press(4500, 1500);
    click(4500, 4500, Qt::RightButton);
    const int band = itemsOf(*buf, DrawKind::Polyline).at(0);
    editGraphics(node(QStringLiteral("MM_Model_Path1")));
    click(3000, 1500);
    clickButton(window->Toolbar2, "圆弧过渡");
    click(4500, 1500);
    move(4800, 1200, Qt::NoButton, Qt::ControlModifier);
    click(4800, 1200);
    test::desktop().expectMsgBox(vbCancel);
    clickButton(window->Toolbar2, "圆弧过渡");
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Arc], 1);
    EXPECT_TRUE(button(window->Toolbar2, "圆弧过渡")->isChecked());
    test::desktop().expectMsgBox(vbNo);
    clickButton(window->Toolbar2, "圆弧过渡");
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Arc], 0);
    EXPECT_EQ(item(band).num_point, 3);
    EXPECT_EQ(vertex(band, 2), (std::pair<float, float>{4800, 1200}));
}

TEST_F(Tools, TheArcNeedsAPickedPath)
{
    palette("机器");
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    click(3000, 3000);
    editGraphics(m);
    click(3300, 3300);  // the icon, not a path
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请选择Path图元！"));
    clickButton(window->Toolbar2, "圆弧过渡");
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::Arc], 0);
    EXPECT_FALSE(button(window->Toolbar2, "圆弧过渡")->isChecked());
}

// ---- limits ----

TEST_F(Tools, APipeTakesAtMostFiveHundredVertices)
{
    palette("管道");
    const ModelPtr p = node(QStringLiteral("MM_Model_Pipe1"));
    for (int k = 0; k < 500; ++k)
        press(1500 + (k % 2) * 300.0 + k, 1500);  // alternately snapped right
    EXPECT_EQ(draw_VertexCount, 500);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图元顶点数量已达上限（500个），不能再添加顶点，请按鼠标右键结束绘制！"));
    press(9000, 1500);
    EXPECT_EQ(draw_VertexCount, 500);
    click(9000, 1500, Qt::RightButton);
    const std::vector<int> pipes = itemsOf(*p, DrawKind::Pipe);
    ASSERT_EQ(pipes.size(), 1u);
    EXPECT_EQ(item(pipes[0]).num_point, 500);
}

TEST_F(Tools, ABandTakesAtMostFiveHundredVertices)
{
    palette("路径");
    const ModelPtr buf = node(QStringLiteral("MM_Model_Path1_GPBpath_bf"));
    for (int k = 0; k < 500; ++k)
        press(1500 + 10.0 * k, 1500 + (k % 2) * 150.0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图元顶点数量已达上限（500个），不能再添加顶点，请按鼠标右键结束绘制！"));
    press(9000, 3000);
    click(9000, 3000, Qt::RightButton);
    EXPECT_EQ(item(itemsOf(*buf, DrawKind::Polyline).at(0)).num_point, 500);
}

TEST_F(Tools, AFullPoolMidwayLeavesNoLabelAndNoStuckTool)
{
    palette("储罐");
    const ModelPtr tank = node(QStringLiteral("MM_Model_Tank1"));
    // One slot free: the label would take it and the tank find none.
    std::vector<int> taken;
    for (int i; (i = Model_drawings::new_DrawIndex()) > 0;)
        taken.push_back(i);
    Model_drawings::draw_Used[size_t(taken.back())] = 0;
    const int before = tank->num_Dis;
    const int used = Model_drawings::count_DrawItems();
    press(1500, 3000);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图元素索引地址用完，请检查！"));
    press(3000, 1500);
    EXPECT_EQ(tank->num_Dis, before);  // no orphan label
    EXPECT_EQ(Model_drawings::count_DrawItems(), used);
    EXPECT_EQ(Model_drawings::draw_Used[size_t(taken.back())], 0);
    // The tool is not stuck: with room again the next two presses make the tank.
    EXPECT_EQ(draw_VertexCount, 0);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Tank], 1);
    Model_drawings::draw_Used[size_t(taken.front())] = 0;
    Model_drawings::draw_Used[size_t(taken[1])] = 0;
    press(1500, 3000);
    press(3000, 1500);
    EXPECT_EQ(itemsOf(*tank, DrawKind::Tank).size(), 1u);
}

TEST_F(Tools, ArmingAnotherToolForgetsTheFigureHalfEntered)
{
    palette("管道");
    const ModelPtr p = node(QStringLiteral("MM_Model_Pipe1"));
    editGraphics(p);
    clickButton(window->Toolbar1, "绘制管道");
    press(1500, 1500);
    press(3000, 1500);
    EXPECT_EQ(draw_VertexCount, 2);
    clickButton(window->Toolbar1, "绘制图形");  // another tool
    EXPECT_EQ(draw_VertexCount, 0);
    clickButton(window->Toolbar1, "绘制管道");
    press(1500, 3000);
    EXPECT_EQ(draw_VertexCount, 1);
    clickButton(window->Toolbar1, "绘制管道");  // disarmed
    EXPECT_EQ(draw_VertexCount, 0);
    EXPECT_EQ(draw_ToolState[R_Layout::DrawTool::Pipe], 0);
}

}  // namespace
