// The production line benchmark: an Active source with exponential inter-arrival times of mean 1,
// a buffer in Max mode whose dwell is uniform on 0..2, shipping. Built in code and run headless to
// a run length of 500 000; reports parts shipped and events handled per second of wall time. A
// second variant draws the same numbers through the built-in distribution services, so the cost
// of the call protocol shows. The same model in SimPy runs beside it and the ratio is printed.
#include "core/Reset.h"
#include "engine/elements/RunDispatch.h"
#include "engine/elements/SystemElements.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/Part.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "platform/vbscript/ScriptControl.h"
#include "scripting/host/Declarations.h"
#include "scripting/host/ScriptHost.h"
#include "scripting/host/SystemFunctions.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kova;
using namespace kova::Model_base;

namespace {

constexpr float kRunLength = 500000.0f;

struct Variant_ {
    const char* name;
    const char* interval;
    const char* threshold;
};
constexpr Variant_ kScriptVariant{"script", "-Log(1 - Rnd)", "2 * Rnd"};
constexpr Variant_ kServiceVariant{"services", "MM_System_Math_negexp(1)", "MM_System_Math_uniform(0, 2)"};

struct Model {
    Part* source = nullptr;
    buffer* store = nullptr;
};

Model buildModel(const Variant_& v)
{
    reset_All();
    reset_ScriptHost();
    model_Root = make_Root();
    init_ModelTreeView();
    rebuild_NodeList();
    ModelPtr main;
    create_Node(*model_Root, QStringLiteral("Model"), CreateKind::Module, 0, {}, main);
    model_MainNode = main;
    make_SystemElements();
    // The built-in function module: its stubs call the services by id (run preparation compiles them).
    Model_function::build_SystemFunctionModule(*model_Root);
    ModelPtr storeNode, srcNode;
    create_Node(*main, QStringLiteral("Store"), CreateKind::Buffer, 0, {}, storeNode);
    create_BufferEle(*storeNode, BufferMode::Max, 100000, QString::fromUtf8(v.threshold), {}, {},
                     QStringLiteral("push_to = array(\"ship\")"));
    create_Node(*main, QStringLiteral("Src"), CreateKind::Part, 0, {}, srcNode);
    create_PartEle(*srcNode, QStringLiteral("Src"), 1, QString::fromUtf8(v.interval), 0.0f, 0, {}, {},
                   QStringLiteral("push_to = array(\"MM_Model_Store\")"));
    Model m;
    m.store = all_Buffer[storeNode->ele_ID].get();
    m.source = all_Part[srcNode->ele_ID].get();
    frmMDI::Text2_Change(QString::number(static_cast<double>(kRunLength)));
    return m;
}

struct RunResult {
    int64_t events = 0;
    int32_t shipped = 0;
    double seconds = 0;
};

// The run command without a window, with its preparation (rule translation, declarations),
// to the run length.
RunResult run(const Model& m)
{
    RunResult r;
    RunDriver::Options o;
    o.runDelay = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const RunDriver::Result res = RunDriver::run(o);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.events = res.events;
    r.shipped = prt_Shipped[m.source->p_ID];
    if (res.end != frmMDI::RunEnd::RunLength)
        std::printf("run ended early (%d) at clock %g\n", static_cast<int>(res.end), static_cast<double>(res.clock));
    return r;
}

double g_scriptPartsPerSecond = 0;

void BM_Production(benchmark::State& state, const Variant_* v)
{
    RunResult last;
    for (auto _ : state) {
        state.PauseTiming();
        Model m = buildModel(*v);
        state.ResumeTiming();
        last = run(m);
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
    if (!Model_function::has_Service(37) || !Model_function::has_Service(6)) {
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

// The SimPy model of bench/simpy_production.py, run kRepetitions times; its best parts per second.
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
        std::printf("ratio kova(script) / simpy parts per second, best of %d each: %.2f (goal 5)\n", kRepetitions,
                    g_scriptPartsPerSecond / simpy);
    benchmark::Shutdown();
    return 0;
}
