// Reading of .xlsx packages: relationships, workbook, styles, shared strings and sheets.
#include "platform/spreadsheet/BookData.h"
#include "platform/spreadsheet/NumberFormat.h"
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

}  // namespace

Status BookIo::readXlsx(const QByteArray& bytes, const QString& path, Workbook& book)
{
    BookData& bd = data(book);
    bd.package = bytes;
    bd.format = Workbook::Format::Xlsx;
    ZipReader zr;
    QString err;
    if (!zr.open(bd.package, err))
        return Status::failure(msg::corrupt(path, err));

    auto readPart = [&](const QString& part, QByteArray& out, bool required) -> Status {
        const int64_t idx = zr.find(part);
        if (idx < 0) {
            out.clear();
            return required ? Status::failure(msg::corrupt(path, QStringLiteral("缺少部件 ") + part)) : Status();
        }
        QString e;
        if (!zr.read(idx, out, e))
            return Status::failure(e == QStringLiteral("部件过大") ? msg::tooLarge(path) : msg::corrupt(path, part + QStringLiteral("：") + e));
        return Status();
    };

    // The workbook part, found through the package relationships.
    QByteArray xml;
    if (Status s = readPart(QStringLiteral("_rels/.rels"), xml, false); !s)
        return s;
    bd.workbookPart = QStringLiteral("xl/workbook.xml");
    if (!xml.isEmpty()) {
        std::vector<Relationship> top;
        QString e;
        if (!parseRelationships(xml, top, e))
            return Status::failure(msg::malformed(path, QStringLiteral("_rels/.rels"), e));
        for (const Relationship& r : top)
            if (r.type.endsWith(QLatin1String("/officeDocument")) && r.mode.isEmpty())
                bd.workbookPart = resolvePartName(QString(), r.target);
    }
    bd.workbookRelsPart = relsPartOf(bd.workbookPart);
    if (Status s = readPart(bd.workbookRelsPart, xml, false); !s)
        return s;
    if (!xml.isEmpty()) {
        QString e;
        if (!parseRelationships(xml, bd.rels, e))
            return Status::failure(msg::malformed(path, bd.workbookRelsPart, e));
    }
    const QString baseDir = partFolder(bd.workbookPart);
    // The first internal relationship of each id, and the ids of worksheet ones: looked up once
    // per sheet, so by hash (a walk over all of them made a book quadratic in its sheets).
    QHash<QString, const Relationship*> internalById;
    QSet<QString> worksheetIds;
    for (const Relationship& r : bd.rels) {
        if (r.mode.isEmpty() && !internalById.contains(r.id))
            internalById.insert(r.id, &r);
        if (r.type.endsWith(QLatin1String("/worksheet")))
            worksheetIds.insert(r.id);
    }
    auto relTarget = [&](const QString& id) -> QString {
        const Relationship* r = internalById.value(id, nullptr);
        return r ? resolvePartName(baseDir, r->target) : QString();
    };
    auto relOfType = [&](const char* suffix) -> QString {
        for (const Relationship& r : bd.rels)
            if (r.type.endsWith(QLatin1String(suffix)) && r.mode.isEmpty())
                return resolvePartName(baseDir, r.target);
        return {};
    };

    // Workbook: sheets, names, date system.
    if (Status s = readPart(bd.workbookPart, xml, true); !s)
        return s;
    {
        QXmlStreamReader r(xml);
        std::vector<QString> localIds;  // raw localSheetId of each name
        while (!r.atEnd()) {
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::DTD) {
                r.raiseError(QStringLiteral("DTD not allowed"));
                break;
            }
            if (!r.isStartElement())
                continue;
            const QStringView n = r.name();
            if (n == QLatin1String("workbookPr")) {
                const QStringView v = r.attributes().value(QLatin1String("date1904"));
                bd.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (n == QLatin1String("sheet")) {
                SheetEntry e;
                const QXmlStreamAttributes at = r.attributes();
                e.name = at.value(QLatin1String("name")).toString();
                for (const QXmlStreamAttribute& a : at)
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        e.relId = a.value().toString();
                bd.entries.push_back(e);
            } else if (n == QLatin1String("definedName")) {
                DefinedName dn;
                const QXmlStreamAttributes at = r.attributes();
                dn.name = at.value(QLatin1String("name")).toString();
                const QStringView h = at.value(QLatin1String("hidden"));
                dn.hidden = h == QLatin1String("1") || h == QLatin1String("true");
                localIds.push_back(at.value(QLatin1String("localSheetId")).toString());
                dn.refersTo = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                bd.names.push_back(dn);
            }
        }
        if (r.hasError())
            return Status::failure(msg::malformed(path, bd.workbookPart, r.errorString()));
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

    // Number formats.
    const QString stylesPart = relOfType("/styles");
    if (!stylesPart.isEmpty()) {
        if (Status s = readPart(stylesPart, xml, false); !s)
            return s;
        QXmlStreamReader r(xml);
        bool inCellXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::DTD) {
                r.raiseError(QStringLiteral("DTD not allowed"));
                break;
            }
            if (r.isStartElement()) {
                const QStringView n = r.name();
                const QXmlStreamAttributes at = r.attributes();
                if (n == QLatin1String("numFmt")) {
                    bd.formats.custom[at.value(QLatin1String("numFmtId")).toInt()] =
                        at.value(QLatin1String("formatCode")).toString();
                } else if (n == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (n == QLatin1String("xf") && inCellXfs) {
                    const int id = at.value(QLatin1String("numFmtId")).toInt();
                    const int xf = int(bd.formats.xfFormat.size());
                    bd.formats.xfFormat.push_back(id);
                    const bool plain = at.value(QLatin1String("fontId")).toInt() == 0
                        && at.value(QLatin1String("fillId")).toInt() == 0
                        && at.value(QLatin1String("borderId")).toInt() == 0;
                    if (plain && id == 14 && bd.formats.dateXf < 0)
                        bd.formats.dateXf = xf;
                    if (plain && id == 22 && bd.formats.dateTimeXf < 0)
                        bd.formats.dateTimeXf = xf;
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (r.hasError())
            return Status::failure(msg::malformed(path, stylesPart, r.errorString()));
        bd.formats.storedXfs = bd.formats.xfFormat.size();
    }

    // Shared strings.
    const QString sstPart = relOfType("/sharedStrings");
    if (!sstPart.isEmpty()) {
        if (Status s = readPart(sstPart, xml, false); !s)
            return s;
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::DTD) {
                r.raiseError(QStringLiteral("DTD not allowed"));
                break;
            }
            if (r.isStartElement() && r.name() == QLatin1String("si"))
                bd.sharedStrings.push_back(decodeXString(readRichText(r)));
        }
        if (r.hasError())
            return Status::failure(msg::malformed(path, sstPart, r.errorString()));
    }

    // Worksheets.
    int64_t cellBudget = kMaxWorkbookCells;
    for (size_t i = 0; i < bd.entries.size(); ++i) {
        SheetEntry& e = bd.entries[i];
        e.part = relTarget(e.relId);
        if (!worksheetIds.contains(e.relId) || e.part.isEmpty())
            continue;
        if (Status s = readPart(e.part, xml, true); !s)
            return s;
        Worksheet* ws = makeSheet(book, e.name);
        SheetData& sd = data(*ws);
        sd.part = e.part;
        sd.sheetEntry = int(i);
        e.worksheet = sd.index;
        if (Status s = parseSheetXml(xml, sd, bd, cellBudget, path); !s)
            return s;
    }
    return Status();
}

Status parseSheetXml(const QByteArray& xml, SheetData& sd, const BookData& bd, int64_t& cellBudget,
                     const QString& path)
{
    QXmlStreamReader r(xml);
    int32_t rowNo = 0;
    int32_t colNo = 0;
    CellRow* row = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("DTD not allowed"));
            break;
        }
        if (!r.isStartElement())
            continue;
        const QStringView n = r.name();
        if (n == QLatin1String("row")) {
            const QStringView rv = r.attributes().value(QLatin1String("r"));
            int32_t next = rowNo + 1;
            if (!rv.isEmpty()) {
                bool ok = false;
                next = rv.toInt(&ok);
                if (!ok)
                    next = 0;
            }
            if (next < 1 || next > kMaxRows) {
                r.raiseError(QStringLiteral("行号无效"));
                break;
            }
            rowNo = next;
            colNo = 0;
            row = &sd.rows[rowNo];
        } else if (n == QLatin1String("c")) {
            if (!row) {
                r.raiseError(QStringLiteral("单元格不在行内"));
                break;
            }
            const QXmlStreamAttributes at = r.attributes();
            const QStringView ref = at.value(QLatin1String("r"));
            int32_t cr = rowNo, cc = colNo + 1;
            if (!ref.isEmpty() && !parseCellName(ref, cr, cc)) {
                r.raiseError(QStringLiteral("单元格引用无效"));
                break;
            }
            if (cr != rowNo) {
                // A cell naming another row than its row element: keep it where it says.
                rowNo = cr;
                row = &sd.rows[rowNo];
            }
            colNo = cc;
            if (--cellBudget < 0)
                return Status::failure(msg::tooLarge(path));
            Cell& cell = (*row)[cc];
            cell = Cell();
            cell.original = true;
            cell.style = at.value(QLatin1String("s")).toInt();
            const QStringView t = at.value(QLatin1String("t"));
            const QString type = t.toString();
            QString vtext;
            bool hasV = false;
            QString inlineText;
            bool hasInline = false;
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("c"))
                    break;
                if (!r.isStartElement())
                    continue;
                if (r.name() == QLatin1String("v")) {
                    vtext = r.readElementText();
                    hasV = true;
                } else if (r.name() == QLatin1String("is")) {
                    inlineText = decodeXString(readRichText(r));
                    hasInline = true;
                } else {
                    r.skipCurrentElement();
                }
            }
            if (r.hasError())
                break;
            if (type == QLatin1String("inlineStr")) {
                if (hasInline)
                    cell.value = Variant(inlineText);
            } else if (!hasV || (vtext.trimmed().isEmpty() && type != QLatin1String("str"))) {
                // Formatting only, or a formula never calculated (an empty value): an empty cell.
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int idx = vtext.trimmed().toInt(&ok);
                if (!ok || idx < 0 || size_t(idx) >= bd.sharedStrings.size()) {
                    r.raiseError(QStringLiteral("共享字符串索引无效"));
                    break;
                }
                cell.value = Variant(bd.sharedStrings[size_t(idx)]);
            } else if (type == QLatin1String("str")) {
                cell.value = Variant(decodeXString(vtext));
            } else if (type == QLatin1String("b")) {
                const QString b = vtext.trimmed();
                cell.value = Variant(b == QLatin1String("1") || b.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            } else if (type == QLatin1String("e")) {
                cell.value = errorValue(QStringView(vtext).trimmed());
            } else if (type == QLatin1String("d")) {
                double serial = 0;
                if (!isoDate(vtext, serial)) {
                    r.raiseError(QStringLiteral("日期值无效"));
                    break;
                }
                cell.value = Variant::date(serial);
            } else {
                bool ok = false;
                const double x = vtext.trimmed().toDouble(&ok);
                if (!ok) {
                    r.raiseError(QStringLiteral("数值无效"));
                    break;
                }
                if (bd.formats.isDate(cell.style) && x >= 0 && x < 2958466.0)
                    cell.value = Variant::date(bd.date1904 ? x + kDate1904Offset : x);
                else
                    cell.value = Variant(x);
            }
        }
    }
    if (r.hasError())
        return Status::failure(msg::malformed(path, sd.part, r.errorString()));
    return Status();
}

}  // namespace kova::xl
