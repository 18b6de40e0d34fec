/*
 * Reads and writes planning tables as text, checking the bounds before each access. The number
 * readers build on one another: cell_Text gives the text, leading_Number its number, and the typed
 * readers narrow that, so a cell outside the table ends up as 0. table_Groups uses them to cut a
 * table into its row groups.
 */
#include "planning/PlanningTables.h"

#include "datatables/Mdata.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_base {

double leading_Number(const QString& text)
{
    try {
        return vb::val(text);
    } catch (const VbError&) {
        return 0.0;
    }
}

ModelPtr planning_Child(const model& owner, const QString& name, bool table)
{
    // Child_Head itself is not taken as a child; the walk begins with the node after it.
    for (ModelPtr c = owner.Child_Head ? owner.Child_Head->NextNode : nullptr; c; c = c->NextNode) {
        // A table named "Plan (3,4)" is found as "Plan"; without the table flag the name has to
        // match as it stands, spaces included.
        const QString own = table ? c->name.section(QLatin1Char('('), 0, 0).trimmed() : c->name;
        if (own == name)
            return c;
    }
    return nullptr;
}

namespace {

// The store a table's cells live in: its own kind (a name table keeps texts).
int storeOf(const Mdata& table)
{
    // A kind outside 5 to 7 is read and written as 7.
    return table.type_ID >= 5 && table.type_ID <= 7 ? table.type_ID : 7;
}

}  // namespace

bool in_Table(const Mdata& table, int row, int column)
{
    // n_Dim is one more than the number of sizes: 3 goes with rows and columns, 2 with a list's
    // single length.
    return table.n_Dim == 3 && row >= 1 && row <= table.n_Dim1 && column >= 1 && column <= table.n_Dim2;
}

bool in_List(const Mdata& list, int i)
{
    return list.n_Dim == 2 && i >= 1 && i <= list.n_Dim1;
}

QString cell_Text(const Mdata& table, int row, int column)
{
    if (!in_Table(table, row, column))
        return {};
    return vb::toString(table.get_Data(storeOf(table), 3, row, column, 0));
}

bool put_Cell(Mdata& table, int row, int column, const QString& text)
{
    if (!in_Table(table, row, column))
        return false;
    table.set_Data(storeOf(table), 3, row, column, 0, text);
    return true;
}

QString list_Text(const Mdata& list, int i)
{
    return in_List(list, i) ? vb::toString(list.get_Data(storeOf(list), 2, i, 0, 0)) : QString();
}

bool put_List(Mdata& list, int i, const QString& text)
{
    if (!in_List(list, i))
        return false;
    list.set_Data(storeOf(list), 2, i, 0, 0, text);
    return true;
}

double cell_Number(const Mdata& table, int row, int column)
{
    return leading_Number(cell_Text(table, row, column));
}

float cell_Single(const Mdata& table, int row, int column)
{
    return static_cast<float>(cell_Number(table, row, column));
}

int cell_Integer(const Mdata& table, int row, int column)
{
    // Held to the range before the cast, since a double beyond int's range has no defined
    // conversion: 40000 gives 32767, and 2.5 rounds to 2.
    return static_cast<int>(std::clamp(vb::roundBankers(cell_Number(table, row, column)), -32768.0, 32767.0));
}

int32_t cell_Long(const Mdata& table, int row, int column)
{
    return static_cast<int32_t>(std::clamp(vb::roundBankers(cell_Number(table, row, column)), -2147483648.0, 2147483647.0));
}

std::vector<TableGroup> table_Groups(const Mdata& table, int groups, int countColumn)
{
    if (groups < 0)
        groups = table.num_Guan;
    std::vector<TableGroup> out;
    int row = 1;
    for (int g = 1; g <= groups; ++g) {
        // Past the last row every further group would be empty: the first of them is the last.
        if (row > table.n_Dim1) {
            out.push_back(TableGroup{g, row, row - 1});
            break;
        }
        const int n = cell_Integer(table, row, countColumn);
        // An empty group leaves the next on the same row, empty too: it is the last walked.
        if (n < 1) {
            out.push_back(TableGroup{g, row, row - 1});
            break;
        }
        // With 10 rows, a count of 3 in row 1 gives rows 1 to 3; a count of 9 in row 4 would end
        // at 12 and is cut to 10. A third group, if asked for, starts at row 11 and is returned as
        // the empty group 11 to 10.
        const int last = std::min(row + n - 1, table.n_Dim1);
        out.push_back(TableGroup{g, row, last});
        row = last + 1;
    }
    return out;
}

}  // namespace kova::Model_base
