// Writing of .xlsx packages. A workbook read from an .xlsx is written as the package it came
// from: unchanged entries are copied compressed as they stand, a changed sheet keeps everything
// outside its cell table and every untouched cell as it stood in the file, and only the parts
// that must change (the workbook part for new sheets or names, styles for new date formats,
// relationships and content types for new parts) are rewritten. Workbooks made here or read from
// .xls are written as a new package.
#include "platform/spreadsheet/BookData.h"
#include "platform/spreadsheet/XmlUtil.h"
#include "platform/spreadsheet/Zip.h"

#include <QSet>
#include <QStringConverter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kova::xl {

namespace {

// Namespace addresses, relationship types and content types of the package format. The parts built
// here and the searches in read parts compare against them as exact text, so one changed letter
// makes a written package unreadable to other programs.
const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPkgRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kCtNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
// The three relationship types are built from kRelNs when the file's constants are initialised, in
// order of definition, so kRelNs has to stay above them.
const QString kRelWorksheet = kRelNs + QStringLiteral("/worksheet");
const QString kRelStyles = kRelNs + QStringLiteral("/styles");
const QString kRelOffice = kRelNs + QStringLiteral("/officeDocument");
const QString kCtWorksheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kCtStyles = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
const QString kCtWorkbook = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString kCtRels = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");

// std::to_chars gives the shortest text that reads back as the same double and takes no notice of
// the locale, so 0.1 becomes "0.1" even where a decimal comma is usual. The buffer is not
// terminated, which is why the length is taken from r.ptr. 64 characters leave ample room for the
// shortest form of a double.
QString numberText(double x)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Turns the numeric error code held in a Variant into the text a cell of type "e" carries. A code
// outside the listed ones comes out as #N/A, so an unknown error still gives a valid cell.
QString errorCodeText(int32_t code)
{
    switch (code) {
    case 2000: return QStringLiteral("#NULL!");
    case 2007: return QStringLiteral("#DIV/0!");
    case 2015: return QStringLiteral("#VALUE!");
    case 2023: return QStringLiteral("#REF!");
    case 2029: return QStringLiteral("#NAME?");
    case 2036: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A cell written from its value: numbers, inline strings, booleans, errors.
void freshCell(QString& out, const QString& pfx, int32_t row, int32_t col, const Cell& cell, bool date1904)
{
    const Variant& v = cell.value;
    // pfx already ends with its colon or is empty, so with "x:" the tag becomes <x:c r="B3" and
    // without one <c r="B3". The start tag stays open here, because the style and the type
    // attribute chosen by the value still have to go into it.
    out += QLatin1Char('<') + pfx + QStringLiteral("c r=\"") + cellName(row, col) + QLatin1Char('"');
    if (cell.style != 0)
        out += QStringLiteral(" s=\"") + QString::number(cell.style) + QLatin1Char('"');
    // Each case closes the start tag itself. The number, date, boolean and error cases leave a v
    // element open for the shared ending after the switch, while the string and default cases
    // finish the cell and return. A new case has to follow one of these two patterns or the XML is
    // left unbalanced.
    switch (v.type()) {
    case Variant::Type::Double:
        out += QStringLiteral("><") + pfx + QStringLiteral("v>") + numberText(v.doubleValue());
        break;
    case Variant::Type::Date:
        // Date values are kept in one date system in memory. A workbook that counts from 1904
        // stores smaller serial numbers, so the offset comes off again before writing and the
        // untouched cells around this one stay comparable.
        out += QStringLiteral("><") + pfx + QStringLiteral("v>")
            + numberText(date1904 ? v.dateValue() - kDate1904Offset : v.dateValue());
        break;
    case Variant::Type::Boolean:
        out += QStringLiteral(" t=\"b\"><") + pfx + QStringLiteral("v>") + (v.boolValue() ? u'1' : u'0');
        break;
    case Variant::Type::Error:
        out += QStringLiteral(" t=\"e\"><") + pfx + QStringLiteral("v>") + errorCodeText(v.errorValue());
        break;
    case Variant::Type::String:
        // Text is written into the cell itself rather than into a shared string table, so no other
        // part of the package has to change with it. xml:space="preserve" keeps leading and
        // trailing blanks from being dropped by a reader.
        out += QStringLiteral(" t=\"inlineStr\"><") + pfx + QStringLiteral("is><") + pfx
            + QStringLiteral("t xml:space=\"preserve\">") + xmlEscape(encodeXString(v.stringValue())) + QStringLiteral("</")
            + pfx + QStringLiteral("t></") + pfx + QStringLiteral("is></") + pfx + QStringLiteral("c>");
        return;
    default:
        // An empty value, or a type without a case of its own, gives a cell that carries just its
        // reference and style.
        out += QStringLiteral("/>");
        return;
    }
    out += QStringLiteral("</") + pfx + QStringLiteral("v></") + pfx + QStringLiteral("c>");
}

// What a scan of an existing sheet part found.
struct SheetScan {
    // The decoded part without its byte order mark. The offsets below are indexes into this text,
    // so it must not be altered between the scan and the splicing.
    QString text;
    // True when the bytes began with a UTF-16 byte order mark; encodePart uses it to write the
    // part back in UTF-16.
    bool utf16 = false;
    // Range of the dimension element, from its < to just past its end; -1 means it is absent. The
    // range of sheetData below follows the same convention.
    qsizetype dimStart = -1, dimEnd = -1;
    qsizetype dataStart = -1, dataEnd = -1;
    QString pfx;  // prefix of the main namespace ("" or "x:")
    struct RawCell {
        // Range of the whole c element in the text, tags included. end stays 0 until the closing
        // tag has been read, and SheetWriting::cell copies a range only when end lies past start.
        qsizetype start = 0, end = 0;
        bool formula = false;
        QString sharedIndex;  // si of a shared formula
        // True for the cell whose f element has a ref attribute. That cell holds the text of the
        // shared formula, and the others refer to it by the same si.
        bool sharedMaster = false;
    };
    std::map<std::pair<int32_t, int32_t>, RawCell> cells;
    std::map<int32_t, QString> rowAttrs;  // attributes of each row element but r and spans
};

// Decodes a part by its byte order mark: FF FE or FE FF means UTF-16 in that byte order, and
// anything else is taken as UTF-8, whatever the XML declaration says. The mark is cut off, so
// index 0 of the text is the first character of the XML. False means the bytes did not fit the
// encoding.
bool decodePart(const QByteArray& bytes, QString& text, bool& utf16)
{
    utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16) {
        auto dec = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec(bytes.mid(2));
        return !dec.hasError();
    }
    auto dec = QStringDecoder(QStringConverter::Utf8);
    text = dec(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return !dec.hasError();
}

// Counterpart of decodePart. UTF-16 goes out as little-endian with its mark, also when the part
// came in as big-endian, which the mark makes clear to a reader. UTF-8 is written without a mark,
// even if the part had one.
QByteArray encodePart(const QString& text, bool utf16)
{
    if (utf16) {
        auto enc = QStringEncoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
    }
    return text.toUtf8();
}

// Finds where a tag begins from the reader's offset just after it. A raw < cannot stand inside a
// tag, so the last one before the offset opens it: in <a><b r="1"> the offset after b is 12 and
// the search back from 11 finds 3. For a self-closing element the start and end events share one
// offset, so both lead to the same <.
qsizetype tagStart(const QString& text, qint64 afterTag)
{
    return text.lastIndexOf(u'<', qsizetype(afterTag) - 1);
}

// The prefix with its colon, "x:" for x:sheetData and empty for sheetData, so callers can put it
// straight in front of an element name.
QString prefixOf(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? QString() : qualified.left(colon + 1).toString();
}

// Reads a sheet part once and records where its pieces lie in the text, without changing anything.
// buildSheetData and Splice::changedSheets then cut and copy by these offsets. It fails on wrong
// encoding, on malformed XML and on a sheet without sheetData, because there would be no place to
// put the cell table.
bool scanSheet(const QByteArray& bytes, SheetScan& s, QString& error)
{
    if (!decodePart(bytes, s.text, s.utf16)) {
        error = QStringLiteral("编码无效");
        return false;
    }
    QXmlStreamReader r(s.text);
    // Nesting level of the current element: worksheet is 1, sheetData 2, row 3, c 4 and f 5.
    // Checking the level with the name keeps an element of the same name deeper in the part, such
    // as inside an extension, from being mistaken for the real one.
    int depth = 0;
    int32_t rowNo = 0, colNo = 0;
    std::pair<int32_t, int32_t> current{0, 0};
    bool inCell = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            const QStringView n = r.name();
            if (depth == 2 && n == QLatin1String("dimension")) {
                s.dimStart = tagStart(s.text, r.characterOffset());
            } else if (depth == 2 && n == QLatin1String("sheetData")) {
                s.dataStart = tagStart(s.text, r.characterOffset());
                s.pfx = prefixOf(r.qualifiedName());
            } else if (depth == 3 && n == QLatin1String("row")) {
                const QXmlStreamAttributes at = r.attributes();
                const QStringView rv = at.value(QLatin1String("r"));
                // The r attribute is optional. A row without it follows the previous one, so after
                // r="5" the next bare row is 6. The column count starts again with each row.
                rowNo = rv.isEmpty() ? rowNo + 1 : rv.toInt();
                colNo = 0;
                QString attrs;
                for (const QXmlStreamAttribute& a : at) {
                    // r is written by SheetWriting::row itself, and copying it too would give the
                    // attribute twice. spans names the columns the row covers, which may no longer
                    // hold once cells change, and a row is valid without it. The other attributes,
                    // such as height or style, are kept with their prefixes.
                    if (a.qualifiedName() == QLatin1String("r") || a.qualifiedName() == QLatin1String("spans"))
                        continue;
                    attrs += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"")
                        + xmlEscape(a.value().toString(), true) + QLatin1Char('"');
                }
                s.rowAttrs[rowNo] = attrs;
            } else if (depth == 4 && n == QLatin1String("c")) {
                const QStringView ref = r.attributes().value(QLatin1String("r"));
                // A cell without a reference stands one column right of the cell before it: after
                // C5 comes column 4 of row 5. When a reference is given it wins over the running
                // position, for the row as well, and the count goes on from there.
                int32_t cr = rowNo, cc = colNo + 1;
                if (!ref.isEmpty())
                    parseCellName(ref, cr, cc);
                rowNo = cr;
                colNo = cc;
                current = {cr, cc};
                SheetScan::RawCell& rc = s.cells[current];
                // Should the file name the same cell twice, the later one replaces everything
                // known of the earlier, including its formula flags, so each position is written
                // once.
                rc = SheetScan::RawCell();
                rc.start = tagStart(s.text, r.characterOffset());
                inCell = true;
            } else if (depth == 5 && inCell && n == QLatin1String("f")) {
                SheetScan::RawCell& rc = s.cells[current];
                rc.formula = true;
                const QXmlStreamAttributes at = r.attributes();
                if (at.value(QLatin1String("t")) == QLatin1String("shared")) {
                    rc.sharedIndex = at.value(QLatin1String("si")).toString();
                    // Only the cell that defines a shared formula has a ref giving the range it
                    // covers; the dependent cells have just t and si.
                    rc.sharedMaster = !at.value(QLatin1String("ref")).isEmpty();
                }
            }
        } else if (r.isEndElement()) {
            const QStringView n = r.name();
            if (depth == 2 && n == QLatin1String("dimension"))
                s.dimEnd = qsizetype(r.characterOffset());
            else if (depth == 2 && n == QLatin1String("sheetData"))
                s.dataEnd = qsizetype(r.characterOffset());
            else if (depth == 4 && n == QLatin1String("c")) {
                s.cells[current].end = qsizetype(r.characterOffset());
                inCell = false;
            }
            --depth;
        }
    }
    if (r.hasError()) {
        error = r.errorString();
        return false;
    }
    if (s.dataStart < 0 || s.dataEnd < 0) {
        error = QStringLiteral("缺少单元格表");
        return false;
    }
    // The splicing copies the text up to the dimension, then the stretch from its end to
    // sheetData. That works just for a closed dimension lying before the table; any other is
    // treated as absent and stays in the text as it is.
    if (s.dimStart >= 0 && (s.dimEnd < 0 || s.dimStart > s.dataStart))
        s.dimStart = s.dimEnd = -1;
    return true;
}

