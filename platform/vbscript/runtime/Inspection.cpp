// Inspection functions: Is*, TypeName, VarType, ScriptEngine*, GetLocale/SetLocale.
#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"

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
};
constexpr LocaleDef kLocales[] = {
    {2052, "zh-cn", u'.', u',', u"\u00A5", u"$n", u"$-n"},
    {1028, "zh-tw", u'.', u',', u"NT$", u"$n", u"-$n"},
    {1033, "en-us", u'.', u',', u"$", u"$n", u"($n)"},
    {2057, "en-gb", u'.', u',', u"\u00A3", u"$n", u"-$n"},
    {1041, "ja-jp", u'.', u',', u"\u00A5", u"$n", u"-$n"},
    {1042, "ko-kr", u'.', u',', u"\u20A9", u"$n", u"-$n"},
    {1031, "de-de", u',', u'.', u"\u20AC", u"n $", u"-n $"},
    {3079, "de-at", u',', u'.', u"\u20AC", u"$ n", u"-$ n"},
    {1040, "it-it", u',', u'.', u"\u20AC", u"$ n", u"-$ n"},
    {3082, "es-es", u',', u'.', u"\u20AC", u"n $", u"-n $"},
    {1043, "nl-nl", u',', u'.', u"\u20AC", u"$ n", u"$ -n"},
    {1046, "pt-br", u',', u'.', u"R$", u"$ n", u"-$ n"},
    {1036, "fr-fr", u',', u'\u00A0', u"\u20AC", u"n $", u"-n $"},
    {1049, "ru-ru", u',', u'\u00A0', u"\u20BD", u"n $", u"-n $"},
    {1045, "pl-pl", u',', u'\u00A0', u"z\u0142", u"n $", u"-n $"},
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
