// The terminal operation forms on screen, opened as the terminal procedures open them (no
// command does): the table windows of a workbook project, the set-up dialogs, the start
// configuration and welcome page, the send-out capacity report and the daily operation view,
// each loaded from the fixtures of make_terminal.py and checked against values worked out by
// hand. With KOVA_SHOTS set to a folder each form is also written there as a picture (run under
// Xvfb with the xcb platform for docs/terminal-*.png).
#include "UiTestSupport.h"

#include "workbook/TerminalSupport.h"

#include "engine/run/RunControl.h"
#include "grid/GridWindow.h"
#include "platform/automation/Convert.h"
#include "platform/textfile/TextFile.h"
#include "ui/R_rpout2.h"
#include "ui/R_runview2.h"
#include "ui/TerminalDialogs.h"
#include "ui/TerminalStart.h"
#include "ui/TerminalTables.h"
#include "workbook/CapacityReport.h"
#include "workbook/DailyView.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalSetup.h"
#include "workbook/TerminalStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using namespace kova;
using namespace kova::ui;

namespace {

class TerminalForms : public test::UiTest {
protected:
    // The program folder of the terminal fixtures once the main window has loaded its modules.
    void SetUp() override
    {
        test::UiTest::SetUp();
        terminal.emplace(false);
        // For the pictures the whole screen of the Xvfb display, so that the forms show whole.
        if (!qEnvironmentVariable("KOVA_SHOTS").isEmpty()) {
            window->resize(1600, 1000);
            settle();
        }
    }
    void TearDown() override
    {
        test::UiTest::TearDown();
        terminal.reset();
    }
    ScriptedDesktop& ui() { return test::desktop(); }
    // The picture of a form for docs/ when KOVA_SHOTS names a folder.
    void shot(QWidget* w, const char* name)
    {
        const QString folder = qEnvironmentVariable("KOVA_SHOTS");
        if (folder.isEmpty())
            return;
        settle();
        QDir().mkpath(folder);
        // A form in the work area: brought to the front, the main window pictured around it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            window->mdiArea->setActiveSubWindow(sub);
            sub->showMaximized();
            sub->raise();
            settle();
            w = window.get();
        }
        EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/terminal-") + QLatin1String(name) + QStringLiteral(".png")));
    }
    test::TerminalFolder& folder() { return *terminal; }
    void readText()
    {
        ui().expectOpenFile(folder().copy("terminal.KV", QStringLiteral("terminal.KV")));
        ui().expectMsgBox(vbOK, QStringLiteral("文件读取完成！"));
        Terminal::read_ALLdata();
    }
    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setText(text);
    }
    std::optional<test::TerminalFolder> terminal;
};

}  // namespace

TEST_F(TerminalForms, TheTableWindowsOfAWorkbookProjectShowItsTanksAndPumps)
{
    ui().expectOpenFile(folder().copy("tank.KV", QStringLiteral("tank.KV")));
    Terminal::read_ALL();
    settle();
    init_termTable* tanks = terminal_Table(1);
    ASSERT_NE(tanks, nullptr);
    ASSERT_NE(terminal_Table(2), nullptr);
    EXPECT_EQ(tanks->window()->windowTitle(), QStringLiteral("储罐与低压泵"));
    EXPECT_TRUE(tanks->window()->isVisible());
    grid::GridWindow& g = Terminal::table_Grid(1);
    EXPECT_EQ(g.num_col, 4);
    EXPECT_EQ(g.num_chuguan, 3);
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(2, 1))], QStringLiteral("T2"));
    // Typing goes into the box and the table's cell.
    tanks->Picture1->onTextChanged(g.cellIndex(2, 2), QStringLiteral("170000"));
    EXPECT_EQ(Terminal::term_Slot(1).cell(2, 2), QStringLiteral("170000"));
    tanks->window()->showMaximized();
    tanks->refresh();
    shot(tanks, "tables");
    // Closing unregisters the window; its table stays.
    tanks->unload();
    settle();
    EXPECT_EQ(Terminal::term_FormUsed[1], 0);
    EXPECT_EQ(terminal_Table(1), nullptr);
    EXPECT_EQ(Terminal::term_Slot(1).cell(2, 2), QStringLiteral("170000"));
    // A text project read afterwards unloads the other window first.
    readText();
    settle();
    EXPECT_EQ(terminal_Table(2), nullptr);
}

