// The command layer: every menu item bound to its command, the report bar and the edit tool bars,
// the arrangement of the child windows and the layout window's command.
#include "UiTestSupport.h"

#include "engine/model/Drawings.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "support/TestPaths.h"

#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <map>

using namespace kova;
using namespace kova::test;
using ui::tw::left;
using ui::tw::width;

namespace {

using Commands = UiTest;

// One row ties a menu item to its command: item is the object name that action() looks up, caption
// the text expected on it in UTF-8, and command the key of its entry in ui::Module1::command. An
// item added to the menu is tested once it has a row here.
struct Binding {
    const char* item;
    const char* caption;
    const char* command;
    // Also the enabled state expected of the item. A row with false would be checked for its
    // caption and for being disabled, then skipped without a trigger. All rows below have true.
    bool built;  // its command's windows are there
};

// The main menu as the menu layer specifies it, title by title.
const Binding kMainMenu[] = {
    {"m_11", "新建", "cmd_NewModel", true},
    {"m_12", "打开", "cmd_OpenModel", true},
    {"m_13", "保存", "cmd_SaveModel", true},
    {"m_14", "另存为", "cmd_SaveAs", true},
    {"m_16", "导出到EXCEL", "cmd_ExportExcel", true},
    {"m_15", "退出", "cmd_Exit", true},
    {"m_21", "创建", "cmd_CreateElement", true},
    {"m_22", "定义", "cmd_DefineParent", true},
    {"m_23", "图形", "cmd_GraphicEdit", true},
    {"m_241", "克隆Group", "cmd_CloneGroup", true},
    {"m_242", "改变数量", "cmd_ChangeQty", true},
    {"m_25", "重命名", "cmd_Rename", true},
    {"m_31", "设备ICON图标库", "cmd_IconLibrary", true},
    {"m_38", "动态ICON图标库", "cmd_PartIconLibrary", true},
    {"m_32", "节点本地复制", "cmd_CopyLocal", true},
    {"m_33", "节点剪切到", "cmd_CutTo", true},
    {"m_34", "节点复制到", "cmd_CopyTo", true},
    {"m_35", "节点移动", "cmd_MoveNodes", true},
    {"m_36", "节点删除", "cmd_DeleteNodes", true},
    {"m_37", "清除选择", "cmd_ClearChecks", true},
    {"m_41", "显示所有", "cmd_ShowAll", true},
    {"m_42", "Checked 显示", "cmd_ShowChecked", true},
    {"m_43", "Checked 关闭", "cmd_CloseChecked", true},
    {"m_51", "初始化action", "cmd_InitAction", true},
    {"m_52", "自定义action", "cmd_CustomAction", true},
    {"m_61", "设置", "cmd_Settings", true},
    {"m_62", "开始仿真", "cmd_Run", true},
    {"m_63", "reset复位", "cmd_Reset", true},
    {"m_71", "统计变量", "cmd_staVariable", true},
    {"m_72", "统计Part", "cmd_staPart", true},
    {"m_73", "统计Buffer", "cmd_staBuffer", true},
    {"m_74", "统计Machine", "cmd_staMachine", true},
    {"m_75", "统计Fluid", "cmd_staFluid", true},
    {"m_76", "统计Pipe", "cmd_staPipe", true},
    {"m_77", "统计Processor", "cmd_staProcessor", true},
    {"m_78", "统计Track", "cmd_staTrack", true},
    {"m_79", "统计Conveyor", "cmd_staConveyor", true},
    {"m_790", "统计Vehicle", "cmd_staVehicle", true},
    {"m_791", "统计Path", "cmd_staPath", true},
    {"m_792", "统计Labor", "cmd_staLabor", true},
    {"m_793", "统计工位库存", "cmd_staBufferS", true},
    {"m_794", "统计工位配盘", "cmd_staPeipan", true},
    {"m_795", "统计工位计划", "cmd_staPlan", true},
    {"m_104", "编辑工具栏", "cmd_EditToolbar", true},
    {"m_105", "报表工具栏", "cmd_ReportBar", true},
    {"m_101", "平铺", "cmd_Tile", true},
    {"m_102", "排列", "cmd_Arrange", true},
    {"m_103", "层叠", "cmd_Cascade", true},
    {"m_107", "信息窗口", "cmd_InfoWindow", true},
    {"m_106", "布局窗口", "cmd_LayoutWindow", true},
    {"m_111", "帮助文档", "cmd_Help", true},
    {"m_112", "技术支持", "cmd_Support", true},
    {"m_113", "关于KOVA_Zadadivodi", "cmd_About", true},
};

// The commands are looked up by name when an item is triggered, so swapping the entries for
// recorders shows which command an item is bound to without opening dialogs, saving files or
// leaving the program. The order matters: save and replace the entries, trigger the items one by
// one, then put the entries back.
TEST_F(Commands, EveryMenuItemRunsItsCommand)
{
    // Every command replaced by a recorder of its name.
    std::map<QString, std::function<void()>> saved;
    QStringList ran;
    for (const Binding& b : kMainMenu) {
        const QString name = QLatin1String(b.command);
        saved[name] = ui::Module1::command(name);
        // An entry without a function stays empty instead of getting a recorder. Otherwise a
        // command without code would look bound, as its recorder would run in its place.
        if (saved[name])
            ui::Module1::command(name) = [&ran, name] { ran << name; };
    }
    int items = 0;
    for (const Binding& b : kMainMenu) {
        QAction* a = action(b.item);
        ASSERT_NE(a, nullptr) << b.item;
        ++items;
        EXPECT_EQ(a->text(), QString::fromUtf8(b.caption)) << b.item;
        EXPECT_EQ(a->isEnabled(), b.built) << b.item;
        if (!b.built)
            continue;
        // Emptied before each trigger, so the comparison below demands exactly one entry: a second
        // run of the command, or another command run beside it, would make the list longer and
        // fail.
        ran.clear();
        a->trigger();
        EXPECT_EQ(ran, QStringList{QLatin1String(b.command)}) << b.item;
    }
    // The submenu "克隆" runs the empty command when it opens.
    auto* clone = window->findChild<QMenu*>(QStringLiteral("m_24"));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->title(), QStringLiteral("克隆"));
    saved[QStringLiteral("cmd_None")] = ui::Module1::command(QStringLiteral("cmd_None"));
    ui::Module1::command(QStringLiteral("cmd_None")) = [&ran] { ran << QStringLiteral("cmd_None"); };
    ran.clear();
    Q_EMIT clone->aboutToShow();
    EXPECT_EQ(ran, QStringList{QStringLiteral("cmd_None")});
    for (auto& [name, f] : saved)
        ui::Module1::command(name) = f;
    // The table has 53 rows, each counted once, and the submenu m_24 makes 54. A row added to or
    // taken from the table changes this number.
    EXPECT_EQ(items + 1, 54);  // with the submenu title

