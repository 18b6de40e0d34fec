// The script host: making engines, the built-in call protocol and the dispatcher.
#include "support.h"

#include "platform/vbscript/ScriptControl.h"

#include <algorithm>

using namespace kova;
using namespace kova::Model_function;
using kova::test::HostTest;
using kova::test::kCrLf;
using kova::test::num;

// Makes the main engine twice and looks at what the second making leaves behind: the same access
// point, a new model, and nothing of the first.
TEST_F(HostTest, NewMainEngineReplacesTheEngineWithAFreshModelAndMonitor)
{
    vbs::ScriptControl& first = new_MainEngine();
    // A weak pointer, because a shared one would itself keep the first model alive and the expiry
    // check further down could not succeed.
    std::weak_ptr<Mdata> firstModel = Model_base::vbs_Model;
    // Set to a value other than 0, so that the 0 expected after the second call must have been
    // written by that call.
    Model_base::vbs_Declared = 1;

    vbs::ScriptControl& sc = new_MainEngine();
    EXPECT_EQ(&sc, &frmMDI::mysc());
    EXPECT_EQ(sc.language(), QStringLiteral("VBScript"));
    ASSERT_TRUE(Model_base::vbs_Model);
    EXPECT_TRUE(firstModel.expired()) << "the previous engine and its MODEL are released";
    EXPECT_EQ(Model_base::vbs_Declared, 0);
    EXPECT_EQ(host_Of(sc), &frmMDI::mysc_Host());
    (void)first;

    // "MODEL" with its members as global names, and the text box as "Func_monitor".
    Model_base::vbs_Model->calling_ID = 7;
    EXPECT_EQ(num(sc.eval(QStringLiteral("MODEL.calling_ID"))), 7);
    EXPECT_EQ(num(sc.eval(QStringLiteral("calling_ID"))), 7);
    // The reverse direction: a script assignment to the bare name lands in the C++ member, so
    // script and host share one storage and not two copies.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("sub_ID = 12")));
    EXPECT_EQ(Model_base::vbs_Model->sub_ID, 12);
    EXPECT_EQ(vb::toString(sc.eval(QStringLiteral("Func_monitor.text"))), QStringLiteral("0"));
    // A new MODEL starts with an empty call area.
    new_MainEngine();
    EXPECT_EQ(Model_base::vbs_Model->sub_ID, 0);
    EXPECT_EQ(Model_base::vbs_Model->calling_ID, 0);
    EXPECT_TRUE(Model_base::vbs_Model->return_Value.isEmpty());
}

TEST_F(HostTest, StubTextSetsTheServiceAndItsArgumentsWaitsForTheAnswerAndTakesTheResult)
{
    // The part that is the same in every stub. Writing the text box in either direction is what
    // rings the host; the loop then holds the script until calling_ID is no longer 0, and the last
    // line clears it for the next call. A call left unanswered would keep the script in that loop.
    const QString toggle = kCrLf + QStringLiteral("IF Func_monitor.text = 0 Then ") + kCrLf
        + QStringLiteral("    Func_monitor.text = 1") + kCrLf + QStringLiteral("  else") + kCrLf
        + QStringLiteral("   Func_monitor.text =  0 ") + kCrLf + QStringLiteral(" End If") + kCrLf
        + QStringLiteral("    ") + kCrLf + QStringLiteral("Do While model.calling_ID = 0") + kCrLf
        + QStringLiteral(" Loop  ") + kCrLf + kCrLf + QStringLiteral("MODEL.calling_ID = 0") + kCrLf;
    // One row for each shape the stub takes: no parameter writes no calling_para line, one is
    // assigned as it is, several are packed with array(), and a FuncVoid has no closing line that
    // fetches a result.
    struct Case {
        int id;
        NodeKind kind;
        QStringList params;
        QString head;
        QString tail;
    } cases[] = {
        {4, NodeKind::FuncReal, {}, QStringLiteral("MODEL.sub_ID = 4") + kCrLf, QStringLiteral("F = MODEL.return_Value") + kCrLf},
        {2, NodeKind::FuncReal, {"attName"}, QStringLiteral("MODEL.sub_ID = 2") + kCrLf + QStringLiteral("calling_para = attName") + kCrLf,
         QStringLiteral("F = MODEL.return_Value") + kCrLf},
        {10, NodeKind::FuncInteger, {"m", "n", "a"},
         QStringLiteral("MODEL.sub_ID = 10") + kCrLf + QStringLiteral("calling_para = array(m, n, a)") + kCrLf,
         QStringLiteral("F = MODEL.return_Value") + kCrLf},
        {46, NodeKind::FuncVoid, {}, QStringLiteral("MODEL.sub_ID = 46") + kCrLf, QString()},
    };
    // The whole text is compared, so a changed space or line break inside the stub fails here too.
    for (const Case& c : cases)
        EXPECT_EQ(stub_Text(c.id, QStringLiteral("F"), c.kind, c.params), c.head + toggle + c.tail) << c.id;
    // With the last argument true, a text function takes return_ValueStr instead of return_Value.
    // The stub ends in a line break, so section -1 is empty and section -2 is the last real line.
    EXPECT_EQ(stub_Text(29, QStringLiteral("F"), NodeKind::FuncText, {"p", "x"}, true).section(kCrLf, -2, -2),
              QStringLiteral("F = MODEL.return_ValueStr"));
}

