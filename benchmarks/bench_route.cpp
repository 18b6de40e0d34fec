// The route search on grid networks: n x n buffers, a Path group of length 1 between each pair of
// neighbours (both ways), searched from one corner to the opposite one. Every shortest route has
// 2 (n - 1) links and there are (2 (n - 1))! / ((n - 1)!)^2 of them (about 3e16 for n = 30), all
// of equal length, which a depth-first search that only drops routes longer than the best one
// found would walk one by one. Reports the time of one search and of building the network; and
// the time of a two-link search in a small and in a large model.
#include "benchmarks/workloads/FreshModel.h"
#include "engine/handling/PathNetwork.h"
#include "engine/handling/Route.h"
#include "engine/model/Buffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunChecks.h"
#include "engine/script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace kova;
using namespace kova::Model_base;

namespace {

QString cell(int r, int c)
{
    return QStringLiteral("C%1_%2").arg(r).arg(c);
}

// A Path group from one cell to another.
void link(model& main, int index, const QString& from, const QString& to)
{
    ModelPtr g;
    create_Node(main, QStringLiteral("P") + QString::number(index), CreateKind::Path, 0, {}, g);
    create_PathGroup(*g, QStringLiteral("1000"), QStringLiteral("1"), {}, {}, {});
    write_PathLists(*g, {QStringLiteral("MM_Model_") + from}, {QStringLiteral("MM_Model_") + to});
}

// The grid and its network as run preparation builds it; answers the seconds of the build.
double buildGrid(int n)
{
    bench::fresh_Model();
    Model_function::new_MainEngine();
    model& main = *model_MainNode;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            ModelPtr node;
            create_Node(main, cell(r, c), CreateKind::Buffer, 0, {}, node);
            create_BufferEle(*node, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {});
        }
    int index = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if (c + 1 < n)
                link(main, ++index, cell(r, c), cell(r, c + 1));
            if (r + 1 < n)
                link(main, ++index, cell(r, c), cell(r + 1, c));
        }
    const auto t0 = std::chrono::steady_clock::now();
    renumber_Nodes();
    n_pathLink = 0;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        model& node = *all_Node[pos];
        if (node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String("Path"))
            init_Path(node, pos);
    }
    index_PathLinks();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RouteGrid(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double buildSeconds = buildGrid(n);
    const ModelPtr from = node_ByFullName(QStringLiteral("MM_Model_") + cell(0, 0));
    const ModelPtr to = node_ByFullName(QStringLiteral("MM_Model_") + cell(n - 1, n - 1));
    int16_t count = 0;
    int64_t searches = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        find_PathRoute(*from, *to, count);
        benchmark::DoNotOptimize(count);
        ++searches;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["route_links"] = count;
    state.counters["links"] = n_pathLink;
    std::printf("kova route grid %dx%d: links=%d nodes=%d route_links=%d length=%.0f us_per_search=%.1f "
                "network_build_ms=%.1f\n",
                n, n, n_pathLink, static_cast<int>(n_Node), count, static_cast<double>(best_RouteLength),
                seconds * 1e6 / static_cast<double>(searches), buildSeconds * 1e3);
}

BENCHMARK(BM_RouteGrid)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// A short route in a large model: a two-link route among three buffers in a model of n more
// nodes (modules without paths). A search should cost what its network does, not
// what the model does.
void BM_RouteInLargeModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    bench::fresh_Model();
    Model_function::new_MainEngine();
    model& main = *model_MainNode;
    for (int i = 0; i < 3; ++i) {
        ModelPtr node;
        create_Node(main, QStringLiteral("B") + QString::number(i), CreateKind::Buffer, 0, {}, node);
        create_BufferEle(*node, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {});
    }
    for (int i = 0; i < n; ++i) {
        ModelPtr node;
        create_Node(main, QStringLiteral("M") + QString::number(i), CreateKind::Module, 0, {}, node);
    }
    link(main, 1, QStringLiteral("B0"), QStringLiteral("B1"));
    link(main, 2, QStringLiteral("B1"), QStringLiteral("B2"));
    renumber_Nodes();
    n_pathLink = 0;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        model& node = *all_Node[pos];
        if (node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String("Path"))
            init_Path(node, pos);
    }
    index_PathLinks();
    const ModelPtr from = node_ByFullName(QStringLiteral("MM_Model_B0"));
    const ModelPtr to = node_ByFullName(QStringLiteral("MM_Model_B2"));
    int16_t count = 0;
    for (auto _ : state) {
        find_PathRoute(*from, *to, count);
        benchmark::DoNotOptimize(count);
    }
    state.counters["route_links"] = count;
    state.counters["nodes"] = static_cast<double>(n_Node);
}

BENCHMARK(BM_RouteInLargeModel)->Arg(15)->Arg(15000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
