// Array, Split, Join, Filter, bounds, inspection functions and constants of the run-time library.
#include "runtime_call.h"

#include "platform/desktop/ScriptedDesktop.h"
#include "support/TestDesktop.h"

using namespace kova;
using namespace kova::vbs::test;

namespace {


// Table rows drive these checks of script functions: a row gives a function name, its arguments,
// the expected value and, for a call that must fail, an error code beside an empty expected value.
// The rows go to runCases, while the constants are looked up by the local helper constant() and
// compared one by one. The dialog test works differently: it queues a scripted answer on a shared
// desktop object, makes the call, then reads back what the desktop recorded. The answer has to be
// queued before its call.
TEST(RuntimeArrays, SplitJoinFilter)
{
    // The empty array is the shared expectation for a zero limit, for an empty source text and for
    // a filter without matches; it also serves as input to Join, which turns it into an empty
    // string.
    const Variant none = Arr({});
    // The third argument of Split limits the pieces, and the last piece keeps the rest unsplit:
    // "a,b,c" with 2 gives "a" and "b,c". -1 means no limit, 0 gives no pieces and -2 is refused.
    // The fourth argument 1 ignores case, so "aXbxc" breaks at both letters, while the default
    // breaks at the small x alone. Join reports a Null argument as invalid Null, but other values
    // that are not arrays as a type mismatch.
    runCases({
        {"Split", {S("a b c")}, Arr({S("a"), S("b"), S("c")})},
        {"Split", {S("a,b,,c"), S(",")}, Arr({S("a"), S("b"), S(""), S("c")})},
        {"Split", {S("a,b,c"), S(","), I(2)}, Arr({S("a"), S("b,c")})},
        {"Split", {S("a,b,c"), S(","), I(1)}, Arr({S("a,b,c")})},
        {"Split", {S("a,b,c"), S(","), I(0)}, none},
        {"Split", {S("aXbxc"), S("x"), I(-1), I(1)}, Arr({S("a"), S("b"), S("c")})},
        {"Split", {S("aXbxc"), S("x")}, Arr({S("aXb"), S("c")})},
        {"Split", {S("abc"), S("")}, Arr({S("abc")})},
        {"Split", {S("")}, none},
        {"Split", {S(","), S(",")}, Arr({S(""), S("")})},
        {"Split", {S("a::b"), S("::")}, Arr({S("a"), S("b")})},
        {"Split", {I(123), I(2)}, Arr({S("1"), S("3")})},
        {"Split", {Null()}, {}, kInvalidNull},
        {"Split", {S("a"), S(","), I(-2)}, {}, kInvalidCall},
        {"Join", {Arr({S("a"), S("b"), S("c")})}, S("a b c")},
        {"Join", {Arr({S("a"), I(1), D(2.5)}), S("-")}, S("a-1-2.5")},
        {"Join", {Arr({S("a"), S("b")}), S("")}, S("ab")},
        {"Join", {none, S(",")}, S("")},
        {"Join", {Arr({S("a"), Empty(), S("b")}), S(",")}, S("a,,b")},
        {"Join", {Arr({S("a"), Null()}), S(",")}, {}, kTypeMismatch},  // a Null element is a wrong one
        {"Join", {Null()}, {}, kInvalidNull},
        {"Join", {Variant()}, {}, kTypeMismatch},
        {"Join", {I(1)}, {}, kTypeMismatch},
        {"Join", {S("test")}, {}, kTypeMismatch},
        {"Join", {S("abc")}, {}, kTypeMismatch},
        {"Filter", {Arr({S("apple"), S("Banana"), S("cherry")}), S("an")}, Arr({S("Banana")})},
        {"Filter", {Arr({S("apple"), S("Banana"), S("cherry")}), S("A"), B(true), I(1)},
         Arr({S("apple"), S("Banana")})},
        {"Filter", {Arr({S("apple"), S("Banana"), S("cherry")}), S("a"), B(false)}, Arr({S("cherry")})},
        {"Filter", {Arr({S("x")}), S("y")}, none},
        {"Filter", {Null(), S("a")}, {}, kInvalidNull},
        {"Filter", {S("abc"), S("a")}, {}, kTypeMismatch},
    });
}

TEST(RuntimeArrays, ArrayAndBounds)
{
    // A bound is a lower limit and an element count, not a pair of limits. {1, 3} therefore runs
    // from 1 to 3 and {-2, 5} from -2 to 2, since -2 + 5 - 1 = 2. The unequal, non-zero lower
    // bounds expose any mix-up of dimensions or of count and limit.
    auto grid = SafeArray::create({ArrayBound{1, 3}, ArrayBound{-2, 5}});
    const Variant g(grid);
    // Dimensions are numbered from 1, so 0 and 3 are both out of range for the two-dimensional
    // grid. An empty array has lower bound 0 and upper bound -1, which lets a script loop from 0
    // to UBound run zero times. Null is a type mismatch here, unlike in Join and Filter.
    runCases({
        {"Array", {I(1), S("a")}, Arr({I(1), S("a")})},
        {"Array", {}, Arr({})},
        {"UBound", {Arr({I(1), I(2)})}, L(1)},
        {"LBound", {Arr({I(1), I(2)})}, L(0)},
        {"UBound", {Arr({})}, L(-1)},
        {"LBound", {g, I(2)}, L(-2)},
        {"UBound", {g, I(2)}, L(2)},
        {"UBound", {g}, L(3)},
        {"UBound", {g, I(3)}, {}, kSubscript},
        {"UBound", {g, I(0)}, {}, kSubscript},
        {"UBound", {S("abc")}, {}, kTypeMismatch},
        {"LBound", {Null()}, {}, kTypeMismatch},
    });
}

TEST(RuntimeInspection, IsFunctionsTypeNameVarType)
{
    // A real object is needed beside Nothing: both count as objects, but TypeName must give the
    // class name for one and "Nothing" for the other.
    const Variant dict(vbs::createObject(QStringLiteral("Scripting.Dictionary")));
    // Empty and "" part ways here: IsNumeric accepts Empty but rejects the empty string, and
    // IsEmpty does the reverse. A date is not numeric although it is stored as a number. The
    // VarType of an array is a sum: 8192 for the array flag plus 12 for Variant elements gives
    // 8204.
    runCases({
        {"IsArray", {Arr({})}, B(true)},
        {"IsArray", {S("a")}, B(false)},
        {"IsEmpty", {Empty()}, B(true)},
        {"IsEmpty", {S("")}, B(false)},
        {"IsNull", {Null()}, B(true)},
        {"IsNull", {Empty()}, B(false)},
        {"IsObject", {dict}, B(true)},
        {"IsObject", {Variant::nothing()}, B(true)},
        {"IsObject", {I(1)}, B(false)},
        {"IsNumeric", {S("12.5")}, B(true)},
        {"IsNumeric", {S(" -1e3 ")}, B(true)},
        {"IsNumeric", {S("&H1F")}, B(true)},
        {"IsNumeric", {S("12a")}, B(false)},
        {"IsNumeric", {S("")}, B(false)},
        {"IsNumeric", {Empty()}, B(true)},
        {"IsNumeric", {B(true)}, B(true)},
        {"IsNumeric", {Null()}, B(false)},
        {"IsNumeric", {Dt(2024, 1, 1)}, B(false)},
        {"IsNumeric", {Arr({I(1)})}, B(false)},
        {"TypeName", {I(1)}, S("Integer")},
        {"TypeName", {L(1)}, S("Long")},
        {"TypeName", {D(1)}, S("Double")},
        {"TypeName", {S("")}, S("String")},
        {"TypeName", {Empty()}, S("Empty")},
        {"TypeName", {Null()}, S("Null")},
        {"TypeName", {Variant::nothing()}, S("Nothing")},
        {"TypeName", {dict}, S("Dictionary")},
        {"TypeName", {Arr({})}, S("Variant()")},
        {"VarType", {I(1)}, I(2)},
        {"VarType", {S("")}, I(8)},
        {"VarType", {Dt(2024, 1, 1)}, I(7)},
        {"VarType", {Arr({})}, I(8204)},
        {"VarType", {dict}, I(9)},
        {"VarType", {Null()}, I(1)},
        {"ScriptEngine", {}, S("VBScript")},
        {"ScriptEngineMajorVersion", {}, L(5)},
        {"ScriptEngineMinorVersion", {}, L(8)},
        {"GetLocale", {}, L(2052)},
    });
}

TEST(RuntimeInspection, EveryLanguageFunctionIsInTheTable)
{
    // The list is checked in one direction: a name here that is absent from the table fails, but a
    // table entry absent from here does not. A newly added function has to be listed by hand to be
    // covered.
    const char* names[] = {
        "Abs", "Array", "Asc", "AscB", "AscW", "Atn", "CBool", "CByte", "CCur", "CDate", "CDbl", "Chr", "ChrB",
        "ChrW", "CInt", "CLng", "Cos", "CreateObject", "CSng", "CStr", "Date", "DateAdd", "DateDiff", "DatePart",
        "DateSerial", "DateValue", "Day", "Escape", "Exp", "Filter", "Fix", "FormatCurrency", "FormatDateTime",
        "FormatNumber", "FormatPercent", "GetLocale", "Hex", "Hour", "InputBox", "InStr", "InStrB", "InStrRev", "Int",
        "IsArray", "IsDate", "IsEmpty", "IsNull", "IsNumeric", "IsObject", "Join", "LBound", "LCase", "Left",
        "LeftB", "Len", "LenB", "Log", "LTrim", "Mid", "MidB", "Minute", "Month", "MonthName", "MsgBox", "Now",
        "Oct", "Replace", "RGB", "Right", "RightB", "Rnd", "Round", "RTrim", "ScriptEngine",
        "ScriptEngineBuildVersion", "ScriptEngineMajorVersion", "ScriptEngineMinorVersion", "Second", "SetLocale",
        "Sgn", "Sin", "Space", "Split", "Sqr", "StrComp", "String", "StrReverse", "Tan", "Time", "Timer",
        "TimeSerial", "TimeValue", "Trim", "TypeName", "UBound", "UCase", "Unescape", "VarType", "Weekday",
        "WeekdayName", "Year"};
    for (const char* n : names)
        EXPECT_NE(findBuiltin(QString::fromLatin1(n)), nullptr) << n;
    // Names are unique regardless of case, and the engine's own functions are not here.
    QStringList seen;
    // Names are folded to lower case before the comparison, so two entries such as "Left" and
    // "LEFT" would count as duplicates.
    for (const auto& d : vbs::builtinFunctions()) {
        const QString folded = QString::fromLatin1(d.name).toLower();
        EXPECT_FALSE(seen.contains(folded)) << d.name;
        seen.append(folded);
        // A negative maxArgs is not compared as a number. minArgs takes its place, so the check
        // holds by itself; compared directly, an entry with minArgs 0 and maxArgs -1 would fail.
        EXPECT_LE(d.minArgs, d.maxArgs < 0 ? d.minArgs : d.maxArgs) << d.name;
    }
    for (const char* n : {"Eval", "Execute", "ExecuteGlobal", "GetRef", "GetObject"})
        EXPECT_EQ(findBuiltin(QString::fromLatin1(n)), nullptr) << n;
}

// Finds a constant by name, ignoring case, and returns the address of the value inside the table
// entry rather than a copy. The first match wins.
const Variant* constant(const char* name)
{
    for (const auto& c : vbs::builtinConstants())
        if (QString::fromLatin1(name).compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c.value;
    // An unknown name gives a null pointer, so callers must test the result before they
    // dereference it.
    return nullptr;
}

TEST(RuntimeConstants, ValuesOfTheLanguage)
{
    struct Expect {
        const char* name;
        Variant value;
    };
    // vbNullChar is built from a QChar because text read up to its terminating NUL would come out
    // empty. Colours hold red in the low byte and blue in the third, so 255 is red and 0xFF0000 is
    // blue.
    const Expect table[] = {
        {"vbCrLf", S("\r\n")}, {"vbNewLine", S("\r\n")}, {"vbCr", S("\r")}, {"vbLf", S("\n")},
        {"vbTab", S("\t")}, {"vbNullString", S("")}, {"vbNullChar", Variant(QString(QChar(u'\0')))},
        {"vbFormFeed", S("\f")}, {"vbVerticalTab", S("\v")},
        {"vbBinaryCompare", I(0)}, {"vbTextCompare", I(1)}, {"vbDatabaseCompare", I(2)},
        {"vbRed", L(255)}, {"vbBlue", L(0xFF0000)}, {"vbWhite", L(0xFFFFFF)}, {"vbBlack", L(0)},
        {"vbString", I(8)}, {"vbArray", I(8192)}, {"vbObject", I(9)}, {"vbByte", I(17)},
        {"vbYesNo", I(4)}, {"vbQuestion", I(32)}, {"vbYes", I(6)}, {"vbNo", I(7)}, {"vbCancel", I(2)},
        {"vbSunday", I(1)}, {"vbSaturday", I(7)}, {"vbUseSystemDayOfWeek", I(0)}, {"vbFirstFourDays", I(2)},
        {"vbGeneralDate", I(0)}, {"vbLongDate", I(1)}, {"vbShortTime", I(4)},
        {"vbTrue", I(-1)}, {"vbFalse", I(0)}, {"vbUseDefault", I(-2)},
        {"vbObjectError", L(int32_t(0x80040000u))},
    };
    for (const Expect& e : table) {
        const Variant* v = constant(e.name);
        // This must be the fatal form, since the next line dereferences the pointer.
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_TRUE(v->identical(e.value)) << e.name << " is " << describe(*v);
    }
    // The unsigned value 0x80040000 is 2147745792; read as a signed 32-bit number it is 2147745792
    // - 4294967296 = -2147221504. The dereference relies on the loop above having found the name,
    // because a missing one ends the test there.
    EXPECT_EQ(constant("vbObjectError")->longValue(), -2147221504);
}

TEST(RuntimeInteraction, MsgBoxAndInputBoxGoThroughTheDesktop)
{
    auto& desk = kova::test::desktop();
    // The first argument is the button the scripted user presses, the second the prompt that must
    // appear.
    desk.expectMsgBox(vbNo, QStringLiteral("继续吗？"));
    // The flags add up to 4 + 32 = 36, and the box must pass them on unchanged while returning the
    // scripted 7.
    EXPECT_TRUE(call("MsgBox", {S("继续吗？"), I(vbYesNo + vbQuestion), S("标题")}).identical(I(vbNo)));
    // Fatal, because the following lines dereference the last message.
    ASSERT_EQ(desk.messageCount(), 1);
    EXPECT_EQ(desk.lastMessage()->flags, vbYesNo + vbQuestion);
    EXPECT_EQ(desk.lastMessage()->title, QStringLiteral("标题"));

    // The scripted answer differs from the default text "1" passed below, so a call that merely
    // returned its default would fail.
    desk.expectInputBox(QStringLiteral("42"), QStringLiteral("数量"));
    EXPECT_TRUE(call("InputBox", {S("数量"), S("输入"), S("1")}).identical(S("42")));
    // Cancel gives Empty.
    desk.expectInputBox(std::nullopt);
    // Empty is not the same as "", so a script can tell a cancelled box from one confirmed with no
    // text.
    EXPECT_TRUE(call("InputBox", {S("数量")}).isEmpty());
    // No answer is queued for this call: the Null prompt has to be rejected before a box is shown.
    EXPECT_EQ(errorOf([] { call("MsgBox", {Null()}); }), kInvalidNull);
    // Still one message: neither the input boxes nor the refused call added to the count.
    EXPECT_EQ(desk.messageCount(), 1);
}

}  // namespace
