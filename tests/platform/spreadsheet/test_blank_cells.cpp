// Blank cells of a sheet part (a format and no value): they are not stored as cells, their formats
// are kept in runs, a value written into one takes its format, and a rewrite keeps them.
#include "SpreadsheetTestSupport.h"

#include "platform/spreadsheet/BookData.h"

#include <QTemporaryDir>

#include <random>

using namespace kova;
using namespace kova::xl;
using namespace kova::xl::test;

namespace {

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// basic.xlsx (cell formats 1 "yyyy-mm-dd", 5 "0.0%") with its first sheet's cell table replaced.
QString bookWithSheetData(const QTemporaryDir& dir, const QByteArray& sheetData)
{
    std::map<QString, QByteArray> parts = entries(fixture("basic.xlsx"));
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] =
        "<worksheet xmlns=\"" + kMain + "\"><dimension ref=\"A1:E4\"/><sheetData>" + sheetData + "</sheetData></worksheet>";
    const QString path = dir.filePath(QStringLiteral("blanks.xlsx"));
    writePackage(path, parts);
    return path;
}

const QByteArray kCells =
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c s=\"5\"/><c s=\"5\"/><c><v>4</v></c></row>"
    "<row r=\"2\" ht=\"20\" customHeight=\"1\"/>"
    "<row r=\"3\"><c r=\"B3\" s=\"1\"/><c r=\"C3\" s=\"1\"></c><c r=\"E3\"><v>2</v></c></row>"
    "<row r=\"4\"><c r=\"A4\"><v>9</v></c></row>";

TEST(BlankCells, AreReadAsFormatsOnly)
{
    QTemporaryDir dir;
    WorkbookPtr book = openOk(bookWithSheetData(dir, kCells));
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(1);
    // Cells without a reference follow the blank ones before them.
    EXPECT_TRUE(sameValue(s->value(1, 4), Variant(4.0)));
    EXPECT_TRUE(sameValue(s->value(3, 5), Variant(2.0)));
    for (auto [r, c] : {std::pair{1, 2}, {1, 3}, {3, 2}, {3, 3}, {2, 1}})
        EXPECT_TRUE(s->value(r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(s->numberFormat(1, 2), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(3, 3), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s->numberFormat(3, 4), QStringLiteral("General"));
    EXPECT_EQ(s->numberFormat(2, 1), QStringLiteral("General"));
    // Only the cells with a value are stored.
    EXPECT_EQ(BookIo::data(*s).rows.size(), 3u);
    EXPECT_EQ(s->usedArea().row1, 1);
    EXPECT_EQ(s->usedArea().col2, 5);
}

TEST(BlankCells, AValueWrittenIntoOneTakesItsFormatAndARewriteKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = bookWithSheetData(dir, kCells);
    WorkbookPtr book = openOk(path);
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(1);
    ASSERT_TRUE(s->setValue(1, 2, Variant(0.5)).ok());
    EXPECT_EQ(s->text(1, 2), QStringLiteral("50.0%"));
    ASSERT_TRUE(book->save().ok());

    const QString sheet = QString::fromUtf8(entries(path).at(QStringLiteral("xl/worksheets/sheet1.xml")));
    for (const char* kept : {"<c s=\"5\"/>", "<c r=\"B3\" s=\"1\"/>", "<c r=\"C3\" s=\"1\"></c>",
                             "<row r=\"2\" ht=\"20\" customHeight=\"1\"/>", "<c r=\"B1\" s=\"5\">"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(kept))) << kept << "\n" << sheet.toStdString();

    WorkbookPtr back = openOk(path);
    ASSERT_TRUE(back);
    WorksheetPtr b = back->worksheet(1);
    EXPECT_TRUE(sameValue(b->value(1, 2), Variant(0.5)));
    EXPECT_EQ(b->numberFormat(1, 2), QStringLiteral("0.0%"));
    EXPECT_EQ(b->numberFormat(1, 3), QStringLiteral("0.0%"));
    EXPECT_EQ(b->numberFormat(3, 2), QStringLiteral("yyyy-mm-dd"));
    EXPECT_TRUE(sameValue(b->value(1, 4), Variant(4.0)));
    EXPECT_TRUE(sameValue(b->value(4, 1), Variant(9.0)));
}

TEST(BlankCells, AFormattedAreaCostsAFewEntriesWhateverItsSize)
{
    QTemporaryDir dir;
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 100; ++c)
            rows += "<c s=\"5\"/>";
        rows += "</row>";
    }
    rows += "<row r=\"2001\"><c r=\"A2001\"><v>3</v></c></row>";
    WorkbookPtr book = openOk(bookWithSheetData(dir, rows));
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(1);
    const SheetData& sd = BookIo::data(*s);
    EXPECT_EQ(sd.rows.size(), 1u);
    EXPECT_EQ(sd.blanks.entries(), 2);  // one band of rows, one run of columns
    EXPECT_EQ(s->numberFormat(1500, 100), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(1500, 101), QStringLiteral("General"));
    EXPECT_TRUE(sameValue(s->value(2001, 1), Variant(3.0)));
}

