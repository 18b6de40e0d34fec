// The script's + - * / \ Mod take their own short paths for the common numeric subtypes; over a
// grid of values of every subtype pair, with the operands as global variables, procedure locals,
// array elements and literals, in loop bodies (register code), and in longer expressions (the result or each operand passed
// through two negations), each must give what the automation layer's general rules give: the
// same subtype and bits, or the same error.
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
               {"/", kova::vb::divGeneral}, {"\\", kova::vb::intDiv}, {"Mod", kova::vb::mod}};
    ScriptControl sc;
    // Per operator: the operands as locals (Op), as elements of a local array (OpE).
    QString code;
    const char* fnOf[] = {"Plus", "Minus", "Times", "Over", "IntOver", "Modulo"};
    for (size_t k = 0; k < std::size(ops); ++k) {
        const QString fn = QString::fromUtf8(fnOf[k]), op = QString::fromUtf8(ops[k].op);
        code += QStringLiteral("Function %1(a, b)\r\n%1 = a %2 b\r\nEnd Function\r\n"
                               "Function %1E(a, b)\r\nDim e(1)\r\ne(0) = a : e(1) = b\r\n%1E = e(0) %2 e(1)\r\nEnd Function\r\n"
                               "Function %1N(a, b)\r\n%1N = -(-(a %2 b))\r\nEnd Function\r\n"
                               // In a loop body: locals, elements (the right one read in place),
                               // an element in place with a local
                               "Function %1L(a, b)\r\nDim i, r\r\nFor i = 1 To 1\r\nr = a %2 b\r\nNext\r\n%1L = r\r\nEnd Function\r\n"
                               "Function %1LE(a, b)\r\nDim e(1), i, r\r\ne(0) = a : e(1) = b\r\nFor i = 1 To 1\r\n"
                               "r = e(0) %2 e(1)\r\nNext\r\n%1LE = r\r\nEnd Function\r\n"
                               "Function %1LP(a, b)\r\nDim e(0), i, r\r\ne(0) = a\r\nFor i = 1 To 1\r\n"
                               "r = e(i - 1) %2 b\r\nNext\r\n%1LP = r\r\nEnd Function\r\n")
                    .arg(fn, op);
    }
    ASSERT_TRUE(sc.addCode(code));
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
                // Globals, procedure locals, array elements, and an Integer literal on the left
                // when a is one.
                const QString fn = QString::fromUtf8(fnOf[k]);
                std::vector<QString> forms = {QStringLiteral("r = a %1 b").arg(op), QStringLiteral("r = %1(a, b)").arg(fn),
                                              QStringLiteral("r = %1E(a, b)").arg(fn), QStringLiteral("r = %1L(a, b)").arg(fn),
                                              QStringLiteral("r = %1LE(a, b)").arg(fn), QStringLiteral("r = %1LP(a, b)").arg(fn)};
                if (a.type() == Variant::Type::Integer && a.intValue() >= 0)
                    forms.push_back(QStringLiteral("r = %1 %2 b").arg(a.intValue()).arg(op));
                for (const QString& form : forms) {
                    SCOPED_TRACE(std::string(av) + " " + ops[k].op + " " + bv + " as " + form.toStdString());
                    const size_t runs = sc.codeRuns();
                    const bool ok = sc.executeStatement(form);
                    // The loop forms' one turn runs as register code, the others never do.
                    const bool loopForm = form.contains(QLatin1String("L("))
                                          || form.contains(QLatin1String("LE(")) || form.contains(QLatin1String("LP("));
                    EXPECT_EQ(sc.codeRuns() - runs, loopForm ? 1u : 0u);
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
                // The result through two negations (numbers passed between nodes without a
                // Variant): the general rules applied in turn.
                Expected twice = want;
                if (!want.error) {
                    twice = general([](const Variant& x, const Variant&) { return kova::vb::neg(kova::vb::neg(x)); },
                                    want.value, Variant());
                }
                // And each operand negated twice first (the right one from the stack).
                const auto negTwice = [](const Variant& x) { return kova::vb::neg(kova::vb::neg(x)); };
                Expected both = general([](const Variant& x, const Variant&) { return kova::vb::neg(kova::vb::neg(x)); }, a, Variant());
                if (!both.error) {
                    const Expected nb = general([](const Variant& x, const Variant&) { return kova::vb::neg(kova::vb::neg(x)); }, b, Variant());
                    both = nb.error ? nb : general(ops[k].general, negTwice(a), negTwice(b));
                }
                const std::pair<QString, const Expected*> flat[] = {
                    {QStringLiteral("r = -(-(a %1 b))").arg(op), &twice},
                    {QStringLiteral("r = %1N(a, b)").arg(fn), &twice},
                    {QStringLiteral("r = -(-a) %1 -(-b)").arg(op), &both},
                };
                for (const auto& [form, want2] : flat) {
                    SCOPED_TRACE(std::string(av) + " " + ops[k].op + " " + bv + " as " + form.toStdString());
                    const bool ok = sc.executeStatement(form);
                    EXPECT_EQ(ok, want2->error == 0);
                    if (want2->error) {
                        EXPECT_EQ(sc.error().number, want2->error);
                        continue;
                    }
                    EXPECT_TRUE(sc.global(QStringLiteral("r")).identical(want2->value));
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// A subscript of an array in a procedure local goes by the conversion rules: a Double rounds half
// to even, a numeric text is its number, True is -1 (out of range), Null has no number.
TEST(OperatorNodes, SubscriptsOfALocalArray)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function Pick(k)\r\nDim e(3)\r\ne(0) = 10 : e(1) = 11 : e(2) = 12 : e(3) = 13\r\n"
                                          "Pick = e(k)\r\nEnd Function\r\n"
                                          "Function Put(k)\r\nDim e(3)\r\ne(k) = 7\r\nPut = e(0) + e(1) * 10 + e(2) * 100 + e(3) * 1000\r\nEnd Function\r\n")));
    const struct {
        const char* k;
        int error;
        int32_t read;   // Pick(k)
        int32_t write;  // Put(k): the digits of the element written
    } cases[] = {
        {"CInt(3)", 0, 13, 7000},    {"CLng(0)", 0, 10, 7},      {"1.5", 0, 12, 700},
        {"2.5", 0, 12, 700},         {"0.4", 0, 10, 7},          {"\"3\"", 0, 13, 7000},
        {"CSng(1)", 0, 11, 70},      {"Empty", 0, 10, 7},        {"True", 9, 0, 0},
        {"4", 9, 0, 0},              {"Null", 94, 0, 0},         {"\"x\"", 13, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* fn : {"Pick", "Put"}) {
            SCOPED_TRACE(std::string(fn) + "(" + c.k + ")");
            const bool ok = sc.executeStatement(QStringLiteral("r = %1(%2)").arg(QString::fromUtf8(fn), QString::fromUtf8(c.k)));
            if (c.error) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(sc.error().number, c.error);
                continue;
            }
            ASSERT_TRUE(ok) << sc.error().description.toStdString();
            const Variant r = sc.global(QStringLiteral("r"));
            EXPECT_EQ(kova::vb::toLong(r), std::string(fn) == "Pick" ? c.read : c.write);
        }
    }
}

}  // namespace
