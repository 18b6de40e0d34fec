/*
 * Saves and opens a terminal project in two forms: a workbook holding the tank and pump tables,
 * and a text file with one record per table. The workbook form edits a working copy, which
 * write_Project fills, saves, closes and then copies over the project file. The text form checks
 * the cells before opening its file for writing, and parses a whole file into records before it
 * changes the table store. Both forms share filestr and the one set of workbook globals, so an
 * open workbook is closed before another takes its place.
 */
#include "workbook/TerminalProject.h"

#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"
#include "workbook/Exchange.h"
#include "workbook/TerminalStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace kova::Terminal {

using Module1::GridSlot;

std::shared_ptr<xl::Application> xlApp;
xl::WorkbookPtr xlBook;
// Set by read_ALL and save_ALL before they use the table helpers, which look their ranges up on
// this sheet.
xl::WorksheetPtr xlsheet;
// Path of the terminal workbook: init sets it to the writable location or the file it opened, and
// the text form to the project's companion.
QString excel_filestr;
// The project file last chosen by the user, target of both forms of saving.
QString filestr;
// Name of the working workbook without folder and extension. working_Workbook builds the path from
// it on each call, so changing it while a working file exists loses track of that file.
QString cur_FileName;
// 1 after init has opened the terminal workbook. close_Workbook does not clear it; callers that
// need it at 0 do so themselves.
int wb_Opened = 0;
// Stored as the last line of the text form and taken back from there.
int run_ID = 0;
int proj_TableCount = 0;

