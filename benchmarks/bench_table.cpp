// The table editor on a table of 10000 rows by 50 columns (200 pages of 50 rows, every cell a
// text): opening it (the slot filled from the variable's table, the window made and the first
// page shown and painted), turning a page (the page's texts saved, the next page shown and
// painted) and committing it (the grid written back into the variable's table). Each is timed
// as the user meets it; a visible pause starts at about 100 ms.
#include "benchmarks/workloads/FreshModel.h"
#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "grid/TableEditor.h"
#include "ui/GridForm.h"
#include "ui/TableWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace kova;

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 50;

ModelPtr bigTable()
{
    bench::fresh_Model();
    ModelPtr node;
    Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("big(%1,%2)").arg(kRows).arg(kColumns),
                            Model_base::CreateKind::Variable, 1, QStringLiteral("0"), node);
    node->initial_Value = 2;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            node->data->set_Data(7, 3, r, c, 0, QString::number(r * 100 + c));
    return node;
}

// The canvas painted as the screen shows it (a window of 1600 x 900 pixels).
void paint(ui::GridForm& form)
{
    static QImage screen(1600, 900, QImage::Format_RGB32);
    QPainter p(&screen);
    form.Picture1->render(&p, QPoint(), QRegion(0, 0, 1600, 900));
}

// Opens the editor on the node: the slot filled, the window made, page shown and painted.
std::unique_ptr<ui::init_array> open(const ModelPtr& node)
{
    Model_base::cur_EditNode = node;
    init_array::check_Table(*node);
    init_array::fill_Slot(*node);
    auto form = std::make_unique<ui::init_array>();
    init_array::show_Table();
    form->refresh();
    paint(*form);
    return form;
}

void BM_TableOpen(benchmark::State& state)
{
    const ModelPtr node = bigTable();
    for (auto _ : state) {
        auto form = open(node);
        state.PauseTiming();
        form->onQueryUnload = nullptr;
        init_array::commit_table();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TablePageTurn(benchmark::State& state)
{
    const ModelPtr node = bigTable();
    auto form = open(node);
    for (auto _ : state) {
        if (!init_array::m_nextpage_Click()) {
            state.PauseTiming();
            init_array::grid().cur_Sec = 1;
            init_array::grid().dis_Section(1);
            state.ResumeTiming();
            continue;
        }
        form->refresh();
        paint(*form);
    }
    form->onQueryUnload = nullptr;
}
BENCHMARK(BM_TablePageTurn)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_TableCommit(benchmark::State& state)
{
    const ModelPtr node = bigTable();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = open(node);
        form->onQueryUnload = nullptr;
        state.ResumeTiming();
        init_array::commit_table();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableCommit)->Unit(benchmark::kMillisecond)->Iterations(5);

double millisecondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The goal: no step the user waits for takes 100 ms (best of three each).
void goal()
{
    const ModelPtr node = bigTable();
    double openMs = 1e9, turnMs = 1e9, commitMs = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<ui::init_array> form;
        openMs = std::min(openMs, millisecondsOf([&] { form = open(node); }));
        turnMs = std::min(turnMs, millisecondsOf([&] {
            init_array::m_nextpage_Click();
            form->refresh();
            paint(*form);
        }));
        form->onQueryUnload = nullptr;
        commitMs = std::min(commitMs, millisecondsOf([] { init_array::commit_table(); }));
    }
    std::printf("table editor 10000 x 50: open %.1f ms, page turn %.1f ms, commit %.1f ms\n", openMs, turnMs, commitMs);
    std::printf("goal table editor 10000 x 50, slowest of open, page turn and commit / 100 ms: %.2f (at most 1)\n",
                std::max({openMs, turnMs, commitMs}) / 100.0);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    goal();
    return 0;
}
