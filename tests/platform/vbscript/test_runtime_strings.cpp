// String functions of the run-time library.
#include "runtime_call.h"

using namespace kova;
using namespace kova::vbs::test;

namespace {


// Checks the string functions by calling them by name with Variant arguments, nearly all from
// tables handed to runCases. A row holds the function, its arguments and the expected result, or
// an empty result followed by the error number the call must raise. Many rows settle how Null is
// treated, because some functions hand it on as their result while others raise an error. The last
// test uses no table and feeds the output of Escape back into Unescape.
TEST(RuntimeStrings, LengthsAndPieces)
{
    // Lengths count UTF-16 units, and LenB gives two bytes for each, so "abc" is 6. A number is
    // measured as its text: -1.5 has four characters. A Null text gives Null, but a Null length is
    // an error. Mid counts from 1: a start past the end, such as 5 in "abc", gives "", while 0 is
    // refused. The rows with two bad arguments fix which error wins, so the checks inside Mid
    // cannot be reordered freely.
    runCases({
        {"Len", {S("abc")}, L(3)},
        {"Len", {S("")}, L(0)},
        {"Len", {Empty()}, L(0)},
        {"Len", {I(123)}, L(3)},
        {"Len", {D(-1.5)}, L(4)},
        {"Len", {S("中文")}, L(2)},
        {"Len", {Null()}, Null()},
        {"LenB", {S("abc")}, L(6)},
        {"LenB", {Null()}, Null()},
        {"Left", {S("abcdef"), I(3)}, S("abc")},
        {"Left", {S("abc"), I(10)}, S("abc")},
        {"Left", {S("abc"), I(0)}, S("")},
        {"Left", {S("abc"), D(1.5)}, S("ab")},  // the length rounds to even: 2
        {"Left", {S("abc"), S("2")}, S("ab")},
        {"Left", {Null(), I(1)}, Null()},
        {"Left", {S("abc"), I(-1)}, {}, kInvalidCall},
        {"Left", {S("abc"), Null()}, {}, kInvalidNull},
        {"Left", {S("abc"), S("x")}, {}, kTypeMismatch},
        {"Right", {S("abcdef"), I(2)}, S("ef")},
        {"Right", {S("abc"), I(5)}, S("abc")},
        {"Right", {Null(), I(1)}, Null()},
        {"Right", {S("abc"), I(-2)}, {}, kInvalidCall},
        {"Mid", {S("abcdef"), I(2), I(3)}, S("bcd")},
        {"Mid", {S("abcdef"), I(4)}, S("def")},
        {"Mid", {S("abc"), I(5)}, S("")},
        {"Mid", {S("abc"), I(2), I(100)}, S("bc")},
        {"Mid", {S("abc"), I(0)}, {}, kInvalidCall},
        {"Mid", {S("abc"), I(1), I(-1)}, {}, kInvalidCall},
        {"Mid", {Null(), I(1)}, Null()},
        {"Mid", {S("abc"), Null()}, {}, kInvalidNull},
        // A Null length is refused before the start is read.
        {"Mid", {S("test"), S("a"), Null()}, {}, kInvalidNull},
        {"Mid", {S("test"), I(0), Null()}, {}, kInvalidNull},
        {"Mid", {S("test"), I(-1), Null()}, {}, kInvalidNull},
        {"Mid", {S("test"), Null(), I(2)}, {}, kInvalidNull},
        {"Mid", {S("test"), S("a"), I(1)}, {}, kTypeMismatch},
        {"Mid", {S("test"), I(0), I(3)}, {}, kInvalidCall},
        {"Mid", {I(12345), I(2), I(2)}, S("23")},
    });
}

TEST(RuntimeStrings, CaseTrimAndBuilding)
{
    // Case changes work one character at a time and keep the length, which is why "ß" stays as it
    // is. String takes the count first and repeats only the first character of its text. A code is
    // reduced modulo 256, so 65 + 256 = 321 gives 65, "A". A Null character makes String give
    // Null, while a Null count makes Space fail.
    runCases({
        {"UCase", {S("aBc1é")}, S("ABC1É")},
        {"LCase", {S("AbC")}, S("abc")},
        {"UCase", {S("straße")}, S("STRAßE")},  // one character for one
        {"UCase", {Null()}, Null()},
        {"LCase", {Empty()}, S("")},
        {"Trim", {S("  a b  ")}, S("a b")},
        {"LTrim", {S("  a  ")}, S("a  ")},
        {"RTrim", {S("  a  ")}, S("  a")},
        {"Trim", {S("\ta\t")}, S("\ta\t")},  // only blanks are trimmed
        {"Trim", {Null()}, Null()},
        {"Space", {I(3)}, S("   ")},
        {"Space", {I(0)}, S("")},
        {"Space", {I(-1)}, {}, kInvalidCall},
        {"Space", {Null()}, {}, kInvalidNull},
        {"String", {I(3), S("xyz")}, S("xxx")},
        {"String", {I(2), I(65)}, S("AA")},
        {"String", {I(2), I(65 + 256)}, S("AA")},  // codes past 255 are taken modulo 256
        {"String", {I(0), S("a")}, S("")},
        {"String", {I(2), S("")}, {}, kInvalidCall},
        {"String", {I(-1), S("a")}, {}, kInvalidCall},
        {"String", {I(2), Null()}, Null()},
        {"StrReverse", {S("abc")}, S("cba")},
        {"StrReverse", {S("")}, S("")},
        {"StrReverse", {Null()}, {}, kInvalidNull},
    });
}

// The number of arguments decides what the first one means: with two it is the text, with three or
// four the start position. So a Null first argument gives Null in the short form but an error in
// the long one.
TEST(RuntimeStrings, InStrWithStartAndCompareModes)
{
    // InStrRev takes its start after the texts, with -1 for the end. In "abcabc" the last "bc"
    // covers 5 and 6, so a start of 5 rules it out and the answer is 2. A start beyond the text
    // finds nothing, while 0 and -2 are errors. Unlike InStr, it raises an error for Null texts.
    // InStrB answers in bytes: "b" is the second character, so its first byte is number 3.
    runCases({
        {"InStr", {S("abcabc"), S("c")}, L(3)},
        {"InStr", {I(4), S("abcabc"), S("c")}, L(6)},
        {"InStr", {S("abc"), S("x")}, L(0)},
        {"InStr", {S("ABC"), S("b")}, L(0)},
        {"InStr", {I(1), S("ABC"), S("b"), I(1)}, L(2)},
        {"InStr", {I(1), S("ABC"), S("b"), I(0)}, L(0)},
        {"InStr", {S(""), S("a")}, L(0)},
        {"InStr", {S("abc"), S("")}, L(1)},
        {"InStr", {I(2), S("abc"), S("")}, L(2)},
        {"InStr", {I(5), S("abc"), S("a")}, L(0)},
        {"InStr", {Null(), S("a")}, Null()},
        {"InStr", {S("a"), Null()}, Null()},
        {"InStr", {Null(), S("a"), S("a")}, {}, kInvalidNull},
        {"InStr", {I(0), S("a"), S("a")}, {}, kInvalidCall},
        {"InStr", {I(1), S("a"), S("a"), I(3)}, {}, kInvalidCall},
        {"InStr", {I(12345), S("3")}, L(3)},
        {"InStrRev", {S("abcabc"), S("c")}, L(6)},
        {"InStrRev", {S("abcabc"), S("c"), I(5)}, L(3)},
        {"InStrRev", {S("abcabc"), S("bc"), I(5)}, L(2)},  // the match must end by the start position
        {"InStrRev", {S("abcabc"), S("BC"), I(-1), I(1)}, L(5)},
        {"InStrRev", {S("abcabc"), S("BC")}, L(0)},
        {"InStrRev", {S("abc"), S("a"), I(4)}, L(0)},
        {"InStrRev", {S("abc"), S("")}, L(3)},
        {"InStrRev", {S("abc"), S(""), I(2)}, L(2)},
        {"InStrRev", {S(""), S("a")}, L(0)},
        {"InStrRev", {Null(), S("a")}, {}, kInvalidNull},
        {"InStrRev", {S("a"), Null()}, {}, kInvalidNull},
        {"InStrRev", {S("abc"), S("a"), I(-20)}, {}, kInvalidCall},
        {"InStrRev", {S("abc"), S("a"), I(1), I(10)}, {}, kInvalidCall},
        {"InStrRev", {S("abc"), S("a"), I(0)}, {}, kInvalidCall},
        {"InStrRev", {S("abc"), S("a"), I(-2)}, {}, kInvalidCall},
        {"InStrB", {S("abc"), S("b")}, L(3)},
        {"InStrB", {S("abc"), S("x")}, L(0)},
    });
}

TEST(RuntimeStrings, StrCompModes)
{
    // The results are Integers, where InStr gives Longs. A number is compared as text, so 10
    // equals "10". With text compare, "abc" against "ABD" is settled by the third letter. A Null
    // text gives Null, but a Null mode is an error.
    runCases({
        {"StrComp", {S("a"), S("b")}, I(-1)},
        {"StrComp", {S("b"), S("a")}, I(1)},
        {"StrComp", {S("a"), S("a")}, I(0)},
        {"StrComp", {S("A"), S("a")}, I(-1)},  // binary: "A" (65) before "a" (97)
        {"StrComp", {S("A"), S("a"), I(0)}, I(-1)},
        {"StrComp", {S("A"), S("a"), I(1)}, I(0)},
        {"StrComp", {S("abc"), S("ABD"), I(1)}, I(-1)},
        {"StrComp", {S(""), S("a")}, I(-1)},
        {"StrComp", {I(10), S("10")}, I(0)},
        {"StrComp", {Null(), S("a")}, Null()},
        {"StrComp", {S("a"), Null()}, Null()},
        {"StrComp", {S("a"), S("b"), I(2)}, {}, kInvalidCall},
        {"StrComp", {S("a"), S("b"), Null()}, {}, kInvalidNull},
    });
}

TEST(RuntimeStrings, ReplaceWithStartCountAndCompare)
{
    // After the three texts come start, count and compare mode. Start 3 in "a-b-c" drops "a-" and
    // works on "b-c", giving "b+c", and a start past the end leaves "". A count of -1 means no
    // limit and 0 replaces nothing, but -2 is refused. Turning "abab" into "baba" forms a new "ab"
    // in the middle that must stay.
    runCases({
        {"Replace", {S("a-b-c"), S("-"), S("+")}, S("a+b+c")},
        {"Replace", {S("aaa"), S("a"), S("bb")}, S("bbbbbb")},
        {"Replace", {S("a-b-c"), S("-"), S("")}, S("abc")},
        {"Replace", {S("abc"), S(""), S("x")}, S("abc")},
        {"Replace", {S(""), S("a"), S("b")}, S("")},
        // The result starts at the start position.
        {"Replace", {S("a-b-c"), S("-"), S("+"), I(3)}, S("b+c")},
        {"Replace", {S("a-b-c"), S("-"), S("+"), I(1), I(1)}, S("a+b-c")},
        {"Replace", {S("a-b-c"), S("-"), S("+"), I(1), I(0)}, S("a-b-c")},
        {"Replace", {S("abc"), S("b"), S("x"), I(4)}, S("")},
        {"Replace", {S("ABab"), S("b"), S("x")}, S("ABax")},
        {"Replace", {S("ABab"), S("b"), S("x"), I(1), I(-1), I(1)}, S("Axax")},
        {"Replace", {S("aXbxc"), S("x"), S("-"), I(1), I(-1), I(1)}, S("a-b-c")},
        {"Replace", {S("abab"), S("ab"), S("ba")}, S("baba")},  // no re-scan of replaced text
        {"Replace", {Null(), S("a"), S("b")}, {}, kInvalidNull},
        {"Replace", {S("abc"), S("a"), S("b"), I(0)}, {}, kInvalidCall},
        {"Replace", {S("abc"), S("a"), S("b"), I(1), I(-2)}, {}, kInvalidCall},
        {"Replace", {I(1010), I(0), I(2)}, S("1212")},
    });
}

TEST(RuntimeStrings, CharacterCodes)
{
    // Codes come back as signed 16-bit Integers: 0xD6D0 is 54992, and minus 65536 that is -10544.
    // Chr takes both the signed and the unsigned form, and the rows place its limits at -32768 and
    // 65535. AscB reads the low byte first, so U+4E2D gives 0x2D. ChrB takes a single byte and
    // refuses 256.
    runCases({
        {"Asc", {S("A")}, I(65)},
        {"Asc", {S("abc")}, I(97)},
        {"Asc", {I(5)}, I(53)},
        // Code page 936 of the original system: "中" is D6 D0.
        {"Asc", {S("中")}, I(int16_t(0xD6D0))},
        {"Asc", {S("")}, {}, kInvalidCall},
        {"Asc", {Null()}, {}, kInvalidNull},
        {"AscW", {S("中")}, I(20013)},
        {"AscW", {S("A")}, I(65)},
        {"AscW", {S("\xEF\xBF\xBF")}, I(-1)},  // U+FFFF reads as a negative Integer
        {"AscW", {S("")}, {}, kInvalidCall},
        {"AscB", {S("A")}, I(65)},
        {"AscB", {S("中")}, I(0x2D)},  // low byte of U+4E2D
        {"Chr", {I(65)}, S("A")},
        {"Chr", {I(0)}, Variant(QString(QChar(u'\0')))},
        {"Chr", {L(0xD6D0)}, S("中")},
        {"Chr", {I(int16_t(0xD6D0))}, S("中")},
        {"Chr", {L(65536)}, {}, kInvalidCall},
        {"Chr", {L(-32769)}, {}, kInvalidCall},
        {"Chr", {Null()}, {}, kInvalidNull},
        {"ChrW", {L(20013)}, S("中")},
        {"ChrW", {I(-1)}, S("\xEF\xBF\xBF")},
        {"ChrW", {L(70000)}, {}, kInvalidCall},
        {"ChrB", {I(65)}, S("A")},
        {"ChrB", {I(256)}, {}, kInvalidCall},
    });
}

TEST(RuntimeStrings, ByteForms)
{
    // Starts and counts are in bytes, two for each character: 4 bytes from the left are "ab", and
    // byte 3 is where "b" begins.
    runCases({
        {"LeftB", {S("abc"), I(4)}, S("ab")},
        {"RightB", {S("abc"), I(2)}, S("c")},
        {"MidB", {S("abc"), I(3), I(2)}, S("b")},
        {"MidB", {S("abc"), I(3)}, S("bc")},
        {"LeftB", {Null(), I(1)}, Null()},
        {"MidB", {S("abc"), I(0)}, {}, kInvalidCall},
    });
}

TEST(RuntimeStrings, EscapeAndUnescape)
{
    // Codes below 256 become "%" and two digits, higher ones "%u" and four. The code is that of
    // the character, not of its UTF-8 bytes, so "é" gives "%E9". Unescape takes hex digits in
    // either case, leaves incomplete or invalid sequences as they are, and does not turn "+" into
    // a blank.
    runCases({
        {"Escape", {S("abc123")}, S("abc123")},
        {"Escape", {S("@*_+-./")}, S("@*_+-./")},
        {"Escape", {S("a b&c")}, S("a%20b%26c")},
        {"Escape", {S("\xC3\xA9")}, S("%E9")},
        {"Escape", {S("中")}, S("%u4E2D")},
        {"Escape", {S("\n")}, S("%0A")},
        {"Escape", {Null()}, Null()},
        {"Unescape", {S("a%20b%26c")}, S("a b&c")},
        {"Unescape", {S("%u4E2D%u4e2d")}, S("中中")},
        {"Unescape", {S("%E9")}, S("\xC3\xA9")},
        {"Unescape", {S("100%")}, S("100%")},
        {"Unescape", {S("%zz%u12")}, S("%zz%u12")},
        {"Unescape", {S("+")}, S("+")},
        {"Unescape", {Null()}, Null()},
    });
}

TEST(RuntimeStrings, EscapeRoundTripsEveryCharacter)
{
    QString all;
    // Steps of 7 give 1756 characters on both sides of 256, so both escape forms occur, and the
    // range ends well below the surrogates.
    for (char16_t u = 1; u < 0x3000; u += 7)
        all.append(QChar(u));
    const Variant escaped = call("Escape", {Variant(all)});
    // Stops here if Escape gave no string, as the way back would then prove nothing.
    ASSERT_TRUE(escaped.isString());
    const Variant back = call("Unescape", {escaped});
    // Comparing the whole text also catches a sequence read with the wrong length, since
    // everything after it would shift.
    EXPECT_TRUE(back.identical(Variant(all)));
}

}  // namespace
