// The rates of a step: every output gets an assigned rate, every element a balanced rate with its
// total inflow and outflow, and the step length is cut to the first moment an element fills,
// empties or hands over its outlet segment.
//
// Assignment and balance repeat passes over all elements until nothing is left open. Elements can
// wait for each other for ever (two tanks each filling from the other); a pass that changes no
// rate, or more passes than the network could need, ends the step with a message instead.
#include "engine/flow/ContinuousStep.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/InPipe.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>

namespace kova {

using namespace Model_base;
using Model_continuos::amin;
using Model_continuos::OutDest;

namespace {

bool is_Vessel(const pipe& p)
{
    return p.mac_typeID == PipeType::Tank || p.mac_typeID == PipeType::Processor;
}

// The outputs of one kind group (1 and 2, or 3 and 4) in table order, each destination taking the
// least of what is left of the offer, what it asked and what it still accepts from this element.
void split_Group(pipe& p, double& left, bool ownRule, bool markChanged)
{
    Model_continuos::for_EachOutDest(p, [&](const OutDest& d) {
        const bool own = d.kind == OutKind::Flow_to || d.kind == OutKind::Connect_with_to;
        if (own != ownRule)
            return true;
        double a = amin(left, d.requested);
        pipe* dest = pipe_At(d.dest);
        // What a destination still accepts runs below 0 while a cut of its inputs is under way
        // (the inputs after the cut one still hold their old rates): it then takes nothing. A
        // negative rate would count as unassigned for ever.
        if (d.dest > 1 && dest)
            a = std::max(0.0, static_cast<double>(amin(a, dest->target_Left(InKind::Element, p.mac_ID))));
        if (markChanged && dest && std::fabs(a - d.assigned) > 0.001)
            dest->pipe_V = -1.0;
        Model_continuos::note_RateChange(d.assigned, a);
        p.set_pipeOut(d.entry, d.count, d.slot, d.kind, d.dest, d.requested, a);
        left = left > a ? left - a : 0.0;
        return true;
    });
}

void split_Offer(pipe& p, double offer, bool markChanged)
{
    double left = offer;
    split_Group(p, left, true, markChanged);
    split_Group(p, left, false, markChanged);
}

// What a pipe with inputs passes on: the total of its inputs once all are assigned.
bool inputs_Total(const pipe& p, double& total)
{
    int set = 0;
    p.is_pipeinSet(set, total);
    return set > 0;
}

// The offer of an element in the assignment pass; false when it offers nothing yet.
bool pass_Offer(pipe& p, double& offer)
{
    switch (p.mac_typeID) {
    case PipeType::Pipe:
        if (p.num_Vin < 1) {
            offer = p.get_CT();
            return true;
        }
        return inputs_Total(p, offer);
    case PipeType::Tank:
        offer = p.Vconts();
        return true;
    default:
        offer = p.status_ID == PipeStatus::Finished ? p.Vconts() : 0.0;
        return true;
    }
}

void set_OwnRate(pipe& p, double v)
{
    Model_continuos::note_RateChange(p.pipe_V, v);
    p.pipe_V = v;
}

// Elements and fluid sources in use: the scale of the passes a network can need.
int network_Size()
{
    int n = 0;
    Model_continuos::for_EachPipe([&](const pipe&) { ++n; });
    Model_continuos::for_EachFluid([&](const fluid&) { ++n; });
    return n;
}

// Repeats pass while open() finds something open. A pass that changes no rate would repeat
// itself, and a network of n elements settles in a few passes per element: past either, the
// first element still open is told and the stage fails.
template <class Pass, class Open>
int settle(Pass pass, Open open, const QString& tail)
{
    const int bound = 8 * network_Size() + 32;
    for (int passes = 1; open.any(); ++passes) {
        const uint64_t before = Model_continuos::rate_Changes;
        pass();
        if (Model_continuos::rate_Changes != before && passes < bound)
            continue;
        if (!open.any())
            break;
        // The sink only ever waits for the elements that feed it: name one of those.
        QString name;
        Model_continuos::for_EachPipe([&](const pipe& p) {
            if (p.mac_ID > 1 && open.left(p))
                name = Model_continuos::get_pipeFullName(p.mac_ID);
            return name.isEmpty();
        });
        desktop().msgBox(name + tail);
        return 0;
    }
    return 1;
}

// An element with outputs of which some rate is still unassigned.
bool outputs_Open(const pipe& p)
{
    if (p.num_Vout <= 0)
        return false;
    int set = 0;
    double total = 0.0;
    p.is_pipeoutSet(set, total);
    return set == 0;
}

bool rate_Open(const pipe& p)
{
    return p.pipe_V < 0.0;
}

template <bool (*Left)(const pipe&)>
struct OpenCount {
    int operator()() const
    {
        int n = 0;
        Model_continuos::for_EachPipe([&](const pipe& p) {
            if (Left(p))
                ++n;
        });
        return n;
    }
    // Whether some element is open: the walk ends at the first.
    bool any() const
    {
        return !Model_continuos::for_EachPipe([](const pipe& p) { return !Left(p); });
    }
    bool left(const pipe& p) const { return Left(p); }
};

}  // namespace

void pipe::assign_pipeoutV(double offer)
{
    // A tank or processor destination first sets its own outputs: what it gives decides what it
    // can take.
    const bool waiting = !Model_continuos::for_EachOutDest(*this, [](const OutDest& d) {
        const pipe* dest = pipe_At(d.dest);
        if (!dest || !is_Vessel(*dest))
            return true;
        int set = 0;
        double total = 0.0;
        dest->is_pipeoutSet(set, total);
        return set != 0;
    });
    if (!waiting)
        split_Offer(*this, offer, false);
}

void pipe::assign_pipeoutV_pipeV(double offer)
{
    split_Offer(*this, offer, true);
}

namespace Model_continuos {

void assign_fluidOutRates()
{
    for_EachFluid([](fluid& f) { f.assign_fluidoutV(); });
}

int count_unsetOutRates()
{
    return OpenCount<outputs_Open>()();
}

int count_unbalanced()
{
    return OpenCount<rate_Open>()();
}

int assign_pipeOutRates()
{
    // Every pass splits again the outputs of every element that can offer; the last pass stands.
    const auto pass = [] {
        for_EachPipe([](pipe& p) {
            double offer = 0.0;
            if (p.pipe_V <= 0.0 && p.num_Vout > 0 && pass_Offer(p, offer))
                p.assign_pipeoutV(offer);
        });
    };
    return settle(pass, OpenCount<outputs_Open>(),
                  QStringLiteral("元素的输出流量无法分配（与其它元素相互等待），请核查！"));
}

void reassign_pipeOut(int id)
{
    pipe* p = pipe_At(id);
    if (!p)
        return;
    double offer = 0.0;
    if (p->mac_typeID != PipeType::Pipe)
        offer = p->Vconts();
    else if (p->num_Vin < 1)
        offer = p->get_CT();
    else if (!inputs_Total(*p, offer))
        return;
    p->assign_pipeoutV_pipeV(offer);
}

namespace {
// A full tank whose outputs take more than its inputs give: it empties as any tank does. Balanced
// as a pipe it would cut its outputs to its inputs and stay full for ever (an input that gives
// nothing, as a source at its maximum, would keep every taker away).
bool emptiesWhenFull(const pipe& p)
{
    int fin = 0, fout = 0;
    double in = 0.0, out = 0.0;
    p.is_pipeinSet(fin, in);
    p.is_pipeoutSet(fout, out);
    return fin > 0 && fout > 0 && out - in > 0.001;
}
}  // namespace

int balance_pipeRates()
{
    const auto pass = [] {
        for_EachPipe([](pipe& p) {
            if (p.mac_typeID == PipeType::Tank && p.Vspace() == 0.0 && !emptiesWhenFull(p))
                balance_pipe(p.mac_ID);  // a full tank passes on what it takes, like a pipe
            else if (is_Vessel(p))
                balance_vessel(p.mac_ID);
            else
                balance_pipe(p.mac_ID);
        });
    };
    return settle(pass, OpenCount<rate_Open>(), QStringLiteral("元素的流量无法平衡（与其它元素相互等待），请核查！"));
}

namespace {
// An element's connections as the balance sees them: which sides it has, and whether the rates of
// each side are all assigned. A side whose rates are not all assigned waits for the next pass.
enum class Sides { Open, Both, OutputsOnly, InputsOnly, Neither };

// The totals of both sides into V_in and V_out, and the element's sides.
Sides sides_Of(pipe& p, double& in, double& out)
{
    int fin = 0, fout = 0;
    p.is_pipeinSet(fin, in);
    p.is_pipeoutSet(fout, out);
    p.V_in = in;
    p.V_out = out;
    const bool inputs = p.num_Vin > 0, outputs = p.num_Vout > 0;
    if (inputs && outputs)
        return fin > 0 && fout > 0 ? Sides::Both : Sides::Open;
    if (outputs)
        return fout > 0 ? Sides::OutputsOnly : Sides::Open;
    if (inputs)
        return fin > 0 ? Sides::InputsOnly : Sides::Open;
    return Sides::Neither;
}

// After an element cut its own inputs or outputs, the totals it moves are the ones after the cut:
// a full tank draining at the rate before the cut would lose what its destinations no longer take.
void refresh_Totals(pipe& p)
{
    int set = 0;
    double total = 0.0;
    p.is_pipeinSet(set, total);
    if (set > 0)
        p.V_in = total;
    p.is_pipeoutSet(set, total);
    if (set > 0)
        p.V_out = total;
}

// A pipe passes on what both sides allow, cutting the larger one.
void balance_Through(pipe& p, double in, double out)
{
    if (std::fabs(in - out) <= 0.001) {
        set_OwnRate(p, in);
        return;
    }
    if (in > out)
        p.reset_pipeVin(out);
    else
        p.reset_pipeVout(in);
    set_OwnRate(p, std::min(in, out));
    refresh_Totals(p);
}
}  // namespace

namespace {
// A vessel takes at most its free space and what leaves it in the step. Its inputs may have been
// given more while its outputs were not yet known (a tank's fluid sources are), or its outputs
// cut since: its inputs are then cut to what it has room for, which would otherwise overflow.
bool overfilled(pipe& p, double in, double out)
{
    const double room = p.Vspace() + out;
    if (in - room <= 0.001)
        return false;
    p.reset_pipeVin(room);
    refresh_Totals(p);
    return true;
}

// The balance of a pipe (or of a full tank, which passes on what it takes) and of a vessel with
// room: they differ where both sides or only the inputs are there, or neither.
void balance_Element(int id, bool vessel)
{
    pipe* p = pipe_At(id);
    if (!p)
        return;
    double in = 0.0, out = 0.0;
    switch (sides_Of(*p, in, out)) {
    case Sides::Open:
        return;
    case Sides::OutputsOnly:
        set_OwnRate(*p, out);
        return;
    case Sides::Both:
        if (!vessel) {
            balance_Through(*p, in, out);
            return;
        }
        if (overfilled(*p, in, out))
            return;
        // Equal in and out leave the level where it is.
        set_OwnRate(*p, std::fabs(in - out) < 0.001 ? 0.0 : static_cast<double>(static_cast<float>(std::max(in, out))));
        return;
    case Sides::InputsOnly:
        if (vessel && overfilled(*p, in, 0.0))
            return;
        if (vessel || p->Vspace() != 0.0) {
            set_OwnRate(*p, in);
            return;
        }
        // A full dead end takes nothing.
        set_OwnRate(*p, 0.0);
        p->reset_pipeVin(0.0);
        refresh_Totals(*p);
        return;
    case Sides::Neither: {
        // A pipe's contents with empty space in front move forward by themselves.
        const fluid* first = p->first_Segment();
        const bool free = !vessel && first && first->get_mixFluidID(1) == 0;
        set_OwnRate(*p, free && p->Vconts() > 0.0 ? p->get_CT() : 0.0);
        return;
    }
    }
}
}  // namespace

void balance_pipe(int id)
{
    balance_Element(id, false);
}

void balance_vessel(int id)
{
    balance_Element(id, true);
}

namespace {
// The time until p fills, empties or hands over its outlet segment at this step's rates; 0 when
// it does none of these.
double step_Candidate(pipe& p)
{
    int set = 0;
    double in = 0.0, out = 0.0;
    switch (p.mac_typeID) {
    case PipeType::Pipe: {
        if (p.sta_E == 0)
            return p.Vspace() / p.pipe_V;
        if (p.sta_E != 1)
            return 0.0;
        const fluid* first = p.first_Segment();
        return first ? first->Volume / p.pipe_V : 0.0;
    }
    case PipeType::Tank:
        if (p.Vspace() == 0.0)
            return 0.0;
        p.is_pipeinSet(set, in);
        p.is_pipeoutSet(set, out);
        return out > in ? p.Vconts() / (out - in) : p.VspaceR() / (in - out);
    default:
        if (p.Vspace() == 0.0)
            return 0.0;
        p.is_pipeinSet(set, in);
        p.is_pipeoutSet(set, out);
        if (out > 0.0 && in == 0.0)
            return p.Vconts() / out;
        if (in > 0.0 && out == 0.0)
            return p.VspaceR() / in;
        return 0.0;
    }
}
}  // namespace

void choose_stepLength()
{
    double x = 1.0;
    for_EachPipe([&](pipe& p) {
        if (p.pipe_V <= 0.0)
            return;
        const double t = step_Candidate(p);
        if (t > 0.0 && t < x)
            x = t;
    });
    step_Len = x;
}

}  // namespace Model_continuos
}  // namespace kova
