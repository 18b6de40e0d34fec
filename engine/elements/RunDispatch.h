// The dispatch contract between the run loop (and the retry pass, and the optimiser's headless
// runs) and the element classes: one handler per event class, answering a handler result.
//
// Element modules register their handlers with set_EventHandler, from their module's reset (which
// reset_All calls, so the handlers are in place in the program and in every test; registering
// twice just replaces). A class without a handler answers Nothing.
//
//   Model_base::set_EventHandler(EventClass::PartSource, [](const EventRecord& ev) {
//       Part* p = Model_base::part_At(ev.element);
//       return ev.subKind == 1 ? p->Start_Action() : p->Finish_action();
//   });
//
// What the dispatcher does around the handlers, for every caller alike:
//  - classes 1 and 2 reach their handler only with sub-kind 1 (start / arrival) or 3 (finish /
//    end of interval); any other sub-kind answers Nothing without a call;
//  - class 3 sets buf_lastPrt of the buffer to the name of the part source of the sub-kind (the
//    part type) before the handler runs;
//  - classes 5, 6, 8 and 9 (restarts after setup or breakdown) count as Done whatever the
//    handler answers.
// Tests drive the loop with their own handlers through ScopedEventHandler; reset_All drops any
// left behind.
#pragma once

#include "engine/model/EventCalendar.h"

#include <functional>

namespace kova {

using EventHandler = std::function<HandlerResult(const EventRecord&)>;

namespace Model_base {

inline constexpr int kEventClasses = 9;

// The element handler of a class; an empty function removes it. Classes outside 1..9 are ignored.
void set_EventHandler(EventClass eventClass, EventHandler handler);
bool has_EventHandler(EventClass eventClass);

// Hands one event to its element by the contract above; answers the handler result.
HandlerResult dispatch_Event(const EventRecord& ev);

// Drops the test overrides (reset_All calls it); the element handlers stay registered.
void reset_RunDispatch();

}  // namespace Model_base

// Puts a handler in front of the registered one for a class while the guard lives (tests).
class ScopedEventHandler {
public:
    ScopedEventHandler(EventClass eventClass, EventHandler handler);
    ~ScopedEventHandler();
    ScopedEventHandler(const ScopedEventHandler&) = delete;
    ScopedEventHandler& operator=(const ScopedEventHandler&) = delete;

private:
    EventClass eventClass_;
    EventHandler previous_;
    bool hadPrevious_;
};

}  // namespace kova
