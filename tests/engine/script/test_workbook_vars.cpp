// Variables initialised from workbook ranges: copy rules, the table of open workbooks, the
// relocation dialog of a missing workbook, and the extremes of value lists.
#include "support.h"

#include "engine/model/Drawings.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "engine/script/WorkbookVars.h"
#include "support/TestPaths.h"

#include <QDir>

using namespace kova;
using namespace kova::Model_base;
using kova::test::HostTest;
using kova::test::num;

namespace {
const QString kData = kova::test::dataPath("/scripthost/");
// Built from kData, which therefore has to stay defined above it; the constants of one file are
// initialised from top to bottom.
const QString kBook = kData + QStringLiteral("init_values.xlsx");
const QString kSecond = kData + QStringLiteral("second_book.xlsx");
const QString kFilter = QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam");


// Builds the one message used for every failed read, whatever the cause, so the tests below can
// expect it by variable and path.
QString readFailed(const QString& fullName, const QString& path)
{
    return QStringLiteral("xlreadVBS: 用于初始化数组") + fullName + QStringLiteral("的EXCEL文件") + path
        + QStringLiteral("打开有误，不存在或未安装EXCEL应用，请核查！");
}

ArrayPtr list(std::vector<Variant> values)
{
    return SafeArray::fromValues(std::move(values));
}
}  // namespace

// Binds variables to workbook ranges and reads them back, either singly through read or through a
// full preparation.
class BookTest : public HostTest {
protected:
    // A variable bound to a range: a scalar through N 2, an array through initial_Value 1.
    ModelPtr bound(const QString& name, int subKind, const QString& path, const QString& range,
                   const QString& sheet = QStringLiteral("Data"))
    {
        ModelPtr v = variable(main(), name, subKind, QStringLiteral("0"));
        v->data_EXCEL_fileName = path;
        v->data_EXCEL_sheetName = sheet;
        v->data_EXCEL_rangeName = range;
        // n_Dim is one more than the number of subscripts: 1 is a scalar, 2 a list such as a(10),
        // 3 a table such as t(5,2).
        if (v->data->n_Dim == 1)
            v->N = 2;
        else
            v->initial_Value = 1.0f;
        return v;
    }
    // Calls the reader with the variable's own type and sizes, so a test can try one variable
    // without preparing a whole run.
    static void read(model& v)
    {
        read_variable_from_excel(v, v.type_ID, v.data->n_Dim, v.data->n_Dim1, v.data->n_Dim2);
    }
    // For a list only i counts and j stays 0; for a table i is the row and j the column, both from
    // 1.
    static double cell(const model& v, int i, int j = 0)
    {
        return num(v.data->get_Data(static_cast<int>(v.type_ID), v.data->n_Dim, i, j, 0));
    }
};

TEST_F(BookTest, ScalarTakesTheCellsNumberAndText)
{
    ModelPtr v = bound("v", 1, kBook, "num");
    read(*v);
    // A numeric cell fills the number and the text form alike, and the initial values follow both.
    EXPECT_EQ(v->data->data, 12.5f);
    EXPECT_EQ(v->data->data_S, QStringLiteral("12.5"));
    EXPECT_EQ(v->initial_Value, 12.5f);
    EXPECT_EQ(v->initial_ValueS, QStringLiteral("12.5"));
    ModelPtr w = bound("w", 2, kBook, "word");
    read(*w);
    // A cell holding a word gives the number 0 and keeps the word in the text fields only.
    EXPECT_EQ(w->data->data, 0.0f);
    EXPECT_EQ(w->data->data_S, QStringLiteral("Lathe"));
    EXPECT_EQ(w->initial_ValueS, QStringLiteral("Lathe"));
}

