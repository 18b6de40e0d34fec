// A procedure body the program runs itself (ScriptControl::setNativeBody): what it leaves undone
// runs as script, its error leaves the procedure at the statement it names, and a new definition
// of the name has none.
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kova::Variant;
using kova::VbError;
using kova::vbs::NativeBody;
using kova::vbs::ScriptControl;

namespace {

// Line 1 the head; statements at lines 2, 3 and 4.
const char* const kText = "Function F(a)\r\n"
                          "  log = log & \"1\"\r\n"
                          "  log = log & \"2\"\r\n"
                          "  F = a * 10\r\n"
                          "End Function\r\n";
const int kLines[] = {2, 3, 4};

class Body final : public NativeBody {
public:
    // Each test assigns this after the Fixture has registered the body; the control shares the
    // same object, so the later assignment takes effect. It must be set before F is called,
    // because an empty std::function throws std::bad_function_call.
    std::function<size_t(Call&)> fn;
    // The returned count is of leading statements done; 0 hands the whole body to the script.
    size_t run(Call& call) override { return fn(call); }
};

struct Fixture {
    ScriptControl sc;
    std::shared_ptr<Body> body = std::make_shared<Body>();
    // The order matters: F must be defined before setNativeBody, which returns false for a name
    // without a procedure. log starts Empty, so the script's two appends alone give "12".
    Fixture()
    {
        EXPECT_TRUE(sc.executeStatement(QStringLiteral("Dim log")));
        EXPECT_TRUE(sc.executeStatement(QString::fromLatin1(kText)));
        EXPECT_TRUE(sc.setNativeBody(QStringLiteral("F"), body, kLines));
    }
    QString log() { return kova::vb::toString(sc.global(QStringLiteral("log"))); }
};

}  // namespace

TEST(NativeBody, WhatItLeavesUndoneRunsAsScript)
{
    // With done = 1 the body sets log to "n", then the script appends "2" and runs F = a * 10, so
    // 30 replaces the body's 7. With done = 3 no statement is left and the 7 stands.
    struct Case {
        const char* what;
        size_t done;
        const char* log;
        double r;
    } cases[] = {
        {"nothing done: the whole body", 0, "12", 30},
        {"the first statement done", 1, "n2", 30},
        {"all done", 3, "n", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ScriptControl::GlobalRef log(QStringLiteral("log"));
        f.body->fn = [&](NativeBody::Call& call) {
            // A body that reports nothing done must leave no effects behind: setting log here for
            // done = 0 would give "n12", not "12".
            if (c.done > 0)
                *f.sc.replaceableVariable(log) = Variant(QStringLiteral("n"));
            call.result = Variant(7.0);
            return c.done;
        };
        // A call whose body returns 0 doesn't count as a native run, hence the expected difference
        // of 0 in the first case.
        const size_t before = f.sc.nativeRuns();
        ASSERT_TRUE(f.sc.executeStatement(QStringLiteral("r = F(3)")));
        EXPECT_EQ(f.log(), QString::fromLatin1(c.log));
        EXPECT_EQ(kova::vb::toDouble(f.sc.global(QStringLiteral("r"))), c.r);
        EXPECT_EQ(f.sc.nativeRuns() - before, c.done > 0 ? 1u : 0u);
    }
}

TEST(NativeBody, ItsErrorLeavesTheProcedureAtTheStatementItNames)
{
    Fixture f;
    f.body->fn = [](NativeBody::Call& call) -> size_t {
        call.line = 3;
        call.col = 3;
        throw VbError(kova::vberr::DivisionByZero);
    };
    EXPECT_FALSE(f.sc.executeStatement(QStringLiteral("x = 1\r\nr = F(3)")));
    EXPECT_EQ(f.sc.error().number, kova::vberr::DivisionByZero);
    EXPECT_EQ(f.sc.error().line, 3);
    EXPECT_EQ(f.sc.error().column, 3);
    EXPECT_EQ(f.sc.error().text, QStringLiteral("  log = log & \"2\""));
    // The caller's On Error Resume Next goes on after the call.
    ASSERT_TRUE(f.sc.executeStatement(QStringLiteral("On Error Resume Next\r\nr = F(3)\r\ne = Err.Number\r\nafter = 1")));
    EXPECT_EQ(kova::vb::toDouble(f.sc.global(QStringLiteral("e"))), kova::vberr::DivisionByZero);
    EXPECT_EQ(kova::vb::toDouble(f.sc.global(QStringLiteral("after"))), 1);
}

TEST(NativeBody, OnlyTheProcedureOfThoseStatementsGetsIt)
{
    ScriptControl sc;
    auto body = std::make_shared<Body>();
    body->fn = [](NativeBody::Call&) { return size_t(3); };
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Dim v")));
    ASSERT_TRUE(sc.executeStatement(QString::fromLatin1(kText)));
    const int otherLines[] = {2, 3, 5};
    const int fewer[] = {2, 3};
    EXPECT_FALSE(sc.setNativeBody(QStringLiteral("F"), body, otherLines));
    EXPECT_FALSE(sc.setNativeBody(QStringLiteral("F"), body, fewer));
    EXPECT_FALSE(sc.setNativeBody(QStringLiteral("v"), body, kLines));
    EXPECT_FALSE(sc.setNativeBody(QStringLiteral("G"), body, kLines));
    ASSERT_TRUE(sc.setNativeBody(QStringLiteral("f"), body, kLines));  // names ignore letter case
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("r = F(3)")));
    EXPECT_EQ(sc.nativeRuns(), 1u);
    // A new definition of the name is the script's.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Function F(a)\r\nF = a + 1\r\nEnd Function\r\nr = F(3)")));
    // The script's a + 1 gives 4, and the count below stays at 1 because the earlier body is no
    // longer called.
    EXPECT_EQ(kova::vb::toDouble(sc.global(QStringLiteral("r"))), 4);
    EXPECT_EQ(sc.nativeRuns(), 1u);
}

TEST(NativeBody, AVariableIsReplaceableOnlyWhenDroppingItRunsNoScript)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.executeStatement(QStringLiteral(
        "Class C\r\nEnd Class\r\nDim n, o, kept, alone\r\nn = 1\r\nSet o = New C\r\nalone = Array(New C)\r\n"
        "kept = Array(1, \"x\")\r\nConst k = 2\r\nFunction Array2()\r\nEnd Function")));
    // An object is refused even inside an array (alone), since releasing the last reference can
    // run a Class_Terminate; kept holds just a number and a text. Constants, procedures and
    // undefined names give null as well.
    struct Case {
        const char* name;
        bool replaceable;
    } cases[] = {{"n", true},  {"kept", true},  {"o", false},      {"alone", false},
                 {"k", false}, {"Array2", false}, {"undefined", false}};
    for (const Case& c : cases) {
        ScriptControl::GlobalRef ref{QString::fromLatin1(c.name)};
        EXPECT_EQ(sc.replaceableVariable(ref) != nullptr, c.replaceable) << c.name;
    }
    // The same reference is used before and after the script defines Array, so the answer must
    // follow the current definitions and not the first lookup.
    ScriptControl::GlobalRef array(QStringLiteral("Array"));
    EXPECT_FALSE(sc.overridesBuiltin(array));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Function Array(a)\r\nEnd Function")));
    EXPECT_TRUE(sc.overridesBuiltin(array));
}