namespace {

// Without extension: init tries .xlsx first, then .xls.
const QString kDataBook = QStringLiteral("\\data\\数据表_V2.0");
const QString kTemplate = QStringLiteral("\\data\\data.bak");

QString filter()
{
    return QString::fromUtf8(kProjectFilter);
}

// The main window's progress bar through a project save: shown when the writing starts, hidden
// again when it ends, whichever way it ends.
void show_Progress(int value, bool shown)
{
    RunView& v = frmMDI::run_View();
    v.progress = value;
    v.progressVisible = shown;
    v.progressEnabled = shown;
    frmMDI::view_Changed();
}

// The destructor hides the bar, so an early return on failure needs no step of its own. Copying is
// forbidden because the end of a copy would hide the bar while the save still runs.
struct SaveProgress {
    explicit SaveProgress(int value) { show_Progress(value, true); }
    ~SaveProgress() { show_Progress(100, false); }
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;
    void operator()(int value) const { show_Progress(value, true); }
};

// A folder of that name does not count as existing.
bool exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

// A file copied whole into place: the target is replaced only once the copy is complete.
xl::Status copy_Atomic(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return xl::Status::failure(QStringLiteral("文件无法读取：") + from);
    const QByteArray bytes = in.readAll();
    QSaveFile out(to);
    // The steps stop at the first that fails. Without commit, QSaveFile discards what was written
    // and the target keeps its former content.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
        return xl::Status::failure(QStringLiteral("文件无法写入：") + to + QStringLiteral("（") + out.errorString()
                                   + QStringLiteral("）"));
    return {};
}

// The first name of base, base1, base11 ... whose working workbook does not exist yet.
void free_WorkingName()
{
    while (exists(working_Workbook()))
        cur_FileName += QLatin1Char('1');
}

// A cell's value as the table's text.
QString cell_Text(const xl::Range& range, int r, int c)
{
    // An error raised by the conversion passes through to read_BookTable, which reports it with
    // the range's name.
    const Variant v = range.cellValue(r, c);
    if (v.isEmpty())
        return QString();
    return vb::toString(v);
}

// One table of the workbook form, read whole before the store changes.
struct BookTable {
    int rows = 0;
    int cols = 0;
    std::vector<QString> cells;  // row-major
};

// Row 1 of the range holds the row count and the column count, and the cells start in row 2.
// Counts of 3 and 4 thus mean 12 cells in rows 2 to 4, columns 1 to 4. Nothing in the store is
// touched here.
xl::Result<BookTable> read_BookTable(const QString& rangeName)
{
    xl::Result<xl::Range> range = xlsheet->range(rangeName);
    if (!range)
        return xl::Status::failure(range.error());
    BookTable t;
    try {
        t.rows = vb::toInteger(range->cellValue(1, 1));
        t.cols = vb::toInteger(range->cellValue(1, 2));
    } catch (const VbError&) {
        return xl::Status::failure(QStringLiteral("区域") + rangeName + QStringLiteral("的行数或列数不是数值"));
    }
    // Tested before the reserve below, where a negative count would turn into a huge unsigned
    // size.
    if (t.rows < 0 || t.rows > Module1::kGridMaxLines || t.cols < 0 || t.cols > Module1::kGridMaxCols)
        return xl::Status::failure(QStringLiteral("区域") + rangeName + QStringLiteral("的行数或列数超出数据表范围（")
                                   + QString::number(Module1::kGridMaxLines) + QStringLiteral("行、")
                                   + QString::number(Module1::kGridMaxCols) + QStringLiteral("列）"));
    t.cells.reserve(size_t(t.rows) * size_t(t.cols));
    try {
        for (int i = 1; i <= t.rows; ++i)
            for (int j = 1; j <= t.cols; ++j)
                t.cells.push_back(cell_Text(*range, i + 1, j));
    } catch (const VbError&) {
        return xl::Status::failure(QStringLiteral("区域") + rangeName + QStringLiteral("的单元格无法读取"));
    }
    return t;
}

void store_BookTable(int k, const BookTable& t)
{
    GridSlot& s = term_Slot(k);
    s.grid_numRow = t.rows;
    s.grid_numCol = t.cols;
    // setCell takes the column first, while the cells lie row by row: with 4 columns, row 2,
    // column 3 comes from index 1 * 4 + 2 = 6.
    for (int i = 1; i <= t.rows; ++i)
        for (int j = 1; j <= t.cols; ++j)
            s.setCell(j, i, t.cells[size_t(i - 1) * size_t(t.cols) + size_t(j - 1)]);
    rows_FromLines(k);
}

// The two tables of the workbook form: the window of each while loaded, else the store.
TableCells cells_Of(int k)
{
    return term_FormUsed[size_t(k)] > 0 ? window_Cells(k) : store_Cells(k);
}

// A table's range on the sheet and what goes into it. The counts and cells are written below the
// range's corner and may reach past the range, as the reader reads past it: only the sheet's own
// limits bound them.
struct BookTarget {
    xl::Range range;
    TableCells table;
    // One more than the table's rows, for the line with the counts.
    int rows() const { return table.rows + 1; }
    // At least 2, because the two counts need two columns: a table of 5 rows and 1 column takes a
    // block of 6 by 2.
    int cols() const { return std::max(table.cols, 2); }
};

xl::Result<BookTarget> book_Target(const QString& rangeName, int k)
{
    xl::Result<xl::Range> range = xlsheet->range(rangeName);
    if (!range)
        return xl::Status::failure(range.error());
    // The cells are fetched here, so the size check and the later writing work on the same
    // content.
    BookTarget t{*range, cells_Of(k)};
    // The corner itself counts, hence the - 1: a corner in row 10 and 5 table rows end in row 10 +
    // 6 - 1 = 15. The sum is 64-bit so that it cannot overflow before the comparison.
    if (int64_t(t.range.row()) + t.rows() - 1 > xl::kMaxRows || int64_t(t.range.column()) + t.cols() - 1 > xl::kMaxColumns)
        return xl::Status::failure(QStringLiteral("数据表（") + QString::number(t.table.rows) + QStringLiteral("行、")
                                   + QString::number(t.table.cols) + QStringLiteral("列）从区域") + rangeName
                                   + QStringLiteral("写起超出工作表") + xlsheet->name() + QStringLiteral("的大小"));
    return t;
}

// Counts and cells written below the range's corner, the range emptied first when clear is set.
// A cell whose text reads whole as a number is written as the number, any other as its text.
xl::Status write_BookTable(BookTarget& t, bool clear)
{
    xl::Range& range = t.range;
    // Emptying comes before the block is read below; otherwise the old cells would be read back
    // and written again.
    if (clear)
        if (xl::Status s = range.setValue(Variant()); !s)
            return s;
    // Both bounds start at 1, so block indices equal the range's own cell numbers.
    auto block = SafeArray::create({ArrayBound{1, t.rows()}, ArrayBound{1, t.cols()}});
    // Cells of the block that the table does not reach keep what the sheet holds.
    for (int r = 1; r <= t.rows(); ++r)
        for (int c = 1; c <= t.cols(); ++c)
            block->at2(r, c) = range.cellValue(r, c);
    block->at2(1, 1) = Variant(double(t.table.rows));
    block->at2(1, 2) = Variant(double(t.table.cols));
    // Table row i goes to block row i + 1, below the counts.
    for (int i = 1; i <= t.table.rows; ++i)
        for (int j = 1; j <= t.table.cols; ++j)
            block->at2(i + 1, j) = init_Import::cell_Value(t.table.cell(i, j));
    // Addressed from the corner rather than through the range, since the block may be larger or
    // smaller than the named range.
    xl::Result<xl::Range> area = xlsheet->range(
        xl::Area{range.row(), range.column(), range.row() + t.rows() - 1, range.column() + t.cols() - 1});
    if (!area)
        return xl::Status::failure(area.error());
    // The whole block goes in with one assignment, which is why the cells outside the table had to
    // be read first.
    return area->setValue(Variant(block));
}

// The working workbook of a save: the open one when it is the working workbook of this
// project, else a fresh copy of the template under a free working name.
xl::Status open_WorkingCopy()
{
    // Closes whatever is open and makes a new copy on each call. Whether an open workbook can be
    // kept is decided by save_File before it comes here.
    close_Workbook();
    // A free name is found before copying, so the template does not replace an existing working
    // file.
    free_WorkingName();
    const textfile::FileResult tpl = textfile::findPath(kTemplate);
    if (!tpl)
        return xl::Status::failure(QStringLiteral("模板文件不存在：") + textfile::shown_Path(kTemplate));
    if (xl::Status s = copy_Atomic(tpl.path, working_Workbook()); !s)
        return s;
    xlApp = std::make_shared<xl::Application>();
    xl::Result<xl::WorkbookPtr> book = xlApp->open(working_Workbook());
    if (!book) {
        close_Workbook();
        return xl::Status::failure(book.error());
    }
    xlBook = *book;
    xlApp->visible = false;
    return {};
}

bool working_BookOpen()
{
    // Comparing QFileInfo objects asks whether both paths lead to the same file, so a different
    // spelling of the path does not matter.
    return xlBook && !xlBook->isClosed() && QFileInfo(xlBook->fullName()) == QFileInfo(working_Workbook());
}

void remove_WorkingBook()
{
    // Closed first, because Windows can refuse to delete a file that is still open.
    close_Workbook();
    QFile::remove(working_Workbook());
}

// The save dialog with its overwrite question; "" when the user gave no name.
QString ask_ProjectPath()
{
    for (;;) {
        const QString path = desktop().saveFileName(QString(), filter());
        if (path.isEmpty())
            return QString();
        if (!exists(path))
            return path;
        // Any answer but yes brings the file dialog back; only an empty path leaves the loop
        // without a name.
        if (desktop().msgBox(QStringLiteral(" 是否覆盖已有模型文件 ？"), vbYesNo | vbExclamation,
                             QStringLiteral("文件已存在请确认"))
            == vbYes)
            return path;
    }
}

// Returns nothing, so that functions without a result can report and leave in one statement.
void failed(const QString& what, const QString& why)
{
    desktop().msgBox(what + QStringLiteral("\n") + why);
}

}  // namespace

