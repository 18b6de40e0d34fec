// The production line with animation on, on the offscreen platform: the source and the store
// have icons on a layout of 1000 x 700 pixels, every part is shown travelling from the source to
// the store (ten frames with the display speed's frame delay of 10 ms) and its picture is hidden
// when it ships; the run delay is the speed bar's 10 ms. A desktop stands in for the window
// system: at each yield it repaints the layout when something shown changed (the canvas composed
// with its picture controls, as the window would show it) and counts that as a frame. Reports
// frames per second of wall time, for parts shown by picture controls (JPEG) and parts painted on
// the canvas (PNG, which clears the canvas to the run-start snapshot after each frame).
#include "benchmarks/workloads/ProductionLine.h"

#include "engine/model/Drawings.h"
#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/HeadlessDesktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace kova;

namespace {

constexpr float kRunLength = 30.0f;
constexpr double kTwips = 15.0;

// The window system of the benchmark: repaints at a yield when the canvas changed.
class RepaintingDesktop : public HeadlessDesktop {
public:
    void doEvents() override
    {
        HeadlessDesktop::doEvents();
        if (!dirty)
            return;
        dirty = false;
        const QImage shown = R_Layout::Picture1().render();
        benchmark::DoNotOptimize(shown.constBits());
        ++frames;
    }
    bool dirty = false;
    int64_t frames = 0;
};

QString writePicture(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(colour);
    img.save(dir.filePath(QStringLiteral("Data/ICON/") + name));
    return QStringLiteral("\\Data\\ICON\\") + name;
}

// An icon item of the node at (x, y) layout units, 32 pixels square.
int iconItem(const QString& fullName, double x, double y, const QString& picture)
{
    ModelPtr node = Model_base::node_ByFullName(fullName);
    const int index = Model_drawings::new_DrawIndex();
    drawings& d = Model_drawings::make_Item(index);
    d.typeID = DrawKind::Icon;
    d.model_Name = fullName;
    d.current_X = float(x);
    d.current_Y = float(y);
    d.icon_width = d.icon_height = int32_t(32 * kTwips);
    d.str = picture;
    node->num_Dis += 1;
    node->set_displayItem(index, node->num_Dis);
    return index;
}

struct Figures {
    int64_t frames = 0;
    int32_t parts = 0;
    double seconds = 0;
};

Figures runAnimated(const QString& partPicture)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data/ICON"));
    textfile::setProgramFolder(dir.path());
    bench::buildProductionLine(bench::kScriptVariant, kRunLength);
    Model_drawings::install_Layout();
    canvas::Canvas& c = R_Layout::Picture1();
    c.resize(1000 * kTwips, 700 * kTwips);
    const QString part = writePicture(dir, partPicture, Qt::red);
    const QString store = writePicture(dir, QStringLiteral("store.png"), Qt::blue);
    Part& src = *Model_base::all_Part[Model_base::node_ByFullName(QStringLiteral("MM_Model_Src"))->ele_ID];
    buffer& b = *Model_base::all_Buffer[Model_base::node_ByFullName(QStringLiteral("MM_Model_Store"))->ele_ID];
    src.icon_ID = iconItem(QStringLiteral("MM_Model_Src"), 100 * kTwips, 300 * kTwips, part);
    b.icon_ID = iconItem(QStringLiteral("MM_Model_Store"), 800 * kTwips, 300 * kTwips, store);

    RepaintingDesktop window;
    ScopedDesktop use(window);
    c.changed = [&] { window.dirty = true; };
    RunDriver::Options o;
    o.runDelay = 10;  // the speed bar as the main window loads; the display speed is 10 as well
    const auto t0 = std::chrono::steady_clock::now();
    const RunDriver::Result r = RunDriver::run(o);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.frames = window.frames;
    f.parts = Model_base::prt_Serial[src.p_ID];
    if (r.end != frmMDI::RunEnd::RunLength)
        std::printf("run ended early (%d) at clock %g\n", static_cast<int>(r.end), static_cast<double>(r.clock));
    c.changed = nullptr;
    textfile::setProgramFolder(QString());
    return f;
}

double g_worstFps[2] = {1e9, 1e9};

void BM_Animated(benchmark::State& state, const char* picture, int variant)
{
    Figures last;
    for (auto _ : state)
        last = runAnimated(QString::fromLatin1(picture));
    const double fps = last.frames / last.seconds;
    state.counters["frames_per_s"] = fps;
    state.counters["frames"] = double(last.frames);
    state.counters["parts"] = last.parts;
    // The goal must hold in every run: the worst of the repetitions counts.
    g_worstFps[variant] = std::min(g_worstFps[variant], fps);
    std::printf("animated line (%s parts): parts=%d frames=%lld seconds=%.3f frames_per_second=%.1f\n", picture,
                last.parts, static_cast<long long>(last.frames), last.seconds, fps);
}

constexpr int kRepetitions = 3;
BENCHMARK_CAPTURE(BM_Animated, jpeg, "part000.jpg", 0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_Animated, png, "part000.png", 1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    canvas::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const char* names[] = {"JPEG parts", "PNG parts"};
    for (int v = 0; v < 2; ++v)
        if (g_worstFps[v] < 1e9)
            std::printf("goal animated production line (%s), frames per second of wall time / 30 (worst of %d): "
                        "%.2f (at least 1)\n",
                        names[v], kRepetitions, g_worstFps[v] / 30.0);
    benchmark::Shutdown();
    return 0;
}
