// The element arrays: objects at slots 1..capacity with a usage flag per slot, the slot handed out
// last and the highest slot handed out. Slot 0 is never used.
#pragma once

#include "engine/model/Buffer.h"
#include "engine/model/Fluid.h"
#include "engine/model/InBuffer.h"
#include "engine/model/InPipe.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/SlotRange.h"

#include <QString>

#include <memory>
#include <vector>

namespace kova::Model_base {

inline constexpr int kMaxMachines = 5000;
inline constexpr int kMaxBuffers = 5000;
inline constexpr int kMaxParts = 1000;
inline constexpr int kMaxFluids = 500;
inline constexpr int kMaxPipes = 5000;

extern std::vector<MachinePtr> all_Machine;
extern std::vector<InBufferPtr> all_inBuffer;
extern std::vector<int> used_MachineID;
extern int n_Machine;
extern int max_MachineID;

extern std::vector<BufferPtr> all_Buffer;
extern std::vector<int> used_BufferID;
extern int n_Buffer;
extern int max_BufferID;

extern std::vector<PartPtr> all_Part;
extern std::vector<int> used_PartID;
extern int n_Part;
extern int max_PartID;

extern std::vector<FluidPtr> all_Fluid;
extern std::vector<int> used_FluidID;
extern int n_Fluid;
extern int max_FluidID;

extern std::vector<PipePtr> all_Pipe;
extern std::vector<InPipePtr> all_inPipe;
extern std::vector<int> used_PipeID;
extern int n_Pipe;
extern int max_PipeID;

// The slots in use of a kind, from first up to its highest slot handed out: the one way to loop
// over the elements of a kind.
inline SlotRange machines_InUse(int first = 1) { return SlotRange(used_MachineID, max_MachineID, first); }
inline SlotRange buffers_InUse(int first = 1) { return SlotRange(used_BufferID, max_BufferID, first); }
inline SlotRange parts_InUse(int first = 1) { return SlotRange(used_PartID, max_PartID, first); }
inline SlotRange fluids_InUse(int first = 1) { return SlotRange(used_FluidID, max_FluidID, first); }
inline SlotRange pipes_InUse(int first = 1) { return SlotRange(used_PipeID, max_PipeID, first); }

// The lowest free slot of a usage-flag array (index 0 unused), marked used; 0 when all are used.
int alloc_Slot(std::vector<int>& flags);

// Takes a slot for a new element of a kind, keeping n_ and max_; 0 when the array is full, after
// telling the user which kind ran out (kindName: "机器", "缓冲区", "零件", "流体", "管道").
int take_Slot(std::vector<int>& flags, int& lastSlot, int& maxSlot, const QString& kindName);

// Elements by slot, nullptr for a slot out of range or without an object. Inline: a run looks
// elements up at every event (a store line's part shipped, six look-ups of 15 instructions each
// as calls).
template <typename T>
T* element_At(const std::vector<std::shared_ptr<T>>& v, int slot)
{
    return slot >= 1 && slot < static_cast<int>(v.size()) ? v[static_cast<size_t>(slot)].get() : nullptr;
}
inline machine* machine_At(int slot) { return element_At(all_Machine, slot); }
inline in_buffer* inBuffer_At(int slot) { return element_At(all_inBuffer, slot); }
inline buffer* buffer_At(int slot) { return element_At(all_Buffer, slot); }
inline Part* part_At(int slot) { return element_At(all_Part, slot); }
inline fluid* fluid_At(int slot) { return element_At(all_Fluid, slot); }
inline pipe* pipe_At(int slot) { return element_At(all_Pipe, slot); }

// The name of the first part waiting in the input queue of machine slot, which becomes cur_Part;
// empty (cur_Part unchanged) when none waits.
QString first_QueuedPartName(int slot);

// Freeing clears the usage flag; machines and active sources also drop their last pending
// start or arrival event from the calendar and the initial-event list.
void free_Machine(int slot);
void free_Part(int slot);
void free_Buffer(int slot);
void free_Fluid(int slot);
void free_Pipe(int slot);

void reset_ElementSlots();

}  // namespace kova::Model_base
