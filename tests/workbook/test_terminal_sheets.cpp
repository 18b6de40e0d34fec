// The terminal tables in their sheets: the block layout of every kind, the export of the tables
// of the text fixture into the terminal data workbook (values worked out from terminal.KV and the
// table of places), its failures, and the send-out record in its text form.
#include "TerminalSupport.h"

#include "platform/automation/Convert.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/textfile/TextFile.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalSheets.h"
#include "workbook/TerminalStore.h"

#include <QFileInfo>

#include <functional>

using namespace kova;
using namespace kova::Terminal;
using kova::test::TerminalFolder;

namespace {

class TerminalSheets : public ::testing::Test {
protected:
    ScriptedDesktop& ui() { return test::desktop(); }
    void readText()
    {
        ui().expectOpenFile(folder.copy("terminal.KV", QStringLiteral("terminal.KV")));
        ui().expectMsgBox(vbOK, QStringLiteral("文件读取完成！"));
        read_ALLdata();
    }
    static Variant at(const xl::WorkbookPtr& book, const char* range, int r, int c)
    {
        xl::Result<xl::Range> rg = book->range(QString::fromUtf8(range));
        EXPECT_TRUE(rg.ok()) << range;
        return rg ? rg->cellValue(r, c) : Variant();
    }
    static double num(const xl::WorkbookPtr& book, const char* range, int r, int c)
    {
        return vb::toDouble(at(book, range, r, c));
    }
    static QString text(const xl::WorkbookPtr& book, const char* range, int r, int c)
    {
        const Variant v = at(book, range, r, c);
        return v.isEmpty() ? QString() : vb::toString(v);
    }
    // Table 3 (terminal parameters) with its 41 rows of one line, column 1 of row r typed as
    // typed(r).
    static void fillParameters(const std::function<QString(int)>& typed)
    {
        Module1::GridSlot& para = term_Slot(3);
        para.grid_tableID = 3;
        para.grid_Mode = 2;
        para.grid_numCol = 2;
        para.grid_rowTotal = 41;
        for (int r = 1; r <= 41; ++r) {
            para.setRowValue(r, 1);
            para.setCell(1, r, typed(r));
        }
    }
    static xl::WorkbookPtr open(const QString& path)
    {
        xl::Result<xl::WorkbookPtr> b = xl::Workbook::open(path);
        EXPECT_TRUE(b.ok()) << b.error().toStdString();
        return b ? *b : nullptr;
    }
    TerminalFolder folder;
};

}  // namespace

