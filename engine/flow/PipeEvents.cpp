// What happens to a pipe, tank or processor at events of the calendar: a processing cycle starts
// and ends (class 7), setups and breakdowns begin and end (classes 8 and 9); and the diagnostic
// statistics row of the parts waiting at the machine of the same number.
//
// An interruption keeps the state the element held when it began and gives it back when it ends,
// so a processor that broke down while filling goes on filling. Interruptions may overlap: one
// that ends while a later one is still in force hands its kept state on to that one.
#include "engine/model/Pipe.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/StatTables.h"

#include <algorithm>

namespace kova {

using namespace Model_base;

int pipe::Start_Action()
{
    cycle_T = get_CT();
    insert_Event(EventClass::PipeFinish, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
    status_ID = PipeStatus::Processing;
    start_T = simu_Clock;
    action_on_Start();
    return 1;
}

int pipe::Finish_action()
{
    // During an interruption the finished cycle is what the element returns to.
    if (interruptions.empty())
        status_ID = PipeStatus::Finished;
    else
        interruptions.front().heldState = PipeStatus::Finished;
    sta_E = 1;
    action_on_Finish();
    work_T += cycle_T;
    finished_T = simu_Clock;
    last_T = simu_Clock;
    ++Operation_Num;
    int due = 0, entry = 0;
    float duration = 0.0f;
    check_setup(due, duration, entry);
    if (due > 0)
        start_Interruption(EventClass::PipeSetupEnd, entry, duration);
    return 1;
}

void pipe::start_Interruption(EventClass endClass, int idd, float duration)
{
    const bool setup = endClass == EventClass::PipeSetupEnd;
    hold_State(endClass, idd, setup ? PipeStatus::Setup : PipeStatus::Breakdown);
    (setup ? cur_setupT : cur_breakT) = duration;
    (setup ? cur_setupStartT : cur_brkStartT) = simu_Clock;
    if (setup)
        action_on_setupStart(idd);
    else
        action_on_breakStart(idd);
    insert_Event(endClass, mac_ID, idd, simu_Clock + duration, mac_typeID);
}

void pipe::hold_State(EventClass endClass, int entry, int state)
{
    interruptions.push_back({endClass, entry, status_ID});
    status_ID = state;
}

void pipe::release_State(EventClass endClass, int entry)
{
    const auto it = std::find_if(interruptions.begin(), interruptions.end(), [&](const Interruption& i) {
        return i.endClass == endClass && i.entry == entry;
    });
    if (it == interruptions.end()) {
        // An end without its beginning (an event from elsewhere): the element goes back to work.
        status_ID = mac_typeID == PipeType::Processor ? PipeStatus::Finished : PipeStatus::Idle;
        return;
    }
    if (it + 1 == interruptions.end())
        status_ID = it->heldState;
    else
        (it + 1)->heldState = it->heldState;
    interruptions.erase(it);
}

void pipe::restart_action(int type_ID, int IDD)
{
    const EventClass endClass = static_cast<EventClass>(type_ID);
    release_State(endClass, IDD);
    if (endClass == EventClass::PipeSetupEnd) {
        setup_T += cur_setupT;
        action_on_setupResume(IDD);
        last_T = simu_Clock;
    } else if (endClass == EventClass::PipeBreakEnd) {
        break_T += cur_breakT;
        action_on_breakResume(IDD);
        last_T = simu_Clock;
    }
}

void pipe::get_staExplode(int& num_part)
{
    num_part = 0;
    if (simu_Clock == 0.0f)
        return;
    const int r = next_staMacRow();
    if (r == 0)
        return;
    sta_MacCell(r, 1) = static_cast<float>(status_ID);
    // The waiting parts by kind, in the order the kinds first come: kind, then count.
    const in_buffer* q = inBuffer_At(mac_ID);
    for (const Part* p = q ? q->head->NextNode.get() : nullptr; p; p = p->NextNode.get()) {
        int k = 1;
        while (k <= num_part && sta_MacCell(r, 2 * k) != static_cast<float>(p->cre_ID))
            ++k;
        if (k > num_part) {
            if (2 * k + 1 > kStaMacColumns)
                continue;  // no more columns for a new kind
            num_part = k;
            sta_MacCell(r, 2 * k) = static_cast<float>(p->cre_ID);
        }
        sta_MacCell(r, 2 * k + 1) += 1.0f;
    }
}

}  // namespace kova
