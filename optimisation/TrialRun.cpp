/*
 * Evaluates single solutions of the model and keeps the record of what a search has tried. A
 * TrialRunner takes requests from a search, by default running each through run_Trial(), which
 * puts the values into the model and then repeats reset, run and objective to get a mean. The
 * record side works on shared globals: record_Trial() takes trial_Value and opt_varValue as they
 * stand, so both must be set before it is called, and it updates the rows, the extremes and the
 * chart's axis. clear_TrialRecord() has to come before a new search, because the first trial is
 * known by n_Trial becoming 1. The windows are reached only through optional callbacks, so all of
 * it also runs without them.
 */
#include "optimisation/TrialRun.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "engine/script/Declarations.h"
#include "engine/script/RandomNumbers.h"
#include "engine/script/ScriptHost.h"
#include "optimisation/ApplySolution.h"
#include "optimisation/OptSetup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"

#include <cmath>
#include <algorithm>

namespace kova {

namespace Model_base {
int opt_StopID = 0;
float trial_Value = 0.0f;
int64_t n_Trial = 0;
float best_Max = 0.0f;
float best_Min = 0.0f;
}  // namespace Model_base

namespace init_OPTview {
std::vector<ResultRow> rows;
QStringList columns;
}  // namespace init_OPTview

namespace init_OPTrun {
float Y_Max = 100.0f;
float Y_Min = 0.0f;
}  // namespace init_OPTrun

namespace {

OptRunPanel g_panel;
init_OPTrun::ChartCalls g_chart;
init_OPTview::ViewCalls g_list;

void call(const std::function<void()>& f)
{
    // Calling an empty std::function throws, and without a window these are unset.
    if (f)
        f();
}

// The current solution as the declarations of a trial's preparation see it; they give "Value"
// variables their solution values only while a search runs.
void publishSolution()
{
    using namespace Model_base;
    // The variable arrays are used from index 1, and the count is held to the capacity so that the
    // copy stays inside them.
    n_OPTvar = std::min(opt_numVar, kOptVarCapacity);
    for (int i = 1; i <= n_OPTvar; ++i) {
        opt_VarNode[size_t(i)] = opt_varNode[size_t(i)];
        opt_VarValue[size_t(i)] = opt_varValue[size_t(i)];
    }
    opt_RunID = opt_Running == 1 ? 1 : 0;
}

bool objectiveFailed(const QString& head, const vbs::ScriptError* e)
{
    // The answer is always false, so a caller can show the message and fail in one statement.
    desktop().msgBox(e ? Model_base::script_ErrorText(head, *e, false) : head, vbOKOnly);
    return false;
}

// The objective evaluated in the host of the run just ended, as "VBS_value  = f()".
bool objectiveValue(const QString& objective, float& value)
{
    using namespace Model_base;
    const ModelPtr f = node_ByFullName(objective);
    // The name is checked to be a numeric function of the model before it is put into script text.
    if (!f || (f->type_ID != NodeKind::FuncInteger && f->type_ID != NodeKind::FuncReal))
        return objectiveFailed(QStringLiteral("目标函数 ") + objective + QStringLiteral(" 在模型中找不到，请核查！"), nullptr);
    vbs::ScriptControl& sc = frmMDI::mysc();
    // The script leaves its result in a global that is read back below: for an objective named
    // Cost the statement is "VBS_value  = Cost()".
    if (!execute_Statement(sc, QStringLiteral("VBS_value  = ") + objective + QStringLiteral("()\r\n")))
        return objectiveFailed(QStringLiteral("目标函数 ") + objective + QStringLiteral(" 计算错误，请核查:错误描述"),
                               &sc.error());
    try {
        value = vb::toSingle(sc.global(QStringLiteral("VBS_value")));
    } catch (const VbError&) {
        return objectiveFailed(QStringLiteral("目标函数 ") + objective + QStringLiteral(" 的值不是数值，请核查！"), nullptr);
    }
    return true;
}

// Holds no state of its own; every trial works on the model in memory, so its trials can only run
// one after another.
class LocalTrials final : public TrialRunner {
public:
    TrialResult run(const TrialRequest& request) override { return frmMDI::run_Trial(request); }
};

QString withBlank(float v)
{
    return vb::numberLineSingle(v);
}

QString plain(float v)
{
    return vb::formatSingle(v);
}

QStringList solutionCells()
{
    QStringList cells;
    for (int i = 1; i <= Model_base::opt_numVar && i <= Model_base::kOptVarCapacity; ++i)
        cells << withBlank(Model_base::opt_varValue[size_t(i)]);
    return cells;
}

void rewriteBest(float v)
{
    // Needs at least one row, which firstTrial() provides. The row's number stays as it is; only
    // the cells that depend on the solution are replaced.
    init_OPTview::ResultRow& best = init_OPTview::rows.front();
    best.paras = solutionCells();
    best.results = plain(v);
    best.best = plain(v);
}

void redrawChart()
{
    // The axis is drawn on the cleared picture before the samples, which are placed by its new
    // range.
    call(g_chart.clear_Picture);
    call(g_chart.draw_TimeAxis);
    call(g_chart.redraw_simuResults);
}

// The first trial sets the axis around its value (a value of 0 gets the range -1 .. 1).
void firstTrial(float v)
{
    using namespace Model_base;
    init_OPTview::rows.push_back(init_OPTview::ResultRow{QStringLiteral("1"), plain(v), solutionCells(), plain(v)});
    best_Max = best_Min = v;
    // The axis reaches half the value's size to each side: 200 gives 100 to 300, and -200 gives
    // -300 to -100, because the size is taken without its sign.
    init_OPTrun::Y_Max = v + std::fabs(v) * 0.5f;
    init_OPTrun::Y_Min = v - std::fabs(v) * 0.5f;
    if (!(init_OPTrun::Y_Max > init_OPTrun::Y_Min)) {
        init_OPTrun::Y_Max = v + 1.0f;
        init_OPTrun::Y_Min = v - 1.0f;
    }
    call(g_chart.draw_TimeAxis);
}

}  // namespace

Goal goal_Of(const QString& text)
{
    // The match is exact, in the panel's own spelling. "Maximize" would give Goal::Other, and with
    // that record_Trial() names no best value after the first row.
    if (text == QLatin1String("Maxmize"))
        return Goal::Maximise;
    if (text == QLatin1String("Minimize"))
        return Goal::Minimise;
    return Goal::Other;
}

void TrialRunner::run_Stream(const Next& next, const Take& take)
{
    // Strictly one at a time: the next request is asked for only after take has accepted the
    // answer before it, so a search can choose it knowing that answer.
    for (size_t i = 0;; ++i) {
        const std::optional<TrialRequest> request = next();
        if (!request || !take(i, run(*request)))
            return;
    }
}

TrialRunner::Next listed_Requests(const std::vector<TrialRequest>& requests)
{
    // The position lives inside the returned function, so a copy of it counts on by itself, while
    // the list is only referred to.
    return [&requests, given = size_t(0)]() mutable -> std::optional<TrialRequest> {
        if (given == requests.size())
            return std::nullopt;
        return requests[given++];
    };
}

void run_Batch(TrialRunner& runner, const std::vector<TrialRequest>& requests, const TrialRunner::Take& take)
{
    runner.run_Stream(listed_Requests(requests), take);
}

TrialResult run_AsBatch(TrialRunner& runner, const TrialRequest& request)
{
    // If the runner never hands over an answer, the default stays, which is Failed. A runner may
    // build run() on this only if it has its own run_Stream(), since the inherited one calls run()
    // and the two would call each other without end.
    TrialResult out;
    run_Batch(runner, {request}, [&out](size_t, const TrialResult& r) {
        out = r;
        return true;
    });
    return out;
}

TrialRunner& local_Trials()
{
    static LocalTrials runner;
    return runner;
}

namespace init_OPTview {
void set_Columns(int numVar)
{
    // Two variables give "序号", "Results", "para 1", "para 2", "Best Results", the same order as
    // the fields of a ResultRow.
    columns = {QStringLiteral("序号"), QStringLiteral("Results")};
    for (int i = 1; i <= numVar; ++i)
        columns << QStringLiteral("para ") + QString::number(i);
    columns << QStringLiteral("Best Results");
}

ViewCalls& view_Calls()
{
    return g_list;
}
}  // namespace init_OPTview

namespace init_OPTrun {
ChartCalls& chart_Calls()
{
    return g_chart;
}
}  // namespace init_OPTrun

namespace frmMDI {

OptRunPanel& opt_Panel()
{
    return g_panel;
}

TrialOutcome opt_RunSimu(const QString& runLength)
{
    using namespace Model_base;
    Model_function::new_MainEngine();
    simu_Clock = 0.0f;
    // The solution has to be published before prepare_Run(), whose declarations read it. opt_RunID
    // goes back to 0 right after, also when the preparation failed, so that later preparations do
    // not take up solution values.
    publishSolution();
    const bool prepared = prepare_Run();
    opt_RunID = 0;
    if (!prepared)
        return TrialOutcome::Failed;
    // The loop is given the address of this local and of opt_StopID, so a stop requested while the
    // run is under way can be seen inside it.
    const float length = static_cast<float>(vb::val(runLength));
    // Nothing watches a trial: no clock, no animation, and neither the stop command nor the rule
    // service that stops a run ends it; the search's stop request does.
    const RunEnd end = run_Loop(LoopSettings{&length, false, &opt_StopID});
    switch (end) {
    case RunEnd::Stopped:
        return TrialOutcome::Stopped;
    // Both are natural ends, but the run still counts as failed when run_OK was set to 0.
    case RunEnd::RunLength:
    case RunEnd::ListsEmpty:
        return run_OK == 0 ? TrialOutcome::Failed : TrialOutcome::Good;
    default:
        // A handler's stop or a rule error, also one met by a retry pass when only blocked events
        // were left.
        return TrialOutcome::Failed;
    }
}

TrialResult run_Trial(const TrialRequest& request)
{
    using namespace Model_base;
    // The same answer in this process as in any worker; the repeats go on drawing from it.
    const FreshRandom fresh;
    // The request counts from 0 and opt_varValue from 1, so values[0] goes to variable 1. A
    // request with too few values leaves the remaining variables as they were.
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity && size_t(i) <= request.values.size(); ++i)
        opt_varValue[size_t(i)] = request.values[size_t(i - 1)];
    if (!apply_OPTsolution())
        return {TrialOutcome::Failed, 0.0f};
    // A count of 0 or less still gives one run, which also keeps the division below away from
    // zero.
    const int repeats = std::max(1, request.repeats);
    float sum = 0.0f;
    for (int r = 1; r <= repeats; ++r) {
        Comd5_Click();
        // The first run that is not good ends the trial with its own outcome, so a stop is told
        // apart from a failure. The sum so far is dropped.
        if (const TrialOutcome run = opt_RunSimu(request.runLength); run != TrialOutcome::Good)
            return {run, 0.0f};
        float v = 0.0f;
        if (!objectiveValue(request.objective, v))
            return {TrialOutcome::Failed, 0.0f};
        sum += v;
    }
    // Three repeats giving 10, 12 and 14 answer 36 / 3 = 12.
    return {TrialOutcome::Good, sum / static_cast<float>(repeats)};
}

TrialRequest trial_Request(int repeats)
{
    using namespace Model_base;
    TrialRequest r;
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i)
        r.values.push_back(opt_varValue[size_t(i)]);
    r.repeats = repeats;
    // The texts are copied, so editing the panel later does not alter a request already made.
    r.objective = g_panel.objective;
    r.runLength = g_panel.runLength;
    return r;
}

