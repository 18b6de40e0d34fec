// Trials: one solution evaluated by headless runs of the model and entered into the trial record.
//
// A trial is a pure step over the model in memory: the request's values applied, R runs each
// after a reset with a fresh script host, the objective (a user function without arguments)
// evaluated after each run, the mean answered. It reads nothing of the run panel and touches no
// window, so a worker process runs it on its own copy of the model (the model file read once,
// the set-up from the optimisation file, the request in, the answer back); the search drivers
// hand their candidates to a TrialRunner: this process, or a pool of workers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kova {

// The optimisation run panel's settings as the searches read them (the window edits the texts).
struct OptRunPanel {
    QString runLength = QStringLiteral("1440");  // Text4 "仿真时长", read at every run
    QString repeats = QStringLiteral("1");       // Text5 "重复次数"
    QString objective;                           // Combo1 "目标函数": a function's full name, or "None"
    QString goal = QStringLiteral("Maxmize");     // Combo2 "优化目标": "Maxmize" or "Minimize"
    QString method = QStringLiteral("ALL_Combination");  // Combo3 "优化算法"
    QString samples = QStringLiteral("100");     // Text7 "显示样本数"
};

enum class Goal { Maximise, Minimise, Other };
Goal goal_Of(const QString& text);

struct TrialRequest {
    std::vector<float> values;  // one per variable, in variable order (opt_varValue 1..n)
    int repeats = 1;
    QString objective;
    QString runLength;          // read as a number per run
};

enum class TrialOutcome {
    Good,
    Failed,   // the application, a preparation, a run or the objective failed (its message shown)
    Stopped,  // the stop request ended a run that could not end by itself
};

struct TrialResult {
    TrialOutcome outcome = TrialOutcome::Failed;
    float value = 0.0f;  // the mean objective over the repeats (Good only)
};

// Where the searches send their trials: this process (local_Trials), a pool of worker processes
// (optimisation/WorkerPool.h) or a cluster.
class TrialRunner {
public:
    // The search's next candidate, chosen when the runner has room for it; nothing when the search
    // has no more (it has chosen them all, or it stopped).
    using Next = std::function<std::optional<TrialRequest>()>;
    // Told each answer in request order; false: no more answers are wanted.
    using Take = std::function<bool(size_t index, const TrialResult& result)>;

    virtual ~TrialRunner() = default;
    virtual TrialResult run(const TrialRequest& request) = 0;
    // Runs the requests next gives, side by side where the runner can, asking for the next one
    // whenever it has room for it (not ahead of need, so a search's draws and checks come as it
    // is ready), and hands the answers to take in request order, each once it and every one
    // before it are in. After take answers false nothing more is asked or handed (and, where it
    // can, nothing more is run). This one runs them in turn.
    virtual void run_Stream(const Next& next, const Take& take);
    // How many trials it runs side by side.
    virtual int width() const { return 1; }
};
// The runner in this process (the search's own model).
TrialRunner& local_Trials();
// A list of requests as a stream (the list outlives it).
TrialRunner::Next listed_Requests(const std::vector<TrialRequest>& requests);
void run_Batch(TrialRunner& runner, const std::vector<TrialRequest>& requests, const TrialRunner::Take& take);
// One request as a stream of one: run() of the runners whose streams are their own way.
TrialResult run_AsBatch(TrialRunner& runner, const TrialRequest& request);

namespace Model_base {
// 1: the user asked the running search to stop (tested between trials and inside a trial's run).
// While a search runs opt_Running (with the run control) is 1.
extern int opt_StopID;
}  // namespace Model_base

namespace frmMDI {

OptRunPanel& opt_Panel();

// One headless run of the model as it stands: a fresh script host, the preparation, the loop to
// the panel's run length without display. Good when it ended by itself (both lists empty or the
// run length); Failed after a failed preparation, a rule or service error (also one met while only
// blocked events are left), Stopped at the stop request.
TrialOutcome opt_RunSimu(const QString& runLength);

// The request's values into opt_varValue and the model, then its runs: the trial in this process
// and in a worker. Its runs draw from the program's random stream started afresh (the repeats go
// on drawing from it); the stream is given back as it was, so a search's own draws go on.
TrialResult run_Trial(const TrialRequest& request);

// The request for the current solution with the panel's settings and a repeat count.
TrialRequest trial_Request(int repeats);

}  // namespace frmMDI

// ---- the trial record ----
namespace init_OPTview {

// One row of the results list: "序号", "Results", one cell per variable ("para i"), "Best Results".
struct ResultRow {
    QString number;
    QString results;
    QStringList paras;
    QString best;
};

// Rows in list order: once a trial is recorded, row 1 (index 0) is the best row.
extern std::vector<ResultRow> rows;
// The column captions: "序号", "Results", "para 1" ... "para N", "Best Results".
extern QStringList columns;
void set_Columns(int numVar);

// What the record tells the results window (unset: nothing shown).
struct ViewCalls {
    std::function<void()> rows_Changed;  // rows added, rewritten or emptied, or new columns
};
ViewCalls& view_Calls();

}  // namespace init_OPTview

namespace init_OPTrun {
// The value axis of the convergence chart.
extern float Y_Max;
extern float Y_Min;

// What the record asks of the chart window (unset: nothing drawn).
struct ChartCalls {
    std::function<void()> clear_Picture;
    std::function<void()> draw_TimeAxis;
    std::function<void()> dis_simuResults;     // the newest trial
    std::function<void()> redraw_simuResults;  // the trials of the current window
};
ChartCalls& chart_Calls();
}  // namespace init_OPTrun

namespace Model_base {
extern float trial_Value;
extern int64_t n_Trial;
extern float best_Max;
extern float best_Min;
}  // namespace Model_base

namespace frmMDI {

// Enters trial_Value and opt_varValue(1..N) into the record: the best row with the first trial,
// the trial's row, best_Max / best_Min and the best row in the goal's direction (the earliest of
// equal values stays), the chart's axis following both extremes; then one pass of the window
// system's events.
void record_Trial(const QString& goal);

// The record emptied for a new search (n_Trial, best values, rows; the axis 0..100).
void clear_TrialRecord();

}  // namespace frmMDI

void reset_TrialRun();

}  // namespace kova
