// Reading of .xlsx packages: relationships, workbook, styles, shared strings and sheets.
#include "platform/spreadsheet/BookData.h"
#include "platform/spreadsheet/NumberFormat.h"
#include "platform/spreadsheet/XmlScan.h"
#include "platform/spreadsheet/XmlUtil.h"
#include "platform/spreadsheet/Zip.h"

#include "platform/automation/Convert.h"

#include <QRegularExpression>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace kova::xl {

namespace {

Variant errorValue(QStringView text)
{
    static const struct { const char* t; int32_t code; } table[] = {
        {"#NULL!", 2000}, {"#DIV/0!", 2007}, {"#VALUE!", 2015}, {"#REF!", 2023},
        {"#NAME?", 2029}, {"#NUM!", 2036}, {"#N/A", 2042},
    };
    for (const auto& e : table)
        if (text == QLatin1String(e.t))
            return Variant::error(e.code);
    return Variant::error(2042);
}

// "2024-03-01T08:30:00" (cells of type d) to a serial; false when unreadable.
bool isoDate(const QString& s, double& serial)
{
    const QString t = s.trimmed();
    const QString datePart = t.section(u'T', 0, 0);
    const QString timePart = t.contains(u'T') ? t.section(u'T', 1) : QString();
    double d = 0;
    if (!datePart.isEmpty() && datePart.contains(u'-')) {
        const QStringList p = datePart.split(u'-');
        if (p.size() != 3)
            return false;
        bool a, b, c;
        const int y = p[0].toInt(&a), m = p[1].toInt(&b), dd = p[2].toInt(&c);
        if (!a || !b || !c)
            return false;
        d = vb::dateSerial(y, m, dd);
    }
    if (!timePart.isEmpty()) {
        QString tp = timePart;
        const qsizetype z = tp.indexOf(QRegularExpression(QStringLiteral("[Z+-]")));
        if (z > 0)
            tp.truncate(z);
        const QStringList p = tp.split(u':');
        if (p.size() < 2)
            return false;
        const double h = p[0].toDouble(), mi = p[1].toDouble(), se = p.size() > 2 ? p[2].toDouble() : 0;
        d += (h * 3600 + mi * 60 + se) / 86400.0;
    }
    serial = d;
    return true;
}

// A part inflated piece by piece for the scanner.
class PartSource : public XmlSource {
public:
    qint64 read(char* to, qint64 room) override { return stream.read(to, room); }
    ZipStream stream;
};

// The package's parts, read with the layer's limits and messages.
class PackageParts {
public:
    explicit PackageParts(const QString& path) : path_(path) {}
    Status open(const QByteArray& package)
    {
        QString err;
        return zip_.open(package, err) ? Status() : Status::failure(msg::corrupt(path_, err));
    }
    // out empty and no failure when an optional part is missing.
    Status read(const QString& part, QByteArray& out, bool required)
    {
        const int64_t idx = zip_.find(part);
        if (idx < 0) {
            out.clear();
            return required ? missing(part) : Status();
        }
        QString e;
        return zip_.read(idx, out, e) ? Status() : unreadable(part, e);
    }
    // The part streamed through the scan that read(XmlScan&) makes of it (a missing optional part
    // is an empty document). The part is inflated to its end wherever read stops, and a fault of
    // the package or of the encoding wins over what read found, as when the part is read whole
    // before it is scanned.
    template <typename Read>
    Status scan(const QString& part, bool required, Read read)
    {
        const int64_t idx = zip_.find(part);
        if (idx < 0) {
            if (required)
                return missing(part);
            XmlScan empty{QByteArray()};
            return read(empty);
        }
        PartSource source;
        QString e;
        if (!source.stream.open(zip_, idx, e))
            return unreadable(part, e);
        XmlScan r(source);
        const Status s = read(r);
        r.finish();
        if (source.stream.failed())
            return unreadable(part, source.stream.error());
        if (r.encodingFailed())
            return malformed(part, r.errorString());
        return s;
    }
    Status malformed(const QString& part, const QString& detail) const
    {
        return Status::failure(msg::malformed(path_, part, detail));
    }
    const QString& path() const { return path_; }

private:
    Status missing(const QString& part) const
    {
        return Status::failure(msg::corrupt(path_, QStringLiteral("缺少部件 ") + part));
    }
    Status unreadable(const QString& part, const QString& e) const
    {
        return Status::failure(e == QStringLiteral("部件过大") ? msg::tooLarge(path_)
                                                               : msg::corrupt(path_, part + QStringLiteral("：") + e));
    }