// A run of blank cells written as one tag over and over reads as the same cells named one by one:
// each a format at the next column, nothing stored, a value read before at that place given up.
TEST(BlankCells, ARepeatedTagReadsAsTheCellsItStandsFor)
{
    const char* runs =
        "<row r=\"1\"><c><v>1</v></c><c s=\"5\"/><c s=\"5\"/><c s=\"5\"/><c s=\"1\"/><c s=\"1\"/><c><v>7</v></c>"
        "<c s=\"5\"/><c s=\"5\"/></row>"
        "<row r=\"2\"><c s=\"5\"/><c s=\"5\"/> <c s=\"5\"/><c/><c/><c s=\"1\"/></row>"
        "<row r=\"3\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c></row>"
        "<row r=\"3\"><c s=\"5\"/><c s=\"5\"/><c s=\"5\"/></row>";
    const char* named =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"5\"/><c r=\"C1\" s=\"5\"/><c r=\"D1\" s=\"5\"/>"
        "<c r=\"E1\" s=\"1\"/><c r=\"F1\" s=\"1\"/><c r=\"G1\"><v>7</v></c><c r=\"H1\" s=\"5\"/><c r=\"I1\" s=\"5\"/></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"5\"/><c r=\"B2\" s=\"5\"/><c r=\"C2\" s=\"5\"/><c r=\"D2\"/><c r=\"E2\"/>"
        "<c r=\"F2\" s=\"1\"/></row>"
        "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>2</v></c><c r=\"C3\"><v>3</v></c><c r=\"D3\"><v>4</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"5\"/><c r=\"B3\" s=\"5\"/><c r=\"C3\" s=\"5\"/></row>";
    QTemporaryDir dir1, dir2;
    WorkbookPtr a = openOk(bookWithSheetData(dir1, runs));
    WorkbookPtr b = openOk(bookWithSheetData(dir2, named));
    ASSERT_TRUE(a && b);
    WorksheetPtr s = a->worksheet(1), t = b->worksheet(1);
    EXPECT_EQ(BookIo::data(*s).rows.size(), 2u);  // rows 1 and 3 keep values: A1, G1, D3
    for (int32_t r = 1; r <= 4; ++r)
        for (int32_t c = 1; c <= 10; ++c) {
            EXPECT_TRUE(sameValue(s->value(r, c), t->value(r, c))) << r << "," << c;
            EXPECT_EQ(s->numberFormat(r, c), t->numberFormat(r, c)) << r << "," << c;
        }
    EXPECT_TRUE(sameValue(s->value(1, 7), Variant(7.0)));
    EXPECT_EQ(s->numberFormat(1, 4), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(1, 6), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s->numberFormat(1, 9), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(2, 3), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(2, 6), QStringLiteral("yyyy-mm-dd"));
    EXPECT_TRUE(s->value(3, 2).isEmpty());  // given up to the blank cell read after it
    EXPECT_TRUE(s->value(3, 3).isEmpty());
    EXPECT_EQ(s->numberFormat(3, 3), QStringLiteral("0.0%"));
    EXPECT_TRUE(sameValue(s->value(3, 4), Variant(4.0)));
}

// A run of blank rows may reach the sheet's last row, and no further.
TEST(BlankCells, ARunOfBlankRowsEndsAtTheLastRow)
{
    const QByteArray row = "<row><c s=\"5\"/><c s=\"5\"/></row>";
    const QByteArray toLast = "<row r=\"1048574\"><c s=\"5\"/><c s=\"5\"/></row>" + row + row;
    QTemporaryDir dir;
    WorkbookPtr book = openOk(bookWithSheetData(dir, toLast));
    ASSERT_TRUE(book);
    WorksheetPtr s = book->worksheet(1);
    EXPECT_EQ(BookIo::data(*s).blanks.entries(), 2);  // one band, one run
    EXPECT_EQ(s->numberFormat(1048576, 2), QStringLiteral("0.0%"));
    EXPECT_EQ(s->numberFormat(1048573, 2), QStringLiteral("General"));

    QTemporaryDir dir2;
    const QString past = bookWithSheetData(dir2, toLast + row);
    Result<WorkbookPtr> r = Workbook::open(past);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(QStringLiteral("工作簿内容格式错误："))) << r.error().toStdString();
    EXPECT_TRUE(r.error().contains(QStringLiteral("行号无效"))) << r.error().toStdString();
}

// A row read again costs the cells read then, however long the runs it lies over.
TEST(BlankCells, ARowReadAgainCostsItsOwnCells)
{
    BlankFormats blanks;
    for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 1000000; ++c)
            blanks.add(r, c, 5);
    blanks.add(2, 7, 6);
    blanks.add(2, 8, 6);
    blanks.finish();
    EXPECT_EQ(blanks.entries(), 2 + 2);  // the band of rows 1 to 3 with its run, and two cells
    EXPECT_EQ(blanks.at(2, 7), 6);
    EXPECT_EQ(blanks.at(2, 9), 5);
    EXPECT_EQ(blanks.at(1, 7), 5);
    EXPECT_EQ(blanks.at(3, 1000000), 5);
    EXPECT_EQ(blanks.at(3, 1000001), 0);
}

// Random blank cells, rows revisited and columns out of order now and then, against a plain map
// (of two formats given one cell the later holds).
TEST(BlankCells, FormatsMatchAPlainMapOfCells)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        BlankFormats blanks;
        std::map<std::pair<int32_t, int32_t>, int32_t> plain;
        int32_t row = 1;
        for (int step = 0; step < 400; ++step) {
            if (rng() % 8 == 0)
                row = int32_t(1 + rng() % 30);  // another row, maybe one read before
            int32_t col = int32_t(1 + rng() % 40);
            const int32_t style = int32_t(rng() % 3);  // 0: a blank cell without a format
            const int32_t run = int32_t(1 + rng() % 6);
            for (int32_t k = 0; k < run; ++k, ++col) {
                blanks.add(row, col, style);
                if (style != 0)
                    plain[{row, col}] = style;
            }
        }
        blanks.finish();
        for (int32_t r = 0; r <= 31; ++r)
            for (int32_t c = 0; c <= 50; ++c) {
                const auto it = plain.find({r, c});
                EXPECT_EQ(blanks.at(r, c), it == plain.end() ? 0 : it->second) << "round " << round << " at " << r << "," << c;
            }
    }
}

}  // namespace
