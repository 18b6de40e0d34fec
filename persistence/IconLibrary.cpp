/*
 * Saves one slot of the grid store as a text file and loads it back, one value after another in a
 * fixed order. writeSlot sets that order, and open_ICON followed by readRest must consume it
 * exactly, since the values carry no names. Both sides run from the counts written ahead of the
 * data, so a change to one side needs the same change in the other. Damaged input surfaces as a
 * ReadStop thrown from the reading helpers and caught in open_ICON.
 */
#include "persistence/IconLibrary.h"

#include "persistence/FileLines.h"
#include "persistence/GridStore.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

namespace kova {

namespace init_ICON {
// Set by open_DefaultIcons and cleared by reset_IconLibraries; save_ICON and open_ICON use only
// their path argument and leave it alone.
QString filestr;
}
namespace init_prtICON {
QString filestr;
}

namespace Model_base {

using namespace Module1;
using files::LineReader;
using files::LineWriter;
using files::ReadStop;

namespace {

void writeSlot(LineWriter& w, const GridSlot& g)
{
    w.number(g.grid_numRow);
    w.number(g.grid_numCol);
    w.number(g.grid_tableID);
    w.number(g.grid_extraCol);
    w.number(g.grid_Mode);
    w.number(g.grid_slotFlag);
    for (int r = 1; r <= g.grid_numRow; ++r)
        for (int c = 1; c <= g.grid_numCol; ++c) {
            const QString cell = g.cell(c, r);
            w.setPlace(textfile::shown_Path(cell));
            w.text(cell.isEmpty() ? QString() : files::stored_ProgramPath(cell));
        }
    w.number(g.grid_bengID);
    w.number(g.grid_numGuan);
    // Entries count from 1 and index 0 is not written. A vector shorter than the count is padded
    // with 0.0, so the file still holds as many values as it announces: a count of 3 with a vector
    // of size 3 writes entries 1 and 2, then 0.0.
    for (int r = 1; r <= g.grid_numGuan; ++r)
        w.dbl(r < static_cast<int>(g.grid_RowValue.size()) ? g.grid_RowValue[r] : 0.0);
    if (g.grid_Mode != 2)
        return;
    w.number(g.grid_rowTotal);
    w.number(g.grid_pageRows);
    w.number(g.grid_numPage);
    for (int p = 1; p <= g.grid_numPage; ++p) {
        w.number(p < static_cast<int>(g.grid_pageStart.size()) ? g.grid_pageStart[p] : 0);
        w.number(p < static_cast<int>(g.grid_pageEnd.size()) ? g.grid_pageEnd[p] : 0);
    }
}

// Both ends are allowed. The throw comes before the caller can size a vector or run a loop with
// the bad count.
int bounded(LineReader& r, int low, int high)
{
    const int v = r.int16();
    if (v < low || v > high)
        throw ReadStop{files::count_OutOfRange(v, high, low)};
    return v;
}

// A stored cell back with the program folder in front; a path that would leave the folder
// ("..") is refused like a damaged file.
QString cellPath(const QString& line)
{
    if (line.isEmpty())
        return QString();
    QStringList parts;
    if (textfile::splitProgramPath(line, parts).error == textfile::FileError::AccessDenied)
        throw ReadStop{QStringLiteral("图片路径离开了程序文件夹：") + line};
    // No separator is added here, so the stored line must bring its own leading one, as the paths
    // in open_DefaultIcons do.
    return textfile::programFolder() + line;
}

// Lines 4 on, after the three header lines (already read into g).
void readRest(LineReader& r, GridSlot& g)
{
    g.grid_extraCol = r.int16();
    g.grid_Mode = r.int16();
    g.grid_slotFlag = r.int16();
    g.resizeCells(g.grid_numRow, g.grid_numCol);
    for (int line = 1; line <= g.grid_numRow; ++line)
        for (int c = 1; c <= g.grid_numCol; ++c)
            g.setCell(c, line, cellPath(r.text()));
    g.grid_bengID = r.int16();
    g.grid_numGuan = bounded(r, 0, kGridMaxLines);
    // One entry more than the count, because index 0 stays unused: 3 rows give indexes 0 to 3.
    g.grid_RowValue.assign(size_t(g.grid_numGuan) + 1, 0.0);
    for (int row = 1; row <= g.grid_numGuan; ++row)
        g.grid_RowValue[size_t(row)] = r.dbl();
    if (g.grid_Mode != 2)
        return;
    g.grid_rowTotal = bounded(r, 0, kGridMaxLines);
    g.grid_pageRows = r.int16();
    g.grid_numPage = bounded(r, 0, kGridMaxPages);
    g.grid_pageStart.assign(size_t(g.grid_numPage) + 1, 0);
    g.grid_pageEnd.assign(size_t(g.grid_numPage) + 1, 0);
    for (int p = 1; p <= g.grid_numPage; ++p) {
        g.grid_pageStart[size_t(p)] = r.int16();
        g.grid_pageEnd[size_t(p)] = r.int16();
    }
}

void readFailed(const QString& path)
{
    desktop().msgBox(QStringLiteral("open_ICON: 图标库文件 ") + textfile::shown_Path(path)
                     + QStringLiteral("打开失败，文件丢失或被其他文件使用，请核查！"));
}

}  // namespace

bool save_ICON(const QString& path, int table)
{
    GridSlot& g = grid_Slot(table);
    if (g.grid_Mode == 2) {
        try {
            // Runs before the file is opened, so a VbError here ends the save with nothing
            // written.
            g.grid_numRow = sum_gridCol(g.grid_tableID);
        } catch (const VbError&) {
            files::report_SaveFailure(QStringLiteral("图标库文件 "), path, QStringLiteral("行数超限"));
            return false;
        }
        g.grid_numGuan = grid_Slot(g.grid_tableID).grid_rowTotal;
    }
    textfile::Writer out;
    textfile::FileResult result = out.open(files::native_Path(path, true));
    if (result.ok()) {
        LineWriter w(out);
        writeSlot(w, g);
        // Known only once the whole slot has gone through the writer, hence the cancel in place of
        // the commit.
        if (!w.unmappable().isEmpty()) {
            out.cancel();
            files::report_SaveFailure(QStringLiteral("图标库文件 "), path, files::unmappable_Reason(QStringLiteral("图片 "), w));
            return false;
        }
        result = out.commit();
    }
    if (!result.ok()) {
        files::report_SaveFailure(QStringLiteral("图标库文件 "), path, result.description());
        return false;
    }
    return true;
}

void open_ICON(const QString& path, int table, int& status)
{
    textfile::Reader in;
    if (!in.open(files::native_Path(path)).ok()) {
        readFailed(path);
        return;
    }
    LineReader r(in);
    try {
        GridSlot fresh;
        fresh.grid_numRow = bounded(r, 0, kGridMaxLines);
        fresh.grid_numCol = bounded(r, 0, kGridMaxCols);
        fresh.grid_tableID = r.int16();
        // Tested before the cells are read, and the range test keeps grid_Slot below from being
        // called with a bad index. A file holding id 7 opened for table 6 ends here with status 0.
        if (fresh.grid_tableID != table || table < 1 || table > kGridSlots) {
            status = 0;
            return;
        }
        readRest(r, fresh);
        grid_Slot(table) = std::move(fresh);
        status = 1;
    } catch (const ReadStop&) {
        readFailed(path);
    }
}

void open_DefaultIcons()
{
    int status = 0;
    init_ICON::filestr = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\KOVA.KVicon");
    open_ICON(init_ICON::filestr, kTableDevices, status);
    // A failed read leaves status untouched, so the first library's result must not carry over.
    status = 0;
    init_prtICON::filestr = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\KOVA_prt.KVicon");
    open_ICON(init_prtICON::filestr, kTablePartIcons, status);
}

void reset_IconLibraries()
{
    reset_GridStore();
    init_ICON::filestr.clear();
    init_prtICON::filestr.clear();
}

}  // namespace Model_base
}  // namespace kova
