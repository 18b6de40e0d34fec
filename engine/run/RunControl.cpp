#include "engine/run/RunControl.h"

#include "engine/elements/ElementScript.h"
#include "engine/elements/EventWarming.h"
#include "engine/elements/RunDispatch.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/model/SleepingStarts.h"
#include "engine/run/RetryPass.h"
#include "engine/run/RunPrepare.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace kova {

namespace Model_base {
int dis_Speed = 10;
int graphic_EditID = 0;
int opt_Running = 0;
}  // namespace Model_base

namespace frmMDI {

float simu_Duration = 8760.0f;
int run_ID = 0;
int exit_ID = 0;
int fast_runID = 0;
float clock_Shown = 0.0f;
int32_t run_Started = 0;
float anim_Clock = 0.0f;
int run_Delay = 10;

namespace {
RunView g_view;
RunLayoutCalls g_layout;
bool g_busy = false;
RunEnd g_lastEnd = RunEnd::None;
int64_t g_lastEvents = 0;
double g_lastLoopSeconds = 0;
int64_t g_budget = -1;
// The model tree as editing wants it, and whether a run holds it disabled meanwhile.
bool g_treeEditable = true;
bool g_treeLocked = false;

// Processor time of this thread: the loop's own cost, whatever else the machine runs.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

// Leaves the busy flag whichever way the command ends.
struct BusyScope {
    BusyScope() { g_busy = true; }
    ~BusyScope() { g_busy = false; }
};

void setProgress(float p)
{
    g_view.progress = static_cast<int>(std::clamp(p, 0.0f, 100.0f));
}

// The clock panel follows the run only in steps of more than 10; at the end it shows where the
// run stands, so a run that ended at 1000 does not read 996.
void showEndClock()
{
    if (Model_base::simu_Clock == clock_Shown)
        return;
    g_view.panel3 = QStringLiteral("仿真钟：") + clock_Text(Model_base::simu_Clock);
    clock_Shown = Model_base::simu_Clock;
}

// A fast run's progress bar at its end, or when the run is refused before it starts.
void hideProgress()
{
    setProgress(100.0f);
    g_view.progressVisible = false;
    g_view.progressEnabled = false;
}

// Panel 5's note of the clock: how a run ended ("仿真完成！", "仿真停止！") or, while one goes on,
// where it started from (no word of an end a resumed run has left behind).
void showClockNote(const QString& state)
{
    g_view.panel5 = QStringLiteral("信息提示：") + state + QStringLiteral("当前时间 cur_Time ==")
                    + clock_Text(Model_base::simu_Clock) + QStringLiteral("\r\n");
}

// How every run command ends: editing comes back, the clock panel and panel 5 show the clock.
void endRun()
{
    using namespace Model_base;
    list_Nodes();
    showEndClock();
    g_treeLocked = false;
    g_view.treeEnabled = g_treeEditable;
    g_view.viewToolbarEnabled = true;
    for (int t = 1; t <= 3; ++t)
        g_view.tabEnabled[t] = true;
    run_ID = 0;
    if (fast_runID == 1)
        hideProgress();
    // A run that stopped short of its length says so: the stop command, an error, a stalled retry.
    const bool completed = g_lastEnd == RunEnd::RunLength || g_lastEnd == RunEnd::ListsEmpty;
    showClockNote(completed ? QStringLiteral("仿真完成！") : QStringLiteral("仿真停止！"));
    call(g_layout.clear_Background);
    call(g_layout.redraw_Layout);
    view_Changed();
}

// The loop's yield to the window system: at every event while a user watches the run; in a fast
// run, in a run nobody watches and without windows once kYieldEvery milliseconds of wall time
// have passed since the last one (a yield that finds nothing pending still costs a system call, a
// third of a headless run's time when it came at every event; reading the precise clock at every
// event was still 8 to 10 %, so the pacing reads the coarse one). The first turn always yields.
class Yield {
public:
    static constexpr uint32_t kYieldEvery = 20;
    // The coarse clock moves by whole milliseconds: while a read finds it where the one before did,
    // the next read comes after twice the turns, up to kMostTurns, and after one turn again once it
    // moved (its read was 125 instructions of a store line's part shipped, 8 000 in all). A yield
    // is then late by fewer than kMostTurns turns, and only after turns that took no millisecond.
    static constexpr int kMostTurns = 8;
    Yield(Desktop& d, bool watched) : d_(d), paced_(!watched || fast_runID == 1 || !d.showsRuns()) {}
    void operator()()
    {
        if (paced_ && !due())
            return;
        Model_base::settle_HeldEvent();
        d_.doEvents();
    }

private:
    bool due()
    {
        if (--turnsLeft_ > 0)
            return false;
        const uint32_t now = d_.coarseTickCount();
        turns_ = now == read_ ? std::min(turns_ * 2, kMostTurns) : 1;
        turnsLeft_ = turns_;
        read_ = now;
        if (yielded_ && now - last_ < kYieldEvery)
            return false;
        yielded_ = true;
        last_ = now;
        return true;
    }