    // Ten titles, in order.
    QStringList titles;
    for (QAction* t : window->menuBar()->actions())
        titles << t->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("文件"), QStringLiteral("模型建立"), QStringLiteral("模型编辑"),
                                   QStringLiteral("显示"), QStringLiteral("模型初始化"), QStringLiteral("仿真运行"),
                                   QStringLiteral("统计信息"), QStringLiteral("工具栏"), QStringLiteral("窗口"),
                                   QStringLiteral("帮助文档")}));
}

TEST_F(Commands, TheTreeMenuHoldsItsItemsBetweenSeparators)
{
    QMenu& m = *window->m_tree;
    QStringList top;
    int separators = 0;
    for (QAction* a : m.actions()) {
        if (a->isSeparator())
            ++separators;
        else
            top << a->text();
    }
    EXPECT_EQ(top, (QStringList{QStringLiteral("创建模型元素"), QStringLiteral("设置父节点"), QStringLiteral("图形编辑"),
                                QStringLiteral("图形显示"), QStringLiteral("元素引用信息"), QStringLiteral("元素克隆"),
                                QStringLiteral("节点本地复制"), QStringLiteral("节点剪切到"), QStringLiteral("节点复制到"),
                                QStringLiteral("节点移动"), QStringLiteral("节点删除"), QStringLiteral("清除选择"),
                                QStringLiteral("重命名"), QStringLiteral("统计元素"), QStringLiteral("多选统计"),
                                QStringLiteral("保存模组"), QStringLiteral("导入模组")}));
    // The 17 entries leave 16 gaps, and one of them has no separator, which makes 15. An entry
    // added with its own separator changes both the list above and this number.
    EXPECT_EQ(separators, 15);  // none between "图形显示" and "元素引用信息"
    auto* dis = window->findChild<QMenu*>(QStringLiteral("m_dis"));
    ASSERT_NE(dis, nullptr);
    EXPECT_EQ(dis->actions().size(), 5 + 5);  // four between the five items, one at the end
    EXPECT_TRUE(dis->actions().back()->isSeparator());
    auto* sta = window->findChild<QMenu*>(QStringLiteral("m_sta"));
    ASSERT_NE(sta, nullptr);
    QStringList stats;
    for (QAction* a : sta->actions())
        if (!a->isSeparator())
            stats << a->text();
    EXPECT_EQ(stats.size(), 17);
    // value() gives an empty string for an index out of range, so a list that is too short fails
    // these comparisons, where an indexed access could stop the program. The index counts from 0
    // and leaves the separators out.
    EXPECT_EQ(stats.value(1), QStringLiteral("explode机器"));
    EXPECT_EQ(stats.value(7), QStringLiteral("统计Tank"));
    // Creation, the explorer's built commands, the statistics and the layout's display commands
    // are there.
    for (const char* name : {"m_create", "m_define", "m_rename", "m_disInfo", "m_check_delnode", "m_check_paste",
                             "m_saveMDL", "m_importMDL", "m_staElement", "m_staTank", "m_explode", "m_staPlan",
                             "m_display", "m_disAll", "m_dischecked", "m_setSENTER", "m_checkOpenDis",
                             "m_checkCloseDis", "m_checkMove", "m_clearcheck", "m_check_copy", "m_check_copy_to",
                             "m_cloneNode", "m_changeQty"}) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
}

