/*
 * Turns an edited model into one the event loop can start on. prepare_Run first settles numbering,
 * rules and script variables, then lets composite groups and shifts prepare themselves, and last
 * resets element run state, seeds the system events and lists the charts. Work owned by other
 * modules goes through one shared table of calls, where an unset entry is skipped. Steps refuse
 * either by answering false or by clearing run_OK, so both have to be watched. The pipe reset
 * stands apart because it also serves outside a run start.
 */
#include "engine/run/RunPrepare.h"

#include "engine/elements/ElementHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/StatTables.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/WorkbookVars.h"
#include "engine/script/rules/RuleTranslate.h"

namespace kova::Model_base {

int has_bfType4 = 0;
// Entry 0 stays unused because charts are counted from 1, hence one place more than kMaxCharts.
std::vector<int> pieChart_IDs(kMaxCharts + 1, 0);
int n_pieChart = 0;
std::vector<int> timeSeries_IDs(kMaxCharts + 1, 0);
int n_timeSeries = 0;

namespace {
PrepareCalls g_calls;

// Closes the workbooks the declarations opened, whichever way preparation leaves.
struct WorkbookRelease {
    ~WorkbookRelease()
    {
        if (xl_BookCount > 0)
            close_InitWorkbooks();
    }
};

// Puts a system event into both the calendar and the initial-event list. If the calendar already
// holds one for this element, its time is kept and neither list is touched, so repeated
// preparation adds no duplicate.
void seedSystemEvent(int element, float time)
{
    if (find_Event(EventClass::PartSource, element) != 0)
        return;
    insert_Event(EventClass::PartSource, element, 1, time, 1);
    insert_InitEvent(EventClass::PartSource, element, 1, time, 1);
}

// Fills entries 1 to n. With 500 charts of one kind listed, the 501st is refused with a message
// and fails the preparation.
bool appendChart(std::vector<int>& ids, int& n, const model& node)
{
    if (n >= kMaxCharts) {
        desktop().msgBox(QStringLiteral("元素：") + node.fullName() + QStringLiteral(" 超出图表元素的系统上限")
                         + QString::number(kMaxCharts) + QStringLiteral("个，请核查！"));
        return false;
    }
    ids[++n] = node.ele_ID;
    return true;
}
}  // namespace

PrepareCalls& prepare_Calls()
{
    return g_calls;
}

void init_PipeRun(int slot)
{
    pipe* p = pipe_At(slot);
    if (!p)
        return;
    p->sta_E = 0;
    p->status_ID = 0;
    p->interruptions.clear();
    p->block_T = p->wait_T = p->work_T = p->setup_T = p->break_T = 0.0f;
    p->filling_T = p->emptying_T = p->empty_T = p->move_T = p->full_T = 0.0f;
    if (g_calls.pipe_initBrk)
        g_calls.pipe_initBrk(*p);
    if (g_calls.pipe_initSetup)
        g_calls.pipe_initSetup(*p);
    // Emptied before pipe_initPipeFluid sets the initial contents; in the other order they would
    // be lost.
    if (slot < static_cast<int>(all_inPipe.size()) && all_inPipe[slot])
        all_inPipe[slot]->clear();
    if (g_calls.pipe_initPipeFluid)
        g_calls.pipe_initPipeFluid(*p);
}

bool prepare_Run()
{
    // Set before anything else, since later steps refuse by clearing it; it is tested after the
    // node loop and again at the end.
    run_OK = 1;
    renumber_Nodes();

    if (g_calls.build_StationLine && !g_calls.build_StationLine())
        return false;

    // A failed health check is told, but the run may still start.
    if (!health_Check())
        desktop().msgBox(QStringLiteral("模型health_Check失败，请核查！"));

    if (!Model_function::translate_Rules())
        return false;

    vbs::ScriptControl& engine = frmMDI::mysc();
    // The rule variables are declared first: init_varValue's check of optimiser values already
    // assigns VBS_value, which is one of them.
    if (!re_genVBS(engine)) {
        desktop().msgBox(QStringLiteral("re_genVBS: 变量声明失败，请核查！"));
        return false;
    }
    {
        // The inner block ends the guard's life right after the declarations, so the workbooks are
        // closed before the later steps begin.
        WorkbookRelease release;
        if (!init_varValue(engine))
            return false;
    }

    if (!eval_prtBatch())
        return false;

    n_pathLink = 0;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        model& node = *all_Node[pos];
        if (node.type_ID == NodeKind::Module) {
            // A group never built has no insides to prepare; a rule that names it is told by
            // the health check, and at run time like any name without an element.
            if (node.ele_ID == 0)
                continue;
            const QString& kind = node.initial_ValueS;
            if (kind == QLatin1String("Conveyor")) {
                if (g_calls.init_conveyor)
                    g_calls.init_conveyor(node, pos);
            } else if (kind == QLatin1String("Track")) {
                if (g_calls.init_track)
                    g_calls.init_track(node);
            } else if (kind == QLatin1String("Labor")) {
                if (g_calls.init_Labor)
                    g_calls.init_Labor(node, pos);
            } else if (kind == QLatin1String("Path")) {
                if (g_calls.init_Path)
                    g_calls.init_Path(node, pos);
            }
        } else if (node.type_ID == NodeKind::Shift) {
            if (g_calls.prepare_Shift)
                g_calls.prepare_Shift(node.ele_ID, pos);
        }
    }
    // The calls in the loop return nothing, so a refusal shows only here, after the remaining
    // nodes have been visited too.
    if (run_OK == 0)
        return false;

