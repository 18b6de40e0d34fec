// The paged grid's row and page arithmetic and its row operations on the store and the page.
#include "GridTestSupport.h"

#include "grid/IconWindows.h"

#include <random>

using namespace kova;
using namespace kova::test;

TEST_F(GridTest, LinesAndRowsOfMultiLineRows)
{
    grid::GridWindow& g = table({1, 3, 1}, 2, 1000, 50);
    EXPECT_EQ(g.find_allChuguan(), 5);
    struct Case {
        int line;
        int row;  // -1: left as the caller set it
    } cases[] = {{1, 1}, {2, 2}, {3, -1}, {4, -1}, {5, 3}, {6, 4}};
    for (const Case& c : cases) {
        int row = -1;
        g.get_lineRow(c.line, row);
        EXPECT_EQ(row, c.row) << "line " << c.line;
    }
    int found = 7, row = 7, lines = 7;
    g.get_lineInfo(2, found, row, lines);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(lines, 3);
    found = row = lines = 7;
    g.get_lineInfo(4, found, row, lines);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(lines, 7);
    int line = -1;
    g.get_rowLine(3, line);
    EXPECT_EQ(line, 5);
    line = -1;
    g.get_rowLine(4, line);  // beyond the row total
    EXPECT_EQ(line, -1);

    // The page's controls: the three-line row's head and count-less row columns span its lines,
    // the third row's mark lies four line heights below the first's.
    EXPECT_EQ(g.num_guan, 3);
    EXPECT_EQ(g.num_chuguan, 5);
    EXPECT_TRUE(g.line(2).first);
    EXPECT_FALSE(g.line(3).first);
    EXPECT_DOUBLE_EQ(g.line(2).head.height(), 3 * kLine);
    EXPECT_DOUBLE_EQ(g.markRect(3).top() - g.markRect(1).top(), 4 * kLine);
    EXPECT_DOUBLE_EQ(g.get_rowTop(3), g.s_Top0 + 4 * kLine);
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(4, 2))], made(2, 3, 2));
    EXPECT_FALSE(g.cellShown(g.cellIndex(3, 1)));
}

TEST_F(GridTest, PagingCutsWholeRowsIntoPages)
{
    struct Case {
        int rows, pageRows;
        std::vector<std::pair<int, int>> pages;
    } cases[] = {
        {120, 50, {{1, 50}, {51, 100}, {101, 120}}},
        {100, 50, {{1, 50}, {51, 100}}},
        {30, 50, {{1, 30}}},
        {7, 0, {{1, 7}}},
        {41, 20, {{1, 20}, {21, 40}, {41, 41}}},
    };
    for (const Case& c : cases) {
        grid::GridWindow& g = table(std::vector<int>(size_t(c.rows), 2), 2, 1, c.pageRows == 0 ? 1000 : c.pageRows);
        slot().grid_pageRows = c.pageRows;
        g.init_Frm();
        EXPECT_EQ(pages(), c.pages) << c.rows << " by " << c.pageRows;
        EXPECT_EQ(lineCounts(), std::vector<int>(size_t(c.rows), 1));
    }
    // An empty slot writes no page and keeps its count.
    grid::GridWindow& g = table({1}, 2, 1000, 50);
    slot().grid_rowTotal = 0;
    slot().grid_numPage = 7;
    g.init_Frm();
    EXPECT_EQ(slot().grid_numPage, 7);
}

TEST_F(GridTest, PictureWindowsPageOnlyTheFirstPageLength)
{
    grid::GridWindow& g = table(std::vector<int>(200, 1), 10, 100, 60);
    slot().setPage(2, 61, 120);
    slot().grid_numPage = 4;
    slot().setPage(1, 1, 1);
    g.init_FrmPictures();
    EXPECT_EQ(slot().grid_numPage, 4);
    EXPECT_EQ(pages()[0], std::make_pair(1, 60));
    EXPECT_EQ(pages()[1], std::make_pair(61, 120));
}

TEST_F(GridTest, CuttingPagesLeavesATableThatFitsOnePage)
{
    table(std::vector<int>(30, 1), 2, 1000, 50);
    slot().setPage(1, 1, 29);  // a bound the cutting must not touch
    grid::cut_Pages(slot());
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{1, 29}}));
    slot().grid_rowTotal = 100;
    grid::cut_Pages(slot());
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{1, 50}, {51, 100}}));  // the last full page counts
}

