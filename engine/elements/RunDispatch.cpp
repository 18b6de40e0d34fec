/*
 * Routes each event of the run to the handler of its class and settles the result. Handlers live
 * in tables indexed by class number: the registered ones, a plain function pointer beside them for
 * a quicker call, and overrides that hide both while a ScopedEventHandler lives. Registration
 * fills the first two together, so they must change together. Row 0 stands for a class out of
 * range and is never called.
 */
#include "engine/elements/RunDispatch.h"

#include "engine/model/ElementSlots.h"

#include <array>

namespace kova {

namespace {
using HandlerFunction = HandlerResult (*)(const EventRecord&);
std::array<EventHandler, Model_base::kEventClasses + 1> g_registered;
// The registered handler's own function where it is one (every element module's is): called
// without the wrapper's call, a few instructions of every event.
std::array<HandlerFunction, Model_base::kEventClasses + 1> g_registeredFunction{};
std::array<EventHandler, Model_base::kEventClasses + 1> g_override;
// Kept apart from the function, so an empty override still hides the registered handler and the
// class answers Nothing.
std::array<bool, Model_base::kEventClasses + 1> g_overridden{};

// The table row of a class, 0 for a class outside 1..9.
int rowOf(EventClass c)
{
    const int i = static_cast<int>(c);
    return i >= 1 && i <= Model_base::kEventClasses ? i : 0;
}

const EventHandler* handlerOf(EventClass c)
{
    const int i = rowOf(c);
    if (i == 0)
        return nullptr;
    const EventHandler& h = g_overridden[i] ? g_override[i] : g_registered[i];
    return h ? &h : nullptr;
}
}  // namespace

namespace Model_base {

void set_EventHandler(EventClass eventClass, EventHandler handler)
{
    if (const int i = rowOf(eventClass)) {
        // Read before the move below empties handler. It finds only a stored function pointer of
        // exactly this type; a lambda stored as itself gives null and is called through the
        // wrapper.
        const HandlerFunction* f = handler.target<HandlerFunction>();
        g_registeredFunction[i] = f ? *f : nullptr;
        g_registered[i] = std::move(handler);
    }
}

bool has_EventHandler(EventClass eventClass)
{
    return handlerOf(eventClass) != nullptr;
}

HandlerResult dispatch_Event(const EventRecord& ev)
{
    const EventClass c = ev.eventClass;
    if ((c == EventClass::Machine || c == EventClass::PartSource) && ev.subKind != 1 && ev.subKind != 3)
        return HandlerResult::Nothing;
    if (c == EventClass::BufferExit && ev.element >= 1 && ev.element < static_cast<int>(buf_lastPrt.size())) {
        // Most exits repeat the type of the one before: no assignment (two atomic counts) then.
        const Part* type = part_At(ev.subKind);
        // Compared by data address and length, not by characters: a shared name matches at once,
        // and an equal name stored elsewhere is just assigned again.
        QString& last = buf_lastPrt[ev.element];
        if (!type)
            last.clear();
        else if (last.constData() != type->name.constData() || last.size() != type->name.size())
            last = type->name;
    }
    HandlerResult result = HandlerResult::Nothing;
    // The quick path must test for an override first, or a test's handler would be bypassed.
    if (const int i = rowOf(c); i != 0 && !g_overridden[i] && g_registeredFunction[i])
        result = g_registeredFunction[i](ev);
    else if (const EventHandler* h = handlerOf(c))
        result = (*h)(ev);
    // These classes answer Done even when no handler is registered.
    switch (c) {
    case EventClass::MachineSetupEnd:
    case EventClass::MachineBreakEnd:
    case EventClass::PipeSetupEnd:
    case EventClass::PipeBreakEnd:
        return HandlerResult::Done;
    default:
        return result;
    }
}

void reset_RunDispatch()
{
    for (int c = 0; c <= kEventClasses; ++c) {
        g_override[c] = nullptr;
        g_overridden[c] = false;
    }
}

}  // namespace Model_base

ScopedEventHandler::ScopedEventHandler(EventClass eventClass, EventHandler handler)
    : eventClass_(eventClass), hadPrevious_(false)
{
    const int i = rowOf(eventClass);
    if (i == 0)
        return;
    hadPrevious_ = g_overridden[i];
    // The outer override is saved, so guards on one class nest: the inner one's end brings back
    // the outer, whose end brings back the registered handler. They must end in reverse order.
    previous_ = std::move(g_override[i]);
    g_override[i] = std::move(handler);
    g_overridden[i] = true;
}

ScopedEventHandler::~ScopedEventHandler()
{
    const int i = rowOf(eventClass_);
    if (i == 0)
        return;
    g_override[i] = std::move(previous_);
    g_overridden[i] = hadPrevious_;
}

}  // namespace kova
