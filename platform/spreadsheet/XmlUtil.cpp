/*
 * Converts the small pieces around a workbook's cells between their stored form and program
 * values: escaped strings, number formats, relationship lists, part paths and cell references. The
 * functions share no state; the parsers answer true or false and hand their results back through
 * reference arguments. Relationship targets pass through two steps: parseRelationships and
 * writeRelationships carry them as plain text, while resolvePartName and relativeTarget translate
 * them to and from part names. Escaping has two layers as well: encodeXString spells out
 * characters that XML cannot carry, and xmlEscape handles markup characters.
 */
#include "platform/spreadsheet/XmlUtil.h"

#include "platform/spreadsheet/NumberFormat.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kova::xl {

namespace msg {
QString fileMissing(const QString& path) { return QStringLiteral("工作簿文件不存在：") + path; }
QString corrupt(const QString& path, const QString& detail)
{
    // The bracketed detail is left out when empty, so no empty pair of brackets shows.
    return QStringLiteral("工作簿文件已损坏或不是工作簿：") + path
        + (detail.isEmpty() ? QString() : QStringLiteral("（") + detail + QStringLiteral("）"));
}
QString malformed(const QString& path, const QString& part, const QString& detail)
{
    return QStringLiteral("工作簿内容格式错误：") + path + QStringLiteral("（") + part + QStringLiteral("：")
        + detail + QStringLiteral("）");
}
QString tooLarge(const QString& path) { return QStringLiteral("工作簿过大，不能读取：") + path; }
}  // namespace msg

// Qt folds case without regard to the user's locale, so two names compare the same on every
// machine.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
// Looks for exactly seven characters, "_xHHHH_" with a lower-case "x" and hex digits of either
// case. The length test comes first, so the indexing after it stays within s; code is set only on
// success.
bool isEscapeAt(const QString& s, qsizetype i, char16_t& code)
{
    if (i + 7 > s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_')
        return false;
    int v = 0;
    for (int k = 2; k < 6; ++k) {
        const int h = hexValue(s[i + k]);
        if (h < 0)
            return false;
        v = v * 16 + h;
    }
    code = char16_t(v);
    return true;
}
}  // namespace

// A single pass from left to right whose output is not scanned again. "_x005F_x0041_" therefore
// gives "_x0041_": the first seven characters become "_", and the remaining "x0041_" is no escape
// and is copied.
QString decodeXString(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        char16_t code;
        if (isEscapeAt(s, i, code)) {
            out += QChar(code);
            i += 7;
        } else {
            out += s[i++];
        }
    }
    return out;
}

QString encodeXString(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        char16_t dummy;
        // A carriage return is escaped too, as "_x000D_", because an XML parser would turn a bare
        // one into a line feed. Only the digits are put in upper case; the "x" must stay lower
        // case for isEscapeAt to know it.
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF || isEscapeAt(s, i, dummy))
            // A literal "_x0041_" keeps its underscore as "_x005F_".
            out += QStringLiteral("_x") + QStringLiteral("%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper()
                + QLatin1Char('_');
        else
            out += s[i];
    }
    return out;
}

// A format defined in the workbook wins over the built-in one with the same id. An id known to
// neither falls back to "General", so the result is not empty for an unknown id.
QString NumberFormats::code(int32_t xf) const
{
    const int id = formatId(xf);
    const auto it = custom.find(id);
    if (it != custom.end())
        return it->second;
    const QString b = builtinFormatCode(id);
    return b.isEmpty() ? QStringLiteral("General") : b;
}

// Follows the same precedence as code(): a custom format is judged by its text, and the id alone
// decides only when there is none.
bool NumberFormats::isDate(int32_t xf) const
{
    const int id = formatId(xf);
    const auto it = custom.find(id);
    if (it != custom.end())
        return isDateFormatCode(it->second);
    return isDateFormatId(id);
}

// Appends to out without clearing it, so on a fault the relationships read before it are still
// there and the caller must go by the return value. Elements are matched by local name at any
// depth, and an absent attribute becomes an empty string.
bool parseRelationships(const QByteArray& xml, std::vector<Relationship>& out, QString& error)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // The declaration comes before the root element, so stopping here means no entity it
        // defines can be expanded into a target.
        if (r.tokenType() == QXmlStreamReader::DTD) {
            error = QStringLiteral("DTD not allowed");
            return false;
        }
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = r.attributes();
            Relationship rel;
            rel.id = a.value(QLatin1String("Id")).toString();
            rel.type = a.value(QLatin1String("Type")).toString();
            rel.target = a.value(QLatin1String("Target")).toString();
            rel.mode = a.value(QLatin1String("TargetMode")).toString();
            out.push_back(rel);
        }
    }
    if (r.hasError()) {
        error = r.errorString();
        return false;
    }
    return true;
}

