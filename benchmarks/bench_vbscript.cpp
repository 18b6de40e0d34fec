// Script engine benchmarks. Each case runs a VBScript workload in the engine and the equivalent
// Lua 5.4 script in Debian's lua5.4 (timed inside Lua with os.clock), both sides measured alike
// (processor time, warm, best of kRuns runs taken in turn), and reports both times per run and
// their ratio (goal: ratio <= 1). The ExecuteStatement cases count
// statements per second (goal for a cached simple assignment: >= 2 million per second). The
// prepared event cases give nanoseconds per statement and read-back.
#include "platform/automation/Dispatch.h"
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "benchmarks/workloads/OneCore.h"
#include "benchmarks/workloads/ScriptCases.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

using kova::Variant;
using kova::vbs::ScriptControl;
using kova::bench::ScriptCase;
using kova::bench::scriptCases;

namespace {

// Runs of each side, taken in turn: one engine run, then one Lua run, kRuns times, the best of
// each side kept. A busy machine's slow moments then fall on both sides alike (the two were
// timed a second apart before, and that alone moved a ratio by half).
constexpr int kRuns = 5;

// The Lua side of one case: a script file that runs the workload once to warm up (the engine's
// control is set up and warm too), then times one run and prints its milliseconds.
class LuaSide {
public:
    LuaSide(const std::string& name, const std::string& body)
        : path_("/tmp/kova_bench_" + std::to_string(getpid()) + "_" + name + ".lua")
    {
        const std::string script = "local function work()\n" + body + "\nend\n"
                                   "work()\n"
                                   "local t0 = os.clock(); work(); local t = os.clock() - t0\n"
                                   "io.write(string.format('%.6f', t * 1000))\n";
        if (FILE* f = std::fopen(path_.c_str(), "w")) {
            std::fwrite(script.data(), 1, script.size(), f);
            std::fclose(f);
        }
    }
    ~LuaSide() { std::remove(path_.c_str()); }
    LuaSide(const LuaSide&) = delete;
    LuaSide& operator=(const LuaSide&) = delete;

    // Milliseconds of one timed run; -1 when lua5.4 is not there or failed.
    double runOnce() const
    {
        double ms = -1;
        const std::string cmd = "/usr/bin/lua5.4 " + path_ + " 2>/dev/null";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[64] = {};
            if (std::fgets(buf, sizeof buf, p))
                ms = std::atof(buf);
            if (pclose(p) != 0)
                ms = -1;
        }
        return ms;
    }

private:
    std::string path_;
};

double keepBest(double best, double ms)
{
    return ms >= 0 && (best < 0 || ms < best) ? ms : best;
}

void report(benchmark::State& st, double vbsMs, double luaMs)
{
    st.counters["vbs_ms"] = vbsMs;
    st.counters["lua_ms"] = luaMs;
    st.counters["ratio"] = luaMs > 0 ? vbsMs / luaMs : 0;
}

std::map<std::string, double> g_ratios;

// One case of the shared table: a fresh control set up once, the work timed per iteration.
void runCase(benchmark::State& st, const ScriptCase& c)
{
    ScriptControl sc;
    if (!c.setUp(sc)) {
        st.SkipWithError(sc.error().description.toStdString().c_str());
        return;
    }
    const LuaSide lua(c.name, c.lua);
    double best = -1, luaBest = -1;
    int64_t runs = 0;
    for (auto _ : st) {
        // Processor time, as Lua's os.clock gives its side: on a loaded machine the wall clock
        // counts other programs' turns too.
        const std::clock_t t0 = std::clock();
        if (!c.run(sc)) {
            st.SkipWithError(sc.error().description.toStdString().c_str());
            return;
        }
        best = keepBest(best, double(std::clock() - t0) * 1000.0 / CLOCKS_PER_SEC);
        luaBest = keepBest(luaBest, lua.runOnce());
        ++runs;
    }
    const double vbsMs = runs ? best : 0;
    report(st, vbsMs, luaBest);
    if (c.statements > 0) {
        st.SetItemsProcessed(runs * c.statements);
        st.counters["statements_per_s"] = vbsMs > 0 ? double(c.statements) / (vbsMs / 1000.0) : 0;
    }
    const double ratio = st.counters["ratio"];
    if (ratio > 0)
        g_ratios[c.name] = ratio;
}

