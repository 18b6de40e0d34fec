// The machine's life cycle: the start attempt that takes its inputs, the end of a cycle that
// passes its parts on, the end of a setup or breakdown, and the ways a machine starts and is freed.
//
// A part comes in by one path whatever brings it (put_Part: a pull, a machine's, a part source's
// or a buffer's push), so each meets the part-change test. A machine starts in six ways, each
// with its own bookkeeping: its own start attempt (start_Operation), an upstream machine pushing
// its last input (start_Pushed), a part source's or a buffer's push (start_FromSource,
// start_FromBuffer; a part change sets up as at its own start), the arrival of its labour
// (start_WithLabor) and the end of a part-change setup (restart_action). It is freed in three:
// its own output (after_Output), a machine taking its parts as input (release_Upstream) and any
// other take by a pull (after_Taken).
#include "engine/model/Machine.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Part.h"
#include "engine/model/SleepingStarts.h"
#include "platform/desktop/Desktop.h"

namespace kova {

using namespace Model_base;

namespace {
bool holdsFinished(const machine& m)
{
    return m.status_ID == MachineStatus::Finished || m.status_ID == MachineStatus::Blocked;
}

bool inSetupOrBreak(const machine& m)
{
    return m.status_ID == MachineStatus::Setup || m.status_ID == MachineStatus::Breakdown;
}

// With a labour list the operation's one finish event comes from the labour start, when the
// units are there (the on-start event calls them): no start may schedule it before.
bool cycleWaitsForLabor(const machine& m)
{
    return m.num_Labor > 0;
}

// A machine freed by a take has closed its operation: a finish event of it still waiting in the
// retry list would count the operation again when retried.
void dropWaitingFinish(const machine& m)
{
    del_RetryEvent(EventClass::Machine, m.mac_ID, 3, m.mac_typeID);
}
}  // namespace

// ---- putting parts in and starting ----

void machine::put_Part(const PartPtr& part, PartSetup& s)
{
    in_buffer* q = inBuffer_At(mac_ID);
    if (!q)
        return;
    part->arrive_T = simu_Clock;
    q->add_Node(part);
    const int kind = used_ID == MachineRole::StationWork && order_Product > 0 ? order_Product : part->cre_ID;
    check_partSetup(kind, s.f, s.t, s.idd);
    cur_prt = kind;
    action_on_Input();
    note_FirstInput();
}

void machine::note_FirstInput()
{
    if (input_ID != 0)
        return;
    input_ID = 1;
    input_T = simu_Clock;
    // The wait up to the first input; the rest is booked when the operation starts.
    wait_T = Operation_Num == 0 ? simu_Clock : wait_T + simu_Clock - last_T;
}

void machine::start_Cycle(const PartSetup& s)
{
    if (s.f == 0) {
        if (!cycleWaitsForLabor(*this)) {
            insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
            status_ID = MachineStatus::Busy;
            start_T = simu_Clock;
        }
        action_on_Start();
        return;
    }
    // A part-type change: the setup first, the cycle behind it; the on-start rule runs when the
    // setup ends. The setup's end goes in first: with a cycle of no time both fall on one moment,
    // and a finish handled before it would find the machine in set-up.
    start_Setup(s.idd, s.t);
    if (!cycleWaitsForLabor(*this))
        insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T + s.t, mac_typeID);
}

void machine::start_Operation(const PartSetup& s)
{
    wait_T += simu_Clock - input_T;
    start_Cycle(s);
}

void machine::start_Pushed(const PartSetup& s)
{
    wait_T += simu_Clock - input_T;
    cycle_T = get_CT();
    start_Cycle(s);
}

void machine::start_FromSource(const PartSetup& s)
{
    if (s.f > 0) {
        start_Operation(s);
        return;
    }
    const bool waits = cycleWaitsForLabor(*this);
    if (!waits) {
        // The cycle time is the one the on-input event drew after the last input, as in the
        // machine's own start.
        insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
        status_ID = MachineStatus::Busy;
    }
    action_on_Start();
    wait_T += simu_Clock - input_T;
    if (!waits)
        start_T = simu_Clock;
}

