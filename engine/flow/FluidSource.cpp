// A fluid source in the continuous step: its rate, its output rule with the entries it
// registers at its destinations, the real rates of the entries, the volumes it books, its
// statistics row, and the part-style destination choice.
#include "engine/model/Fluid.h"

#include "engine/elements/PushTarget.h"
#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/flow/FlowStatements.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kova {

using namespace Model_base;
using Model_continuos::amin;
using Model_continuos::RuleAnswer;
using Model_continuos::is_Interrupted;
using Model_continuos::is_Sink;

fluid::Statements& fluid::statements()
{
    if (!statements_)
        statements_ = std::make_shared<Statements>();
    return *statements_;
}

QString fluid::display_Name() const
{
    return p_ID == 1 ? QStringLiteral("MM_Mixture") : name;
}

float fluid::get_interval()
{
    if (cap_Rate)
        return *cap_Rate;
    StatementText& s = statements().interval;
    s.of(u"fluid_interv =", interval);
    float rate = 0.0f;
    vbs::ScriptError err;
    if (eval_ToSingle(s, u"fluid_interv", rate, err)) {
        if (rate > 0.0f && rate <= std::numeric_limits<float>::max()) [[likely]]
            return rate;
        static const Model_continuos::ValueName name{QStringLiteral("到达速率"), QStringLiteral("到达速率")};
        if (Model_continuos::value_Refused(rate, frmMDI::mysc().value(s.ref(u"fluid_interv")),
                                           element_FullName(p_ID, NodeKind::Fluid, display_Name()), name, interval))
            return 0.0f;
        return rate;
    }
    report_ScriptError(element_FullName(p_ID, NodeKind::Fluid, display_Name()),
                       QStringLiteral(" 零件到达间隔定义语法错误，请核查: 错误行号："), err);
    return 0.0f;
}

int fluid::Finish_action()
{
    insert_Event(EventClass::PartSource, p_ID, 1, simu_Clock, prt_Type);
    return 1;
}

void fluid::get_fluidSta()
{
    if (simu_Clock == 0.0f)
        return;
    const int r = next_staMacRow();
    if (r == 0)
        return;
    const float delivered = static_cast<float>(Model_continuos::fluid_Delivered[static_cast<size_t>(p_ID)]);
    sta_MacCell(r, 1) = Volume_in;
    sta_MacCell(r, 2) = Volume_rejected;
    sta_MacCell(r, 3) = delivered;
    sta_MacCell(r, 4) = Volume_in - (Volume_rejected + delivered);
}

int fluid::F_condition()
{
    if (pushStr0.isEmpty())
        return 1;
    Statements& s = statements();
    Variant flowTo, connect;
    vbs::ScriptError err;
    try {
        if (Model_continuos::run_FlowRule(PipeRule::Flow, s.rule, pushStr0, flowTo, connect, err)) {
            int condi = 1;
            if (Model_continuos::answer_Asks(flowTo))
                condi = flow_to(flowTo);
            // A failed first answer is the rule's result: nothing more is registered after it.
            if (condi == 1 && Model_continuos::answer_Asks(connect))
                condi = connect_with(connect);
            return condi;
        }
    } catch (const VbError& e) {
        err = conversion_Error(e.number, e.description, e.source);
    }
    desktop().msgBox(script_ErrorText(QStringLiteral("流体元素：") + element_FullName(p_ID, NodeKind::Fluid, display_Name())
                                          + QStringLiteral(" Flow_to 规则语法错误，请核查: 错误行号："),
                                      err, true));
    return 0;
}

