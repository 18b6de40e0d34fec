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

void machine::del_Labor(const QString& laborName)
{
    int i = 1;
    while (i <= num_Labor && i <= kMaxLabor && labor_[i].name != laborName)
        ++i;
    if (i > num_Labor || i > kMaxLabor)
        return;
    ModelPtr place;
    int16_t found = 0;
    Model_base::find_Node(labor_[i].workPlace, nullptr, place, found);
    if (found == 1 && place->initial_Value == 0.0f) {
        if (buffer* b = Model_base::buffer_At(place->ele_ID))
            b->used_ID = BufferRole::Ordinary;
    }
    for (int k = i; k < num_Labor && k < kMaxLabor; ++k)
        labor_[k] = labor_[k + 1];
    --num_Labor;
}

void machine::del_Setup(int id)
{
    remove_SetupEntry(id, num_Setup);
}

void machine::del_Break(int id)
{
    remove_BreakEntry(id, num_Break);
}

void machine::get_macPiechartSta(float& work, float& blocked, float& setup, float& breakdown) const
{
    const float clock = Model_base::simu_Clock;
    work = work_T + (status_ID == MachineStatus::Busy ? clock - start_T : 0.0f);
    blocked = block_T + (status_ID == MachineStatus::Blocked ? clock - finished_T : 0.0f);
    setup = setup_T + (status_ID == MachineStatus::Setup ? clock - last_T : 0.0f);
    breakdown = break_T + (status_ID == MachineStatus::Breakdown ? clock - last_T : 0.0f);
}

}  // namespace kova
