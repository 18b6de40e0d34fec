// The buffer's rules: the threshold, the push rule with its destinations, the input and output
// rule events with the extra work of the buffer's role, and the statistics rows.
#include "engine/model/Buffer.h"

#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace kova {

using namespace Model_base;

buffer::Statements& buffer::make_Statements()
{
    statements_ = std::make_shared<Statements>();
    return *statements_;
}

QString buffer::own_FullName(const QString& reserved) const
{
    if (buf_Node)
        return buf_Node->fullName();
    return element_FullName(bf_ID, NodeKind::Buffer, reserved);
}

float buffer::get_threT()
{
    float value = 0.0f;
    Statements& st = statements();
    vbs::ScriptError& err = st.err;
    StatementText& slot = st.threshold;
    slot.of(u"buf_thre =", thre_T);
    if (eval_ToSingle(slot, u"buf_thre", value, err))
        return value;
    show_ScriptError(QStringLiteral("元素：") + own_FullName(QStringLiteral("系统保留第buf"))
                         + QStringLiteral(" thre_T 规则语法错误，请核查: 错误描述"),
                     err, false);
    return 0.0f;
}

float buffer::get_Length()
{
    const float value = get_threT();
    if (value > 0.0f && value <= std::numeric_limits<float>::max()) [[likely]]
        return value;
    // 0 is a length, unless it came from nothing: a name that holds no value reads as 0.
    const bool none = value == 0.0f && statements().threshold.read(QStringLiteral("buf_thre")).isEmpty();
    if (value == 0.0f && !none)
        return 0.0f;
    if (run_OK != 0) {
        run_OK = 0;
        const QString shown = none ? thre_T.trimmed() + QStringLiteral("（没有数值）") : vb::formatSingle(value);
        desktop().msgBox(QStringLiteral("元素：") + shown_FullName() + QStringLiteral(" 的")
                         + time_Refusal(QStringLiteral("长度"), shown, QStringLiteral("长度")));
    }
    return 0.0f;
}

QString buffer::shown_FullName() const
{
    if (buf_Node && buf_Node->parent && buf_Node->name.startsWith(QLatin1String("GPB")))
        return buf_Node->parent->fullName();
    return own_FullName(QStringLiteral("系统保留第buf"));
}

bool buffer::refuse_Speed(const Part& part)
{
    for (const float speed : {part.speed, part.loaded_Speed, part.unload_Speed}) {
        if (speed > 0.0f && speed <= std::numeric_limits<float>::max()) [[likely]]
            continue;
        // A speed below 0 sends the part back in time, one that is none holds it for ever.
        if (run_OK != 0)
            desktop().msgBox(QStringLiteral("元素：") + part.name + QStringLiteral("当前速度为") + vb::formatSingle(speed)
                             + QStringLiteral(", 非法请核查!"));
        run_OK = 0;
        return true;
    }
    return false;
}

int buffer::F_condition()
{
    dest_Type = 0;
    dest_Index = 0;
    Statements& st = statements();
    vbs::ScriptError& err = st.err;
    try {
        if (const Variant* pushTo = run_PushRule(st.push, pushStr0, err)) {
            if (const QString* head = rule_ArrayHeadText(*pushTo, st.headText, err)) {
                if (is_NullHead(*head))
                    return 1;
                return push_Decoded(decode_PushTarget(*head, st.pushTarget));
            }
        }
    } catch (const VbError& e) {
        err = conversion_Error(e.number, e.description, e.source);
    }
    // The exit answers Stop and the run stops through it; run_OK stays as it is.
    desktop().msgBox(script_ErrorText(QStringLiteral("元素：") + own_FullName(QStringLiteral("系统保留第buf"))
                                          + QStringLiteral(" push_to 规则语法错误，请核查: 错误描述"),
                                      err, false));
    return 0;
}

int buffer::push_TO(const Variant& pushTo)
{
    return push_Decoded(decode_PushArray(pushTo));
}

int buffer::push_Decoded(const PushTarget& t)
{
    if (t.code == -2) {
        dest_Type = 0;
        dest_Index = 0;
        return 1;
    }
    if (t.code == -1) {
        dest_Type = 3;
        dest_Index = 0;
        return 1;
    }
    return push_ToNode(t);
}

int buffer::push_ToNode(const PushTarget& t)
{
    model* target = push_Node(t);
    if (!target)
        return 0;
    model& b = *target;
    if (b.type_ID == NodeKind::Module) {
        const QString& kind = b.initial_ValueS;
        if (kind == QLatin1String("Conveyor")) {
            if (conveyor_Entry(b) > 0) {
                dest_Type = 1;
                dest_Index = b.path_ID;
            }
            return 1;
        }
        if (kind == QLatin1String("Track") || kind == QLatin1String("Path")) {
            dest_Type = 1;
            dest_Index = path_BufferOf(b);
            return 1;
        }
    } else if (b.type_ID == NodeKind::Machine) {
        if (b.Qty > 1) {
            int slot = 0;
            if (!waiting_GroupMachine(b, slot))
                return 0;
            if (slot > 0) {
                dest_Type = 2;
                dest_Index = slot;
            }
        } else {
            dest_Type = 2;
            dest_Index = b.ele_ID;
        }
        return 1;
    } else if (b.type_ID == NodeKind::Buffer) {
        if (b.Qty < 2) {
            dest_Type = 1;
            dest_Index = b.ele_ID;
        } else {
            int slot = 0;
            if (!roomy_GroupBuffer(b, slot))
                return 0;
            if (slot > 0) {
                dest_Type = 1;
                dest_Index = slot;
            }
        }
        return 1;
    }
    desktop().msgBox(QStringLiteral("buffer id==") + QString::number(bf_ID)
                     + QStringLiteral("push to 目标为非设备类型，请核查！"));
    return 0;
}