// Shared formulas whose master cell was changed: their other cells cannot be written as they stood.
std::set<QString> brokenSharedFormulas(const SheetData& sd, const SheetScan& scan)
{
    // The dependent cells of a shared formula hold no formula text of their own. If B2 defines si
    // 0 for B2:B10 and B2 is given a new value, B3 to B10 would point at a definition that is
    // gone, so si 0 is collected here and SheetWriting::cell writes those cells from their values.
    std::set<QString> broken;
    for (const auto& [pos, rc] : scan.cells) {
        if (!rc.sharedMaster)
            continue;
        // A cell the file holds and nothing stored was blank there and is untouched.
        const auto r = sd.rows.find(pos.first);
        if (r == sd.rows.end())
            continue;
        const auto c = r->second.find(pos.second);
        if (c != r->second.end() && !c->second.original)
            broken.insert(rc.sharedIndex);
    }
    return broken;
}

// The rows to write: those with stored cells and those the file holds, in order.
std::vector<int32_t> sheetRows(const SheetData& sd, const SheetScan* scan)
{
    // Rows are gathered from three sources and then sorted with duplicates removed, since they
    // must appear in rising order and once each. Stored rows 1 and 3 with file rows 2 and 3 give
    // 1, 3, 2, 3 and end as 1, 2, 3.
    std::vector<int32_t> rows;
    for (const auto& [rowNo, row] : sd.rows)
        rows.push_back(rowNo);
    if (scan) {
        for (const auto& [rowNo, attrs] : scan->rowAttrs)
            rows.push_back(rowNo);
        // Cells are looked at as well because a cell reference may name a row that no row element
        // has. The map is ordered by row, so comparing with the last entry skips the further cells
        // of the same row; the remaining duplicates go in the step below.
        for (const auto& [pos, raw] : scan->cells)
            if (rows.empty() || rows.back() != pos.first)
                rows.push_back(pos.first);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// How the cells of one sheet are written.
struct SheetWriting {
    const SheetData& sd;
    const SheetScan* scan;
    const QString& pfx;
    bool date1904;
    // The si values whose defining cell has changed, from brokenSharedFormulas. It is empty for a
    // sheet without a scan.
    std::set<QString> brokenShared;
    // Refers to the caller's flag. It is set to true here and not cleared, so one flag can collect
    // the result over several sheets.
    bool& formulaDropped;

    // A cell: as it stood in the file while it is unchanged (and its shared formula whole), else
    // from its value (stored is nullptr for a blank cell of the file, which keeps its format).
    void cell(QString& out, int32_t rowNo, int32_t colNo, const Cell* stored, const SheetScan::RawCell* raw)
    {
        // whole means that the cell has a counterpart in the file and does not depend on a shared
        // formula that lost its definition. A cell without a shared formula passes by its empty
        // sharedIndex.
        const bool whole = raw && (raw->sharedIndex.isEmpty() || !brokenShared.count(raw->sharedIndex));
        if (raw && raw->end > raw->start && whole && (!stored || stored->original)) {
            // Copying the range of the text keeps what the in-memory cell does not hold, such as
            // the formula, a shared string index or rich text.
            out += QStringView(scan->text).mid(raw->start, raw->end - raw->start);
            return;
        }
        // From here on the cell is written from its value, and freshCell writes no formula. The
        // flag has to be set before the early return below, so that a formula cell that was
        // cleared counts as dropped too.
        if (raw && raw->formula)
            formulaDropped = true;
        Cell blank;
        // A cell the file holds but nothing stored gets here when it belongs to a broken shared
        // formula. Its format is looked up in the blanks of the sheet, so it keeps its look
        // although its formula is gone.
        if (!stored) {
            blank.style = sd.blanks.at(rowNo, colNo);
            stored = &blank;
        }
        // An empty cell in format 0 says nothing that a missing cell does not, so it is left out.
        // An empty cell with another format is written, as its format would be lost otherwise.
        if (stored->value.type() == Variant::Type::Empty && stored->style == 0)
            return;
        freshCell(out, pfx, rowNo, colNo, *stored, date1904);
    }

    // A row: its stored cells and the file's cells merged by column.
    void row(QString& out, int32_t rowNo)
    {
        QString attrs;
        // Cells are collected apart from the output because the row tag depends on whether there
        // are any.
        QString cells;
        const CellRow* stored = nullptr;
        if (const auto r = sd.rows.find(rowNo); r != sd.rows.end())
            stored = &r->second;
        auto s = stored ? stored->begin() : CellRow::const_iterator();
        const auto sEnd = stored ? stored->end() : CellRow::const_iterator();
        using RawIt = std::map<std::pair<int32_t, int32_t>, SheetScan::RawCell>::const_iterator;
        RawIt f, fEnd;
        if (scan) {
            if (const auto a = scan->rowAttrs.find(rowNo); a != scan->rowAttrs.end())
                attrs = a->second;
            // Pairs sort by row and then by column, and columns start at 1. So the lower bounds of
            // {row, 0} and {row + 1, 0} enclose exactly the file's cells of this row.
            f = scan->cells.lower_bound({rowNo, 0});
            fEnd = scan->cells.lower_bound({rowNo + 1, 0});
        }
        while ((stored && s != sEnd) || (scan && f != fEnd)) {
            const bool haveS = stored && s != sEnd;
            const bool haveF = scan && f != fEnd;
            // Takes the smaller column of the two fronts and steps on whichever side has it. With
            // stored columns 1 and 4 and file columns 1 and 3, column 1 is passed with both, 3
            // with the file's cell alone and 4 with the stored cell alone. Each column is thus
            // written once and in rising order, as the format demands.
            const int32_t col = haveS && (!haveF || s->first <= f->first.second) ? s->first : f->first.second;
            const Cell* c = haveS && s->first == col ? &s->second : nullptr;
            const SheetScan::RawCell* raw = haveF && f->first.second == col ? &f->second : nullptr;
            cell(cells, rowNo, col, c, raw);
            if (c)
                ++s;
            if (raw)
                ++f;
        }
        // A row without cells is still written when it has attributes, since a height or a hidden
        // mark may stand on an empty row. With neither, it is left out.
        if (cells.isEmpty() && attrs.isEmpty())
            return;
        out += QLatin1Char('<') + pfx + QStringLiteral("row r=\"") + QString::number(rowNo) + QLatin1Char('"') + attrs;
        if (cells.isEmpty())
            out += QStringLiteral("/>");
        else
            out += QLatin1Char('>') + cells + QStringLiteral("</") + pfx + QStringLiteral("row>");
    }
};

// The cell table of a sheet, from the stored cells and (for a sheet read from a file) the scan.
// formulaDropped is set when a formula of the file is not written again.
QString buildSheetData(const SheetData& sd, const SheetScan* scan, const QString& pfx, bool date1904,
                       bool& formulaDropped)
{
    SheetWriting w{sd, scan, pfx, date1904, scan ? brokenSharedFormulas(sd, *scan) : std::set<QString>(), formulaDropped};
    QString out;
    out += QLatin1Char('<') + pfx + QStringLiteral("sheetData>");
    for (int32_t rowNo : sheetRows(sd, scan))
        w.row(out, rowNo);
    out += QStringLiteral("</") + pfx + QStringLiteral("sheetData>");
    return out;
}

// An empty sheet reports row1 as 0, which has no valid area name, so it is given as A1, the usual
// reference for a sheet without cells.
QString dimensionRef(const Worksheet& ws)
{
    const Area a = ws.usedArea();
    return a.row1 == 0 ? QStringLiteral("A1") : areaName(a);
}

// Builds a whole sheet part around buildSheetData. With no scan there is nothing to copy, so all
// cells come from their values and formulaDropped stays as the caller set it. The elements have no
// prefix, because the main namespace is declared as the default one.
QByteArray newSheetPart(Worksheet& ws, bool& formulaDropped)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n")
        + QStringLiteral("<worksheet xmlns=\"") + kMainNs + QStringLiteral("\" xmlns:r=\"") + kRelNs
        + QStringLiteral("\"><dimension ref=\"") + dimensionRef(ws) + QStringLiteral("\"/>")
        + buildSheetData(BookIo::data(ws), nullptr, QString(), false, formulaDropped)
        + QStringLiteral("</worksheet>");
    return xml.toUtf8();
}

// A complete small styles part: one font, two fills, one border, one base format and the cell
// formats of the book. The s attribute of a cell is an index into cellXfs, so the entries have to
// stay in the order of xfFormat. The order of the sections is fixed by the format as well.
QByteArray stylesPart(const NumberFormats& f)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("styleSheet"));
    w.writeDefaultNamespace(kMainNs);
    w.writeStartElement(QStringLiteral("fonts"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("font"));
    w.writeEmptyElement(QStringLiteral("sz"));
    w.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
    w.writeEmptyElement(QStringLiteral("name"));
    w.writeAttribute(QStringLiteral("val"), QStringLiteral("宋体"));
    w.writeEmptyElement(QStringLiteral("charset"));
    w.writeAttribute(QStringLiteral("val"), QStringLiteral("134"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("fills"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    // Excel reserves the first two fills for none and gray125, so both are written although the
    // cell formats refer just to fill 0.
    for (const char* p : {"none", "gray125"}) {
        w.writeStartElement(QStringLiteral("fill"));
        w.writeEmptyElement(QStringLiteral("patternFill"));
        w.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(p));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("borders"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("border"));
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"})
        w.writeEmptyElement(QString::fromLatin1(side));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("cellStyleXfs"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    // Attributes written after writeEmptyElement go into that element until the next one begins,
    // and it needs no writeEndElement. The end calls below therefore belong to the enclosing
    // elements.
    w.writeEmptyElement(QStringLiteral("xf"));
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
        w.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
    w.writeEndElement();
    // Works on a copy so that the book's own list is not changed. A cell without an s attribute
    // uses format 0, so at least that one entry has to exist.
    std::vector<int> xfs = f.xfFormat;
    if (xfs.empty())
        xfs.push_back(0);
    w.writeStartElement(QStringLiteral("cellXfs"));
    w.writeAttribute(QStringLiteral("count"), QString::number(xfs.size()));
    for (int id : xfs) {
        w.writeEmptyElement(QStringLiteral("xf"));
        w.writeAttribute(QStringLiteral("numFmtId"), QString::number(id));
        for (const char* a : {"fontId", "fillId", "borderId", "xfId"})
            w.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
        // Number format 0 is the general one and needs no flag; for the others applyNumberFormat
        // tells the application to use the id given here.
        if (id != 0)
            w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("cellStyles"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("cellStyle"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Writes the list of names, or nothing at all when there are none, so the caller gets no empty
// element. Both writeFresh and editWorkbookPart use it, the latter with the prefix of the existing
// part.
void writeDefinedNames(QString& out, const BookData& bd, const QString& pfx)
{
    if (bd.names.empty())
        return;
    out += QLatin1Char('<') + pfx + QStringLiteral("definedNames>");
    for (const DefinedName& n : bd.names) {
        out += QLatin1Char('<') + pfx + QStringLiteral("definedName name=\"") + xmlEscape(n.name, true) + QLatin1Char('"');
        if (!n.sheet.isEmpty()) {
            // localSheetId is the zero-based position of the sheet in the workbook's sheet list,
            // not its sheetId. The entries must therefore stand in the same order as the sheet
            // elements written by the caller.
            for (size_t i = 0; i < bd.entries.size(); ++i)
                if (sameName(bd.entries[i].name, n.sheet))
                    out += QStringLiteral(" localSheetId=\"") + QString::number(i) + QLatin1Char('"');
        }
        if (n.hidden)
            out += QStringLiteral(" hidden=\"1\"");
        out += QLatin1Char('>') + xmlEscape(n.refersTo) + QStringLiteral("</") + pfx + QStringLiteral("definedName>");
    }
    out += QStringLiteral("</") + pfx + QStringLiteral("definedNames>");
}

// A package written from nothing.
Status writeFresh(Workbook& book, QByteArray& out)
{
    BookData& bd = BookIo::data(book);
    std::vector<WorksheetPtr>& sheets = BookIo::sheets(book);
    ZipWriter zw;
    QString err;
    if (!zw.begin(err))
        return Status::failure(QStringLiteral("保存工作簿失败：") + err);
    bool dropped = false;

    // Content types for the new package. The parts of the workbook, styles and sheets need an
    // Override each, as the default for the xml extension describes them just as plain XML.
    QByteArray ct;
    {
        QXmlStreamWriter w(&ct);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("Types"));
        w.writeDefaultNamespace(kCtNs);
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
        w.writeAttribute(QStringLiteral("ContentType"), kCtRels);
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
        w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/workbook.xml"));
        w.writeAttribute(QStringLiteral("ContentType"), kCtWorkbook);
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/styles.xml"));
        w.writeAttribute(QStringLiteral("ContentType"), kCtStyles);
        for (size_t i = 0; i < sheets.size(); ++i) {
            w.writeEmptyElement(QStringLiteral("Override"));
            w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i + 1));
            w.writeAttribute(QStringLiteral("ContentType"), kCtWorksheet);
        }
        w.writeEndElement();
        w.writeEndDocument();
    }
    // Sheet i is tied together by the number i + 1 in its part name, its override, its
    // relationship id and the sheet element below. With two sheets the ids are rId1 and rId2, and
    // the styles get rId3, so the sheet elements can count on their own number. A change to one of
    // these loops has to be made in all.
    std::vector<Relationship> top{{QStringLiteral("rId1"), kRelOffice, QStringLiteral("xl/workbook.xml"), {}}};
    std::vector<Relationship> rels;
    for (size_t i = 0; i < sheets.size(); ++i)
        rels.push_back({QStringLiteral("rId%1").arg(i + 1), kRelWorksheet, QStringLiteral("worksheets/sheet%1.xml").arg(i + 1), {}});
    rels.push_back({QStringLiteral("rId%1").arg(sheets.size() + 1), kRelStyles, QStringLiteral("styles.xml"), {}});

    // Only worksheets survive into a new package: names scoped to other sheets go.
    BookData view;
    // The entries are rebuilt from the worksheets alone, so that localSheetId counts what is
    // really written. If the book listed Data, a chart sheet and Report, a name scoped to Report
    // must get 1 here and not 2.
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetEntry e;
        e.name = sheets[i]->name();
        view.entries.push_back(e);
    }
    for (const DefinedName& n : bd.names)
        if (n.sheet.isEmpty() || book.worksheet(n.sheet))
            view.names.push_back(n);
    QString wb = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<workbook xmlns=\"")
        + kMainNs + QStringLiteral("\" xmlns:r=\"") + kRelNs + QStringLiteral("\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>");
    for (size_t i = 0; i < sheets.size(); ++i)
        wb += QStringLiteral("<sheet name=\"") + xmlEscape(sheets[i]->name(), true) + QStringLiteral("\" sheetId=\"")
            + QString::number(i + 1) + QStringLiteral("\" r:id=\"rId") + QString::number(i + 1) + QStringLiteral("\"/>");
    wb += QStringLiteral("</sheets>");
    writeDefinedNames(wb, view, QString());
    wb += QStringLiteral("<calcPr calcId=\"0\"/></workbook>");

    // The && chain stops at the first part that fails, so err still holds the message of that part
    // when the status is made below.
    bool ok = zw.addData(QStringLiteral("[Content_Types].xml"), ct, err)
        && zw.addData(QStringLiteral("_rels/.rels"), writeRelationships(top), err)
        && zw.addData(QStringLiteral("xl/workbook.xml"), wb.toUtf8(), err)
        && zw.addData(QStringLiteral("xl/_rels/workbook.xml.rels"), writeRelationships(rels), err)
        && zw.addData(QStringLiteral("xl/styles.xml"), stylesPart(bd.formats), err);
    for (size_t i = 0; ok && i < sheets.size(); ++i)
        ok = zw.addData(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), newSheetPart(*sheets[i], dropped), err);
    if (!ok || !zw.finish(out, err))
        return Status::failure(QStringLiteral("保存工作簿失败：") + err);
    return Status();
}

struct ContentTypes {
    std::vector<std::pair<QString, QString>> defaults;   // extension, type
    std::vector<std::pair<QString, QString>> overrides;  // part name, type
};

// Appends what it finds to ct, so ct should be empty at the call. A document type declaration is
// refused, as a content type table has no use for one. Elements other than Default and Override
// are not kept.
bool parseContentTypes(const QByteArray& xml, ContentTypes& ct)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD)
            return false;
        if (!r.isStartElement())
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("Default"))
            ct.defaults.emplace_back(a.value(QLatin1String("Extension")).toString(), a.value(QLatin1String("ContentType")).toString());
        else if (r.name() == QLatin1String("Override"))
            ct.overrides.emplace_back(a.value(QLatin1String("PartName")).toString(), a.value(QLatin1String("ContentType")).toString());
    }
    return !r.hasError();
}

