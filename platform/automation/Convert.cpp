/*
 * Converts Variant values between the script language's types, and reads and writes the text forms
 * of numbers, currency and dates. Text is read by parseStrict, which refuses leftovers, or by val,
 * which takes the leading number; both gather digits in a DigitBuffer. Floating-point numbers
 * become text through formatFloat, which has significant split them into digits and exponent and
 * compose lay those out. Dates are doubles counting days, with the time of day as the fraction,
 * and they share the calendar helpers. Failed conversions raise VbError, while parseNumber and
 * parseDate answer false.
 */
#include "platform/automation/Convert.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/VbError.h"

#include <QDate>

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kova::vb {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading numbers from text

bool isBlank(char16_t c)
{
    // Besides the ASCII blanks this takes the no-break space and the ideographic space U+3000, so
    // text typed with a Chinese input method still reads as a number or date.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x00A0
        || c == 0x3000;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Answers -1 for anything that is not a digit, which readRadix uses to find the end of the number.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

enum class ParseStatus { Ok, NotNumber, Overflow };

struct ParsedNumber {
    double value = 0;
    bool hex = false;   // "&H" / "&O" text: bits holds the unsigned value as written
    uint32_t bits = 0;
};

// Mantissa digits (no point, leading zeros dropped) and the decimal exponent that applies to them,
// collected as ASCII for std::from_chars, which neither depends on the C locale nor rounds badly.
class DigitBuffer {
public:
    void push(char c)
    {
        if (n_ < sizeof(small_) - 1)
            small_[n_] = c;
        else {
            if (big_.empty())
                big_.assign(small_, n_);
            big_.push_back(c);
        }
        ++n_;
    }
    size_t size() const { return n_; }
    // value = digits * 10^exp10; Overflow when it does not fit a double, 0 when it is too small.
    ParseStatus toDouble(int64_t exp10, bool negative, double& out)
    {
        // Callers drop leading zeros, so no digits means the value is zero. Sign and exponent no
        // longer matter: "-0" and "0E999" both give plain 0.
        if (n_ == 0) {
            out = 0.0;
            return ParseStatus::Ok;
        }
        // Up to 15 digits and a power of ten that is itself exact, one multiplication or
        // division rounds correctly (the classic fast path); most texts are like that.
        if (n_ <= 15 && exp10 >= -22 && exp10 <= 22) {
            // These powers of ten are exact as doubles, and so is any whole number of 15 digits.
            // "1.25" arrives as digits 125 with exponent -2 and becomes 125 / 100, which rounds
            // once.
            static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            int64_t m = 0;
            for (size_t k = 0; k < n_; ++k)
                m = m * 10 + (small_[k] - '0');
            const double v = exp10 < 0 ? double(m) / kPow10[-exp10] : double(m) * kPow10[exp10];
            out = negative ? -v : v;
            return ParseStatus::Ok;
        }
        // Magnitude of the leading digit; far outside the range either way.
        const int64_t lead = exp10 + int64_t(n_) - 1;
        // Settles hopeless exponents without parsing. The limit of 400 lies well outside the range
        // of a double, about 1E-324 to 1E+308, so borderline values still go to from_chars.
        if (lead > 400)
            return ParseStatus::Overflow;
        if (lead < -400) {
            out = 0.0;
            return ParseStatus::Ok;
        }
        char expText[24];
        auto [p, ec0] = std::to_chars(expText, expText + sizeof(expText), exp10);
        (void)ec0;
        std::string tmp;
        const char* first;
        const char* last;
        char local[sizeof(small_) + 32];
        // Joins digits and exponent into text such as 12345e-7 for from_chars. Up to 63 digits fit
        // the stack buffer with room for the exponent; longer numbers are built in a std::string.
        if (big_.empty() && n_ + size_t(p - expText) + 2 < sizeof(local)) {
            std::memcpy(local, small_, n_);
            size_t k = n_;
            local[k++] = 'e';
            std::memcpy(local + k, expText, size_t(p - expText));
            k += size_t(p - expText);
            first = local;
            last = local + k;
        } else {
            tmp = big_.empty() ? std::string(small_, n_) : big_;
            tmp.push_back('e');
            tmp.append(expText, p);
            first = tmp.data();
            last = tmp.data() + tmp.size();
        }
        double v = 0;
        const auto res = std::from_chars(first, last, v);
        // from_chars reports too large and too small with the same code, so the magnitude of the
        // leading digit tells them apart: 1E+309 is an overflow, while 1E-330 quietly becomes 0.
        if (res.ec == std::errc::result_out_of_range)
            return lead >= 0 ? ParseStatus::Overflow : (out = 0.0, ParseStatus::Ok);
        if (res.ec != std::errc() || !std::isfinite(v))
            return ParseStatus::Overflow;
        out = negative ? -v : v;
        return ParseStatus::Ok;
    }

private:
    char small_[64];
    size_t n_ = 0;
    std::string big_;
};

// Radix text after '&': "H1F" or "O17"; i points at the letter. Reads the digits, returns the
// index after them (== i when there is no digit).
qsizetype readRadix(const QString& s, qsizetype i, uint64_t& value, bool& overflow, bool skipBlanks)
{
    const qsizetype n = s.size();
    const char16_t letter = s[i].unicode();
    const int radix = (letter == u'H' || letter == u'h') ? 16 : 8;
    qsizetype j = i + 1;
    bool any = false;
    value = 0;
    overflow = false;
    while (j < n) {
        const char16_t c = s[j].unicode();
        if (skipBlanks && (c == u' ' || c == u'\t' || c == u'\n')) {
            ++j;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0 || d >= radix)
            break;
        any = true;
        // Once the value has passed 32 bits it is no longer multiplied, so the 64-bit accumulator
        // cannot wrap. The loop still consumes the remaining digits, so the returned index lies
        // after the whole number.
        if (value > (UINT64_C(0xFFFFFFFF))) {
            overflow = true;
        } else {
            value = value * uint64_t(radix) + uint64_t(d);
        }
        ++j;
    }
    // Catches a value that passed 32 bits with its very last digit, where the check inside the
    // loop had no further turn.
    if (value > UINT64_C(0xFFFFFFFF))
        overflow = true;
    return any ? j : i;
}

bool isRadixLetter(char16_t c) { return c == u'H' || c == u'h' || c == u'O' || c == u'o'; }

// Strict reading of a whole text: blanks around, "&H"/"&O", or a decimal number with sign (leading
// or trailing), thousands commas between digits, point, exponent (E or D), or in parentheses.
ParseStatus parseStrict(const QString& s, ParsedNumber& out)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && isBlank(s[i].unicode()))
        ++i;
    if (i >= n)
        return ParseStatus::NotNumber;

    if (s[i] == u'&') {
        if (i + 1 >= n || !isRadixLetter(s[i + 1].unicode()))
            return ParseStatus::NotNumber;
        uint64_t value = 0;
        bool overflow = false;
        const qsizetype j = readRadix(s, i + 1, value, overflow, false);
        if (j == i + 1)
            return ParseStatus::NotNumber;
        // Only blanks may follow the radix digits, and this is tested before overflow: malformed
        // text is reported as not a number even when its digits are too many.
        qsizetype k = j;
        while (k < n && isBlank(s[k].unicode()))
            ++k;
        if (k != n)
            return ParseStatus::NotNumber;
        if (overflow)
            return ParseStatus::Overflow;
        out.hex = true;
        // The raw bits are kept beside the value because the target type decides their meaning.
        // "&HFFFF" has the value 65535 here, but toIntegerOther reads the same bits as -1.
        out.bits = uint32_t(value);
        out.value = double(int32_t(out.bits));  // 32-bit pattern, as the language's &H literals
        return ParseStatus::Ok;
    }

    bool negative = false;
    bool leadingSign = false;
    bool paren = false;
    // Parentheses mean a negative amount, so "(5)" is -5. A sign inside them is refused.
    if (s[i] == u'(') {
        paren = true;
        negative = true;
        ++i;
    }
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (paren)
            return ParseStatus::NotNumber;
        negative = s[i] == u'-';
        leadingSign = true;
        ++i;
    }

    DigitBuffer digits;
    int64_t exp10 = 0;
    bool anyDigit = false;
    // Integer part, commas allowed between digits.
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (isDigit(c)) {
            anyDigit = true;
            // Leading zeros are not stored, which keeps short numbers within the 15-digit fast
            // path; anyDigit still remembers them, so that "0" counts as a number.
            if (digits.size() > 0 || c != u'0')
                digits.push(char(c));
            ++i;
        } else if (c == u',' && anyDigit && i + 1 < n && isDigit(s[i + 1].unicode())) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i].unicode())) {
            anyDigit = true;
            const char16_t c = s[i].unicode();
            if (digits.size() > 0 || c != u'0')
                digits.push(char(c));
            // Each decimal place lowers the exponent, even for a zero that is not stored: "0.05"
            // ends as digit 5 with exponent -2.
            --exp10;
            ++i;
        }
    }
    if (!anyDigit)
        return ParseStatus::NotNumber;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        ++i;
        bool expNeg = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNeg = s[i] == u'-';
            ++i;
        }
        // Here an exponent letter must be followed by digits, so "5E" is refused, whereas val
        // reads it as 5.
        if (i >= n || !isDigit(s[i].unicode()))
            return ParseStatus::NotNumber;
        int64_t e = 0;
        while (i < n && isDigit(s[i].unicode())) {
            // Stops growing at six digits so that a very long exponent cannot overflow. Such a
            // value is far out of range anyway, and the remaining digits are still consumed.
            if (e < 100000)
                e = e * 10 + (s[i].unicode() - u'0');
            ++i;
        }
        exp10 += expNeg ? -e : e;
    }
    // A sign at the end counts only when there was none in front and no parenthesis: "5-" is -5,
    // but "-5-" fails at the end check below.
    if (!leadingSign && !paren && i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (paren) {
        if (i >= n || s[i] != u')')
            return ParseStatus::NotNumber;
        ++i;
    }
    while (i < n && isBlank(s[i].unicode()))
        ++i;
    if (i != n)
        return ParseStatus::NotNumber;
    return digits.toDouble(exp10, negative, out.value);
}

