// The buffer's dwell modes: timed exit events, what a pull may take, the timed exit with its
// routing, labour units moving on, parts released by a labour unit, and the settings copy.
#include "engine/model/Buffer.h"

#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/PullTakes.h"
#include "engine/elements/PushTarget.h"
#include "engine/elements/RunDispatch.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/desktop/Desktop.h"

namespace kova {

using namespace Model_base;

int Model_base::count_AssParts(const Part& carrier)
{
    buffer* store = buffer_At(4);
    if (!store)
        return 0;
    int n = 0;
    for (const Part* p = store->head->NextNode.get(); p; p = p->NextNode.get())
        if (p->ass_ID == carrier.ass_ID)
            ++n;
    return n;
}

void buffer::dim_machineID(int n)
{
    machineIds_.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    num_Mac = std::max(n, 0);
}

void buffer::schedule_dwellEvent(Part& part)
{
    switch (bf_Type) {
    case BufferMode::Max:
        insert_Event(EventClass::BufferExit, bf_ID, part.cre_ID, part.arrive_T + get_threT(), part.serial);
        break;
    case BufferMode::Path: {
        float speed = part.speed;
        if (part.used_ID == PartRole::Vehicle)
            speed = count_AssParts(part) >= 1 ? part.loaded_Speed : part.unload_Speed;
        const float length = get_Length();
        float time = part.arrive_T + length / speed;
        if (part.used_ID == PartRole::Vehicle && part.start_DelayID == 0) {
            // The start delay counts once, on the first path after the vehicle's start.
            time = part.arrive_T + length / speed + part.start_Delay;
            part.start_DelayID = 1;
        }
        insert_Event(EventClass::BufferExit, bf_ID, part.cre_ID, time, part.serial);
        break;
    }
    case BufferMode::Min:
        insert_Event(EventClass::BufferMinDwell, bf_ID, part.cre_ID, part.arrive_T + get_threT(), part.serial);
        break;
    default:
        break;
    }
}

int buffer::Npop()
{
    if (bf_Type != BufferMode::Min)
        return Nparts();
    int n = 0;
    for (PartPtr p = head->NextNode; p; p = p->NextNode)
        if (static_cast<float>(simu_Clock - p->arrive_T) >= get_threT())
            ++n;
    return n;
}

bool buffer::has_Pop()
{
    return bf_Type != BufferMode::Min ? Nparts() > 0 : Npop() > 0;
}

int buffer::NParts_END()
{
    int n = 0;
    if (bf_Type == BufferMode::Path) {
        for (PartPtr p = head->NextNode; p; p = p->NextNode)
            if (static_cast<float>(p->arrive_T + get_threT() / p->speed) <= simu_Clock)
                ++n;
    } else if (bf_Type == BufferMode::Conveyor) {
        for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
            if (p->arrive_END == 1)
                ++n;
    }
    return n;
}

PartPtr buffer::popup_Node()
{
    PartPtr part;
    if (bf_Type == BufferMode::Min) {
        for (PartPtr p = head->NextNode; p; p = p->NextNode) {
            if (static_cast<float>(simu_Clock - p->arrive_T) >= get_threT()) {
                part = p;
                break;
            }
        }
    } else {
        part = head->NextNode;
    }
    if (!part)
        return part;
    cur_Part = part;
    del_Node(part);
    if (bf_Type == BufferMode::Max || bf_Type == BufferMode::Path) {
        del_EventExact(EventClass::BufferExit, bf_ID, part->cre_ID, part->serial);
        del_RetryEvent(EventClass::BufferExit, bf_ID, part->cre_ID, part->serial);
    }
    action_on_Output();
    return part;
}

PartPtr buffer::popup_labor()
{
    PartPtr p = head->NextNode;
    while (p && p->used_ID != PartRole::LaborUnit)
        p = p->NextNode;
    if (p)
        del_Node(p);
    return p;
}

void buffer::route_nextPath()
{
    Part& unit = *cur_Part;
    dest_Type = 1;
    if (unit.cur_Path == unit.num_Path) {
        const ModelPtr& place = all_Node[unit.destination_ID];
        dest_Index = place ? place->ele_ID : 0;
        return;
    }
    ++unit.cur_Path;
    dest_Index = route_PathBuffer(unit.cur_Path, unit.path_IDD);
}

bool buffer::route_Package(const Part& kit)
{
    const ModelPtr to = node_ByFullName(kit.package_Dest);
    if (!to || to->type_ID != NodeKind::Buffer || !buffer_At(to->ele_ID)) {
        run_OK = 0;
        desktop().msgBox(QStringLiteral("元素：") + own_FullName(QString()) + QStringLiteral(" 配盘送达目的地：")
                         + kit.package_Dest + QStringLiteral(" 不是库存元素，请核查！"));
        return false;
    }
    dest_Type = 1;
    dest_Index = to->ele_ID;
    return true;
}

HandlerResult buffer::exit_Action(int partType, int32_t serial)
{
    PartPtr part = queued_Part(partType, serial);
    if (!part)
        return HandlerResult::Done;  // pulled away meanwhile
    set_CurPart(part);
    part->exit_ID = 1;
    if (bf_Type == BufferMode::Min)
        return HandlerResult::Done;

    if (part->used_ID == PartRole::LaborUnit)
        route_nextPath();
    else if (used_ID == BufferRole::StationPackage && !part->package_Dest.isEmpty()) {
        if (!route_Package(*part))
            return HandlerResult::Stop;
    } else if (F_condition() == 0)
        return HandlerResult::Stop;

    switch (dest_Type) {
    case 0:
        return HandlerResult::Blocked;
    case 3:
        action_on_Output();
        if (part->cre_ID >= 1 && part->cre_ID <= kMaxPartTypes)
            ++prt_Shipped[part->cre_ID];
        part->action_on_Exit();
        destroy_Node(part);
        return HandlerResult::Done;
    case 1: {
        buffer* target = buffer_At(dest_Index);
        if (!target || target->Nparts() >= target->num_limit)
            return HandlerResult::Blocked;
        part->arrive_T = simu_Clock;
        action_on_Output();
        del_Node(part);
        target->add_Node(part);
        target->action_on_Input(std::move(part));
        return HandlerResult::Done;
    }
    case 2: {
        machine* m = machine_At(dest_Index);
        in_buffer* q = inBuffer_At(dest_Index);
        // Only a machine waiting for parts takes one, as from a part source: one in set-up or
        // breakdown, or in an operation, would start a cycle beside the state it is in. The
        // exit waits as for a full queue.
        if (!m || !q || q->Nparts() >= m->input_Num() || m->status_ID != MachineStatus::WaitingPart)
            return HandlerResult::Blocked;
        part->arrive_T = simu_Clock;
        action_on_Output();
        del_Node(part);
        machine::PartSetup s;
        m->put_Part(part, s);
        if (q->Nparts() == m->input_Num())
            m->start_FromBuffer(s);
        return HandlerResult::Done;
    }
    default:
        return HandlerResult::Done;
    }
}

void buffer::release_Part(int32_t assID)
{
    buffer* store = buffer_At(5);
    int count = 0;
    while (store) {
        PartPtr p = store->head->NextNode;
        while (p && p->ass_ID != assID)
            p = p->NextNode;
        if (!p)
            break;
        store->del_Node(p);
        if (p->used_ID != PartRole::LaborUnit) {
            layoutHooks().bufRelease(*p, 2, bf_ID);
            ++count;
        }
        add_Node(p);
    }
    // The carrying unit's own arrival was counted already.
    total_In += count - 1;
}

void buffer::release_Labor()
{
    ModelPtr node;
    int16_t found = 0;
    find_NodeByEle(bf_ID, NodeKind::Buffer, nullptr, node, found);
    // Only the units here now: a unit sent back to this very buffer is not sent again.
    for (int n = Nlabor(); n > 0 && Nlabor() > 0; --n) {
        PartPtr unit = popup_labor();
        unit->with_Prt = 0;
        const ElementHooks& h = element_Hooks();
        if (h.releaseLaborCall && found == 1)
            h.releaseLaborCall(*node, *unit);
        int target = 0;
        if (unit->num_Path != 0) {
            unit->cur_Path = 1;
            target = route_PathBuffer(1, unit->path_IDD);
        } else if (const ModelPtr& place = all_Node[unit->destination_ID];
                   place && place->type_ID == NodeKind::Buffer) {
            target = place->ele_ID;
        }
        buffer* to = buffer_At(target);
        if (!to) {
            // No destination given: the unit stays where it is rather than being lost.
            add_Node(unit);
            continue;
        }
        dest_Type = 1;
        dest_Index = target;
        unit->arrive_T = simu_Clock;
        to->add_Node(unit);
        to->action_on_Input();
        layoutHooks().bufPush(icon_ID, *unit, 1, target);
    }
}

void buffer::copy_Data(buffer& target) const
{
    target.bf_Type = bf_Type;
    target.thre_T = thre_T;
    target.dest_Type = dest_Type;
    target.dest_Index = dest_Index;
    target.num_limit = num_limit;
    target.actOnInputStr = actOnInputStr;
    target.actOnOutputStr = actOnOutputStr;
    target.pushStr = pushStr;
    target.actOnInputStr_RTF = actOnInputStr_RTF;
    target.actOnOutputStr_RTF = actOnOutputStr_RTF;
    target.pushStr_RTF = pushStr_RTF;
}

}  // namespace kova
