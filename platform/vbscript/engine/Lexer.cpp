#include "Lexer.h"

#include "Errors.h"

#include "platform/automation/Convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string_view>
#include <utility>

namespace kova::vbs::detail {

namespace {

// One character of a name folded as names compare.
QChar foldedChar(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return QChar(u + 32);
    return u >= 0x80 ? c.toLower() : c;
}

}  // namespace

QString foldName(QStringView name)
{
    QString s = name.toString();
    for (QChar& c : s)
        c = foldedChar(c);
    return s;
}

bool foldsTo(QStringView name, QLatin1StringView word)
{
    if (name.size() != word.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (foldedChar(name[i]).unicode() != uchar(word[i].toLatin1()))
            return false;
    }
    return true;
}

namespace {

// A word of at most ten lower-case ASCII letters as one number, five bits a letter (1 to 26),
// the first letter lowest: distinct words give distinct numbers.
constexpr uint64_t letterCode(unsigned letter, size_t at)
{
    return uint64_t(letter - 'a' + 1) << (5 * at);
}
constexpr uint64_t wordCode(std::string_view w)
{
    uint64_t code = 0;
    for (size_t i = 0; i < w.size(); ++i)
        code |= letterCode(static_cast<unsigned char>(w[i]), i);
    return code;
}

// A keyword, or a reserved word that is no keyword of ours (KwNone: refused as a name, never
// read as one).
struct Word {
    uint64_t code;
    uint8_t kw;
};

// Ordered by code at compile time: the lookup needs no table made at a process's first text (the
// two hash tables it replaces took 53 000 instructions to fill, nearly half of a short script's
// own work at start).
constexpr auto kWords = [] {
    constexpr std::pair<std::string_view, uint8_t> listed[] = {
        {"and", KwAnd}, {"byref", KwByRef}, {"byval", KwByVal}, {"call", KwCall}, {"case", KwCase},
        {"class", KwClass}, {"const", KwConst}, {"dim", KwDim}, {"do", KwDo}, {"each", KwEach},
        {"else", KwElse}, {"elseif", KwElseIf}, {"empty", KwEmpty}, {"end", KwEnd}, {"eqv", KwEqv},
        {"exit", KwExit}, {"false", KwFalse}, {"for", KwFor},
        {"function", KwFunction}, {"if", KwIf}, {"imp", KwImp}, {"in", KwIn}, {"is", KwIs},
        {"loop", KwLoop}, {"me", KwMe}, {"mod", KwMod}, {"new", KwNew}, {"next", KwNext},
        {"not", KwNot}, {"nothing", KwNothing}, {"null", KwNull}, {"on", KwOn}, {"option", KwOption},
        {"or", KwOr}, {"private", KwPrivate}, {"public", KwPublic}, {"redim", KwReDim},
        {"select", KwSelect}, {"set", KwSet}, {"stop", KwStop}, {"sub", KwSub}, {"then", KwThen},
        {"to", KwTo}, {"true", KwTrue}, {"until", KwUntil}, {"wend", KwWend}, {"while", KwWhile},
        {"with", KwWith}, {"xor", KwXor},
        {"as", KwNone}, {"boolean", KwNone}, {"byte", KwNone}, {"currency", KwNone}, {"debug", KwNone},
        {"double", KwNone}, {"endif", KwNone}, {"enum", KwNone}, {"event", KwNone}, {"get", KwNone},
        {"goto", KwNone}, {"implements", KwNone}, {"integer", KwNone}, {"let", KwNone}, {"like", KwNone},
        {"long", KwNone}, {"lset", KwNone}, {"optional", KwNone}, {"paramarray", KwNone},
        {"preserve", KwNone}, {"raiseevent", KwNone}, {"resume", KwNone}, {"rset", KwNone},
        {"shared", KwNone}, {"single", KwNone}, {"static", KwNone}, {"type", KwNone},
        {"typeof", KwNone}, {"variant", KwNone},
    };
    std::array<Word, std::size(listed)> words{};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = Word{wordCode(listed[i].first), listed[i].second};
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.code < b.code; });
    return words;
}();
static_assert(std::adjacent_find(kWords.begin(), kWords.end(),
                                 [](const Word& a, const Word& b) { return a.code == b.code; })
              == kWords.end());

