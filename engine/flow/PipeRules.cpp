// The connection rules of a pipe, tank or processor: the fill and flow rule run in the script
// engine, and the members that check their answers and register each connection in the out-table
// of the sender and the in-table of the receiver (or a fluid source's output list).
#include "engine/model/Pipe.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowStatements.h"
#include "engine/model/ElementSlots.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

namespace kova {

using namespace Model_base;
using Model_continuos::add_FluidOut;
using Model_continuos::add_Input;
using Model_continuos::add_OutEntry;
using Model_continuos::amin;
using Model_continuos::RuleAnswer;
using Model_continuos::set_OutDest;

namespace Model_continuos {

namespace {
// The presets are the same text for every element: one statement each keeps the step's working set
// small (a copy per element cost about 4% of an element-step at 1000 elements, benchmarks/bench_flow).
StatementText g_fillPreset, g_flowPreset;
FlowGlobals g_globals;
}  // namespace

void reset_RulePresets()
{
    g_fillPreset = StatementText();
    g_flowPreset = StatementText();
    g_globals = FlowGlobals();
}

FlowGlobals& flow_Globals()
{
    return g_globals;
}

bool run_FlowRule(int which, StatementText& rule, const QString& ruleText, Variant& first, Variant& connect,
                  vbs::ScriptError& err)
{
    const bool fill = which == PipeRule::Fill;
    StatementText& preset = fill ? g_fillPreset : g_flowPreset;
    // The presets run apart from the rule, so that an error's line is the rule's own.
    preset.of(QString(),
              fill ? QStringLiteral("flow_from = array(\"NULL\")\r\nconnect_with = array(\"NULL\")\r\n")
                   : QStringLiteral("flow_to = array(\"NULL\")\r\nconnect_with = array(\"NULL\")\r\n"),
              QString());
    if (!preset.run(err))
        return false;
    rule.of(QString(), ruleText, QString());
    if (!rule.run(err))
        return false;
    first = preset.read(fill ? QStringLiteral("flow_from") : QStringLiteral("flow_to"));
    connect = frmMDI::mysc().value(g_globals.connectWith.ref);
    return true;
}

bool answer_Asks(const Variant& answer)
{
    QString scratch;
    vbs::ScriptError err;
    const QString* head = rule_ArrayHeadText(answer, scratch, err);
    if (!head)
        throw VbError(err.number, err.description, err.source);
    return !is_NullHead(*head);
}

}  // namespace Model_continuos

namespace {
using Model_continuos::element_Of;
using Model_continuos::is_Interrupted;
using Model_continuos::is_Sink;

// A source element offers nothing to fill rules while it holds nothing ready or is interrupted.
bool offersNothing(const pipe& p)
{
    return p.sta_E == 0 || is_Interrupted(p);
}

void tell(const QString& text)
{
    desktop().msgBox(text);
}

// The taker's input from a Passive fluid source, as an output entry of the source; false after
// the message for an Active one, which only its own rule places.
bool takeFromFluid(pipe& taker, int fluidID, double rate, const QString& activeMessage)
{
    fluid& f = Model_continuos::fluid_Of(fluidID);
    if (f.prt_Type == FluidKind::Active) {
        tell(activeMessage);
        return false;
    }
    const int k = add_FluidOut(f, taker.mac_ID, rate);
    add_Input(taker, InKind::Fluid, fluidID, 0, k);
    return true;
}

// The taker's input from an element, as a one-destination entry of the source's out-table.
void takeFromElement(pipe& taker, pipe& source, int kind, double rate)
{
    const int s = add_OutEntry(source);
    set_OutDest(source, s, 1, kind, taker.mac_ID, rate);
    add_Input(taker, InKind::Element, source.mac_ID, s, 1);
}

void tellShipRefused(const QString& name, const QString& rule)
{
    tell(QStringLiteral("当前") + name + QStringLiteral("元素是储罐类元素使用的") + rule
         + QStringLiteral("输入，其输入对象元素是ship元素，非法。请查阅！"));
}
}  // namespace

int pipe::S_condition()
{
    return run_Condition(pullStr0, PipeRule::Fill);
}

int pipe::F_condition()
{
    return run_Condition(pushStr0, PipeRule::Flow);
}

int pipe::run_Condition(const QString& ruleText, int which)
{
    wait_ID = which;
    if (ruleText.isEmpty())
        return 1;
    const bool fill = which == PipeRule::Fill;
    Statements& s = statements();
    Variant first, connect;
    vbs::ScriptError err;
    try {
        if (Model_continuos::run_FlowRule(which, fill ? s.fillRule : s.flowRule, ruleText, first, connect, err)) {
            int condi = 1;
            if (Model_continuos::answer_Asks(first))
                condi = fill ? flow_from(first) : flow_to(first);
            // A failed first answer is the rule's result: nothing more is registered after it.
            if (condi == 1 && Model_continuos::answer_Asks(connect))
                condi = connect_with(connect);
            return condi;
        }
    } catch (const VbError& e) {
        err = conversion_Error(e.number, e.description, e.source);
    }
    const QString label = fill ? QStringLiteral(" Fill_from 规则语法错误，请核查: 错误行号：")
                               : QStringLiteral(" Flow_to 规则语法错误，请核查: 错误行号：");
    desktop().msgBox(script_ErrorText(QStringLiteral("流体元素：") + node_FullName() + label, err, true));
    return 0;
}

int pipe::flow_to(const Variant& intNums)
{
    if (mac_typeID == PipeType::Tank || (mac_typeID == PipeType::Processor && Vconts() == 0.0))
        return 1;
    // Looked up only for a message: the lookup walks the node list.
    const auto name = [this] { return Model_continuos::get_pipeFullName(mac_ID); };
    if (wait_ID != PipeRule::Flow) {
        tell(name() + QStringLiteral("元素flow_to规则不适用于当前位置，请查阅"));
        return 0;
    }
    const RuleAnswer answer(intNums);
    const int n = answer.count();
    if (n % 2 != 0 || n < 2) {
        tell(name() + QStringLiteral(" 元素flow_to规则:参数数量不完整，请查阅"));
        return 0;
    }
    const int e = add_OutEntry(*this);
    int j = 0;
    double sum = 0.0;
    for (int i = 0; i < n / 2; ++i) {
        NodeKind kind{};
        int id = 0;
        double rate = 0.0;
        if (!answer.pair(i, kind, id, rate) || id == 0) {
            tell(name() + QStringLiteral(" 元素flow_to规则:输入参数非法，请查阅"));
            return 0;
        }
        if (kind == NodeKind::Fluid) {
            tell(name() + QStringLiteral("是储罐或处理器其输出使用的flow_to规则不能向Fluid元素输出，请查阅非法情况！"));
            return 0;
        }
        pipe& target = element_Of(id);
        if (is_Interrupted(target))
            continue;
        if (is_Sink(kind, id))
            rate = answer.number(2 * i + 1);
        set_OutDest(*this, e, ++j, OutKind::Flow_to, id, rate);
        add_Input(target, InKind::Element, mac_ID, e, j);
        sum += rate;
    }
    if (mac_typeID == PipeType::Pipe && static_cast<float>(sum) > get_CT()) {
        tell(QStringLiteral("第") + name() + QStringLiteral("Pipe元素flow_to规则:分配速度大于Pipe额定速度，请查阅"));
        return 0;
    }
    return 1;
}

namespace {
// The message of an entry that names no element, with its number counted from 1.
void entryIllegal(const QString& name, int i)
{
    tell(name + QStringLiteral("元素connect_with规则:第") + Model_continuos::entry_Text(i + 1)
         + QStringLiteral("个参数非法，请查阅"));
}
}  // namespace

int pipe::connect_with(const Variant& intNums)
{
    if (wait_ID == PipeRule::Flow) {
        if (mac_typeID != PipeType::Pipe && Vconts() == 0.0)
            return 1;
        const RuleAnswer answer(intNums);
        // Looked up only for a message: the lookup walks the node list.
    const auto name = [this] { return Model_continuos::get_pipeFullName(mac_ID); };
        const int e = add_OutEntry(*this);
        int j = 0;
        for (int i = 0; i < answer.count(); ++i) {
            NodeKind kind{};
            int id = 0;
            answer.target(i, kind, id);
            if (mac_typeID == PipeType::Pipe) {
                if (id == 0) {
                    tell(name() + QStringLiteral("connect_with规则输入参数非法，请查阅！"));
                    return 0;
                }
                if (kind == NodeKind::Fluid) {
                    tell(name() + QStringLiteral("是储罐或处理器其输出使用的connect_with规则不能向Fluid元素输出，请查阅非法情况！"));
                    return 0;
                }
            } else {
                if (id == 0) {
                    entryIllegal(name(), i);
                    return 0;
                }
                if (kind != NodeKind::Pipe) {
                    tell(name() + QStringLiteral("是储罐或处理器其输出使用的connect_with规则只能与管道pipe元素相连接，请查阅非法情况！"));
                    return 0;
                }
            }
            pipe& target = element_Of(id);
            if (is_Interrupted(target))
                continue;
            // A pipe sends at its own rated flow, a vessel at the rated flow of the pipe it feeds.
            const double rate = mac_typeID == PipeType::Pipe ? get_CT() : target.get_CT();
            set_OutDest(*this, e, ++j, OutKind::Connect_with_to, id, rate);
            add_Input(target, InKind::Element, mac_ID, e, j);
        }
        return 1;
    }
    if (wait_ID != PipeRule::Fill)
        return 1;
    const RuleAnswer answer(intNums);
    // Looked up only for a message: the lookup walks the node list.
    const auto name = [this] { return Model_continuos::get_pipeFullName(mac_ID); };
    const bool isPipe = mac_typeID == PipeType::Pipe;
    const double ownRate = isPipe ? get_CT() : 0.0;
    for (int i = 0; i < answer.count(); ++i) {
        NodeKind kind{};
        int id = 0;
        answer.target(i, kind, id);
        if (id == 0) {
            entryIllegal(name(), i);
            return 0;
        }
        if (kind == NodeKind::Fluid && isPipe) {
            if (!takeFromFluid(*this, id, ownRate, QStringLiteral("connect_with规则:不可从主动类型流体元素输入流体，请核查!")))
                return 0;
            continue;
        }
        if (!isPipe && kind != NodeKind::Pipe) {
            tell(QStringLiteral("当前") + name() + QStringLiteral("元素是储罐类元素使用的connect_with输入，其输入对象")
                 + QStringLiteral("元素不是Pipe管道元素，非法。请核查！"));
            return 0;
        }
        pipe& source = element_Of(id);
        if (offersNothing(source))
            continue;
        if (is_Sink(kind, id)) {
            tellShipRefused(name(), QStringLiteral("connect_with"));
            return 0;
        }
        takeFromElement(*this, source, OutKind::Connect_with_from, isPipe ? ownRate : source.get_CT());
    }
    return 1;
}

int pipe::flow_from(const Variant& intNums)
{
    if (wait_ID != PipeRule::Fill) {
        tell(QStringLiteral("第") + QString::number(mac_ID) + QStringLiteral("Pipe元素flow_from规则不适用于当前位置，请查阅"));
        return 0;
    }
    const RuleAnswer answer(intNums);
    const int n = answer.count();
    if (n % 2 != 0 || n < 2) {
        tell(QStringLiteral("flow_from规则:参数数量不完整，请查阅"));
        return 0;
    }
    // Looked up only for a message: the lookup walks the node list.
    const auto name = [this] { return Model_continuos::get_pipeFullName(mac_ID); };
    for (int i = 0; i < n / 2; ++i) {
        NodeKind kind{};
        int id = 0;
        double rate = 0.0;
        if (!answer.pair(i, kind, id, rate) || id == 0) {
            tell(QStringLiteral("flow_from规则:输入参数非法，请查阅"));
            return 0;
        }
        // A tank asks unreduced: what it can take is its free space and what leaves it in the
        // step, known once the rates are assigned, which cut the request to it.
        if (mac_typeID == PipeType::Pipe)
            rate = amin(rate, get_CT());
        else if (mac_typeID == PipeType::Processor)
            rate = amin(rate, Vspace());
        if (kind == NodeKind::Fluid) {
            if (!takeFromFluid(*this, id, rate, QStringLiteral("flow_from规则:不可从主动类型流体元素输入流体，请查阅")))
                return 0;
            continue;
        }
        if (is_Sink(kind, id)) {
            tellShipRefused(name(), QStringLiteral("flow_from"));
            return 0;
        }
        pipe& source = element_Of(id);
        if (offersNothing(source))
            continue;
        takeFromElement(*this, source, OutKind::Flow_from, rate);
    }
    return 1;
}

}  // namespace kova
