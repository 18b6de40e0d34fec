// Which bodies run as register code: the engine counts its entries into the code, so each case
// says how often the code ran besides what the loop computed. Inside procedures a loop's block
// with an assignment to a local, to an element of a local array or a call of a global name is
// code, and so is any other block of the procedure with a call statement or a local assigned a
// call's value; a counted loop over Integer or Long values enters it once for all its turns,
// other loops once a turn.
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

using kova::vbs::ScriptControl;

namespace {

// Runs a Function F with the given body (its result left in r) after the procedures it calls,
// and gives F's result and how far the engine's counter moved while F ran.
struct Counted {
    long result;
    size_t counted;
};
Counted runF(const QString& procedures, const char* body, size_t (ScriptControl::*counter)() const)
{
    ScriptControl sc;
    const QString text = QString::fromUtf8(body).replace(QStringLiteral(" : "), QStringLiteral("\r\n"));
    EXPECT_TRUE(sc.addCode(procedures + QStringLiteral("Function F()\r\nDim i, r\r\nr = 0\r\n%1\r\nF = r\r\nEnd Function\r\n").arg(text)))
        << sc.error().description.toStdString();
    const size_t before = (sc.*counter)();
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("result = F()"))) << sc.error().description.toStdString();
    return {long(kova::vb::toLong(sc.global(QStringLiteral("result")))), (sc.*counter)() - before};
}

TEST(RegisterCode, BodiesRunAsCodeWhereTheyCan)
{
    const struct {
        const char* what;
        const char* body;  // the body of Function F, which leaves its result in r
        int result;
        size_t runs;
    } cases[] = {
        {"counted loop, local", "For i = 1 To 10 : r = r + i : Next", 55, 1},
        {"counted loop, element", "Dim a(3) : For i = 0 To 3 : a(i) = i * i : Next : r = a(3) + a(2)", 13, 1},
        {"counted loop, down", "For i = 10 To 1 Step -3 : r = r * 10 + i : Next", 10741, 1},
        {"Do While", "Do While i < 5 : i = i + 1 : r = r + 2 : Loop", 10, 5},
        {"Do Until", "Do : i = i + 1 : r = r + i : Loop Until i = 3", 6, 3},
        {"While", "While i < 4 : i = i + 1 : r = r - 1 : Wend", -4, 4},
        {"fractional step", "For i = 1 To 2 Step 0.5 : r = r + 1 : Next", 3, 3},
        {"For Each", "For Each i In Array(4, 5, 6) : r = r + i : Next", 15, 3},
        {"inner loop", "Dim j : For i = 1 To 3 : For j = 1 To 2 : r = r + 1 : Next : Next", 6, 3},
        {"If inside the loop", "For i = 1 To 6 : If i Mod 2 = 0 Then r = r + i : Next", 12, 3},
        {"Exit For", "For i = 1 To 100 : r = r + 1 : If r = 4 Then Exit For : Next", 4, 1},
        // The loop's body of calls once (Add1's own body has no call: the tree runs it)
        {"calls only", "For i = 1 To 5 : Add1 r : Next", 5, 1},
        {"no loop", "r = 3 : r = r * 2", 6, 0},
        {"Exit Function", "r = Twice(1) : If r = 2 Then Exit Function : r = 7", 0, 1},
        // F's body once: Fact's blocks call only among an operator's operands (the tree runs them)
        {"recursion", "r = Fact(5)", 120, 1},
        {"recursion in a loop", "For i = 1 To 3 : r = r + Fact(i) : Next", 9, 1},
    };
    const QString procedures = QStringLiteral(
        "Sub Add1(x)\r\nx = x + 1\r\nEnd Sub\r\n"
        "Function Twice(n)\r\nTwice = n * 2\r\nEnd Function\r\n"
        "Function Fact(n)\r\nIf n < 2 Then\r\nFact = 1\r\nElse\r\nFact = n * Fact(n - 1)\r\nEnd If\r\nEnd Function\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Counted got = runF(procedures, c.body, &ScriptControl::codeRuns);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.counted, c.runs);
    }
}

