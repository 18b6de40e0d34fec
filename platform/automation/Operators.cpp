/*
 * Works out a script language's operators on Variants and returns new values, or throws VbError.
 * The exported functions first try short paths for common type pairs and leave the rest to general
 * routines. For arithmetic these replace an object by its default value, refuse arrays and error
 * values, settle Null, read both sides into a small kind-and-value struct, compute in a wider type
 * and fit the result to a type of the language. Comparison instead picks a rule by the pair of
 * types, with flags that decide how a text meets a number. Nothing here keeps state between calls.
 */
#include "platform/automation/Operators.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kova::vb {

namespace {

using T = Variant::Type;

// Marked noreturn so that a switch may end in raise with no return value after it.
[[noreturn]] void raise(int number) { throw VbError(number); }

// The upper bound is exclusive so that a fraction of the last day still fits: 2958465.75 passes,
// 2958466 overflows.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDateExclusive = 2958466.0;

// ---------------------------------------------------------------------------------------------
// Arithmetic operands

// Numeric kinds in the language's order of precision.
enum class NK : uint8_t { Byte, Integer, Long, Single, Double, Currency, Date };

// One arithmetic operand, read out of its Variant. kind tells which field holds the value, and the
// other stays 0. Currency is kept in i as an exact count, so 2.5 is 25000.
struct Num {
    NK kind;
    int64_t i = 0;  // Byte, Integer, Long; Currency scaled by 10000
    double d = 0;   // Single, Double, Date
};

// Relies on Byte, Integer and Long being the first enumerators, in that order; taking the larger
// kind of two integers in arithSlow and intArith relies on it too.
bool isIntKind(NK k) { return k <= NK::Long; }

double asDouble(const Num& n)
{
    if (isIntKind(n.kind))
        return double(n.i);
    if (n.kind == NK::Currency)
        return double(n.i) / 10000.0;
    return n.d;
}

int64_t doubleToCurrency(double x)
{
    const double r = roundBankers(x * 10000.0);
    // Written as a negated range so that NaN fails it as well. The upper bound is 2^63, which
    // int64_t cannot hold, and is therefore excluded.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        raise(vberr::Overflow);
    return int64_t(r);
}

int64_t asCurrency(const Num& n)
{
    // A Long times 10000 stays far inside 64 bits, so no overflow check is needed.
    if (isIntKind(n.kind))
        return n.i * 10000;
    if (n.kind == NK::Currency)
        return n.i;
    return doubleToCurrency(n.d);
}

// An operand that is no object, Null or ByRef: Empty is 0 of the lowest kind, Boolean an Integer,
// a text a Double (13 when it is no number).
Num numOf(const Variant& v)
{
    switch (v.type()) {
    case T::Empty: return {NK::Byte, 0, 0};
    case T::Boolean: return {NK::Integer, v.boolValue() ? -1 : 0, 0};
    case T::Byte: return {NK::Byte, v.byteValue(), 0};
    case T::Integer: return {NK::Integer, v.intValue(), 0};
    case T::Long: return {NK::Long, v.longValue(), 0};
    case T::Single: return {NK::Single, 0, v.singleValue()};
    case T::Double: return {NK::Double, 0, v.doubleValue()};
    case T::Currency: return {NK::Currency, v.currencyValue(), 0};
    case T::Date: return {NK::Date, 0, v.dateValue()};
    case T::String: return {NK::Double, 0, toDouble(v)};
    default: raise(vberr::TypeMismatch);
    }
}

// An integer result in the operands' kind, promoted Byte -> Integer -> Long -> Double on overflow.
Variant intResult(int64_t r, NK kind)
{
    // Starts at the operands' kind and only widens: Byte 200 + 100 falls through to Integer 300,
    // and Byte 3 - 5 to Integer -2, while a Long 5 is not shrunk to an Integer.
    switch (kind) {
    case NK::Byte:
        if (r >= 0 && r <= 255)
            return Variant(uint8_t(r));
        [[fallthrough]];
    case NK::Integer:
        if (r >= INT16_MIN && r <= INT16_MAX)
            return Variant(int16_t(r));
        [[fallthrough]];
    default:
        if (r >= INT32_MIN && r <= INT32_MAX)
            return Variant(int32_t(r));
        return Variant(double(r));
    }
}

Variant doubleResult(double r)
{
    if (!std::isfinite(r))
        raise(vberr::Overflow);
    return Variant(r);
}

// A Single result; one past the Single range becomes a Double.
Variant singleResult(double r)
{
    if (!std::isfinite(r))
        raise(vberr::Overflow);
    // The work was done in double and is rounded to float once. 3E+38 + 3E+38 is infinite as a
    // float, so the Double 6E+38 is returned.
    const float f = float(r);
    if (std::isinf(f))
        return Variant(r);
    return Variant(f);
}

Variant dateResult(double r)
{
    if (!(r >= kMinDate && r < kMaxDateExclusive))
        raise(vberr::Overflow);
    return Variant::date(r);
}

// Multiplies two scaled Currency values in 128 bits, since the raw product carries the scale twice
// and can pass 64 bits. Dividing by 10000 removes one scale, and an exact half goes to the even
// neighbour: 15 * 5000 = 75000 gives 7 remainder 5000, and as 7 is odd the result is 8; 5 * 5000 =
// 25000 gives 2 remainder 5000 and stays 2.
int64_t currencyMul(int64_t a, int64_t b)
{
    const __int128 p = __int128(a) * __int128(b);
    __int128 q = p / 10000;
    const __int128 rem = p % 10000;
    const __int128 twice = (rem < 0 ? -rem : rem) * 2;
    // The division cuts toward zero, so the correction moves away from zero. It takes its sign
    // from p because q may be 0 and carry none.
    if (twice > 10000 || (twice == 10000 && (q & 1) != 0))
        q += p < 0 ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN)
        raise(vberr::Overflow);
    return int64_t(q);
}

