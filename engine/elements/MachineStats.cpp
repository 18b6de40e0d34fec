// The machine's figures for the statistics windows, its pie chart and the built-in services: the
// state texts, the time shares row, the pie-chart times and the rows of its input queue by part
// type. A state still going on counts up to the clock from the moment it began.
#include "engine/model/Machine.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/StatTables.h"

#include <algorithm>

namespace kova {

using namespace Model_base;

QString machine::trans_statusID(int code)
{
    switch (code) {
    case MachineStatus::WaitingPart: return QStringLiteral("Waitting part");
    case MachineStatus::Busy: return QStringLiteral("Busy");
    case MachineStatus::Finished: return QStringLiteral("Finished machine");
    case MachineStatus::Blocked: return QStringLiteral("Blocked");
    case MachineStatus::Setup: return QStringLiteral("Set up");
    case MachineStatus::Breakdown: return QStringLiteral("Breakdown");
    case MachineStatus::WaitingLabor: return QStringLiteral("Waitting Labor");
    default: return QString();
    }
}

void machine::get_machineSta()
{
    if (simu_Clock == 0.0f)
        return;
    const int r = next_staMacRow();
    if (r < 1)
        return;
    const StateTimes t = state_Times();
    const float shares[] = {t.wait, t.work, t.blocked, t.labor, t.setup, t.breakdown};
    for (int c = 1; c <= 6; ++c)
        sta_MacCell(r, c) = shares[c - 1] * 100.0f / simu_Clock;
    sta_MacCell(r, 7) = static_cast<float>(Operation_Num);
}

void machine::get_staExplode()
{
    if (simu_Clock == 0.0f)
        return;
    const in_buffer* q = inBuffer_At(mac_ID);
    const QString name = own_FullName();
    // Column 5 too is "0" on the first row: an empty queue holds no part of any type.
    const int r = write_TypeRows(part_TypeCounts(q ? q->head->NextNode.get() : nullptr, name), 5, 4, 3,
                                 [](int partType) {
                                     const Part* source = part_At(partType);
                                     QString type = source ? source->name : QString();
                                     const QLatin1String prefix("MM_Model_");
                                     if (type.startsWith(prefix))
                                         type.remove(0, prefix.size());
                                     return type;
                                 });
    if (r < 1)
        return;
    sta_Cell(r, 1) = name;
    sta_Cell(r, 2) = trans_statusID(status_ID);
}

}  // namespace kova