// Walks the bar through report, report again, edit, edit again and report. bar_ModeID is 2 for the
// report bar and 1 for the edit tool bars, and a command for the mode already set must leave
// everything as it is. The repeated calls are checked by disturbing a position or a visibility
// first, since a redraw to the same state would go unnoticed.
TEST_F(Commands, AfterTheLoadTheTopBarIsTheReportBar)
{
    ui::frmMDI& w = *window;
    EXPECT_EQ(ui::Module1::bar_ModeID, 2);
    ASSERT_EQ(w.Label3.size(), 16u);
    const char* const captions[] = {"变量报表", "零件报表", "库存报表", "机器报表", "流体报表", "管道报表",
                                    "处理器报表", "储罐报表", "轨道报表", "传送带报表", "AGV报表", "路径报表",
                                    "人工报表", "S工位库存", "S工位配盘", "S工位计划"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(w.Label3[i]->text(), QString::fromUtf8(captions[i])) << i;
        EXPECT_TRUE(w.Label3[i]->isVisible()) << i;
        EXPECT_DOUBLE_EQ(width(w.Label3[i]), 1000) << i;
        EXPECT_DOUBLE_EQ(left(w.Label3[i]), 1000.0 * i) << i;
    }
    EXPECT_FALSE(w.Toolbar1->isVisible());
    EXPECT_FALSE(w.Toolbar2->isVisible());
    EXPECT_TRUE(w.Toolbar3->isVisible());

    // Again in report mode: nothing changes, not even the layout of the panel.
    ui::tw::setLeft(w.Label3[5], 123);
    // 123 and 999 are marks, not places the bar would choose. Had the command laid the panel out
    // again, label 5 would be back at 5 x 1000 = 5000 and Label1 at the panel's width less 40.
    ui::tw::setLeft(w.Label1, 999);
    ui::Module1::cmd_ReportBar();
    EXPECT_DOUBLE_EQ(left(w.Label3[5]), 123);
    EXPECT_DOUBLE_EQ(left(w.Label1), 999);

    ui::Module1::cmd_EditToolbar();
    EXPECT_EQ(ui::Module1::bar_ModeID, 1);
    EXPECT_FALSE(w.Label3[0]->isVisible());
    EXPECT_FALSE(w.Label3[15]->isVisible());
    EXPECT_TRUE(w.Toolbar1->isVisible());
    EXPECT_TRUE(w.Toolbar2->isVisible());
    w.Toolbar1->hide();
    ui::Module1::cmd_EditToolbar();  // already in edit mode
    EXPECT_FALSE(w.Toolbar1->isVisible());

    ui::Module1::cmd_ReportBar();
    EXPECT_EQ(ui::Module1::bar_ModeID, 2);
    EXPECT_DOUBLE_EQ(left(w.Label3[5]), 5000);
    EXPECT_DOUBLE_EQ(left(w.Label1), w.panelWidth() - 40);
    EXPECT_TRUE(w.Label3[15]->isVisible());
    EXPECT_FALSE(w.Toolbar2->isVisible());
}

