// The menu bar while a child window is active: the main menu for every window, without the three
// station statistics while the variable statistics window is active; the terminal's daily view
// brings its older menu, whose items run the main menu's commands of their control names.
#include "UiTestSupport.h"

#include "engine/model/NodeFactory.h"
#include "engine/script/Declarations.h"
#include "engine/script/NodeValues.h"
#include "engine/script/ScriptHost.h"
#include "ui/R_runview2.h"
#include "ui/TableWindows.h"

#include <QMenu>

using namespace kova;
using namespace kova::test;

namespace {

class ChildMenus : public UiTest {
protected:
    QMenuBar* bar() const { return window->menuBar(); }
    int shownTitles() const
    {
        int n = 0;
        for (QAction* a : bar()->actions())
            n += a->isVisible() ? 1 : 0;
        return n;
    }
    // The captions a menu shows, in order (its separators and hidden items left out).
    static QStringList shown(const QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    }
    QMenu* title(const char* name) const { return bar()->findChild<QMenu*>(QLatin1String(name)); }
    void activateLayout()
    {
        window->show_Layout(false);
        window->mdiArea->setActiveSubWindow(static_cast<QMdiSubWindow*>(window->layout()->parentWidget()));
        settle();
    }
};

TEST_F(ChildMenus, TheVariableWindowLacksTheStationStatisticsAndTheDailyViewHasItsOwnMenu)
{
    activateLayout();
    ASSERT_NE(title("main_menu(7)"), nullptr);
    EXPECT_EQ(shownTitles(), 10);
    EXPECT_EQ(shown(title("main_menu(7)")).size(), 15);

    ModelPtr a;
    ASSERT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("A(3)"), Model_base::CreateKind::Variable,
                                        1, {}, a));
    // Its values as a run declared them, shown in the variable statistics window.
    vbs::ScriptControl& sc = Model_function::new_MainEngine();
    ASSERT_TRUE(Model_base::re_genVBS(sc));
    ASSERT_TRUE(Model_base::init_varValue(sc));
    Model_base::dis_NodeValue(*a);
    settle();
    ASSERT_NE(ui::variable_View(), nullptr);
    const QStringList statistics = shown(title("main_menu(7)"));
    EXPECT_EQ(statistics.size(), 12);
    EXPECT_EQ(statistics.back(), QStringLiteral("统计Labor"));
    EXPECT_EQ(shownTitles(), 10);
    activateLayout();
    EXPECT_EQ(shown(title("main_menu(7)")).size(), 15);
    EXPECT_EQ(shown(title("main_menu(7)")).back(), QStringLiteral("统计工位计划"));

    // The daily view: the main titles step aside for its own ten.
    ui::R_runview2* view = ui::show_DailyView();
    ASSERT_NE(view, nullptr);
    settle();
    EXPECT_EQ(shownTitles(), 0);
    QStringList titles;
    for (QAction* t : view->menu->actions())
        titles << t->text();
    EXPECT_EQ(titles, (QStringList{"文件", "接收站定义", "长协用户需求", "港航运行", "天气影响", "TPA开放", "年度ADP",
                                   "运行总控", "仿真运行", "窗口"}));
    auto item = [view](const char* name) { return view->menu->findChild<QAction*>(QLatin1String(name)); };
    const QMenu* tpa = view->menu->findChild<QMenu*>(QStringLiteral("m_63"));
    ASSERT_NE(tpa, nullptr);
    EXPECT_EQ(tpa->title(), QStringLiteral("TPA用户需求"));
    EXPECT_EQ(shown(tpa), (QStringList{"TPA管道需求", "TPA槽车需求", "TPA槽车比例"}));
    // "码头设计" is the parent definition: with no entry picked it asks for one.
    Model_base::sel_TreeNode = 0;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请点击选择要定义的节点！"));
    ASSERT_NE(item("m_22"), nullptr);
    item("m_22")->trigger();
    settle();
    // Items without a command of the main menu do nothing.
    const int nodes = Model_base::all_Node.count();
    for (const char* name : {"m_44", "m_24", "m_631", "m_81", "m_91", "m_92"}) {
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_TRUE(item(name)->isEnabled()) << name;
        item(name)->trigger();
    }
    settle();
    EXPECT_EQ(Model_base::all_Node.count(), nodes);
    // Its window menu lists the open windows, itself among them.
    QMenu* windows = view->menu->findChild<QMenu*>(QStringLiteral("main_menu(10)"));
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    int listed = 0;
    for (const QString& caption : shown(windows))
        listed += caption.endsWith(QStringLiteral(" 接收站总控参数设计")) || caption.endsWith(QStringLiteral(" 布局窗口"));
    EXPECT_EQ(listed, 2) << shown(windows).join(QLatin1Char('|')).toStdString();
    activateLayout();
    EXPECT_EQ(shownTitles(), 10);
}

}  // namespace
