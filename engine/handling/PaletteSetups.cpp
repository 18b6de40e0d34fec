#include "engine/handling/PaletteSetups.h"

#include "engine/model/Drawings.h"
#include "engine/flow/FlowLookups.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"

namespace kova::Model_base {

namespace {

inline constexpr int32_t kFluidGreen = 65280;

const QString kShipRule = QStringLiteral("push_to = array(\"ship\")\r\n");

bool createSampler(model& node, int role, int picture, const QString& name, const QString& firstTime,
                   const QString& watched, const QString& interval)
{
    const float first = static_cast<float>(vb::val(firstTime));
    if (!create_PartEle(node, name, 1, QStringLiteral("0"), first, 0, {}, {}, {}))
        return false;
    Part& sampler = *all_Part[node.ele_ID];
    sampler.used_ID = role;
    sampler.first_Arrival = first;
    sampler.interval = interval;
    sampler.element_Name = watched;
    sampler.pushStr = kShipRule;
    set_NodeIcon(node, picture);
    return true;
}

// The node's first drawing item of the element's kind; 0 when it has none.
int pipeItem(const model& node, int kind)
{
    switch (kind) {
    case PipeType::Pipe:
        return Model_continuos::find_pipeItem(node);
    case PipeType::Tank:
        return Model_continuos::find_tankItem(node);
    case PipeType::Processor:
        return Model_continuos::find_processorItem(node);
    default:
        return 0;
    }
}

}  // namespace

bool create_PieChartEle(model& node, const QString& name, const QString& firstTime, const QString& watched,
                        const QString& interval)
{
    return createSampler(node, PartRole::PieSampler, 20, name, firstTime, watched, interval);
}

bool create_TimeSeriesEle(model& node, const QString& name, const QString& firstTime, const QString& watched,
                          const QString& interval)
{
    return createSampler(node, PartRole::SeriesSampler, 21, name, firstTime, watched, interval);
}

bool create_FluidEle(model& node, const QString& name, const QString&, const QString& interval, float firstArrival,
                     int32_t maxVolume, const QString& onCreate, const QString& onExit, const QString& push)
{
    fluid* f = create_FluidSource(node, FluidKind::Active);
    if (!f)
        return false;
    f->name = name;
    f->drawColor = kFluidGreen;
    f->interval = interval;
    f->first_Arrival = firstArrival;
    f->Max_num = maxVolume;
    f->actOnCre = onCreate;
    f->actOnExit = onExit;
    f->pushStr = push;
    set_NodeIcon(node, 16);
    return true;
}

bool create_PipeEle(model& node, int kind, const PipeSetup& s)
{
    pipe* p = create_FlowElement(node, kind);
    if (!p)
        return false;
    p->ct = s.cycleTime;
    p->setup_CT = s.setupTime;
    p->draw_ID = pipeItem(node, kind);
    p->input_NumStr = s.capacity;
    p->output_NumStr = s.outputQty;
    p->newPrt_Name = s.initialVolume;
    p->input_Type = Model_continuos::find_fluidID(s.inputFluid);
    p->output_Type = Model_continuos::find_fluidID(s.outputFluid);
    p->actOnInputStr = s.onInput;
    p->actOnOutputStr = s.onOutput;
    p->actOnStartStr = s.onStart;
    p->actOnFinishStr = s.onFinish;
    p->pullStr = s.pull;
    p->pushStr = s.push;
    set_NodeIcon(node, static_cast<int>(node.type_ID) + 1);
    return true;
}

}  // namespace kova::Model_base
