#include "engine/script/ScriptHost.h"

#include "datatables/Mdata.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/Declarations.h"
#include "engine/script/WorkbookVars.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace kova {

struct HostEngine::CallHandles {
    vbs::ScriptControl::GlobalRef callingPara{QStringLiteral("calling_para")};
    vbs::ScriptControl::GlobalRef para1{QStringLiteral("para1")};
    vbs::ScriptControl::GlobalRef para2{QStringLiteral("para2")};
};

HostEngine::HostEngine() : handles(std::make_unique<CallHandles>()) {}

// The host engines are static objects: one still open here ends after the desktop and the data
// library it would call, so nothing of its scripts runs any more.
HostEngine::~HostEngine()
{
    if (sc)
        sc->discard();
}

namespace {

// The hidden text box of the main window: one text for every engine it is registered in.
QString g_monitorText = QStringLiteral("0");

// The stubs toggle the text between 0 and 1: those two texts are kept, so that a toggle makes
// no new text (the store line's services variant of the production benchmark ran 11% faster).
void set_MonitorText(const Variant& v)
{
    static const QString zero = QStringLiteral("0"), one = QStringLiteral("1");
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Integer && (d.intValue() == 0 || d.intValue() == 1)) {
        // Copy-construct and move: both inline, where Qt's copy assignment is a call.
        g_monitorText = QString(d.intValue() == 0 ? zero : one);
        return;
    }
    g_monitorText = vb::toString(v);
}

}  // namespace

// Static objects, so references to their members stay valid across engine changes (the main
// one is the header's, for mysc() inline).
namespace frmMDI {
HostEngine g_mainHost;
}  // namespace frmMDI

