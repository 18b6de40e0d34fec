/*
 * Cuts a variable reference such as A(2,3) into its base name, its index texts and a shape number,
 * and words the messages that turn down times and counts. Both readers start from split: get_Var
 * turns the indexes into integers, while get_VarText hands the first two on as text. The checking
 * functions for values and typed texts answer an empty string where there is nothing to object to.
 * Nothing is kept between calls.
 */
#include "engine/model/ExpressionText.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <cmath>
#include <limits>

namespace kova::Model_base {

namespace {
void tellBadName(const QString& text)
{
    desktop().msgBox(QStringLiteral("get_Var函数执行有错误变量") + text + QStringLiteral("名称有误或维数超限，请核查！"));
}

// The characters from 'from' up to the first of the stop characters (or the end).
QString partUpTo(const QString& text, int from, const QString& stops)
{
    // The stop character itself is left out, so a caller steps over it with + 1. Without a stop
    // the part runs to the end, and a start beyond the end gives an empty part.
    int end = from;
    while (end < text.length() && !stops.contains(text.at(end)))
        ++end;
    return text.mid(from, end - from);
}

// A size text as a 16-bit integer, halves to even; false when it does not fit.
bool sizeOf(const QString& part, int& out)
{
    // 2.5 becomes 2 and 3.5 becomes 4. Rounding comes before the range test, so 32767.4 still
    // fits.
    const double v = std::nearbyint(vb::val(part));  // the default rounding mode is to even
    // Written as a negated range so that NaN, which fails every comparison, is refused too; out
    // then keeps its old value.
    if (!(v >= -32768.0 && v <= 32767.0))
        return false;
    out = static_cast<int>(v);
    return true;
}

// The pieces of one reference; p1 to p3 stay empty where the text has no such index or more than
// two commas.
struct Split {
    int commas = 0;
    QString base;
    QString p1, p2, p3;  // index texts as they stand
    bool paren = false;
};

Split split(const QString& text)
{
    Split s;
    // Commas are counted over the whole text, and this count alone decides how many index parts
    // are cut.
    s.commas = static_cast<int>(text.count(QLatin1Char(',')));
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        s.base = text;
        return s;
    }
    s.paren = true;
    s.base = text.left(open);
    const int start = open + 1;
    if (s.commas == 0) {
        s.p1 = partUpTo(text, start, QStringLiteral(")"));
    } else if (s.commas == 1) {
        s.p1 = partUpTo(text, start, QStringLiteral(","));
        // For A(1,2) start is 2 and p1 is "1", so the second part begins at 2 + 1 + 1 = 4, just
        // behind the comma.
        s.p2 = partUpTo(text, start + static_cast<int>(s.p1.length()) + 1, QStringLiteral(")"));
    } else if (s.commas == 2) {
        s.p1 = partUpTo(text, start, QStringLiteral(","));
        const int second = start + static_cast<int>(s.p1.length()) + 1;
        s.p2 = partUpTo(text, second, QStringLiteral(","));
        s.p3 = partUpTo(text, second + static_cast<int>(s.p2.length()) + 1, QStringLiteral(")"));
    }
    return s;
}
}  // namespace

QString base_Name(const QString& text)
{
    const int open = text.indexOf(QLatin1Char('('));
    return open < 0 ? text : text.left(open);
}

// Shape is 1 without brackets, 2 for one index, 3 for two, and 3 plus the third index for three:
// A(2,3,4) gives sizes 2 and 3 and shape 7. After a message shape and both sizes are 0, but
// baseName is already filled.
void get_Var(const QString& text, int& shape, int& size1, int& size2, QString& baseName)
{
    shape = 0;
    size1 = 0;
    size2 = 0;
    baseName.clear();
    const Split s = split(text);
    baseName = s.base;
    if (!s.paren) {
        shape = 1;
        return;
    }
    if (s.commas > 2) {
        tellBadName(text);
        return;
    }
    int a = 0, b = 0, k = 0;
    bool ok = sizeOf(s.p1, a);
    if (s.commas >= 1)
        ok = ok && sizeOf(s.p2, b);
    // The sum is tested as well as the index, so that shape itself stays within 16 bits: a third
    // index of 32764 is the highest accepted.
    if (s.commas == 2)
        ok = ok && sizeOf(s.p3, k) && 3 + k <= 32767;
    if (!ok) {
        tellBadName(text);
        return;
    }
    size1 = a;
    size2 = b;
    shape = s.commas == 0 ? 2 : s.commas == 1 ? 3 : 3 + k;
}

