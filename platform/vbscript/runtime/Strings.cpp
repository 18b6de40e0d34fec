// String functions. Strings are UTF-16 as in the original engine, so lengths and positions count
// UTF-16 units; the byte functions (LenB, MidB ...) see the UTF-16LE bytes. Asc and Chr use the
// system code page of the original environment (GBK on Chinese Windows).
#include "platform/vbscript/runtime/Common.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace kova::vbs::rt {

namespace {

// Case is ignored for 1 alone; whatever other value arrives here compares exactly.
Qt::CaseSensitivity cs(int compare) { return compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive; }

// Qt counts in qsizetype, so callers finish their arithmetic (the + 1 of a position, the * 2 of a
// byte length) before the result is narrowed to 32 bits here.
Variant longV(qsizetype n) { return Variant(int32_t(n)); }

// A non-negative length or count argument: Null 94, negative 5.
int32_t countArg(const Variant& v)
{
    const int32_t n = toLng(v);
    if (n < 0)
        raise(vberr::InvalidCall);
    return n;
}

Variant fnLen(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return longV(toStr(c[0]).size());
}

Variant fnLenB(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    // Two bytes for each UTF-16 unit, so LenB("abc") is 6.
    return longV(toStr(c[0]).size() * 2);
}

Variant fnLeft(BuiltinArgs& c)
{
    if (c[0].isNull()) {
        // The answer is already Null, but the count is still checked: Left(Null, -1) raises 5 and
        // does not return Null.
        countArg(c[1]);
        return Variant::null();
    }
    const int32_t n = countArg(c[1]);
    // A count beyond the length gives the whole string, as QString::left does, so countArg needs
    // to check the lower bound only.
    return Variant(toStr(c[0]).left(n));
}

Variant fnRight(BuiltinArgs& c)
{
    if (c[0].isNull()) {
        countArg(c[1]);
        return Variant::null();
    }
    const int32_t n = countArg(c[1]);
    return Variant(toStr(c[0]).right(n));
}

Variant fnMid(BuiltinArgs& c)
{
    // A Null length is refused before the start is read (Mid("test", 0, Null) is 94).
    if (isNullArg(c, 2))
        raise(vberr::InvalidUseOfNull);
    const int32_t start = toLng(c[1]);
    if (start < 1)
        raise(vberr::InvalidCall);
    // An absent length becomes -1, which QString::mid reads as "to the end". A script cannot pass
    // that value itself, because countArg refuses negatives.
    const int32_t len = c.has(2) ? countArg(c[2]) : -1;
    if (c[0].isNull())
        return Variant::null();
    const QString s = toStr(c[0]);
    // A start past the end is no error: Mid("abc", 3) is "c" and Mid("abc", 4) is the empty
    // string.
    if (start > s.size())
        return Variant(QString());
    return Variant(s.mid(start - 1, len));
}

// ---- byte forms -----------------------------------------------------------------------------

QByteArray bytesOf(const QString& s)
{
    // This constructor copies, so the bytes outlive s. They come in the machine's own order, which
    // must be little-endian to agree with the low-byte-first reading in fromBytes.
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// Back from UTF-16LE bytes; an odd trailing byte becomes a character of its own.
QString fromBytes(const QByteArray& b)
{
    QString r;
    r.reserve(b.size() / 2 + 1);
    // Pairs are joined low byte first: 41 00 42 gives "A" from the first pair, and the lone 42
    // then becomes "B" below. The uint8_t casts keep bytes from 80 up from being sign-extended
    // into the other half.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        r.append(QChar(char16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8))));
    if (b.size() % 2)
        r.append(QChar(char16_t(uint8_t(b.back()))));
    return r;
}

Variant fnLeftB(BuiltinArgs& c)
{
    const int32_t n = countArg(c[1]);
    if (c[0].isNull())
        return Variant::null();
    // The cut is made on bytes, so LeftB("abc", 3) keeps 61 00 62 and comes back as the two
    // characters "ab".
    return Variant(fromBytes(bytesOf(toStr(c[0])).left(n)));
}

Variant fnRightB(BuiltinArgs& c)
{
    // Reading the count ahead of the Null test gives the same order of errors as fnRight, with one
    // call instead of two.
    const int32_t n = countArg(c[1]);
    if (c[0].isNull())
        return Variant::null();
    // An odd count shifts the pairing: RightB("ab", 3) keeps 00 62 00, which reads back as U+6200
    // followed by U+0000.
    return Variant(fromBytes(bytesOf(toStr(c[0])).right(n)));
}

Variant fnMidB(BuiltinArgs& c)
{
    // A Null length is refused before the start is read (Mid("test", 0, Null) is 94).
    if (isNullArg(c, 2))
        raise(vberr::InvalidUseOfNull);
    const int32_t start = toLng(c[1]);
    if (start < 1)
        raise(vberr::InvalidCall);
    const int32_t len = c.has(2) ? countArg(c[2]) : -1;
    if (c[0].isNull())
        return Variant::null();
    const QByteArray b = bytesOf(toStr(c[0]));
    if (start > b.size())
        return Variant(QString());
    // Start and length count bytes from 1: MidB("abc", 3, 2) takes the bytes 62 00 and returns
    // "b".
    return Variant(fromBytes(b.mid(start - 1, len)));
}

// ---- search ---------------------------------------------------------------------------------

Variant fnInStr(BuiltinArgs& c)
{
    // InStr([start, ]string1, string2[, compare])
    size_t first = 0;
    int32_t start = 1;
    // The count of arguments decides their meaning. With two, the texts are c[0] and c[1]; from
    // three on, c[0] is the start and the texts move up one place, so InStr(s1, s2, 1) takes s1 as
    // the start.
    if (c.size() >= 3) {
        if (!c.has(0))
            start = 1;
        else
            start = toLng(c[0]);
        if (start < 1)
            raise(vberr::InvalidCall);
        first = 1;
    }
    const int compare = c.size() >= 4 ? compareArg(c, 3) : 0;
    if (c[first].isNull() || c[first + 1].isNull())
        return Variant::null();
    const QString s1 = toStr(c[first]);
    const QString s2 = toStr(c[first + 1]);
    // The order of these tests decides the empty cases: InStr("", "") is 0, InStr(5, "abc", "") is
    // 0 because the start is out of range, and InStr(2, "abc", "") is 2.
    if (s1.isEmpty())
        return longV(0);
    if (start > s1.size())
        return longV(0);
    if (s2.isEmpty())
        return longV(start);
    // indexOf counts from 0 and gives -1 for a miss, so adding 1 yields both the script's position
    // and its 0 for "not found". InStr(3, "abcabc", "b") searches from index 2, hits index 4 and
    // returns 5.
    return longV(s1.indexOf(s2, start - 1, cs(compare)) + 1);
}

Variant fnInStrB(BuiltinArgs& c)
{
    size_t first = 0;
    int32_t start = 1;
    if (c.size() >= 3) {
        start = c.has(0) ? toLng(c[0]) : 1;
        if (start < 1)
            raise(vberr::InvalidCall);
        first = 1;
    }
    const int compare = c.size() >= 4 ? compareArg(c, 3) : 0;
    if (c[first].isNull() || c[first + 1].isNull())
        return Variant::null();
    QString s1 = toStr(c[first]);
    QString s2 = toStr(c[first + 1]);
    // Letter case means nothing once the text is bytes, so both sides are folded before the
    // conversion.
    if (compare == 1) {
        s1 = s1.toCaseFolded();
        s2 = s2.toCaseFolded();
    }
    const QByteArray b1 = bytesOf(s1);
    const QByteArray b2 = bytesOf(s2);
    if (b1.isEmpty() || start > b1.size())
        return longV(0);
    if (b2.isEmpty())
        return longV(start);
    // Positions are byte positions: InStrB("abc", "b") looks for 62 00, finds it at offset 2 and
    // returns 3. A match may also begin at an odd offset, across two characters.
    return longV(b1.indexOf(b2, start - 1) + 1);
}

Variant fnInStrRev(BuiltinArgs& c)
{
    // InStrRev(string1, string2[, start[, compare]])
    int32_t start = c.has(2) ? toLng(c[2]) : -1;
    // -1 asks for a search from the end and is also the default, so it is the one value below 1
    // that passes.
    if (start == 0 || start < -1)
        raise(vberr::InvalidCall);
    const int compare = compareArg(c, 3);
    // Unlike InStr, a Null text is no answer of Null but refused (94), as Null start and compare are.
    if (c[0].isNull() || c[1].isNull())
        raise(vberr::InvalidUseOfNull);
    const QString s1 = toStr(c[0]);
    const QString s2 = toStr(c[1]);
    if (start == -1)
        start = int32_t(s1.size());
    if (s1.isEmpty() || start > s1.size())
        return longV(0);
    if (s2.isEmpty())
        return longV(start);
    // The match has to end at or before start, so the last index it may begin at is start minus
    // the length of string2. InStrRev("abcabc", "bc", 4) searches back from index 2, finds index 1
    // and returns 2.
    const qsizetype from = qsizetype(start) - s2.size();
    // lastIndexOf would take a negative index as counted from the end of the text, so a string2
    // longer than start has to be answered here.
    if (from < 0)
        return longV(0);
    return longV(s1.lastIndexOf(s2, from, cs(compare)) + 1);
}

Variant fnStrComp(BuiltinArgs& c)
{
    // Read ahead of the Null test, so a Null compare is refused even when one of the texts is
    // Null.
    const int compare = compareArg(c, 2);
    if (c[0].isNull() || c[1].isNull())
        return Variant::null();
    const int r = QString::compare(toStr(c[0]), toStr(c[1]), cs(compare));
    // QString::compare promises only the sign of its result; scripts get exactly -1, 0 or 1.
    return Variant(int16_t(r < 0 ? -1 : r > 0 ? 1 : 0));
}

Variant fnReplace(BuiltinArgs& c)
{
    // Replace(expression, find, replacewith[, start[, count[, compare]]])
    const int32_t start = c.has(3) ? toLng(c[3]) : 1;
    if (start < 1)
        raise(vberr::InvalidCall);
    const int32_t count = c.has(4) ? toLng(c[4]) : -1;
    if (count < -1)
        raise(vberr::InvalidCall);
    const int compare = compareArg(c, 5);
    const QString expr = toStr(c[0]);
    const QString find = toStr(c[1]);
    const QString with = toStr(c[2]);
    if (start > expr.size())
        return Variant(QString());
    // The text before start is dropped from the result, not just skipped in the search:
    // Replace("abcabc", "a", "x", 4) is "xbc".
    const QString tail = expr.mid(start - 1);
    // An empty find text would match at pos without moving it, and the loop below would never end
    // when count is -1.
    if (find.isEmpty() || count == 0)
        return Variant(tail);
    QString out;
    out.reserve(tail.size());
    qsizetype pos = 0;
    int32_t done = 0;
    while (count == -1 || done < count) {
        const qsizetype hit = tail.indexOf(find, pos, cs(compare));
        if (hit < 0)
            break;
        out.append(QStringView(tail).mid(pos, hit - pos));
        out.append(with);
        // The search goes on in tail behind the hit, so inserted text is not searched again:
        // Replace("aa", "a", "aa") stops at "aaaa".
        pos = hit + find.size();
        ++done;
    }
    out.append(QStringView(tail).mid(pos));
    return Variant(out);
}

// ---- case, trimming, building ---------------------------------------------------------------

// One character for one, as the system's case mapping does: "ß" stays "ß", lengths never change.
QString mapCase(QString s, bool upper)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char32_t u = s[i].unicode();
        // Half of a surrogate pair has no case of its own, so characters beyond U+FFFF pass
        // through unchanged.
        if (QChar::isSurrogate(u))
            continue;
        const char32_t m = upper ? QChar::toUpper(u) : QChar::toLower(u);
        // A mapping that would need two units is left out, as writing it would change the length.
        if (m <= 0xFFFF)
            s[i] = QChar(char16_t(m));
    }
    return s;
}