namespace {

HostEngine& g_main = frmMDI::g_mainHost;
HostEngine g_test;
int g_scriptTimeout = vbs::ScriptControl::kDefaultTimeout;

// One activation of the dispatcher: id and arguments taken at its start.
struct Call {
    int id = 0;
    HostEngine* host = nullptr;
    std::shared_ptr<Mdata> model;
    Variant para;
    Variant para1;
    int para2 = 0;
};
std::vector<Call> g_calls;

Model_base::ScriptRecorder g_recorder;

using Model_function::ParaKind;

struct ServiceInfo {
    const char* name;  // nullptr: no service
    ParaKind kind;
};

constexpr ServiceInfo kNone{nullptr, ParaKind::None};

// The service table by id.
const std::array<ServiceInfo, Model_function::kMaxServiceId + 1>& serviceTable()
{
    static const std::array<ServiceInfo, Model_function::kMaxServiceId + 1> t = [] {
        std::array<ServiceInfo, Model_function::kMaxServiceId + 1> a;
        a.fill(kNone);
        const ParaKind N = ParaKind::None, T = ParaKind::Text, V = ParaKind::Value, R = ParaKind::Real;
        a[1] = {"Vehicle_Vparts", N};
        a[2] = {"Part_get_attr", T};
        a[3] = {"Set_Attr", V};
        a[4] = {"Time", N};
        a[5] = {"Shift_Status", T};
        a[6] = {"Math_uniform", V};
        a[7] = {"Mac_Status", T};
        a[8] = {"Mac_nparts", T};
        a[9] = {"Buffer_nparts", T};
        a[10] = {"Mac_getAttr", V};
        a[11] = {"Mac_setAttr", V};
        a[12] = {"Buffer_getAttr", V};
        a[13] = {"Buffer_setAttr", V};
        a[14] = {"Math_iuniform", V};
        a[15] = {"Math_AMIN0", V};
        a[16] = {"Math_AMAX0", V};
        a[18] = {"Math_AMIN", V};
        a[19] = {"Math_AMAX", V};
        a[20] = {"dis_Array", ParaKind::TestParas};
        a[21] = {"Conveyor_Status", T};
        a[22] = {"Conveyor_nparts", T};
        a[23] = {"Track_Status", T};
        a[24] = {"Track_nparts", T};
        a[25] = {"Path_nparts", T};
        a[26] = {"Part_Name", N};
        a[27] = {"Tank_freeVol", T};
        a[28] = {"Processor_freeVol", T};
        a[29] = {"Pipe_FTYPE", V};
        a[30] = {"Pipe_Status", T};
        a[31] = {"Tank_Status", T};
        a[32] = {"Processor_Status", T};
        a[33] = {"Pipe_fullID", T};
        a[34] = {"Pipe_fullID", T};
        a[35] = {"Pipe_fullID", T};
        a[36] = {"Math_normal", V};
        a[37] = {"Math_negexp", R};
        a[41] = {"Buffer_lastPart", T};
        a[42] = {"Track_firstPart", T};
        a[43] = {"Path_lastPart", T};
        a[44] = {"Conveyor_firstPart", T};
        a[45] = {"Mac_Type", T};
        a[46] = {"Stop_Run", N};
        a[47] = {"Mac_WorkT", T};
        a[48] = {"Mac_WaitT", T};
        a[49] = {"Mac_BlockT", T};
        a[50] = {"Mac_WaitLaborT", T};
        a[51] = {"Mac_SetupT", T};
        a[52] = {"Mac_BreakDwnT", T};
        a[53] = {"Mac_OperNum", T};
        a[54] = {"Mac_NQTY", T};
        a[55] = {"Prt_Ship", T};
        a[56] = {"Labor_workT", T};
        a[57] = {"Labor_usedWorkT", T};
        a[58] = {"Labor_numJobs", T};
        a[59] = {"Labor_Num", T};
        a[60] = {"Run_Statement", T};
        a[61] = {"Eval_Express", T};
        a[62] = {"Print_Info", T};
        return a;
    }();
    return t;
}

// Wired services by id; wiring is not program state, a reset keeps it. Shared, so a call holds
// its service cheaply while a service could rewire the table.
using ServicePtr = std::shared_ptr<const Model_function::Service>;
std::array<ServicePtr, Model_function::kMaxServiceId + 1>& services()
{
    static std::array<ServicePtr, Model_function::kMaxServiceId + 1> s;
    return s;
}

// The value forms of the wired services that have one (register_ValueService), by id; a later
// register_Service of the id takes it out.
std::array<Model_function::ValueService, Model_function::kMaxServiceId + 1>& valueServices()
{
    static std::array<Model_function::ValueService, Model_function::kMaxServiceId + 1> s{};
    return s;
}

// A value that converts without running script: no object in it, nor in its elements.
bool plainValue(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Object)
        return false;
    if (d.type() != Variant::Type::Array || !d.arrayRef())
        return true;
    for (const Variant& e : d.arrayRef()->data()) {
        if (e.type() == Variant::Type::Object || e.type() == Variant::Type::ByRef)
            return false;
    }
    return true;
}

// The "Func_monitor" object of one engine: the shared text, the dispatcher run for that engine.
DispatchPtr makeMonitor(HostEngine* host)
{
    auto obj = std::make_shared<HostObject>(QStringLiteral("TextBox"));
    int32_t id = obj->addProperty(
        QStringLiteral("Text"), [] { return Variant(g_monitorText); },
        [host](const Variant& v) { Model_function::write_MonitorText(*host, v); });
    obj->setDefaultMember(id);
    obj->setLongMember(id);  // a write runs a service
    return obj;
}

// Past the Timeout the user decides whether the script stops (the rule that ran it reports the
// stop and the run ends) or runs another period; a desktop without a user answers the default,
// stop.
bool keepRunning()
{
    const int ms = g_scriptTimeout;
    const QString seconds = ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0);
    return desktop().msgBox(QStringLiteral("脚本已连续运行") + seconds
                                + QStringLiteral("秒仍未结束，可能陷入了死循环。是否停止脚本？"),
                            vbYesNo | vbQuestion, QStringLiteral("请确认"))
           == vbNo;
}

// Ends a host engine: its scripts' live instances terminate while the engine is still the
// host's, with its MODEL and text box, so what a Class_Terminate calls is answered as in a run;
// then the engine and its objects go. False when the Timeout stopped a Class_Terminate.
bool closeEngine(HostEngine& h)
{
    bool finished = true;
    if (h.sc)
        finished = h.sc->close();
    h.sc.reset();
    h.model.reset();
    h.bnm.reset();
    h.declared = 0;
    h.monitor.reset();
    h.paraSpare.reset();
    return finished;
}

