// Inside of the workbook layer: the stored cells and the package a workbook came from.
// Included only by the layer's own sources.
#pragma once

#include "platform/spreadsheet/Spreadsheet.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace kova::xl {

struct Cell {
    Variant value;
    int32_t style = 0;      // index into the cell formats (cellXfs)
    bool original = false;  // as read from the file and untouched since: written back as it stood
};

using CellRow = std::map<int32_t, Cell>;

// The formats of the blank cells of a sheet part (a format and no value), which are not stored as
// cells: runs of one format along a row, and bands of rows whose runs are the same, so a formatted
// area costs a few entries whatever its size. A value written into such a cell takes its format.
class BlankFormats {
public:
    // A blank cell with format style (0: none, nothing kept). A row's cells come in column order;
    // rows may come in any order, and a row read again adds to what it held.
    void add(int32_t row, int32_t col, int32_t style)
    {
        // The next cell of the run being read, inline: a blank area is mostly that.
        if (row == row_ && !pending_.empty() && pending_.back().style == style && pending_.back().col2 + 1 == col)
            pending_.back().col2 = col;
        else
            addCell(row, col, style);
    }
    // After the last add: the row being read joins the others.
    void finish();
    // The format of the blank cell at (row, col), 0 when none.
    int32_t at(int32_t row, int32_t col) const;
    // Runs, bands and single cells kept (what the workbook's cell budget counts).
    int64_t entries() const { return kept_ + int64_t(pending_.size()); }

private:
    struct Run {
        int32_t col1 = 0, col2 = 0, style = 0;
        bool operator==(const Run&) const = default;
    };
    using Runs = std::vector<Run>;
    struct Band {
        int32_t row2 = 0;
        Runs runs;
    };
    void addCell(int32_t row, int32_t col, int32_t style);
    static Runs ordered(const Runs& runs);
    void insertBand(int32_t row1, int32_t row2, Runs runs);

    std::map<int32_t, Band> bands_;  // by first row
    // Cells of rows read again, over what their band holds: one entry each, as a stored cell
    // costs (a writer never does this; a band is never copied for it).
    std::map<std::pair<int32_t, int32_t>, int32_t> later_;
    int32_t row_ = 0;                // the row being read, apart until another row starts
    Runs pending_;
    int64_t kept_ = 0;
};

struct SheetData {
    QString name;
    QString part;  // zip entry of the sheet XML; empty for a sheet made here
    std::map<int32_t, CellRow> rows;  // the cells with a value (and those written since)
    BlankFormats blanks;
    bool dirty = false;
    Workbook* book = nullptr;
    int index = 0;  // 1-based among worksheets
    int sheetEntry = 0;  // 0-based among every sheet of the workbook (chart sheets too)
};

struct NumberFormats {
    std::vector<int> xfFormat;         // cellXfs index -> numFmtId
    std::map<int, QString> custom;     // numFmtId -> format code
    int dateXf = -1;                   // a cell format showing dates (numFmtId 14), -1 none
    int dateTimeXf = -1;               // one showing date and time (22)
    size_t storedXfs = 0;              // formats the package's styles part holds; the rest are new

    int formatId(int32_t xf) const { return xf >= 0 && size_t(xf) < xfFormat.size() ? xfFormat[size_t(xf)] : 0; }
    QString code(int32_t xf) const;
    bool isDate(int32_t xf) const;
};

struct Relationship {
    QString id;
    QString type;
    QString target;
    QString mode;  // TargetMode ("External") or empty
};

struct SheetEntry {
    QString name;
    QString relId;
    QString part;
    int worksheet = 0;  // 1-based worksheet index, 0 for a chart or dialog sheet
};

struct BookData {
    QString path;
    Workbook::Format format = Workbook::Format::New;
    bool date1904 = false;
    bool closed = false;
    bool namesDirty = false;
    bool sheetsAdded = false;

    // The package as opened (or last saved); unchanged parts are copied from it.
    QByteArray package;
    QString workbookPart;      // "xl/workbook.xml"
    QString workbookRelsPart;  // "xl/_rels/workbook.xml.rels"
    std::vector<Relationship> rels;
    std::vector<SheetEntry> entries;
    std::vector<DefinedName> names;
    NumberFormats formats;
    std::vector<QString> sharedStrings;
};

// Readers and the writer; each returns a failure message on bad input.
struct BookIo {
    static Status readXlsx(const QByteArray& bytes, const QString& path, Workbook& book);
    static Status readXls(const QString& path, Workbook& book);
    // The complete .xlsx file of the workbook as it stands now.
    static Status writeXlsx(Workbook& book, QByteArray& out);

    static Worksheet* makeSheet(Workbook& book, const QString& name);
    static SheetData& data(Worksheet& s) { return *s.d_; }
    static const SheetData& data(const Worksheet& s) { return *s.d_; }
    static BookData& data(Workbook& b) { return *b.d_; }
    static std::vector<WorksheetPtr>& sheets(Workbook& b) { return b.sheets_; }
};

// Messages of the layer.
namespace msg {
QString fileMissing(const QString& path);
QString corrupt(const QString& path, const QString& detail);
QString malformed(const QString& path, const QString& part, const QString& detail);
QString tooLarge(const QString& path);
}  // namespace msg

// Serial of a 1904-based workbook to the 1900 system and back.
constexpr double kDate1904Offset = 1462.0;

// Names are compared without regard to letter case, as the application does.
bool sameName(const QString& a, const QString& b);

// "_x000D_" escapes of workbook strings.
QString decodeXString(const QString& s);
QString encodeXString(const QString& s);

}  // namespace kova::xl
