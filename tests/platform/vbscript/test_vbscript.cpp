// The script engine through its ScriptControl-shaped API: the built-in call protocol of the host,
// nested statements from callbacks, by-reference arrays, errors with their lines, the sandbox.
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"
#include "platform/vbscript/ScriptControl.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <functional>
#include <memory>

using kova::DispatchPtr;
using kova::HostObject;
using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

// A stand-in for the program's mailbox object and its hidden text box: the put of "text" runs the
// dispatcher synchronously, as the text box's change handler does.
struct Host {
    std::shared_ptr<HostObject> model = std::make_shared<HostObject>(QStringLiteral("Mdata"));
    std::shared_ptr<HostObject> monitor = std::make_shared<HostObject>(QStringLiteral("TextBox"));
    int subId = 0;
    int callingId = 0;
    Variant returnValue;
    QString text = QStringLiteral("0");
    int callbacks = 0;
    std::vector<QString> texts;  // the text after each change
    std::function<void()> service;

    Host()
    {
        model->addProperty(QStringLiteral("sub_ID"), [this] { return Variant(int16_t(subId)); },
                           [this](const Variant& v) { subId = kova::vb::toInteger(v); });
        model->addProperty(QStringLiteral("calling_ID"), [this] { return Variant(int16_t(callingId)); },
                           [this](const Variant& v) { callingId = kova::vb::toInteger(v); });
        model->addProperty(QStringLiteral("return_Value"), [this] { return returnValue; },
                           [this](const Variant& v) { returnValue = v; });
        monitor->addProperty(QStringLiteral("text"), [this] { return Variant(text); },
                             [this](const Variant& v) {
                                 const QString t = kova::vb::toString(v);
                                 if (t == text)
                                     return;  // a text box notifies only real changes
                                 text = t;
                                 texts.push_back(t);
                                 ++callbacks;
                                 if (service)
                                     service();
                                 callingId = 1;
                             });
    }
    void install(ScriptControl& sc)
    {
        sc.addObject(QStringLiteral("MODEL"), model, true);
        sc.addObject(QStringLiteral("Func_monitor"), monitor, true);
    }
};

// The stub the user-function dialog writes for a built-in function, wrapped as the declaration
// step compiles it.
QString stubFunction(const QString& name, int id, const QStringList& params)
{
    QString body = QStringLiteral("MODEL.sub_ID = %1\r\n").arg(id);
    if (params.size() == 1)
        body += QStringLiteral("calling_para = ") + params[0] + QStringLiteral("\r\n");
    else if (params.size() > 1)
        body += QStringLiteral("calling_para = array(") + params.join(QStringLiteral(", ")) + QStringLiteral(")\r\n");
    body += QStringLiteral("\r\n"
                           "IF Func_monitor.text = 0 Then \r\n"
                           "    Func_monitor.text = 1\r\n"
                           "  else\r\n"
                           "   Func_monitor.text =  0 \r\n"
                           " End If\r\n"
                           "      \r\n"
                           "Do While model.calling_ID = 0\r\n"
                           " Loop  \r\n"
                           "\r\n"
                           "MODEL.calling_ID = 0\r\n");
    body += name + QStringLiteral(" = MODEL.return_Value");
    QString header = QStringLiteral("Public Function ") + name + QStringLiteral("(")
                     + (params.isEmpty() ? QStringLiteral(" ") : params.join(QLatin1Char(','))) + QStringLiteral(")\r\n");
    return header + body + QStringLiteral("\r\nEnd Function\r\n");
}

void declareRuleVariables(ScriptControl& sc)
{
    for (const char* v : {"Dim calling_para \r\n", "Dim VBS_value \r\n", "Dim para1 \r\n", "Dim para2 \r\n"})
        ASSERT_TRUE(sc.addCode(QString::fromLatin1(v))) << sc.error().description.toStdString();
}

double number(const Variant& v)
{
    return kova::vb::toDouble(v.deref());
}

}  // namespace

