// Splitting variable names into base, shape and sizes; the bracket test of expression fields.
#include "shell/Reset.h"
#include "engine/model/ExpressionText.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

using namespace kova;
using namespace kova::Model_base;

namespace {
// Feeds literal expression strings to the parsers and compares shape, sizes or index texts, base
// name and bracket code with expected values. Program state is reset before each test. Valid
// inputs run through tables whose failures print the offending text. Refused inputs first register
// the message box they should raise, then check the zeroed outputs.
class ExpressionText : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
};
}  // namespace

TEST_F(ExpressionText, GetVarTable)
{
    struct Case {
        const char* text;
        int shape, size1, size2;
        const char* base;
    };
    // Three dimensions fold the last size into the shape as size plus 3, so x(2,3,4) gives 4 + 3 =
    // 7. Halves round to even: 2.5 becomes 2 and 3.5 becomes 4. Inner spaces are dropped,
    // non-numeric or blank sizes count as 0, and a missing closing bracket is tolerated.
    const Case cases[] = {
        {"x", 1, 0, 0, "x"},          {"x(10)", 2, 10, 0, "x"},     {"x(5,3)", 3, 5, 3, "x"},
        {"x(2,3,4)", 7, 2, 3, "x"},   {"x(2.5)", 2, 2, 0, "x"},     {"x(3.5)", 2, 4, 0, "x"},
        {"x(a)", 2, 0, 0, "x"},       {"x(,3)", 3, 0, 3, "x"},      {"x( 1 2 )", 2, 12, 0, "x"},
        {"MM_Model_v(10)", 2, 10, 0, "MM_Model_v"}, {"x(4", 2, 4, 0, "x"}, {"x(4)junk", 2, 4, 0, "x"},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output left unwritten fails the check.
        int shape = -1, s1 = -1, s2 = -1;
        QString base;
        get_Var(QString::fromUtf8(c.text), shape, s1, s2, base);
        EXPECT_EQ(shape, c.shape) << c.text;
        EXPECT_EQ(s1, c.size1) << c.text;
        EXPECT_EQ(s2, c.size2) << c.text;
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.text;
    }
}

TEST_F(ExpressionText, GetVarRefusesFourDimensionsAndSizesBeyondSixteenBits)
{
    // The last text fails through its shape: 32765 + 3 = 32768, one past the signed 16-bit
    // maximum.
    for (const char* text : {"x(1,2,3,4)", "x(40000)", "x(1,2,32765)"}) {
        const QString t = QString::fromUtf8(text);
        test::desktop().expectMsgBox(vbOK, QStringLiteral("get_Var函数执行有错误变量") + t
                                               + QStringLiteral("名称有误或维数超限，请核查！"));
        int shape = -1, s1 = -1, s2 = -1;
        QString base;
        get_Var(t, shape, s1, s2, base);
        EXPECT_EQ(shape, 0) << text;
        EXPECT_EQ(s1, 0) << text;
        EXPECT_EQ(s2, 0) << text;
        EXPECT_EQ(base, QStringLiteral("x")) << text;
    }
}

TEST_F(ExpressionText, GetVarTextKeepsTheIndexTexts)
{
    struct Case {
        const char* text;
        int shape;
        const char* i1;
        const char* i2;
        const char* base;
    };
    // Indices stay unevaluated with their spaces, and absent ones read "0". Only the third must be
    // numeric here, giving 5 + 3 = 8.
    const Case cases[] = {
        {"MM_Model_buf(i+1)", 2, "i+1", "0", "MM_Model_buf"},
        {"t(a, b)", 3, "a", " b", "t"},
        {"c(i,j,5)", 8, "i", "j", "c"},
        {"plain", 1, "0", "0", "plain"},
    };
    for (const Case& c : cases) {
        int shape = -1;
        QString i1, i2, base;
        get_VarText(QString::fromUtf8(c.text), shape, i1, i2, base);
        EXPECT_EQ(shape, c.shape) << c.text;
        EXPECT_EQ(i1, QString::fromUtf8(c.i1)) << c.text;
        EXPECT_EQ(i2, QString::fromUtf8(c.i2)) << c.text;
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.text;
    }
    test::desktop().expectMsgBoxContaining(QStringLiteral("名称有误或维数超限"), vbOK);
    int shape = -1;
    QString i1, i2, base;
    get_VarText("q(1,2,3,4)", shape, i1, i2, base);
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(i1, QStringLiteral("0"));
    EXPECT_EQ(base, QStringLiteral("q"));
}

TEST_F(ExpressionText, CheckBracketsTable)
{
    struct Case {
        const char* text;
        int code;
    };
    // Characters are counted, not paired, so ")(" passes. f(g(1)) has two of each bracket yet
    // yields 1, so repeated opening brackets take precedence over repeated closing ones.
    const Case cases[] = {
        {"MM_System_Math_uniform(3,5)", 0}, {"f(1,2,3)", 3}, {"f(g(1))", 1}, {"3)+2", 6}, {"(3+2", 7},
        {"2*3", 0}, {")(", 0}, {"a))", 2}, {"a,b,c", 3}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_Brackets(QString::fromUtf8(c.text)), c.code) << c.text;
}
