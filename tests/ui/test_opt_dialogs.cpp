// The optimisation set-up as a user makes it: a model opened with 文件 > 打开, the optimisation
// tab clicked, a parameter entry of its tree double-clicked, the variable dialog filled in and
// confirmed; "变量管理" to change and delete variables; "约束定义" to build constraints from them;
// a changed set-up asked about before the model goes, and the title bar naming the file last saved.
#include "ModelChangeSupport.h"
#include "OptUiSupport.h"
#include "UiTestSupport.h"

#include "engine/handling/Palette.h"
#include "optimisation/OptSetup.h"
#include "support/TestPaths.h"
#include "ui/dialogs/OptDialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace kova;
using namespace kova::test;
using Model_base::opt_conList;
using Model_base::opt_varList;

namespace {

class OptDialogs : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        test::desktop().expectOpenFile(kGolden);
        action("m_12")->trigger();
        settle();
        window->SSTab1->setTab(2);
        settle();
    }
    void TearDown() override
    {
        ui::unload_OptDialogs();
        UiTest::TearDown();
    }

    // A double click on the optimisation tree's entry of this key; f runs in the dialog it opens.
    void doubleClick(const QString& key, std::function<void(ui::init_OPT&)> f)
    {
        controls::TreeView& tree = Model_base::opt_tree();
        const int i = tree.indexOf(key);
        ASSERT_GT(i, 0) << key.toStdString();
        for (int p = tree.parentIndex(i); p > 0; p = tree.parentIndex(p))
            tree.setExpanded(p, true);
        settle();
        QTreeView* view = window->opt_tree;
        const QModelIndex index = tree.modelIndex(i);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        bool ran = false;
        whenModalUp([&](QWidget* w) {
            ran = true;
            auto* d = dynamic_cast<ui::init_OPT*>(w);
            ASSERT_NE(d, nullptr);
            f(*d);
        });
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_TRUE(ran) << key.toStdString();
    }
    // A click on a side-panel button that opens a modal dialog; f runs in it.
    template <class D>
    void openWith(ui::CommandButton* button, std::function<void(D&)> f)
    {
        bool ran = false;
        whenModalUp([&](QWidget* w) {
            ran = true;
            auto* d = dynamic_cast<D*>(w);
            ASSERT_NE(d, nullptr);
            f(*d);
        });
        button->click();
        settle();
        EXPECT_TRUE(ran);
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    static void range(ui::init_OPT& d, const char* lo, const char* hi, const char* step)
    {
        type(d.Text2, QLatin1String(lo));
        type(d.Text5, QLatin1String(hi));
        type(d.Text6, QLatin1String(step));
    }
    static void addSample(ui::init_OPT& d, const QString& text)
    {
        type(d.Text3, text);
        d.Command3->click();
    }
    // A click on a row of a list view, as the mouse makes it.
    static void clickRow(QTreeWidget* view, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeWidgetItem* item = view->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        QTest::mouseClick(view->viewport(), button, {}, view->visualItemRect(item).center());
    }
    static void pressRight(QTreeWidget* view, int row)
    {
        QTreeWidgetItem* item = view->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, view->visualItemRect(item).center());
    }
    static QStringList cells(const QTreeWidget* view, int row)
    {
        QStringList out;
        if (const QTreeWidgetItem* item = view->topLevelItem(row))
            for (int c = 0; c < view->columnCount(); ++c)
                out << item->text(c);
        return out;
    }
    static QStringList samples(const ui::init_OPT& d)
    {
        QStringList out;
        for (int i = 0; i < d.List1->count(); ++i)
            out << d.List1->item(i)->text();
        return out;
    }
    static void expectMessage(const char* text) { test::desktop().expectMsgBox(vbOK, QString::fromUtf8(text)); }
    static QStringList rowCells(const Model_base::OptVariableRow& r)
    {
        return {r.number, r.name, r.path, r.kind, r.minimum, r.maximum, r.step, r.values};
    }
};