TEST_F(GridTest, AddingARowRepeatsTheLastLineAndMovesLaterPages)
{
    // Page 1 ends with a row of three lines; page 2 follows.
    grid::GridWindow& g = table({1, 1, 3, 2, 1}, 3, 1, 3);
    ASSERT_TRUE(g.add_Row());
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 1, 3, 1, 2, 1}));
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{1, 4}, {5, 6}}));
    // The new line 6 repeats line 5 (the three-line row's last), its count cell "1"; later lines
    // moved down by one.
    EXPECT_EQ(slot().cell(1, 6), QStringLiteral("1"));
    EXPECT_EQ(slot().cell(2, 6), made(3, 3, 2));
    EXPECT_EQ(slot().cell(2, 8), made(4, 2, 2));
    EXPECT_EQ(g.num_guan, 4);
    EXPECT_EQ(g.num_chuguan, 6);
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(6, 3))], made(3, 3, 3));
    EXPECT_DOUBLE_EQ(g.markRect(4).top() - g.markRect(3).top(), 3 * kLine);
    EXPECT_DOUBLE_EQ(g.canvasHeight(), g.Picture1_height0 + 6 * kLine);
}

TEST_F(GridTest, ACountChangeGrowsAndShrinksTheRow)
{
    grid::GridWindow& g = table({1, 1, 1}, 3, 1, 50);
    const double markBelow = g.markRect(3).top();
    g.rebuild_chuguan(3, 2);  // row 2 starts on page line 2
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(slot().cell(2, 3), made(2, 1, 2));  // the new lines repeat the row's line
    EXPECT_EQ(slot().cell(2, 4), made(2, 1, 2));
    EXPECT_EQ(slot().cell(2, 5), made(3, 1, 2));
    EXPECT_DOUBLE_EQ(g.markRect(3).top(), markBelow + 2 * kLine);
    EXPECT_FALSE(g.cellShown(g.cellIndex(3, 1)));  // the count column spans the row
    EXPECT_TRUE(g.cellShown(g.cellIndex(3, 2)));
    g.rebuild_chuguan(1, 2);
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(slot().cell(2, 3), made(3, 1, 2));
    EXPECT_DOUBLE_EQ(g.markRect(3).top(), markBelow);
    EXPECT_EQ(g.num_chuguan, 3);
}

TEST_F(GridTest, DeletingRowsMovesLaterLinesAndPages)
{
    grid::GridWindow& g = table({1, 3, 1, 1, 2}, 2, 1, 4);
    const int before = g.find_allChuguan();
    EXPECT_TRUE(g.del_Rows(2));
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{1, 3}, {4, 4}}));
    EXPECT_EQ(slot().cell(2, 2), made(3, 1, 2));
    EXPECT_EQ(slot().cell(2, 5), made(5, 2, 2));
    EXPECT_EQ(slot().cell(2, before - 1), QString());  // the slot's last lines are empty now
    EXPECT_EQ(g.num_chuguan, 3);

    // Page row 1 is refused; the delete command unmarks it and deletes the others.
    g.Check1[1] = 1;
    g.Check1[3] = 1;
    test::desktop().expectMsgBox(vbOK, QStringLiteral(" 第一行数据不可删除！"));
    g.delete_Marked();
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(g.Check1, (std::vector<char>{0, 0, 0}));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请先选中要删除的条目！"));
    g.delete_Marked();
}

TEST_F(GridTest, PastedRowsAreTheRowsAsTheyStoodWhenCopied)
{
    grid::GridWindow& g = table({1, 2, 1, 1, 1}, 3, 1, 50);
    g.Check1[2] = 1;
    g.Check1[3] = 1;
    g.copy_Marked();
    EXPECT_EQ(slot().grid_copyCount(), 2);
    EXPECT_EQ(g.Check1, (std::vector<char>{0, 0, 0, 0, 0, 0}));
    // Row 2 changes and goes before the paste: the copies keep the texts of the copy.
    g.del_Rows(2);
    g.Check1[4] = 1;
    ASSERT_TRUE(g.paste_Copied());
    EXPECT_EQ(lineCounts(), (std::vector<int>{1, 1, 1, 1, 2, 1}));
    // Below page row 4 (row 5 of the first table): the copy of row 2 with both lines, then row 3.
    EXPECT_EQ(slot().cell(2, 5), made(2, 1, 2));
    EXPECT_EQ(slot().cell(2, 6), made(2, 2, 2));
    EXPECT_EQ(slot().cell(1, 5), QStringLiteral("2"));
    EXPECT_EQ(slot().cell(2, 7), made(3, 1, 2));
    EXPECT_EQ(slot().grid_copyCount(), 0);
    EXPECT_EQ(g.Text1[size_t(g.cellIndex(6, 3))], made(2, 2, 3));
    // With no marked row nothing is pasted and the copy stays.
    g.Check1.assign(g.Check1.size(), 0);
    g.Check1[2] = 1;
    g.copy_Marked();
    ASSERT_TRUE(g.paste_Copied());
    EXPECT_EQ(slot().grid_copyCount(), 1);
    EXPECT_EQ(slot().grid_rowTotal, 6);
}