TEST_F(HostTest, TheBuiltInModuleHasOneStubPerServiceAndTheFixedNames)
{
    // Building the module also sets sys_FuncNode, which get_newSubID depends on below.
    ModelPtr module = build_SystemFunctionModule(root());
    ASSERT_TRUE(module);
    EXPECT_EQ(Model_base::sys_FuncNode, module);
    // The table ends at 62 with gaps (17, 38 to 40): a user's built-in function gets 63, not the
    // count of the stubs plus one (59, Labor_Num's id).
    EXPECT_EQ(num(get_newSubID()), 63);
    // Counted from 0 to 70 so that ids outside the table at both ends are probed as well. Ids 1 to
    // 62 less the gaps 17, 38, 39 and 40 give 58.
    int stubs = 0;
    for (int id = 0; id <= 70; ++id)
        if (is_ServiceId(id))
            ++stubs;
    EXPECT_EQ(stubs, 58);
    EXPECT_EQ(static_cast<int>(system_Functions().size()), stubs);
    QSet<QString> names;
    // Checks the table against the generated nodes: every entry needs a valid id, a name not used
    // before, a node under that name, and the parameter count of its entry.
    for (const SystemFunction& f : system_Functions()) {
        EXPECT_TRUE(is_ServiceId(f.id)) << f.id;
        const QString full = QStringLiteral("MM_System_") + f.name;
        EXPECT_FALSE(names.contains(full)) << full.toStdString();
        names.insert(full);
        ModelPtr node = Model_base::node_ByFullName(full);
        ASSERT_TRUE(node) << full.toStdString();
        // The line break belongs to the compared text; without it a stub for id 46 would pass as
        // one for id 4.
        EXPECT_TRUE(node->funcStr.startsWith(QStringLiteral("MODEL.sub_ID = ") + QString::number(f.id) + kCrLf));
        EXPECT_EQ(node->num_var, f.params.size());
    }
    for (const char* fixed : {"MM_System_Time", "MM_System_Part_get_attr", "MM_System_Set_Attr", "MM_System_Math_uniform",
                              "MM_System_Math_negexp", "MM_System_Vehicle_Vparts", "MM_System_VBS_Function"})
        EXPECT_TRUE(Model_base::node_ByFullName(QString::fromLatin1(fixed))) << fixed;
    // 18 characters are the 16 of "MODEL.sub_ID = 4" plus carriage return and line feed, so
    // nothing may follow the 4 on that line.
    EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_System_Time"))->funcStr.left(18),
              QStringLiteral("MODEL.sub_ID = 4") + kCrLf);
    EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_System_Math_negexp"))->get_varStr(1),
              QStringLiteral("meanValue"));
    // Every id of the table by its name; 33 to 35 are the one service.
    EXPECT_EQ(service_Name(34), QStringLiteral("Pipe_fullID"));
    // 17 is one of the gaps, and a gap gives an empty name instead of an error.
    EXPECT_EQ(service_Name(17), QString());
    // The kind tells how a service reads calling_para: as a number, as the raw value (an array for
    // several arguments), not at all, or as text.
    EXPECT_EQ(service_ParaKind(37), ParaKind::Real);
    EXPECT_EQ(service_ParaKind(3), ParaKind::Value);
    EXPECT_EQ(service_ParaKind(4), ParaKind::None);
    EXPECT_EQ(service_ParaKind(2), ParaKind::Text);
}