TEST_F(TerminalSheets, EachKindMapsItsColumnsAsItsPlaceSays)
{
    struct Case {
        int kind, c, d;
    };
    const Case cases[] = {
        {1, 1, 2},  {1, 3, 4},  {1, 4, 7},  {1, 8, 11}, {1, 9, 13}, {1, 11, 15}, {1, 12, 12}, {1, 13, 16},
        {1, 14, 17}, {1, 15, 19}, {2, 13, 14}, {2, 14, 17}, {3, 2, 2}, {4, 1, 0},  {4, 2, 1},   {5, 1, 2},
        {5, 2, 7},  {8, 1, 2},  {9, 4, 5},  {10, 3, 4}, {10, 5, 6}, {10, 6, 0},  {12, 2, 0},  {17, 1, 0},
        {17, 33, 32}, {18, 5, 5}, {18, 6, 9}, {18, 7, 10}, {18, 8, 0}, {42, 30, 30}, {99, 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_Column(c.kind, c.c), c.d) << "kind " << c.kind << " column " << c.c;

    SheetPlace p;
    ASSERT_TRUE(place_Of(46, p));
    EXPECT_EQ(p.sheet, QStringLiteral("TPA1_管道需求"));
    EXPECT_EQ(p.range, QStringLiteral("TPA1_管道需求"));
    ASSERT_TRUE(place_Of(85, p));
    EXPECT_EQ(p.sheet, QStringLiteral("TPA20_槽车需求"));
    ASSERT_TRUE(place_Of(86, p));
    EXPECT_EQ(p.sheet, QStringLiteral("TPA1_槽车需求"));
    EXPECT_EQ(p.range, QStringLiteral("TPA1_槽车比例"));
    EXPECT_EQ(p.rows * p.cols, 400 * 30);
    for (int kind : {0, 19, 41, 106})
        EXPECT_FALSE(place_Of(kind, p)) << kind;

    QString sheet = QStringLiteral("s");
    QString range = QStringLiteral("r");
    term_Slot(4).grid_tableID = 16;
    find_rangeName(4, sheet, range);
    EXPECT_EQ(sheet, QStringLiteral("s"));
    EXPECT_EQ(range, QStringLiteral("r"));
    term_Slot(4).grid_tableID = 13;
    find_rangeName(4, sheet, range);
    EXPECT_EQ(sheet, QStringLiteral("模型参数"));
    EXPECT_EQ(range, QStringLiteral("running_mode"));

    const std::pair<const char*, const char*> names[] = {
        {"report", "report.xlsx"}, {"plan.xls", "plan.xlsx"}, {"a.XLSX", "a.XLSX"}, {"b.Xls", "b.Xlsx"}};
    for (const auto& [chosen, target] : names)
        EXPECT_EQ(export_Target(QString::fromUtf8(chosen)), QString::fromUtf8(target));
}

TEST_F(TerminalSheets, TheExportWritesEveryTableIntoItsPlaceAndKeepsTheNamesStem)
{
    readText();
    // Table 5 (vaporisers) shown in its window: the export takes the window's boxes.
    Module1::GridSlot& vap = term_Slot(5);
    vap.grid_numRow = 1;
    vap.grid_numCol = 2;
    vap.setCell(1, 1, QStringLiteral("2"));
    vap.setCell(2, 1, QStringLiteral("368.8"));
    show_TableWindow(5);
    table_Grid(5).Text1[size_t(table_Grid(5).cellIndex(1, 2))] = QStringLiteral("400");
    // Table 3 (terminal parameters): rows 11 and 41 land in block rows 12 and 47.
    fillParameters([](int r) { return QString::number(r * 10); });

    // The tanks shown in their window (4 columns): kind 1 takes table columns up to 14, and the
    // columns the table lacks are empty, never the next rows' boxes.
    show_TableWindow(1);
    ui().expectSaveFile(folder.path(QStringLiteral("report")));
    ui().expectMsgBox(vbOK, QStringLiteral("EXCEL导出完毕，请核查!"));
    export_T0_excel();
    EXPECT_EQ(wb_Opened, 1);
    const QString out = folder.path(QStringLiteral("report.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("re.xls"))));
    EXPECT_EQ(xlBook->fullName(), QFileInfo(out).absoluteFilePath());
    EXPECT_EQ(excel_filestr, folder.path(QStringLiteral("data/数据表_V2.0.xlsx")));  // as init set it
    xl::WorkbookPtr book = open(out);
    ASSERT_NE(book, nullptr);
    // Tanks (kind 1): columns 1, 2, 3, 4 in block columns 2, 3, 4, 7.
    EXPECT_EQ(text(book, "储罐与低压泵", 1, 2), QStringLiteral("T1"));
    EXPECT_EQ(num(book, "储罐与低压泵", 1, 3), 160000.0);
    EXPECT_EQ(num(book, "储罐与低压泵", 2, 4), 0.6);
    EXPECT_EQ(num(book, "储罐与低压泵", 3, 7), 4.0);
    EXPECT_TRUE(at(book, "储罐与低压泵", 1, 1).isEmpty());
    EXPECT_TRUE(at(book, "储罐与低压泵", 4, 2).isEmpty());
    for (int d : {11, 13, 17})
        EXPECT_TRUE(at(book, "储罐与低压泵", 1, d).isEmpty()) << d;
    // Port entry windows (kind 8, paged): one column to the right.
    EXPECT_EQ(num(book, "进港窗口", 1, 2), 1.0);
    EXPECT_EQ(num(book, "进港窗口", 1, 4), 30.0);
    EXPECT_EQ(num(book, "进港窗口", 4, 4), 15.0);
    EXPECT_EQ(term_Slot(8).grid_numRow, 4);  // its counts refreshed from its rows
    // Model parameters (kind 12): written across the first row.
    EXPECT_EQ(num(book, "modelPara", 1, 1), 10.0);
    EXPECT_EQ(num(book, "modelPara", 1, 9), 5.0);
    EXPECT_EQ(num(book, "modelPara", 1, 18), 5.0);
    EXPECT_TRUE(at(book, "modelPara", 2, 1).isEmpty());
    EXPECT_EQ(num(book, "running_mode", 1, 5), 1.0);
    // Vaporisers (kind 5) from the window: column 2 in block column 7.
    EXPECT_EQ(num(book, "汽化器", 1, 2), 2.0);
    EXPECT_EQ(num(book, "汽化器", 1, 7), 400.0);
    // Terminal parameters (kind 3): its fixed rows.
    EXPECT_EQ(num(book, "terminalPara", 10, 1), 100.0);
    EXPECT_TRUE(at(book, "terminalPara", 11, 1).isEmpty());
    EXPECT_EQ(num(book, "terminalPara", 12, 1), 110.0);
    EXPECT_EQ(num(book, "terminalPara", 47, 1), 410.0);
    EXPECT_TRUE(at(book, "terminalPara", 48, 1).isEmpty());
}

TEST_F(TerminalSheets, ATableLargerThanItsBlockFailsAndLeavesTheWorkbookAsItsFileHasIt)
{
    readText();
    ASSERT_TRUE(init().ok());
    // Model parameters with a nineteenth row: block row 1 holds 18.
    Module1::GridSlot& params = term_Slot(12);
    params.grid_numRow = 19;
    params.setCell(1, 19, QStringLiteral("7"));
    ui().expectSaveFile(folder.path(QStringLiteral("big.xlsx")));
    ui().expectMsgBoxContaining(QStringLiteral("EXCEL打开有误，或为安装EXCEL应用程序，请核查!"), vbOK);
    export_T0_excel();
    EXPECT_TRUE(ui().lastMessage()->prompt.contains(QStringLiteral("超出区域modelPara")));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("big.xlsx"))));
    // The tanks written before the failure were dropped with it.
    ASSERT_NE(xlBook, nullptr);
    EXPECT_TRUE(at(xlBook, "储罐与低压泵", 1, 2).isEmpty());
    EXPECT_TRUE(at(xlBook, "modelPara", 1, 1).isEmpty());

    // Cancelling the dialog writes nothing and says nothing.
    ui().expectSaveFile(QString());
    export_T0_excel();
    EXPECT_TRUE(at(xlBook, "储罐与低压泵", 1, 2).isEmpty());
}