// The word whose code is `code`; nullptr when it is none.
const Word* findWord(uint64_t code)
{
    const auto* it = std::lower_bound(kWords.begin(), kWords.end(), code,
                                      [](const Word& w, uint64_t c) { return w.code < c; });
    return it != kWords.end() && it->code == code ? it : nullptr;
}

bool isIdentStart(QChar c)
{
    ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    return u >= 0x80 && c.isLetter();
}

bool isIdentChar(QChar c)
{
    ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
        return true;
    return u >= 0x80 && (c.isLetterOrNumber());
}

// The code of a name of at most ten characters that fold to lower-case ASCII letters (as
// wordCode of its folded key), in `code`; false for any other name.
bool foldedWordCode(QStringView name, uint64_t& code)
{
    if (name.size() > 10)
        return false;
    code = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const ushort u = foldedChar(name[i]).unicode();
        if (u < 'a' || u > 'z')
            return false;
        code |= letterCode(u, size_t(i));
    }
    return true;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isBlank(QChar c)
{
    ushort u = c.unicode();
    // A byte-order mark is no blank: past the text's start it is an invalid character.
    return u == ' ' || u == '\t' || u == 0xA0 || u == 0x3000 || u == '\f' || u == '\v';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// One pass over the text; each token kind has its reader, called at the token's first character.
class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text.constData()), n_(int(text.size()))
    {
        out_.reserve(size_t(text.size() / 3) + 4);
    }

    // text := [ byte-order-mark ] { blank | line-end | comment | continuation | name | number | string
    //   | date | ":" | operator }; the mark (U+FEFF, or U+FFFE swapped) is passed over as at a
    //   file's start, columns counting from after it
    std::vector<Token> run()
    {
        if (n_ > 0 && (s_[0].unicode() == 0xFEFF || s_[0].unicode() == 0xFFFE)) {
            i_ = 1;
            lineStart_ = 1;
        }
        while (i_ < n_) {
            const QChar c = s_[i_];
            const ushort u = c.unicode();
            if (isBlank(c))
                blank();
            else if (isLineEnd(c))
                lineEnd();
            else if (u == '\'')
                comment();
            else if (u == '_' && (i_ + 1 >= n_ || !isIdentChar(s_[i_ + 1])))
                continuation();
            else if (isIdentStart(c))
                word();
            else if (u == '[')
                bracketName();
            else if (isDigit(c) || atDotNumber())
                number();
            else if (u == '&' && atRadixNumber())
                radixNumber();
            else if (u == '"')
                string();
            else if (u == '#')
                date();
            else if (u == ':')
                colon();
            else
                op();
        }
        newline(n_);
        push(Tok::End, n_);
        return std::move(out_);
    }