// A call in register code of a procedure with at most two arguments, each a literal, a local or
// arithmetic of those, is made with the arguments in the code's registers; every other call (an
// element, a local in parentheses, three arguments, a name that is no procedure or one of
// another count, arithmetic off its short path) by the tree. Each case counts the calls made
// the first way besides what the loop computed.
TEST(RegisterCode, CallsTakeTheirArgumentsFromRegistersWhereTheyCan)
{
    const struct {
        const char* what;
        const char* body;  // the body of Function F, which leaves its result in r
        int result;
        size_t calls;
    } cases[] = {
        {"a local by reference", "For i = 1 To 4 : Add1 r : Next", 4, 4},
        {"a local by value", "r = 7 : For i = 1 To 3 : Add1Val r : Next", 7, 3},
        {"a literal and a local", "For i = 1 To 3 : r = Sum(r, 2) : Next", 6, 3},
        {"arithmetic", "For i = 1 To 3 : r = r + Twice(i * 2 - 1) : Next", 18, 3},
        {"arithmetic off its short path", "Dim t : t = \"5\" : For i = 1 To 2 : r = r + Twice(t - 1) : Next", 16, 0},
        {"a call statement in a procedure's block", "Add1 r : Add1 r", 2, 2},
        {"a local in parentheses", "For i = 1 To 3 : Add1 (r) : Next", 0, 0},
        {"an element", "Dim a(1) : For i = 1 To 3 : Add1 a(1) : Next : r = a(1)", 3, 0},
        {"three arguments", "For i = 1 To 2 : r = Three(r, i, 1) : Next", 5, 0},
        {"a global array", "For i = 0 To 2 : r = r + g(i) : Next", 6, 0},
        // Fact's own calls are among an operator's operands in a block the tree runs
        {"recursion", "For i = 1 To 2 : r = r + Fact(4) : Next", 48, 2},
    };
    const QString procedures = QStringLiteral(
        "Dim g(2) : g(0) = 1 : g(1) = 2 : g(2) = 3\r\n"
        "Sub Add1(x)\r\nx = x + 1\r\nEnd Sub\r\n"
        "Sub Add1Val(ByVal x)\r\nx = x + 1\r\nEnd Sub\r\n"
        "Function Sum(a, b)\r\nSum = a + b\r\nEnd Function\r\n"
        "Function Three(a, b, c)\r\nThree = a + b + c\r\nEnd Function\r\n"
        "Function Twice(n)\r\nTwice = n * 2\r\nEnd Function\r\n"
        "Function Fact(n)\r\nIf n < 2 Then\r\nFact = 1\r\nElse\r\nFact = n * Fact(n - 1)\r\nEnd If\r\nEnd Function\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Counted got = runF(procedures, c.body, &ScriptControl::registerCalls);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.counted, c.calls);
    }
}

// At the script's level a loop body reads and writes the variables the text or earlier code
// declared through slots that refer to the globals: it runs as code, and Execute, a procedure
// and the host see every value it writes at once. A name nobody declared stays with the tree.
TEST(RegisterCode, LoopsOutsideProceduresRunAsCodeOverDeclaredVariables)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Dim i, r\r\nFor i = 1 To 10\r\nr = r + i\r\nNext\r\n"
                                          "Do While i > 1\r\ni = i - 1\r\nLoop\r\n")));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("r"))), 55);
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("i"))), 1);
    // The counted loop enters its code once, the Do loop once a turn (i from 11 down to 1).
    EXPECT_EQ(sc.codeRuns(), 11u);
    // Declared by the earlier text: code again; never declared: the tree.
    const size_t before = sc.codeRuns();
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("For i = 1 To 4 : r = r * 2 : Next")));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("r"))), 880);
    EXPECT_EQ(sc.codeRuns() - before, 1u);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("For i = 1 To 4 : u = u + 1 : Next")));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("u"))), 4);
    EXPECT_EQ(sc.codeRuns() - before, 1u);
}

}  // namespace