[[noreturn]] void raise(int number) { throw VbError(number); }

// Turns the parse status into the matching script error. p is filled as well, so that callers can
// look at the bit pattern of "&H" and "&O" text.
double numberOrRaise(const QString& s, ParsedNumber& p)
{
    switch (parseStrict(s, p)) {
    case ParseStatus::Ok: return p.value;
    case ParseStatus::NotNumber: raise(vberr::TypeMismatch);
    case ParseStatus::Overflow: raise(vberr::Overflow);
    }
    raise(vberr::TypeMismatch);
}

// ---------------------------------------------------------------------------------------------
// Text of numbers

constexpr double kMinDate = -657434.0;                     // 100-01-01
constexpr double kMaxDate = 2958465.0 + 86399.0 / 86400.0;  // 9999-12-31 23:59:59

// Significant digits of |x| (> 0, finite) rounded to prec: digits without trailing zeros, and the
// decimal exponent of the first digit. std::to_chars, not printf: the application object sets the
// C locale from the environment, and under a comma-decimal LC_NUMERIC printf writes "1,5e+00".
template <typename T>
int significant(T x, int prec, char* digits, int& ndig)
{
    // Scientific form has one digit before the point, so prec - 1 decimals give prec significant
    // digits. The caller's array must hold prec characters; formatFloat passes 32 for at most 15.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::scientific, prec - 1);
    const char* p = buf;
    const char* end = r.ptr;
    ndig = 0;
    while (p < end && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            digits[ndig++] = *p;
        ++p;
    }
    int exp = 0;
    if (p < end && *p == 'e') {
        ++p;
        std::from_chars(*p == '+' ? p + 1 : p, end, exp);
    }
    // One digit is always kept, so compose can read digits[0].
    while (ndig > 1 && digits[ndig - 1] == '0')
        --ndig;
    return exp;
}