// The statements the simulation runs at every event, each kept as a prepared statement, and the
// global each one sets read back after it: through the code object by its member id (a copy),
// through a global handle (a copy), and through the handle in place (a reader that looks at the
// value without keeping it). Reported as nanoseconds per statement plus read.
struct EventText {
    const char* text;
    const char* global;
    const char* setup = nullptr;
};
constexpr EventText kEventTexts[] = {
    {"x = 1", "x"},
    {"prt_interv =1\r\n", "prt_interv"},
    {"prt_interv =1 - Rnd", "prt_interv"},
    {"prt_interv =-Log(1 - Rnd)\r\n", "prt_interv"},
    {"prt_batch = 1\r\n", "prt_batch"},
    {"buf_thre =2 * Rnd\r\n", "buf_thre"},
    {"push_to = array(\"NULL\")\r\npush_to = array(\"-1\\\")\r\n", "push_to"},
    {"push_to = array(\"NULL\")\r\npush_to = array(\"MM_Model_Store\")", "push_to"},
    // The cost of running a statement at all (no literal to assign: the general path).
    {"x = y", "x", "y = 2"},
};

enum ReadBack { NoRead, ReadByCodeObject, ReadByHandle, ReadInPlace };

void BM_PreparedEvent(benchmark::State& st)
{
    const EventText& et = kEventTexts[st.range(0)];
    const auto mode = ReadBack(st.range(1));
    ScriptControl sc;
    if (et.setup)
        sc.executeStatement(QString::fromUtf8(et.setup));
    ScriptControl::Prepared p = sc.prepare(QString::fromUtf8(et.text));
    const QString name = QString::fromUtf8(et.global);
    if (!sc.execute(p)) {
        st.SkipWithError(sc.error().description.toStdString().c_str());
        return;
    }
    kova::DispatchPtr code = sc.codeObject();
    const int32_t id = code->memberId(name);
    ScriptControl::GlobalRef ref = sc.globalRef(name);
    Variant out;
    int seen = 0;
    for (auto _ : st) {
        sc.execute(p);
        switch (mode) {
        case NoRead:
            break;
        case ReadByCodeObject:
            out = code->invoke(id, kova::InvokePropertyGet, {});
            break;
        case ReadByHandle:
            out = sc.value(ref);
            break;
        case ReadInPlace:
            seen += int(sc.value(ref).type());
            break;
        }
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(seen);
    }
    st.SetLabel(QString::fromUtf8(et.text).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString());
}

void preparedEventArgs(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(std::size(kEventTexts)); ++i) {
        for (int m : {NoRead, ReadByCodeObject, ReadByHandle, ReadInPlace})
            b->Args({i, m});
    }
}

}  // namespace

BENCHMARK(BM_PreparedEvent)->Apply(preparedEventArgs);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kova::bench::pin_OneCore();
    const std::vector<ScriptCase> cases = scriptCases();
    for (const ScriptCase& c : cases)
        benchmark::RegisterBenchmark((std::string("BM_Script/") + c.name).c_str(),
                                     [&c](benchmark::State& st) { runCase(st, c); })
            ->Iterations(kRuns)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // One line per case that ran against Lua: the goal is at most Lua's time.
    for (const auto& [name, ratio] : g_ratios)
        std::printf("goal script case %s / Lua 5.4 time: %.2f (at most 1)\n", name.c_str(), ratio);
    benchmark::Shutdown();
    return 0;
}
