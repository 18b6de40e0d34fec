// Shared helpers of the run-time library: argument reading with the language's error rules, and the
// per-topic function tables that builtinFunctions() joins.
#pragma once

#include "platform/automation/Variant.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/Builtins.h"

#include <QString>

#include <cstdint>
#include <span>

namespace kova::vbs::rt {

[[noreturn]] inline void raise(int number) { throw VbError(number); }

// The value an argument stands for: by-reference links followed and an object replaced by its
// default member (91 for Nothing).
Variant valueOf(const Variant& v);

// Readings of one argument; Null raises 94 (invalid use of Null), wrong types 13.
QString toStr(const Variant& v);
int32_t toLng(const Variant& v);
double toDbl(const Variant& v);
bool toBoolean(const Variant& v);

// Argument i as a string / number when given, else the default.
QString strArg(const BuiltinArgs& c, size_t i, const QString& def = {});
int32_t lngArg(const BuiltinArgs& c, size_t i, int32_t def);
// A compare-mode argument: 0 binary, 1 text; Null raises 94, other values 5.
int compareArg(const BuiltinArgs& c, size_t i, int def = 0);

// True when the argument (after following links) is Null.
inline bool isNullArg(const BuiltinArgs& c, size_t i) { return c.has(i) && c[i].isNull(); }

// The system's settings of the original environment (Chinese Windows).
constexpr int kSystemFirstDayOfWeek = 2;   // vbMonday
constexpr int kSystemFirstWeekOfYear = 1;  // vbFirstJan1
constexpr int32_t kLocaleId = 2052;        // zh-CN

// The separators of numbers in a locale SetLocale knows.
struct NumberStyle {
    QChar decimal = u'.';
    QChar group = u',';
};
// The style of a locale id; false when the id is none SetLocale knows.
bool numberStyleOf(int32_t locale, NumberStyle& out);
NumberStyle numberStyle(const RuntimeState& rt);
// A number's text in the fixed style ("1,234.5") written in the locale's ("1.234,5" under 1031).
QString localNumberText(const RuntimeState& rt, const QString& fixed);
// A text written in the locale's style read back into the fixed one the conversions parse.
QString fixedNumberText(const RuntimeState& rt, const QString& local);

// FormatCurrency's choice of parentheses for a negative amount: the locale's pattern by default.
enum class CurrencyParens : uint8_t { LocaleDefault, Yes, No };
// An amount in the currency pattern of the locale SetLocale chose (its sign and where it goes);
// digits are the amount's digits without sign, in the fixed style.
QString currencyText(const RuntimeState& rt, const QString& digits, bool negative, CurrencyParens parens);

// A date's text in the locale SetLocale chose: the general form of CStr (date and time, either
// left out when zero), the short date, the long time.
enum class DateForm : uint8_t { General, ShortDate, LongTime };
QString localDateText(const RuntimeState& rt, double serial, DateForm form);

// A date text written in the locale's day and month order read back into the order the
// conversions parse.
QString fixedDateText(const RuntimeState& rt, const QString& local);

// Month and weekday names and the long date in the locale SetLocale chose (English and German
// here; the other locales keep the system's names).
QString localMonthName(const RuntimeState& rt, int month, bool abbreviated);
QString localWeekdayName(const RuntimeState& rt, int weekday, bool abbreviated);
QString localLongDate(const RuntimeState& rt, double serial);

// Topic tables.
std::span<const BuiltinDef> stringBuiltins();
std::span<const BuiltinDef> conversionBuiltins();
std::span<const BuiltinDef> mathBuiltins();
std::span<const BuiltinDef> dateBuiltins();
std::span<const BuiltinDef> formatBuiltins();
std::span<const BuiltinDef> arrayBuiltins();
std::span<const BuiltinDef> inspectionBuiltins();
std::span<const BuiltinDef> interactionBuiltins();

}  // namespace kova::vbs::rt