int fluid::flow_to(const Variant& intNums)
{
    const RuleAnswer answer(intNums);
    double r = get_interval();
    const int c = answer.count();
    if (c % 2 != 0 || c < 2) {
        desktop().msgBox(display_Name() + QStringLiteral("元素 flow_to规则:参数数量不完整，请查阅"));
        return 0;
    }
    for (int j = 0; j < c / 2; ++j) {
        NodeKind kind{};
        int id = 0;
        double a = 0.0;
        if (!answer.pair(j, kind, id, a) || id == 0) {
            desktop().msgBox(display_Name() + QStringLiteral(" 元素flow_to规则:参数非法，请查阅"));
            return 0;
        }
        if (kind == NodeKind::Fluid) {
            desktop().msgBox(display_Name() + QStringLiteral("流体元素flow_to规则不能向Fluid元素输出，请查阅非法情况！"));
            return 0;
        }
        pipe& dest = Model_continuos::element_Of(id);
        if (is_Interrupted(dest))
            continue;
        double v = kind == NodeKind::Pipe ? amin(a, dest.get_CT()) : amin(a, dest.Vspace());
        if (is_Sink(kind, id))
            v = answer.number(2 * j + 1);  // the sink has room for everything
        // A tank takes its free space and what leaves it in the step: the assignment caps what it
        // asks for, and the free space alone decides whether the next destinations are asked.
        const double asked = dest.mac_typeID == PipeType::Tank && !is_Sink(kind, id) ? a : v;
        const int k = Model_continuos::add_FluidOut(*this, id, amin(r, asked));
        Model_continuos::add_Input(dest, InKind::Fluid, p_ID, 0, k);
        if (static_cast<float>(v) >= r)
            return 1;
        r -= v;
    }
    return 1;
}

int fluid::connect_with(const Variant& intNums)
{
    const RuleAnswer answer(intNums);
    double r = get_interval();
    for (int i = 0; i < answer.count(); ++i) {
        NodeKind kind{};
        int id = 0;
        answer.target(i, kind, id);
        if (id == 0) {
            desktop().msgBox(display_Name() + QStringLiteral(" 元素connect_with规则:参数非法，请查阅"));
            return 0;
        }
        if (kind == NodeKind::Fluid) {
            desktop().msgBox(display_Name()
                             + QStringLiteral("流体元素connect_with规则不能向Fluid元素输出，请查阅非法情况！"));
            return 0;
        }
        pipe& dest = Model_continuos::element_Of(id);
        if (is_Interrupted(dest))
            continue;
        double v = kind == NodeKind::Pipe ? dest.get_CT() : amin(r, dest.input_Num() - dest.Vconts());
        if (is_Sink(kind, id))
            v = get_interval();
        // As in flow_to: a tank is offered the whole rate left, and the assignment caps it.
        const double asked = dest.mac_typeID == PipeType::Tank && !is_Sink(kind, id) ? r : v;
        const int k = Model_continuos::add_FluidOut(*this, id, amin(r, asked));
        r -= v;
        Model_continuos::add_Input(dest, InKind::Fluid, p_ID, 0, k);
        if (r <= 0.0)
            return 1;
    }
    return 1;
}

namespace {
// What a destination still accepts of a source's rate. It runs below 0 while a cut of the
// destination's inputs is under way (the inputs after the cut one still hold their old rates):
// the source then gives nothing, as the elements' outputs do.
double accepted(double rate, pipe& dest, int source)
{
    return std::max(0.0, static_cast<double>(amin(rate, dest.target_Left(InKind::Fluid, source))));
}
}  // namespace

void fluid::assign_fluidoutV()
{
    if (out_Count() == 0)
        return;
    double r = get_interval();
    if (Max_num > 0.0 && prt_Type == FluidKind::Active) {
        // At (or, with initial contents counted, beyond) its maximum the source gives nothing;
        // the rate that is left is never below 0.
        if (Volume_in >= Max_num - 0.01) {
            set_outCount(0);
            return;
        }
        if (static_cast<float>(Max_num) <= static_cast<float>(r + Volume_in)) {
            r = Max_num - Volume_in;
            cap_Rate = static_cast<float>(r);
        }
    }
    if (prt_Type != FluidKind::Active && prt_Type != FluidKind::Passive)
        return;
    for (int k = 1; k <= out_Count(); ++k) {
        int id = 0;
        double offered = 0.0, real = 0.0;
        get_fluidOut(k, id, offered, real);
        double v = prt_Type == FluidKind::Active ? amin(r, offered) : offered;
        if (id > 1)
            v = accepted(v, Model_continuos::element_Of(id), p_ID);
        if (prt_Type == FluidKind::Passive) {
            set_fluidOut(k, id, v, v);
            continue;
        }
        set_fluidOut(k, id, offered, v);
        if (static_cast<float>(v) >= r)
            return;
        r -= v;
    }
}