TEST_F(HostTest, GetNewSubIdIsOneAboveTheHighestStubIdOutsideThePlainGroup)
{
    // A small module made by hand replaces the built-in one, so the ids present are exactly those
    // the test adds.
    ModelPtr module = make(root(), "System");
    Model_base::sys_FuncNode = module;
    ModelPtr group = make(*module, "VBS_Function");
    Variant id = get_newSubID();
    // The id comes back as a Variant, and its type is part of what is checked, not just its
    // number.
    EXPECT_EQ(id.type(), Variant::Type::Integer);
    EXPECT_EQ(num(id), 1);  // no stub yet: the first function gets 1
    // Stubs with a gap (3 and 4 missing), a plain function with an id-like text, and functions
    // without a stub (the new one among them) that hand over no id.
    function(*module, "a", NodeKind::FuncInteger, {}, stub_Text(1, "MM_System_a", NodeKind::FuncInteger, {}));
    function(*module, "b", NodeKind::FuncVoid, {}, stub_Text(5, "MM_System_b", NodeKind::FuncVoid, {}));
    function(*module, "c", NodeKind::FuncReal, {}, stub_Text(2, "MM_System_c", NodeKind::FuncReal, {}));
    // This function sits in the VBS_Function group. If its text were counted, the next id would be
    // 91.
    function(*group, "plain", NodeKind::FuncReal, {}, QStringLiteral("MODEL.sub_ID = 90\r\n"));
    function(*module, "fresh", NodeKind::FuncName, {}, {});
    make(*module, "notAFunction");
    id = get_newSubID();
    // The highest stub id is 5, so the answer is 6. Neither the gap at 3 and 4 is filled nor are
    // the stubs counted, which would give 4.
    EXPECT_EQ(num(id), 6);
}

// Adds the built-in functions to the host fixture, so that scripts can call the MM_System_ names.
// The base SetUp has to run first, since the module is built under its root.
class ProtocolTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(build_SystemFunctionModule(root()));
    }
};

TEST_F(ProtocolTest, EachArgumentShapeReachesTheDispatcher)
{
    // Each service notes what it received, so one comparison at the end covers both the order of
    // the calls and the argument forms.
    QStringList seen;
    wire(4, [&] { seen << QStringLiteral("time"); answer(Variant(12.5f)); });
    wire(2, [&] {
        seen << QStringLiteral("text:") + para_Text();
        answer(Variant(3.0f));
    });
    // Two arguments arrive as one array with bounds 0 to 1, first argument first. The reference a
    // points into the array held by v, so v has to outlive it.
    wire(3, [&] {
        Variant v = para_Value();
        ASSERT_TRUE(v.isArray());
        const SafeArray& a = *v.arrayRef();
        seen << QStringLiteral("value:%1..%2:%3=%4")
                    .arg(a.lbound(1))
                    .arg(a.ubound(1))
                    .arg(vb::toString(const_cast<SafeArray&>(a).at1(0)))
                    .arg(vb::toString(const_cast<SafeArray&>(a).at1(1)));
        answer(Variant(int16_t(1)));
    });
    // The script passes the text "2.25"; para_Real hands it over as a number, and the doubled
    // answer is 4.5.
    wire(37, [&] {
        seen << QStringLiteral("real:") + QString::number(para_Real());
        answer(Variant(para_Real() * 2));
    });
    // Does not call answer, yet the statement below returns: a service with no result need not
    // answer by itself for the stub to leave its loop.
    wire(46, [&] { seen << QStringLiteral("stop"); });
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();

    ASSERT_TRUE(sc.executeStatement(QStringLiteral("t = MM_System_Time()")));
    EXPECT_EQ(num(sc.global(QStringLiteral("t"))), 12.5);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("g = MM_System_Part_get_attr(\"colour\")")));
    EXPECT_EQ(num(sc.global(QStringLiteral("g"))), 3.0);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("s = MM_System_Set_Attr(\"colour\", 4)")));
    EXPECT_EQ(num(sc.global(QStringLiteral("s"))), 1.0);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("e = MM_System_Math_negexp(\"2.25\")")));
    EXPECT_EQ(num(sc.global(QStringLiteral("e"))), 4.5);
    // A sub-kind stub returns nothing; the previous result stays in MODEL.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("MM_System_Stop_Run")));
    // 4.5 is still the answer of the negexp call before it.
    EXPECT_EQ(num(Model_base::vbs_Model->return_Value), 4.5);
    EXPECT_EQ(seen, (QStringList{"time", "text:colour", "value:0..1:colour=4", "real:2.25", "stop"}));
    // The stub has taken its answer: the call area is ready for the next one.
    EXPECT_EQ(Model_base::vbs_Model->calling_ID, 0);
    // Every call that opened a record has closed it again.
    EXPECT_EQ(call_Depth(), 0);
}

