/*
 * Exercises the workbook layer through its public calls: parsing references, showing values under
 * number formats, reading .xlsx and .xls fixtures, writing workbooks and refusing damaged input.
 * Reading tests open a fixture and compare cells, names and ranges with tables of expected values.
 * Writing tests change cells in memory, save, and then look at the result as the raw entries of
 * the package, as a workbook opened again, or as both. Because save() writes back to the path a
 * book was opened from, tests that use it on a fixture's contents work in a temporary folder of
 * their own.
 */
#include "platform/spreadsheet/NumberFormat.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/spreadsheet/Zip.h"

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "support/FileSizeLimit.h"

#include "SpreadsheetTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include <sys/stat.h>

using namespace kova;
using namespace kova::xl;
using namespace kova::xl::test;

// ---------------------------------------------------------------------------------------------

TEST(CellRef, ReadsReferences)
{
    // An area is listed as first row, first column, last row, last column, so $B$3 is {3, 2, 3,
    // 2}. Corners given in the wrong order are sorted: c4:a1 becomes rows 1 to 4 and columns 1 to
    // 3. Whole columns and whole rows are filled out to the sheet's limits, and a doubled quote
    // inside a quoted sheet name stands for one.
    struct Case {
        const char* text;
        const char* sheet;
        Area area;
    } cases[] = {
        {"A1", "", {1, 1, 1, 1}},
        {"$B$3", "", {3, 2, 3, 2}},
        {"c4:a1", "", {1, 1, 4, 3}},
        {"A:C", "", {1, 1, kMaxRows, 3}},
        {"$2:$5", "", {2, 1, 5, kMaxColumns}},
        {"XFD1048576", "", {kMaxRows, kMaxColumns, kMaxRows, kMaxColumns}},
        {"Sheet1!$A$1:$B$2", "Sheet1", {1, 1, 2, 2}},
        {"'My ''x'' sheet'!B2", "My 'x' sheet", {2, 2, 2, 2}},
        {"第三页!$A$1:$A$2", "第三页", {1, 1, 2, 1}},
    };
    // The text goes through fromUtf8 because the table holds UTF-8 bytes, with Chinese sheet names
    // among them.
    for (const Case& c : cases) {
        AreaRef r;
        ASSERT_TRUE(parseAreaRef(QString::fromUtf8(c.text), r)) << c.text;
        EXPECT_EQ(r.sheet, QString::fromUtf8(c.sheet)) << c.text;
        EXPECT_EQ(r.area, c.area) << c.text;
    }
    // XFE1 and A1048577 lie one column and one row past the last cell, XFD1048576. The others
    // break the form: row 0, a missing half, an empty sheet name, a quote left open, or a cell
    // paired with a bare column.
    for (const char* bad : {"", "A0", "XFE1", "A1048577", "block", "A1:", "!A1", "'open!A1", "A1:B", "1A", "A1B2"}) {
        AreaRef r;
        EXPECT_FALSE(parseAreaRef(QString::fromUtf8(bad), r)) << bad;
    }
    // Column letters count in base 26 without a zero: AB is 1 * 26 + 2 = 28.
    EXPECT_EQ(columnName(28), QStringLiteral("AB"));
    EXPECT_EQ(columnNumber(QStringLiteral("XFD")), kMaxColumns);
    EXPECT_EQ(quoteSheetName(QStringLiteral("Second Sheet")), QStringLiteral("'Second Sheet'"));
    // A sheet named A1 must be quoted, since the bare name would read as a cell. Chinese letters
    // alone need no quotes.
    EXPECT_EQ(quoteSheetName(QStringLiteral("A1")), QStringLiteral("'A1'"));
    EXPECT_EQ(quoteSheetName(QStringLiteral("数据")), QStringLiteral("数据"));
}

