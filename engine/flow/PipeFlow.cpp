// The moves of an element's contents in a step: the outflow at the outlet, the inflow at the
// inlet (which in a pipe pushes the plug forward) and a pipe's plug advancing by itself into the
// empty space in front of it. A pipe keeps its segments in order; a tank or processor keeps one
// liquid segment under the empty space.
#include "engine/model/Pipe.h"

#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InPipe.h"
#include "platform/desktop/Desktop.h"

#include <cmath>

namespace kova {

using namespace Model_base;
using Model_continuos::step_Len;

namespace {
float plus(float total, double v)
{
    return static_cast<float>(total + v);
}

// The outlet segment gives v: it shrinks, or, used up, leaves; sta_E then follows the segment
// that reaches the outlet.
void give_AtOutlet(in_pipe& q, int& sta_E, double v)
{
    fluid& first = *q.head->NextNode;
    if (std::fabs(v - first.Volume) >= 0.001) {
        first.del_Volume(v);
        return;
    }
    const fluid* second = first.NextNode.get();
    sta_E = second && second->get_mixFluidID(1) != 0 ? 1 : 0;
    q.popup_Node();
}

// Empty space v behind the contents, at the inlet.
void free_AtInlet(in_pipe& q, double v)
{
    if (q.tail && q.tail->is_EmptySpace())
        q.tail->Volume += v;
    else
        q.add_Node(fluid::new_EmptySpace(v, v));
}

// Every segment after the first moves v towards the outlet.
void shift_Behind(const in_pipe& q, double v)
{
    for (fluid* s = q.head->NextNode->NextNode.get(); s; s = s->NextNode.get())
        s->head_Pos += v;
}

// A filling or emptying time since `since`, up to the end of this step, grown by it: the time a
// pause of the element overlaps is not counted.
float add_WorkedSince(float total, const pipe& p, float since)
{
    using Model_continuos::get_pauseOverlap;
    const double now = simu_Clock;
    return static_cast<float>(total + now - since - get_pauseOverlap(simu_Clock, since, p.cur_brkStartT, p.cur_breakT)
                              - get_pauseOverlap(simu_Clock, since, p.cur_setupStartT, p.cur_setupT) + step_Len);
}
}  // namespace

void pipe::flow_Out(double mid_V2)
{
    const double v = mid_V2;
    Volume_Out = plus(Volume_Out, v);
    action_on_Output();
    in_pipe& q = *queue();
    if (!q.head->NextNode)
        return;
    if (mac_typeID == PipeType::Pipe) {
        move_T = plus(move_T, step_Len);
        status_flowID = 1;
        shift_Behind(q, v);
        free_AtInlet(q, v);
        give_AtOutlet(q, sta_E, v);
        return;
    }
    if (mac_typeID == PipeType::Tank)
        status_flowID = status_flowID == 2 ? 1 : 3;
    else if (status_ID == PipeStatus::Finished)
        status_flowID = 3;
    take_FromVessel(v);
}

void pipe::take_FromVessel(double v)
{
    in_pipe& q = *queue();
    const double cap = capacity();
    FluidPtr first = q.head->NextNode;
    if (!first->is_EmptySpace()) {
        // Full: the outflow opens an empty space on top.
        FluidPtr space = fluid::new_EmptySpace(0.0, cap);
        space->NextNode = first;
        q.head->NextNode = space;
        first = space;
    }
    fluid* liquid = first->NextNode.get();
    if (liquid) {
        liquid->del_Volume(v);
        liquid->head_Pos -= v;
    }
    first->Volume += v;
    // Emptied, also when it was full a moment ago: the empty space is all that is left.
    if (std::fabs(first->Volume - cap) >= 0.01)
        return;
    sta_E = 0;
    first->NextNode.reset();
    q.tail = first;
    first->Volume = cap;
    if (mac_typeID == PipeType::Processor) {
        status_ID = PipeStatus::Idle;
        emptying_T = add_WorkedSince(emptying_T, *this, finished_T);
    }
}

void pipe::flow_Self()
{
    move_T = plus(move_T, step_Len);
    status_flowID = 1;
    if (mac_typeID != PipeType::Pipe)
        return;
    in_pipe& q = *queue();
    if (!q.head->NextNode)
        return;
    const double v = step_Len * pipe_V;
    shift_Behind(q, v);
    fluid& first = *q.head->NextNode;
    if (std::fabs(v - first.Volume) >= 0.001) {
        first.del_Volume(v);
    } else {
        sta_E = 1;  // the fluid behind the empty space reached the outlet
        q.popup_Node();
    }
    free_AtInlet(q, v);
}

void pipe::flow_In()
{
    const double v = curfluid_Vol;
    if (v == 0.0)
        return;
    Volume_in = plus(Volume_in, v);
    action_on_Input();
    if (mac_typeID == PipeType::Pipe) {
        move_T = plus(move_T, step_Len);
        status_flowID = 1;
    }
    if (mac_ID == 1)
        return;  // the sink: what flows in left the model, delivered with its inflow's components
    in_pipe& q = *queue();
    const bool isPipe = mac_typeID == PipeType::Pipe;
    if (!q.tail || q.tail->is_EmptySpace()) {
        FluidPtr s = inflow_Segment();
        if (!s)
            return;
        q.add_Node(s);
        if (isPipe) {
            advance_Plug(v, capacity());
            return;
        }
        // The first inflow into an empty vessel is an inflow as any other: the vessel holds
        // fluid now (a tank another element takes from), and it may be full.
        note_VesselInflow();
        after_VesselInflow(v);
        return;
    }
    if (!isPipe) {
        merge_IntoLiquid(*q.tail);
        return;
    }
    const double cap = capacity();
    if (tail_SameAsInflow(*q.tail)) {
        merge_IntoPipeTail(*q.tail, cap);
    } else if (FluidPtr s = inflow_Segment()) {
        q.add_Node(s);
    }
    advance_Plug(v, cap);
}

FluidPtr pipe::inflow_Segment()
{
    const bool mixed = curfluid_NumMix > 1;
    const int f = mixed ? 1 : get_curMixID(1);
    const fluid* source = fluid_At(f);
    if (!source)
        return nullptr;
    auto s = std::make_shared<fluid>();
    s->cre_ID = f;
    source->copy_Data(*s);
    s->serial = ++Model_continuos::seg_Serial[static_cast<size_t>(f)];
    s->num_Mixture = mixed ? curfluid_NumMix : 1;
    if (!mixed) {
        s->set_mixFluidID(1, f);
        s->Volume = get_curMixVol(1);
    } else {
        for (int k = 1; k <= curfluid_NumMix; ++k) {
            s->set_mixFluidID(k, get_curMixID(k));
            s->set_mixVolume(k, get_curMixVol(k));
            s->Volume += get_curMixVol(k);
        }
    }
    s->head_Pos = s->Volume;
    return s;
}

bool pipe::tail_SameAsInflow(const fluid& tail) const
{
    const int n = curfluid_NumMix;
    if (tail.num_Mixture != n)
        return false;
    if (n == 1)
        return tail.get_mixFluidID(1) == get_curMixID(1);
    double sT = 0.0, sC = 0.0;
    for (int k = 1; k <= n; ++k) {
        double part = 0.0;
        tail.get_mixVolume(k, part);
        sT += part;
        sC += get_curMixVol(k);
    }
    for (int k = 1; k <= n; ++k) {
        double part = 0.0;
        tail.get_mixVolume(k, part);
        bool found = false;
        for (int j = 1; j <= n; ++j) {
            if (tail.get_mixFluidID(k) != get_curMixID(j))
                continue;
            found = true;
            if (std::fabs(part / sT - get_curMixVol(j) / sC) > 0.01)
                return false;
        }
        if (!found)
            return false;
    }
    return true;
}

void pipe::merge_IntoPipeTail(fluid& tail, double cap)
{
    if (curfluid_NumMix == 1) {
        tail.Volume += curfluid_Vol;
        tail.head_Pos += curfluid_Vol;
    } else {
        for (int k = 1; k <= tail.num_Mixture; ++k) {
            for (int j = 1; j <= curfluid_NumMix; ++j) {
                if (tail.get_mixFluidID(k) != get_curMixID(j))
                    continue;
                double part = 0.0;
                tail.get_mixVolume(k, part);
                tail.set_mixVolume(k, part + get_curMixVol(j));
            }
        }
        double sum = 0.0;
        for (int k = 1; k <= tail.num_Mixture; ++k) {
            double part = 0.0;
            tail.get_mixVolume(k, part);
            sum += part;
        }
        tail.Volume = sum;
        tail.head_Pos = sum;
    }
    if (tail.head_Pos > cap)
        tail.head_Pos = cap;
}

void pipe::advance_Plug(double v, double cap)
{
    in_pipe& q = *queue();
    fluid& first = *q.head->NextNode;
    for (fluid* s = first.NextNode.get(); s && s != q.tail.get(); s = s->NextNode.get()) {
        s->head_Pos += v;
        if (s->head_Pos > cap)
            s->head_Pos = cap;
    }
    if (first.is_EmptySpace()) {
        // The fluid front has not reached the outlet yet.
        if (std::fabs(v - first.Volume) < 0.001) {
            sta_E = 1;
            q.popup_Node();
        } else {
            first.Volume -= v;
        }
        return;
    }
    Volume_Out = plus(Volume_Out, v);
    action_on_Output();
    give_AtOutlet(q, sta_E, v);
}

void pipe::note_VesselInflow()
{
    if (input_ID == 0) {
        input_ID = 1;
        input_T = simu_Clock;
    }
    if (mac_typeID == PipeType::Processor)
        status_flowID = 2;
    else
        status_flowID = status_flowID == 3 ? 1 : 2;
}

void pipe::after_VesselInflow(double v)
{
    in_pipe& q = *queue();
    if (fluid* top = q.head->NextNode.get(); top && top->is_EmptySpace())
        top->Volume -= v;
    sta_E = 1;
    vessel_FillCheck();
}

void pipe::merge_IntoLiquid(fluid& liquid)
{
    const double v = curfluid_Vol;
    note_VesselInflow();
    const double v0 = liquid.Volume;
    for (int j = 1; j <= curfluid_NumMix; ++j) {
        const int id = get_curMixID(j);
        const double part = get_curMixVol(j);
        int match = 0;
        for (int k = 1; k <= liquid.num_Mixture && match == 0; ++k)
            if (liquid.get_mixFluidID(k) == id)
                match = k;
        if (match > 0 && liquid.num_Mixture == 1) {
            liquid.Volume += part;
        } else if (match > 0) {
            double held = 0.0;
            liquid.get_mixVolume(match, held);
            liquid.set_mixVolume(match, held + part);
        } else if (liquid.num_Mixture >= fluid::kListSize) {
            desktop().msgBox(QStringLiteral("元素：") + node_FullName()
                             + QStringLiteral(" 的流体混合成分超过50种，请核查！"));
            run_OK = 0;
        } else {
            if (liquid.num_Mixture == 1)
                liquid.set_mixVolume(1, liquid.Volume);
            ++liquid.num_Mixture;
            liquid.set_mixFluidID(liquid.num_Mixture, id);
            liquid.set_mixVolume(liquid.num_Mixture, part);
        }
    }
    liquid.Volume = v0 + v;
    liquid.head_Pos += v;
    after_VesselInflow(v);
}

void pipe::vessel_FillCheck()
{
    const double cap = capacity();
    if (std::fabs(cap - Vconts()) >= 0.01)
        return;
    if (mac_typeID == PipeType::Processor) {
        sta_E = 0;
        input_ID = 0;
        status_ID = PipeStatus::Processing;
        filling_T = add_WorkedSince(filling_T, *this, input_T);
        Start_Action();
    }
    // A full vessel holds its liquid alone.
    in_pipe& q = *queue();
    if (fluid* top = q.head->NextNode.get(); top && top->is_EmptySpace() && top->NextNode)
        q.popup_Node();
}

}  // namespace kova
