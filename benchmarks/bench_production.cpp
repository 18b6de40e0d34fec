// The production line benchmarks, built in code and run headless to a run length of 500 000;
// each reports parts and events handled per second of wall time:
// - the store line: an Active source with exponential inter-arrival times of mean 1, a buffer in
//   Max mode whose dwell is uniform on 0..2, shipping;
// - the machine line: a source (mean 2), a buffer, a machine with cycle time 1 + Rnd, a buffer and
//   an assembly machine that makes a product of two parts and ships it.
// Each comes in two variants: the numbers drawn in script text, and drawn through the built-in
// distribution services, so the cost of the call protocol shows. The same models in SimPy run
// beside them and the ratios are printed.
// - the line that piles up (to 50 000): a part every 1 into a buffer that pushes into a machine of
//   cycle 1.25, so 10 000 parts wait at the end, each with its blocked exit; beside its parts per
//   second against SimPy's (a blocking store), the wall time per event of the run's last tenth
//   against its first, taken at the source's arrivals (events counted by their insertion serial:
//   each event is inserted once and handled once).
// A machine's speed moves by half within a minute (a shared host), so each repetition of a line
// runs its SimPy twin just before it, on the same core, and each side's best is taken: both sides
// are read in the same minutes. The line that piles up lasts a tenth of a second a run and takes
// more repetitions.
#include "benchmarks/workloads/OneCore.h"
#include "benchmarks/workloads/ProductionLine.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Part.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

// The SimPy model a line is compared with, and its best parts per second over the line's
// repetitions.
struct Twin {
    const char* script;
    const char* runLength;
    double best = 0;
};

bool simpyWanted();
double simpyPartsPerSecondOnce(const char* script, const char* runLength);

// One run of the twin, taken between two repetitions of its line.
void runTwin(Twin& twin)
{
    if (simpyWanted())
        twin.best = std::max(twin.best, simpyPartsPerSecondOnce(twin.script, twin.runLength));
}

// The best parts per second of each line and variant (a shared machine only ever slows a run
// down), and their twins: store script, store services, machines script, machines services.
double g_best[4] = {0, 0, 0, 0};
Twin g_twin[4] = {{"simpy_production.py", "500000"},
                  {"simpy_production.py", "500000"},
                  {"simpy_machines.py", "500000"},
                  {"simpy_machines.py", "500000"}};

