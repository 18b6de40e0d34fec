#include "engine/script/rules/RuleScan.h"

#include <QStringEncoder>

#include <array>

namespace kova::ruletext {

bool is_Separator(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '.': case '=': case '\r': case '\n': case '"': case '(': case ',': case ')':
    case '/': case '+': case '-': case '*': case ';':
        return true;
    default:
        return false;
    }
}

bool is_AsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool is_AsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

bool is_LineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool is_DoubleByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || c.isSurrogate())
        return false;
    // Asked once per character of a scanned text; the answer of the code page never changes.
    static std::array<uint8_t, 0x10000> known{};  // 0 not asked yet, 1 no, 2 yes
    uint8_t& k = known[u];
    if (k == 0) {
        QStringEncoder enc("GBK");
        const QByteArray bytes = enc.encode(QStringView(&c, 1));
        k = (!enc.hasError() && bytes.size() == 2) ? 2 : 1;
    }
    return k == 2;
}

std::vector<CharClass> classify(const QString& text)
{
    const int n = static_cast<int>(text.size());
    std::vector<CharClass> cls(static_cast<size_t>(n), CharClass::Code);
    bool inString = false;
    int wordStart = -1;  // start of the code word being read, for REM
    auto commentFrom = [&](int from, int& i) {
        int e = from;
        while (e < n && !is_LineBreak(text.at(e)))
            cls[static_cast<size_t>(e++)] = CharClass::Comment;
        i = e;  // the line break (or the end) comes next
    };
    auto isRem = [&](int s, int e) {
        return e - s == 3 && text.mid(s, 3).compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0;
    };
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        if (is_LineBreak(c)) {
            inString = false;
            wordStart = -1;
            ++i;
            continue;
        }
        if (inString) {
            cls[static_cast<size_t>(i)] = CharClass::String;
            if (c == QLatin1Char('"'))
                inString = false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            wordStart = -1;
            commentFrom(i, i);
            continue;
        }
        // The colon also ends a word here: it separates statements, and REM may follow it.
        if (is_Separator(c) || c == QLatin1Char(':')) {
            if (wordStart >= 0 && isRem(wordStart, i)) {
                const int s = wordStart;
                wordStart = -1;
                commentFrom(s, i);
                continue;
            }
            wordStart = -1;
            if (c == QLatin1Char('"')) {
                cls[static_cast<size_t>(i)] = CharClass::String;
                inString = true;
            }
            ++i;
            continue;
        }
        if (wordStart < 0 && (is_AsciiLetter(c) || is_DoubleByte(c)))
            wordStart = i;
        ++i;
    }
    if (wordStart >= 0 && isRem(wordStart, n)) {
        int i = 0;
        commentFrom(wordStart, i);
    }
    return cls;
}

bool next_Word(const QString& text, int from, Word& out)
{
    const int n = static_cast<int>(text.size());
    int i = from < 0 ? 0 : from;
    while (i < n && !(is_AsciiLetter(text.at(i)) || is_DoubleByte(text.at(i))))
        ++i;
    if (i >= n)
        return false;
    int e = i + 1;
    while (e < n && !is_Separator(text.at(e)))
        ++e;
    if (e == n) {
        const QChar last = text.at(n - 1);
        if (!(is_AsciiLetter(last) || is_AsciiDigit(last) || is_DoubleByte(last)))
            return false;  // the last word of a text that ends in another character is dropped
    }
    out.start = i;
    out.length = e - i;
    return true;
}

bool is_WholeWordAt(const QString& text, int at, int length)
{
    const int n = static_cast<int>(text.size());
    if (at < 0 || length <= 0 || at + length > n)
        return false;
    const int after = at + length;
    if (after < n && !is_Separator(text.at(after)) && text.at(after) != QLatin1Char('\''))
        return false;
    for (int i = at - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (is_Separator(c) || c == QLatin1Char('\''))
            break;
        if (is_AsciiLetter(c))
            return false;  // a word started before: the text is the tail of a longer word
    }
    return true;
}

}  // namespace kova::ruletext
