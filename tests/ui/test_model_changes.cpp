// The user's work is kept when the model goes: closing the program, 打开 and 新建 ask
// " 是否保存对模型的修改 ？" only about a model changed since it was opened or saved (every edit
// counts, whichever window made it, also while a run goes on; the run's own changes do not), and
// closing during a run stops the run, asks, saves when asked and ends the program.
#include "DialogTestSupport.h"
#include "ModelChangeSupport.h"

#include "engine/model/Drawings.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelFiles.h"
#include "ui/dialogs/init_machine.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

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
        test::desktop().expectMsgBox(vbOK, kSavedModel);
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

// What the user edits while the run button's run goes on counts; what the run changes does not.
// The run yields to the window, where the user (the mouse and keys below) double-clicks machine M1
// on the layout and confirms its 加工时间 as 9, or renames Line_B1 from 模型建立 > 重命名, or only
// looks at M1's dialog and cancels it; then 停止运行. 新建, 打开 and the close box each ask about
// an edited model and leave its file as it was on No; Yes writes the edit.
TEST_F(ModelChanges, AnEditMadeDuringARunIsAskedAbout)
{
    enum class Edit { LookOnly, MachineDialog, Rename };
    enum class Then { New, Open, CloseBox };
    const struct {
        const char* what;
        Edit edit;
        Then then;
        int answer;  // 0: no question
    } cases[] = {
        {"dialog looked at, 新建", Edit::LookOnly, Then::New, 0},
        {"dialog looked at, close box", Edit::LookOnly, Then::CloseBox, 0},
        {"dialog edit, 新建", Edit::MachineDialog, Then::New, vbNo},
        {"dialog edit, 打开", Edit::MachineDialog, Then::Open, vbNo},
        {"dialog edit, close box", Edit::MachineDialog, Then::CloseBox, vbNo},
        {"dialog edit, 新建 with Yes", Edit::MachineDialog, Then::New, vbYes},
        {"rename, 新建", Edit::Rename, Then::New, vbNo},
        {"rename, 打开", Edit::Rename, Then::Open, vbNo},
        {"rename, close box", Edit::Rename, Then::CloseBox, vbNo},
        {"rename, close box with Yes", Edit::Rename, Then::CloseBox, vbYes},
    };
    const QString other = goldenCopy(dir, "other.KVsim");
    bool closed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (closed) {
            TearDown();
            SetUp();
        }
        closed = c.then == Then::CloseBox;
        goldenCopy(dir);
        QFile golden(kGolden);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        const QByteArray before = golden.readAll();
        openThroughMenu(*window, file);
        const ModelPtr m1 = Model_base::node_ByFullName(QStringLiteral("MM_Model_Line_M1"));
        ASSERT_TRUE(m1);
        // M1 is the tree's entry the layout's double click opens; B1 the one 重命名 renames.
        Model_base::sel_TreeNode = Model_base::model_tree().indexOf(
            c.edit == Edit::Rename ? QStringLiteral("MM_Model_Line_B1") : m1->fullName());
        if (c.edit == Edit::Rename)
            test::desktop().expectInputBox(QStringLiteral("Cell"), QStringLiteral("请输入新的名称"));

        int yields = 0;
        bool edited = false;
        test::desktop().setDoEventsHook([&] {
            ++yields;
            if (yields == 5) {
                if (c.edit == Edit::Rename) {
                    chooseMenuItem(*window, "m_25");
                } else {
                    QWidget* canvas = window->layout()->Picture1;
                    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
                    auto* d = dynamic_cast<ui::init_machine*>(ui::ElementDialog::open_At(2));
                    ASSERT_NE(d, nullptr);
                    EXPECT_EQ(Model_base::cur_EditNode, m1);
                    if (c.edit == Edit::MachineDialog) {
                        d->Text1->selectAll();
                        QTest::keyClicks(d->Text1, QStringLiteral("9"));
                        QTest::mouseClick(d->Command1, Qt::LeftButton);  // 确认
                    } else {
                        QTest::mouseClick(d->Command2, Qt::LeftButton);  // 取消
                    }
                }
                edited = c.edit != Edit::LookOnly;
                EXPECT_EQ(frmMDI::model_Changed(), edited);
            }
            if (yields == 10)
                QTest::mouseClick(window->Comd4, Qt::LeftButton);  // 停止运行
        });
        window->Text2->setText(QStringLiteral("500"));
        window->Comd3->click();
        test::desktop().setDoEventsHook(nullptr);
        ASSERT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Stopped);
        ASSERT_GE(yields, 10);
        // The golden file's M1 takes 3.
        EXPECT_EQ(Model_base::all_Machine[size_t(m1->ele_ID)]->ct, c.edit == Edit::MachineDialog ? "9" : "3");
        EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_Model_Line_Cell")) != nullptr, c.edit == Edit::Rename);
        EXPECT_EQ(frmMDI::model_Changed(), edited);

        test::desktop().clearRecords();
        if (c.answer)
            test::desktop().expectMsgBox(c.answer, kSaveQuestion);
        if (c.answer == vbYes)
            test::desktop().expectMsgBox(vbOK, kSavedModel);
        switch (c.then) {
        case Then::New:
            menu(*window, "m_11");
            break;
        case Then::Open:
            openThroughMenu(*window, other);
            EXPECT_EQ(frmMDI::open_fileStr, other);
            break;
        case Then::CloseBox:
            EXPECT_TRUE(window->close());
            break;
        }
        EXPECT_EQ(test::desktop().messageCount(), (c.answer ? 1 : 0) + (c.answer == vbYes ? 1 : 0));
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll() == before, c.answer != vbYes);
        EXPECT_EQ(fileNames(file, QStringLiteral("MM_Model_Line_Cell")), c.answer == vbYes && c.edit == Edit::Rename);
        if (c.answer == vbYes && c.edit == Edit::MachineDialog) {
            openThroughMenu(*window, file);
            const ModelPtr again = Model_base::node_ByFullName(QStringLiteral("MM_Model_Line_M1"));
            ASSERT_TRUE(again);
            EXPECT_EQ(Model_base::all_Machine[size_t(again->ele_ID)]->ct, QStringLiteral("9"));
        }
    }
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
            test::desktop().expectMsgBox(vbOK, kSavedModel);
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
            test::desktop().expectMsgBox(vbOK, kSavedModel);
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
                test::desktop().expectMsgBox(vbOK, kSavedModel);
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