TEST_F(ProtocolTest, StubWithoutParametersLeavesCallingParaAlone)
{
    // Filled inside the service, so it shows what calling_para held during the call and not only
    // afterwards.
    QString para;
    wire(4, [&] { para = para_Text(); answer(Variant(1.0f)); });
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    // Both lines run in one statement block. The stub of service 4 has no calling_para line, so
    // the text set just before is what the service finds; a stub that cleared it would break this.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("calling_para = \"kept\"") + kCrLf + QStringLiteral("x = MM_System_Time()")));
    EXPECT_EQ(para, QStringLiteral("kept"));
    EXPECT_EQ(vb::toString(sc.global(QStringLiteral("calling_para"))), QStringLiteral("kept"));
}

TEST_F(ProtocolTest, BothToggleDirectionsRunTheDispatcherOnce)
{
    int calls = 0;
    // The answer is the running call number, so a and b show which call each result came from.
    wire(4, [&] { ++calls; answer(Variant(float(calls))); });
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("0"));
    // The text is "0", so the stub takes its Then branch and writes 1. One change of the text must
    // give exactly one call, however often the loop reads calling_ID.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = MM_System_Time()")));
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("1"));
    EXPECT_EQ(calls, 1);
    // Now the text is "1" and the Else branch writes 0, which has to ring the host just the same.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("b = MM_System_Time()")));
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("0"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(num(sc.global(QStringLiteral("a"))), 1);
    EXPECT_EQ(num(sc.global(QStringLiteral("b"))), 2);
    // The text survives a new engine; the toggle works from either value.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("c = MM_System_Time()")));
    // The third call left the text at "1". The new engine starts from there, so its first call
    // goes through the Else branch, and the total becomes 4.
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("1"));
    ASSERT_TRUE(frmMDI::mysc().executeStatement(QStringLiteral("d = MM_System_Time()")));
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("0"));
    EXPECT_EQ(calls, 4);
}

TEST_F(ProtocolTest, NestedCallsFromAStatementRunInsideAService)
{
    wire(4, [] { answer(Variant(7.5f)); });
    int depthSeen = 0;
    // Runs its argument as a statement in the same engine whose stub is still waiting for this
    // service, so a second call starts before the first is answered.
    wire(60, [&] {
        const QString statement = para_Text();
        // A failing inner statement has to end the service here, or it would go on to answer 1 as
        // if the statement had run.
        if (!frmMDI::mysc().executeStatement(statement + kCrLf)) {
            fail_Service(QStringLiteral("函数：") + statement + QStringLiteral(" 书写语法错误。"), false);
            return;
        }
        // Read after the inner statement has returned: 1 means only this service's own record is
        // open and the inner call has removed its own.
        depthSeen = std::max(depthSeen, call_Depth());
        // The answer comes last. The inner stub ends by setting calling_ID to 0 and leaves its own
        // result in return_Value, so an answer given earlier could be lost to it.
        answer(Variant(int16_t(1)));
    });
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("r = MM_System_Run_Statement(\"inner = MM_System_Time()\")")));
    EXPECT_EQ(num(sc.global(QStringLiteral("inner"))), 7.5);
    EXPECT_EQ(num(sc.global(QStringLiteral("r"))), 1) << "the outer service answers after the inner call";
    // Checked before the nested case below, which raises the value.
    EXPECT_EQ(depthSeen, 1);
    // Two levels down.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral(
        "r2 = MM_System_Run_Statement(\"q = MM_System_Run_Statement(\"\"deep = MM_System_Time() + 1\"\")\")")));
    // The innermost call gives 7.5 and the statement adds 1. Each level of nesting doubles the
    // quotes once more in the script text.
    EXPECT_EQ(num(sc.global(QStringLiteral("deep"))), 8.5);
    EXPECT_EQ(num(sc.global(QStringLiteral("q"))), 1);
    EXPECT_EQ(num(sc.global(QStringLiteral("r2"))), 1);
    EXPECT_EQ(call_Depth(), 0);
}