TEST(ScriptCallProtocol, StubRunsTheDispatcherOncePerCallTogglingTheText)
{
    ScriptControl sc;
    Host host;
    host.install(sc);
    declareRuleVariables(sc);
    double clock = 10.0;
    host.service = [&] {
        EXPECT_EQ(host.subId, 4);
        host.returnValue = Variant(float(clock));
    };
    ASSERT_TRUE(sc.executeStatement(stubFunction(QStringLiteral("MM_System_Time"), 4, {})))
        << sc.error().description.toStdString();

    for (int call = 1; call <= 4; ++call) {
        clock = 10.0 * call;
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value  = MM_System_Time()\r\n")))
            << sc.error().description.toStdString();
        EXPECT_EQ(host.callbacks, call);
        EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), clock);
        EXPECT_EQ(host.callingId, 0);
    }
    const std::vector<QString> expected = {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")};
    EXPECT_EQ(host.texts, expected);
}

TEST(ScriptCallProtocol, ArgumentsArriveInCallingPara)
{
    ScriptControl sc;
    Host host;
    host.install(sc);
    declareRuleVariables(sc);
    host.service = [&] {
        const Variant p = sc.global(QStringLiteral("calling_para"));
        ASSERT_TRUE(p.isArray());
        const auto& data = p.arrayRef()->data();
        ASSERT_EQ(data.size(), 2u);
        host.returnValue = Variant(number(data[0]) + number(data[1]));
    };
    ASSERT_TRUE(sc.executeStatement(stubFunction(QStringLiteral("MM_System_Math_uniform"), 6, {QStringLiteral("a"), QStringLiteral("b")})));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value = MM_System_Math_uniform(2, 3.5) * 2")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), 11.0);
    EXPECT_EQ(host.callbacks, 1);
}

TEST(ScriptCallProtocol, CallbackMayRunStatementsInTheSameEngine)
{
    ScriptControl sc;
    Host host;
    host.install(sc);
    declareRuleVariables(sc);
    int depth = 0;
    host.service = [&] {
        // Service 60 executes a statement that itself calls a built-in function again.
        if (host.subId == 60) {
            ++depth;
            const QString stmt = kova::vb::toString(sc.global(QStringLiteral("calling_para")));
            const bool ok = sc.executeStatement(stmt);
            --depth;
            host.returnValue = Variant(int16_t(ok ? 1 : 0));
        } else {
            host.returnValue = Variant(int16_t(7));
        }
    };
    ASSERT_TRUE(sc.executeStatement(stubFunction(QStringLiteral("MM_System_Run_Statement"), 60, {QStringLiteral("s")})));
    ASSERT_TRUE(sc.executeStatement(stubFunction(QStringLiteral("MM_System_Time"), 4, {})));
    ASSERT_TRUE(sc.executeStatement(
        QStringLiteral("x = 1\r\nr = MM_System_Run_Statement(\"inner = MM_System_Time() + 1\")\r\nx = x + r + inner")))
        << sc.error().description.toStdString() << " line " << sc.error().line;
    EXPECT_EQ(host.callbacks, 2);
    EXPECT_EQ(depth, 0);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("inner"))), 8.0);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("x"))), 10.0);
    EXPECT_FALSE(sc.error());
}

TEST(ScriptCallProtocol, AddMembersMakesHostMembersGlobalNames)
{
    ScriptControl sc;
    Host host;
    host.install(sc);
    host.callingId = 3;
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value = calling_ID * 2\r\ncalling_ID = 9")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), 6.0);
    EXPECT_EQ(host.callingId, 9);
    // A script variable of the same name as a member wins once declared.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Dim sub_ID\r\nsub_ID = 5")));
    EXPECT_EQ(host.subId, 0);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("sub_ID"))), 5.0);
}

TEST(ScriptEngine, FunctionDefinedByExecuteStatementStaysCallable)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Public Function MM_Model_f(a,b)\r\nMM_Model_f = a + b\r\nEnd Function\r\n")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value = MM_Model_f(2, 3)")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), 5.0);
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("MM_Model_f(10, -4)"))), 6.0);
    Variant args[2] = {Variant(int16_t(1)), Variant(int16_t(1))};
    EXPECT_DOUBLE_EQ(number(sc.run(QStringLiteral("mm_model_F"), args)), 2.0);
}

