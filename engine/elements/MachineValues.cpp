// The machine's script-evaluated values (quantities, cycle, setup and breakdown times) and the
// run-start initialisation and tests of its setup and breakdown tables.
#include "engine/model/Machine.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Model.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "engine/script/ScriptHost.h"
#include "platform/desktop/Desktop.h"

#include <cmath>

namespace kova {

using namespace Model_base;

namespace {
StatementText& slot(StatementText& s, const QString& head, const QString& expression)
{
    s.of(head, expression);
    return s;
}

QString entryLabel(int idd, const char* text)
{
    return QStringLiteral(" 机器加第") + QString::number(idd) + QString::fromUtf8(text);
}
}  // namespace

void machine::report_Error(const QString& label, const vbs::ScriptError& err) const
{
    const QString name = mac_Node ? mac_Node->fullName() : element_FullName(mac_ID, NodeKind::Machine, QString());
    report_ScriptError(name, label, err);
}

machine::Statements& machine::statements()
{
    if (!statements_)
        statements_ = std::make_shared<Statements>();
    return *statements_;
}

float machine::eval_Single(StatementText& slot, const QString& variable, const QString& label)
{
    float value = 0.0f;
    vbs::ScriptError err;
    if (eval_ToSingle(slot, variable, value, err))
        return value;
    report_Error(label, err);
    return 0.0f;
}

int machine::eval_Integer(StatementText& slot, const QString& variable, const QString& label)
{
    int value = 0;
    vbs::ScriptError err;
    if (eval_ToInteger(slot, variable, value, err))
        return value;
    report_Error(label, err);
    return 0;
}

int machine::input_Num()
{
    if (used_ID == 3)
        return num_Answered;  // the answer machine of a Labor group
    int n = 0;
    vbs::ScriptError err;
    if (!eval_ToInteger(slot(statements().inputNum, QStringLiteral("Mac_inputNum ="), input_NumStr),
                        QStringLiteral("Mac_inputNum"), n, err)) {
        report_Error(QStringLiteral(" 零件输入数量语法错误，请核查: 错误行号："), err);
        return 0;
    }
    if (n != 0)
        return n;
    // Operations of no part would follow one another at one instant for ever: refused, told once
    // in an event; -1 takes no part and starts nothing.
    if (run_OK != 0) {
        desktop().msgBox(QStringLiteral("元素：") + own_FullName() + QStringLiteral(" 的零件输入数量为0，请核查！"));
        run_OK = 0;
    }
    return -1;
}

int machine::output_Num()
{
    return eval_Integer(slot(statements().outputNum, QStringLiteral("Mac_outputNum ="), output_NumStr),
                        QStringLiteral("Mac_outputNum"),
                        QStringLiteral(" 零件输出数量语法错误，请核查: 错误行号："));
}

float machine::get_CT()
{
    return eval_Single(slot(statements().ct, QStringLiteral("Mac_CT ="), ct), QStringLiteral("Mac_CT"),
                       QStringLiteral(" 机器加工时间CT定义语法错误，请核查: 错误行号："));
}

float machine::get_setupT(int idd)
{
    StatementText once;
    return eval_Single(slot(once, QStringLiteral("Mac_setupT ="), get_setupTime(idd)), QStringLiteral("Mac_setupT"),
                       entryLabel(idd, "个setup Time定义语法错误，请核查: 错误行号："));
}

float machine::get_setupValue(int idd)
{
    StatementText once;
    return eval_Single(slot(once, QStringLiteral("Mac_setupValue ="), get_valueStr(idd)),
                       QStringLiteral("Mac_setupValue"),
                       entryLabel(idd, "个setup Value定义语法错误，请核查: 错误行号："));
}

float machine::get_brkBTW(int idd)
{
    StatementText once;
    return eval_Single(slot(once, QStringLiteral("Mac_brkBTW ="), get_btwStr(idd)), QStringLiteral("Mac_brkBTW"),
                       entryLabel(idd, "个BTW故障间隔定义语法错误，请核查: 错误行号："));
}

float machine::get_brkCT(int idd)
{
    StatementText once;
    return eval_Single(slot(once, QStringLiteral("Mac_brkCT ="), get_breakTime(idd)), QStringLiteral("Mac_brkCT"),
                       entryLabel(idd, "个break CT 故障时间定义语法错误，请核查: 错误行号："));
}

QString machine::PartName()
{
    return first_QueuedPartName(mac_ID);
}

void machine::init_setup()
{
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i)
        if (mode_Is(get_modeStr(i), "Valuechanged"))
            set_lastSetupValue(i, get_setupValue(i));
}

void machine::init_brk()
{
    for (int i = 1; i <= num_Break && i <= kMaxBreak; ++i) {
        set_brkInterval(i, get_brkBTW(i));
        set_brkHappenT(i, 0.0f);
    }
}

void machine::check_setup(int& f, float& t, int& idd)
{
    f = 0;
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (!mode_Is(get_modeStr(i), "Noofoperation"))
            continue;
        int n = 0;
        try {
            n = vb::roundToInt16(get_setupValue(i));
        } catch (const VbError&) {
            n = 0;
        }
        // A count that rounds to 0 or below never falls due.
        if (n > 0 && Operation_Num > 0 && Operation_Num % n == 0) {
            f = 1;
            idd = i;
            t = get_setupT(i);
            return;
        }
    }
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (!mode_Is(get_modeStr(i), "Valuechanged"))
            continue;
        const float v = get_setupValue(i);
        const float diff = std::fabs(v - get_lastSetupValue(i));
        if (static_cast<double>(diff) > 0.01) {
            set_lastSetupValue(i, v);
            f = 2;
            idd = i;
            t = get_setupT(i);
            return;
        }
    }
}

void machine::check_partSetup(int partType, int& f, float& t, int& idd)
{
    f = 0;
    if (cur_prt == 0 || cur_prt == partType)
        return;
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (mode_Is(get_modeStr(i), "Partchanged")) {
            f = 1;
            idd = i;
            t = get_setupT(i);
            return;
        }
    }
}

void machine::check_breakdwn(int& f, float& t, int& idd)
{
    f = 0;
    for (int i = 1; i <= num_Break && i <= kMaxBreak; ++i) {
        const QString& mode = get_modeBreak(i);
        bool due = false;
        bool busy = false;
        if (mode_Is(mode, "AvailableTime")) {
            due = static_cast<float>(simu_Clock - get_brkHappenT(i)) >= get_brkInterval(i);
        } else if (mode_Is(mode, "BusyTime")) {
            due = static_cast<float>(work_T - get_brkHappenT(i)) >= get_brkInterval(i);
            busy = true;
        }
        if (!due)
            continue;
        f = 1;
        idd = i;
        t = get_brkCT(i);
        // A busy-time entry counts busy time from this breakdown on, an available-time entry
        // clock time.
        set_brkHappenT(i, busy ? work_T : simu_Clock);
        set_brkInterval(i, get_brkBTW(i));
        return;
    }
}

}  // namespace kova