TEST_F(GridTest, TheStoreLimitsRefuseRowsAndLines)
{
    grid::GridWindow& g = table(std::vector<int>(200, 1), 2, 1, 50);
    slot().grid_rowTotal = 200;
    // 9999 lines in all: one more line fits, two do not.
    slot().setRowValue(200, 9800);
    EXPECT_TRUE(g.room(1, 1));
    test::desktop().expectMsgBoxContaining(QStringLiteral("数据表超限"), vbOK);
    EXPECT_FALSE(g.room(0, 2));
    // 200 pages of 50 rows are full.
    slot().setRowValue(200, 1);
    slot().grid_rowTotal = 10000;
    test::desktop().expectMsgBoxContaining(QStringLiteral("数据表超限"), vbOK);
    EXPECT_FALSE(g.add_Row());
    EXPECT_EQ(slot().grid_rowTotal, 10000);
}

TEST_F(GridTest, EmptyTestAndResetSkipTheCountColumn)
{
    grid::GridWindow& g = table({2, 1, 1, 1}, 3, 1, 2, 2);
    EXPECT_EQ(g.is_Empty(), 0);
    g.re_set();
    EXPECT_EQ(g.is_Empty(), 1);
    EXPECT_EQ(slot().cell(1, 1), QStringLiteral("2"));  // the count stays
    EXPECT_EQ(lineCounts(), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(g.cur_Sec, 2);
    slot().setCell(3, 5, QStringLiteral(" "));
    EXPECT_EQ(g.is_Empty(), 0);
    // Without a count column every column counts.
    grid::GridWindow& plain = table({1}, 2, 1000, 50);
    slot().setCell(1, 1, QString());
    slot().setCell(2, 1, QStringLiteral("x"));
    EXPECT_EQ(plain.is_Empty(), 0);
    plain.re_set();
    EXPECT_EQ(plain.is_Empty(), 1);
}

TEST_F(GridTest, DataCheckReportsTheFirstFaultyLineOfThePage)
{
    grid::GridWindow& g = table({1, 1, 1}, 2, 1000, 50);
    const QString rows[][2] = {{QStringLiteral("3"), QStringLiteral("5")}, {QStringLiteral("x"), QStringLiteral("0")},
                               {QString(), QStringLiteral("5")}};
    for (int t = 1; t <= 3; ++t)
        for (int c = 1; c <= 2; ++c)
            g.Text1[size_t(g.cellIndex(t, c))] = rows[t - 1][c - 1];
    test::desktop().expectMsgBox(vbOK, QStringLiteral("变量初始化赋值数据表第3行第1列数据有误，值为0，请核查！"));
    EXPECT_EQ(g.check_data(QStringLiteral("变量初始化赋值")), 1);
    g.Text1[size_t(g.cellIndex(3, 1))] = QStringLiteral("2");
    EXPECT_EQ(g.check_data(QStringLiteral("变量初始化赋值")), 0);
}

namespace {

// The table as plain rows of lines of texts, with the page sizes, operated on as the grid is.
struct PlainTable {
    std::vector<std::vector<std::vector<QString>>> rows;  // row -> line -> column
    std::vector<int> pageSizes;
};

}  // namespace

// Random adds, count changes, deletions, copies and pastes on random pages, against the plain
// table: the slot's rows, lines, cells and page bounds, and the page's texts, agree throughout.
TEST_F(GridTest, RandomRowOperationsMatchAPlainTable)
{
    std::mt19937 random(20240617);
    const int columns = 3;
    const int key = 1;
    std::vector<int> start = {1, 2, 1, 3, 1, 1, 2, 1, 1, 1};
    grid::GridWindow& g = table(start, columns, key, 4);
    PlainTable plain;
    for (size_t r = 0; r < start.size(); ++r) {
        std::vector<std::vector<QString>> lines;
        for (int i = 1; i <= start[r]; ++i) {
            std::vector<QString> line;
            for (int c = 1; c <= columns; ++c)
                line.push_back(c == key && i == 1 ? QString::number(start[r]) : made(int(r) + 1, i, c));
            lines.push_back(line);
        }
        plain.rows.push_back(lines);
    }
    plain.pageSizes = {4, 4, 2};
    std::vector<std::vector<std::vector<QString>>> copied;

    auto pageFirst = [&](int page) {
        int r = 0;
        for (int p = 0; p < page - 1; ++p)
            r += plain.pageSizes[size_t(p)];
        return r;  // 0-based first row
    };
    for (int step = 0; step < 400; ++step) {
        const int page = 1 + int(random() % plain.pageSizes.size());
        g.cur_Sec = page;
        g.dis_Section(page);
        const int first = pageFirst(page);
        const int onPage = plain.pageSizes[size_t(page - 1)];
        const int op = int(random() % 5);
        if (op == 0) {
            ASSERT_TRUE(g.add_Row());
            std::vector<QString> line = plain.rows[size_t(first + onPage - 1)].back();
            line[key - 1] = QStringLiteral("1");
            plain.rows.insert(plain.rows.begin() + first + onPage, {line});
            ++plain.pageSizes[size_t(page - 1)];
        } else if (op == 1) {
            const int k = 1 + int(random() % onPage);
            const int n = 1 + int(random() % 4);
            auto& row = plain.rows[size_t(first + k - 1)];
            int pageLine = 1;
            for (int j = 0; j < k - 1; ++j)
                pageLine += int(plain.rows[size_t(first + j)].size());
            // The typed count is in the cell (page and slot) before the row is rebuilt.
            g.Text1[size_t(g.cellIndex(pageLine, key))] = QString::number(n);
            slot().setCell(key, g.pageFirstLine() + pageLine - 1, QString::number(n));
            g.rebuild_chuguan(n, pageLine);
            row[0][key - 1] = QString::number(n);
            while (int(row.size()) < n)
                row.push_back(row.back());
            row.resize(size_t(n));
        } else if (op == 2 && onPage > 1) {
            const int k = 2 + int(random() % (onPage - 1));
            ASSERT_TRUE(g.del_Rows(k));
            plain.rows.erase(plain.rows.begin() + first + k - 1);
            --plain.pageSizes[size_t(page - 1)];
        } else if (op == 3) {
            copied.clear();
            for (int k = 1; k <= onPage && copied.size() < 3; ++k)
                if (random() % 3 == 0) {
                    g.Check1[size_t(k)] = 1;
                    copied.push_back(plain.rows[size_t(first + k - 1)]);
                }
            g.copy_Marked();
        } else if (op == 4 && !copied.empty() && g.find_allChuguan() < 2000) {
            const int t = 1 + int(random() % onPage);
            g.Check1[size_t(t)] = 1;
            ASSERT_TRUE(g.paste_Copied());
            for (size_t i = 0; i < copied.size(); ++i) {
                auto row = copied[i];
                row[0][key - 1] = QString::number(int(row.size()));
                plain.rows.insert(plain.rows.begin() + first + t + int(i), row);
            }
            plain.pageSizes[size_t(page - 1)] += int(copied.size());
            copied.clear();
        }
        // The slot against the plain table.
        ASSERT_EQ(slot().grid_rowTotal, int(plain.rows.size())) << "step " << step;
        int line = 1;
        for (size_t r = 0; r < plain.rows.size(); ++r) {
            ASSERT_EQ(slot().rowValue(int(r) + 1), int(plain.rows[r].size())) << "step " << step << " row " << r + 1;
            for (const auto& l : plain.rows[r]) {
                for (int c = 1; c <= columns; ++c)
                    ASSERT_EQ(slot().cell(c, line), l[size_t(c - 1)]) << "step " << step << " line " << line;
                ++line;
            }
        }
        int r = 1;
        for (int p = 1; p <= slot().grid_numPage; ++p) {
            ASSERT_EQ(slot().pageStart(p), r) << "step " << step;
            r += plain.pageSizes[size_t(p - 1)];
            ASSERT_EQ(slot().pageEnd(p), r - 1) << "step " << step;
        }
        // The page shows the slot's lines of the page.
        const int f = g.pageFirstLine();
        for (int h = 1; h <= g.num_chuguan; ++h)
            for (int c = 1; c <= columns; ++c)
                ASSERT_EQ(g.Text1[size_t(g.cellIndex(h, c))], slot().cell(c, f + h - 1)) << "step " << step;
    }
}

// The add commands cut the pages of their own window's slot, whichever slot was opened last.
TEST_F(GridTest, AddingCutsTheWindowsOwnSlotNotTheOneOpenedLast)
{
    grid::GridWindow& editor = table({1, 1}, 2, 1000, 50);
    const auto editorPages = pages();
    Module1::GridSlot& icons = Module1::grid_Slot(Module1::kTableDevices);
    icons = Module1::GridSlot{};
    icons.grid_numCol = 10;
    icons.grid_pageRows = 2;
    icons.grid_rowTotal = 2;
    icons.setRowValue(1, 1);
    icons.setRowValue(2, 1);
    icons.setPage(1, 1, 2);
    icons.grid_numPage = 1;
    icon_Windows::Form_Load(IconLibraryKind::Devices);
    icon_Windows::build(IconLibraryKind::Devices);
    Module1::grid_curSlot = Module1::kTableEditor;  // the table editor was opened after the library
    EXPECT_TRUE(icon_Windows::Command1_Click(IconLibraryKind::Devices));  // the full page: on to the next
    EXPECT_EQ(icons.grid_numPage, 2);
    EXPECT_EQ(icons.pageStart(2), 3);
    EXPECT_EQ(pages(), editorPages);
    EXPECT_EQ(editor.num_guan, 2);
}
