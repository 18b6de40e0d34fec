// The workbook exchange through the windows: "导出到EXCEL" of the file menu writes the variables
// bound for export into the model's data workbook (a workbook written by openpyxl,
// tests/data/workbook/make_bound.py), and the sheet and range chooser binds a variable from the
// variable dialog's buttons and exports the variable statistics list.
#include "GridUiSupport.h"

#include "engine/model/Drawings.h"
#include "engine/model/EventCalendar.h"
#include "engine/script/Declarations.h"
#include "engine/script/NodeValues.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/WorkbookVars.h"
#include "grid/VariableView.h"
#include "persistence/ModelCommands.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/vbscript/ScriptControl.h"
#include "ui/ImportWindow.h"
#include "ui/TableWindows.h"
#include "workbook/Exchange.h"
#include "workbook/SheetChooser.h"
#include "support/TestPaths.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

class WorkbookExchange : public GridUiTest {
protected:
    void SetUp() override
    {
        GridUiTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        book_ = dir_.path() + QStringLiteral("/数据.xlsx");
        ASSERT_TRUE(QFile::copy(kova::test::dataPath("/workbook/bound.xlsx"), book_));
        QFile::setPermissions(book_, QFile::permissions(book_) | QFileDevice::WriteOwner);
    }

    // The model's data workbook (the text of the model node's display item 2).
    static void dataWorkbook(const QString& path)
    {
        drawings* d = Model_drawings::item(Model_base::model_MainNode->get_displayItem(2));
        ASSERT_NE(d, nullptr);
        d->str = path;
    }
    static void bind(model& node, const QString& range, bool array)
    {
        node.data_EXCEL_fileName = QStringLiteral("/elsewhere.xlsx");  // the export ignores it
        node.data_EXCEL_sheetName = QStringLiteral("数据");
        node.data_EXCEL_rangeName = range;
        if (array) {
            node.initial_Value = 4;
            node.initial_ValueS = QStringLiteral("4");
        } else {
            node.N = 3;
        }
    }
    // The main engine declared as a run prepares it, the statements run, the clock past 0.
    static void running(const QString& statements)
    {
        vbs::ScriptControl& sc = Model_function::new_MainEngine();
        ASSERT_TRUE(Model_base::re_genVBS(sc));
        ASSERT_TRUE(Model_base::init_varValue(sc));
        Model_base::close_InitWorkbooks();  // as the end of run preparation does
        ASSERT_TRUE(sc.executeStatement(statements + QStringLiteral("\r\n")));
        Model_base::simu_Clock = 10.0f;
    }
    // Every text, number and real variable of the loaded model that has no binding is told.
    void expectUnbound()
    {
        for (int32_t i = 1; i <= Model_base::n_Node; ++i) {
            const model& n = *Model_base::all_Node[i];
            if ((n.type_ID == NodeKind::VarInteger || n.type_ID == NodeKind::VarReal || n.type_ID == NodeKind::VarText)
                && n.data_EXCEL_sheetName.isEmpty())
                test::desktop().expectMsgBox(vbOK, QStringLiteral("变量：") + n.name + QStringLiteral("初始化EXCEL文件未定义，请核查！"));
        }
    }
    xl::WorkbookPtr reopened() const
    {
        xl::Result<xl::WorkbookPtr> b = xl::Workbook::open(book_);
        EXPECT_TRUE(b.ok()) << b.error().toStdString();
        return b.ok() ? *b : nullptr;
    }
    static double number(const xl::Worksheet& s, int r, int c)
    {
        const Variant& v = s.value(r, c);
        EXPECT_TRUE(v.isNumeric()) << r << "," << c;
        return v.isNumeric() ? vb::toDouble(v) : -999;
    }
    ui::init_varable* openDialog(const ModelPtr& node)
    {
        ui::open_Variable(node, false);
        settle();
        return ui::variable_Dialog();
    }

    QTemporaryDir dir_;
    QString book_;
};