// Shapes are numbered as in get_Var, but the first two indexes are not checked here; only a third
// must be a number, as shape is computed from it.
void get_VarText(const QString& text, int& shape, QString& index1, QString& index2, QString& baseName)
{
    shape = 0;
    index1 = QStringLiteral("0");
    index2 = QStringLiteral("0");
    const Split s = split(text);
    baseName = s.base;
    if (!s.paren) {
        shape = 1;
        return;
    }
    if (s.commas > 2) {
        tellBadName(text);
        return;
    }
    index1 = s.p1;
    if (s.commas == 0) {
        shape = 2;
        return;
    }
    index2 = s.p2;
    if (s.commas == 1) {
        shape = 3;
        return;
    }
    int k = 0;
    if (!sizeOf(s.p3, k) || 3 + k > 32767) {
        tellBadName(text);
        // The index texts were filled before the third was read, so they go back to "0" to match
        // the other failure exit.
        shape = 0;
        index1 = index2 = QStringLiteral("0");
        return;
    }
    shape = 3 + k;
}

// Answers the first rule broken, in the order tested, or 0. Two commas give 3 here, although
// get_Var reads such a text.
int check_Brackets(const QString& text)
{
    const auto open = text.count(QLatin1Char('('));
    const auto close = text.count(QLatin1Char(')'));
    if (open >= 2)
        return 1;
    if (close >= 2)
        return 2;
    if (text.count(QLatin1Char(',')) >= 2)
        return 3;
    if (close > 0 && open == 0)
        return 6;
    if (open > 0 && close == 0)
        return 7;
    return 0;
}

namespace {
// The bound is a phrase set between "must be" and "number", so each caller passes only that
// fragment.
QString refusal(const QString& what, const QString& shown, const QString& kind, const QString& bound)
{
    return what + QStringLiteral("为") + shown + QStringLiteral("，") + kind + QStringLiteral("须为") + bound
           + QStringLiteral("的数，请核查！");
}
}  // namespace

QString time_Refusal(const QString& what, const QString& shown, const QString& kind)
{
    return refusal(what, shown, kind, QStringLiteral("不小于0"));
}

QString positive_Refusal(const QString& what, const QString& shown, const QString& kind)
{
    return refusal(what, shown, kind, QStringLiteral("大于0"));
}

QString typed_Refusal(const QString& text, const QString& what, const QString& kind, bool positive)
{
    // A text that does not parse as a number is no ground for refusal here; only a parsed value is
    // held against the bound.
    double value = 0.0;
    if (!vb::parseNumber(text, value) || (positive ? value > 0.0 : value >= 0.0))
        return {};
    return positive ? positive_Refusal(what, text.trimmed(), kind) : time_Refusal(what, text.trimmed(), kind);
}

QString ceiling_Refusal(const QString& what, const QString& shown, const QString& kind)
{
    return refusal(what, shown, kind, QStringLiteral("不大于") + vb::formatSingle(std::numeric_limits<float>::max()));
}

QString count_Refusal(const QString& what, const QString& shown, const QString& kind)
{
    return refusal(what, shown, kind, QStringLiteral("1到") + QString::number(kMaxCount) + QStringLiteral("之间"));
}

QString timeValue_Refusal(double value, const QString& what, const QString& kind)
{
    if (value >= 0.0 && value <= double(std::numeric_limits<float>::max())) [[likely]]
        return {};
    // Above 0 here means beyond the largest float, infinity included; NaN fails this test and
    // falls through to the lower-bound message.
    if (value > 0.0)
        return ceiling_Refusal(what, vb::formatDouble(value), kind);
    // Below 0 (or no number at all), as the single the run would have read where there is one.
    const bool single = std::isnan(value) || value >= -double(std::numeric_limits<float>::max());
    // A value below the float range, such as -1e39, is formatted as a double, since converting it
    // to float would be undefined.
    return time_Refusal(what, single ? vb::formatSingle(static_cast<float>(value)) : vb::formatDouble(value), kind);
}

QString timeText_Refusal(const QString& text, const QString& what, const QString& kind)
{
    // The lower bound goes first; a text that passes may still be too large for a float, as 1e39
    // is.
    if (QString why = typed_Refusal(text, what, kind); !why.isEmpty())
        return why;
    double value = 0.0;
    if (vb::parseNumber(text, value) && value > double(std::numeric_limits<float>::max()))
        return ceiling_Refusal(what, text.trimmed(), kind);
    return {};
}

bool count_Fits(double value)
{
    // The bounds apply to the rounded number, so 0.6 fits as 1 while 0.4 does not.
    const double n = vb::roundBankers(value);
    return n >= 1.0 && n <= double(kMaxCount);
}

QString countText_Refusal(const QString& text, const QString& what, const QString& kind)
{
    double value = 0.0;
    if (!vb::parseNumber(text, value) || count_Fits(value))
        return {};
    return count_Refusal(what, text.trimmed(), kind);
}

}  // namespace kova::Model_base
