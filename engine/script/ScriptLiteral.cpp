/*
 * Turns strings and numbers into source text for a generated script statement. The string side
 * walks the text once, gathers printable characters into a run and closes that run whenever a
 * character has to be spelled by its code. The number side ends in withSign, and the variant
 * overload first picks a single or double reading from the stored type.
 */
#include "engine/script/ScriptLiteral.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

namespace kova::Model_base {

namespace {
bool needsChr(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString withSign(const QString& digits)
{
    return digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits;
}
}  // namespace

QString script_StringLiteral(const QString& text)
{
    // The loop adds no piece for empty text, so without this the statement would get nothing where
    // an expression is needed.
    if (text.isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    QString run;
    bool inRun = false;
    auto piece = [&out](const QString& p) {
        if (!out.isEmpty())
            out += QStringLiteral(" & ");
        out += p;
    };
    // Closes the open run, if there is one, as a quoted piece: a"b, line feed, c becomes "a""b" &
    // Chr(10) & "c".
    auto flush = [&] {
        if (inRun)
            piece(QLatin1Char('"') + run + QLatin1Char('"'));
        run.clear();
        inRun = false;
    };
    for (QChar c : text) {
        if (needsChr(c)) {
            flush();
            const int code = c.unicode();
            // Chr depends on the code page from 128 up, so 0x85 is written as ChrW(133).
            piece(code < 0x80 ? QStringLiteral("Chr(%1)").arg(code) : QStringLiteral("ChrW(%1)").arg(code));
            continue;
        }
        inRun = true;
        if (c == QLatin1Char('"'))
            run += QStringLiteral("\"\"");
        else
            run += c;
    }
    flush();
    return out;
}

QString script_NumberText(double value)
{
    return withSign(vb::formatDouble(value));
}

QString script_NumberText(float value)
{
    return withSign(vb::formatSingle(value));
}

QString script_NumberText(const Variant& value)
{
    const Variant& v = value.deref();
    try {
        switch (v.type()) {
        case Variant::Type::Single:
            return script_NumberText(vb::toSingle(v));
        case Variant::Type::Double:
        case Variant::Type::Date:
        case Variant::Type::Currency:
            return script_NumberText(vb::toDouble(v));
        case Variant::Type::String:
            return script_NumberText(vb::val(vb::toString(v)));
        default:
            if (v.isNumeric())
                return script_NumberText(vb::toDouble(v));
            return script_NumberText(0.0);
        }
    } catch (const VbError&) {
        return script_NumberText(0.0);
    }
}

}  // namespace kova::Model_base
