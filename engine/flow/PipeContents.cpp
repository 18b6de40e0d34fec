// The contents of a pipe, tank or processor: the initial contents built before a run, the
// queries on the segments (contents, free space, the fluid at a position), and the copy of an
// element's typed settings.
#include "engine/model/Pipe.h"

#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InPipe.h"
#include "engine/model/NodeChain.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

#include <cmath>

namespace kova {

using namespace Model_base;

void pipe::build_Segment(int fluidID, double volume)
{
    fluid& source = *fluid_At(fluidID);
    auto s = std::make_shared<fluid>();
    s->set_mixFluidID(1, fluidID);
    s->num_Mixture = 1;
    s->Volume = volume;
    s->head_Pos = volume;
    source.copy_Data(*s);
    s->serial = ++Model_continuos::seg_Serial[fluidID];
    s->cre_ID = fluidID;
    source.Volume_in = static_cast<float>(source.Volume_in + volume);
    queue()->add_Node(s);
    Volume_in = static_cast<float>(volume);
}

void pipe::init_pipeFluid()
{
    in_pipe* q = queue();
    if (!q)
        return;
    // Each expression is evaluated once: the segments agree with one another, and a bad
    // expression is told once.
    double initial = initial_Vol();
    const double cap = capacity();
    const bool known = initial_Fluid >= 1 && initial_Fluid <= kMaxFluids && fluid_At(initial_Fluid);
    // A capacity or initial volume that is no value was told and reads 0: the vessel starts empty.
    if (initial == 0.0 || !known || cap <= 0.0) {
        q->add_Node(fluid::new_EmptySpace(cap, cap));
        return;
    }
    if (mac_typeID == PipeType::Pipe) {
        build_Segment(initial_Fluid, cap);
        sta_E = 1;
        return;
    }
    if (initial > cap) {
        // More than fits would leave empty space of negative volume: the vessel starts full.
        desktop().msgBox(QStringLiteral("元素：") + node_FullName() + QStringLiteral(" 初始容量大于管道容量，请核查！"));
        run_OK = 0;
        initial = cap;
    }
    q->add_Node(fluid::new_EmptySpace(cap - initial, cap));
    if (initial > 0.0) {
        build_Segment(initial_Fluid, initial);
        if (mac_typeID == PipeType::Tank)
            sta_E = 1;
    }
}

void pipe::start_IfFull()
{
    if (mac_typeID != PipeType::Processor || status_ID != PipeStatus::Idle || !queue())
        return;
    if (std::fabs(capacity() - Vconts()) >= 0.01)
        return;
    // Nothing was filled in the run: no filling time.
    sta_E = 0;
    input_ID = 0;
    status_ID = PipeStatus::Processing;
    in_pipe& q = *queue();
    if (fluid* top = q.head->NextNode.get(); top && top->is_EmptySpace() && top->NextNode)
        q.popup_Node();
    Start_Action();
}

double pipe::Vconts() const
{
    const in_pipe* q = queue();
    return q ? q->Vconts() : 0.0;
}

double pipe::Vspace() const
{
    const fluid* first = first_Segment();
    return first && first->is_EmptySpace() ? first->Volume : 0.0;
}

double pipe::VspaceL() const
{
    const in_pipe* q = queue();
    const FluidPtr last = q ? NodeChain::last(*q->head) : nullptr;
    return last && last->is_EmptySpace() ? last->Volume : 0.0;
}

QString pipe::FTYPE(float pos_VOL)
{
    if (mac_typeID != PipeType::Pipe) {
        desktop().msgBox(QStringLiteral("FTYPE 函数只能用于管道元素！请核查使用！"));
        return QString();
    }
    float sum = 0.0f;
    for (const fluid* s = first_Segment(); s; s = s->NextNode.get()) {
        sum = static_cast<float>(sum + s->Volume);
        if (pos_VOL > sum)
            continue;
        if (s->is_EmptySpace())
            return QStringLiteral("Empty");
        if (s->num_Mixture == 1 && s->get_mixFluidID(1) > 0)
            return Model_continuos::get_fluidName(s->get_mixFluidID(1));
        if (s->num_Mixture > 1)
            return QStringLiteral("Mixture");
    }
    return QString();
}

void pipe::copy_Data(pipe& p) const
{
    p.initial_Fluid = initial_Fluid;
    p.num_Rising = num_Rising;
    for (int i = 1; i <= num_Rising && i <= kListSize; ++i) {
        p.set_risingLevelStr(i, get_risingLevelStr(i));
        p.set_risingActionStr(i, get_risingActionStr(i));
        p.set_risingActionStr_RTF(i, get_risingActionStr_RTF(i));
    }
    p.num_Falling = num_Falling;
    for (int i = 1; i <= num_Falling && i <= kListSize; ++i) {
        p.set_fallingLevelStr(i, get_fallingLevelStr(i));
        p.set_fallingActionStr(i, get_fallingActionStr(i));
        p.set_fallingActionStr_RTF(i, get_fallingActionStr_RTF(i));
    }
    p.ct = ct;
    p.setup_CT = setup_CT;
    p.mac_typeID = mac_typeID;
    p.input_NumStr = input_NumStr;
    p.output_NumStr = output_NumStr;
    p.newPrt_Name = newPrt_Name;
    p.input_Type = input_Type;
    p.output_Type = output_Type;
    p.input_Index = input_Index;
    p.output_Index = output_Index;
    p.actOnInputStr = actOnInputStr;
    p.actOnStartStr = actOnStartStr;
    p.actOnFinishStr = actOnFinishStr;
    p.actOnOutputStr = actOnOutputStr;
    p.pullStr = pullStr;
    p.pushStr = pushStr;
    p.actOnInputStr_RTF = actOnInputStr_RTF;
    p.actOnStartStr_RTF = actOnStartStr_RTF;
    p.actOnFinishStr_RTF = actOnFinishStr_RTF;
    p.actOnOutputStr_RTF = actOnOutputStr_RTF;
    p.pullStr_RTF = pullStr_RTF;
    p.pushStr_RTF = pushStr_RTF;
    p.num_Setup = num_Setup;
    p.num_Break = num_Break;
    copy_TypedEntries(p, num_Setup, num_Break);
}

}  // namespace kova
