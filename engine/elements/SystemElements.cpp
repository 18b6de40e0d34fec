/*
 * Fills the animation's direction table and creates the built-in buffers, part sources, mixture
 * fluid and sink pipe. Each element takes the first free slot of its array, so the arrays must be
 * empty beforehand for the fixed numbers to come out. When a slot is refused the function returns
 * at once, and the elements made so far stay.
 */
#include "engine/elements/SystemElements.h"

#include "drawing/items/Drawings.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"

#include <cmath>

namespace kova::Model_base {

void make_SystemElements()
{
    // The direction table of the part animation: the angles 0 to 360 degrees in steps of 10, with
    // pi as the program has always taken it.
    for (int k = 0; k <= 36; ++k) {
        // Entry 90 comes out as about (0, 100); 0 and 360 both have entries, so a full turn needs
        // no wrapping.
        const double a = 10.0 * k * 3.1415926 / 180.0;
        Model_drawings::set_DirEntry(10 * k, 100.0 * std::cos(a), 100.0 * std::sin(a));
    }

    for (int i = 1; i <= 5; ++i) {
        const int slot = take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
        if (slot < 1)
            return;
        auto b = std::make_shared<buffer>();
        b->bf_ID = slot;
        b->thre_T = QStringLiteral("0");
        b->bf_Type = BufferMode::Default;
        b->num_limit = 1000;
        all_Buffer[slot] = b;
    }
    const QString interval = vb::formatSingle(animation_Interval());
    for (int i = 1; i <= 3; ++i) {
        const int slot = take_Slot(used_PartID, n_Part, max_PartID, QStringLiteral("零件"));
        if (slot < 1)
            return;
        auto p = std::make_shared<Part>();
        p->p_ID = p->cre_ID = slot;
        p->prt_Type = 1;
        p->first_Arrival = 1.0f;
        p->Max_num = 0;
        p->interval = interval;
        p->pushStr = QStringLiteral("push_to = array(\"ship\")\r\n");
        // The runnable form: decode_PushTarget reads "-1" as the ship code without looking up a
        // node.
        p->pushStr0 = QStringLiteral("push_to = array(\"-1\")\r\n");
        all_Part[slot] = p;
    }

    const int mixture = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
    if (mixture < 1)
        return;
    auto f = std::make_shared<fluid>();
    f->p_ID = mixture;
    f->set_mixFluidID(1, mixture);
    f->name = QStringLiteral("Mixture");
    f->prt_Type = FluidKind::Passive;
    // Red lies in the low byte and green in the next, giving 49087.
    f->drawColor = 191 + 191 * 256;  // RGB(191, 191, 0)
    all_Fluid[mixture] = f;

    // This has to come out as slot 1, because get_FlowTarget answers tank 1 for "-1".
    const int sink = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
    if (sink < 1)
        return;
    auto t = std::make_shared<pipe>();
    t->mac_ID = sink;
    t->mac_typeID = PipeType::Tank;
    t->input_NumStr = QStringLiteral("100000000");
    t->newPrt_Name = QStringLiteral("0");
    t->initial_Fluid = 0;
    all_Pipe[sink] = t;
    // The segment queue shares the pipe's index, so both arrays must be filled for the same slot.
    all_inPipe[sink] = std::make_shared<in_pipe>();
}

}  // namespace kova::Model_base
