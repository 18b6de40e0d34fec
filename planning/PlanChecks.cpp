/*
 * Checks plan and stop tables row by row and stops at the first fault, shown in a message box
 * before 0 is returned. The monthly and weekly checks share checkRepeats and differ in the
 * required total and the texts; the stop check looks for zero values, then asks find_BrkOverlap
 * about the row. Rows outside the groups of table_Groups are not looked at, and a table without
 * data passes.
 */
#include "planning/PlanChecks.h"

#include "datatables/Mdata.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {

const QString kStation = QStringLiteral("工位： ");

// The station a plan table belongs to: the station holding the plan node.
QString planStation(const model& table)
{
    const model* plan = table.parent;
    const model* station = plan ? plan->parent : nullptr;
    return station ? station->fullName() : QString();
}

// One level up, where planStation goes two: the stop table is taken to sit directly under its
// station.
QString ownerName(const model& table)
{
    const model* station = table.parent;
    return station ? station->fullName() : QString();
}

// The repeat counts of each group add up to `total`; column 2 names a mode and is never 0.
int checkRepeats(const model& table, const QString& station, const QString& zeroText, const QString& sumText, int total)
{
    if (!table.data)
        return 1;
    const Mdata& d = *table.data;
    for (const TableGroup& g : table_Groups(d)) {
        double sum = 0.0;
        for (int r = g.first; r <= g.last; ++r) {
            // cell_Integer rounds halves to even, so an empty cell, a text without a number and
            // 0.5 are all refused as 0.
            if (cell_Integer(d, r, 2) == 0) {
                desktop().msgBox(kStation + station + zeroText.arg(vb::numberLineInt(r)));
                return 0;
            }
            // Rounded after every addition, not once at the end: counts 2.5 and 1.5 give 2, then
            // 3.5 rounded to 4. A group without rows leaves the sum at 0 and so fails the total.
            sum = vb::roundBankers(sum + cell_Number(d, r, 3));
        }
        if (sum != total) {
            desktop().msgBox(kStation + station + sumText.arg(vb::numberLineInt(g.number)));
            return 0;
        }
    }
    return 1;
}

}  // namespace

int check_Mplan(const model& mplan)
{
    return checkRepeats(mplan, planStation(mplan), QStringLiteral(" 月度计划定义信息第 %1 行第2列周模式序号为0 非法，请核查！ "),
                        QStringLiteral("第 %1 月度计划周模式循环次数之和不等于4 非法，请核查！ "), 4);
}

int check_Wplan(const model& wplan)
{
    return checkRepeats(wplan, planStation(wplan), QStringLiteral(" 周计划定义信息第 %1 行第2列日模式序号为0 非法，请核查！ "),
                        QStringLiteral("第 %1 周模式计划的日模式循环次数之和不等于5 非法，请核查！ "), 5);
}

int check_BrkInfo(const model& brkInfo)
{
    if (!brkInfo.data)
        return 1;
    const Mdata& d = *brkInfo.data;
    const QString station = ownerName(brkInfo);
    const QString at = QStringLiteral(" 计划停机定义信息第 ");
    for (const TableGroup& g : table_Groups(d))
        for (int r = g.first; r <= g.last; ++r) {
            const float m = cell_Single(d, r, 2);
            const float dur = cell_Single(d, r, 3);
            const QString row = vb::numberLineInt(r);
            if (m == 0.0f) {
                desktop().msgBox(kStation + station + at + row + QStringLiteral(" 行第2列 停机时刻为0 非法，请核查！ "));
                return 0;
            }
            if (dur == 0.0f) {
                desktop().msgBox(kStation + station + at + row + QStringLiteral(" 行第3列 修复时长为0 非法，请核查！ "));
                return 0;
            }
            // The search covers the other groups too, so stops of different groups may not overlap
            // either.
            if (const int o = find_BrkOverlap(brkInfo, r, m, dur); o > 0) {
                desktop().msgBox(kStation + station + at + row + QStringLiteral(" 行故障发生时间与第 ") + vb::numberLineInt(o)
                                 + QStringLiteral(" 故障时间段重叠，非法请核查！ "));
                return 0;
            }
        }
    return 1;
}

int find_BrkOverlap(const model& brkInfo, int r, float m, float d)
{
    if (!brkInfo.data)
        return 0;
    const Mdata& t = *brkInfo.data;
    const float end = static_cast<float>(double(m) + double(d));
    for (const TableGroup& g : table_Groups(t))
        for (int i = g.first; i <= g.last; ++i) {
            if (i == r)
                continue;
            const float s = cell_Single(t, i, 2);
            const float otherEnd = static_cast<float>(double(s) + double(cell_Single(t, i, 3)));
            // With m = 10 and d = 5 the span is 10 to 15: a stop starting at 12 is caught here,
            // one running from 8 to 12 by the test below, and touching at 15 counts as overlap. A
            // stop from 8 to 20 meets neither test; that pair is found from the longer stop's row,
            // whose span contains the start at 10.
            if (end >= s && s > m)
                return i;
            if (m <= otherEnd && end >= otherEnd)
                return i;
        }
    return 0;
}

}  // namespace kova::Model_base