TEST(ScriptEngine, HostMethodChangesScriptArrayPassedByReference)
{
    ScriptControl sc;
    auto host = std::make_shared<HostObject>();
    host->addMethod(
        QStringLiteral("fill"),
        [](std::span<Variant> args) {
            Variant& a = args[0].deref();
            EXPECT_TRUE(a.isArray());
            kova::SafeArray& arr = a.arrayForWrite();
            for (int32_t i = arr.lbound(); i <= arr.ubound(); ++i)
                arr.at1(i) = Variant(int32_t(i * 10));
            return Variant();
        },
        1, 1);
    host->addMethod(
        QStringLiteral("bump"),
        [](std::span<Variant> args) {
            Variant& v = args[0].deref();
            v = Variant(kova::vb::toDouble(v) + 1);
            return Variant();
        },
        1, 1);
    sc.addObject(QStringLiteral("H"), host, false);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Dim a(3)\r\nH.fill a\r\nReDim b(1)\r\nH.fill b\r\nn = 1\r\nH.bump n\r\nH.bump a(2)\r\n")))
        << sc.error().description.toStdString();
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("a(3)"))), 30.0);
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("b(1)"))), 10.0);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 2.0);
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("a(2)"))), 21.0);
    // In parentheses the argument goes by value.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("H.bump (n)")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 2.0);
}

