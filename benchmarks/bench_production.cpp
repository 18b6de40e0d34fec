// The production line benchmark: an Active source with exponential inter-arrival times of mean 1,
// a buffer in Max mode whose dwell is uniform on 0..2, shipping. Built in code and run headless to
// a run length of 500 000; reports parts shipped and events handled per second of wall time. A
// second variant draws the same numbers through the built-in distribution services, so the cost
// of the call protocol shows. The same model in SimPy runs beside it and the ratio is printed.
#include "benchmarks/workloads/ProductionLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kova::bench;

namespace {

constexpr float kRunLength = 500000.0f;

double g_scriptPartsPerSecond = 0;

void BM_Production(benchmark::State& state, const ProductionVariant* v)
{
    ProductionRun last;
    for (auto _ : state) {
        state.PauseTiming();
        buildProductionLine(*v, kRunLength);
        state.ResumeTiming();
        last = runProductionLine();
        benchmark::DoNotOptimize(last.shipped);
    }
    const double pps = last.shipped / last.seconds;
    state.counters["parts_per_s"] = pps;
    state.counters["events_per_s"] = last.events / last.seconds;
    state.counters["parts"] = last.shipped;
    // The best of the repetitions, as for SimPy: a shared machine only ever slows a run down.
    if (v == &kScriptVariant)
        g_scriptPartsPerSecond = std::max(g_scriptPartsPerSecond, pps);
    std::printf("kova %s: parts=%d events=%lld seconds=%.3f parts_per_second=%.0f events_per_second=%.0f\n", v->name,
                last.shipped, static_cast<long long>(last.events), last.seconds, pps, last.events / last.seconds);
}

void BM_ProductionServices(benchmark::State& state)
{
    // The distribution services come with the run services; without them there is nothing to run.
    if (!productionServicesWired()) {
        state.SkipWithError("MM_System_Math_negexp / MM_System_Math_uniform are not wired");
        for (auto _ : state) {
        }
        return;
    }
    BM_Production(state, &kServiceVariant);
}

constexpr int kRepetitions = 3;
BENCHMARK_CAPTURE(BM_Production, script, &kScriptVariant)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_ProductionServices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);

// The SimPy model of benchmarks/simpy_production.py, run kRepetitions times; its best parts per second.
double simpyPartsPerSecondOnce()
{
    const std::string cmd = std::string("/usr/bin/python3 ") + KOVA_BENCH_DIR + "/simpy_production.py 500000";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return 0;
    char line[512] = {0};
    double pps = 0;
    while (std::fgets(line, sizeof line, f)) {
        std::printf("%s", line);
        if (const char* p = std::strstr(line, "parts_per_second="))
            pps = std::atof(p + 17);
    }
    pclose(f);
    return pps;
}

double simpyPartsPerSecond()
{
    double best = 0;
    for (int i = 0; i < kRepetitions; ++i)
        best = std::max(best, simpyPartsPerSecondOnce());
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // KOVA_BENCH_NO_SIMPY=1 leaves the SimPy run out (for profiling the engine alone).
    const char* noSimpy = std::getenv("KOVA_BENCH_NO_SIMPY");
    const double simpy = noSimpy && *noSimpy == '1' ? 0.0 : simpyPartsPerSecond();
    if (simpy > 0 && g_scriptPartsPerSecond > 0)
        std::printf("goal production line, script variant / SimPy parts per second (best of %d each): %.2f "
                    "(at least 5)\n",
                    kRepetitions, g_scriptPartsPerSecond / simpy);
    benchmark::Shutdown();
    return 0;
}