// The language's text of a number from its digits: plain when the exponent is in [-4, prec) and
// the leading zeros and digits fit in prec places (1/30 is "3.33333333333333E-02"), else d.dddE+XX. numberLine: a blank before non-negative values and no 0 before the point.
QString compose(bool negative, const char* digits, int ndig, int exp, int prec, bool numberLine)
{
    char out[128];
    int k = 0;
    if (negative)
        out[k++] = '-';
    else if (numberLine)
        out[k++] = ' ';
    // The last test counts the zeros after the point as places. 1/30 has 15 digits and exponent
    // -2, which needs 1 + 15 places and exceeds 15, so it takes the E form, while 0.05 needs only
    // 2 and stays plain.
    if (exp < -4 || exp >= prec || (exp < 0 && -exp - 1 + ndig > prec)) {
        out[k++] = digits[0];
        if (ndig > 1) {
            out[k++] = '.';
            for (int i = 1; i < ndig; ++i)
                out[k++] = digits[i];
        }
        out[k++] = 'E';
        out[k++] = exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        // The exponent is written with at least two digits and a third only when needed: 1E+15,
        // but 1E+100.
        if (a >= 100)
            out[k++] = char('0' + a / 100);
        out[k++] = char('0' + (a / 10) % 10);
        out[k++] = char('0' + a % 10);
    } else if (exp >= 0) {
        // Positions beyond the stored digits are filled with zeros, because significant has cut
        // the trailing ones off.
        for (int i = 0; i <= exp; ++i)
            out[k++] = i < ndig ? digits[i] : '0';
        if (ndig > exp + 1) {
            out[k++] = '.';
            for (int i = exp + 1; i < ndig; ++i)
                out[k++] = digits[i];
        }
    } else {
        if (!numberLine)
            out[k++] = '0';
        out[k++] = '.';
        // An exponent of -3 puts two zeros after the point: digit 5 gives 0.005.
        for (int i = 0; i < -exp - 1; ++i)
            out[k++] = '0';
        for (int i = 0; i < ndig; ++i)
            out[k++] = digits[i];
    }
    return QString::fromLatin1(out, k);
}

QString specialText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("-1.#IND");
    return x < 0 ? QStringLiteral("-1.#INF") : QStringLiteral("1.#INF");
}