xl::Status init()
{
    QString path;
    // The order matters: when both files exist, the .xlsx is opened and the .xls is not looked at.
    for (const char* ext : {".xlsx", ".xls"}) {
        const textfile::FileResult found = textfile::locate(kDataBook + QLatin1String(ext));
        if (found && exists(found.path)) {
            path = found.path;
            break;
        }
    }
    if (path.isEmpty())
        return xl::Status::failure(QStringLiteral("终端数据表文件不存在：") + textfile::shown_Path(kDataBook + QStringLiteral(".xls")));
    // Opened through local variables; the globals and the workbook open so far are replaced only
    // after this has worked.
    auto app = std::make_shared<xl::Application>();
    app->visible = false;
    xl::Result<xl::WorkbookPtr> book = app->open(path);
    if (!book)
        return xl::Status::failure(book.error());
    close_Workbook();
    xlApp = app;
    xlBook = *book;
    const textfile::FileResult target = textfile::writePath(kDataBook + QStringLiteral(".xlsx"));
    // The .xlsx name is used even when an .xls was opened, so the export has a writable target.
    // Without a writable location the opened file's own path serves.
    excel_filestr = target.path.isEmpty() ? path : target.path;
    wb_Opened = 1;
    return {};
}

// The workbook is closed before its application quits. Each step tests its pointer, so the call is
// allowed with nothing or only an application open.
void close_Workbook()
{
    if (xlBook)
        xlBook->close();
    if (xlApp)
        xlApp->quit();
    xlBook.reset();
    xlsheet.reset();
    xlApp.reset();
}