TEST_F(TerminalForms, TheVaporiserAndADPDialogsCheckAndStoreTheirFields)
{
    auto* d = show_TermDialog<init_qihuaqi>();
    QPointer<init_qihuaqi> alive(d);
    settle();
    shot(d, "vaporisers");
    for (const char* bad : {"0.5", "abc"}) {
        type(d->Text1, QString::fromLatin1(bad));
        ui().expectMsgBox(vbOK, QStringLiteral("储罐数量应大于等于1，请核查数据！"));
        click(d->Command2);
        EXPECT_TRUE(alive) << bad;
    }
    type(d->Text2, QStringLiteral("0"));
    click(d->Command1);  // reset: the defaults again
    EXPECT_EQ(d->Text2->text(), QStringLiteral("3"));
    click(d->Command2);
    settle();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Terminal::term_setRows, 1);
    EXPECT_EQ(Terminal::term_subTotal, 1);
    EXPECT_EQ(Terminal::term_subPerUnit, 1);
    EXPECT_EQ(Terminal::term_numPeriod, 3);
    EXPECT_EQ(Terminal::term_valueStr1, QStringLiteral("368.8"));

    auto* c = show_TermDialog<init_ADPform>(true);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("ADP排船合同初始化"));
    type(c->Text1, QStringLiteral("4"));
    ui().expectMsgBox(vbOK, QStringLiteral("排船种类应大于等于5，请核查数据！"));
    click(c->Command2);
    click(c->Command1);
    click(c->Command2);
    EXPECT_EQ(Terminal::term_valueStr1, QStringLiteral("5"));
    EXPECT_EQ(Terminal::term_valueStr2, QStringLiteral("3"));
    auto* a = show_TermDialog<init_ADPform>(false);
    settle();
    shot(a, "adp");
    type(a->Text1, QStringLiteral("430 kg/m3"));
    click(a->Command2);
    EXPECT_EQ(Terminal::term_valueStr1, QStringLiteral("430 kg/m3"));
    EXPECT_EQ(Terminal::term_valueStr2, QStringLiteral("55.46"));
}

