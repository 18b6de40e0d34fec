// Live values of model variables during a run: they are globals of the main script engine (the
// node's table keeps the initial values), read and written from outside the scripts here.
#pragma once

#include "engine/model/Model.h"
#include "platform/automation/Variant.h"

#include <functional>

namespace kova::Model_base {

// Reads: 0 with "模型未运行/变量未声明, 请先运行模型！" while the main engine holds no declarations;
// an engine error (unknown name, index outside the declared sizes) is shown in the script-error
// pattern and answers 0; a text that is no number reads as its leading number (0 when none).
float get_NodeValue(const model& node);  // 0 without a message for an array
float get_NodeValueDim1(const model& node, int i);
float get_NodeValueDim2(const model& node, int i, int j);

// Writes: a text variable (VarText) gets its value as a string literal, any other kind the number.
// An engine error is shown in the script-error pattern.
void assign_NodeValue(const model& node, const Variant& value);
void assign_NodeValueDim1(const model& node, int i, const Variant& value);
void assign_NodeValueDim2(const model& node, int i, int j, const Variant& value);
// Kept for the class's interface; the system relies on no effect of it.
void init_NodeValue(const model& node, const Variant& value);

// Shows the current value: a single value in a message box "变量： " + full name + " ==" + value.
// Arrays are shown by the variable window (ui), which reads them with the element reads.
void dis_NodeValue(const model& node);
// The variable window for an array ("变量统计"), installed by the windows; none: nothing shown.
extern std::function<void(const model& node)> dis_ArrayView;

// Clears every element of the node's own table of its kind's values.
void init_Data(model& node);

}  // namespace kova::Model_base
