// The run commands of the main window without the window: run (start or resume) with the event
// loop, stop, fast run, the speed bars and the run-length box. What a run shows goes into RunView,
// which the main window reads (and is told about through its notify callback); dialogs go
// through platform/desktop. The model reset lives in ModelReset.h, run preparation in RunPrepare.h.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kova {

// The run's part of the main window: status-bar panels, the fast-run progress window, the
// enabled state of the tree, the view tool bar and the side-panel tabs, the run settings the
// controls edit, and the three animation switches of the settings dialog.
struct RunView {
    QString panel3 = QStringLiteral("仿真钟:0");  // the clock
    QString panel5;                                // messages

    bool fastRunShown = false;  // the progress window "仿真计算进度..."
    int progress = 0;           // 0..100
    bool progressVisible = false;
    bool progressEnabled = false;

    bool treeEnabled = true;
    bool viewToolbarEnabled = true;   // Toolbar3
    std::array<bool, 4> tabEnabled{true, true, true, true};  // side-panel tabs 0..3
    bool layoutVisible = true;        // the fast run hides the layout window
    bool layoutMaximised = false;
    bool busyPointer = false;

    QString runLengthText = QStringLiteral("8760");  // Text2
    int speedBar = 10;          // HScroll1: the run delay in milliseconds
    int displaySpeedBar = 10;   // HScroll2: the pause between two steps of a part's move

    // Settings dialog check boxes.
    bool partAnimation = true;   // "零件动态"
    bool fluidAnimation = true;  // "流体动画"
    bool pathAnimation = true;   // "路径动画"

    // Called after the core changed something shown here (the window repaints).
    std::function<void()> notify;
};

// Layout calls of a run; the layout drawing installs its own, until then nothing is drawn.
struct RunLayoutCalls {
    std::function<void()> save_LayoutBackground;  // the static layout as the animation background
    std::function<void()> redraw_Layout;
    std::function<void()> dis_valueLabels;        // value labels, each time the clock advances
    std::function<void()> clear_Background;       // the canvas's background picture, after a run
    std::function<void()> clear_Canvas;           // Cls of the canvas (reset)
};

namespace frmMDI {

// ---- state of a run ----
extern float simu_Duration;  // run length, from the run-length box
extern int run_ID;           // 1 while a run is active
extern int exit_ID;          // 1: the loop ends at its next yield
extern int fast_runID;       // 1 during a fast run
extern float clock_Shown;    // clock last written into panel 3
extern int32_t run_Started;  // 1 once a first start has prepared the model
extern float anim_Clock;     // clock at which the loop last slept and drew the value labels
extern int run_Delay;        // milliseconds slept when the clock advances (HScroll1)

RunView& run_View();
void view_Changed();  // calls run_View().notify when set
// The model tree as editing wants it (graphic edit mode disables it): shown at once, or, while a
// run disables the tree, once that run ends.
void set_TreeEditable(bool enabled);
RunLayoutCalls& layout_Calls();

// ---- commands ----
void Comd3_Click();  // run: first start or resume, then the event loop
void Comd4_Click();  // stop
void Comd8_Click();  // fast run
void HScroll1_Change(int value);
void HScroll2_Change(int value);
void Text2_Change(const QString& text);

// True while the run command is inside its work (preparation or loop); run and fast run are
// ignored then, so a click delivered during the loop's yield never nests a second loop.
bool run_Busy();

// How the last run command ended.
enum class RunEnd {
    None,            // no run command yet
    Refused,         // graphic edit mode, or the clock already at the run length
    PrepareFailed,   // the first start's preparation failed
    Stopped,         // the stop command or the stop service
    HandlerStop,     // a handler answered Stop, or run_OK was cleared: the event is still the head
    RetryStop,       // a retry pass answered 0
    RunLength,       // the run length was reached
    ListsEmpty,      // both the calendar and the retry list ran empty
};
RunEnd last_RunEnd();

// The event loop of every run, the run command's and the optimiser's headless trials alike: the
// head event dispatched at its time, the retry pass after every event that changed state, until
// both lists are empty, the run length is reached (the events due at that time still run), a
// handler stops the run or the stop flag is 1 at a yield. A watched run shows its clock, progress
// and value labels and pauses the run delay; a run nobody watches yields paced.
struct LoopSettings {
    const float* runLength = nullptr;  // read every turn; 0 or less (or none): no run length
    bool watched = true;
    const int* stop = nullptr;  // the loop ends when this is 1 after a yield
};
RunEnd run_Loop(const LoopSettings& settings);
// A run whose clock stays where it is through a chain of more than this many steps of events,
// each step set off by the one before it at the clock, is stopped before the next step's first
// event with a message naming that event's element and run_OK cleared (RunEnd::HandlerStop):
// something reschedules itself at the clock for ever (a machine of cycle time 0 pushing back to
// the buffer it pulls from, a rule's event at the clock). A flow that ends, however many parts
// go through zero-time steps at one instant, is as many steps as its stages. Eight times a part
// source's own limit of arrivals at one instant (two steps each), which stops such a source
// first with its own message.
inline constexpr int32_t kMaxSameInstantEvents = 1 << 18;
// Events dispatched from the calendar by the last run command (retries not counted).
int64_t last_RunEvents();
// Processor seconds of the last run command's event loop (the main thread's; its preparation
// and what the command does after the loop not included).
double last_RunLoopSeconds();

// The headless driver's stop after n dispatched events (checked at the next yield, after the
// event in hand); a negative n runs without such a limit.
void set_EventBudget(int64_t n);

// The clock in the text form of panel 3 and panel 5 (the default text form of a single).
QString clock_Text(float clock);

void reset_RunControl();

}  // namespace frmMDI

namespace Model_base {
// The pause between two steps of a part's move animation (HScroll2).
extern int dis_Speed;
// At least 1 while the layout is in graphic edit mode; run, new and open refuse then.
extern int graphic_EditID;
// 1 while an optimisation search runs; reset works during a run then.
extern int opt_Running;
}  // namespace Model_base

}  // namespace kova
