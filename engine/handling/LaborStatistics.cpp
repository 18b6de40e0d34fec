// The labour statistics of a Labor group, read from the units where they stand.
#include "engine/handling/Labor.h"

#include "datatables/Mdata.h"
#include "engine/elements/LaborTables.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"

#include <algorithm>

namespace kova::Model_base {

namespace {

struct UnitLine {
    int32_t jobs;
    float work, used;
};

// The unit's figures; at a work place a job still running at its caller counts so far.
UnitLine lineOf(const Part& unit, bool workPlace)
{
    UnitLine l{unit.num_Jobs, unit.work_T, unit.used_workT};
    const machine* m = workPlace ? machine_At(unit.calling_IDD) : nullptr;
    if (m && ((m->status_ID == MachineStatus::Busy && m->Operation_Num > 0)
              || (m->status_ID == MachineStatus::WaitingLabor && m->Operation_Num == 0))) {
        l.jobs -= 1;
        l.work += simu_Clock - unit.on_dutyT;
        l.used += simu_Clock - m->start_T;
    }
    return l;
}

// One line per unit of the crew in a queue; false once the table is full.
bool writeLines(const model& crew, const QString& place, const buffer& b, bool workPlace, bool onPath)
{
    for (const Part* p = b.head->NextNode.get(); p; p = p->NextNode.get()) {
        if (p->used_ID != PartRole::LaborUnit || p->name != crew.fullName())
            continue;
        if (!reserve_staRows(1))
            return false;
        UnitLine l = lineOf(*p, workPlace);
        if (onPath)
            l.jobs = p->num_Jobs - 1;
        const int r = ++n_staRow;
        sta_Cell(r, 1) = crew.fullName();
        sta_Cell(r, 2) = place;
        sta_Cell(r, 3) = QString::number(p->serial);
        sta_Cell(r, 4) = QString::number(l.jobs);
        sta_Cell(r, 5) = vb::toString(Variant(l.work));
        sta_Cell(r, 6) = vb::toString(Variant(l.used));
    }
    return true;
}

// One line per unit of the crew in a queue, the lines one row of the place; false once the
// table is full.
bool writeUnits(const model& crew, const QString& place, const buffer& b, bool workPlace, bool onPath)
{
    const int first = n_staRow + 1;
    const bool written = writeLines(crew, place, b, workPlace, onPath);
    if (n_staRow >= first) {
        const int row = next_staItem();
        if (row < 1)
            return false;
        sta_itemLines[size_t(row)] = n_staRow - first + 1;
    }
    return written;
}

}  // namespace

void get_campSta(const model& crew)
{
    const Mdata& camps = labor_Table(crew, "camp_INFO(100)");
    const int n = std::min(labor_Count(labor_Table(crew, "num_Camp")), kMaxLaborCamps);
    for (int i = 1; i <= n; ++i) {
        const QString name = vb::toString(camps.get_Data(7, 2, i, 0, 0));
        ModelPtr node = node_ByFullName(name);
        const buffer* b = node && node->type_ID == NodeKind::Buffer ? buffer_At(node->ele_ID) : nullptr;
        if (b && !writeUnits(crew, name, *b, b->used_ID == BufferRole::WorkPlace, false))
            return;
    }
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& path = *all_Node[pos];
        if (path.type_ID != NodeKind::Module || path.initial_ValueS != QLatin1String("Path"))
            continue;
        ModelPtr child;
        find_ChildByName(path, QStringLiteral("GPBpath_bf"), child);
        const buffer* b = child ? buffer_At(child->ele_ID) : nullptr;
        if (b && !writeUnits(crew, path.fullName(), *b, false, true))
            return;
    }
}

}  // namespace kova::Model_base
