// Splitting a variable's name text into base name, shape code and sizes, and the plausibility
// test of an expression field's brackets.
#pragma once

#include <QString>

namespace kova::Model_base {

// Shape codes: 1 plain, 2 one size, 3 two sizes, 3 + k three sizes (k the third); 0 refused.
// Three or more commas, or a size outside 16 bits, show a message and give code 0.
void get_Var(const QString& text, int& shape, int& size1, int& size2, QString& baseName);
// The same, keeping the index parts as texts ("0" when absent).
void get_VarText(const QString& text, int& shape, QString& index1, QString& index2, QString& baseName);
// 1 two or more "(", 2 two or more ")", 3 two or more ",", 6 ")" without "(", 7 "(" without ")", else 0.
int check_Brackets(const QString& text);
// The text before the first "(" (the whole text when there is none); shows nothing.
QString base_Name(const QString& text);

// The refusal of a time that is no time: what + "为" + shown + "，" + kind + "须为不小于0的数，请核查！".
QString time_Refusal(const QString& what, const QString& shown, const QString& kind);
// The same for a value that must be above 0 (a speed, a capacity): ... + "须为大于0的数，请核查！".
QString positive_Refusal(const QString& what, const QString& shown, const QString& kind);
// A dialog's field typed as a plain number below 0 (not above 0 when positive): its refusal with
// the words above; empty for a sound number or an expression, which the run checks.
QString typed_Refusal(const QString& text, const QString& what, const QString& kind, bool positive = false);
// The same for a value beyond the single-precision range the run keeps times in:
// ... + "须为不大于3.402823E+38的数，请核查！".
QString ceiling_Refusal(const QString& what, const QString& shown, const QString& kind);

// A count of parts (a machine's input quantity) is a 16-bit integer: the value rounded (halves to
// even) must lie in 1 ... kMaxCount.
inline constexpr int kMaxCount = 32767;
bool count_Fits(double value);
// The refusal of a count that does not: ... + "须为1到32767之间的数，请核查！".
QString count_Refusal(const QString& what, const QString& shown, const QString& kind);

// Why a time the run evaluated is no time (below 0, not a number, beyond the single range), in
// the words above with the value shown; empty for a time. A name that holds no value reads as 0:
// the caller, which knows, tells that with "（没有数值）".
QString timeValue_Refusal(double value, const QString& what, const QString& kind);
// The refusal a field's text meets where a plain number is typed (the dialogs): a time below 0
// (typed_Refusal) or beyond the single range, a count that does not fit, shown as typed; empty
// for anything else, an expression too, which the run checks when it evaluates it.
QString timeText_Refusal(const QString& text, const QString& what, const QString& kind);
QString countText_Refusal(const QString& text, const QString& what, const QString& kind);

}  // namespace kova::Model_base