TEST_F(TerminalForms, TheTimeWindowDialogKeepsOneBoxSetPerWindowAndCutsTheTablesPages)
{
    Terminal::term_curSlot = 8;
    Terminal::term_Slot(8).grid_pageRows = 50;
    auto* d = show_TermDialog<init_timeWindow>();
    QPointer<init_timeWindow> alive(d);
    settle();
    EXPECT_EQ(d->Text1->text(), QStringLiteral("365"));
    EXPECT_EQ(d->num_Window, 1);
    EXPECT_EQ(d->Combo1->count(), 1);
    // Up to 2 and back to 1: one set; up again: a fresh, empty set for window 2.
    type(d->Text2, QStringLiteral("2"));
    d->count_Change();
    EXPECT_EQ(d->Combo1->count(), 2);
    d->Text4[1]->setText(QStringLiteral("30"));
    type(d->Text2, QStringLiteral("1"));
    d->count_Change();
    EXPECT_EQ(d->Text3.size(), 1u);
    type(d->Text2, QStringLiteral("2"));
    d->count_Change();
    EXPECT_TRUE(d->Text4[1]->text().isEmpty());
    d->count_Change();  // unchanged: nothing happens
    EXPECT_EQ(d->Combo1->count(), 2);
    // The count changes on Enter and when the box loses the focus, as a user leaves it.
    type(d->Text2, QStringLiteral("3"));
    QTest::keyClick(d->Text2, Qt::Key_Return);
    EXPECT_EQ(d->Combo1->count(), 3);
    type(d->Text2, QStringLiteral("2"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(d->Text2, &out);
    EXPECT_EQ(d->Combo1->count(), 2);
    for (const char* bad : {"0.4", "51"}) {
        type(d->Text2, QString::fromLatin1(bad));
        ui().expectMsgBox(vbOK, QStringLiteral("窗口数量值输入有误，应大于0，请核查！"));
        d->count_Change();
        EXPECT_EQ(d->num_Window, 2) << bad;
    }
    type(d->Text2, QStringLiteral("2"));
    const char* texts[2][4] = {{"8", "30", "18", "0"}, {"9", "", "17", "45"}};
    for (int i = 0; i < 2; ++i) {
        d->Text3[size_t(i)]->setText(QString::fromLatin1(texts[i][0]));
        d->Text4[size_t(i)]->setText(QString::fromLatin1(texts[i][1]));
        d->Text5[size_t(i)]->setText(QString::fromLatin1(texts[i][2]));
        d->Text6[size_t(i)]->setText(QString::fromLatin1(texts[i][3]));
    }
    ui().expectMsgBox(vbOK, QStringLiteral("第2时间窗口开始时间 分钟数据有误，应 > 0 请核查!"));
    click(d->Command2);
    ASSERT_TRUE(alive);
    d->Text4[1]->setText(QStringLiteral("15"));
    d->Combo1->setCurrentIndex(1);
    d->Combo1_Click();
    EXPECT_EQ(d->current(), 2);
    shot(d, "time-windows");
    click(d->Command2);
    settle();
    EXPECT_FALSE(alive);
    const kova::Module1::GridSlot& s = Terminal::term_Slot(8);
    EXPECT_EQ(s.grid_rowTotal, 365);
    EXPECT_EQ(Terminal::term_subTotal, 730);
    EXPECT_EQ(Terminal::term_subCount[8], 2);
    EXPECT_EQ(Terminal::term_windowCount[8], 2);
    EXPECT_EQ(Terminal::term_paraText(2, 8), QStringLiteral("30"));
    EXPECT_EQ(Terminal::term_paraText(6, 8), QStringLiteral("15"));
    EXPECT_EQ(Terminal::term_paraText(8, 8), QStringLiteral("45"));
    EXPECT_EQ(s.grid_numPage, 8);
    EXPECT_EQ(s.pageStart(8), 351);
    EXPECT_EQ(s.pageEnd(8), 365);
    EXPECT_EQ(s.pageEnd(1), 50);
    // The process reset empties the texts; they are there again to be written.
    Terminal::reset_TerminalSetup();
    EXPECT_EQ(Terminal::term_paraText(2, 8), QString());
    EXPECT_EQ(Terminal::term_paraText(8, 8), QString());
    Terminal::term_paraText(2, 8) = QStringLiteral("30");
    EXPECT_EQ(Terminal::term_paraText(2, 8), QStringLiteral("30"));
}

TEST_F(TerminalForms, TheJettyDialogStoresItsCountsAndParameters)
{
    Terminal::term_curSlot = 2;
    auto* d = show_TermDialog<init_matou>();
    QPointer<init_matou> alive(d);
    settle();
    shot(d, "jetties");
    d->Text4[4]->clear();
    ui().expectMsgBox(vbOK, QStringLiteral("第5个码头设计数据有误，应 > 0 请核查!"));
    click(d->Command2);
    click(d->Command1);
    type(d->Text2, QStringLiteral("-2"));
    click(d->Command2);
    settle();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Terminal::term_setRows, 1);
    EXPECT_EQ(Terminal::term_subPerUnit, -2);
    EXPECT_EQ(Terminal::term_subTotal, -2);
    EXPECT_EQ(Terminal::term_numPeriod, 5);
    EXPECT_EQ(Terminal::term_Slot(2).grid_extraCol, 5);
    EXPECT_EQ(Terminal::term_Slot(2).grid_rowTotal, 1);
    EXPECT_EQ(Terminal::term_paraText(12, 2), QStringLiteral("900"));
}

TEST_F(TerminalForms, TheStartConfigurationSetsTheRunLengthAndOpensTheWorkbookOnDemand)
{
    auto* d = new init_KOVA;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    QPointer<init_KOVA> alive(d);
    settle();
    ui().expectMsgBox(vbOK, QStringLiteral("仿真时长应大于0，请重新输入！"));
    click(d->Command3);
    EXPECT_TRUE(alive);
    // The switch: opened and on, off (the workbook stays), on again without a second opening.
    click(d->Check1);
    EXPECT_EQ(Terminal::excel_SaveID, 1);
    EXPECT_EQ(Terminal::wb_Opened, 1);
    const xl::WorkbookPtr book = Terminal::xlBook;
    click(d->Check1);
    EXPECT_EQ(Terminal::excel_SaveID, 0);
    EXPECT_EQ(Terminal::xlBook, book);
    click(d->Check1);
    EXPECT_EQ(Terminal::excel_SaveID, 1);
    EXPECT_EQ(Terminal::xlBook, book);
    // The start file: the name must be Ostrel.exe, case and all.
    type(d->Text2, QStringLiteral("/opt/SIM/OSTREL.EXE"));
    ui().expectMsgBox(vbOK, QStringLiteral("请选择正确的执行文件路径！"));
    EXPECT_FALSE(d->save_TPAini());
    EXPECT_FALSE(QFileInfo::exists(folder().path(QStringLiteral("data/TPAini.txt"))));
    type(d->Text2, QStringLiteral("8760"));
    shot(d, "start");
    click(d->Command3);
    settle();
    EXPECT_FALSE(alive);
    EXPECT_EQ(window->Text2->text(), QStringLiteral("8760"));
    EXPECT_EQ(frmMDI::simu_Duration, 8760.0f);
    EXPECT_EQ(window->panels[3]->text(), QStringLiteral("仿真时长：8760"));

    auto* e = new init_KOVA;
    e->setAttribute(Qt::WA_DeleteOnClose);
    type(e->Text2, QStringLiteral("/opt/sim/Ostrel.exe"));
    EXPECT_TRUE(e->save_TPAini());
    textfile::Reader in;
    ASSERT_TRUE(in.open(folder().path(QStringLiteral("data/TPAini.txt"))).ok());
    QString line;
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, QString::fromUtf8(Terminal::kExcelPath));
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, QStringLiteral("/opt/sim/Ostrel.exe"));
    EXPECT_FALSE(in.readLine(line));
}

