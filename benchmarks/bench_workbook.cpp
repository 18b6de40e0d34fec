// The workbook read of a package whose three sheets hold 180 stored cells and 250 MB of formatted
// blank cells (benchmarks/blank_span_xlsx.py writes it, about 0.7 MB), against the same stored
// cells without the blank span. A blank span should cost no more than scanning its bytes: no cell,
// no row and no budget is spent on it. The floor: inflating the package's parts alone, piece by
// piece into one buffer, nothing scanned.
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/spreadsheet/Zip.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace kova::xl;

namespace {

constexpr int kBlankMegabytes = 250;
constexpr int kRepetitions = 3;

// The function-local static creates the directory on first use and removes it with its contents at
// process exit, so the packages outlast every benchmark and main can still ask for their size.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The workbook with blankMegabytes of blank cells, written once.
QString workbook(int blankMegabytes)
{
    static std::map<int, QString> made;
    // try_emplace puts an empty path in the map first, and fresh is true only for a size not asked
    // for before. If the script fails, that empty path stays cached, so later calls report the
    // failure without running it again.
    auto [it, fresh] = made.try_emplace(blankMegabytes);
    if (fresh) {
        it->second = folder().filePath(QStringLiteral("span%1.xlsx").arg(blankMegabytes));
        const std::string cmd = std::string("/usr/bin/python3 ") + KOVA_BENCH_DIR + "/blank_span_xlsx.py "
            + it->second.toStdString() + " " + std::to_string(blankMegabytes);
        if (std::system(cmd.c_str()) != 0)
            it->second.clear();
    }
    return it->second;
}

// Only successful reads enter a time here, so the number of entries tells main whether both sizes
// were measured.
std::map<int, double> g_best;  // seconds by blank megabytes

void BM_ReadWorkbook(benchmark::State& state)
{
    const int blank = static_cast<int>(state.range(0));
    // Writing the package happens here, outside the timed span.
    const QString path = workbook(blank);
    if (path.isEmpty()) {
        state.SkipWithError("the workbook could not be written (python3?)");
        return;
    }
    for (auto _ : state) {
        // Only Workbook::open lies between the two clock readings; the error check and the cell
        // read below are not counted.
        const auto start = std::chrono::steady_clock::now();
        Result<WorkbookPtr> book = Workbook::open(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!book.ok()) {
            state.SkipWithError(book.error().toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        // The first repetition inserts its time and later ones keep the smaller: 0.9, 0.7 and 0.8
        // s leave 0.7.
        auto [best, fresh] = g_best.try_emplace(blank, seconds);
        if (!fresh)
            best->second = std::min(best->second, seconds);
        const kova::Variant v = (*book)->worksheet(1)->value(20, 1);
        benchmark::DoNotOptimize(v);
    }
    state.counters["package_kb"] = double(QFileInfo(path).size()) / 1024.0;
}

// A negative value means no pass has finished yet, so the first time is taken as it is.
double g_inflateBest = -1;  // seconds

void BM_InflateParts(benchmark::State& state)
{
    // A workbook that could not be written has an empty path, which fails to open and ends in the
    // error below.
    QFile file(workbook(kBlankMegabytes));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the workbook could not be written (python3?)");
        return;
    }
    // The whole package is in memory before the clock starts, so disk reading is not part of the
    // floor.
    const QByteArray package = file.readAll();
    std::vector<char> piece(256 * 1024);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ZipReader zip;
        QString error;
        int64_t inflated = 0;
        bool ok = zip.open(package, error);
        for (int64_t i = 0; ok && i < zip.count(); ++i) {
            ZipStream part;
            ok = part.open(zip, i, error);
            // n starts at 1 only to enter the loop. Reads of 256, 256, 88 and then 0 KB would end
            // a part normally; a negative n clears ok, which stops both loops and leads to the
            // error exit.
            for (int64_t n = 1; ok && n > 0; inflated += n) {
                n = part.read(piece.data(), int64_t(piece.size()));
                ok = n >= 0;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        g_inflateBest = g_inflateBest < 0 ? seconds : std::min(g_inflateBest, seconds);
        benchmark::DoNotOptimize(inflated);
    }
}

// UseManualTime makes the library report the seconds given to SetIterationTime. Each repetition is
// a single pass, so the best of the repetitions is taken by the globals.
BENCHMARK(BM_InflateParts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);

BENCHMARK(BM_ReadWorkbook)
    ->Arg(0)
    ->Arg(kBlankMegabytes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Two entries mean that both sizes were read; a filter on the command line or a failed read
    // leaves fewer, and the summary is then not printed.
    if (g_best.size() == 2)
        std::printf("kova workbook read (best of %d): %d MB of blank cells in %.0f KB %.3f s (inflating its parts "
                    "alone %.3f s); the same stored cells without them %.4f s\n",
                    kRepetitions, kBlankMegabytes, double(QFileInfo(workbook(kBlankMegabytes)).size()) / 1024.0,
                    g_best[kBlankMegabytes], g_inflateBest, g_best[0]);
    benchmark::Shutdown();
    return 0;
}
