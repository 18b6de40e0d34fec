// The production line benchmarks, built in code and run headless to a run length of 500 000;
// each reports parts and events handled per second of wall time:
// - the store line: an Active source with exponential inter-arrival times of mean 1, a buffer in
//   Max mode whose dwell is uniform on 0..2, shipping;
// - the machine line: a source (mean 2), a buffer, a machine with cycle time 1 + Rnd, a buffer and
//   an assembly machine that makes a product of two parts and ships it.
// Each comes in two variants: the numbers drawn in script text, and drawn through the built-in
// distribution services, so the cost of the call protocol shows. The same models in SimPy run
// beside them and the ratios are printed.
#include "benchmarks/workloads/OneCore.h"
#include "benchmarks/workloads/ProductionLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace kova::bench;

namespace {

constexpr float kRunLength = 500000.0f;
constexpr int kRepetitions = 3;

// The best parts per second of each line and variant (a shared machine only ever slows a run
// down): store script, store services, machines script, machines services.
double g_best[4] = {0, 0, 0, 0};

void runLine(benchmark::State& state, const char* line, const char* variant, const std::function<void()>& build,
             double& best)
{
    ProductionRun last;
    for (auto _ : state) {
        state.PauseTiming();
        build();
        state.ResumeTiming();
        last = runProductionLine();
        benchmark::DoNotOptimize(last.shipped);
    }
    const double pps = last.shipped / last.seconds;
    state.counters["parts_per_s"] = pps;
    state.counters["events_per_s"] = last.events / last.seconds;
    state.counters["parts"] = last.shipped;
    best = std::max(best, pps);
    std::printf("kova %s %s: parts=%d events=%lld seconds=%.3f parts_per_second=%.0f events_per_second=%.0f\n", line,
                variant, last.shipped, static_cast<long long>(last.events), last.seconds, pps,
                last.events / last.seconds);
}

// The services variants need the distribution services wired; without them there is nothing to run.
bool servicesOrSkip(benchmark::State& state)
{
    if (productionServicesWired())
        return true;
    state.SkipWithError("MM_System_Math_negexp / MM_System_Math_uniform are not wired");
    for (auto _ : state) {
    }
    return false;
}

void BM_Production(benchmark::State& state)
{
    runLine(state, "store", kScriptVariant.name, [] { buildProductionLine(kScriptVariant, kRunLength); }, g_best[0]);
}

void BM_ProductionServices(benchmark::State& state)
{
    if (servicesOrSkip(state))
        runLine(state, "store", kServiceVariant.name, [] { buildProductionLine(kServiceVariant, kRunLength); },
                g_best[1]);
}

void BM_Machines(benchmark::State& state)
{
    runLine(state, "machines", kMachineScriptVariant.name, [] { buildMachineLine(kMachineScriptVariant, kRunLength); },
            g_best[2]);
}

void BM_MachinesServices(benchmark::State& state)
{
    if (servicesOrSkip(state))
        runLine(state, "machines", kMachineServiceVariant.name,
                [] { buildMachineLine(kMachineServiceVariant, kRunLength); }, g_best[3]);
}

BENCHMARK(BM_Production)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_ProductionServices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_Machines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_MachinesServices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);

// A SimPy model of benchmarks/ run once; its parts per second.
double simpyPartsPerSecondOnce(const char* script)
{
    const std::string cmd = std::string("/usr/bin/python3 ") + KOVA_BENCH_DIR + "/" + script + " 500000";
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

// The best of kRepetitions runs.
double simpyPartsPerSecond(const char* script)
{
    double best = 0;
    for (int i = 0; i < kRepetitions; ++i)
        best = std::max(best, simpyPartsPerSecondOnce(script));
    return best;
}

// Both sides' parts per second follow the ratio: SimPy's own figure moves by a third between runs
// of one quiet machine, so a ratio alone cannot tell which side moved.
void printGoal(const char* line, const char* variant, double kova, double simpy, int atLeast)
{
    if (simpy > 0 && kova > 0)
        std::printf("goal %s, %s variant / SimPy parts per second (best of %d each): %.2f (at least %d; %.0f against "
                    "%.0f)\n",
                    line, variant, kRepetitions, kova / simpy, atLeast, kova, simpy);
}

}  // namespace

int main(int argc, char** argv)
{
    kova::bench::pin_OneCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // KOVA_BENCH_NO_SIMPY=1 leaves the SimPy runs out (for profiling the engine alone).
    const char* noSimpy = std::getenv("KOVA_BENCH_NO_SIMPY");
    if (!(noSimpy && *noSimpy == '1')) {
        const double store = g_best[0] > 0 ? simpyPartsPerSecond("simpy_production.py") : 0.0;
        const double machines = g_best[2] > 0 || g_best[3] > 0 ? simpyPartsPerSecond("simpy_machines.py") : 0.0;
        printGoal("production line", "script", g_best[0], store, 10);
        printGoal("production line", "services", g_best[1], store, 5);
        printGoal("machine line", "script", g_best[2], machines, 5);
        printGoal("machine line", "services", g_best[3], machines, 5);
    }
    benchmark::Shutdown();
    return 0;
}
