// The small windows: the information window's log and its place below the layout window, the
// notice box, the about and support windows, the splash, the help pages and the single instance.
#include "UiTestSupport.h"

#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/ServicesRun.h"
#include "support/ServiceStub.h"
#include "ui/SingleInstance.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

using namespace kova;
using namespace kova::test;

namespace {

// Drives the small windows through the same commands, clicks and script calls the program uses,
// then reads back their text, size and lifetime. Log lines start as a script call to a service,
// reach a log string held outside the window, and show in a text box that exists only while its
// window is open. Modal windows are examined from a callback registered before the call that opens
// them. The lock tests at the end need no main window and work on a lock file in a temporary
// folder.
class SmallWindows : public UiTest {
protected:
    // A rule printing a line (Print_Info is service 62).
    static void print(const QString& line)
    {
        // The line is pasted into a script string literal, so it must not contain a double quote,
        // which would end the literal early. A failed assertion here leaves only this helper, and
        // the calling test runs on.
        vbs::ScriptControl& sc = frmMDI::mysc();
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("r = svc(62, \"") + line + QStringLiteral("\")")))
            << sc.error().description.toStdString();
    }
    void SetUp() override
    {
        // The base set-up comes first. The stub then goes into the new main engine before a test
        // body prints, since print calls svc by name from script.
        UiTest::SetUp();
        vbs::ScriptControl& sc = Model_function::new_MainEngine();
        ASSERT_TRUE(sc.addCode(QString::fromLatin1(kServiceStub)));
    }
    // Needs an open information window: info() is null before the first print and again after a
    // close.
    QString shownLog() const { return window->info()->Text1->toPlainText(); }
};

TEST_F(SmallWindows, APrintOpensTheLogBelowTheLayoutWindow)
{
    ui::frmMDI& w = *window;
    ASSERT_TRUE(w.layoutWindow()->isMaximized());
    // Measured while the layout window still has the whole area, because the heights below are
    // fractions of this size. An inner height of 600 would give 200 to the log (2/6) and 400 to
    // the layout (4/6), with the log starting 400 below the layout's top.
    const QSize inner = w.layout()->size();
    print(QStringLiteral("第一行"));
    settle();
    ASSERT_NE(w.info(), nullptr);
    EXPECT_EQ(ui::Module1::info_OpenID, 1);
    EXPECT_EQ(shownLog(), QStringLiteral("第一行\n"));
    QMdiSubWindow* layout = w.layoutWindow();
    QMdiSubWindow* info = w.infoWindow();
    EXPECT_EQ(info->width(), inner.width());
    EXPECT_EQ(info->height(), inner.height() * 2 / 6);
    EXPECT_EQ(layout->width(), inner.width());
    EXPECT_EQ(layout->height(), inner.height() * 4 / 6);
    EXPECT_EQ(info->x(), layout->x());
    EXPECT_EQ(info->y(), layout->y() + layout->height());

    // Open already: the line goes to the end of the log; with the layout window maximised the
    // windows are tiled.
    layout->showMaximized();
    print(QStringLiteral("second"));
    settle();
    EXPECT_EQ(shownLog(), QStringLiteral("第一行\nsecond\n"));
    EXPECT_FALSE(layout->isMaximized());
    EXPECT_EQ(layout->width(), w.mdiArea->viewport()->width());
    // The stored log separates its lines with CR LF, while toPlainText gives a bare LF for each
    // line end. That is why the same two lines are compared in two spellings.
    EXPECT_EQ(Model_function::info_Log().text, QStringLiteral("第一行\r\nsecond\r\n"));
}

TEST_F(SmallWindows, TheCommandOpensTheWindowOnceAndClosingDropsTheLog)
{
    ui::frmMDI& w = *window;
    ui::Module1::cmd_InfoWindow();
    settle();
    ASSERT_NE(w.info(), nullptr);
    // Kept before the move, as the check of the first placement comes after the window has been
    // shifted to (5, 5).
    const QRect placed = w.infoWindow()->geometry();
    w.infoWindow()->move(5, 5);
    ui::Module1::cmd_InfoWindow();  // open: changes nothing
    EXPECT_EQ(w.infoWindow()->pos(), QPoint(5, 5));
    // QRect::bottom() is y + height - 1, so one is added to get the first row below the layout
    // window.
    EXPECT_EQ(placed.y(), w.layoutWindow()->geometry().bottom() + 1);

    print(QStringLiteral("a"));
    w.info()->m_clear_Click();
    EXPECT_TRUE(shownLog().isEmpty());
    w.info()->m_clear_Click();  // an empty log stays empty
    EXPECT_TRUE(shownLog().isEmpty());
    // Puts a line back after the clearing, so that the log is not empty already when the close is
    // expected to empty it.
    print(QStringLiteral("b"));

    w.infoWindow()->close();
    settle();
    EXPECT_EQ(w.info(), nullptr);
    EXPECT_EQ(ui::Module1::info_OpenID, 0);
    EXPECT_TRUE(w.layoutWindow()->isMaximized());
    EXPECT_TRUE(Model_function::info_Log().text.isEmpty());
    // A print into the closed window starts a new log with its line alone.
    print(QStringLiteral("c"));
    settle();
    EXPECT_EQ(shownLog(), QStringLiteral("c\n"));
}