// A fresh engine for one host engine: a new script control for VBScript with a new MODEL, no
// "bnm" yet (declared 0), and "MODEL" and "Func_monitor" registered with their members.
vbs::ScriptControl& makeEngine(HostEngine& h)
{
    closeEngine(h);  // the previous engine and its objects go
    h.sc = std::make_unique<vbs::ScriptControl>();
    h.sc->setLanguage(QStringLiteral("VBScript"));
    h.sc->setTimeout(g_scriptTimeout);
    h.sc->setTimeoutHandler(keepRunning);
    h.model = Mdata::create();
    h.bnm.reset();
    h.declared = 0;
    h.paraSpare.reset();
    h.monitor = makeMonitor(&h);
    h.sc->addObject(QStringLiteral("MODEL"), h.model, true);
    h.sc->addObject(QStringLiteral("Func_monitor"), h.monitor, true);
    return *h.sc;
}

Call& currentCall()
{
    if (g_calls.empty())
        throw VbError(vberr::InvalidCall, QStringLiteral("内置服务之外没有调用参数"),
                      QStringLiteral("Model_function"));
    return g_calls.back();
}

}  // namespace

HostEngine* host_Of(const vbs::ScriptControl& sc)
{
    if (g_main.sc.get() == &sc)
        return &g_main;
    if (g_test.sc.get() == &sc)
        return &g_test;
    return nullptr;
}

namespace Model_base {
std::shared_ptr<Mdata>& vbs_Model = g_main.model;
int& vbs_Declared = g_main.declared;
}  // namespace Model_base

namespace frmMDI {

HostEngine& mysc_Host()
{
    mysc();
    return g_main;
}

QString Func_monitor_text()
{
    return g_monitorText;
}

void Func_monitor_Change()
{
    Model_function::call_Service();
}

}  // namespace frmMDI

namespace editor {

int runVBS_ID = 0;

vbs::ScriptControl* mysc2()
{
    return g_test.sc.get();
}

HostEngine& mysc2_Host()
{
    return g_test;
}

vbs::ScriptControl& new_TestEngine()
{
    return makeEngine(g_test);
}

}  // namespace editor

