#include "engine/run/ModelReset.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/PartPool.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"

namespace kova {

namespace {
// Hides the pictures of the parts of a queue taken whole and lets go of them. The links are cut
// one by one: a long queue must not free itself recursively.
void clearQueue(PartPtr p)
{
    while (p) {
        if (p->image_ID > 0 && p->cre_ID > 0)
            Model_drawings::free_ImageSlot(p->image_ID);
        PartPtr next = std::move(p->NextNode);
        p = std::move(next);
    }
}
}  // namespace

namespace Model_base {

void reset_Model()
{
    using namespace frmMDI;
    list_Nodes();
    simu_Clock = 0.0f;
    run_Started = 0;
    restore_InitEvents();  // the calendar a copy of the initial list, the retry list empty
    RunView& view = run_View();
    view.panel3 = QStringLiteral("仿真钟:0");
    view.panel5 = QStringLiteral("信息提示：") + QStringLiteral("当前时间 cur_Time ==") + clock_Text(simu_Clock)
                  + QStringLiteral("\r\n");
    run_OK = 1;
    labor_UnitCount = 0;

    for (int slot : buffers_InUse()) {
        buffer* b = buffer_At(slot);
        if (!b)
            continue;
        b->total_Out = b->total_In = 0;
        b->now_In = 0;
        b->max_Length = 0;
        b->queing_Length = b->totoal_Move = b->last_MoveT = b->first_VehicleArriveT = 0.0f;
        b->cycle_startT = b->cycle_finishT = b->work_T = 0.0f;
        clearQueue(b->take_Queue());
    }
    for (int slot : parts_InUse()) {
        if (slot < static_cast<int>(prt_Serial.size())) {
            prt_Serial[slot] = 0;
            prt_Shipped[slot] = 0;
            prt_Refused[slot] = 0;
            prt_SameInstant[slot] = 0;
        }
    }
    for (int slot : machines_InUse()) {
        machine* m = machine_At(slot);
        if (!m)
            continue;
        m->status_ID = 0;
        m->input_ID = 0;
        m->input_T = 0.0f;
        m->cur_prt = 0;
        m->order_Product = 0;
        m->start_T = m->finished_T = m->block_T = m->last_T = m->wait_T = m->work_T = 0.0f;
        m->setup_T = m->break_T = m->wait_laborT = m->startT_forLabor = m->endT_forLabor = 0.0f;
        m->Operation_Num = 0;
        if (in_buffer* q = inBuffer_At(slot)) {
            if (q->head)
                clearQueue(q->take_Queue());
            q->tail.reset();
        }
    }
    for (int slot : fluids_InUse())
        if (fluid* f = fluid_At(slot))
            f->re_set();
    for (int slot : pipes_InUse()) {
        pipe* p = pipe_At(slot);
        if (!p)
            continue;
        init_PipeRun(slot);
        // The contents are built again; what they make ready is the next preparation's.
        p->sta_E = 0;
        p->Operation_Num = 0;
        p->Volume_in = 0.0f;
        p->Volume_Out = 0.0f;
    }
    if (prepare_Calls().clear_FluidTables)
        prepare_Calls().clear_FluidTables();
    reset_PartPool();  // the queued parts are gone: their blocks go back to the heap

    const RunLayoutCalls& layout = layout_Calls();
    if (layout.clear_Canvas)
        layout.clear_Canvas();
    if (layout.redraw_Layout)
        layout.redraw_Layout();
    view_Changed();
}

}  // namespace Model_base

namespace frmMDI {

void Comd5_Click()
{
    using namespace Model_base;
    if ((run_ID >= 1 || graphic_EditID >= 1 || run_Busy()) && opt_Running != 1)
        return;
    reset_Model();
}

}  // namespace frmMDI
}  // namespace kova