// A date cell is stored as a plain number, so this decision alone settles whether a reader gets a
// date or a double.
TEST(NumberFormat, TellsDateFormats)
{
    // Only letters that act as date codes may count. The d in a quoted text, after a backslash or
    // in a colour such as [Red] is no day, while [h] is a count of hours and does make a time
    // format. A locale prefix such as [$-409] is passed over and the codes after it decide.
    struct Case {
        const char* code;
        bool date;
    } cases[] = {
        {"yyyy-mm-dd", true},  {"h:mm", true},        {"[h]:mm:ss", true},    {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"General", false},    {"0.00", false},       {"#,##0", false},       {"0\" days\"", false},
        {"\"d\"0", false},     {"[Red]0.00", false},  {"[$-409]d-mmm", true}, {"0.00E+00", false},
        {"\\d0", false},       {"@", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDateFormatCode(QString::fromUtf8(c.code)), c.date) << c.code;
    // Both lists probe the edges of the date ranges: 22 is a date and 23 is not, 45 is a time and
    // 44 is not.
    for (int id : {14, 17, 22, 31, 45, 47, 57})
        EXPECT_TRUE(isDateFormatId(id)) << id;
    for (int id : {0, 1, 4, 10, 23, 44, 49})
        EXPECT_FALSE(isDateFormatId(id)) << id;
}

// Covers the path from a value and a format code to the shown text, for numbers, dates, booleans,
// errors, text and the empty value.
TEST(NumberFormat, ShowsPlainFormats)
{
    // A date is a day number plus a fraction of a day: 8:30 is 30600 seconds, and 30600 / 86400 is
    // about 0.354.
    const double d = vb::dateSerial(2024, 3, 1) + (8 * 3600 + 30 * 60) / 86400.0;
    // Rounding has to follow the decimal digits. The double nearest to 1.005 lies slightly below
    // it, so rounding the binary value would show 1.00 where 1.01 is wanted. With two sections the
    // second takes negative numbers and supplies its own sign, so -5 shows as (5.00). Text passes
    // unchanged through a number format, and an empty value shows nothing even where 0.00 would
    // show a zero.
    struct Case {
        Variant value;
        const char* code;
        const char* text;
    } cases[] = {
        {Variant(12.5), "General", "12.5"},
        {Variant(1234.5678), "#,##0.00", "1,234.57"},
        {Variant(-1234.5), "#,##0", "-1,235"},
        {Variant(0.256), "0.0%", "25.6%"},
        {Variant(3.14159), "0.00", "3.14"},
        {Variant(2.5), "0", "3"},  // half away from zero, as shown by the application
        {Variant(1.005), "0.00", "1.01"},
        {Variant(45.0), "0\" days\"", "45 days"},
        {Variant(12345.0), "0.00E+00", "1.23E+04"},
        {Variant(-5.0), "0.00;(0.00)", "(5.00)"},
        {Variant(0.5), "#.##", ".5"},
        {Variant::date(d), "yyyy-mm-dd", "2024-03-01"},
        {Variant::date(d), "yyyy/m/d h:mm", "2024/3/1 8:30"},
        {Variant::date(d), "h:mm AM/PM", "8:30 AM"},
        {Variant::date(d), "yyyy\"年\"m\"月\"d\"日\"", "2024年3月1日"},
        {Variant::date(d), "d-mmm-yy", "1-Mar-24"},
        {Variant::date(d), "General", "2024/3/1 8:30:00"},
        {Variant(true), "General", "TRUE"},
        {Variant::error(2042), "General", "#N/A"},
        {Variant(QStringLiteral("abc")), "0.00", "abc"},
        {Variant(), "0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.value, QString::fromUtf8(c.code)), QString::fromUtf8(c.text)) << c.code;
}

// ---------------------------------------------------------------------------------------------

TEST(XlsxRead, ReadsCellsOfAnotherTool)
{
    WorkbookPtr book = openOk(fixture("basic.xlsx"));
    ASSERT_TRUE(book);
    // The count is asserted because the lookups below dereference sheets 2 and 3 without a check.
    ASSERT_EQ(book->worksheets().size(), 3u);
    WorksheetPtr s = book->worksheet(QStringLiteral("sheet1"));  // letter case ignored
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name(), QStringLiteral("Sheet1"));
    EXPECT_EQ(book->worksheet(2)->name(), QStringLiteral("Second Sheet"));
    EXPECT_EQ(book->worksheet(QStringLiteral("第三页"))->index(), 3);
    // An unknown name gives a null pointer, not an error.
    EXPECT_FALSE(book->worksheet(QStringLiteral("nosuch")));

    // The day number of 1 March 2024; cell D1 adds 8.5 / 24 to it for half past eight.
    const double mar1 = vb::dateSerial(2024, 3, 1);
    struct Case {
        int r, c;
        Variant v;
        const char* text;
    } cases[] = {
        {1, 1, Variant(12.5), "12.5"},
        {1, 2, Variant(QStringLiteral("机器A")), "机器A"},
        {1, 3, Variant::date(mar1), "2024-03-01"},
        {1, 4, Variant::date(mar1 + 8.5 / 24), "2024/3/1 8:30"},
        {2, 1, Variant(7.0), "7"},
        {2, 2, Variant(), ""},
        {2, 3, Variant(true), "TRUE"},
        {2, 4, Variant::date(vb::dateSerial(2023, 12, 31)), "2023年12月31日"},
        {3, 1, Variant(1234.5678), "1,234.57"},
        {3, 2, Variant(0.256), "25.6%"},
        {3, 3, Variant(3.14159), "3.14"},
        {3, 4, Variant(QStringLiteral("\"quoted\" d is text")), "\"quoted\" d is text"},
        {3, 5, Variant(45.0), "45 days"},
        {9, 9, Variant(), ""},
    };
    // Each cell is checked twice, once for its typed value and once for its shown text, as the
    // format can be wrong while the value is right.
    for (const Case& c : cases) {
        Variant got = s->value(c.r, c.c);
        // A time of day is a binary fraction that may differ in its last bits, so two dates are
        // compared within 1e-6 of a day, less than a tenth of a second. If only one side is a
        // date, the strict comparison runs and reports both types.
        if (got.type() == Variant::Type::Date && c.v.type() == Variant::Type::Date) {
            EXPECT_NEAR(got.dateValue(), c.v.dateValue(), 1e-6) << c.r << "," << c.c;
        } else {
            EXPECT_TRUE(sameValue(got, c.v)) << c.r << "," << c.c;
        }
        EXPECT_EQ(s->text(c.r, c.c), QString::fromUtf8(c.text)) << c.r << "," << c.c;
    }
    // Row 10 belongs to the area through A10, the cell that the first sheet's name "local" refers
    // to.
    EXPECT_EQ(s->usedArea(), (Area{1, 1, 10, 5}));
}

// Follows the ways a text can become a range: a name of the workbook, a name of one sheet, a plain
// reference, and a reference or name with a sheet before it.
TEST(XlsxRead, RangesByNameAndReference)
{
    WorkbookPtr book = openOk(fixture("basic.xlsx"));
    ASSERT_TRUE(book);
    WorksheetPtr s1 = book->worksheet(QStringLiteral("Sheet1"));
    WorksheetPtr s2 = book->worksheet(QStringLiteral("Second Sheet"));

    Result<Range> block = s1->range(QStringLiteral("block"));
    ASSERT_TRUE(block.ok()) << block.error().toStdString();
    EXPECT_EQ(block->rows(), 3);
    EXPECT_EQ(block->columns(), 2);
    EXPECT_EQ(block->address(), QStringLiteral("$A$5:$B$7"));
    Variant v = block->value();
    // A range of several cells gives a two-dimensional array, rows first, with both lower bounds 1
    // whatever the range's place on the sheet.
    ASSERT_TRUE(v.isArray());
    // The reference points into the array that v holds, so v has to outlive it.
    const SafeArray& a = *v.arrayRef();
    ASSERT_EQ(a.dims(), 2);
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.ubound(1), 3);
    EXPECT_EQ(a.lbound(2), 1);
    EXPECT_EQ(a.ubound(2), 2);
    // Row r of the array is sheet row r + 4: the first holds 50 and "r5", the last 70 and "r7".
    for (int r = 1; r <= 3; ++r) {
        const int32_t i1[] = {r, 1}, i2[] = {r, 2};
        EXPECT_TRUE(sameValue(a.at(i1), Variant(double((r + 4) * 10))));
        EXPECT_TRUE(sameValue(a.at(i2), Variant(QStringLiteral("r%1").arg(r + 4))));
    }

    // A range on the second sheet, through a workbook name with a quoted sheet.
    Result<Range> wide = s2->range(QStringLiteral("WIDE"));
    // The name is asked for in capitals although the list of refusals below spells it in small
    // letters, so lookup ignores case.
    ASSERT_TRUE(wide.ok()) << wide.error().toStdString();
    EXPECT_EQ(wide->rows(), 2);
    EXPECT_EQ(wide->columns(), 5);
    // cellValue counts from 1 within the range, not on the sheet: row 2, column 5 is the last cell
    // of this two by five area.
    EXPECT_TRUE(sameValue(wide->cellValue(2, 5), Variant(500.0)));

    // Sheet names before workbook names, each sheet its own.
    Result<Range> l1 = s1->range(QStringLiteral("local"));
    Result<Range> l2 = s2->range(QStringLiteral("local"));
    // Both are checked before use, since either may hold an error in place of a range.
    ASSERT_TRUE(l1.ok() && l2.ok());
    EXPECT_TRUE(sameValue(l1->value(), Variant(QStringLiteral("Sheet1 local"))));
    EXPECT_EQ(l2->address(), QStringLiteral("$B$4:$C$5"));
    // A sheet without a "local" of its own gets nothing: names that belong to other sheets do not
    // leak into its lookup.
    EXPECT_FALSE(book->worksheet(QStringLiteral("第三页"))->range(QStringLiteral("local")).ok());

    // A1 references, and the workbook's own lookup.
    EXPECT_TRUE(sameValue(s1->range(QStringLiteral("$A$1"))->value(), Variant(12.5)));
    // A sheet prefix is accepted when it names the sheet that is asked; the same form with another
    // sheet is among the refusals below.
    EXPECT_EQ(s1->range(QStringLiteral("Sheet1!B5:B7"))->rows(), 3);
    // Asked of the workbook, a name may lead to any sheet, and the range found tells which one it
    // lies on.
    Result<Range> cn = book->range(QStringLiteral("cn"));
    ASSERT_TRUE(cn.ok());
    EXPECT_EQ(cn->worksheet()->name(), QStringLiteral("第三页"));
    EXPECT_TRUE(sameValue(cn->cellValue(1, 1), Variant(QStringLiteral("中文"))));
    // Asked of the workbook, the prefix picks out the sheet whose own name is meant.
    EXPECT_EQ(book->range(QStringLiteral("'Second Sheet'!local"))->address(), QStringLiteral("$B$4:$C$5"));

    // What the application refuses.
    struct Bad {
        WorksheetPtr sheet;
        const char* ref;
    } bad[] = {
        {s1, "wide"},                  // a name of another sheet's range
        {s1, "nosuch"},                // no such name
        {s1, "constant"},              // a name that is no range
        {s1, "'Second Sheet'!A1"},     // another sheet's cells
        {s1, "A1:XFD1048576"},         // more cells than a range may hold
        {s1, "A1,B2"},                 // unions are not read
    };
    for (const Bad& b : bad) {
        Result<Range> r = b.sheet->range(QString::fromUtf8(b.ref));
        EXPECT_FALSE(r.ok()) << b.ref;
        // A refusal has to carry a message, not merely a failed state.
        EXPECT_FALSE(r.error().isEmpty()) << b.ref;
    }
    // A whole column is 1,048,576 cells and is allowed; the refused whole sheet has 16,384 times
    // as many.
    EXPECT_TRUE(s1->range(QStringLiteral("A:A")).ok());
    EXPECT_FALSE(book->range(QStringLiteral("nosuch")).ok());
}

// Nothing is calculated on reading: a formula cell gives the result stored beside its formula.
TEST(XlsxRead, FormulasGiveTheirCachedValues)
{
    WorkbookPtr book = openOk(fixture("cached.xlsx"));
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(QStringLiteral("Calc"));
    ASSERT_TRUE(s);
    // The expected results cover each kind a formula can leave behind, with number, text, boolean
    // and error kept apart. Error 2007 is the one shown as #DIV/0!. The spaces around the padded
    // text and the carriage return within it are part of the value.
    struct Case {
        int r, c;
        Variant v;
    } cases[] = {
        {1, 1, Variant(2.0)},
        {1, 2, Variant(6.0)},
        {1, 3, Variant(QStringLiteral("v2"))},
        {2, 1, Variant(7.0)},
        {2, 2, Variant::error(2007)},
        {2, 3, Variant(true)},
        {3, 1, Variant(8.0)},
        {3, 2, Variant(QStringLiteral("rich text"))},
        {3, 3, Variant(QStringLiteral(" padded\rline "))},
        {4, 1, Variant(9.0)},
        {4, 2, Variant(QStringLiteral("shared"))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameValue(s->value(c.r, c.c), c.v)) << c.r << "," << c.c;
    EXPECT_EQ(s->text(2, 2), QStringLiteral("#DIV/0!"));
    ASSERT_EQ(book->names().size(), 2u);
    // The name belongs to the sheet Other, so it is found only with that sheet given; the lookup
    // without a sheet below gives null.
    EXPECT_EQ(book->findName(QStringLiteral("keep"), QStringLiteral("Other"))->refersTo, QStringLiteral("Other!$A$1:$B$1"));
    EXPECT_EQ(book->findName(QStringLiteral("keep")), nullptr);
}

TEST(XlsxRead, UncalculatedFormulaIsAnEmptyCell)
{
    // Tools that write formulas without calculating them leave the value empty.
    QTemporaryDir dir;
    // The case is built by editing one cell of a fixture and packing the entries again.
    std::map<QString, QByteArray> parts = entries(fixture("basic.xlsx"));
    QByteArray& sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    const QByteArray cell = "<c r=\"A2\" t=\"n\"><v>7</v></c>";
    // Without this check a changed fixture would make the replacement do nothing, and the test
    // would go on with an ordinary cell.
    ASSERT_TRUE(sheet.contains(cell));
    sheet.replace(cell, "<c r=\"A2\"><f>A1*2</f><v></v></c>");
    const QString path = dir.filePath(QStringLiteral("uncalculated.xlsx"));
    writePackage(path, parts);

    WorkbookPtr book = openOk(path);
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(1);
    // An empty result element must read as an empty cell, not as 0 or an empty text.
    EXPECT_TRUE(s->value(2, 1).isEmpty());
    EXPECT_TRUE(sameValue(s->value(1, 1), Variant(12.5)));

    // Clearing it takes the formula out of the file.
    ASSERT_TRUE(s->setValue(2, 1, Variant()).ok());
    ASSERT_TRUE(book->save().ok());
    // The cell read as empty before it was cleared, so comparing old and new value would find no
    // change. The write must still count, or the formula would stay in the file.
    EXPECT_FALSE(entries(path).at(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>A1*2</f>"));
    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->worksheet(1)->value(2, 1).isEmpty());
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(1, 1), Variant(12.5)));
}

// Reads the older binary format through the same calls as .xlsx, then carries the book over to
// .xlsx and reads it again.
TEST(XlsRead, ReadsValuesSheetsAndNames)
{
    WorkbookPtr book = openOk(fixture("basic.xls"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->format(), Workbook::Format::Xls);
    ASSERT_EQ(book->worksheets().size(), 2u);
    WorksheetPtr s1 = book->worksheet(1);
    WorksheetPtr s2 = book->worksheet(QStringLiteral("第二页"));
    ASSERT_TRUE(s2);
    EXPECT_TRUE(sameValue(s1->value(1, 1), Variant(12.5)));
    EXPECT_TRUE(sameValue(s1->value(1, 2), Variant(QStringLiteral("机器A"))));
    // The type matters as much as the number: the cell must come back as a date, not as the bare
    // day number.
    EXPECT_TRUE(sameValue(s1->value(1, 3), Variant::date(vb::dateSerial(2024, 3, 1))));
    EXPECT_TRUE(sameValue(s1->value(2, 1), Variant(7.0)));
    EXPECT_TRUE(s1->value(2, 2).isEmpty());
    EXPECT_TRUE(sameValue(s1->value(2, 3), Variant(QStringLiteral("text"))));

    Result<Range> block = s1->range(QStringLiteral("block"));
    ASSERT_TRUE(block.ok()) << block.error().toStdString();
    EXPECT_EQ(block->address(), QStringLiteral("$A$5:$B$7"));
    // Row 3, column 2 of A5:B7 is sheet cell B7.
    EXPECT_TRUE(sameValue(block->cellValue(3, 2), Variant(QStringLiteral("r7"))));
    Result<Range> wide = s2->range(QStringLiteral("wide"));
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide->columns(), 5);
    EXPECT_TRUE(sameValue(wide->cellValue(2, 3), Variant(300.0)));
    Result<Range> local = s2->range(QStringLiteral("本地"));
    ASSERT_TRUE(local.ok());
    EXPECT_TRUE(sameValue(local->value(), Variant(QStringLiteral("local"))));
    // The name belongs to the second sheet and must stay unknown to the first.
    EXPECT_FALSE(s1->range(QStringLiteral("本地")).ok());

    // Written only as .xlsx.
    QTemporaryDir dir;
    // save() would write to the book's own .xls path and is refused; saveAs with an .xlsx name
    // below is the way out.
    EXPECT_FALSE(book->save().ok());
    const QString out = dir.filePath(QStringLiteral("from_xls.xlsx"));
    ASSERT_TRUE(book->saveAs(out).ok());
    WorkbookPtr back = openOk(out);
    ASSERT_TRUE(back);
    // The date type and the sheet's own name have to survive the change of format, not only the
    // plain values.
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(1, 3), Variant::date(vb::dateSerial(2024, 3, 1))));
    EXPECT_EQ(back->worksheet(QStringLiteral("第二页"))->range(QStringLiteral("本地"))->address(), QStringLiteral("$B$4"));
}