Variant fnLCase(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(mapCase(toStr(c[0]), false));
}

Variant fnUCase(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(mapCase(toStr(c[0]), true));
}

// Only the blank (32) is trimmed, as the language does; tabs and other white space stay.
QString trimBlanks(const QString& s, bool left, bool right)
{
    // b and e enclose the part that is kept. Both loops stop when they meet, so a text of blanks
    // alone ends with b equal to e and gives the empty string.
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == u' ')
            ++b;
    if (right)
        while (e > b && s[e - 1] == u' ')
            --e;
    return s.mid(b, e - b);
}

Variant fnTrim(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(trimBlanks(toStr(c[0]), true, true));
}

Variant fnLTrim(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(trimBlanks(toStr(c[0]), true, false));
}

Variant fnRTrim(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    return Variant(trimBlanks(toStr(c[0]), false, true));
}

// Strings past this length would exhaust memory rather than be useful.
constexpr int32_t kMaxBuiltString = 1 << 28;

Variant fnSpace(BuiltinArgs& c)
{
    const int32_t n = countArg(c[0]);
    // The limit is 268,435,456 characters, 512 MB at two bytes each; the error is raised before
    // anything is allocated.
    if (n > kMaxBuiltString)
        raise(vberr::OutOfString);
    return Variant(QString(n, u' '));
}