TEST_F(ProtocolTest, AnIdWithoutServiceIsAnsweredAndKeepsTheLastResult)
{
    // A stub with an id the table has no service for, and one for a service not wired yet.
    ModelPtr module = Model_base::sys_FuncNode;
    // 17 is a gap inside the table and 99 lies beyond its end; both stubs ring the host like any
    // other.
    ModelPtr odd = function(*module, "Odd", NodeKind::FuncReal, {"x"}, stub_Text(17, QStringLiteral("MM_System_Odd"), NodeKind::FuncReal, {"x"}));
    ModelPtr far = function(*module, "Far", NodeKind::FuncReal, {}, stub_Text(99, QStringLiteral("MM_System_Far"), NodeKind::FuncReal, {}));
    wire(4, [] { answer(Variant(3.25f)); });
    // Takes the handler away, so that the id is in the table but has nothing to run.
    wire(62, nullptr);
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    // Puts 3.25 into return_Value. The three calls after it leave that value alone, so b, c and d
    // all pick it up; this first call is what makes the check meaningful.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("a = MM_System_Time()")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("b = MM_System_Odd(1)")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("c = MM_System_Far()")));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("d = MM_System_Print_Info(\"x\")")));
    for (const char* v : {"b", "c", "d"})
        EXPECT_EQ(num(sc.global(QString::fromLatin1(v))), 3.25) << v;
    // Each unknown call was still answered, otherwise its stub would not have left the loop, and
    // the stub then cleared the flag.
    EXPECT_EQ(Model_base::vbs_Model->calling_ID, 0);
}

TEST_F(ProtocolTest, AFailingServiceIsStillAnsweredAndTheRuleGoesOn)
{
    // Reports the failure instead of answering. The call still ends, with -1 as its result.
    wire(7, [] { fail_Service(QStringLiteral("设备名称：") + para_Text() + QStringLiteral(" 不存在")); });
    ASSERT_TRUE(prepareMain());
    // Starts at 1 so that the drop to 0 made by the failure can be seen.
    Model_base::run_OK = 1;
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("设备名称：M9 不存在"));
    vbs::ScriptControl& sc = frmMDI::mysc();
    // The second line proves that the failure stops neither the statement nor the lines after it;
    // only run_OK tells that the run is over.
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("s = MM_System_Mac_Status(\"M9\")") + kCrLf + QStringLiteral("after = 1")));
    EXPECT_EQ(num(sc.global(QStringLiteral("s"))), -1);
    EXPECT_EQ(num(sc.global(QStringLiteral("after"))), 1);
    EXPECT_EQ(Model_base::run_OK, 0);
}

TEST_F(ProtocolTest, AServiceThatThrowsAnswersAndTheScriptSeesTheError)
{
    // A thrown error, unlike fail_Service, goes through to the script and ends the statement
    // there.
    wire(8, [] { throw VbError(vberr::TypeMismatch); });
    ASSERT_TRUE(prepareMain());
    vbs::ScriptControl& sc = frmMDI::mysc();
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("n = MM_System_Mac_nparts(\"M1\")")));
    EXPECT_EQ(sc.error().number, vberr::TypeMismatch);
    // The host answered the call in spite of the error, but the script stopped before the stub's
    // closing line that sets the flag back to 0, so 1 remains.
    EXPECT_EQ(Model_base::vbs_Model->calling_ID, 1);
    // The record is removed on the way out of a throwing service too.
    EXPECT_EQ(call_Depth(), 0);
}