// Writes the blank of the number-line form only before values that are not negative, where a minus
// sign would otherwise stand.
QString integerText(int64_t x, bool numberLine)
{
    char buf[32];
    int k = 0;
    if (numberLine && x >= 0)
        buf[k++] = ' ';
    const auto r = std::to_chars(buf + k, buf + sizeof(buf), x);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

template <typename T>
QString formatFloat(T x, int prec, bool numberLine)
{
    if (!std::isfinite(x))
        return specialText(double(x));
    // Handled apart because significant expects a value above 0. Negative zero also compares equal
    // here and so loses its sign.
    if (x == 0)
        return numberLine ? QStringLiteral(" 0") : QStringLiteral("0");
    // Whole numbers below the limit are written exactly as integers. From the limit on, the
    // exponent reaches prec and compose switches to the E form: a Single of 9999999 stays plain,
    // while 10000000 becomes 1E+07.
    const double limit = prec == 15 ? 1e15 : 1e7;
    if (double(x) == std::trunc(double(x)) && std::fabs(double(x)) < limit)
        return integerText(int64_t(x), numberLine);
    char digits[32];
    int ndig = 0;
    const bool negative = x < 0;
    // significant takes the magnitude only; the sign travels separately to compose.
    const int exp = significant(negative ? -x : x, prec, digits, ndig);
    return compose(negative, digits, ndig, exp, prec, numberLine);
}

// ---------------------------------------------------------------------------------------------
// Calendar (proleptic Gregorian), days counted from 1970-01-01.

int64_t daysFromCivil(int64_t y, int m, int d)
{
    // The year is made to start in March, so the leap day falls at its end and month lengths
    // follow one formula. January and February therefore belong to the previous year. An era is
    // 400 years, or 146097 days, and 719468 moves the zero point from 0000-03-01 to 1970-01-01.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    // The inverse of daysFromCivil, with the same March-based year. For negative day numbers the
    // era is rounded down by hand, since integer division rounds toward zero.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

constexpr int64_t kSerialEpoch = 25569;  // serial of 1970-01-01

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Two-digit years fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930. The digit count
// matters, because "0029" has four digits and stays year 29.
int windowYear(int y, int digits)
{
    if (digits <= 2 && y >= 0 && y <= 99)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Day index (the whole part) and seconds of the day of a serial, the time rounded to the second.
void splitSerial(double serial, int64_t& day, int& seconds)
{
    // The fraction counts forward from midnight even for negative serials, so its sign is dropped:
    // -1.25 is day -1 at 06:00, not a quarter day before it.
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    int64_t secs = std::llround(frac * 86400.0);
    day = int64_t(whole);
    // A time that rounds up to midnight belongs to the next day; 1.999999 becomes day 2 with 0
    // seconds instead of an impossible 24:00:00.
    if (secs >= 86400) {
        secs -= 86400;
        day += 1;
    }
    seconds = int(secs);
}

void appendNumber(QString& out, int value, int minDigits)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value);
    for (int pad = int(r.ptr - buf); pad < minDigits; ++pad)
        out += QLatin1Char('0');
    out += QLatin1String(buf, int(r.ptr - buf));
}

// ---------------------------------------------------------------------------------------------
// Date text reading

struct DateToken {
    enum Kind { Number, Sep, AmPm } kind;
    int value = 0;     // number value, separator character, 1 for PM / 0 for AM
    int digits = 0;
};

bool tokenizeDate(const QString& s, std::vector<DateToken>& tokens)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (isDigit(c)) {
            int64_t v = 0;
            int digits = 0;
            while (i < n && isDigit(s[i].unicode())) {
                // The value stops growing at six digits so that it fits an int, while digits keeps
                // the true length, which parseDate uses to recognise years.
                if (v < 100000)
                    v = v * 10 + (s[i].unicode() - u'0');
                ++digits;
                ++i;
            }
            tokens.push_back({DateToken::Number, int(v), digits});
            continue;
        }
        if (isBlank(c) || c == u',') {
            // Blanks separate date and time; runs count once, leading ones not at all.
            if (tokens.empty()) {
                ++i;
                continue;
            }
            if ( tokens.back().kind != DateToken::Sep || tokens.back().value != ' ')
                tokens.push_back({DateToken::Sep, ' ', 0});
            ++i;
            continue;
        }
        if (c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u'年' || c == u'月' || c == u'日') {
            if (!tokens.empty() && tokens.back().kind == DateToken::Sep && tokens.back().value == ' ')
                tokens.pop_back();  // "2024 / 1" reads as "2024/1"
            tokens.push_back({DateToken::Sep, int(c), 0});
            ++i;
            // Blanks after a separator are dropped, just as one before it was removed above, so
            // parseDate meets a blank token only between parts.
            while (i < n && isBlank(s[i].unicode()))
                ++i;
            continue;
        }
        if (c == u'上' || c == u'下') {
            if (i + 1 < n && s[i + 1] == u'午') {
                tokens.push_back({DateToken::AmPm, c == u'下' ? 1 : 0, 0});
                i += 2;
                continue;
            }
            return false;
        }
        if (c == u'A' || c == u'a' || c == u'P' || c == u'p') {
            const bool pm = c == u'P' || c == u'p';
            ++i;
            // The M is optional, so "3 P" reads like "3 PM".
            if (i < n && (s[i] == u'M' || s[i] == u'm'))
                ++i;
            tokens.push_back({DateToken::AmPm, pm ? 1 : 0, 0});
            continue;
        }
        return false;
    }
    // Without this a trailing blank would remain as a token, and parseDate, which must use up all
    // tokens, would refuse the text.
    while (!tokens.empty() && tokens.back().kind == DateToken::Sep && tokens.back().value == ' ')
        tokens.pop_back();
    return true;
}

// Like isNum, this answers false past the end of the list, so the parser can look several tokens
// ahead without checking the size.
bool isSep(const std::vector<DateToken>& t, size_t i, int c)
{
    return i < t.size() && t[i].kind == DateToken::Sep && t[i].value == c;
}

bool isNum(const std::vector<DateToken>& t, size_t i) { return i < t.size() && t[i].kind == DateToken::Number; }

}  // namespace

// Gives other code the digits that the text functions use. digits needs room for prec characters,
// and x must be above 0 and finite.
int significantDigits(double x, int prec, char* digits, int& ndig) { return significant(x, prec, digits, ndig); }
int significantDigits(float x, int prec, char* digits, int& ndig) { return significant(x, prec, digits, ndig); }

// ---------------------------------------------------------------------------------------------

Variant defaultValue(const Variant& v)
{
    // Follows default properties until something other than an object appears, since the default
    // value of one object may be another object. An unset reference raises an error, and so does a
    // chain longer than 16, which stops objects that refer to each other.
    const Variant* cur = &v.deref();
    Variant holder;
    for (int depth = 0; cur->type() == Variant::Type::Object; ++depth) {
        const DispatchPtr& o = cur->objRef();
        if (!o)
            raise(vberr::ObjectVariableNotSet);
        if (depth >= 16)
            raise(vberr::TypeMismatch);
        Variant next = o->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, {});
        // The result is copied into holder because next ends with this turn of the loop while cur
        // must stay valid.
        holder = Variant(next.deref());
        cur = &holder;
    }
    return Variant(*cur);
}

// Treats overflow like text that is not a number, and leaves out untouched in both cases.
bool parseNumber(const QString& text, double& out)
{
    ParsedNumber p;
    if (parseStrict(text, p) != ParseStatus::Ok)
        return false;
    out = p.value;
    return true;
}

