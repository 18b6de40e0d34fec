// The optimiser's trials side by side: an exhaustive search of 100 scenarios (two variables of 10
// levels each) of the machine line (benchmarks/workloads/ProductionLine.h) run to T = 20 000,
// each trial one headless run in a worker process, with 1, 2, 4 and 8 workers, each count twice
// on one pool: the first search starts the workers, the next finds them ready (as a user's next
// search in the session does). The four counts are taken in turn three times, each round on new
// pools, and the best time of each kind kept, so a passing load weighs on no count alone (the one
// worker the others are compared with included). Prints the trials per second of each and its
// speed-up over one worker (goal: at least 0.8 x the worker count, up to the cores), what starting
// the workers cost (the first search's time less the next one's), and the share of a trial's time outside
// the simulation itself (goal: under 10 %): one ready worker's wall time per trial against the
// run alone (the run preparation and the event loop, opt_RunSimu) of the same 100 scenarios in
// this process, each from the random stream's start as in a worker; the two are taken in turn
// three times and the best of each kept, so a passing load weighs on neither side alone. The
// part of the run that is its preparation (the script host and the model's declarations) is
// printed apart.
#include "benchmarks/workloads/ProductionLine.h"

#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "engine/script/RandomNumbers.h"
#include "optimisation/ApplySolution.h"
#include "optimisation/OptSetup.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialRun.h"
#include "optimisation/WorkerPool.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace kova;
using namespace kova::Model_base;