namespace {
// Value forms for ids 37 and 6 that note the depth of calls they ran at: 0 when the dispatcher
// answered in place, 1 inside a record.
int g_valueDepth = -1;

// Returns twice the argument as a Single: "1.5" gives 3, and a text that is no number raises a
// type mismatch from the conversion.
Variant doubled(const Variant& para)
{
    // Noted before the conversion, so the depth is known even when the conversion throws.
    g_valueDepth = call_Depth();
    return Variant(vb::toSingle(para) * 2);
}

// Adds the two values of an array argument, so 1.5 and 2 give 3.5. Anything but an array of
// exactly two elements is a type mismatch.
Variant summed(const Variant& para)
{
    g_valueDepth = call_Depth();
    // The argument may be a reference to another Variant, so the array test looks at the value
    // behind it. A null array pointer is caught before size() is called on it.
    const Variant& d = para.deref();
    if (!d.isArray() || !d.arrayRef() || d.arrayRef()->size() != 2)
        throw VbError(vberr::TypeMismatch);
    const SafeArray& a = *d.arrayRef();
    // An element that is itself an array fails in this conversion, which is how the nested array
    // case gets its error.
    return Variant(vb::toSingle(a.data()[0]) + vb::toSingle(a.data()[1]));
}

// One row of the comparison between value form and service form. The expected depth holds for the
// value form only; the service form runs inside a record in every row.
struct ValueCase {
    const char* name;
    const char* setUp;
    const char* statement;
    bool objectAnswerBefore;  // return_Value holds an object when the call starts
    int depth;                // where the value form runs: 0 in place, 1 in a record
    int error;                // the statement's error number, 0 when it runs
    double r;                 // r after it, when it runs
};

// A class with a default property (3).
const char* const kDefault = "Class C\r\nPublic Default Property Get V\r\nV = 3\r\nEnd Property\r\nEnd Class\r\n";

// The results follow from the two helpers: doubled gives 4.5, 3, 6 and 2, and summed gives 3.5 and
// 5, where the object counts as its default value 3.
const ValueCase kValueCases[] = {
    {"a number", "", "r = MM_System_Math_negexp(2.25)", false, 0, 0, 4.5},
    {"a text that converts", "", "r = MM_System_Math_negexp(\"1.5\")", false, 0, 0, 3},
    {"a text that does not convert", "", "r = MM_System_Math_negexp(\"x\")", false, 0, vberr::TypeMismatch, 0},
    {"two values", "", "r = MM_System_Math_uniform(1.5, 2)", false, 0, 0, 3.5},
    {"an array among the values", "a = Array(1, \"x\")", "r = MM_System_Math_uniform(a, 2)", false, 0,
     vberr::TypeMismatch, 0},
    // The stub's "calling_para = x" takes the object's default value: a plain 3 reaches the call.
    {"an object argument of a one-value call", kDefault, "Set o = New C\r\nr = MM_System_Math_negexp(o)", false, 0, 0,
     6},
    // Array(o, 2) keeps the object: its conversion runs script, so the call has its record.
    {"an object among the values", kDefault, "Set o = New C\r\nr = MM_System_Math_uniform(o, 2)", false, 1, 0, 5},
    {"an object answered before", "", "r = MM_System_Math_negexp(1)", true, 1, 0, 2},
};
}  // namespace

