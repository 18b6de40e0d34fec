// FormatNumber, FormatCurrency and FormatPercent with the Chinese system settings.
#include "runtime_call.h"

using namespace kova;
using namespace kova::vbs::test;

namespace {


TEST(RuntimeFormat, FormatNumber)
{
    const Variant dflt = I(-2);  // vbUseDefault
    runCases({
        {"FormatNumber", {D(1234.567)}, S("1,234.57")},
        {"FormatNumber", {D(1234.567), I(0)}, S("1,235")},
        {"FormatNumber", {D(1234.567), I(-1)}, S("1,234.57")},
        {"FormatNumber", {D(1234.5), I(1), dflt, dflt, I(0)}, S("1234.5")},
        {"FormatNumber", {D(0.5)}, S("0.50")},
        {"FormatNumber", {D(0.5), I(2), I(0)}, S(".50")},
        {"FormatNumber", {D(-0.5), I(2), I(-1), I(-1)}, S("(0.50)")},
        {"FormatNumber", {D(-1234.5)}, S("-1,234.50")},
        {"FormatNumber", {D(1e15), I(0)}, S("1,000,000,000,000,000")},
        {"FormatNumber", {D(123456789), I(0)}, S("123,456,789")},
        {"FormatNumber", {D(12345), I(0)}, S("12,345")},
        {"FormatNumber", {D(999.995)}, S("1,000.00")},
        // Halves round away from zero on the decimal digits of the value.
        {"FormatNumber", {D(0.125)}, S("0.13")},
        {"FormatNumber", {D(2.675)}, S("2.68")},
        {"FormatNumber", {D(-2.5), I(0)}, S("-3")},
        {"FormatNumber", {D(-0.001)}, S("0.00")},
        {"FormatNumber", {D(0.000123), I(5)}, S("0.00012")},
        {"FormatNumber", {I(7)}, S("7.00")},
        {"FormatNumber", {Cur(12345678)}, S("1,234.57")},
        {"FormatNumber", {F(0.1f), I(9)}, S("0.100000000")},
        {"FormatNumber", {S("1234.5")}, S("1,234.50")},
        {"FormatNumber", {Empty()}, S("0.00")},
        {"FormatNumber", {B(true)}, S("-1.00")},
        {"FormatNumber", {S("abc")}, {}, kTypeMismatch},
        {"FormatNumber", {Null()}, {}, kInvalidNull},
        {"FormatNumber", {D(1), I(-3)}, {}, kInvalidCall},
    });
}

TEST(RuntimeFormat, FormatCurrencyWithYuan)
{
    runCases({
        {"FormatCurrency", {D(1234.5)}, S("¥1,234.50")},
        {"FormatCurrency", {D(-1234.5)}, S("¥-1,234.50")},
        {"FormatCurrency", {I(-1), I(0), I(-2), I(-1)}, S("(¥1)")},
        {"FormatCurrency", {D(0.456), I(1)}, S("¥0.5")},
        {"FormatCurrency", {Cur(50000)}, S("¥5.00")},
        {"FormatCurrency", {Null()}, {}, kInvalidNull},
    });
}

TEST(RuntimeFormat, FormatPercent)
{
    runCases({
        {"FormatPercent", {D(0.5)}, S("50.00%")},
        {"FormatPercent", {I(1)}, S("100.00%")},
        {"FormatPercent", {D(0.12345), I(1)}, S("12.3%")},
        {"FormatPercent", {D(-0.5)}, S("-50.00%")},
        {"FormatPercent", {D(-0.5), I(0), I(-2), I(-1)}, S("(50%)")},
        {"FormatPercent", {D(0.0005), I(1)}, S("0.1%")},
        {"FormatPercent", {D(12.5), I(0)}, S("1,250%")},
        {"FormatPercent", {S("x")}, {}, kTypeMismatch},
    });
}

}  // namespace