TEST_F(Commands, OnlyTheReportLabelUnderTheMouseIsFramed)
{
    ui::frmMDI& w = *window;
    // Returns the indexes of all framed labels rather than one, so a frame left behind on the
    // previous label would show up: after moving from 3 to 4 the list must be {4}, not {3, 4}.
    auto framed = [&] {
        std::vector<int> on;
        for (int i = 0; i < 16; ++i)
            if (w.Label3[i]->borderStyle() == 1)
                on.push_back(i);
        return on;
    };
    w.Label3_MouseMove(3);
    EXPECT_EQ(framed(), std::vector<int>{3});
    w.Label3_MouseMove(4);
    EXPECT_EQ(framed(), std::vector<int>{4});
    w.Picture3->mouse.move(Qt::NoButton, 20000, 10);
    EXPECT_TRUE(framed().empty());
    // Label 9 is framed anew before each move elsewhere. Without that no label would be framed,
    // and the empty list would prove nothing about the move over the next picture.
    w.Label3_MouseMove(9);
    w.Picture1->mouse.move(Qt::NoButton, 10, 10);
    EXPECT_TRUE(framed().empty());
    w.Label3_MouseMove(9);
    w.layout()->Picture1->mouse.move(Qt::NoButton, 10, 10);
    EXPECT_TRUE(framed().empty());
    EXPECT_EQ(ui::Module1::cur_Form, w.layout());
}

TEST_F(Commands, AClickOnAReportLabelRunsItsReportWithoutTheFrame)
{
    ui::frmMDI& w = *window;
    std::vector<int> border;
    // The replaced report notes the border at the moment it runs. The expected {0} shows two
    // things: the frame goes before the report starts, and one click runs the report once. The
    // move before the click puts the frame on, so 0 is a change.
    ui::Module1::report_Command(7) = [&] { border.push_back(w.Label3[7]->borderStyle()); };
    w.Label3_MouseMove(7);
    w.Label3_Click(7);
    EXPECT_EQ(border, std::vector<int>{0});
    // Label 2 runs the checked buffer statistics, which want a run first.
    w.Label3_MouseMove(2);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真时间为0，没有统计数据！"));
    w.Label3_Click(2);
    EXPECT_EQ(w.Label3[2]->borderStyle(), 0);
    // In edit mode the labels are away and run nothing.
    ui::Module1::cmd_EditToolbar();
    w.Label3_Click(7);
    EXPECT_EQ(border.size(), 1u);
}