// ---------------------------------------------------------------------------------------------

TEST(XlsxWrite, WorkbookWeWriteReadsBackIdentically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xlsx"));
    WorkbookPtr book = Workbook::create();
    WorksheetPtr s1 = book->worksheet(1);
    Result<WorksheetPtr> s2 = book->addWorksheet(QStringLiteral("第 2 页"));
    ASSERT_TRUE(s2.ok());
    // A new workbook already has Sheet1, and sheet names are compared without regard to case, so
    // SHEET1 is a duplicate. The slash in the next name is not allowed in a sheet name.
    EXPECT_FALSE(book->addWorksheet(QStringLiteral("SHEET1")).ok());
    EXPECT_FALSE(book->addWorksheet(QStringLiteral("a/b")).ok());

    // The texts aim at what XML can lose: markup characters, outer spaces, line breaks and a
    // control character. The literal _x0041_ has the form of the format's own escape and would
    // come back as "A" unless it were itself escaped. The last value is an empty text, which must
    // stay distinct from an empty cell.
    const std::vector<Variant> values = {
        Variant(1.0), Variant(-0.1), Variant(1e300), Variant(QStringLiteral("文本 <&> \"q\"")),
        Variant(QStringLiteral("  lead and trail  ")), Variant(QStringLiteral("line1\r\nline2\ttab\x01")),
        Variant(QStringLiteral("_x0041_ literal")), Variant(true), Variant(false), Variant::error(2042),
        Variant::date(vb::dateSerial(2024, 2, 29)), Variant::date(vb::dateSerial(2024, 2, 29) + 0.75),
        Variant(int16_t(5)), Variant(QString()),
    };
    // Value i goes to row i + 1 of column B, so the 14 values fill B1:B14, the area that the name
    // "col" is given below.
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(s1->setValue(int32_t(i + 1), 2, values[i]).ok());
    // The last cell of the sheet is still writable, while row 0 on the next line is refused
    // because rows count from 1.
    ASSERT_TRUE(s2.value()->setValue(kMaxRows, kMaxColumns, Variant(3.0)).ok());
    EXPECT_FALSE(s1->setValue(0, 1, Variant(1.0)).ok());
    ASSERT_TRUE(book->setName(QStringLiteral("col"), QStringLiteral("Sheet1!B1:B14")).ok());
    ASSERT_TRUE(book->setName(QStringLiteral("far"), QStringLiteral("'第 2 页'!$XFD$1048576"), QStringLiteral("第 2 页")).ok());
    // A name that reads as a cell reference is refused, and so is one that refers to a sheet the
    // book does not have.
    EXPECT_FALSE(book->setName(QStringLiteral("A1"), QStringLiteral("Sheet1!A1")).ok());
    EXPECT_FALSE(book->setName(QStringLiteral("x"), QStringLiteral("Nosuch!A1")).ok());
    // The changes above have cleared the saved flag, and only a successful save sets it again.
    EXPECT_FALSE(book->saved());
    ASSERT_TRUE(book->saveAs(path).ok());
    EXPECT_TRUE(book->saved());
    // After saveAs the book goes by its new path, made absolute.
    EXPECT_EQ(book->fullName(), QFileInfo(path).absoluteFilePath());

    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->worksheets().size(), 2u);
    WorksheetPtr b1 = back->worksheet(1);
    for (size_t i = 0; i < values.size(); ++i) {
        Variant want = values[i];
        // A number cell in the file does not record the width of an integer, so the 16-bit 5 comes
        // back as the double 5.0. All other values must return with their type unchanged.
        if (want.type() == Variant::Type::Integer)
            want = Variant(5.0);
        EXPECT_TRUE(sameValue(b1->value(int32_t(i + 1), 2), want)) << i;
    }
    EXPECT_TRUE(sameValue(back->worksheet(QStringLiteral("第 2 页"))->value(kMaxRows, kMaxColumns), Variant(3.0)));
    Result<Range> col = b1->range(QStringLiteral("col"));
    ASSERT_TRUE(col.ok());
    EXPECT_EQ(col->address(), QStringLiteral("$B$1:$B$14"));
    EXPECT_EQ(back->findName(QStringLiteral("far"), QStringLiteral("第 2 页"))->refersTo,
              QStringLiteral("'第 2 页'!$XFD$1048576"));
    // The name's sheet has survived too: without it the lookup finds nothing.
    EXPECT_EQ(back->findName(QStringLiteral("far")), nullptr);
}