QByteArray writeRelationships(const std::vector<Relationship>& rels)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Relationships"));
    // The start tag is still open at this point, so the namespace is declared on the root and the
    // child elements inherit it.
    w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    for (const Relationship& r : rels) {
        w.writeStartElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), r.id);
        w.writeAttribute(QStringLiteral("Type"), r.type);
        w.writeAttribute(QStringLiteral("Target"), r.target);
        // An empty mode stands for an absent attribute, just as parseRelationships reports it, so
        // it is not written out as an empty value.
        if (!r.mode.isEmpty())
            w.writeAttribute(QStringLiteral("TargetMode"), r.mode);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Walks the target's segments over a stack that starts as the base folder. From "xl/worksheets",
// "../media/a.png" pops "worksheets" and gives "xl/media/a.png". A leading slash starts from the
// package root instead, and the result itself has no leading slash.
QString resolvePartName(const QString& baseFolder, const QString& target)
{
    QStringList parts;
    QString t = target;
    t.replace(u'\\', u'/');
    if (!t.startsWith(u'/') && !baseFolder.isEmpty())
        parts = baseFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : t.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." at the root is dropped, so a result cannot climb out of the package.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(u'/');
}

QString relativeTarget(const QString& baseFolder, const QString& part)
{
    // The slash is part of the comparison so that folder "xl" does not match "xl2/a.xml". A part
    // outside the folder gets a rooted target rather than a chain of "..", a form resolvePartName
    // also takes.
    if (!baseFolder.isEmpty() && part.startsWith(baseFolder + QLatin1Char('/')))
        return part.mid(baseFolder.size() + 1);
    return QLatin1Char('/') + part;
}

QString partFolder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A part at the root gives "_rels/" and its name with no folder before it; an empty part gives
// "_rels/.rels", the relationships of the package itself.
QString relsPartOf(const QString& part)
{
    const QString folder = partFolder(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
        + QStringLiteral(".rels");
}

namespace {
char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }

// Reads the letters as a base-26 number whose digits run from 1 to 26: "AB12" gives 1, then 1 * 26
// + 2 = 28, so column 28 and row 12. A "$" or anything after the digits fails, and row and col are
// written only on success.
template <class View>
bool cellName(View ref, int32_t& row, int32_t& col)
{
    qsizetype i = 0;
    int32_t c = 0;
    while (i < ref.size()) {
        const char16_t u = unit(ref[i]);
        int d;
        if (u >= 'A' && u <= 'Z')
            d = u - 'A' + 1;
        else if (u >= 'a' && u <= 'z')
            d = u - 'a' + 1;
        else
            break;
        c = c * 26 + d;
        // Checked after each letter, so a long run of letters is refused before c can overflow;
        // the row below is capped the same way.
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    // Letters alone ("AB") and digits alone ("12") are both refused.
    if (i == 0 || i == ref.size())
        return false;
    int64_t rr = 0;
    for (; i < ref.size(); ++i) {
        const char16_t u = unit(ref[i]);
        if (u < '0' || u > '9')
            return false;
        rr = rr * 10 + (u - '0');
        if (rr > kMaxRows)
            return false;
    }
    // Rows count from 1, so "A0" is no cell; leading zeros are accepted, as in "A01".
    if (rr < 1)
        return false;
    row = int32_t(rr);
    col = c;
    return true;
}
}  // namespace

bool parseCellName(QStringView ref, int32_t& row, int32_t& col)
{
    return cellName(ref, row, col);
}

bool parseCellName(QByteArrayView ref, int32_t& row, int32_t& col)
{
    return cellName(ref, row, col);
}

QString xmlEscape(const QString& s, bool attribute)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar ch : s) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += ch;
            break;
        // A parser turns a raw line feed or tab inside an attribute into a blank, so there they
        // are written as character references; in element text they survive as they are.
        case '\n':
            if (attribute)
                out += QLatin1String("&#10;");
            else
                out += ch;
            break;
        case '\t':
            if (attribute)
                out += QLatin1String("&#9;");
            else
                out += ch;
            break;
        default: out += ch;
        }
    }
    return out;
}

}  // namespace kova::xl