TEST_F(Commands, ChildWindowsTileCascadeAndArrange)
{
    ui::frmMDI& w = *window;
    ui::Module1::cmd_InfoWindow();
    QMdiSubWindow* layout = w.layoutWindow();
    QMdiSubWindow* info = w.infoWindow();
    ASSERT_NE(info, nullptr);
    // The viewport is the space the child windows share, without the frame of the MDI area, so the
    // tiled sizes are expected to add up to it exactly, with no gap and no overlap.
    const QRect area = w.mdiArea->viewport()->rect();

    ui::Module1::cmd_Tile();  // one above the other, each the full width
    EXPECT_EQ(layout->width(), area.width());
    EXPECT_EQ(info->width(), area.width());
    EXPECT_EQ(layout->height() + info->height(), area.height());
    EXPECT_NE(layout->y(), info->y());

    ui::Module1::cmd_Arrange();  // side by side, each the full height
    EXPECT_EQ(layout->height(), area.height());
    EXPECT_EQ(info->height(), area.height());
    EXPECT_EQ(layout->width() + info->width(), area.width());

    // Overlapping from the top left corner, each a title bar further, every window keeping its size.
    layout->resize(600, 400);
    info->resize(500, 300);
    ui::Module1::cmd_Cascade();
    EXPECT_EQ(layout->size(), QSize(600, 400));
    EXPECT_EQ(info->size(), QSize(500, 300));
    // Without an argument subWindowList() gives the windows in order of creation, not of stacking,
    // so the first one created is expected in the corner, whichever is active.
    const QList<QMdiSubWindow*> order = w.mdiArea->subWindowList();
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0]->pos(), QPoint(0, 0));
    // The window's height less that of its content gives the title bar plus any frame around the
    // content. The next window must be moved by at least this much, equally in x and y, so that
    // the first title bar stays visible.
    const int titleBar = order[0]->height() - order[0]->widget()->height();
    EXPECT_GT(titleBar, 0);
    EXPECT_GE(order[1]->x(), titleBar);  // its title bar below the first one's
    EXPECT_EQ(order[1]->y(), order[1]->x());
    // From maximised: the window's own size before it was maximised.
    layout->showMaximized();
    ui::Module1::cmd_Cascade();
    EXPECT_EQ(layout->size(), QSize(600, 400));
}

TEST_F(Commands, TheLayoutWindowCommandShowsItAgain)
{
    ui::frmMDI& w = *window;
    w.layoutWindow()->close();  // closing only hides it
    settle();
    EXPECT_FALSE(w.layoutWindow()->isVisible());
    EXPECT_EQ(R_Layout::layout_Shown, 0);
    // The layout object outlives the closing, which allows the command to bring the window back
    // with its content. layout_Shown follows the window: 0 when it is hidden, 1 when it is shown.
    EXPECT_NE(w.layout(), nullptr);
    ui::Module1::cmd_LayoutWindow();
    settle();
    EXPECT_TRUE(w.layoutWindow()->isVisible());
    EXPECT_TRUE(w.layoutWindow()->isMaximized());
    EXPECT_EQ(R_Layout::layout_Shown, 1);
}

TEST_F(Commands, TheWindowMenuListsTheOpenChildWindows)
{
    ui::Module1::cmd_InfoWindow();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("main_menu(9)"));
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    for (QAction* a : menu->actions())
        if (a->isCheckable())
            listed << a->text();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].endsWith(QStringLiteral("布局窗口")));
    EXPECT_TRUE(listed[1].endsWith(QStringLiteral("Alert信息")));
    // The window entries are brought up to date on aboutToShow, so a second signal must not append
    // them again. If it did, four checkable actions would be counted instead of two.
    Q_EMIT menu->aboutToShow();  // listed once, however often it opens
    int checkable = 0;
    for (QAction* a : menu->actions())
        checkable += a->isCheckable();
    EXPECT_EQ(checkable, 2);
}

}  // namespace

