// The start-up and the close of the main window: the state the load leaves (the tree, the
// display items of "Model", the defaults), a default module or an icon library missing, the
// entry procedure with its splash and its end, and a model built in code run from the run button.
#include "UiTestSupport.h"

#include "engine/model/Drawings.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/textfile/ProgramFolder.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "ui/TreeIcons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QTemporaryDir>
#include <QThread>

using namespace kova;
using namespace kova::test;

namespace {

using Startup = UiTest;

QString entry(int i)
{
    const controls::TreeView& t = Model_base::model_tree();
    return t.key(i) + "|" + t.text(i) + "|" + QString::number(t.picture(i)) + "|" + t.key(t.parentIndex(i));
}

QStringList childNames(const model& node)
{
    QStringList names;
    for (const model* c = node.Child_Head->NextNode.get(); c; c = c->NextNode.get())
        names << c->name;
    return names;
}

int index(const char* key)
{
    return Model_base::model_tree().indexOf(QString::fromUtf8(key));
}

TEST_F(Startup, TheLoadLeavesTheDefaultModel)
{
    using namespace Model_base;
    // The tree: "Zidezevore" > "Model", "Factory", the system functions collapsed; the product
    // module without an entry; "Input_Data" only in the input tree.
    EXPECT_EQ(entry(1), "Root|Zidezevore|1|");
    EXPECT_EQ(entry(index("MM_Model")), "MM_Model|Model|1|Root");
    EXPECT_EQ(entry(index("MM_Factory")), "MM_Factory|Factory|38|Root");
    EXPECT_EQ(index("MM_Model_Product"), 0);
    EXPECT_EQ(index("MM_Input_Data"), 0);
    ASSERT_NE(index("MM_System"), 0);
    EXPECT_EQ(model_tree().parentIndex(index("MM_System")), 1);
    EXPECT_FALSE(model_tree().expanded(index("MM_System")));
    for (int c : model_tree().children(index("MM_System")))
        EXPECT_FALSE(model_tree().expanded(c)) << model_tree().key(c).toStdString();
    EXPECT_TRUE(model_tree().expanded(1));
    EXPECT_EQ(input_tree().count(), 1);
    EXPECT_EQ(input_tree().key(1) + "|" + input_tree().text(1), "MM_Input_Data|Input_Data");
    EXPECT_EQ(input_tree().picture(1), 1);
    // The view shows each entry with its picture from the window's picture list.
    const QModelIndex factory = model_tree().modelIndex(index("MM_Factory"));
    EXPECT_EQ(window->model_tree->model(), &model_tree());
    const QIcon shown = qvariant_cast<QIcon>(model_tree().data(factory, Qt::DecorationRole));
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixmap(16, 16).toImage(), ui::ImageList3().at(37).pixmap(16, 16).toImage());

    ASSERT_TRUE(model_Root);
    EXPECT_EQ(model_Root->fullName(), "Root");
    EXPECT_EQ(childNames(*model_Root), (QStringList{"Model", "Factory", "System", "Input_Data"}));
    EXPECT_EQ(model_MainNode->fullName(), "MM_Model");
    EXPECT_EQ(cur_ModuleNode, model_MainNode);
    ASSERT_TRUE(product_Node);
    EXPECT_EQ(product_Node->fullName(), "MM_Model_Product");
    EXPECT_EQ(product_Node->parent, model_MainNode.get());
    ASSERT_TRUE(sys_FuncNode);
    EXPECT_EQ(sys_FuncNode->fullName(), "MM_System");

    // "Model" holds the layout background at the sheet's size and the workbook path item.
    ASSERT_EQ(model_MainNode->num_Dis, 2);
    const drawings* back = Model_drawings::item(model_MainNode->get_displayItem(1));
    const drawings* book = Model_drawings::item(model_MainNode->get_displayItem(2));
    ASSERT_TRUE(back && book);
    EXPECT_EQ(back->typeID, DrawKind::Background);
    EXPECT_EQ(book->typeID, DrawKind::WorkbookPath);
    const QMdiSubWindow* layout = window->layoutWindow();
    EXPECT_FLOAT_EQ(Model_drawings::sheet_W, float(ui::tw::twips(layout->width())));
    EXPECT_FLOAT_EQ(Model_drawings::sheet_H, float(ui::tw::twips(layout->height())));
    EXPECT_EQ(back->icon_width, int(Model_drawings::sheet_W));
    EXPECT_EQ(back->icon_height, int(Model_drawings::sheet_H));
    EXPECT_DOUBLE_EQ(R_Layout::Picture1().width(), Model_drawings::sheet_W);
    EXPECT_DOUBLE_EQ(R_Layout::Picture1().height(), Model_drawings::sheet_H);
}

