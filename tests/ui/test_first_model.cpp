// A user's first model, from an empty model to a saved result, in the program as its main()
// starts it and driven by mouse clicks, key presses and typed text only: four elements placed
// from the palette, their values typed into their dialogs and their push rules into the rule
// editor, an animated run watched and stopped on the way, a fast run, the machine and buffer
// reports read from their cells, then Save, New, Open and the same figures again; the figures
// are those kovarun prints for the saved file.
#include "UiTestSupport.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunControl.h"
#include "grid/ReportGrids.h"
#include "support/TestPaths.h"
#include "ui/ReportWindows.h"
#include "ui/Twips.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_prt.h"
#include "ui/editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

using namespace kova;
using namespace kova::test;

namespace first_model {

// Lets the window system deliver what is pending.
void pump()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void clickOn(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
    pump();
}

// The text of a box replaced as the user does it: a click into it, all selected, typed over.
void typeInto(QLineEdit* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    pump();
}

// A row of a list box picked with the mouse: the list opened, the row clicked.
void pickRow(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    // On its arrow: the rest of an editable box is its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* list = box->view();
    for (int i = 0; i < 200 && !list->isVisible(); ++i)
        QTest::qWait(5);
    ASSERT_TRUE(list->isVisible()) << text.toStdString();
    const QModelIndex index = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(index);
    // A release sooner than a double click's interval after the list opened is taken for the
    // end of the click that opened it; on a loaded machine the list may still take a click for
    // that, and stays open: the user clicks the row again.
    for (int attempt = 0; attempt < 3 && list->isVisible(); ++attempt) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        for (int i = 0; i < 200 && list->isVisible(); ++i)
            QTest::qWait(5);
    }
    pump();
    EXPECT_EQ(box->currentText(), text);
}

// The visible element dialog of a kind (an element dialog is a child window of the work area).
template <class D>
D* openDialog()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<D*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The rule a button opens, typed into the rule editor and confirmed.
void writeRule(QWidget* ruleButton, const QString& text, const char* screenshot = nullptr)
{
    clickOn(ruleButton);
    ui::editor* e = ui::current_Editor();
    ASSERT_NE(e, nullptr);
    QTest::mouseClick(e->text1->viewport(), Qt::LeftButton);
    QTest::keyClicks(e->text1, text);
    pump();
    if (screenshot)
        keepScreenshot(e->window()->window(), screenshot);
    clickOn(e->Com2);
    EXPECT_EQ(ui::current_Editor(), nullptr);
}

// The layout's canvas: points in canvas units, 15 to the pixel at the zoom it opens with.
struct Canvas {
    ui::CanvasView& view;
    void send(QEvent::Type type, double x, double y, Qt::MouseButton b, Qt::MouseButtons held) const
    {
        const QPointF p(x / 15.0, y / 15.0);
        QMouseEvent e(type, p, view.mapToGlobal(p), b, held, {});
        QApplication::sendEvent(&view, &e);
    }
    void click(double x, double y) const
    {
        send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
        pump();
    }
    void doubleClick(double x, double y) const
    {
        click(x, y);
        send(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
        pump();
    }
};

// A click on a palette entry.
void palette(ui::frmMDI& window, const char* caption)
{
    QListWidget* list = window.ListView1;
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption;
    list->scrollToItem(found.front());
    pump();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    pump();
}

// The model tree's entry whose text starts with text, scrolled into view.
QModelIndex entry(ui::frmMDI& window, const QString& text)
{
    QTreeView* view = window.model_tree;
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    if (found.size() != 1)
        return {};
    view->scrollTo(found.front());
    pump();
    return found.front();
}

// A click on an entry's text: it becomes the selected one.
void selectEntry(ui::frmMDI& window, const QString& text)
{
    const QModelIndex index = entry(window, text);
    ASSERT_TRUE(index.isValid());
    QTest::mouseClick(window.model_tree->viewport(), Qt::LeftButton, {}, window.model_tree->visualRect(index).center());
    pump();
}

// A double click on an entry's text.
void treeDoubleClick(ui::frmMDI& window, const QString& text)
{
    const QModelIndex index = entry(window, text);
    ASSERT_TRUE(index.isValid());
    QTreeView* view = window.model_tree;
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    pump();
}

// An entry of the model tree ticked with a click on its box, for the statistics commands.
void tick(ui::frmMDI& window, const QString& text)
{
    QTreeView* view = window.model_tree;
    const QModelIndex index = entry(window, text);
    ASSERT_TRUE(index.isValid());
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        return;
    clickCheckBox(*view, index);
    pump();
    EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Checked) << text.toStdString();
}

