// Benchmarks that set our side against another program's (Lua 5.4, SimPy) run both on one core.
// The cores of a virtual machine need not run at one speed: on one 8-core machine the same Lua
// case took 17.5 ms on four of its CPUs and 25 ms on the other four (taskset, nothing else
// running), so a ratio whose two sides the scheduler had put on different cores read 0.7 or 1.5
// for the same two binaries. Processes started after the call (popen, fork) inherit the core.
#pragma once

#include <sched.h>

#include <cstdio>

namespace kova::bench {

// Binds this process, and every process it starts from now on, to the core it runs on; says which.
inline void pin_OneCore()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) == 0)
        std::printf("both sides of each ratio run on CPU %d\n", cpu);
}

}  // namespace kova::bench