// Writes the table in the order in which it was read, with the entries added since then at the end
// of the overrides.
QByteArray writeContentTypes(const ContentTypes& ct)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Types"));
    w.writeDefaultNamespace(kCtNs);
    for (const auto& [e, t] : ct.defaults) {
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), e);
        w.writeAttribute(QStringLiteral("ContentType"), t);
    }
    for (const auto& [p, t] : ct.overrides) {
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), p);
        w.writeAttribute(QStringLiteral("ContentType"), t);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The lowest rIdN not in the list: with rId1 and rId3 taken it gives rId2. The caller must put the
// new relationship into the list before asking again, or it gets the same id twice.
QString freeRelId(const std::vector<Relationship>& rels)
{
    for (int n = 1;; ++n) {
        const QString id = QStringLiteral("rId%1").arg(n);
        bool used = false;
        for (const Relationship& r : rels)
            used = used || r.id == id;
        if (!used)
            return id;
    }
}

// The workbook part with new sheets appended and the names written again.
bool editWorkbookPart(const QByteArray& bytes, const BookData& bd, const std::vector<std::pair<QString, QString>>& newSheets,
                      QByteArray& out, QString& error)
{
    QString text;
    bool utf16 = false;
    if (!decodePart(bytes, text, utf16)) {
        error = QStringLiteral("编码无效");
        return false;
    }
    QXmlStreamReader r(text);
    int depth = 0;
    // Offsets of the places where the text may be cut, with -1 for not found. The reading loop
    // just collects them, and the new text is put together afterwards, so what is not replaced
    // keeps its exact spelling.
    qsizetype sheetsEnd = -1, namesStart = -1, namesEnd = -1, insertNames = -1, workbookEnd = -1;
    int maxSheetId = 0;
    QString pfx, relPfx;
    // Elements that come after definedNames in the order the format prescribes. When the part has
    // no names yet, new ones go in front of the first of these, or before the closing workbook tag
    // if none is there.
    static const QSet<QString> afterNames = {
        QStringLiteral("calcPr"), QStringLiteral("oleSize"), QStringLiteral("customWorkbookViews"),
        QStringLiteral("pivotCaches"), QStringLiteral("smartTagPr"), QStringLiteral("smartTagTypes"),
        QStringLiteral("webPublishing"), QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
        QStringLiteral("extLst")};
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                pfx = prefixOf(r.qualifiedName());
                // New sheet elements need a prefix for their id attribute, so the one the root
                // already declares is looked up. The test by ending accepts the namespace of the
                // Strict variant of the format, which has no year in its address.
                for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                    if (d.namespaceUri() == kRelNs || d.namespaceUri().endsWith(QLatin1String("/officeDocument/relationships")))
                        relPfx = d.prefix().toString();
            } else if (depth == 2 && r.name() == QLatin1String("definedNames")) {
                namesStart = tagStart(text, r.characterOffset());
            } else if (depth == 2 && insertNames < 0 && afterNames.contains(r.name().toString())) {
                insertNames = tagStart(text, r.characterOffset());
            } else if (depth == 3 && r.name() == QLatin1String("sheet")) {
                // New sheets are numbered above the highest id in the file, as sheet ids must be
                // unique but may have gaps: with 1 and 4 present the next ones are 5 and 6.
                maxSheetId = std::max(maxSheetId, r.attributes().value(QLatin1String("sheetId")).toInt());
            }
        } else if (r.isEndElement()) {
            if (depth == 2 && r.name() == QLatin1String("sheets"))
                sheetsEnd = tagStart(text, r.characterOffset());
            else if (depth == 2 && r.name() == QLatin1String("definedNames"))
                namesEnd = qsizetype(r.characterOffset());
            else if (depth == 1)
                workbookEnd = tagStart(text, r.characterOffset());
            --depth;
        }
    }
    if (r.hasError() || sheetsEnd < 0 || workbookEnd < 0) {
        error = r.hasError() ? r.errorString() : QStringLiteral("缺少工作表列表");
        return false;
    }
    // A self-closing <sheets/> has its end at its start: open it up.
    QString added;
    // New sheets go behind the existing ones, which leaves the positions of those unchanged and so
    // keeps the localSheetId of names that are copied as they stood.
    for (const auto& [name, relId] : newSheets) {
        ++maxSheetId;
        added += QLatin1Char('<') + pfx + QStringLiteral("sheet name=\"") + xmlEscape(name, true) + QStringLiteral("\" sheetId=\"")
            + QString::number(maxSheetId) + QStringLiteral("\" ");
        // Without a usable prefix on the root, each new sheet element declares its own prefix kr.
        // The declaration covers just that element, so nothing else in the part is affected.
        if (relPfx.isEmpty())
            added += QStringLiteral("xmlns:kr=\"") + kRelNs + QStringLiteral("\" kr:id=\"");
        else
            added += relPfx + QStringLiteral(":id=\"");
        added += relId + QStringLiteral("\"/>");
    }
    QString names;
    if (bd.namesDirty)
        writeDefinedNames(names, bd, pfx);
    QString result;
    // For a normal list sheetsEnd points at the closing tag, which starts with </, while for
    // <sheets/> it points at the element itself. Looking for < directly followed by the name tells
    // the two apart.
    const bool selfClosingSheets = text.mid(sheetsEnd).startsWith(QStringLiteral("<") + pfx + QStringLiteral("sheets"));
    if (selfClosingSheets) {
        // <sheets/> is cut before its /> and becomes <sheets>, the new elements and </sheets>,
        // which keeps attributes of the tag. The 2 skips the characters of />, and the copy then
        // runs on to the place where the names belong.
        const qsizetype close = text.indexOf(QStringLiteral("/>"), sheetsEnd);
        result = text.left(close) + QLatin1Char('>') + added + QStringLiteral("</") + pfx + QStringLiteral("sheets>");
        result += text.mid(close + 2, (namesStart >= 0 ? namesStart : (insertNames >= 0 ? insertNames : workbookEnd)) - close - 2);
    } else {
        result = text.left(sheetsEnd) + added;
        result += text.mid(sheetsEnd, (namesStart >= 0 ? namesStart : (insertNames >= 0 ? insertNames : workbookEnd)) - sheetsEnd);
    }
    if (namesStart >= 0) {
        // Unchanged names are copied from the text. Changed ones replace the whole element, and if
        // no names are left the replacement is empty, so the element disappears.
        result += bd.namesDirty ? names : text.mid(namesStart, namesEnd - namesStart);
        result += text.mid(namesEnd);
    } else {
        const qsizetype at = insertNames >= 0 ? insertNames : workbookEnd;
        result += names + text.mid(at);
    }
    out = encodePart(result, utf16);
    return true;
}

