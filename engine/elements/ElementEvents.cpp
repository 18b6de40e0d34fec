#include "engine/elements/ElementEvents.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/RunDispatch.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Part.h"

namespace kova::Model_base {

namespace {
HandlerResult partSourceEvent(const EventRecord& ev)
{
    Part* p = part_At(ev.element);
    if (!p)
        return HandlerResult::Nothing;
    return ev.subKind == 1 ? p->Start_Action() : p->Finish_action();
}

HandlerResult bufferExitEvent(const EventRecord& ev)
{
    buffer* b = buffer_At(ev.element);
    return b ? b->exit_Action(ev.subKind, ev.extra) : HandlerResult::Nothing;
}
}  // namespace

void reset_ElementEvents()
{
    set_EventHandler(EventClass::PartSource, partSourceEvent);
    set_EventHandler(EventClass::BufferExit, bufferExitEvent);
    set_EventHandler(EventClass::BufferMinDwell, bufferExitEvent);
    reset_ElementHooks();
}

}  // namespace kova::Model_base