TEST_F(WorkbookExchange, TheExportWritesEachBoundVariableAndKeepsTheRestOfTheWorkbook)
{
    ModelPtr s = variable(QStringLiteral("s"), 1);
    ModelPtr txt = variable(QStringLiteral("txt"), 2, QStringLiteral("a"));
    ModelPtr col = variable(QStringLiteral("col(5)"), 1);
    ModelPtr row = variable(QStringLiteral("row(5)"), 0);
    ModelPtr t = variable(QStringLiteral("t(3,2)"), 1);
    ModelPtr reads = variable(QStringLiteral("reads"), 1);
    bind(*s, QStringLiteral("single"), false);
    bind(*txt, QStringLiteral("label"), false);
    bind(*col, QStringLiteral("column3"), true);
    bind(*row, QStringLiteral("rowTen"), true);
    bind(*t, QStringLiteral("table3x2"), true);
    bind(*reads, QStringLiteral("single"), false);
    reads->N = 2;  // read when a run is prepared: never written
    reads->data_EXCEL_fileName = book_;
    dataWorkbook(book_);
    running(QStringLiteral("MM_Model_s = 2.5 : MM_Model_txt = \"新值\" : MM_Model_reads = 99\r\n"
                           "For i = 1 To 5 : MM_Model_col(i) = i * 10 : MM_Model_row(i) = i : Next\r\n"
                           "For i = 1 To 3 : For j = 1 To 2 : MM_Model_t(i, j) = i * 10 + j : Next : Next"));
    ModelPtr unbound = variable(QStringLiteral("unbound"), 0);
    expectUnbound();
    action("m_16")->trigger();  // no message once done
    settle();

    xl::WorkbookPtr b = reopened();
    ASSERT_NE(b, nullptr);
    const xl::Worksheet& d = *b->worksheet(QStringLiteral("数据"));
    EXPECT_DOUBLE_EQ(number(d, 1, 2), 2.5);  // a single value keeps its kind
    EXPECT_EQ(vb::toString(d.value(2, 2)), QStringLiteral("新值"));
    // A list into a column of three cells: its first three elements.
    for (int r = 4; r <= 6; ++r)
        EXPECT_DOUBLE_EQ(number(d, r, 1), (r - 3) * 10.0);
    // Into a row of ten: five elements, the rest of the row #N/A as the application leaves it.
    for (int c = 1; c <= 5; ++c)
        EXPECT_DOUBLE_EQ(number(d, 8, c), c);
    EXPECT_TRUE(d.value(8, 6).isError());
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_DOUBLE_EQ(number(d, 9 + r, c), r * 10.0 + c);
    // What no variable is bound to stays, on this sheet and the others.
    EXPECT_EQ(vb::toString(d.value(1, 4)), QStringLiteral("保留"));
    EXPECT_EQ(vb::toString(d.value(1, 1)), QStringLiteral("单值"));
    const xl::Worksheet& o = *b->worksheet(QStringLiteral("其他"));
    EXPECT_EQ(vb::toString(o.value(1, 1)), QStringLiteral("不变"));
    EXPECT_DOUBLE_EQ(number(o, 2, 2), 3.25);
    ASSERT_NE(b->worksheet(QStringLiteral("空表")), nullptr);
    EXPECT_EQ(b->names().size(), 7u);
    EXPECT_EQ(kova::init_Import::xl_FilePath, book_);

    // The value written reads back as the initialisation of a bound variable: the run preparation
    // of the "reads" variable now bound to it takes 2.5.
    reads->data_EXCEL_fileName = book_;
    Model_base::read_variable_from_excel(*reads, reads->type_ID, 1, 0, 0);
    Model_base::close_InitWorkbooks();
    EXPECT_FLOAT_EQ(reads->initial_Value, 2.5f);
}