void machine::start_FromBuffer(const PartSetup& s)
{
    if (s.f > 0) {
        start_Operation(s);
        return;
    }
    action_on_Start();
    wait_T += simu_Clock - input_T;
    if (cycleWaitsForLabor(*this))
        return;
    status_ID = MachineStatus::Busy;
    start_T = simu_Clock;
    // The cycle time the on-input event drew after the last input.
    insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
}

// ---- the start attempt ----

HandlerResult machine::Start_Action()
{
    if (status_ID != MachineStatus::WaitingPart) [[unlikely]] {
        // In set-up or breakdown the attempt waits for the restart. A machine still in an
        // operation (busy, finished, blocked, waiting for labour) has nothing to take: its
        // parts would join the operation's and a second cycle would run beside the first. The
        // close of the operation schedules its next attempt. A station's work machine is asked
        // in every state (its station pauses a running cycle through it).
        if (inSetupOrBreak(*this))
            return HandlerResult::Blocked;
        if (used_ID != MachineRole::StationWork)
            return HandlerResult::Done;
    }
    int flag = 1;
    PullTicket ticket;
    SleepingStarts& sleeping = sleeping_Starts();
    S_condition(flag, sleeping.active() ? &ticket : nullptr);
    if (flag == 0)
        return HandlerResult::Stop;
    if (input_Type == 1)
        return HandlerResult::Done;  // a machine without pull rule receives pushed parts
    PartSetup s;
    switch (input_Type) {
    case 2:
        return take_FromBuffer(s);
    case 3:
        return take_FromMachine(s);
    case 4:
        return take_FromSource(s);
    default:
        if (ticket.valid)
            sleeping.sleep(mac_ID, std::span<const int>(ticket.buffers, ticket.count));
        return HandlerResult::Blocked;
    }
}

HandlerResult machine::take_FromBuffer(PartSetup& s)
{
    buffer* b = buffer_At(input_Index);
    in_buffer* q = inBuffer_At(mac_ID);
    if (!b || !q)
        return HandlerResult::Blocked;
    while (q->Nparts() < input_Num() && b->has_Pop()) {
        b->dest_Type = 2;
        b->dest_Index = mac_ID;
        PartPtr part = b->popup_Node();
        if (!part)
            break;
        put_Part(part, s);
    }
    if (q->Nparts() != input_Num())
        return HandlerResult::Blocked;
    start_Operation(s);
    return HandlerResult::Done;
}

HandlerResult machine::take_FromMachine(PartSetup& s)
{
    machine* m = machine_At(input_Index);
    in_buffer* from = inBuffer_At(input_Index);
    in_buffer* q = inBuffer_At(mac_ID);
    if (!m || !from || !q)
        return HandlerResult::Blocked;
    while (from->head->NextNode && holdsFinished(*m) && q->Nparts() < input_Num()) {
        PartPtr part = from->popup_Node();
        m->output_Type = 3;
        m->output_Index = mac_ID;
        m->action_on_Output();
        put_Part(part, s);
    }
    if (!from->head->NextNode && holdsFinished(*m))
        release_Upstream(*m);
    if (q->Nparts() == input_Num())
        start_Operation(s);
    return q->Nparts() < input_Num() ? HandlerResult::Blocked : HandlerResult::Done;
}

HandlerResult machine::take_FromSource(PartSetup& s)
{
    Part* src = part_At(input_Index);
    in_buffer* q = inBuffer_At(mac_ID);
    if (!src || !q)
        return HandlerResult::Blocked;
    // The source's maximum number is not consulted.
    while (q->Nparts() < input_Num()) {
        src->bf_Type = 2;
        src->dest_Index = mac_ID;
        put_Part(src->make_Part(), s);
    }
    if (q->Nparts() != input_Num())
        return HandlerResult::Blocked;
    start_Operation(s);
    return HandlerResult::Done;
}

void machine::release_Upstream(machine& m)
{
    m.last_T = simu_Clock;
    m.block_T += simu_Clock - m.finished_T;
    ++m.Operation_Num;
    dropWaitingFinish(m);
    m.start_SetupOrBreak();
    if (!m.pullStr.isEmpty()) {
        m.cycle_T = m.get_CT();
        insert_Event(EventClass::Machine, m.mac_ID, 1, simu_Clock, m.mac_typeID);
    }
    if (!inSetupOrBreak(m)) {
        m.status_ID = MachineStatus::WaitingPart;
        m.input_ID = 0;
    }
}

