// VB conversions: the C* functions, text reading, rounding, text forms, number lines, dates.
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"
#include "VbErrorExpect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace kova;
using namespace kova::vb;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// ---- integer conversions -----------------------------------------------------------------------

struct IntCase {
    const char* label;
    Variant in;
    int32_t expected;  // or the error number when error is set
    bool error;
};

TEST(Convert, CInt)
{
    const IntCase cases[] = {
        {"2.5 to even", Variant(2.5), 2, false},
        {"3.5 to even", Variant(3.5), 4, false},
        {"-2.5 to even", Variant(-2.5), -2, false},
        {"-3.5", Variant(-3.5), -4, false},
        {"2.51", Variant(2.51), 3, false},
        {"single 0.5", Variant(0.5f), 0, false},
        {"1.5", Variant(1.5), 2, false},
        {"blanks", Variant(" 12 "), 12, false},
        {"text 2.5", Variant("2.5"), 2, false},
        {"hex", Variant("&H10"), 16, false},
        {"hex 16-bit pattern", Variant("&HFFFF"), -1, false},
        {"octal", Variant("&O17"), 15, false},
        {"true", Variant(true), -1, false},
        {"empty", Variant(), 0, false},
        {"32767", Variant(int32_t(32767)), 32767, false},
        {"-32768.5 to even", Variant(-32768.5), -32768, false},
        {"40000 overflows", Variant(int32_t(40000)), 6, true},
        {"32767.5 overflows", Variant(32767.5), 6, true},
        {"text overflow", Variant("40000"), 6, true},
        {"abc", Variant("abc"), 13, true},
        {"empty text", Variant(""), 13, true},
        {"null", Variant::null(), 94, true},
        {"hex too wide", Variant("&H10000"), 6, true},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.error) {
            EXPECT_VBERR(toInteger(c.in), c.expected);
        } else {
            Variant r = cint(c.in);
            EXPECT_EQ(r.type(), Variant::Type::Integer);
            EXPECT_EQ(r.intValue(), c.expected);
        }
    }
}

TEST(Convert, CLngAndCByte)
{
    const IntCase longs[] = {
        {"hex", Variant("&H10"), 16, false},
        {"hex FFFF reads 65535", Variant("&HFFFF"), 65535, false},
        {"hex 32-bit pattern", Variant("&HFFFFFFFF"), -1, false},
        {"banker", Variant(2.5), 2, false},
        {"text", Variant("-123456"), -123456, false},
        {"currency", Variant::currency(25000), 2, false},
        {"date", Variant::date(45292.75), 45293, false},
        {"overflow", Variant(3e9), 6, true},
        {"hex overflow", Variant("&H100000000"), 6, true},
        {"mismatch", Variant("12abc"), 13, true},
    };
    for (const IntCase& c : longs) {
        SCOPED_TRACE(c.label);
        if (c.error) {
            EXPECT_VBERR(toLong(c.in), c.expected);
        } else {
            Variant r = clng(c.in);
            EXPECT_EQ(r.type(), Variant::Type::Long);
            EXPECT_EQ(r.longValue(), c.expected);
        }
    }
    EXPECT_EQ(cbyte(Variant(254.5)).byteValue(), 254);
    EXPECT_EQ(cbyte(Variant("255")).byteValue(), 255);
    EXPECT_EQ(cbyte(Variant(-0.5)).byteValue(), 0);
    EXPECT_VBERR(toByte(Variant(int32_t(256))), 6);
    EXPECT_VBERR(toByte(Variant(int32_t(-1))), 6);
}

TEST(Convert, RoundingHelpers)
{
    const std::pair<double, double> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {1e300, 1e300}, {-7, -7},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(roundBankers(in), out) << in;
    EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
    EXPECT_VBERR(roundToInt32(2147483647.5), 6);
    EXPECT_VBERR(roundToInt16(std::nan("")), 6);
    EXPECT_EQ(roundToInt16(-32768.4), -32768);
}

// ---- floating and other conversions ------------------------------------------------------------

