// Date and time functions.
#include "platform/vbscript/runtime/Common.h"
#include "platform/vbscript/runtime/DateUtil.h"

#include "platform/automation/Convert.h"

#include <QDateTime>

#include <cmath>

namespace kova::vbs::rt {

// ---- shared helpers -------------------------------------------------------------------------

constexpr double kMinSerial = -657434.0;  // 0100-01-01
constexpr double kMaxSerial = 2958466.0;  // 10000-01-01, exclusive

double dayOf(double serial) { return std::trunc(serial); }

double timeOf(double serial) { return std::fabs(serial - std::trunc(serial)); }

double combine(double day, double time) { return day >= 0 ? day + time : day - time; }

double linearOf(double serial)
{
    if (serial >= 0)
        return serial;
    return std::trunc(serial) + timeOf(serial);
}

double serialOf(double linear)
{
    if (linear >= 0)
        return linear;
    const double day = std::floor(linear);
    const double time = linear - day;
    // The time of day of a day before 1899-12-30 is stored behind the negative day number.
    return combine(day, time);
}

bool inDateRange(double serial) { return serial >= kMinSerial && serial < kMaxSerial; }

namespace {

int weekdayOfDay(double serial)
{
    const int64_t day = int64_t(dayOf(serial));
    return int(((day + 6) % 7 + 7) % 7) + 1;
}

}  // namespace

DateParts partsOf(double serial)
{
    DateParts p;
    int wd = 0;
    vb::dateParts(serial, p.year, p.month, p.day, p.hour, p.minute, p.second, wd);
    p.weekday = weekdayOfDay(serial);
    return p;
}

double dateArg(const RuntimeState& st, const Variant& in)
{
    if (in.isArray())
        raise(vberr::TypeMismatch);
    Variant v = valueOf(in);
    if (v.isString())
        v = Variant(fixedDateText(st, v.stringValue()));
    if (v.type() == Variant::Type::Null)
        raise(vberr::InvalidUseOfNull);
    const double d = v.type() == Variant::Type::Date ? v.dateValue() : vb::toDate(v);
    if (!inDateRange(d))
        raise(vberr::InvalidCall);
    return d;
}

QString monthName(int month, bool abbreviated)
{
    static const char* const full[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                       "七月", "八月", "九月", "十月", "十一月", "十二月"};
    if (month < 1 || month > 12)
        return {};
    if (abbreviated)
        return QString::number(month) + QStringLiteral("月");
    return QString::fromUtf8(full[month - 1]);
}

QString weekdayName(int weekday, bool abbreviated)
{
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    if (weekday < 1 || weekday > 7)
        return {};
    return (abbreviated ? QStringLiteral("周") : QStringLiteral("星期")) + QString::fromUtf8(names[weekday - 1]);
}

QString longDateText(double serial)
{
    const DateParts p = partsOf(serial);
    return QStringLiteral("%1年%2月%3日").arg(p.year).arg(p.month).arg(p.day);
}

QString longTimeText(double serial)
{
    const DateParts p = partsOf(serial);
    return QStringLiteral("%1:%2:%3").arg(p.hour).arg(p.minute, 2, 10, QLatin1Char('0')).arg(p.second, 2, 10, QLatin1Char('0'));
}

QString shortTimeText(double serial)
{
    const DateParts p = partsOf(serial);
    return QStringLiteral("%1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

namespace {

using T = Variant::Type;

Variant dateV(double serial) { return Variant::date(serial); }

// ---- now --------------------------------------------------------------------------------

double serialOfNow(bool withDate, bool withTime)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    double r = 0;
    if (withDate)
        r = vb::dateSerial(d.year(), d.month(), d.day());
    if (withTime) {
        r += vb::timeSerial(t.hour(), t.minute(), t.second());
    }
    return r;
}

Variant fnNow(BuiltinArgs&) { return dateV(serialOfNow(true, true)); }
Variant fnDate(BuiltinArgs&) { return dateV(serialOfNow(true, false)); }
Variant fnTime(BuiltinArgs&) { return dateV(serialOfNow(false, true)); }

Variant fnTimer(BuiltinArgs&)
{
    return Variant(float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f);
}

// ---- parts ------------------------------------------------------------------------------

template <int DateParts::*field>
Variant partFn(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(int16_t(partsOf(dateArg(c.state, c[0])).*field));
}

int firstDayArg(const BuiltinArgs& c, size_t i)
{
    if (!c.has(i))
        return 1;
    const int32_t v = toLng(c[i]);
    if (v < 0 || v > 7)
        raise(vberr::InvalidCall);
    return v == 0 ? kSystemFirstDayOfWeek : v;
}

int firstWeekArg(const BuiltinArgs& c, size_t i)
{
    if (!c.has(i))
        return 1;
    const int32_t v = toLng(c[i]);
    if (v < 0 || v > 3)
        raise(vberr::InvalidCall);
    return v == 0 ? kSystemFirstWeekOfYear : v;
}

// Weekday counted from the given first day (1 .. 7).
int weekdayFrom(double serial, int firstDay) { return (weekdayOfDay(serial) - firstDay + 7) % 7 + 1; }

Variant fnWeekday(BuiltinArgs& c)
{
    const int firstDay = firstDayArg(c, 1);
    if (c[0].isNull())
        return Variant::null();
    return Variant(int16_t(weekdayFrom(dateArg(c.state, c[0]), firstDay)));
}

Variant fnMonthName(BuiltinArgs& c)
{
    // A Null abbreviation is refused before the month is read (MonthName("a", Null) is 94).
    if (isNullArg(c, 1))
        raise(vberr::InvalidUseOfNull);
    const int32_t m = toLng(c[0]);
    if (m < 1 || m > 12)
        raise(vberr::InvalidCall);
    const bool abbr = c.has(1) && toBoolean(c[1]);
    return Variant(localMonthName(c.state, m, abbr));
}

Variant fnWeekdayName(BuiltinArgs& c)
{
    const int32_t w = toLng(c[0]);
    if (w < 1 || w > 7)
        raise(vberr::InvalidCall);
    const bool abbr = c.has(1) && toBoolean(c[1]);
    const int firstDay = firstDayArg(c, 2);
    return Variant(localWeekdayName(c.state, (w - 1 + firstDay - 1) % 7 + 1, abbr));
}

// ---- building ---------------------------------------------------------------------------

int32_t partArg(const Variant& v)
{
    const double d = toDbl(v);
    if (!(d > -2147483648.5 && d < 2147483647.5))
        raise(vberr::Overflow);
    return vb::roundToInt32(d);
}

Variant fnDateSerial(BuiltinArgs& c)
{
    int32_t y = partArg(c[0]);
    const int32_t m = partArg(c[1]);
    const int32_t d = partArg(c[2]);
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    // Bound the parts so that the arithmetic below cannot wrap; such dates are out of range anyway.
    if (y < -100000 || y > 100000 || m < -1200000 || m > 1200000 || d < -40000000 || d > 40000000)
        raise(vberr::InvalidCall);
    const double s = vb::dateSerial(y, m, d);
    if (!inDateRange(s))
        raise(vberr::InvalidCall);
    return dateV(s);
}

Variant fnTimeSerial(BuiltinArgs& c)
{
    const int32_t h = partArg(c[0]);
    const int32_t m = partArg(c[1]);
    const int32_t s = partArg(c[2]);
    const double secs = double(h) * 3600.0 + double(m) * 60.0 + double(s);
    const double serial = serialOf(secs / 86400.0);
    if (!inDateRange(serial))
        raise(vberr::InvalidCall);
    return dateV(serial);
}

Variant fnDateValue(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return dateV(dayOf(dateArg(c.state, c[0])));
}

Variant fnTimeValue(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return dateV(timeOf(dateArg(c.state, c[0])));
}

// ---- arithmetic -------------------------------------------------------------------------

enum class Unit { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Unit unitArg(const Variant& v)
{
    const QString s = toStr(v).toLower();
    if (s == u"yyyy") return Unit::Year;
    if (s == u"q") return Unit::Quarter;
    if (s == u"m") return Unit::Month;
    if (s == u"y") return Unit::DayOfYear;
    if (s == u"d") return Unit::Day;
    if (s == u"w") return Unit::Weekday;
    if (s == u"ww") return Unit::Week;
    if (s == u"h") return Unit::Hour;
    if (s == u"n") return Unit::Minute;
    if (s == u"s") return Unit::Second;
    raise(vberr::InvalidCall);
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

// Whole seconds of a serial on the uniform time line.
double secondsOf(double serial) { return std::round(linearOf(serial) * 86400.0); }
double serialOfSeconds(double secs) { return serialOf(secs / 86400.0); }

Variant fnDateAdd(BuiltinArgs& c)
{
    const Unit unit = unitArg(c[0]);
    const double n = toDbl(c[1]);
    if (c[2].isNull())
        return Variant::null();
    const double base = dateArg(c.state, c[2]);
    if (!(std::fabs(n) < 1e10))
        raise(vberr::InvalidCall);
    const double k = vb::roundBankers(n);
    double r = 0;
    switch (unit) {
    case Unit::Year:
    case Unit::Quarter:
    case Unit::Month: {
        const double months = unit == Unit::Year ? k * 12 : unit == Unit::Quarter ? k * 3 : k;
        const DateParts p = partsOf(base);
        const double total = double(p.year) * 12 + (p.month - 1) + months;
        if (total < 100 * 12 || total >= 10000 * 12)
            raise(vberr::InvalidCall);
        const int year = int(std::floor(total / 12));
        const int month = int(total - year * 12.0) + 1;
        const int day = std::min(p.day, daysInMonth(year, month));
        r = combine(vb::dateSerial(year, month, day), timeOf(base));
        break;
    }
    case Unit::DayOfYear:
    case Unit::Day:
    case Unit::Weekday: r = serialOf(linearOf(base) + k); break;
    case Unit::Week: r = serialOf(linearOf(base) + 7 * k); break;
    case Unit::Hour: r = serialOfSeconds(secondsOf(base) + k * 3600); break;
    case Unit::Minute: r = serialOfSeconds(secondsOf(base) + k * 60); break;
    case Unit::Second: r = serialOfSeconds(secondsOf(base) + k); break;
    }
    if (!inDateRange(r))
        raise(vberr::InvalidCall);
    return dateV(r);
}

Variant countV(double n)
{
    if (n >= -2147483648.0 && n <= 2147483647.0)
        return Variant(int32_t(n));
    return Variant(n);
}

double floorDiv(double a, double b) { return std::floor(a / b); }

Variant fnDateDiff(BuiltinArgs& c)
{
    const Unit unit = unitArg(c[0]);
    const int firstDay = firstDayArg(c, 3);
    firstWeekArg(c, 4);
    if (c[1].isNull() || c[2].isNull())
        return Variant::null();
    const double a = dateArg(c.state, c[1]);
    const double b = dateArg(c.state, c[2]);
    const DateParts pa = partsOf(a);
    const DateParts pb = partsOf(b);
    const double dayA = dayOf(a), dayB = dayOf(b);
    switch (unit) {
    case Unit::Year: return countV(pb.year - pa.year);
    case Unit::Quarter: return countV((pb.year * 4 + (pb.month - 1) / 3) - (pa.year * 4 + (pa.month - 1) / 3));
    case Unit::Month: return countV((pb.year * 12 + pb.month) - (pa.year * 12 + pa.month));
    case Unit::DayOfYear:
    case Unit::Day: return countV(dayB - dayA);
    case Unit::Weekday: return countV(std::trunc((dayB - dayA) / 7));
    case Unit::Week: {
        // First days of the week passed from a (exclusive) to b (inclusive). Day 1 is a Sunday.
        const double shift = double(firstDay - 1);
        return countV(floorDiv(dayB - 1 - shift, 7) - floorDiv(dayA - 1 - shift, 7));
    }
    case Unit::Hour: return countV(floorDiv(secondsOf(b), 3600) - floorDiv(secondsOf(a), 3600));
    case Unit::Minute: return countV(floorDiv(secondsOf(b), 60) - floorDiv(secondsOf(a), 60));
    case Unit::Second: return countV(secondsOf(b) - secondsOf(a));
    }
    return countV(0);
}

// First day of week 1 of a year.
double weekOneStart(int year, int firstDay, int firstWeek)
{
    const double jan1 = vb::dateSerial(year, 1, 1);
    const int into = weekdayFrom(jan1, firstDay) - 1;  // days of that week before 1 January
    const double weekStart = jan1 - into;
    switch (firstWeek) {
    case 2: return (7 - into) >= 4 ? weekStart : weekStart + 7;
    case 3: return into == 0 ? jan1 : weekStart + 7;
    default: return weekStart;
    }
}

int weekOfYear(double serial, int firstDay, int firstWeek)
{
    const double day = dayOf(serial);
    const int year = partsOf(serial).year;
    double start = weekOneStart(year, firstDay, firstWeek);
    if (day < start)
        start = weekOneStart(year - 1, firstDay, firstWeek);
    // With a rule that can start week 1 in late December, the last days of a year may already
    // belong to week 1 of the next.
    else if (firstWeek != 1 && year < 9999 && day >= weekOneStart(year + 1, firstDay, firstWeek))
        return 1;
    return int(std::floor((day - start) / 7)) + 1;
}

Variant fnDatePart(BuiltinArgs& c)
{
    const Unit unit = unitArg(c[0]);
    const int firstDay = firstDayArg(c, 2);
    const int firstWeek = firstWeekArg(c, 3);
    if (c[1].isNull())
        return Variant::null();
    const double d = dateArg(c.state, c[1]);
    const DateParts p = partsOf(d);
    int r = 0;
    switch (unit) {
    case Unit::Year: r = p.year; break;
    case Unit::Quarter: r = (p.month - 1) / 3 + 1; break;
    case Unit::Month: r = p.month; break;
    case Unit::DayOfYear: r = int(dayOf(d) - vb::dateSerial(p.year, 1, 1)) + 1; break;
    case Unit::Day: r = p.day; break;
    case Unit::Weekday: r = weekdayFrom(d, firstDay); break;
    case Unit::Week: r = weekOfYear(d, firstDay, firstWeek); break;
    case Unit::Hour: r = p.hour; break;
    case Unit::Minute: r = p.minute; break;
    case Unit::Second: r = p.second; break;
    }
    return Variant(int16_t(r));
}

Variant fnIsDate(BuiltinArgs& c)
{
    const Variant& v = c[0];
    if (v.type() == T::Date)
        return Variant(true);
    if (v.type() == T::String) {
        double s = 0;
        return Variant(vb::parseDate(fixedDateText(c.state, v.stringValue()), s) && inDateRange(s));
    }
    if (v.type() == T::Object && v.objRef()) {
        try {
            const Variant d = valueOf(v);
            if (d.type() == T::Date)
                return Variant(true);
            double s = 0;
            return Variant(d.type() == T::String && vb::parseDate(d.stringValue(), s) && inDateRange(s));
        } catch (const VbError&) {
            return Variant(false);
        }
    }
    return Variant(false);
}

const BuiltinDef kDates[] = {
    {"Date", fnDate, 0, 0},
    {"DateAdd", fnDateAdd, 3, 3},
    {"DateDiff", fnDateDiff, 3, 5},
    {"DatePart", fnDatePart, 2, 4},
    {"DateSerial", fnDateSerial, 3, 3},
    {"DateValue", fnDateValue, 1, 1},
    {"Day", partFn<&DateParts::day>, 1, 1},
    {"Hour", partFn<&DateParts::hour>, 1, 1},
    {"IsDate", fnIsDate, 1, 1},
    {"Minute", partFn<&DateParts::minute>, 1, 1},
    {"Month", partFn<&DateParts::month>, 1, 1},
    {"MonthName", fnMonthName, 1, 2},
    {"Now", fnNow, 0, 0},
    {"Second", partFn<&DateParts::second>, 1, 1},
    {"Time", fnTime, 0, 0},
    {"Timer", fnTimer, 0, 0},
    {"TimeSerial", fnTimeSerial, 3, 3},
    {"TimeValue", fnTimeValue, 1, 1},
    {"Weekday", fnWeekday, 1, 2},
    {"WeekdayName", fnWeekdayName, 1, 3},
    {"Year", partFn<&DateParts::year>, 1, 1},
};

}  // namespace

std::span<const BuiltinDef> dateBuiltins() { return kDates; }

}  // namespace kova::vbs::rt