TEST(ScriptErrors, LineColumnAndSourceOfErrors)
{
    struct Case {
        const char* text;
        int number;
        const char* source;
        int line;
    };
    const Case cases[] = {
        {"x = 1\r\ny = 2\r\nz = (3 +\r\nw = 4\r\n", 1023, "VBScript 编译器错误", 3},
        {"x = 1\ny = 2\nIf x Then\n", 1014, "VBScript 编译器错误", 4},
        {"x = 1\r\ny = 2\r\nz = x / 0\r\n", 11, "VBScript 运行时错误", 3},
        {"Sub s\r\n  Dim a(2)\r\n  a(5) = 1\r\nEnd Sub\r\ns\r\n", 9, "VBScript 运行时错误", 3},
        {"Option Explicit\r\nDim a\r\nb = 1\r\n", 500, "VBScript 运行时错误", 3},
        {"Err.Raise 1234, \"rules\", \"bad\"\r\n", 1234, "rules", 1},
        {"Sub s(a, b)\r\nEnd Sub\r\ns(1, 2)\r\n", 1044, "VBScript 编译器错误", 3},
        {"x = 1\r\n\r\nx.m(1, 2)\r\n", 1044, "VBScript 编译器错误", 3},
        // Loop bodies inside procedures: locals, arithmetic and elements
        {"Sub s\r\n  Dim a(2), i\r\n  For i = 0 To 5\r\n    a(i) = i * 2\r\n  Next\r\nEnd Sub\r\ns\r\n", 9, "VBScript 运行时错误", 4},
        {"Sub s\r\n  Dim i, x\r\n  For i = 1 To 2\r\n    x = i\r\n    x = x / (i - 2)\r\n  Next\r\nEnd Sub\r\ns\r\n", 11, "VBScript 运行时错误", 5},
        // An operator with a literal on its right, in a loop at the script's level and in a
        // procedure: an Integer (held in the instruction), a Double, a text
        {"Dim i, x\r\nFor i = 1 To 2\r\n  x = i Mod 0\r\nNext\r\n", 11, "VBScript 运行时错误", 3},
        {"Dim i, x\r\nFor i = 1 To 2\r\n  x = 1E+308\r\n  x = x * 2.5\r\nNext\r\n", 6, "VBScript 运行时错误", 4},
        {"Sub s\r\n  Dim i, x\r\n  For i = 1 To 2\r\n    x = \"a\"\r\n    x = x - 2\r\n  Next\r\nEnd Sub\r\ns\r\n", 13, "VBScript 运行时错误", 5},
        {"Sub s\r\n  Dim i, x\r\n  For i = 1 To 2\r\n    x = i & \"\"\r\n    x = x * \"b\"\r\n  Next\r\nEnd Sub\r\ns\r\n", 13, "VBScript 运行时错误", 5},
        // Calls from a procedure's code: an error inside the callee is at the callee's line, a
        // call that cannot be made at the caller's
        {"Function g(n)\r\n  g = n / 0\r\nEnd Function\r\nSub s\r\n  Dim x\r\n  x = g(1) + 1\r\nEnd Sub\r\ns\r\n", 11, "VBScript 运行时错误", 2},
        {"Function g(n)\r\n  g = n\r\nEnd Function\r\nSub s\r\n  Dim x\r\n  x = 1\r\n  x = g(x, 2)\r\nEnd Sub\r\ns\r\n", 450, "VBScript 运行时错误", 7},
        {"Dim g\r\nSub s\r\n  g = 1\r\n  g 2\r\nEnd Sub\r\ns\r\n", 13, "VBScript 运行时错误", 4},
        // Two calls deep from a loop's code: the innermost statement's line, for a local and a
        // script variable assigned an operator of its own
        {"Function h(n)\r\n  h = n \\ 0\r\nEnd Function\r\nFunction g(n)\r\n  g = h(n) + 1\r\nEnd Function\r\n"
         "Sub s\r\n  Dim i, x\r\n  For i = 1 To 2\r\n    x = g(i)\r\n  Next\r\nEnd Sub\r\ns\r\n",
         11, "VBScript 运行时错误", 2},
        {"Dim t\r\nSub b(a)\r\n  t = t + a\r\nEnd Sub\r\nSub c(a)\r\n  b a\r\nEnd Sub\r\n"
         "Sub s\r\n  Dim i\r\n  t = \"x\"\r\n  For i = 1 To 2\r\n    c i\r\n  Next\r\nEnd Sub\r\ns\r\n",
         13, "VBScript 运行时错误", 3},
        // A Null bound or step: invalid use of Null at the For line (no comparison with Null ends
        // the loop), at top level and in a procedure's register code
        {"x = 1\r\nFor i = Null To 3\r\n  x = x + 1\r\nNext\r\n", 94, "VBScript 运行时错误", 2},
        {"Sub s\r\n  Dim i\r\n  For i = 0 To Null\r\n  Next\r\nEnd Sub\r\ns\r\n", 94, "VBScript 运行时错误", 3},
        {"Sub s\r\n  Dim i, a(3)\r\n  For i = 0 To 3 Step Null\r\n    a(i) = i\r\n  Next\r\nEnd Sub\r\ns\r\n", 94, "VBScript 运行时错误", 3},
        // A Single beside a number assigned to a script variable and to a local, and a function of
        // a real number: the statement's line
        {"Dim s, g\r\ns = CSng(1.5)\r\ng = s / 0\r\n", 11, "VBScript 运行时错误", 3},
        {"Dim s, g\r\ns = CSng(2 ^ 127)\r\ng = s * 1E+308\r\n", 6, "VBScript 运行时错误", 3},
        {"Sub p\r\n  Dim s, x\r\n  s = CSng(0)\r\n  x = s / 0\r\nEnd Sub\r\np\r\n", 6, "VBScript 运行时错误", 4},
        {"x = 1\r\ny = -Log(1 - x)\r\n", 5, "VBScript 运行时错误", 2},
        {"Sub p(v)\r\n  v = Sqr(v - 2)\r\nEnd Sub\r\np 1\r\n", 5, "VBScript 运行时错误", 2},
        {"x = 2\r\ny = 1 + Exp(CSng(710) * x)\r\n", 6, "VBScript 运行时错误", 2},
        {"x = Null\r\ny = Sqr(x)\r\n", 94, "VBScript 运行时错误", 2},
    };
    // A text run once (not cached) fails as a cached one does, at the same place.
    for (bool once : {false, true}) {
        for (const Case& c : cases) {
            ScriptControl sc;
            const QString text = QString::fromUtf8(c.text);
            EXPECT_FALSE(once ? sc.executeOnce(text) : sc.executeStatement(text)) << c.text;
            EXPECT_EQ(sc.error().number, c.number) << c.text;
            EXPECT_EQ(sc.error().source, QString::fromUtf8(c.source)) << c.text;
            EXPECT_EQ(sc.error().line, c.line) << c.text;
            EXPECT_GE(sc.error().column, 1) << c.text;
            EXPECT_FALSE(sc.error().description.isEmpty()) << c.text;
        }
    }
}

// The column is where the failing statement starts, also for the second statement of a line in a
// loop body.
TEST(ScriptErrors, ColumnOfAStatementInALoopBody)
{
    ScriptControl sc;
    EXPECT_FALSE(sc.executeStatement(QStringLiteral(
        "Sub s\r\n  Dim i, x, y\r\n  For i = 1 To 1\r\n    x = 1 : y = x / 0\r\n  Next\r\nEnd Sub\r\ns\r\n")));
    EXPECT_EQ(sc.error().number, 11);
    EXPECT_EQ(sc.error().line, 4);
    EXPECT_EQ(sc.error().column, 13);
    EXPECT_EQ(sc.error().text, QStringLiteral("    x = 1 : y = x / 0"));
}