enum class Op : uint8_t { Add, Sub, Mul };

// The value an object operand stands for; everything else as it is.
const Variant& operand(const Variant& v, Variant& holder)
{
    // The reference returned points into v or into holder, so both must outlive its use, and each
    // side needs a holder of its own.
    const Variant& d = v.deref();
    if (d.type() != T::Object)
        return d;
    holder = defaultValue(d);
    return holder;
}

bool isBadOperand(T t) { return t == T::Array || t == T::Error; }

// The common gate of the binary operators on their read operands: Type mismatch for an array or
// an error value, true when either side is Null (the result is then Null).
inline bool nullOperand(const Variant& a, const Variant& b)
{
    if (isBadOperand(a.type()) || isBadOperand(b.type()))
        raise(vberr::TypeMismatch);
    return a.type() == T::Null || b.type() == T::Null;
}

// The full rules of + - * for any operand types. The order of the tests is the order of
// precedence: text and Empty cases, then Date, Currency, floating point and integers. Each block
// may rely on the kinds before it being gone, so the blocks cannot be swapped.
[[gnu::noinline]] Variant arithSlow(Op op, const Variant& a0, const Variant& b0)
{
    Variant ha, hb;
    const Variant& a = operand(a0, ha);
    const Variant& b = operand(b0, hb);
    if (nullOperand(a, b))
        return Variant::null();
    if (op == Op::Add) {
        // Two texts are joined, so "2" + "3" is "23". A text with a number goes on to numOf and is
        // added, so "2" + 3 is the Double 5.
        if (a.type() == T::String && b.type() == T::String)
            return Variant(a.stringValue() + b.stringValue());
        // One Empty side gives the other side unchanged (a Boolean counts as an Integer).
        const bool ea = a.type() == T::Empty;
        const bool eb = b.type() == T::Empty;
        if (ea && eb)
            return Variant(int16_t(0));
        if (ea || eb) {
            const Variant& other = ea ? b : a;
            if (other.type() == T::Boolean)
                return Variant(int16_t(other.boolValue() ? -1 : 0));
            return other;
        }
    } else if (a.type() == T::Empty && b.type() == T::Empty) {
        // By the rules below two Empty operands would count as Bytes and give a Byte 0.
        return Variant(int16_t(0));
    }

    Num x = numOf(a);
    Num y = numOf(b);
    if (op == Op::Mul) {
        // Dates multiply as the numbers they are.
        if (x.kind == NK::Date)
            x.kind = NK::Double;
        if (y.kind == NK::Date)
            y.kind = NK::Double;
    }

    // A sum with a Date is a Date, and so is the difference of a Date and a number, whichever
    // comes first. Only Date minus Date gives a plain Double.
    if (x.kind == NK::Date || y.kind == NK::Date) {
        const double dx = asDouble(x);
        const double dy = asDouble(y);
        if (op == Op::Add)
            return dateResult(dx + dy);
        if (x.kind == NK::Date && y.kind == NK::Date)
            return doubleResult(dx - dy);
        return dateResult(dx - dy);
    }
    // The other side is rounded to four decimals before the operation, not after it: Currency 2
    // times Double 0.33333 is 20000 * 3333 / 10000 = 6666, which stands for 0.6666.
    if (x.kind == NK::Currency || y.kind == NK::Currency) {
        const int64_t cx = asCurrency(x);
        const int64_t cy = asCurrency(y);
        int64_t r = 0;
        switch (op) {
        case Op::Add:
            if (__builtin_add_overflow(cx, cy, &r))
                raise(vberr::Overflow);
            break;
        case Op::Sub:
            if (__builtin_sub_overflow(cx, cy, &r))
                raise(vberr::Overflow);
            break;
        case Op::Mul: r = currencyMul(cx, cy); break;
        }
        return Variant::currency(r);
    }
    if (x.kind == NK::Double || y.kind == NK::Double || x.kind == NK::Single || y.kind == NK::Single) {
        const double dx = asDouble(x);
        const double dy = asDouble(y);
        const double r = op == Op::Add ? dx + dy : op == Op::Sub ? dx - dy : dx * dy;
        // A Single keeps its type beside a Byte, an Integer or another Single; a Long or Double on
        // the other side makes the result a Double. Currency and Date have already returned.
        const bool single = (x.kind == NK::Single || y.kind == NK::Single) && x.kind != NK::Double
            && y.kind != NK::Double && x.kind != NK::Long && y.kind != NK::Long;
        if (single)
            return singleResult(r);
        return doubleResult(r);
    }
    const NK kind = x.kind > y.kind ? x.kind : y.kind;
    // Only integer kinds of at most 32 bits are left, so even the product of two Longs fits
    // int64_t before intResult fits it to a type.
    const int64_t r = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
    return intResult(r, kind);
}

