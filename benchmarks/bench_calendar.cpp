// The event calendar under load: N pending events at uniform random times; each handled event
// schedules one more at the clock plus a uniform random delay, so the calendar stays at N. Beside
// it, the same hold model on a plain binary heap (std::priority_queue of the same records, ties in
// the order of insertion) in the same process on the same core: the goal is a ratio, since either
// side's events per second move with the machine (0.39 to 0.63 of an absolute goal of 12 M on one
// machine, 1.45 to 1.61 on another).
#include "benchmarks/workloads/CalendarHold.h"
#include "benchmarks/workloads/OneCore.h"
#include "shell/Reset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <queue>
#include <vector>

using namespace kova;
using namespace kova::Model_base;
using kova::bench::CalendarHold;

// Events handled per second of wall time by pending count, the best of the benchmark's runs, of
// the calendar and of the plain heap.
static std::map<int, double> g_rate;
static std::map<int, double> g_heapRate;

namespace {
// Keeps the best events per second of a hold model's run that began at t0.
void noteRate(std::map<int, double>& rates, int pending, int64_t handled, std::chrono::steady_clock::time_point t0)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (seconds > 0)
        rates[pending] = std::max(rates[pending], static_cast<double>(handled) / seconds);
}

// The plain calendar: the event record and its insertion serial, earliest first.
struct HeapEntry {
    kova::EventRecord ev;
    bool operator<(const HeapEntry& o) const
    {
        return ev.time != o.ev.time ? ev.time > o.ev.time : ev.seq > o.ev.seq;
    }
};
}  // namespace

static void BM_HeapHoldModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CalendarHold hold;
    std::vector<HeapEntry> storage;
    storage.reserve(static_cast<size_t>(n) + 1);
    std::priority_queue<HeapEntry> heap(std::less<HeapEntry>(), std::move(storage));
    uint64_t seq = 0;
    for (int i = 0; i < n; ++i)
        heap.push(HeapEntry{kova::EventRecord{EventClass::Machine, 1 + i % 5000, 1, hold.uniform(hold.gen), i, ++seq}});
    int64_t handled = 0;
    float clock = 0.0f;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const HeapEntry head = heap.top();
        clock = head.ev.time;
        heap.pop();
        heap.push(HeapEntry{kova::EventRecord{EventClass::Machine, head.ev.element, 3, clock + hold.uniform(hold.gen),
                                              static_cast<int32_t>(handled), ++seq}});
        ++handled;
    }
    noteRate(g_heapRate, n, handled, t0);
    benchmark::DoNotOptimize(clock);
    state.SetItemsProcessed(handled);
}
BENCHMARK(BM_HeapHoldModel)->Arg(10000)->Arg(30000);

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
    noteRate(g_rate, n, handled, t0);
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
    kova::bench::pin_OneCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const int pending : {10000, 30000})
        if (g_rate.count(pending) && g_heapRate.count(pending))
            std::printf("goal event calendar hold model, %d pending, events per second / a plain binary heap's (best "
                        "of each, one run): %.2f (at least 1; %.1f M against %.1f M)\n",
                        pending, g_rate[pending] / g_heapRate[pending], g_rate[pending] / 1e6,
                        g_heapRate[pending] / 1e6);
    benchmark::Shutdown();
    return 0;
}