// Reads as far as the text makes sense and ignores the rest: "12abc" gives 12 and "abc" gives 0.
// Thousands commas end the number, so "1,234" gives 1, unlike in parseStrict.
double val(const QString& s)
{
    const qsizetype n = s.size();
    // Val strips blanks, tabs and line feeds wherever they stand.
    auto skippable = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    qsizetype i = 0;
    while (i < n && skippable(s[i].unicode()))
        ++i;
    if (i >= n)
        return 0.0;
    if (s[i] == u'&') {
        qsizetype j = i + 1;
        while (j < n && skippable(s[j].unicode()))
            ++j;
        if (j >= n || !isRadixLetter(s[j].unicode()))
            return 0.0;
        uint64_t value = 0;
        bool overflow = false;
        // With blanks skipped, "&H F F" reads as 255. The returned index is not needed: without
        // digits value stays 0, which is the right answer for a bare "&H".
        readRadix(s, j, value, overflow, true);
        if (overflow)
            raise(vberr::Overflow);
        // Up to 16 bits the value is an Integer, beyond that a Long: Val("&HFFFF") is -1.
        if (value <= 0xFFFF)
            return double(int16_t(uint16_t(value)));
        return double(int32_t(uint32_t(value)));
    }
    bool negative = false;
    if (s[i] == u'+' || s[i] == u'-') {
        negative = s[i] == u'-';
        ++i;
    }
    DigitBuffer digits;
    int64_t exp10 = 0;
    bool pointSeen = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (skippable(c))
            continue;
        if (isDigit(c)) {
            if (digits.size() > 0 || c != u'0')
                digits.push(char(c));
            if (pointSeen)
                --exp10;
            continue;
        }
        // A second point ends the number, so "1.5.3" gives 1.5.
        if (c == u'.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        break;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        // The exponent is read with its own index and applied only when it has digits; "5E" and
        // "5E+" are simply 5.
        qsizetype j = i + 1;
        while (j < n && skippable(s[j].unicode()))
            ++j;
        bool expNeg = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            expNeg = s[j] == u'-';
            ++j;
        }
        int64_t e = 0;
        bool any = false;
        for (; j < n; ++j) {
            const char16_t c = s[j].unicode();
            if (skippable(c))
                continue;
            if (!isDigit(c))
                break;
            any = true;
            if (e < 100000)
                e = e * 10 + (c - u'0');
        }
        if (any)
            exp10 += expNeg ? -e : e;
    }
    double out = 0;
    if (digits.toDouble(exp10, negative, out) != ParseStatus::Ok)
        raise(vberr::Overflow);
    return out;
}

double roundBankers(double x)
{
    if (!std::isfinite(x))
        return x;
    double r = std::floor(x);
    const double diff = x - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return r;
}

int16_t roundToInt16(double x)
{
    const double r = roundBankers(x);
    // The range is tested after rounding, so 32767.4 fits but 32767.5 rounds to 32768 and
    // overflows. Writing the test as a negation also catches NaN, for which every comparison is
    // false.
    if (!(r >= -32768.0 && r <= 32767.0))
        raise(vberr::Overflow);
    return int16_t(r);
}

int32_t roundToInt32(double x)
{
    const double r = roundBankers(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raise(vberr::Overflow);
    return int32_t(r);
}

namespace {

int64_t doubleToCurrency(double x)
{
    // Currency is a 64-bit integer counting ten-thousandths, so 1.25 is stored as 12500.
    const double r = roundBankers(x * 10000.0);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        raise(vberr::Overflow);
    return int64_t(r);
}

double checkedDate(double x)
{
    // Accepts any time on the last day, 9999-12-31, but not the midnight after it. The negated
    // form refuses NaN as well.
    if (!(x >= kMinDate && x < kMaxDate + 1.0 / 86400.0))
        raise(vberr::Overflow);
    return x;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

bool toBool(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Empty: return false;
    case Variant::Type::Null: raise(vberr::InvalidUseOfNull);
    case Variant::Type::Boolean: return v.boolValue();
    case Variant::Type::Byte: return v.byteValue() != 0;
    case Variant::Type::Integer: return v.intValue() != 0;
    case Variant::Type::Long: return v.longValue() != 0;
    case Variant::Type::Single: return v.singleValue() != 0.0f;
    case Variant::Type::Double: return v.doubleValue() != 0.0;
    case Variant::Type::Currency: return v.currencyValue() != 0;
    case Variant::Type::Date: return v.dateValue() != 0.0;
    case Variant::Type::String: {
        // Trimming serves only the comparison with the Boolean words; a number is parsed from the
        // original text, where parseStrict skips the blanks itself.
        const QString t = v.stringValue().trimmed();
        // "#TRUE#" and "#FALSE#" are the texts Booleans are written as in files.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#True#"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#False#"), Qt::CaseInsensitive) == 0)
            return false;
        ParsedNumber p;
        return numberOrRaise(v.stringValue(), p) != 0.0;
    }
    case Variant::Type::Object: return toBool(defaultValue(v));
    default: raise(vberr::TypeMismatch);
    }
}

double toDouble(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Double: return v.doubleValue();
    case Variant::Type::Long: return v.longValue();
    case Variant::Type::Integer: return v.intValue();
    case Variant::Type::Empty: return 0.0;
    case Variant::Type::Null: raise(vberr::InvalidUseOfNull);
    // True is -1 in the script language, all bits set, and toLong and toIntegerOther follow the
    // same rule.
    case Variant::Type::Boolean: return v.boolValue() ? -1.0 : 0.0;
    case Variant::Type::Byte: return v.byteValue();
    case Variant::Type::Single: return v.singleValue();
    case Variant::Type::Currency: return double(v.currencyValue()) / 10000.0;
    case Variant::Type::Date: return v.dateValue();
    case Variant::Type::String: {
        ParsedNumber p;
        return numberOrRaise(v.stringValue(), p);
    }
    case Variant::Type::Object: return toDouble(defaultValue(v));
    default: raise(vberr::TypeMismatch);
    }
}

uint8_t toByte(const Variant& v0)
{
    const Variant& v = v0.deref();
    if (v.type() == Variant::Type::Byte)
        return v.byteValue();
    if (v.type() == Variant::Type::Boolean)  // its bits: True is 255
        return v.boolValue() ? 255 : 0;
    // Types without a branch of their own go through double, so text such as "2.5" rounds to 2 and
    // text that is not a number raises a type mismatch.
    const double r = roundBankers(toDouble(v));
    if (!(r >= 0.0 && r <= 255.0))
        raise(vberr::Overflow);
    return uint8_t(r);
}

int16_t toIntegerOther(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Integer: return v.intValue();
    case Variant::Type::Byte: return v.byteValue();
    case Variant::Type::Boolean: return v.boolValue() ? -1 : 0;
    case Variant::Type::Empty: return 0;
    case Variant::Type::Long:
        // Whole numbers are checked directly, as there is nothing to round.
        if (v.longValue() < -32768 || v.longValue() > 32767)
            raise(vberr::Overflow);
        return int16_t(v.longValue());
    case Variant::Type::String: {
        ParsedNumber p;
        const double x = numberOrRaise(v.stringValue(), p);
        // A radix text as wide as the target reads as its bit pattern: CInt("&HFFFF") = -1.
        if (p.hex && p.bits <= 0xFFFF)
            return int16_t(uint16_t(p.bits));
        return roundToInt16(x);
    }
    default: return roundToInt16(toDouble(v));
    }
}

