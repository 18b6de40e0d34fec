// The user's work is kept when the model goes: closing the program, 打开 and 新建 ask
// " 是否保存对模型的修改 ？" only about a model changed since it was opened or saved (every edit
// counts, whichever window made it; a run does not), and closing during a run stops the run,
// asks, saves when asked and ends the program.
#include "DialogTestSupport.h"

#include "engine/model/Drawings.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelFiles.h"
#include "platform/textfile/TextFile.h"
#include "ui/dialogs/init_machine.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

const QString kSaved = QStringLiteral("模型保存完成！");

// Whether a model file holds a full name (its lines are code page 936).
bool fileNames(const QString& file, const QString& fullName)
{
    QStringList lines;
    EXPECT_TRUE(textfile::readLines(file, lines).ok()) << file.toStdString();
    return lines.contains(fullName);
}

// A copy of the golden model in a folder of the test's own.
QString goldenCopy(const QTemporaryDir& dir, const char* name = "golden.KVsim")
{
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(kGolden, file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

// 文件 > 打开 (or 新建, or 退出) from the main menu.
void menu(ui::frmMDI& window, const char* item)
{
    for (QAction* a : window.findChildren<QAction*>())
        if (a->objectName() == QLatin1String(item)) {
            a->trigger();
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no menu item " << item;
}

void openThroughMenu(ui::frmMDI& window, const QString& file)
{
    test::desktop().expectOpenFile(file);
    menu(window, "m_12");
}

// The entry of a node clicked in the model tree, then 模型建立 > 重命名 with the new name typed.
void renameThroughTheTree(ui::frmMDI& window, const QString& fullName, const QString& name)
{
    controls::TreeView& tree = Model_base::model_tree();
    const int i = tree.indexOf(fullName);
    ASSERT_GT(i, 0) << fullName.toStdString();
    for (int p = tree.parentIndex(i); p > 0; p = tree.parentIndex(p))
        tree.setExpanded(p, true);
    window.SSTab1->setTab(0);
    const QModelIndex index = tree.modelIndex(i);
    window.model_tree->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(window.model_tree->viewport(), Qt::LeftButton, {}, window.model_tree->visualRect(index).center());
    test::desktop().expectInputBox(name, QStringLiteral("请输入新的名称"));
    menu(window, "m_25");
}

class ModelChanges : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        file = goldenCopy(dir);
    }
    QTemporaryDir dir;
    QString file;
};

// Edits from different windows each make the model changed, and 保存 makes it unchanged again;
// looking at the model (a statistics report, a run) changes nothing.
TEST_F(ModelChanges, EveryEditCountsAndASaveClearsIt)
{
    openThroughMenu(*window, file);
    ASSERT_EQ(frmMDI::open_fileStr, file);
    EXPECT_FALSE(frmMDI::model_Changed());

    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"a rename in the tree", [&] { renameThroughTheTree(*window, QStringLiteral("MM_Model_Line_B1"), QStringLiteral("Store")); }},
        {"a machine's dialog confirmed",
         [&] {
             auto* d = openDialog<ui::init_machine>(*Model_base::node_ByFullName(QStringLiteral("MM_Model_Line_M1")), 2);
             ASSERT_NE(d, nullptr);
             d->Text1->setText(QStringLiteral("7"));
             click(d->Command1);
             settle();
         }},
        {"a node's drawings hidden from the menu",
         [&] {
             const ModelPtr m1 = Model_base::node_ByFullName(QStringLiteral("MM_Model_Line_M1"));
             clickCheckBox(*window->model_tree, showEntry(*m1));
             menu(*window, "m_43");
             EXPECT_EQ(Model_drawings::draw_Visible[size_t(m1->get_displayItem(1))], 0);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        EXPECT_TRUE(frmMDI::model_Changed());
        test::desktop().expectMsgBox(vbOK, kSaved);
        window->Comd6->click();  // 保存模型: to the opened file, without asking
        EXPECT_FALSE(frmMDI::model_Changed());
    }
    EXPECT_TRUE(fileNames(file, QStringLiteral("MM_Model_Line_Store")));

    // A run to its end and the reset afterwards edit nothing, though the elements' run state is
    // written with the model.
    window->Text2->setText(QStringLiteral("50"));
    window->Comd3->click();
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
    EXPECT_FALSE(frmMDI::model_Changed());
    window->Comd5->click();
    EXPECT_FALSE(frmMDI::model_Changed());
    // An edit taken back is no change.
    renameThroughTheTree(*window, QStringLiteral("MM_Model_Line_Store"), QStringLiteral("Depot"));
    EXPECT_TRUE(frmMDI::model_Changed());
    renameThroughTheTree(*window, QStringLiteral("MM_Model_Line_Depot"), QStringLiteral("Store"));
    EXPECT_FALSE(frmMDI::model_Changed());
}

// 打开 and 新建 on a changed model: Cancel keeps it (no file dialog), No lets it go unsaved,
// Yes saves it to its file first. On an unchanged model they ask nothing.
TEST_F(ModelChanges, OpenAndNewAskBeforeAChangedModelGoes)
{
    const QString other = goldenCopy(dir, "other.KVsim");
    const struct {
        const char* item;
        int answer;
    } cases[] = {{"m_12", vbCancel}, {"m_12", vbNo}, {"m_12", vbYes}, {"m_11", vbCancel}, {"m_11", vbNo}, {"m_11", vbYes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " answered " + std::to_string(c.answer));
        goldenCopy(dir);
        test::desktop().clearRecords();
        openThroughMenu(*window, file);  // the model before was unchanged: no question
        EXPECT_EQ(test::desktop().messageCount(), 0);
        renameThroughTheTree(*window, QStringLiteral("MM_Model_Line"), QStringLiteral("Cell"));
        test::desktop().clearRecords();

        test::desktop().expectMsgBox(c.answer, kSaveQuestion);
        if (c.answer == vbYes)
            test::desktop().expectMsgBox(vbOK, kSaved);
        const bool goes = c.answer != vbCancel;
        const bool opens = goes && QLatin1String(c.item) == QLatin1String("m_12");
        if (opens)
            test::desktop().expectOpenFile(other);
        menu(*window, c.item);
        const DialogRecord* q = &test::desktop().dialogs().front();
        EXPECT_EQ(q->title, QStringLiteral("请确认"));
        EXPECT_EQ(q->flags, vbYesNoCancel);

        EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_Model_Cell")) != nullptr, !goes);
        EXPECT_EQ(frmMDI::open_fileStr, goes ? (opens ? other : QString()) : file);
        EXPECT_EQ(fileNames(file, QStringLiteral("MM_Model_Cell")), c.answer == vbYes);
        EXPECT_EQ(frmMDI::model_Changed(), !goes);
        // Whatever came now is unchanged or kept: the next model comes without a question when
        // nothing changed.
        if (!goes)
            test::desktop().expectMsgBox(vbNo, kSaveQuestion);
        menu(*window, "m_11");
    }
}

// Yes on a model without a file asks for one; cancelling that keeps the model and the program.
TEST_F(ModelChanges, YesWithTheSaveDialogCancelledKeepsTheModel)
{
    ASSERT_TRUE(frmMDI::open_fileStr.isEmpty());  // the model of the start has no file
    withElement(QStringLiteral("M9"), Model_base::CreateKind::Machine);
    ASSERT_TRUE(frmMDI::model_Changed());
    for (const char* item : {"m_11", "m_12", "m_15"}) {
        SCOPED_TRACE(item);
        test::desktop().expectMsgBox(vbYes, kSaveQuestion);
        test::desktop().expectSaveFile(QString());
        menu(*window, item);
        EXPECT_TRUE(Model_base::node_ByFullName(QStringLiteral("MM_Model_M9")));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(frmMDI::app_Closing, 0);
    }
}

// 退出 and the close box: an unchanged model closes without a question; a changed one asks,
// Cancel keeps the program, Yes saves, No leaves the file as it was.
TEST_F(ModelChanges, ClosingAsksOnlyAboutAChangedModel)
{
    const struct {
        const char* what;
        bool edit;
        int answer;  // 0: no question
        bool closes;
        bool saved;
    } cases[] = {
        {"unchanged", false, 0, true, false},
        {"changed, cancel", true, vbCancel, false, false},
        {"changed, no", true, vbNo, true, false},
        {"changed, yes", true, vbYes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        openThroughMenu(*window, file);
        if (c.edit)
            renameThroughTheTree(*window, QStringLiteral("MM_Model_Line"), QStringLiteral("Cell"));
        test::desktop().clearRecords();
        if (c.answer)
            test::desktop().expectMsgBox(c.answer, kSaveQuestion);
        if (c.saved)
            test::desktop().expectMsgBox(vbOK, kSaved);
        menu(*window, "m_15");  // 文件 > 退出
        EXPECT_EQ(test::desktop().messageCount(), (c.answer ? 1 : 0) + (c.saved ? 1 : 0));
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(frmMDI::app_Closing, c.closes ? 1 : 0);
        EXPECT_EQ(fileNames(file, QStringLiteral("MM_Model_Cell")), c.saved);
        if (!c.closes) {
            // The close box asks the same.
            test::desktop().expectMsgBox(vbNo, kSaveQuestion);
            EXPECT_TRUE(window->close());
        }
        // The layout window unloaded with it, instead of hiding.
        EXPECT_FALSE(window->layoutWindow()->isVisible());
    }
}

// A save that fails keeps the program with its model.
TEST_F(ModelChanges, ASaveThatFailsKeepsTheProgram)
{
    withElement(QStringLiteral("M9"), Model_base::CreateKind::Machine);
    frmMDI::open_fileStr = dir.filePath(QStringLiteral("gone/m.KVsim"));
    test::desktop().expectMsgBox(vbYes, kSaveQuestion);
    test::desktop().expectMsgBoxContaining(QStringLiteral("保存失败"), vbOK);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(frmMDI::app_Closing, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(frmMDI::model_Changed());
}

// The program from its entry procedure, its window closed (as its close box closes it) while the
// run button's run is under way: the run stops first, the question comes about a changed model
// only, Yes saves, and the program ends, its event loop returning with the run stopped short of
// its length. Cancel lets the run go on to its end and keeps the program.
class ClosingDuringARun : public ProgramTest {};

TEST_F(ClosingDuringARun, TheRunStopsTheQuestionComesAndTheProgramEnds)
{
    const float length = 500.0f;
    for (const CloseAnswer& c : kCloseAnswers) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = goldenCopy(dir);
        int yields = 0;
        bool closedInRun = false;
        float clockAtClose = 0.0f;
        frmMDI::RunEnd end = frmMDI::RunEnd::None;
        bool keptAfterRun = false;
        inTheEventLoop([&] {
            ui::frmMDI* window = loadedWindow();
            ASSERT_NE(window, nullptr);
            openThroughMenu(*window, file);
            if (c.edit)
                renameThroughTheTree(*window, QStringLiteral("MM_Model_Line"), QStringLiteral("Cell"));
            if (c.answer)
                test::desktop().expectMsgBox(c.answer, kSaveQuestion);
            if (c.answer == vbYes)
                test::desktop().expectMsgBox(vbOK, kSaved);
            test::desktop().setDoEventsHook([&] {
                QCoreApplication::processEvents();
                if (++yields == 30) {
                    clockAtClose = Model_base::simu_Clock;
                    closedInRun = window->close();
                }
            });
            window->Text2->setText(QString::number(length));
            window->Comd3->click();
            test::desktop().setDoEventsHook(nullptr);
            end = frmMDI::last_RunEnd();
            keptAfterRun = window->isVisible();
            if (keptAfterRun) {
                test::desktop().expectMsgBox(vbNo, kSaveQuestion);
                window->close();
            }
        });
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        EXPECT_EQ(ui::Module1::Main(*app, dir.filePath(QStringLiteral("kova.lock"))), 0);
        EXPECT_EQ(ui::main_Window(), nullptr);
        ASSERT_GE(yields, 30);
        EXPECT_LT(clockAtClose, length);
        const bool kept = c.answer == vbCancel;
        EXPECT_EQ(closedInRun, !kept);
        EXPECT_EQ(keptAfterRun, kept);
        if (kept) {
            EXPECT_EQ(end, frmMDI::RunEnd::RunLength);
            EXPECT_EQ(Model_base::simu_Clock, length);
        } else {
            // Stopped at the yield after the close, not run on to its length.
            EXPECT_EQ(end, frmMDI::RunEnd::Stopped);
            EXPECT_EQ(Model_base::simu_Clock, clockAtClose);
        }
        EXPECT_EQ(fileNames(file, QStringLiteral("MM_Model_Cell")), c.answer == vbYes);
    }
}

}  // namespace