namespace {

constexpr float kRunLength = 20000.0f;
constexpr int kScenarios = 100;

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

OptVariableRow range(const QString& path)
{
    OptVariableRow r;
    r.name = QStringLiteral("Value");
    r.path = path;
    r.kind = QStringLiteral("Range");
    r.minimum = QStringLiteral("1");
    r.maximum = QStringLiteral("10");
    r.step = QStringLiteral("1");
    return r;
}

// The machine line with two model variables and an objective: the parts the assembly made.
bool buildSearch()
{
    bench::buildMachineLine(bench::kMachineScriptVariant, kRunLength);
    model& main = *model_MainNode;
    ModelPtr node;
    if (!create_Node(main, QStringLiteral("A"), CreateKind::Variable, 1, QStringLiteral("0"), node)
        || !create_Node(main, QStringLiteral("B"), CreateKind::Variable, 1, QStringLiteral("0"), node)
        || !create_Node(main, QStringLiteral("Obj"), CreateKind::Function, 2, {}, node))
        return false;
    node->funcStr = QStringLiteral("MM_Model_Obj = MM_Model_A * 10 + MM_Model_B");
    add_OPTvarRow(range(QStringLiteral("A")));
    add_OPTvarRow(range(QStringLiteral("B")));
    rebuild_NodeList();
    if (!check_OPTvars() || !check_Constraints() || space_Size() != kScenarios)
        return false;
    init_OPTview::set_Columns(opt_numVar);
    OptRunPanel& p = frmMDI::opt_Panel();
    p.objective = QStringLiteral("MM_Model_Obj");
    p.runLength = QString::number(double(kRunLength));
    p.repeats = QStringLiteral("1");
    p.goal = QStringLiteral("Maxmize");
    opt_Running = 1;
    frmMDI::run_ID = 1;
    return true;
}

// Seconds of one run of scenario s in this process: the whole run, and its preparation alone (a
// run length that ends it at its first event). As in a worker, the solution is applied, the model
// reset and the random stream started again before each run.
struct RunSeconds {
    double whole = 0;
    double preparation = 0;
};
RunSeconds runAlone(int64_t s)
{
    set_scenario_values(s);
    RunSeconds out;
    for (const bool whole : {true, false}) {
        apply_OPTsolution();
        frmMDI::Comd5_Click();
        reset_Random();
        const auto t0 = std::chrono::steady_clock::now();
        const TrialOutcome o = frmMDI::opt_RunSimu(whole ? frmMDI::opt_Panel().runLength : QStringLiteral("0.000001"));
        (whole ? out.whole : out.preparation) = secondsSince(t0);
        if (o != TrialOutcome::Good)
            std::printf("scenario %lld: the run failed\n", static_cast<long long>(s));
    }
    return out;
}

// The runs alone of every scenario, summed.
RunSeconds runsAlone()
{
    RunSeconds sum;
    for (int64_t s = 1; s <= kScenarios; ++s) {
        const RunSeconds r = runAlone(s);
        sum.whole += r.whole;
        sum.preparation += r.preparation;
    }
    return sum;
}

// One exhaustive search through the pool (its start saves the model); false after the message.
bool search(WorkerPool& pool, int workers)
{
    if (!pool.start()) {
        std::puts("the model could not be saved for the workers");
        return false;
    }
    frmMDI::clear_TrialRecord();
    SearchTools tools;
    tools.trials = &pool;
    const SearchStatus status = frmMDI::opt_AllCombination(kScenarios, tools);
    if (status != SearchStatus::Done || n_Trial != kScenarios) {
        std::printf("the search with %d workers ended after %lld trials\n", workers, static_cast<long long>(n_Trial));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!buildSearch()) {
        std::puts("the search's model could not be built");
        return 1;
    }
    const int cores = QThread::idealThreadCount();
    // Per worker count: the first search, which starts its workers, and the next on the same
    // workers, as a user's next search in the session finds them; the best of the rounds.
    constexpr int kRounds = 3;
    const int counts[4] = {1, 2, 4, 8};
    double first[4] = {1e9, 1e9, 1e9, 1e9};  // seconds
    double ready[4] = {1e9, 1e9, 1e9, 1e9};
    for (int round = 1; round <= kRounds; ++round)
        for (int k = 0; k < 4; ++k) {
            PoolOptions o;
            o.workers = counts[k];
            WorkerPool pool(o);
            for (double* best : {&first[k], &ready[k]}) {
                const auto t0 = std::chrono::steady_clock::now();
                if (!search(pool, counts[k]))
                    return 1;
                const double seconds = secondsSince(t0);
                *best = std::min(*best, seconds);
                std::printf("round %d: exhaustive search of %d scenarios, %d workers, %s: %.2f s, %.2f trials per "
                            "second\n",
                            round, kScenarios, counts[k],
                            best == &first[k] ? "workers started for it" : "workers ready", seconds,
                            kScenarios / seconds);
            }
        }
    double rates[4];
    double firstRates[4];
    for (int k = 0; k < 4; ++k) {
        rates[k] = kScenarios / ready[k];
        firstRates[k] = kScenarios / first[k];
        std::printf("exhaustive search of %d scenarios, %d workers, best of %d: workers started for it %.2f s (%.2f "
                    "trials per second, %.2f x one worker's), workers ready %.2f s (%.2f, %.2f x)\n",
                    kScenarios, counts[k], kRounds, first[k], firstRates[k], firstRates[k] / firstRates[0], ready[k],
                    rates[k], rates[k] / rates[0]);
    }
    // The share outside the run: one ready worker's search and the same runs alone, in turn.
    double trial = 1e9;
    RunSeconds alone{1e9, 1e9};
    {
        PoolOptions o;
        o.workers = 1;
        WorkerPool pool(o);
        if (!search(pool, 1))  // its worker started
            return 1;
        for (int round = 0; round < kRounds; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!search(pool, 1))
                return 1;
            trial = std::min(trial, secondsSince(t0) / kScenarios);
            const RunSeconds r = runsAlone();
            alone.whole = std::min(alone.whole, r.whole / kScenarios);
            alone.preparation = std::min(alone.preparation, r.preparation / kScenarios);
        }
    }
    std::printf("one ready worker, best of %d searches: %.1f ms a trial; the run alone, best of %d passes: %.1f ms (its "
                "preparation %.1f ms, the event loop %.1f ms)\n",
                kRounds, 1e3 * trial, kRounds, 1e3 * alone.whole, 1e3 * alone.preparation,
                1e3 * (alone.whole - alone.preparation));
    std::printf("machine: %d cores, load average at the end: ", cores);
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char text[128] = {};
        if (std::fgets(text, sizeof text, f))
            std::fputs(text, stdout);
        std::fclose(f);
    }
    for (int k = 0; k < 4; ++k)
        std::printf("starting %d workers: %.2f s\n", counts[k], first[k] - ready[k]);
    for (int k = 1; k < 4; ++k) {
        const int wanted = std::min(counts[k], cores);
        std::printf("goal exhaustive search, trials per second with %d ready workers / %d x one ready worker's: %.2f "
                    "(at least 0.8)\n",
                    counts[k], wanted, rates[k] / rates[0] / wanted);
        std::printf("goal exhaustive search, trials per second with %d workers started for it / %d x one worker's "
                    "started for it: %.2f (at least 0.8)\n",
                    counts[k], wanted, firstRates[k] / firstRates[0] / wanted);
    }
    std::printf("goal trial, share of its time outside the run: %.3f (at most 0.1)\n",
                std::max(0.0, 1.0 - alone.whole / trial));
    return 0;
}