TEST(ScriptErrors, ErrorTextIsTheLineOfTheError)
{
    const char* texts[] = {"x = 1\r\ny = 2\r\nz = x / 0\r\nw = 3", "x = 1\ny = 2\nz = x / 0\n", "x = 1\ry = 2\rz = x / 0",
                           "x = 1\r\n\ny = 2\nz = x / 0"};
    const int lines[] = {3, 3, 3, 4};
    for (size_t i = 0; i < std::size(texts); ++i) {
        ScriptControl sc;
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(texts[i])));
        EXPECT_EQ(sc.error().line, lines[i]) << texts[i];
        EXPECT_EQ(sc.error().text, QStringLiteral("z = x / 0")) << texts[i];
    }
}

TEST(ScriptEngine, StatementAndExpressionOfTheSameTextAreCachedApart)
{
    ScriptControl sc;
    const QString text = QStringLiteral("x = 1");
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("x = 5")));
    // As an expression the text compares; as a statement it assigns.
    EXPECT_TRUE(sc.eval(text).identical(Variant(false)));
    EXPECT_TRUE(sc.executeStatement(text));
    EXPECT_TRUE(sc.eval(text).identical(Variant(true)));
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("x = 2")));
    EXPECT_TRUE(sc.eval(text).identical(Variant(false)));
    EXPECT_TRUE(sc.executeStatement(text));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("x"))), 1.0);
}

TEST(ScriptErrors, ParenthesesAroundSeveralSubArgumentsAreACompileError)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Dim n\r\nSub Two(a, b)\r\nn = a + b\r\nEnd Sub\r\nSub One(a)\r\na = 7\r\nEnd Sub\r\n")));
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Two(1, 2)")));
    EXPECT_EQ(sc.error().number, 1044);
    EXPECT_EQ(sc.error().description, QStringLiteral("调用子程序时不能使用括号"));
    // With Call, or without the parentheses, the same call runs.
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("Call Two(1, 2)")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 3.0);
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("Two 2, 2")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 4.0);
    // One argument in parentheses is an expression passed by value.
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("v = 1 : One(v)")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("v"))), 1.0);
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("One v")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("v"))), 7.0);
}

TEST(ScriptErrors, ErrorIsClearedByTheNextCall)
{
    ScriptControl sc;
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("x = 1 / 0")));
    EXPECT_EQ(sc.error().number, 11);
    EXPECT_EQ(sc.error().text, QStringLiteral("x = 1 / 0"));
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("x = 1")));
    EXPECT_EQ(sc.error().number, 0);
    EXPECT_TRUE(sc.error().description.isEmpty());
}

// An Err.Raise that leaves the host's call gives its help file and context (its own, or what the
// Err object held uncleared) to the control's error and to the Err object the next call reads; an
// error of the engine's own gives "" and 0.
TEST(ScriptErrors, HelpFileOfAnErrorThatLeavesTheCall)
{
    struct Case {
        const char* failing;
        int number;
        const char* helpFile;
        int helpContext;
    };
    const Case cases[] = {
        {"Err.Raise 513, \"rules\", \"bad\", \"rules.chm\", 17", 513, "rules.chm", 17},
        {"Err.Raise 514", 514, "old.chm", 3},  // what was not cleared
        {"Err.Clear : Err.Raise 515", 515, "", 0},
        {"x = 1 / 0", 11, "", 0},
        {"x = (1 +", 1023, "", 0},
    };
    for (const Case& c : cases) {
        ScriptControl sc;
        // Left over in the Err object before: the failing call replaces it.
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("On Error Resume Next : Err.Raise 6, , , \"old.chm\", 3")));
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(c.failing))) << c.failing;
        EXPECT_EQ(sc.error().number, c.number) << c.failing;
        EXPECT_EQ(sc.error().helpFile, QString::fromUtf8(c.helpFile)) << c.failing;
        EXPECT_EQ(sc.error().helpContext, c.helpContext) << c.failing;
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("f = Err.HelpFile : n = Err.HelpContext")));
        EXPECT_EQ(kova::vb::toString(sc.global(QStringLiteral("f"))), QString::fromUtf8(c.helpFile)) << c.failing;
        EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("n"))), c.helpContext) << c.failing;
    }
}