TEST_F(SmallWindows, TheLogFillsItsWindowAndOffersOnlyClearing)
{
    ui::frmMDI& w = *window;
    ui::init_INFO& info = w.load_Info();
    QMdiSubWindow* sub = w.infoWindow();
    // A pixel is 15 twips here: 13000 / 15 is 866.67, which becomes 867 pixels, or 13005 twips.
    // The height of 4500 is exactly 300 pixels and needs no rounding.
    EXPECT_DOUBLE_EQ(ui::tw::twips(sub->width()), 13005);  // 13000 twips at whole pixels
    EXPECT_DOUBLE_EQ(ui::tw::twips(sub->height()), 4500);
    sub->showNormal();
    sub->resize(400, 200);
    // 400 x 200 pixels are 6000 x 3000 twips. The box leaves 300 of the width and 600 of the
    // height free, which gives 5700 x 2400.
    EXPECT_DOUBLE_EQ(ui::tw::width(info.Text1), 6000 - 300);
    EXPECT_DOUBLE_EQ(ui::tw::height(info.Text1), 3000 - 600);
    sub->resize(15, 30);  // 225 x 450 twips: the box keeps its size
    // With the same margins the box would be 225 - 300 = -75 wide and 450 - 600 = -150 high, so
    // the resize has to leave it as it was.
    EXPECT_DOUBLE_EQ(ui::tw::width(info.Text1), 5700);
    EXPECT_DOUBLE_EQ(ui::tw::height(info.Text1), 2400);
    EXPECT_TRUE(info.Text1->isReadOnly());
    QStringList menu;
    for (QAction* a : info.m_info->actions())
        menu << a->text();
    // The whole list is compared, so an action added to the menu fails here too.
    EXPECT_EQ(menu, QStringList{QStringLiteral("清除内容")});
    EXPECT_EQ(w.infoWindow()->windowTitle(), QStringLiteral("Alert信息"));
}

TEST_F(SmallWindows, TheNoticeShowsItsLineWhereTheCallerPutsIt)
{
    // Registered first because show_Notice blocks while its box is open. The click that ends the
    // callback is what lets the call return.
    whenModal([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QStringLiteral("message"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("消息框"));
        auto* box = static_cast<ui::message*>(w);
        EXPECT_EQ(box->Label1->text(), QStringLiteral("请多选要显示的节点！"));
        EXPECT_EQ(box->pos(), QPoint(100, 200));
        EXPECT_EQ(box->Command1->text(), QStringLiteral("确 定"));
        box->Command1->click();
    });
    // The position is given in twips: 1500 and 3000 are the 100 and 200 pixels checked in the
    // callback.
    ui::show_Notice(QStringLiteral("请多选要显示的节点！"), 1500, 3000);
}

