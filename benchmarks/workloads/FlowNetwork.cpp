/*
 * Builds a model of separate, identical fluid networks, runs it and reports the time spent and the
 * fluid delivered. buildFlowNetwork must come first: it fills the list of end tanks, clears the
 * shared result and wraps the continuous step hook with a timer. runFlowNetwork then drives the
 * run, during which the wrapper adds to that same result, and finally sums the contents of the end
 * tanks.
 */
#include "benchmarks/workloads/FlowNetwork.h"

#include "benchmarks/workloads/FreshModel.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/NodeFactory.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"

#include <QString>

#include <chrono>
#include <cstdio>

namespace kova::bench {

using namespace kova::Model_base;

namespace {

FlowRun g_run;
// Slots in all_Pipe, valid for the model last built; buildFlowNetwork empties the list before
// adding new ones.
std::vector<int> g_endTanks;

ModelPtr node(const QString& name, int kind)
{
    ModelPtr n;
    create_Node(*model_MainNode, name, kind, 0, {}, n);
    return n;
}

void addFluid(const QString& name, int kind, const QString& rate, const QString& rule)
{
    fluid& f = *create_FluidSource(*node(name, CreateKind::Fluid), kind);
    f.name = name;
    f.interval = rate;
    f.drawColor = 65280;
    f.pushStr = rule;
}

// Rates, capacities and rules are handed over as text. A type that is neither pipe nor tank gets a
// processor node. The returned mac_ID is the element's slot, by which runFlowNetwork finds the end
// tanks in all_Pipe.
int addElement(const QString& name, int type, const QString& capacity, const QString& rate, const QString& flowRule,
               const QString& fillRule = {})
{
    const int kind = type == PipeType::Pipe ? CreateKind::Pipe : type == PipeType::Tank ? CreateKind::Tank : CreateKind::Processor;
    pipe& p = *create_FlowElement(*node(name, kind), type);
    p.input_NumStr = capacity;
    p.newPrt_Name = QStringLiteral("0");
    p.output_NumStr = QStringLiteral("0");
    p.ct = rate;
    p.pushStr = flowRule;
    p.pullStr = fillRule;
    return p.mac_ID;
}

// One unit: S (Active, 10) -> P1 -> T, F (Passive) -> P2 -> T; T -> P3 -> M (a processor of 60
// with a cycle of 5) -> P4 -> E, and T -> P5 -> E, the end tank.
void addUnit(int k)
{
    const QString s = QStringLiteral("_%1").arg(k);
    // Rules refer to an element by its name with the model's prefix: in unit 2 the node is created
    // as T_2 but the rules say MM_Model_T_2. The suffix keeps the units apart, so no rule reaches
    // into another unit.
    auto ref = [&](const char* name) { return QStringLiteral("MM_Model_") + QLatin1String(name) + s; };
    addFluid(QStringLiteral("S") + s, FluidKind::Active, QStringLiteral("10"),
             QStringLiteral("flow_to = array(%1, 10)").arg(ref("P1")));
    addFluid(QStringLiteral("F") + s, FluidKind::Passive, QStringLiteral("100"), {});
    const QString pipeCap = QStringLiteral("40");
    // The rule names T before T is created, which works because it is only stored as text here.
    addElement(QStringLiteral("P1") + s, PipeType::Pipe, pipeCap, QStringLiteral("10"),
               QStringLiteral("flow_to = array(%1, 10)").arg(ref("T")));
    // F has no push rule of its own, so P2 carries both: the fill rule connects it to F and the
    // flow rule sends on to T.
    addElement(QStringLiteral("P2") + s, PipeType::Pipe, pipeCap, QStringLiteral("4"),
               QStringLiteral("flow_to = array(%1, 4)").arg(ref("T")), QStringLiteral("connect_with = array(%1)").arg(ref("F")));
    // The amounts in the rules around T add up to 10 + 4 = 14 coming in and 12 + 3 = 15 going out.
    addElement(QStringLiteral("T") + s, PipeType::Tank, QStringLiteral("300"), QStringLiteral("1"),
               QStringLiteral("connect_with = array(%1, %2)").arg(ref("P3"), ref("P5")));
    addElement(QStringLiteral("P3") + s, PipeType::Pipe, pipeCap, QStringLiteral("12"),
               QStringLiteral("flow_to = array(%1, 12)").arg(ref("M")));
    addElement(QStringLiteral("M") + s, PipeType::Processor, QStringLiteral("60"), QStringLiteral("5"),
               QStringLiteral("connect_with = array(%1)").arg(ref("P4")));
    addElement(QStringLiteral("P4") + s, PipeType::Pipe, pipeCap, QStringLiteral("20"),
               QStringLiteral("flow_to = array(%1, 20)").arg(ref("E")));
    addElement(QStringLiteral("P5") + s, PipeType::Pipe, pipeCap, QStringLiteral("3"),
               QStringLiteral("flow_to = array(%1, 3)").arg(ref("E")));
    // Only the end tank's slot is kept, since its contents are what counts as delivered.
    g_endTanks.push_back(addElement(QStringLiteral("E") + s, PipeType::Tank, QStringLiteral("1000000000"),
                                    QStringLiteral("1"), {}));
}

}  // namespace

void buildFlowNetwork(int units, float runLength)
{
    fresh_Model();
    g_endTanks.clear();
    for (int k = 1; k <= units; ++k)
        addUnit(k);
    frmMDI::Text2_Change(QString::number(static_cast<double>(runLength)));
    // The steps are timed where the reserved part source runs them.
    g_run = FlowRun();
    auto& hook = element_Hooks().continuousStep;
    // The capture copies the hook already installed before the assignment replaces it, so step()
    // calls the earlier function and not this wrapper. Its result is passed on unchanged.
    hook = [step = hook] {
        const auto t0 = std::chrono::steady_clock::now();
        const int r = step();
        // Times are summed over all steps, so stepSeconds divided by steps gives the mean: 0.5 s
        // over 1000 steps is 0.5 ms each.
        g_run.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++g_run.steps;
        return r;
    };
}

FlowRun runFlowNetwork()
{
    RunDriver::Options o;
    o.runDelay = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const RunDriver::Result res = RunDriver::run(o);
    // This covers the whole run, including the time inside the steps that stepSeconds counts
    // separately.
    g_run.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    g_run.toRunLength = res.end == frmMDI::RunEnd::RunLength;
    g_run.delivered = 0;
    for (int slot : g_endTanks)
        g_run.delivered += all_Pipe[static_cast<size_t>(slot)]->Vconts();
    // A run that stops for another reason is still returned with its figures; the caller tells it
    // by toRunLength being false.
    if (!g_run.toRunLength)
        std::printf("run ended early (%d) at clock %g\n", static_cast<int>(res.end), static_cast<double>(res.clock));
    return g_run;
}

}  // namespace kova::bench