// The styles part with the new cell formats appended to cellXfs.
bool editStylesPart(const QByteArray& bytes, const NumberFormats& f, QByteArray& out, QString& error)
{
    QString text;
    bool utf16 = false;
    if (!decodePart(bytes, text, utf16)) {
        error = QStringLiteral("编码无效");
        return false;
    }
    QXmlStreamReader r(text);
    qsizetype xfsStartTagEnd = -1, xfsEnd = -1, xfsStart = -1;
    QString pfx;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("cellXfs")) {
            xfsStart = tagStart(text, r.characterOffset());
            xfsStartTagEnd = qsizetype(r.characterOffset());
            pfx = prefixOf(r.qualifiedName());
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            xfsEnd = tagStart(text, r.characterOffset());
            if (xfsEnd < xfsStart)
                xfsEnd = xfsStart;
        }
    }
    if (r.hasError() || xfsStart < 0) {
        error = r.hasError() ? r.errorString() : QStringLiteral("缺少单元格格式表");
        return false;
    }
    QString added;
    // The file already holds the first storedXfs formats, so just the later ones are added. With 5
    // stored and 7 in all, entries 5 and 6 are appended and the count becomes 7. The s values of
    // the cells match provided that storedXfs equals the number of entries in the file. Font, fill
    // and border 0 refer to the first ones the part has.
    for (size_t i = f.storedXfs; i < f.xfFormat.size(); ++i)
        added += QLatin1Char('<') + pfx + QStringLiteral("xf numFmtId=\"") + QString::number(f.xfFormat[i])
            + QStringLiteral("\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>");
    const QString openTag = QLatin1Char('<') + pfx + QStringLiteral("cellXfs count=\"") + QString::number(f.xfFormat.size())
        + QStringLiteral("\">");
    QString result = text.left(xfsStart) + openTag;
    // The two characters before the end of the start tag tell whether the list was self-closing.
    // If so, there is no content to carry over and the closing tag has to be written here.
    const bool selfClosing = text.mid(xfsStartTagEnd - 2, 2) == QLatin1String("/>");
    if (!selfClosing)
        result += text.mid(xfsStartTagEnd, xfsEnd - xfsStartTagEnd) + added + text.mid(xfsEnd);
    else
        result += added + QStringLiteral("</") + pfx + QStringLiteral("cellXfs>") + text.mid(xfsStartTagEnd);
    out = encodePart(result, utf16);
    return true;
}