TEST(Convert, CDblFromText)
{
    const std::pair<const char*, double> ok[] = {
        {"1.5", 1.5}, {" 12 ", 12}, {"&H10", 16}, {"-.25", -0.25}, {"1E3", 1000}, {"1.5e-5", 1.5e-5},
        {"1D2", 100}, {"+7", 7}, {"5-", -5}, {"(5)", -5}, {"1,000.5", 1000.5}, {"\t3\n", 3},
        {"0.1", 0.1}, {"123456789012345678", 123456789012345678.0}, {"1e-400", 0},
    };
    for (const auto& [text, value] : ok) {
        double d = -99;
        EXPECT_TRUE(parseNumber(S(text), d)) << text;
        EXPECT_EQ(d, value) << text;
        EXPECT_EQ(toDouble(Variant(text)), value) << text;
    }
    const char* bad[] = {"abc", "", "  ", "1e", "12abc", "1.2.3", "&H", "&HZ", "--1", "(5", ",5", "1 2", "."};
    for (const char* text : bad) {
        double d = 0;
        EXPECT_FALSE(parseNumber(S(text), d)) << text;
        EXPECT_VBERR(toDouble(Variant(text)), 13);
    }
    EXPECT_VBERR(toDouble(Variant("1e400")), 6);
    double d = 0;
    EXPECT_FALSE(parseNumber(QStringLiteral("1e400"), d));
}

