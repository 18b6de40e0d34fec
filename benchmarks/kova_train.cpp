// The training runs of the release build's profile: both production lines in both variants, a line
// that piles up, the calendar's hold model at large counts and every script case, short and with
// fixed counts, so the profile depends only on the sources it was built from. Prints what it ran;
// exits 1 when a workload fails (the profile would be skewed).
#include "benchmarks/workloads/CalendarHold.h"
#include "benchmarks/workloads/ProductionLine.h"
#include "benchmarks/workloads/ScriptCases.h"
#include "platform/vbscript/ScriptControl.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace kova::bench;

namespace {

// Counts chosen so that the script engine's paths weigh about as much as the runs': with too
// little script work, procedure calls counted as lukewarm and ran slower than without a profile.
// The machine lines doubled the runs' share: with four script runs sub_calls took 1.13 times its
// time without a profile (an earlier commit), with twelve 0.99 (docs/ARCHITECTURE.md, "Build").
constexpr float kRunLength = 200000.0f;
constexpr int kScriptRuns = 12;
constexpr float kPileUpRunLength = 20000.0f;

bool trainRun(const char* line, const char* variant)
{
    const ProductionRun r = runProductionLine();
    std::printf("%s line %s: %d parts, %lld events\n", line, variant, r.shipped, static_cast<long long>(r.events));
    return r.toRunLength;
}

bool trainLine(const ProductionVariant& v)
{
    buildProductionLine(v, kRunLength);
    return trainRun("store", v.name);
}

bool trainLine(const MachineLineVariant& v)
{
    buildMachineLine(v, kRunLength);
    return trainRun("machine", v.name);
}

// A line that piles up: its blocked exits, parked and offered again at every pass, are paths the
// flowing lines never take, which without training counted as cold.
bool trainPileUp()
{
    buildPileUpLine(kPileUpRunLength);
    return trainRun("piling", "script");
}

// The lines keep a few events pending; a calendar of thousands takes paths they never reach (the
// search among blocks, splits and merges), which without training counted as cold.
bool trainCalendar(int pending)
{
    CalendarHold h;
    fillCalendar(h, pending);
    constexpr int32_t kEvents = 300000;
    for (int32_t i = 0; i < kEvents; ++i)
        holdStep(h, i);
    const bool ok = kova::Model_base::n_Event == pending;
    std::printf("calendar hold model, %d pending: %d events%s\n", pending, kEvents, ok ? "" : ", count changed");
    return ok;
}

bool trainScript(const ScriptCase& c)
{
    kova::vbs::ScriptControl sc;
    bool ok = c.setUp(sc);
    for (int i = 0; ok && i < kScriptRuns; ++i)
        ok = c.run(sc);
    std::printf("script %s: %s\n", c.name, ok ? "ok" : "failed");
    return ok;
}

// Loops outside procedures (the rules and initialize actions are such code; bench_vbsrun's whole
// processes): their register code reaches script variables through the slot table, a run of the
// dispatch loop of its own that the script cases, all inside a Sub, leave untrained (without
// these the profile made it cold: script_int_arith took 300 instructions a turn instead of 250).
// So does a loop in a procedure with a parameter by reference (its slots are tested for the
// reference; the script cases' Sub has no parameter).
bool trainScriptLevel()
{
    static const char* const kTexts[] = {
        "Dim i, s\r\ns = 0\r\nFor i = 1 To 1000000\r\n    s = (s + i * 3 - 1) Mod 1000\r\nNext\r\n",
        "Dim a(1000), i, k, t\r\nFor i = 0 To 1000 : a(i) = i : Next\r\nt = 0\r\n"
        "For i = 1 To 1000000\r\n    k = i Mod 1000\r\n    t = t + a(k)\r\nNext\r\n",
        "Sub Work(a, s)\r\nDim i, k\r\nFor i = 1 To 1000000\r\n    k = i Mod 1000\r\n"
        "    s = (s + a(k) * 3 - 1) Mod 1000\r\nNext\r\nEnd Sub\r\n"
        "Dim a(1000), i, s\r\nFor i = 0 To 1000 : a(i) = i : Next\r\ns = 0\r\nWork a, s\r\n",
    };
    bool ok = true;
    for (const char* text : kTexts) {
        for (int i = 0; ok && i < kScriptRuns; ++i) {
            kova::vbs::ScriptControl sc;
            ok = sc.addCode(QString::fromUtf8(text));
        }
    }
    std::printf("script-level loops: %s\n", ok ? "ok" : "failed");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = trainLine(kScriptVariant);
    ok = trainLine(kMachineScriptVariant) && ok;
    if (productionServicesWired()) {
        ok = trainLine(kServiceVariant) && ok;
        ok = trainLine(kMachineServiceVariant) && ok;
    }
    ok = trainPileUp() && ok;
    for (int pending : {10000, 30000})
        ok = trainCalendar(pending) && ok;
    for (const ScriptCase& c : scriptCases())
        ok = trainScript(c) && ok;
    ok = trainScriptLevel() && ok;
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
