// The optimiser's trials side by side: an exhaustive search of 100 scenarios (two variables of 10
// levels each) of the machine line (benchmarks/workloads/ProductionLine.h) run to T = 20 000,
// each trial one headless run in a worker process, with 1, 2, 4 and 8 workers, each count twice
// on one pool: the first search starts the workers, the next finds them ready (as a user's next
// search in the session does). The four counts are taken in turn three times, each round on new
// pools, and the best time of each kind kept, so a passing load weighs on no count alone (the one
// worker the others are compared with included). Prints the trials per second of each and its
// speed-up over one worker (goal for the ready workers: at least 0.8 x the worker count, up to
// the cores), what starting the workers cost (the first search's time less the next one's), and
// the share of a trial's time outside the simulation's event loop (the preparation, the
// application, the recording and the way of requests and answers; goal: under 10 %).
//
// The share: searches on one ready worker, as the pool sees them, of the same 100 scenarios run
// whole and cut at their first event (a run length of 0.000001: the preparation, the solution
// applied, the model reset, the objective, the record and the requests and answers, with the
// event loop's first events only), taken in turn kShareRounds times; the best (least) time of
// each is kept, as the scaling lines do, and the event loop is the difference. Both sides run in
// the same worker process, on the same model read from the same file, so the share is the cut
// trial over the whole one and cannot go below zero, and noise only adds time to each side, so
// each best tends to its quiet time from above. The measure before ran the runs alone in a child
// of this process beside the search: two processes on two cores do not run at one speed (on the
// quiet machine one of the two often ran half as fast again as the other, either one), and its
// share read -0.30 to 0.35 on one binary, below zero in 4 of 15 rounds. Runs alone in this
// process taken in turn with the searches were no better: the best run here took 1.13 times the
// best whole trial of the worker (dev tree, load 13; its model is built in code, not read, and
// it runs without the worker's search settings), so the share read below zero again.
#include "benchmarks/workloads/ProductionLine.h"

#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunControl.h"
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
// Turns of the share's two sides: a side's best time needs one quiet turn of it.
constexpr int kShareRounds = 7;
// A run length that ends a trial at its first event: the trial less its event loop.
constexpr const char* kFirstEvent = "0.000001";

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

// Seconds a trial of a search on one ready worker, its trials run to length.
double trialSeconds(WorkerPool& pool, const QString& length)
{
    OptRunPanel& panel = frmMDI::opt_Panel();
    const QString kept = panel.runLength;
    panel.runLength = length;
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = search(pool, 1);
    const double seconds = secondsSince(t0);
    panel.runLength = kept;
    return done ? seconds / kScenarios : -1.0;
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
    // The share outside the event loop: searches on one ready worker, their trials run whole and
    // cut at their first event, in turn; the best of each.
    double whole = 1e9, cut = 1e9;  // seconds a trial
    {
        PoolOptions o;
        o.workers = 1;
        WorkerPool pool(o);
        if (!search(pool, 1))  // its worker started
            return 1;
        for (int round = 1; round <= kShareRounds; ++round) {
            const double w = trialSeconds(pool, frmMDI::opt_Panel().runLength);
            const double c = trialSeconds(pool, QString::fromLatin1(kFirstEvent));
            if (w < 0 || c < 0)
                return 1;
            std::printf("round %d: one ready worker %.2f ms a trial, %.2f ms a trial cut at its first event\n", round,
                        1e3 * w, 1e3 * c);
            whole = std::min(whole, w);
            cut = std::min(cut, c);
        }
        if (pool.started() != 1)
            std::printf("the worker was started %d times (the cut trials should find it ready)\n", pool.started());
    }
    std::printf("one ready worker, trials whole and cut at their first event in turn, best of %d each: the trial %.2f "
                "ms, cut %.2f ms, its event loop %.2f ms\n",
                kShareRounds, 1e3 * whole, 1e3 * cut, 1e3 * (whole - cut));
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
        // No goal line: a search of 100 trials of about 23 ms takes 0.3 s on 8 ready workers, so the
        // 8-worker line could reach 0.8 only with all workers started in under about 25 ms, which a
        // process that reads the model cannot do; the session keeps its workers ready, so only a
        // session's first search pays the start.
        std::printf("exhaustive search, trials per second with %d workers started for it / %d x one worker's "
                    "started for it: %.2f (at least 0.8)\n",
                    counts[k], wanted, firstRates[k] / firstRates[0] / wanted);
    }
    std::printf("goal trial, share of its time outside the run's event loop: %.3f (at most 0.1)\n", cut / whole);
    return 0;
}