void machine::after_Taken()
{
    action_on_Output();
    in_buffer* q = inBuffer_At(mac_ID);
    if (!holdsFinished(*this) || !q || q->head->NextNode)
        return;
    last_T = simu_Clock;
    block_T += simu_Clock - finished_T;
    ++Operation_Num;
    dropWaitingFinish(*this);
    start_SetupOrBreak();
    cycle_T = get_CT();
    // Also during a setup or breakdown and without a pull rule: the attempt answers blocked
    // until the restart, or done at once.
    insert_Event(EventClass::Machine, mac_ID, 1, simu_Clock, mac_typeID);
    if (!inSetupOrBreak(*this)) {
        status_ID = MachineStatus::WaitingPart;
        input_ID = 0;
    }
}

// ---- the end of a cycle ----

HandlerResult machine::Finish_action()
{
    if (status_ID == MachineStatus::Busy) {
        status_ID = MachineStatus::Finished;
        finished_T = simu_Clock;
        action_on_Finish();
        work_T += cycle_T;
    }
    int flag = 1;
    F_condition(flag);
    if (flag == 0)
        return HandlerResult::Stop;
    switch (output_Type) {
    case 1:
        // No push rule: the parts wait until a pull takes them (not retried).
        if (status_ID == MachineStatus::Finished)
            status_ID = MachineStatus::Blocked;
        return HandlerResult::Done;
    case 4:
        return output_Ship();
    case 2:
        return output_Buffer();
    case 3:
        return output_Machine();
    default:
        if (status_ID == MachineStatus::Finished)
            status_ID = MachineStatus::Blocked;
        return HandlerResult::Blocked;
    }
}

HandlerResult machine::output_Ship()
{
    in_buffer* q = inBuffer_At(mac_ID);
    while (q && q->head->NextNode) {
        PartPtr part = q->popup_Node();
        if (part->cre_ID >= 1 && part->cre_ID <= kMaxPartTypes)
            ++prt_Shipped[part->cre_ID];
        part->action_on_Exit();
        action_on_Output();
    }
    ++Operation_Num;
    last_T = simu_Clock;
    after_Output();
    return HandlerResult::Done;
}

HandlerResult machine::output_Buffer()
{
    in_buffer* q = inBuffer_At(mac_ID);
    buffer* b = buffer_At(output_Index);
    if (b)
        note_Reached(statements().pushTarget, b, b->head.get());
    while (q && b && q->head->NextNode && b->Nparts() < b->num_limit) {
        PartPtr part = q->popup_Node();
        action_on_Output();
        part->arrive_T = simu_Clock;
        b->add_Node(part);
        b->action_on_Input(std::move(part));
    }
    if (q && q->head->NextNode) {
        status_ID = MachineStatus::Blocked;
        return HandlerResult::Blocked;
    }
    last_T = simu_Clock;
    block_T += simu_Clock - finished_T;
    ++Operation_Num;
    after_Output();
    return HandlerResult::Done;
}

HandlerResult machine::output_Machine()
{
    machine* d = machine_At(output_Index);
    in_buffer* dq = inBuffer_At(output_Index);
    in_buffer* q = inBuffer_At(mac_ID);
    if (!d || !dq || !q)
        return HandlerResult::Blocked;
    if (d->input_Type > 1) {
        // A machine that pulls its own inputs takes no pushes: a modelling mistake that stops the
        // run (the model stays as it is).
        desktop().msgBox(QStringLiteral("当前机器id==") + QString::number(mac_ID) + QStringLiteral("向第 ")
                         + QString::number(output_Index)
                         + QStringLiteral("机器输出物料,但此机器的输入类型不是Wait，请核查！"));
        return HandlerResult::Stop;
    }
    PartSetup s;
    if (d->status_ID == MachineStatus::WaitingPart) {
        while (q->head->NextNode && dq->Nparts() < d->input_Num()) {
            PartPtr part = q->popup_Node();
            action_on_Output();
            d->put_Part(part, s);
        }
    }
    if (d->status_ID == MachineStatus::WaitingPart && dq->Nparts() == d->input_Num())
        d->start_Pushed(s);
    if (q->head->NextNode) {
        status_ID = MachineStatus::Blocked;
        return HandlerResult::Blocked;
    }
    ++Operation_Num;
    last_T = simu_Clock;
    block_T += simu_Clock - finished_T;
    after_Output();
    return HandlerResult::Done;
}