void record_Trial(const QString& goalText)
{
    using namespace Model_base;
    const Goal goal = goal_Of(goalText);
    const float v = trial_Value;
    ++n_Trial;
    // The first trial makes two rows, the best row and then its own. Trial 1 is therefore numbered
    // 2, and trial k sits at index k.
    if (n_Trial == 1)
        firstTrial(v);
    init_OPTview::rows.push_back(init_OPTview::ResultRow{QString::number(init_OPTview::rows.size() + 1), withBlank(v),
                                                         solutionCells(), QString()});
    call(g_chart.dis_simuResults);
    // Both tests are taken before either extreme moves, because the rescaling below needs them
    // too. They are strict, so an equal value leaves the earlier solution in the best row; for the
    // first trial both are false.
    const bool higher = v > best_Max;
    const bool lower = v < best_Min;
    // Both extremes are followed whatever the goal, since the axis needs them; only the one in the
    // goal's direction rewrites the best row.
    if (higher) {
        best_Max = v;
        if (goal == Goal::Maximise)
            rewriteBest(v);
    }
    if (lower) {
        best_Min = v;
        if (goal == Goal::Minimise)
            rewriteBest(v);
    }
    // The new row's best cell is written before a rescale redraws the rows: an empty one reads 0.
    init_OPTview::ResultRow& row = init_OPTview::rows.back();
    if (goal == Goal::Maximise)
        row.best = plain(best_Max);
    else if (goal == Goal::Minimise)
        row.best = plain(best_Min);
    // The axis grows once the best value passes 85% of its top, leaving a fifth of the span as
    // room. With an axis of 0 to 100 and a new value of 90, 85 < 90 holds and the top becomes 90 +
    // 90 * 0.2 = 108.
    if (higher && static_cast<float>(init_OPTrun::Y_Max * 0.85f) < best_Max) {
        init_OPTrun::Y_Max = best_Max + std::fabs(best_Max - init_OPTrun::Y_Min) * 0.2f;
        redrawChart();
    }
    // The lower end works likewise: with -100 to 100 and a new value of -90, -85 > -90 holds and
    // the bottom becomes -90 - 190 * 0.2 = -128.
    if (lower && static_cast<float>(init_OPTrun::Y_Min * 0.85f) > best_Min) {
        init_OPTrun::Y_Min = best_Min - std::fabs(init_OPTrun::Y_Max - best_Min) * 0.2f;
        redrawChart();
    }
    call(g_list.rows_Changed);
    // Window events are handled here, so the record must already be complete; a user's stop
    // request can also come in at this point.
    desktop().doEvents();
}

void clear_TrialRecord()
{
    using namespace Model_base;
    n_Trial = 0;
    best_Max = best_Min = 0.0f;
    trial_Value = 0.0f;
    init_OPTview::rows.clear();
    init_OPTrun::Y_Min = 0.0f;
    init_OPTrun::Y_Max = 100.0f;
    call(g_list.rows_Changed);
}

}  // namespace frmMDI

void reset_TrialRun()
{
    frmMDI::clear_TrialRecord();
    // A stop request left over from before would end the next search's first run.
    Model_base::opt_StopID = 0;
    init_OPTview::columns.clear();
    // Assigned in place, so references obtained from opt_Panel() stay valid and see the default
    // texts.
    g_panel = OptRunPanel{};
    // The chart's calls stay: they belong to the window, not to a model.
}

}  // namespace kova
