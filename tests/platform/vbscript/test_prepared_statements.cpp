// Prepared statements: a handle runs exactly as executeStatement of its text would, in the engine
// the control has now (after reset() and on another control too), with the same errors.
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "same_error.h"

#include <gtest/gtest.h>

using kova::Variant;
using kova::vbs::ScriptControl;
using kova::vbs::ScriptError;
using kova::vbs::test::expectSameError;

namespace {

double valueNumber(const Variant& v)
{
    return kova::vb::toDouble(v);
}

TEST(PreparedStatement, RunsAgainAndAgainLikeItsText)
{
    ScriptControl sc;
    ScriptControl::Prepared p = sc.prepare(QStringLiteral("n = n + 1\r\nlast = Array(\"NULL\")\r\n"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(sc.execute(p));
    EXPECT_DOUBLE_EQ(valueNumber(sc.global(QStringLiteral("n"))), 50.0);
    ASSERT_TRUE(sc.executeStatement(p.text()));
    EXPECT_DOUBLE_EQ(valueNumber(sc.global(QStringLiteral("n"))), 51.0);
    // A text that defines something defines it at every run, as the text itself does.
    ScriptControl::Prepared d = sc.prepare(QStringLiteral("Dim k\r\nk = k & \"x\"\r\n"));
    ASSERT_TRUE(sc.execute(d));
    ASSERT_TRUE(sc.execute(d));
    EXPECT_EQ(kova::vb::toString(sc.global(QStringLiteral("k"))), QStringLiteral("xx"));
}

// Each case runs the text once through a handle and once as text on fresh controls.
TEST(PreparedStatement, ErrorsAreThoseOfTheText)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"compile error", "x = (1 +\r\n"},
        {"runtime error on line 2", "a = 1\r\nb = 1 / 0\r\n"},
        {"undefined procedure", "Call NotThere()\r\n"},
        {"type mismatch", "s = \"a\" - 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptControl byHandle;
        ScriptControl byText;
        ScriptControl::Prepared p = byHandle.prepare(QString::fromUtf8(c.text));
        EXPECT_FALSE(byHandle.execute(p));
        EXPECT_FALSE(byText.executeStatement(QString::fromUtf8(c.text)));
        EXPECT_NE(byHandle.error().number, 0);
        expectSameError(byHandle.error(), byText.error());
        // The failure is not kept: the next run fails again the same way, a good call clears it.
        EXPECT_FALSE(byHandle.execute(p));
        expectSameError(byHandle.error(), byText.error());
        ASSERT_TRUE(byHandle.executeStatement(QStringLiteral("ok = 1")));
        EXPECT_EQ(byHandle.error().number, 0);
    }
}

TEST(PreparedStatement, FollowsTheEngineAfterResetAndOnAnotherControl)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function Twice(x)\r\nTwice = 2 * x\r\nEnd Function\r\n")));
    ScriptControl::Prepared p = sc.prepare(QStringLiteral("r = Twice(21)\r\n"));
    ASSERT_TRUE(sc.execute(p));
    EXPECT_DOUBLE_EQ(valueNumber(sc.global(QStringLiteral("r"))), 42.0);

    // After reset the procedure is gone: the handle must not run the old engine's code.
    sc.reset();
    EXPECT_FALSE(sc.execute(p));
    EXPECT_NE(sc.error().number, 0);
    EXPECT_TRUE(sc.global(QStringLiteral("r")).isEmpty());
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function Twice(x)\r\nTwice = 3 * x\r\nEnd Function\r\n")));
    ASSERT_TRUE(sc.execute(p));
    EXPECT_DOUBLE_EQ(valueNumber(sc.global(QStringLiteral("r"))), 63.0);

    ScriptControl other;
    ASSERT_TRUE(other.addCode(QStringLiteral("Function Twice(x)\r\nTwice = x & x\r\nEnd Function\r\n")));
    ASSERT_TRUE(other.execute(p));
    EXPECT_EQ(kova::vb::toString(other.global(QStringLiteral("r"))), QStringLiteral("2121"));
    EXPECT_DOUBLE_EQ(valueNumber(sc.global(QStringLiteral("r"))), 63.0);
}

}  // namespace

namespace {

// Array of literals is built once and handed out again when nobody holds it: no holder may ever see
// another's changes, and a script procedure named Array still wins.
TEST(LiteralArray, EveryResultIsAnArrayOfItsOwn)
{
    const struct {
        const char* name;
        const char* code;
        const char* expression;
        const char* expected;
    } cases[] = {
        {"held results stay apart",
         "Function Make()\r\nMake = Array(\"a\", 1)\r\nEnd Function\r\n"
         "x = Make()\r\nx(0) = \"changed\"\r\ny = Make()\r\nz = Make()\r\nz(1) = 9\r\n",
         "x(0) & x(1) & y(0) & y(1) & z(0) & z(1)", "changed1a1a9"},
        {"released and made again",
         "For i = 1 To 5\r\nt = Array(\"NULL\")\r\nt(0) = t(0) & i\r\nNext\r\nu = Array(\"NULL\")\r\n",
         "t(0) & \"|\" & u(0) & \"|\" & UBound(u)", "NULL5|NULL|0"},
        {"changed through a by-reference argument",
         "Sub Touch(v)\r\nv = \"touched\"\r\nEnd Sub\r\n"
         "Function Make()\r\nMake = Array(\"fresh\")\r\nEnd Function\r\n"
         "a = Make()\r\nTouch a(0)\r\nb = a(0)\r\na = Empty\r\nc = Make()\r\n",
         "b & \"|\" & c(0)", "touched|fresh"},
        {"resized by ReDim Preserve",
         "Function Make()\r\nMake = Array(1, 2)\r\nEnd Function\r\n"
         "a = Make()\r\nReDim Preserve a(4)\r\na(4) = 5\r\nn = UBound(a)\r\na = Empty\r\nb = Make()\r\n",
         "n & \"|\" & UBound(b) & \"|\" & b(0) + b(1)", "4|1|3"},
        {"empty array", "e = Array()\r\n", "LBound(e) & \"|\" & UBound(e)", "0|-1"},
        {"constants as elements", "k = Array(vbTab, -2, True)\r\n", "Len(k(0)) & \"|\" & k(1) & \"|\" & k(2)",
         "1|-2|True"},
        {"a procedure named Array wins",
         "Function Make()\r\nMake = Array(\"x\")\r\nEnd Function\r\n"
         "Function Array(v)\r\nArray = \"own \" & v\r\nEnd Function\r\n",
         "Make()", "own x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptControl sc;
        ASSERT_TRUE(sc.addCode(QString::fromUtf8(c.code))) << sc.error().description.toStdString();
        const Variant v = sc.eval(QString::fromUtf8(c.expression));
        ASSERT_EQ(sc.error().number, 0) << sc.error().description.toStdString();
        EXPECT_EQ(kova::vb::toString(v), QString::fromUtf8(c.expected));
    }
}

}  // namespace
