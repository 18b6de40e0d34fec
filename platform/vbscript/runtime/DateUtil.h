// Date helpers shared by the date and formatting functions. A date serial counts days from
// 1899-12-30; for days before that the fraction still runs forward from midnight (-1.25 is
// 1899-12-29 06:00), so arithmetic goes through the "linear" form where time runs uniformly.
#pragma once

#include "platform/automation/Variant.h"
#include "platform/vbscript/Builtins.h"

#include <QString>

namespace kova::vbs::rt {

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 1 Sunday .. 7 Saturday
};

DateParts partsOf(double serial);

// The whole-day part and the time of day (in [0, 1)) of a serial.
double dayOf(double serial);
double timeOf(double serial);
// A serial from a whole day and a time of day.
double combine(double day, double time);
double linearOf(double serial);
double serialOf(double linear);

// Dates the language can hold: years 100 to 9999.
bool inDateRange(double serial);

// A date argument: Date as is, strings read as dates, numbers as serials (CDate rules).
// A text is read in the day and month order of the locale SetLocale chose.
double dateArg(const RuntimeState& st, const Variant& v);

// Chinese texts of the original environment.
QString monthName(int month, bool abbreviated);    // "一月" / "1月"
QString weekdayName(int weekday, bool abbreviated);  // 1 Sunday: "星期日" / "周日"
QString longDateText(double serial);                // "2024年1月1日"
QString longTimeText(double serial);                // "8:05:09"
QString shortTimeText(double serial);               // "08:05"

}  // namespace kova::vbs::rt
