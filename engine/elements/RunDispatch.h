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

// Handler results.
namespace HandlerResult {
inline constexpr int Blocked = -1;  // the element cannot act now: the event goes to the retry list
inline constexpr int Nothing = 0;   // nothing happened: the event is dropped
inline constexpr int Done = 1;      // done: a retry pass follows
inline constexpr int Stop = 2;      // a rule failed: the run stops with the event left at the head
}  // namespace HandlerResult

using EventHandler = std::function<int(const EventRecord&)>;

namespace Model_base {

inline constexpr int kEventClasses = 9;

// The element handler of a class (1..9); an empty function removes it. Other classes are ignored.
void set_EventHandler(int eventClass, EventHandler handler);
bool has_EventHandler(int eventClass);

// Hands one event to its element by the contract above; answers the handler result.
int dispatch_Event(const EventRecord& ev);

// Drops the test overrides (reset_All calls it); the element handlers stay registered.
void reset_RunDispatch();

}  // namespace Model_base

// Puts a handler in front of the registered one for a class while the guard lives (tests).
class ScopedEventHandler {
public:
    ScopedEventHandler(int eventClass, EventHandler handler);
    ~ScopedEventHandler();
    ScopedEventHandler(const ScopedEventHandler&) = delete;
    ScopedEventHandler& operator=(const ScopedEventHandler&) = delete;

private:
    int eventClass_;
    EventHandler previous_;
    bool hadPrevious_;
};

}  // namespace kova
