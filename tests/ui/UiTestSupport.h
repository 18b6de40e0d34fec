// The main window on the offscreen platform: a fresh program state, the window made, shown at a
// fixed size and loaded as the splash's first tick loads it.
#pragma once

#include "shell/Reset.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/elements/RunDispatch.h"
#include "engine/handling/Palette.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "persistence/ModelCommands.h"
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"
#include "support/TestPaths.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/R_Layout.h"
#include "ui/SmallWindows.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace kova::test {

// The question before a changed model goes (closing, 打开, 新建).
inline const QString kSaveQuestion = QStringLiteral(" 是否保存对模型的修改 ？");

// The golden model, which the window tests open with the Open command.
inline const QString kGolden = dataPath("/persistence/golden.KVsim");

// Runs f once an event loop runs (an entry procedure's, after showing its splash let events run).
inline void inTheEventLoop(std::function<void()> f)
{
    QTimer::singleShot(0, [f = std::move(f)]() mutable {
        if (QThread::currentThread()->loopLevel() == 0)
            inTheEventLoop(std::move(f));
        else
            f();
    });
}

// A fresh program state and a main window made and shown at a size, not loaded yet.
inline std::unique_ptr<ui::frmMDI> freshWindow(int width, int height)
{
    reset_All();
    ui::Module1::reset_Module1();
    Model_drawings::install_Layout();
    auto window = std::make_unique<ui::frmMDI>();
    window->resize(width, height);
    window->show();
    return window;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = freshWindow(1280, 900);
        ASSERT_TRUE(window->MDIForm_Load());
        settle();
    }
    void TearDown() override
    {
        window.reset();
        settle();
        ui::Module1::reset_Module1();
        reset_All();
    }

    // Lets the window system deliver what is pending (layouts, deferred deletes).
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The action of a menu item (main menu or pop-up menus of the window) by its name.
    QAction* action(const char* name) const
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    // Runs f on the next modal window once it is up (the events before it may run first), then
    // closes it.
    static void whenModalUp(std::function<void(QWidget*)> f)
    {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, f = std::move(f)] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            poll->stop();
            poll->deleteLater();
            f(w);
            if (QApplication::activeModalWidget() == w)
                w->close();
        });
        poll->start();
    }
    // The node's model-tree entry brought into view as the user scrolls to it: its ancestors
    // expanded, the model tab shown; an invalid index when the node has no entry.
    QModelIndex showEntry(const model& n) const
    {
        controls::TreeView& tree = Model_base::model_tree();
        const int i = tree.indexOf(n.fullName());
        EXPECT_GT(i, 0) << n.fullName().toStdString();
        if (i < 1)
            return {};
        for (int p = tree.parentIndex(i); p > 0; p = tree.parentIndex(p))
            tree.setExpanded(p, true);
        window->SSTab1->setTab(0);
        const QModelIndex index = tree.modelIndex(i);
        window->model_tree->scrollTo(index);
        settle();
        return index;
    }
    // A double click on the node's model-tree entry, as the user makes it.
    void doubleClick(const model& n)
    {
        const QModelIndex index = showEntry(n);
        ASSERT_TRUE(index.isValid());
        QTreeView* view = window->model_tree;
        const QPoint at = view->visualRect(index).center();
        // A click, then the second press as a double click and its release, as the mouse gives them.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    // Runs f once the next modal window is up, then closes it.
    static void whenModal(std::function<void(QWidget*)> f)
    {
        QTimer::singleShot(0, [f = std::move(f)] {
            QWidget* w = QApplication::activeModalWidget();
            f(w);
            if (w)
                w->close();
        });
    }

    std::unique_ptr<ui::frmMDI> window;
};

// With KOVA_SCREENSHOTS naming a folder (under Xvfb with the xcb platform) the window's picture
// goes there under that name; without it nothing is written.
inline void keepScreenshot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("KOVA_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name)));
}