QString working_Workbook()
{
    const textfile::FileResult w = textfile::writePath(QStringLiteral("\\") + cur_FileName + QStringLiteral(".xlsx"));
    return w.path;
}

// The extension is replaced only for .KV in either case: "a.kv" gives "a.xlsx", while "a.dat"
// gives "a.dat.xlsx".
QString companion_Workbook(const QString& projectPath)
{
    if (projectPath.endsWith(QLatin1String(".KV"), Qt::CaseInsensitive))
        return projectPath.left(projectPath.size() - 3) + QStringLiteral(".xlsx");
    return projectPath + QStringLiteral(".xlsx");
}

// ---- workbook form ----

void read_ALL()
{
    const QString path = desktop().openFileName(QString(), filter());
    if (path.isEmpty())
        return;
    filestr = path;
    // The former project's working file must go before cur_FileName changes, because its path is
    // built from that name.
    if (frmMDI::new_FileID == 1)
        remove_WorkingBook();
    cur_FileName = QFileInfo(filestr).completeBaseName();
    // A name with several dots is cut at the first: "plant.v2.KV" gives "plant.v2" and then
    // "plant".
    if (cur_FileName.contains(QLatin1Char('.')))
        cur_FileName = QFileInfo(filestr).baseName();
    free_WorkingName();
    const QString working = working_Workbook();
    const QString what = QStringLiteral("项目文件读取有误，请核查！");
    // In this form the project file is itself a workbook. It is copied under an .xlsx name and the
    // copy opened, so the project file is not held open during the work.
    if (xl::Status s = copy_Atomic(filestr, working); !s)
        return failed(what, s.error());
    close_Workbook();
    xlApp = std::make_shared<xl::Application>();
    xl::Result<xl::WorkbookPtr> book = xlApp->open(working);
    // For failures after the copy was made: closes and deletes it, then shows the message.
    auto give_Up = [&](const QString& why) {
        remove_WorkingBook();
        failed(what, why);
    };
    if (!book)
        return give_Up(book.error());
    xlBook = *book;
    xlApp->visible = false;
    xlsheet = xlBook->worksheet(QString::fromUtf8(kTankSheet));
    if (!xlsheet)
        return give_Up(QStringLiteral("工作表不存在：") + QString::fromUtf8(kTankSheet));
    xl::Result<BookTable> tanks = read_BookTable(QString::fromUtf8(kTankRange));
    if (!tanks)
        return give_Up(tanks.error());
    xl::Result<BookTable> pumps = read_BookTable(QString::fromUtf8(kPumpRange));
    if (!pumps)
        return give_Up(pumps.error());
    // Both tables have been read by now, so a bad pump range cannot leave new tanks beside old
    // pumps. Each table is stored before its window is shown.
    store_BookTable(kTankTable, *tanks);
    show_TableWindow(kTankTable);
    store_BookTable(kPumpTable, *pumps);
    show_TableWindow(kPumpTable);
}

xl::Status save_ALL()
{
    // Does not open anything itself; the caller must have put the working workbook in place.
    if (!xlBook || xlBook->isClosed())
        return xl::Status::failure(QStringLiteral("工作簿未打开"));
    xlsheet = xlBook->worksheet(QString::fromUtf8(kTankSheet));
    if (!xlsheet)
        return xl::Status::failure(QStringLiteral("工作表不存在：") + QString::fromUtf8(kTankSheet));
    // Both tables are checked before either is written.
    xl::Result<BookTarget> tanks = book_Target(QString::fromUtf8(kTankRange), kTankTable);
    if (!tanks)
        return xl::Status::failure(tanks.error());
    xl::Result<BookTarget> pumps = book_Target(QString::fromUtf8(kPumpRange), kPumpTable);
    if (!pumps)
        return xl::Status::failure(pumps.error());
    // Emptied first, so no cells of a formerly larger tank table remain in the range.
    if (xl::Status s = write_BookTable(*tanks, true); !s)
        return s;
    // The pump range is not emptied: rows below the new count keep their old values, which the
    // count in its first cell leaves unread.
    return write_BookTable(*pumps, false);
}