namespace {

const QString kGoldenModel = kova::test::dataPath("/persistence/golden.KVsim");

// Needs the blank, the marker and the whole path in one run: for /tmp/as.KVsim the title must
// contain " 当前文件/tmp/as.KVsim". The rest of the title is free.
bool titleNames(const ui::frmMDI& w, const QString& file)
{
    return w.windowTitle().contains(QStringLiteral(" 当前文件") + file);
}

}  // namespace

TEST_F(Commands, TheTitleNamesTheModelsFile)
{
    // Open names the file, Save As the new one, New and an open that fails none.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::frmMDI& w = *window;
    test::desktop().expectOpenFile(kGoldenModel);
    action("m_12")->trigger();
    EXPECT_TRUE(titleNames(w, kGoldenModel)) << w.windowTitle().toStdString();

    const QString as = dir.filePath(QStringLiteral("as.KVsim"));
    test::desktop().expectSaveFile(as);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("模型保存完成！"));
    action("m_14")->trigger();
    EXPECT_TRUE(titleNames(w, as)) << w.windowTitle().toStdString();

    // No save question is expected here, because Save As went through its command and left no
    // changes open. The test of the background picture saves past the commands and has to answer
    // the question.
    action("m_11")->trigger();
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("当前文件"))) << w.windowTitle().toStdString();

    test::desktop().expectOpenFile(as);
    action("m_12")->trigger();
    EXPECT_TRUE(titleNames(w, as));
    test::desktop().expectOpenFile(dir.filePath(QStringLiteral("missing.KVsim")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("文件打开错误或文件名有误，请核查！"));
    action("m_12")->trigger();
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("当前文件"))) << w.windowTitle().toStdString();
}

TEST_F(Commands, AModelsBackgroundPictureShowsOnTheLayout)
{
    // A model saved with a background picture of 40 x 30 pixels, opened again through the menu:
    // the layout holds the picture, shows it, and the sheet is at least its size.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("back.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(image.save(picture));
    drawings* back = Model_drawings::item(Model_continuos::find_backItem(*Model_base::model_MainNode));
    ASSERT_NE(back, nullptr);
    // Only the path goes into the drawing. The picture file lies in dir, which lives until the
    // test ends, so it is still there when the model is opened again.
    back->str = picture;
    const QString file = dir.filePath(QStringLiteral("m.KVsim"));
    Model_base::cur_FilePath = file;
    ASSERT_TRUE(Model_base::save_ModelMDL(Model_base::model_MainNode));
    // Saved past the commands: the model still counts as changed.
    test::desktop().expectMsgBox(vbNo, kSaveQuestion);
    action("m_11")->trigger();
    EXPECT_EQ(R_Layout::dis_BackgroundID, 0);

    test::desktop().expectOpenFile(file);
    action("m_12")->trigger();
    settle();
    EXPECT_EQ(R_Layout::Picture2().picture().size(), QSize(40, 30));
    EXPECT_EQ(R_Layout::dis_BackgroundID, 1);
    // PNG keeps colours exactly and the picture has a single colour, so one pixel well inside 40 x
    // 30 can be compared for equality. This looks at the sheet's own image in Picture1, while
    // Picture2 holds the loaded picture.
    EXPECT_EQ(R_Layout::Picture1().image().pixel(5, 5), QColor(10, 200, 30).rgb());

    // New lets it go.
    action("m_11")->trigger();
    EXPECT_TRUE(R_Layout::Picture2().picture().isNull());
    EXPECT_EQ(R_Layout::dis_BackgroundID, 0);
}
