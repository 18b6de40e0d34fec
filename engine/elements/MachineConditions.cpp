// The machine's start and finish conditions (the pull and push rules run in the script engine),
// the push destinations with labour carriers, and "wait".
#include "engine/model/Machine.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/LaborTables.h"
#include "engine/elements/PullTakes.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/SleepingStarts.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

namespace kova {

using namespace Model_base;

namespace {
// The condition's error: shown without touching run_OK (the handler answers Stop).
void conditionError(const QString& ownName, const char* label, const vbs::ScriptError& err)
{
    desktop().msgBox(script_ErrorText(QStringLiteral("元素：") + ownName + QString::fromUtf8(label), err, true));
}

// Runs a rule behind the presets of its arrays (presetLines lines), as one statement: a rule
// made of plain assignments then runs without a frame, the preset it overwrites skipped. The line
// of an error in the rule is counted from the rule's own first line.
bool runWithPreset(StatementText& statement, int presetLines, vbs::ScriptError& err)
{
    if (statement.run(err))
        return true;
    if (err.line > presetLines)
        err.line -= presetLines;
    return false;
}

// A station's work machine takes the order its station gives it from that order's source; with
// none it waits (blocked, retried), and a machine that is not free lets the attempt go.
void stationCondition(machine& m, int& flag)
{
    const auto& start = element_Hooks().stationStart;
    const int source = start ? start(m) : 0;
    m.input_Index = 0;
    m.input_Type = 0;
    if (source > 0) {
        m.input_Type = 4;
        m.input_Index = source;
    } else if (source == -1) {
        m.input_Type = 1;
    } else if (source < -1) {
        flag = 0;
    }
}
}  // namespace

QString machine::own_FullName() const
{
    return mac_Node ? mac_Node->fullName() : element_FullName(mac_ID, NodeKind::Machine, QString());
}

namespace {
// The presets of the pull statement set pull_from, match_any and match_attribute.
constexpr size_t kRuleArrays = 3;
}  // namespace

bool machine::start_SetsRuleArraysFirst() const
{
    // S_condition's way to the pull statement, with nothing run before it.
    if (status_ID != MachineStatus::WaitingPart || used_ID == MachineRole::LaborAnswer || used_ID == MachineRole::StationWork || pullStr0.isEmpty()
        || !statements_)
        return false;
    return statements_->pull.runsDirect(pullStr0);
}

void machine::S_condition(int& flag)
{
    S_condition(flag, nullptr);
}

void machine::S_condition(int& flag, PullTicket* ticket)
{
    flag = 1;
    if (used_ID == MachineRole::LaborAnswer) {
        input_Type = 0;
        try {
            if (!Answer_calling())
                flag = 0;
        } catch (const VbError& e) {
            // A group whose call or camp tables are gone or hold no numbers.
            desktop().msgBox(QStringLiteral("元素：") + own_FullName() + QStringLiteral(" 应答Labor呼叫出错：")
                             + (e.description.isEmpty() ? VbError::standardDescription(e.number) : e.description)
                             + QStringLiteral("，请核查！"));
            flag = 0;
        }
        return;
    }
    if (used_ID == MachineRole::StationWork) {
        stationCondition(*this, flag);
        return;
    }
    input_Type = 1;
    input_Index = 0;
    wait_ID = 1;
    if (pullStr0.isEmpty())
        return;
    input_Type = 0;
    Statements& st = statements();
    vbs::ScriptError& err = st.err;
    try {
        st.pull.of(u"pull_from = array(\"NULL\")\r\nmatch_any = array(\"NULL\")\r\n"
                   u"match_attribute = array(\"NULL\")\r\n",
                   pullStr0, false);
        if (!runWithPreset(st.pull, 3, err)) {
            conditionError(own_FullName(), " pull from 规则语法错误，请核查: 错误行号：", err);
            flag = 0;
            return;
        }
        // A rule that sets another variable may not sleep: the pass offers only the last start it
        // passed over, whose rule sets the three rule arrays whole (its presets), but not what
        // the ones before it left in that variable.
        if (ticket)
            ticket->valid = st.pull.assignsLiteralsOnly() && st.pull.directTargetCount() == kRuleArrays;
        vbs::ScriptControl& sc = frmMDI::mysc();
        // Each array set by the rule runs in turn; an earlier one's operation may run script
        // (member expressions), so the next array is read only after it.
        using Operation = int (machine::*)(const Variant&);
        const std::pair<vbs::ScriptControl::GlobalRef*, Operation> arrays[] = {
            {st.pullFrom.get(), &machine::pull_from},
            {st.matchAny.get(), &machine::match_any},
            {st.matchAttribute.get(), &machine::match_attribute},
        };
        for (const auto& [ref, operation] : arrays) {
            const Variant& value = sc.value(*ref);
            const QString* head = rule_ArrayHeadText(value, st.headText, err);
            if (!head)
                throw VbError(err.number, err.description, err.source);
            if (!is_NullHead(*head)) {
                const Variant held = value;  // the operation may run script that replaces it
                if (operation == &machine::pull_from) {
                    flag = pull_From(held, ticket);
                } else {
                    if (ticket)
                        ticket->valid = false;
                    flag = (this->*operation)(held);
                }
            }
        }
        return;
    } catch (const VbError& e) {
        err = conversion_Error(e.number, e.description, e.source);
    }
    conditionError(own_FullName(), " pull from 规则语法错误，请核查: 错误行号：", err);
    flag = 0;
}

void machine::F_condition(int& flag)
{
    flag = 1;
    if (used_ID == 4) {
        route_firstPath();
        return;
    }
    output_Type = 1;
    output_Index = 0;
    wait_ID = 2;
    sleeping_Starts().wake(mac_ID);  // its start's rule would set wait_ID again
    if (!pushStr0.isEmpty()) {
        output_Type = 0;
        output_Index = 0;
        Statements& st = statements();
        vbs::ScriptError& err = st.err;
        try {
            st.push.of(u"push_to = array(\"NULL\")\r\npush_withLabor = array(\"NULL\")\r\n", pushStr0, false);
            if (runWithPreset(st.push, 2, err)) {
                // The head is read in place: nothing runs between the read and the decode.
                const QString* head = rule_ArrayHeadText(st.push.read(QStringLiteral("push_to")), st.headText, err);
                if (head) {
                    if (!is_NullHead(*head))
                        flag = push_Decoded(decode_PushTarget(*head, st.pushTarget));
                    return;
                }
            }
        } catch (const VbError& e) {
            err = conversion_Error(e.number, e.description, e.source);
        }
        conditionError(own_FullName(), " push_to 规则语法错误，请核查: 错误行号：", err);
        flag = 0;
        return;
    }
    if (used_ID == 1) {
        // A conveyor's pull machine puts its parts on the belt when the entry is free.
        output_Type = 0;
        output_Index = 0;
        const ModelPtr& conveyor = all_Node[model_ID];
        if (conveyor && conveyor_Entry(*conveyor) == 1) {
            try {
                push_Decoded(decode_PushTarget(QString::number(conveyor->path_IDD) + QLatin1Char('\\')));
            } catch (const VbError&) {
                output_Type = 0;  // no belt to go to: the finish waits
                output_Index = 0;
            }
        }
    }
}

void machine::Wait()
{
    if (wait_ID == 1) {
        input_Type = 0;
        input_Index = 0;
    } else if (wait_ID == 2) {
        output_Type = 0;
        output_Index = 0;
    }
}

int machine::push_TO(const Variant& pushTo)
{
    return push_Decoded(decode_PushArray(pushTo));
}

int machine::push_Decoded(const PushTarget& t)
{
    if (t.code == -2) {
        output_Type = 0;
        output_Index = 0;
        return 1;
    }
    if (t.code == -1) {
        output_Type = 4;
        output_Index = 0;
        return 1;
    }
    model* target = push_Node(t);
    if (!target)
        return 0;
    const model& d = *target;
    const QString& kind = d.initial_ValueS;
    if (d.type_ID == NodeKind::Module && (kind == QLatin1String("Track") || kind == QLatin1String("Path"))) {
        output_Type = 2;
        output_Index = path_BufferOf(d);
    } else if (d.type_ID == NodeKind::Module && kind == QLatin1String("Conveyor")) {
        output_Type = 3;
        output_Index = d.pull_ID;
    } else if (d.type_ID != NodeKind::Machine && d.type_ID != NodeKind::Buffer) {
        desktop().msgBox(QStringLiteral("设备") + own_FullName() + QStringLiteral("的push规则：push to 目标为非设备类型，请核查！"));
        return 0;
    } else if (d.Qty < 2) {
        output_Type = d.type_ID == NodeKind::Machine ? 3 : 2;
        output_Index = d.ele_ID;
    } else {
        // A group: the first member waiting for parts, or with room.
        const bool machines = d.type_ID == NodeKind::Machine;
        output_Type = 0;
        output_Index = 0;
        for (int i = 1; i <= d.Qty && i <= model::kMaxGroupIds; ++i) {
            const int id = static_cast<int>(vb::val(d.get_eleID(i)));
            const machine* m = machines ? machine_At(id) : nullptr;
            buffer* b = machines ? nullptr : buffer_At(id);
            if (id == 0 || (!m && !b)) {
                desktop().msgBox(QStringLiteral("设备") + own_FullName() + QStringLiteral("的push规则：成组元素") + d.fullName()
                                 + QStringLiteral("第") + QString::number(i) + QStringLiteral("元素的设备未定义，请核查！"));
                return 0;
            }
            if (machines ? m->status_ID == MachineStatus::WaitingPart : b->Nparts() < b->num_limit) {
                output_Type = machines ? 3 : 2;
                output_Index = id;
                break;
            }
        }
        if (!machines && output_Type == 0)
            return 1;  // every member full: wait, no labour asked
    }
    return push_withLabor >= 1 ? push_Carried() : 1;
}

int machine::push_Carried()
{
    if (output_Type == 3) {
        desktop().msgBox(QStringLiteral("设备") + own_FullName()
                         + QStringLiteral("的push规则使用Labor但目的地为ship或Machine类型非法，请核查！"));
        return 0;
    }
    if (output_Type != 2)
        return 1;
    ModelPtr node;
    int16_t found = 0;
    find_NodeByEle(output_Index, NodeKind::Buffer, nullptr, node, found);
    if (found != 1)
        throw VbError(vberr::ObjectVariableNotSet);
    PartPtr carrier;
    assign_pushWithLabor(node->id, carrier);
    if (!carrier) {
        output_Type = 0;
        output_Index = 0;
        return 1;
    }
    cur_Part = carrier;
    if (carrier->num_Path < 1)
        return 1;
    carrier->cur_Path = 1;
    output_Type = 2;
    output_Index = route_PathBuffer(1, carrier->path_IDD);
    return 1;
}

namespace {
struct Requirement {
    QString labor;
    int quantity = 0;
    ModelPtr place;
    buffer* placeBuffer = nullptr;
};

Requirement requirement(const machine& m, int k)
{
    Requirement r;
    QString place;
    m.get_Labor(k, r.labor, r.quantity, place);
    r.place = node_ByFullName(place);
    r.placeBuffer = r.place ? buffer_At(r.place->ele_ID) : nullptr;
    if (!r.placeBuffer)
        throw VbError(vberr::ObjectVariableNotSet);
    return r;
}

// Units of a Labor group may be sent while its shift is on duty.
bool labor_OnDuty(const QString& laborGroup)
{
    ModelPtr group = node_ByFullName(laborGroup);
    return !group || Model_base::labor_OnDuty(*group);
}
}  // namespace

void machine::assign_pushWithLabor(int target, PartPtr& carrier)
{
    for (int k = 1; k <= num_Labor; ++k)
        for (Part* p = requirement(*this, k).placeBuffer->head->NextNode.get(); p; p = p->NextNode.get())
            p->with_Prt = 0;
    int c = 0;
    for (int k = 1; k <= num_Labor && !carrier; ++k) {
        const Requirement r = requirement(*this, k);
        const bool available = labor_OnDuty(r.labor);
        for (PartPtr p = r.placeBuffer->head->NextNode; p; p = p->NextNode) {
            p->with_Prt = 0;
            if (p->name != r.labor || !available)
                continue;
            p->with_Prt = 1;
            if (++c < push_withLabor)
                continue;
            p->destination_ID = target;
            const auto& route = element_Hooks().findRoute;
            const ModelPtr& to = all_Node[target];
            p->num_Path = route && to ? route(*r.place, *to, *p) : 0;
            carrier = p;
            break;
        }
    }
    if (!carrier)
        return;  // too few units: only the marks changed

    if (carrier->ass_ID == 0)
        carrier->ass_ID = ++last_AssID;
    const int32_t ass = carrier->ass_ID;
    in_buffer* q = inBuffer_At(mac_ID);
    buffer* store = buffer_At(5);
    if (q && store && q->head->NextNode) {
        for (Part* p = q->head->NextNode.get(); p; p = p->NextNode.get())
            p->ass_ID = ass;
        store->add_Node(q->take_Queue());
    }
    for (int k = 1; k <= num_Labor; ++k) {
        buffer& place = *requirement(*this, k).placeBuffer;
        place.dest_Type = 0;
        PartPtr released;
        Part* releasedTail = nullptr;
        while (place.Nparts() > 0) {
            PartPtr unit = place.popup_Node();
            if (!unit)
                break;
            if (unit == carrier) {
                if (q) {
                    // The carrier alone is queued: whatever was left goes.
                    q->take_Queue();
                    q->add_Node(unit);
                }
            } else if (unit->with_Prt == 1) {
                unit->ass_ID = ass;
                if (store)
                    store->add_Node(unit);
            } else {
                unit->occupied_ID = 0;
                unit->destination_ID = 0;
                unit->work_T = simu_Clock + unit->work_T - unit->on_dutyT;
                unit->used_workT += cycle_T;
                if (releasedTail)
                    releasedTail->NextNode = unit;
                else
                    released = unit;
                releasedTail = unit.get();
            }
        }
        if (released)
            place.add_Node(released);
    }
    // The cargo and the companions wait in reserved buffer 5; the carrier is the output.
    cur_Part = carrier;
}

}  // namespace kova