namespace {

// The tables into the open working workbook, saved and copied to the project file.
xl::Status write_Project(int save_ID)
{
    // Lives to the end of the function and hides the bar on return, after a failure too.
    SaveProgress bar(20);
    xl::Status s = save_ALL();
    bar(80);
    // s keeps the first failure: once it is set, the saving and copying are skipped and that
    // reason is returned.
    if (s)
        s = xlBook->saveAs(working_Workbook());
    // Closed before the copy below, so that the file on disk is complete and no longer in use.
    close_Workbook();
    bar(90);
    if (s)
        s = copy_Atomic(working_Workbook(), filestr);
    // After save_ID 1 or 2 the working file stays, so that the next save can open it again; after
    // the closing question or a failure it is removed.
    if (save_ID == 0 || !s)
        QFile::remove(working_Workbook());
    return s;
}

}  // namespace

void save_File(int save_ID)
{
    // 1 and 2 save without asking, 0 asks first, and any other value is treated like a refusal.
    bool goOn = save_ID == 1 || save_ID == 2;
    if (save_ID == 0)
        goOn = desktop().msgBox(QStringLiteral(" 是否保存对模型的修改 ？"), vbOKCancel | vbExclamation,
                                QStringLiteral("请确认"))
               == vbOK;
    if (!goOn) {
        if (frmMDI::new_FileID == 1)
            remove_WorkingBook();
        return;
    }
    const QString what = QStringLiteral("项目文件保存有误，请核查！");
    // Only save_ID 1 on a project that already has a file skips the file dialog; all other saves
    // ask for a path.
    if (save_ID == 1 && frmMDI::new_FileID == 1) {
        // Over the open project: its working workbook, opened again when an earlier save closed it.
        if (!working_BookOpen()) {
            xlApp = std::make_shared<xl::Application>();
            // A missing file is turned into a failure without trying to open it, so both cases end
            // in the fresh template copy below.
            xl::Result<xl::WorkbookPtr> book = exists(working_Workbook())
                                                   ? xlApp->open(working_Workbook())
                                                   : xl::Result<xl::WorkbookPtr>(xl::Status::failure(QStringLiteral("工作簿不存在：") + working_Workbook()));
            if (!book) {
                close_Workbook();
                if (xl::Status s = open_WorkingCopy(); !s)
                    return failed(what, s.error());
            } else {
                xlBook = *book;
            }
        }
    } else {
        const QString path = ask_ProjectPath();
        if (path.isEmpty())
            return;
        filestr = path;
        if (xl::Status s = open_WorkingCopy(); !s)
            return failed(what, s.error());
    }
    if (xl::Status s = write_Project(save_ID); !s)
        failed(what, s.error());
}

// ---- text form ----

