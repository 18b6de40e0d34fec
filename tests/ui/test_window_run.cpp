// The program as a user starts it: the entry procedure from a process state without the run's
// event handlers (what a process has before the core's resets), the splash's tick loading the
// main window; then a model file opened with 文件 > 打开 (the dialog answered by the test's
// desktop) and run with the run button, animated and fast. The run goes to its end and its
// statistics rows are those kovarun prints for the same file and run length. The yields of the
// run let the window system deliver what is pending, as the program's own desktop does.
#include "UiTestSupport.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/EventCalendar.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "shell/StatisticsRows.h"
#include "ui/SmallWindows.h"
#include "ui/ReportWindows.h"
#include "grid/GridWindow.h"
#include "grid/ReportGrids.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "support/TestPaths.h"

#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace kova;
using namespace kova::test;

namespace {

// The fields after kind and name of the first line of that kind and name.
QStringList row(const QStringList& lines, const QString& kind, const QString& name)
{
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 2 && fields[0] == kind && fields[1] == name)
            return fields.mid(2);
    }
    return {};
}

// Entries of the tree (at any depth) that read text.
int entriesReading(const QAbstractItemModel& tree, const QString& text, const QModelIndex& parent = QModelIndex())
{
    int n = 0;
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        const QModelIndex i = tree.index(r, 0, parent);
        n += (tree.data(i).toString() == text ? 1 : 0) + entriesReading(tree, text, i);
    }
    return n;
}

class WindowRun : public ProgramTest {
protected:
    // 文件 > 打开, the dialog answered with the file.
    static void openThroughMenu(ui::frmMDI& window, const QString& file)
    {
        test::desktop().expectOpenFile(file);
        QAction* open = nullptr;
        for (QAction* a : window.findChildren<QAction*>())
            if (a->objectName() == QLatin1String("m_12"))
                open = a;
        ASSERT_NE(open, nullptr);
        open->trigger();
        QCoreApplication::processEvents();
    }

    // The model tree's entry named entry ticked, then the report bar's machine report opened.
    static ui::ReportWindow* machineReportFor(ui::frmMDI& window, const QString& entry)
    {
        QAbstractItemModel* tree = window.model_tree->model();
        const QModelIndexList found =
            tree->match(tree->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.size() != 1)
            return nullptr;
        window.model_tree->scrollTo(found.front());
        clickCheckBox(*window.model_tree, found.front());
        QTest::mouseClick(window.Label3[3], Qt::LeftButton);
        QCoreApplication::processEvents();
        return ui::report_Window(ReportKind::Machines);
    }

    // The run length typed into its box, then the button clicked.
    static void runWith(ui::frmMDI& window, ui::CommandButton* button, const QString& until)
    {
        window.Text2->setText(until);
        button->click();
        QCoreApplication::processEvents();
    }

    static QString panel5(const ui::frmMDI& window) { return window.panels[5]->text(); }
};