// Quick numbers: Integer, Long or Double (what loops, counters and literals hold).
inline bool quickNumber(const Variant& v, double& d)
{
    // d is written only on success, so a caller may read it only after true.
    switch (v.type()) {
    case T::Long: d = v.longValue(); return true;
    case T::Double: d = v.doubleValue(); return true;
    case T::Integer: d = v.intValue(); return true;
    default: return false;
    }
}

inline bool quickInt(T t) { return t == T::Long || t == T::Integer; }

inline int64_t quickIntValue(const Variant& v) { return v.type() == T::Long ? v.longValue() : v.intValue(); }


// + - * with their short paths: Long and Long, Integer and Long (Integer only when both are),
// and Double with any of them; everything else takes the full rules.
template <Op op>
inline int64_t apply(int64_t x, int64_t y)
{
    return op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
}

template <Op op>
inline double apply(double x, double y)
{
    return op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
}

// The integer and Double short paths give what arithSlow gives for the same types, so a change to
// the promotion rules has to be made in both places.
template <Op op>
inline Variant arith(const Variant& a0, const Variant& b0)
{
    const Variant& a = a0.deref();
    const Variant& b = b0.deref();
    const T ta = a.type();
    const T tb = b.type();
    if (ta == T::Long && tb == T::Long) {
        // The casts choose the 64-bit overload of apply: 100000 * 100000 is computed exactly as
        // 10000000000 and, being past the Long range, returned as a Double.
        const int64_t r = apply<op>(int64_t(a.longValue()), int64_t(b.longValue()));
        if (r >= INT32_MIN && r <= INT32_MAX)
            return Variant(int32_t(r));
        return Variant(double(r));
    }
    if (quickInt(ta) && quickInt(tb)) {
        const int64_t r = apply<op>(quickIntValue(a), quickIntValue(b));
        // Two Integers give an Integer while the result fits: 200 * 200 = 40000 does not and
        // becomes a Long. With a Long on either side even a small result is a Long.
        if (ta == T::Integer && tb == T::Integer && r >= INT16_MIN && r <= INT16_MAX)
            return Variant(int16_t(r));
        if (r >= INT32_MIN && r <= INT32_MAX)
            return Variant(int32_t(r));
        return Variant(double(r));
    }
    double x, y;
    // Pairs of integers have returned above, so at least one side is a Double here.
    if (quickNumber(a, x) && quickNumber(b, y))
        return doubleResult(apply<op>(x, y));
    // A Single with Integer, Long, Single or Double (Rnd's result meeting a number).
    if (isSingleMix(ta, tb))
        return singleMix<op == Op::Add ? QuickOp::Add : op == Op::Sub ? QuickOp::Sub : QuickOp::Mul>(a, b);
    return arithSlow(op, a, b);
}

// ---------------------------------------------------------------------------------------------
// Integer division and Mod: operands rounded to Long unless they are Byte/Integer already.

struct IntOperand {
    NK kind;
    int64_t v;
};

