// The optimisation set-up: the variable list and the constraint list (the only store of both; the
// dialogs show and edit them, the optimisation file writes and refills them), the working tables
// the two checks fill from them at the start of every search, the level model that numbers each
// variable's values, scenario numbers, and the feasibility test of a solution.
//
// Scenario numbers are 64-bit: a space is the product of the level counts, the last variable
// varying fastest; the check refuses a space that does not fit.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kova::Model_base {

// One row of the variable list (every cell a text, as typed).
struct OptVariableRow {
    QString number;  // "序号": the row count plus 1 when added; rows are never renumbered
    QString name;    // the parameter word ("Cycle_Time", "MaxNum", ... "Value")
    QString path;    // the element's full name without "MM_Model_"
    QString kind;    // "Range" or "Set"
    QString minimum;
    QString maximum;
    QString step;
    QString values;  // the value set joined by ";"
};

// One row of the constraint list.
struct OptConstraintRow {
    QString number;
    QString expression;  // "(c)*path:name+(c)*path:name..."
    QString relation;    // ">=", "==" or "<="
    QString value;       // right-hand value as typed
};

extern std::vector<OptVariableRow> opt_varList;
extern std::vector<OptConstraintRow> opt_conList;

// Appends a row numbered with the list's row count plus 1.
void add_OPTvarRow(OptVariableRow row);
void add_OPTconRow(OptConstraintRow row);

// ---- working tables (entries 1..count; beyond the counts they keep what they held) ----
inline constexpr int kOptVarCapacity = 200;
inline constexpr int kOptConCapacity = 50;
inline constexpr int kOptTermCapacity = 200;
// The variable check's own limits: more than 1000 rows is the first refusal, more than the
// tables hold the second.
inline constexpr int kOptVarRowLimit = 1000;

enum class ConRelation : int { None = 0, AtLeast = 1, Equal = 2, AtMost = 3 };

extern int opt_numVar;
extern std::array<ModelPtr, kOptVarCapacity + 1> opt_varNode;
extern std::array<QString, kOptVarCapacity + 1> opt_varName;
// Level counts (whole numbers; 64-bit like the scenario numbers they multiply into).
extern std::array<int64_t, kOptVarCapacity + 1> opt_numLevel;
// The current solution: hand-over point of the searches, the results list and the application.
extern std::array<float, kOptVarCapacity + 1> opt_varValue;
extern std::array<int64_t, kOptVarCapacity + 1> opt_varLevel;

extern int opt_numCon;
extern std::array<int, kOptConCapacity + 1> opt_conNumTerm;
extern std::array<std::array<int, kOptTermCapacity + 1>, kOptConCapacity + 1> opt_conTermVar;
extern std::array<std::array<float, kOptTermCapacity + 1>, kOptConCapacity + 1> opt_conTermCoef;
extern std::array<ConRelation, kOptConCapacity + 1> opt_conOp;
extern std::array<float, kOptConCapacity + 1> opt_conValue;

// The level model of one row: its level count (0 for a row the check refuses) and the value of a
// level (1-based; the last level of a Range is its maximum).
int64_t level_Count(const OptVariableRow& row);
float level_Value(const OptVariableRow& row, int64_t level);

// The variable check: fills opt_numVar and the variable tables from the list. False after its
// message (rows before the failing one keep their entries).
bool check_OPTvars();
// The constraint check (after the variable check): fills opt_numCon and the constraint tables.
bool check_Constraints();
// The index of the variable with this node full name and variable name (exact), or -1.
int find_OPTvar(const QString& fullName, const QString& name);
// 1 when opt_varValue satisfies every constraint, else 0. Reads only the numeric tables.
int check_OPTsolution();

// The product of the level counts of the checked variables; 0 when it does not fit 64 bits (the
// variable check refuses such a space, so a checked set-up always has one).
int64_t space_Size();
// The level of one variable in scenario s: ceil(s / block) mod m, m where the remainder is 0.
int64_t get_levelOf(int64_t s, int64_t block, int64_t m);
// Every variable's level and value from scenario s (1 .. space size; beyond it the cycle repeats).
void set_scenario_values(int64_t s);
// Variable i's value becomes that of level L; its level stays (callers keep it themselves).
void set_variable_level(int i, int64_t level);

// Both lists and both counts emptied (New, Open, and before a file is read into them).
void clear_OPTlists();

void reset_OptSetup();

}  // namespace kova::Model_base
