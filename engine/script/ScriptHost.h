// The script host: the main script engine with its host objects "MODEL" and "Func_monitor", the
// rule editor's test engine, and the dispatcher of the built-in services that script stubs call.
//
// A built-in function is a stub in script: it writes its service id into MODEL.sub_ID and its
// argument into calling_para, then writes Func_monitor.text. That write runs call_Service inside
// the script statement; the dispatcher runs the registered service and answers into the MODEL of
// the engine that made the call (calling_ID 1), so the stub's wait loop ends at once.
//
// Services live with the elements they ask about and register themselves here by id. kova_core is
// a static library: a registrar object in a file nothing else references is dropped by the linker,
// so a module registers its services from a function of its own that start-up (and its tests) call.
#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <functional>
#include <vector>
#include <memory>

namespace kova {

class Mdata;

namespace vbs {
class ScriptControl;
struct ScriptError;
}  // namespace vbs

// One engine of the host with what it was given: its own "MODEL", its own "bnm" once declared and
// its own declared flag. Answers of the dispatcher go to the MODEL of the engine that called.
struct HostEngine {
    std::unique_ptr<vbs::ScriptControl> sc;
    std::shared_ptr<Mdata> model;  // registered as "MODEL"
    std::shared_ptr<Mdata> bnm;    // registered as "bnm" by the declaration step
    int declared = 0;              // 1 once "bnm" is registered in this engine
    DispatchPtr monitor;           // its "Func_monitor" registration (the shared text box)
    // The stubs' argument variables, resolved once per engine (a call reads them by handle).
    struct CallHandles;
    std::unique_ptr<CallHandles> handles;
    // An array of plain values a native stub took out of calling_para, for the next call with as
    // many arguments to fill (NativeStubs.cpp); nothing else holds it.
    ArrayPtr paraSpare;

    HostEngine();
    ~HostEngine();
    HostEngine(const HostEngine&) = delete;
    HostEngine& operator=(const HostEngine&) = delete;