// A value service answers as the same function wired as a service does, and in place (without a
// record) exactly when calling_para holds no object and return_Value holds none either.
TEST_F(ProtocolTest, AValueServiceAnswersInPlaceAsItsServiceFormDoes)
{
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        // Each form in a fresh engine: the value form, then the same functions as plain services.
        QStringList outcome[2];
        // Form 0 is the value form, form 1 the service form. Both get the same setup code and
        // statement, so any difference comes from the way the call is answered.
        for (int form = 0; form < 2; ++form) {
            if (form == 0) {
                // Removes the service forms that the previous row wired, so that the value forms
                // registered next are the ones that get called.
                wire(37, nullptr);
                wire(6, nullptr);
                ASSERT_TRUE(register_ValueService(37, doubled));
                ASSERT_TRUE(register_ValueService(6, summed));
            } else {
                // The same helpers wrapped as services, so both forms compute alike and only the
                // calling path differs.
                wire(37, [] { answer(doubled(para_Value())); });
                wire(6, [] { answer(summed(para_Value())); });
            }
            ASSERT_TRUE(prepareMain());
            vbs::ScriptControl& sc = frmMDI::mysc();
            ASSERT_TRUE(sc.addCode(QString::fromLatin1(c.setUp)));
            // Placed after the engine is made, because a new engine brings a new model with an
            // empty return_Value.
            if (c.objectAnswerBefore)
                Model_base::vbs_Model->return_Value = Variant(DispatchPtr(std::make_shared<HostObject>()));
            // -1 means that the helper did not run. It is set again for each form so that a depth
            // left by the previous form cannot pass.
            g_valueDepth = -1;
            // The text is carried over from engine to engine, so only whether it changed can be
            // compared between the forms, not its value.
            const QString toggleBefore = frmMDI::Func_monitor_text();
            const bool ran = sc.executeStatement(QString::fromLatin1(c.statement));
            EXPECT_EQ(ran ? 0 : sc.error().number, c.error);
            if (ran) {
                EXPECT_EQ(num(sc.global(QStringLiteral("r"))), c.r);
            }
            // 0 shows that no record was opened for the call, 1 that it ran inside one.
            EXPECT_EQ(g_valueDepth, form == 0 ? c.depth : 1);
            EXPECT_EQ(call_Depth(), 0);
            // Collects all that a script or the host could notice: success, error number, r, the
            // answer flag, the stored result and whether the text changed.
            outcome[form] << QString::number(ran) << QString::number(sc.error().number)
                          << vb::toString(Variant(num(sc.global(QStringLiteral("r")))))
                          << QString::number(Model_base::vbs_Model->calling_ID)
                          << vb::toString(Variant(num(Model_base::vbs_Model->return_Value)))
                          << QString::number(frmMDI::Func_monitor_text() != toggleBefore);
        }
        // Compares the forms with each other on top of the fixed expectations above, which catches
        // differences no column of the table names.
        EXPECT_EQ(outcome[0], outcome[1]);
    }
}

TEST_F(ProtocolTest, TestEngineCallsAnswerIntoTheirOwnModel)
{
    // Records which engine each call came from, in order.
    std::vector<QString> log;
    wire(4, [&] {
        // The hosts are told apart by address; calling_Host gives the host of the engine that made
        // the current call.
        log.push_back(&calling_Host() == &editor::mysc2_Host() ? QStringLiteral("test") : QStringLiteral("main"));
        // The entry has already been added, so a size of 1 means the first call: 11 goes to the
        // test engine and 22 to the main one.
        answer(Variant(log.size() == 1 ? 11.0f : 22.0f));
    });
    Variant p1;
    // Starts at -1 so that a 0 written by the service differs from a service that did not run.
    int p2 = -1;
    wire(20, [&] { p1 = para1(); p2 = para2(); });
    ASSERT_TRUE(prepareMain());
    // Kept to show that the test engine neither replaces this model nor writes its result into it.
    std::shared_ptr<Mdata> mainModel = Model_base::vbs_Model;

    // The editor's test run: its own engine with its own MODEL; the main engine stays.
    vbs::ScriptControl& test = editor::new_TestEngine();
    EXPECT_EQ(Model_base::vbs_Model, mainModel);
    EXPECT_EQ(Model_base::vbs_Declared, 1);
    // On only while the code is generated and the variables are set for the test engine, and off
    // again before the statement runs.
    Model_base::test_RunID = 1;
    ASSERT_TRUE(Model_base::re_genVBS(test));
    ASSERT_TRUE(Model_base::init_varValue(test));
    Model_base::test_RunID = 0;
    // While this is 1, para1 and para2 are read from the script; the end of the test shows what
    // they give without it.
    editor::runVBS_ID = 1;
    ASSERT_TRUE(test.executeStatement(QStringLiteral("para1 = \"arr\"") + kCrLf + QStringLiteral("para2 = 2.6") + kCrLf
                                      + QStringLiteral("x = MM_System_Time()") + kCrLf + QStringLiteral("MM_System_dis_Array")));
    editor::runVBS_ID = 0;
    EXPECT_EQ(num(test.global(QStringLiteral("x"))), 11);
    EXPECT_EQ(num(editor::mysc2_Host().model->return_Value), 11);
    // The result 11 must not show up in the main model, which has answered nothing so far.
    EXPECT_TRUE(mainModel->return_Value.isEmpty());
    EXPECT_EQ(vb::toString(p1), QStringLiteral("arr"));
    // 2.6 becomes 3, so para2 is rounded to a whole number and not cut off.
    EXPECT_EQ(p2, 3);

    // A run resumed in the main engine afterwards is answered in its own MODEL.
    ASSERT_TRUE(frmMDI::mysc().executeStatement(QStringLiteral("y = MM_System_Time()")));
    EXPECT_EQ(num(frmMDI::mysc().global(QStringLiteral("y"))), 22);
    EXPECT_EQ(log, (std::vector<QString>{"test", "main"}));
    // Outside a test run, para1 and para2 are not read.
    ASSERT_TRUE(frmMDI::mysc().executeStatement(QStringLiteral("para1 = 5") + kCrLf + QStringLiteral("MM_System_dis_Array")));
    EXPECT_TRUE(p1.isEmpty());
    EXPECT_EQ(p2, 0);
}