// A package written again from the one it was read from: the parts that changed are made anew,
// every other part is copied as it stood.
class Splice {
public:
    // bd_ is declared before rels_ and baseDir_, and members are initialised in the order of
    // declaration, so it is ready when they are made from it. rels_ is a copy: relationships are
    // added and removed there while the book's own list stays as read.
    explicit Splice(Workbook& book)
        : bd_(BookIo::data(book)), sheets_(BookIo::sheets(book)), rels_(bd_.rels), baseDir_(partFolder(bd_.workbookPart))
    {
    }

    // Has to come first: the other steps look up parts through zr_, and ct_ must hold the file's
    // content types before entries are added or removed.
    Status open()
    {
        if (!zr_.open(bd_.package, err_))
            return fail(err_);
        QByteArray ctBytes;
        if (!readPart(QStringLiteral("[Content_Types].xml"), ctBytes) || !parseContentTypes(ctBytes, ct_))
            return fail(QStringLiteral("内容类型表无效"));
        return Status();
    }
    Status changedSheets();
    void newSheets();
    Status newFormats();
    void dropCalcChain();
    Status workbookPart();
    void relationshipsAndTypes();
    Status write(QByteArray& out);

private:
    Status fail(const QString& detail) const
    {
        return Status::failure(QStringLiteral("保存工作簿失败：") + bd_.path + QStringLiteral("（") + detail + QStringLiteral("）"));
    }
    // Part names are compared without regard to case, so lookups in replaced_ and removed_ use
    // this form. Entries must be put in under it as well, or write does not find them.
    static QString key(const QString& part) { return part.toLower(); }
    // Returns false both for a part that is not in the package and for one that could not be read.
    bool readPart(const QString& part, QByteArray& bytes)
    {
        const int64_t idx = zr_.find(part);
        return idx >= 0 && zr_.read(idx, bytes, err_);
    }
    // A free name for a new sheet part, in the package and among the parts added.
    QString freeSheetPart() const;