int32_t toLong(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Long: return v.longValue();
    case Variant::Type::Integer: return v.intValue();
    case Variant::Type::Byte: return v.byteValue();
    case Variant::Type::Boolean: return v.boolValue() ? -1 : 0;
    case Variant::Type::Empty: return 0;
    case Variant::Type::Double: return roundToInt32(v.doubleValue());
    case Variant::Type::String: {
        ParsedNumber p;
        const double x = numberOrRaise(v.stringValue(), p);
        // Eight hex digits fill the type, so "&HFFFFFFFF" is -1. Shorter patterns stay positive
        // here: "&HFFFF" is 65535, although toIntegerOther gives -1 for it.
        if (p.hex)
            return int32_t(p.bits);
        return roundToInt32(x);
    }
    default: return roundToInt32(toDouble(v));
    }
}

float toSingleOther(const Variant& v0)
{
    const Variant& v = v0.deref();
    if (v.type() == Variant::Type::Single)
        return v.singleValue();
    const double d = toDouble(v);
    const float f = float(d);
    // A finite double too large for a Single turns into infinity when narrowed, which is reported
    // as overflow. A value that was already infinite passes unchanged.
    if (std::isinf(f) && std::isfinite(d))
        raise(vberr::Overflow);
    return f;
}

int64_t toCurrency(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Currency: return v.currencyValue();
    // Whole numbers are widened to 64 bits before scaling, which keeps them exact; a Long times
    // 10000 would not fit 32 bits.
    case Variant::Type::Long: return int64_t(v.longValue()) * 10000;
    case Variant::Type::Integer: return int64_t(v.intValue()) * 10000;
    case Variant::Type::Byte: return int64_t(v.byteValue()) * 10000;
    case Variant::Type::Boolean: return v.boolValue() ? -10000 : 0;
    case Variant::Type::Empty: return 0;
    default: return doubleToCurrency(toDouble(v));
    }
}

double toDate(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::Date: return v.dateValue();
    case Variant::Type::String: {
        double serial = 0;
        // The date reading is tried first and the plain number second. "1.5" is refused by
        // parseDate, because a point joins only full dates, and so becomes serial 1.5.
        if (parseDate(v.stringValue(), serial))
            return serial;
        ParsedNumber p;
        if (parseStrict(v.stringValue(), p) == ParseStatus::Ok)
            return checkedDate(p.value);
        raise(vberr::TypeMismatch);
    }
    case Variant::Type::Object: return toDate(defaultValue(v));
    default: return checkedDate(toDouble(v));
    }
}

// Null raises an error while Empty gives an empty text, and an object is replaced by its default
// value first.
QString toString(const Variant& v0)
{
    const Variant& v = v0.deref();
    switch (v.type()) {
    case Variant::Type::String: return v.stringValue();
    case Variant::Type::Empty: return QString();
    case Variant::Type::Null: raise(vberr::InvalidUseOfNull);
    case Variant::Type::Boolean: return v.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Type::Byte: return integerText(v.byteValue(), false);
    case Variant::Type::Integer: return integerText(v.intValue(), false);
    case Variant::Type::Long: return integerText(v.longValue(), false);
    case Variant::Type::Single: return formatSingle(v.singleValue());
    case Variant::Type::Double: return formatDouble(v.doubleValue());
    case Variant::Type::Currency: return formatCurrency(v.currencyValue());
    case Variant::Type::Date: return formatDate(v.dateValue());
    case Variant::Type::Error: return QStringLiteral("Error ") + QString::number(v.errorValue());
    case Variant::Type::Object: return toString(defaultValue(v));
    default: raise(vberr::TypeMismatch);
    }
}

Variant cbool(const Variant& v) { return Variant(toBool(v)); }
Variant cbyte(const Variant& v) { return Variant(toByte(v)); }
Variant cint(const Variant& v) { return Variant(toInteger(v)); }
Variant clng(const Variant& v) { return Variant(toLong(v)); }
Variant csng(const Variant& v) { return Variant(toSingle(v)); }
Variant cdbl(const Variant& v) { return Variant(toDouble(v)); }
// Currency and Date share their C++ types with other values, so the named factories are needed to
// mark them; Variant(double), as in cdbl, would lose the fact that it is a date.
Variant ccur(const Variant& v) { return Variant::currency(toCurrency(v)); }
Variant cdate(const Variant& v) { return Variant::date(toDate(v)); }
Variant cstr(const Variant& v) { return Variant(toString(v)); }

