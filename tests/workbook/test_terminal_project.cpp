// The terminal project file in its text and workbook forms, read from the fixtures of
// make_terminal.py: what lands in the terminal store, what is written back (byte for byte), and
// the mended faults: a project replaced only when the new file is complete, cells that would
// break a record refused, a cancelled or failed open that changes nothing, workbooks closed on
// every path, sizes checked before a range is touched.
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

TEST_F(TerminalProject, WorkbookFormSavesNumbersFromTheWindowsAndKeepsOldPumpRowsBelowTheCount)
{
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    grid::GridWindow& tanks = table_Grid(1);
    tanks.Text1[size_t(tanks.cellIndex(1, 3))] = QStringLiteral("12.5米");
    // The pump table shrinks to its first row in the store, its window closed.
    term_FormUsed[2] = 0;
    term_Slot(2).grid_numRow = 1;
    // Saved over the open project: its working workbook, which holds the pumps as read.
    frmMDI::new_FileID = 1;
    const QString out = project;
    save_File(1);
    EXPECT_EQ(xlBook, nullptr);  // saved, closed, quit
    EXPECT_EQ(vb::toDouble(rangeCell(out, "储罐设计", 1, 1)), 3.0);
    EXPECT_EQ(vb::toDouble(rangeCell(out, "储罐设计", 1, 2)), 4.0);
    EXPECT_EQ(vb::toDouble(rangeCell(out, "储罐设计", 2, 1)), 0.0);  // "T1" has no leading number
    EXPECT_EQ(vb::toDouble(rangeCell(out, "储罐设计", 2, 3)), 12.5);
    EXPECT_EQ(vb::toDouble(rangeCell(out, "储罐设计", 4, 2)), 200000.0);
    EXPECT_EQ(vb::toDouble(rangeCell(out, "低压泵设计", 1, 1)), 1.0);
    EXPECT_EQ(vb::toDouble(rangeCell(out, "低压泵设计", 2, 2)), 450.0);
    // The pump range is not emptied first: its second row stays below the count of 1.
    EXPECT_EQ(vb::toDouble(rangeCell(out, "低压泵设计", 3, 2)), 400.0);
    // save_ID 1 keeps the working workbook.
    EXPECT_TRUE(QFileInfo::exists(working_Workbook()));
}

TEST_F(TerminalProject, ATableTooLargeForItsRangeIsRefusedBeforeAnythingChanges)
{
    const QString project = folder.copy("tank.KV", QStringLiteral("tank.KV"));
    ui().expectOpenFile(project);
    read_ALL();
    term_FormUsed[1] = 0;
    term_Slot(1).grid_numRow = 40;  // the range holds 30 rows below its counts
    const QString out = folder.copy("tank.KV", QStringLiteral("old.KV"));
    const QByteArray before = test::fileBytes(out);
    ui().expectSaveFile(out);
    ui().expectMsgBox(vbYes, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    ui().expectMsgBoxContaining(QStringLiteral("超出区域储罐设计的大小"), vbOK);
    save_File(2);
    EXPECT_EQ(test::fileBytes(out), before);
    EXPECT_EQ(xlBook, nullptr);
    EXPECT_FALSE(QFileInfo::exists(working_Workbook()));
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
    ui().expectOpenFile(project);
    read_ALL();
    term_FormUsed[1] = 0;
    term_Slot(1).grid_numRow = 40;
    seen.clear();
    ui().expectSaveFile(folder.path(QStringLiteral("big.KV")));
    ui().expectMsgBoxContaining(QStringLiteral("超出区域储罐设计的大小"), vbOK);
    save_File(2);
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