void machine::after_Output()
{
    start_SetupOrBreak();
    // A start attempt at once; it answers blocked while a setup or breakdown lasts. A station's
    // work machine takes its orders as a pull rule takes parts.
    if (!pullStr.isEmpty() || used_ID == MachineRole::StationWork)
        insert_Event(EventClass::Machine, mac_ID, 1, simu_Clock, mac_typeID);
    if (!inSetupOrBreak(*this)) {
        status_ID = MachineStatus::WaitingPart;
        input_ID = 0;
    }
}

// ---- setups and breakdowns ----

void machine::start_Setup(int idd, float t)
{
    sleeping_Starts().wake(mac_ID);  // a start in set-up answers without its rule
    status_ID = MachineStatus::Setup;
    cur_setupT = t;
    cur_setupStartT = simu_Clock;
    action_on_setupStart(idd);
    insert_Event(EventClass::MachineSetupEnd, mac_ID, idd, simu_Clock + t, mac_typeID);
}

void machine::start_SetupOrBreak()
{
    int f = 0, idd = 0;
    float t = 0.0f;
    check_setup(f, t, idd);
    if (f > 0) {
        start_Setup(idd, t);
        return;
    }
    check_breakdwn(f, t, idd);
    if (f > 0) {
        sleeping_Starts().wake(mac_ID);
        status_ID = MachineStatus::Breakdown;
        cur_breakT = t;
        cur_brkStartT = simu_Clock;
        action_on_breakStart(idd);
        insert_Event(EventClass::MachineBreakEnd, mac_ID, idd, simu_Clock + t, mac_typeID);
    }
}

bool machine::pause_Cycle(float length)
{
    if (status_ID != MachineStatus::Busy || !(length > 0.0f))
        return false;
    const int32_t pos = event_List.findFirst([this](const EventRecord& r) {
        return r.eventClass == EventClass::Machine && r.element == mac_ID && r.subKind == 3;
    });
    if (pos == 0 || !(event_List.row(pos).time > simu_Clock))
        return false;
    const EventRecord finish = event_List.row(pos);
    event_List.removeAt(pos);
    sleeping_Starts().wake(mac_ID);
    status_ID = MachineStatus::Breakdown;
    cur_breakT = length;
    cur_brkStartT = simu_Clock;
    last_T = simu_Clock;
    // The restart first, should the two fall on one moment.
    insert_Event(EventClass::MachineBreakEnd, mac_ID, 0, simu_Clock + length, mac_typeID);
    insert_Event(EventClass::Machine, mac_ID, 3, finish.time + length, finish.extra);
    return true;
}

void machine::restart_action(EventClass kind, int entry)
{
    if (kind == EventClass::MachineBreakEnd && entry == 0) {
        // The cycle's share of busy time leaves the pause out.
        break_T += cur_breakT;
        start_T += cur_breakT;
        status_ID = MachineStatus::Busy;
        return;
    }
    status_ID = MachineStatus::WaitingPart;
    input_ID = 0;
    if (kind == EventClass::MachineSetupEnd) {
        setup_T += cur_setupT;
        action_on_setupResume(entry);
        if (mode_Is(get_modeStr(entry), "Partchanged")) {
            // The cycle's finish event is already scheduled, or, with a labour list, follows the
            // units.
            if (!cycleWaitsForLabor(*this)) {
                status_ID = MachineStatus::Busy;
                start_T = simu_Clock;
            }
            action_on_Start();
            return;
        }
        last_T = simu_Clock;
        return;
    }
    break_T += cur_breakT;
    action_on_breakResume(entry);
    last_T = simu_Clock;
}

}  // namespace kova
