// The in- and out-tables of a pipe, tank or processor in one step: the cuts of its input and
// output rates to a limit, the room left for one input, and the sums of the assigned rates.
#include "engine/model/Pipe.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowState.h"
#include "engine/model/ElementSlots.h"

#include <algorithm>
#include <cmath>

namespace kova {

using namespace Model_base;
using Model_continuos::input_Link;
using Model_continuos::InputLink;
using Model_continuos::OutDest;

namespace {
void reassignOutputs(int id)
{
    if (auto& hook = Model_continuos::step_Hooks().reassign_pipeOut)
        hook(id);
}

// What a limit has left after a connection that asked for requested.
double leftAfter(double left, double requested)
{
    return left > requested ? left - requested : 0.0;
}
}  // namespace

void pipe::get_inConnection(int mm, int& dest_ID, double& dest_Vout, double& dest_Vreal) const
{
    int kind = 0, source = 0, entry = 0, slot = 0;
    get_pipeIn(mm, kind, source, entry, slot);
    dest_ID = 0;
    dest_Vout = dest_Vreal = 0.0;
    if (kind == InKind::Element) {
        if (const pipe* p = pipe_At(source))
            p->get_pipeOutV(entry, slot, dest_ID, dest_Vout, dest_Vreal);
    } else if (kind == InKind::Fluid) {
        if (const fluid* f = fluid_At(source))
            f->get_fluidOut(slot, dest_ID, dest_Vout, dest_Vreal);
    }
}

void pipe::reset_pipeVin(double new_Vin)
{
    double left = new_Vin;
    for (int mm = 1; mm <= num_Vin; ++mm) {
        const InputLink in = input_Link(*this, mm);
        const double cut = Model_continuos::amin(left, in.requested);
        if (std::fabs(cut - in.requested) > 0.001) {
            Model_continuos::note_RateChange(in.requested, cut);
            if (in.kind == InKind::Element) {
                if (pipe* p = pipe_At(in.source)) {
                    int count = 0, rule = 0;
                    p->get_pipeOutDest(in.entry, count, rule);
                    p->set_pipeOut(in.entry, count, in.slot, rule, in.dest, cut, -1.0);
                    reassignOutputs(in.source);
                    p->pipe_V = -1.0;
                }
            } else if (fluid* f = fluid_At(in.source)) {
                f->set_fluidOut(in.slot, in.dest, cut, -1.0);
                f->reassign_fluidoutV();
            }
        }
        // What was asked before the cut is what this input took of the limit.
        left = leftAfter(left, in.requested);
    }
}

void pipe::reset_pipeVout(double new_Vout)
{
    double left = new_Vout;
    Model_continuos::for_EachOutDest(*this, [&](const OutDest& d) {
        const double cut = Model_continuos::amin(left, d.requested);
        if (std::fabs(cut - d.requested) > 0.001) {
            Model_continuos::note_RateChange(d.requested, cut);
            set_pipeOut(d.entry, d.count, d.slot, d.kind, d.dest, cut, -1.0);
        }
        left = leftAfter(left, d.requested);
        return true;
    });
    reassignOutputs(mac_ID);
}

double pipe::target_Left(int in_Type, int in_ID)
{
    double limit = 0.0;
    if (mac_typeID == PipeType::Pipe) {
        limit = get_CT();
    } else {
        if (mac_typeID == PipeType::Processor && status_ID != PipeStatus::Idle)
            return 0.0;
        const double out = outflow_Expected();
        const double space = Vspace();
        if (mac_typeID == PipeType::Tank && space == 0.0 && out == 0.0)
            return 0.0;
        limit = space + out;
    }
    int asking = 0;
    for (int mm = 1; mm <= num_Vin && asking == 0; ++mm) {
        int kind = 0, source = 0, entry = 0, slot = 0;
        get_pipeIn(mm, kind, source, entry, slot);
        if (kind == in_Type && source == in_ID)
            asking = mm;
    }
    double taken = 0.0;
    for (int mm = 1; mm <= num_Vin; ++mm) {
        const InputLink in = input_Link(*this, mm);
        if (in.kind == in_Type && in.source == in_ID)
            continue;
        if (in.assigned >= 0.0)
            taken += in.assigned;
        else if (mm < asking)
            taken += in.requested;  // an earlier input not yet assigned keeps what it asked for
    }
    return limit - taken;
}

double pipe::outflow_Expected() const
{
    int set = 0;
    double out = 0.0;
    is_pipeoutSet(set, out);
    if (set > 0 || mac_typeID != PipeType::Tank)
        return out;
    // A fluid source asks before the tank's outputs are assigned: they are counted at what they
    // ask, as far as the contents go, so that a tank drained while it is fed can still fill up
    // (counted as nothing, its outflow's share was kept free for ever). The balance cuts the
    // inputs again where the outputs take less.
    double asked = 0.0;
    Model_continuos::for_EachOutDest(*this, [&](const OutDest& d) {
        asked += d.assigned >= 0.0 ? d.assigned : d.requested;
        return true;
    });
    return std::min(asked, Vconts());
}

void pipe::is_pipeinSet(int& f_ID, double& in_V) const
{
    f_ID = 0;
    in_V = 0.0;
    double sum = 0.0;
    for (int mm = 1; mm <= num_Vin; ++mm) {
        const InputLink in = input_Link(*this, mm);
        if (in.kind == InKind::Element && in.assigned < 0.0)
            return;
        // A fluid's rate always counts as set; one it never assigned (-1) gave nothing.
        sum += in.assigned < 0.0 ? 0.0 : in.assigned;
    }
    f_ID = 1;
    in_V = sum;
}

void pipe::is_pipeoutSet(int& f_ID, double& out_V) const
{
    f_ID = 0;
    out_V = 0.0;
    double sum = 0.0;
    if (!Model_continuos::for_EachOutDest(*this, [&](const OutDest& d) {
            sum += d.assigned;
            return d.assigned >= 0.0;
        }))
        return;
    f_ID = 1;
    out_V = sum;
}

}  // namespace kova
