// VB-compatible conversions: one implementation each, used by the script engine, the data tables
// and the files. Conversions throw VbError (13 type mismatch, 6 overflow, 94 invalid use of Null).
#pragma once

#include "Variant.h"

#include <QString>

#include <cmath>
#include <cstdint>

namespace kova::vb {

// CBool, CByte, CInt, CLng, CSng, CDbl, CCur (scaled by 10000), CDate (serial), CStr.
// A radix text reads as the bit pattern of the target's width: CInt("&HFFFF") = -1,
// CLng("&HFFFF") = 65535, CLng("&HFFFFFFFF") = -1 (CDbl takes the 32-bit pattern too).
// CDate reads a date text, else a number text as a serial; an object converts its default value.
bool toBool(const Variant& v);
uint8_t toByte(const Variant& v);
inline int16_t toInteger(const Variant& v);  // below
int32_t toLong(const Variant& v);
inline float toSingle(const Variant& v);  // below
// toInteger and toSingle of any value (what they do past their inline cases).
int16_t toIntegerOther(const Variant& v);
float toSingleOther(const Variant& v);
double toDouble(const Variant& v);
int64_t toCurrency(const Variant& v);
double toDate(const Variant& v);
QString toString(const Variant& v);

// CInt and CSng of the values a model's expressions mostly give, inline: the sources' batches and
// intervals and the buffers' thresholds convert one at every event (a call and, for a Double or an
// Integer made a Single, the call of toDouble: 10 to 30 instructions). A Double beyond a Single's
// range goes the whole way, which tells an overflow.
inline int16_t toInteger(const Variant& v0)
{
    const Variant& v = v0.deref();
    return v.type() == Variant::Type::Integer ? v.intValue() : toIntegerOther(v);
}

inline float toSingle(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Single:
        return v.singleValue();
    case Variant::Type::Integer:
        return float(v.intValue());
    case Variant::Type::Double: {
        const float f = float(v.doubleValue());
        if (!std::isinf(f))
            return f;
        break;
    }
    default:
        break;
    }
    return toSingleOther(v);
}

// The same conversions giving a Variant of the target subtype (what the script's CInt etc. return).
Variant cbool(const Variant& v);
Variant cbyte(const Variant& v);
Variant cint(const Variant& v);
Variant clng(const Variant& v);
Variant csng(const Variant& v);
Variant cdbl(const Variant& v);
Variant ccur(const Variant& v);
Variant cdate(const Variant& v);
Variant cstr(const Variant& v);

// The value an object stands for in an expression: its default member, followed until the value
// is no object (91 for Nothing, 438 without a default member); any other value as it is (never ByRef).
Variant defaultValue(const Variant& v);

// Strict reading of a whole text as a number, as CDbl and IsNumeric read it: blanks around,
// sign, decimal point, exponent, "&H"/"&O" prefixes; false when the text is no number.
bool parseNumber(const QString& text, double& out);
// Numeric reading of text as Val reads it: the leading number, blanks, tabs and line feeds
// ignored anywhere, "&H"/"&O"; 0 when there is none ("12abc" -> 12, "abc" -> 0, "&H10" -> 16).
double val(const QString& text);

// Round half to even.
double roundBankers(double x);
// Banker's rounding to 16 and 32 bits; VbError 6 (overflow) when out of range.
int16_t roundToInt16(double x);
int32_t roundToInt32(double x);

// Default text forms: Single with 7 significant digits, Double with 15, exponent form past the
// range ("1E+16", "1.5E-05"), no leading blank ("0.5", "-0.25").
QString formatSingle(float x);
QString formatDouble(double x);
// Currency text (up to 4 decimals).
QString formatCurrency(int64_t scaled);
// The significant digits of |x| (> 0, finite) rounded to prec, whatever the C locale: the digits
// without trailing zeros (at most prec of them) and the decimal exponent of the first digit.
int significantDigits(double x, int prec, char* digits, int& ndig);
int significantDigits(float x, int prec, char* digits, int& ndig);

// The number line of the program's files: a blank before non-negative numbers, no 0 before the
// point (" 0", "-1", " .5", "-.25", " 12.25", " 1.5E+08").
QString numberLineSingle(float x);
QString numberLineDouble(double x);
QString numberLineInt(int64_t x);

// Dates: serial = days since 1899-12-30, the fraction is the time of day.
// Years 0..29 mean 2000..2029 and 30..99 mean 1930..1999, as DateSerial reads them.
double dateSerial(int year, int month, int day);  // month/day may overflow as DateSerial allows
double timeSerial(int hour, int minute, int second);
void dateParts(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second, int& weekday);
// Reading of a date text ("2024-1-1", "2024/01/01 12:00", "1/2/2024", "8:30", "12:00:05 PM");
// false when the text is no date.
bool parseDate(const QString& text, double& serial);
// Text of a date as CStr gives it: "yyyy/M/d" for a whole day, "H:mm:ss" for a time alone
// (serial in [0,1)), both joined by a blank otherwise.
QString formatDate(double serial);

}  // namespace kova::vb