void fluid::reassign_fluidoutV()
{
    double r = get_interval();
    for (int k = 1; k <= out_Count(); ++k) {
        int id = 0;
        double offered = 0.0, real = 0.0;
        get_fluidOut(k, id, offered, real);
        pipe& dest = Model_continuos::element_Of(id);
        const double v = accepted(amin(r, offered), dest, p_ID);
        if (std::fabs(v - real) > 0.001) {
            Model_continuos::note_RateChange(real, v);
            set_fluidOut(k, id, offered, v);
            dest.pipe_V = -1.0;
        }
        if (static_cast<float>(v) >= r)
            return;
        r -= v;
    }
}

namespace {
// A rate no one assigned (-1) gave nothing.
double given(double real)
{
    return real < 0.0 ? 0.0 : real;
}
}  // namespace

void fluid::sta_Fluid_VolumeIn()
{
    for (int k = 1; k <= out_Count(); ++k) {
        int id = 0;
        double offered = 0.0, real = 0.0;
        get_fluidOut(k, id, offered, real);
        Volume_in = static_cast<float>(Volume_in + Model_continuos::step_Len * given(real));
    }
}

void fluid::cacu_RejectV()
{
    if (out_Count() == 0)
        return;
    double offered = prt_Type == FluidKind::Active ? get_interval() : 0.0;
    double taken = 0.0;
    for (int k = 1; k <= out_Count(); ++k) {
        int id = 0;
        double asked = 0.0, real = 0.0;
        get_fluidOut(k, id, asked, real);
        if (prt_Type == FluidKind::Passive)
            offered += asked;
        taken += given(real);
    }
    // A refused rate over the step is a refused volume, booked like the given one.
    Volume_rejected = static_cast<float>(Volume_rejected + (offered - taken) * Model_continuos::step_Len);
}

int fluid::push_TO(const Variant& intNums)
{
    const RuleAnswer answer(intNums);
    const QString d = answer.text(0);
    const bool memberGiven = answer.count() > 1;
    const int m = memberGiven ? vb::toInteger(answer.text(1)) : 0;
    if (d.compare(QLatin1String("Wait"), Qt::CaseInsensitive) == 0) {
        desktop().msgBox(QStringLiteral("part id==") + QString::number(p_ID)
                         + QStringLiteral("push to Wait 为非法输出规则， 请核查！"));
        return 0;
    }
    if (d.compare(QLatin1String("Ship"), Qt::CaseInsensitive) == 0) {
        bf_Type = 3;
        dest_Index = 0;
        return 1;
    }
    const ModelPtr node = node_ByFullName(d);
    if (!node || (node->type_ID != NodeKind::Machine && node->type_ID != NodeKind::Buffer)) {
        desktop().msgBox(QStringLiteral("prt id==") + QString::number(p_ID)
                         + QStringLiteral("push to 目标为非设备类型，请核查！"));
        return 0;
    }
    const model& b = *node;
    const bool isMachine = b.type_ID == NodeKind::Machine;
    const bool group = b.Qty > 1;
    int slot = 0;
    if (group && !memberGiven) {
        if (!(isMachine ? waiting_GroupMachine(b, slot) : roomy_GroupBuffer(b, slot)))
            return 0;
    } else {
        const int candidate = group ? group_MemberSlot(b, m) : b.ele_ID;
        if (group && candidate == 0) {
            group_MemberUndefined(b, m);
            return 0;
        }
        // A single machine takes the fluid whatever it does; a member only while it waits.
        const machine* mac = isMachine ? machine_At(candidate) : nullptr;
        const buffer* buf = isMachine ? nullptr : buffer_At(candidate);
        if (isMachine)
            slot = !group || (mac && mac->status_ID == 0) ? candidate : 0;
        else
            slot = buf && buf->Nparts() < buf->num_limit ? candidate : 0;
    }
    // Nowhere to go now: no destination (kind 3).
    bf_Type = slot > 0 ? (isMachine ? 2 : 1) : 3;
    dest_Index = slot;
    return 1;
}

}  // namespace kova