    BookData& bd_;
    std::vector<WorksheetPtr>& sheets_;
    ZipReader zr_;
    QString err_;
    // Holds new bytes for entries the package already has; write takes them up when it comes to
    // the entry. A part that is new to the package belongs in added_ instead.
    std::map<QString, QByteArray> replaced_;  // lower-cased part name -> new bytes
    std::vector<std::pair<QString, QByteArray>> added_;
    std::set<QString> removed_;
    std::vector<Relationship> rels_;
    ContentTypes ct_;
    std::vector<std::pair<QString, QString>> newSheets_;  // name, relationship id
    const QString baseDir_;
    // Set by the sheet steps when a formula of the file is not written again, and read by
    // dropCalcChain, which therefore has to run after them.
    bool dropped_ = false;
    bool relsChanged_ = false;
    bool ctChanged_ = false;
};

// Changed sheets of the file: the cell table and the dimension made again, the rest as it stood.
Status Splice::changedSheets()
{
    for (const WorksheetPtr& ws : sheets_) {
        // Sheets without a change are left to write, which copies them compressed. A sheet without
        // a part name did not come from the file and is dealt with by newSheets.
        const SheetData& sd = BookIo::data(*ws);
        if (!sd.dirty || sd.part.isEmpty())
            continue;
        QByteArray bytes;
        if (!readPart(sd.part, bytes))
            return fail(sd.part + QStringLiteral("：") + err_);
        SheetScan scan;
        if (!scanSheet(bytes, scan, err_))
            return fail(sd.part + QStringLiteral("：") + err_);
        QString text;
        // The new text is the part up to the dimension, a new dimension, the stretch between it
        // and the table, the new table and the rest. Without a dimension everything before the
        // table is kept and none is added. Column widths, merged areas, drawings and the like pass
        // through unread.
        if (scan.dimStart >= 0)
            text = scan.text.left(scan.dimStart) + QLatin1Char('<') + scan.pfx + QStringLiteral("dimension ref=\"")
                + dimensionRef(*ws) + QStringLiteral("\"/>") + scan.text.mid(scan.dimEnd, scan.dataStart - scan.dimEnd);
        else
            text = scan.text.left(scan.dataStart);
        text += buildSheetData(sd, &scan, scan.pfx, bd_.date1904, dropped_);
        text += scan.text.mid(scan.dataEnd);
        replaced_[key(sd.part)] = encodePart(text, scan.utf16);
    }
    return Status();
}

