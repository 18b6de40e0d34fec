// FormatNumber, FormatCurrency and FormatPercent with the Chinese system settings.
#include "runtime_call.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

using namespace kova;
using namespace kova::vbs::test;

namespace {

// A comma-decimal numeric locale for the length of a test, as a German desktop has it
// (LC_ALL=de_DE.UTF-8), built by localedef from its number rules alone into a folder of its own:
// the machine need not have one generated. The application object sets the C locale from the
// environment, so the library runs under it in the program.
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        QFile source(dir_.filePath(QStringLiteral("comma.src")));
        if (!source.open(QIODevice::WriteOnly))
            return;
        source.write("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        source.close();
        // -c: the other categories are missing on purpose.
        QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(),
                                                        QStringLiteral("-f"), QStringLiteral("ANSI_X3.4-1968"),
                                                        dir_.filePath(QStringLiteral("comma"))});
        qputenv("LOCPATH", dir_.path().toLocal8Bit());
        ok_ = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    }
    bool ok() const { return ok_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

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
        {"FormatNumber", {Null()}, {}, kTypeMismatch},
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
        {"FormatCurrency", {Null()}, {}, kTypeMismatch},
    });
}

TEST(RuntimeFormat, FormatPercent)
{
    runCases({
        {"FormatPercent", {D(0.5)}, S("50.00%")},
        {"FormatPercent", {Null()}, {}, kTypeMismatch},
        {"FormatPercent", {I(1)}, S("100.00%")},
        {"FormatPercent", {D(0.12345), I(1)}, S("12.3%")},
        {"FormatPercent", {D(-0.5)}, S("-50.00%")},
        {"FormatPercent", {D(-0.5), I(0), I(-2), I(-1)}, S("(50%)")},
        {"FormatPercent", {D(0.0005), I(1)}, S("0.1%")},
        {"FormatPercent", {D(12.5), I(0)}, S("1,250%")},
        {"FormatPercent", {S("x")}, {}, kTypeMismatch},
    });
}

TEST(RuntimeFormat, FiguresKeepTheirPointUnderACommaDecimalProcessLocale)
{
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.ok()) << "localedef could not build the locale (package locales)";
    char printed[16] = {};
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5");  // the locale is really in force for printf
    runCases({
        {"FormatNumber", {D(1234.567)}, S("1,234.57")},
        {"FormatNumber", {D(0.125)}, S("0.13")},
        {"FormatNumber", {D(0.000123), I(5)}, S("0.00012")},
        {"FormatNumber", {F(0.1f), I(9)}, S("0.100000000")},
        {"FormatNumber", {D(1e15), I(0)}, S("1,000,000,000,000,000")},
        {"FormatCurrency", {D(-1234.5)}, S("¥-1,234.50")},
        {"FormatPercent", {D(0.12345), I(1)}, S("12.3%")},
    });
}

}  // namespace