TEST_F(OptDialogs, AParameterOfTheTreeBecomesARangeVariableOnConfirm)
{
    doubleClick("MM_Model_Line_M1_Cycle_Time", [&](ui::init_OPT& d) {
        EXPECT_EQ(d.windowTitle(), "优化元素名称：MM_Model_Line_M1");
        EXPECT_EQ(d.Text1->text(), "Cycle_Time");
        EXPECT_TRUE(d.Option1->isChecked());
        EXPECT_TRUE(d.Frame1->isEnabled());
        EXPECT_FALSE(d.Frame2->isEnabled());
        EXPECT_FALSE(d.Command5->isVisible());
        EXPECT_FALSE(d.Command6->isVisible());
        EXPECT_EQ(Model_base::cur_EditNode->fullName(), "MM_Model_Line_M1");
        range(d, "2", "8", "0.5");
        d.Command1->click();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(opt_varList.size(), 1u);
    EXPECT_EQ(rowCells(opt_varList[0]), (QStringList{"1", "Cycle_Time", "Line_M1", "Range", "2", "8", "0.5", ""}));
    EXPECT_EQ(Model_base::opt_numVar, 1);
    EXPECT_EQ(cells(ui::opt_VariableDialog().listView1, 0), rowCells(opt_varList[0]));
    EXPECT_TRUE(ui::opt_VariableDialog().Text2->text().isEmpty());
}

TEST_F(OptDialogs, TheRangeChecksOfConfirmRefuseInTheirOrderAndKeepTheDialogOpen)
{
    struct Case {
        const char *lo, *hi, *step, *message;
    };
    const Case refused[] = {
        {"", "5", "1", "参数取值或步长值为空，请核查！"},
        {"1", "5", "", "参数取值或步长值为空，请核查！"},
        {"10", "5", "1", "参数最大值小于最小值非法，请核查！"},
        {"5", "5", "1", "步长值非法，请核查！"},  // the span is shorter than the step
        {"0", "1", "0", "步长值非法，请核查！"},
        {"0", "1", "-1", "步长值非法，请核查！"},
        {"0", "100", "0.19", "优化变量取值应少于500个，请核查！"},
    };
    doubleClick("MM_Model_Line_B1_Capacity", [&](ui::init_OPT& d) {
        for (const Case& c : refused) {
            range(d, c.lo, c.hi, c.step);
            expectMessage(c.message);
            d.Command1->click();
            EXPECT_TRUE(d.isVisible()) << c.lo << " " << c.hi << " " << c.step;
            EXPECT_TRUE(opt_varList.empty());
            EXPECT_EQ(d.Text2->text(), QLatin1String(c.lo));
        }
        // Exactly 500 values' steps pass.
        range(d, "0", "100", "0.2");
        d.Command1->click();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(opt_varList.size(), 1u);
    EXPECT_EQ(rowCells(opt_varList[0]), (QStringList{"1", "Capacity", "Line_B1", "Range", "0", "100", "0.2", ""}));
}

TEST_F(OptDialogs, AVariableIsOnePerElementAndWordAndTheSameWordMayNameTwoElements)
{
    for (int round = 0; round < 2; ++round)
        doubleClick("MM_Model_Line_M1_Quantity", [&](ui::init_OPT& d) {
            range(d, "1", "3", "1");
            if (round == 1)
                expectMessage("该优化变量已存在，请重新设置！");
            d.Command1->click();
            EXPECT_EQ(d.isVisible(), round == 1);
            if (round == 1)
                d.Command2->click();
        });
    doubleClick("MM_Model_Line_B1_Quantity", [&](ui::init_OPT& d) {
        range(d, "1", "3", "1");
        d.Command1->click();
    });
    ASSERT_EQ(opt_varList.size(), 2u);
    EXPECT_EQ(opt_varList[0].path, "Line_M1");
    EXPECT_EQ(opt_varList[1].path, "Line_B1");
    EXPECT_EQ(opt_varList[1].number, "2");
}

TEST_F(OptDialogs, SamplesAreKeptAsTypedAndJoinedIntoTheValueSet)
{
    doubleClick("MM_Model_Line_P1_interval", [&](ui::init_OPT& d) {
        EXPECT_EQ(d.Text1->text(), "Interval");
        d.Option2->click();
        EXPECT_TRUE(d.Frame2->isEnabled());
        EXPECT_FALSE(d.Frame1->isEnabled());
        EXPECT_FALSE(d.Option1->isChecked());
        expectMessage("列表为空！");
        d.Command4->click();
        expectMessage("样本为空，请重新输入变量样本值！");
        d.Command1->click();
        expectMessage("添加样本值为空，请核查！");
        addSample(d, QString());
        for (const char* s : {"1", "1", "abc", "1;2", "7"})
            addSample(d, QLatin1String(s));
        EXPECT_TRUE(d.Text3->text().isEmpty());
        EXPECT_EQ(samples(d), (QStringList{"1", "1", "abc", "1;2", "7"}));
        // None selected: nothing removed; then the last one picked and removed.
        d.List1->clearSelection();
        d.Command4->click();
        EXPECT_EQ(d.List1->count(), 5);
        QListWidgetItem* last = d.List1->item(4);
        QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, d.List1->visualItemRect(last).center());
        d.Command4->click();
        EXPECT_EQ(samples(d), (QStringList{"1", "1", "abc", "1;2"}));
        d.Command1->click();
        EXPECT_TRUE(d.List1->count() == 0);
    });
    ASSERT_EQ(opt_varList.size(), 1u);
    EXPECT_EQ(rowCells(opt_varList[0]), (QStringList{"1", "Interval", "Line_P1", "Set", "", "", "", "1;1;abc;1;2"}));
}

TEST_F(OptDialogs, CancelEmptiesTheEditFieldsAndKeepsTheRows)
{
    doubleClick("MM_Model_Line_M1_Cycle_Time", [&](ui::init_OPT& d) {
        range(d, "1", "2", "1");
        d.Command1->click();
    });
    doubleClick("MM_Model_Line_M1_Quantity", [&](ui::init_OPT& d) {
        range(d, "1", "4", "1");
        d.Option2->click();
        addSample(d, QStringLiteral("3"));
        type(d.Text3, QStringLiteral("9"));
        d.Command2->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.Text2->text().isEmpty());
        EXPECT_EQ(d.List1->count(), 0);
        EXPECT_EQ(d.Text3->text(), "9");
        EXPECT_TRUE(d.Option2->isChecked());
    });
    EXPECT_EQ(opt_varList.size(), 1u);
}

TEST_F(OptDialogs, ManagingChangesKindsDeletesRowsAndNeverRenumbers)
{
    const char* keys[] = {"MM_Model_Line_M1_Cycle_Time", "MM_Model_Line_B1_Capacity", "MM_Model_Line_P1_MaxNum"};
    for (const char* key : keys)
        doubleClick(QLatin1String(key), [&](ui::init_OPT& d) {
            if (QLatin1String(key) == QLatin1String(keys[1])) {
                d.Option2->click();
                addSample(d, QStringLiteral("5"));
                addSample(d, QStringLiteral("6"));
            } else {
                range(d, "1", "3", "1");
            }
            // Adding mode: a right press shows no menu, a row click fills nothing.
            if (d.listView1->topLevelItemCount() > 0) {
                pressRight(d.listView1, 0);
                EXPECT_FALSE(d.m_edit->isVisible());
                const QString before = d.Text1->text();
                clickRow(d.listView1, 0);
                EXPECT_EQ(d.Text1->text(), before);
            }
            d.Command1->click();
        });
    ASSERT_EQ(opt_varList.size(), 3u);

    openWith<ui::init_OPT>(window->Comd10, [&](ui::init_OPT& d) {
        EXPECT_EQ(d.windowTitle(), "优化元素名称：");
        EXPECT_TRUE(d.Text1->text().isEmpty());
        EXPECT_TRUE(d.Command5->isVisible());
        EXPECT_TRUE(d.Command6->isVisible());
        EXPECT_FALSE(d.Option1->isChecked());
        EXPECT_FALSE(d.Option2->isChecked());
        EXPECT_EQ(d.open_By, 1);

        // The Set row: its samples replace the list.
        d.List1->addItem(QStringLiteral("old"));
        clickRow(d.listView1, 1);
        EXPECT_EQ(d.Text1->text(), "Capacity");
        EXPECT_EQ(d.windowTitle(), "优化元素名称：Line_B1");
        EXPECT_TRUE(d.Option2->isChecked());
        EXPECT_EQ(samples(d), (QStringList{"5", "6"}));
        // Turned into a Range of one value: "修改参数" takes an equal minimum and maximum.
        EXPECT_FALSE(d.Command5->isEnabled());
        d.Option1->click();
        EXPECT_FALSE(d.Option2->isChecked());
        range(d, "5", "5", "1");
        expectMessage("步长值小于等于0 非法，请核查！");
        type(d.Text6, QStringLiteral("0"));
        d.Command5->click();
        range(d, "10", "5", "1");
        expectMessage("参数最大值小于最小值非法，请核查！");
        d.Command5->click();
        range(d, "5", "5", "1");
        d.Command5->click();
        EXPECT_EQ(rowCells(opt_varList[1]), (QStringList{"2", "Capacity", "Line_B1", "Range", "5", "5", "1", ""}));
        EXPECT_EQ(d.List1->count(), 0);
        EXPECT_FALSE(d.Option1->isChecked());
        EXPECT_TRUE(d.Text2->text().isEmpty());
        EXPECT_EQ(cells(d.listView1, 1), rowCells(opt_varList[1]));

        // The first Range row turned into a Set: it loses minimum, maximum and step.
        clickRow(d.listView1, 0);
        EXPECT_TRUE(d.Option1->isChecked());
        EXPECT_EQ(d.Text5->text(), "3");
        d.Option2->click();
        expectMessage("样本为空，请重新输入变量样本值！");
        d.Command6->click();
        addSample(d, QStringLiteral("4"));
        addSample(d, QStringLiteral("8"));
        d.Command6->click();
        EXPECT_EQ(rowCells(opt_varList[0]), (QStringList{"1", "Cycle_Time", "Line_M1", "Set", "", "", "", "4;8"}));

        // Row 1 deleted from the pop-up menu.
        clickRow(d.listView1, 0);
        pressRight(d.listView1, 0);
        EXPECT_TRUE(d.m_edit->isVisible());
        d.m_delVar->trigger();
        d.m_edit->close();
        EXPECT_EQ(d.current_Row(), -1);
        EXPECT_EQ(d.listView1->topLevelItemCount(), 2);
        d.Command1->click();
    });
    EXPECT_EQ(Model_base::opt_numVar, 2);
    // The next variable takes the row count plus one: a second row numbered 3.
    doubleClick("MM_Model_Line_M1_Quantity", [&](ui::init_OPT& d) {
        range(d, "1", "2", "1");
        d.Command1->click();
    });
    ASSERT_EQ(opt_varList.size(), 3u);
    EXPECT_EQ(opt_varList[1].number, "3");
    EXPECT_EQ(opt_varList[2].number, "3");
}

TEST_F(OptDialogs, ConstraintsAreBuiltFromTheVariablesAndComeBackOnAClick)
{
    for (const char* key : {"MM_Model_Line_M1_Cycle_Time", "MM_Model_Line_B1_Capacity"})
        doubleClick(QLatin1String(key), [&](ui::init_OPT& d) {
            range(d, "1", "9", "1");
            d.Command1->click();
        });
    openWith<ui::init_Constrain>(window->Comd11, [&](ui::init_Constrain& d) {
        EXPECT_EQ(d.windowTitle(), "约束定义");
        EXPECT_TRUE(d.Option2->isChecked());
        EXPECT_EQ(cells(d.listView1, 1), (QStringList{"2", "Capacity", "Line_B1", "Range", "1", "9", "1", ""}));
        expectMessage("请先添加约束条件的变量！");
        d.Command5->click();
        expectMessage("没有约束条件的变量，请定义！");
        d.Command4->click();

        for (int row : {0, 1}) {
            clickRow(d.listView1, row);
            pressRight(d.listView1, row);
            EXPECT_TRUE(d.m_edit->isVisible());
            d.m_selectVar->trigger();
            d.m_edit->close();
        }
        ASSERT_EQ(d.terms().size(), 2u);
        EXPECT_EQ(cells(d.ListView2, 1), (QStringList{"2", "Capacity", "Line_B1", "1"}));
        clickRow(d.ListView2, 1);
        EXPECT_EQ(d.Text3->text(), "1");
        type(d.Text3, QStringLiteral("2.5"));
        d.Command3->click();
        EXPECT_TRUE(d.Text3->text().isEmpty());
        EXPECT_EQ(cells(d.ListView2, 1).value(3), "2.5");
        d.Option3->click();
        expectMessage("约束条件值未定义，请定义！");
        d.Command5->click();
        type(d.Text1, QStringLiteral("10"));
        d.Command5->click();
        d.Command5->click();  // twice: two equal constraints
        expectMessage("没有选中要修改的条目，请选择！");
        d.Command4->click();
        ASSERT_EQ(opt_conList.size(), 2u);
        EXPECT_EQ(opt_conList[0].expression, "(1)*Line_M1:Cycle_Time+(2.5)*Line_B1:Capacity");
        EXPECT_EQ(opt_conList[0].relation, "<=");
        EXPECT_EQ(opt_conList[0].value, "10");
        EXPECT_EQ(cells(d.ListView3, 1),
                  (QStringList{"2", "(1)*Line_M1:Cycle_Time+(2.5)*Line_B1:Capacity", "<=", "10"}));

        // The terms emptied, then the first constraint clicked: its terms, relation and value.
        pressRight(d.ListView2, 0);
        d.m_delVarALL->trigger();
        d.m_edit2->close();
        EXPECT_EQ(d.ListView2->topLevelItemCount(), 0);
        d.Option1->click();
        d.Text1->clear();
        clickRow(d.ListView3, 0);
        EXPECT_EQ(cells(d.ListView2, 0), (QStringList{"1", "Cycle_Time", "Line_M1", "1"}));
        EXPECT_EQ(cells(d.ListView2, 1), (QStringList{"2", "Capacity", "Line_B1", "2.5"}));
        EXPECT_TRUE(d.Option3->isChecked());
        EXPECT_EQ(d.Text1->text(), "10");

        // A negative coefficient, the relation changed, and the row rewritten in place.
        clickRow(d.ListView2, 0);
        type(d.Text3, QStringLiteral("-3"));
        d.Command3->click();
        d.Option1->click();
        d.Command4->click();
        EXPECT_EQ(opt_conList[0].number, "1");
        EXPECT_EQ(opt_conList[0].expression, "(-3)*Line_M1:Cycle_Time+(2.5)*Line_B1:Capacity");
        EXPECT_EQ(opt_conList[0].relation, ">=");

        // One term deleted, then the second constraint deleted with "删除".
        clickRow(d.ListView2, 0);
        pressRight(d.ListView2, 0);
        d.m_delVar->trigger();
        d.m_edit2->close();
        EXPECT_EQ(cells(d.ListView2, 0).value(1), "Capacity");
        clickRow(d.ListView3, 1);
        d.Command6->click();
        EXPECT_EQ(opt_conList.size(), 1u);
        d.Command1->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(opt_conList.size(), 1u);
}

TEST_F(OptDialogs, TheRootTheModelEntryAndElementsOfPlainModulesOpenNothing)
{
    controls::TreeView& tree = Model_base::opt_tree();
    for (const char* key : {"Optimization", "MM_Model", "MM_Model_Line", "MM_Model_Line_M1"}) {
        const int i = tree.indexOf(QLatin1String(key));
        ASSERT_GT(i, 0) << key;
        for (int p = tree.parentIndex(i); p > 0; p = tree.parentIndex(p))
            tree.setExpanded(p, true);
        settle();
        const QPoint at = window->opt_tree->visualRect(tree.modelIndex(i)).center();
        expectMessage("请选择优化变量节点！");
        QTest::mouseClick(window->opt_tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->opt_tree->viewport(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
}

}  // namespace

namespace {

TEST_F(OptDialogs, ScreenshotsOfTheVariableAndConstraintDialogs)
{
    doubleClick("MM_Model_Line_M1_Cycle_Time", [&](ui::init_OPT& d) {
        range(d, "2", "8", "0.5");
        d.Command1->click();
    });
    doubleClick("MM_Model_Line_P1_interval", [&](ui::init_OPT& d) {
        d.Option2->click();
        for (const char* s : {"3", "5", "8"})
            addSample(d, QLatin1String(s));
        settle();
        keepScreenshot(&d, "opt-variable-dialog.png");
        d.Command1->click();
    });
    openWith<ui::init_Constrain>(window->Comd11, [&](ui::init_Constrain& d) {
        for (int row : {0, 1}) {
            clickRow(d.listView1, row);
            d.m_selectVar->trigger();
        }
        type(d.Text1, QStringLiteral("12"));
        d.Option3->click();
        d.Command5->click();
        settle();
        keepScreenshot(&d, "opt-constraint-dialog.png");
        d.Command1->click();
    });
    EXPECT_EQ(opt_conList.size(), 1u);
}

}  // namespace

namespace {

const QString kSetupQuestion = QStringLiteral(" 是否保存对优化配置的修改 ？");
const QString kBothQuestion = QStringLiteral(" 是否保存对模型和优化配置的修改 ？");
const QString kSetupSaved = QStringLiteral("OPT配置文件保存完成！");

// The set-up of a model the user saved and opened again (a copy of the golden model, no
// optimisation file beside it at first).
class SetupChanges : public OptDialogs {
protected:
    void SetUp() override
    {
        OptDialogs::SetUp();
        ASSERT_TRUE(dir.isValid());
        openCopy();
    }
    void openCopy()
    {
        model = goldenCopy(dir);
        setupFile = dir.filePath(QStringLiteral("golden.KVopt"));
        openThroughMenu(*window, model);
        window->SSTab1->setTab(2);
        settle();
    }
    // A Range variable of a parameter entry, confirmed in its dialog.
    void addVariable(const char* key)
    {
        doubleClick(QLatin1String(key), [&](ui::init_OPT& d) {
            range(d, "2", "8", "2");
            d.Command1->click();
        });
    }
    // "保存文件" answered with the file beside the model.
    void saveSetup()
    {
        test::desktop().expectSaveFile(setupFile);
        if (QFile::exists(setupFile))
            test::desktop().expectMsgBox(vbYes, QStringLiteral(" 是否覆盖已有模型文件 ？"));
        test::desktop().expectMsgBox(vbOK, kSetupSaved);
        window->Comd14->click();
    }
    // The title bar names this file (a maximised child window adds its own name after it).
    bool titleNames(const QString& file) const
    {
        return window->windowTitle().startsWith(QStringLiteral("KOVA Process Zidezevore 当前文件") + file);
    }
    QTemporaryDir dir;
    QString model;
    QString setupFile;
};

// 保存模型 and 保存文件 each name their file in the title bar once it is written.
TEST_F(SetupChanges, TheTitleBarNamesTheFileLastSaved)
{
    EXPECT_TRUE(titleNames(model));
    addVariable("MM_Model_Line_M1_Cycle_Time");
    saveSetup();
    EXPECT_TRUE(titleNames(setupFile));
    expectMessage("模型保存完成！");
    window->Comd6->click();  // 保存模型, to the opened file
    EXPECT_TRUE(titleNames(model));
    // A save dialog cancelled writes nothing and leaves the title as it was.
    test::desktop().expectSaveFile(QString());
    window->Comd14->click();
    EXPECT_TRUE(titleNames(model));
}

// A changed optimisation set-up is asked about by 新建, 打开 and the close box, the question
// naming what changed (the set-up, or the model and the set-up). Yes writes the set-up to its own
// file, or through the save dialog of "保存文件" (offering the model's name with .KVopt) when it
// has none; opening the model again then finds it. Cancel keeps both; No lets them go.
TEST_F(SetupChanges, AChangedSetUpIsAskedAboutNamingWhatChanged)
{
    enum class Then { New, Open, CloseBox };
    const struct {
        const char* what;
        bool fromFile;    // the set-up was saved beside the model and read with it
        bool editSetup;   // a variable added
        bool editModel;   // a rename
        Then then;
        int answer;       // 0: no question
        size_t setupRows; // the variables its file holds afterwards (none: no file)
    } cases[] = {
        {"saved set-up, unchanged, 新建", true, false, false, Then::New, 0, 1},
        {"set-up, 新建, cancel", false, true, false, Then::New, vbCancel, 0},
        {"set-up, 新建, no", false, true, false, Then::New, vbNo, 0},
        {"set-up, 打开, yes", false, true, false, Then::Open, vbYes, 1},
        {"saved set-up changed, close box, yes", true, true, false, Then::CloseBox, vbYes, 2},
        {"saved set-up changed, 打开, no", true, true, false, Then::Open, vbNo, 1},
        {"both, 新建, no", false, true, true, Then::New, vbNo, 0},
        {"both, close box, yes", false, true, true, Then::CloseBox, vbYes, 1},
    };
    bool leftOver = false;  // the window closed, or the changes kept
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(setupFile);
        if (leftOver) {
            TearDown();
            SetUp();
        } else {
            openCopy();
        }
        leftOver = c.then == Then::CloseBox || c.answer == vbCancel;
        if (c.fromFile) {
            addVariable("MM_Model_Line_M1_Cycle_Time");
            saveSetup();
            openThroughMenu(*window, model);  // unchanged: no question; the set-up read beside it
            ASSERT_EQ(opt_varList.size(), 1u);
        }
        if (c.editSetup)
            addVariable(c.fromFile ? "MM_Model_Line_B1_Capacity" : "MM_Model_Line_M1_Cycle_Time");
        if (c.editModel)
            renameThroughTheTree(*window, QStringLiteral("MM_Model_Line"), QStringLiteral("Cell"));
        const size_t rows = opt_varList.size();
        test::desktop().clearRecords();

        if (c.answer)
            test::desktop().expectMsgBox(c.answer, c.editModel ? kBothQuestion : kSetupQuestion);
        const bool yes = c.answer == vbYes;
        if (yes && c.editModel)
            expectMessage("模型保存完成！");
        if (yes && !c.fromFile)
            test::desktop().expectSaveFile(setupFile);
        if (yes)
            test::desktop().expectMsgBox(vbOK, kSetupSaved);
        const bool goes = c.answer != vbCancel;
        switch (c.then) {
        case Then::New:
            menu(*window, "m_11");
            break;
        case Then::Open:
            if (goes)
                test::desktop().expectOpenFile(model);
            menu(*window, "m_12");
            break;
        case Then::CloseBox:
            EXPECT_EQ(window->close(), goes);
            break;
        }
        // The save dialog came after the question (and after the model's save message).
        const auto& shown = test::desktop().dialogs();
        const size_t saveDialog = c.editModel ? 2 : 1;
        EXPECT_EQ(yes && !c.fromFile && shown.size() > saveDialog ? shown[saveDialog].initialPath : QString(),
                  yes && !c.fromFile ? setupFile : QString());
        EXPECT_EQ(test::desktop().dialogs().empty() ? QString() : test::desktop().dialogs().front().title,
                  c.answer ? QStringLiteral("请确认") : QString());
        EXPECT_EQ(fileNames(model, QStringLiteral("MM_Model_Cell")), yes && c.editModel);
        // What the set-up's file holds: 2 + 7 lines a variable, no constraint.
        QStringList lines;
        const bool written = textfile::readLines(setupFile, lines).ok();
        EXPECT_EQ(written, c.setupRows > 0);
        EXPECT_EQ(lines.size(), written ? qsizetype(2 + 7 * c.setupRows) : 0);
        // 打开 read the file beside the model again; Cancel kept the set-up; 新建 emptied it.
        const size_t expectedRows = c.then == Then::Open && goes ? c.setupRows : goes ? 0 : rows;
        EXPECT_EQ(opt_varList.size(), c.then == Then::CloseBox ? opt_varList.size() : expectedRows);
    }
}

}  // namespace
