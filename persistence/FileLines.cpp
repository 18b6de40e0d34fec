/*
 * Turns texts and numbers into the lines of the program's files and back again. The writing side
 * funnels text, escaped text and numbers into one function, LineWriter::line, which feeds either a
 * file or a digest. The reading side fetches a line, takes the number at its start and checks the
 * range before narrowing, throwing ReadStop where the line does not fit. Since lines carry no
 * field names, reads must follow exactly the order of the writes. The path functions convert
 * between stored, held and native forms.
 */
#include "persistence/FileLines.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <QCryptographicHash>

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace kova::files {

namespace {
// Every line break of text replaced by with: CR LF as one break, a lone CR or LF as one too.
QString replaceBreaks(const QString& text, QChar with)
{
    // Texts without a break are returned as they are, without building a copy character by
    // character.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += with;
            // Skips the LF of a CR LF pair, so that "a\r\nb" gives one replacement character and
            // not two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += with;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

QString single_Line(const QString& text) { return replaceBreaks(text, QLatin1Char(' ')); }
QString escape_Line(const QString& text) { return replaceBreaks(text, QLatin1Char('@')); }

QString unescape_Line(const QString& line)
{
    if (!line.contains(QLatin1Char('@')))
        return line;
    QString out = line;
    out.replace(QLatin1Char('@'), QStringLiteral("\r\n"));
    return out;
}

// An empty result from toProgramPath means the path has no stored form, so the path is kept whole.
QString stored_ProgramPath(const QString& path)
{
    // Only a path that lies below the folder (the folder's text and then a separator) loses it;
    // "/opt/kova2/x.png" is not below "/opt/kova".
    const QString rel = textfile::toProgramPath(path);
    return rel.isEmpty() ? path : rel;
}

// The prefix test leaves paths from elsewhere untouched. Where the lookup yields no path, the
// given one is returned, so a caller gets an empty result only for an empty path.
QString native_Path(const QString& path, bool forWriting)
{
    const QString folder = textfile::programFolder();
    if (folder.isEmpty() || !path.startsWith(folder))
        return path;
    const textfile::FileResult r = forWriting ? textfile::createPath(path) : textfile::findPath(path);
    return r.path.isEmpty() ? path : r.path;
}

void report_SaveFailure(const QString& what, const QString& path, const QString& reason)
{
    // A failed save leaves what was there: only a file that was there is said to be unchanged.
    const bool existed = QFileInfo(native_Path(path, false)).isFile();
    desktop().msgBox(what + textfile::shown_Path(path) + QStringLiteral(" 保存失败：") + reason
                     + (existed ? QStringLiteral("。原文件未被改动，请核查！") : QStringLiteral("，请核查！")));
}

// ---- writing ----

void LineWriter::line(const QString& text)
{
    if (digest_) {
        // The digest takes the UTF-16 units in memory order, two bytes each, then CR LF as two
        // single bytes: a text of 3 units adds 8 bytes. It can therefore be compared only with
        // digests made by this writer, not with a hash of the file's bytes. No unmappable
        // character is noted on this route.
        digest_->addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t))));
        digest_->addData(QByteArrayView("\r\n", 2));
        return;
    }
    // The writer's flag stays set once raised, so it is sampled before the write. Only the line
    // that turns it on is recorded, and later ones cannot replace the first character and place.
    const bool clean = !out_->hadUnmappableCharacters();
    out_->writeLine(text);
    if (clean && out_->hadUnmappableCharacters()) {
        unmappable_ = textfile::first_Unmappable(text);
        unmappablePlace_ = place_;
    }
}

QString unmappable_Reason(const QString& what, const LineWriter& w)
{
    const QString& c = w.unmappable();
    // Going through UCS-4 joins a surrogate pair into one code point. The code is then padded to
    // at least four hex digits, so 0xE9 shows as U+00E9.
    const char32_t code = c.isEmpty() ? 0 : c.toUcs4().value(0);
    return what + w.unmappablePlace() + QStringLiteral(" 中的字符“") + c + QStringLiteral("”（U+")
           + QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))
           + QStringLiteral("）不能以GBK编码保存，请更换该字符");
}
void LineWriter::number(int64_t value) { line(vb::numberLineInt(value)); }
void LineWriter::single(float value) { line(vb::numberLineSingle(value)); }
void LineWriter::dbl(double value) { line(vb::numberLineDouble(value)); }

// ---- reading ----

double line_Number(const QString& line)
{
    // A conversion overflow is rethrown as ReadStop, so callers of the readers have one error type
    // to handle for a bad number.
    try {
        return vb::val(line);
    } catch (const VbError&) {
        throw ReadStop{QStringLiteral("数值超出范围：") + line};
    }
}

bool has_Number(const QString& line)
{
    // Blanks, one sign and one point are skipped in that order, so "-.5" counts as a number, while
    // "- 5" does not because blanks after the sign are not skipped.
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+')))
        ++i;
    if (i < line.size() && line[i] == QLatin1Char('.'))
        ++i;
    const QStringView rest = QStringView(line).mid(i);
    if (!rest.isEmpty() && rest[0].isDigit())
        return true;
    return rest.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
           || rest.startsWith(QLatin1String("&O"), Qt::CaseInsensitive);
}

int to_Int16(double value)
{
    // Rounding comes before the range test: 32767.5 becomes 32768 and stops the read, while
    // -32768.5 becomes -32768 and fits. The negated condition also catches NaN, which fails both
    // comparisons.
    const double r = vb::roundBankers(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw ReadStop{QStringLiteral("数值 ") + vb::formatDouble(value) + QStringLiteral(" 超出整数范围（-32768～32767）")};
    return static_cast<int>(r);
}

QString LineReader::text()
{
    QString line;
    if (!in_.readLine(line)) {
        // A failed readLine means either a read error or the end of the file, and the status tells
        // them apart. The line that could not be read is one past the last one counted, hence the
        // + 1.
        if (!in_.status().ok())
            throw ReadStop{QStringLiteral("读文件出错：") + in_.status().description(), in_.lineNumber() + 1};
        throw ReadStop{QStringLiteral("文件在此提前结束（文件不完整）"), in_.lineNumber() + 1};
    }
    return line;
}

int LineReader::int16() { return to_Int16(line_Number(text())); }

int32_t LineReader::int32()
{
    // Both limits are exact in a double, and the test must precede the cast, since converting a
    // value outside the target's range is undefined.
    const double r = vb::roundBankers(line_Number(text()));
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ReadStop{QStringLiteral("数值超出长整数范围")};
    return static_cast<int32_t>(r);
}

float LineReader::single()
{
    // Checked while still a double: 1e39 stops the read instead of overflowing the float. Values
    // too small for a float pass and become 0.
    const double v = line_Number(text());
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw ReadStop{QStringLiteral("数值超出单精度数范围")};
    return static_cast<float>(v);
}

double LineReader::dbl()
{
    const double v = line_Number(text());
    if (!std::isfinite(v))
        throw ReadStop{QStringLiteral("数值不是有限数")};
    return v;
}

int count_In(const QString& field)
{
    // Without this test a line of plain text would read as the count 0 and pass for an empty list.
    if (!has_Number(field))
        throw ReadStop{QStringLiteral("节点数量不是数字：") + field};
    return to_Int16(line_Number(field));
}

QString count_OutOfRange(int value, int high, int low)
{
    return QStringLiteral("数量 ") + QString::number(value) + QStringLiteral(" 超出范围（") + QString::number(low)
           + QStringLiteral("～") + QString::number(high) + QStringLiteral("）");
}

}  // namespace kova::files