// Declared ahead because fnString builds its character with it, while the definition stands with
// the other character codes.
QString chrOf(int32_t code);

Variant fnString(BuiltinArgs& c)
{
    // A Null count answers Null here, where Space raises 94. The count is checked before the
    // character, so String(-1, Null) raises 5.
    if (c[0].isNull())
        return Variant::null();
    const int32_t n = countArg(c[0]);
    if (n > kMaxBuiltString)
        raise(vberr::OutOfString);
    if (c[1].isNull())
        return Variant::null();
    QString unit;
    const Variant ch = valueOf(c[1]);
    if (ch.isString()) {
        if (ch.stringValue().isEmpty())
            raise(vberr::InvalidCall);
        unit = ch.stringValue().left(1);
    } else {
        const int32_t code = toLng(ch);
        // Any number is wrapped into 0 to 255 before it is decoded: 321 becomes 65, "A". C++ keeps
        // the sign in %, so -1 needs the added 256 to become 255.
        unit = chrOf(((code % 256) + 256) % 256);
    }
    // One allocation filled by doubling copies (100 M characters: 1.5 s appended one by one).
    return Variant(unit.repeated(n));
}

Variant fnStrReverse(BuiltinArgs& c)
{
    QString s = toStr(c[0]);
    // The non-const begin() detaches s, so the reversal cannot reach a buffer shared with the
    // argument.
    std::reverse(s.begin(), s.end());
    return Variant(s);
}

