// The optimisation run panel without its window: the size of the solution space, the feasible
// count, the time estimate, and the run command that locks the main window, prepares the trial
// record, hands over to the chosen search method and unlocks everything when it returns. The
// panel's texts are opt_Panel() (optimisation/TrialRun.h), which the window keeps up to date;
// what the panel shows back is OptPanelView.
#pragma once

#include <QString>

#include <functional>

namespace kova {

struct OptPanelView {
    QString spaceText;     // Text6 "方案空间": the space size with a leading blank
    QString feasibleText;  // Text8 "应用约束": the feasible count with a leading blank
    // False while a search runs: the objective, goal and method lists and the display switches.
    bool listsEnabled = true;
    // True while a search runs: the panel's commands that rewrite the search state (space size,
    // feasible count, run, estimate) and the results list's "设置为模型" are off, stop stays live.
    bool searching = false;
    // The chart's "全局视图": unticked and off during a search.
    bool globalViewEnabled = true;
    bool globalViewChecked = false;
    // 1 while the convergence chart / the results window is shown ("显示图形", "显示报表").
    int chart_Shown = 0;
    int list_Shown = 0;
    // Called after the core changed something shown here.
    std::function<void()> notify;
    // Called when a search the run command started has ended, however it ended.
    std::function<void()> search_Ended;
};

namespace frmMDI {

OptPanelView& opt_PanelView();

// "方案空间": the space size into spaceText (the constraint check's failure does not stop it).
void opt_SpaceSize();
// "应用约束": the feasible count into feasibleText.
void opt_FeasibleCount();
// "运行": the checks of the settings, then the search by the panel's method.
void opt_Run();
// "停止": the running search stops before its next trial.
void opt_Stop();
// "运行评估": one random solution of the space run once and timed, the estimate told: the trials'
// time divided by the trials that run side by side where the settings send them (the workers on
// this machine, or the cluster's worker threads once a search has reached it), and which it was.
// The model's parameters are put back afterwards, and a run that failed is told instead; a run
// the stop request ended tells nothing.
void opt_Estimate();
// The end of a search: animation and speeds back, the window unlocked, the node list rebuilt.
void opt_finishSearch();

}  // namespace frmMDI

void reset_RunPanel();

}  // namespace kova
