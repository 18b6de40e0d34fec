/*
 * Turns run events into calls on part sources, machines and buffers. reset_ElementEvents enters
 * one handler per event class in the run dispatch; a handler then looks its element up by
 * ev.element and passes the event on, and its result goes back to the dispatch. The handlers keep
 * no state of their own.
 */
#include "engine/elements/ElementEvents.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/RunDispatch.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"

namespace kova::Model_base {

namespace {
HandlerResult partSourceEvent(const EventRecord& ev)
{
    Part* p = part_At(ev.element);
    if (!p)
        return HandlerResult::Nothing;
    // Sub-kind 1 starts the action; every other value counts as its finish.
    return ev.subKind == 1 ? p->Start_Action() : p->Finish_action();
}

HandlerResult machineEvent(const EventRecord& ev)
{
    machine* m = machine_At(ev.element);
    if (!m)
        return HandlerResult::Nothing;
    return ev.subKind == 1 ? m->Start_Action() : m->Finish_action();
}

HandlerResult machineRestartEvent(const EventRecord& ev)
{
    // Two event classes share this handler, so the class goes along for the machine to tell them
    // apart.
    if (machine* m = machine_At(ev.element))
        m->restart_action(ev.eventClass, ev.subKind);
    // Done even when the lookup finds no machine, where the other handlers answer Nothing.
    return HandlerResult::Done;
}

HandlerResult bufferExitEvent(const EventRecord& ev)
{
    buffer* b = buffer_At(ev.element);
    // The class is not passed on: an exit and a minimum-dwell event differ here only by subKind
    // and extra.
    return b ? b->exit_Action(ev.subKind, ev.extra) : HandlerResult::Nothing;
}
}  // namespace

void reset_ElementEvents()
{
    set_EventHandler(EventClass::Machine, machineEvent);
    set_EventHandler(EventClass::MachineSetupEnd, machineRestartEvent);
    set_EventHandler(EventClass::MachineBreakEnd, machineRestartEvent);
    set_EventHandler(EventClass::PartSource, partSourceEvent);
    set_EventHandler(EventClass::BufferExit, bufferExitEvent);
    set_EventHandler(EventClass::BufferMinDwell, bufferExitEvent);
    reset_ElementHooks();
}

}  // namespace kova::Model_base