TEST_F(WorkbookExchange, FailuresAreToldAndOnlyEvaluatedValuesWritten)
{
    ModelPtr block = variable(QStringLiteral("block(4)"), 1);  // a list bound to a 3 x 2 block
    ModelPtr missing = variable(QStringLiteral("missing"), 1);
    ModelPtr shrunk = variable(QStringLiteral("shrunk(3)"), 1);  // the export asks for element 4 too
    ModelPtr good = variable(QStringLiteral("good"), 1);
    bind(*block, QStringLiteral("table3x2"), true);
    bind(*missing, QStringLiteral("noSuchRange"), false);
    bind(*shrunk, QStringLiteral("column3"), true);
    bind(*good, QStringLiteral("single"), false);
    dataWorkbook(book_);

    // Before a run: the clock is 0.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真时间为0，没有收集统计数据！"));
    action("m_16")->trigger();

    running(QStringLiteral("MM_Model_good = 7 : MM_Model_shrunk(1) = 5 : MM_Model_shrunk(2) = 6"));
    shrunk->data->n_Dim1 = 4;
    expectUnbound();
    test::desktop().expectMsgBoxContaining(QStringLiteral("以下数据未能导出到EXCEL文件") + book_, vbOK);
    action("m_16")->trigger();
    const QStringList shown = test::desktop().messages();
    ASSERT_FALSE(shown.isEmpty());
    const QString report = shown.last();
    EXPECT_TRUE(report.contains(QStringLiteral("变量：block(4)（数据!table3x2）数据区域$A$10:$B$12不是单行或单列区域"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("变量：missing（数据!noSuchRange）"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("变量：shrunk(3)（数据!column3）取值语句“MM_Model_shrunk(4)”执行错误"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("good"))) << report.toStdString();

    xl::WorkbookPtr b = reopened();
    ASSERT_NE(b, nullptr);
    const xl::Worksheet& d = *b->worksheet(QStringLiteral("数据"));
    EXPECT_DOUBLE_EQ(number(d, 1, 2), 7.0);  // the others were written
    for (int r = 4; r <= 6; ++r)
        EXPECT_DOUBLE_EQ(number(d, r, 1), -1.0) << r;  // nothing of the list whose element failed
    for (int r = 10; r <= 12; ++r)
        EXPECT_DOUBLE_EQ(number(d, r, 1), -1.0) << r;

    // A data workbook that cannot be opened is told, and nothing else happens.
    dataWorkbook(dir_.path() + QStringLiteral("/gone.xlsx"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("导出数据EXCEL文件打开失败："), vbOK);
    action("m_16")->trigger();
    // No data workbook at all.
    dataWorkbook(QString());
    test::desktop().expectMsgBox(vbOK, QStringLiteral("导出数据EXCEL文件未定义，请核查！"));
    action("m_16")->trigger();
}

TEST_F(WorkbookExchange, TheChooserBindsASingleValueFromTheVariableDialog)
{
    ModelPtr s = variable(QStringLiteral("s"), 1);
    dataWorkbook(book_);
    ui::init_varable* d = openDialog(s);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->Command7->isEnabled());
    click(d->Command7);  // "EXCEL导出" of the single value
    ui::init_Import* c = ui::sheet_Chooser();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(d->window()->isVisible());
    EXPECT_EQ(c->window()->windowTitle(), QStringLiteral("变量MM_Model_s数据导出定义："));
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 100);
    EXPECT_EQ(c->Label1->text(), QStringLiteral("选择EXCEL表单名"));
    auto items = [](const QComboBox* b) {
        QStringList out;
        for (int i = 0; i < b->count(); ++i)
            out << b->itemText(i);
        return out;
    };
    EXPECT_EQ(items(c->Combo1), (QStringList{"数据", "其他", "空表"}));
    EXPECT_EQ(items(c->Combo2), (QStringList{"single", "label", "column3", "rowTen", "table3x2"}));
    // A sheet without names offers "None"; another sheet lists its own names again.
    c->Combo1->setCurrentIndex(2);
    emit c->Combo1->activated(2);
    EXPECT_EQ(items(c->Combo2), (QStringList{"None"}));
    c->Combo1->setCurrentIndex(1);
    emit c->Combo1->activated(1);
    EXPECT_EQ(items(c->Combo2), (QStringList{"otherCell", "otherBlock"}));
    c->Combo1->setCurrentIndex(0);
    emit c->Combo1->activated(0);
    c->Combo2->setCurrentIndex(0);
    click(c->Command1);
    settle();
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(ui::variable_Dialog(), nullptr);  // a stored binding closes the dialog too
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 0);
    EXPECT_EQ(s->data_EXCEL_fileName, book_);
    EXPECT_EQ(s->data_EXCEL_sheetName, QStringLiteral("数据"));
    EXPECT_EQ(s->data_EXCEL_rangeName, QStringLiteral("single"));
    EXPECT_EQ(s->N, 3);
    EXPECT_EQ(kova::init_Import::xl_ResultID, 2);
    EXPECT_TRUE(window->layoutWindow()->isVisible());
}

TEST_F(WorkbookExchange, AListsRangeIsCheckedAndACancelShowsTheBindingLine)
{
    ModelPtr l = variable(QStringLiteral("l(10)"), 1);
    l->initial_Value = 0;  // no initialisation yet: the double click opens the variable dialog
    dataWorkbook(book_);
    ui::init_varable* d = openDialog(l);
    ASSERT_NE(d, nullptr);
    auto choose = [&](ui::CommandButton* button, const QString& range) {
        click(button);
        ui::init_Import* c = ui::sheet_Chooser();
        EXPECT_NE(c, nullptr);
        if (c)
            c->Combo2->setEditText(range);
        return c;
    };
    // Import: a block of rows and columns is refused, a single cell too; the chooser stays.
    ui::init_Import* c = choose(d->Command4, QStringLiteral("table3x2"));
    ASSERT_NE(c, nullptr);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("给一维数据初始化，应选择单行或者单列的EXCEL数据区域额，而非矩形数据域，请核查！"));
    click(c->Command1);
    c->Combo2->setEditText(QStringLiteral("single"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("工作表区域对应的是一个单元格，给数组数据初始化应选择多个单元格构成的数据区域，请核查！"));
    click(c->Command1);
    EXPECT_EQ(ui::sheet_Chooser(), c);
    EXPECT_TRUE(l->data_EXCEL_sheetName.isEmpty());
    // Cancel: the dialog comes back with the names last confirmed in its binding line.
    click(c->Command2);
    settle();
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    ASSERT_EQ(ui::variable_Dialog(), d);
    EXPECT_TRUE(d->window()->isVisible());
    EXPECT_EQ(d->Label6->text(), QStringLiteral("【EXCEL数据导入】数据表名：") + book_ + QStringLiteral("表单名：数据数据区域名：single"));
    EXPECT_EQ(kova::init_Import::xl_ResultID, 1);
    // A column of three cells for ten elements: the warning, then the binding.
    c = choose(d->Command4, QStringLiteral("column3"));
    ASSERT_NE(c, nullptr);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("警告：EXCEL数据区域单元格数量少于数组变量维数，初始化数据不完全！"));
    click(c->Command1);
    settle();
    EXPECT_EQ(l->data_EXCEL_rangeName, QStringLiteral("column3"));
    EXPECT_EQ(l->initial_Value, 1.0f);
    EXPECT_EQ(l->initial_ValueS, QStringLiteral("1"));
    // Export of the same list to the block is stored without a question (mode 4).
    d = openDialog(l);
    c = choose(d->Command5, QStringLiteral("table3x2"));
    ASSERT_NE(c, nullptr);
    click(c->Command1);
    settle();
    EXPECT_EQ(l->data_EXCEL_rangeName, QStringLiteral("table3x2"));
    EXPECT_EQ(l->initial_Value, 4.0f);
}

