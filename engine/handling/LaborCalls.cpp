// A Labor group at run time: answering one call from one camp, the next job of a unit that
// arrived with parts, and the camps the group's units have been sent to.
#include "engine/handling/Labor.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/LaborTables.h"
#include "engine/model/Buffer.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_base {

namespace {

QString campEntry(const model& crew, int entry)
{
    return vb::toString(labor_Table(crew, "camp_INFO(100)").get_Data(7, 2, entry, 0, 0));
}

// The unit's route from one node to another, into its own row of the route store.
void routeUnit(Part& unit, const model& from, const model& to)
{
    const auto& route = element_Hooks().findRoute;
    unit.num_Path = route ? route(from, to, unit) : 0;
}

// Job time of the unit's current job, booked when the job ends.
void bookJob(Part& unit)
{
    const float worked = simu_Clock - unit.on_dutyT;
    unit.work_T += worked;
    unit.used_workT += worked;
}

void assign(Part& unit, const model& place, int callerID, int callerKind)
{
    unit.occupied_ID = 1;
    unit.destination_ID = place.id;
    ++unit.num_Jobs;
    unit.on_dutyT = simu_Clock;
    unit.calling_IDD = callerID;
    unit.calling_typeID = callerKind;
}

// Without a place to go to, the unit stays where it is.
void stayPut(Part& unit)
{
    unit.destination_ID = 0;
    unit.num_Path = 0;
}

// The first open call whose place is a node: its row, 0 when none.
int firstOpenCall(const model& crew, ModelPtr& place)
{
    const Mdata& table = labor_Table(crew, "calling_INFO(5,500)");
    const int n = std::min(labor_Count(labor_Table(crew, "num_Call")), kMaxLaborCalls);
    for (int i = 1; i <= n; ++i) {
        if (vb::val(labor_CallCell(table, 2, i)) < 1.0)
            continue;
        // A call whose place names no node cannot be served; the next one is.
        place = node_ByFullName(labor_CallCell(table, 1, i));
        if (place)
            return i;
    }
    return 0;
}

void sendHome(const model& bufferNode, const model& crew, Part& unit)
{
    unit.occupied_ID = 0;
    bookJob(unit);
    const QString homeName = campEntry(crew, 1);
    ModelPtr home = node_ByFullName(homeName);
    if (!home) {
        desktop().msgBox(QStringLiteral("Labor：") + crew.fullName() + QStringLiteral(" 的营地：") + homeName
                         + QStringLiteral(" 有误，没有找到相应的模型节点，请核查！"));
        run_OK = 0;
        stayPut(unit);
        return;
    }
    unit.destination_ID = home->id;
    routeUnit(unit, bufferNode, *home);
}

}  // namespace

bool register_Camp(model& crew, const QString& placeFullName)
{
    Mdata& count = labor_Table(crew, "num_Camp");
    Mdata& camps = labor_Table(crew, "camp_INFO(100)");
    const int n = std::min(labor_Count(count), kMaxLaborCamps);
    for (int j = 1; j <= n; ++j)
        if (vb::toString(camps.get_Data(7, 2, j, 0, 0)) == placeFullName)
            return true;
    if (n >= kMaxLaborCamps) {
        report_LaborTableFull(crew, QStringLiteral("营地表（100个）"));
        return false;
    }
    count.data = static_cast<float>(n + 1);
    count.data_S = QString::number(n + 1);
    camps.set_Data(7, 2, n + 1, 0, 0, placeFullName);
    return true;
}

int answer_LaborCall(model& crew, model& camp, int needed, int destination, int callerID, int callerKind)
{
    // Nothing asked for: nothing taken (a count of 0 would otherwise take every free unit).
    if (needed <= 0)
        return needed;
    buffer* b = camp.type_ID == NodeKind::Buffer ? buffer_At(camp.ele_ID) : nullptr;
    const ModelPtr& place = all_Node[destination];
    if (!b || !place || composite_Kind(crew) != CompositeKind::Labor || !labor_OnDuty(crew))
        return needed;
    int taken = 0;
    for (Part* p = b->head->NextNode.get(); p && taken < needed; p = p->NextNode.get()) {
        if (p->name != crew.fullName() || p->occupied_ID != 0)
            continue;
        if (taken == 0) {
            if (!register_Camp(crew, place->fullName()))
                return needed;
            ++n_laborCall;
        }
        assign(*p, *place, callerID, callerKind);
        p->calling_Serial = n_laborCall;
        routeUnit(*p, camp, *place);
        ++taken;
    }
    return needed - taken;
}

void release_LaborCall(const model& bufferNode, Part& unit)
{
    // Only a prepared Labor group has its tables.
    ModelPtr crew = node_ByFullName(unit.name);
    if (!crew || composite_Kind(*crew) != CompositeKind::Labor)
        return;
    if (labor_Count(labor_Table(*crew, "num_Call")) <= 0) {
        sendHome(bufferNode, *crew, unit);
        return;
    }
    ModelPtr place;
    const int row = firstOpenCall(*crew, place);
    if (row == 0) {
        sendHome(bufferNode, *crew, unit);
    } else if (!register_Camp(*crew, place->fullName())) {
        stayPut(unit);
    } else {
        Mdata& table = labor_Table(*crew, "calling_INFO(5,500)");
        const QString left = QString::number(vb::roundToInt16(vb::val(labor_CallCell(table, 2, row))) - 1);
        table.set_Data(7, 3, 3, row, 0, left);
        table.set_Data(7, 3, 2, row, 0, left);
        bookJob(unit);
        assign(unit, *place, vb::roundToInt16(vb::val(labor_CallCell(table, 4, row))),
               vb::roundToInt16(vb::val(labor_CallCell(table, 5, row))));
        routeUnit(unit, bufferNode, *place);
    }
    compact_LaborCalls(*crew);
}

}  // namespace kova::Model_base