// The parts added so far are checked as well, since they are not in the package yet. With sheet1
// and sheet2 in the file, two new sheets get sheet3 and sheet4; this works because newSheets adds
// each part before it asks for the next name.
QString Splice::freeSheetPart() const
{
    for (int n = 1;; ++n) {
        const QString part = baseDir_ + QStringLiteral("/worksheets/sheet%1.xml").arg(n);
        bool used = zr_.find(part) >= 0;
        for (const auto& a : added_)
            used = used || key(a.first) == key(part);
        if (!used)
            return part;
    }
}

// Sheets made since the read: a part, a relationship and a content type each.
void Splice::newSheets()
{
    for (const WorksheetPtr& ws : sheets_) {
        if (!BookIo::data(*ws).part.isEmpty())
            continue;
        const QString part = freeSheetPart();
        added_.emplace_back(part, newSheetPart(*ws, dropped_));
        // The target is relative to the folder of the workbook part, whereas the content type
        // names the part from the root with a leading slash. The id goes into newSheets_ too, so
        // that the sheet element written by workbookPart leads to this relationship.
        Relationship rel{freeRelId(rels_), kRelWorksheet, relativeTarget(baseDir_, part), {}};
        rels_.push_back(rel);
        newSheets_.emplace_back(ws->name(), rel.id);
        ct_.overrides.emplace_back(QLatin1Char('/') + part, kCtWorksheet);
        relsChanged_ = ctChanged_ = true;
    }
}

