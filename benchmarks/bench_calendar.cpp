// The event calendar under load: N pending events at uniform random times; each handled event
// schedules one more at the clock plus a uniform random delay, so the calendar stays at N.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

using namespace kova;
using namespace kova::Model_base;

// Events handled per second of wall time by pending count, the best of the benchmark's runs.
static std::map<int, double> g_rate;

// A fresh calendar of n events at uniform random times in [0, 100).
static void fillPending(int n, std::mt19937& gen, std::uniform_real_distribution<float>& uniform)
{
    reset_All();
    for (int i = 0; i < n; ++i)
        insert_Event(EventClass::Machine, 1 + i % 5000, 1, uniform(gen), i);
}

static void BM_CalendarHoldModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
    fillPending(n, gen, uniform);
    int64_t handled = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const EventRecord* head = head_Event();
        simu_Clock = head->time;
        const int element = head->element;
        insert_Event(EventClass::Machine, element, 3, simu_Clock + uniform(gen), static_cast<int32_t>(handled));
        pop_Event(HandlerResult::Done);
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
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
    fillPending(n, gen, uniform);
    for (int i = 0; i < 4 * n; ++i) {
        simu_Clock = head_Event()->time;
        insert_Event(EventClass::Machine, 1 + i % 5000, 3, simu_Clock + uniform(gen), i);
        pop_Event(HandlerResult::Done);
    }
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