// Shows how a value is spread over a range: by array position, by repeated rows, or as one value
// for every cell.
TEST(XlsxWrite, RangeValuesGoInByShape)
{
    WorkbookPtr book = Workbook::create();
    WorksheetPtr s = book->worksheet(1);
    // Each bound is a lower index and a count, so this is a two by two array with indexes 0 and 1.
    ArrayPtr two = SafeArray::create({ArrayBound{0, 2}, ArrayBound{0, 2}});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            two->at2(r, c) = Variant(double(r * 10 + c));
    ASSERT_TRUE(s->range(QStringLiteral("B2:D4"))->setValue(Variant(two)).ok());
    // Elements are placed by position and not by index: element (0, 0) goes to B2, the range's
    // first cell, and (1, 1), which is 11, to C3.
    EXPECT_TRUE(sameValue(s->value(2, 2), Variant(0.0)));
    EXPECT_TRUE(sameValue(s->value(3, 3), Variant(11.0)));
    // The range is three by three, so D4 has no element and gets error 2042, #N/A.
    EXPECT_TRUE(sameValue(s->value(4, 4), Variant::error(2042)));  // beyond the array
    ArrayPtr one = SafeArray::fromValues({Variant(QStringLiteral("a")), Variant(QStringLiteral("b"))});
    ASSERT_TRUE(s->range(QStringLiteral("A6:B7"))->setValue(Variant(one)).ok());
    // A one-dimensional array is one row, repeated down the range, so B7 holds the same "b" as B6.
    EXPECT_TRUE(sameValue(s->value(7, 2), Variant(QStringLiteral("b"))));
    ASSERT_TRUE(s->range(QStringLiteral("A9:C9"))->setValue(Variant(2.5)).ok());
    // A single value fills the whole range.
    EXPECT_TRUE(sameValue(s->value(9, 3), Variant(2.5)));
    // Three dimensions have no place in a range, even with a single element.
    EXPECT_FALSE(s->range(QStringLiteral("A1"))->setValue(Variant(SafeArray::create({ArrayBound{0, 1}, ArrayBound{0, 1}, ArrayBound{0, 1}}))).ok());
    // NaN is refused when it is written to the cell, well before any save.
    EXPECT_FALSE(s->setValue(1, 1, Variant(std::nan(""))).ok());
}

