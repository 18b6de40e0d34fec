/*
 * Reads the stock, kitting and plan variables of one station out of the model tree and writes them
 * as lines of the shared text statistics table. Each collect function finds its nodes by name,
 * opens an OpenRow, adds lines to it and closes it, which records the row's line count. The value
 * helpers answer 0 or an empty Variant for an absent node, so a station without some variable
 * yields zeros or no lines. A row takes its first line from n_staRow, so one row must be finished
 * before the next is opened.
 */
#include "planning/StationStatistics.h"

#include "datatables/Mdata.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "engine/script/NodeValues.h"
#include "grid/ReportGrids.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

#include <cmath>
#include <vector>

namespace kova::Model_base {

namespace {

// Whole numbers as the statistics show them: halves to the even number.
int rounded(double v)
{
    // nearbyint follows the current floating-point rounding mode; in the default mode 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

// Walks the siblings after Child_Head, which only heads the list and is not compared itself. The
// first match wins, and a null or childless parent gives null, so lookups can be chained without
// checks.
const model* childNamed(const model* parent, const QString& name, bool byBaseName)
{
    if (!parent || !parent->Child_Head)
        return nullptr;
    for (const model* c = parent->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if ((byBaseName ? base_Name(c->name) : c->name) == name)
            return c;
    return nullptr;
}

const model* byBase(const model* parent, const char* name)
{
    return childNamed(parent, QString::fromLatin1(name), true);
}

// Takes the value held in the node itself, unlike current1 and current2, which fetch one element
// by its index.
int stored(const model* node)
{
    return node ? rounded(node->initial_Value) : 0;
}

Variant tableCell(const model* node, int type, int dims, int i, int j = 0)
{
    if (!node || !node->data)
        return Variant();
    try {
        return node->data->get_Data(type, dims, i, j, 0);
    } catch (const VbError&) {
        return Variant();
    }
}

int current1(const model* node, int i)
{
    return node ? rounded(get_NodeValueDim1(*node, i)) : 0;
}

int current2(const model* node, int i, int j)
{
    return node ? rounded(get_NodeValueDim2(*node, i, j)) : 0;
}

// Prefers the node already held in product_Node and searches by name only when that is null.
const model* productModule()
{
    return product_Node ? product_Node.get() : node_ByFullName(QStringLiteral("MM_Model_Product")).get();
}

// The material name of number j in the product module's material list.
QString materialName(const model* bom, int j)
{
    return vb::toString(tableCell(bom, 7, 2, j));
}

// A row being written: its first line opened with `columns` "0" cells, lines added below it, and
// its line count fixed when closed. The row keeps no lines when none was added.
class OpenRow {
public:
    explicit OpenRow(int columns) : first_(n_staRow + 1)
    {
        row_ = next_staItem();
        if (row_ < 1 || !reserve_staRows(1)) {
            row_ = 0;
            return;
        }
        for (int c = 1; c <= columns; ++c)
            sta_Cell(first_, c) = QStringLiteral("0");
    }
    bool open() const { return row_ > 0; }
    // The next line of the row, 0 when the table is full.
    int addLine()
    {
        if (!open() || !reserve_staRows(1))
            return 0;
        // The first added line is the one the constructor filled; with first_ at 11, the second
        // sets n_staRow to 12.
        ++lines_;
        n_staRow = first_ + lines_ - 1;
        return n_staRow;
    }
    int lines() const { return lines_; }
    int first() const { return first_; }
    void close()
    {
        if (!open())
            return;
        sta_itemLines[size_t(row_)] = lines_;
    }

private:
    int first_;
    int row_ = 0;
    int lines_ = 0;
};

// The station's own columns are written last because the line count is known only then. Without
// lines nothing is written, since first() is then not a line of this row.
void closeStationRow(OpenRow& row, const model& station)
{
    if (row.lines() > 0) {
        sta_Cell(row.first(), 1) = station.fullName();
        sta_Cell(row.first(), 2) = QString::number(row.lines());
    }
    row.close();
}

// The lines of one stock table of the station: materials above 0.
void stockLines(OpenRow& row, const model* stock, const model* bom, int materials, int station, const QString& kind)
{
    for (int j = 1; j <= materials; ++j) {
        const int qty = current2(stock, j, station);
        if (qty <= 0)
            continue;
        const int line = row.addLine();
        // A full table ends the list; the lines written so far stay.
        if (line < 1)
            return;
        sta_Cell(line, 3) = materialName(bom, j);
        sta_Cell(line, 4) = kind;
        sta_Cell(line, 5) = QString::number(qty);
    }
}

// The lines of day `day` of a plan: per product its name, planned and (unless the caller
// writes it) actual output; answers the number of products.
int dayLines(OpenRow& row, const model* plan, const model* bom, int day, bool actual)
{
    const int n = current1(byBase(plan, "product_numPrt"), day);
    for (int j = 1; j <= n; ++j) {
        const int line = row.addLine();
        // When the table is full, j - 1 is the number of products really written.
        if (line < 1)
            return j - 1;
        sta_Cell(line, 2) = materialName(bom, current2(byBase(plan, "product_Type"), day, j));
        sta_Cell(line, 3) = QString::number(current2(byBase(plan, "product_Round"), day, j));
        if (actual)
            sta_Cell(line, 4) = QString::number(current2(byBase(plan, "product_Remain"), day, j));
    }
    return n;
}

}  // namespace

void collect_station_stock(const model& station)
{
    // The stock tables are indexed by material and then by station, so the id selects this
    // station's quantities.
    const int id = stored(childNamed(&station, QStringLiteral("id"), false));
    const model* product = productModule();
    const model* bom = byBase(product, "prt_BOM");
    const int materials = stored(byBase(product, "num_BufPrt"));
    OpenRow row(5);
    if (!row.open())
        return;
    stockLines(row, byBase(product, "prt_QTY"), bom, materials, id, QStringLiteral("输入物料"));
    stockLines(row, byBase(product, "prt_outQTY"), bom, materials, id, QStringLiteral("制成品物料"));
    closeStationRow(row, station);
}

void collect_kitting_statistics(const model& station)
{
    const int jobs = stored(childNamed(&station, QStringLiteral("num_Peipan"), false));
    const int receipts = stored(childNamed(&station, QStringLiteral("num_Receive"), false));
    const model* info = byBase(&station, "Peipan_info");
    const model* index = byBase(&station, "Peipan_INDEX");
    const model* record = byBase(&station, "peipan_Record");
    OpenRow row(6);
    if (!row.open())
        return;
    for (int b = 1; b <= jobs; ++b) {
        // The index table turns the job number b into the row k of Peipan_info that holds the
        // job's figures.
        const int k = rounded(vb::toDouble(tableCell(index, 5, 2, b)));
        const int line = row.addLine();
        if (line < 1)
            break;
        sta_Cell(line, 3) = QStringLiteral("发出包裹");
        sta_Cell(line, 4) = QString::number(current2(info, k, 1));
        sta_Cell(line, 5) = QString::number(b);
        sta_Cell(line, 6) = QString::number(current2(info, k, 15));
    }
    for (int d = 1; d <= receipts; ++d) {
        const int line = row.addLine();
        if (line < 1)
            break;
        sta_Cell(line, 3) = QStringLiteral("收到包裹");
        // Columns 1 to 3 of the record land in columns 4 to 6 of the line.
        for (int c = 1; c <= 3; ++c)
            sta_Cell(line, 3 + c) = QString::number(rounded(vb::toDouble(tableCell(record, 6, 3, d, c))));
    }
    closeStationRow(row, station);
}

void collect_plan_statistics(const model& station)
{
    const model* plan = byBase(&station, "Plan");
    const model* bom = byBase(productModule(), "prt_BOM");
    const model* day = byBase(plan, "cur_day");
    const int today = day ? rounded(get_NodeValue(*day)) : 0;
    for (int i = 1; i < today; ++i) {
        OpenRow row(0);
        if (!row.open())
            return;
        const int n = dayLines(row, plan, bom, i, true);
        if (row.lines() > 0)
            sta_Cell(row.first(), 1) = QString::number(n);
        row.close();
    }
    const float dayLength = byBase(plan, "plan_Interval") ? byBase(plan, "plan_Interval")->initial_Value : 0.0f;
    // With a day length of 480, day 3 counts as begun once the clock is past 960, not at 960
    // itself.
    if (today >= 1 && float(today - 1) * dayLength < simu_Clock) {
        OpenRow row(0);
        if (!row.open())
            return;
        // The actual output is left out here; for the running day it comes from the station's own
        // entries in the loop below, not from product_Remain.
        const int n = dayLines(row, plan, bom, today, false);
        const model* info = byBase(&station, "Sta_info");
        const model* index = byBase(&station, "Sta_INDEX");
        const int entries = stored(byBase(&station, "num_Product"));
        const model* types = byBase(plan, "product_Type");
        for (int j = 1; j <= row.lines(); ++j) {
            const int product = current2(types, today, j);
            int actual = 0;  // no entry of the station's index names the product
            for (int e = 1; e <= entries; ++e) {
                const int h = rounded(vb::toDouble(tableCell(index, 5, 2, e)));
                // The search does not stop at a match, so the last entry naming the product
                // decides.
                if (rounded(vb::toDouble(tableCell(info, 6, 3, h, 2))) == product)
                    actual = current2(info, h, 1);
            }
            sta_Cell(row.first() + j - 1, 4) = QString::number(actual);
        }
        if (row.lines() > 0)
            sta_Cell(row.first(), 1) = QString::number(n);
        row.close();
    }
    report_Grids::title(ReportKind::Variables) =
        QStringLiteral("推式工位：") + station.name + QStringLiteral(" 日计划信息统计");
}

}  // namespace kova::Model_base
