// The part source's push rule with its destinations, and the rule events of a part: on create
// (with the hooks of the reserved sources and the special roles) and on exit.
#include "engine/model/Part.h"

#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

namespace kova {

using namespace Model_base;

// Runs the push decision with the error record kept in statements(), for a caller that doesn't
// need to read the error itself.
int Part::F_condition()
{
    return F_condition(statements().err);
}

// Decides where the part goes and leaves the answer in bf_Type and dest_Index. The result tells
// only whether the rule could be carried out: 1 with dest_Index 0 can still mean that no place was
// found, so callers must read both fields.
int Part::F_condition(vbs::ScriptError& err)
{
    // Cleared before anything can return, so an empty push rule gives 1 with type 0 and not the
    // previous push's destination.
    bf_Type = 0;
    dest_Index = 0;
    if (pushStr0.isEmpty())
        return 1;
    try {
        Statements& st = statements();
        // A null from either step leaves the try block and reaches the message below with err
        // filled on the way.
        if (const Variant* pushTo = run_PushRule(st.push, pushStr0, err)) {
            if (const QString* head = rule_ArrayHeadText(*pushTo, st.headText, err)) {
                if (is_NullHead(*head)) {
                    bf_Type = 4;
                    dest_Index = 0;
                    return 1;
                }
                // Returned from inside the try, so a VbError thrown while the target is decoded or
                // resolved is reported like a script error. A plain 0 from here skips the message
                // at the end.
                return push_Decoded(decode_PushTarget(*head, st.pushTarget));
            }
        }
    } catch (const VbError& e) {
        // Brings a thrown error into the same form as a script error, so that one message serves
        // both.
        err = conversion_Error(e.number, e.description, e.source);
    }
    // The failed push stops the run through the arrival's result; run_OK stays as it is. Told
    // with its line, as every rule of a machine and every rule event is.
    desktop().msgBox(script_ErrorText(QStringLiteral("元素：") + element_FullName(p_ID, NodeKind::Part,
                                                                                  QStringLiteral("系统保留第prt"))
                                          + QStringLiteral(" push_to 规则语法错误，请核查: 错误行号："),
                                      err, true));
    return 0;
}

// Takes an already evaluated rule array. Unlike F_condition it neither clears the destination
// fields first nor catches a VbError, which goes on to the caller.
int Part::push_TO(const Variant& pushTo)
{
    return push_Decoded(decode_PushArray(pushTo));
}

int Part::push_Decoded(const PushTarget& t)
{
    // Code -1 is "ship": type 3 has no destination element, hence index 0.
    if (t.code == -1) {
        bf_Type = 3;
        dest_Index = 0;
        return 1;
    }
    return push_ToNode(t);
}

int Part::push_ToNode(const PushTarget& t)
{
    // A wait is a valid answer for a machine's pull, but a part source can't hold its part back,
    // so it is refused with 0.
    if (t.code == -2) {
        desktop().msgBox(QStringLiteral("part id==") + QString::number(p_ID)
                         + QStringLiteral("push to Wait 为非法输出规则， 请核查！"));
        return 0;
    }
    model* target = push_Node(t);
    if (!target)
        return 0;
    model& b = *target;
    if (b.type_ID == NodeKind::Module) {
        const QString& kind = b.initial_ValueS;
        if (kind == QLatin1String("Track")) {
            // Only the Track tests the part's role; a Path takes a part of any role.
            if (used_ID == PartRole::Ordinary) {
                desktop().msgBox(QStringLiteral("当前prt为非Vehicle类型，不能push to 到Track设备上去，请核查！"));
                return 0;
            }
            bf_Type = 1;
            dest_Index = path_BufferOf(b);
            return 1;
        }
        if (kind == QLatin1String("Path")) {
            bf_Type = 1;
            dest_Index = path_BufferOf(b);
            return 1;
        }
        if (kind == QLatin1String("Conveyor")) {
            // A conveyor without a free entry still returns 1, with index 0 as the sign that there
            // is no place.
            bf_Type = 1;
            dest_Index = conveyor_Entry(b) > 0 ? b.path_ID : 0;
            return 1;
        }
    } else if (b.type_ID == NodeKind::Machine) {
        int slot = 0;
        if (b.Qty > 1) {
            // A group has to yield one member in slot; when the search fails, the push fails with
            // it and the fields stay unchanged.
            if (!waiting_GroupMachine(b, slot))
                return 0;
        } else {
            slot = b.ele_ID;
        }
        bf_Type = 2;
        dest_Index = slot;
        return 1;
    } else if (b.type_ID == NodeKind::Buffer) {
        int slot = 0;
        if (b.Qty > 1) {
            if (!roomy_GroupBuffer(b, slot))
                return 0;
        } else {
            buffer* target = buffer_At(b.ele_ID);
            // Room is tested before the push: with num_limit 10, a buffer holding 9 parts gives
            // its ele_ID, one holding 10 gives 0.
            slot = target && target->Nparts() < target->num_limit ? b.ele_ID : 0;
        }
        bf_Type = 1;
        dest_Index = slot;
        return 1;
    }
    // Reached by a Module of another kind and by node types that are neither machine nor buffer.
    desktop().msgBox(QStringLiteral("prt id==") + QString::number(p_ID)
                     + QStringLiteral("push to 目标为非设备类型，请核查！"));
    return 0;
}

// The order matters: the hooks of sources 1 and 2, then the create rule, then the role's work,
// then the layout's push. A failed step or rule returns early and leaves out all that follows.
void Part::action_on_Create()
{
    const int c = cre_ID;
    if (c == 1)
        layoutHooks().refreshPartAnimation();
    if (c == 2) {
        auto& step = element_Hooks().continuousStep;
        // Without a hook installed the step counts as successful.
        const int result = step ? step() : 1;
        // A rule or service that cleared run_OK during the step keeps it cleared.
        run_OK = run_OK != 0 && result != 0 ? 1 : 0;
        if (result == 0)
            return;
    }
    Part* source = part_At(c);
    if (!actOnCre0.isEmpty()) {
        vbs::ScriptError err;
        if (!run_Rule(actOnCre0, err)) {
            report_ScriptError(element_FullName(c, NodeKind::Part, QStringLiteral("系统保留第prt")),
                               QStringLiteral(" action_on_create 规则语法错误，请核查: 错误行号："), err);
            return;
        }
    }
    switch (used_ID) {
    case PartRole::ConveyorMonitor:
        // The source can be null, so each use of it below is guarded.
        if (source) {
            const ModelPtr& conveyor = all_Node[source->model_ID];
            if (conveyor && element_Hooks().conveyorStep)
                element_Hooks().conveyorStep(*conveyor);
        }
        break;
    case PartRole::PieSampler:
        layoutHooks().statusCircles(c);
        break;
    case PartRole::SeriesSampler:
        // Counted before the plot is called, so the hook finds the new observation already
        // included.
        if (source)
            ++source->oberserve_Num;
        layoutHooks().observePlot(c);
        break;
    case PartRole::LaborUnit:
        ++labor_UnitCount;
        // Numbers the units in order of creation: if the counter stood at 2, this unit gets 3.
        path_IDD = labor_UnitCount;
        break;
    default:
        break;
    }
    // Reads this part's bf_Type and dest_Index, so the destination must be settled before this
    // event runs.
    layoutHooks().prtPush(source ? source->icon_ID : 0, *this, bf_Type, dest_Index);
}

void Part::action_on_Exit()
{
    if (actOnExit0.isEmpty())
        return;
    vbs::ScriptError err;
    // A failure is reported under the name of the source that created the part, and the caller
    // gets no result.
    if (!run_Rule(actOnExit0, err))
        report_ScriptError(element_FullName(cre_ID, NodeKind::Part, QStringLiteral("系统保留第prt")),
                           QStringLiteral(" action_on_Exit 规则语法错误，请核查: 错误行号："), err);
}

}  // namespace kova