TEST_F(TerminalForms, TheWelcomePagePlacesItsLowerLinesByItsSize)
{
    initial_Form* page = show_WelcomePage();
    ASSERT_NE(page, nullptr);
    settle();
    // Maximised: the lines follow the window's size.
    EXPECT_EQ(tw::left(page->Label1), vb::roundBankers(tw::twips(page->width()) * 0.5));
    EXPECT_EQ(tw::top(page->Label1), vb::roundBankers(tw::twips(page->height()) * 0.6));
    // The background fills the page, stretched; the logo keeps its design box.
    ASSERT_FALSE(page->Image1->pixmap().isNull());
    EXPECT_TRUE(page->Image1->hasScaledContents());
    EXPECT_EQ(page->Image1->geometry(), page->rect());
    ASSERT_FALSE(page->Image2->pixmap().isNull());
    EXPECT_EQ(tw::left(page->Image2), 2040.0);
    EXPECT_EQ(tw::top(page->Image2), 1320.0);
    EXPECT_EQ(tw::width(page->Image2), 2010.0);
    EXPECT_EQ(tw::height(page->Image2), 1770.0);
    shot(page, "welcome");
    page->place(15600, 8940);
    EXPECT_EQ(tw::left(page->Label1), 7800.0);
    EXPECT_EQ(tw::top(page->Label1), 5364.0);
    EXPECT_EQ(tw::top(page->Label2), 5364.0 + 495);
    EXPECT_EQ(tw::left(page->Label9), 7800.0 + 5775 / 2.0 - 3375 / 2.0);
    EXPECT_EQ(tw::top(page->Label9), 5364.0 + 495 + 375);
    EXPECT_EQ(tw::left(page->Label7), 7800.0 + 5775 / 2.0 - 2775 / 2.0);
    EXPECT_EQ(tw::top(page->Label7), 5364.0 + 495 + 375 + 375);
}

