#include "optimisation/RunPanel.h"

#include "engine/model/ModelTree.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "optimisation/ApplySolution.h"
#include "optimisation/GeneticAnnealing.h"
#include "optimisation/OptSetup.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialPlaces.h"
#include "optimisation/TrialRun.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace kova {

namespace {

OptPanelView g_view;
// True from the run command's first change to the end of the search (or of the estimate): a
// click delivered while a search yields never starts a second one inside it.
bool g_busy = false;

void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text), vbOKOnly);
}

void shown()
{
    if (g_view.notify)
        g_view.notify();
    frmMDI::view_Changed();
}

int wholeOf(const QString& text)
{
    const double v = vb::roundBankers(vb::val(text));
    return v > 32767 ? 32767 : v < -32768 ? -32768 : static_cast<int>(v);
}

// The leading blank of a non-negative count.
QString countText(double v)
{
    return vb::numberLineDouble(v);
}

// The animation switches and speeds a search or an estimate turns off, and their return.
class QuietAnimation {
public:
    QuietAnimation()
    {
        RunView& v = frmMDI::run_View();
        part_ = v.partAnimation;
        fluid_ = v.fluidAnimation;
        path_ = v.pathAnimation;
        v.partAnimation = v.fluidAnimation = v.pathAnimation = false;
        frmMDI::run_Delay = 0;
        Model_base::dis_Speed = 0;
    }
    ~QuietAnimation()
    {
        RunView& v = frmMDI::run_View();
        v.partAnimation = part_;
        v.fluidAnimation = fluid_;
        v.pathAnimation = path_;
        frmMDI::run_Delay = v.speedBar;
        Model_base::dis_Speed = v.displaySpeedBar;
    }
    QuietAnimation(const QuietAnimation&) = delete;
    QuietAnimation& operator=(const QuietAnimation&) = delete;

private:
    bool part_ = true, fluid_ = true, path_ = true;
};

std::optional<QuietAnimation> g_quiet;

void lock(bool on)
{
    RunView& v = frmMDI::run_View();
    for (int t = 0; t < 3; ++t)
        v.tabEnabled[size_t(t)] = !on;
    v.viewToolbarEnabled = !on;
    g_view.listsEnabled = !on;
    g_view.searching = on;
}

// The checks before a search; each shows its own message.
bool settingsPass(const OptRunPanel& p)
{
    if (wholeOf(p.repeats) <= 0) {
        tell("仿真重复次数应大于0， 请核查！");
        return false;
    }
    if (!(vb::val(p.samples) > 10)) {
        tell("显示样本数数应大于10， 请核查！");
        return false;
    }
    if (!(vb::val(p.runLength) > 0)) {
        tell("仿真时长应大于 0， 请核查！");
        return false;
    }
    if (!Model_base::check_OPTvars() || !Model_base::check_Constraints())
        return false;
    if (p.objective == QLatin1String("None")) {
        tell("目标函数为空， 请核查！");
        return false;
    }
    return true;
}

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

// The trials of a search that run side by side where the settings send them: no more than it has.
TrialWidth sideBySide(double trials)
{
    TrialWidth w = frmMDI::trial_Width();
    if (w.trials > 0 && double(w.trials) > trials)
        w.trials = static_cast<int>(std::max(1.0, trials));
    return w;
}

// What the estimate divided by.
QString sideBySideText(const TrialWidth& w)
{
    if (w.trials <= 0)
        return QStringLiteral("（分布式集群的工作线程数尚未知，按逐个运行试验估算）");
    return (w.cluster ? QStringLiteral("（按分布式集群的%1个工作线程同时运行试验估算）")
                      : QStringLiteral("（按本机%1个工作进程同时运行试验估算）"))
        .arg(w.trials);
}

bool methodNamed(const QString& method)
{
    for (const char* m : {"ALL_Combination", "Genetic", "Annealing", "Random"})
        if (method == QLatin1String(m))
            return true;
    return false;
}

// A method text that names none of the four runs nothing.
SearchStatus runMethod(const QString& method, int64_t S, int64_t F, const SearchTools& tools)
{
    if (method == QLatin1String("ALL_Combination"))
        return frmMDI::opt_AllCombination(S, tools);
    if (method == QLatin1String("Genetic"))
        return frmMDI::opt_Genetic(S, F, tools);
    if (method == QLatin1String("Annealing"))
        return frmMDI::opt_Annealing(S, F, tools);
    if (method == QLatin1String("Random"))
        return frmMDI::opt_Random(S, F, tools);
    return SearchStatus::Done;
}

}  // namespace

