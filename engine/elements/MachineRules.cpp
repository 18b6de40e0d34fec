// The machine's rule events.
#include "engine/model/Machine.h"

#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Part.h"
#include "platform/automation/VbError.h"

namespace kova {

using namespace Model_base;

void machine::run_Event(const QString& text, const QString& label)
{
    if (text.isEmpty())
        return;
    vbs::ScriptError err;
    if (!run_Rule(text, err))
        report_Error(label, err);
}

void machine::action_on_Input()
{
    if (!actOnInputStr0.isEmpty()) {
        vbs::ScriptError err;
        if (!run_Rule(actOnInputStr0, err)) {
            report_Error(QStringLiteral(" action_on_input 规则语法错误，请核查: 错误行号："), err);
            return;
        }
    }
    if (used_ID != 5 && used_ID != 6) {
        cycle_T = get_CT();
        // The start after this input puts the cycle's end in the calendar by this time.
        event_List.warmFor(simu_Clock + cycle_T);
        return;
    }
    // A track's load or unload machine: the vehicle alone adds its stop delay once.
    in_buffer* q = inBuffer_At(mac_ID);
    if (q && q->Nparts() == 1 && cur_Part && cur_Part->used_ID == PartRole::Vehicle) {
        cur_Part->start_DelayID = 0;
        cycle_T = cur_Part->stop_Delay + get_CT();
    }
}

void machine::action_on_Output()
{
    PartPtr part = cur_Part;
    if (used_ID == 2 && part) {
        vehicle_LeaveT = simu_Clock;
        part->on_trackT += simu_Clock - part->vehicle_arrivedT;
    }
    if (!actOnOutputStr0.isEmpty()) {
        vbs::ScriptError err;
        if (!run_Rule(actOnOutputStr0, err)) {
            report_Error(QStringLiteral(" action_on_output 规则语法错误，请核查: 错误行号："), err);
            return;
        }
    }
    if (part)
        layoutHooks().macPush(icon_ID, *part, output_Type, output_Index);
}

void machine::action_on_Start()
{
    if (num_Labor == 0) {
        run_Event(actOnStartStr0, QStringLiteral(" action_on_Start 规则语法错误，请核查: 错误行号："));
        return;
    }
    // An ordinary machine with a labour list calls its labour; the cycle and the typed on-start
    // rule follow when the units are there (a station's work machine likewise). Other roles with a
    // labour list run neither.
    if (used_ID != MachineRole::Ordinary && used_ID != MachineRole::StationWork)
        return;
    try {
        call_Labor();
    } catch (const VbError& e) {
        report_Error(QStringLiteral(" action_on_Start 规则语法错误，请核查: 错误行号："),
                     conversion_Error(e.number, e.description, e.source));
    }
}

void machine::action_on_setupStart(int idd)
{
    run_Event(get_setupOn0(idd), QStringLiteral(" action_on_Setup Start 规则语法错误，请核查: 错误行号："));
}

void machine::action_on_setupResume(int idd)
{
    run_Event(get_setupResume0(idd), QStringLiteral(" action_on_Setup Resume 规则语法错误，请核查: 错误行号："));
}

void machine::action_on_breakStart(int idd)
{
    run_Event(get_breakOn0(idd), QStringLiteral(" action_on_break Start 规则语法错误，请核查: 错误行号："));
}

void machine::action_on_breakResume(int idd)
{
    run_Event(get_breakResume0(idd), QStringLiteral(" action_on_breakDown resume 规则语法错误，请核查: 错误行号："));
}

}  // namespace kova