TEST_F(HostTest, ScriptErrorTextsFollowThePattern)
{
    // The error is filled in by hand, so the wording is tested without any script having failed.
    vbs::ScriptError e;
    e.number = 13;
    e.description = QStringLiteral("类型不匹配");
    e.source = QStringLiteral("VBScript 运行时错误");
    e.line = 3;
    Model_base::run_OK = 1;
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M1 action_on_input 规则语法错误，请核查: 错误行号： 3"
                                                            "  错误描述 类型不匹配 错误编号：13  Source：VBScript 运行时错误"));
    // The text passed in ends with the label for the line number, so the line, 3, follows it and
    // the description gets a label of its own.
    Model_base::report_ScriptError(QStringLiteral("MM_Model_M1"), QStringLiteral(" action_on_input 规则语法错误，请核查: 错误行号："), e);
    EXPECT_EQ(Model_base::run_OK, 0);
    // The first report set run_OK to 0, so it needs raising again before the second one can be
    // seen to clear it.
    Model_base::run_OK = 1;
    kova::test::desktop().expectMsgBox(
        vbOK, QStringLiteral("元素：MM_Model_B1 push_to 规则语法错误，请核查: 错误描述类型不匹配 错误编号：13  Source：VBScript 运行时错误"));
    // Here the text ends with the label for the description, so the description follows directly
    // and the line number is left out, although the error still has one.
    Model_base::report_ScriptError(QStringLiteral("MM_Model_B1"), QStringLiteral(" push_to 规则语法错误，请核查: 错误描述"), e);
    EXPECT_EQ(Model_base::run_OK, 0);
}

TEST_F(HostTest, ResetReleasesTheEnginesAndKeepsTheWiring)
{
    wire(5, [] { answer(Variant(int16_t(1))); });
    // This reference is good only until reset_All, which lets the engine go; nothing below that
    // call may use it.
    vbs::ScriptControl& sc = frmMDI::mysc();  // made on first use
    EXPECT_EQ(sc.language(), QStringLiteral("VBScript"));
    ASSERT_TRUE(Model_base::vbs_Model);
    std::weak_ptr<Mdata> model = Model_base::vbs_Model;
    // From here on each piece of state gets a value other than its default, so that every check
    // after the reset has something to prove.
    editor::new_TestEngine();
    editor::runVBS_ID = 1;
    Model_base::init_ActionStr = QStringLiteral("x = 1");
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("Func_monitor.text = 1")));
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("1"));

    reset_All();
    EXPECT_TRUE(model.expired());
    EXPECT_FALSE(Model_base::vbs_Model);
    EXPECT_EQ(editor::mysc2(), nullptr);
    EXPECT_EQ(editor::runVBS_ID, 0);
    EXPECT_EQ(frmMDI::Func_monitor_text(), QStringLiteral("0"));
    EXPECT_EQ(Model_base::init_ActionStr, QString());
    // The handler wired at the start is still there: a reset clears the state of a run, not the
    // table of services.
    EXPECT_TRUE(has_Service(5));
    const std::vector<int> open = unwired_Services();
    EXPECT_TRUE(std::find(open.begin(), open.end(), 5) == open.end());
    // Holds whichever services happen to be wired: each id listed as open must be in the table and
    // have no handler.
    for (int id : open)
        EXPECT_TRUE(is_ServiceId(id) && !has_Service(id)) << id;
    // 63 is just above the last id and 0 just below the first; both are refused by the return
    // value.
    EXPECT_FALSE(register_Service(63, [] {}));
    EXPECT_FALSE(register_Service(0, [] {}));
}