namespace {

bool is_Written(int k)
{
    const GridSlot& s = term_Slot(k);
    // An id of 0, as read_ALLdata leaves it in a slot without a record, marks the table as unused.
    // Report tables are left out as well.
    if (s.grid_tableID <= 0 || s.grid_Mode == int(TableMode::Report))
        return false;
    // A loaded window of neither kind gets no record.
    if (term_FormUsed[size_t(k)] > 0 && s.grid_Mode != 1 && s.grid_Mode != 2)
        return false;
    return true;
}

// A paged table (mode 2) is written from the store even while its window is loaded.
bool from_Window(int k)
{
    return term_FormUsed[size_t(k)] > 0 && term_Slot(k).grid_Mode == 1;
}

// The paged tables' counts refreshed from their rows before they are written.
void refresh_Counts(int k)
{
    GridSlot& s = term_Slot(k);
    if (s.grid_Mode != 2)
        return;
    s.grid_numRow = sum_gridCol(k);
    // write_Record writes grid_numGuan values for a stored table, so for a paged one that number
    // is tied to its row total here.
    s.grid_numGuan = s.grid_rowTotal;
}

// Each cell is followed by a separator, the last one too. Splitting therefore yields one empty
// piece more than there are columns, which apply_Record ignores.
QString row_Line(const TableCells& t, int i)
{
    QString line;
    for (int j = 1; j <= t.cols; ++j)
        line += t.cell(i, j) + QLatin1Char('\\');
    return line;
}

// The first cell that would break its record: "\" splits a row line, a line break the record.
bool find_BadCell(const TableCells& t, int& row, int& col)
{
    // Searches row by row and stops at the first hit; row and col are left unchanged when nothing
    // is found.
    for (int i = 1; i <= t.rows; ++i)
        for (int j = 1; j <= t.cols; ++j) {
            const QString c = t.cell(i, j);
            if (c.contains(QLatin1Char('\\')) || c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r'))) {
                row = i;
                col = j;
                return true;
            }
        }
    return false;
}

QString num(int64_t v)
{
    return vb::numberLineInt(v);
}

// The order of the lines is the file format: read_Record takes them back by position alone, so a
// change here needs the same change there.
void write_Record(textfile::Writer& w, int k)
{
    const GridSlot& s = term_Slot(k);
    const bool win = from_Window(k);
    const grid::GridWindow& g = table_Grid(k);
    const TableCells t = win ? window_Cells(k) : store_Cells(k);
    w.writeLine(num(t.rows));
    w.writeLine(num(t.cols));
    // The table number, by which the reader picks the slot the record goes into.
    w.writeLine(num(win ? g.frm_ID : s.grid_tableID));
    w.writeLine(num(s.grid_extraCol));
    w.writeLine(num(s.grid_Mode));
    w.writeLine(num(s.grid_slotFlag));
    for (int i = 1; i <= t.rows; ++i)
        w.writeLine(row_Line(t, i));
    w.writeLine(num(win ? g.beng_ID : s.grid_bengID));
    const int m = win ? g.num_guan : s.grid_numGuan;
    w.writeLine(num(m));
    // Index 0 of grid_RowValue is unused. Values that are missing are written as 0, so that the
    // number of lines agrees with the count before them: a count of 3 with values for rows 1 and 2
    // gives a 0 as the third line.
    for (int r = 1; r <= m; ++r)
        w.writeLine(vb::numberLineDouble(r < int(s.grid_RowValue.size()) ? s.grid_RowValue[size_t(r)] : 0.0));
    // The paging part exists only for mode 2, and the reader expects it by the mode line written
    // above. A table taken from its window has mode 1 and ends here.
    if (win || s.grid_Mode != 2)
        return;
    w.writeLine(num(s.grid_rowTotal));
    w.writeLine(num(s.grid_pageRows));
    w.writeLine(num(s.grid_numPage));
    for (int p = 1; p <= s.grid_numPage; ++p) {
        w.writeLine(num(s.pageStart(p)));
        w.writeLine(num(s.pageEnd(p)));
    }
}

}  // namespace

bool save_ALLdata()
{
    const QString what = QStringLiteral("项目文件保存有误，请核查！");
    std::vector<int> tables;
    try {
        // The tables are selected and their counts refreshed first, since the file begins with the
        // number of records.
        for (int k = 1; k <= kTermTables; ++k)
            if (is_Written(k)) {
                if (!from_Window(k))
                    refresh_Counts(k);
                tables.push_back(k);
            }
    } catch (const VbError& e) {
        failed(what, e.description);
        return false;
    }
    // All tables are checked before the file is opened, so a bad cell leaves the project file as
    // it was.
    for (int k : tables) {
        int row = 0;
        int col = 0;
        if (find_BadCell(from_Window(k) ? window_Cells(k) : store_Cells(k), row, col)) {
            desktop().msgBox(QStringLiteral("数据表") + QString::number(k) + QStringLiteral("第") + QString::number(row)
                             + QStringLiteral("行第") + QString::number(col)
                             + QStringLiteral("列数据含有“\\”或换行符，无法保存，请修改！"));
            return false;
        }
    }
    textfile::Writer w;
    if (textfile::FileResult r = w.open(filestr); !r) {
        failed(what, r.description());
        return false;
    }
    proj_TableCount = int(tables.size());
    w.writeLine(num(proj_TableCount));
    for (int k : tables)
        write_Record(w, k);
    // Separates the records from the run state; the reader expects exactly one line here.
    w.writeLine(QString::fromUtf8(kMarkerLine));
    w.writeLine(num(run_ID));
    // Looked at before the commit, so that text with lost characters does not become the project
    // file.
    if (w.hadUnmappableCharacters()) {
        w.cancel();
        failed(what, QStringLiteral("数据中含有无法保存的字符"));
        return false;
    }
    if (textfile::FileResult r = w.commit(); !r) {
        failed(what, r.description());
        return false;
    }
    return true;
}