// An element node under the model node (or under parent) with its default record.
inline ModelPtr withElement(const QString& name, int kind, ModelPtr parent = nullptr)
{
    ModelPtr n;
    EXPECT_TRUE(Model_base::create_Node(parent ? *parent : *Model_base::model_MainNode, name, kind, 0, {}, n));
    EXPECT_TRUE(Model_base::create_DefaultEle(n));
    return n;
}

// A click on the check box of a model-tree entry, as the user ticks it.
inline void clickCheckBox(QTreeView& view, const QModelIndex& index)
{
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.rect = view.visualRect(index);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = view.iconSize();
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// An item of the main menu as the mouse chooses it: its menu's title on the bar, then the item.
inline void chooseMenuItem(ui::frmMDI& window, const char* name)
{
    QAction* item = nullptr;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            item = a;
    ASSERT_NE(item, nullptr) << name;
    QMenu* menu = nullptr;
    for (QObject* o : item->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o))
            menu = m;
    ASSERT_NE(menu, nullptr) << name;
    QMenuBar* bar = window.menuBar();
    const QRect title = bar->actionGeometry(menu->menuAction());
    ASSERT_FALSE(title.isEmpty()) << name;
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    for (int i = 0; i < 200 && !menu->isVisible(); ++i) {
        QTest::qWait(5);
    }
    ASSERT_TRUE(menu->isVisible()) << name;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What kovarun prints for the file run to the run length.
inline QStringList kovarunLines(const QString& file, const QString& until)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(kova::test::kovarunPath(), {file, QStringLiteral("--until"), until});
    if (!run.waitForFinished(120000)) {
        ADD_FAILURE() << "kovarun did not finish";
        run.kill();
        return {};
    }
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The program as its main() starts it, in this process: a fresh state without the run's event
// handlers (only the start-up wires them); runProgram(f) runs the entry procedure, ticks the
// splash as its timer would, lets the window's yields run the window system, runs f on the
// loaded window and closes the program without saving.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        reset_All();
        ui::Module1::reset_Module1();
        for (int c = 1; c <= Model_base::kEventClasses; ++c)
            Model_base::set_EventHandler(static_cast<EventClass>(c), nullptr);
    }
    void TearDown() override
    {
        test::desktop().setDoEventsHook(nullptr);
        ui::Module1::reset_Module1();
        reset_All();
    }

    // The ways a close can be answered, for the tests that close the window while it works.
    struct CloseAnswer {
        const char* what;
        bool edit;   // the model changed before
        int answer;  // 0: no question
    };
    static constexpr CloseAnswer kCloseAnswers[] = {
        {"unchanged", false, 0},
        {"changed, no", true, vbNo},
        {"changed, yes", true, vbYes},
        {"changed, cancel", true, vbCancel},
    };

    // In the entry procedure's event loop: the splash ticked as its timer would, the window it
    // loaded (null when none was).
    static ui::frmMDI* loadedWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<ui::startup*>(w); s && s->isVisible())
                s->onTick();
        return ui::main_Window();
    }

    void runProgram(std::function<void(ui::frmMDI&)> f)
    {
        inTheEventLoop([f = std::move(f)] {
            ui::frmMDI* window = loadedWindow();
            ASSERT_NE(window, nullptr);
            test::desktop().setDoEventsHook([] { QCoreApplication::processEvents(); });
            f(*window);
            test::desktop().setDoEventsHook(nullptr);
            // Closing asks only about a model that changed since it was opened or saved.
            if (frmMDI::model_Changed())
                test::desktop().expectMsgBox(vbNo, kSaveQuestion);
            window->close();
        });
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        EXPECT_EQ(ui::Module1::Main(*app, dir_.filePath(QStringLiteral("kova.lock"))), 0);
    }

    // A file of this test's own temporary folder.
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

private:
    QTemporaryDir dir_;
};

}  // namespace kova::test
