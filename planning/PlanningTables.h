// Reading the planning tables: their text cells by the leading-number rule, and their row groups
// (a group's first row holds in its count column how many rows the group spans), walked within
// the table's rows only.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kova {

class Mdata;

namespace Model_base {

// A planning module's first direct child of that exact name, or, for a table, of that base name
// (the name before its sizes); none: nullptr.
ModelPtr planning_Child(const model& owner, const QString& name, bool table = false);

// Cells of a two-dimensional table and entries of a list, in the table's own kind; a read outside
// gives an empty text, a write outside is refused (false).
bool in_Table(const Mdata& table, int row, int column);
bool in_List(const Mdata& list, int i);
QString cell_Text(const Mdata& table, int row, int column);
bool put_Cell(Mdata& table, int row, int column, const QString& text);
QString list_Text(const Mdata& list, int i);
bool put_List(Mdata& list, int i, const QString& text);
// Its leading number (0 when none), as a Double, a Single, or rounded (halves to even) into 16
// and 32 bits (held to their range).
double cell_Number(const Mdata& table, int row, int column);
float cell_Single(const Mdata& table, int row, int column);
int cell_Integer(const Mdata& table, int row, int column);
int32_t cell_Long(const Mdata& table, int row, int column);
// The leading number of a text, 0 when none.
double leading_Number(const QString& text);

struct TableGroup {
    int number;  // 1..
    int first;   // its first row
    int last;    // its last row (first - 1 for a group without rows)
};
// Groups 1..groups (the data object's group count when groups < 0) from row 1, each spanning
// the count in `countColumn` of its first row; a count below 1 spans no rows, no group reaches
// past the table's last row, and the walk ends with the first empty group (every group after it
// would start on the same row) or the first that starts beyond the table.
std::vector<TableGroup> table_Groups(const Mdata& table, int groups = -1, int countColumn = 1);

}  // namespace Model_base
}  // namespace kova