IntOperand intOf(const Variant& v)
{
    switch (v.type()) {
    case T::Empty: return {NK::Byte, 0};
    case T::Boolean: return {NK::Integer, v.boolValue() ? -1 : 0};
    case T::Byte: return {NK::Byte, v.byteValue()};
    case T::Integer: return {NK::Integer, v.intValue()};
    case T::Long: return {NK::Long, v.longValue()};
    case T::Array:
    case T::Error: raise(vberr::TypeMismatch);
    // Single, Double, Currency, Date and text are rounded before the division, not after it: 7.6
    // divided by 2 is worked out as 8 by 2. They count as Long, so the result is a Long too. Null
    // does not get here, as intArith has already settled it.
    default: return {NK::Long, roundToInt32(toDouble(v))};
    }
}

enum class IntOp : uint8_t { Div, Mod };

Variant intArith(IntOp op, const Variant& a0, const Variant& b0)
{
    const Variant& qa = a0.deref();
    const Variant& qb = b0.deref();
    if (qa.type() == T::Long && qb.type() == T::Long) {
        const int64_t x = qa.longValue();
        const int64_t y = qb.longValue();
        if (y == 0)
            raise(vberr::DivisionByZero);
        // In 64 bits -2147483648 Mod -1 is simply 0; the same remainder taken in 32 bits would be
        // undefined behaviour.
        if (op == IntOp::Mod)
            return Variant(int32_t(x % y));
        const int64_t q = x / y;
        // Only -2147483648 divided by -1 passes this limit, with 2147483648; every other quotient
        // of two Longs fits a Long.
        if (q > INT32_MAX)
            raise(vberr::Overflow);
        return Variant(int32_t(q));
    }
    Variant ha, hb;
    const Variant& a = operand(a0, ha);
    const Variant& b = operand(b0, hb);
    if (nullOperand(a, b))
        return Variant::null();
    const IntOperand x = intOf(a);
    const IntOperand y = intOf(b);
    NK kind = x.kind > y.kind ? x.kind : y.kind;
    if (a.type() == T::Empty && b.type() == T::Empty)
        kind = NK::Integer;
    // An Empty divisor was read as 0 and ends here as well.
    if (y.v == 0)
        raise(vberr::DivisionByZero);
    // The quotient is cut toward zero and the remainder takes the sign of the left side: -7 and 2
    // give -3 and -1.
    const int64_t r = op == IntOp::Div ? x.v / y.v : x.v % y.v;
    if (r > INT32_MAX || r < INT32_MIN)
        raise(vberr::Overflow);
    return intResult(r, kind);
}

// ---------------------------------------------------------------------------------------------
// Logical and bitwise operators

enum class BK : uint8_t { Boolean, Byte, Integer, Long };

// One operand as bits. v is sign-extended for Boolean, Integer and Long, so True is -1 with every
// bit set, while a Byte is held as 0 to 255. When null is set, v says nothing about the value.
struct BitsOperand {
    BK kind;
    int64_t v;
    bool null;
};

BitsOperand bitsOf(const Variant& v0)
{
    // holder may be local because the result carries plain numbers and no reference into it.
    Variant holder;
    const Variant& v = operand(v0, holder);
    switch (v.type()) {
    case T::Null: return {BK::Long, 0, true};
    case T::Empty: return {BK::Long, 0, false};  // Empty And Empty is a Long
    case T::Boolean: return {BK::Boolean, v.boolValue() ? -1 : 0, false};
    case T::Byte: return {BK::Byte, v.byteValue(), false};
    case T::Integer: return {BK::Integer, v.intValue(), false};
    case T::Long: return {BK::Long, v.longValue(), false};
    case T::String: {
        // A Boolean's text, also as files write it ("#TRUE#"), is that Boolean.
        const QString t = v.stringValue().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0)
            return {BK::Boolean, -1, false};
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
            return {BK::Boolean, 0, false};
        // Any other text has to read as a number, and it counts as a Long however small it is.
        return {BK::Long, roundToInt32(toDouble(v)), false};
    }
    case T::Array:
    case T::Error: raise(vberr::TypeMismatch);
    default: return {BK::Long, roundToInt32(toDouble(v)), false};
    }
}

BK resultKind(BK a, BK b)
{
    if (a == b)
        return a;
    if (a == BK::Long || b == BK::Long)
        return BK::Long;
    // Only mixed pairs of Boolean, Byte and Integer are left. Boolean with Byte needs an Integer
    // because -1 has no Byte form: True Xor CByte(5) is -1 ^ 5 = -6.
    return BK::Integer;
}

