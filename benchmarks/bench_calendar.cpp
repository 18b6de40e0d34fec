// The event calendar under load: N pending events at uniform random times; each handled event
// schedules one more at the clock plus a uniform random delay, so the calendar stays at N.
#include "benchmarks/workloads/CalendarHold.h"
#include "shell/Reset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

using namespace kova;
using namespace kova::Model_base;
using kova::bench::CalendarHold;

// Events handled per second of wall time by pending count, the best of the benchmark's runs.
static std::map<int, double> g_rate;

static void BM_CalendarHoldModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CalendarHold hold;
    kova::bench::fillCalendar(hold, n);
    int64_t handled = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        kova::bench::holdStep(hold, static_cast<int32_t>(handled));
        ++handled;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (seconds > 0)
        g_rate[n] = std::max(g_rate[n], static_cast<double>(handled) / seconds);
    benchmark::DoNotOptimize(n_Event);
    state.SetItemsProcessed(handled);
    state.counters["pending"] = n_Event;
    reset_All();
}
BENCHMARK(BM_CalendarHoldModel)->Arg(5)->Arg(100)->Arg(10000)->Arg(30000);

// The searches by predicate over N pending rows mixed by the hold model: the last row of a part's
// exit (as when a part leaves a Max buffer early) and the first of a source's events, neither
// listed, so each reads every row. Items are rows read.
static void BM_CalendarScan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CalendarHold hold;
    kova::bench::fillCalendar(hold, n);
    for (int i = 0; i < 4 * n; ++i)
        kova::bench::holdStep(hold, i);
    int32_t serial = 0;
    for (auto _ : state) {
        del_EventExact(EventClass::BufferExit, 7, 3, ++serial);
        benchmark::DoNotOptimize(find_Event(EventClass::PartSource, 9));
    }
    state.SetItemsProcessed(state.iterations() * 2 * n_Event);
    reset_All();
}
BENCHMARK(BM_CalendarScan)->Arg(30000);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::pair<int, double> goals[] = {{10000, 12e6}, {30000, 10e6}};
    for (const auto& [pending, goal] : goals)
        if (g_rate.count(pending))
            std::printf("goal event calendar hold model, %d pending, events per second / %.0f M: %.2f (at least 1)\n",
                        pending, goal / 1e6, g_rate[pending] / goal);
    benchmark::Shutdown();
    return 0;
}
