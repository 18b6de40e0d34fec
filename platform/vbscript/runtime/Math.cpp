// Math functions. Abs, Int, Fix and Round keep the argument's subtype as the language does (Int
// of an Integer is an Integer, of a Currency a Currency, Round of a Boolean a Boolean) and give
// Null for Null; Sgn and the transcendental functions refuse Null (94), the latter work in Double.
#include "platform/vbscript/runtime/Common.h"
#include "platform/vbscript/runtime/Random.h"

#include "platform/automation/Convert.h"

#include <cmath>
#include <limits>

namespace kova::vbs::rt {

namespace {

using T = Variant::Type;

// Arrays are refused before valueOf, so the type switches of the callers need no case for them.
Variant number(const Variant& in)
{
    if (in.isArray())
        raise(vberr::TypeMismatch);
    return valueOf(in);
}

double doubleOf(const Variant& v) { return toDbl(v); }

Variant fnAbs(BuiltinArgs& c)
{
    const Variant v = number(c[0]);
    switch (v.type()) {
    case T::Null: return v;
    case T::Empty: return Variant(int16_t(0));
    // True is stored as -1 in the language, so its absolute value is the Integer 1 and not a
    // Boolean.
    case T::Boolean: return Variant(int16_t(v.boolValue() ? 1 : 0));
    case T::Byte: return v;
    case T::Integer:
        // -32768 has no positive counterpart in 16 bits, so this one value widens to a Long.
        if (v.intValue() == std::numeric_limits<int16_t>::min())
            return Variant(int32_t(32768));
        return Variant(int16_t(v.intValue() < 0 ? -v.intValue() : v.intValue()));
    case T::Long:
        // The same at the lower end of a Long: 2147483648 does not fit in 32 bits and becomes a
        // Double.
        if (v.longValue() == std::numeric_limits<int32_t>::min())
            return Variant(2147483648.0);
        return Variant(int32_t(v.longValue() < 0 ? -v.longValue() : v.longValue()));
    case T::Single: return Variant(std::fabs(v.singleValue()));
    // A Currency is a 64-bit integer scaled by 10000. Its minimum cannot be negated and no wider
    // Currency exists, so it raises Overflow where the Integer and Long cases widen.
    case T::Currency:
        if (v.currencyValue() == std::numeric_limits<int64_t>::min())
            raise(vberr::Overflow);
        return Variant::currency(v.currencyValue() < 0 ? -v.currencyValue() : v.currencyValue());
    case T::Date: return Variant::date(std::fabs(v.dateValue()));
    default: return Variant(std::fabs(doubleOf(v)));
    }
}

// Int (floor) and Fix (toward zero).
Variant intOrFix(const Variant& in, bool floorMode)
{
    const Variant v = number(in);
    auto cut = [floorMode](double x) { return floorMode ? std::floor(x) : std::trunc(x); };
    switch (v.type()) {
    case T::Null: return v;
    case T::Empty: return Variant(int16_t(0));
    case T::Boolean: return Variant(int16_t(v.boolValue() ? -1 : 0));
    case T::Byte:
    case T::Integer:
    case T::Long: return v;
    case T::Single: return Variant(float(cut(v.singleValue())));
    case T::Currency: {
        const int64_t s = v.currencyValue();
        // Integer division cuts toward zero, which is already what Fix wants. Int must step down
        // once more for a negative value with a fraction: -1.5 is stored as -15000, q is -1 with
        // remainder -5000, so Int gives -2 and Fix gives -1. -2.0 has remainder 0 and stays.
        int64_t q = s / 10000;
        if (floorMode && s % 10000 < 0)
            --q;
        return Variant::currency(q * 10000);
    }
    case T::Date: return Variant::date(cut(v.dateValue()));
    default: return Variant(cut(doubleOf(v)));
    }
}

Variant fnInt(BuiltinArgs& c) { return intOrFix(c[0], true); }
Variant fnFix(BuiltinArgs& c) { return intOrFix(c[0], false); }

Variant fnSgn(BuiltinArgs& c)
{
    const Variant v = number(c[0]);
    if (v.isNull())
        raise(vberr::InvalidUseOfNull);
    int s = 0;
    // The sign of a Currency is read from its scaled integer, with no trip through Double.
    if (v.type() == T::Currency)
        s = v.currencyValue() < 0 ? -1 : v.currencyValue() > 0 ? 1 : 0;
    else {
        const double d = doubleOf(v);
        s = d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    return Variant(int16_t(s));
}

// Scales by 10^places, rounds half to even and scales back: 0.25 to one place becomes 2.5, then 2,
// then 0.2. Infinite and NaN input comes back unchanged.
double roundTo(double x, int32_t places)
{
    if (!std::isfinite(x))
        return x;
    if (places == 0)
        return vb::roundBankers(x);
    if (places > 15)
        return x;
    const double p = std::pow(10.0, places);
    const double y = x * p;
    // Near 2^52 a Double has hardly any fraction left, so scaling would only cost digits; x is
    // returned as it is. The same test catches a product that overflowed.
    if (!std::isfinite(y) || std::fabs(y) >= 4.5e15)
        return x;
    return vb::roundBankers(y) / p;
}

Variant fnRound(BuiltinArgs& c)
{
    // The number of places is checked before the value is looked at, so a negative count raises
    // even when the value is Null.
    int32_t places = 0;
    if (c.has(1)) {
        places = toLng(c[1]);
        if (places < 0)
            raise(vberr::InvalidCall);
    }
    const Variant v = number(c[0]);
    switch (v.type()) {
    case T::Null: return v;
    case T::Empty: return Variant(int16_t(0));
    case T::Boolean:
    case T::Byte:
    case T::Integer:
    case T::Long: return v;
    case T::Currency: {
        // A Currency has just four decimals, so four or more places leave nothing to round. This
        // also keeps the loop below at one to four steps.
        if (places >= 4)
            return v;
        int64_t unit = 1;
        for (int i = places; i < 4; ++i)
            unit *= 10;
        const int64_t s = v.currencyValue();
        int64_t q = s / unit;
        int64_t r = s % unit;
        // Turns the truncated quotient into a floor with a remainder from 0 to unit - 1, so one
        // tie test serves both signs. For -2.355 to two places, s is -23550 and unit 100: q goes
        // from -235 to -236 and r from -50 to 50, a tie on an even q, giving -2.36.
        if (r < 0) {
            --q;
            r += unit;
        }
        // Half to even on the scaled integer.
        if (r * 2 > unit || (r * 2 == unit && (q & 1)))
            ++q;
        return Variant::currency(q * unit);
    }
    case T::Single: return Variant(float(roundTo(v.singleValue(), places)));
    case T::Date: return Variant::date(roundTo(v.dateValue(), places));
    default: return Variant(roundTo(doubleOf(v), places));
    }
}

// Types outside the four fast cases go through number and toDbl, where arrays are refused and the
// remaining conversions happen.
double realArg(const Variant& in)
{
    // The numbers Rnd and the operators give need no copy or conversion call.
    const Variant& v = in.deref();
    switch (v.type()) {
    case T::Double: return v.doubleValue();
    case T::Single: return v.singleValue();
    case T::Integer: return v.intValue();
    case T::Long: return v.longValue();
    default: return doubleOf(number(in));
    }
}

// The transcendental functions of their argument's real value (BuiltinDef::real); fnReal gives
// the library function of each.
double realAtn(double x) { return std::atan(x); }
double realCos(double x) { return std::cos(x); }
double realSin(double x) { return std::sin(x); }
double realTan(double x) { return std::tan(x); }

double realExp(double x)
{
    const double r = std::exp(x);
    // A result too large for a Double arrives as infinity, from an argument of about 709.8 on, and
    // is raised as Overflow instead of being handed to the script.
    if (!std::isfinite(r))
        raise(vberr::Overflow);
    return r;
}

double realLog(double x)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!(x > 0))
        raise(vberr::InvalidCall);
    return std::log(x);
}

double realSqr(double x)
{
    if (x < 0)
        raise(vberr::InvalidCall);
    return std::sqrt(x);
}

// Wraps a plain double function as a builtin. The function is a template argument, so each
// instance has the ordinary builtin signature and can stand in the table beside the bare function.
template <RealFn F>
Variant fnReal(BuiltinArgs& c)
{
    return Variant(F(realArg(c[0])));
}

Variant fnRnd(BuiltinArgs& c)
{
    if (c.has(0)) {
        // The converted value lives in this frame; rnd gets a pointer to it for the length of the
        // call. With no argument, nullptr asks for the next number.
        const Variant v = number(c[0]);
        return Variant(rnd(c.state, &v));
    }
    return Variant(rnd(c.state, nullptr));
}

Variant fnRGB(BuiltinArgs& c)
{
    int32_t part[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t v = toLng(c[size_t(i)]);
        if (v < 0)
            raise(vberr::InvalidCall);
        // Capping at 255 keeps each part inside its own byte: RGB(300, 0, 0) gives 255 and does
        // not spill into green. Red is the lowest byte, so RGB(255, 128, 0) is 255 + 32768 =
        // 33023, and the largest result, 16777215, fits a Long.
        part[i] = v > 255 ? 255 : v;
    }
    return Variant(int32_t(part[0] + part[1] * 256 + part[2] * 65536));
}

// Each entry holds the least and the most arguments. The functions read c[0] without asking has(0)
// where the least is 1, so lowering that number needs a change in the function too. The fifth
// field gives the bare double function where there is one.
const BuiltinDef kMath[] = {
    {"Abs", fnAbs, 1, 1},
    {"Atn", fnReal<realAtn>, 1, 1, realAtn},
    {"Cos", fnReal<realCos>, 1, 1, realCos},
    {"Exp", fnReal<realExp>, 1, 1, realExp},
    {"Fix", fnFix, 1, 1},
    {"Int", fnInt, 1, 1},
    {"Log", fnReal<realLog>, 1, 1, realLog},
    {"RGB", fnRGB, 3, 3},
    {"Rnd", fnRnd, 0, 1},
    {"Round", fnRound, 1, 2},
    {"Sgn", fnSgn, 1, 1},
    {"Sin", fnReal<realSin>, 1, 1, realSin},
    {"Sqr", fnReal<realSqr>, 1, 1, realSqr},
    {"Tan", fnReal<realTan>, 1, 1, realTan},
};

}  // namespace

std::span<const BuiltinDef> mathBuiltins() { return kMath; }

}  // namespace kova::vbs::rt