TEST_F(TerminalForms, TheCapacityReportDrawsTheTPAPageFromTheFixture)
{
    readText();  // point count 5, running mode 1 (TPA)
    ASSERT_TRUE(Terminal::init().ok());  // the capacity table of 3 TPA users
    R_rpout2* r = show_CapacityReport();
    ASSERT_NE(r, nullptr);
    settle();
    EXPECT_EQ(Terminal::term_FormUsed[107], 1);
    EXPECT_EQ(Rpout::tpa_Users, 3);
    EXPECT_EQ(Rpout::num_col, 5);
    EXPECT_EQ(Rpout::num_chuguan, 5);
    EXPECT_EQ(r->Label2->text(), QStringLiteral("TPA模式运行产能曲线"));
    EXPECT_FALSE(r->Picture2->isVisible());
    EXPECT_TRUE(r->Picture3->isVisible());
    EXPECT_TRUE(r->Picture4->isVisible());
    EXPECT_EQ(Rpout::rpout_TPA[1][1], 900000.0);
    EXPECT_EQ(Rpout::rpout_TPA[1][5], 1020000.0);
    EXPECT_EQ(Rpout::rpout_Ratio[2][3], 0.4);
    // TPA output: 900000 to 1020000 gives the scale 700000 to 1520000.
    const Rpout::ChartScale s = Rpout::chart_Scale(Rpout::ChartKind::Output, Rpout::rpout_TPA, 1);
    EXPECT_EQ(s.lo, 700000.0);
    EXPECT_EQ(s.hi, 1520000.0);
    // Markers: point 1 at (1720, 4300 - 3300 * 200000 / 820000), point 5 at (3800, ... 320000 ...).
    const canvas::Rgb c1 = canvas::rgb(64, 0, 128);
    EXPECT_EQ(r->chart3.point(1720, std::round(4300 - 3300 * 200000.0 / 820000)), c1);
    EXPECT_EQ(r->chart3.point(3800, std::round(4300 - 3300 * 320000.0 / 820000)), c1);
    // Coefficients on 0 to 1: user 1 at .5 (y 2650), user 2 at point 3 .4 (y 2980), user 3 at 1
    // on the top line (y 1000).
    EXPECT_EQ(r->chart4.point(1720, 2650), c1);
    EXPECT_EQ(r->chart4.point(2760, 2980), canvas::rgb(0, 128, 0));
    EXPECT_EQ(r->chart4.point(1720, 1000), canvas::rgb(255, 128, 64));
    EXPECT_EQ(r->chart4.point(12200, 1500), c1);  // the legend's first marker
    // The coefficient chart stands 500 below the output chart; the surface 2000 beyond it.
    EXPECT_EQ(tw::top(r->Picture4), tw::top(r->Picture3) + 5000 + 500);
    EXPECT_EQ(Rpout::picture1_H, int32_t(tw::top(r->Picture4) + 5000 + 2000));
    EXPECT_EQ(Rpout::picture1_W, int32_t(1920 + 13200 + 2000));
    shot(r, "capacity-tpa");

    // Single-station mode: the first page, drawn again at the next resize.
    Terminal::term_Slot(13).setCell(5, 1, QStringLiteral("0"));
    r->draw_Page();
    EXPECT_EQ(r->Label2->text(), QStringLiteral("单站运行产能曲线"));
    EXPECT_TRUE(r->Picture2->isVisible());
    EXPECT_FALSE(r->Picture3->isVisible());
    EXPECT_EQ(Rpout::rpout_Single[1][4], 1300000.0);
    EXPECT_EQ(r->chart2.point(1720, std::round(4300 - 3300 * 200000.0 / 1000000)), c1);
    shot(r, "capacity-single");

    // A point count beyond the curve tables is reported; the page stays as it was.
    Terminal::term_Slot(12).setCell(1, 9, QStringLiteral("31"));
    ui().expectMsgBox(vbOK, QStringLiteral("接收站年度调运能力评估：点数（模型参数第9行）超出30：31"));
    r->draw_Page();
    Terminal::term_Slot(12).setCell(1, 9, QStringLiteral("五"));
    ui().expectMsgBoxContaining(QStringLiteral("点数（模型参数第9行）有误"), vbOK);
    r->draw_Page();
    // Closing unregisters the report.
    r->parentWidget()->close();
    settle();
    EXPECT_EQ(Terminal::term_FormUsed[107], 0);
    EXPECT_EQ(capacity_Report(), nullptr);
}

