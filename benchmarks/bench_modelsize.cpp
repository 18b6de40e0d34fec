// Models of many nodes: the line models that benchmarks/make_line_models.py writes (lines of
// stations, each a module with a buffer, a machine and three variables, fed by a part source per
// line; the machines' cycle times read their station's variable). For each size the model file
// is opened as the program opens it and run to T = 10 with the run command, best of three. The
// goals: 30 000 nodes open within 1 s, the time per node within 2x from 1 000 to 30 000 nodes,
// and the event loop's cost per event within 2x from 1 000 to 30 000 nodes. The small model's
// run is mostly its preparation (script engine, declarations, rule translation), so the loop is
// timed apart: the run command's own figure of its loop, the main thread's processor time (on a
// shared machine the steadier one). The whole run's wall time is printed beside it, and the
// rest of the run command (its preparation and its end) as the run's processor time less the
// loop's. Both sides of the ratios run on the core the benchmark starts on (OneCore.h): the
// scheduler may otherwise move the process between cores that do not run at one speed.
//   bench_modelsize FOLDER [--until T]   (the folder the script wrote; T 10 when not given)
#include "benchmarks/workloads/OneCore.h"
#include "shell/Reset.h"
#include "engine/model/ModelTree.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

using namespace kova;
using namespace kova::Model_base;

namespace {

constexpr int kSizes[] = {1000, 10000, 30000};
constexpr int kRepetitions = 3;

// Wall and main-thread processor seconds of one timed step.
struct Seconds {
    double wall = 1e9;
    double cpu = 1e9;
    void keepBest(const Seconds& s)
    {
        wall = std::min(wall, s.wall);
        cpu = std::min(cpu, s.cpu);
    }
};

double threadCpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Seconds elapsed() const
    {
        return Seconds{std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count(),
                       threadCpuNow() - cpu0_};
    }

private:
    std::chrono::steady_clock::time_point wall0_ = std::chrono::steady_clock::now();
    double cpu0_ = threadCpuNow();
};

struct Figures {
    Seconds open;
    Seconds whole;  // the run command to the run length
    double loop = 1e9;  // processor seconds of its event loop
    int64_t events = 0;
    int32_t nodes = 0;

    double loopPerEvent() const { return loop / static_cast<double>(events); }
    double wholeWallPerEvent() const { return whole.wall / static_cast<double>(events); }
};

// One open and run of the file; false when either failed.
bool openAndRun(const QString& path, const QString& until, Figures& f)
{
    reset_All();
    if (frmMDI::load_Model())
        return false;
    const int32_t before = n_Node;
    const Stopwatch opening;
    frmMDI::open_ModelFile(path);
    const Seconds open = opening.elapsed();
    if (file_ErrID == 1)
        return false;
    f.nodes = n_Node - before;
    frmMDI::Text2_Change(until);
    const Stopwatch running;
    const RunDriver::Result r = RunDriver::run_ToEnd();
    const Seconds run = running.elapsed();
    if (r.end != frmMDI::RunEnd::RunLength) {
        std::printf("run ended early (%d) at clock %g\n", static_cast<int>(r.end), static_cast<double>(r.clock));
        return false;
    }
    f.open.keepBest(open);
    f.whole.keepBest(run);
    f.loop = std::min(f.loop, r.loopSeconds);
    f.events = r.events;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kova::bench::pin_OneCore();
    const bool withUntil = argc == 4 && std::strcmp(argv[2], "--until") == 0;
    if (argc != 2 && !withUntil) {
        std::fputs("usage: bench_modelsize FOLDER [--until T] (FOLDER written by benchmarks/make_line_models.py)\n",
                   stderr);
        return 2;
    }
    const QString until = withUntil ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("10");
    bool numeric = false;
    if (until.toDouble(&numeric) <= 0 || !numeric) {
        std::fprintf(stderr, "bench_modelsize: the run length is no positive number: %s\n", qPrintable(until));
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Figures figures[std::size(kSizes)];
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        const QString path = folder.filePath(QStringLiteral("line_%1.KVsim").arg(kSizes[s]));
        if (!QFileInfo::exists(path)) {
            std::printf("missing model file %s\n", qPrintable(path));
            return 1;
        }
        Figures& f = figures[s];
        for (int k = 0; k < kRepetitions; ++k)
            if (!openAndRun(path, until, f)) {
                std::printf("%s could not be opened and run\n", qPrintable(path));
                return 1;
            }
        std::printf("line model of %d nodes (%d read): open %.3f s (%.2f us a node); run to T = %s %.3f s, "
                    "%lld events (%.2f us an event), its preparation and end %.3f s processor; the event loop "
                    "%.3f s processor, %.2f us an event; best of %d\n",
                    kSizes[s], f.nodes, f.open.wall, 1e6 * f.open.wall / f.nodes, qPrintable(until), f.whole.wall,
                    static_cast<long long>(f.events), 1e6 * f.wholeWallPerEvent(), f.whole.cpu - f.loop, f.loop,
                    1e6 * f.loopPerEvent(), kRepetitions);
    }
    reset_All();
    const Figures& small = figures[0];
    const Figures& big = figures[std::size(kSizes) - 1];
    std::printf("goal model file of 30000 nodes, open seconds / 1 s: %.2f (at most 1)\n", big.open.wall);
    std::printf("goal model file open, time per node 30000 / 1000 nodes: %.2f (at most 2)\n",
                (big.open.wall / big.nodes) / (small.open.wall / small.nodes));
    std::printf("goal model run to T = %s, the event loop's cost per event 30000 / 1000 nodes: %.2f (at most 2)\n",
                qPrintable(until), big.loopPerEvent() / small.loopPerEvent());
    // Not the goal: the small model's whole run is mostly its preparation.
    std::printf("whole run to T = %s with its preparation, time per event 30000 / 1000 nodes: %.2f\n", qPrintable(until),
                big.wholeWallPerEvent() / small.wholeWallPerEvent());
    return 0;
}
