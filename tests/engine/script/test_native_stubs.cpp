// The built-in stubs run natively: each call is made twice, once in an engine whose stubs are the
// standard texts (their native bodies run) and once in an engine whose stubs are the same texts
// with an empty line added at their end (not standard: their statements run as script, at the
// same lines). Everything a script or the program can see must be the same.
#include "support.h"

#include "engine/script/NativeStubs.h"
#include "platform/vbscript/ScriptControl.h"

using namespace kova;
using namespace kova::Model_function;
using kova::test::HostTest;
using kova::test::kCrLf;
using kova::test::num;

namespace {

// Writes a value as its type name, a colon and its text, so a comparison also catches a result of
// the right value but the wrong type: the Integer 1 gives "Integer:1", the Double 1 gives
// "Double:1". An array adds its bounds and then its elements, each shown by a call of show itself.
QString show(const Variant& value)
{
    // Indexed by the number of the type, so the names must stand in the order of the Variant::Type
    // enumerators. A type added there needs its name here, or the lookup takes a wrong entry or
    // runs past the end.
    static const char* const kTypes[] = {"Empty", "Null",   "Boolean", "Byte",  "Integer", "Long",  "Single", "Double",
                                         "Currency", "Date", "String", "Object", "Array", "Error", "ByRef"};
    // References are followed first, so a variable that refers to a value shows the same as the
    // value itself.
    const Variant& v = value.deref();
    QString s = QString::fromLatin1(kTypes[int(v.type())]) + QLatin1Char(':');
    if (v.isArray()) {
        const SafeArray& a = *v.arrayRef();
        // Just the bounds of the first dimension are written, though the loop below goes over the
        // elements of the whole array.
        s += QStringLiteral("(%1 to %2)").arg(a.lbound(1)).arg(a.ubound(1));
        for (const Variant& e : a.data())
            s += QLatin1Char(' ') + show(e);
        return s;
    }
    // Objects return here with their type name, before the text conversion below, so showing one
    // does not ask for its default value.
    if (v.type() == Variant::Type::Object)
        return s + (v.objRef() ? v.objRef()->typeName() : QStringLiteral("Nothing"));
    return s + vb::toString(v);
}

// What a call leaves behind, as one text per item.
struct Seen {
    QStringList items;
    // Kept out of items because the two runs of a case are meant to differ in it, while their
    // items must be equal.
    size_t nativeRuns = 0;
};

struct Case {
    const char* name;
    const char* setUp;      // run first, in the same engine
    const char* statement;  // the calls
    // False means that the call falls back to the stub's statements, not that it fails. The
    // side-by-side test still compares both runs of such a case.
    bool native;            // the standard engine's stubs take their native bodies
    int messages;           // message boxes the services show
};

// A class with a default property, for object arguments and answers.
const char* const kClass = "Class C\r\nPublic Default Property Get V\r\nV = 3\r\nEnd Property\r\nEnd Class\r\n";

// A class whose instances count their release in "after".
const char* const kCounted = "Class T\r\nPrivate Sub Class_Terminate\r\nafter = after + 1\r\nEnd Sub\r\nEnd Class\r\n";

// The hand-worked test below picks cases by position (2, 3, 10, 11, 12 and 14), so add new ones at
// the end or adjust those numbers. Statements should leave their results in r, calling_para,
// inner, e or after, because run() looks at no other globals.
const Case kCases[] = {
    {"no argument", "", "r = MM_System_Time()", true, 0},
    {"one argument", "", "r = MM_System_Math_negexp(2.25)", true, 0},
    {"two arguments", "", "r = MM_System_Math_uniform(1, 2.5)", true, 0},
    {"a text result", "", "r = MM_System_Pipe_FTYPE(\"P1\", 3)", true, 0},
    {"a sub keeps the last result", "MODEL.return_Value = 7", "MM_System_Stop_Run", true, 0},
    {"the other side of the toggle", "Func_monitor.text = 1", "r = MM_System_Math_negexp(1)", true, 0},
    {"calls in one expression", "", "r = MM_System_Time() + MM_System_Math_uniform(1, 2) * MM_System_Math_negexp(3)",
     true, 0},
    {"calling_para passed by reference", "calling_para = 4", "r = MM_System_Math_negexp(calling_para)", true, 0},
    {"an array argument", "a = Array(1, \"x\")", "r = MM_System_Math_uniform(a, 2)", true, 0},
    {"a failing service", "", "r = MM_System_Mac_Status(\"M9\")\r\nafter = 1", true, 1},
    {"a service that raises", "", "r = MM_System_Mac_nparts(\"M1\")", true, 0},
    {"a service that raises, other side", "Func_monitor.text = 1", "r = MM_System_Mac_nparts(\"M1\")", true, 0},
    {"a raise without arguments", "", "r = MM_System_Vehicle_Vparts()", true, 0},
    {"a raise under On Error Resume Next", "",
     "On Error Resume Next\r\nr = MM_System_Mac_nparts(\"M1\")\r\ne = Err.Number & \"|\" & Err.Source & \"|\" & "
     "Err.Description\r\nafter = 1",
     true, 0},
    {"an object answered", "", "r = MM_System_Buffer_nparts(\"B1\")", true, 0},
    {"a nested call", "", "r = MM_System_Run_Statement(\"inner = MM_System_Time() + MM_System_Math_negexp(1)\")",
     true, 0},
    {"an object argument", kClass, "Set o = New C\r\nr = MM_System_Math_negexp(o)", false, 0},
    {"calling_para holding an object", kClass, "Set calling_para = New C\r\nr = MM_System_Math_negexp(2)", false, 0},
    {"Array redefined", "Function Array(a, b)\r\nArray = a & \"-\" & b\r\nEnd Function",
     "r = MM_System_Math_uniform(1, 2)", false, 0},
    {"another text in the box", "Func_monitor.text = \"x\"", "r = MM_System_Time()", false, 0},
    {"MODEL made a variable", "Dim MODEL", "r = MM_System_Time()", false, 0},
    // Two-argument calls one after another, with calling_para used, kept or changed in between.
    {"two-argument calls in a row", "",
     "r = MM_System_Math_uniform(1, 2) + MM_System_Math_uniform(3, \"4\")\r\ne = MM_System_Math_uniform(5, 6)", true,
     0},
    {"calling_para kept between calls", "",
     "r = MM_System_Math_uniform(1, 2)\r\ninner = calling_para\r\ne = MM_System_Math_uniform(3, 4)", true, 0},
    {"calling_para made longer between calls", "",
     "r = MM_System_Math_uniform(1, 2)\r\nReDim Preserve calling_para(2)\r\ne = MM_System_Math_uniform(3, 4)", true,
     0},
    {"an array put into calling_para between calls", "",
     "r = MM_System_Math_uniform(1, 2)\r\ncalling_para(1) = Array(7)\r\ninner = calling_para(1)\r\n"
     "e = MM_System_Math_uniform(3, 4)",
     true, 0},
    {"arguments read from calling_para", "",
     "r = MM_System_Math_uniform(1, 2)\r\ne = MM_System_Math_uniform(calling_para(1), calling_para(0))", true, 0},
    {"calls while For Each walks calling_para", "",
     "r = MM_System_Math_uniform(1, 2)\r\nFor Each x In calling_para\r\ne = e & \"|\" & MM_System_Math_uniform(x, 10)"
     "\r\nNext",
     true, 0},
    {"a one-argument call between two-argument calls", "",
     "r = MM_System_Math_uniform(1, 2)\r\ne = MM_System_Math_negexp(calling_para(1))\r\n"
     "inner = MM_System_Pipe_FTYPE(\"P1\", 3) & MM_System_Math_uniform(3, 4)",
     true, 0},
    {"a text in calling_para when a call replaces it", "",
     "r = MM_System_Math_uniform(1, 2)\r\ncalling_para(0) = \"abc\"\r\ne = MM_System_Math_negexp(1)\r\n"
     "inner = MM_System_Math_uniform(3, 4)",
     true, 0},
    {"an object in calling_para when a call replaces it", kCounted,
     "r = MM_System_Math_uniform(1, 2)\r\nSet calling_para(0) = New T\r\ne = MM_System_Math_negexp(1)\r\n"
     "inner = after\r\nr = MM_System_Math_uniform(3, 4)",
     true, 0},
};

class NativeStubTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(build_SystemFunctionModule(root()));
        // The entry is logged before the throw, so the log proves that the service was reached
        // even though it gives no answer.
        wire(1, [this] {
            log_ << QStringLiteral("vparts");
            throw VbError(vberr::Overflow);
        });
        wire(4, [this] {
            log_ << QStringLiteral("time");
            answer(Variant(12.5f));
        });
        // The argument is logged as it arrived, before it is turned into a number, so a change of
        // its type on the way shows in the log. With negexp(2.25) the answer is 4.5.
        wire(37, [this] {
            log_ << QStringLiteral("negexp:") + show(para_Value());
            answer(Variant(para_Real() * 2));
        });
        // A stub with two arguments hands them over as one array, so anything else is a type
        // mismatch here. The elements are taken by position from 0: uniform(1, 2) answers 3.
        wire(6, [this] {
            const Variant p = para_Value();
            log_ << QStringLiteral("uniform:") + show(p);
            if (!p.isArray())
                throw VbError(vberr::TypeMismatch);
            const SafeArray& a = *p.arrayRef();
            answer(Variant(num(a.data()[0]) + num(a.data()[1])));
        });
        wire(29, [this] {
            log_ << QStringLiteral("ftype:") + show(para_Value());
            answer_Str(QStringLiteral("oil"));
        });
        // Gives no answer on purpose: the case for a sub sets MODEL.return_Value to 7 beforehand,
        // and the return_Value item shows whether that result outlives the call.
        wire(46, [this] { log_ << QStringLiteral("stop"); });
        // The device name comes from the argument, so "M9" gives the very text that run() expects
        // in the message box.
        wire(7, [] { fail_Service(QStringLiteral("设备名称：") + para_Text() + QStringLiteral(" 不存在")); });
        wire(8, [this] {
            log_ << QStringLiteral("nparts");
            throw VbError(vberr::TypeMismatch);
        });
        // The answer is an object whose default property is the Integer 42. A stub that passed the
        // object on, instead of its default value, would show as "Object:Counter".
        wire(9, [] {
            auto o = std::make_shared<HostObject>(QStringLiteral("Counter"));
            o->setDefaultMember(o->addProperty(QStringLiteral("Value"), [] { return Variant(int16_t(42)); }));
            answer(Variant(DispatchPtr(o)));
        });
        // Runs its argument as script in the main engine while the outer stub call is still open,
        // so stubs are entered again before the first one ends. In the nested case inner becomes
        // 12.5 + 2 = 14.5, while r gets the 1 answered here.
        wire(60, [] {
            if (!frmMDI::mysc().executeStatement(para_Text()))
                fail_Service(QStringLiteral("语句错误"), false);
            answer(Variant(int16_t(1)));
        });
    }

    // The standard stubs, or each with an empty line added at its end.
    void editStubs(bool edited)
    {
        WalkQueue q;
        q.start(Model_base::sys_FuncNode);
        ModelPtr node;
        while (q.next(node)) {
            if (!is_FunctionKind(node->type_ID))
                continue;
            // Relies on the standard text ending in a single line break. The added one makes two,
            // and that pair is the mark by which an edited stub is known.
            if (edited && !node->funcStr.endsWith(kCrLf + kCrLf))
                node->funcStr += kCrLf;
            // Two characters are one line break, so this takes away just what the branch above
            // added.
            if (!edited && node->funcStr.endsWith(kCrLf + kCrLf))
                node->funcStr.chop(2);
        }
    }

    Seen run(const Case& c, bool edited)
    {
        // The texts must be in their wanted form before prepareMain() below sets up the engine
        // from the model. Edited later, they would not reach the engine this run uses.
        editStubs(edited);
        Seen seen;
        log_.clear();
        // Both runs of a case have to begin alike. Globals, redefined functions or a toggle left
        // by an earlier run would otherwise show as differences between the two paths.
        Model_base::reset_ScriptHost();
        EXPECT_TRUE(prepareMain());
        // Given a known value so that the run_OK item tells what the calls did to it.
        Model_base::run_OK = 1;
        vbs::ScriptControl& sc = frmMDI::mysc();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a Seen.
        if (*c.setUp) {
            EXPECT_TRUE(sc.executeStatement(QString::fromUtf8(c.setUp))) << sc.error().description.toStdString();
        }
        // Queued before the statement runs, as the box comes up in the middle of the call. The
        // boxes are expected anew in each run, so both paths have to show them.
        for (int i = 0; i < c.messages; ++i)
            kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("设备名称：M9 不存在"));
        // Taken after the set-up text, so native runs that text may cause are not counted for the
        // statement.
        const size_t before = sc.nativeRuns();
        // Failure is recorded, not checked, because several cases raise an error on purpose. The
        // ok and error items then have to agree between the two runs.
        const bool ok = sc.executeStatement(QString::fromUtf8(c.statement));
        seen.nativeRuns = sc.nativeRuns() - before;
        const vbs::ScriptError& e = sc.error();
        const Mdata& m = *Model_base::vbs_Model;
        // The script line goes in as the last argument, so a percent sign with a digit in it is
        // not taken for a placeholder.
        seen.items << QStringLiteral("ok=%1").arg(ok)
                   << QStringLiteral("error=%1|%2|%3|line %4|col %5|%6")
                          .arg(e.number)
                          .arg(e.source, e.description)
                          .arg(e.line)
                          .arg(e.column)
                          .arg(e.text);
        // A name the script has not used shows as "Empty:", so a global that just one path creates
        // and fills also makes a difference.
        for (const char* g : {"r", "calling_para", "inner", "e", "after"})
            seen.items << QString::fromLatin1(g) + QLatin1Char('=') + show(sc.global(QString::fromLatin1(g)));
        // The state outside the script's own variables: what the stub wrote to the model, the
        // toggle text in the box, and the call depth, which shows whether a raised error left a
        // call open. The service log adds the order, number and arguments of the calls.
        seen.items << QStringLiteral("sub_ID=%1 calling_ID=%2").arg(m.sub_ID).arg(m.calling_ID)
                   << QStringLiteral("return_Value=") + show(m.return_Value)
                   << QStringLiteral("return_ValueStr=") + m.return_ValueStr
                   << QStringLiteral("box=") + frmMDI::Func_monitor_text()
                   << QStringLiteral("run_OK=%1 depth=%2").arg(Model_base::run_OK).arg(call_Depth())
                   << QStringLiteral("services=") + log_.join(QLatin1Char(','));
        return seen;
    }

    QStringList log_;
};

}  // namespace

