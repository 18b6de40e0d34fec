// The event calendar under load: N pending events at uniform random times; each handled event
// schedules one more at the clock plus a uniform random delay, so the calendar stays at N.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kova;
using namespace kova::Model_base;

static void BM_CalendarHoldModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    reset_All();
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
    for (int i = 0; i < n; ++i)
        insert_Event(EventClass::Machine, 1 + i % 5000, 1, uniform(gen), i);
    int64_t handled = 0;
    for (auto _ : state) {
        const EventRecord* head = head_Event();
        simu_Clock = head->time;
        const int element = head->element;
        insert_Event(EventClass::Machine, element, 3, simu_Clock + uniform(gen), static_cast<int32_t>(handled));
        pop_Event(HandlerResult::Done);
        ++handled;
    }
    benchmark::DoNotOptimize(n_Event);
    state.SetItemsProcessed(handled);
    state.counters["pending"] = n_Event;
    reset_All();
}
BENCHMARK(BM_CalendarHoldModel)->Arg(5)->Arg(100)->Arg(10000)->Arg(30000);

BENCHMARK_MAIN();
