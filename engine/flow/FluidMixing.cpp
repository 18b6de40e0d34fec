// The composition of each element's inflow in a step: per fluid id the volume its inputs bring,
// read from the sources as they stand before anything moves.
#include "engine/flow/ContinuousStep.h"

#include "engine/flow/FlowState.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InPipe.h"
#include "platform/desktop/Desktop.h"

namespace kova {

using namespace Model_base;

namespace {
// The segment a source element gives from: a pipe's outlet segment, a vessel's liquid (the only
// segment, or the one under the empty space); none otherwise.
const fluid* giving_Segment(const pipe& source)
{
    const fluid* first = source.first_Segment();
    if (!first || source.mac_typeID == PipeType::Pipe)
        return first;
    const fluid* second = first->NextNode.get();
    if (!second)
        return first;
    return second->NextNode ? nullptr : second;
}
}  // namespace

void pipe::find_mixSlot(int f, int& index)
{
    if (curfluid_NumMix == 0) {
        curfluid_NumMix = 1;
        index = 1;
        return;
    }
    for (int k = 1; k <= curfluid_NumMix; ++k) {
        if (get_curMixID(k) == f) {
            index = k;
            return;
        }
    }
    if (curfluid_NumMix >= kListSize) {
        index = 0;
        return;
    }
    index = ++curfluid_NumMix;
}

void pipe::add_MixComponent(int f, double v)
{
    int k = 0;
    find_mixSlot(f, k);
    if (k == 0) {
        // The component lists are full: the run stops rather than lose the volume unseen.
        desktop().msgBox(QStringLiteral("元素：") + node_FullName()
                         + QStringLiteral(" 的流入流体成分超过50种，请核查！"));
        run_OK = 0;
        return;
    }
    set_curMixID(k, f);
    set_curMixVol(k, get_curMixVol(k) + v);
}

void pipe::take_Component(int f, double v, double& shipped)
{
    if (mac_ID != 1) {
        add_MixComponent(f, v);
        return;
    }
    // What reaches the sink leaves the model, booked as delivered per fluid: the sink keeps no
    // component list of its own, so it takes from any number of elements and fluids.
    auto& delivered = Model_continuos::fluid_Delivered;
    if (f >= 1 && f < static_cast<int>(delivered.size()))
        delivered[static_cast<size_t>(f)] += v;
    shipped += v;
}

void pipe::cacu_fluidMix()
{
    curfluid_Vol = 0.0;
    curfluid_NumMix = 0;
    double shipped = 0.0;
    for (int mm = 1; mm <= num_Vin; ++mm) {
        int kind = 0, source = 0, entry = 0, slot = 0;
        get_pipeIn(mm, kind, source, entry, slot);
        int dest = 0;
        double requested = 0.0, r = 0.0;
        get_inConnection(mm, dest, requested, r);
        if (r <= 0.0)
            continue;
        const double v = Model_continuos::step_Len * r;
        if (kind == InKind::Fluid) {
            take_Component(source, v, shipped);
            continue;
        }
        const pipe* from = pipe_At(source);
        const fluid* s = from ? giving_Segment(*from) : nullptr;
        if (!s)
            continue;
        if (s->num_Mixture == 1) {
            take_Component(s->get_mixFluidID(1), v, shipped);
            continue;
        }
        double total = 0.0;
        for (int c = 1; c <= s->num_Mixture; ++c) {
            double part = 0.0;
            s->get_mixVolume(c, part);
            total += part;
        }
        // A mixture of no volume has no shares to give.
        if (total <= 0.0)
            continue;
        for (int c = 1; c <= s->num_Mixture; ++c) {
            double part = 0.0;
            s->get_mixVolume(c, part);
            take_Component(s->get_mixFluidID(c), part / total * v, shipped);
        }
    }
    double sum = shipped;
    for (int k = 1; k <= curfluid_NumMix; ++k)
        sum += get_curMixVol(k);
    curfluid_Vol = sum;
}

namespace Model_continuos {

void mix_pipeInflows()
{
    for_EachPipe([](pipe& p) {
        if (p.pipe_V >= 0.0 && p.num_Vin > 0)
            p.cacu_fluidMix();
    });
}

}  // namespace Model_continuos
}  // namespace kova