// ---- character codes ------------------------------------------------------------------------

QString firstOf(const Variant& v)
{
    // The whole text is returned, not its first character. What callers gain is that s[0] exists,
    // since an empty text raises 5.
    const QString s = toStr(v);
    if (s.isEmpty())
        raise(vberr::InvalidCall);
    return s;
}

Variant fnAsc(BuiltinArgs& c)
{
    const QString s = firstOf(c[0]);
    const char16_t u = s[0].unicode();
    // ASCII has the same codes in GBK, so the encoder is not needed for it.
    if (u < 0x80)
        return Variant(int16_t(u));
    // A high surrogate goes to the encoder together with the unit after it, because half a pair
    // cannot be encoded.
    const qsizetype take = (QChar::isHighSurrogate(u) && s.size() > 1) ? 2 : 1;
    QStringEncoder enc("GBK");
    const QByteArray b = enc.isValid() ? QByteArray(enc.encode(QStringView(s).left(take))) : QByteArray();
    if (b.isEmpty() || enc.hasError())
        return Variant(int16_t('?'));
    if (b.size() == 1)
        return Variant(int16_t(uint8_t(b[0])));
    // Lead byte first, then read as a signed 16-bit number: U+4E2D is D6 D0 in GBK, 54992
    // unsigned, and comes out as -10544.
    return Variant(int16_t(uint16_t((uint8_t(b[0]) << 8) | uint8_t(b[1]))));
}

Variant fnAscW(BuiltinArgs& c)
{
    const QString s = firstOf(c[0]);
    // Units from 0x8000 up come out negative: U+9FA5 is 40869 and gives -24667. ChrW accepts that
    // form and turns it back.
    return Variant(int16_t(s[0].unicode()));
}

Variant fnAscB(BuiltinArgs& c)
{
    const QString s = firstOf(c[0]);
    // The low byte is the first one in UTF-16LE, so U+4E2D gives 0x2D, which is 45.
    return Variant(int16_t(s[0].unicode() & 0xFF));
}

QString chrOf(int32_t code)
{
    if (code < -32768 || code > 65535)
        raise(vberr::InvalidCall);
    // The signed and unsigned forms of a code meet here: -10544 and 54992 both become 0xD6D0, so
    // what Asc returns can go straight into Chr.
    const uint16_t u = uint16_t(code < 0 ? code + 65536 : code);
    if (u < 0x80)
        return QString(QChar(char16_t(u)));
    QByteArray b;
    // Codes up to 0xFF are one byte, larger ones lead byte first, the same order in which fnAsc
    // puts them together.
    if (u <= 0xFF)
        b.append(char(u));
    else {
        b.append(char(u >> 8));
        b.append(char(u & 0xFF));
    }
    QStringDecoder dec("GBK");
    if (dec.isValid()) {
        const QString s = dec.decode(b);
        // A result that failed, is empty or holds the replacement character is dropped. The code
        // is then used as a UTF-16 unit below, as it is when the GBK codec is not available.
        if (!dec.hasError() && !s.isEmpty() && !s.contains(QChar(QChar::ReplacementCharacter)))
            return s;
    }
    return QString(QChar(char16_t(u)));
}

Variant fnChr(BuiltinArgs& c) { return Variant(chrOf(toLng(c[0]))); }

Variant fnChrW(BuiltinArgs& c)
{
    const int32_t code = toLng(c[0]);
    if (code < -32768 || code > 65535)
        raise(vberr::InvalidCall);
    return Variant(QString(QChar(char16_t(code < 0 ? code + 65536 : code))));
}

