// The text form of a constraint's left-hand side: terms joined by "+", each
// "(" coefficient ")" "*" element path ":" variable name, with no blanks and no escapes.
#pragma once

#include <QString>

#include <vector>

namespace kova::Model_base {

struct ConstraintTerm {
    QString coefficient;  // as typed ("2.5", "-3", "" reads as 0)
    QString varName;
    QString eleName;      // the element path
    // False for a piece without the "(", ")*" and ":" marks in that order (a coefficient holding
    // "+" splits its term in two such pieces); its texts are then empty.
    bool wellFormed = false;
};

// The expression split at every "+": one term per piece, in order; an empty text has none.
// The marks taken are the last ")", "*" and ":" of a piece.
std::vector<ConstraintTerm> decomp_express(const QString& text);

// The expression text of terms (the dialog's "增加" and "修改").
QString compose_express(const std::vector<ConstraintTerm>& terms);

}  // namespace kova::Model_base
