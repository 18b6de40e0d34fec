// Script engine benchmarks. Each case runs a VBScript workload in the engine and the equivalent
// Lua 5.4 script in Debian's lua5.4 (timed inside Lua with os.clock, best of three runs), and
// reports both times per run and their ratio (goal: ratio <= 2). The ExecuteStatement cases count
// statements per second (goal for a cached simple assignment: >= 2 million per second). The
// prepared event cases give nanoseconds per statement and read-back.
#include "platform/automation/Dispatch.h"
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

// Milliseconds one run of the Lua workload takes; -1 when lua5.4 is not there.
double luaMillis(const std::string& name, const std::string& body, int runs = 3)
{
    // The benchmark library may call a case several times while it settles on an iteration count,
    // so each Lua script is timed once and its result kept, -1 included. The key is the name
    // alone: two workloads under one name would both get the time of the first.
    static std::map<std::string, double> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    // The workload becomes the body of a function, so its locals start afresh in each run.
    // os.clock counts processor time in seconds; the script prints the smallest difference in
    // milliseconds, the unit of the engine's figures.
    const std::string script = "local function work()\n" + body + "\nend\n"
                               "local best = math.huge\n"
                               "for r = 1, " + std::to_string(runs) + " do\n"
                               "  local t0 = os.clock(); work(); local t = os.clock() - t0\n"
                               "  if t < best then best = t end\n"
                               "end\n"
                               "io.write(string.format('%.6f', best * 1000))\n";
    // The name becomes part of a file name and of an unquoted shell command, so it has to be a
    // plain word without spaces.
    const std::string path = "/tmp/kova_bench_" + name + ".lua";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    // popen starts a shell and so can succeed even when the interpreter is absent. In that case
    // nothing arrives on standard output, fgets returns null and ms stays at -1.
    double ms = -1;
    const std::string cmd = "/usr/bin/lua5.4 " + path + " 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, p))
            ms = std::atof(buf);
        pclose(p);
    }
    // Removed only after pclose, which waits for the interpreter to finish with the script.
    std::remove(path.c_str());
    cache[name] = ms;
    return ms;
}

// A Lua time of 0 or -1 gives ratio 0, which means that there was nothing to compare with, not
// that the engine was fast. With 30 ms against 20 ms the ratio is 1.5.
void report(benchmark::State& st, double vbsMs, double luaMs)
{
    st.counters["vbs_ms"] = vbsMs;
    st.counters["lua_ms"] = luaMs;
    st.counters["ratio"] = luaMs > 0 ? vbsMs / luaMs : 0;
}

// Runs `workload` (a Sub named Work, defined in `code`) once per iteration.
void runWorkload(benchmark::State& st, const char* name, const QString& code, const std::string& lua)
{
    // A new control for each call, so globals and procedures of one workload cannot reach another.
    ScriptControl sc;
    if (!sc.addCode(code)) {
        st.SkipWithError(sc.error().description.toStdString().c_str());
        return;
    }
    // The time is summed here as well as by the library, because the ratio needs milliseconds per
    // run. Ten runs that total 250 ms give 25, a mean, which is set against Lua's best run.
    double total = 0;
    int64_t runs = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!sc.executeStatement(QStringLiteral("Work"))) {
            st.SkipWithError(sc.error().description.toStdString().c_str());
            return;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    // Lua is timed after the measuring loop, so its process adds nothing to the engine's time.
    report(st, runs ? total / double(runs) : 0, luaMillis(name, lua));
}

// With an empty body, ten million turns measure only the stepping and testing of the loop counter.
void BM_EmptyForLoop(benchmark::State& st)
{
    runWorkload(st, "empty_for",
                QStringLiteral("Sub Work\r\nDim i\r\nFor i = 1 To 10000000\r\nNext\r\nEnd Sub\r\n"),
                "for i = 1, 10000000 do end");
}