void save_Data(int save_ID, int& cancel_ID)
{
    // Becomes 1 only when the question is cancelled. Leaving the file dialog without a name, or a
    // failed save, keeps it at 0.
    cancel_ID = 0;
    bool save = save_ID == 1 || save_ID == 2;
    if (save_ID == 0) {
        const int answer = desktop().msgBox(QStringLiteral(" 是否保存对模型的修改 ？"), vbYesNoCancel, QStringLiteral("请确认"));
        if (answer == vbCancel) {
            cancel_ID = 1;
            return;
        }
        save = answer == vbYes;
    }
    if (!save) {
        if (wb_Opened > 0) {
            // No question about unsaved changes may appear, as the user has just declined to save.
            if (xlApp)
                xlApp->displayAlerts = false;
            close_Workbook();
            // Nothing is open any more: the export opens the terminal workbook again.
            wb_Opened = 0;
        }
        return;
    }
    // Only save_ID 1 on a project that already has a file writes without asking for a path.
    if (!(save_ID == 1 && frmMDI::new_FileID == 1)) {
        const QString path = ask_ProjectPath();
        if (path.isEmpty())
            return;
        filestr = path;
    }
    // Starts from the value the bar shows at present and is hidden on each way out from here.
    SaveProgress bar(frmMDI::run_View().progress);
    if (!save_ALLdata())
        return;
    // The companion name follows the project file, and only once that was written.
    excel_filestr = companion_Workbook(filestr);
    bar(70);
    desktop().setBusy(false);
    // From now on the project has a file, so the next save with save_ID 1 goes straight to it.
    frmMDI::new_FileID = 1;
}

namespace {

// One record of the text form as read, applied only once the whole file was read.
struct Record {
    // Named by place in the record: k picks the slot, param goes to grid_extraCol and aux to
    // grid_slotFlag.
    int rows = 0, cols = 0, k = 0, param = 0, mode = 0, aux = 0;
    std::vector<QString> lines;
    int bengID = 0;
    std::vector<double> rowValues;
    // These and the page lists are filled only in mode 2.
    int rowTotal = 0, pageRows = 0, numPage = 0;
    std::vector<int> pageStart, pageEnd;
};

// Reads line by line and reports trouble as VbError, which read_ALLdata catches in one place. It
// refers to the reader without owning it, so the reader has to outlive it.
struct FileRead {
    textfile::Reader& in;
    QString next()
    {
        QString line;
        if (!in.readLine(line))
            throw VbError(62);  // input past the end of the file
        return line;
    }
    int integer() { return vb::roundToInt16(vb::val(next())); }
    int count(int limit)
    {
        const int n = integer();
        // A count controls how many lines are read next, so a negative or too large one stops the
        // reading here, with its line number in the message.
        if (n < 0 || n > limit)
            throw VbError(9, QStringLiteral("第") + QString::number(in.lineNumber()) + QStringLiteral("行的数量超出范围：")
                                 + QString::number(n));
        return n;
    }
};

// Takes the lines in the order of write_Record. Nothing marks a single field, so one line too many
// or too few would shift all that follow.
Record read_Record(FileRead& f)
{
    Record r;
    r.rows = f.count(Module1::kGridMaxLines);
    r.cols = f.count(Module1::kGridMaxCols);
    r.k = f.integer();
    // The number later selects a slot, so it has to be in range before the record is accepted.
    if (!is_TableNumber(r.k))
        throw VbError(9, QStringLiteral("数据表编号超出范围（1-") + QString::number(kTermTables) + QStringLiteral("）：")
                             + QString::number(r.k));
    r.param = f.integer();
    r.mode = f.integer();
    r.aux = f.integer();
    // The lines are kept unsplit; apply_Record separates them when the whole file has proved
    // readable.
    for (int i = 0; i < r.rows; ++i)
        r.lines.push_back(f.next());
    r.bengID = f.integer();
    const int m = f.count(Module1::kGridMaxRows);
    for (int i = 0; i < m; ++i)
        r.rowValues.push_back(vb::val(f.next()));
    if (r.mode == 2) {
        r.rowTotal = f.count(Module1::kGridMaxRows);
        r.pageRows = f.integer();
        r.numPage = f.count(Module1::kGridMaxPages);
        for (int p = 0; p < r.numPage; ++p) {
            r.pageStart.push_back(f.integer());
            r.pageEnd.push_back(f.integer());
        }
    }
    return r;
}

void apply_Record(const Record& r)
{
    GridSlot& s = term_Slot(r.k);
    s.grid_numRow = r.rows;
    s.grid_numCol = r.cols;
    s.grid_tableID = r.k;
    s.grid_extraCol = r.param;
    s.grid_Mode = r.mode;
    s.grid_slotFlag = r.aux;
    for (int i = 1; i <= r.rows; ++i) {
        const QStringList pieces = r.lines[size_t(i - 1)].split(QLatin1Char('\\'));
        // Missing pieces become empty cells and surplus ones are ignored: two cells written with
        // their separators give three pieces, of which two columns use the first two.
        for (int j = 1; j <= r.cols; ++j)
            s.setCell(j, i, j - 1 < pieces.size() ? pieces[j - 1] : QString());
    }
    s.grid_bengID = r.bengID;
    s.grid_numGuan = int(r.rowValues.size());
    // A leading 0 takes the unused index 0, so that row r finds its value at index r: values 5 and
    // 7 are stored as 0, 5, 7.
    s.grid_RowValue.assign(1, 0.0);
    s.grid_RowValue.insert(s.grid_RowValue.end(), r.rowValues.begin(), r.rowValues.end());
    if (r.mode == 2) {
        s.grid_rowTotal = r.rowTotal;
        s.grid_pageRows = r.pageRows;
        s.grid_numPage = r.numPage;
        // Pages count from 1, the lists read from the file from 0.
        for (int p = 1; p <= r.numPage; ++p)
            s.setPage(p, r.pageStart[size_t(p - 1)], r.pageEnd[size_t(p - 1)]);
    }
    select_TableWindow(r.k);
    // Set last, when the slot is filled and its window has been selected; read_ALLdata has cleared
    // it for all tables before.
    s.grid_Built = 1;
}

}  // namespace