// Cell formats made since the read: appended to the styles part, or a styles part of its own.
Status Splice::newFormats()
{
    // The formats read from the file come first in xfFormat, so a list no longer than storedXfs
    // holds nothing new and the styles part can be copied as it is.
    if (bd_.formats.xfFormat.size() <= bd_.formats.storedXfs)
        return Status();
    QString stylesName;
    for (const Relationship& r : bd_.rels)
        if (r.type.endsWith(QLatin1String("/styles")) && r.mode.isEmpty())
            stylesName = resolvePartName(baseDir_, r.target);
    QByteArray bytes;
    // Formats from the file are extended in place, which keeps its fonts, fills and other styles.
    // A workbook without a styles relationship gets a new part with its relationship and content
    // type, and one whose styles gave no cell formats has the part replaced whole.
    if (!stylesName.isEmpty() && readPart(stylesName, bytes) && bd_.formats.storedXfs > 0) {
        QByteArray edited;
        if (!editStylesPart(bytes, bd_.formats, edited, err_))
            return fail(stylesName + QStringLiteral("：") + err_);
        replaced_[key(stylesName)] = edited;
    } else if (stylesName.isEmpty()) {
        stylesName = baseDir_ + QStringLiteral("/styles.xml");
        rels_.push_back({freeRelId(rels_), kRelStyles, relativeTarget(baseDir_, stylesName), {}});
        ct_.overrides.emplace_back(QLatin1Char('/') + stylesName, kCtStyles);
        relsChanged_ = ctChanged_ = true;
        added_.emplace_back(stylesName, stylesPart(bd_.formats));
    } else {
        replaced_[key(stylesName)] = stylesPart(bd_.formats);
    }
    return Status();
}

// The calculation chain lists formula cells; one naming a cell without formula makes the
// application repair the file, so it goes once a formula has been overwritten.
void Splice::dropCalcChain()
{
    if (!dropped_)
        return;
    for (auto it = rels_.begin(); it != rels_.end();) {
        if (!it->type.endsWith(QLatin1String("/calcChain"))) {
            ++it;
            continue;
        }
        const QString part = resolvePartName(baseDir_, it->target);
        // The chain has to go from three places together: the entry, its relationship and its
        // content type. One left behind would name a part that no longer exists. The part is
        // optional, and Excel builds it again from the formulas.
        removed_.insert(key(part));
        // Overrides name parts with a leading slash, the resolved name has none, so the slash is
        // added before comparing.
        std::erase_if(ct_.overrides, [&](const auto& o) { return key(o.first) == key(QLatin1Char('/') + part); });
        it = rels_.erase(it);
        relsChanged_ = ctChanged_ = true;
    }
}

// The workbook part, when sheets were added or names changed.
Status Splice::workbookPart()
{
    // newSheets_ is filled by newSheets, so that step has to come before this one. With no new
    // sheets and the names untouched, the part is copied as it stood.
    if (newSheets_.empty() && !bd_.namesDirty)
        return Status();
    QByteArray bytes, edited;
    if (!readPart(bd_.workbookPart, bytes) || !editWorkbookPart(bytes, bd_, newSheets_, edited, err_))
        return fail(bd_.workbookPart + QStringLiteral("：") + err_);
    replaced_[key(bd_.workbookPart)] = edited;
    return Status();
}

// Runs after every step that may touch rels_ or ct_, because it turns their final state into
// bytes. The relationships part may be absent from the package and is then added, while the
// content types were read by open and so can be replaced.
void Splice::relationshipsAndTypes()
{
    if (relsChanged_) {
        if (zr_.find(bd_.workbookRelsPart) >= 0)
            replaced_[key(bd_.workbookRelsPart)] = writeRelationships(rels_);
        else
            added_.emplace_back(bd_.workbookRelsPart, writeRelationships(rels_));
    }
    if (ctChanged_)
        replaced_[key(QStringLiteral("[Content_Types].xml"))] = writeContentTypes(ct_);
}

// Every part of the package in its order, replaced, copied or left out; then the added ones.
Status Splice::write(QByteArray& out)
{
    ZipWriter zw;
    if (!zw.begin(err_))
        return fail(err_);
    for (int64_t i = 0; i < zr_.count(); ++i) {
        // The entry keeps its name as spelled in the package; the lower-cased form serves just for
        // the lookups. Removal is checked first, so it wins over a replacement.
        const QString name = zr_.name(i);
        const QString k = key(name);
        if (removed_.count(k))
            continue;
        const auto rep = replaced_.find(k);
        // addCopy takes the entry over without unpacking it, so untouched parts cost little and
        // keep their exact bytes.
        const bool ok = rep != replaced_.end() ? zw.addData(name, rep->second, err_) : zw.addCopy(zr_, i, err_);
        if (!ok)
            return fail(name + QStringLiteral("：") + err_);
    }
    for (const auto& [name, bytes] : added_)
        if (!zw.addData(name, bytes, err_))
            return fail(name + QStringLiteral("：") + err_);
    if (!zw.finish(out, err_))
        return fail(err_);
    return Status();
}

Status writeSpliced(Workbook& book, QByteArray& out)
{
    // The order matters. The sheets are written first since they show whether a formula was
    // dropped, and new sheets and formats add relationships and content types. Then the
    // calculation chain can be taken out, the workbook part can name the new sheets, and the
    // relationships and types are written once nothing changes them any more. The status is
    // checked after each step that can fail, so out is not written after an error.
    Splice splice(book);
    if (Status s = splice.open(); !s)
        return s;
    if (Status s = splice.changedSheets(); !s)
        return s;
    splice.newSheets();
    if (Status s = splice.newFormats(); !s)
        return s;
    splice.dropCalcChain();
    if (Status s = splice.workbookPart(); !s)
        return s;
    splice.relationshipsAndTypes();
    return splice.write(out);
}

}  // namespace

Status BookIo::writeXlsx(Workbook& book, QByteArray& out)
{
    BookData& bd = data(book);
    // The original package has to be at hand to be spliced. A workbook of another format, or one
    // without package bytes, has no parts to carry over and is written from its values as a new
    // package.
    if (bd.format == Workbook::Format::Xlsx && !bd.package.isEmpty())
        return writeSpliced(book, out);
    return writeFresh(book, out);
}

}  // namespace kova::xl