TEST_F(SmallWindows, AboutAndSupportAreModalAndClose)
{
    // Set only at the end of the callback, so a callback that never ran, or stopped at its
    // assertion, fails the test. It also records that the exit label had hidden the window by
    // then.
    bool seen = false;
    whenModal([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("About KOVA_Zadadivodi"));
        auto* a = static_cast<ui::about*>(w);
        EXPECT_EQ(a->Label12->text(), QStringLiteral("  退  出"));
        QStringList texts;
        // Collects the labels at any depth, so the texts are found without depending on which
        // member holds them.
        for (QLabel* l : w->findChildren<QLabel*>())
            texts << l->text();
        for (const char* t : {"KOVA ZADADIVODI", "          工业流程仿真优化软件", "工业系统规划", "日常运营优化",
                              "生产计划验证", "油气供应链设计"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
        a->Label12->onClick(12);
        seen = !w->isVisible();
    });
    ui::Module1::cmd_About();
    EXPECT_TRUE(seen);

    // Cleared again, or the result of the about window would stand for the support window.
    seen = false;
    whenModal([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Technical Support Info"));
        auto* s = static_cast<ui::support*>(w);
        EXPECT_TRUE(s->Text1->isReadOnly());
        EXPECT_TRUE(s->Text1->toPlainText().contains(QStringLiteral("24小时")));
        // Closed from itself, as a display without a window manager needs.
        EXPECT_EQ(s->Label12->text(), QStringLiteral("  退  出"));
        s->Label12->onClick(12);
        seen = !w->isVisible();
    });
    ui::Module1::cmd_Support();
    EXPECT_TRUE(seen);
}

TEST_F(SmallWindows, HelpOpensOurOwnPages)
{
    ui::Module1::cmd_Help();
    ui::HelpWindow& help = ui::help_Window();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.browser->source().toLocalFile().endsWith(QStringLiteral("/index.html")));
    EXPECT_TRUE(help.browser->toPlainText().contains(QStringLiteral("KOVA")));
    // Every page the index links to exists.
    const QString index = help.browser->toHtml();
    // The index was read before this loop because open replaces what the browser shows. A page
    // passes when the index names it, it opens, and its own text offers the way back to the
    // contents.
    for (const char* page : {"start.html", "model.html", "run.html", "layout.html", "windows.html"}) {
        EXPECT_TRUE(index.contains(QString::fromUtf8(page))) << page;
        EXPECT_TRUE(help.open(QString::fromUtf8(page))) << page;
        EXPECT_TRUE(help.browser->toPlainText().contains(QStringLiteral("返回目录"))) << page;
    }
    // The message has to be expected before the call, since open shows it before it returns false.
    test::desktop().expectMsgBoxContaining(QStringLiteral("不存在，请核查！"), vbOK);
    EXPECT_FALSE(help.open(QStringLiteral("missing.html")));
    // Closed from itself: its tool bar's "关闭", also on Esc.
    QAction* close = help.findChild<QAction*>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("关闭"));
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::Key_Escape));
    close->trigger();
    EXPECT_FALSE(help.isVisible());
}

TEST_F(SmallWindows, TheSplashTicksEveryTwoSecondsAndItsExitClosesIt)
{
    // A QPointer becomes null when its object is deleted. The test never deletes the splash
    // itself, so the null at the end shows that closing did.
    QPointer<ui::startup> splash = new ui::startup;
    EXPECT_EQ(splash->Timer1->interval(), 2000);
    EXPECT_TRUE(splash->Timer1->isActive());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->size(), QSize(612, 352));
    int ticks = 0;
    // Closing from the handler must not delete the splash at once: the tick is still running, and
    // the timer is read again after it. The deletion may come only with the later settle.
    splash->onTick = [&] {
        ++ticks;
        splash->close_Splash();  // from inside its own tick
    };
    // Raises the timer's signal directly instead of waiting two seconds. The handler has finished
    // when the call returns, so the count can be checked at once.
    QMetaObject::invokeMethod(splash->Timer1, "timeout", Qt::DirectConnection);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(splash->Timer1->isActive());
    settle();
    EXPECT_TRUE(splash.isNull());
}

// The lock lies in a "run" folder that the temporary folder does not contain at first. The first
// test does not create it, so acquire has to.
class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("run/kova.lock")); }
};

TEST_F(SingleInstance, ASecondCopyIsRefusedWhileTheFirstRuns)
{
    {
        // Both locks live in one process, so the refusal must come from the lock file itself. The
        // enclosing block destroys them at its end, which frees the path for the last acquire.
        ui::InstanceLock first(path());
        ASSERT_TRUE(first.acquire());
        ui::InstanceLock second(path());
        EXPECT_FALSE(second.acquire());
        test::desktop().expectMsgBox(vbOK, QStringLiteral("本系统已经在运行，请先退出！"));
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        // With the lock taken, Main tells the user and returns 0 without entering the start-up, so
        // no splash may be left among the top-level widgets.
        EXPECT_EQ(ui::Module1::Main(*app, path()), 0);
        const QWidgetList tops = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(tops.begin(), tops.end(),
                                 [](QWidget* w) { return w->objectName() == QLatin1String("startup"); }));
    }
    // Gone with the first copy.
    ui::InstanceLock next(path());
    EXPECT_TRUE(next.acquire());
}

TEST_F(SingleInstance, ALockLeftByACopyThatDiedIsTakenOver)
{
    // QFile creates the file but not its folder.
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lock file's own layout: process id, program name, host.
    f.write("999999\nkova\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing writes the buffered lines out, so that acquire finds the complete file.
    f.close();
    ui::InstanceLock lock(path());
    EXPECT_TRUE(lock.acquire());
}

}  // namespace
