// The icon and table library file: a dump of one grid-store slot, its cells stored below the
// program folder, read into a fresh slot that replaces the old one only when complete.
#include "FileTestSupport.h"

#include "persistence/GridStore.h"
#include "persistence/IconLibrary.h"
#include "support/FileSizeLimit.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using Module1::GridSlot;
using Module1::grid_Slot;

namespace {

// Fixture for the library tests: each builds a slot in the shared grid store, saves it with
// save_ICON and judges the result by the file's lines or by what open_ICON puts back. The slots
// are reached by table number through grid_Slot, so a returned reference and a later grid_Slot
// call with the same number mean the same object.
class IconLibraryTest : public FileTest {
protected:
    // A paged slot of ten columns, as the icon windows register it, with rows of one line each.
    static GridSlot& library(int table, int rows)
    {
        // The slot outlives a single call, so it is reset first; otherwise cells or counts from an
        // earlier use would carry over into this one.
        GridSlot& g = grid_Slot(table);
        g = GridSlot{};
        g.grid_tableID = table;
        g.grid_Mode = 2;
        g.grid_bengID = 1;
        g.grid_numCol = 10;
        g.grid_numRow = rows;
        g.resizeCells(rows, 10);
        g.grid_rowTotal = g.grid_numGuan = rows;
        // Rows and pages count from 1. Entry 0 is a filler, hence rows + 1 values here and the
        // leading 0 in both page tables; with two rows, page 1 runs from row 1 to row 2.
        g.grid_RowValue.assign(size_t(rows) + 1, 1.0);
        g.grid_pageRows = 60;
        g.grid_numPage = 1;
        g.grid_pageStart = {0, 1};
        g.grid_pageEnd = {0, rows};
        return g;
    }
    static QString picture(const char* name)
    {
        // The folder is asked for at each call, so a path built after setProgramFolder has the new
        // prefix. A check that spans a move must therefore spell out its folder.
        return textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\") + QString::fromUtf8(name);
    }
    static void sameSlots(const GridSlot& a, const GridSlot& b)
    {
        // Compares the settings and the cells. Line counts per row and page bounds are left out;
        // the first test checks those in the saved lines.
        EXPECT_EQ(a.grid_numRow, b.grid_numRow);
        EXPECT_EQ(a.grid_numCol, b.grid_numCol);
        EXPECT_EQ(a.grid_tableID, b.grid_tableID);
        EXPECT_EQ(a.grid_Mode, b.grid_Mode);
        EXPECT_EQ(a.grid_bengID, b.grid_bengID);
        EXPECT_EQ(a.grid_numGuan, b.grid_numGuan);
        EXPECT_EQ(a.grid_rowTotal, b.grid_rowTotal);
        EXPECT_EQ(a.grid_numPage, b.grid_numPage);
        for (int r = 1; r <= a.grid_numRow; ++r)
            for (int c = 1; c <= a.grid_numCol; ++c)
                EXPECT_EQ(a.cell(c, r), b.cell(c, r)) << r << "," << c;
    }
};

}  // namespace