QStringList cells(const grid::GridWindow& g, int row)
{
    QStringList out;
    for (int c = 1; c <= g.num_col; ++c)
        out << g.Text1[size_t(g.cellIndex(row, c))];
    return out;
}

// What kovarun prints for a file run to a length: "kind name" to its figures.
std::map<QString, QStringList> kovarun(const QString& file, const QString& until)
{
    std::map<QString, QStringList> rows;
    for (const QString& line : kovarunLines(file, until)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        rows[fields.mid(0, 2).join(QLatin1Char(' '))] = fields.mid(2);
    }
    return rows;
}

// The buffer report's header row as the user sees it: the row-number head (977 wide) and seven
// columns of 1480, 977 + 7 x 1480 = 11337 twips, centred on the shown window, so it starts at
// half the window's inner width less 5668.5. Where the window is as wide as the row, its first
// column lies on screen; the xcb display is that wide.
void expectBufferHeaderCentred(ui::ReportWindow& report)
{
    constexpr double kRow = 977.0 + 7 * 1480.0;
    const grid::GridWindow& g = report.Picture1->grid();
    const QRectF head = g.form().picture2;
    const double inner = ui::tw::twips(report.width());
    EXPECT_EQ(g.num_col, 7);
    EXPECT_DOUBLE_EQ(head.left(), inner * 0.5 - kRow * 0.5);
    EXPECT_DOUBLE_EQ(g.headRect(0).left(), head.left() + 977.0);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ASSERT_GE(inner, kRow);
    }
    if (inner < kRow)
        return;
    const QPoint shown = report.Picture1->mapTo(&report, QPoint(ui::tw::px(head.left()), 0));
    EXPECT_GE(shown.x(), 0);
    EXPECT_LE(report.Picture1->mapTo(&report, QPoint(ui::tw::px(g.headRect(6).right()), 0)).x(), report.width());
}

// The machine and buffer reports, each from the 统计信息 menu and from its label on the report
// bar, read from their cells.
void readReports(ui::frmMDI& window, const QStringList& machine, const QStringList& buffer, const char* machineShot,
                 const char* bufferShot = nullptr)
{
    for (bool fromBar : {false, true}) {
        SCOPED_TRACE(fromBar ? "report bar" : "statistics menu");
        if (fromBar)
            clickOn(window.Label3[3]);
        else
            chooseMenuItem(window, "m_74");
        ui::ReportWindow* m = ui::report_Window(ReportKind::Machines);
        ASSERT_NE(m, nullptr);
        grid::GridWindow& g = m->Picture1->grid();
        ASSERT_EQ(g.num_guan, 1);
        EXPECT_EQ(g.rowHeadText(1), QStringLiteral("Machine1"));
        EXPECT_EQ(cells(g, 1), machine);
        if (fromBar)
            keepScreenshot(&window, machineShot);

        // The bar's label reports the ticked buffers, the menu's item the selected one.
        const auto bufferReport = [] { return ui::report_Window(ReportKind::Variables); };
        if (fromBar) {
            clickOn(window.Label3[2]);
            ASSERT_NE(bufferReport(), nullptr);
            grid::GridWindow& bg = bufferReport()->Picture1->grid();
            ASSERT_EQ(bg.num_guan, 2);
            for (int r : {1, 2})
                EXPECT_EQ(cells(bg, r), QStringList{QStringLiteral("Buffer%1").arg(r)} + buffer) << r;
            expectBufferHeaderCentred(*bufferReport());
            continue;
        }
        for (const QString& name : {QStringLiteral("Buffer1"), QStringLiteral("Buffer2")}) {
            selectEntry(window, name);
            chooseMenuItem(window, "m_73");
            ASSERT_NE(bufferReport(), nullptr);
            grid::GridWindow& bg = bufferReport()->Picture1->grid();
            ASSERT_EQ(bg.num_guan, 1);
            EXPECT_EQ(cells(bg, 1), QStringList{name} + buffer);
            expectBufferHeaderCentred(*bufferReport());
            if (bufferShot && name == QLatin1String("Buffer1"))
                keepScreenshot(&window, bufferShot);
        }
    }
}

