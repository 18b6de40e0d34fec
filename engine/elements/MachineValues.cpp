// The machine's script-evaluated values (quantities, cycle, setup and breakdown times) and the
// run-start initialisation and tests of its setup and breakdown tables.
#include "engine/model/Machine.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Model.h"
#include "engine/model/SetupBreakChecks.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <limits>

namespace kova {

using namespace Model_base;

namespace {
// The head a literal: no text made and dropped at every call.
template <size_t N>
StatementText& slot(StatementText& s, const char16_t (&head)[N], const QString& expression)
{
    s.of(head, expression);
    return s;
}

QString entryLabel(int idd, const char* text)
{
    return QStringLiteral(" 机器加第") + QString::number(idd) + QString::fromUtf8(text);
}

QString entryName(int idd, const char* text)
{
    return QStringLiteral("第") + QString::number(idd) + QString::fromUtf8(text);
}
}  // namespace

void machine::report_Error(const QString& label, const vbs::ScriptError& err) const
{
    const QString name = mac_Node ? mac_Node->fullName() : element_FullName(mac_ID, NodeKind::Machine, QString());
    report_ScriptError(name, label, err);
}

machine::Statements& machine::make_Statements()
{
    statements_ = std::make_shared<Statements>();
    return *statements_;
}

float machine::eval_Single(StatementText& slot, const QString& variable, const QString& label)
{
    float value = 0.0f;
    vbs::ScriptError& err = statements().err;
    if (eval_ToSingle(slot, variable, value, err))
        return value;
    report_Error(label, err);
    return 0.0f;
}

int machine::eval_Integer(StatementText& slot, const QString& variable, const QString& label)
{
    int value = 0;
    vbs::ScriptError& err = statements().err;
    if (eval_ToInteger(slot, variable, value, err))
        return value;
    report_Error(label, err);
    return 0;
}

int machine::input_Num()
{
    if (used_ID == MachineRole::LaborAnswer)
        return num_Answered;  // the answer machine of a Labor group
    int n = 0;
    Statements& st = statements();
    vbs::ScriptError& err = st.err;
    StatementText& text = slot(st.inputNum, u"Mac_inputNum =", input_NumStr);
    if (!eval_ToInteger(text, u"Mac_inputNum", n, err)) {
        report_Error(QStringLiteral(" 零件输入数量语法错误，请核查: 错误行号："), err);
        return 0;
    }
    if (n >= 1) [[likely]]
        return n;
    refuse_Count(frmMDI::mysc().value(text.ref(u"Mac_inputNum")));
    return -1;
}

void machine::refuse_Count(const Variant& value)
{
    // Operations of no part would follow one another at one instant for ever, and a machine that
    // waits for fewer than none never starts: refused, told once in an event; -1 takes no part
    // and starts nothing. The value is shown as it came (0.5 rounds to 0), a name that holds
    // none by its text.
    const QString shown = value.isEmpty() ? input_NumStr.trimmed() + QStringLiteral("（没有数值）")
                                          : vb::formatDouble(vb::toDouble(value));
    refuse_Value(count_Refusal(QStringLiteral("零件输入数量"), shown, QStringLiteral("输入数量")));
}

int machine::output_Num()
{
    return eval_Integer(slot(statements().outputNum, u"Mac_outputNum =", output_NumStr),
                        QStringLiteral("Mac_outputNum"),
                        QStringLiteral(" 零件输出数量语法错误，请核查: 错误行号："));
}

float machine::eval_Time(StatementText& slot, const QString& variable, const QString& label,
                         const TimeName& name, const QString& expression)
{
    // Read as a double: one beyond the single range is refused as a time, not as the
    // conversion's overflow.
    double value = 0.0;
    vbs::ScriptError& err = statements().err;
    if (!eval_ToDouble(slot, variable, value, err)) {
        report_Error(label, err);
        return 0.0f;
    }
    if (value > 0.0 && value <= double(std::numeric_limits<float>::max())) [[likely]]
        return static_cast<float>(value);
    // 0 is a time, unless it came from nothing: a name that holds no value reads as 0.
    if (value == 0.0) {
        if (!slot.read(variable).isEmpty())
            return 0.0f;
        refuse_Value(time_Refusal(name.what, expression.trimmed() + QStringLiteral("（没有数值）"), name.rule));
        return 0.0f;
    }
    refuse_Value(timeValue_Refusal(value, name.what, name.rule));
    return 0.0f;
}

void machine::refuse_Value(const QString& why)
{
    // Told once in an event; the run stops after it.
    if (run_OK == 0)
        return;
    run_OK = 0;
    desktop().msgBox(QStringLiteral("元素：") + own_FullName() + QStringLiteral(" 的") + why);
}

float machine::get_CT()
{
    static const TimeName name{QStringLiteral("机器加工时间CT"), QStringLiteral("加工时间")};
    return eval_Time(slot(statements().ct, u"Mac_CT =", ct), QStringLiteral("Mac_CT"),
                     QStringLiteral(" 机器加工时间CT定义语法错误，请核查: 错误行号："), name, ct);
}

float machine::ct_Value()
{
    return eval_Single(slot(statements().ct, u"Mac_CT =", ct), QStringLiteral("Mac_CT"),
                       QStringLiteral(" 机器加工时间CT定义语法错误，请核查: 错误行号："));
}

float machine::get_setupT(int idd)
{
    StatementText once;
    return eval_Time(slot(once, u"Mac_setupT =", get_setupTime(idd)), QStringLiteral("Mac_setupT"),
                     entryLabel(idd, "个setup Time定义语法错误，请核查: 错误行号："),
                     {entryName(idd, "个setup Time"), QStringLiteral("setup时间")}, get_setupTime(idd));
}

float machine::get_setupValue(int idd)
{
    StatementText once;
    return eval_Single(slot(once, u"Mac_setupValue =", get_valueStr(idd)),
                       QStringLiteral("Mac_setupValue"),
                       entryLabel(idd, "个setup Value定义语法错误，请核查: 错误行号："));
}

float machine::get_brkBTW(int idd)
{
    StatementText once;
    return eval_Time(slot(once, u"Mac_brkBTW =", get_btwStr(idd)), QStringLiteral("Mac_brkBTW"),
                     entryLabel(idd, "个BTW故障间隔定义语法错误，请核查: 错误行号："),
                     {entryName(idd, "个BTW故障间隔"), QStringLiteral("故障间隔")}, get_btwStr(idd));
}

float machine::get_brkCT(int idd)
{
    StatementText once;
    return eval_Time(slot(once, u"Mac_brkCT =", get_breakTime(idd)), QStringLiteral("Mac_brkCT"),
                     entryLabel(idd, "个break CT 故障时间定义语法错误，请核查: 错误行号："),
                     {entryName(idd, "个break CT 故障时间"), QStringLiteral("故障时间")}, get_breakTime(idd));
}

QString machine::PartName()
{
    return first_QueuedPartName(mac_ID);
}

void machine::init_setup()
{
    setup_Checks::init_setup(*this);
}

void machine::init_brk()
{
    setup_Checks::init_brk(*this);
}

// Setups by cycle count first; only when none is due, by value change.
void machine::check_setup(int& f, float& t, int& idd)
{
    setup_Checks::by_Count(*this, f, t, idd);
    if (f == 0)
        setup_Checks::by_ValueChange(*this, f, t, idd);
}

void machine::check_partSetup(int partType, int& f, float& t, int& idd)
{
    setup_Checks::by_PartChange(*this, partType, f, t, idd);
}

void machine::check_breakdwn(int& f, float& t, int& idd)
{
    setup_Checks::breakdown(*this, simu_Clock, f, t, idd);
}

}  // namespace kova