// Changes two cells that hold no formula and expects every other byte outside their sheet part to
// stay the same.
TEST(XlsxWrite, RewriteKeepsEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cached.xlsx"));
    // save() writes back to the path that was opened, so the test works on a copy of the fixture.
    ASSERT_TRUE(QFile::copy(fixture("cached.xlsx"), path));
    const auto before = entries(path);

    WorkbookPtr book = openOk(path);
    ASSERT_TRUE(book);
    WorksheetPtr calc = book->worksheet(QStringLiteral("Calc"));
    ASSERT_TRUE(calc->setValue(1, 1, Variant(5.0)).ok());          // a plain value
    ASSERT_TRUE(calc->setValue(6, 1, Variant(QStringLiteral("新"))).ok());
    ASSERT_TRUE(book->save().ok());

    const auto after = entries(path);
    // No entry may appear or vanish when only plain cells are written.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, data] : before) {
        ASSERT_TRUE(after.count(name)) << name.toStdString();
        // Only this part may differ. The new text in A6 must therefore be stored in the sheet part
        // itself, as a table of strings in another entry could not have grown.
        if (name != QLatin1String("xl/worksheets/sheet1.xml")) {
            EXPECT_EQ(after.at(name), data) << name.toStdString();
        }
    }
    // B1 holds A1*3 with the stored result 6, from the time A1 was 2. A1 is now 5, yet 6 stays,
    // because a save does not recalculate.
    const QString sheet = QString::fromUtf8(after.at(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Untouched cells as they stood, the rest of the sheet kept.
    for (const char* kept : {"<c r=\"B1\"><f>A1*3</f><v>6</v></c>", "<f t=\"shared\" ref=\"A2:A4\" si=\"0\">B1+1</f>",
                             "<rPh sb=\"0\" eb=\"1\">", "<mergeCell ref=\"D1:E1\"/>", "<cols>",
                             "ht=\"20\" customHeight=\"1\"", "<dimension ref=\"A1:C6\"/>"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(kept))) << kept;

    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(1, 1), Variant(5.0)));
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(6, 1), Variant(QStringLiteral("新"))));
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(3, 3), Variant(QStringLiteral(" padded\rline "))));
    EXPECT_TRUE(sameValue(back->worksheet(QStringLiteral("Other"))->value(1, 2), Variant(42.0)));
    EXPECT_EQ(back->names().size(), 2u);
    EXPECT_TRUE(back->worksheet(QStringLiteral("Other"))->range(QStringLiteral("keep")).ok());
}