class FirstModel : public ProgramTest {};

// Where the four icons go on the layout (their top left corners), left to right.
constexpr double kIconY = 3000;
constexpr double kIconX[] = {1500, 3000, 4500, 6000};
constexpr double kIconHalf = 360;  // the pictures are 720 square

TEST_F(FirstModel, AnEmptyModelToASavedResultByMouseAndKeyboard)
{
    // The line: the source makes a part every 5 from 0.5; Buffer1 (capacity 10, Max mode,
    // threshold 0) passes each on at once to Machine1 (4 a part), which pushes to Buffer2
    // (the same settings), which ships it.
    // To 1000: arrivals at 0.5 + 5k <= 1000, k = 0..199, make 200 parts; the last starts at
    // 995.5 and is done at 999.5, so all 200 are shipped. Each part is alone in each buffer
    // (the machine is free again 1 before the next arrival): most 1, none waiting at the end.
    // Machine1 works 200 x 4 = 800 of 1000: 80 % working, 20 % waiting for parts, never
    // blocked (Buffer2 passes each part on as it comes).
    const QStringList machine1000{"20", "80", "0", "0", "0", "0", "200"};
    const QStringList buffer1000{"200", "200", "1", "0", "0", "0"};
    const QString saved = path("first.KVsim");

    runProgram([&](ui::frmMDI& window) {
        Canvas layout{*window.layout()->Picture1};
        // New model.
        clickOn(window.Comd1);

        // Place the four elements.
        const char* kinds[] = {"零件", "库存", "机器", "库存"};
        for (int i = 0; i < 4; ++i) {
            palette(window, kinds[i]);
            layout.click(kIconX[i], kIconY);
        }
        for (const char* n : {"MM_Model_Part1", "MM_Model_Buffer1", "MM_Model_Machine1", "MM_Model_Buffer2"})
            ASSERT_TRUE(Model_base::node_ByFullName(QLatin1String(n))) << n;
        keepScreenshot(&window, "1-placed.png");

        // The part source, from a double click on its icon.
        layout.doubleClick(kIconX[0] + kIconHalf, kIconY + kIconHalf);
        ui::init_prt* source = openDialog<ui::init_prt>();
        ASSERT_NE(source, nullptr);
        pickRow(source->Combo1, QStringLiteral("Active"));
        typeInto(source->Text2, QStringLiteral("0.5"));
        typeInto(source->Text3, QStringLiteral("5"));
        writeRule(source->Command5, QStringLiteral("push_to = array(\"MM_Model_Buffer1\")"), "2-rule-editor.png");
        keepScreenshot(&window, "3-source-dialog.png");
        clickOn(source->Command1);

        // The two buffers, from double clicks on their icons.
        for (int i : {1, 3}) {
            layout.doubleClick(kIconX[i] + kIconHalf, kIconY + kIconHalf);
            ui::init_buf* b = openDialog<ui::init_buf>();
            ASSERT_NE(b, nullptr);
            typeInto(b->Text2, QStringLiteral("10"));
            pickRow(b->Combo1, QStringLiteral("Max"));
            typeInto(b->Text1, QStringLiteral("0"));
            writeRule(b->Command5, i == 1 ? QStringLiteral("push_to = array(\"MM_Model_Machine1\")")
                                          : QStringLiteral("push_to = array(\"ship\")"));
            clickOn(b->Command3);
        }

        // The machine, from its entry in the model tree.
        treeDoubleClick(window, QStringLiteral("Machine1"));
        ui::init_machine* m = openDialog<ui::init_machine>();
        ASSERT_NE(m, nullptr);
        typeInto(m->Text1, QStringLiteral("4"));
        writeRule(m->Command8, QStringLiteral("push_to = array(\"MM_Model_Buffer2\")"));
        keepScreenshot(&window, "4-machine-dialog.png");
        clickOn(m->Command1);

        // Run to 100 with animation, watching the clock in the status bar: the user clicks
        // stop once it shows 50 or more, then runs on to the end.
        typeInto(window.Text2, QStringLiteral("100"));
        std::vector<double> seen;
        bool stopped = false;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QString shown = window.panels[3]->text();
            const qsizetype colon = shown.indexOf(QStringLiteral("："));
            if (colon < 0)
                return;
            const double clock = shown.mid(colon + 1).toDouble();
            if (seen.empty() || seen.back() != clock)
                seen.push_back(clock);
            if (!stopped && clock >= 50) {
                stopped = true;
                QTest::mouseClick(window.Comd4, Qt::LeftButton);
            }
        });
        watch.start();
        clickOn(window.Comd3);
        watch.stop();
        ASSERT_TRUE(stopped);
        EXPECT_NE(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
        EXPECT_GE(Model_base::simu_Clock, 50.0f);
        EXPECT_LT(Model_base::simu_Clock, 100.0f);
        // The clock moved on as the user watched.
        EXPECT_GE(seen.size(), 3u);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // The clock shows where the run stopped, as the information line does.
        const QString stoppedAt = window.panels[5]->text().section(QStringLiteral("=="), 1).trimmed();
        EXPECT_EQ(stoppedAt.toDouble(), double(Model_base::simu_Clock));
        EXPECT_EQ(window.panels[3]->text(), QStringLiteral("仿真钟：") + stoppedAt);
        keepScreenshot(&window, "5-stopped-at-50.png");
        clickOn(window.Comd3);
        EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
        EXPECT_EQ(window.panels[5]->text(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==100"));
        EXPECT_EQ(window.panels[3]->text(), QStringLiteral("仿真钟：100"));

        // Reset, then a fast run to 1000.
        clickOn(window.Comd5);
        EXPECT_EQ(Model_base::simu_Clock, 0.0f);
        typeInto(window.Text2, QStringLiteral("1000"));
        clickOn(window.Comd8);
        EXPECT_EQ(window.panels[5]->text(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==1000"));
        EXPECT_EQ(window.panels[3]->text(), QStringLiteral("仿真钟：1000"));

        // The reports, for the elements ticked in the model tree: the machine's from the
        // 统计信息 menu and from the report bar, the buffers' from both too.
        for (const char* name : {"Buffer1", "Machine1", "Buffer2"})
            tick(window, QLatin1String(name));
        readReports(window, machine1000, buffer1000, "6-machine-report.png");

        // Save.
        test::desktop().expectSaveFile(saved);
        test::desktop().expectMsgBox(vbOK, QStringLiteral("模型保存完成！"));
        clickOn(window.Comd6);

        // New, then the saved file opened and run again to 1000: the same figures.
        clickOn(window.Comd1);
        EXPECT_FALSE(Model_base::node_ByFullName(QStringLiteral("MM_Model_Machine1")));
        test::desktop().expectOpenFile(saved);
        clickOn(window.Comd2);
        EXPECT_TRUE(window.windowTitle().contains(saved)) << window.windowTitle().toStdString();
        typeInto(window.Text2, QStringLiteral("1000"));
        clickOn(window.Comd8);
        EXPECT_EQ(window.panels[5]->text(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==1000"));
        for (const char* name : {"Buffer1", "Machine1", "Buffer2"})
            tick(window, QLatin1String(name));
        readReports(window, machine1000, buffer1000, "7-opened-and-run-again.png", "8-buffer-report.png");
    });

    const auto printed = kovarun(saved, QStringLiteral("1000"));
    EXPECT_EQ(printed.at(QStringLiteral("machine MM_Model_Machine1")), machine1000);
    EXPECT_EQ(printed.at(QStringLiteral("buffer MM_Model_Buffer1")), buffer1000);
    EXPECT_EQ(printed.at(QStringLiteral("buffer MM_Model_Buffer2")), buffer1000);
}

}  // namespace first_model