TEST_F(TerminalForms, TheDailyViewDrawsTheMonthsEventsAndTankCurve)
{
    kova::Module1::GridSlot& s = Terminal::term_Slot(106);
    s.setCell(1, 8, QStringLiteral("740-800 1400-1500"));  // berth 1
    s.setCell(1, 1, QStringLiteral("700-730"));            // station low level
    s.setCell(1, 3, QStringLiteral("1000-1010"));          // flaring
    for (int h = 721; h <= 1440; ++h)
        s.setCell(2, h, QString::number(100000 + 50000 * std::sin((h - 720) / 60.0)));
    R_runview2* v = show_DailyView();
    ASSERT_NE(v, nullptr);
    settle();
    EXPECT_EQ(Terminal::term_FormUsed[106], 1);
    EXPECT_EQ(Runview::num_chuguan, 32);
    EXPECT_EQ(v->Combo1->count(), 12);
    EXPECT_EQ(v->Combo1->itemText(0), QStringLiteral(" 1月"));
    EXPECT_EQ(v->Label3.size(), 30u);
    EXPECT_EQ(v->Label3[29]->text(), QStringLiteral("30"));
    EXPECT_EQ(v->Label4[9]->text(), QStringLiteral("泊位2占用 "));
    EXPECT_EQ(v->Label4[13]->text(), QStringLiteral("T1储罐低液位报警"));
    EXPECT_EQ(v->Label4[32]->text(), QStringLiteral("T10储罐高液位报警"));
    EXPECT_EQ(tw::top(v->Label4[5]), 3735.0 + 4 * 450);

    // No entry chosen: nothing happens.
    v->Combo1->setCurrentIndex(-1);
    v->Combo1_Click();
    EXPECT_EQ(Runview::cur_select, 0);
    EXPECT_EQ(Runview::Month, 0);
    v->Combo1->setCurrentIndex(1);
    v->Combo1_Click();
    EXPECT_EQ(Runview::Month, 2);
    // Berth 1 in month 2 (hours 720 to 1440): 740-800 from x 3162.5 to 4325, 1400 on cut at 16725.
    const double mid = 3735 + 7 * 450 + 225;
    const int32_t berth = Runview::event_Colour(8);
    EXPECT_EQ(v->surface.point(3700, mid), berth);
    EXPECT_EQ(v->surface.point(5000, mid), canvas::rgb(240, 240, 240));
    EXPECT_EQ(v->surface.point(16500, mid), berth);
    // The low level alarm runs in from the strip's left edge to hour 730.
    EXPECT_EQ(v->surface.point(2800, 3735 + 225), Runview::event_Colour(1));
    EXPECT_EQ(v->surface.point(3100, 3735 + 225), canvas::rgb(240, 240, 240));
    shot(v, "daily");

    // Month 1 greys the rows again: only January's events remain.
    v->Combo1->setCurrentIndex(0);
    v->Combo1_Click();
    EXPECT_EQ(v->surface.point(3700, mid), canvas::rgb(240, 240, 240));

    // Closing stores 32 cells and the counts; the view comes back from the store.
    v->parentWidget()->close();
    settle();
    EXPECT_EQ(Terminal::term_FormUsed[106], 0);
    EXPECT_EQ(s.grid_numRow, 32);
    EXPECT_EQ(s.grid_numCol, 1);
    EXPECT_EQ(s.cell(1, 8), QStringLiteral("740-800 1400-1500"));
    R_runview2* again = show_DailyView();
    ASSERT_NE(again, nullptr);
    settle();
    EXPECT_EQ(Runview::num_chuguan, 32);
    EXPECT_EQ(again->Label4[8]->text(), QStringLiteral("泊位1占用"));
    EXPECT_EQ(again->Combo1->currentIndex(), 0);
}

// The wheel scrolls the report or daily view the mouse crossed last, 10 a notch, down when it
// turns towards the user, within the bar's range. (The turn is sent to the window: a synthetic
// wheel event does not travel up from the canvas as the user's does.)
TEST_F(TerminalForms, TheWheelScrollsTheTerminalViewTheMouseCrossedLast)
{
    auto turn = [](QWidget* w, int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    auto cross = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    readText();
    ASSERT_TRUE(Terminal::init().ok());
    R_rpout2* report = show_CapacityReport();
    R_runview2* daily = show_DailyView();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(daily, nullptr);
    settle();
    report->VScroll1->setValue(0);
    daily->VScroll1->setValue(0);
    cross(daily->Picture1);
    turn(daily, -120);
    turn(daily, -120);
    EXPECT_EQ(daily->VScroll1->value(), 20);
    turn(daily, 120);
    EXPECT_EQ(daily->VScroll1->value(), 10);
    // Over the report now: the wheel turned anywhere moves the report's bar only.
    cross(report->Picture1);
    turn(daily, -120);
    EXPECT_EQ(report->VScroll1->value(), 10);
    EXPECT_EQ(daily->VScroll1->value(), 10);
    report->VScroll1->setValue(report->VScroll1->maximum());
    turn(report, -120);
    EXPECT_EQ(report->VScroll1->value(), report->VScroll1->maximum());
    ui::Module1::cur_Form = nullptr;
}
