// The rule actions of a pipe, tank or processor and the values it evaluates from its expressions:
// each runs one statement in the run's script engine and reads its answer back; an error shows
// the element's message and clears run_OK, and a value is then 0.
#include "engine/model/Pipe.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowStatements.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Part.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <cmath>
#include <limits>

namespace kova {

using namespace Model_base;

namespace {
// The label of an entry's message: " 第" + the entry number + the text beginning "个".
QString entryLabel(int idd, const QString& text)
{
    return QStringLiteral(" 第") + Model_continuos::entry_Text(idd) + text;
}

Model_continuos::FlowGlobals& globals()
{
    return Model_continuos::flow_Globals();
}

StatementText& slot(StatementText& s, const QString& head, const QString& expression)
{
    s.of(head, expression);
    return s;
}
}  // namespace

pipe::Statements& pipe::statements()
{
    if (!statements_)
        statements_ = std::make_shared<Statements>();
    return *statements_;
}

QString pipe::node_FullName() const
{
    return element_FullName(mac_ID, NodeKind(mac_typeID + 15), QString());
}

void pipe::report_Error(const QString& label, const vbs::ScriptError& err) const
{
    report_ScriptError(node_FullName(), label, err);
}

double pipe::eval_Double(StatementText& s, Model_continuos::FlowGlobal& variable, const QString& label)
{
    double value = 0.0;
    vbs::ScriptError err;
    if (eval_ToDouble(s, variable.ref, value, err))
        return value;
    report_Error(label, err);
    return 0.0;
}

float pipe::eval_Single(StatementText& s, Model_continuos::FlowGlobal& variable, const QString& label)
{
    float value = 0.0f;
    vbs::ScriptError err;
    if (eval_ToSingle(s, variable.ref, value, err))
        return value;
    report_Error(label, err);
    return 0.0f;
}

void pipe::run_Action(const QString& text, const QString& label)
{
    vbs::ScriptError err;
    if (!run_Rule(text, err))
        report_Error(label, err);
}

void pipe::action_on_Input()
{
    if (!actOnInputStr0.isEmpty())
        run_Action(actOnInputStr0, QStringLiteral(" action_on_input 规则语法错误，请核查: 错误行号："));
}

void pipe::action_on_Output()
{
    if (!actOnOutputStr0.isEmpty())
        run_Action(actOnOutputStr0, QStringLiteral(" action_on_output 规则语法错误，请核查: 错误行号："));
}

void pipe::action_on_Start()
{
    if (!actOnStartStr0.isEmpty())
        run_Action(actOnStartStr0, QStringLiteral(" action_on_Start 规则语法错误，请核查: 错误行号："));
}

void pipe::action_on_Finish()
{
    if (!actOnFinishStr0.isEmpty())
        run_Action(actOnFinishStr0, QStringLiteral(" action_on_Finish 规则语法错误，请核查: 错误行号："));
}

// The entry actions run their text even when it is empty (an empty statement does nothing).
void pipe::action_on_setupStart(int idd)
{
    run_Action(get_setupOn0(idd), entryLabel(idd, QStringLiteral("个action_on_setup Start 规则语法错误，请核查: 错误行号：")));
}

void pipe::action_on_setupResume(int idd)
{
    run_Action(get_setupResume0(idd),
               entryLabel(idd, QStringLiteral("个action_on_setup Resume 规则语法错误，请核查: 错误行号：")));
}

void pipe::action_on_breakStart(int idd)
{
    run_Action(get_breakOn0(idd), entryLabel(idd, QStringLiteral("个action_on break start规则语法错误，请核查: 错误行号：")));
}

void pipe::action_on_breakResume(int idd)
{
    run_Action(get_breakResume0(idd),
               entryLabel(idd, QStringLiteral("个action_on break Resume 规则语法错误，请核查: 错误行号：")));
}

void pipe::action_on_Rising(int idd)
{
    run_Action(get_risingActionStr0(idd), entryLabel(idd, QStringLiteral("个action_on Rising 规则语法错误，请核查: 错误行号：")));
}

void pipe::action_on_Falling(int idd)
{
    run_Action(get_fallingActionStr0(idd),
               entryLabel(idd, QStringLiteral("个action_on Falling 规则语法错误，请核查: 错误行号：")));
}

double pipe::checked(double value, Model_continuos::FlowGlobal& variable, const Model_continuos::ValueName& name,
                     const QString& typed) const
{
    // The sink's capacity is the system's own.
    if (mac_ID == 1 || (value > 0.0 && value <= std::numeric_limits<double>::max())) [[likely]]
        return value;
    if (!Model_continuos::value_Refused(value, frmMDI::mysc().value(variable.ref), node_FullName(), name, typed))
        return value;
    return 0.0;
}

const Model_continuos::ValueName& pipe::capacity_Name() const
{
    static const Model_continuos::ValueName names[] = {{QStringLiteral("管道容量"), QStringLiteral("容量"), true},
                                                       {QStringLiteral("储罐容量"), QStringLiteral("容量"), true},
                                                       {QStringLiteral("反应器容量"), QStringLiteral("容量"), true}};
    return names[mac_typeID == PipeType::Tank ? 1 : mac_typeID == PipeType::Processor ? 2 : 0];
}

double pipe::capacity()
{
    const double v = eval_Double(slot(statements().capacity, QStringLiteral("pipe_capacity ="), input_NumStr),
                                 globals().capacity, QStringLiteral(" 管道容量定义语法错误，请核查: 错误行号："));
    return checked(v, globals().capacity, capacity_Name(), input_NumStr);
}

double pipe::initial_Vol()
{
    // A pipe starts full: its initial volume is its capacity.
    if (mac_typeID == PipeType::Pipe)
        return capacity();
    static const Model_continuos::ValueName name{QStringLiteral("初始容量"), QStringLiteral("初始容量")};
    const double v = eval_Double(slot(statements().initial, QStringLiteral("pipe_initial ="), newPrt_Name),
                                 globals().initial, QStringLiteral(" 初始管道容量定义语法错误，请核查: 错误行号："));
    return checked(v, globals().initial, name, newPrt_Name);
}

float pipe::input_Num()
{
    const float v = eval_Single(slot(statements().capacity, QStringLiteral("pipe_capacity ="), input_NumStr),
                                globals().capacity, QStringLiteral(" 管道容量定义语法错误，请核查: 错误行号："));
    return static_cast<float>(checked(v, globals().capacity, capacity_Name(), input_NumStr));
}

float pipe::output_Num()
{
    return eval_Single(slot(statements().minCapacity, QStringLiteral("pipe_minCapacity ="), output_NumStr),
                       globals().minCapacity,
                       QStringLiteral(" 处理器最小容量定义语法错误，请核查: 错误行号："));
}

float pipe::get_CT()
{
    // A processor's is its processing time.
    static const Model_continuos::ValueName flow{QStringLiteral("管道额定流速"), QStringLiteral("流速")};
    static const Model_continuos::ValueName processing{QStringLiteral("反应时间"), QStringLiteral("反应时间")};
    const float v = eval_Single(slot(statements().ct, QStringLiteral("pipe_CT="), ct), globals().ct,
                                QStringLiteral(" 管道流速定义语法错误，请核查: 错误行号："));
    return static_cast<float>(checked(v, globals().ct, mac_typeID == PipeType::Processor ? processing : flow, ct));
}

namespace Model_continuos {

bool value_Refused(double value, const Variant& read, const QString& owner, const ValueName& name, const QString& typed)
{
    const bool finite = std::isfinite(value);
    if (finite && (name.positive ? value > 0.0 : value >= 0.0) && (value != 0.0 || !read.isEmpty())) [[likely]]
        return false;
    // A name that holds no value reads as 0; told as what was typed.
    const bool none = value == 0.0 && read.isEmpty();
    if (run_OK == 0)
        return true;
    run_OK = 0;
    const QString shown = none ? typed.trimmed() + QStringLiteral("（没有数值）") : vb::formatDouble(value);
    const QString why = name.positive ? positive_Refusal(name.what, shown, name.kind) : time_Refusal(name.what, shown, name.kind);
    desktop().msgBox(QStringLiteral("元素：") + owner + QStringLiteral(" 的") + why);
    return true;
}

}  // namespace Model_continuos

float pipe::get_risingLevel(int idd)
{
    return eval_Single(slot(statements().risingLevel, QStringLiteral("pipe_risingLevel ="), get_risingLevelStr(idd)),
                       globals().risingLevel,
                       entryLabel(idd, QStringLiteral("个Rising Level定义语法错误，请核查: 错误行号：")));
}

float pipe::get_fallingLevel(int idd)
{
    return eval_Single(slot(statements().fallingLevel, QStringLiteral("pipe_fallingLevel ="), get_fallingLevelStr(idd)),
                       globals().fallingLevel,
                       entryLabel(idd, QStringLiteral("个Falling Level定义语法错误，请核查: 错误行号：")));
}

float pipe::get_setupT(int idd)
{
    return eval_Single(slot(statements().setupT, QStringLiteral("pipe_setupT ="), get_setupTime(idd)),
                       globals().setupT,
                       entryLabel(idd, QStringLiteral("个set up Time 定义语法错误，请核查: 错误行号：")));
}

float pipe::get_setupValue(int idd)
{
    return eval_Single(slot(statements().setupValue, QStringLiteral("pipe_setupValue ="), get_valueStr(idd)),
                       globals().setupValue,
                       entryLabel(idd, QStringLiteral("个set up Value 定义语法错误，请核查: 错误行号：")));
}

float pipe::get_brkBTW(int idd)
{
    return eval_Single(slot(statements().brkBTW, QStringLiteral("pipe_brkBTW ="), get_btwStr(idd)),
                       globals().brkBTW,
                       entryLabel(idd, QStringLiteral("个break BTW间隔定义语法错误，请核查: 错误行号：")));
}

float pipe::get_brkCT(int idd)
{
    return eval_Single(slot(statements().brkCT, QStringLiteral("pipe_brkCT ="), get_breakTime(idd)),
                       globals().brkCT,
                       entryLabel(idd, QStringLiteral("个break time 定义语法错误，请核查: 错误行号：")));
}

QString pipe::PartName()
{
    return first_QueuedPartName(mac_ID);
}

}  // namespace kova