// The sum before Mod is never negative and at most 999 + 6000000 - 1 = 6000998, so it fits in 32
// bits, and VBScript's Mod and Lua's % agree on it.
void BM_IntegerArithmetic(benchmark::State& st)
{
    runWorkload(st, "int_arith",
                QStringLiteral("Sub Work\r\nDim i, s\r\ns = 0\r\nFor i = 1 To 2000000\r\n"
                               "s = (s + i * 3 - 1) Mod 1000\r\nNext\r\nEnd Sub\r\n"),
                "local s = 0\nfor i = 1, 2000000 do s = (s + i * 3 - 1) % 1000 end");
}

// Each turn takes a millionth off x and adds 0.125, so x climbs towards 125000 and stays finite,
// however long the loop.
void BM_DoubleArithmetic(benchmark::State& st)
{
    runWorkload(st, "double_arith",
                QStringLiteral("Sub Work\r\nDim i, x\r\nx = 0.5\r\nFor i = 1 To 2000000\r\n"
                               "x = x * 0.999999 + 0.25 / 2.0\r\nNext\r\nEnd Sub\r\n"),
                "local x = 0.5\nfor i = 1, 2000000 do x = x * 0.999999 + 0.25 / 2.0 end");
}

// Builds a short new string each turn, from "item1;" with 6 characters to "item200000;" with 11,
// and adds up the lengths so that the result is used. In VBScript n starts Empty, which counts as
// 0 in the sum; Lua needs the explicit 0.
void BM_StringConcatenation(benchmark::State& st)
{
    runWorkload(st, "string_concat",
                QStringLiteral("Sub Work\r\nDim i, s, t, n\r\ns = \"\"\r\nFor i = 1 To 200000\r\n"
                               "t = \"item\" & i & \";\"\r\nn = n + Len(t)\r\nNext\r\nEnd Sub\r\n"),
                "local n = 0\nfor i = 1, 200000 do local t = 'item' .. i .. ';'; n = n + #t end");
}

// One string grows to 40000 characters. If every append copied the whole string, a run would move
// about 400 million characters, which is why this loop has far fewer turns than the others.
void BM_StringAppend(benchmark::State& st)
{
    runWorkload(st, "string_append",
                QStringLiteral("Sub Work\r\nDim i, s\r\ns = \"\"\r\nFor i = 1 To 20000\r\ns = s & \"ab\"\r\nNext\r\nEnd Sub\r\n"),
                "local s = ''\nfor i = 1, 20000 do s = s .. 'ab' end");
}

// Measures a call that returns nothing and changes a variable outside itself. Work sets g back to
// 0 first, so each run ends at 2000000 whatever ran before.
void BM_SubCalls(benchmark::State& st)
{
    runWorkload(st, "sub_calls",
                QStringLiteral("Dim g\r\nSub Bump(a)\r\ng = g + a\r\nEnd Sub\r\n"
                               "Sub Work\r\nDim i\r\ng = 0\r\nFor i = 1 To 1000000\r\nBump 2\r\nNext\r\nEnd Sub\r\n"),
                "local g = 0\nlocal function bump(a) g = g + a end\nfor i = 1, 1000000 do bump(2) end");
}

// The result comes back by assignment to the function's own name, and s is passed by reference,
// VBScript's default. Each run ends with s at 1000000.
void BM_FunctionCalls(benchmark::State& st)
{
    runWorkload(st, "function_calls",
                QStringLiteral("Function Add(a, b)\r\nAdd = a + b\r\nEnd Function\r\n"
                               "Sub Work\r\nDim i, s\r\ns = 0\r\nFor i = 1 To 1000000\r\ns = Add(s, 1)\r\nNext\r\nEnd Sub\r\n"),
                "local function add(a, b) return a + b end\nlocal s = 0\nfor i = 1, 1000000 do s = add(s, 1) end");
}

// Dim a(1000) has the indexes 0 to 1000. As k stays within 0..999, a(k + 1) reaches at most the
// last element. The first loop fills all of them because Lua cannot add 1 to a missing entry.
void BM_ArrayReadWrite(benchmark::State& st)
{
    runWorkload(st, "array_rw",
                QStringLiteral("Sub Work\r\nDim a(1000), i, k\r\nFor i = 0 To 1000 : a(i) = 0 : Next\r\n"
                               "For i = 1 To 1000000\r\nk = i Mod 1000\r\na(k) = a(k + 1) + 1\r\nNext\r\nEnd Sub\r\n"),
                "local a = {}\nfor i = 0, 1000 do a[i] = 0 end\n"
                "for i = 1, 1000000 do local k = i % 1000; a[k] = a[k + 1] + 1 end");
}

