/*
 * Writes the terminal tables into the named ranges of the open workbook xlBook, and moves the
 * send-out record between that workbook and a text file. A slot's grid_tableID is its kind:
 * place_Of turns it into a sheet and range, block_Row and block_Column turn table cells into block
 * cells, and write_Table checks the size and assigns the block. write_AllTables picks the window
 * or the store as the source for each slot. Both exports save after it and, on failure, reopen the
 * workbook to drop what was already written.
 */
#include "workbook/TerminalSheets.h"

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/TextFile.h"
#include "workbook/Exchange.h"
#include "workbook/TerminalProject.h"

#include <vector>

namespace kova::Terminal {

namespace {

// rows and cols are upper limits; where the named range in the workbook is smaller, its own size
// counts.
struct Fixed {
    int kind;
    const char* sheet;
    const char* range;
    int rows;
    int cols;
};

// The places of kinds 1 to 18 and 42 to 45; the TPA kinds 46 to 105 are named by their number.
constexpr Fixed kPlaces[] = {
    {1, "储罐与低压泵", "储罐与低压泵", 300, 30}, {2, "码头", "码头", 40, 30},
    {3, "接收站", "terminalPara", 60, 2},        {4, "模型参数", "日历月", 12, 2},
    {5, "汽化器", "汽化器", 10, 15},             {6, "日间限制", "day_Time", 12, 2},
    {7, "槽车", "tanker_Time", 12, 2},           {8, "进港时间窗口", "进港窗口", 750, 4},
    {9, "出港时间窗口", "出港窗口", 750, 4},     {10, "天气影响", "weatherJS", 100, 6},
    {11, "潮汐窗口", "潮汐窗口", 2, 8},          {12, "模型参数", "modelPara", 2, 18},
    {13, "模型参数", "running_mode", 2, 9},      {14, "模型参数", "保民用关停", 2, 5},
    {15, "模型参数", "TPA信息", 10, 4},          {16, "接收站ADP", "单站转运船期", 500, 3},
    {17, "接收站ADP", "ADP排船合同", 12, 33},    {18, "接收站ADP", "接收站ADP", 700, 10},
    {42, "单站管道需求", "单站管道需求", 400, 30}, {43, "单站槽车需求", "单站槽车需求", 400, 30},
    {44, "单站槽车需求", "槽车比例", 400, 30},   {45, "单站管道需求", "外输气质", 400, 30},
};

bool form_Kind(int kind)
{
    return kind >= 1 && kind <= 18;
}

// Kinds 19 to 41 are in neither group: saving them succeeds without writing.
bool data_Kind(int kind)
{
    return form_Kind(kind) || (kind >= 42 && kind <= 105);
}

// Block row of table row r (0: not written); kind 3 has rows of its own, kind 12 is written across.
int block_Row(int kind, int r)
{
    // Block rows 11, 32, 36, 39, 42 and 43 are passed over, so table row 34 lands in block row 37.
    if (kind == 3) {
        if (r <= 10)
            return r;
        if (r <= 30)
            return r + 1;
        if (r <= 33)
            return r + 2;
        if (r <= 35)
            return r + 3;
        if (r <= 37)
            return r + 4;
        if (r <= 41)
            return r + 6;
        return 0;
    }
    return r;
}

QString too_Large(int k, const SheetPlace& p)
{
    return QStringLiteral("数据表") + QString::number(k) + QStringLiteral("超出区域") + p.range + QStringLiteral("的大小（")
        + QString::number(p.rows) + QStringLiteral("行、") + QString::number(p.cols) + QStringLiteral("列）");
}

// A table into its place: its size checked against the block first, then the whole block
// assigned at once (cells no table cell reaches become empty).
xl::Status write_Table(int k, const TableCells& t)
{
    const int kind = term_Slot(k).grid_tableID;
    SheetPlace p;
    if (!place_Of(kind, p))
        return {};
    if (!xlBook || xlBook->isClosed())
        return xl::Status::failure(QStringLiteral("终端数据表未打开"));
    xl::WorksheetPtr sheet = xlBook->worksheet(p.sheet);
    if (!sheet)
        return xl::Status::failure(QStringLiteral("工作表不存在：") + p.sheet);
    xl::Result<xl::Range> range = sheet->range(p.range);
    if (!range)
        return xl::Status::failure(range.error());
    const int R = std::min(p.rows, range->rows());
    const int C = std::min(p.cols, range->columns());
    auto block = SafeArray::create({ArrayBound{1, range->rows()}, ArrayBound{1, range->columns()}});
    // Kind 3 runs through the 41 rows block_Row maps, whatever row count the caller set.
    const int lastRow = kind == 3 ? 41 : t.rows;
    for (int r = 1; r <= lastRow; ++r) {
        if (kind == 12) {
            if (r > C)
                return xl::Status::failure(too_Large(k, p));
            block->at2(1, r) = init_Import::cell_Value(t.cell(r, 1));
            continue;
        }
        const int br = block_Row(kind, r);
        if (br == 0)
            continue;
        for (int c = 1; c <= t.cols; ++c) {
            const int bc = block_Column(kind, c);
            if (bc == 0)
                continue;
            // The block position is compared, not the table's: column 27 of kind 1 would be block
            // column 31, past its 30. Returning here leaves the sheet untouched by this table, as
            // the block is assigned only at the end.
            if (br > R || bc > C)
                return xl::Status::failure(too_Large(k, p));
            block->at2(br, bc) = init_Import::cell_Value(t.cell(r, c));
        }
    }
    return range->setValue(Variant(block));
}

}  // namespace

bool place_Of(int kind, SheetPlace& place)
{
    for (const Fixed& f : kPlaces)
        if (f.kind == kind) {
            place = SheetPlace{QString::fromUtf8(f.sheet), QString::fromUtf8(f.range), f.rows, f.cols};
            return true;
        }
    // first is the lowest kind of its group, so the numbering restarts at 1: kind 67 is sheet and
    // range TPA2_槽车需求, and kind 87 is range TPA2_槽车比例 on that same sheet.
    const auto tpa = [&](int first, const char* sheet, const char* range) {
        const QString n = QStringLiteral("TPA") + QString::number(kind - first + 1);
        place = SheetPlace{n + QString::fromUtf8(sheet), n + QString::fromUtf8(range), 400, 30};
        return true;
    };
    if (kind >= 46 && kind <= 65)
        return tpa(46, "_管道需求", "_管道需求");
    if (kind >= 66 && kind <= 85)
        return tpa(66, "_槽车需求", "_槽车需求");
    if (kind >= 86 && kind <= 105)
        return tpa(86, "_槽车需求", "_槽车比例");
    return false;
}

int block_Column(int kind, int c)
{
    if (c < 1)
        return 0;
    switch (kind) {
    case 1:
        // Columns 1-3 go to 2-4, 4-8 to 7-11, 9-11 to 13-15, 12 stays, 13-14 go to 16-17, and 15
        // onwards to 19 onwards. Column 12 fills the gap between 11 and 13, so the sheet's order
        // differs from the table's.
        if (c <= 3)
            return c + 1;
        if (c <= 8)
            return c + 3;
        if (c <= 11)
            return c + 4;
        if (c == 12)
            return 12;
        if (c <= 14)
            return c + 3;
        return c + 4;
    case 2: return c <= 13 ? c + 1 : c + 3;
    case 4:
    case 6:
    case 7:
    case 17: return c >= 2 ? c - 1 : 0;
    case 5: return c == 1 ? 2 : c + 5;
    case 8:
    case 9: return c + 1;
    case 10: {
        // Block column 3 gets nothing, as table column 3 goes to 4. Entry 0 is a filler, since c
        // is at least 1 here.
        constexpr int to[] = {0, 1, 2, 4, 5, 6};
        return c <= 5 ? to[c] : 0;
    }
    case 12: return c == 1 ? 1 : 0;
    case 18: return c <= 5 ? c : c == 6 ? 9 : c == 7 ? 10 : 0;
    default: return c;
    }
}

xl::Status save_Form_excel(int n_kk, int n_col, int n_row)
{
    if (!form_Kind(term_Slot(n_kk).grid_tableID))
        return {};
    TableCells t = window_Cells(n_kk);
    t.rows = std::min(n_row, t.rows);
    t.cols = std::min(n_col, t.cols);
    return write_Table(n_kk, t);
}

xl::Status save_Data_excel(int n_kk, int n_col, int n_row)
{
    if (!data_Kind(term_Slot(n_kk).grid_tableID))
        return {};
    TableCells t = store_Cells(n_kk);
    // Unlike in save_Form_excel, the caller's counts replace the table's own instead of only
    // shortening it. Columns come before rows in both parameter lists, and a swap would still
    // compile.
    t.rows = n_row;
    t.cols = n_col;
    return write_Table(n_kk, t);
}

// Outside kinds 1 to 15 both names keep what they held, so a caller must preset them to notice
// that case.
void find_rangeName(int n_kk, QString& s1_name, QString& s2_name)
{
    const int kind = term_Slot(n_kk).grid_tableID;
    SheetPlace p;
    if (kind < 1 || kind > 15 || !place_Of(kind, p))
        return;
    s1_name = p.sheet;
    s2_name = p.range;
}

xl::Status write_AllTables()
{
    for (int k = 1; k <= kTermTables; ++k) {
        Module1::GridSlot& s = term_Slot(k);
        if (s.grid_tableID <= 0)
            continue;
        const bool loaded = term_FormUsed[size_t(k)] > 0;
        // Mode 1 with a loaded window is written from the window; mode 2, or no window, from the
        // store. The first failure ends the loop with earlier tables already in the workbook,
        // which the exports undo through drop_Changes.
        if (s.grid_Mode == 1 && loaded) {
            const grid::GridWindow& g = table_Grid(k);
            if (xl::Status st = save_Form_excel(k, g.num_col, g.num_chuguan); !st)
                return st;
        }
        if (s.grid_Mode == 2 || !loaded) {
            if (s.grid_Mode == 2) {
                // In mode 2 grid_tableID also serves as a slot number. The row count is worked out
                // anew here because the save below passes it on, and a VbError becomes a status so
                // that callers handle one kind of failure.
                try {
                    s.grid_numRow = sum_gridCol(s.grid_tableID);
                } catch (const VbError& e) {
                    return xl::Status::failure(e.description);
                }
                s.grid_numGuan = term_Slot(s.grid_tableID).grid_rowTotal;
            }
            if (xl::Status st = save_Data_excel(k, s.grid_numCol, s.grid_numRow); !st)
                return st;
        }
    }
    return {};
}

QString export_Target(const QString& chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    // "a.xls" becomes "a.xlsx", while "a.txt" falls through to "a.txt.xlsx".
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return chosen + QLatin1Char('x');
    return chosen + QStringLiteral(".xlsx");
}

namespace {

// What a failed export had written into the open workbook is dropped: it is read again.
void drop_Changes()
{
    if (!xlBook)
        return;
    const QString path = xlBook->fullName();
    xlBook->close();
    xl::Result<xl::WorkbookPtr> again = xlApp ? xlApp->open(path) : xl::Result<xl::WorkbookPtr>(xl::Status::failure(path));
    if (again) {
        xlBook = *again;
    } else {
        // With no workbook left the flag must fall to 0, so that the next export runs init again.
        close_Workbook();
        wb_Opened = 0;
    }
}

}  // namespace

void export_T0_excel()
{
    const QString failedText = QStringLiteral("EXCEL打开有误，或为安装EXCEL应用程序，请核查!");
    if (wb_Opened <= 0)
        if (xl::Status s = init(); !s) {
            desktop().msgBox(failedText + QStringLiteral("\n") + s.error());
            return;
        }
    // Asked before any cell is written, so a cancel leaves the workbook's cells as they were.
    const QString chosen = desktop().saveFileName(QString(), QString::fromUtf8(kExportFilter));
    if (chosen.isEmpty())
        return;
    desktop().setBusy(true);
    xl::Status s = write_AllTables();
    if (s) {
        xlApp->displayAlerts = false;
        s = xlBook->saveAs(export_Target(chosen));
    }
    if (!s)
        drop_Changes();
    desktop().setBusy(false);
    if (!s) {
        desktop().msgBox(failedText + QStringLiteral("\n") + s.error());
        return;
    }
    desktop().msgBox(QStringLiteral("EXCEL导出完毕，请核查!"));
}

xl::Status save_T0_excel()
{
    // Unlike export_T0_excel, this opens nothing and shows nothing: init must have run, which also
    // names excel_filestr, and the caller gets the status.
    if (!xlBook || xlBook->isClosed())
        return xl::Status::failure(QStringLiteral("终端数据表未打开"));
    xl::Status s = write_AllTables();
    if (s) {
        xlApp->displayAlerts = false;
        s = xlBook->saveAs(excel_filestr);
    }
    if (!s)
        drop_Changes();
    return s;
}

namespace {

xl::Result<xl::Range> send_OutRange()
{
    if (!xlBook || xlBook->isClosed())
        return xl::Status::failure(QStringLiteral("终端数据表未打开"));
    xl::WorksheetPtr sheet = xlBook->worksheet(QString::fromUtf8(kSendOutSheet));
    if (!sheet)
        return xl::Status::failure(QStringLiteral("工作表不存在：") + QString::fromUtf8(kSendOutSheet));
    return sheet->range(QString::fromUtf8(kSendOutRange));
}

}  // namespace

xl::Status save_sendOutRecord(textfile::Writer& out)
{
    xl::Result<xl::Range> range = send_OutRange();
    if (!range)
        return xl::Status::failure(range.error());
    // Lines are collected here and written after the last cell has passed, so a refused cell
    // leaves no partial record in the file.
    std::vector<QString> lines;
    for (int i = 1; i <= kSendOutRows; ++i) {
        QString line;
        for (int j = 1; j <= kSendOutCols; ++j) {
            QString text;
            try {
                const Variant v = range->cellValue(i, j);
                text = v.isEmpty() ? QString() : vb::toString(v);
            } catch (const VbError& e) {
                return xl::Status::failure(QStringLiteral("外输参数记录第") + QString::number(i) + QStringLiteral("行第")
                                           + QString::number(j) + QStringLiteral("列：") + e.description);
            }
            if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
                return xl::Status::failure(QStringLiteral("外输参数记录第") + QString::number(i) + QStringLiteral("行第")
                                           + QString::number(j) + QStringLiteral("列数据含有“\\”或换行符，无法保存，请修改！"));
            // The last cell is followed by the separator too: cells a, b, c give a\b\c\, which
            // splits into four pieces, the last empty. read_sendOutRecord therefore asks for at
            // least kSendOutCols pieces and cuts off the rest.
            line += text + QLatin1Char('\\');
        }
        lines.push_back(line);
    }
    for (const QString& line : lines)
        if (!out.writeLine(line))
            return xl::Status::failure(out.status().description());
    return {};
}

xl::Status read_sendOutRecord(textfile::Reader& in)
{
    xl::Result<xl::Range> range = send_OutRange();
    if (!range)
        return xl::Status::failure(range.error());
    // Rows are gathered here first, so a short or damaged record leaves the workbook unchanged;
    // the reader, however, has already moved past the lines it took.
    std::vector<QStringList> staged;
    for (int i = 1; i <= kSendOutRows; ++i) {
        QString line;
        if (!in.readLine(line))
            return xl::Status::failure(QStringLiteral("外输参数记录不完整：只有") + QString::number(i - 1) + QStringLiteral("行"));
        QStringList pieces = line.split(QLatin1Char('\\'));
        if (pieces.size() < kSendOutCols)
            return xl::Status::failure(QStringLiteral("外输参数记录第") + QString::number(i) + QStringLiteral("行不足")
                                       + QString::number(kSendOutCols) + QStringLiteral("列"));
        staged.push_back(pieces.mid(0, kSendOutCols));
    }
    auto block = SafeArray::create({ArrayBound{1, kSendOutRows}, ArrayBound{1, kSendOutCols}});
    for (int i = 1; i <= kSendOutRows; ++i)
        for (int j = 1; j <= kSendOutCols; ++j)
            block->at2(i, j) = init_Import::cell_Value(staged[size_t(i - 1)][j - 1]);
    // The area starts at the named range's first cell but takes the block's size, so the two match
    // even if the range is larger. The end is inclusive: 10 rows from row 5 end at 5 + 10 - 1 =
    // 14.
    xl::Result<xl::Range> area = range->worksheet()->range(
        xl::Area{range->row(), range->column(), range->row() + kSendOutRows - 1, range->column() + kSendOutCols - 1});
    if (!area)
        return xl::Status::failure(area.error());
    return area->setValue(Variant(block));
}

}  // namespace kova::Terminal
