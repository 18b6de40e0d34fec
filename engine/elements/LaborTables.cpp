#include "engine/elements/LaborTables.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kova::Model_base {

Mdata& labor_Table(const model& group, const char* child)
{
    ModelPtr node;
    find_ChildByName(group, QString::fromLatin1(child), node);
    if (!node || !node->data)
        throw VbError(vberr::ObjectVariableNotSet);
    return *node->data;
}

int labor_Count(const Mdata& counter)
{
    return vb::roundToInt16(counter.data);
}

QString labor_CallCell(const Mdata& table, int column, int row)
{
    return vb::toString(table.get_Data(7, 3, column, row, 0));
}

void compact_LaborCalls(const model& group)
{
    Mdata& calls = labor_Table(group, "num_Call");
    Mdata& table = labor_Table(group, "calling_INFO(5,500)");
    const int n = std::min(labor_Count(calls), kMaxLaborCalls);
    std::vector<std::array<QString, kLaborCallColumns + 1>> kept;
    for (int i = 1; i <= n; ++i) {
        if (vb::val(labor_CallCell(table, 2, i)) < 1.0)
            continue;
        std::array<QString, kLaborCallColumns + 1> row;
        for (int c = 1; c <= kLaborCallColumns; ++c)
            row[c] = labor_CallCell(table, c, i);
        kept.push_back(std::move(row));
    }
    for (size_t r = 0; r < kept.size(); ++r)
        for (int c = 1; c <= kLaborCallColumns; ++c)
            table.set_Data(7, 3, c, static_cast<int>(r + 1), 0, kept[r][c]);
    calls.data = static_cast<float>(kept.size());
    calls.data_S = QString::number(kept.size());
}

bool labor_OnDuty(const model& group)
{
    ModelPtr shift;
    find_ChildByName(group, QStringLiteral("shift_ID"), shift);
    const int s = shift && shift->data ? vb::roundToInt16(shift->data->data) : 0;
    if (s == 0)
        return true;
    if (s < 0)
        return false;
    const auto& status = element_Hooks().shiftStatus;
    return !status || status(s) == 1;
}

void report_LaborTableFull(const model& group, const QString& what)
{
    desktop().msgBox(QStringLiteral("Labor：") + group.fullName() + QStringLiteral(" 的") + what
                     + QStringLiteral("已满，不能再登记，请核查！"));
    run_OK = 0;
}

}  // namespace kova::Model_base