TEST_F(Startup, TheLoadSetsItsDefaults)
{
    using namespace Model_base;
    // A maximised child window adds its caption, as in any multiple-document window.
    EXPECT_TRUE(window->windowTitle().startsWith("KOVA Process Zidezevore")) << window->windowTitle().toStdString();
    EXPECT_EQ(frmMDI::Node_SelectedColor, canvas::rgb(51, 153, 255));
    EXPECT_EQ(frmMDI::panel_Color[0], canvas::rgb(222, 242, 245));
    EXPECT_EQ(frmMDI::panel_Color[1], canvas::rgb(222, 242, 245));
    EXPECT_TRUE(frmMDI::open_fileStr.isEmpty());
    EXPECT_EQ(frmMDI::new_FileID, 0);
    EXPECT_TRUE(cur_FilePath.isEmpty());
    EXPECT_TRUE(custom_ActionStr.isEmpty());
    EXPECT_EQ(vbs_Declared, 0);
    EXPECT_TRUE(vbs_Model);
    EXPECT_EQ(ui::Module1::n_reportLabel, 16);
    EXPECT_EQ(frmMDI::run_Delay, 10);
    EXPECT_EQ(dis_Speed, 10);
    EXPECT_FLOAT_EQ(animation_Interval(), 1.0f);
    EXPECT_FLOAT_EQ(conv_Precision, 0.01f);
    EXPECT_EQ(dis_PipeOuterW, 10);
    EXPECT_EQ(dis_PipeInnerW, 6);
    EXPECT_EQ(dis_ConvW, 15);
    EXPECT_EQ(dis_ConvInnerW, 10);
    EXPECT_EQ(dis_TrackW, 10);
    EXPECT_EQ(dis_TrackInnerW, 6);
    EXPECT_FLOAT_EQ(dis_TrackSpace, 150.0f);
    EXPECT_EQ(dis_ConvOuterColor, canvas::rgb(128, 64, 64));
    EXPECT_EQ(dis_ConvInnerColor, canvas::rgb(128, 255, 0));
    EXPECT_EQ(dis_TrackOuterColor, canvas::rgb(0, 128, 128));
    EXPECT_EQ(dis_TrackInnerColor, canvas::rgb(128, 0, 64));
    EXPECT_DOUBLE_EQ(R_Layout::zoom_X, 1.0);
    EXPECT_DOUBLE_EQ(R_Layout::zoom_Y, 1.0);
    EXPECT_FLOAT_EQ(R_Layout::layout_PicLeft, 0.0f);
    EXPECT_FLOAT_EQ(R_Layout::layout_CX, float(ui::tw::twips(window->layout()->width()) / 2));
    EXPECT_FLOAT_EQ(R_Layout::layout_CY, float(ui::tw::twips(window->layout()->height()) / 2));
    const RunView& v = frmMDI::run_View();
    EXPECT_TRUE(v.partAnimation && v.fluidAnimation && v.pathAnimation);
    EXPECT_EQ(window->panels[3]->text(), "仿真钟:0");
    EXPECT_TRUE(window->layoutWindow()->isMaximized());
    EXPECT_EQ(R_Layout::layout_Shown, 1);
}

// The program folder of a test: a copy of the data folder without the files named.
class MissingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString from = textfile::programFolder() + "/data";
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = dir.path() + "/data" + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(file, to));
        }
        textfile::setProgramFolder(dir.path());
        window = freshWindow(1000, 700);
    }
    void TearDown() override
    {
        window.reset();
        textfile::setProgramFolder(QString());
        ui::Module1::reset_Module1();
        reset_All();
    }
    void remove(const char* file) { ASSERT_TRUE(QFile::remove(dir.path() + "/data/" + QString::fromUtf8(file))); }

    QTemporaryDir dir;
    std::unique_ptr<ui::frmMDI> window;
};

TEST_F(MissingFiles, AMissingDefaultModuleEndsTheLoadWithOneMessage)
{
    remove("product.KVmdl");
    test::desktop().expectMsgBox(vbOK, "程序异常退出，请核查。错误描述： 文件未找到：" + dir.path()
                                           + "/data/product.KVmdl 错误编号：53  Source：KOVA");
    EXPECT_FALSE(window->MDIForm_Load());
    EXPECT_EQ(test::desktop().lastMessage()->flags, vbOKOnly);
    // Nothing after the failing step: "Zidezevore" and "Model" only, no report bar.
    EXPECT_EQ(Model_base::model_tree().count(), 2);
    EXPECT_EQ(Model_base::model_tree().key(2), "MM_Model");
    EXPECT_EQ(ui::Module1::bar_ModeID, 0);
}

