// What the window tells the user: the status line of a run that stopped short of its length, a
// script stopped by the Timeout, a file that is not a model file, the palette's parent after 打开,
// and Qt's own file dialog in the program's Chinese (its texts, types, sizes and dates).
#include "LayoutEditSupport.h"

#include "engine/run/RunControl.h"
#include "engine/script/ScriptHost.h"
#include "persistence/ModelCommands.h"
#include "ui/QtChinese.h"
#include "ui/QtDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeView>

using namespace kova;
using namespace kova::test;

namespace {

class WindowMessages : public LayoutUi {
protected:
    // 文件 > 打开, the dialog answered with the file.
    void open(const QString& file)
    {
        test::desktop().expectOpenFile(file);
        action("m_12")->trigger();
        settle();
    }
    QString panel5() const { return window->panels[5]->text(); }
};

// The status line after the run button's run: complete at its length; stopped by the stop
// button, and by a rule the Timeout stopped, with the rule's message told as a Timeout.
TEST_F(WindowMessages, TheStatusLineSaysWhetherTheRunStoppedOrCompleted)
{
    open(kGolden);
    window->Text2->setText(QStringLiteral("50"));
    window->Comd3->click();
    EXPECT_EQ(panel5(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==50"));

    window->Comd5->click();  // 重置模型
    int yields = 0;
    test::desktop().setDoEventsHook([&] {
        QCoreApplication::processEvents();
        if (++yields == 20)
            window->Comd4->click();  // 停止运行
    });
    window->Comd3->click();
    test::desktop().setDoEventsHook(nullptr);
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Stopped);
    ASSERT_LT(Model_base::simu_Clock, 50.0f);
    EXPECT_EQ(panel5(), QStringLiteral("信息提示：仿真停止！当前时间 cur_Time ==") + frmMDI::clock_Text(Model_base::simu_Clock));
    kova::test::keepScreenshot(window.get(), "status-stopped.png");
    // Run on from there: while it goes on the line no longer says it stopped; it completes.
    const QString resumedAt = frmMDI::clock_Text(Model_base::simu_Clock);
    QString during;
    test::desktop().setDoEventsHook([&] {
        QCoreApplication::processEvents();
        if (during.isEmpty())
            during = panel5();
    });
    window->Comd3->click();
    test::desktop().setDoEventsHook(nullptr);
    EXPECT_EQ(during, QStringLiteral("信息提示：当前时间 cur_Time ==") + resumedAt);
    EXPECT_EQ(panel5(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==50"));
    // A fast run refused at the run length leaves no progress bar behind.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真钟时间已到达规定的仿真时长，请检查或重新设定仿真时长！"));
    window->Comd8->click();
    settle();
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Refused);
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_EQ(panel5(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==50"));

    // A push rule that never ends: past the Timeout the user stops it.
    Model_base::set_ScriptTimeout(100);
    open(dataPath("/run/hang-machine-rule-endless-loop.KVsim"));
    test::desktop().clearRecords();
    test::desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Line_M1 push_to 规则运行超时，请核查: 错误行号： "), vbOK);
    window->Comd3->click();
    Model_base::set_ScriptTimeout(vbs::ScriptControl::kDefaultTimeout);
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::HandlerStop);
    const QString told = test::desktop().lastMessage()->prompt;
    EXPECT_TRUE(told.endsWith(QStringLiteral("  错误描述 脚本运行超过了规定的时间（Timeout），已停止"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("错误编号"))) << told.toStdString();
    EXPECT_TRUE(panel5().startsWith(QStringLiteral("信息提示：仿真停止！当前时间 cur_Time =="))) << panel5().toStdString();
}

// A run length typed as no length is told as typed, by the run button and the fast run alike
// (the fast run's progress bar goes again), and nothing runs; a sound length then runs.
TEST_F(WindowMessages, ARunLengthThatIsNoLengthIsToldAsTyped)
{
    open(kGolden);
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "仿真时长为abc（没有数值），仿真时长须为大于0的数，请核查！"},
        {"-100", "仿真时长为-100，仿真时长须为大于0的数，请核查！"},
    };
    for (const auto& [typed, message] : cases) {
        for (ui::CommandButton* button : {window->Comd3, window->Comd8}) {
            SCOPED_TRACE(typed);
            window->Text2->setText(QString::fromUtf8(typed));
            test::desktop().expectMsgBox(vbOK, QString::fromUtf8(message));
            button->click();
            settle();
            EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Refused);
            EXPECT_FALSE(window->ProgressBar1->isVisible());
            EXPECT_EQ(Model_base::simu_Clock, 0.0f);
        }
    }
    window->Text2->setText(QStringLiteral("50"));
    window->Comd3->click();
    EXPECT_EQ(panel5(), QStringLiteral("信息提示：仿真完成！当前时间 cur_Time ==50"));
}

// The model files that once ran for ever, opened with 打开 and run with the run button: a clock
// that cannot move on stops the run with the element and its reason; a Class_Terminate that
// ignores the stop is stopped with its rule, told as a Timeout. Each run ends, stopped.
TEST_F(WindowMessages, ARunThatCouldNeverEndStopsWithItsReason)
{
    const struct {
        const char* file;
        const char* message;
        bool askedToStop;  // the Timeout's question comes first
    } cases[] = {
        {"hang-interval-1e-30.KVsim",
         "元素：MM_Model_Line_P1 的零件到达间隔为1E-30，同一时刻已连续到达32767次，仿真时间无法推进，请核查！", false},
        {"hang-interval-0.0004-at-8192.KVsim",
         "元素：MM_Model_Line_P1 的零件到达间隔为0.0004，同一时刻已连续到达32767次，仿真时间无法推进，请核查！", false},
        {"hang-zero-cycle-loop.KVsim",
         "元素：MM_Model_Line_M1 的事件在同一时刻（仿真钟 0.5）已连续发生262144次，仿真时间无法推进，请核查！", false},
        {"stop-ignored-class-terminate.KVsim",
         "元素：MM_Model_Line_M1 action_on_input 规则运行超时，请核查: 错误行号： 3  错误描述 "
         "脚本运行超过了规定的时间（Timeout），已停止",
         true},
    };
    Model_base::set_ScriptTimeout(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(dataPath("/run/") + QString::fromLatin1(c.file));
        ASSERT_EQ(frmMDI::open_fileStr, dataPath("/run/") + QString::fromLatin1(c.file));
        test::desktop().clearRecords();
        if (c.askedToStop)
            test::desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        window->Comd3->click();
        EXPECT_EQ(test::desktop().messageCount(), c.askedToStop ? 2 : 1);
        EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::HandlerStop);
        EXPECT_TRUE(panel5().startsWith(QStringLiteral("信息提示：仿真停止！当前时间 cur_Time =="))) << panel5().toStdString();
    }
    Model_base::set_ScriptTimeout(vbs::ScriptControl::kDefaultTimeout);
}

// A loop of boxes in the initialize action, answered by the user: once they have come for the
// Timeout's period, the next answer is followed by the Timeout's question, and Yes stops the
// action with the Timeout's message; the run does not start.
TEST_F(WindowMessages, ALoopOfBoxesLetsTheUserStopIt)
{
    Model_base::set_ScriptTimeout(100);
    for (const bool input : {false, true}) {
        const QString file = dataPath(input ? "/run/hang-inputbox-loop.KVsim" : "/run/hang-msgbox-loop.KVsim");
        SCOPED_TRACE(file.toStdString());
        open(file);
        test::desktop().clearRecords();
        if (input)
            test::desktop().expectRepeatedInputBox(QStringLiteral("x"), QStringLiteral("i"));
        else
            test::desktop().expectRepeatedMsgBox(vbOK, QStringLiteral("m"));
        test::desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
        test::desktop().expectMsgBox(vbOK, QStringLiteral("initialize action 运行超时，请核查: 错误行号： 2  错误描述 "
                                                          "脚本运行超过了规定的时间（Timeout），已停止"));
        window->Comd3->click();
        EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::PrepareFailed);
        EXPECT_GE(test::desktop().dialogs().size(), 4u);
        EXPECT_TRUE(panel5().startsWith(QStringLiteral("信息提示：仿真停止！"))) << panel5().toStdString();
    }
    Model_base::set_ScriptTimeout(vbs::ScriptControl::kDefaultTimeout);
}