TEST_F(BookTest, ArrayCopyRules)
{
    // 77 in an expected list marks an element the copy must leave alone. A row of four fills four
    // elements of ten, a square range fills none of a list, and a block of three rows fills the
    // first three of five.
    struct Case {
        const char* name;
        const char* range;
        std::vector<double> expected;  // 1-D elements 1..n, or a 5 x 2 table row by row
    } cases[] = {
        {"a(10)", "columnA", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"b(10)", "rowC", {101, 102, 103, 104, 77, 77, 77, 77, 77, 77}},
        {"c(10)", "squareC", {77, 77, 77, 77, 77, 77, 77, 77, 77, 77}},
        {"t(5,2)", "blockC", {11, 12, 21, 22, 31, 32, 77, 77, 77, 77}},
        {"d(2,2,2)", "blockC", {}},
    };
    for (const Case& c : cases) {
        ModelPtr v = bound(QString::fromLatin1(c.name), 1, kBook, QString::fromLatin1(c.range));
        const Mdata& d = *v->data;
        // Fills the elements with 77 before the read, so that an untouched element can be told
        // from one that received a 0.
        if (d.n_Dim == 2)
            for (int i = 1; i <= d.n_Dim1; ++i)
                v->data->set_Data(6, 2, i, 0, 0, QStringLiteral("77"));
        if (d.n_Dim == 3)
            for (int i = 1; i <= d.n_Dim1; ++i)
                for (int j = 1; j <= d.n_Dim2; ++j)
                    v->data->set_Data(6, 3, i, j, 0, QStringLiteral("77"));
        read(*v);
        // A variable with three subscripts has n_Dim 4 and passes through none of these loops, so
        // got stays empty for d(2,2,2); that row checks only that the read shows no message.
        std::vector<double> got;
        if (d.n_Dim == 2)
            for (int i = 1; i <= d.n_Dim1; ++i)
                got.push_back(cell(*v, i));
        if (d.n_Dim == 3)
            for (int i = 1; i <= d.n_Dim1; ++i)
                for (int j = 1; j <= d.n_Dim2; ++j)
                    got.push_back(cell(*v, i, j));
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(test::desktop().messageCount(), 0) << "a range of another shape copies what the rules name, silently";
}

TEST_F(BookTest, OneOpenPerWorkbookPerPreparation)
{
    // Two variables share the first workbook and one uses the second, so three reads must lead to
    // two entries.
    bound("v", 1, kBook, "num");
    bound("a(3)", 0, kBook, "columnA");
    bound("s", 0, kSecond, "A2");
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(xl_BookCount, 2);
    // The table of workbooks counts from 1.
    EXPECT_EQ(xl_BookName[1], kBook);
    EXPECT_EQ(xl_BookName[2], kSecond);
    ASSERT_TRUE(frmMDI::xlApp);
    EXPECT_EQ(frmMDI::xlApp->workbooks().size(), 2u);
    // The engine holds the values read.
    EXPECT_EQ(num(frmMDI::mysc().global(QStringLiteral("MM_Model_v"))), 12.5);
    EXPECT_EQ(num(frmMDI::mysc().eval(QStringLiteral("MM_Model_a(3)"))), 3);
    EXPECT_EQ(num(frmMDI::mysc().global(QStringLiteral("MM_Model_s"))), 43);

    // A shared pointer taken before closing keeps the object alive, so that it can still be asked
    // whether it is closed.
    std::shared_ptr<xl::Workbook> first = xl_BookObj[1];
    close_InitWorkbooks();
    EXPECT_EQ(xl_BookCount, 0);
    EXPECT_TRUE(first->isClosed());
    EXPECT_FALSE(frmMDI::xlApp);
    EXPECT_FALSE(frmMDI::xlBook);
}

TEST_F(BookTest, ATableFromItsRangeReachesTheEngineCellByCell)
{
    // The block covers rows 1 to 3 of the five, so rows 4 and 5 reach the engine with their
    // starting value 0.
    bound("t(5,2)", 1, kBook, "blockC");
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    const struct {
        const char* element;
        double value;
    } reads[] = {{"MM_Model_t(1,1)", 11}, {"MM_Model_t(1,2)", 12}, {"MM_Model_t(2,1)", 21},
                 {"MM_Model_t(3,2)", 32}, {"MM_Model_t(4,1)", 0},  {"MM_Model_t(5,2)", 0}};
    for (const auto& r : reads) {
        const QString element = QString::fromLatin1(r.element);
        EXPECT_EQ(num(sc.eval(element)), r.value) << r.element;
        // VarType 4 is a Single. Elements that got nothing from the workbook must have that type
        // as well.
        EXPECT_EQ(num(sc.eval(QStringLiteral("VarType(") + element + QLatin1Char(')'))), 4) << r.element;
    }
}

TEST_F(BookTest, FailuresShowTheirMessageAndThePreparationGoesOn)
{
    // An empty path has its own message with the short name, while the other four share the read
    // message with the full name. The boxes are expected in the order in which the variables are
    // made.
    ModelPtr unbound = bound("u", 1, QString(), "num");
    ModelPtr missing = bound("m(2)", 1, kData + "nowhere.xlsx", "columnA");
    ModelPtr sheet = bound("sh(2)", 1, kBook, "columnA", "NoSheet");
    ModelPtr range = bound("r(2)", 1, kBook, "noSuchName");
    // The range exists but is a single cell, which counts as a failed read for a list.
    ModelPtr one = bound("o(2)", 1, kBook, "num");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("变量：u初始化EXCEL文件未定义，请核查！"));
    test::desktop().expectMsgBox(vbOK, readFailed("MM_Model_m(2)", kData + "nowhere.xlsx"));
    test::desktop().expectMsgBox(vbOK, readFailed("MM_Model_sh(2)", kBook));
    test::desktop().expectMsgBox(vbOK, readFailed("MM_Model_r(2)", kBook));
    test::desktop().expectMsgBox(vbOK, readFailed("MM_Model_o(2)", kBook));
    // This start action sets ran, which proves that the preparation went on past all five
    // failures.
    init_ActionStr = QStringLiteral("ran = 1");
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(num(frmMDI::mysc().global(QStringLiteral("ran"))), 1);
    // Three of the failing variables use the same existing workbook, which opens once.
    EXPECT_EQ(xl_BookCount, 1) << "the workbook that did not open is not in the table";
}

