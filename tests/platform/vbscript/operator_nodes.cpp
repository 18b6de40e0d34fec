// The script's + - * / take their own short paths for the common numeric subtypes; over a grid of
// values of every subtype pair, with the operands as global variables, procedure locals and
// literals, each must give what the automation layer's general rules give: the same subtype and
// bits, or the same error.
#include "platform/automation/Convert.h"
#include "platform/automation/Operators.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

using BinOp = Variant (*)(const Variant&, const Variant&);

struct Expected {
    int error = 0;
    Variant value;
};

Expected general(BinOp op, const Variant& a, const Variant& b)
{
    Expected e;
    try {
        e.value = op(a, b);
    } catch (const kova::VbError& x) {
        e.error = x.number;
    }
    return e;
}

TEST(OperatorNodes, ShortPathsGiveTheGeneralResults)
{
    // Script expressions of the values: Integer, Long, Single, Double, and a few others.
    const std::vector<const char*> values = {
        "CInt(0)", "CInt(1)", "CInt(-1)", "CInt(2)", "CInt(32767)", "CInt(-32768)", "CInt(182)",
        "CLng(0)", "CLng(7)", "CLng(-1)", "CLng(46341)", "CLng(2147483647)", "CLng(-2147483648)",
        "CSng(0)", "CSng(0.5)", "CSng(-1.5)", "CSng(1) / CSng(3)", "CSng(1E-30)", "CSng(3E+38)", "CSng(16777217)",
        "CDbl(0)", "CDbl(0.1)", "CDbl(-2.5)", "CDbl(1E+308)", "CDbl(-1E+308)", "CDbl(1E-308)", "CDbl(3.5E+38)",
        "CByte(200)", "True", "Empty", "Null", "CCur(1.5)", "\"2.5\"",
    };
    const struct {
        const char* op;
        BinOp general;
    } ops[] = {{"+", kova::vb::addGeneral}, {"-", kova::vb::subGeneral}, {"*", kova::vb::mulGeneral},
               {"/", kova::vb::divGeneral}};
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function Plus(a, b)\r\nPlus = a + b\r\nEnd Function\r\n"
                                          "Function Minus(a, b)\r\nMinus = a - b\r\nEnd Function\r\n"
                                          "Function Times(a, b)\r\nTimes = a * b\r\nEnd Function\r\n"
                                          "Function Over(a, b)\r\nOver = a / b\r\nEnd Function\r\n")));
    const char* fnOf[] = {"Plus", "Minus", "Times", "Over"};
    int compared = 0;
    for (const char* av : values) {
        for (const char* bv : values) {
            ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = %1 : b = %2").arg(QString::fromUtf8(av), QString::fromUtf8(bv))))
                << av << " " << bv;
            const Variant a = sc.global(QStringLiteral("a"));
            const Variant b = sc.global(QStringLiteral("b"));
            for (size_t k = 0; k < std::size(ops); ++k) {
                const QString op = QString::fromUtf8(ops[k].op);
                const Expected want = general(ops[k].general, a, b);
                // Globals, procedure locals, and an Integer literal on the left when a is one.
                std::vector<QString> forms = {QStringLiteral("r = a %1 b").arg(op),
                                              QStringLiteral("r = %1(a, b)").arg(QString::fromUtf8(fnOf[k]))};
                if (a.type() == Variant::Type::Integer && a.intValue() >= 0)
                    forms.push_back(QStringLiteral("r = %1 %2 b").arg(a.intValue()).arg(op));
                for (const QString& form : forms) {
                    SCOPED_TRACE(std::string(av) + " " + ops[k].op + " " + bv + " as " + form.toStdString());
                    const bool ok = sc.executeStatement(form);
                    if (want.error) {
                        EXPECT_FALSE(ok);
                        EXPECT_EQ(sc.error().number, want.error);
                        continue;
                    }
                    ASSERT_TRUE(ok) << sc.error().description.toStdString();
                    const Variant r = sc.global(QStringLiteral("r"));
                    EXPECT_TRUE(r.identical(want.value))
                        << r.typeName().toStdString() << " against " << want.value.typeName().toStdString();
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

}  // namespace