// A byte-order mark that starts a text the host adds or runs is passed over; the columns of an
// error count from after it.
TEST(ScriptErrors, ByteOrderMarkThatStartsAHostText)
{
    for (const QChar mark : {QChar(0xFEFF), QChar(0xFFFE)}) {
        ScriptControl sc;
        ASSERT_TRUE(sc.addCode(mark + QStringLiteral("Function Twice(n) : Twice = 2 * n : End Function")));
        ASSERT_TRUE(sc.executeStatement(mark + QStringLiteral("x = Twice(&HFFFF)")));
        EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("x"))), -2);
        EXPECT_FALSE(sc.executeStatement(mark + QStringLiteral("x = (1 +")));
        EXPECT_EQ(sc.error().number, 1023);
        EXPECT_EQ(sc.error().column, 9);
        EXPECT_FALSE(sc.executeStatement(QStringLiteral("x = 1") + mark));
        EXPECT_EQ(sc.error().number, 1032);
    }
}

TEST(ScriptErrors, RunawayRecursionRaisesOutOfStackSpace)
{
    ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function f(n)\r\n f = f(n + 1) + 1\r\nEnd Function\r\n")));
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("x = f(1)")));
    EXPECT_EQ(sc.error().number, 28);
    // The engine is still usable afterwards.
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("x = 2")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("x"))), 2.0);
}

// The main thread's limit starts provisional, a megabyte under the stack's top, and is replaced by
// the real one when a recursion gets there: it goes as deep as on a thread of the same stack size,
// whose limit is found at once.
TEST(ScriptErrors, RecursionOnTheMainThreadUsesTheWholeStack)
{
    const char* code = "Dim d\r\nFunction f(n)\r\n d = n\r\n f = f(n + 1) + 1\r\nEnd Function\r\n";
    auto depth = [code] {
        ScriptControl sc;
        EXPECT_TRUE(sc.addCode(QString::fromLatin1(code)));
        EXPECT_FALSE(sc.executeStatement(QStringLiteral("x = f(1)")));
        EXPECT_EQ(sc.error().number, 28);
        return number(sc.global(QStringLiteral("d")));
    };
    rlimit rl{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &rl), 0);
    if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > (64u << 20) || rl.rlim_cur < (4u << 20))
        GTEST_SKIP() << "stack limit " << rl.rlim_cur;
    const double onMain = depth();
    double onThread = 0;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, rl.rlim_cur);
    pthread_t t;
    auto run = [](void* p) -> void* {
        auto* d = static_cast<std::pair<std::function<double()>*, double*>*>(p);
        *d->second = (*d->first)();
        return nullptr;
    };
    std::function<double()> f = depth;
    std::pair<std::function<double()>*, double*> arg{&f, &onThread};
    ASSERT_EQ(pthread_create(&t, &attr, run, &arg), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_GT(onThread, 1000);
    EXPECT_GT(onMain, 0.8 * onThread);
    EXPECT_LT(onMain, 1.25 * onThread);
}

TEST(ScriptSandbox, CreateObjectKnowsOnlyTheDictionary)
{
    ScriptControl sc;
    for (const char* prog : {"Scripting.FileSystemObject", "WScript.Shell", "ADODB.Stream", "MSXML2.XMLHTTP", "Shell.Application"}) {
        EXPECT_FALSE(sc.executeStatement(QStringLiteral("Set o = CreateObject(\"%1\")").arg(QString::fromLatin1(prog)))) << prog;
        EXPECT_EQ(sc.error().number, 429) << prog;
    }
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("Set d = CreateObject(\"scripting.dictionary\")\r\nd.Add \"a\", 1\r\nn = d.Count")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 1.0);
    // GetObject does not exist.
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Set o = GetObject(\"winmgmts:\")")));
    EXPECT_NE(sc.error().number, 0);
}

TEST(ScriptEngine, GlobalsByNameAndReset)
{
    ScriptControl sc;
    EXPECT_EQ(sc.language(), QStringLiteral("VBScript"));
    EXPECT_TRUE(sc.setGlobal(QStringLiteral("Mac_CT"), Variant(2.5)));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Mac_CT = Mac_CT * 2")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("mac_ct"))), 5.0);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Mac_inputNum =2.5")));
    EXPECT_EQ(kova::vb::roundToInt16(number(sc.global(QStringLiteral("Mac_inputNum")))), 2);

    DispatchPtr code = sc.codeObject();
    const int32_t id = code->memberId(QStringLiteral("MAC_CT"));
    ASSERT_NE(id, kova::DISPID_UNKNOWN);
    EXPECT_DOUBLE_EQ(number(code->invoke(id, kova::InvokePropertyGet, {})), 5.0);

    sc.reset();
    EXPECT_TRUE(sc.global(QStringLiteral("Mac_CT")).isEmpty());
}

