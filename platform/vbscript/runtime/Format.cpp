// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime with the settings of the original
// environment (Chinese Windows): point ".", grouping "," by threes, two decimals, currency "¥" in
// front ("¥-1,234.50" when negative), long date "2024年1月1日", long time "8:05:09".
// Unlike Round, these functions round halves away from zero, on the decimal digits of the value
// (a Double counts 15 significant digits, a Single 7), so FormatNumber(2.675, 2) is "2.68".
#include "platform/vbscript/runtime/Common.h"
#include "platform/vbscript/runtime/DateUtil.h"

#include "platform/automation/Convert.h"

#include <cmath>
#include <string>

namespace kova::vbs::rt {

namespace {

using T = Variant::Type;

// A decimal number: value = 0.digits x 10^point with the first point digits before the point.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int point = 0;
};

void trimDigits(Decimal& d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    d.point -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.point = 0;
        d.negative = false;
    }
}

Decimal fromInteger(int64_t v, int scale)
{
    Decimal d;
    d.negative = v < 0;
    const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    d.digits = std::to_string(mag);
    d.point = int(d.digits.size()) - scale;
    trimDigits(d);
    return d;
}

Decimal fromReal(double x, int significant)
{
    Decimal d;
    if (!std::isfinite(x))
        raise(vberr::Overflow);
    if (x == 0)
        return d;
    d.negative = x < 0;
    char digits[32];
    int ndig = 0;
    const int exp = vb::significantDigits(std::fabs(x), significant, digits, ndig);
    d.digits.assign(digits, size_t(ndig));
    d.point = exp + 1;
    trimDigits(d);
    return d;
}

Decimal decimalOf(const Variant& in)
{
    if (in.isArray())
        raise(vberr::TypeMismatch);
    const Variant v = valueOf(in);
    switch (v.type()) {
    case T::Null: raise(vberr::TypeMismatch);  // the Format functions take no Null (13, not 94)
    case T::Empty: return Decimal{};
    case T::Boolean: return fromInteger(v.boolValue() ? -1 : 0, 0);
    case T::Byte: return fromInteger(v.byteValue(), 0);
    case T::Integer: return fromInteger(v.intValue(), 0);
    case T::Long: return fromInteger(v.longValue(), 0);
    case T::Currency: return fromInteger(v.currencyValue(), 4);
    case T::Single: return fromReal(v.singleValue(), 7);
    default: return fromReal(vb::toDouble(v), 15);
    }
}

// Rounds to the given number of decimals, halves away from zero.
void roundDecimal(Decimal& d, int decimals)
{
    const int keep = d.point + decimals;
    if (keep >= int(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++d.digits[size_t(i)];
        else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    trimDigits(d);
}

struct Style {
    int decimals = 2;
    bool leadingDigit = true;
    bool parens = false;
    bool parensGiven = false;
    bool grouping = true;
};

// Tristate arguments: -2 (vbUseDefault) or absent keep the default, 0 is False, others True.
bool tristateArg(const BuiltinArgs& c, size_t i, bool def)
{
    if (!c.has(i))
        return def;
    const int32_t v = toLng(c[i]);
    if (v == -2)
        return def;
    return v != 0;
}

Style styleArgs(const BuiltinArgs& c, size_t first)
{
    Style s;
    if (c.has(first)) {
        const int32_t n = toLng(c[first]);
        if (n < -1 || n > 255)
            raise(vberr::InvalidCall);
        if (n >= 0)
            s.decimals = n;
    }
    s.leadingDigit = tristateArg(c, first + 1, true);
    s.parens = tristateArg(c, first + 2, false);
    s.parensGiven = c.has(first + 2) && toLng(c[first + 2]) != -2;
    s.grouping = tristateArg(c, first + 3, true);
    return s;
}

// The digits of a rounded decimal with the point and grouping, without sign.
QString digitsText(const Decimal& d, const Style& st)
{
    std::string whole;
    for (int i = 0; i < d.point; ++i)
        whole.push_back(i < int(d.digits.size()) ? d.digits[size_t(i)] : '0');
    QString out;
    if (whole.empty()) {
        if (st.leadingDigit || st.decimals == 0)
            out = QStringLiteral("0");
    } else if (st.grouping) {
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                out.append(u',');
            out.append(QLatin1Char(whole[i]));
        }
    } else {
        out = QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    }
    if (st.decimals > 0) {
        out.append(u'.');
        for (int i = d.point; i < d.point + st.decimals; ++i)
            out.append(QLatin1Char(i >= 0 && i < int(d.digits.size()) ? d.digits[size_t(i)] : '0'));
    }
    return out;
}

enum class Kind { Number, Currency, Percent };

QString formatFixed(const BuiltinArgs& c, Kind kind)
{
    Decimal d = decimalOf(c[0].isString() ? Variant(fixedNumberText(c.state, c[0].stringValue())) : c[0]);
    const Style st = styleArgs(c, 1);
    if (kind == Kind::Percent && !d.digits.empty())
        d.point += 2;
    roundDecimal(d, st.decimals);
    QString body = digitsText(d, st);
    if (kind == Kind::Percent)
        body.append(u'%');
    if (kind == Kind::Currency) {
        const CurrencyParens parens = !st.parensGiven ? CurrencyParens::LocaleDefault
                                                      : (st.parens ? CurrencyParens::Yes : CurrencyParens::No);
        return currencyText(c.state, body, d.negative, parens);
    }
    if (!d.negative)
        return body;
    return st.parens ? QStringLiteral("(") + body + QStringLiteral(")") : QStringLiteral("-") + body;
}

// The text of FormatNumber, FormatPercent and FormatCurrency, with the separators of the locale
// SetLocale chose, FormatCurrency with its sign and pattern.
QString formatValue(const BuiltinArgs& c, Kind kind)
{
    return localNumberText(c.state, formatFixed(c, kind));
}

Variant fnFormatNumber(BuiltinArgs& c) { return Variant(formatValue(c, Kind::Number)); }
Variant fnFormatCurrency(BuiltinArgs& c) { return Variant(formatValue(c, Kind::Currency)); }
Variant fnFormatPercent(BuiltinArgs& c) { return Variant(formatValue(c, Kind::Percent)); }

Variant fnFormatDateTime(BuiltinArgs& c)
{
    const int32_t fmt = c.has(1) ? toLng(c[1]) : 0;
    if (fmt < 0 || fmt > 4)
        raise(vberr::InvalidCall);
    if (valueOf(c[0]).isNull())
        raise(vberr::TypeMismatch);
    const double d = dateArg(c.state, c[0]);
    switch (fmt) {
    case 1: return Variant(localLongDate(c.state, d));
    case 2: return Variant(localDateText(c.state, d, DateForm::ShortDate));
    case 3: return Variant(localDateText(c.state, d, DateForm::LongTime));
    case 4: return Variant(shortTimeText(d));
    default: return Variant(localDateText(c.state, d, DateForm::General));
    }
}

const BuiltinDef kFormats[] = {
    {"FormatCurrency", fnFormatCurrency, 1, 5},
    {"FormatDateTime", fnFormatDateTime, 1, 2},
    {"FormatNumber", fnFormatNumber, 1, 5},
    {"FormatPercent", fnFormatPercent, 1, 5},
};

}  // namespace

std::span<const BuiltinDef> formatBuiltins() { return kFormats; }

}  // namespace kova::vbs::rt