    if (!index_PathLinks())
        return false;
    if (!init_macLabor())
        return false;

    has_bfType4 = 0;
    for (int slot : buffers_InUse()) {
        const buffer* b = buffer_At(slot);
        if (b && b->bf_Type == BufferMode::Path) {
            has_bfType4 = 1;
            break;
        }
    }

    for (int slot : machines_InUse()) {
        machine* m = machine_At(slot);
        if (!m)
            continue;
        m->init_brk();
        m->init_setup();
        m->block_T = m->wait_T = m->work_T = m->setup_T = m->break_T = 0.0f;
        m->Operation_Num = 0;
    }
    for (int row = 1; row <= n_staMacRow && row <= kStaRows; ++row) {
        for (int c = 1; c <= kStaMacColumns; ++c)
            sta_MacCell(row, c) = 0.0f;
        sta_MacName[row].clear();
    }
    for (int slot : fluids_InUse())
        if (fluid* f = fluid_At(slot))
            f->re_set();
    // pipe_startFull acts on the contents, so it follows init_PipeRun for the same pipe.
    for (int slot : pipes_InUse()) {
        init_PipeRun(slot);
        if (pipe* p = pipe_At(slot); p && g_calls.pipe_startFull)
            g_calls.pipe_startFull(*p);
    }

    const int shifts = g_calls.shift_Count ? g_calls.shift_Count() : 0;
    if (has_bfType4 == 1 || shifts > 0)
        seedSystemEvent(1, animation_Interval());
    // Takes event 1 out of both lists, whether it was seeded just above or was there before.
    if (!frmMDI::run_View().pathAnimation) {
        del_Event(EventClass::PartSource, 1);
        del_InitEvent(EventClass::PartSource, 1);
    }
    // Only a model with fluids or pipes of its own (beyond "Mixture" and the sink) steps the flow.
    if (!fluids_InUse(2).empty() || !pipes_InUse(2).empty())
        seedSystemEvent(2, 1.0f);
    if (Part* tick = part_At(3)) {
        tick->first_Arrival = frmMDI::simu_Duration;
        tick->interval = QStringLiteral("1");
    }
    seedSystemEvent(3, 1.0f);

    // Counting restarts so that a second preparation refills from entry 1. Ids beyond the new
    // count may be left over from an earlier run, so readers must stop at the count.
    n_pieChart = 0;
    n_timeSeries = 0;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& node = *all_Node[pos];
        if (node.initial_ValueS == QLatin1String("PieChart")) {
            if (!appendChart(pieChart_IDs, n_pieChart, node))
                return false;
        } else if (node.initial_ValueS == QLatin1String("TimeSeries")) {
            if (!appendChart(timeSeries_IDs, n_timeSeries, node))
                return false;
        }
    }
    return run_OK != 0;
}

void reset_RunPrepare()
{
    // The installed calls stay, like the event handlers: they belong to the program, not to a model.
    has_bfType4 = 0;
    // Zeroed, not cleared: appendChart writes by index and relies on the vectors keeping their
    // full size.
    std::fill(pieChart_IDs.begin(), pieChart_IDs.end(), 0);
    std::fill(timeSeries_IDs.begin(), timeSeries_IDs.end(), 0);
    n_pieChart = 0;
    n_timeSeries = 0;
}

}  // namespace kova::Model_base
