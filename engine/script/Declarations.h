// What the run preparation declares in a script engine before the rules run: the rule variables,
// every model variable with its initial value, every user function and the initialize action.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <array>
#include <span>

namespace kova {
namespace vbs {
class ScriptControl;
}

namespace Model_base {

// The model's initialize action (stored in the model file, written in the rule editor).
extern QString init_ActionStr;
extern QString init_ActionStr_RTF;
// The model's custom action and its rich-text copy (stored in the model file).
extern QString custom_ActionStr;
extern QString custom_ActionStr_RTF;
// 1 while the rule editor's test run prepares and runs its engine: variables are declared only.
extern int test_RunID;
// 1 during an optimisation search: the optimisation variables take their trial values.
extern int opt_RunID;

// The optimisation variables of the current trial, entries 1..n_OPTvar.
inline constexpr int kMaxOptVars = 200;
extern int n_OPTvar;
extern std::array<ModelPtr, kMaxOptVars + 1> opt_VarNode;
extern std::array<float, kMaxOptVars + 1> opt_VarValue;

// The rule-variable declarations, one AddCode each, in the order of rule_VarDeclarations. False
// after the message "模型初始化语法错误，请核查:错误描述..."; the caller adds its own and stops.
bool re_genVBS(vbs::ScriptControl& engine);
// The 36 texts re_genVBS sends ("Dim push_to " ...: trailing blanks belong to the texts), without
// their CR LF.
std::span<const char* const> rule_VarDeclarations();

// Registers "bnm" (once per engine), declares and initialises every variable in walk order,
// compiles every user function and runs the initialize action. False after its message.
bool init_varValue(vbs::ScriptControl& engine);

// Wraps one function node as a public script procedure and executes it. status becomes 0 after
// the message "函数 ... 语法错误..."; a function of MM_System_VBS_Function leaves it unchanged.
void compile_user_functions(const model& node, vbs::ScriptControl& engine, int& status);

// The trial value of node among the optimisation variables (full names compared exactly).
int find_OPTvalue(const model& node, float& value);
// 1 when the initialize action gave some numeric optimisation variable another value than its
// trial value (compared at single precision), one message per such variable; else 0.
int check_OPTreassign();

void reset_Declarations();

}  // namespace Model_base
}  // namespace kova