    ZipReader zip_;
    const QString& path_;
};

// The workbook's relationships looked up by id and by type: once per sheet, so by hash (a walk
// over all of them made a book quadratic in its sheets).
class WorkbookRels {
public:
    explicit WorkbookRels(const BookData& bd) : bd_(bd), baseDir_(partFolder(bd.workbookPart))
    {
        // The first internal relationship of each id, and the ids of worksheet ones.
        for (const Relationship& r : bd.rels) {
            if (r.mode.isEmpty() && !internalById_.contains(r.id))
                internalById_.insert(r.id, &r);
            if (r.type.endsWith(QLatin1String("/worksheet")))
                worksheetIds_.insert(r.id);
        }
    }
    QString target(const QString& id) const
    {
        const Relationship* r = internalById_.value(id, nullptr);
        return r ? resolvePartName(baseDir_, r->target) : QString();
    }
    bool isWorksheet(const QString& id) const { return worksheetIds_.contains(id); }
    // The part of the first internal relationship whose type ends with suffix.
    QString ofType(const char* suffix) const
    {
        for (const Relationship& r : bd_.rels)
            if (r.type.endsWith(QLatin1String(suffix)) && r.mode.isEmpty())
                return resolvePartName(baseDir_, r.target);
        return {};
    }

private:
    const BookData& bd_;
    const QString baseDir_;
    QHash<QString, const Relationship*> internalById_;
    QSet<QString> worksheetIds_;
};

// The next token of a small part; a document type declaration (entity expansion) ends the read.
bool readToken(QXmlStreamReader& r)
{
    r.readNext();
    if (r.tokenType() != QXmlStreamReader::DTD)
        return true;
    r.raiseError(QStringLiteral("DTD not allowed"));
    return false;
}

// The package relationships name the workbook part; the workbook's own list names the rest.
Status readRelationships(PackageParts& parts, BookData& bd)
{
    QByteArray xml;
    if (Status s = parts.read(QStringLiteral("_rels/.rels"), xml, false); !s)
        return s;
    bd.workbookPart = QStringLiteral("xl/workbook.xml");
    if (!xml.isEmpty()) {
        std::vector<Relationship> top;
        QString e;
        if (!parseRelationships(xml, top, e))
            return parts.malformed(QStringLiteral("_rels/.rels"), e);
        for (const Relationship& r : top)
            if (r.type.endsWith(QLatin1String("/officeDocument")) && r.mode.isEmpty())
                bd.workbookPart = resolvePartName(QString(), r.target);
    }
    bd.workbookRelsPart = relsPartOf(bd.workbookPart);
    if (Status s = parts.read(bd.workbookRelsPart, xml, false); !s)
        return s;
    if (!xml.isEmpty()) {
        QString e;
        if (!parseRelationships(xml, bd.rels, e))
            return parts.malformed(bd.workbookRelsPart, e);
    }
    return Status();
}

SheetEntry sheetEntry(const QXmlStreamReader& r)
{
    SheetEntry e;
    const QXmlStreamAttributes at = r.attributes();
    e.name = at.value(QLatin1String("name")).toString();
    for (const QXmlStreamAttribute& a : at)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            e.relId = a.value().toString();
    return e;
}

// A defined name; its raw localSheetId goes to localId.
DefinedName definedName(QXmlStreamReader& r, QString& localId)
{
    DefinedName dn;
    const QXmlStreamAttributes at = r.attributes();
    dn.name = at.value(QLatin1String("name")).toString();
    const QStringView h = at.value(QLatin1String("hidden"));
    dn.hidden = h == QLatin1String("1") || h == QLatin1String("true");
    localId = at.value(QLatin1String("localSheetId")).toString();
    dn.refersTo = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    return dn;
}

// A name scoped by sheet position belongs to that sheet; a position no sheet has loses the scope.
void scopeNames(BookData& bd, const std::vector<QString>& localIds)
{
    for (size_t i = 0; i < bd.names.size(); ++i) {
        if (localIds[i].isEmpty())
            continue;
        bool ok = false;
        const int li = localIds[i].toInt(&ok);
        if (ok && li >= 0 && size_t(li) < bd.entries.size())
            bd.names[i].sheet = bd.entries[size_t(li)].name;
        else
            bd.names[i].sheet = QStringLiteral("\x01");  // scope lost: the name is never found
    }
}

// Grammar (what is read): workbook > (workbookPr | sheets > sheet* | definedNames > definedName*)
Status readWorkbookPart(PackageParts& parts, BookData& bd)
{
    QByteArray xml;
    if (Status s = parts.read(bd.workbookPart, xml, true); !s)
        return s;
    QXmlStreamReader r(xml);
    std::vector<QString> localIds;  // raw localSheetId of each name
    while (!r.atEnd() && readToken(r)) {
        if (!r.isStartElement())
            continue;
        const QStringView n = r.name();
        if (n == QLatin1String("workbookPr")) {
            const QStringView v = r.attributes().value(QLatin1String("date1904"));
            bd.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (n == QLatin1String("sheet")) {
            bd.entries.push_back(sheetEntry(r));
        } else if (n == QLatin1String("definedName")) {
            localIds.emplace_back();
            bd.names.push_back(definedName(r, localIds.back()));
        }
    }
    if (r.hasError())
        return parts.malformed(bd.workbookPart, r.errorString());
    scopeNames(bd, localIds);
    return Status();
}

// A cell format of cellXfs: its number format, and the first plain date and date-time formats.
void readCellFormat(const QXmlStreamAttributes& at, NumberFormats& f)
{
    const int id = at.value(QLatin1String("numFmtId")).toInt();
    const int xf = int(f.xfFormat.size());
    f.xfFormat.push_back(id);
    const bool plain = at.value(QLatin1String("fontId")).toInt() == 0 && at.value(QLatin1String("fillId")).toInt() == 0
        && at.value(QLatin1String("borderId")).toInt() == 0;
    if (plain && id == 14 && f.dateXf < 0)
        f.dateXf = xf;
    if (plain && id == 22 && f.dateTimeXf < 0)
        f.dateTimeXf = xf;
}

// Grammar (what is read): styleSheet > (numFmts > numFmt* | cellXfs > xf*)
Status readStyles(PackageParts& parts, const QString& part, NumberFormats& f)
{
    if (part.isEmpty())
        return Status();
    QByteArray xml;
    if (Status s = parts.read(part, xml, false); !s)
        return s;
    QXmlStreamReader r(xml);
    bool inCellXfs = false;
    while (!r.atEnd() && readToken(r)) {
        if (r.isStartElement()) {
            const QStringView n = r.name();
            const QXmlStreamAttributes at = r.attributes();
            if (n == QLatin1String("numFmt"))
                f.custom[at.value(QLatin1String("numFmtId")).toInt()] = at.value(QLatin1String("formatCode")).toString();
            else if (n == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (n == QLatin1String("xf") && inCellXfs)
                readCellFormat(at, f);
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (r.hasError())
        return parts.malformed(part, r.errorString());
    f.storedXfs = f.xfFormat.size();
    return Status();
}

// Grammar (what is read): sst > si* (si: rich text)
Status readSharedStrings(PackageParts& parts, const QString& part, std::vector<QString>& out)
{
    if (part.isEmpty())
        return Status();
    return parts.scan(part, false, [&](XmlScan& r) {
        while (!r.atEnd()) {
            if (r.next() == XmlScan::Token::StartElement && r.isName("si"))
                out.push_back(decodeXString(readRichText(r)));
        }
        return r.hasError() ? parts.malformed(part, r.errorString()) : Status();
    });
}

Status readWorksheets(PackageParts& parts, const WorkbookRels& rels, Workbook& book)
{
    BookData& bd = BookIo::data(book);
    int64_t cellBudget = kMaxWorkbookCells;
    for (size_t i = 0; i < bd.entries.size(); ++i) {
        SheetEntry& e = bd.entries[i];
        e.part = rels.target(e.relId);
        if (!rels.isWorksheet(e.relId) || e.part.isEmpty())
            continue;
        const Status s = parts.scan(e.part, true, [&](XmlScan& r) {
            Worksheet* ws = BookIo::makeSheet(book, e.name);
            SheetData& sd = BookIo::data(*ws);
            sd.part = e.part;
            sd.sheetEntry = int(i);
            e.worksheet = sd.index;
            return parseSheetXml(r, sd, bd, cellBudget, parts.path());
        });
        if (!s)
            return s;
    }
    return Status();
}

}  // namespace

Status BookIo::readXlsx(const QByteArray& bytes, const QString& path, Workbook& book)
{
    BookData& bd = data(book);
    bd.package = bytes;
    bd.format = Workbook::Format::Xlsx;
    PackageParts parts(path);
    if (Status s = parts.open(bd.package); !s)
        return s;
    if (Status s = readRelationships(parts, bd); !s)
        return s;
    const WorkbookRels rels(bd);
    if (Status s = readWorkbookPart(parts, bd); !s)
        return s;
    if (Status s = readStyles(parts, rels.ofType("/styles"), bd.formats); !s)
        return s;
    if (Status s = readSharedStrings(parts, rels.ofType("/sharedStrings"), bd.sharedStrings); !s)
        return s;
    return readWorksheets(parts, rels, book);
}

namespace {

// Where the sheet reader stands: the row element last met and the column of the cell last read
// (cells without a reference follow it).
struct SheetCursor {
    bool inRow = false;
    int32_t row = 0;
    int32_t col = 0;
    CellRow* stored = nullptr;  // the stored cells of row, nullptr while it has none
    // The cell last read was blank, closed in its own tag and without a reference: a tag of the
    // same bytes right after it is the next blank cell with its format.
    bool blankRun = false;
    int32_t blankStyle = 0;
};

void moveToRow(SheetCursor& at, SheetData& sd, int32_t row)
{
    at.row = row;
    const auto it = sd.rows.find(row);
    at.stored = it == sd.rows.end() ? nullptr : &it->second;
}

// Grammar: row ("r" attribute: 1-based number, else the row after the last)
bool startRow(XmlScan& r, SheetCursor& at, SheetData& sd)
{
    int32_t next = at.row + 1;
    if (r.hasAttribute("r")) {
        bool ok = false;
        next = r.attributeInt("r", &ok);
        if (!ok)
            next = 0;
    }
    if (next < 1 || next > kMaxRows) {
        r.raiseError(QStringLiteral("行号无效"));
        return false;
    }
    at.inRow = true;
    at.col = 0;
    moveToRow(at, sd, next);
    return true;
}

// What a cell element holds: its type, and its value and inline text when present.
struct RawCell {
    QByteArray type;
    int32_t style = 0;
    bool hasV = false;
    QString v;
    bool hasInline = false;
    QString inlineText;
    bool formula = false;
};

// Grammar: c > (v | is | other)*; the reader ends on the cell's end element.
void readCellContent(XmlScan& r, RawCell& c)
{
    while (!r.atEnd()) {
        const XmlScan::Token t = r.next();
        if (t == XmlScan::Token::EndElement && r.isName("c"))
            return;
        if (t != XmlScan::Token::StartElement)
            continue;
        if (r.isName("v")) {
            c.v = r.readElementText();
            c.hasV = true;
        } else if (r.isName("is")) {
            c.inlineText = decodeXString(readRichText(r));
            c.hasInline = true;
        } else if (r.isName("f")) {
            c.formula = true;
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
}

// The value of a cell by its type; Empty for a blank cell (a format only, or a formula never
// calculated); false with a message for a value its type cannot hold.
bool cellValue(const RawCell& c, const BookData& bd, Variant& out, QString& error)
{
    out = Variant();
    const QByteArray& type = c.type;
    if (type == "inlineStr") {
        if (c.hasInline)
            out = Variant(c.inlineText);
        return true;
    }
    if (!c.hasV || (c.v.trimmed().isEmpty() && type != "str"))
        return true;
    if (type == "s") {
        bool ok = false;
        const int idx = c.v.trimmed().toInt(&ok);
        if (!ok || idx < 0 || size_t(idx) >= bd.sharedStrings.size()) {
            error = QStringLiteral("共享字符串索引无效");
            return false;
        }
        out = Variant(bd.sharedStrings[size_t(idx)]);
    } else if (type == "str") {
        out = Variant(decodeXString(c.v));
    } else if (type == "b") {
        const QString b = c.v.trimmed();
        out = Variant(b == QLatin1String("1") || b.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    } else if (type == "e") {
        out = errorValue(QStringView(c.v).trimmed());
    } else if (type == "d") {
        double serial = 0;
        if (!isoDate(c.v, serial)) {
            error = QStringLiteral("日期值无效");
            return false;
        }
        out = Variant::date(serial);
    } else {
        bool ok = false;
        const double x = c.v.trimmed().toDouble(&ok);
        if (!ok) {
            error = QStringLiteral("数值无效");
            return false;
        }
        if (bd.formats.isDate(c.style) && x >= 0 && x < 2958466.0)
            out = Variant::date(bd.date1904 ? x + kDate1904Offset : x);
        else
            out = Variant(x);
    }
    return true;
}

// A blank cell keeps only its format, in the sheet's blank formats; of two cells at one place the
// later holds. False when the formats kept pass the budget.
inline bool keepBlank(SheetCursor& at, SheetData& sd, int32_t row, int32_t col, int32_t style, int64_t cellBudget,
                      bool& tooLarge)
{
    if (at.stored)
        at.stored->erase(col);
    sd.blanks.add(row, col, style);
    tooLarge = sd.blanks.entries() > cellBudget;
    return !tooLarge;
}

// Grammar: c ("r": its reference, else the column after the last; "s": format; "t": type).
// A cell with a value or a formula is stored and counted against the budget; a blank one keeps
// only its format, in the sheet's blank formats. False when the read stops (message in r or tooLarge).
bool readNewCell(XmlScan& r, SheetCursor& at, SheetData& sd, const BookData& bd, int64_t& cellBudget, bool& tooLarge)
{
    at.blankRun = false;
    if (!at.inRow) {
        r.raiseError(QStringLiteral("单元格不在行内"));
        return false;
    }
    int32_t cr = at.row, cc = at.col + 1;
    QByteArrayView ref;
    const bool plain = r.plainAttribute("r", ref);
    const bool hasRef = plain || r.hasAttribute("r");
    const bool named = plain ? parseCellName(ref, cr, cc) : !hasRef || parseCellName(r.attribute("r"), cr, cc);
    if (!named) {
        r.raiseError(QStringLiteral("单元格引用无效"));
        return false;
    }
    // A cell naming another row than its row element: kept where it says.
    if (cr != at.row)
        moveToRow(at, sd, cr);
    at.col = cc;
    // A cell closed in its own tag has no value and no formula, whatever its type says: blank.
    if (r.isSelfClosing()) {
        at.blankRun = !hasRef;
        at.blankStyle = r.attributeInt("s");
        return keepBlank(at, sd, cr, cc, at.blankStyle, cellBudget, tooLarge);
    }
    RawCell raw;
    raw.style = r.attributeInt("s");
    if (r.hasAttribute("t"))
        raw.type = r.attribute("t").toUtf8();
    readCellContent(r, raw);
    if (r.hasError())
        return false;
    Variant value;
    QString error;
    if (!cellValue(raw, bd, value, error)) {
        r.raiseError(error);
        return false;
    }
    // A formula never calculated is stored all the same, so that writing into it replaces it.
    if (value.type() == Variant::Type::Empty && !raw.formula)
        return keepBlank(at, sd, cr, cc, raw.style, cellBudget, tooLarge);
    if (--cellBudget < sd.blanks.entries()) {
        tooLarge = true;
        return false;
    }
    if (!at.stored)
        at.stored = &sd.rows[cr];
    Cell& cell = (*at.stored)[cc];
    cell.value = std::move(value);
    cell.style = raw.style;
    cell.original = true;
    return true;
}

// A cell; the next of a run of blank cells is kept at a comparison's cost.
inline bool readCell(XmlScan& r, SheetCursor& at, SheetData& sd, const BookData& bd, int64_t& cellBudget,
                     bool& tooLarge)
{
    if (at.blankRun && r.repeatsLastTag())
        return keepBlank(at, sd, at.row, ++at.col, at.blankStyle, cellBudget, tooLarge);
    return readNewCell(r, at, sd, bd, cellBudget, tooLarge);
}

}  // namespace

// Grammar (what is read): worksheet > sheetData > row* > c*
Status parseSheetXml(XmlScan& r, SheetData& sd, const BookData& bd, int64_t& cellBudget, const QString& path)
{
    SheetCursor at;
    bool tooLarge = false;
    while (!r.atEnd()) {
        if (r.next() != XmlScan::Token::StartElement)
            continue;
        if (r.isName("c")) {
            if (!readCell(r, at, sd, bd, cellBudget, tooLarge))
                break;
        } else if (r.isName("row")) {
            if (!startRow(r, at, sd))
                break;
        }
    }
    sd.blanks.finish();
    if (tooLarge)
        return Status::failure(msg::tooLarge(path));
    if (r.hasError())
        return Status::failure(msg::malformed(path, sd.part, r.errorString()));
    cellBudget -= sd.blanks.entries();
    return Status();
}

// Grammar: (si | is) > (t | r > t | rPh > t | other)*; phonetic runs (rPh) are left out.
QString readRichText(XmlScan& r)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !r.atEnd()) {
        const XmlScan::Token t = r.next();
        if (t == XmlScan::Token::StartElement) {
            if (r.isName("rPh")) {
                ++phonetic;
                ++depth;
            } else if (r.isName("t")) {
                const QString piece = r.readElementText();
                if (phonetic == 0)
                    text += piece;
            } else {
                ++depth;
            }
        } else if (t == XmlScan::Token::EndElement) {
            if (r.isName("rPh"))
                --phonetic;
            --depth;
        }
    }
    return text;
}

}  // namespace kova::xl