// ---------------------------------------------------------------------------------------------
// Text forms

QString formatSingle(float x) { return formatFloat(x, 7, false); }
QString formatDouble(double x) { return formatFloat(x, 15, false); }
// The number-line forms differ in two ways: values that are not negative start with a blank, and
// fractions have no 0 before the point, so 0.5 is " .5".
QString numberLineSingle(float x) { return formatFloat(x, 7, true); }
QString numberLineDouble(double x) { return formatFloat(x, 15, true); }
QString numberLineInt(int64_t x) { return integerText(x, true); }

QString formatCurrency(int64_t scaled)
{
    const bool negative = scaled < 0;
    // The magnitude is taken in unsigned arithmetic, because the smallest 64-bit value has no
    // positive counterpart and negating it as signed would overflow.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    char buf[40];
    int k = 0;
    if (negative)
        buf[k++] = '-';
    const auto r = std::to_chars(buf + k, buf + sizeof(buf), mag / 10000);
    k = int(r.ptr - buf);
    unsigned frac = unsigned(mag % 10000);
    if (frac != 0) {
        buf[k++] = '.';
        // The fraction is spelled out as four digits and then loses its trailing zeros: 12500 has
        // the remainder 2500 and prints as 1.25. The trimming loop must end, since frac is not 0
        // here.
        char f[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                     char('0' + frac % 10)};
        int nf = 4;
        while (f[nf - 1] == '0')
            --nf;
        for (int i = 0; i < nf; ++i)
            buf[k++] = f[i];
    }
    return QString::fromLatin1(buf, k);
}

// ---------------------------------------------------------------------------------------------
// Dates

double dateSerial(int year, int month, int day)
{
    // Any year from 0 to 99 is treated as a two-digit year, as the number alone cannot show how it
    // was written.
    int64_t y = windowYear(year, year >= 0 && year <= 99 ? 2 : 4);
    int64_t m0 = int64_t(month) - 1;
    // Months outside 1 to 12 carry into the year, rounding down for negative ones. Month 13 gives
    // January of the next year; month 0 makes m0 -1, which takes one year off and leaves December.
    y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    // The day is added to the first of the month without a check, so day 0 is the last day of the
    // month before and day 32 of January is 1 February.
    return double(daysFromCivil(y, int(m0 + 1), 1) + kSerialEpoch + int64_t(day) - 1);
}

// Parts are not limited to their usual ranges: 25 hours give a serial a little above 1, which is
// the next day at 01:00.
double timeSerial(int hour, int minute, int second)
{
    return (double(hour) * 3600.0 + double(minute) * 60.0 + double(second)) / 86400.0;
}

void dateParts(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second, int& weekday)
{
    // A serial that is not finite, or lies more than a day outside the date range, is replaced by
    // 0, which is 1899-12-30. This also keeps the conversion to whole days in splitSerial within
    // bounds.
    if (!std::isfinite(serial) || serial < kMinDate - 1 || serial > kMaxDate + 1)
        serial = 0;
    int64_t dayIndex = 0;
    int secs = 0;
    splitSerial(serial, dayIndex, secs);
    civilFromDays(dayIndex - kSerialEpoch, year, month, day);
    hour = secs / 3600;
    minute = secs / 60 % 60;
    second = secs % 60;
    // Serial 1 is a Sunday: (1 + 6) % 7 is 0, so the weekday is 1. The second remainder keeps days
    // before serial 0 from going negative.
    weekday = int(((dayIndex + 6) % 7 + 7) % 7) + 1;  // serial 0 was a Saturday; Sunday is 1
}