TEST(Convert, Val)
{
    const std::pair<const char*, double> cases[] = {
        {"12abc", 12}, {"abc", 0}, {"&H10", 16}, {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15}, {" 2 45 7", 2457}, {"24 and 57", 24}, {"    1615 198th Street N.E.", 1615198},
        {"-1.5e2x", -150}, {"1e", 1}, {"1.5.3", 1.5}, {"", 0}, {"-", 0}, {".5", 0.5}, {"\t\n3", 3}, {"1,000", 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(val(S(text)), value) << text;
    EXPECT_VBERR(val(QStringLiteral("1e400")), 6);
}

TEST(Convert, CBool)
{
    EXPECT_TRUE(toBool(Variant("True")));
    EXPECT_TRUE(toBool(Variant(" true ")));
    EXPECT_FALSE(toBool(Variant("False")));
    EXPECT_TRUE(toBool(Variant("-1")));
    EXPECT_TRUE(toBool(Variant("0.5")));
    EXPECT_FALSE(toBool(Variant("0")));
    EXPECT_FALSE(toBool(Variant()));
    EXPECT_TRUE(toBool(Variant(0.1)));
    EXPECT_FALSE(toBool(Variant::currency(0)));
    EXPECT_VBERR(toBool(Variant("yes")), 13);
    EXPECT_VBERR(toBool(Variant::null()), 94);
    EXPECT_EQ(cbool(Variant(int32_t(3))).type(), Variant::Type::Boolean);
}

TEST(Convert, CSngCCurCDate)
{
    EXPECT_EQ(csng(Variant(1.0 / 3)).singleValue(), 1.0f / 3);
    EXPECT_VBERR(toSingle(Variant(1e39)), 6);
    EXPECT_EQ(toSingle(Variant(double(FLT_MAX))), FLT_MAX);
    EXPECT_EQ(toCurrency(Variant(1.23455)), 12346);  // 12345.5 scaled rounds to even
    EXPECT_EQ(toCurrency(Variant(0.1)), 1000);
    EXPECT_EQ(toCurrency(Variant("2.5")), 25000);
    EXPECT_EQ(toCurrency(Variant(int32_t(-3))), -30000);
    EXPECT_VBERR(toCurrency(Variant(1e19)), 6);
    EXPECT_EQ(ccur(Variant(true)).currencyValue(), -10000);
    EXPECT_EQ(toDate(Variant("2024-01-01")), 45292);
    EXPECT_EQ(toDate(Variant("45292")), 45292);
    EXPECT_EQ(toDate(Variant(int32_t(45292))), 45292);
    EXPECT_EQ(cdate(Variant(1.5)).type(), Variant::Type::Date);
    EXPECT_VBERR(toDate(Variant("not a date")), 13);
    EXPECT_VBERR(toDate(Variant(1e10)), 6);
}

// The values CSng and CInt take inline (a Single, an Integer, a Double within a Single's range)
// and the ones past them, directly and through a reference.
TEST(Convert, CSngAndCIntOfNumbersAndReferences)
{
    Variant dbl(2.5);
    Variant small(int16_t(-7));
    struct Case {
        Variant in;
        float single;
    };
    const Case singles[] = {
        {Variant(0.25f), 0.25f},
        {Variant(int16_t(-32768)), -32768.0f},
        {Variant(0.1), float(0.1)},
        {Variant(-double(FLT_MAX)), -FLT_MAX},
        {Variant(int32_t(16777217)), 16777216.0f},  // the nearest Single
        {Variant("1.5"), 1.5f},
        {Variant::byRef(&dbl), 2.5f},
        {Variant::byRef(&small), -7.0f},
    };
    for (const Case& c : singles)
        EXPECT_EQ(toSingle(c.in), c.single);
    EXPECT_VBERR(toSingle(Variant(-1e39)), 6);
    EXPECT_VBERR(toSingle(Variant::null()), 94);
    // An infinite Double stays infinite: nothing overflowed on the way.
    EXPECT_EQ(toSingle(Variant(std::numeric_limits<double>::infinity())), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toInteger(Variant(int16_t(-32768))), -32768);
    EXPECT_EQ(toInteger(Variant::byRef(&small)), -7);
    EXPECT_EQ(toInteger(Variant::byRef(&dbl)), 2);  // 2.5 rounds to even
    EXPECT_VBERR(toInteger(Variant(int32_t(32768))), 6);
}

TEST(Convert, ObjectsStandForTheirDefaultValue)
{
    auto o = std::make_shared<HostObject>();
    o->setDefaultMember(o->addProperty(QStringLiteral("Value"), [] { return Variant("42"); }));
    EXPECT_EQ(toDouble(Variant(DispatchPtr(o))), 42);
    EXPECT_EQ(toString(Variant(DispatchPtr(o))), QStringLiteral("42"));
    auto plain = std::make_shared<HostObject>();
    EXPECT_VBERR(toDouble(Variant(DispatchPtr(plain))), 438);
    EXPECT_VBERR(toDouble(Variant::nothing()), 91);
    EXPECT_VBERR(toDouble(Variant(SafeArray::fromValues({}))), 13);
}

// ---- text forms --------------------------------------------------------------------------------

TEST(Convert, CStr)
{
    const std::pair<Variant, const char*> cases[] = {
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(float(1.0 / 3)), "0.3333333"},
        {Variant(0.5), "0.5"},
        {Variant(-0.25), "-0.25"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(), ""},
        {Variant(int16_t(-5)), "-5"},
        {Variant(uint8_t(200)), "200"},
        {Variant(int32_t(123456)), "123456"},
        {Variant(1e16), "1E+16"},
        {Variant(1e15), "1E+15"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1234567890123456.0), "1.23456789012346E+15"},
        {Variant(1.5e-5), "1.5E-05"},
        {Variant(0.0001), "0.0001"},
        // Leading zeros count against the digits shown: past them the exponent form is used.
        {Variant(1.0 / 30), "3.33333333333333E-02"},
        {Variant(1.0 / 12), "8.33333333333333E-02"},
        {Variant(0.0123), "0.0123"},
        {Variant(0.01401764f), "1.401764E-02"},
        {Variant(0.0140176f), "0.0140176"},
        {Variant(-1.23456789012346e-20), "-1.23456789012346E-20"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(1e100), "1E+100"},
        {Variant(-0.0), "0"},
        {Variant(100.0), "100"},
        {Variant(12345678.0f), "1.234568E+07"},
        {Variant(1234567.0f), "1234567"},
        {Variant(0.1f), "0.1"},
        {Variant::currency(15000), "1.5"},
        {Variant::currency(-1), "-0.0001"},
        {Variant::currency(7 * 10000), "7"},
        {Variant::date(45292), "2024/1/1"},
        {Variant::date(0.5), "12:00:00"},
        {Variant::date(45292.375), "2024/1/1 9:00:00"},
    };
    for (const auto& [v, text] : cases) {
        EXPECT_EQ(toString(v), S(text)) << text;
        EXPECT_EQ(cstr(v).stringValue(), S(text)) << text;
    }
    EXPECT_VBERR(toString(Variant::null()), 94);
}