Variant bitsResult(int64_t v, BK kind)
{
    // A Byte is cut to its low 8 bits, so the complement of 5, which is -6, becomes 250. The cast
    // to Integer loses nothing, because operands within 16 bits give results within 16 bits.
    switch (kind) {
    case BK::Boolean: return Variant(v != 0);
    case BK::Byte: return Variant(uint8_t(v & 0xFF));
    case BK::Integer: return Variant(int16_t(v));
    case BK::Long: break;
    }
    return Variant(int32_t(v));
}

int64_t allOnes(BK kind) { return kind == BK::Byte ? 0xFF : -1; }

// True when an Or with this operand has a known result whatever the other side is. A Byte needs
// its own test since its v is not sign-extended.
bool isAllOnes(const BitsOperand& o) { return o.kind == BK::Byte ? o.v == 0xFF : o.v == -1; }

enum class LogicOp : uint8_t { And, Or, Xor, Eqv, Imp };

Variant logic(LogicOp op, const Variant& a0, const Variant& b0)
{
    const Variant& qa = a0.deref();
    const Variant& qb = b0.deref();
    if (qa.type() == T::Boolean && qb.type() == T::Boolean) {
        const bool x = qa.boolValue();
        const bool y = qb.boolValue();
        switch (op) {
        case LogicOp::And: return Variant(x && y);
        case LogicOp::Or: return Variant(x || y);
        case LogicOp::Xor: return Variant(x != y);
        case LogicOp::Eqv: return Variant(x == y);
        case LogicOp::Imp: return Variant(!x || y);
        }
    }
    const BitsOperand x = bitsOf(qa);
    const BitsOperand y = bitsOf(qb);
    // A Null side stands for unknown bits. The result is known only where the other side settles
    // it alone, and it then has that side's kind: Null And CByte(0) is a Byte 0. Under Xor and Eqv
    // each bit depends on both sides, so they give Null.
    if (x.null || y.null) {
        if (x.null && y.null)
            return Variant::null();
        const BitsOperand& o = x.null ? y : x;
        switch (op) {
        case LogicOp::And:  // Null And 0 is 0
            return o.v == 0 ? bitsResult(0, o.kind) : Variant::null();
        case LogicOp::Or:  // Null Or True is True
            return isAllOnes(o) ? bitsResult(o.v, o.kind) : Variant::null();
        case LogicOp::Imp:
            if (x.null)  // Null Imp True is True
                return isAllOnes(y) ? bitsResult(y.v, y.kind) : Variant::null();
            // x Imp Null is Not x where that is not 0 (False Imp Null is True, CByte(170) Imp Null
            // the Byte 85), else Null (True Imp Null); a Byte's is Not x always (CByte(255) Imp
            // Null is the Byte 0).
            return x.kind == BK::Byte || (~x.v & allOnes(x.kind)) != 0 ? bitsResult(~x.v, x.kind) : Variant::null();
        default: return Variant::null();
        }
    }
    const BK kind = resultKind(x.kind, y.kind);
    int64_t r = 0;
    switch (op) {
    case LogicOp::And: r = x.v & y.v; break;
    case LogicOp::Or: r = x.v | y.v; break;
    case LogicOp::Xor: r = x.v ^ y.v; break;
    // The complement sets the high bits too, and bitsResult cuts them off for a Byte: CByte(5) Eqv
    // CByte(3) is ~6 = -7, returned as 249.
    case LogicOp::Eqv: r = ~(x.v ^ y.v); break;
    case LogicOp::Imp: r = ~x.v | y.v; break;
    }
    return bitsResult(r, kind);
}

// ---------------------------------------------------------------------------------------------
// Comparison

CompareResult order(double x, double y)
{
    return x < y ? CompareResult::Less : x > y ? CompareResult::Greater : CompareResult::Equal;
}

CompareResult order(int64_t x, int64_t y)
{
    return x < y ? CompareResult::Less : x > y ? CompareResult::Greater : CompareResult::Equal;
}