TEST(ScriptEngine, StatementCacheIsBoundedAndReusesTexts)
{
    ScriptControl sc;
    sc.setCacheCapacity(8);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("v%1 = %1").arg(i)));
    EXPECT_EQ(sc.cachedTexts(), 8u);
    EXPECT_EQ(sc.compiledTexts(), 20u);
    // The same text again and again (the front entry), in a fresh string each time.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("n = n + %1").arg(1)));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("n"))), 100.0);
    EXPECT_EQ(sc.compiledTexts(), 21u);
    // Two texts in turn (each found by its hash), and an expression beside a statement of the same text.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = 1")));
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("b = 2")));
        EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("a = 1"))), -1.0);
    }
    EXPECT_EQ(sc.compiledTexts(), 24u);
    EXPECT_EQ(sc.cachedTexts(), 8u);
    // v19 is among the eight most recent and still compiled; v0 went out and is compiled again.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("v19 = 19")));
    EXPECT_EQ(sc.compiledTexts(), 24u);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("v0 = 0")));
    EXPECT_EQ(sc.compiledTexts(), 25u);
    EXPECT_EQ(sc.cachedTexts(), 8u);
}

// A text run once leaves the cache as it was: the texts cached before stay, and it is compiled at
// each run. What it declares and defines stays, a procedure too after its text went.
TEST(ScriptEngine, TextRunOnceTakesNoPlaceInTheCache)
{
    ScriptControl sc;
    sc.setCacheCapacity(3);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = 1")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("b = 2")));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(sc.executeOnce(QStringLiteral("Dim v%1\r\nv%1 = a + %1\r\n").arg(i)));
    EXPECT_EQ(sc.cachedTexts(), 2u);
    EXPECT_EQ(sc.compiledTexts(), 12u);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("v9"))), 10.0);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = 1")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("b = 2")));
    EXPECT_EQ(sc.compiledTexts(), 12u);
    ASSERT_TRUE(sc.executeOnce(QStringLiteral("b = b + 1")));
    ASSERT_TRUE(sc.executeOnce(QStringLiteral("b = b + 1")));
    EXPECT_EQ(sc.compiledTexts(), 14u);
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("b"))), 4.0);
    ASSERT_TRUE(sc.executeOnce(QStringLiteral("Function twice(n)\r\n  twice = 2 * n\r\nEnd Function\r\n")));
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("twice(b)"))), 8.0);
    EXPECT_EQ(sc.cachedTexts(), 3u);
}

// A text found in the cache becomes its most recent: the one dropped for a new text is the one
// least recently run, statements and Eval's expressions alike.
TEST(ScriptEngine, StatementCacheDropsTheLeastRecentlyRunText)
{
    ScriptControl sc;
    sc.setCacheCapacity(3);
    const auto run = [&](const char* text) { ASSERT_TRUE(sc.executeStatement(QString::fromLatin1(text))); };
    run("a = 1");
    run("b = 2");
    run("c = 3");
    run("a = 1");  // found: now the most recent
    EXPECT_EQ(sc.compiledTexts(), 3u);
    run("d = 4");  // b goes
    EXPECT_EQ(sc.compiledTexts(), 4u);
    run("c = 3");
    run("a = 1");
    run("d = 4");
    EXPECT_EQ(sc.compiledTexts(), 4u);
    run("b = 2");  // compiled again; c goes
    EXPECT_EQ(sc.compiledTexts(), 5u);
    run("a = 1");
    run("d = 4");
    EXPECT_EQ(sc.compiledTexts(), 5u);
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("a + d"))), 5.0);  // b goes
    EXPECT_EQ(sc.compiledTexts(), 6u);
    run("c = 3");  // compiled again; a goes
    run("d = 4");
    EXPECT_EQ(sc.compiledTexts(), 7u);
    EXPECT_DOUBLE_EQ(number(sc.eval(QStringLiteral("a + d"))), 5.0);
    EXPECT_EQ(sc.compiledTexts(), 7u);
    run("a = 1");
    EXPECT_EQ(sc.compiledTexts(), 8u);
    EXPECT_EQ(sc.cachedTexts(), 3u);
}