TEST_F(IconLibraryTest, ALibraryComesBackWithItsCellsBelowTheProgramFolder)
{
    GridSlot& g = library(6, 2);
    g.setCell(1, 1, picture("machine.png"));
    g.setCell(3, 2, picture("tank.png"));  // the cells between stay empty
    ASSERT_TRUE(save_ICON(path("lib.KVicon"), 6));
    const QStringList lines = fileLines(path("lib.KVicon"));
    // Counts and settings, 2 x 10 cells, key column, rows and their line counts, the page table.
    EXPECT_EQ(lines.mid(0, 7), (QStringList{QStringLiteral(" 2"), QStringLiteral(" 10"), QStringLiteral(" 6"),
                                            QStringLiteral(" 0"), QStringLiteral(" 2"), QStringLiteral(" 0"),
                                            QStringLiteral("\\Data\\ICON\\machine图标\\machine.png")}));
    EXPECT_EQ(lines[7], QString());
    // For two rows this makes 35 lines: 6 of settings, 20 cells, 2 keys, 2 line counts, then row
    // total, lines per page and page count, and last the start and end of the one page.
    EXPECT_EQ(lines.size(), 6 + 20 + 2 + 2 + 3 + 2);
    EXPECT_EQ(lines.mid(26), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 1"),
                                          QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 60"),
                                          QStringLiteral(" 1"), QStringLiteral(" 1"), QStringLiteral(" 2")}));

    // A copy, not a reference: the slot is emptied next, so whatever matches afterwards must have
    // come from the file.
    const GridSlot saved = g;
    g = GridSlot{};
    int status = 0;
    open_ICON(path("lib.KVicon"), 6, status);
    EXPECT_EQ(status, 1);
    sameSlots(grid_Slot(6), saved);
    EXPECT_EQ(grid_Slot(6).cell(2, 1), QString());  // an empty cell is no folder

    // The program folder moved: the cells follow it.
    textfile::setProgramFolder(dir_.path());
    open_ICON(path("lib.KVicon"), 6, status);
    EXPECT_EQ(grid_Slot(6).cell(1, 1), dir_.path() + QStringLiteral("\\Data\\ICON\\machine图标\\machine.png"));
}