// A one-byte string has no UTF-16 form; it is kept as the character of that code.
Variant fnChrB(BuiltinArgs& c)
{
    const int32_t code = toLng(c[0]);
    if (code < 0 || code > 255)
        raise(vberr::InvalidCall);
    return Variant(QString(QChar(char16_t(code))));
}

// ---- Escape / Unescape ----------------------------------------------------------------------

bool keptByEscape(char16_t u)
{
    // Explicit ASCII ranges: a Unicode letter test would also let accented or Chinese letters
    // through unescaped.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '@' || u == '*'
        || u == '_' || u == '+' || u == '-' || u == '.' || u == '/';
}

Variant fnEscape(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    const QString s = toStr(c[0]);
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(s.size() * 3);
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (keptByEscape(u)) {
            r.append(ch);
        } else if (u < 256) {
            // Three forms come out: "A" stays, a blank becomes %20, and U+4E2D becomes %u4E2D,
            // with the highest digit written first.
            r.append(u'%');
            r.append(QLatin1Char(hex[u >> 4]));
            r.append(QLatin1Char(hex[u & 15]));
        } else {
            r.append(QLatin1String("%u"));
            for (int shift = 12; shift >= 0; shift -= 4)
                r.append(QLatin1Char(hex[(u >> shift) & 15]));
        }
    }
    return Variant(r);
}

int hexDigit(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads count hex digits at s[pos]; -1 when they are not all there.
int readHex(const QString& s, qsizetype pos, int count)
{
    // The length is checked before any digit is read, so an escape cut off by the end of the text
    // never indexes past it.
    if (pos + count > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexDigit(s[pos + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

Variant fnUnescape(BuiltinArgs& c)
{
    if (c[0].isNull())
        return Variant::null();
    const QString s = toStr(c[0]);
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            if (i + 1 < s.size() && s[i + 1] == u'u') {
                const int v = readHex(s, i + 2, 4);
                if (v >= 0) {
                    r.append(QChar(char16_t(v)));
                    // Five here and one from the loop's own step pass the six characters of
                    // %uXXXX; the short form below needs two and one.
                    i += 5;
                    continue;
                }
            } else {
                const int v = readHex(s, i + 1, 2);
                if (v >= 0) {
                    // The two digits are a character code, not a UTF-8 byte: %E4 becomes U+00E4.
                    r.append(QChar(char16_t(v)));
                    i += 2;
                    continue;
                }
            }
        }
        // A percent sign without valid digits is copied as it is and reading goes on with the next
        // character, so "100%" and "%zz" come back unchanged.
        r.append(s[i]);
    }
    return Variant(r);
}

// The numbers are the fewest and the most arguments. The functions index their required arguments
// without testing for them, so a lower minimum would let them read one that was not passed.
const BuiltinDef kStrings[] = {
    {"Asc", fnAsc, 1, 1},
    {"AscB", fnAscB, 1, 1},
    {"AscW", fnAscW, 1, 1},
    {"Chr", fnChr, 1, 1},
    {"ChrB", fnChrB, 1, 1},
    {"ChrW", fnChrW, 1, 1},
    {"Escape", fnEscape, 1, 1},
    {"InStr", fnInStr, 2, 4},
    {"InStrB", fnInStrB, 2, 4},
    {"InStrRev", fnInStrRev, 2, 4},
    {"LCase", fnLCase, 1, 1},
    {"Left", fnLeft, 2, 2},
    {"LeftB", fnLeftB, 2, 2},
    {"Len", fnLen, 1, 1},
    {"LenB", fnLenB, 1, 1},
    {"LTrim", fnLTrim, 1, 1},
    {"Mid", fnMid, 2, 3},
    {"MidB", fnMidB, 2, 3},
    {"Replace", fnReplace, 3, 6},
    {"Right", fnRight, 2, 2},
    {"RightB", fnRightB, 2, 2},
    {"RTrim", fnRTrim, 1, 1},
    {"Space", fnSpace, 1, 1},
    {"StrComp", fnStrComp, 2, 3},
    {"String", fnString, 2, 2},
    {"StrReverse", fnStrReverse, 1, 1},
    {"Trim", fnTrim, 1, 1},
    {"UCase", fnUCase, 1, 1},
    {"Unescape", fnUnescape, 1, 1},
};

}  // namespace

// The span looks into a static table, so it stays valid for the life of the program.
std::span<const BuiltinDef> stringBuiltins() { return kStrings; }

}  // namespace kova::vbs::rt
