// The script language's operators on Variants, with its result subtypes, coercion, overflow
// promotion (Integer -> Long -> Double), Null propagation and Empty as 0 or "".
#pragma once

#include "Variant.h"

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