TEST_F(BookTest, AHundredAndFirstWorkbookFails)
{
    // Fills every place with a name that does not match, so the lookup finds nothing to reuse and
    // no place is free.
    for (int i = 1; i <= kMaxInitBooks; ++i)
        xl_BookName[i] = QStringLiteral("other%1.xlsx").arg(i);
    xl_BookCount = kMaxInitBooks;
    ModelPtr v = bound("v(2)", 1, kBook, "columnA");
    // The file exists, yet a full table gives the same message as a missing one.
    test::desktop().expectMsgBox(vbOK, readFailed("MM_Model_v(2)", kBook));
    read(*v);
    EXPECT_EQ(xl_BookCount, kMaxInitBooks);
    // The entries above are only names without an open workbook, so the count goes back to 0 and
    // nothing later takes them for real ones.
    xl_BookCount = 0;
}

TEST_F(BookTest, RelocationAnsweredWithAFileRebindsEveryLaterVariable)
{
    const QString lost = kData + QStringLiteral("lost.xlsx");
    ModelPtr a = bound("a", 1, lost, "num");
    ModelPtr b = bound("b", 1, kSecond, "A1");
    // The four answers are used in order: the notice, a cancelled file dialog, No to leaving
    // without a file, and then the second file dialog with a choice.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("模型初始化EXCEL数据表文件: ") + lost + QStringLiteral(" 丢失，请重新定位该文件"));
    test::desktop().expectOpenFile(QString());
    test::desktop().expectMsgBox(vbNo, QStringLiteral("不指定模型EXCEL数据表文件，将导致模型变量初始化不能正确执行/或重新定义模型变量的初始化， 继续离开吗 "));
    test::desktop().expectOpenFile(kBook);
    locate_InitExcel(*a);
    // 1 means that a replacement was chosen, 2 that the user gave up, and 0 that no relocation was
    // needed.
    EXPECT_EQ(xl_LocateID, 1);
    EXPECT_EQ(xl_FileName, kBook);
    EXPECT_EQ(a->data_EXCEL_fileName, kBook);
    // Only the file changes; the sheet and range of the binding stay as they were.
    EXPECT_EQ(a->data_EXCEL_rangeName, QStringLiteral("num"));
    const auto& dialogs = test::desktop().dialogs();
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[1].filter, kFilter);
    // The lowest three bits hold the button set, so the mask leaves out icon and other flags.
    EXPECT_EQ(dialogs[2].flags & 7, vbYesNo);
    EXPECT_EQ(dialogs[2].title, QStringLiteral("请确认"));

    // b's own workbook exists, yet it takes the chosen one, without a dialog.
    locate_InitExcel(*b);
    EXPECT_EQ(b->data_EXCEL_fileName, kBook);
    EXPECT_EQ(b->data_EXCEL_sheetName, QStringLiteral("Data"));
    // Still four, so the second variable was handled without asking again.
    EXPECT_EQ(test::desktop().dialogs().size(), 4u);
}