TEST_F(MissingFiles, AMissingIconLibraryIsToldAndTheStartGoesOn)
{
    remove("ICON/KOVA.KVicon");
    test::desktop().expectMsgBox(vbOK, "open_ICON: 图标库文件 " + dir.path()
                                           + "/Data/ICON/KOVA.KVicon打开失败，文件丢失或被其他文件使用，请核查！");
    EXPECT_TRUE(window->MDIForm_Load());
    EXPECT_NE(Model_base::model_tree().indexOf("MM_Factory"), 0);
    EXPECT_TRUE(Model_base::sys_FuncNode);
    EXPECT_EQ(ui::Module1::bar_ModeID, 2);
}

// The entry procedure: the splash, its first tick loading the main window, the end.
class EntryProcedure : public MissingFiles {
protected:
    void SetUp() override
    {
        MissingFiles::SetUp();
        window.reset();  // Main makes its own
    }
    // Runs f once Main's event loop runs (showing the splash lets events run before it).
    static void inTheLoop(std::function<void()> f) { inTheEventLoop(std::move(f)); }
    static ui::startup* splash()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<ui::startup*>(w); s && s->isVisible())
                return s;
        return nullptr;
    }
    // Runs Main; in its event loop the splash ticks (as its timer would), then f runs.
    int runMain(std::function<void()> f)
    {
        inTheLoop([f = std::move(f)] {
            if (ui::startup* s = splash())
                s->onTick();
            f();
        });
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        return ui::Module1::Main(*app, dir.filePath("kova.lock"));
    }
    static bool splashShown() { return splash() != nullptr; }
};

TEST_F(EntryProcedure, AFailedLoadClosesTheSplashAndEndsTheProgram)
{
    remove("system_function.KVmdl");
    test::desktop().expectMsgBoxContaining("system_function.KVmdl 错误编号：53  Source：KOVA", vbOK);
    bool splashAfter = true;
    const int code = runMain([&] { splashAfter = splashShown(); });
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(splashAfter);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EntryProcedure, TheFirstTickLoadsTheMainWindowAndClosingEndsTheProgram)
{
    bool loaded = false;
    bool splashAfter = true;
    // The model of the start is unchanged: no question.
    const int code = runMain([&] {
        ui::frmMDI* m = ui::main_Window();
        loaded = m && m->loaded() && m->isVisible();
        splashAfter = splashShown();
        if (m)
            m->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(splashAfter);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui::main_Window(), nullptr);
}

TEST_F(EntryProcedure, TheExitLabelBeforeTheLoadEndsWithoutAMainWindow)
{
    // The exit label is clicked before any tick has loaded the window.
    inTheLoop([] {
        if (ui::startup* s = splash())
            s->Label12->onClick(12);
    });
    auto* app = static_cast<QApplication*>(QCoreApplication::instance());
    EXPECT_EQ(ui::Module1::Main(*app, dir.filePath("kova.lock")), 0);
    EXPECT_EQ(ui::main_Window(), nullptr);
    EXPECT_FALSE(splashShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Closing is tried in test_model_changes.cpp: it asks only about a changed model.

// ---- a run from the run button ----

TEST_F(Startup, AModelBuiltInCodeRunsFromTheRunButtonToItsEnd)
{
    ModelPtr node;
    ASSERT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, "S", Model_base::CreateKind::Part, 0, {}, node));
    ASSERT_TRUE(Model_base::create_PartEle(*node, "S", 1, "2", 0.0f, 0, {}, {}, "push_to = array(\"ship\")\r\n"));
    window->Text2->setText("30");
    window->Comd3->click();
    // The system parts arrive every time unit: during the run panel 3 shows the clock of the
    // first event more than 10 after the one shown last (11, then 22); the run ends at 30, which
    // it shows at the end.
    EXPECT_EQ(window->panels[5]->text(), "信息提示：仿真完成！当前时间 cur_Time ==30");
    EXPECT_EQ(window->panels[3]->text(), "仿真钟：30");
    EXPECT_EQ(Model_base::simu_Clock, 30.0f);
    EXPECT_EQ(Model_base::prt_Shipped[node->ele_ID], 16);  // 0, 2, ..., 30
    EXPECT_TRUE(window->model_tree->isEnabled());
    EXPECT_TRUE(window->SSTab1->tabs()->isTabEnabled(3));
}

}  // namespace