TEST(ScriptEngine, DeclarationTextsOfTheRunPreparation)
{
    ScriptControl sc;
    auto bnm = std::make_shared<HostObject>(QStringLiteral("Mdata"));
    bnm->addProperty(QStringLiteral("data"), [] { return Variant(int16_t(5)); });
    bnm->addMethod(
        QStringLiteral("get_Data"),
        [](std::span<Variant> a) { return Variant(number(a[2]) * 1.5); }, 5, 5);
    sc.addObject(QStringLiteral("bnm"), bnm, true);
    for (const char* t : {"Dim push_to \r\n", "Dim prt_interv\r\n", "Dim calling_para \r\n", "Dim VBS_value \r\n"})
        ASSERT_TRUE(sc.addCode(QString::fromLatin1(t)));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Dim  MM_Model_n")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("MM_Model_n = bnm.data")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Dim  MM_Model_a(3)")));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("MM_Model_a(%1) = bnm.get_Data(6,2,%1,0,0)").arg(i)));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value  = MM_Model_a(2)\r\n")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), 3.0);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("VBS_value  = MM_Model_n\r\n")));
    EXPECT_DOUBLE_EQ(number(sc.global(QStringLiteral("VBS_value"))), 5.0);
    EXPECT_TRUE(sc.eval(QStringLiteral("IsEmpty(MM_Model_a(0))")).boolValue());
    // A rule array reset and read back, as the start and finish conditions do.
    ASSERT_TRUE(sc.addCode(QStringLiteral("push_to = array(\"NULL\")\r\n")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("If MM_Model_n > 3 Then push_to = array(\"12\\\", \"x\")")));
    const Variant p = sc.global(QStringLiteral("push_to"));
    ASSERT_TRUE(p.isArray());
    EXPECT_EQ(kova::vb::toString(p.arrayRef()->data()[0]), QStringLiteral("12\\"));
    // The empty expression of a machine value is a syntax error, not a crash.
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Mac_CT =\r\n")));
    EXPECT_EQ(sc.error().source, QStringLiteral("VBScript 编译器错误"));
    EXPECT_EQ(sc.error().line, 1);
}

TEST(ScriptControlTest, NamesOfEarlierCodeDeclaredAgain)
{
    kova::vbs::ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Const k = 1\r\n")));
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Const k = 2")));
    EXPECT_EQ(sc.error().number, 1041);
    // The program's own code keeps the constant's name.
    EXPECT_FALSE(sc.addCode(QStringLiteral("Dim k\r\n")));
    EXPECT_EQ(sc.error().number, 1041);
    // A variable may still be declared again in later code, but no constant over it.
    ASSERT_TRUE(sc.addCode(QStringLiteral("Dim v\r\nv = 5\r\n")));
    EXPECT_TRUE(sc.addCode(QStringLiteral("Dim v\r\n")));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("v"))), 5);
    EXPECT_FALSE(sc.addCode(QStringLiteral("Const v = 2\r\n")));
    EXPECT_EQ(sc.error().number, 1041);
    // A script's ExecuteGlobal Dim over the constant makes it a variable that later code reads
    // and assigns.
    ASSERT_TRUE(sc.addCode(QStringLiteral("ExecuteGlobal \"Dim k\"\r\n")));
    EXPECT_TRUE(sc.global(QStringLiteral("k")).isEmpty());
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("k = 7")));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("k"))), 7);
}

// An array Dim over a declared variable: an ExecuteGlobal text's is refused (13); the program's
// own code may still make an array of a variable that holds none (a model's code over a rule
// variable the preparation declared), and no array over one that holds an array.
TEST(ScriptControlTest, AnArrayDimOverADeclaredVariable)
{
    kova::vbs::ScriptControl sc;
    ASSERT_TRUE(sc.addCode(QStringLiteral("Dim v, w\r\n")));
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("ExecuteGlobal \"Dim v(2)\"")));
    EXPECT_EQ(sc.error().number, 13);
    EXPECT_TRUE(sc.global(QStringLiteral("v")).isEmpty());
    ASSERT_TRUE(sc.addCode(QStringLiteral("Dim w(2)\r\n"))) << sc.error().description.toStdString();
    EXPECT_TRUE(sc.global(QStringLiteral("w")).isArray());
    EXPECT_FALSE(sc.addCode(QStringLiteral("Dim w(3)\r\n")));
    EXPECT_EQ(sc.error().number, 13);
}