TEST_F(WindowRun, AnOpenedFileRunsAnimatedAndFastToItsEndAsKovarunRunsIt)
{
    const QStringList expected = kovarunLines(kGolden, QStringLiteral("8760"));
    const QStringList expected100 = kovarunLines(kGolden, QStringLiteral("100"));
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_FALSE(expected100.isEmpty());
    // Worked out from the file: P1 makes one part every 5 from 0.5 until it has made 100; each
    // goes through B1 and M1 and is shipped. By 100 the arrivals 0.5, 5.5, ..., 95.5 made 20.
    EXPECT_EQ(row(expected, "part", "MM_Model_Line_P1"), (QStringList{"100", "0", "0", "100"}));
    EXPECT_EQ(row(expected, "machine", "MM_Model_Line_M1").value(6), "100");
    EXPECT_EQ(expected.last(), "clock\t8760");
    EXPECT_EQ(row(expected100, "part", "MM_Model_Line_P1").value(0), "20");
    EXPECT_EQ(expected100.last(), "clock\t100");

    runProgram([&](ui::frmMDI& window) {
        // The year's animated run has both speed bars moved to their fastest: at the bars' own
        // pace it spent most of a minute asleep. The run to 100 keeps the pace they open with.
        struct Case {
            const char* what;
            ui::CommandButton* ui::frmMDI::*button;
            QString until;
            const QStringList& rows;
            bool fastestBars;
        } cases[] = {{"the run button, animated", &ui::frmMDI::Comd3, QStringLiteral("8760"), expected, true},
                     {"the fast run", &ui::frmMDI::Comd8, QStringLiteral("8760"), expected, false},
                     {"the run button to 100", &ui::frmMDI::Comd3, QStringLiteral("100"), expected100, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            openThroughMenu(window, kGolden);
            EXPECT_TRUE(window.windowTitle().contains(QStringLiteral(" 当前文件") + kGolden))
                << window.windowTitle().toStdString();
            if (c.fastestBars) {
                window.HScroll1->setValue(window.HScroll1->minimum());
                window.HScroll2->setValue(window.HScroll2->minimum());
                EXPECT_EQ(frmMDI::run_View().speedBar, 0);
                EXPECT_EQ(frmMDI::run_View().displaySpeedBar, 0);
            }
            runWith(window, window.*c.button, c.until);
            EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
            EXPECT_EQ(panel5(window), "信息提示：仿真完成！当前时间 cur_Time ==" + c.until);
            EXPECT_EQ(Model_base::statistics_Lines(), c.rows);
        }
    });
}

// A factory, two stations, a plan and a bill of materials (the fixture of the stations' run):
// opened with the Open command and run fast, its line ships T2's plan, 57 P by 8760, as kovarun
// does for the same file (tests/planning/test_station_run.cpp works the figures out).
TEST_F(WindowRun, AProductionLineShipsItsPlanInTheWindowAsKovarunRunsIt)
{
    const QString line = kova::test::dataPath("/planning/line.KVsim");
    const QStringList expected = kovarunLines(line, QStringLiteral("8760"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(row(expected, "machine", "MM_Model_T2_work_M").value(6), "57");
    EXPECT_EQ(row(expected, "part", "MM_Model_T2_GPBorder_Prt"), (QStringList{"57", "0", "0", "57"}));
    // S1's 58 kits, each waiting the kitting interval in its package buffer, then booked by T2's
    // input buffer.
    EXPECT_EQ(row(expected, "buffer", "MM_Model_S1_package_Buf").mid(0, 2), (QStringList{"58", "58"}));
    EXPECT_EQ(row(expected, "buffer", "MM_Model_T2_input_Buf").mid(0, 2), (QStringList{"58", "58"}));
    runProgram([&](ui::frmMDI& window) {
        openThroughMenu(window, line);
        // The stations' order sources are left out of the tree; their machines are in it.
        EXPECT_EQ(entriesReading(*window.model_tree->model(), QStringLiteral("GPBorder_Prt")), 0);
        EXPECT_EQ(entriesReading(*window.model_tree->model(), QStringLiteral("work_M")), 2);
        runWith(window, window.Comd8, QStringLiteral("8760"));
        EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
        EXPECT_EQ(panel5(window), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==8760"));
        EXPECT_EQ(Model_base::statistics_Lines(), expected);
    });
}

// Lines opened with the Open command and run fast to 100; the machine report's cells are the
// shares worked out by hand in tests/engine/run/test_machine_shares.cpp, and kovarun prints the
// same row for the file (tests/data/machines/make_models.py writes both):
// - shares.KVsim: a setup after every 10 operations and a breakdown after every 20 of busy time
//   ("setup and breakdown": wait 8, work 80, setup 3, breakdown 9 of 100, 20 operations);
// - two_sources.KVsim: A every 10 from 0 and B every 10 from 5 pushed straight into a machine
//   that works 2 and takes 3 to change the part type ("alternating parts pushed by their
//   sources": wait 3, work 40, setup 57, 20 operations).
TEST_F(WindowRun, AMachineWithSetupsAndBreakdownsReportsItsSharesAsKovarunDoes)
{
    const struct {
        const char* file;
        QStringList handWorked;
    } cases[] = {{"/machines/shares.KVsim", {"8", "80", "0", "0", "3", "9", "20"}},
                 {"/machines/two_sources.KVsim", {"3", "40", "0", "0", "57", "0", "20"}}};
    for (const auto& c : cases)
        EXPECT_EQ(row(kovarunLines(kova::test::dataPath(c.file), QStringLiteral("100")), "machine", "MM_Model_Line_M1"),
                  c.handWorked)
            << c.file;
    runProgram([&](ui::frmMDI& window) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            openThroughMenu(window, kova::test::dataPath(c.file));
            runWith(window, window.Comd8, QStringLiteral("100"));
            EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
            EXPECT_EQ(panel5(window), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==100"));
            ui::ReportWindow* report = machineReportFor(window, QStringLiteral("Line"));
            ASSERT_NE(report, nullptr);
            EXPECT_TRUE(report->isVisible());
            const std::vector<QString>& names = report_Grids::row_Names(ReportKind::Machines);
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[1], QStringLiteral("Line_M1"));
            const grid::GridWindow& g = report->Picture1->grid();
            QStringList cells;
            for (int col = 1; col <= g.num_col; ++col)
                cells << g.slot().cell(col, 1);
            EXPECT_EQ(cells, c.handWorked);
        }
    });
}

// The line models of the window benchmark, small: make_line_models.py --layout writes 10 lines of
// 11 elements (a source, five buffers, five machines), each with its name label and picture.
// Opened with the Open command, every element shows its picture on the layout, bound as its
// icon; the fast run to 5 and the report bar's machine report for the ticked model give the
// rows kovarun prints for the file, all 50 machines.
class PicturedLineModel : public WindowRun {};

TEST_F(PicturedLineModel, OpensWithItsPicturesAndReportsItsMachinesAsKovarunRunsIt)
{
    QProcess make;
    make.start(QStringLiteral("python3"), {kova::test::dataPath("/../../benchmarks/make_line_models.py"),
                                          QStringLiteral("--layout"), path("models"), QStringLiteral("110")});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const QString file = path("models/layout_110.KVsim");
    std::map<QString, QStringList> printed;
    for (const QString& line : kovarunLines(file, QStringLiteral("5")))
        if (const QStringList f = line.split(QLatin1Char('\t')); f.size() > 2 && f[0] == QLatin1String("machine"))
            printed[f[1]] = f.mid(2);
    printed.erase(QStringLiteral("机器名称"));
    ASSERT_EQ(printed.size(), 50u);

    runProgram([&](ui::frmMDI& window) {
        openThroughMenu(window, file);
        // Every element's picture: an icon item of its node, shown, with its picture found.
        int pictured = 0;
        for (int32_t i = 1; i <= Model_base::n_Node; ++i) {
            const model& n = *Model_base::all_Node[i];
            if (!n.fullName().startsWith(QLatin1String("MM_Model_L")) || n.ele_ID < 1)
                continue;
            const int icon = n.type_ID == NodeKind::Machine  ? Model_base::machine_At(n.ele_ID)->icon_ID
                             : n.type_ID == NodeKind::Buffer ? Model_base::buffer_At(n.ele_ID)->icon_ID
                             : n.type_ID == NodeKind::Part   ? Model_base::part_At(n.ele_ID)->icon_ID
                                                             : -1;
            if (icon < 0)
                continue;
            const drawings* d = Model_drawings::item(icon);
            ASSERT_NE(d, nullptr) << n.fullName().toStdString();
            EXPECT_EQ(d->typeID, DrawKind::Icon) << n.fullName().toStdString();
            EXPECT_EQ(d->model_Name, n.fullName());
            EXPECT_FALSE(d->str.isEmpty()) << n.fullName().toStdString();
            EXPECT_EQ(Model_drawings::draw_Visible[size_t(icon)], 1);
            ++pictured;
        }
        EXPECT_EQ(pictured, 110);

        runWith(window, window.Comd8, QStringLiteral("5"));
        EXPECT_EQ(panel5(window), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==5"));
        ui::ReportWindow* report = machineReportFor(window, QStringLiteral("Model"));
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->isVisible());
        const grid::GridWindow& g = report->Picture1->grid();
        const std::vector<QString>& names = report_Grids::row_Names(ReportKind::Machines);
        ASSERT_EQ(names.size(), 51u);
        std::map<QString, QStringList> shown;
        for (size_t r = 1; r < names.size(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g.num_col; ++c)
                cells << g.slot().cell(c, int(r));
            shown[QStringLiteral("MM_Model_") + names[r]] = cells;
        }
        EXPECT_EQ(shown, printed);
    });
}

}  // namespace

namespace {

bool hasChinese(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

TEST_F(WindowRun, TheStandardDialogsSpeakTheProgramsLanguage)
{
    // Texts of the file, colour and font dialogs and of their buttons, as Qt looks them up.
    const std::pair<const char*, const char*> texts[] = {
        {"QFileDialog", "Look in:"},      {"QFileDialog", "File &name:"}, {"QColorDialog", "&Basic colors"},
        {"QFontDialog", "&Font"},         {"QPlatformTheme", "Cancel"},   {"QPlatformTheme", "Open"},
    };
    runProgram([&](ui::frmMDI&) {
        for (const auto& [context, text] : texts) {
            const QString shown = QCoreApplication::translate(context, text);
            EXPECT_TRUE(hasChinese(shown)) << context << " " << text << ": " << shown.toStdString();
        }
    });
    // The program's end takes them away with it.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

}  // namespace

// A model whose rules leave an object behind with a Class_Terminate that shows a box, writes
// Func_monitor, sets MODEL.sub_ID or loops: opened with 打开 and run with the run button, its rows
// are kovarun's; the object terminates when the model goes, at 打开 and 新建, or when the program
// ends, while the window and its desktop are there (the box is answered, a loop asks its Timeout's
// question), and the program ends as usual.
TEST_F(WindowRun, WhatARunLeavesToTerminateRunsWhenTheModelOrTheProgramGoes)
{
    enum class Then { Open, New, Close };
    const struct {
        const char* file;
        Then then;
        const char* box;  // the terminate's box, nullptr: none
    } cases[] = {
        {"crash-exit-terminate-msgbox.KVsim", Then::Open, "t"},
        {"crash-exit-terminate-msgbox.KVsim", Then::New, "t"},
        {"crash-exit-terminate-msgbox.KVsim", Then::Close, "t"},
        {"crash-exit-terminate-monitor.KVsim", Then::Close, nullptr},
        {"crash-exit-terminate-model.KVsim", Then::Close, nullptr},
        {"crash-exit-terminate-loop.KVsim", Then::Close,
         "脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"},
    };
    // The files change a rule of the golden model only: its rows, as kovarun prints them.
    const QStringList expected = kovarunLines(kGolden, QStringLiteral("50"));
    ASSERT_FALSE(expected.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = kova::test::dataPath("/run/") + QString::fromLatin1(c.file);
        const bool boxes = QByteArray(c.file).contains("msgbox");
        const bool loops = QByteArray(c.file).contains("loop");
        if (!loops) {
            EXPECT_EQ(kovarunLines(file, QStringLiteral("50")), expected);
        }
        int shownAtTheEnd = -1;
        runProgram([&](ui::frmMDI& window) {
            Model_base::set_ScriptTimeout(100);
            openThroughMenu(window, file);
            if (boxes)
                test::desktop().expectRepeatedMsgBox(vbOK, QStringLiteral("t"));
            runWith(window, window.Comd3, QStringLiteral("50"));
            EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
            EXPECT_EQ(Model_base::statistics_Lines(), expected);
            EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
            shownAtTheEnd = test::desktop().messageCount();
            // 打开 asks for its file before the model goes.
            if (c.then == Then::Open)
                test::desktop().expectOpenFile(kGolden);
            if (c.box)
                test::desktop().expectMsgBox(loops ? vbYes : vbOK, QString::fromUtf8(c.box));
            for (QAction* a : window.findChildren<QAction*>()) {
                const bool item = (c.then == Then::Open && a->objectName() == QLatin1String("m_12"))
                                  || (c.then == Then::New && a->objectName() == QLatin1String("m_11"));
                if (item)
                    a->trigger();
            }
            QCoreApplication::processEvents();
            if (c.then != Then::Close) {
                EXPECT_EQ(test::desktop().messageCount(), shownAtTheEnd + 1) << "at the model's change";
                EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
            }
        });
        EXPECT_EQ(test::desktop().messageCount(), shownAtTheEnd + (c.box ? 1 : 0));
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
        test::desktop().clearRecords();
    }
}