TEST_F(BookTest, RelocationGivenUpDropsEveryBinding)
{
    const int idx = Model_drawings::new_DrawIndex();
    ASSERT_GT(idx, 0);
    // Gives the main model a drawing item whose text serves as its workbook name, so that the test
    // can see this name cleared as well.
    Model_drawings::make_Item(idx).str = QStringLiteral("data.xlsx");
    main().set_displayItem(idx, 2);
    ASSERT_EQ(Model_continuos::get_excelFile(), QStringLiteral("data.xlsx"));

    const QString lost = kData + QStringLiteral("lost.xlsx");
    ModelPtr a = bound("a", 1, lost, "num");
    ModelPtr b = bound("b(2)", 1, kBook, "columnA");
    test::desktop().expectMsgBoxContaining(QStringLiteral(" 丢失，请重新定位该文件"), vbOK);
    test::desktop().expectOpenFile(QString());
    test::desktop().expectMsgBoxContaining(QStringLiteral("继续离开吗"), vbYes);
    locate_InitExcel(*a);
    EXPECT_EQ(xl_LocateID, 2);
    EXPECT_EQ(xl_FileName, QString());
    EXPECT_EQ(Model_continuos::get_excelFile(), QString());
    // The three texts are joined, so the result is empty only if each of them is.
    EXPECT_EQ(a->data_EXCEL_fileName + a->data_EXCEL_sheetName + a->data_EXCEL_rangeName, QString());
    // The second variable's workbook exists, but once the user has given up it loses its binding
    // all the same.
    locate_InitExcel(*b);
    EXPECT_EQ(b->data_EXCEL_fileName + b->data_EXCEL_sheetName + b->data_EXCEL_rangeName, QString());

    // A run reads no workbook and shows nothing.
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(xl_BookCount, 0);
    // The two messages are those of the relocation; the preparation added none, because the
    // variables have no binding left.
    EXPECT_EQ(test::desktop().messageCount(), 2);
}

TEST_F(BookTest, AnExistingWorkbookNeedsNoDialog)
{
    ModelPtr a = bound("a", 1, kBook, "num");
    ModelPtr u = bound("u", 1, QString(), "num");
    locate_InitExcel(*a);
    // A variable without a file is passed over silently here; its message comes only when a run is
    // prepared.
    locate_InitExcel(*u);
    EXPECT_EQ(xl_LocateID, 0);
    EXPECT_EQ(xl_FileName, QString());
    EXPECT_EQ(xl_RangeName, QStringLiteral("num"));
    EXPECT_TRUE(test::desktop().dialogs().empty());
}

TEST(Extremes, LargestAndSmallest)
{
    // The lists mix integer, single and double values. Results are singles, so 1 + 1e-12 and 1
    // both come out as 1.0f.
    struct Case {
        std::vector<Variant> values;
        float largest;
        float smallest;
    } cases[] = {
        {{Variant(3.0), Variant(7.0)}, 7.0f, 3.0f},
        {{Variant(2.5), Variant(2.5)}, 2.5f, 2.5f},
        {{Variant(int16_t(-4)), Variant(1.5f), Variant(int32_t(0))}, 1.5f, -4.0f},
        {{Variant(0.1)}, 0.1f, 0.1f},
        {{Variant(1.0 + 1e-12), Variant(1.0)}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Variant v(list(c.values));
        // Starts false, so the functions themselves have to report success.
        bool ok = false;
        EXPECT_EQ(AMAX(v, &ok), c.largest);
        EXPECT_TRUE(ok);
        EXPECT_EQ(AMIN(v, &ok), c.smallest);
        EXPECT_TRUE(ok);
    }
}

TEST(Extremes, AnEmptyListShowsItsMessageAndFails)
{
    // These tests have no fixture, so the reset that the others get from theirs is called here.
    reset_All();
    Variant empty(SafeArray::create({ArrayBound{0, 0}}));
    bool ok = true;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("AMAX:参数数量不完整，请查阅"));
    EXPECT_EQ(AMAX(empty, &ok), 0.0f);
    EXPECT_FALSE(ok);
    // Raised again, since AMAX has just set it to false and AMIN must show that it does so too.
    ok = true;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("AMIN:参数数量不完整，请查阅"));
    // A Variant that holds no array at all is treated like an empty list: message, 0 and false.
    EXPECT_EQ(AMIN(Variant(), &ok), 0.0f);
    EXPECT_FALSE(ok);
}