// 打开 on files that are no model files says so; a model file damaged further down keeps the
// version message with its line. Either way the empty model stays, with no current file.
TEST_F(WindowMessages, AFileThatIsNoModelFileIsToldSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notAModel =
        QStringLiteral("打开文件失败，所选文件不是模型文件（模型文件以模型节点的全名开头，如 MM_Model），请核查！");
    QStringList golden;
    ASSERT_TRUE(textfile::readLines(kGolden, golden).ok());
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;  // the whole message, or its start for the version message
        bool whole;
    } cases[] = {
        {"notes.KVsim", "Shopping list\r\nmilk\r\n3\r\n", notAModel, true},
        {"empty.KVsim", "", notAModel, true},
        {"picture.KVsim", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), notAModel, true},
        {"cut.KVsim", textfile::encode(golden.mid(0, 30).join(QStringLiteral("\r\n"))) + "\r\n",
         QStringLiteral("打开文件失败，文件版本不匹配，请查阅！（第 "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        test::desktop().clearRecords();
        test::desktop().expectOpenFile(file);
        if (c.whole)
            test::desktop().expectMsgBox(vbOK, c.message);
        else
            test::desktop().expectMsgBoxContaining(c.message, vbOK);
        action("m_12")->trigger();
        settle();
        EXPECT_EQ(test::desktop().messageCount(), 1);
        EXPECT_TRUE(frmMDI::open_fileStr.isEmpty());
        EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("当前文件")));
        EXPECT_EQ(Model_base::model_MainNode->fullName(), QStringLiteral("MM_Model"));
        EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_Model_Line")), nullptr);
    }
}