void buffer::action_on_Input()
{
    action_on_Input(cur_Part);
}

void buffer::action_on_Input(PartPtr part)
{
    if (!part)
        return;
    if (bf_Type == BufferMode::Path && refuse_Speed(*part))
        return;
    ++total_In;
    part->arrive_END = 0;
    part->exit_ID = 0;
    part->head_Pos = part->Length;
    if (first_VehicleArriveT == 0.0f)
        first_VehicleArriveT = simu_Clock;

    switch (used_ID) {
    case BufferRole::TrackPath:
        part->vehicle_arrivedT = simu_Clock;
        break;
    case BufferRole::WorkPlace:
        // A unit called by a machine: every machine it serves whose units are now all here starts.
        for (int i = 1; i <= num_Mac && part->calling_typeID == 2; ++i) {
            machine* m = machine_At(get_machineID(i));
            // Only a machine waiting for its labour starts: one in any other state is not
            // waiting for these units, whatever stands here.
            if (!m || m->status_ID != MachineStatus::WaitingLabor || m->check_Labor() < 1)
                continue;
            if (!m->start_WithLabor())
                return;
        }
        break;
    case BufferRole::PathPath:
        if (Nparts() == 1)
            cycle_startT = simu_Clock;
        break;
    case BufferRole::StationInput:
        if (part->peipan_destID != sta_ID) {
            run_OK = 0;
            desktop().msgBox(QStringLiteral("来料送达错误。来料拟前往工位序号：") + QString::number(part->peipan_destID)
                             + QStringLiteral(" 本工位序号： ") + QString::number(sta_ID)
                             + QStringLiteral("请检查模型送达机制!"));
            return;
        }
        if (auto& receipt = element_Hooks().stationReceipt)
            receipt(*this, *part);
        break;
    default:
        break;
    }

    if (!actOnInputStr0.isEmpty()) {
        vbs::ScriptError err;
        if (!run_Rule(actOnInputStr0, err)) {
            report_ScriptError(own_FullName(QStringLiteral("系统保留第buf")),
                               QStringLiteral(" action_on_input 规则语法错误，请核查: 错误行号："), err);
            return;
        }
    }

    if (part->used_ID == PartRole::LaborUnit && used_ID == BufferRole::Ordinary && part->with_Prt > 0) {
        const ModelPtr& dest = all_Node[part->destination_ID];
        if (dest && dest->ele_ID == bf_ID) {
            // A unit that carried parts here: they are released into this buffer, the unit moves on.
            release_Part(part->ass_ID);
            --max_Length;
            release_Labor();
            return;
        }
    }
    schedule_dwellEvent(*part);
}

void buffer::action_on_Output()
{
    PartPtr part = cur_Part;
    ++total_Out;
    if (!actOnOutputStr0.isEmpty()) {
        vbs::ScriptError err;
        if (!run_Rule(actOnOutputStr0, err)) {
            report_ScriptError(own_FullName(QStringLiteral("系统保留第buf")),
                               QStringLiteral(" action_on_Output 规则语法错误，请核查: 错误行号："), err);
            return;
        }
    }
    if (part) {
        if (bf_ID == 1) {
            if (part->source_TYPE == 2)
                layoutHooks().macPush(part->source_drawID, *part, 3, dest_Index);
            else if (part->source_TYPE == 3 || part->source_TYPE == 4)
                layoutHooks().bufPush(part->source_drawID, *part, 2, dest_Index);
        } else if (dest_Type > 0) {
            layoutHooks().bufPush(icon_ID, *part, dest_Type, dest_Index);
        }
    }
    if (used_ID == BufferRole::PathPath) {
        // The busy period ends when nothing but the leaving part is left, whether it is still
        // queued (timed exit) or already taken out (pull).
        int others = 0;
        for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
            if (p != part.get())
                ++others;
        if (others == 0)
            work_T += simu_Clock - cycle_startT;
    }
}

void buffer::get_bufferSta()
{
    const QString name = own_FullName(QString());
    const int r = write_TypeRows(part_TypeCounts(head->NextNode.get(), name), 7, 6, 5, [](int partType) {
        const Part* source = part_At(partType);
        return source ? source->name : QString();
    });
    if (r < 1)
        return;
    sta_Cell(r, 1) = name;
    sta_Cell(r, 2) = QString::number(total_In);
    sta_Cell(r, 3) = QString::number(total_Out);
    sta_Cell(r, 4) = QString::number(max_Length);
}

}  // namespace kova
