// The terminal project file in its text and workbook forms, read from the fixtures of
// make_terminal.py: what lands in the terminal store, what is written back (byte for byte), and
// the mended faults: a project replaced only when the new file is complete, cells that would
// break a record refused, a cancelled or failed open that changes nothing, workbooks closed on
// every path, sizes checked against the sheet before anything changes, texts kept as texts.
#include "TerminalSupport.h"

#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalStore.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <tuple>
#include <vector>

using namespace kova;
using namespace kova::Terminal;
using kova::test::TerminalFolder;

namespace {

const QString kRead = QStringLiteral("文件读取完成！");

class TerminalProject : public ::testing::Test {
protected:
    ScriptedDesktop& ui() { return test::desktop(); }
    // The text fixture read through the open dialog.
    void readText(const QString& path)
    {
        ui().expectOpenFile(path);
        ui().expectMsgBox(vbOK, kRead);
        read_ALLdata();
    }
    void saveTextAs(const QString& path)
    {
        ui().expectSaveFile(path);
        int cancel = -1;
        save_Data(2, cancel);
        EXPECT_EQ(cancel, 0);
    }
    static Variant rangeCell(const QString& book, const char* range, int r, int c)
    {
        xl::Result<xl::WorkbookPtr> b = xl::Workbook::open(book);
        EXPECT_TRUE(b.ok()) << b.error().toStdString();
        if (!b)
            return Variant();
        xl::Result<xl::Range> rg = (*b)->range(QString::fromUtf8(range));
        EXPECT_TRUE(rg.ok()) << rg.error().toStdString();
        return rg ? rg->cellValue(r, c) : Variant();
    }
    // A cell as its kind and its text: "Double 3", "String T1".
    static QString stored(const QString& book, const char* range, int r, int c)
    {
        const Variant v = rangeCell(book, range, r, c);
        return v.typeName() + QLatin1Char(' ') + vb::toString(v);
    }
    TerminalFolder folder;
};

}  // namespace

TEST_F(TerminalProject, TextFormReadsEveryTableIntoItsSlotAndWritesItBackByteForByte)
{
    const QString in = folder.copy("terminal.KV", QStringLiteral("terminal.KV"));
    readText(in);
    EXPECT_EQ(proj_TableCount, 5);
    const Module1::GridSlot& tanks = term_Slot(1);
    EXPECT_EQ(tanks.grid_numRow, 3);
    EXPECT_EQ(tanks.grid_numCol, 4);
    EXPECT_EQ(tanks.grid_tableID, 1);
    EXPECT_EQ(tanks.grid_Mode, 1);
    EXPECT_EQ(tanks.cell(1, 1), QStringLiteral("T1"));
    EXPECT_EQ(tanks.cell(2, 3), QStringLiteral("200000"));
    EXPECT_EQ(tanks.cell(3, 2), QStringLiteral("0.6"));
    EXPECT_EQ(tanks.grid_Built, 1);
    const Module1::GridSlot& windows = term_Slot(8);
    EXPECT_EQ(windows.grid_Mode, 2);
    EXPECT_EQ(windows.grid_rowTotal, 4);
    EXPECT_EQ(windows.grid_pageRows, 2);
    EXPECT_EQ(windows.grid_numPage, 2);
    EXPECT_EQ(windows.pageStart(2), 3);
    EXPECT_EQ(windows.pageEnd(2), 4);
    EXPECT_EQ(windows.cell(3, 1), QStringLiteral("30"));
    EXPECT_EQ(term_Slot(12).cell(1, 9), QStringLiteral("5"));
    EXPECT_EQ(term_Slot(13).cell(5, 1), QStringLiteral("1"));
    // Prepared, not shown: no window registered.
    for (int k : {1, 2, 8, 12, 13})
        EXPECT_EQ(term_FormUsed[size_t(k)], 0) << k;
    EXPECT_EQ(excel_filestr, folder.path(QStringLiteral("terminal.xlsx")));

    const QString out = folder.path(QStringLiteral("again.KV"));
    saveTextAs(out);
    EXPECT_EQ(frmMDI::new_FileID, 1);
    EXPECT_EQ(test::fileBytes(out), test::fileBytes(test::terminalFixture("terminal.KV")));
    EXPECT_EQ(excel_filestr, folder.path(QStringLiteral("again.xlsx")));
}