// A workbook the chooser cannot list: the fixed message, then why; the chooser closes and the
// variable dialog comes back.
TEST_F(WorkbookExchange, TheChooserTellsWhyAWorkbookCannotBeListed)
{
    ModelPtr s = variable(QStringLiteral("s"), 1);
    const QString damaged = dir_.path() + QStringLiteral("/damaged.xlsx");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not a workbook");
    f.close();
    const QString constant = dir_.path() + QStringLiteral("/constant.xlsx");
    ASSERT_TRUE(QFile::copy(kova::test::dataPath("/workbook/constant.xlsx"), constant));
    const QString missing = dir_.path() + QStringLiteral("/missing.xlsx");
    const QString fixed = QStringLiteral("EXCEL文件打开有误，或未安装EXCEL应用，请核查！\n");
    const struct {
        QString book;
        QString reason;
    } cases[] = {
        {missing, QStringLiteral("工作簿文件不存在：") + missing},
        {damaged, QStringLiteral("工作簿文件已损坏或不是工作簿：") + damaged},
        {constant, QStringLiteral("定义名称rate（=0.05）不是工作表上的数据区域")},
    };
    for (const auto& c : cases) {
        dataWorkbook(c.book);
        ui::init_varable* d = openDialog(s);
        ASSERT_NE(d, nullptr);
        test::desktop().expectMsgBoxContaining(fixed + c.reason, vbOK);
        click(d->Command7);
        settle();
        EXPECT_EQ(ui::sheet_Chooser(), nullptr) << c.book.toStdString();
        EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 0);
        ASSERT_EQ(ui::variable_Dialog(), d);
        EXPECT_TRUE(d->window()->isVisible());
        d->window()->close();
        settle();
    }
}

