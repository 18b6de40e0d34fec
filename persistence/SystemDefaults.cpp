/*
 * Puts global model state at its starting values and clears away the pictures of queued parts.
 * reset_SystemDefaults sets the search settings, then creates the system elements, taking a slot
 * for each and storing the new object under it. A failed slot stops the remaining elements, but
 * the direction table is still filled.
 */
#include "persistence/SystemDefaults.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/ElementSlots.h"
#include "platform/automation/Convert.h"

#include <cmath>

namespace kova::Model_base {

// These initial values repeat those of searchDefaults, which a reset assigns again; a changed
// default has to be changed in both places.
int ga_PopSize = 50;
float ga_CrossRate = 0.5f;
float ga_MutateRate = 0.3f;
float ga_ElimRate = 0.05f;
int ga_MaxGen = 100;
int ga_StopGens = 10;
float ga_MinGain = 0.05f;
float sa_StartT = 1000.0f;
float sa_CoolRate = 0.9f;
int sa_TriesPerT = 100;
int sa_MaxReject = 10;
int sa_MaxIter = 100;
int sa_StopIters = 10;
float sa_MinGain = 0.05f;

namespace {

void searchDefaults()
{
    // The fractions are 5 / 100 worked out in double precision, kept as singles.
    const float fivePercent = static_cast<float>(5.0 / 100.0);
    ga_PopSize = 50;
    ga_CrossRate = 0.5f;
    ga_MutateRate = 0.3f;
    ga_ElimRate = fivePercent;
    ga_MaxGen = 100;
    ga_StopGens = 10;
    ga_MinGain = fivePercent;
    sa_StartT = 1000.0f;
    sa_CoolRate = 0.9f;
    sa_TriesPerT = 100;
    sa_MaxReject = 10;
    sa_MaxIter = 100;
    sa_StopIters = 10;
    sa_MinGain = fivePercent;
}

bool systemBuffers()
{
    for (int i = 1; i <= 5; ++i) {
        const int slot = take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
        // Buffers made before a failed slot stay in all_Buffer; the false only keeps the later
        // elements from being made.
        if (slot < 1)
            return false;
        auto b = std::make_shared<buffer>();
        b->bf_ID = slot;
        b->thre_T = QStringLiteral("0");
        b->bf_Type = BufferMode::Default;
        b->num_limit = 1000;
        all_Buffer[slot] = b;
    }
    return true;
}

bool systemSources()
{
    const QString interval = vb::formatSingle(animation_Interval());
    for (int i = 1; i <= 3; ++i) {
        const int slot = take_Slot(used_PartID, n_Part, max_PartID, QStringLiteral("零件"));
        if (slot < 1)
            return false;
        auto p = std::make_shared<Part>();
        p->p_ID = p->cre_ID = slot;
        p->prt_Type = 1;
        p->first_Arrival = 1.0f;
        p->Max_num = 0;
        p->interval = interval;
        p->pushStr = QStringLiteral("push_to = array(\"ship\")\r\n");
        p->pushStr0 = QStringLiteral("push_to = array(\"-1\")\r\n");
        all_Part[slot] = p;
    }
    return true;
}

bool mixtureFluid()
{
    const int slot = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
    if (slot < 1)
        return false;
    auto f = std::make_shared<fluid>();
    f->p_ID = slot;
    f->set_mixFluidID(1, slot);
    f->name = QStringLiteral("Mixture");
    f->prt_Type = FluidKind::Passive;
    // Red is in the low byte and green in the next: 191 + 48896 = 49087, with blue 0.
    f->drawColor = 191 + 191 * 256;  // RGB(191, 191, 0)
    all_Fluid[slot] = f;
    return true;
}

bool sinkTank()
{
    const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
    if (slot < 1)
        return false;
    auto p = std::make_shared<pipe>();
    // The tank's in_pipe goes under the same slot number as the pipe itself, so one index serves
    // both arrays.
    all_inPipe[slot] = std::make_shared<in_pipe>();
    p->mac_ID = slot;
    p->mac_typeID = PipeType::Tank;
    p->input_NumStr = QStringLiteral("100000000");
    p->newPrt_Name = QStringLiteral("0");
    p->initial_Fluid = 0;
    all_Pipe[slot] = p;
    return true;
}

void directionTable()
{
    // The angles 0 to 360 degrees in steps of 10, with pi as the animation has always taken it.
    for (int k = 0; k <= 36; ++k) {
        // 0 and 360 both get an entry, 37 in all. Entry 90 comes out near (0, 100); because this
        // pi is slightly short, entry 360 has a sine part of about -0.00001 instead of 0.
        const double a = k * 10 * 3.1415926 / 180;
        Model_drawings::set_DirEntry(10 * k, 100 * std::cos(a), 100 * std::sin(a));
    }
}

void hideQueuedPictures(const PartPtr& head)
{
    // The walk starts behind the head, which is not treated as a waiting part; a null head or a
    // lone one leaves nothing to do.
    for (Part* p = head ? head->NextNode.get() : nullptr; p; p = p->NextNode.get()) {
        if (p->image_ID <= 0 || p->cre_ID <= 0)
            continue;
        layoutHooks().hideImageControl(p->image_ID);
        // image_ID is above 0 here, so only the upper bound is tested; a number past the array
        // still has its control hidden, but has no flag to clear.
        if (p->image_ID < static_cast<int32_t>(Model_drawings::image_Used.size()))
            Model_drawings::image_Used[size_t(p->image_ID)] = 0;
    }
}

}  // namespace

void reset_SystemDefaults()
{
    searchDefaults();
    // On emptied arrays every slot is found; a full array has told the user and stops here.
    if (systemBuffers() && systemSources() && mixtureFluid())
        sinkTank();
    directionTable();
}

void reset_SearchSettings() { searchDefaults(); }

// A machine's waiting parts hang on its in_buffer, found under the machine's slot; slots whose
// lookup gives null are skipped.
void clear_PartImages()
{
    for (int slot : buffers_InUse())
        if (const buffer* b = buffer_At(slot))
            hideQueuedPictures(b->head);
    for (int slot : machines_InUse())
        if (const in_buffer* q = inBuffer_At(slot))
            hideQueuedPictures(q->head);
}

}  // namespace kova::Model_base
