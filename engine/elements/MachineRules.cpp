// The machine's rule events, and the start of a machine whose inputs a source or buffer pushed.
#include "engine/model/Machine.h"

#include "drawing/items/LayoutHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Part.h"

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
    // An ordinary machine with a labour list calls its labour and runs its typed on-start rule
    // when the units are there (the labour protocol of the machine life cycle); other roles with
    // a labour list run nothing.
    if (num_Labor > 0)
        return;
    run_Event(actOnStartStr0, QStringLiteral(" action_on_Start 规则语法错误，请核查: 错误行号："));
}

void machine::action_on_Finish()
{
    // The finish work of the machine kind comes first (machine life cycle), then the rule.
    run_Event(actOnFinishStr0, QStringLiteral(" action_on_Finish 规则语法错误，请核查: 错误行号："));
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

void machine::take_Pushed(const PartPtr& part)
{
    in_buffer* q = inBuffer_At(mac_ID);
    if (!q)
        return;
    q->add_Node(part);
    action_on_Input();
    if (input_ID == 0) {
        input_ID = 1;
        input_T = Operation_Num != 0 ? last_T : simu_Clock;
        if (Operation_Num == 0)
            wait_T = simu_Clock;
    }
}

void machine::start_Direct()
{
    // The cycle time is the one the on-input event drew after the last input, as in the
    // machine's own start.
    insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
    status_ID = MachineStatus::Busy;
    action_on_Start();
    wait_T += simu_Clock - input_T;
    start_T = simu_Clock;
}

}  // namespace kova
