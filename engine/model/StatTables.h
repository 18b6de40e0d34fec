// The statistics tables the element statistics write and the result windows read: the machine
// table (single values, 30 columns of 1000 rows), the general text table (10 columns of 1000
// rows) with the rows each listed element takes, and the per-queue part-type work list.
// Writers check the row limits: a full table takes nothing more and says so once in a
// collection; the run goes on, unless a script service that needs the whole table asked.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kova {
class Part;
}

namespace kova::Model_base {

inline constexpr int kStaRows = 1000;
inline constexpr int kStaMacColumns = 30;
inline constexpr int kStaColumns = 10;
inline constexpr int kStaTypes = 500;

// sta_MacTable: row r of column c at position r + 1000 * (c - 1) (r 1..1000, c 1..30); slot 0 unused.
extern std::vector<float> sta_MacTable;
extern int n_staMacRow;
extern std::vector<QString> sta_MacName;  // 1..1000

// sta_Table: text cells, row r of column c at position r + 1000 * (c - 1) (c 1..10).
extern std::vector<QString> sta_Table;
extern int n_staRow;
extern std::vector<int> sta_itemLines;  // 1..1000
extern int n_staItem;
// Entries 1..500 part types, 501..1000 their counts.
extern std::vector<int> sta_typeList;

// A cell of a table. A row or column out of range answers the table's unused slot 0, emptied
// first: a write there lands where nothing reads, and the reset empties it with the rest.
float& sta_MacCell(int row, int column);
QString& sta_Cell(int row, int column);

// A script service that sums a whole collection (its answer would be wrong with rows left out)
// holds one of these while it collects: a full table then also clears run_OK, so a run stops
// after the event in hand. A statistics command holds none: it shows what fits, and a run in
// progress goes on.
class StaWholeTable {
public:
    StaWholeTable();
    ~StaWholeTable();
    StaWholeTable(const StaWholeTable&) = delete;
    StaWholeTable& operator=(const StaWholeTable&) = delete;
};

// Takes the next row of sta_MacTable (n_staMacRow + 1); 0 when the table is full. The message
// comes at the first refusal after a row was taken, so a collection that meets the full table
// for every further element says so once.
int next_staMacRow();
// Reserves count rows of sta_Table after n_staRow; false when they do not fit (the message as
// above; also when the collection has no line yet).
bool reserve_staRows(int count);
// Takes the next entry of sta_itemLines; 0 when it is full (the message as above).
int next_staItem();

// The part types of a queue (from its first part) in the order of their first occurrence, with
// their counts. Past 500 types the rest is left out after a message naming ownerName (run_OK
// cleared only under a StaWholeTable).
std::vector<std::pair<int, int>> part_TypeCounts(const Part* first, const QString& ownerName);

// The rows of one listed element in sta_Table: its first row (answered, 0 when the table is
// full) with columns 1..columns "0" for the caller to fill, and one row per part type of its
// queue from there on: the type's name (nameOf) in typeColumn, its count beside it, the columns
// before typeColumn empty on the later rows; the number of types in countColumn of the first
// row. The element's entry of sta_itemLines and n_staRow follow; sta_typeList holds the types.
int write_TypeRows(const std::vector<std::pair<int, int>>& types, int columns, int typeColumn, int countColumn,
                   const std::function<QString(int partType)>& nameOf);

// 1 when partType is among entries 1..n of sta_typeList, else 0.
int find_inList(int partType, int n);

void reset_StatTables();

}  // namespace kova::Model_base