TEST_F(TerminalProject, AnEmptyStoreWritesTheCountTheMarkerAndTheRunState)
{
    // A report table is never written, whatever it holds.
    term_Slot(107).grid_tableID = 107;
    term_Slot(107).grid_Mode = 3;
    term_Slot(107).grid_numRow = 2;
    const QString out = folder.path(QStringLiteral("empty.KV"));
    saveTextAs(out);
    QStringEncoder gbk("GBK");
    const QByteArray marker = gbk(QStringLiteral("开始保存仿真结果数据"));
    EXPECT_EQ(test::fileBytes(out), QByteArray(" 0\r\n") + marker + QByteArray("\r\n 0\r\n"));
}

TEST_F(TerminalProject, ACancelledOrDamagedOpenLeavesTheProjectAsItWas)
{
    readText(folder.copy("terminal.KV", QStringLiteral("terminal.KV")));
    const QByteArray whole = test::fileBytes(test::terminalFixture("terminal.KV"));

    ui().expectOpenFile(QString());
    read_ALLdata();
    EXPECT_EQ(term_Slot(1).grid_tableID, 1);
    EXPECT_EQ(term_Slot(8).grid_numPage, 2);
    EXPECT_EQ(term_Slot(12).grid_Built, 1);

    struct Bad {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    QByteArray farTable = whole;
    farTable.replace("\r\n 1\r\n 0\r\n 1\r\n", "\r\n 200\r\n 0\r\n 1\r\n");  // table 1 numbered 200
    QByteArray tooWide = whole;
    tooWide.replace(" 5\r\n 3\r\n 4\r\n", " 5\r\n 3\r\n 51\r\n");  // 51 columns
    const Bad cases[] = {
        {"cut.KV", whole.left(whole.indexOf("P1")), "行"},
        {"far.KV", farTable, "数据表编号超出范围"},
        {"wide.KV", tooWide, "数量超出范围"},
    };
    for (const Bad& c : cases) {
        const QString path = folder.path(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ui().expectOpenFile(path);
        ui().expectMsgBoxContaining(QStringLiteral("项目文件读取有误，请核查！"), vbOK);
        read_ALLdata();
        EXPECT_TRUE(ui().lastMessage()->prompt.contains(QString::fromUtf8(c.reason))) << c.name;
        EXPECT_EQ(term_Slot(1).grid_tableID, 1) << c.name;
        EXPECT_EQ(term_Slot(1).grid_numCol, 4) << c.name;
        EXPECT_EQ(term_Slot(8).grid_numPage, 2) << c.name;
        EXPECT_EQ(filestr, folder.path(QStringLiteral("terminal.KV"))) << c.name;
    }
}

TEST_F(TerminalProject, ACellThatWouldBreakItsRecordIsRefusedAndTheOldFileStays)
{
    const QString file = folder.copy("terminal.KV", QStringLiteral("terminal.KV"));
    readText(file);
    const QByteArray before = test::fileBytes(file);
    for (const QString& text : {QStringLiteral("D:\\tanks"), QStringLiteral("two\nlines"), QStringLiteral("cr\r")}) {
        term_Slot(2).setCell(3, 2, text);
        ui().expectSaveFile(file);
        ui().expectMsgBox(vbYes, QStringLiteral(" 是否覆盖已有模型文件 ？"));
        ui().expectMsgBox(vbOK, QStringLiteral("数据表2第2行第3列数据含有“\\”或换行符，无法保存，请修改！"));
        int cancel = -1;
        save_Data(2, cancel);
        EXPECT_EQ(test::fileBytes(file), before);
    }
    // Answering No to the overwrite question asks for a name again; no name saves nothing.
    term_Slot(2).setCell(3, 2, QStringLiteral("3"));
    ui().expectSaveFile(file);
    ui().expectMsgBox(vbNo, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    ui().expectSaveFile(QString());
    int cancel = -1;
    save_Data(2, cancel);
    EXPECT_EQ(test::fileBytes(file), before);
}

TEST_F(TerminalProject, TheSaveQuestionCancelsSavesOrClosesTheWorkbook)
{
    int cancel = -1;
    ui().expectMsgBox(vbCancel, QStringLiteral(" 是否保存对模型的修改 ？"));
    save_Data(0, cancel);
    EXPECT_EQ(cancel, 1);

    ASSERT_TRUE(init().ok());
    EXPECT_EQ(wb_Opened, 1);
    xl::WorkbookPtr book = xlBook;
    ui().expectMsgBox(vbNo, QStringLiteral(" 是否保存对模型的修改 ？"));
    save_Data(0, cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(book->isClosed());
    EXPECT_EQ(xlApp, nullptr);
    EXPECT_EQ(wb_Opened, 0);

    // After a save, the next save without a question goes over the same file.
    term_Slot(5).grid_tableID = 5;
    term_Slot(5).grid_Mode = 1;
    term_Slot(5).grid_numRow = 1;
    term_Slot(5).grid_numCol = 1;
    term_Slot(5).setCell(1, 1, QStringLiteral("2"));
    const QString out = folder.path(QStringLiteral("v.KV"));
    ui().expectMsgBox(vbYes, QStringLiteral(" 是否保存对模型的修改 ？"));
    ui().expectSaveFile(out);
    save_Data(0, cancel);
    term_Slot(5).setCell(1, 1, QStringLiteral("4"));
    save_Data(1, cancel);
    EXPECT_TRUE(test::fileBytes(out).contains("\r\n4\\\r\n"));
}

TEST_F(TerminalProject, CompanionWorkbookReplacesTheProjectEnding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\plan\\t1.KV", "D:\\plan\\t1.xlsx"}, {"/p/a.kv", "/p/a.xlsx"}, {"/p/report", "/p/report.xlsx"}};
    for (const auto& [path, book] : cases)
        EXPECT_EQ(companion_Workbook(QString::fromUtf8(path)), QString::fromUtf8(book));
}

TEST_F(TerminalProject, WorkbookFormReadsTheTankAndPumpTablesAndShowsTheirWindows)
{
    // tank.xlsx and tank1.xlsx lie in the program folder already: the working workbook is tank11.
    folder.copy("data.bak", QStringLiteral("tank.xlsx"));
    folder.copy("data.bak", QStringLiteral("tank1.xlsx"));
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    EXPECT_EQ(cur_FileName, QStringLiteral("tank11"));
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("tank11.xlsx"))));
    ASSERT_NE(xlBook, nullptr);
    const Module1::GridSlot& tanks = term_Slot(1);
    EXPECT_EQ(tanks.grid_numRow, 3);
    EXPECT_EQ(tanks.grid_numCol, 4);
    EXPECT_EQ(tanks.cell(1, 1), QStringLiteral("T1"));
    EXPECT_EQ(tanks.cell(2, 3), QStringLiteral("200000"));
    EXPECT_EQ(tanks.cell(3, 1), QStringLiteral("0.5"));
    EXPECT_EQ(term_Slot(2).grid_numRow, 2);
    EXPECT_EQ(term_Slot(2).cell(2, 2), QStringLiteral("400"));
    EXPECT_EQ(term_FormUsed[1], 1);
    EXPECT_EQ(term_FormUsed[2], 1);
    EXPECT_EQ(table_Grid(1).cur_Sec, 1);
    EXPECT_EQ(table_Grid(1).Text1[size_t(table_Grid(1).cellIndex(3, 2))], QStringLiteral("200000"));

    // Cancelling the next open changes nothing.
    ui().expectOpenFile(QString());
    read_ALL();
    EXPECT_EQ(cur_FileName, QStringLiteral("tank11"));
    EXPECT_EQ(term_Slot(1).grid_numRow, 3);
}

// A cell whose whole text reads as a number is saved as that number, any other as its text:
// the tank names come back as they were typed (they were saved as 0, and "12.5米" as 12.5).
TEST_F(TerminalProject, WorkbookFormSavesNumbersAsNumbersTextsAsTextsAndKeepsOldPumpRowsBelowTheCount)
{
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    grid::GridWindow& tanks = table_Grid(1);
    tanks.Text1[size_t(tanks.cellIndex(1, 3))] = QStringLiteral("12.5米");
    tanks.Text1[size_t(tanks.cellIndex(2, 3))] = QStringLiteral(" 0.75 ");
    // The pump table shrinks to its first row in the store, its window closed.
    term_FormUsed[2] = 0;
    term_Slot(2).grid_numRow = 1;
    // Saved over the open project: its working workbook, which holds the pumps as read.
    frmMDI::new_FileID = 1;
    const QString out = project;
    save_File(1);
    EXPECT_EQ(xlBook, nullptr);  // saved, closed, quit
    EXPECT_EQ(stored(out, "储罐设计", 1, 1), QStringLiteral("Double 3"));
    EXPECT_EQ(stored(out, "储罐设计", 1, 2), QStringLiteral("Double 4"));
    const struct {
        int r, c;
        const char* cell;
    } written[] = {{2, 1, "String T1"},    {3, 1, "String T2"},   {4, 1, "String T3"}, {2, 3, "String 12.5米"},
                   {3, 3, "String  0.75 "}, {4, 2, "Double 200000"}, {4, 4, "Double 4"}};
    for (const auto& w : written)
        EXPECT_EQ(stored(out, "储罐设计", w.r, w.c), QString::fromUtf8(w.cell)) << w.r << "," << w.c;
    EXPECT_EQ(stored(out, "低压泵设计", 1, 1), QStringLiteral("Double 1"));
    EXPECT_EQ(stored(out, "低压泵设计", 2, 1), QStringLiteral("String P1"));
    EXPECT_EQ(stored(out, "低压泵设计", 2, 2), QStringLiteral("Double 450"));
    // The pump range is not emptied first: its second row stays below the count of 1.
    EXPECT_EQ(vb::toDouble(rangeCell(out, "低压泵设计", 3, 2)), 400.0);
    // save_ID 1 keeps the working workbook.
    EXPECT_TRUE(QFileInfo::exists(working_Workbook()));

    // Read again, the names and texts are what was typed.
    ui().expectOpenFile(out);
    read_ALL();
    const Module1::GridSlot& back = term_Slot(1);
    ASSERT_EQ(back.grid_numRow, 3);
    EXPECT_EQ(back.cell(1, 1), QStringLiteral("T1"));
    EXPECT_EQ(back.cell(1, 2), QStringLiteral("T2"));
    EXPECT_EQ(back.cell(1, 3), QStringLiteral("T3"));
    EXPECT_EQ(back.cell(3, 1), QStringLiteral("12.5米"));
    EXPECT_EQ(back.cell(3, 2), QStringLiteral(" 0.75 "));  // blanks around: no number's own text
    EXPECT_EQ(back.cell(2, 3), QStringLiteral("200000"));
    EXPECT_EQ(term_Slot(2).grid_numRow, 1);
    EXPECT_EQ(term_Slot(2).cell(1, 1), QStringLiteral("P1"));
}

// A terminal of 35 tanks: read, it must also save. The table goes below the range's corner past
// the range's 31 rows (nothing else lies there), and reads back whole.
TEST_F(TerminalProject, ATableLongerThanItsRangeIsSavedBelowItAndReadBackWhole)
{
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    Module1::GridSlot& tanks = term_Slot(1);
    tanks.grid_numRow = 35;
    for (int i = 1; i <= 35; ++i) {
        tanks.setCell(1, i, QStringLiteral("T%1").arg(i));
        tanks.setCell(2, i, QString::number(1000 * i));
        tanks.setCell(3, i, QStringLiteral("0.5"));
        tanks.setCell(4, i, i % 2 ? QStringLiteral("3") : QString());
    }
    rows_FromLines(kTankTable);
    show_TableWindow(kTankTable);
    ASSERT_EQ(table_Grid(1).num_chuguan, 35);
    const QString out = folder.path(QStringLiteral("big.KV"));
    ui().expectSaveFile(out);
    save_File(2);
    EXPECT_EQ(stored(out, "储罐设计", 1, 1), QStringLiteral("Double 35"));
    EXPECT_EQ(stored(out, "储罐设计", 36, 1), QStringLiteral("String T35"));

    for (int i = 1; i <= 35; ++i)
        tanks.setCell(1, i, QString());
    ui().expectOpenFile(out);
    read_ALL();
    const Module1::GridSlot& back = term_Slot(1);
    ASSERT_EQ(back.grid_numRow, 35);
    ASSERT_EQ(back.grid_numCol, 4);
    for (int i = 1; i <= 35; ++i) {
        EXPECT_EQ(back.cell(1, i), QStringLiteral("T%1").arg(i)) << i;
        EXPECT_EQ(back.cell(2, i), QString::number(1000 * i)) << i;
        EXPECT_EQ(back.cell(3, i), QStringLiteral("0.5")) << i;
        EXPECT_EQ(back.cell(4, i), i % 2 ? QStringLiteral("3") : QString()) << i;
    }
    EXPECT_EQ(table_Grid(1).num_chuguan, 35);
}

// tank_foot.KV keeps its tank range on the sheet's last 17 rows: 16 tanks and their counts fit
// below its corner, 17 do not, and that is refused before the project file changes.
TEST_F(TerminalProject, ATableThatWouldPassTheSheetsFootIsRefusedBeforeAnythingChanges)
{
    const QString project = folder.copy("tank_foot.KV", QStringLiteral("foot.KV"));
    const QByteArray before = test::fileBytes(project);
    ui().expectOpenFile(project);
    read_ALL();
    ASSERT_EQ(term_Slot(1).grid_numRow, 3);
    EXPECT_EQ(term_Slot(1).cell(1, 3), QStringLiteral("T3"));
    term_FormUsed[1] = 0;
    term_Slot(1).grid_numRow = 17;
    frmMDI::new_FileID = 1;
    ui().expectMsgBoxContaining(QStringLiteral("数据表（17行、4列）从区域储罐设计写起超出工作表储罐与低压泵的大小"), vbOK);
    save_File(1);
    EXPECT_EQ(test::fileBytes(project), before);
    EXPECT_EQ(xlBook, nullptr);

    ui().expectOpenFile(project);
    read_ALL();
    term_FormUsed[1] = 0;
    term_Slot(1).grid_numRow = 16;
    term_Slot(1).setCell(1, 16, QStringLiteral("T16"));
    frmMDI::new_FileID = 1;
    save_File(1);
    EXPECT_EQ(stored(project, "储罐设计", 1, 1), QStringLiteral("Double 16"));
    EXPECT_EQ(stored(project, "储罐设计", 17, 1), QStringLiteral("String T16"));
}

TEST_F(TerminalProject, ACancelledWorkbookSaveClosesAndDeletesTheWorkingWorkbook)
{
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    const QString working = working_Workbook();
    ASSERT_TRUE(QFileInfo::exists(working));
    frmMDI::new_FileID = 1;
    xl::WorkbookPtr book = xlBook;
    ui().expectMsgBox(vbCancel, QStringLiteral(" 是否保存对模型的修改 ？"));
    save_File(0);
    EXPECT_TRUE(book->isClosed());
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_EQ(test::fileBytes(project), test::fileBytes(test::terminalFixture("tank.KV")));
}

// Both saves show the main window's progress bar while they write and hide it at the end, also
// when the save is refused half way.
TEST_F(TerminalProject, BothSavesDriveTheProgressBarAndHideItWhenTheyEnd)
{
    using Bar = std::tuple<int, bool, bool>;  // value, visible, enabled
    std::vector<Bar> seen;
    RunView& view = frmMDI::run_View();
    view.progress = 0;
    struct Unhook {
        RunView& v;
        ~Unhook() { v.notify = nullptr; }
    } unhook{view};
    view.notify = [&] {
        const Bar now{view.progress, view.progressVisible, view.progressEnabled};
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    };
    const std::vector<Bar> workbookSave = {{20, true, true}, {80, true, true}, {90, true, true}, {100, false, false}};

    // The workbook form over the open project.
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    frmMDI::new_FileID = 1;
    seen.clear();
    save_File(1);
    EXPECT_EQ(seen, workbookSave);

    // Refused half way: the same steps, and the bar is hidden.
    ui().expectOpenFile(folder.copy("tank_foot.KV", QStringLiteral("foot.KV")));
    read_ALL();
    term_FormUsed[1] = 0;
    term_Slot(1).grid_numRow = 40;
    frmMDI::new_FileID = 1;
    seen.clear();
    ui().expectMsgBoxContaining(QStringLiteral("超出工作表储罐与低压泵的大小"), vbOK);
    save_File(1);
    EXPECT_EQ(seen, workbookSave);

    // The text form: shown at the value it had, 70 once written, hidden at 100.
    view.progress = 0;
    readText(folder.copy("terminal.KV", QStringLiteral("terminal.KV")));
    seen.clear();
    saveTextAs(folder.path(QStringLiteral("t2.KV")));
    EXPECT_EQ(seen, (std::vector<Bar>{{0, true, true}, {70, true, true}, {100, false, false}}));
    // A refused text save hides it as well.
    term_Slot(2).setCell(3, 2, QStringLiteral("D:\\tanks"));
    seen.clear();
    ui().expectSaveFile(folder.path(QStringLiteral("t3.KV")));
    ui().expectMsgBoxContaining(QStringLiteral("无法保存"), vbOK);
    int cancel = -1;
    save_Data(2, cancel);
    EXPECT_EQ(seen, (std::vector<Bar>{{100, true, true}, {100, false, false}}));
}