private:
    const QChar* s_;
    const int n_;
    int i_ = 0;
    int line_ = 1;
    int lineStart_ = 0;
    bool spaceBefore_ = true;  // the last character read was a blank, a line end or a ':'
    size_t continuedAt_ = SIZE_MAX;  // the token count at the last line continuation
    std::vector<Token> out_;

    [[noreturn]] void fail(int num, int at) const { throw CompileError{num, line_, at - lineStart_ + 1}; }
    Token& push(Tok t, int start)
    {
        Token& tk = out_.emplace_back();
        tk.t = t;
        tk.line = line_;
        tk.col = start - lineStart_ + 1;
        tk.pos = start;
        return tk;
    }
    // One NewLine token for a run of line ends.
    void newline(int at)
    {
        if (out_.empty() || out_.back().t != Tok::NewLine)
            push(Tok::NewLine, at);
    }
    // The line end at i (CR, LF or CR LF) has been read: the next line starts after it.
    void nextLine(int i)
    {
        if (s_[i] == u'\r' && i + 1 < n_ && s_[i + 1] == u'\n')
            ++i;
        i_ = i + 1;
        ++line_;
        lineStart_ = i_;
        spaceBefore_ = true;
    }
    void skipToLineEnd()
    {
        while (i_ < n_ && !isLineEnd(s_[i_]))
            ++i_;
    }
    // A token ends: what follows is glued to it unless a blank comes first.
    void tokenEnds(int at)
    {
        i_ = at;
        spaceBefore_ = false;
    }
    bool lastIs(Tok t) const { return !out_.empty() && out_.back().t == t; }

    // blank := " " | tab | no-break space | ideographic space | form feed | vertical tab
    void blank()
    {
        ++i_;
        spaceBefore_ = true;
    }

    // line-end := CR LF | CR | LF
    void lineEnd()
    {
        newline(i_);
        nextLine(i_);
    }

    // comment := "'" { any but a line end }
    void comment() { skipToLineEnd(); }

    // continuation := "_" { blank } ( line-end | end of text )
    void continuation()
    {
        int j = i_ + 1;
        while (j < n_ && isBlank(s_[j]))
            ++j;
        if (j >= n_) {
            i_ = j;
            return;
        }
        if (!isLineEnd(s_[j]))
            fail(cerr::InvalidCharacter, i_);
        nextLine(j);
        continuedAt_ = out_.size();
    }

    // name := letter { letter | digit | "_" }, at most 255 characters; "Rem" starts a comment
    // (not after a "."); a keyword gets its Kw, another reserved word its flag (not after a ".").
    void word()
    {
        const int start = i_;
        int j = i_;
        while (j < n_ && isIdentChar(s_[j]))
            ++j;
        QStringView word(s_ + start, j - start);
        if (word.size() > 255)
            fail(cerr::IdentifierTooLong, start);
        const bool afterDot = lastIs(Tok::Op) && out_.back().op == OpDot;
        // Every keyword and reserved word folds to at most ten ASCII letters ("implements"): a
        // longer name or one with a digit or a "_" is no keyword (the two lookups were a tenth of
        // a short text's cutting). The folded characters are tested: a letter outside ASCII may
        // fold to one. No key is made here: a keyword needs none, a name gets its own where the
        // parser makes it (a fifth of a one-line text's allocations were the tokens' keys).
        uint64_t code = 0;
        const bool mayBeKeyword = !afterDot && foldedWordCode(word, code);
        if (mayBeKeyword && code == wordCode("rem")) {
            i_ = j;
            skipToLineEnd();
            return;
        }
        Token& tk = push(Tok::Ident, start);
        tk.text = word;
        if (mayBeKeyword) {
            if (const Word* w = findWord(code)) {
                tk.kw = w->kw;
                tk.reserved = w->kw == KwNone;
            }
        }
        tokenEnds(j);
    }

    // The position of `close` after the opening character at i_, on the same line; n_ or the
    // line end's when there is none.
    int closingOnLine(QChar close) const
    {
        int j = i_ + 1;
        while (j < n_ && s_[j] != close && !isLineEnd(s_[j]))
            ++j;
        return j;
    }

    // bracketName := "[" { any but "]" or a line end } "]"
    void bracketName()
    {
        const int start = i_;
        const int j = closingOnLine(u']');
        if (j >= n_ || s_[j] != u']')
            fail(cerr::ExpectedRBracket, j);
        Token& tk = push(Tok::Ident, start);
        tk.text = QStringView(s_ + start + 1, j - start - 1);
        tokenEnds(j + 1);
    }

    // A "." before a digit starts a number: no member name starts with a digit, so "NpS.5" is
    // NpS and .5.
    bool atDotNumber() const { return s_[i_] == u'.' && i_ + 1 < n_ && isDigit(s_[i_ + 1]); }

    // number := digits [ "." { digit } ] [ ("e" | "E") [ "+" | "-" ] digits ] [ type-suffix ]
    //   type-suffix := "&" (Long) | "%" (Integer) | "#" | "!" | "@" (Double); "&" and "%" only
    //   after an integer. Integer when it fits, then Long, then Double.
    void number()
    {
        const int start = i_;
        int j = i_;
        int64_t whole = 0;  // the digits' value while it is exact in a Double
        while (j < n_ && isDigit(s_[j])) {
            if (j - start < 15)
                whole = whole * 10 + (s_[j].unicode() - '0');
            ++j;
        }
        const bool exact = j - start <= 15;
        bool isFloat = false;
        if (j < n_ && s_[j] == u'.') {
            isFloat = true;
            ++j;
            while (j < n_ && isDigit(s_[j]))
                ++j;
        }
        if (j < n_ && (s_[j] == u'e' || s_[j] == u'E')) {
            int k = j + 1;
            if (k < n_ && (s_[k] == u'+' || s_[k] == u'-'))
                ++k;
            if (k >= n_ || !isDigit(s_[k]))
                fail(cerr::InvalidNumber, start);
            isFloat = true;
            while (k < n_ && isDigit(s_[k]))
                ++k;
            j = k;
        }
        const int digitsEnd = j;
        bool forceLong = false;
        bool forceDouble = false;
        if (j < n_ && s_[j] == u'&' && !isFloat) {
            forceLong = true;
            ++j;
        } else if (j < n_ && (s_[j] == u'#' || s_[j] == u'!' || s_[j] == u'@')) {
            forceDouble = true;
            ++j;
        } else if (j < n_ && s_[j] == u'%' && !isFloat) {
            ++j;
        }
        if (j < n_ && isIdentChar(s_[j]))
            fail(cerr::InvalidNumber, start);
        Token& tk = push(Tok::Number, start);
        // Most literals are a few digits: their value is read with them (a fresh text's number
        // went through a Latin-1 copy and the Double reader, a twentieth of its compilation).
        const double d = isFloat || !exact ? readDouble(start, digitsEnd) : double(whole);
        if (!isFloat && !forceDouble && d <= 32767.0 && !forceLong)
            tk.value = Variant(int16_t(d));
        else if (!isFloat && !forceDouble && d <= 2147483647.0)
            tk.value = Variant(int32_t(d));
        else
            tk.value = Variant(d);
        tokenEnds(j);
    }

    // The value of the number text from start to end. A literal below the smallest Double
    // ("1e-400") is 0; one above the largest is invalid.
    double readDouble(int start, int end) const
    {
        const QByteArray ascii = QStringView(s_ + start, end - start).toLatin1();
        const char* first = ascii.constData();
        const char* last = first + ascii.size();
        double d = 0;
        const auto [stop, ec] = std::from_chars(first, last, d);
        if (ec == std::errc::result_out_of_range && (ascii.contains("e-") || ascii.contains("E-")))
            return 0;
        if (ec != std::errc() || stop != last || !std::isfinite(d))
            fail(cerr::InvalidNumber, start);
        return d;
    }

    // "&h", "&o" or "&" and an octal digit, followed by a digit of the radix: a number. "&hi" is
    // the operator and a name.
    bool atRadixNumber() const
    {
        const int i = i_;
        if (i + 1 >= n_)
            return false;
        const ushort r = s_[i + 1].unicode();
        const bool hex = r == 'H' || r == 'h';
        if (r >= '0' && r <= '7')
            return true;
        if (!hex && r != 'O' && r != 'o')
            return false;
        if (i + 2 >= n_)
            return false;
        const ushort d = s_[i + 2].unicode();
        if (d >= '0' && d <= '7')
            return true;
        return hex && ((d >= '8' && d <= '9') || (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'));
    }

    // radixNumber := "&" ( ("h" | "H") hex-digits | [ "o" | "O" ] octal-digits ) [ "&" ]: at most
    //   32 bits, two's complement. Without the suffix a value of up to 16 bits is read as an
    //   Integer's bits (&hFFFF is -1, &h8000 is -32768), a wider one as a Long's (&h10000 is
    //   65536); with "&" as a Long's bits whatever its width (&hFFFF& is 65535, &hFFFFFFFF& is
    //   -1). The type is then a decimal literal's of that value: Integer within -32767..32767,
    //   else Long (&h8000 is the Long -32768, &h10& the Integer 16). The digits end the literal:
    //   "&h01or&h02" is 1 Or 2.
    void radixNumber()
    {
        const int start = i_;
        const bool hex = (s_[i_ + 1] == u'H' || s_[i_ + 1] == u'h');
        int j = i_ + 1;
        if (s_[j] == u'H' || s_[j] == u'h' || s_[j] == u'O' || s_[j] == u'o')
            ++j;
        uint64_t v = 0;
        while (j < n_) {
            const ushort d = s_[j].unicode();
            int dv;
            if (d >= '0' && d <= '9')
                dv = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                dv = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                dv = d - 'A' + 10;
            else
                break;
            if (!hex && dv > 7)
                fail(cerr::InvalidNumber, start);
            v = v * (hex ? 16 : 8) + uint64_t(dv);
            if (v > 0xFFFFFFFFull)
                fail(cerr::InvalidNumber, start);
            ++j;
        }
        const bool forceLong = j < n_ && s_[j] == u'&';
        if (forceLong)
            ++j;
        Token& tk = push(Tok::Number, start);
        const int32_t value = !forceLong && v <= 0xFFFFu ? int32_t(int16_t(uint16_t(v)))
                                                         : int32_t(uint32_t(v));
        if (value >= -32767 && value <= 32767)
            tk.value = Variant(int16_t(value));
        else
            tk.value = Variant(value);
        tokenEnds(j);
    }

    // string := '"' { any but '"' or a line end | '""' } '"'
    void string()
    {
        const int start = i_;
        QString str;
        int j = i_ + 1;
        for (;;) {
            if (j >= n_ || isLineEnd(s_[j]))
                fail(cerr::UnterminatedString, start);
            if (s_[j] == u'"') {
                if (j + 1 < n_ && s_[j + 1] == u'"') {
                    str += QChar(u'"');
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            int k = j;
            while (k < n_ && s_[k] != u'"' && !isLineEnd(s_[k]))
                ++k;
            str.append(QStringView(s_ + j, k - j));
            j = k;
        }
        Token& tk = push(Tok::String, start);
        tk.value = Variant(std::move(str));
        tokenEnds(j);
    }

    // date := "#" { any but "#" or a line end } "#", a date or time the date reader takes
    void date()
    {
        const int start = i_;
        const int j = closingOnLine(u'#');
        if (j >= n_ || s_[j] != u'#')
            fail(cerr::InvalidCharacter, start);
        double serial = 0;
        if (!vb::parseDate(QString(s_ + start + 1, j - start - 1).trimmed(), serial))
            fail(cerr::Syntax, start);
        Token& tk = push(Tok::Date, start);
        tk.value = Variant::date(serial);
        tokenEnds(j + 1);
    }

    // ":" separates statements on a line
    void colon()
    {
        push(Tok::Colon, i_);
        ++i_;
        spaceBefore_ = true;
    }

    // operator := "+" | "-" | "*" | "/" | "\" | "^" | "&" | "=" | "<>" | "<" | ">" | "<=" | ">="
    //   | "(" | ")" | "," | "."  ("=<", "=>" and "><" are "<=", ">=" and "<>")
    void op()
    {
        const int start = i_;
        const QChar next = i_ + 1 < n_ ? s_[i_ + 1] : QChar();
        uint8_t op = OpNone;
        int len = 1;
        switch (s_[i_].unicode()) {
        case '+': op = OpPlus; break;
        case '-': op = OpMinus; break;
        case '*': op = OpMul; break;
        case '/': op = OpDiv; break;
        case '\\': op = OpIntDiv; break;
        case '^': op = OpPow; break;
        case '&': op = OpConcat; break;
        case '=':
            op = OpEq;
            if (next == u'<') { op = OpLe; len = 2; }
            else if (next == u'>') { op = OpGe; len = 2; }
            break;
        case '<':
            op = OpLt;
            if (next == u'>') { op = OpNe; len = 2; }
            else if (next == u'=') { op = OpLe; len = 2; }
            break;
        case '>':
            op = OpGt;
            if (next == u'=') { op = OpGe; len = 2; }
            else if (next == u'<') { op = OpNe; len = 2; }
            break;
        case '(': op = OpLParen; break;
        case ')': op = OpRParen; break;
        case ',': op = OpComma; break;
        case '.': op = OpDot; break;
        default: break;
        }
        if (op == OpNone)
            fail(cerr::InvalidCharacter, start);
        Token& tk = push(Tok::Op, start);
        tk.op = op;
        if (op == OpDot)
            tk.dotAfterSpace = withMemberDot();
        tokenEnds(start + len);
    }

    // The "." just pushed starts a With member (".x") rather than a member access ("a.x"): after
    // a blank, at a statement's start, or after an operator other than ")". Right after a line
    // continuation it goes on with the name or call before it ("o.Ret() _" then ".Ret()").
    bool withMemberDot() const
    {
        if (out_.size() < 2)
            return true;
        const Token& before = out_[out_.size() - 2];
        const bool continues = (before.t == Tok::Ident && (before.kw == KwNone || before.kw == KwMe))
                               || (before.t == Tok::Op && before.op == OpRParen);
        if (continuedAt_ == out_.size() - 1 && continues)
            return false;
        if (spaceBefore_)
            return true;
        return before.t == Tok::NewLine || before.t == Tok::Colon || (before.t == Tok::Op && before.op != OpRParen);
    }
};

}  // namespace

std::vector<Token> tokenize(const QString& text)
{
    return Lexer(text).run();
}

}  // namespace kova::vbs::detail