namespace frmMDI {

OptPanelView& opt_PanelView()
{
    return g_view;
}

void opt_SpaceSize()
{
    using namespace Model_base;
    if (g_busy)
        return;
    if (opt_numVar == 0) {
        tell("没有定义优化变量， 请核查！");
        return;
    }
    if (!check_OPTvars())
        return;
    check_Constraints();
    g_view.spaceText = countText(double(space_Size()));
    shown();
}

void opt_FeasibleCount()
{
    using namespace Model_base;
    if (g_busy)
        return;
    if (!check_OPTvars() || !check_Constraints())
        return;
    g_busy = true;
    opt_StopID = 0;
    const std::optional<int64_t> F = count_Feasible(space_Size());
    g_busy = false;
    if (F)
        g_view.feasibleText = countText(double(*F));
    shown();
}

void opt_Run()
{
    using namespace Model_base;
    if (g_busy)
        return;
    const OptRunPanel& p = opt_Panel();
    if (!settingsPass(p))
        return;
    g_busy = true;
    lock(true);
    if (n_Trial > 0) {
        clear_TrialRecord();
        call(init_OPTrun::chart_Calls().clear_Picture);
        call(init_OPTrun::chart_Calls().draw_TimeAxis);
    }
    init_OPTview::set_Columns(opt_numVar);
    call(init_OPTview::view_Calls().rows_Changed);
    opt_StopID = 0;
    if (g_view.chart_Shown == 0 && g_view.list_Shown == 0) {
        RunView& v = run_View();
        v.progressVisible = v.progressEnabled = true;
        v.progress = 0;
        fast_runID = 1;
    }
    shown();

    const int64_t S = space_Size();
    const std::optional<int64_t> F = count_Feasible(S);
    SearchStatus status = SearchStatus::Stopped;
    // Constraints that exclude every scenario leave the methods nothing to try.
    if (F && *F == 0 && methodNamed(p.method)) {
        tell("没有满足约束条件的方案，方案空间搜索结束， 请核查！");
    } else if (F) {
        n_Trial = 0;
        best_Max = best_Min = 0.0f;
        g_quiet.emplace();
        run_ID = 1;
        opt_Running = 1;
        g_view.globalViewChecked = false;
        g_view.globalViewEnabled = false;
        shown();
        // The trials run in worker processes (or on the cluster of the settings).
        if (const std::shared_ptr<TrialRunner> trials = make_TrialRunner()) {
            SearchTools tools;
            tools.trials = trials.get();
            status = runMethod(p.method, S, *F, tools);
        } else {
            status = SearchStatus::Failed;
        }
    }
    if (status == SearchStatus::Done)
        tell("方案空间搜索完成！");
    opt_finishSearch();
    if (fast_runID == 1) {
        fast_runID = 0;
        RunView& v = run_View();
        v.progressVisible = v.progressEnabled = false;
    }
    g_busy = false;
    shown();
    call(g_view.search_Ended);
}

void opt_Stop()
{
    Model_base::opt_StopID = 1;
}

void opt_finishSearch()
{
    using namespace Model_base;
    g_quiet.reset();
    // Without a search's own (a stop during the feasible count), the speeds follow the bars.
    run_Delay = run_View().speedBar;
    dis_Speed = run_View().displaySpeedBar;
    lock(false);
    run_ID = 0;
    opt_Running = 0;
    g_view.globalViewEnabled = true;
    list_Nodes();
    shown();
}

void opt_Estimate()
{
    using namespace Model_base;
    if (g_busy)
        return;
    const OptRunPanel& p = opt_Panel();
    const int R = wholeOf(p.repeats);
    if (R <= 0) {
        tell("仿真重复次数应大于0， 请核查！");
        return;
    }
    if (opt_numVar == 0) {
        tell("没有定义优化变量，请核查！");
        return;
    }
    if (!check_OPTvars() || !check_Constraints())
        return;
    const int64_t S = space_Size();
    g_busy = true;
    opt_StopID = 0;
    // The model's own parameters come back whatever the run did.
    const ModelParameters before = ModelParameters::save();
    std::optional<double> seconds;
    bool stopped = false;  // by the stop button, or by closing the program
    TrialWidth side;
    {
        const QuietAnimation quiet;
        set_scenario_values(program_Random().intUniform(1, S));
        Desktop& d = desktop();
        const uint32_t start = d.tickCount();
        const TrialResult trial = run_Trial(trial_Request(1));
        const double ms = double(d.tickCount() - start);
        stopped = trial.outcome == TrialOutcome::Stopped;
        if (trial.outcome == TrialOutcome::Good) {
            const double F = vb::val(g_view.feasibleText);
            const double trials = F > 0 ? F : double(S);
            side = sideBySide(trials);
            seconds = vb::roundBankers(double(R) * trials * ms / 1000.0 / double(std::max(1, side.trials)));
        }
        before.restore();
        Comd5_Click();
        list_Nodes();
        run_ID = 0;
    }
    g_busy = false;
    if (seconds)
        desktop().msgBox(QStringLiteral("完成方案空间搜索需要花费时间大约为：") + vb::numberLineDouble(*seconds)
                             + QStringLiteral("秒") + sideBySideText(side),
                         vbOKOnly);
    else if (!stopped)
        tell("运行评估的仿真运行失败，无法估计搜索时间，模型参数已恢复，请核查！");
    shown();
}

}  // namespace frmMDI

void reset_RunPanel()
{
    g_quiet.reset();
    g_busy = false;
    // The window's calls stay: they belong to the window, not to a model.
    auto notify = std::move(g_view.notify);
    auto ended = std::move(g_view.search_Ended);
    g_view = OptPanelView{};
    g_view.notify = std::move(notify);
    g_view.search_Ended = std::move(ended);
}

}  // namespace kova