TEST_F(NativeStubTest, ACallDoesWhatTheStubsStatementsDo)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Seen native = run(c, false);
        const Seen script = run(c, true);
        EXPECT_EQ(native.items, script.items);
        // Without this check the test would prove nothing if the native path stopped being taken:
        // both runs would execute the same statements and agree. It asks for at least one native
        // run, not for a certain number.
        EXPECT_EQ(native.nativeRuns > 0, c.native);
        // The added empty line must be enough to turn the native bodies off, or the second run
        // would not be a comparison with script.
        EXPECT_EQ(script.nativeRuns, 0u);
    }
}

// A few of the cases above with what the stubs' contract says, worked out by hand: the figures
// the side-by-side comparison holds both paths to.
TEST_F(NativeStubTest, TheNativeBodiesGiveTheContractsResultsErrorsAndLines)
{
    // Finds an item by its beginning. Pass the equals sign too: "e" alone would also match
    // "error=...", which comes earlier in the list. With no match the text is empty and the check
    // fails.
    const auto item = [](const Seen& s, const QString& start) {
        for (const QString& i : s.items)
            if (i.startsWith(start))
                return i;
        return QString();
    };
    Seen s = run(kCases[2], false);  // uniform(1, 2.5): the service adds its array's elements
    EXPECT_EQ(item(s, "r="), QStringLiteral("r=Double:3.5"));
    EXPECT_EQ(item(s, "calling_para="), QStringLiteral("calling_para=Array:(0 to 1) Integer:1 Double:2.5"));
    // A call that ran to its end leaves calling_ID at 0. The raising case below stops at 1,
    // because the stub does not reach the statement that clears it.
    EXPECT_EQ(item(s, "sub_ID="), QStringLiteral("sub_ID=6 calling_ID=0"));
    EXPECT_EQ(item(s, "box="), QStringLiteral("box=1"));
    s = run(kCases[3], false);  // a text result comes from return_ValueStr
    EXPECT_EQ(item(s, "r="), QStringLiteral("r=String:oil"));
    // A raising service leaves the stub at its toggle's write: the function's line 6 (head, id,
    // argument, empty line, IF), or line 8 on the else side; line 5 without an argument; the
    // call was answered (calling_ID 1), and calling_para holds the argument.
    s = run(kCases[10], false);
    EXPECT_EQ(item(s, "error="), QStringLiteral("error=13|VBScript 运行时错误|类型不匹配|line 6|col 5|    Func_monitor.text = 1"));
    EXPECT_EQ(item(s, "sub_ID="), QStringLiteral("sub_ID=8 calling_ID=1"));
    EXPECT_EQ(item(s, "calling_para="), QStringLiteral("calling_para=String:M1"));
    s = run(kCases[11], false);
    // Columns count from 1: three blanks before the statement give column 4, where the other side,
    // with four blanks, gives column 5.
    EXPECT_EQ(item(s, "error="), QStringLiteral("error=13|VBScript 运行时错误|类型不匹配|line 8|col 4|   Func_monitor.text =  0 "));
    s = run(kCases[12], false);
    // Split at the bars, the error item has the number at 0, source at 1, description at 2, line
    // at 3 and column at 4, so this takes line and column alone.
    EXPECT_EQ(item(s, "error=").section(QLatin1Char('|'), 3, 4), QStringLiteral("line 5|col 5"));
    s = run(kCases[14], false);  // an object's default value is the result
    EXPECT_EQ(item(s, "r="), QStringLiteral("r=Integer:42"));
}