// Splits the text into tokens and walks them with i, first over an optional date, then over an
// optional time. At least one must be present and all tokens must be used up. serial is written
// only on success.
bool parseDate(const QString& text, double& serial)
{
    std::vector<DateToken> t;
    t.reserve(16);
    if (!tokenizeDate(text, t) || t.empty())
        return false;
    size_t i = 0;
    bool haveDate = false;
    bool haveTime = false;
    int y = 0, m = 0, d = 0;
    int hh = 0, mm = 0, ss = 0;

    // Date part: numbers joined by one kind of separator, or the 年月日 form.
    if (isNum(t, i) && (isSep(t, i + 1, '-') || isSep(t, i + 1, '/') || isSep(t, i + 1, '.') || isSep(t, i + 1, u'年'))) {
        const int sep = t[i + 1].value;
        int nums[3];
        int digits[3];
        int count = 0;
        if (sep == u'年') {
            nums[count] = t[i].value;
            digits[count++] = t[i].digits;
            i += 2;
            if (!isNum(t, i) || !isSep(t, i + 1, u'月'))
                return false;
            nums[count] = t[i].value;
            digits[count++] = t[i].digits;
            i += 2;
            // The day may be missing: "2024年5月" has two numbers and becomes the first of May.
            if (isNum(t, i) && isSep(t, i + 1, u'日')) {
                nums[count] = t[i].value;
                digits[count++] = t[i].digits;
                i += 2;
            }
        } else {
            nums[count] = t[i].value;
            digits[count++] = t[i].digits;
            ++i;
            // Only the same separator continues the date, so a mixed text such as "2024-1/5" stops
            // after two numbers and fails at the end check.
            while (count < 3 && isSep(t, i, sep) && isNum(t, i + 1)) {
                nums[count] = t[i + 1].value;
                digits[count++] = t[i + 1].digits;
                i += 2;
            }
            // "1.5" is a number, not a day: the point joins only full dates ("2024.1.1").
            if (count < 2 || (sep == '.' && count < 3))
                return false;
        }
        // A first number of three or more digits, or one above 31, cannot be a month or day and so
        // is the year; otherwise the order is month, day, year.
        const bool yearFirst = sep == u'年' || digits[0] >= 3 || nums[0] > 31;
        if (count == 3) {
            if (yearFirst) {
                y = windowYear(nums[0], digits[0]);
                m = nums[1];
                d = nums[2];
            } else {
                m = nums[0];
                d = nums[1];
                y = windowYear(nums[2], digits[2]);
                // A first number above 12 cannot be a month, so "13/2/2024" is read as 13
                // February.
                if (m > 12 && d <= 12)
                    std::swap(m, d);
            }
        } else if (yearFirst) {
            y = windowYear(nums[0], digits[0]);
            m = nums[1];
            d = 1;
        } else if (digits[1] >= 3 || nums[1] > 31) {
            // The second number can only be a year here, so "5/2024" means 1 May 2024 and "5/40"
            // means 1 May 1940.
            m = nums[0];
            y = windowYear(nums[1], digits[1]);
            d = 1;
        } else {
            m = nums[0];
            d = nums[1];
            // Without a year the current one is assumed, so the same text gives another serial
            // next year.
            y = QDate::currentDate().year();
            if (m > 12 && d <= 12)
                std::swap(m, d);
        }
        // Checked after the swaps, so text with no valid reading, such as "13/13/2024" or
        // "2023/2/29", is refused instead of carried into the next month as dateSerial would do.
        if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
            return false;
        haveDate = true;
        // The tokenizer has removed trailing blanks, so one found here means that more text
        // follows.
        if (isSep(t, i, ' '))
            ++i;
    }

    // Time part: h:mm[:ss] with an optional AM/PM after it ("3:00 PM") or before it ("下午 3:00").
    int prefixAmPm = -1;
    if (i < t.size() && t[i].kind == DateToken::AmPm && (isNum(t, i + 1) || (isSep(t, i + 1, ' ') && isNum(t, i + 2)))) {
        prefixAmPm = t[i].value;
        i += isNum(t, i + 1) ? 1 : 2;
    }
    // A lone number counts as a time only next to an AM/PM mark. "3 PM" is a time, but "3" is left
    // over and makes the text fail, which lets toDate read it as a number.
    if (isNum(t, i) && (prefixAmPm >= 0 || isSep(t, i + 1, ':') || (i + 1 < t.size() && t[i + 1].kind == DateToken::AmPm)
                        || (isSep(t, i + 1, ' ') && i + 2 < t.size() && t[i + 2].kind == DateToken::AmPm))) {
        hh = t[i].value;
        ++i;
        if (isSep(t, i, ':')) {
            if (!isNum(t, i + 1))
                return false;
            mm = t[i + 1].value;
            i += 2;
            if (isSep(t, i, ':')) {
                if (!isNum(t, i + 1))
                    return false;
                ss = t[i + 1].value;
                i += 2;
            }
        }
        // The blank is stepped over only when a mark follows it; any other blank stays and fails
        // the end check.
        if (prefixAmPm < 0 && isSep(t, i, ' ') && i + 1 < t.size() && t[i + 1].kind == DateToken::AmPm)
            ++i;
        int ampm = prefixAmPm;
        if (ampm < 0 && i < t.size() && t[i].kind == DateToken::AmPm) {
            ampm = t[i].value;
            ++i;
        }
        if (ampm >= 0) {
            if (hh > 12)
                return false;
            // The remainder turns 12 into 0 first, so 12 AM is hour 0 and 12 PM is hour 12, while
            // 3 PM becomes 15.
            hh = hh % 12 + (ampm ? 12 : 0);
        }
        if (hh > 23 || mm > 59 || ss > 59)
            return false;
        haveTime = true;
    }
    if (i != t.size() || (!haveDate && !haveTime))
        return false;

    // A text with only a time gets day 0, which formatDate recognises and prints without a date.
    const double day = haveDate ? double(daysFromCivil(y, m, d) + kSerialEpoch) : 0.0;
    const double frac = haveTime ? timeSerial(hh, mm, ss) : 0.0;
    // Before day 0 the time is subtracted, since the fraction counts forward from midnight
    // whatever the sign: 1899-12-29 06:00 is -1.25. splitSerial relies on the same rule.
    serial = day < 0 ? day - frac : day + frac;
    return true;
}

QString formatDate(double serial)
{
    int y, m, d, hh, mm, ss, wd;
    dateParts(serial, y, m, d, hh, mm, ss, wd);
    int64_t dayIndex = 0;
    int secs = 0;
    // dateParts does not hand out the day number, so the serial is split again to see whether it
    // has a date part. Values that are not finite become 0 first, matching what dateParts shows.
    splitSerial(std::isfinite(serial) ? serial : 0.0, dayIndex, secs);
    QString out;
    out.reserve(20);
    // Day 0 prints the time alone, so 0.25 gives "6:00:00". Midnight prints the date alone: 45292
    // gives "2024/1/1", and 45292.5 gives "2024/1/1 12:00:00".
    if (dayIndex != 0) {
        appendNumber(out, y, 4);
        out += QLatin1Char('/');
        appendNumber(out, m, 1);
        out += QLatin1Char('/');
        appendNumber(out, d, 1);
        if (secs == 0)
            return out;
        out += QLatin1Char(' ');
    }
    appendNumber(out, hh, 1);
    out += QLatin1Char(':');
    appendNumber(out, mm, 2);
    out += QLatin1Char(':');
    appendNumber(out, ss, 2);
    return out;
}

}  // namespace kova::vb