// After 打开 the palette places its elements under "Model", as after 新建, with nothing chosen
// through 设置父节点 first.
TEST_F(WindowMessages, AfterOpenThePalettePlacesUnderModel)
{
    open(kGolden);
    ASSERT_EQ(frmMDI::open_fileStr, kGolden);
    palette("机器");
    click(3000, 3000);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->parent, Model_base::model_MainNode.get());
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// The open command's dialog as the program shows it (its own desktop, Qt's translations and the
// program's locale): the type, size and date columns and the headers speak Chinese.
TEST_F(WindowMessages, TheFileDialogSpeaksChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("模型")));
    const QString file = dir.filePath(QStringLiteral("line.KVsim"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MM_Model\r\n");
    f.close();
    const QDateTime modified = QFileInfo(file).lastModified();
    QFile big(dir.filePath(QStringLiteral("big.KVsim")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(3 * 1024 + 512, 'x'));
    big.close();

    const ui::QtChinese chinese;
    ASSERT_TRUE(chinese.loaded());
    ui::QtDesktop qt;
    const ScopedDesktop useQt(qt);
    std::map<QString, QStringList> rows;  // name -> size, type, date
    QStringList headers;
    bool seen = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    int waited = 0;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!view)
            return;
        dialog->setDirectory(dir.path());
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        // The folder is read in the background: wait for every entry (a second at most).
        if (model->rowCount(root) < 3 && ++waited < 100)
            return;
        poll->stop();
        poll->deleteLater();
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex i = model->index(r, 0, root);
            rows[i.data().toString()] = {i.siblingAtColumn(1).data().toString(), i.siblingAtColumn(2).data().toString(),
                                         i.siblingAtColumn(3).data().toString()};
        }
        for (int c = 0; c < 4; ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        seen = true;
        dialog->resize(900, 500);
        QApplication::processEvents();
        kova::test::keepScreenshot(dialog, "file-dialog.png");
        dialog->reject();
    });
    poll->start();
    window->Comd2->click();  // 打开模型
    ASSERT_TRUE(seen);
    EXPECT_EQ(frmMDI::open_fileStr, QString());  // cancelled: nothing opened
    EXPECT_EQ(headers.value(2), QStringLiteral("类型"));
    EXPECT_EQ(headers.value(3), QStringLiteral("修改日期"));
    ASSERT_EQ(rows.count(QStringLiteral("模型")), 1u);
    ASSERT_EQ(rows.count(QStringLiteral("line.KVsim")), 1u);
    const QStringList& folder = rows[QStringLiteral("模型")];
    const QStringList& model = rows[QStringLiteral("line.KVsim")];
    EXPECT_EQ(folder.value(0), QString());
    EXPECT_EQ(folder.value(1), QStringLiteral("文件夹"));
    EXPECT_EQ(model.value(0), QStringLiteral("10 字节"));
    ASSERT_EQ(rows.count(QStringLiteral("big.KVsim")), 1u);
    EXPECT_EQ(rows[QStringLiteral("big.KVsim")].value(0), QStringLiteral("3.5 KB"));
    // Dates as China writes them: year/month/day and the 24-hour clock.
    EXPECT_EQ(model.value(2), modified.toString(QStringLiteral("yyyy/M/d HH:mm")));
}

}  // namespace
