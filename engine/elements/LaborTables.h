// The tables a Labor group keeps in its variable children, shared by the machines that call and
// answer labour and by the group's own answers and releases: the calls ("num_Call" and
// "calling_INFO(5,500)": work place, units still wanted, a copy of it, caller id, caller kind) and
// the camps ("num_Camp" and "camp_INFO(100)"), all cells written and read as texts.
#pragma once

#include <QString>

namespace kova {

class Mdata;
class model;

namespace Model_base {

inline constexpr int kLaborCallColumns = 5;
inline constexpr int kMaxLaborCalls = 500;
inline constexpr int kMaxLaborCamps = 100;
inline constexpr int kLaborCallerMachine = 2;

// The data table of a Labor group's variable child; VbError when the group lacks it.
Mdata& labor_Table(const model& group, const char* child);
// A counter variable's value as a whole number.
int labor_Count(const Mdata& counter);
QString labor_CallCell(const Mdata& table, int column, int row);
// Keeps the calls still wanting units (column 2 at least 1), in their order, as rows 1 onwards
// and sets num_Call to their number; the rows behind keep their old texts.
void compact_LaborCalls(const model& group);
// The group's units may be sent while its shift is on duty: shift_ID 0 always, below 0 never,
// else while that shift's status is 1 (a group without shift_ID is always on duty).
bool labor_OnDuty(const model& group);
// Shows that a table of the group is full and stops the run: nothing is written past its end.
void report_LaborTableFull(const model& group, const QString& what);

}  // namespace Model_base
}  // namespace kova
