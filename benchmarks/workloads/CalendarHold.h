// The event calendar's hold model, which bench_calendar times and the profile's training runs:
// N pending events at uniform random times in [0, 100); each handled event schedules one more at
// the clock plus a uniform random delay, so the calendar stays at N.
#pragma once

#include "engine/model/EventCalendar.h"

#include <cstdint>
#include <random>

namespace kova::bench {

struct CalendarHold {
    std::mt19937 gen{12345};
    std::uniform_real_distribution<float> uniform{0.0f, 100.0f};
};

// Resets everything and fills the calendar with n events.
void fillCalendar(CalendarHold& h, int n);

// One event of the hold model: the head handled, one event scheduled, the head removed.
inline void holdStep(CalendarHold& h, int32_t serial)
{
    using namespace kova::Model_base;
    const EventRecord* head = head_Event();
    simu_Clock = head->time;
    const int element = head->element;
    insert_Event(EventClass::Machine, element, 3, simu_Clock + h.uniform(h.gen), serial);
    pop_Event(HandlerResult::Done);
}

}  // namespace kova::bench
