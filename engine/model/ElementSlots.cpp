/*
 * Hands out and takes back numbered slots for the model's elements and holds the global arrays
 * behind them. A slot's usage flag and its object are separate: taking or freeing a slot changes
 * the flag and leaves the object pointer alone, and only the full reset drops the objects. Freeing
 * a machine or an active source also withdraws events from the calendar.
 */
#include "engine/model/ElementSlots.h"

#include "engine/model/EventCalendar.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

std::vector<MachinePtr> all_Machine(kMaxMachines + 1);
// Indexed by the machine's slot, so used_MachineID covers both arrays.
std::vector<InBufferPtr> all_inBuffer(kMaxMachines + 1);
std::vector<int> used_MachineID(kMaxMachines + 1, 0);
int n_Machine = 0;
int max_MachineID = 0;

std::vector<BufferPtr> all_Buffer(kMaxBuffers + 1);
std::vector<int> used_BufferID(kMaxBuffers + 1, 0);
int n_Buffer = 0;
int max_BufferID = 0;

std::vector<PartPtr> all_Part(kMaxParts + 1);
std::vector<int> used_PartID(kMaxParts + 1, 0);
int n_Part = 0;
int max_PartID = 0;

std::vector<FluidPtr> all_Fluid(kMaxFluids + 1);
std::vector<int> used_FluidID(kMaxFluids + 1, 0);
int n_Fluid = 0;
int max_FluidID = 0;

std::vector<PipePtr> all_Pipe(kMaxPipes + 1);
std::vector<InPipePtr> all_inPipe(kMaxPipes + 1);
std::vector<int> used_PipeID(kMaxPipes + 1, 0);
int n_Pipe = 0;
int max_PipeID = 0;

int alloc_Slot(std::vector<int>& flags)
{
    // Starts at 1 so that 0 can mean that none is free.
    for (size_t i = 1; i < flags.size(); ++i) {
        if (flags[i] == 0) {
            flags[i] = 1;
            return static_cast<int>(i);
        }
    }
    return 0;
}

int take_Slot(std::vector<int>& flags, int& lastSlot, int& maxSlot, const QString& kindName)
{
    const int slot = alloc_Slot(flags);
    if (slot < 1) {
        // Index 0 holds no element, so 5001 flags are reported as a limit of 5000.
        desktop().msgBox(kindName + QStringLiteral("元素数量已达系统上限") + QString::number(flags.size() - 1)
                         + QStringLiteral("个，不能再创建，请核查！"));
        return 0;
    }
    lastSlot = slot;
    // Freeing never lowers the maximum: with 1 to 3 taken and 2 freed, the next call returns 2 and
    // the maximum stays 3.
    if (maxSlot < slot)
        maxSlot = slot;
    return slot;
}

namespace {
void clearFlag(std::vector<int>& flags, int slot)
{
    if (slot >= 1 && slot < static_cast<int>(flags.size()))
        flags[slot] = 0;
}
}  // namespace

QString first_QueuedPartName(int slot)
{
    in_buffer* q = inBuffer_At(slot);
    // The head node carries no part; the first one waiting is its successor.
    if (!q || !q->head->NextNode)
        return QString();
    cur_Part = q->head->NextNode;
    return cur_Part->name;
}

void free_Machine(int slot)
{
    clearFlag(used_MachineID, slot);
    del_Event(EventClass::Machine, slot);
    del_InitEvent(EventClass::Machine, slot);
}

void free_Part(int slot)
{
    clearFlag(used_PartID, slot);
    // Reads the type from the object, which must therefore still be in its slot when this is
    // called.
    if (Part* p = part_At(slot); p && p->prt_Type == 1) {
        del_Event(EventClass::PartSource, slot);
        del_InitEvent(EventClass::PartSource, slot);
    }
}

void free_Buffer(int slot) { clearFlag(used_BufferID, slot); }
void free_Fluid(int slot) { clearFlag(used_FluidID, slot); }
void free_Pipe(int slot) { clearFlag(used_PipeID, slot); }

void reset_ElementSlots()
{
    // Empties the pointers but keeps each array's length, which the slot searches and bounds
    // checks rely on.
    auto clearAll = [](auto& v) { for (auto& p : v) p.reset(); };
    clearAll(all_Machine);
    clearAll(all_inBuffer);
    clearAll(all_Buffer);
    clearAll(all_Part);
    clearAll(all_Fluid);
    clearAll(all_Pipe);
    clearAll(all_inPipe);
    for (auto* f : {&used_MachineID, &used_BufferID, &used_PartID, &used_FluidID, &used_PipeID})
        std::fill(f->begin(), f->end(), 0);
    n_Machine = max_MachineID = 0;
    n_Buffer = max_BufferID = 0;
    n_Part = max_PartID = 0;
    n_Fluid = max_FluidID = 0;
    n_Pipe = max_PipeID = 0;
    std::fill(prt_Serial.begin(), prt_Serial.end(), 0);
    std::fill(prt_Shipped.begin(), prt_Shipped.end(), 0);
    std::fill(prt_Refused.begin(), prt_Refused.end(), 0);
    std::fill(prt_SameInstant.begin(), prt_SameInstant.end(), 0);
    cur_Part.reset();
    labor_UnitCount = 0;
}

}  // namespace kova::Model_base
