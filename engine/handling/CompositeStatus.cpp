#include "engine/handling/CompositeStatus.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/StatTables.h"

namespace kova::Model_base {

namespace {
// The last child of that name, without regard to case; nullptr when none.
const model* lastChild(const model& group, const char* name)
{
    const model* found = nullptr;
    for (const model* c = group.Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (c->name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            found = c;
    return found;
}
const buffer* bufferChild(const model& group, const char* name)
{
    const model* c = lastChild(group, name);
    return c ? buffer_At(c->ele_ID) : nullptr;
}
const machine* machineChild(const model& group, const char* name)
{
    const model* c = lastChild(group, name);
    return c ? machine_At(c->ele_ID) : nullptr;
}

// A group without the child it reports on answers as before the run started.
int status(const machine* routing, const machine* pull)
{
    if (simu_Clock == 0.0f || !routing)
        return 0;
    if (routing->status_ID == MachineStatus::Blocked)
        return 2;
    if (pull && pull->status_ID == MachineStatus::Breakdown)
        return 3;
    return 1;
}
int nparts(const buffer* b)
{
    return simu_Clock == 0.0f || !b ? -1 : b->Nparts();
}
// Column c counted from 0, as the results window shows them.
void put(int row, int column, float value)
{
    sta_MacCell(row, column + 1) = value;
}
}  // namespace

int track_Status(const model& group)
{
    return status(machineChild(group, "GPBrouting_Mac"), nullptr);
}

int conveyor_Status(const model& group)
{
    return status(machineChild(group, "GPBrouting_Mac"), machineChild(group, "GPBpull_Mac"));
}

int track_Nparts(const model& group)
{
    return nparts(bufferChild(group, "GPBpath_bf"));
}

int conveyor_Nparts(const model& group)
{
    return nparts(bufferChild(group, "GPBpath_Buf"));
}

int path_Nparts(const model& group)
{
    return nparts(bufferChild(group, "GPBpath_bf"));
}

void get_trackSta(const model& group)
{
    const buffer* b = bufferChild(group, "GPBpath_bf");
    const machine* r = machineChild(group, "GPBrouting_Mac");
    if (simu_Clock == 0.0f || !b || !r)
        return;
    const int row = next_staMacRow();
    if (!row)
        return;
    const float t = simu_Clock;
    const float blocked = r->block_T * 100.0f / t;
    put(row, 2, blocked);
    if (b->total_In == 0) {
        put(row, 0, (1.0f - r->block_T / t) * 100.0f);
        put(row, 1, 0.0f);
        return;
    }
    const float move = (r->vehicle_LeaveT - b->first_VehicleArriveT) * 100.0f / t;
    put(row, 1, move);
    put(row, 0, (1.0f - blocked / 100.0f - move / 100.0f) * 100.0f);
}

void get_conveyorSta(const model& group)
{
    const buffer* b = bufferChild(group, "GPBpath_Buf");
    const machine* r = machineChild(group, "GPBrouting_Mac");
    const machine* p = machineChild(group, "GPBpull_Mac");
    if (simu_Clock == 0.0f || !b || !r || !p)
        return;
    const int row = next_staMacRow();
    if (!row)
        return;
    const float t = simu_Clock;
    // Periods still open at the query count up to the clock.
    float x = r->block_T;
    if (r->status_ID == MachineStatus::Blocked)
        x = r->block_T + t - r->finished_T;
    float y = p->break_T;
    if (p->status_ID == MachineStatus::Breakdown)
        y = p->break_T + t - p->last_T;
    const float blocked = x * 100.0f / t, broken = y * 100.0f / t;
    put(row, 1, blocked);
    put(row, 2, broken);
    put(row, 0, 100.0f - blocked - broken);
    put(row, 3, static_cast<float>(b->total_In));
    put(row, 4, static_cast<float>(b->total_In - b->total_Out));
}

void get_pathSta(const model& group)
{
    const buffer* b = bufferChild(group, "GPBpath_bf");
    if (simu_Clock == 0.0f || !b)
        return;
    const int row = next_staMacRow();
    if (!row)
        return;
    put(row, 0, static_cast<float>(b->total_In));
    put(row, 1, static_cast<float>(b->total_Out));
    put(row, 2, static_cast<float>(b->total_In - b->total_Out));
    const float working = b->work_T * 100.0f / simu_Clock;
    put(row, 3, working);
    put(row, 4, 100.0f - working);
}

}  // namespace kova::Model_base