    Desktop& d_;
    const bool paced_;
    bool yielded_ = false;
    uint32_t last_ = 0;
    uint32_t read_ = 0;
    int turns_ = 1;
    int turnsLeft_ = 1;
};

// What a watched run shows as its clock advances: the fast run's progress, the clock in panel 3
// (its text only where somebody sees the panel: made every ten time units it was 1.5 % of a
// headless store line's run; the run's end puts the last clock there all the same), the pause
// of the run delay and the value labels.
void showClock(Desktop& d, float length, bool panelSeen)
{
    using namespace Model_base;
    if (fast_runID == 1) {
        const float p = simu_Clock / length * 100.0f;
        if (p >= 5.0f && g_view.progress != std::min(static_cast<int>(p), 100)) {
            setProgress(p);
            view_Changed();
        }
    }
    if (panelSeen && simu_Clock - clock_Shown > 10.0f) {
        g_view.panel3 = QStringLiteral("仿真钟：") + clock_Text(simu_Clock);
        clock_Shown = simu_Clock;
        view_Changed();
    }
    if (simu_Clock > anim_Clock) {
        anim_Clock = simu_Clock;
        if (run_Delay > 0)
            d.sleep(run_Delay);
        call(g_layout.dis_valueLabels);
    }
}
}  // namespace

namespace {
// One step of warming for each of the coming events, the deepest for the next one.
void warmComing()
{
    using namespace Model_base;
    const int32_t n = event_List.count();
    for (int step = 0; step < kWarmSteps; ++step)
        if (const int32_t row = kWarmSteps - step; row <= n)
            warm_Event(event_List.row(row), step);
}

// The full name of an event's element, as the messages name it.
QString eventElement_FullName(const EventRecord& ev)
{
    using namespace Model_base;
    switch (ev.eventClass) {
    case EventClass::Machine:
    case EventClass::MachineSetupEnd:
    case EventClass::MachineBreakEnd:
        return element_FullName(ev.element, NodeKind::Machine, QStringLiteral("系统保留第mac"));
    case EventClass::PartSource:
        return element_FullName(ev.element, NodeKind::Part, QStringLiteral("系统保留第prt"));
    case EventClass::BufferExit:
    case EventClass::BufferMinDwell:
        return element_FullName(ev.element, NodeKind::Buffer, QStringLiteral("系统保留第buf"));
    case EventClass::PipeFinish:
    case EventClass::PipeSetupEnd:
    case EventClass::PipeBreakEnd:
        for (NodeKind kind : {NodeKind::Pipe, NodeKind::Tank, NodeKind::Processor})
            if (QString name = element_FullName(ev.element, kind, QString()); !name.isEmpty())
                return name;
        return QStringLiteral("系统保留第pipe");
    }
    return QString::number(ev.element);
}

// The steps of the chain of events at the clock: the events listed when the clock came there are
// its first step, the events they set off at the clock the next, and so on. Events of one time
// are handled in the order they were made, so a step ends where the events made during the one
// before it begin. A flow of any number of parts through zero-time steps is a short chain (one
// step per stage); what sets itself off again at the clock for ever is a chain without end.
class InstantChain {
public:
    // Counts ev's step; true when the chain is past kMaxSameInstantEvents steps.
    bool tooLong(const EventRecord& ev)
    {
        if (ev.time != Model_base::simu_Clock) {
            steps_ = 1;
            stepEnd_ = Model_base::last_EventSerial();
            return false;
        }
        if (ev.seq <= stepEnd_) [[likely]]
            return false;
        stepEnd_ = Model_base::last_EventSerial();
        return ++steps_ > kMaxSameInstantEvents;
    }

private:
    int32_t steps_ = 0;
    uint64_t stepEnd_ = 0;  // the last event of the step under way; 0 before the loop's first
};

// The clock has stood still for a chain of kMaxSameInstantEvents steps: the run stops before ev.
[[gnu::cold, gnu::noinline]] RunEnd clock_Stuck(const EventRecord& ev)
{
    using namespace Model_base;
    desktop().msgBox(QStringLiteral("元素：") + eventElement_FullName(ev) + QStringLiteral(" 的事件在同一时刻（仿真钟 ")
                     + clock_Text(ev.time) + QStringLiteral("）已连续发生") + QString::number(kMaxSameInstantEvents)
                     + QStringLiteral("次，仿真时间无法推进，请核查！"));
    run_OK = 0;
    return RunEnd::HandlerStop;
}

// Machines sleep only while the loop runs: between runs the model may be edited.
struct LoopSleeps {
    LoopSleeps() { Model_base::sleeping_Starts().begin(); }
    ~LoopSleeps() { Model_base::sleeping_Starts().end(); }
    LoopSleeps(const LoopSleeps&) = delete;
    LoopSleeps& operator=(const LoopSleeps&) = delete;
};

// A source's next arrival at the clock is held out of the calendar while the loop runs (most
// come when nothing else is due); as it ends a held event goes into the calendar.
struct LoopHoldsNext {
    LoopHoldsNext() { Model_base::hold_NextEvents(true); }
    ~LoopHoldsNext() { Model_base::hold_NextEvents(false); }
    LoopHoldsNext(const LoopHoldsNext&) = delete;
    LoopHoldsNext& operator=(const LoopHoldsNext&) = delete;
};

// A loop that warms its coming events has the main engine note where its rules' arrays, nodes
// and globals lie (ScriptControl::noteReads) while it runs.
struct LoopNotesReads {
    explicit LoopNotesReads(bool on) : on_(on)
    {
        if (on_)
            frmMDI::mysc().noteReads(true);
    }
    ~LoopNotesReads()
    {
        if (on_)
            frmMDI::mysc().noteReads(false);
    }
    LoopNotesReads(const LoopNotesReads&) = delete;
    LoopNotesReads& operator=(const LoopNotesReads&) = delete;

private:
    bool on_;
};

// A part cur_Part holds is made as the loop ends: between runs the model may be edited.
struct LoopSettlesPart {
    LoopSettlesPart() = default;
    ~LoopSettlesPart() { Model_base::cur_Part.settle(); }
    LoopSettlesPart(const LoopSettlesPart&) = delete;
    LoopSettlesPart& operator=(const LoopSettlesPart&) = delete;
};
}  // namespace

RunEnd run_Loop(const LoopSettings& settings)
{
    using namespace Model_base;
    Desktop& d = desktop();
    Yield yield(d, settings.watched);
    const LoopSleeps sleeps;
    const LoopSettlesPart settles;
    const LoopHoldsNext holds;
    const bool warm = warm_Worthwhile();
    const LoopNotesReads notes(warm);
    const bool panelSeen = d.showsRuns() || g_view.notify != nullptr;
    InstantChain chain;
    while (n_Event > 0 || next_EventHeld() || retry_Waits()) {
        yield();
        if (settings.stop && *settings.stop == 1)
            return RunEnd::Stopped;
        if (n_Event == 0 && !next_EventHeld()) {
            if (retry_Events() == 0)
                return RunEnd::RetryStop;
            continue;
        }
        const EventRecord* head = head_Event();
        // Handlers insert into the calendar: work on a copy of the head.
        const EventRecord ev = *head;
        if (chain.tooLong(ev)) [[unlikely]]
            return clock_Stuck(ev);
        simu_Clock = ev.time;
        const float length = settings.runLength ? *settings.runLength : 0.0f;
        if (settings.watched)
            showClock(d, length, panelSeen);
        if (warm)
            sleeping_Starts().forgetWake();
        const HandlerResult result = dispatch_Event(ev);
        if (warm)
            sleeping_Starts().noteWake(ev);
        ++g_lastEvents;
        if (g_budget > 0 && --g_budget == 0)
            exit_ID = 1;  // acts at the next yield, after the event in hand
        if (result == HandlerResult::Stop || run_OK == 0)
            return RunEnd::HandlerStop;
        pop_Event(result);
        if (warm)
            warmComing();
        if (result == HandlerResult::Done && retry_Waits() && retry_Events() == 0)
            return RunEnd::RetryStop;
        if (length > 0.0f && !(simu_Clock < length)) {
            // Every further event of exactly this time is still handled (a held one is at the clock).
            if (next_EventHeld() || (n_Event > 0 && event_List.head().time == simu_Clock))
                continue;
            run_Started = 0;
            return RunEnd::RunLength;
        }
    }
    return RunEnd::ListsEmpty;
}

RunView& run_View()
{
    return g_view;
}

void view_Changed()
{
    if (g_view.notify)
        g_view.notify();
}

RunLayoutCalls& layout_Calls()
{
    return g_layout;
}

QString clock_Text(float clock)
{
    return vb::formatSingle(clock);
}

bool run_Busy()
{
    return g_busy;
}

RunEnd last_RunEnd()
{
    return g_lastEnd;
}

int64_t last_RunEvents()
{
    return g_lastEvents;
}

double last_RunLoopSeconds()
{
    return g_lastLoopSeconds;
}

void set_TreeEditable(bool enabled)
{
    g_treeEditable = enabled;
    if (!g_treeLocked)
        g_view.treeEnabled = enabled;
}

void set_EventBudget(int64_t n)
{
    g_budget = n > 0 ? n : -1;
}

namespace {
// A run length that is no length, in the words of the machine's times: a text with no number,
// one below 0 or one beyond the single range the clock is kept in. 0 is a length the clock has
// reached at once, refused as such by the choice of the start.
QString runLength_Refusal(const QString& text, double length)
{
    using namespace Model_base;
    const QString what = QStringLiteral("仿真时长");
    double typed = 0.0;
    if (length < 0.0)
        return positive_Refusal(what, text.trimmed(), what);
    if (length > double(std::numeric_limits<float>::max()))
        return ceiling_Refusal(what, text.trimmed(), what);
    if (length == 0.0 && !vb::parseNumber(text, typed))
        return positive_Refusal(what, text.trimmed() + QStringLiteral("（没有数值）"), what);
    return {};
}

// The run command refused before it starts: its progress bar hidden again, the reason told.
void refuseStart(const QString& why)
{
    if (fast_runID == 1) {
        hideProgress();
        view_Changed();
    }
    desktop().msgBox(why);
    g_lastEnd = RunEnd::Refused;
}
}  // namespace

void Comd3_Click()
{
    using namespace Model_base;
    // A click delivered while the loop yields must not start a loop inside the loop, nor inside
    // a search's trial.
    if (g_busy || opt_Running == 1)
        return;
    g_lastEvents = 0;
    g_lastLoopSeconds = 0;
    if (graphic_EditID >= 1) {
        desktop().msgBox(QStringLiteral("系统当前处于图形编辑状态，请先退出！"));
        g_lastEnd = RunEnd::Refused;
        return;
    }
    BusyScope busy;
    const double length = vb::val(g_view.runLengthText);
    simu_Duration = static_cast<float>(length);
    if (fast_runID == 1) {
        g_view.progressVisible = true;
        g_view.progressEnabled = true;
        g_view.progress = 5;
        view_Changed();
    }

    if (const QString why = runLength_Refusal(g_view.runLengthText, length); !why.isEmpty()) {
        refuseStart(why);
        return;
    }
    const bool resume = (run_Started > 0 && simu_Clock < simu_Duration)
                        || (simu_Clock < simu_Duration && simu_Clock > 0.0f);
    if (!(simu_Clock < simu_Duration)) {
        refuseStart(QStringLiteral("当前仿真钟时间已到达规定的仿真时长，请检查或重新设定仿真时长！"));
        return;
    }
    if (resume) {
        exit_ID = 0;
        run_OK = 1;
        run_ID = 1;
        renumber_Nodes();
    } else {
        Model_function::new_MainEngine();
        clock_Shown = 0.0f;
        anim_Clock = 0.0f;
        opt_Running = 0;
        simu_Clock = 0.0f;
        g_view.busyPointer = true;
        desktop().setBusy(true);
        const bool ok = prepare_Run();
        desktop().setBusy(false);
        g_view.busyPointer = false;
        if (!ok) {
            g_lastEnd = RunEnd::PrepareFailed;
            endRun();
            return;
        }
        g_view.panel3 = QStringLiteral("仿真钟:0");
        exit_ID = 0;
        run_ID = 1;
        run_Started = 1;
    }

    showClockNote(QString());
    call(g_layout.save_LayoutBackground);
    call(g_layout.redraw_Layout);
    g_treeLocked = true;
    g_view.treeEnabled = false;
    g_view.viewToolbarEnabled = false;
    for (int t = 1; t <= 3; ++t)
        g_view.tabEnabled[t] = false;
    view_Changed();

    const double loopStart = threadSeconds();
    g_lastEnd = run_Loop(LoopSettings{&simu_Duration, true, &exit_ID});
    g_lastLoopSeconds = threadSeconds() - loopStart;
    endRun();
}

void Comd4_Click()
{
    exit_ID = 1;
    run_ID = 0;
}

void Comd8_Click()
{
    if (g_busy)
        return;
    const bool part = g_view.partAnimation;
    const bool fluid = g_view.fluidAnimation;
    const bool path = g_view.pathAnimation;
    g_view.partAnimation = g_view.fluidAnimation = g_view.pathAnimation = false;
    const int bar1 = g_view.speedBar;
    const int bar2 = g_view.displaySpeedBar;
    HScroll1_Change(0);
    HScroll2_Change(0);
    fast_runID = 1;
    g_view.layoutVisible = false;
    g_view.fastRunShown = true;
    view_Changed();

    Comd3_Click();

    g_view.partAnimation = part;
    g_view.fluidAnimation = fluid;
    g_view.pathAnimation = path;
    HScroll1_Change(bar1);
    HScroll2_Change(bar2);
    fast_runID = 0;
    g_view.fastRunShown = false;
    g_view.layoutVisible = true;
    g_view.layoutMaximised = true;
    view_Changed();
}

void HScroll1_Change(int value)
{
    g_view.speedBar = value;
    run_Delay = value;
}

void HScroll2_Change(int value)
{
    g_view.displaySpeedBar = value;
    Model_base::dis_Speed = value;
}

void Text2_Change(const QString& text)
{
    g_view.runLengthText = text;
    simu_Duration = static_cast<float>(vb::val(text));
}

void reset_RunControl()
{
    std::function<void()> notify = std::move(g_view.notify);
    g_view = RunView{};
    g_view.notify = std::move(notify);
    // The layout's installed calls stay: they belong to the program, not to a model.
    simu_Duration = 8760.0f;
    run_ID = exit_ID = fast_runID = 0;
    clock_Shown = anim_Clock = 0.0f;
    run_Started = 0;
    run_Delay = g_view.speedBar;
    Model_base::dis_Speed = g_view.displaySpeedBar;
    Model_base::graphic_EditID = 0;
    Model_base::opt_Running = 0;
    g_busy = false;
    g_treeEditable = true;
    g_treeLocked = false;
    g_lastEnd = RunEnd::None;
    g_lastLoopSeconds = 0;
    g_lastEvents = 0;
    g_budget = -1;
}

}  // namespace frmMDI
}  // namespace kova