TEST_F(TerminalSheets, TheSilentExportSavesOverTheTerminalWorkbook)
{
    readText();
    ASSERT_TRUE(init().ok());
    ASSERT_TRUE(save_T0_excel().ok());
    xl::WorkbookPtr book = open(excel_filestr);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(text(book, "储罐与低压泵", 2, 2), QStringLiteral("T2"));
    // Table 2 is kind 2: the jetties' place, one column to the right.
    EXPECT_EQ(text(book, "码头", 1, 2), QStringLiteral("P1"));
}

TEST_F(TerminalSheets, TheSendOutRecordGoesToItsTextFormAndBack)
{
    ASSERT_TRUE(init().ok());
    const QString path = folder.path(QStringLiteral("sendout.txt"));
    {
        textfile::Writer out;
        ASSERT_TRUE(out.open(path).ok());
        ASSERT_TRUE(save_sendOutRecord(out).ok());
        ASSERT_TRUE(out.commit().ok());
    }
    textfile::Reader lines;
    ASSERT_TRUE(lines.open(path).ok());
    std::vector<QString> got;
    for (QString l; lines.readLine(l);)
        got.push_back(l);
    lines.close();
    ASSERT_EQ(got.size(), 87u);
    EXPECT_EQ(got[0], QStringLiteral("外输量\\20\\30\\40\\50\\60\\70\\80\\90\\100\\"));
    EXPECT_EQ(got[1], QStringLiteral("压力\\\\7.5\\\\\\\\\\\\\\\\"));
    EXPECT_EQ(got[2], QString(10, QLatin1Char('\\')));
    EXPECT_EQ(got[86], QString(9, QLatin1Char('\\')) + QStringLiteral("末\\"));

    // Read back: a line of more than ten pieces loads its first ten.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\\r\n");
    for (int i = 2; i <= 87; ++i)
        f.write("\\\\\\\\\\\\\\\\\\5\\\r\n");
    f.close();
    {
        textfile::Reader in;
        ASSERT_TRUE(in.open(path).ok());
        ASSERT_TRUE(read_sendOutRecord(in).ok());
    }
    EXPECT_EQ(text(xlBook, "外输参数记录", 1, 1), QStringLiteral("a"));
    EXPECT_EQ(text(xlBook, "外输参数记录", 1, 10), QStringLiteral("j"));
    EXPECT_TRUE(at(xlBook, "外输参数记录", 2, 1).isEmpty());
    EXPECT_EQ(num(xlBook, "外输参数记录", 87, 10), 5.0);

    // A short file changes nothing; a cell holding "\" is refused before a line is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\\x\\x\\x\\x\\x\\x\\x\\x\\x\\\r\n");
    f.close();
    {
        textfile::Reader in;
        ASSERT_TRUE(in.open(path).ok());
        EXPECT_FALSE(read_sendOutRecord(in).ok());
    }
    EXPECT_EQ(text(xlBook, "外输参数记录", 1, 1), QStringLiteral("a"));
    xlBook->worksheet(QStringLiteral("外输报表"))->setValue(3, 3, Variant(QStringLiteral("D:\\x")));
    textfile::Writer out;
    ASSERT_TRUE(out.open(path).ok());
    const xl::Status refused = save_sendOutRecord(out);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("第3行第3列")));
    EXPECT_EQ(out.linesWritten(), 0);
}

