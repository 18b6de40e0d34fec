// Inspection functions: Is*, TypeName, VarType, ScriptEngine*, GetLocale/SetLocale.
#include "platform/vbscript/runtime/Common.h"
#include "platform/vbscript/runtime/DateUtil.h"

#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"

#include <QRegularExpression>

namespace kova::vbs::rt {

namespace {

using T = Variant::Type;

Variant fnIsArray(BuiltinArgs& c) { return Variant(c[0].isArray()); }
Variant fnIsEmpty(BuiltinArgs& c) { return Variant(c[0].isEmpty()); }
Variant fnIsNull(BuiltinArgs& c) { return Variant(c[0].isNull()); }
Variant fnIsObject(BuiltinArgs& c) { return Variant(c[0].isObject()); }

bool numericValue(const Variant& v)
{
    switch (v.type()) {
    case T::Empty:
    case T::Boolean:
    case T::Byte:
    case T::Integer:
    case T::Long:
    case T::Single:
    case T::Double:
    case T::Currency: return true;
    case T::String: {
        double d = 0;
        return vb::parseNumber(v.stringValue(), d);
    }
    default: return false;
    }
}

Variant fnIsNumeric(BuiltinArgs& c)
{
    if (c[0].isString())
        return Variant(numericValue(Variant(fixedNumberText(c.state, c[0].stringValue()))));
    const Variant& v = c[0];
    if (v.type() == T::Object) {
        if (!v.objRef())
            return Variant(false);
        try {
            return Variant(numericValue(valueOf(v)));
        } catch (const VbError&) {
            return Variant(false);
        }
    }
    return Variant(numericValue(v));
}

// The default value of an object, when it has one that needs no arguments.
bool defaultValue(const Variant& v, Variant& out)
{
    if (v.type() != T::Object || !v.objRef())
        return false;
    try {
        out = v.objRef()->invoke(DISPID_VALUE, InvokePropertyGet, {});
        return !out.isObject();
    } catch (const VbError&) {
        return false;
    }
}

Variant fnVarType(BuiltinArgs& c)
{
    // An object with a default property reports the type of that property's value.
    Variant dv;
    if (defaultValue(c[0], dv))
        return Variant(int16_t(dv.varType()));
    return Variant(int16_t(c[0].varType()));
}

Variant fnTypeName(BuiltinArgs& c) { return Variant(c[0].typeName()); }

Variant fnScriptEngine(BuiltinArgs&) { return Variant(QStringLiteral("VBScript")); }
Variant fnScriptEngineMajorVersion(BuiltinArgs&) { return Variant(int32_t(5)); }
Variant fnScriptEngineMinorVersion(BuiltinArgs&) { return Variant(int32_t(8)); }
Variant fnScriptEngineBuildVersion(BuiltinArgs&) { return Variant(int32_t(16384)); }

// The locales SetLocale knows, by id and by tag, with their number separators.
struct LocaleDef {
    int32_t id;
    const char* tag;
    char16_t decimal;
    char16_t group;
    const char16_t* currency;
    const char16_t* positive;  // "$" the sign, "n" the digits
    const char16_t* negative;
    // Dates: d/dd day, M/MM month, yyyy year, H/HH 24-hour, h/hh 12-hour, mm, ss, tt the half.
    const char16_t* shortDate;
    const char16_t* longTime;
    const char16_t* am;
    const char16_t* pm;
};
constexpr LocaleDef kLocales[] = {
    {2052, "zh-cn", u'.', u',', u"\u00A5", u"$n", u"$-n", u"yyyy/M/d", u"H:mm:ss", nullptr, nullptr},
    {1028, "zh-tw", u'.', u',', u"NT$", u"$n", u"-$n", u"yyyy/M/d", u"tt hh:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {1033, "en-us", u'.', u',', u"$", u"$n", u"($n)", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {2057, "en-gb", u'.', u',', u"\u00A3", u"$n", u"-$n", u"dd/MM/yyyy", u"HH:mm:ss", nullptr, nullptr},
    {1041, "ja-jp", u'.', u',', u"\u00A5", u"$n", u"-$n", u"yyyy/MM/dd", u"H:mm:ss", nullptr, nullptr},
    {1042, "ko-kr", u'.', u',', u"\u20A9", u"$n", u"-$n", u"yyyy-MM-dd", u"tt h:mm:ss", u"\uC624\uC804", u"\uC624\uD6C4"},
    {1031, "de-de", u',', u'.', u"\u20AC", u"n $", u"-n $", u"dd.MM.yyyy", u"HH:mm:ss", nullptr, nullptr},
    {3079, "de-at", u',', u'.', u"\u20AC", u"$ n", u"-$ n", u"dd.MM.yyyy", u"HH:mm:ss", nullptr, nullptr},
    {1040, "it-it", u',', u'.', u"\u20AC", u"$ n", u"-$ n", u"dd/MM/yyyy", u"HH:mm:ss", nullptr, nullptr},
    {3082, "es-es", u',', u'.', u"\u20AC", u"n $", u"-n $", u"dd/MM/yyyy", u"H:mm:ss", nullptr, nullptr},
    {1043, "nl-nl", u',', u'.', u"\u20AC", u"$ n", u"$ -n", u"d-M-yyyy", u"HH:mm:ss", nullptr, nullptr},
    {1046, "pt-br", u',', u'.', u"R$", u"$ n", u"-$ n", u"dd/MM/yyyy", u"HH:mm:ss", nullptr, nullptr},
    {1036, "fr-fr", u',', u'\u00A0', u"\u20AC", u"n $", u"-n $", u"dd/MM/yyyy", u"HH:mm:ss", nullptr, nullptr},
    {1049, "ru-ru", u',', u'\u00A0', u"\u20BD", u"n $", u"-n $", u"dd.MM.yyyy", u"H:mm:ss", nullptr, nullptr},
    {1045, "pl-pl", u',', u'\u00A0', u"z\u0142", u"n $", u"-n $", u"dd.MM.yyyy", u"HH:mm:ss", nullptr, nullptr},
};

const LocaleDef* localeById(int32_t id)
{
    for (const LocaleDef& l : kLocales) {
        if (l.id == id)
            return &l;
    }
    return nullptr;
}

Variant fnGetLocale(BuiltinArgs& c) { return Variant(c.state.locale); }

// SetLocale(id or tag) answers the locale before; 0 or no argument is the system's.
Variant fnSetLocale(BuiltinArgs& c)
{
    const int32_t before = c.state.locale;
    int32_t id = kLocaleId;
    if (c.has(0)) {
        const Variant v = valueOf(c[0]);
        if (v.isString()) {
            const QString tag = v.stringValue().trimmed().toLower();
            const LocaleDef* hit = nullptr;
            for (const LocaleDef& l : kLocales) {
                if (tag == QLatin1String(l.tag))
                    hit = &l;
            }
            if (!hit)
                raise(vberr::InvalidCall);
            id = hit->id;
        } else {
            const int32_t n = toLng(v);
            if (n != 0 && !localeById(n))
                raise(vberr::InvalidCall);
            if (n != 0)
                id = n;
        }
    }
    c.state.locale = id;
    return Variant(before);
}

const BuiltinDef kInspection[] = {
    {"GetLocale", fnGetLocale, 0, 0},
    {"IsArray", fnIsArray, 1, 1},
    {"IsEmpty", fnIsEmpty, 1, 1},
    {"IsNull", fnIsNull, 1, 1},
    {"IsNumeric", fnIsNumeric, 1, 1},
    {"IsObject", fnIsObject, 1, 1},
    {"ScriptEngine", fnScriptEngine, 0, 0},
    {"ScriptEngineBuildVersion", fnScriptEngineBuildVersion, 0, 0},
    {"ScriptEngineMajorVersion", fnScriptEngineMajorVersion, 0, 0},
    {"ScriptEngineMinorVersion", fnScriptEngineMinorVersion, 0, 0},
    {"SetLocale", fnSetLocale, 0, 1},
    {"TypeName", fnTypeName, 1, 1},
    {"VarType", fnVarType, 1, 1},
};

}  // namespace

std::span<const BuiltinDef> inspectionBuiltins() { return kInspection; }

bool numberStyleOf(int32_t locale, NumberStyle& out)
{
    const LocaleDef* l = localeById(locale);
    if (!l)
        return false;
    out.decimal = QChar(l->decimal);
    out.group = QChar(l->group);
    return true;
}

// A pattern of the table with the sign and the digits put in.
static QString currencyPattern(const char16_t* pattern, const QString& sign, const QString& digits)
{
    QString out;
    for (const char16_t* p = pattern; *p; ++p) {
        if (*p == u'$')
            out += sign;
        else if (*p == u'n')
            out += digits;
        else
            out += QChar(*p);
    }
    return out;
}

QString currencyText(const RuntimeState& rt, const QString& digits, bool negative, CurrencyParens parens)
{
    const LocaleDef* l = localeById(rt.locale);
    if (!l)
        l = localeById(kLocaleId);
    const QString sign = QString::fromUtf16(l->currency);
    const QString positive = currencyPattern(l->positive, sign, digits);
    if (!negative)
        return positive;
    const bool localParens = l->negative[0] == u'(';
    if (parens == CurrencyParens::Yes)
        return QStringLiteral("(") + positive + QStringLiteral(")");
    if (parens == CurrencyParens::No && localParens)
        return QStringLiteral("-") + positive;
    return currencyPattern(l->negative, sign, digits);
}

// A date or time written by a pattern of the table.
static QString datePattern(const LocaleDef& l, const char16_t* pattern, const DateParts& p)
{
    QString out;
    for (const char16_t* c = pattern; *c;) {
        const char16_t ch = *c;
        int run = 1;
        while (c[run] == ch)
            ++run;
        c += run;
        const int width = run >= 2 ? 2 : 1;
        switch (ch) {
        case u'y': out += QString::number(p.year).rightJustified(4, u'0'); break;
        case u'M': out += QString::number(p.month).rightJustified(width, u'0'); break;
        case u'd': out += QString::number(p.day).rightJustified(width, u'0'); break;
        case u'H': out += QString::number(p.hour).rightJustified(width, u'0'); break;
        case u'h': out += QString::number(p.hour % 12 == 0 ? 12 : p.hour % 12).rightJustified(width, u'0'); break;
        case u'm': out += QString::number(p.minute).rightJustified(2, u'0'); break;
        case u's': out += QString::number(p.second).rightJustified(2, u'0'); break;
        case u't': out += QString::fromUtf16(p.hour < 12 ? l.am : l.pm); break;
        default: out += QString(run, QChar(ch)); break;
        }
    }
    return out;
}

QString localDateText(const RuntimeState& rt, double serial, DateForm form)
{
    const LocaleDef* l = localeById(rt.locale);
    if (!l || l->id == kLocaleId) {
        if (form == DateForm::ShortDate) {
            const DateParts p = partsOf(serial);
            return QStringLiteral("%1/%2/%3").arg(p.year).arg(p.month).arg(p.day);
        }
        return form == DateForm::LongTime ? longTimeText(serial) : vb::formatDate(serial);
    }
    const DateParts p = partsOf(serial);
    if (form == DateForm::ShortDate)
        return datePattern(*l, l->shortDate, p);
    if (form == DateForm::LongTime)
        return datePattern(*l, l->longTime, p);
    // The general form leaves out a zero day and a midnight time, as the fixed one does.
    const QString fixed = vb::formatDate(serial);
    const bool hasDay = fixed.contains(u'/'), hasTime = fixed.contains(u':');
    QString out;
    if (hasDay)
        out = datePattern(*l, l->shortDate, p);
    if (hasTime)
        out += (hasDay ? QStringLiteral(" ") : QString()) + datePattern(*l, l->longTime, p);
    return out;
}

QString fixedDateText(const RuntimeState& rt, const QString& local)
{
    const LocaleDef* l = localeById(rt.locale);
    if (!l || l->shortDate[0] != u'd')
        return local;
    // Day first: "05.03.2026" is read as month/day/year, the order the conversions know.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\s*)(\\d{1,2})([./-])(\\d{1,2})\\3(\\d{2,4})"));
    const QRegularExpressionMatch m = dayFirst.match(local);
    if (!m.hasMatch())
        return local;
    return m.captured(1) + m.captured(4) + u'/' + m.captured(2) + u'/' + m.captured(5) + local.mid(m.capturedEnd());
}

namespace {
// Month and weekday names of the locales that have them here; the others keep the system's.
struct DateNames {
    int32_t locale;
    const char* months[12];
    const char* shortMonths[12];
    const char* weekdays[7];  // Sunday first
    const char* shortWeekdays[7];
    const char* longDate;  // "dddd" the weekday, "MMMM" the month, d and yyyy as above
};
constexpr DateNames kDateNames[] = {
    {1033,
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     "dddd, MMMM d, yyyy"},
    {1031,
     {"Januar", "Februar", "M\u00E4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember"},
     {"Jan", "Feb", "M\u00E4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
     "dddd, d. MMMM yyyy"},
};

const DateNames* namesOf(const RuntimeState& rt)
{
    for (const DateNames& n : kDateNames) {
        if (n.locale == rt.locale)
            return &n;
    }
    return nullptr;
}
}  // namespace

QString localMonthName(const RuntimeState& rt, int month, bool abbreviated)
{
    const DateNames* n = namesOf(rt);
    if (!n || month < 1 || month > 12)
        return monthName(month, abbreviated);
    return QString::fromUtf8((abbreviated ? n->shortMonths : n->months)[month - 1]);
}

QString localWeekdayName(const RuntimeState& rt, int weekday, bool abbreviated)
{
    const DateNames* n = namesOf(rt);
    if (!n || weekday < 1 || weekday > 7)
        return weekdayName(weekday, abbreviated);
    return QString::fromUtf8((abbreviated ? n->shortWeekdays : n->weekdays)[weekday - 1]);
}

QString localLongDate(const RuntimeState& rt, double serial)
{
    const DateNames* n = namesOf(rt);
    if (!n)
        return longDateText(serial);
    const DateParts p = partsOf(serial);
    const QString pattern = QString::fromUtf8(n->longDate);
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch)
            ++run;
        i += run;
        if (ch == u'd' && run == 4)
            out += QString::fromUtf8(n->weekdays[p.weekday - 1]);
        else if (ch == u'M' && run == 4)
            out += QString::fromUtf8(n->months[p.month - 1]);
        else if (ch == u'd')
            out += QString::number(p.day);
        else if (ch == u'y')
            out += QString::number(p.year);
        else
            out += QString(run, ch);
    }
    return out;
}

NumberStyle numberStyle(const RuntimeState& rt)
{
    NumberStyle st;
    numberStyleOf(rt.locale, st);
    return st;
}

QString localNumberText(const RuntimeState& rt, const QString& fixed)
{
    const NumberStyle st = numberStyle(rt);
    if (st.decimal == u'.' && st.group == u',')
        return fixed;
    QString out = fixed;
    for (QChar& ch : out) {
        if (ch == u'.')
            ch = st.decimal;
        else if (ch == u',')
            ch = st.group;
    }
    return out;
}

QString fixedNumberText(const RuntimeState& rt, const QString& local)
{
    const NumberStyle st = numberStyle(rt);
    if (st.decimal == u'.' && st.group == u',')
        return local;
    QString out;
    out.reserve(local.size());
    for (QChar ch : local) {
        if (ch == st.group)
            continue;
        if (ch == st.decimal)
            out.append(u'.');
        else if (ch == u'.' || ch == u',')
            out.append(u' ');  // the fixed style's separators mean nothing here: no number
        else
            out.append(ch);
    }
    return out;
}

}  // namespace kova::vbs::rt