TEST_F(WorkbookExchange, TheKeptListsBelongToTheirWorkbookAndGoWithANewModel)
{
    ModelPtr s = variable(QStringLiteral("s"), 1);
    dataWorkbook(book_);
    ui::init_varable* d = openDialog(s);
    ASSERT_NE(d, nullptr);
    click(d->Command7);
    ASSERT_NE(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(kova::init_Import::kept.book, book_);
    EXPECT_EQ(kova::init_Import::kept.sheets.size(), 3u);
    click(ui::sheet_Chooser()->Command2);
    settle();
    // Another data workbook: its own sheets, not the lists of the first.
    xl::WorkbookPtr other = xl::Workbook::create();
    const QString second = dir_.path() + QStringLiteral("/second.xlsx");
    ASSERT_TRUE(other->saveAs(second).ok());
    dataWorkbook(second);
    click(d->Command7);
    ui::init_Import* c = ui::sheet_Chooser();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Combo1->count(), 1);
    EXPECT_EQ(c->Combo1->itemText(0), QStringLiteral("Sheet1"));
    EXPECT_EQ(c->Combo2->itemText(0), QStringLiteral("None"));
    // A new model closes the chooser and forgets the lists.
    test::desktop().expectMsgBox(vbNo, kSaveQuestion);
    frmMDI::Comd1_Click();
    settle();
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_TRUE(kova::init_Import::kept.empty());
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 0);
}

TEST_F(WorkbookExchange, TheVariableStatisticsGoIntoTheChosenRangeCellByCell)
{
    ModelPtr t = variable(QStringLiteral("t(3,4)"), 1);
    running(QStringLiteral("For i = 1 To 3 : For j = 1 To 4 : MM_Model_t(i, j) = i * 100 + j : Next : Next"));
    Model_base::dis_NodeValue(*t);
    ui::init_VARview* view = ui::variable_View();
    ASSERT_NE(view, nullptr);
    test::desktop().expectOpenFile(book_);
    click(view->Command1);
    ui::init_Import* c = ui::sheet_Chooser();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->window()->windowTitle(), QStringLiteral("仿真实验数据导出："));
    // A name that does not resolve: the chooser stays open.
    c->Combo1->setEditText(QStringLiteral("其他"));
    c->Combo2->setEditText(QStringLiteral("nowhere"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("工作表或区域名选择不正确，请核查！"));
    click(c->Command1);
    ASSERT_EQ(ui::sheet_Chooser(), c);
    // otherBlock starts at A5 of "其他": three lines of four values from there, row by row.
    c->Combo2->setEditText(QStringLiteral("otherBlock"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("实验数据导出完毕，请核查！"));
    click(c->Command1);
    settle();
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 0);
    EXPECT_TRUE(kova::init_Import::kept.empty());
    xl::WorkbookPtr b = reopened();
    ASSERT_NE(b, nullptr);
    const xl::Worksheet& o = *b->worksheet(QStringLiteral("其他"));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_DOUBLE_EQ(number(o, 4 + i, j), i * 100.0 + j) << i << "," << j;
    EXPECT_TRUE(o.value(8, 1).isEmpty());
    EXPECT_EQ(vb::toString(o.value(1, 1)), QStringLiteral("不变"));

    // Cancelled: nothing is written and the workbook is let go.
    test::desktop().expectOpenFile(book_);
    click(view->Command1);
    ASSERT_NE(ui::sheet_Chooser(), nullptr);
    click(ui::sheet_Chooser()->Command2);
    settle();
    EXPECT_EQ(ui::sheet_Chooser(), nullptr);
    EXPECT_EQ(frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import], 0);
}

}  // namespace