namespace Model_function {

vbs::ScriptControl& new_MainEngine()
{
    // makeEngine also clears vbs_Declared (the main engine's flag) before the objects are
    // registered.
    return makeEngine(g_main);
}

bool close_Engines()
{
    const bool test = closeEngine(g_test);
    const bool main = closeEngine(g_main);
    return test && main;
}

QString service_Name(int id)
{
    if (id < 1 || id > kMaxServiceId || !serviceTable()[id].name)
        return {};
    return QString::fromLatin1(serviceTable()[id].name);
}

ParaKind service_ParaKind(int id)
{
    if (id < 1 || id > kMaxServiceId)
        return ParaKind::None;
    return serviceTable()[id].kind;
}

bool is_ServiceId(int id)
{
    return id >= 1 && id <= kMaxServiceId && serviceTable()[id].name != nullptr;
}

bool register_Service(int id, Service fn)
{
    if (id < 1 || id > kMaxServiceId)
        return false;
    services()[id] = fn ? std::make_shared<const Service>(std::move(fn)) : nullptr;
    valueServices()[id] = nullptr;
    return true;
}

bool register_ValueService(int id, ValueService value)
{
    if (!value || !register_Service(id, [value] {
            const Variant para = para_Value();
            answer(value(para));
        }))
        return false;
    valueServices()[id] = value;
    return true;
}

bool has_Service(int id)
{
    return id >= 1 && id <= kMaxServiceId && services()[id] != nullptr;
}

Service registered_Service(int id)
{
    return has_Service(id) ? *services()[id] : Service();
}

std::vector<int> unwired_Services()
{
    std::vector<int> out;
    for (int id = 1; id <= kMaxServiceId; ++id)
        if (is_ServiceId(id) && !has_Service(id))
            out.push_back(id);
    return out;
}

int call_SubID()
{
    return currentCall().id;
}

HostEngine& calling_Host()
{
    return *currentCall().host;
}

Mdata& calling_Model()
{
    return *currentCall().model;
}

QString para_Text()
{
    return vb::toString(currentCall().para);
}

Variant para_Value()
{
    return currentCall().para;
}

float para_Real()
{
    return vb::toSingle(currentCall().para);
}

Variant para1()
{
    return currentCall().para1;
}

int para2()
{
    return currentCall().para2;
}

void answer(const Variant& value)
{
    currentCall().model->return_Value = value;
}

void answer_Str(const QString& value)
{
    currentCall().model->return_ValueStr = value;
}

void fail_Service(const QString& message, bool minusOne)
{
    desktop().msgBox(message, vbOKOnly);
    if (minusOne && !g_calls.empty())
        g_calls.back().model->return_Value = Variant(int16_t(-1));
    Model_base::run_OK = 0;
}

void write_MonitorText(HostEngine& host, const Variant& text)
{
    set_MonitorText(text);
    // Every write runs the dispatcher, also one that leaves the text as it was: a stub must never
    // wait for an answer that no change event would bring.
    call_Service(host);
}

int monitor_Toggle()
{
    if (g_monitorText.size() != 1)
        return -1;
    const QChar c = g_monitorText.at(0);  // front() would detach the text from the kept "0" or "1"
    return c == u'0' ? 0 : c == u'1' ? 1 : -1;
}

void call_Service()
{
    if (editor::runVBS_ID == 1 && g_test.sc)
        call_Service(g_test);
    else
        call_Service(frmMDI::mysc_Host());
}

namespace {
// A call of a value service answered in place (register_ValueService): calling_para is read
// where it lies, as nothing the service does can change it, and the answer replaces a
// return_Value that holds no object or array (letting one go could end an instance); false, and
// nothing done, when the call is not such.
bool answerInPlace(HostEngine& caller, int id)
{
    const ValueService value = id >= 1 && id <= kMaxServiceId ? valueServices()[id] : nullptr;
    if (!value || &caller == &g_test)
        return false;
    const Variant& para = caller.sc->value(caller.handles->callingPara);
    Mdata& model = *caller.model;
    const Variant::Type old = model.return_Value.type();
    if (!plainValue(para) || old == Variant::Type::Object || old == Variant::Type::Array
        || old == Variant::Type::ByRef)
        return false;
    try {
        model.return_Value = value(para);
    } catch (...) {
        // The call is answered, and the error goes on to the script that made it.
        model.calling_ID = 1;
        throw;
    }
    model.calling_ID = 1;
    return true;
}
}  // namespace

void call_Service(HostEngine& caller)
{
    if (!caller.sc || !caller.model)
        return;
    if (answerInPlace(caller, caller.model->sub_ID))
        return;
    // The arguments are read before the record exists (a host member's read may run code that
    // calls a service itself); the record is then made where it stays.
    std::shared_ptr<Mdata> model = caller.model;  // kept alive for the answer, whatever the service does
    const int id = model->sub_ID;
    HostEngine::CallHandles& h = *caller.handles;
    Variant para = caller.sc->value(h.callingPara);
    Variant para1;
    int para2 = 0;
    if (&caller == &g_test) {
        para1 = caller.sc->value(h.para1);
        try {
            para2 = vb::toInteger(caller.sc->value(h.para2));
        } catch (const VbError&) {
            para2 = 0;
        }
    }
    Call& c = g_calls.emplace_back();
    c.id = id;
    c.host = &caller;
    c.model = std::move(model);
    c.para = std::move(para);
    c.para1 = std::move(para1);
    c.para2 = para2;
    struct Pop {
        ~Pop()
        {
            if (!g_calls.empty())
                g_calls.pop_back();
        }
    } pop;

    // Nested calls pop their own records: the back is this call's until it returns.
    auto answered = [] {
        if (!g_calls.empty())
            g_calls.back().model->calling_ID = 1;
    };
    // Held for the call: a service may wire another one in its place while it runs.
    const ServicePtr fn = id >= 1 && id <= kMaxServiceId ? services()[id] : nullptr;
    if (fn) {
        try {
            (*fn)();
        } catch (...) {
            // The call is answered, and the error goes on to the script that made it.
            answered();
            throw;
        }
    }
    answered();
}

namespace {
// The service id a function's stub hands over ("MODEL.sub_ID = n" on a line of its own); 0 when
// the text holds no stub.
int stubId(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*MODEL\\.sub_ID\\s*=\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
}  // namespace

Variant get_newSubID()
{
    // One above the highest id in use: the ids of the built-in stubs have gaps, so a count of the
    // functions would hand out an id a built-in service already answers.
    int highest = 0;
    if (Model_base::sys_FuncNode) {
        WalkQueue q;
        q.start(Model_base::sys_FuncNode);
        ModelPtr node;
        while (q.next(node))
            if (is_FunctionKind(node->type_ID)
                && Model_base::is_UnderNode(*node, QStringLiteral("MM_System_VBS_Function")) == 0)
                highest = std::max(highest, stubId(node->funcStr));
    }
    return Variant(static_cast<int16_t>(highest + 1));
}

int call_Depth()
{
    return static_cast<int>(g_calls.size());
}

}  // namespace Model_function

namespace Model_base {

bool timed_Out(const vbs::ScriptError& e)
{
    return e.timedOut;
}

QString timeout_Head(const QString& head)
{
    QString s = head;
    for (const char* said : {"语法错误", "描述错误"})
        if (const QString text = QString::fromUtf8(said); s.contains(text))
            return s.replace(text, QStringLiteral("运行超时"));
    return s;
}

QString script_ErrorText(const QString& head, const vbs::ScriptError& e, bool withLine)
{
    // The Timeout's number is the same for every stop and tells the user nothing.
    const bool timeout = timed_Out(e);
    QString s = timeout ? timeout_Head(head) : head;
    if (withLine)
        s += QLatin1Char(' ') + QString::number(e.line) + QStringLiteral("  错误描述 ");
    s += e.description;
    if (!timeout)
        s += QStringLiteral(" 错误编号：") + QString::number(e.number) + QStringLiteral("  Source：") + e.source;
    return s;
}

void show_ScriptError(const QString& head, const vbs::ScriptError& e, bool withLine)
{
    desktop().msgBox(script_ErrorText(head, e, withLine), vbOKOnly);
    run_OK = 0;
}

void report_ScriptError(const QString& fullName, const QString& ruleLabel, const vbs::ScriptError& e)
{
    bool withLine = ruleLabel.endsWith(QStringLiteral("错误行号："));
    show_ScriptError(QStringLiteral("元素：") + fullName + ruleLabel, e, withLine);
}

bool add_Code(vbs::ScriptControl& engine, const QString& text)
{
    if (g_recorder)
        g_recorder(engine, true, text);
    return engine.addCode(text);
}

bool execute_Statement(vbs::ScriptControl& engine, const QString& text)
{
    if (g_recorder)
        g_recorder(engine, false, text);
    return engine.executeStatement(text);
}

bool execute_Once(vbs::ScriptControl& engine, const QString& text)
{
    if (g_recorder)
        g_recorder(engine, false, text);
    return engine.executeOnce(text);
}

void set_ScriptRecorder(ScriptRecorder recorder)
{
    g_recorder = std::move(recorder);
}

bool script_Recording()
{
    return bool(g_recorder);
}

void record_Statement(const vbs::ScriptControl& engine, const QString& text)
{
    if (g_recorder)
        g_recorder(engine, false, text);
}

void set_ScriptTimeout(int milliseconds)
{
    g_scriptTimeout = milliseconds;
    for (HostEngine* h : {&g_main, &g_test})
        if (h->sc)
            h->sc->setTimeout(milliseconds);
}

int script_Timeout()
{
    return g_scriptTimeout;
}

void reset_ScriptHost()
{
    // First, so what the engines' scripts left to terminate runs with the host as it was.
    Model_function::close_Engines();
    set_ScriptTimeout(vbs::ScriptControl::kDefaultTimeout);
    reset_Declarations();
    reset_WorkbookVars();
    g_recorder = nullptr;
    g_monitorText = QStringLiteral("0");
    editor::runVBS_ID = 0;
    g_calls.clear();
}

}  // namespace Model_base

}  // namespace kova