TEST(Convert, CStrRoundTripsThroughCDbl)
{
    const double values[] = {1.0 / 3, 2.0 / 3, 1e-300, 123.456, -98765.4321, 6.02214076e23, 0.1};
    for (double x : values) {
        const double back = toDouble(Variant(formatDouble(x)));
        EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << x;
    }
}

TEST(Convert, NumberLines)
{
    EXPECT_EQ(numberLineDouble(0), QStringLiteral(" 0"));
    EXPECT_EQ(numberLineDouble(-1), QStringLiteral("-1"));
    EXPECT_EQ(numberLineDouble(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(numberLineDouble(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(numberLineDouble(12.25), QStringLiteral(" 12.25"));
    EXPECT_EQ(numberLineDouble(3), QStringLiteral(" 3"));
    EXPECT_EQ(numberLineDouble(1.0 / 3), QStringLiteral(" .333333333333333"));
    EXPECT_EQ(numberLineDouble(1.5e-5), QStringLiteral(" 1.5E-05"));
    EXPECT_EQ(numberLineSingle(1.5e8f), QStringLiteral(" 1.5E+08"));
    EXPECT_EQ(numberLineSingle(0.5f), QStringLiteral(" .5"));
    EXPECT_EQ(numberLineSingle(float(1.0 / 3)), QStringLiteral(" .3333333"));
    EXPECT_EQ(numberLineSingle(-0.001f), QStringLiteral("-.001"));
    EXPECT_EQ(numberLineSingle(8760.0f), QStringLiteral(" 8760"));
    EXPECT_EQ(numberLineInt(0), QStringLiteral(" 0"));
    EXPECT_EQ(numberLineInt(-1), QStringLiteral("-1"));
    EXPECT_EQ(numberLineInt(32767), QStringLiteral(" 32767"));
    // Readers take the number back with the leading blank ignored.
    EXPECT_EQ(toDouble(Variant(numberLineDouble(0.5))), 0.5);
    EXPECT_EQ(val(numberLineSingle(-0.25f)), -0.25);
}

// ---- dates -------------------------------------------------------------------------------------

TEST(Convert, DateSerials)
{
    EXPECT_EQ(dateSerial(2024, 1, 1), 45292);
    EXPECT_EQ(dateSerial(1899, 12, 30), 0);
    EXPECT_EQ(dateSerial(1900, 1, 1), 2);
    EXPECT_EQ(dateSerial(2024, 13, 1), dateSerial(2025, 1, 1));
    EXPECT_EQ(dateSerial(2024, 0, 1), dateSerial(2023, 12, 1));
    EXPECT_EQ(dateSerial(2024, 3, 0), dateSerial(2024, 2, 29));
    EXPECT_EQ(dateSerial(2024, -11, 1), dateSerial(2023, 1, 1));
    EXPECT_EQ(dateSerial(2024, -12, 1), dateSerial(2022, 12, 1));
    EXPECT_EQ(dateSerial(24, 1, 1), 45292);
    EXPECT_EQ(dateSerial(99, 1, 1), dateSerial(1999, 1, 1));
    EXPECT_DOUBLE_EQ(timeSerial(12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(timeSerial(6, 30, 0), 6.5 / 24);
    int y, m, d, hh, mm, ss, wd;
    dateParts(45292.75, y, m, d, hh, mm, ss, wd);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(hh, 18);
    EXPECT_EQ(mm, 0);
    EXPECT_EQ(ss, 0);
    EXPECT_EQ(wd, 2);  // a Monday
    dateParts(0, y, m, d, hh, mm, ss, wd);
    EXPECT_EQ(wd, 7);  // a Saturday
    dateParts(-1.25, y, m, d, hh, mm, ss, wd);  // before the epoch: the fraction is still the time
    EXPECT_EQ(d, 29);
    EXPECT_EQ(hh, 6);
    dateParts(45292.0 + 86399.6 / 86400.0, y, m, d, hh, mm, ss, wd);  // rounds into the next day
    EXPECT_EQ(d, 2);
    EXPECT_EQ(hh, 0);
}

TEST(Convert, ParseDate)
{
    struct Case {
        const char* text;
        double serial;
    };
    const Case ok[] = {
        {"2024-1-1", 45292},
        {"2024/01/01", 45292},
        {"2024-01-01 12:00", 45292.5},
        {"2024/1/1 18:00:00", 45292.75},
        {"1/2/2024", 45293},
        {"13/1/2024", dateSerial(2024, 1, 13)},
        {"1/2/24", 45293},
        {"8:30", 8.5 / 24},
        {"12:00:05 PM", (12 * 3600 + 5) / 86400.0},
        {"12:30 AM", 0.5 / 24},
        {"1:15 pm", 13.25 / 24},
        {"2024年1月1日", 45292},
        {"2024/1/1 下午 3:00", 45292 + 15.0 / 24},
        {"  2024-1-1  ", 45292},
        {"1899/12/29 06:00", -1.25},
    };
    for (const Case& c : ok) {
        double s = -1;
        EXPECT_TRUE(parseDate(S(c.text), s)) << c.text;
        EXPECT_NEAR(s, c.serial, 1e-9) << c.text;
    }
    const char* bad[] = {"", "abc", "2024-13-01", "2023-02-29", "25:00", "12:60", "1/2/3/4", "2024-1-1 x",
                         "13:00 PM", "12", "2024-", ":30"};
    for (const char* text : bad) {
        double s = 0;
        EXPECT_FALSE(parseDate(S(text), s)) << text;
    }
}

TEST(Convert, FormatDateRoundTrips)
{
    const double serials[] = {45292, 45292.5, 0.25, 1, -1.25, 2958465, 367.999988};
    for (double x : serials) {
        const QString text = formatDate(x);
        double back = 0;
        ASSERT_TRUE(parseDate(text, back)) << text.toStdString();
        EXPECT_NEAR(back, x, 1.0 / 86400) << text.toStdString();
    }
    EXPECT_EQ(formatDate(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(formatDate(1), QStringLiteral("1899/12/31"));
    EXPECT_EQ(formatDate(45292.0 + 9.0 / 24 + 5.0 / 1440), QStringLiteral("2024/1/1 9:05:00"));
}

}  // namespace

namespace {

// Reading must round correctly on every path (short texts, long ones, large exponents).
TEST(Convert, ParseNumberRoundsCorrectly)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = double(state >> 11) / double(1ull << 53);
        const int exp = int((state >> 3) % 60) - 30;
        const double x = mantissa * std::pow(10.0, exp);
        for (int digits : {6, 12, 15, 17}) {
            const QString text = QString::number(x, 'g', digits);
            const double expected = text.toDouble();
            double got = 0;
            ASSERT_TRUE(parseNumber(text, got)) << text.toStdString();
            ASSERT_EQ(got, expected) << text.toStdString();
        }
    }
}

}  // namespace

namespace {

TEST(Convert, PointTextIsANumberNotADate)
{
    EXPECT_EQ(toDate(Variant("1.5")), 1.5);
    double s = 0;
    EXPECT_FALSE(parseDate(QStringLiteral("1.5"), s));
    EXPECT_TRUE(parseDate(QStringLiteral("2024.1.1"), s));
    EXPECT_EQ(s, 45292);
}

}  // namespace