void read_ALLdata()
{
    // The dialog comes first: a cancelled open leaves the project as it was.
    const QString path = desktop().openFileName(QString(), filter());
    if (path.isEmpty())
        return;
    textfile::Reader in;
    const QString what = QStringLiteral("项目文件读取有误，请核查！");
    if (textfile::FileResult r = in.open(path); !r)
        return failed(what, r.description());
    std::vector<Record> records;
    int runState = 0;
    FileRead f{in};
    // A failure anywhere in the file returns from here with the windows, the store and filestr
    // unchanged.
    try {
        const int n = f.count(kTermTables);
        for (int i = 0; i < n; ++i)
            records.push_back(read_Record(f));
        f.next();  // the marker line, not compared
        runState = f.integer();
    } catch (const VbError& e) {
        return failed(what, QStringLiteral("第") + QString::number(in.lineNumber()) + QStringLiteral("行：") + e.description);
    }
    in.close();
    // The windows are unloaded while term_FormUsed still tells which are loaded; it is cleared
    // right after. The unload call may be unset and is tested first.
    for (int k = 1; k <= kTermTables; ++k)
        if (term_FormUsed[size_t(k)] > 0 && table_Calls().unload)
            table_Calls().unload(k);
    term_FormUsed.fill(0);
    // Clears the tables without a record in the new file too. With the table id at 0 they count as
    // unused, so the next save does not write tables of the former project.
    for (int k = 1; k <= kTermTables; ++k) {
        GridSlot& s = term_Slot(k);
        s.grid_Built = 0;
        s.grid_tableID = 0;
        s.grid_numPage = 0;
        s.grid_slotFlag = 0;
    }
    // The project changes over only now, when its file has been read completely.
    filestr = path;
    proj_TableCount = int(records.size());
    for (const Record& r : records)
        apply_Record(r);
    run_ID = runState;
    excel_filestr = companion_Workbook(filestr);
    desktop().setBusy(false);
    desktop().msgBox(QStringLiteral("文件读取完成！"));
}

// Closes the workbook and empties the project's state; the table store and the working file on
// disk are not touched.
void reset_TerminalProject()
{
    close_Workbook();
    excel_filestr.clear();
    filestr.clear();
    cur_FileName.clear();
    wb_Opened = 0;
    run_ID = 0;
    proj_TableCount = 0;
}

}  // namespace kova::Terminal
