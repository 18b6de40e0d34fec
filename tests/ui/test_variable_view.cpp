// The value display of an array variable: the variable list view ("变量统计") filled from the
// running script, one read per element; and its export's row cap.
#include "GridUiSupport.h"

#include "engine/script/Declarations.h"
#include "engine/script/NodeValues.h"
#include "engine/script/ScriptHost.h"
#include "grid/VariableView.h"
#include "platform/vbscript/ScriptControl.h"
#include "ui/TableWindows.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTreeWidget>

using namespace kova;
using namespace kova::test;

namespace {

// Prepares a script engine for the current model and turns the list view's rows and headers into
// string lists, so that a test can set values in the running script and compare what the view
// shows.
class VariableView : public GridUiTest {
protected:
    // The main engine declared for the model as a run prepares it.
    static vbs::ScriptControl& declared()
    {
        // Each call makes a new engine, so variables added since the last call become known and
        // values set in the old one are lost. Declaring comes before the initial values, which
        // need the declared names. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        vbs::ScriptControl& sc = Model_function::new_MainEngine();
        EXPECT_TRUE(Model_base::re_genVBS(sc));
        EXPECT_TRUE(Model_base::init_varValue(sc));
        return sc;
    }
    static QStringList row(const QTreeWidget* list, int i)
    {
        QStringList out;
        const QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < list->columnCount(); ++c)
            out << item->text(c);
        return out;
    }
    static QStringList heads(const QTreeWidget* list)
    {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << list->headerItem()->text(c);
        return out;
    }
};

TEST_F(VariableView, ATwoByThreeArrayShowsItsRunningValuesOneReadPerCell)
{
    ModelPtr t = variable(QStringLiteral("t(2,3)"), 1);
    vbs::ScriptControl& sc = declared();
    // The values are set in the script only, not in the model, so the view can show them only by
    // reading the engine.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("MM_Model_t(1,1) = 1.5 : MM_Model_t(2,3) = 7\r\n")));
    int reads = 0;
    // Counts only the statements that read an element of t; any other script text passes
    // uncounted. Two rows of three make 6.
    Model_base::set_ScriptRecorder([&](const vbs::ScriptControl&, bool, const QString& text) {
        if (text.startsWith(QStringLiteral("VBS_value  = MM_Model_t(")))
            ++reads;
    });
    Model_base::dis_NodeValue(*t);
    // The recorder holds a reference to the local counter, so it has to be removed before the test
    // ends.
    Model_base::set_ScriptRecorder(nullptr);
    EXPECT_EQ(reads, 6);
    ui::init_VARview* view = ui::variable_View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->parentWidget()->isMaximized());
    EXPECT_EQ(view->parentWidget()->windowTitle(), QStringLiteral("变量统计"));
    EXPECT_EQ(view->Label1->text(), QStringLiteral("数组变量名：MM_Model_t(2,3)"));
    EXPECT_EQ(heads(view->ListView1), (QStringList{"序号", "列 1", "列 2", "列 3"}));
    // At 15 twips a pixel 650 gives 43.3, hence 43.
    EXPECT_EQ(view->ListView1->columnWidth(0), 43);  // 650 twips, the nearest pixel
    EXPECT_EQ(view->ListView1->columnWidth(1), 67);
    ASSERT_EQ(view->ListView1->topLevelItemCount(), 2);
    // The first cell is the row number, so 1.5 stands in column 1 of row 1, and 7 in column 3 of
    // row 2. Elements never set show 0.
    EXPECT_EQ(row(view->ListView1, 0), (QStringList{"1", "1.5", "0", "0"}));
    EXPECT_EQ(row(view->ListView1, 1), (QStringList{"2", "0", "0", "7"}));
    // Counts the value columns only, without 序号, so 3 of the 4 headers.
    EXPECT_EQ(kova::init_VARview::num_col, 3);

    // A list: one row; a three-dimensional array: the label and the "序号" column only.
    ModelPtr l = variable(QStringLiteral("l(4)"), 0);
    ModelPtr cube = variable(QStringLiteral("c(2,2,2)"), 0);
    // l and c were added after the first engine was prepared, so the model has to be declared
    // again before they can be read.
    vbs::ScriptControl& again = declared();
    ASSERT_TRUE(again.executeStatement(QStringLiteral("MM_Model_l(4) = 9\r\n")));
    Model_base::dis_NodeValue(*l);
    // The open window is filled again instead of a second one being made, so nothing of the table
    // before may remain.
    EXPECT_EQ(ui::variable_View(), view);
    EXPECT_EQ(heads(view->ListView1), (QStringList{"序号", "列 1", "列 2", "列 3", "列 4"}));
    ASSERT_EQ(view->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(row(view->ListView1, 0), (QStringList{"1", "0", "0", "0", "9"}));
    Model_base::dis_NodeValue(*cube);
    EXPECT_EQ(heads(view->ListView1), (QStringList{"序号"}));
    // The row of the list shown before must be gone too.
    EXPECT_EQ(view->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(view->Label1->text(), QStringLiteral("数组变量名：MM_Model_c(2,2,2)"));

    // Closing brings the layout window back.
    view->parentWidget()->close();
    settle();
    EXPECT_EQ(ui::variable_View(), nullptr);
    EXPECT_TRUE(window->layoutWindow()->isVisible());
}

// No engine is declared here, so the value cannot be read: the user gets the message and no view
// opens.
TEST_F(VariableView, BeforeARunNothingIsShown)
{
    ModelPtr t = variable(QStringLiteral("t(2,3)"), 1);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("模型未运行/变量未声明, 请先运行模型！"));
    Model_base::dis_NodeValue(*t);
    EXPECT_EQ(ui::variable_View(), nullptr);
}

