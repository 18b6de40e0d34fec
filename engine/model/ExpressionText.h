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

}  // namespace kova::Model_base