TEST_F(TerminalSheets, ACodeThatWouldReadBackAsAnotherTextIsSavedAsText)
{
    struct Case {
        const char* typed;
        bool number;  // saved as a number (read back as that number), else as the typed text
        double value;
    };
    const Case cases[] = {
        {"007", false, 0},
        {"12345678901234567890", false, 0},  // a number would read back as 1.23456789012346E+19
        {" 10", false, 0},
        {"1.50", false, 0},
        {"1e3", false, 0},
        {"inf", false, 0},
        {"7", true, 7},
        {"-2.5", true, -2.5},
        {"0.25", true, 0.25},
        {"1E+20", true, 1e20},
    };
    readText();
    ASSERT_TRUE(init().ok());
    // The terminal parameters: their rows 1 to 10 land in block rows 1 to 10, a case a row.
    const int n = int(std::size(cases));
    fillParameters([&](int r) { return r <= n ? QString::fromUtf8(cases[r - 1].typed) : QString(); });
    ASSERT_TRUE(save_T0_excel().ok());
    xl::WorkbookPtr book = open(excel_filestr);
    ASSERT_NE(book, nullptr);
    for (int r = 1; r <= n; ++r) {
        const Case& c = cases[r - 1];
        const Variant v = at(book, "terminalPara", r, 1);
        if (c.number) {
            EXPECT_EQ(v.type(), Variant::Type::Double) << c.typed;
            EXPECT_EQ(vb::toDouble(v), c.value) << c.typed;
        } else {
            EXPECT_TRUE(v.isString()) << c.typed;
            EXPECT_EQ(vb::toString(v), QString::fromUtf8(c.typed)) << c.typed;
        }
    }
}