// Overwrites a cell that other cells depend on for their formula and checks that nothing in the
// package still points at what is gone.
TEST(XlsxWrite, OverwrittenFormulasLeaveNoDanglingReferences)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.xlsx"));
    WorkbookPtr book = openOk(fixture("cached.xlsx"));
    ASSERT_TRUE(book);
    WorksheetPtr calc = book->worksheet(1);
    // A2 carries the text of the formula shared by A2:A4; the other members refer to it only by
    // its index 0.
    ASSERT_TRUE(calc->setValue(2, 1, Variant(70.0)).ok());  // the shared formula's first cell
    ASSERT_TRUE(book->saveAs(path).ok());
    const auto after = entries(path);
    const QString sheet = QString::fromUtf8(after.at(QStringLiteral("xl/worksheets/sheet1.xml")));
    // With the text gone, a remaining index would point to nothing, so the whole group gives up
    // its formula. B1's formula is not part of the group and stays.
    EXPECT_FALSE(sheet.contains(QStringLiteral("si=\"0\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>A1*3</f>")));
    // The calculation chain lists the cells that hold formulas and would now name cells without
    // one. The part goes, and with it its content type and its relationship, which would otherwise
    // point to a missing entry.
    EXPECT_FALSE(after.count(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(after.at(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(after.at(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(2, 1), Variant(70.0)));
    EXPECT_TRUE(sameValue(back->worksheet(1)->value(4, 1), Variant(9.0)));  // the cached value stays
}

// Adds to a book that came from elsewhere: a sheet, a name, and dates both on the new sheet and on
// an old one.
TEST(XlsxWrite, NewSheetsNamesAndDatesInAnotherToolsWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("basic.xlsx"));
    ASSERT_TRUE(QFile::copy(fixture("basic.xlsx"), path));
    // QFile::copy carries the permissions over, so a fixture that is read-only would give a
    // read-only copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const auto before = entries(path);
    WorkbookPtr book = openOk(path);
    ASSERT_TRUE(book);
    Result<WorksheetPtr> added = book->addWorksheet(QStringLiteral("结果"));
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(added.value()->setValue(1, 1, Variant::date(vb::dateSerial(2025, 1, 2))).ok());
    // Row 10 of an existing sheet gets a date with a time, noon, which needs a different look from
    // the plain date on the new sheet.
    ASSERT_TRUE(book->worksheet(2)->setValue(10, 1, Variant::date(vb::dateSerial(2025, 1, 3) + 0.5)).ok());
    ASSERT_TRUE(book->setName(QStringLiteral("out"), QStringLiteral("结果!$A$1")).ok());
    ASSERT_TRUE(book->save().ok());

    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->worksheets().size(), 4u);
    EXPECT_TRUE(sameValue(back->worksheet(QStringLiteral("结果"))->value(1, 1), Variant::date(vb::dateSerial(2025, 1, 2))));
    EXPECT_TRUE(sameValue(back->worksheet(2)->value(10, 1), Variant::date(vb::dateSerial(2025, 1, 3) + 0.5)));
    // No format was set on this cell; a date written to it brings a date format along and is not
    // shown as a day number.
    EXPECT_EQ(back->worksheet(QStringLiteral("结果"))->text(1, 1), QStringLiteral("2025/1/2"));
    EXPECT_EQ(back->names().size(), 8u);
    // Two sheets have a name "local" each, and adding a sheet and a name must not mix up which is
    // whose.
    EXPECT_EQ(back->worksheet(2)->range(QStringLiteral("local"))->address(), QStringLiteral("$B$4:$C$5"));
    EXPECT_EQ(back->worksheet(1)->range(QStringLiteral("local"))->address(), QStringLiteral("$A$10"));
    EXPECT_EQ(back->worksheet(QStringLiteral("结果"))->range(QStringLiteral("out"))->address(), QStringLiteral("$A$1"));
    // The formats of the old cells are what they were.
    EXPECT_EQ(back->worksheet(1)->text(3, 1), QStringLiteral("1,234.57"));
    const auto after = entries(path);
    // The second sheet is left out because it was changed. The first sheet's bytes are the same,
    // and so are the format indexes in its cells; formats for the new dates must therefore be
    // added without renumbering the old ones.
    for (const char* same : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml", "docProps/core.xml"}) {
        EXPECT_EQ(after.at(QString::fromUtf8(same)), before.at(QString::fromUtf8(same))) << same;
    }
}

// Goes through the ways a save can fail and checks that a file already at the target outlives a
// write that breaks off.
TEST(XlsxWrite, SavingIntoAMissingFolderFailsAndKeepsTheFile)
{
    WorkbookPtr book = openOk(fixture("basic.xlsx"));
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->worksheet(1)->setValue(1, 1, Variant(1.0)).ok());
    Status s = book->saveAs(QStringLiteral("/nonexistent-folder/x.xlsx"));
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("保存工作簿失败")));
    // The .xls ending is refused for a book that was read from .xlsx as well.
    EXPECT_FALSE(book->saveAs(QStringLiteral("/tmp/x.xls")).ok());
    EXPECT_FALSE(Workbook::create()->save().ok());  // no path yet
    // A workbook there already, and a write the system refuses past 64 bytes: it stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // The block ends the limit before the file is looked at again. The three bytes of the old
        // file were written before it began.
        kova::test::FileSizeLimit limit(64);
        s = book->saveAs(path);
    }
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("保存工作簿失败")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // Only old.xlsx may be left. Hidden files are counted too, so that a leftover temporary file
    // would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// ---------------------------------------------------------------------------------------------

TEST(BadInput, FailsWithAMessage)
{
    QTemporaryDir dir;
    const QByteArray xlsx = readAll(fixture("basic.xlsx"));
    const QByteArray xls = readAll(fixture("basic.xls"));
    // The workbook part's compressed data damaged (its local header names it first).
    QByteArray flipped = xlsx;
    const qsizetype at = flipped.indexOf("xl/workbook.xml");
    // indexOf gives -1 when the name is missing, and the loop below would then damage unrelated
    // bytes.
    ASSERT_GT(at, 0);
    // The name is 15 bytes long, so damage starts 25 bytes after its end, past the header and a
    // short extra field. XOR with a value other than 0 changes each byte for certain.
    for (qsizetype i = at + 40; i < at + 120; ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    QByteArray onlyText;
    {
        // A sound archive that has no workbook in it, so the refusal must come from the missing
        // parts and not from the zip layer.
        ZipWriter w;
        QString err;
        ASSERT_TRUE(w.begin(err));
        ASSERT_TRUE(w.addData(QStringLiteral("hello.txt"), "hello", err));
        ASSERT_TRUE(w.finish(onlyText, err));
    }
    // The first 512 bytes are the compound file's header. It stays intact while all that it points
    // to is overwritten or cut off.
    QByteArray garbageOle = xls.left(512);
    garbageOle.append(QByteArray(2048, '\xFF'));
    // Cutting 10 bytes off the end is enough to break a zip, since its closing record takes at
    // least 22 bytes and a reader starts from there.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty.xlsx", QByteArray()},
        {"garbage.xlsx", QByteArray("this is not a workbook at all, just text\r\n").repeated(20)},
        {"truncated.xlsx", xlsx.left(xlsx.size() / 2)},
        {"tail.xlsx", xlsx.left(xlsx.size() - 10)},
        {"flipped.xlsx", flipped},
        {"nopackage.xlsx", onlyText},
        {"truncated.xls", xls.left(xls.size() / 3)},
        {"garbage.xls", garbageOle},
    };
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromUtf8(f.name));
        writeAll(path, f.bytes);
        Result<WorkbookPtr> r = Workbook::open(path);
        EXPECT_FALSE(r.ok()) << f.name;
        // The message must say which file failed.
        EXPECT_TRUE(r.error().contains(path)) << f.name << ": " << r.error().toStdString();
        // In the program's words: no English phrase of the libraries beside the path (they said
        // "Not a zip archive").
        QString words = r.error();
        // The path comes out first because a folder name could hold English words of its own. The
        // pattern looks for a word followed by a space and a small-letter word, so a lone entry
        // name passes.
        words.remove(path);
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]+ [a-z]+")))) << f.name << ": " << r.error().toStdString();
    }
    Result<WorkbookPtr> malformed = Workbook::open(fixture("malformed.xlsx"));
    EXPECT_FALSE(malformed.ok());
    EXPECT_TRUE(malformed.error().contains(QStringLiteral("格式错误"))) << malformed.error().toStdString();
    Result<WorkbookPtr> missing = Workbook::open(dir.filePath(QStringLiteral("nosuch.xlsx")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("工作簿文件不存在："))) << missing.error().toStdString();
    // A folder exists but is no file, so it must fail as well.
    EXPECT_FALSE(Workbook::open(dir.path()).ok());
}