CompareResult compareText(const QString& x, const QString& y, bool textCompare)
{
    const int c = QString::compare(x, y, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? CompareResult::Less : c > 0 ? CompareResult::Greater : CompareResult::Equal;
}

bool isIntegral(T t) { return t == T::Boolean || t == T::Byte || t == T::Integer || t == T::Long || t == T::Empty; }

// Empty is 0 by way of the default branch. Other types would read as 0 there too, so callers test
// isIntegral first.
int64_t integralValue(const Variant& v)
{
    switch (v.type()) {
    case T::Boolean: return v.boolValue() ? -1 : 0;
    case T::Byte: return v.byteValue();
    case T::Integer: return v.intValue();
    case T::Long: return v.longValue();
    default: return 0;
    }
}

// x rounded to a Single; beyond the Single's range it stays as it is (it orders the same there).
double atSinglePrecision(double x)
{
    return std::fabs(x) <= double(std::numeric_limits<float>::max()) ? double(float(x)) : x;
}

CompareResult compareNumbers(const Variant& a, const Variant& b)
{
    const T ta = a.type();
    const T tb = b.type();
    if (isIntegral(ta) && isIntegral(tb))
        return order(integralValue(a), integralValue(b));
    // Both sides are scaled by 10000 and compared exactly, since a Double could lose the last
    // digits of a large Currency. Currency 2.5 against Long 2 compares 25000 with 20000.
    if ((ta == T::Currency || isIntegral(ta)) && (tb == T::Currency || isIntegral(tb))) {
        const __int128 x = ta == T::Currency ? __int128(a.currencyValue()) : __int128(integralValue(a)) * 10000;
        const __int128 y = tb == T::Currency ? __int128(b.currencyValue()) : __int128(integralValue(b)) * 10000;
        return x < y ? CompareResult::Less : x > y ? CompareResult::Greater : CompareResult::Equal;
    }
    // A Single against a Double compares at the Single's precision: CSng(0.001 * 0.001) is
    // 0.000001 as a Single, though not the Double nearest to it.
    const double x = toDouble(a);
    const double y = toDouble(b);
    if ((ta == T::Single && tb == T::Double) || (ta == T::Double && tb == T::Single))
        return order(atSinglePrecision(x), atSinglePrecision(y));
    return order(x, y);
}

// A text read as the type of the hard number it meets; false when it is no such value.
bool textAsNumberOf(const QString& text, const Variant& number, Variant& out)
{
    // Only against a Date is the text tried as a date first; if that fails it may still pass as a
    // plain number. out is left untouched when the result is false.
    if (number.type() == T::Date) {
        double serial = 0;
        if (parseDate(text, serial)) {
            out = Variant::date(serial);
            return true;
        }
    }
    double d = 0;
    if (!parseNumber(text, d))
        return false;
    out = Variant(d);
    return true;
}

// The full comparison rules. The two flags matter only once a text meets a number and no earlier
// block depends on them, which is why compare may settle quick numbers and pairs of texts without
// looking at them.
[[gnu::noinline]] CompareResult compareSlow(const Variant& a0, bool aHard, const Variant& b0, bool bHard,
                                            bool textCompare)
{
    Variant ha, hb;
    const Variant& a = operand(a0, ha);
    const Variant& b = operand(b0, hb);
    // An object's value is a computed one: it compares as a variable does.
    if (a0.deref().type() == T::Object)
        aHard = false;
    if (b0.deref().type() == T::Object)
        bHard = false;
    const T ta = a.type();
    const T tb = b.type();
    // Arrays and error values are dealt with before the Null test, so Null against an array is a
    // Type mismatch and not Null. Two error values are the one allowed case and compare by their
    // codes.
    if (ta == T::Array || tb == T::Array)
        raise(vberr::TypeMismatch);
    if (ta == T::Error || tb == T::Error) {
        if (ta == T::Error && tb == T::Error)
            return order(int64_t(a.errorValue()), int64_t(b.errorValue()));
        raise(vberr::TypeMismatch);
    }
    if (ta == T::Null || tb == T::Null)
        return CompareResult::Null;
    if (ta == T::Empty && tb == T::Empty)
        return CompareResult::Equal;
    if (ta == T::String && tb == T::String)
        return compareText(a.stringValue(), b.stringValue(), textCompare);
    // Comes before the number rules so that Empty meets a text as an empty text and not as 0.
    if (ta == T::Empty && tb == T::String)
        return compareText(QString(), b.stringValue(), textCompare);
    if (ta == T::String && tb == T::Empty)
        return compareText(a.stringValue(), QString(), textCompare);
    if (ta != T::String && tb != T::String)
        return compareNumbers(a, b);

    // A text against a number.
    const bool textLeft = ta == T::String;
    const Variant& text = textLeft ? a : b;
    const Variant& number = textLeft ? b : a;
    const bool textHard = textLeft ? aHard : bHard;
    const bool numberHard = textLeft ? bHard : aHard;
    // The comparisons below put the text on the left; flip turns the answer round when the text
    // was the right operand.
    auto flip = [textLeft](CompareResult r) {
        if (textLeft || r == CompareResult::Equal)
            return r;
        return r == CompareResult::Less ? CompareResult::Greater : CompareResult::Less;
    };
    // A hard "10" against a variable 9 compares "10" with "9" as texts and is Less. When both are
    // hard the number decides, further down: 10 against 9 is Greater.
    if (textHard && !numberHard)  // the number becomes text
        return flip(compareText(text.stringValue(), toString(number), textCompare));
    if (numberHard) {
        // A hard Boolean meets the text as its own text ("True"); any other hard number turns
        // the text into a number, and a text that is none is a type mismatch.
        if (number.type() == T::Boolean)
            return flip(compareText(text.stringValue(), toString(number), textCompare));
        Variant converted;
        if (!textAsNumberOf(text.stringValue(), number, converted))
            raise(vberr::TypeMismatch);
        return flip(compareNumbers(converted, number));
    }
    return flip(CompareResult::Greater);  // two variables: any number is less than any text
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void raiseArithmetic(int number) { raise(number); }

Variant add(const Variant& a, const Variant& b) { return arith<Op::Add>(a, b); }

// The General forms go straight to the full rules and try no short path.
Variant addGeneral(const Variant& a, const Variant& b) { return arithSlow(Op::Add, a.deref(), b.deref()); }

Variant subGeneral(const Variant& a, const Variant& b) { return arithSlow(Op::Sub, a.deref(), b.deref()); }

Variant mulGeneral(const Variant& a, const Variant& b) { return arithSlow(Op::Mul, a.deref(), b.deref()); }

Variant sub(const Variant& a, const Variant& b) { return arith<Op::Sub>(a, b); }

Variant mul(const Variant& a, const Variant& b) { return arith<Op::Mul>(a, b); }

// 0 / 0 is an overflow, as the language reports it; any other number over 0 a division by zero.
Variant div(const Variant& a0, const Variant& b0)
{
    const Variant& qa = a0.deref();
    const Variant& qb = b0.deref();
    double x, y;
    // This operator has no integer result: Long 6 over Long 3 is the Double 2.
    if (quickNumber(qa, x) && quickNumber(qb, y)) {
        if (y == 0)
            raise(x == 0 ? vberr::Overflow : vberr::DivisionByZero);
        return doubleResult(x / y);
    }
    if (isSingleMix(qa.type(), qb.type()))
        return singleMix<QuickOp::Div>(qa, qb);
    return divGeneral(qa, qb);
}

Variant divGeneral(const Variant& qa0, const Variant& qb0)
{
    const Variant& qa = qa0.deref();
    const Variant& qb = qb0.deref();
    double x, y;
    Variant ha, hb;
    const Variant& a = operand(qa, ha);
    const Variant& b = operand(qb, hb);
    if (nullOperand(a, b))
        return Variant::null();
    const Num nx = numOf(a);
    const Num ny = numOf(b);
    auto smallKind = [](NK k) { return k == NK::Byte || k == NK::Integer || k == NK::Single; };
    // The result is a Single only if one side is a Single and the other a Byte, Integer or Single,
    // where Empty counts as a Byte and a Boolean as an Integer. A Long, Currency, Date or text
    // makes it a Double.
    const bool single = (nx.kind == NK::Single || ny.kind == NK::Single) && smallKind(nx.kind) && smallKind(ny.kind);
    x = asDouble(nx);
    y = asDouble(ny);
    // Tested before the division, because doubleResult would report the infinite quotient of 5 / 0
    // as an Overflow.
    if (y == 0)
        raise(x == 0 ? vberr::Overflow : vberr::DivisionByZero);
    const double r = x / y;
    return single ? singleResult(r) : doubleResult(r);
}

Variant intDiv(const Variant& a, const Variant& b) { return intArith(IntOp::Div, a, b); }

Variant mod(const Variant& a, const Variant& b) { return intArith(IntOp::Mod, a, b); }

Variant pow(const Variant& a0, const Variant& b0)
{
    Variant ha, hb;
    const Variant& a = operand(a0, ha);
    const Variant& b = operand(b0, hb);
    if (nullOperand(a, b))
        return Variant::null();
    // The result is a Double whatever the operand types: Long 2 to the power 3 is the Double 8. 0
    // to the power 0 passes the check below and is 1, as std::pow defines it.
    const double x = asDouble(numOf(a));
    const double y = asDouble(numOf(b));
    // A negative base needs a whole exponent; 0 to a negative power has no value.
    if ((x < 0 && y != std::trunc(y)) || (x == 0 && y < 0))
        raise(vberr::InvalidCall);
    return doubleResult(std::pow(x, y));
}

Variant neg(const Variant& a0)
{
    const Variant& q = a0.deref();
    if (q.type() == T::Double)
        return Variant(-q.doubleValue());
    if (q.type() == T::Long) {
        // The Long range has one more negative value than positive ones, so negating the lowest
        // gives the Double 2147483648.
        if (q.longValue() == INT32_MIN)
            return Variant(-double(INT32_MIN));
        return Variant(int32_t(-q.longValue()));
    }
    Variant h;
    const Variant& a = operand(q, h);
    switch (a.type()) {
    case T::Null: return Variant::null();
    case T::Empty: return Variant(int16_t(0));
    // True is -1 as a number, so its negative is 1.
    case T::Boolean: return Variant(int16_t(a.boolValue() ? 1 : 0));
    // A Byte has no negative values, so the result is an Integer even for 0.
    case T::Byte: return Variant(int16_t(-int(a.byteValue())));
    // Negating -32768 gives 32768, which intResult promotes to a Long.
    case T::Integer: return intResult(-int64_t(a.intValue()), NK::Integer);
    case T::Single: return Variant(-a.singleValue());
    case T::Currency:
        // The lowest scaled value has no positive counterpart in 64 bits.
        if (a.currencyValue() == INT64_MIN)
            raise(vberr::Overflow);
        return Variant::currency(-a.currencyValue());
    // The date range is not symmetric: negating 700000 lands below the lower bound and overflows.
    case T::Date: return dateResult(-a.dateValue());
    case T::String: return doubleResult(-toDouble(a));
    default: raise(vberr::TypeMismatch);
    }
}

Variant concat(const Variant& a0, const Variant& b0)
{
    const Variant& a = a0.deref();
    const Variant& b = b0.deref();
    if (a.type() == T::String && b.type() == T::String)
        return Variant(a.stringValue() + b.stringValue());
    // Null survives only when both sides are Null. A single Null joins as an empty text, unlike in
    // add, where it makes the whole result Null.
    if (a.type() == T::Null && b.type() == T::Null)
        return Variant::null();
    auto text = [](const Variant& v) {
        return v.type() == T::Null || v.type() == T::Empty ? QString() : toString(v);
    };
    if (a.type() == T::String)
        return Variant(a.stringValue() + text(b));
    if (b.type() == T::String)
        return Variant(text(a) + b.stringValue());
    return Variant(text(a) + text(b));
}

Variant opNot(const Variant& a0)
{
    const Variant& q = a0.deref();
    if (q.type() == T::Boolean)
        return Variant(!q.boolValue());
    // The complement is taken in the operand's own kind: Not 5 is -6, Not CByte(5) is the Byte
    // 250, and Not Empty is the Long -1.
    const BitsOperand x = bitsOf(q);
    if (x.null)
        return Variant::null();
    return bitsResult(~x.v, x.kind);
}

Variant opAnd(const Variant& a, const Variant& b) { return logic(LogicOp::And, a, b); }
Variant opOr(const Variant& a, const Variant& b) { return logic(LogicOp::Or, a, b); }
Variant opXor(const Variant& a, const Variant& b) { return logic(LogicOp::Xor, a, b); }
Variant opEqv(const Variant& a, const Variant& b) { return logic(LogicOp::Eqv, a, b); }
Variant opImp(const Variant& a, const Variant& b) { return logic(LogicOp::Imp, a, b); }

CompareResult compare(const Variant& a0, bool aHard, const Variant& b0, bool bHard, bool textCompare)
{
    const Variant& a = a0.deref();
    const Variant& b = b0.deref();
    const T ta = a.type();
    const T tb = b.type();
    // Integer pairs are ordered as 64-bit integers, the same way compareNumbers orders them, so
    // the short path changes no answer.
    if (quickInt(ta) && quickInt(tb))
        return order(quickIntValue(a), quickIntValue(b));
    double x, y;
    if (quickNumber(a, x) && quickNumber(b, y))
        return order(x, y);
    if (ta == T::String && tb == T::String)
        return compareText(a.stringValue(), b.stringValue(), textCompare);
    return compareSlow(a, aHard, b, bHard, textCompare);
}

bool truth(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case T::Boolean: return v.boolValue();
    // Null counts as false here instead of raising, so a condition that comes out as Null is
    // simply not met.
    case T::Null:
    case T::Empty: return false;
    case T::Long: return v.longValue() != 0;
    case T::Double: return v.doubleValue() != 0.0;
    case T::Object: {
        const Variant value = defaultValue(v);
        // Tested again because an object's default value may itself be Null; it is then false, as
        // a plain Null is.
        return value.type() == T::Null ? false : toBool(value);
    }
    default: return toBool(v);
    }
}

}  // namespace kova::vb