// The table number in the file must match the one asked for. Here a file of table 7 is opened as
// table 6, and no message is queued because the mismatch is reported through the status alone.
TEST_F(IconLibraryTest, ALibraryOfAnotherTableLeavesTheSlotAsItWas)
{
    library(7, 1).setCell(1, 1, picture("box.png"));
    ASSERT_TRUE(save_ICON(path("prt.KVicon"), 7));
    GridSlot& devices = library(6, 1);
    devices.setCell(1, 1, picture("machine.png"));
    // Starts at 1 so that the 0 checked below has to be written by the call.
    int status = 1;
    open_ICON(path("prt.KVicon"), 6, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(grid_Slot(6).cell(1, 1), picture("machine.png"));
    EXPECT_EQ(grid_Slot(6).grid_tableID, 6);
}

TEST_F(IconLibraryTest, APagedSlotIsSavedWithItsCountsRecomputedAndAnUnpagedOneWithoutPages)
{
    GridSlot& g = library(6, 3);
    g.grid_RowValue = {0.0, 1.0, 2.0, 1.0};  // rows of one, two and one line
    // Deliberately wrong counts. Saving sums the line counts, 1 + 2 + 1 = 4, into grid_numRow and
    // sets grid_numGuan back to the row total of 3, in the slot itself as well as in the file.
    g.grid_numRow = 9;
    g.grid_numGuan = 7;
    g.resizeCells(9, 10);
    ASSERT_TRUE(save_ICON(path("paged.KVicon"), 6));
    EXPECT_EQ(g.grid_numRow, 4);
    EXPECT_EQ(g.grid_numGuan, 3);
    EXPECT_EQ(fileLines(path("paged.KVicon"))[0], QStringLiteral(" 4"));

    GridSlot& plain = library(5, 1);
    // The mode decides whether pages are written: grid_numPage is still 1 here, yet the file ends
    // after one line that follows the key and the line count, and the slot read back has no pages.
    plain.grid_Mode = 1;
    ASSERT_TRUE(save_ICON(path("plain.KVicon"), 5));
    EXPECT_EQ(fileLines(path("plain.KVicon")).size(), 6 + 10 + 2 + 1);
    int status = 0;
    open_ICON(path("plain.KVicon"), 5, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(grid_Slot(5).grid_numPage, 0);

    GridSlot& empty = library(6, 0);
    empty.grid_numPage = 0;
    ASSERT_TRUE(save_ICON(path("empty.KVicon"), 6));
    const QStringList lines = fileLines(path("empty.KVicon"));
    // Without rows the file still closes with row total, lines per page and page count, and no
    // page bounds follow.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{QStringLiteral(" 0"), QStringLiteral(" 60"), QStringLiteral(" 0")}));
}

TEST_F(IconLibraryTest, AFailedReadShowsTheSystemsMessageAndLeavesTheSlotWhole)
{
    GridSlot& g = library(6, 2);
    g.setCell(1, 1, picture("machine.png"));
    ASSERT_TRUE(save_ICON(path("lib.KVicon"), 6));
    const QStringList good = fileLines(path("lib.KVicon"));
    // The slot now differs from the saved file, so a failed read that had already copied cells
    // would show up as machine.png in place of tank.png.
    g.setCell(1, 1, picture("tank.png"));
    const GridSlot before = g;
    struct Case {
        const char* name;
        QStringList lines;
    } cases[] = {
        {"cut short", good.mid(0, 12)},
        {"more than 50 columns", QStringList(good.mid(0, 1)) << QStringLiteral(" 51") << good.mid(2)},
        {"a cell that leaves the program folder",
         QStringList(good).replaceInStrings(QStringLiteral("\\Data\\ICON\\machine图标\\machine.png"),
                                            QStringLiteral("\\..\\..\\secret.png"))},
    };
    // The first case keeps 12 lines, the 6 settings and 6 of the 20 cells, so it ends among the
    // cells. The second changes only the column count, and the third only the path of one cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLines(path("bad.KVicon"), c.lines);
        test::desktop().expectMsgBox(vbOK, QStringLiteral("open_ICON: 图标库文件 ") + path("bad.KVicon")
                                                + QStringLiteral("打开失败，文件丢失或被其他文件使用，请核查！"));
        int status = 0;
        open_ICON(path("bad.KVicon"), 6, status);
        EXPECT_EQ(status, 0);
        sameSlots(grid_Slot(6), before);
    }
    test::desktop().expectMsgBoxContaining(QStringLiteral("missing.KVicon打开失败"), vbOK);
    int status = 0;
    open_ICON(path("missing.KVicon"), 6, status);
    EXPECT_EQ(status, 0);
}

// Two ways to fail: a folder that does not exist, and a write that breaks off partway over an
// existing file.
TEST_F(IconLibraryTest, AFailedSaveNamesTheFileAndKeepsTheOldOne)
{
    library(6, 1);
    const QString target = path("none/lib.KVicon");
    test::desktop().expectMsgBoxContaining(QStringLiteral("图标库文件 ") + target + QStringLiteral(" 保存失败"), vbOK);
    EXPECT_FALSE(save_ICON(target, 6));
    // A file there already, and a write the system refuses past 64 bytes: the old file stays.
    const QString old = path("lib.KVicon");
    writeBytes(old, "old");
    test::desktop().expectMsgBoxContaining(QStringLiteral("图标库文件 ") + old + QStringLiteral(" 保存失败"), vbOK);
    {
        // The limit lasts only for this block, so it is lifted before the checks below.
        FileSizeLimit limit(64);
        EXPECT_FALSE(save_ICON(old, 6));
    }
    EXPECT_EQ(fileBytes(old), QByteArray("old"));
    // Hidden files are listed too, so a partly written temporary file left behind would fail the
    // test.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lib.KVicon")});
}

TEST_F(IconLibraryTest, APictureNameTheCodePageCannotHoldRefusesTheSave)
{
    GridSlot& g = library(6, 1);
    // The name holds a Hangul syllable, which GBK has no code for. The message must name the
    // character, its code point and the picture, whose path is shown with "/" although the cell
    // holds it with "\".
    const QString odd = picture("한.png");
    g.setCell(2, 1, odd);
    const QString old = path("lib.KVicon");
    writeBytes(old, "old");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图标库文件 ") + old + QStringLiteral(" 保存失败：图片 ")
                                           + textfile::programFolder()
                                           + QStringLiteral("/Data/ICON/machine图标/한.png 中的字符“한”（U+D55C）"
                                                            "不能以GBK编码保存，请更换该字符。原文件未被改动，请核查！"));
    EXPECT_FALSE(save_ICON(old, 6));
    EXPECT_EQ(fileBytes(old), QByteArray("old"));
}
