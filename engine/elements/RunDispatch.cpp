#include "engine/elements/RunDispatch.h"

#include "engine/model/ElementSlots.h"

#include <array>

namespace kova {

namespace {
std::array<EventHandler, Model_base::kEventClasses + 1> g_registered;
std::array<EventHandler, Model_base::kEventClasses + 1> g_override;
std::array<bool, Model_base::kEventClasses + 1> g_overridden{};

bool validClass(int c)
{
    return c >= 1 && c <= Model_base::kEventClasses;
}

const EventHandler* handlerOf(int c)
{
    if (!validClass(c))
        return nullptr;
    const EventHandler& h = g_overridden[c] ? g_override[c] : g_registered[c];
    return h ? &h : nullptr;
}
}  // namespace

namespace Model_base {

void set_EventHandler(int eventClass, EventHandler handler)
{
    if (validClass(eventClass))
        g_registered[eventClass] = std::move(handler);
}

bool has_EventHandler(int eventClass)
{
    return handlerOf(eventClass) != nullptr;
}

int dispatch_Event(const EventRecord& ev)
{
    const int c = ev.eventClass;
    if ((c == EventClass::Machine || c == EventClass::PartSource) && ev.subKind != 1 && ev.subKind != 3)
        return HandlerResult::Nothing;
    if (c == EventClass::BufferExit && ev.element >= 1 && ev.element < static_cast<int>(buf_lastPrt.size())) {
        // Most exits repeat the type of the one before: no assignment (two atomic counts) then.
        const Part* type = part_At(ev.subKind);
        QString& last = buf_lastPrt[ev.element];
        if (!type)
            last.clear();
        else if (last.constData() != type->name.constData() || last.size() != type->name.size())
            last = type->name;
    }
    const EventHandler* h = handlerOf(c);
    int result = HandlerResult::Nothing;
    if (h)
        result = (*h)(ev);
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

ScopedEventHandler::ScopedEventHandler(int eventClass, EventHandler handler)
    : eventClass_(eventClass), hadPrevious_(false)
{
    if (!validClass(eventClass))
        return;
    hadPrevious_ = g_overridden[eventClass];
    previous_ = std::move(g_override[eventClass]);
    g_override[eventClass] = std::move(handler);
    g_overridden[eventClass] = true;
}

ScopedEventHandler::~ScopedEventHandler()
{
    if (!validClass(eventClass_))
        return;
    g_override[eventClass_] = std::move(previous_);
    g_overridden[eventClass_] = hadPrevious_;
}

}  // namespace kova
