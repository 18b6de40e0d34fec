#include "engine/model/Machine.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"

namespace kova {

void machine::set_Labor(int idd, const QString& laborName, int quantity, const QString& workPlace)
{
    if (idd < 1 || idd > kMaxLabor)
        return;
    labor_[idd] = {laborName, quantity, workPlace};
}

void machine::get_Labor(int idd, QString& laborName, int& quantity, QString& workPlace) const
{
    const LaborEntry& e = labor_[at(idd, kMaxLabor)];
    laborName = e.name;
    quantity = e.quantity;
    workPlace = e.workPlace;
}

void machine::get_LaborInfo(const QString& laborName, int& quantity, QString& workPlace) const
{
    for (int i = 1; i <= num_Labor && i <= kMaxLabor; ++i) {
        if (labor_[i].name == laborName) {
            quantity = labor_[i].quantity;
            workPlace = labor_[i].workPlace;
            return;
        }
    }
    quantity = 0;
    workPlace.clear();
}

int machine::get_LaborNum() const
{
    int sum = 0;
    for (int i = 1; i <= num_Labor && i <= kMaxLabor; ++i)
        sum += labor_[i].quantity;
    return sum;
}

namespace {
// Whether some machine still names the work place in its labour list.
bool workPlace_InUse(const QString& place)
{
    for (int slot = 1; slot <= Model_base::max_MachineID; ++slot) {
        const machine* m = Model_base::machine_At(slot);
        for (int k = 1; m && k <= m->num_Labor && k <= machine::kMaxLabor; ++k) {
            QString name, at;
            int quantity = 0;
            m->get_Labor(k, name, quantity, at);
            if (at == place)
                return true;
        }
    }
    return false;
}
}  // namespace

void machine::del_Labor(const QString& laborName)
{
    int i = 1;
    while (i <= num_Labor && i <= kMaxLabor && labor_[i].name != laborName)
        ++i;
    del_LaborAt(i);
}

void machine::del_LaborAt(int i)
{
    if (i < 1 || i > num_Labor || i > kMaxLabor)
        return;
    const QString place = labor_[i].workPlace;
    for (int k = i; k < num_Labor && k < kMaxLabor; ++k)
        labor_[k] = labor_[k + 1];
    --num_Labor;
    // The buffer stays a work place while another requirement still names it.
    if (workPlace_InUse(place))
        return;
    ModelPtr node;
    int16_t found = 0;
    Model_base::find_Node(place, nullptr, node, found);
    if (found == 1 && node->initial_Value == 0.0f) {
        if (buffer* b = Model_base::buffer_At(node->ele_ID))
            b->used_ID = BufferRole::Ordinary;
    }
}

void machine::del_Setup(int id)
{
    remove_SetupEntry(id, num_Setup);
}

void machine::del_Break(int id)
{
    remove_BreakEntry(id, num_Break);
}

machine::StateTimes machine::state_Times() const
{
    const float clock = Model_base::simu_Clock;
    StateTimes t{wait_T, work_T, block_T, wait_laborT, setup_T, break_T};
    switch (status_ID) {
    case MachineStatus::Busy: t.work += clock - start_T; break;
    case MachineStatus::Blocked: t.blocked += clock - finished_T; break;
    // Once the first input of an operation is in, the wait up to it is booked already.
    case MachineStatus::WaitingPart: t.wait += clock - (input_ID != 0 ? input_T : last_T); break;
    // A part-change setup begins long after the machine became free: each from its own start.
    case MachineStatus::Setup: t.setup += clock - cur_setupStartT; break;
    case MachineStatus::Breakdown: t.breakdown += clock - cur_brkStartT; break;
    case MachineStatus::WaitingLabor: t.labor += clock - startT_forLabor; break;
    default: break;
    }
    return t;
}

void machine::get_macPiechartSta(float& work, float& blocked, float& setup, float& breakdown) const
{
    const StateTimes t = state_Times();
    work = t.work;
    blocked = t.blocked;
    setup = t.setup;
    breakdown = t.breakdown;
}

void machine::copy_Data(machine& target) const
{
    target.ct = ct;
    target.setup_CT = setup_CT;
    target.mac_typeID = mac_typeID;
    target.input_NumStr = input_NumStr;
    target.output_NumStr = output_NumStr;
    target.newPrt_Name = newPrt_Name;
    target.input_Type = input_Type;
    target.output_Type = output_Type;
    target.input_Index = input_Index;
    target.output_Index = output_Index;
    target.actOnInputStr = actOnInputStr;
    target.actOnStartStr = actOnStartStr;
    target.actOnFinishStr = actOnFinishStr;
    target.actOnOutputStr = actOnOutputStr;
    target.pullStr = pullStr;
    target.pushStr = pushStr;
    target.actOnInputStr_RTF = actOnInputStr_RTF;
    target.actOnStartStr_RTF = actOnStartStr_RTF;
    target.actOnFinishStr_RTF = actOnFinishStr_RTF;
    target.actOnOutputStr_RTF = actOnOutputStr_RTF;
    target.pullStr_RTF = pullStr_RTF;
    target.pushStr_RTF = pushStr_RTF;
    target.num_Setup = num_Setup;
    target.num_Break = num_Break;
    copy_TypedEntries(target, num_Setup, num_Break);
    target.push_withLabor = push_withLabor;
    target.num_Labor = num_Labor;
    for (int i = 1; i <= num_Labor && i <= kMaxLabor; ++i)
        target.labor_[i] = labor_[i];
}

}  // namespace kova