void runLine(benchmark::State& state, const char* line, const char* variant, const std::function<void()>& build,
             double& best, Twin& twin)
{
    ProductionRun last;
    for (auto _ : state) {
        state.PauseTiming();
        runTwin(twin);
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
    runLine(state, "store", kScriptVariant.name, [] { buildProductionLine(kScriptVariant, kRunLength); }, g_best[0], g_twin[0]);
}

void BM_ProductionServices(benchmark::State& state)
{
    if (servicesOrSkip(state))
        runLine(state, "store", kServiceVariant.name, [] { buildProductionLine(kServiceVariant, kRunLength); },
                g_best[1], g_twin[1]);
}

void BM_Machines(benchmark::State& state)
{
    runLine(state, "machines", kMachineScriptVariant.name, [] { buildMachineLine(kMachineScriptVariant, kRunLength); },
            g_best[2], g_twin[2]);
}

void BM_MachinesServices(benchmark::State& state)
{
    if (servicesOrSkip(state))
        runLine(state, "machines", kMachineServiceVariant.name,
                [] { buildMachineLine(kMachineServiceVariant, kRunLength); }, g_best[3], g_twin[3]);
}

constexpr float kPileUpLength = 50000.0f;
constexpr int kPileUpRepetitions = 9;
Twin g_pileUpTwin{"simpy_pileup.py", "50000"};
// The best parts per second of the line that piles up, and the best ratio of its cost per event
// at the end to its cost at the start.
double g_pileUpBest = 0;
double g_pileUpGrowth = 0;

// Wall time and events handled by the source's arrival at each tenth of the run length.
struct Tenths {
    std::chrono::steady_clock::time_point at[11];
    uint64_t events[11] = {};
    int next = 0;
};

void BM_PileUp(benchmark::State& state)
{
    ProductionRun last;
    Tenths tenths;
    for (auto _ : state) {
        state.PauseTiming();
        runTwin(g_pileUpTwin);
        const int source = buildPileUpLine(kPileUpLength);
        tenths = Tenths{};
        state.ResumeTiming();
        // The source's own handler, after the mark of the tenth its arrival reached.
        const kova::ScopedEventHandler marks(kova::EventClass::PartSource, [&tenths, source](const kova::EventRecord& ev) {
            if (ev.element == source && ev.subKind == 1 && tenths.next <= 10
                && kova::Model_base::simu_Clock >= kPileUpLength * static_cast<float>(tenths.next) / 10.0f) {
                tenths.at[tenths.next] = std::chrono::steady_clock::now();
                tenths.events[tenths.next] = ev.seq;
                ++tenths.next;
            }
            kova::Part* p = kova::Model_base::part_At(ev.element);
            if (!p)
                return kova::HandlerResult::Nothing;
            return ev.subKind == 1 ? p->Start_Action() : p->Finish_action();
        });
        last = runProductionLine();
        benchmark::DoNotOptimize(last.shipped);
    }
    const double pps = last.shipped / last.seconds;
    auto perEvent = [&tenths](int from) {
        const double s = std::chrono::duration<double>(tenths.at[from + 1] - tenths.at[from]).count();
        return s / static_cast<double>(tenths.events[from + 1] - tenths.events[from]);
    };
    const double first = tenths.next == 11 ? perEvent(0) : 0.0;
    const double lastTenth = tenths.next == 11 ? perEvent(9) : 0.0;
    state.counters["parts_per_s"] = pps;
    state.counters["ns_per_event_first_tenth"] = first * 1e9;
    state.counters["ns_per_event_last_tenth"] = lastTenth * 1e9;
    g_pileUpBest = std::max(g_pileUpBest, pps);
    if (first > 0) {
        const double growth = lastTenth / first;
        g_pileUpGrowth = g_pileUpGrowth == 0 ? growth : std::min(g_pileUpGrowth, growth);
    }
    std::printf("kova pileup: parts=%d events=%lld seconds=%.3f parts_per_second=%.0f ns_per_event first tenth=%.0f "
                "last tenth=%.0f\n",
                last.shipped, static_cast<long long>(last.events), last.seconds, pps, first * 1e9, lastTenth * 1e9);
}

BENCHMARK(BM_Production)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_ProductionServices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_Machines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_MachinesServices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_PileUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kPileUpRepetitions);

// KOVA_BENCH_NO_SIMPY=1 leaves the SimPy runs out (for profiling the engine alone).
bool simpyWanted()
{
    const char* noSimpy = std::getenv("KOVA_BENCH_NO_SIMPY");
    return !(noSimpy && *noSimpy == '1');
}

// A SimPy model of benchmarks/ run once; its parts per second.
double simpyPartsPerSecondOnce(const char* script, const char* runLength)
{
    const std::string cmd = std::string("/usr/bin/python3 ") + KOVA_BENCH_DIR + "/" + script + " " + runLength;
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

// Both sides' parts per second follow the ratio: SimPy's own figure moves by a third between runs
// of one quiet machine, so a ratio alone cannot tell which side moved.
void printGoal(const char* line, const char* variant, double kova, double simpy, int atLeast)
{
    if (simpy > 0 && kova > 0)
        std::printf("goal %s, %s variant / SimPy parts per second (best of %d each, taken in turns): %.2f (at least "
                    "%d; %.0f against %.0f)\n",
                    line, variant, kRepetitions, kova / simpy, atLeast, kova, simpy);
}

}  // namespace

int main(int argc, char** argv)
{
    kova::bench::pin_OneCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (simpyWanted()) {
        printGoal("production line", "script", g_best[0], g_twin[0].best, 10);
        printGoal("production line", "services", g_best[1], g_twin[1].best, 5);
        printGoal("machine line", "script", g_best[2], g_twin[2].best, 5);
        printGoal("machine line", "services", g_best[3], g_twin[3].best, 5);
        if (g_pileUpTwin.best > 0 && g_pileUpBest > 0)
            std::printf("goal line that piles up (10000 parts waiting), KOVA / SimPy parts per second (best of %d "
                        "each, taken in turns): %.2f (at least 5; %.0f against %.0f)\n",
                        kPileUpRepetitions, g_pileUpBest / g_pileUpTwin.best, g_pileUpBest, g_pileUpTwin.best);
    }
    if (g_pileUpGrowth > 0)
        std::printf("goal line that piles up, cost per event of the run's last tenth / its first tenth (best of %d): "
                    "%.2f (at most 2)\n",
                    kPileUpRepetitions, g_pileUpGrowth);
    benchmark::Shutdown();
    return 0;
}