    bool valid() const { return sc != nullptr; }
    vbs::ScriptControl& engine() const { return *sc; }
};

// The host engine that owns sc, nullptr when sc is no engine of the host.
HostEngine* host_Of(const vbs::ScriptControl& sc);

namespace Model_function {
vbs::ScriptControl& new_MainEngine();  // below
}

// ---- the main window's part (no widgets) ----
namespace frmMDI {

// The main engine's holder; reached through mysc() and mysc_Host().
extern HostEngine g_mainHost;

// The main engine. Made by new_MainEngine on first use when none exists yet. Inline up to the
// making: every statement of a run asks for it.
inline vbs::ScriptControl& mysc()
{
    if (vbs::ScriptControl* sc = g_mainHost.sc.get()) [[likely]]
        return *sc;
    return Model_function::new_MainEngine();
}
HostEngine& mysc_Host();

// The hidden text box: its text ("0" at start) survives every engine change; scripts toggle it.
QString Func_monitor_text();
// Its change handler: runs call_Service for the main engine and does nothing else.
void Func_monitor_Change();

}  // namespace frmMDI

// ---- the rule editor's test engine ----
namespace editor {

// 1 while the test run executes its text.
extern int runVBS_ID;

// The test engine, nullptr before the first test run.
vbs::ScriptControl* mysc2();
HostEngine& mysc2_Host();
// Makes a fresh test engine as editor.mysc2, made as the main engine is (new script control,
// new MODEL, "Func_monitor" registered); the main engine and vbs_Declared are left alone.
vbs::ScriptControl& new_TestEngine();

}  // namespace editor

namespace Model_base {

// The main engine's "MODEL" object and declared flag (references into the main host engine).
extern std::shared_ptr<Mdata>& vbs_Model;
extern int& vbs_Declared;

}  // namespace Model_base

namespace Model_function {

// Makes a fresh main engine: a new script control becomes frmMDI.mysc,
// language "VBScript", a new Mdata becomes vbs_Model, vbs_Declared 0, "MODEL" and "Func_monitor"
// registered with their members visible. The previous engine and its objects are released.
vbs::ScriptControl& new_MainEngine();

// Ends the main engine and the rule editor's test engine, as a new engine ends the old one:
// their scripts' live instances run Class_Terminate now, while the desktop, the model and the
// services they may call are there (the program calls it before it ends; no terminate runs from
// the host's static objects). False when the Timeout stopped a Class_Terminate.
bool close_Engines();

// ---- the service table ----

// How a service takes calling_para: text (converted to a string), value (unchanged; an array for
// several values), real (converted to single), none, or the test engine's para1/para2.
enum class ParaKind { None, Text, Value, Real, TestParas };

inline constexpr int kMaxServiceId = 62;

// The service's name in the table ("Time", "Part_get_attr", ...); empty for an id without service.
QString service_Name(int id);
ParaKind service_ParaKind(int id);
// True for the ids of the table (1..62 without 17, 38, 39, 40).
bool is_ServiceId(int id);

using Service = std::function<void()>;
// Wires fn to id (replacing an earlier one). Ids outside 1..62 are refused (false).
bool register_Service(int id, Service fn);
bool has_Service(int id);
// The service wired to id (empty when none), e.g. to put it back after a test.
Service registered_Service(int id);
// Ids of the table that have no service wired yet.
std::vector<int> unwired_Services();

// A service whose answer (return_Value) is a function of calling_para alone and that runs no script
// of its own: wired with its value form, the dispatcher answers a call whose calling_para holds no
// object in place, without the call's record (nothing can see it then). Other calls, and every
// call of the test engine, run it as a registered Service that answers value(para_Value()).
using ValueService = Variant (*)(const Variant& para);
bool register_ValueService(int id, ValueService value);

// Static registration for a file that is linked anyway:  static ServiceRegistrar r(4, svc_Time);
struct ServiceRegistrar {
    ServiceRegistrar(int id, Service fn) { register_Service(id, std::move(fn)); }
};

// ---- the call being answered (the innermost one while calls nest) ----
// Valid only inside a service; each call took its id and arguments at its start.
int call_SubID();
HostEngine& calling_Host();     // the engine whose stub made the call
Mdata& calling_Model();         // its "MODEL"
QString para_Text();            // calling_para as text
Variant para_Value();           // calling_para unchanged
float para_Real();              // calling_para as single
Variant para1();                // test engine's para1 during an editor test run, else Empty
int para2();                    // test engine's para2 (as Integer) during a test run, else 0

// Results into the caller's MODEL.
void answer(const Variant& value);      // return_Value
void answer_Str(const QString& value);  // return_ValueStr
// A failing service: modal message (OK), return_Value -1 unless minusOne is false, run_OK 0.
void fail_Service(const QString& message, bool minusOne = true);

// What a script's write of Func_monitor.text in host's engine does: the text set (every engine's
// box), then the dispatcher run for host, also when the text stays as it was.
void write_MonitorText(HostEngine& host, const Variant& text);
// The box's text as the stubs' toggle reads it: 0 or 1 while it is exactly "0" or "1", else -1.
int monitor_Toggle();

// The dispatcher. Without argument: the caller is the test engine while editor.runVBS_ID is 1,
// else the main engine. Every call is answered with calling_ID 1, also when no service is wired
// for the id (return_Value left as it was) and when the service fails.
void call_Service();
void call_Service(HostEngine& caller);

// The id for a new built-in function: one above the highest service id the stubs of the built-in
// module's functions (outside MM_System_VBS_Function) hand over; 1 when none does.
Variant get_newSubID();

// Services nest: the depth of call_Service activations now running (0 outside any call).
int call_Depth();

}  // namespace Model_function

// ---- script error messages ----
namespace Model_base {

// The system's script-error text: head, then with a line " " + line + "  错误描述 " + description,
// without a line description directly (head then ends in "错误描述"); then " 错误编号：" + number +
// "  Source：" + source. A script the Timeout stopped is told as such: timeout_Head of the head,
// and no number or source after the description.
QString script_ErrorText(const QString& head, const vbs::ScriptError& e, bool withLine);

// A script stopped by the Timeout, not by an error of its own (a rule's Err.Raise of the
// Timeout's number is its own error, told with its number).
bool timed_Out(const vbs::ScriptError& e);
// The head of such a stop's message: its "语法错误" (or "描述错误") becomes "运行超时", the element
// and the rule it names kept.
QString timeout_Head(const QString& head);

// The pattern of a rule's error: "元素：" + fullName + ruleLabel (e.g. " action_on_input 规则语法错误，
// 请核查: 错误行号：", which takes the line, or " push_to 规则语法错误，请核查: 错误描述", which does
// not: a label ending in "错误行号：" gets the line). Shown in a modal box; run_OK cleared.
void report_ScriptError(const QString& fullName, const QString& ruleLabel, const vbs::ScriptError& e);

// Any message of that pattern built with script_ErrorText: shown, run_OK cleared.
void show_ScriptError(const QString& head, const vbs::ScriptError& e, bool withLine);

// Every text the host's modules send to an engine goes through these, so a recorder (tests,
// diagnostics) sees the exact stream. They answer what addCode / executeStatement answer;
// execute_Once is for a text run once (ScriptControl::executeOnce), recorded as a statement.
bool add_Code(vbs::ScriptControl& engine, const QString& text);
bool execute_Statement(vbs::ScriptControl& engine, const QString& text);
bool execute_Once(vbs::ScriptControl& engine, const QString& text);
using ScriptRecorder = std::function<void(const vbs::ScriptControl& engine, bool addCode, const QString& text)>;
// Installs (or with nullptr removes) the recorder; a reset removes it.
void set_ScriptRecorder(ScriptRecorder recorder);
// A statement whose effect the host brought about itself (an array element stored directly): the
// recorder sees it as sent, so the stream stays that of the statements. Recording: one is installed.
bool script_Recording();
void record_Statement(const vbs::ScriptControl& engine, const QString& text);

// The Timeout of the host's engines (the script control's, 10000 ms): a rule, expression or
// action still running past it asks the user whether to stop it ("是否停止脚本？"); stopped, it
// fails with the control's timeout error, which the caller reports as the rule's error, and the
// run ends. Tests set a shorter one; the reset puts the default back.
void set_ScriptTimeout(int milliseconds);
int script_Timeout();

// Program state of the host: both engines released, the text box back to "0", the declaration
// and workbook-initialisation state cleared, the Timeout the default. Wired services stay wired.
void reset_ScriptHost();

}  // namespace Model_base

}  // namespace kova
