/*
 * Takes a snapshot of global model state when a read begins and puts it back unless the read is
 * committed. Counters, action texts and event lists are restored from saved_, while single slots
 * and flags come back through the undo steps recorded during the read. Whichever of commit and
 * rollback comes first sets done_, and the other, like the destructor, then changes nothing.
 */
#include "persistence/ReadContext.h"

#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Shift.h"
#include "engine/model/WordList.h"
#include "engine/script/Declarations.h"

namespace kova::Model_files {

using namespace Model_base;

// The node and word lists are kept as lengths only, so a rollback can drop what was appended but
// not bring back an entry removed or replaced below that length.
struct ReadContext::Saved {
    int counters[10];
    int shifts;
    int maxDraw;
    int32_t maxImage;
    int32_t nodes;
    int32_t words;
    EventList events;
    EventList initEvents;
    QString actions[4];
};

ReadContext::ReadContext() : saved_(std::make_unique<Saved>())
{
    Saved& s = *saved_;
    // The order here has to match the pointer array in rollback, which restores by index.
    const int c[10] = {n_Machine, max_MachineID, n_Buffer, max_BufferID, n_Part,
                       max_PartID, n_Fluid, max_FluidID, n_Pipe, max_PipeID};
    std::copy(std::begin(c), std::end(c), s.counters);
    s.shifts = n_Shift;
    s.maxDraw = Model_drawings::max_DrawID;
    s.maxImage = Model_drawings::max_ImageID;
    s.nodes = all_Node.count();
    s.words = n_editWord;
    s.events = event_List;
    s.initEvents = event_initList;
    s.actions[0] = init_ActionStr;
    s.actions[1] = init_ActionStr_RTF;
    s.actions[2] = custom_ActionStr;
    s.actions[3] = custom_ActionStr_RTF;
    partMark = max_PartID;
    bufferMark = max_BufferID;
    machineMark = max_MachineID;
    pipeMark = max_PipeID;
    fluidMark = max_FluidID;
    drawBase = Model_drawings::max_DrawID;
    imageMark = Model_drawings::max_ImageID;
}

ReadContext::~ReadContext()
{
    if (!done_)
        rollback();
}

void ReadContext::on_Rollback(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void ReadContext::commit()
{
    done_ = true;
    undo_.clear();
}

void ReadContext::rollback()
{
    if (done_)
        return;
    done_ = true;
    // Backwards, so the oldest value wins: if a slot went from A to B to C with a keep before each
    // change, the steps put back B, then A.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
    undo_.clear();
    Saved& s = *saved_;
    int* c[10] = {&n_Machine, &max_MachineID, &n_Buffer, &max_BufferID, &n_Part,
                  &max_PartID, &n_Fluid, &max_FluidID, &n_Pipe, &max_PipeID};
    for (int i = 0; i < 10; ++i)
        *c[i] = s.counters[i];
    n_Shift = s.shifts;
    Model_drawings::max_DrawID = s.maxDraw;
    Model_drawings::max_ImageID = s.maxImage;
    all_Node.truncate(s.nodes);
    truncate_EditWords(s.words);
    event_List = s.events;
    event_initList = s.initEvents;
    init_ActionStr = s.actions[0];
    init_ActionStr_RTF = s.actions[1];
    custom_ActionStr = s.actions[2];
    custom_ActionStr_RTF = s.actions[3];
}

}  // namespace kova::Model_files