// Does the steps of runWorkload itself, because the host object has to be registered under the
// name H before the script uses it. Each turn makes one read and one write through the accessors.
void BM_HostPropertyReadWrite(benchmark::State& st)
{
    ScriptControl sc;
    auto host = std::make_shared<kova::HostObject>();
    // The accessors capture this variable by reference, so the script may touch H only while this
    // function is running. Its value carries over from one run to the next.
    Variant value(int32_t(0));
    host->addProperty(QStringLiteral("value"), [&] { return value; }, [&](const Variant& v) { value = v; });
    sc.addObject(QStringLiteral("H"), host, false);
    sc.addCode(QStringLiteral("Sub Work\r\nDim i\r\nFor i = 1 To 500000\r\nH.value = H.value + 1\r\nNext\r\nEnd Sub\r\n"));
    double total = 0;
    int64_t runs = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        sc.executeStatement(QStringLiteral("Work"));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    // Lua's nearest equivalent of a late-bound host property: a proxy table with accessor functions.
    report(st, runs ? total / double(runs) : 0,
           luaMillis("host_property",
                     "local store = {value = 0}\n"
                     "local h = setmetatable({}, {__index = function(t, k) return store[k] end,\n"
                     "  __newindex = function(t, k, v) store[k] = v end})\n"
                     "for i = 1, 500000 do h.value = h.value + 1 end"));
}

// Shared by the two cached cases, the Lua loops beside them and the rate calculation; a change
// here keeps all of them in step.
constexpr int kStatements = 200000;

void BM_ExecuteStatementCached(benchmark::State& st)
{
    ScriptControl sc;
    // Declares the global that the timed statement reads. With 1.5 in it, the statement yields 1.5
    // * 2 + 1 = 4.
    sc.executeStatement(QStringLiteral("Dim MM_Model_x : MM_Model_x = 1.5"));
    // Built once outside the loops, so every call passes the same string object and the cost of
    // building text stays out of the time.
    const QString text = QStringLiteral("VBS_value  = MM_Model_x * 2 + 1\r\n");
    double total = 0;
    int64_t runs = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kStatements; ++i)
            sc.executeStatement(text);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    st.SetItemsProcessed(runs * kStatements);
    report(st, runs ? total / double(runs) : 0,
           luaMillis("exec_cached",
                     "local cache = {}\nMM_Model_x = 1.5\n"
                     "local function exec(s) local f = cache[s]; if not f then f = load(s); cache[s] = f end; f() end\n"
                     "for i = 1, " + std::to_string(kStatements) + " do exec('VBS_value = MM_Model_x * 2 + 1') end"));
    // Turns the mean milliseconds per run into seconds and divides the statement count by it:
    // 200000 statements in 50 ms are 4 million per second. Without a completed run the rate is 0.
    st.counters["statements_per_s"] = runs && total > 0 ? double(kStatements) / (total / double(runs) / 1000.0) : 0;
}

// Sixteen cached texts in turn, each a new buffer (as the program builds them): the cache's
// hash path rather than its repeated-text check.
void BM_ExecuteStatementCachedRotating(benchmark::State& st)
{
    ScriptControl sc;
    sc.executeStatement(QStringLiteral("Dim MM_Model_x : MM_Model_x = 1.5"));
    double total = 0;
    int64_t runs = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kStatements; ++i) {
            // i & 15 runs through 0 to 15, the same sixteen factors as i % 16 in the Lua script.
            // Building the text falls inside the timed section, as Lua's concatenation does.
            const QString text = QStringLiteral("VBS_value  = MM_Model_x * %1 + 1\r\n").arg(i & 15);
            sc.executeStatement(text);
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    st.SetItemsProcessed(runs * kStatements);
    report(st, runs ? total / double(runs) : 0,
           luaMillis("exec_cached_rotating",
                     "local cache = {}\nMM_Model_x = 1.5\n"
                     "local function exec(s) local f = cache[s]; if not f then f = load(s); cache[s] = f end; f() end\n"
                     "for i = 1, " + std::to_string(kStatements) + " do exec('VBS_value = MM_Model_x * ' .. (i % 16) .. ' + 1') end"));
    st.counters["statements_per_s"] = runs && total > 0 ? double(kStatements) / (total / double(runs) / 1000.0) : 0;
}

