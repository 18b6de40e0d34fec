// The continuous-flow benchmark: networks of 10, 100 and 1000 elements (copies of one unit of
// sources, pipes, a tank, a processor and an end tank) stepped for a fixed simulated time of 60.
// Reports steps per second and the cost of one element in one step (wall time inside the steps
// over steps times elements). The goal: that cost stays within a factor of 2 from 10 to 1000
// elements, so no stage of the step grows with the square of the network.
#include "benchmarks/workloads/FlowNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace kova::bench;

namespace {

constexpr float kRunLength = 60.0f;
constexpr int kRepetitions = 5;

// Best (lowest) cost per element-step in nanoseconds, and the runs, by element count.
std::map<int, double> g_bestCost;
std::map<int, int> g_runs;

void BM_FlowNetwork(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    FlowRun last;
    for (auto _ : state) {
        state.PauseTiming();
        buildFlowNetwork(elements / kFlowUnitElements, kRunLength);
        state.ResumeTiming();
        // (Its result is printed below: nothing to keep from being optimised away.)
        last = runFlowNetwork();
    }
    const double perElementStep = last.stepSeconds * 1e9 / (static_cast<double>(last.steps) * elements);
    state.counters["steps"] = static_cast<double>(last.steps);
    state.counters["steps_per_s"] = last.steps / last.stepSeconds;
    state.counters["ns_per_element_step"] = perElementStep;
    auto [it, fresh] = g_bestCost.try_emplace(elements, perElementStep);
    if (!fresh)
        it->second = std::min(it->second, perElementStep);
    ++g_runs[elements];
    std::printf("kova flow %d elements: steps=%lld step_seconds=%.3f run_seconds=%.3f steps_per_second=%.0f "
                "ns_per_element_step=%.0f delivered=%.1f\n",
                elements, static_cast<long long>(last.steps), last.stepSeconds, last.runSeconds,
                last.steps / last.stepSeconds, perElementStep, last.delivered);
}

BENCHMARK(BM_FlowNetwork)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_bestCost.size() == 3) {
        double low = g_bestCost.begin()->second, high = low;
        int runs = g_runs.begin()->second;
        for (const auto& [n, cost] : g_bestCost) {
            low = std::min(low, cost);
            high = std::max(high, cost);
            runs = std::min(runs, g_runs[n]);
        }
        std::printf("goal continuous flow, highest / lowest cost per element-step over 10, 100 and 1000 elements "
                    "(best of %d each): %.2f (at most 2)\n",
                    runs, high / low);
    }
    benchmark::Shutdown();
    return 0;
}