// Only a function whose text is the standard stub of its id, name, kind and parameters, in an
// engine of the host, gets the native body; any other text runs as script.
TEST_F(NativeStubTest, OnlyTheStandardStubTextGetsTheNativeBody)
{
    const QString name = QStringLiteral("MM_System_F");
    const QStringList two{QStringLiteral("lo"), QStringLiteral("hi")};
    const QString standard = stub_Text(6, name, NodeKind::FuncReal, two);
    // Even changes VBScript itself ignores, such as a blank at a line's end or IF written as If,
    // must turn the native body down. The id 40000 is above 32767, the largest Integer. A
    // parameter named calling_para, Array or MODEL, in any letter case, would hide the global of
    // that name inside the function.
    struct TextCase {
        const char* what;
        NodeKind kind;
        QStringList params;
        QString text;
        bool native;
    } cases[] = {
        {"the standard text", NodeKind::FuncReal, two, standard, true},
        {"another id", NodeKind::FuncReal, two, stub_Text(37, name, NodeKind::FuncReal, two), true},
        {"a text result", NodeKind::FuncText, two, stub_Text(29, name, NodeKind::FuncText, two, true), true},
        {"a line added", NodeKind::FuncReal, two, standard + kCrLf, false},
        {"a blank added", NodeKind::FuncReal, two, QString(standard).replace(QStringLiteral("= 6\r\n"), QStringLiteral("= 6 \r\n")), false},
        {"letter case changed", NodeKind::FuncReal, two, QString(standard).replace(QStringLiteral("IF "), QStringLiteral("If ")), false},
        {"other parameter names in the text", NodeKind::FuncReal, {"a", "b"}, standard, false},
        {"an id too large for an Integer", NodeKind::FuncReal, two, stub_Text(40000, name, NodeKind::FuncReal, two), false},
        {"a parameter named calling_para", NodeKind::FuncReal, {"Calling_Para", "hi"},
         stub_Text(6, name, NodeKind::FuncReal, {"Calling_Para", "hi"}), false},
        {"a parameter named Array", NodeKind::FuncReal, {"lo", "array"}, stub_Text(6, name, NodeKind::FuncReal, {"lo", "array"}), false},
        {"a parameter named MODEL", NodeKind::FuncReal, {"model", "hi"}, stub_Text(6, name, NodeKind::FuncReal, {"model", "hi"}), false},
        {"a sub with a result line", NodeKind::FuncVoid, two, standard, false},
    };
    // These replace the services from SetUp. The stub in this test passes two arguments as an
    // array, while the earlier service 37 reads a single number, so a fixed answer is used.
    wire(37, [] { answer(Variant(1.5)); });
    wire(29, [] { answer_Str(QStringLiteral("oil")); });
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        Model_base::reset_ScriptHost();
        // The node must be in the tree before prepareMain() so that the function is known to the
        // engine when attach_NativeStub looks at it.
        ModelPtr f = function(*Model_base::sys_FuncNode, QStringLiteral("F"), c.kind, c.params, c.text);
        ASSERT_TRUE(prepareMain());
        vbs::ScriptControl& sc = frmMDI::mysc();
        EXPECT_EQ(attach_NativeStub(sc, *f), c.native);
        const size_t before = sc.nativeRuns();
        // Whether the statement succeeds is left open, since only the way it ran matters: one
        // native run if the stub was accepted, none if it runs as script.
        sc.executeStatement(QStringLiteral("r = MM_System_F(1, 2)"));
        EXPECT_EQ(sc.nativeRuns() - before, c.native ? 1u : 0u);
        // Each case adds a function named F, so this one has to go before the next is added.
        Model_base::delete_Node(f);
    }
    // Another engine is no engine of the host.
    ModelPtr f = function(*Model_base::sys_FuncNode, QStringLiteral("F"), NodeKind::FuncReal, two, standard);
    vbs::ScriptControl other;
    int status = 0;
    // Status 1 shows that the same standard text compiles in this engine too, so the refusal below
    // is due to the engine and not to the text.
    Model_base::compile_user_functions(*f, other, status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(attach_NativeStub(other, *f));
}

// A stub the model's script defines again is the script's from then on.
TEST_F(NativeStubTest, AStubDefinedAgainRunsItsNewText)
{
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = MM_System_Time()")));
    EXPECT_EQ(num(sc.global(QStringLiteral("a"))), 12.5);
    // Read after the first call, which leaves one "time" in the log. From here on neither the
    // count nor the log may grow: that shows the new text ran and the service was not asked again.
    const size_t before = sc.nativeRuns();
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Function MM_System_Time()\r\nMM_System_Time = 99\r\nEnd Function\r\n"
                                                   "b = MM_System_Time()")));
    EXPECT_EQ(num(sc.global(QStringLiteral("b"))), 99);
    EXPECT_EQ(sc.nativeRuns(), before);
    EXPECT_EQ(log_, QStringList{QStringLiteral("time")});
}