// Measures statements whose text has not been seen before, so each has to be compiled. MM_Model_x
// is never assigned here and counts as 0 in the addition; Lua has to set it, since it cannot add
// nil.
void BM_ExecuteStatementFresh(benchmark::State& st)
{
    ScriptControl sc;
    sc.setCacheCapacity(1024);
    // Fewer statements than in the cached cases, as each one costs a compilation, yet many more
    // distinct texts than the cache capacity of 1024.
    constexpr int n = 20000;
    double total = 0;
    int64_t runs = 0;
    // Kept outside the measuring loop so that numbers go on rising from run to run; starting again
    // at 1 would repeat texts this control has already executed.
    int64_t serial = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            sc.executeStatement(QStringLiteral("VBS_value  = %1 * 2 + MM_Model_x\r\n").arg(++serial));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    st.SetItemsProcessed(runs * n);
    report(st, runs ? total / double(runs) : 0,
           luaMillis("exec_fresh",
                     "MM_Model_x = 1\nfor i = 1, " + std::to_string(n) + " do load('VBS_value = ' .. i .. ' * 2 + MM_Model_x')() end"));
}

// The statements the simulation runs at every event, each kept as a prepared statement, and the
// global each one sets read back after it: through the code object by its member id (a copy),
// through a global handle (a copy), and through the handle in place (a reader that looks at the
// value without keeping it). Reported as nanoseconds per statement plus read.
struct EventText {
    const char* text;
    // Must name a global that the text assigns, because the case looks it up after the first
    // execution.
    const char* global;
    // Executed once before the text is prepared, for a text that reads another global; null when
    // there is nothing to set up.
    const char* setup = nullptr;
};
// The position in this table is the first benchmark argument, so inserting a row renumbers the
// cases after it. A text with two assignments still counts as one execution.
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

// The numeric value, 0 to 3, is the second benchmark argument. NoRead is the baseline: subtracting
// its time from another mode's gives the cost of that kind of read.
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
    // The first execution happens outside the timing. It reports a faulty text at once, and it
    // assigns the global before the member id and the handle are looked up below.
    if (!sc.execute(p)) {
        st.SkipWithError(sc.error().description.toStdString().c_str());
        return;
    }
    kova::DispatchPtr code = sc.codeObject();
    // Both lookups by name are made once here, so the loop times only the read by id or by handle.
    const int32_t id = code->memberId(name);
    ScriptControl::GlobalRef ref = sc.globalRef(name);
    Variant out;
    int seen = 0;
    for (auto _ : st) {
        sc.execute(p);
        // The switch is passed in all four modes, NoRead too, so its small cost cancels out when
        // modes are compared.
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
            // Adding up the type number gives the read a use without copying the value into out.
            seen += int(sc.value(ref).type());
            break;
        }
        // Both results are marked as used in each iteration, so the compiler cannot drop the
        // reads.
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(seen);
    }
    // Line ends become bars to keep the label on one line of the report: the second text shows as
    // "prt_interv =1|".
    st.SetLabel(QString::fromUtf8(et.text).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString());
}

// Registers each text with each way of reading: nine texts by four modes give 36 cases, named from
// /0/0 to /8/3.
void preparedEventArgs(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(std::size(kEventTexts)); ++i) {
        for (int m : {NoRead, ReadByCodeObject, ReadByHandle, ReadInPlace})
            b->Args({i, m});
    }
}

}  // namespace

BENCHMARK(BM_EmptyForLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringConcatenation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostPropertyReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuteStatementCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuteStatementCachedRotating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuteStatementFresh)->Unit(benchmark::kMillisecond);
// No unit is set, so the library's default of nanoseconds applies; one iteration here is a single
// execution with its read.
BENCHMARK(BM_PreparedEvent)->Apply(preparedEventArgs);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the options it knows out of argv; whatever remains after the program name
    // is reported and ends the program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
