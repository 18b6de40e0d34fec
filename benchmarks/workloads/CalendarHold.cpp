/*
 * Clears the program's state, then schedules n events at random times, cycling through elements 1
 * to 5000.
 */
#include "benchmarks/workloads/CalendarHold.h"

#include "shell/Reset.h"

namespace kova::bench {

void fillCalendar(CalendarHold& h, int n)
{
    reset_All();
    for (int i = 0; i < n; ++i)
        Model_base::insert_Event(EventClass::Machine, 1 + i % 5000, 1, h.uniform(h.gen), i);
}

}  // namespace kova::bench
