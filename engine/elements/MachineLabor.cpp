// The machine's side of the labour protocol: the call an ordinary machine makes when an
// operation starts, the presence test, the start once the units are there, the answering pass of
// a Labor group's answer machine, the routing of its sort machine and the release at the finish.
//
// A Labor group keeps its calls in its variable children: "num_Call" and the call table
// "calling_INFO(5,500)" (work place, units still wanted, a copy of it, caller id, caller kind), and
// its camps in "num_Camp" and "camp_INFO(100)". Answering one call from one camp, the route search
// and the release of a unit at a buffer are the group's own (element hooks).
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
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova {

using namespace Model_base;

namespace {
Mdata& callCount(const model& group) { return labor_Table(group, "num_Call"); }
Mdata& callTable(const model& group) { return labor_Table(group, "calling_INFO(5,500)"); }

void writeCall(Mdata& table, int row, const QString& place, int wanted, int caller)
{
    table.set_Data(7, 3, 1, row, 0, place);
    table.set_Data(7, 3, 2, row, 0, QString::number(wanted));
    table.set_Data(7, 3, 4, row, 0, QString::number(caller));
    table.set_Data(7, 3, 5, row, 0, QString::number(kLaborCallerMachine));
}

int answerCall(model& group, model& camp, int wanted, int destination, int caller, int kind)
{
    const auto& answer = element_Hooks().answerLaborCall;
    return answer ? answer(group, camp, wanted, destination, caller, kind) : wanted;
}

// A node by its full name; VbError when there is none (the caller's rule reports it).
ModelPtr named(const QString& fullName)
{
    ModelPtr node = node_ByFullName(fullName);
    if (!node)
        throw VbError(vberr::ObjectVariableNotSet);
    return node;
}

bool calledHere(const Part& unit, const QString& group, int macID)
{
    return unit.name == group && unit.calling_IDD == macID && unit.calling_typeID == kLaborCallerMachine;
}
}  // namespace

void machine::call_Labor()
{
    status_ID = MachineStatus::WaitingLabor;
    startT_forLabor = simu_Clock;
    for (int k = 1; k <= num_Labor && k <= kMaxLabor; ++k) {
        QString laborName, placeName;
        int quantity = 0;
        get_Labor(k, laborName, quantity, placeName);
        ModelPtr group = named(laborName);
        ModelPtr place = named(placeName);
        Mdata& calls = callCount(*group);
        Mdata& table = callTable(*group);
        const int n = labor_Count(calls) + 1;
        if (n > kMaxLaborCalls) {
            report_LaborTableFull(*group, QStringLiteral("呼叫表（500行）"));
            return;
        }
        calls.data = static_cast<float>(n);
        writeCall(table, n, place->fullName(), quantity, mac_ID);
        // Units of the group standing free at the work place are taken first.
        const int missing = answerCall(*group, *place, quantity, place->id, mac_ID, kLaborCallerMachine);
        if (missing < 1)
            calls.data = static_cast<float>(n - 1);
        else
            writeCall(table, n, place->fullName(), missing, mac_ID);
    }
    if (check_Labor() == 1)
        start_WithLabor();
}

int machine::check_Labor() const
{
    for (int k = 1; k <= num_Labor && k <= kMaxLabor; ++k) {
        QString laborName, placeName;
        int quantity = 0;
        get_Labor(k, laborName, quantity, placeName);
        ModelPtr place = node_ByFullName(placeName);
        const buffer* b = place ? buffer_At(place->ele_ID) : nullptr;
        int present = 0;
        for (const Part* p = b ? b->head->NextNode.get() : nullptr; p; p = p->NextNode.get())
            if (calledHere(*p, laborName, mac_ID) && p->destination_ID == place->id && p->occupied_ID == 1)
                ++present;
        if (present < quantity)
            return 0;
    }
    return 1;
}

bool machine::start_WithLabor()
{
    start_T = simu_Clock;
    status_ID = MachineStatus::Busy;
    endT_forLabor = simu_Clock;
    wait_laborT += simu_Clock - startT_forLabor;
    cycle_T = get_CT();
    insert_Event(EventClass::Machine, mac_ID, 3, simu_Clock + cycle_T, mac_typeID);
    if (actOnStartStr.isEmpty())
        return true;
    vbs::ScriptError err;
    if (run_Rule(actOnStartStr, err))
        return true;
    report_Error(QStringLiteral(" action_on_Start 规则语法错误，请核查: 错误行号："), err);
    return false;
}

bool machine::Answer_calling()
{
    num_Answered = 0;
    const ModelPtr& group = all_Node[model_ID];
    if (!group)
        return true;
    // A work place or camp the table names that no node has (renamed or deleted since): the run
    // stops, naming the machine and the name.
    const auto nodeOf = [this](const QString& name, const char* what) {
        ModelPtr node = node_ByFullName(name);
        if (!node)
            desktop().msgBox(QStringLiteral("元素：") + own_FullName() + QString::fromUtf8(what) + name
                             + QStringLiteral(" 有误，找不到该节点，请核查！"));
        return node;
    };
    Mdata& calls = callCount(*group);
    Mdata& table = callTable(*group);
    const Mdata& camps = labor_Table(*group, "camp_INFO(100)");
    const int n = std::min(labor_Count(calls), kMaxLaborCalls);
    const int nCamps = std::min(labor_Count(labor_Table(*group, "num_Camp")), kMaxLaborCamps);
    bool served = false;
    for (int i = 1; i <= n && !served; ++i) {
        ModelPtr place = nodeOf(labor_CallCell(table, 1, i), " 的Labor呼叫工作地点：");
        if (!place)
            return false;
        const int wanted = vb::roundToInt16(vb::val(labor_CallCell(table, 2, i)));
        const int caller = vb::roundToInt16(vb::val(labor_CallCell(table, 4, i)));
        const int kind = vb::roundToInt16(vb::val(labor_CallCell(table, 5, i)));
        for (int j = 1; j <= nCamps; ++j) {
            ModelPtr camp = nodeOf(vb::toString(camps.get_Data(7, 2, j, 0, 0)), " 的Labor营地：");
            if (!camp)
                return false;
            const int missing = answerCall(*group, *camp, wanted, place->id, caller, kind);
            table.set_Data(7, 3, 3, i, 0, QString::number(missing));
            table.set_Data(7, 3, 2, i, 0, QString::number(missing));
            const int handed = wanted - missing;
            num_Answered += handed;
            if (handed <= 0)
                continue;
            // One pass serves at most one call, from one camp.
            buffer* handOver = buffer_At(3);
            for (int h = 0; h < handed; ++h) {
                PartPtr unit;
                int flag = 0;
                answer_part_call(*camp, *group, n_laborCall, unit, flag);
                if (flag == 1 && handOver)
                    handOver->add_Node(unit);
            }
            input_Type = 2;
            input_Index = 3;
            served = true;
            break;
        }
    }
    if (served)
        compact_LaborCalls(*group);
    return true;
}

void machine::route_firstPath()
{
    in_buffer* q = inBuffer_At(mac_ID);
    if (!q || !q->head->NextNode)
        return;
    cur_Part = q->head->NextNode;
    Part& unit = *cur_Part;
    output_Type = 2;
    if (unit.num_Path != 0) {
        unit.cur_Path = 1;
        output_Index = route_PathBuffer(1, unit.path_IDD);
        return;
    }
    const ModelPtr& place = all_Node[unit.destination_ID];
    output_Index = place ? place->ele_ID : 0;
}

void machine::release_Labor()
{
    // Units that carry the output are released by the buffer that receives it.
    if (push_withLabor > 0)
        return;
    for (int k = 1; k <= num_Labor && k <= kMaxLabor; ++k) {
        QString laborName, placeName;
        int quantity = 0;
        get_Labor(k, laborName, quantity, placeName);
        ModelPtr place = node_ByFullName(placeName);
        buffer* b = place ? buffer_At(place->ele_ID) : nullptr;
        for (Part* p = b ? b->head->NextNode.get() : nullptr; p; p = p->NextNode.get()) {
            // Only the units still on this call: a unit an earlier operation released keeps its
            // caller, and booking its duty again would count its time twice.
            if (!calledHere(*p, laborName, mac_ID) || p->occupied_ID != 1)
                continue;
            p->occupied_ID = 0;
            p->destination_ID = 0;
            p->work_T += simu_Clock - p->on_dutyT;
            p->used_workT += cycle_T;
        }
    }
}

}  // namespace kova