TEST_F(VariableView, TheExportAsksForAWorkbookAndCapsItsRows)
{
    ModelPtr t = variable(QStringLiteral("t(2,3)"), 1);
    declared();
    Model_base::dis_NodeValue(*t);
    ui::init_VARview* view = ui::variable_View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Command1->isEnabled());
    QString path, caption;
    // Stands in for the step that follows the choice of a workbook and records what it is given.
    // It refers to locals, so it is taken out again below.
    kova::init_VARview::chooser_Call = [&](const QString& p, const QString& c) {
        path = p;
        caption = c;
    };
    // An empty path is a cancelled file dialog: the chooser is not called, though num_Line already
    // holds the two rows of t.
    test::desktop().expectOpenFile(QString());
    kova::init_VARview::Command1_Click();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(kova::init_VARview::num_Line, 2);
    test::desktop().expectOpenFile(QStringLiteral("/tmp/out.XLS"));
    kova::init_VARview::Command1_Click();
    kova::init_VARview::chooser_Call = nullptr;
    EXPECT_EQ(path, QStringLiteral("/tmp/out.XLS"));
    EXPECT_EQ(caption, QStringLiteral("仿真实验数据导出："));
}

// Needs no window or model, as export_RowCap works from the path and the row count alone.
TEST(ExportRowCap, TheWorkbookKindIsToldByItsEndingInAnyLetterCase)
{
    const QString xlsCap = QStringLiteral("数据行数超限， Excel 2003/2007版本最大行数超限，只存储 65000行以内的数据！");
    const QString xlsxCap = QStringLiteral("数据行数超限, Excel 2007及以上版本 ，只存储 1000000行以内的数据！");
    // One call: the rows offered, the rows expected back, and the message, null where none is due.
    // For .xls, 70000 is cut to 65000, while exactly 65000 passes silently; .xlsx and .xlam are
    // cut at 1000000, and .csv is not cut even at 2000000.
    struct Case {
        const char* path;
        int32_t lines;
        int32_t kept;
        const QString* message;
    } cases[] = {
        {"a.xls", 70000, 65000, &xlsCap}, {"a.XLS", 70000, 65000, &xlsCap}, {"a.Xls", 65000, 65000, nullptr},
        {"a.xlsx", 70000, 70000, nullptr}, {"a.XLSX", 1000001, 1000000, &xlsxCap}, {"a.xlam", 1000001, 1000000, &xlsxCap},
        {"a.csv", 2000000, 2000000, nullptr},
    };
    for (const Case& c : cases) {
        if (c.message)
            test::desktop().expectMsgBox(vbOK, *c.message);
        EXPECT_EQ(kova::init_VARview::export_RowCap(QString::fromLatin1(c.path), c.lines), c.kept) << c.path;
        // A queued message that never came up would still be pending, so 0 shows that it was told.
        EXPECT_EQ(test::desktop().pendingAnswers(), 0) << c.path;
    }
}

}  // namespace
