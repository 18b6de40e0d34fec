// Date and time functions of the run-time library.
#include "runtime_call.h"

using namespace kova;
using namespace kova::vbs::test;

namespace {


// Date values built from calendar fields, or from raw day numbers where the sign matters, are run
// through the script date functions and compared with fixed results. Rows cover splitting,
// building, shifting, comparing, naming, parsing and formatting, with an error code where a call
// must fail. Day 0 is 1899-12-30 and the fraction is the time of day, which makes negative values
// the delicate case. The clock test at the end cannot use fixed results, so it calls the functions
// on one run-time state and checks how their answers relate.
TEST(RuntimeDates, PartsOfADate)
{
    const Variant d = Dt(2024, 3, 15, 13, 45, 30);  // a Friday
    // The second argument of Weekday says which day counts as 1, with 1 for Sunday. A Friday is 6
    // by default, 5 when the week starts on Monday (2) and 1 when it starts on Friday (6). Valid
    // starts end before 8. A Null date passes through as Null instead of raising an error.
    runCases({
        {"Year", {d}, I(2024)},
        {"Month", {d}, I(3)},
        {"Day", {d}, I(15)},
        {"Hour", {d}, I(13)},
        {"Minute", {d}, I(45)},
        {"Second", {d}, I(30)},
        {"Weekday", {d}, I(6)},
        {"Weekday", {d, I(2)}, I(5)},
        {"Weekday", {d, I(6)}, I(1)},
        {"Weekday", {d, I(0)}, I(5)},  // the system's week starts on Monday
        {"Weekday", {d, I(8)}, {}, kInvalidCall},
        {"Year", {S("2024-3-15")}, I(2024)},
        {"Day", {S("2024/03/15 08:00")}, I(15)},
        {"Year", {Null()}, Null()},
        {"Weekday", {Null()}, Null()},
        {"Year", {S("abc")}, {}, kTypeMismatch},
        {"Year", {Variant::date(1e9)}, {}, kInvalidCall},  // past the year 9999
        // Before 1899-12-30 the time still counts from midnight: -1.25 is 1899-12-29 06:00.
        {"Day", {Variant::date(-1.25)}, I(29)},
        {"Hour", {Variant::date(-1.25)}, I(6)},
    });
}

TEST(RuntimeDates, DateSerialAndTimeSerialOverflowIntoNeighbours)
{
    // Parts outside their range carry over. Month 13 is January of the next year, month 0 is
    // December of the year before, and day 0 is the last day of the previous month, 29 February in
    // 2024. Short years get a century: 24 becomes 2024 and 99 becomes 1999. TimeSerial carries
    // into days as well: 25 hours is one day and one hour after day 0, and -1 hour is 23:00 on the
    // day before it.
    runCases({
        {"DateSerial", {I(2024), I(1), I(1)}, Dt(2024, 1, 1)},
        {"DateSerial", {I(2024), I(13), I(1)}, Dt(2025, 1, 1)},
        {"DateSerial", {I(2024), I(3), I(0)}, Dt(2024, 2, 29)},
        {"DateSerial", {I(2024), I(1), I(-1)}, Dt(2023, 12, 30)},
        {"DateSerial", {I(2024), I(0), I(1)}, Dt(2023, 12, 1)},
        {"DateSerial", {I(24), I(1), I(1)}, Dt(2024, 1, 1)},
        {"DateSerial", {I(99), I(1), I(1)}, Dt(1999, 1, 1)},
        {"DateSerial", {I(10000), I(1), I(1)}, {}, kInvalidCall},
        {"DateSerial", {Null(), I(1), I(1)}, {}, kInvalidNull},
        {"TimeSerial", {I(13), I(45), I(30)}, Variant::date(vb::timeSerial(13, 45, 30))},
        {"TimeSerial", {I(0), I(90), I(0)}, Variant::date(vb::timeSerial(1, 30, 0))},
        {"TimeSerial", {I(12), I(-30), I(0)}, Variant::date(vb::timeSerial(11, 30, 0))},
        {"TimeSerial", {I(25), I(0), I(0)}, Dt(1899, 12, 31, 1, 0, 0)},
        {"TimeSerial", {I(-1), I(0), I(0)}, Dt(1899, 12, 29, 23, 0, 0)},
    });
}

TEST(RuntimeDates, DateAddKeepsMonthEnds)
{
    // Month, quarter and year steps keep the day where they can and otherwise fall back to the
    // month's last day: 30 November plus one quarter is 28 February 2025. "y" and "w" add single
    // days just as "d" does. Below day 0 plain addition would go wrong: -1.25 is 29 December
    // 06:00, so twelve hours more is 18:00 that day, written -1.75, and one day more is 0.25. A
    // Null date gives Null, but a Null count is an error.
    runCases({
        {"DateAdd", {S("m"), I(1), Dt(2024, 1, 31)}, Dt(2024, 2, 29)},
        {"DateAdd", {S("M"), I(1), Dt(2023, 1, 31)}, Dt(2023, 2, 28)},
        {"DateAdd", {S("m"), I(-1), Dt(2024, 3, 31, 10, 0, 0)}, Dt(2024, 2, 29, 10, 0, 0)},
        {"DateAdd", {S("yyyy"), I(1), Dt(2024, 2, 29)}, Dt(2025, 2, 28)},
        {"DateAdd", {S("q"), I(1), Dt(2024, 11, 30)}, Dt(2025, 2, 28)},
        {"DateAdd", {S("d"), I(-1), Dt(2024, 3, 1)}, Dt(2024, 2, 29)},
        {"DateAdd", {S("y"), I(1), Dt(2024, 12, 31)}, Dt(2025, 1, 1)},
        {"DateAdd", {S("w"), I(1), Dt(2024, 1, 5)}, Dt(2024, 1, 6)},
        {"DateAdd", {S("ww"), I(2), Dt(2024, 1, 1)}, Dt(2024, 1, 15)},
        {"DateAdd", {S("h"), I(25), Dt(2024, 1, 1)}, Dt(2024, 1, 2, 1, 0, 0)},
        {"DateAdd", {S("n"), I(-1), Dt(2024, 1, 1)}, Dt(2023, 12, 31, 23, 59, 0)},
        {"DateAdd", {S("s"), I(90), Dt(2024, 1, 1, 23, 59, 0)}, Dt(2024, 1, 2, 0, 0, 30)},
        {"DateAdd", {S("d"), I(1), S("2024-1-1")}, Dt(2024, 1, 2)},
        {"DateAdd", {S("h"), I(12), Variant::date(-1.25)}, Variant::date(-1.75)},
        {"DateAdd", {S("d"), I(1), Variant::date(-1.25)}, Variant::date(0.25)},
        {"DateAdd", {S("x"), I(1), Dt(2024, 1, 1)}, {}, kInvalidCall},
        {"DateAdd", {S("yyyy"), L(9000), Dt(2024, 1, 1)}, {}, kInvalidCall},
        {"DateAdd", {S("d"), I(1), Null()}, Null()},
        {"DateAdd", {S("d"), Null(), Dt(2024, 1, 1)}, {}, kInvalidNull},
    });
}

TEST(RuntimeDates, DateDiffCountsBoundaries)
{
    // Results count the unit boundaries crossed, not elapsed time: 1:59 to 2:00 is one hour, and
    // 31 December to 1 January is one year. "w" is the exception and counts whole spans of seven
    // days, so 14 days give 2 and 13 give 1. "ww" depends on the first day of the week: from
    // Sunday 7 to Monday 8 January it is 1 only because the fourth argument makes Monday the first
    // day.
    runCases({
        {"DateDiff", {S("d"), Dt(2024, 1, 1), Dt(2024, 3, 1)}, L(60)},
        {"DateDiff", {S("d"), Dt(2024, 3, 1), Dt(2024, 1, 1)}, L(-60)},
        {"DateDiff", {S("d"), Dt(2024, 1, 1, 23, 0, 0), Dt(2024, 1, 2, 1, 0, 0)}, L(1)},
        {"DateDiff", {S("m"), Dt(2024, 1, 31), Dt(2024, 2, 1)}, L(1)},
        {"DateDiff", {S("yyyy"), Dt(2023, 12, 31), Dt(2024, 1, 1)}, L(1)},
        {"DateDiff", {S("q"), Dt(2024, 3, 31), Dt(2024, 4, 1)}, L(1)},
        {"DateDiff", {S("h"), Dt(2024, 1, 1, 1, 59, 0), Dt(2024, 1, 1, 2, 0, 0)}, L(1)},
        {"DateDiff", {S("n"), Dt(2024, 1, 1, 1, 0, 59), Dt(2024, 1, 1, 1, 1, 0)}, L(1)},
        {"DateDiff", {S("s"), Dt(2024, 1, 1), Dt(2024, 1, 1, 0, 1, 0)}, L(60)},
        {"DateDiff", {S("w"), Dt(2024, 1, 1), Dt(2024, 1, 15)}, L(2)},
        {"DateDiff", {S("w"), Dt(2024, 1, 1), Dt(2024, 1, 14)}, L(1)},
        // "ww" counts the first days of weeks after date1 up to and including date2.
        {"DateDiff", {S("ww"), Dt(2024, 1, 6), Dt(2024, 1, 7)}, L(1)},
        {"DateDiff", {S("ww"), Dt(2024, 1, 7), Dt(2024, 1, 13)}, L(0)},
        {"DateDiff", {S("ww"), Dt(2024, 1, 7), Dt(2024, 1, 8), I(2)}, L(1)},
        {"DateDiff", {S("d"), S("2024-1-1"), S("2024-1-2")}, L(1)},
        {"DateDiff", {S("d"), Null(), Dt(2024, 1, 1)}, Null()},
        {"DateDiff", {S("z"), Dt(2024, 1, 1), Dt(2024, 1, 1)}, {}, kInvalidCall},
    });
}

TEST(RuntimeDates, DatePartWeeksAndDays)
{
    // The day of the year for 1 March 2024 is 31 + 29 + 1 = 61. For "ww" the third argument sets
    // the first weekday and the fourth the rule for week 1: 2 asks for at least four days in the
    // new year, 3 for a full week. With Monday first, the week from 30 December 2024 has five days
    // in 2025, so 31 December is already week 1. Under rule 3, 3 January 2021 still belongs to
    // week 52, counted from Monday 6 January 2020.
    runCases({
        {"DatePart", {S("yyyy"), Dt(2024, 5, 1)}, I(2024)},
        {"DatePart", {S("q"), Dt(2024, 5, 1)}, I(2)},
        {"DatePart", {S("m"), Dt(2024, 5, 1)}, I(5)},
        {"DatePart", {S("y"), Dt(2024, 3, 1)}, I(61)},
        {"DatePart", {S("d"), Dt(2024, 3, 1)}, I(1)},
        {"DatePart", {S("w"), Dt(2024, 3, 1)}, I(6)},
        {"DatePart", {S("h"), Dt(2024, 3, 1, 7, 8, 9)}, I(7)},
        {"DatePart", {S("n"), Dt(2024, 3, 1, 7, 8, 9)}, I(8)},
        {"DatePart", {S("s"), Dt(2024, 3, 1, 7, 8, 9)}, I(9)},
        // 1 January 2024 is a Monday; with Sunday first, Sunday 7 January opens week 2.
        {"DatePart", {S("ww"), Dt(2024, 1, 1)}, I(1)},
        {"DatePart", {S("ww"), Dt(2024, 1, 6)}, I(1)},
        {"DatePart", {S("ww"), Dt(2024, 1, 7)}, I(2)},
        {"DatePart", {S("ww"), Dt(2024, 12, 31)}, I(53)},
        // 1 January 2021 is a Friday: with four days needed it belongs to the last week of 2020.
        {"DatePart", {S("ww"), Dt(2021, 1, 1), I(2), I(2)}, I(53)},
        {"DatePart", {S("ww"), Dt(2021, 1, 4), I(2), I(2)}, I(1)},
        {"DatePart", {S("ww"), Dt(2021, 1, 3), I(2), I(3)}, I(52)},
        {"DatePart", {S("ww"), Dt(2024, 12, 31), I(2), I(2)}, I(1)},
        {"DatePart", {S("ww"), Dt(2024, 1, 1), I(2), I(4)}, {}, kInvalidCall},
        {"DatePart", {S("d"), Null()}, Null()},
    });
}

TEST(RuntimeDates, NamesInChinese)
{
    // The short month name uses digits where the long one is spelled out. The number given to
    // WeekdayName is a position in the week, not a fixed day: with Monday first, 1 is Monday and 7
    // is Sunday. Left out, the first day is Sunday, whereas an explicit 0 follows the system and
    // gives Monday. A Null month is an error here, while Month passes Null through.
    runCases({
        {"MonthName", {I(1)}, S("一月")},
        {"MonthName", {I(11)}, S("十一月")},
        {"MonthName", {I(12), B(true)}, S("12月")},
        {"MonthName", {I(0)}, {}, kInvalidCall},
        {"MonthName", {I(13)}, {}, kInvalidCall},
        {"MonthName", {Null()}, {}, kInvalidNull},
        {"MonthName", {S("a"), Null()}, {}, kInvalidNull},  // the Null abbreviation before the month
        {"MonthName", {I(1), Null()}, {}, kInvalidNull},
        {"MonthName", {Null(), Null()}, {}, kInvalidNull},
        {"WeekdayName", {I(1)}, S("星期日")},
        {"WeekdayName", {I(7)}, S("星期六")},
        {"WeekdayName", {I(2), B(true)}, S("周一")},
        {"WeekdayName", {I(1), B(false), I(2)}, S("星期一")},
        {"WeekdayName", {I(7), B(false), I(2)}, S("星期日")},
        {"WeekdayName", {I(1), B(false), I(0)}, S("星期一")},
        {"WeekdayName", {I(8)}, {}, kInvalidCall},
    });
}

TEST(RuntimeDates, DateValueTimeValueAndIsDate)
{
    // DateValue drops the time and TimeValue drops the day, leaving a fraction from 0 up to 1:
    // 06:00 is 0.25, even when taken from the negative value -1.25. IsDate answers False for Null,
    // Empty and plain numbers without raising an error, and it checks the calendar, so 30 February
    // is no date.
    runCases({
        {"DateValue", {S("2024-3-15 13:00")}, Dt(2024, 3, 15)},
        {"DateValue", {Dt(2024, 3, 15, 13, 0, 0)}, Dt(2024, 3, 15)},
        {"TimeValue", {S("13:45:30")}, Variant::date(vb::timeSerial(13, 45, 30))},
        {"TimeValue", {Dt(2024, 3, 15, 6, 0, 0)}, Variant::date(0.25)},
        {"TimeValue", {Variant::date(-1.25)}, Variant::date(0.25)},
        {"DateValue", {Null()}, Null()},
        {"TimeValue", {Null()}, Null()},
        {"DateValue", {S("no date")}, {}, kTypeMismatch},
        {"IsDate", {S("2024-1-1")}, B(true)},
        {"IsDate", {S("2024/2/30")}, B(false)},
        {"IsDate", {S("12:30")}, B(true)},
        {"IsDate", {S("abc")}, B(false)},
        {"IsDate", {Dt(2024, 1, 1)}, B(true)},
        {"IsDate", {I(1)}, B(false)},
        {"IsDate", {Null()}, B(false)},
        {"IsDate", {Empty()}, B(false)},
    });
}

TEST(RuntimeDates, FormatDateTimeInChinese)
{
    // The single-digit hour, minute and second show where zeros are padded: format 3 leaves the
    // hour as 8, format 4 writes 08, and minutes and seconds have two digits throughout.
    const Variant d = Dt(2024, 1, 5, 8, 5, 9);
    // The default format leaves out the time when it is midnight, so a pure date prints without
    // 0:00:00. Formats run from 0 to 4. Null is a type mismatch here, although DateValue and
    // TimeValue return it unchanged.
    runCases({
        {"FormatDateTime", {d}, S("2024/1/5 8:05:09")},
        {"FormatDateTime", {d, I(0)}, S("2024/1/5 8:05:09")},
        {"FormatDateTime", {d, I(1)}, S("2024年1月5日")},
        {"FormatDateTime", {d, I(2)}, S("2024/1/5")},
        {"FormatDateTime", {d, I(3)}, S("8:05:09")},
        {"FormatDateTime", {d, I(4)}, S("08:05")},
        {"FormatDateTime", {Dt(2024, 1, 5)}, S("2024/1/5")},
        {"FormatDateTime", {Dt(2024, 12, 25, 23, 0, 0), I(4)}, S("23:00")},
        {"FormatDateTime", {S("2024-1-5")}, S("2024/1/5")},
        {"FormatDateTime", {d, I(5)}, {}, kInvalidCall},
        {"FormatDateTime", {Null()}, {}, kTypeMismatch},
    });
}

TEST(RuntimeDates, ClockFunctionsAgree)
{
    vbs::RuntimeState st;
    // Date has to be read before Now. Were the order reversed, midnight between the two calls
    // could put Now on the day before Date, which the last check does not allow.
    const Variant date = call(st, "Date", {});
    const Variant now = call(st, "Now", {});
    const Variant time = call(st, "Time", {});
    const Variant timer = call(st, "Timer", {});
    // The type checks are fatal because the accessors below read the values as exactly these
    // types.
    ASSERT_EQ(date.type(), Variant::Type::Date);
    ASSERT_EQ(now.type(), Variant::Type::Date);
    ASSERT_EQ(time.type(), Variant::Type::Date);
    ASSERT_EQ(timer.type(), Variant::Type::Single);
    // A pure date has no fraction, so truncating must leave it unchanged.
    EXPECT_EQ(date.dateValue(), std::trunc(date.dateValue()));
    EXPECT_GE(time.dateValue(), 0.0);
    // A time of day is a fraction of one day, and 1.0 would already be the next midnight.
    EXPECT_LT(time.dateValue(), 1.0);
    EXPECT_GE(timer.singleValue(), 0.0f);
    // Timer counts seconds since midnight, and a day has 24 * 3600 = 86400 of them.
    EXPECT_LT(timer.singleValue(), 86400.0f);
    // Now is today's date (or tomorrow's, had midnight passed between the calls).
    const double day = std::trunc(now.dateValue());
    EXPECT_TRUE(day == date.dateValue() || day == date.dateValue() + 1);
}

}  // namespace
