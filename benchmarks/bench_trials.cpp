// The optimiser's trials side by side: an exhaustive search of 100 scenarios (two variables of 10
// levels each) of the machine line (benchmarks/workloads/ProductionLine.h) run to T = 20 000,
// each trial one headless run in a worker process, with 1, 2, 4 and 8 workers, each count twice
// on one pool: the first search starts the workers, the next finds them ready (as a user's next
// search in the session does). The four counts are taken in turn three times, each round on new
// pools, and the best time of each kind kept, so a passing load weighs on no count alone (the one
// worker the others are compared with included). Prints the trials per second of each and its
// speed-up over one worker (goal: at least 0.8 x the worker count, up to the cores), what starting
// the workers cost (the first search's time less the next one's), and the share of a trial's time
// outside the simulation's event loop (the preparation, the application, the recording and the
// way of requests and answers; goal: under 10 %): five searches on one ready worker, each with
// the runs alone of the same 100 scenarios beside it in a child of this process (the solution
// applied, the model reset, the random stream started again, as in a worker), so that both sides
// meet the same load at the same time; the median round's share is the figure. Comparing a
// search with runs alone taken before or after it let a load that changed between them decide
// the figure (it read 0.000 to 0.326 on one build). The share outside the run as a whole (its
// preparation counted in the run) and the preparation's own share are printed apart.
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
#include <sys/wait.h>
#include <unistd.h>

using namespace kova;
using namespace kova::Model_base;

namespace {

constexpr float kRunLength = 20000.0f;
constexpr int kScenarios = 100;
// Searches of the share's measure: a round that met a passing load weighs on the median alone.
constexpr int kShareRounds = 5;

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

// The runs alone of every scenario in a child of this process, forked as a search starts, so that
// the runs and the search's trials meet the same load at the same time; the child's sums come
// back through a pipe. The child touches none of the pool's channels and leaves by _exit (no
// destructor of the parent's objects runs in it).
class RunsAlone {
public:
    bool start()
    {
        int p[2];
        if (::pipe(p) != 0)
            return false;
        std::fflush(stdout);  // else the child's exit would print the parent's lines again
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(p[0]);
            RunSeconds sum;
            for (int64_t s = 1; s <= kScenarios; ++s) {
                const RunSeconds r = runAlone(s);
                sum.whole += r.whole;
                sum.preparation += r.preparation;
            }
            const bool sent = ::write(p[1], &sum, sizeof sum) == ssize_t(sizeof sum);
            std::fflush(stdout);
            ::_exit(sent ? 0 : 1);
        }
        ::close(p[1]);
        fd_ = p[0];
        return pid_ > 0;
    }
    // The child's sums once it has ended; false when it failed.
    bool take(RunSeconds& sum)
    {
        const bool read = ::read(fd_, &sum, sizeof sum) == ssize_t(sizeof sum);
        ::close(fd_);
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return read && ended;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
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
    // The share outside the run: searches on one ready worker, each beside the runs alone of the
    // same scenarios in a child of this process; the median of the rounds.
    std::vector<double> outside, outsideRun, preparation, trials, loops;
    {
        PoolOptions o;
        o.workers = 1;
        WorkerPool pool(o);
        if (!search(pool, 1))  // its worker started
            return 1;
        for (int round = 0; round < kShareRounds; ++round) {
            RunsAlone alone;
            if (!alone.start()) {
                std::puts("the runs alone could not start");
                return 1;
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (!search(pool, 1))
                return 1;
            const double trial = secondsSince(t0) / kScenarios;
            RunSeconds sum;
            if (!alone.take(sum)) {
                std::puts("the runs alone failed");
                return 1;
            }
            const double whole = sum.whole / kScenarios;
            const double loop = (sum.whole - sum.preparation) / kScenarios;
            std::printf("round %d: one ready worker %.1f ms a trial beside the run alone %.1f ms (its event loop %.1f ms): "
                        "share outside the event loop %.3f\n",
                        round + 1, 1e3 * trial, 1e3 * whole, 1e3 * loop, 1.0 - loop / trial);
            outside.push_back(1.0 - loop / trial);
            outsideRun.push_back(1.0 - whole / trial);
            preparation.push_back(sum.preparation / kScenarios / trial);
            trials.push_back(trial);
            loops.push_back(loop);
        }
    }
    std::printf("one ready worker, %d searches each beside the runs alone, medians: the trial %.1f ms, the event loop "
                "alone %.1f ms; share of the trial outside the run as a whole %.3f, the run's preparation %.3f\n",
                kShareRounds, 1e3 * median(trials), 1e3 * median(loops), median(outsideRun), median(preparation));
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
    std::printf("goal trial, share of its time outside the run's event loop: %.3f (at most 0.1)\n", median(outside));
    return 0;
}
