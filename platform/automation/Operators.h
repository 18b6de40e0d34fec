// The script language's operators on Variants, with its result subtypes, coercion, overflow
// promotion (Integer -> Long -> Double), Null propagation and Empty as 0 or "".
#pragma once

#include "Variant.h"
#include "VbError.h"

#include <cmath>

namespace kova::vb {

Variant add(const Variant& a, const Variant& b);     // + (strings concatenate when both are strings)
Variant sub(const Variant& a, const Variant& b);
Variant mul(const Variant& a, const Variant& b);
Variant div(const Variant& a, const Variant& b);     // / always Double (Single for Single operands); x/0 raises 11, 0/0 raises 6 (overflow) as the language does
Variant intDiv(const Variant& a, const Variant& b);  // integer division
Variant mod(const Variant& a, const Variant& b);
Variant pow(const Variant& a, const Variant& b);
// The same four by the general rules alone, without the short paths for the common subtypes
// (the short paths must give exactly these results; the tests compare them).
Variant addGeneral(const Variant& a, const Variant& b);
Variant subGeneral(const Variant& a, const Variant& b);
Variant mulGeneral(const Variant& a, const Variant& b);
Variant divGeneral(const Variant& a, const Variant& b);
Variant neg(const Variant& a);
Variant concat(const Variant& a, const Variant& b);  // &
Variant opNot(const Variant& a);
Variant opAnd(const Variant& a, const Variant& b);
Variant opOr(const Variant& a, const Variant& b);
Variant opXor(const Variant& a, const Variant& b);
Variant opEqv(const Variant& a, const Variant& b);
Variant opImp(const Variant& a, const Variant& b);

// The short path of + - * / for a Single (Rnd's result) with an Integer, Long, Single or Double,
// inline for the script engine's operator nodes: the general rules' result. Single unless a
// Long or a Double takes part, a Single result past the Single range a Double, a Double one past
// its range an overflow (x / 0 and 0 / 0 raise as the general rule does).
enum class QuickOp : uint8_t { Add, Sub, Mul, Div };

[[noreturn]] void raiseArithmetic(int number);

inline bool isQuickNumber(Variant::Type t)
{
    return t == Variant::Type::Integer || t == Variant::Type::Long || t == Variant::Type::Single
        || t == Variant::Type::Double;
}

// Both operands (already followed by reference) are quick numbers and one is a Single.
inline bool isSingleMix(Variant::Type a, Variant::Type b)
{
    return (a == Variant::Type::Single || b == Variant::Type::Single) && isQuickNumber(a) && isQuickNumber(b);
}

inline double quickNumberValue(const Variant& v)
{
    switch (v.type()) {
    case Variant::Type::Single: return v.singleValue();
    case Variant::Type::Integer: return v.intValue();
    case Variant::Type::Long: return v.longValue();
    default: return v.doubleValue();
    }
}

// singleMix's number for operand values x and y of types ta and tb: false where its rule raises (a
// zero divisor, a result past the Double range), else the result in r, a Single where `single`
// says so (singleMixResult). The engine's short paths make it in place without raising.
template <QuickOp op>
inline bool singleMixValue(Variant::Type ta, Variant::Type tb, double x, double y, double& r, bool& single)
{
    using T = Variant::Type;
    if constexpr (op == QuickOp::Div) {
        if (y == 0) [[unlikely]]
            return false;
        r = x / y;
        single = (ta == T::Single || ta == T::Integer) && (tb == T::Single || tb == T::Integer);
    } else {
        r = op == QuickOp::Add ? x + y : op == QuickOp::Sub ? x - y : x * y;
        single = ta != T::Long && ta != T::Double && tb != T::Long && tb != T::Double;
    }
    return std::isfinite(r);
}

// A Single where the result is one and fits its range, else the Double.
inline Variant singleMixResult(double r, bool single)
{
    if (single) {
        const float f = float(r);
        if (!std::isinf(f)) [[likely]]
            return Variant(f);
    }
    return Variant(r);
}

// Requires isSingleMix(a.type(), b.type()).
template <QuickOp op>
inline Variant singleMix(const Variant& a, const Variant& b)
{
    const double x = quickNumberValue(a);
    const double y = quickNumberValue(b);
    double r;
    bool single;
    if (!singleMixValue<op>(a.type(), b.type(), x, y, r, single)) [[unlikely]]
        raiseArithmetic(op == QuickOp::Div && y == 0 && x != 0 ? vberr::DivisionByZero : vberr::Overflow);
    return singleMixResult(r, single);
}

// Comparison result: -1, 0, 1, or Null when either side is Null.
enum class CompareResult { Less = -1, Equal = 0, Greater = 1, Null = 2 };
// The comparison rule of the language. A "hard" operand is a literal or constant, anything else is
// "soft". String against number: two hard operands compare as numbers, hard against soft converts
// the soft side to the hard side's type, two soft ones make the number the smaller. textCompare:
// strings compare without regard to case (vbTextCompare). A soft text that is no number against a
// hard number is the greater (no error); an object operand compares by its default value, as soft.
CompareResult compare(const Variant& a, bool aHard, const Variant& b, bool bHard, bool textCompare = false);

// Truth of a condition (If, While): Boolean conversion, Null is False in a condition.
bool truth(const Variant& v);

}  // namespace kova::vb