// Builds a small package with one part that grows beyond the limit once it is inflated.
TEST(BadInput, RefusesAPartThatInflatesPastTheCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    const auto parts = entries(fixture("basic.xlsx"));
    ZipWriter w;
    QString err;
    ASSERT_TRUE(w.begin(err));
    for (const auto& [name, data] : parts) {
        if (name == QLatin1String("xl/worksheets/sheet1.xml")) {
            QByteArray big = data;
            // Spaces before the cell table are valid XML, so the size is the only ground for a
            // refusal. They make the part more than kMaxPartBytes long by at least 1024 bytes.
            big.insert(big.indexOf("<sheetData>"), QByteArray(qsizetype(kMaxPartBytes) + 1024, ' '));
            ASSERT_TRUE(w.addData(name, big, err));
        } else {
            ASSERT_TRUE(w.addData(name, data, err));
        }
    }
    QByteArray bytes;
    ASSERT_TRUE(w.finish(bytes, err));
    // The file itself stays below 4 MiB, so a check of the file's size could not catch it; the
    // inflated size has to be counted.
    ASSERT_LT(bytes.size(), 4 << 20);
    writeAll(path, bytes);
    Result<WorkbookPtr> r = Workbook::open(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains(QStringLiteral("过大"))) << r.error().toStdString();
}

// The local header's little-endian field of width bytes at offset from its start.
uint32_t headerField(const QByteArray& zip, qsizetype header, int offset, int width)
{
    uint32_t v = 0;
    // The loop runs from the last byte to the first, as the last is the most significant: 50 4B 03
    // 04 gives 0x04034b50. The cast to uint8_t keeps bytes above 0x7F from being extended with
    // sign bits.
    for (int i = width; i-- > 0;)
        v = v << 8 | uint8_t(zip[header + offset + i]);
    return v;
}

// A sheet part is inflated as it is scanned; damage to its compressed data, early, midway or at
// its end, is still the package's fault, and it wins over a fault of the XML before it (the sheet's
// first row has no valid number), as when the part was inflated whole before it was read.
TEST(BadInput, DamagedSheetDataIsAPackageFaultWhereverItLies)
{
    QTemporaryDir dir;
    std::map<QString, QByteArray> parts = entries(fixture("basic.xlsx"));
    // This row comes first, so a reader meets the XML fault before it reaches most of the
    // compressed data.
    QByteArray rows = "<row r=\"0\"/>";
    uint32_t x = 12345;
    for (int r = 1; r <= 4000; ++r) {
        // Unsigned arithmetic wraps at 32 bits, so the digits are the same in each run.
        x = x * 1103515245u + 12345u;  // digits that compress poorly
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(x) + "</v></c></row>";
    }
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    parts[sheet] = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
        + "</sheetData></worksheet>";
    const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
    writePackage(whole, parts);
    // The undamaged package sets the baseline: it fails too, but with the message for bad content
    // and the invalid row number. The damaged copies below must give a different message.
    Result<WorkbookPtr> undamaged = Workbook::open(whole);
    ASSERT_FALSE(undamaged.ok());
    EXPECT_TRUE(undamaged.error().startsWith(QStringLiteral("工作簿内容格式错误：") + whole + QStringLiteral("（") + sheet))
        << undamaged.error().toStdString();
    EXPECT_TRUE(undamaged.error().contains(QStringLiteral("行号无效"))) << undamaged.error().toStdString();

    const QByteArray bytes = readAll(whole);
    const qsizetype name = bytes.indexOf(sheet.toUtf8());  // in the entry's local header
    ASSERT_GT(name, 30);
    // A local header has 30 fixed bytes before the entry's name, so stepping back 30 finds its
    // start; the signature check below confirms it.
    const qsizetype header = name - 30;
    ASSERT_EQ(headerField(bytes, header, 0, 4), 0x04034b50u);
    // The data follows the name and the extra field, whose length stands at offset 28. The
    // compressed size is at offset 18.
    const qsizetype data = name + sheet.size() + headerField(bytes, header, 28, 2);
    const qsizetype size = headerField(bytes, header, 18, 4);
    // Also rules out a header that leaves the size at 0, which would put all three damages in the
    // same place.
    ASSERT_GT(size, 20000);
    // At 20000 bytes, 0.97 falls on byte 19400, so the four changed bytes lie inside the data even
    // for the last position.
    for (const double where : {0.05, 0.5, 0.97}) {
        QByteArray damaged = bytes;
        const qsizetype at = data + qsizetype(where * double(size));
        for (qsizetype i = at; i < at + 4; ++i)
            damaged[i] = char(damaged[i] ^ 0x5A);
        const QString path = dir.filePath(QStringLiteral("damaged%1.xlsx").arg(where));
        writeAll(path, damaged);
        Result<WorkbookPtr> r = Workbook::open(path);
        ASSERT_FALSE(r.ok()) << where;
        EXPECT_TRUE(r.error().startsWith(QStringLiteral("工作簿文件已损坏或不是工作簿：") + path + QStringLiteral("（") + sheet
                                         + QStringLiteral("：")))
            << where << ": " << r.error().toStdString();
    }
}

