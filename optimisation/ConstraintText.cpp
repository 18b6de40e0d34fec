/*
 * Converts a constraint's left-hand side between its text and a list of terms, splitting at each
 * "+" and locating the marks inside each piece.
 */
#include "optimisation/ConstraintText.h"

#include <QStringList>

namespace kova::Model_base {

namespace {

// term = "(" coefficient ")*" path ":" name
ConstraintTerm parseTerm(const QString& piece)
{
    ConstraintTerm t;
    const qsizetype close = piece.lastIndexOf(QLatin1Char(')'));
    const qsizetype star = piece.lastIndexOf(QLatin1Char('*'));
    const qsizetype colon = piece.lastIndexOf(QLatin1Char(':'));
    // In "(2.5)*M1:Speed" the marks sit at 4, 5 and 8, giving "2.5", "M1" and "Speed". The star
    // must directly follow the bracket; "()" gives an empty coefficient.
    if (!piece.startsWith(QLatin1Char('(')) || close < 1 || star != close + 1 || colon <= star)
        return t;
    t.coefficient = piece.mid(1, close - 1);
    t.eleName = piece.mid(star + 1, colon - star - 1);
    t.varName = piece.mid(colon + 1);
    t.wellFormed = true;
    return t;
}

}  // namespace

std::vector<ConstraintTerm> decomp_express(const QString& text)
{
    std::vector<ConstraintTerm> terms;
    if (text.isEmpty())
        return terms;
    for (const QString& piece : text.split(QLatin1Char('+')))
        terms.push_back(parseTerm(piece));
    return terms;
}

// Joins the parts unchecked, so a "+" inside one splits differently when read back.
QString compose_express(const std::vector<ConstraintTerm>& terms)
{
    QStringList pieces;
    for (const ConstraintTerm& t : terms)
        pieces << QLatin1Char('(') + t.coefficient + QStringLiteral(")*") + t.eleName + QLatin1Char(':') + t.varName;
    return pieces.join(QLatin1Char('+'));
}

}  // namespace kova::Model_base