// The application keeps a list of open books, and closing a book by itself or quitting must update
// both the list and the books.
TEST(Application, OpensAndQuits)
{
    Application app;
    app.visible = false;
    Result<WorkbookPtr> a = app.open(fixture("basic.xlsx"));
    Result<WorkbookPtr> b = app.open(fixture("cached.xlsx"));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_FALSE(app.open(fixture("nosuch.xlsx")).ok());
    WorkbookPtr c = app.add();
    // Three books: the failed open just above has added nothing.
    EXPECT_EQ(app.workbooks().size(), 3u);
    // The book is closed through its own handle, and the application's list must still lose it.
    b.value()->close();
    EXPECT_EQ(app.workbooks().size(), 2u);
    // This copy of the range is taken while the book is open and used again after quit().
    Range kept = *a.value()->worksheet(1)->range(QStringLiteral("block"));
    app.displayAlerts = false;
    app.quit();
    EXPECT_TRUE(app.workbooks().empty());
    EXPECT_TRUE(a.value()->isClosed());
    // The handle c still exists after quit(), but the book behind it has no sheets left.
    EXPECT_TRUE(c->worksheets().empty());
    // A range kept past the close still reads what it held and writes nothing.
    EXPECT_TRUE(sameValue(kept.cellValue(1, 1), Variant(50.0)));
    EXPECT_FALSE(kept.setValue(Variant(1.0)).ok());
}

// Damaged copies of every fixture: each either opens, reads and saves, or fails with a message.
TEST(BadInput, DamagedFixturesNeverCrash)
{
    QTemporaryDir dir;
    uint32_t seed = 12345;
    // The seed is fixed and captured by reference, so each call moves it on and each run makes the
    // same damage. The shift drops the low bits, which repeat after short periods in such a
    // generator.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int opened = 0, refused = 0;
    for (const char* name : {"basic.xlsx", "cached.xlsx", "basic.xls"}) {
        const QByteArray original = readAll(fixture(name));
        for (int variant = 0; variant < 120; ++variant) {
            QByteArray bytes = original;
            // Of the 120 copies of a fixture, 30 are cut short and 90 have bytes overwritten. The
            // remainder below the size makes a cut copy shorter than the original in each case.
            if (variant % 4 == 0) {
                bytes.truncate(qsizetype(next() % uint32_t(bytes.size())));
            } else {
                const int flips = 1 + int(next() % 8);
                // Places may repeat and a new byte may equal the old one, so a copy can end up
                // with fewer changes than drawn.
                for (int k = 0; k < flips; ++k)
                    bytes[qsizetype(next() % uint32_t(bytes.size()))] = char(next());
            }
            const QString path = dir.filePath(QStringLiteral("damaged_%1_%2").arg(variant).arg(QString::fromUtf8(name)));
            writeAll(path, bytes);
            Result<WorkbookPtr> r = Workbook::open(path);
            if (!r.ok()) {
                EXPECT_FALSE(r.error().isEmpty());
                ++refused;
                continue;
            }
            ++opened;
            WorkbookPtr book = *r;
            for (const DefinedName& n : book->names()) {
                // A name that belongs to a sheet is asked for with its quoted sheet before it, a
                // workbook name by itself. A name need not refer to a range, so a failed lookup is
                // accepted.
                Result<Range> rg = book->range(n.sheet.isEmpty() ? n.name : quoteSheetName(n.sheet) + QLatin1Char('!') + n.name);
                if (rg.ok())
                    rg->value();
            }
            for (const WorksheetPtr& ws : book->worksheets()) {
                const Area a = ws->usedArea();
                // The range is dereferenced without a check, so sheets without a used area and
                // areas above the cell limit are skipped first.
                if (a.row1 > 0 && a.cells() <= kMaxRangeCells)
                    ws->range(a)->value();
                ws->setValue(1, 1, Variant(1.0));
            }
            // The added ending lets books read from .xls be saved too. Damage may make the save
            // fail, but then it must say why.
            const Status s = book->saveAs(path + QStringLiteral(".xlsx"));
            EXPECT_TRUE(s.ok() || !s.error().isEmpty());
        }
    }
    // Both roads were taken: some damage lands where nothing is read.
    EXPECT_GT(opened, 0);
    // If one count were 0, the loop above would have tested only half of what it is meant to.
    EXPECT_GT(refused, 0);
}

// Checks that the kind of file is looked at before its contents, using files that would block or
// never end.
TEST(BadInput, OpensRegularFilesOnly)
{
    QTemporaryDir dir;
    // A FIFO nobody writes to: the open must not wait for a writer.
    const QString fifo = dir.filePath(QStringLiteral("pipe.xlsx"));
    // encodeName turns the path into the bytes the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Result<WorkbookPtr> r = Workbook::open(fifo);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains(QStringLiteral("不是普通文件"))) << r.error().toStdString();
    // A device reads endlessly: refused before anything is read.
    Result<WorkbookPtr> zero = Workbook::open(QStringLiteral("/dev/zero"));
    EXPECT_FALSE(zero.ok());
    EXPECT_TRUE(zero.error().contains(QStringLiteral("不是普通文件"))) << zero.error().toStdString();
    // A link to a workbook is the workbook.
    const QString link = dir.filePath(QStringLiteral("link.xlsx"));
    // QFile::link makes a symbolic link here, so the kind that counts is that of the file it leads
    // to.
    ASSERT_TRUE(QFile::link(fixture("basic.xlsx"), link));
    EXPECT_TRUE(Workbook::open(link).ok());
}

// Writes 300 sheets and reads them back, to show that each one is tied to its own part.
TEST(XlsxRead, EverySheetOfABookWithManySheetsIsFoundByItsPart)
{
    QTemporaryDir dir;
    WorkbookPtr book = Workbook::create();
    constexpr int kSheets = 300;
    // A new workbook has one sheet already, so adding starts at 2 and ends with 300 in all.
    for (int i = 2; i <= kSheets; ++i)
        ASSERT_TRUE(book->addWorksheet(QStringLiteral("S%1").arg(i)).ok());
    // Each sheet gets a value of its own, 7 times its number, so two parts exchanged on reading
    // would show: sheet 2 holds 14 and sheet 10 holds 70.
    for (int i = 1; i <= kSheets; ++i)
        ASSERT_TRUE(book->worksheet(i)->setValue(1, 1, Variant(int32_t(i * 7))).ok());
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    ASSERT_TRUE(book->saveAs(path).ok());
    Result<WorkbookPtr> again = Workbook::open(path);
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    ASSERT_EQ((*again)->worksheets().size(), size_t(kSheets));
    for (int i = 1; i <= kSheets; ++i)
        EXPECT_EQ(vb::toDouble((*again)->worksheet(i)->value(1, 1)), i * 7.0) << i;
    // Lookup by name ignores case among many sheets as well: s150 finds S150, the 150th sheet,
    // with 1050.
    EXPECT_EQ(vb::toDouble((*again)->worksheet(QStringLiteral("s150"))->value(1, 1)), 150 * 7.0);
}
