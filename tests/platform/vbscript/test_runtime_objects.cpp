// The RegExp class and Scripting.Dictionary.
#include "runtime_call.h"

#include "platform/automation/Dispatch.h"

#include <QStringList>

using namespace kova;
using namespace kova::vbs::test;

namespace {

// Drives the regular expression object and the dictionary the way a script would, by member name
// and dispatch id instead of C++ methods. The small helpers look a name up, invoke it and unwrap
// the Variant that comes back, and the pattern helpers build on those so that a check fits on one
// line. Failures arrive as VbError numbers, which the tests compare with the constants below. Each
// test makes its own objects, so no state passes between tests, but inside one test the steps
// build on each other and their order matters.
constexpr int kCantCreate = 429;
constexpr int kNoMember = 438;
constexpr int kWrongArgs = 450;
constexpr int kKeyExists = 457;
constexpr int kRegExpSyntax = 5017;
constexpr int kNotFound = 32811;

// Late-bound access as the engine does it.
Variant get(const DispatchPtr& o, const char* member, std::vector<Variant> args = {})
{
    // An unknown name throws 438 here, before any invoke, so a test that expects kNoMember is
    // checking what memberId answers.
    const int32_t id = o->memberId(QString::fromLatin1(member));
    if (id == DISPID_UNKNOWN)
        throw VbError(kNoMember);
    // Both flags go together because a script's o.Name does not tell a method from a property.
    // That lets this one helper call Add and read Count alike.
    return o->invoke(id, InvokeMethod | InvokePropertyGet, args);
}

void put(const DispatchPtr& o, const char* member, std::vector<Variant> args)
{
    const int32_t id = o->memberId(QString::fromLatin1(member));
    if (id == DISPID_UNKNOWN)
        throw VbError(kNoMember);
    // The new value is the last argument and any index comes before it, so {S("a"), I(10)} stands
    // for d.Item("a") = 10.
    o->invoke(id, InvokePropertyPut, args);
}

// Skips the name lookup and goes straight to the default member, as a script's o(index) does.
Variant item(const DispatchPtr& o, Variant index)
{
    std::vector<Variant> args{std::move(index)};
    return o->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, args);
}

// A value that is no object records a test failure and gives an empty pointer, so objRef is read
// only when there is an object to read.
DispatchPtr obj(const Variant& v)
{
    EXPECT_TRUE(v.isObject());
    return v.isObject() ? v.deref().objRef() : DispatchPtr();
}

// A non-string becomes its type name in angle brackets and is not converted, so a comparison with
// the expected text fails and shows which type came back.
QString str(const Variant& v) { return v.isString() ? v.stringValue() : QStringLiteral("<%1>").arg(v.typeName()); }

// Sets all four properties by name even when they equal the defaults, so every pattern test also
// goes through the property puts.
DispatchPtr regexp(const char* pattern, bool global = false, bool ignoreCase = false, bool multiline = false)
{
    DispatchPtr re = vbs::newRegExp();
    put(re, "Pattern", {S(pattern)});
    put(re, "Global", {B(global)});
    put(re, "IgnoreCase", {B(ignoreCase)});
    put(re, "Multiline", {B(multiline)});
    return re;
}

bool test(const char* pattern, const char* subject, bool ignoreCase = false, bool multiline = false)
{
    return get(regexp(pattern, false, ignoreCase, multiline), "Test", {S(subject)}).boolValue();
}

// Global is on by default here, unlike in regexp(), so a test of a single replacement has to pass
// false.
QString replace(const char* pattern, const char* subject, const char* with, bool global = true)
{
    return str(get(regexp(pattern, global), "Replace", {S(subject), S(with)}));
}

// ---- RegExp ---------------------------------------------------------------------------------

TEST(RuntimeRegExp, PropertiesReadBack)
{
    DispatchPtr re = vbs::newRegExp();
    EXPECT_EQ(re->typeName(), QStringLiteral("IRegExp2"));
    // The lower-case "pattern" here and "GLOBAL" further down check that member names are found
    // whatever their case.
    EXPECT_TRUE(get(re, "pattern").identical(S("")));
    EXPECT_TRUE(get(re, "Global").identical(B(false)));
    EXPECT_TRUE(get(re, "IgnoreCase").identical(B(false)));
    EXPECT_TRUE(get(re, "Multiline").identical(B(false)));
    put(re, "Pattern", {S("a+")});
    put(re, "GLOBAL", {B(true)});
    EXPECT_TRUE(get(re, "Pattern").identical(S("a+")));
    EXPECT_TRUE(get(re, "Global").identical(B(true)));
    EXPECT_EQ(errorOf([&] { get(re, "Nope"); }), kNoMember);
}

TEST(RuntimeRegExp, ExecuteGivesMatchesWithPositions)
{
    DispatchPtr re = regexp("\\d+", true);
    DispatchPtr ms = obj(get(re, "Execute", {S("a12b345")}));
    EXPECT_EQ(ms->typeName(), QStringLiteral("IMatchCollection2"));
    ASSERT_TRUE(get(ms, "Count").identical(L(2)));
    DispatchPtr m0 = obj(item(ms, I(0)));
    DispatchPtr m1 = obj(get(ms, "Item", {I(1)}));
    EXPECT_EQ(m0->typeName(), QStringLiteral("IMatch2"));
    EXPECT_TRUE(get(m0, "Value").identical(S("12")));
    // Positions count from zero: in "a12b345" the "a" is 0, so "12" starts at 1 and "345" at 4.
    EXPECT_TRUE(get(m0, "FirstIndex").identical(L(1)));
    EXPECT_TRUE(get(m0, "Length").identical(L(2)));
    EXPECT_TRUE(m1->invoke(DISPID_VALUE, InvokePropertyGet, {}).identical(S("345")));  // Value is the default
    EXPECT_TRUE(get(m1, "FirstIndex").identical(L(4)));
    // With two matches the valid indexes are 0 and 1, so an index equal to Count is already
    // refused.
    EXPECT_EQ(errorOf([&] { item(ms, I(2)); }), kInvalidCall);

    // For Each over the collection.
    auto e = ms->newEnum();
    // ASSERT and not EXPECT, because the loop below calls through this pointer.
    ASSERT_TRUE(e);
    QStringList seen;
    Variant v;
    while (e->next(v))
        seen << str(get(obj(v), "Value"));
    EXPECT_EQ(seen, (QStringList{"12", "345"}));

    // Without Global only the first match.
    put(re, "Global", {B(false)});
    // The same object is used again, so a changed Global must take effect at the next Execute.
    EXPECT_TRUE(get(obj(get(re, "Execute", {S("a12b345")})), "Count").identical(L(1)));
    // No match still gives a collection, one with a Count of 0, so a script can read Count without
    // testing for Nothing first.
    EXPECT_TRUE(get(obj(get(re, "Execute", {S("none")})), "Count").identical(L(0)));
}

TEST(RuntimeRegExp, SubMatches)
{
    DispatchPtr ms = obj(get(regexp("(\\w+)@(\\w+)\\.com"), "Execute", {S("mail joe@site.com now")}));
    DispatchPtr m = obj(item(ms, I(0)));
    DispatchPtr sm = obj(get(m, "SubMatches"));
    EXPECT_EQ(sm->typeName(), QStringLiteral("ISubMatches"));
    // Only the groups are counted, not the whole match. Index 0 is therefore the first group, the
    // one that replacement text calls $1.
    EXPECT_TRUE(get(sm, "Count").identical(L(2)));
    EXPECT_TRUE(item(sm, I(0)).identical(S("joe")));
    EXPECT_TRUE(item(sm, I(1)).identical(S("site")));
    EXPECT_TRUE(get(m, "SubMatches", {I(1)}).identical(S("site")));  // m.SubMatches(1)
    // A group that took no part gives Empty.
    DispatchPtr alt = obj(item(obj(get(regexp("(a)|(b)"), "Execute", {S("b")})), I(0)));
    // Groups are numbered by their place in the pattern, not by which took part: "(b)" stays at
    // index 1 although "(a)" matched nothing.
    EXPECT_TRUE(get(alt, "SubMatches", {I(0)}).isEmpty());
    EXPECT_TRUE(get(alt, "SubMatches", {I(1)}).identical(S("b")));
}

TEST(RuntimeRegExp, SyntaxOfTheLanguage)
{
    struct T {
        const char* pattern;
        const char* subject;
        bool ignoreCase, multiline, expected;
    };
    // Many rows are patterns that Perl-style engines read differently: there "\a" is the bell,
    // "\Z" an anchor, and "$" also matches before a final newline. Line ends have two rules: with
    // Multiline the anchors accept a lone "\r" as a break, while "." refuses "\n" but takes "\r".
    // "\1" is a back-reference because group 1 exists, so "(a)\1" does not match "a" followed by
    // character 1. "\101" has no such group and is octal, 64 + 1 = 65, "A".
    const T table[] = {
        {"^abc$", "abc", false, false, true},
        {"^abc$", "abc\n", false, false, false},  // "$" is the very end without Multiline
        {"^b", "a\r\nb", false, false, false},
        {"^b", "a\r\nb", false, true, true},
        {"a$", "a\r\nb", false, true, true},
        {"a$", "a\rb", false, true, true},
        {"^b", "a\rb", false, true, true},
        {"a.b", "a\nb", false, false, false},
        {"a.b", "a\rb", false, false, true},
        {"ABC", "xabcx", true, false, true},
        {"ABC", "xabcx", false, false, false},
        {"\\a", "a", false, false, true},  // identity escapes are the letter itself
        {"\\e", "e", false, false, true},
        {"a\\Z", "aZ", false, false, true},
        {"\\u4E2D", "中", false, false, true},
        {"\\x41", "A", false, false, true},
        {"\\x4", "x4", false, false, true},
        {"\\v", "\v", false, false, true},
        {"\\101", "A", false, false, true},  // octal
        {"(a)\\1", "aa", false, false, true},
        {"(a)\\1", "a\x01", false, false, false},
        {"[]", "abc", false, false, false},
        {"[^]", "\n", false, false, true},
        {"[\\b]", "\b", false, false, true},
        {"\\bword\\b", "a word.", false, false, true},
        {"[[:alpha:]]", ":]", false, false, true},  // no POSIX classes: one of "[:alph", then "]"
        {"a{2}", "aa", false, false, true},
        {"a{,2}", "a{,2}", false, false, true},  // not a quantifier: literal
        {"x{", "x{", false, false, true},
        {"\\d{2,3}?", "12345", false, false, true},
        {"(?:ab)+", "abab", false, false, true},
        {"a(?=b)", "ab", false, false, true},
        {"a(?!b)", "ab", false, false, false},
        {"\\cJ", "\n", false, false, true},
        {"", "", false, false, true},
    };
    // EXPECT lets the remaining rows run after a failure. The message names only pattern and
    // subject, so for pairs listed twice, such as "^b", the flags must be checked in the table.
    for (const T& t : table)
        EXPECT_EQ(test(t.pattern, t.subject, t.ignoreCase, t.multiline), t.expected)
            << t.pattern << " on " << t.subject;
    // "\0" is the NUL character.
    EXPECT_TRUE(get(regexp("a\\0"), "Test", {Variant(QStringLiteral("a") + QChar(u'\0'))}).boolValue());
}

TEST(RuntimeRegExp, BadPatternsRaise5017WhenUsed)
{
    // Besides unbalanced brackets, the list holds forms that Perl-style engines accept, namely
    // possessive quantifiers such as "a++", inline options and named groups. They must be refused
    // here.
    for (const char* p : {"(", "a)", "[abc", "a**", "a++", "*a", "(?i)a", "(?<n>a)", "\\", "a{2}+", "x?+"}) {
        DispatchPtr re = vbs::newRegExp();
        put(re, "Pattern", {S(p)});  // assignment itself is fine
        // Test, Execute and Replace are each tried, since every one of them has to report the bad
        // pattern by itself, also after an earlier call has failed on it.
        EXPECT_EQ(errorOf([&] { get(re, "Test", {S("a")}); }), kRegExpSyntax) << p;
        EXPECT_EQ(errorOf([&] { get(re, "Execute", {S("a")}); }), kRegExpSyntax) << p;
        EXPECT_EQ(errorOf([&] { get(re, "Replace", {S("a"), S("b")}); }), kRegExpSyntax) << p;
        // The object that just failed is used again, so nothing of the failed pattern may outlive
        // the assignment.
        put(re, "Pattern", {S("a")});  // a new pattern mends it
        EXPECT_TRUE(get(re, "Test", {S("a")}).boolValue()) << p;
    }
}

TEST(RuntimeRegExp, ReplaceWithGroupReferences)
{
    EXPECT_EQ(replace("(\\w+) (\\w+)", "hello world", "$2 $1"), QStringLiteral("world hello"));
    EXPECT_EQ(replace("a", "aaa", "b"), QStringLiteral("bbb"));
    EXPECT_EQ(replace("a", "aaa", "b", false), QStringLiteral("baa"));
    EXPECT_EQ(replace("b", "abc", "[$&$&]"), QStringLiteral("a[bb]c"));
    EXPECT_EQ(replace("b", "abc", "$$"), QStringLiteral("a$c"));
    // For the match "b" in "abc", $` is the text before it, "a", and $' the text after it, "c".
    // The match becomes "<a|c>" and the outer letters stay in place.
    EXPECT_EQ(replace("b", "abc", "<$`|$'>"), QStringLiteral("a<a|c>c"));
    EXPECT_EQ(replace("(b)", "abc", "$3$0$"), QStringLiteral("a$3$0$c"));  // no such groups: literal
    // Two digits are taken as one group number only if that group exists. With one group, "$10"
    // gives "b" and then a plain "0", while "$01" below is group 1.
    EXPECT_EQ(replace("(b)", "abc", "$10"), QStringLiteral("ab0c"));       // $1 then "0"
    EXPECT_EQ(replace("(b)", "abc", "$01"), QStringLiteral("abc"));
    // The group exists but took no part, so it gives empty text, unlike a group number the pattern
    // does not have, which stays literal.
    EXPECT_EQ(replace("(x)?b", "abc", "[$1]"), QStringLiteral("a[]c"));
    // "x*" matches emptily at 0, 1, 2 and 3, hence four dashes. After an empty match the search
    // has to step forward, or it would find the same place for ever.
    EXPECT_EQ(replace("x*", "abc", "-"), QStringLiteral("-a-b-c-"));  // empty matches move one on
    EXPECT_EQ(replace("\\s+", "a  b \t c", " "), QStringLiteral("a b c"));
    // The emoji is two UTF-16 units, so the step after an empty match must be two units here,
    // giving matches at 0 and 2 only.
    EXPECT_EQ(replace("", "😀", "|"), QStringLiteral("|😀|"));  // never inside a surrogate pair
    DispatchPtr re = regexp("B", true, true);
    EXPECT_TRUE(get(re, "Replace", {S("abcB"), S("x")}).identical(S("axcx")));
}

// A function reference as GetRef gives one: called with the match, the groups, the position
// and the whole text.
class Formatter : public Dispatch {
public:
    // No name is ever found, so the object can be reached only through its default member.
    int32_t memberId(const QString&) override { return DISPID_UNKNOWN; }
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        // Replace must call the reference as a method on the default member, and these checks fail
        // if it uses another id or a plain property read.
        EXPECT_EQ(id, DISPID_VALUE);
        EXPECT_TRUE(flags & InvokeMethod);
        QString s = QStringLiteral("<");
        // The bars make each argument visible, so a group that took no part shows as nothing
        // between two of them.
        for (size_t i = 0; i < args.size(); ++i)
            s += (i ? QStringLiteral("|") : QString()) + vb::toString(args[i].deref());
        return Variant(s + QStringLiteral(">"));
    }
};

TEST(RuntimeRegExp, ReplaceWithAFunction)
{
    DispatchPtr re = regexp("(\\d)(x)?", true);
    const Variant fn(DispatchPtr(std::make_shared<Formatter>()));
    // The first match is "1" at position 1, with group 1 "1" and group 2 absent, which gives
    // "1|1||1|a1b2x". The second is "2x" at position 3, where both groups took part.
    EXPECT_TRUE(get(re, "Replace", {S("a1b2x"), fn}).identical(S("a<1|1||1|a1b2x>b<2x|2|x|3|a1b2x>")));
}

// ---- Dictionary -----------------------------------------------------------------------------

DispatchPtr dictionary() { return vbs::createObject(QStringLiteral("Scripting.Dictionary")); }

// Gives the keys in the dictionary's order, but as text, so the number 1 and the string "1" look
// the same here. Tests that care about key types read the array directly.
QStringList keysOf(const DispatchPtr& d)
{
    QStringList r;
    const Variant keys = get(d, "Keys");
    EXPECT_TRUE(keys.isArray());
    for (const Variant& k : keys.deref().arrayRef()->data())
        r << vb::toString(k);
    return r;
}

TEST(RuntimeDictionary, CreateObjectKnowsOnlyTheDictionary)
{
    EXPECT_EQ(dictionary()->typeName(), QStringLiteral("Dictionary"));
    EXPECT_TRUE(vbs::createObject(QStringLiteral("scripting.DICTIONARY")));
    // The refusals include VBScript.RegExp, although newRegExp makes such an object, and the
    // dictionary's own name with a version suffix.
    for (const char* p : {"Scripting.FileSystemObject", "WScript.Shell", "ADODB.Stream", "MSXML2.XMLHTTP",
                          "VBScript.RegExp", "", "Scripting.Dictionary.1"})
        EXPECT_EQ(errorOf([&] { vbs::createObject(QString::fromLatin1(p)); }), kCantCreate) << p;
    // The script function must give the same answers as the direct C++ call above.
    EXPECT_EQ(errorOf([] { call("CreateObject", {S("WScript.Shell")}); }), kCantCreate);
    EXPECT_TRUE(call("CreateObject", {S("Scripting.Dictionary")}).isObject());
}

TEST(RuntimeDictionary, AddItemExistsRemove)
{
    DispatchPtr d = dictionary();
    get(d, "Add", {S("a"), I(1)});
    get(d, "Add", {S("b"), S("two")});
    EXPECT_TRUE(get(d, "Count").identical(L(2)));
    EXPECT_TRUE(get(d, "Exists", {S("a")}).identical(B(true)));
    EXPECT_TRUE(get(d, "Exists", {S("A")}).identical(B(false)));  // binary compare by default
    EXPECT_TRUE(get(d, "Item", {S("b")}).identical(S("two")));
    EXPECT_TRUE(item(d, S("a")).identical(I(1)));  // Item is the default member
    EXPECT_EQ(errorOf([&] { get(d, "Add", {S("a"), I(3)}); }), kKeyExists);
    // Assigning to Item overwrites an existing key, where Add has just raised 457 for the same
    // one.
    put(d, "Item", {S("a"), I(10)});
    EXPECT_TRUE(item(d, S("a")).identical(I(10)));
    // A named vector is needed because invoke takes a span of modifiable Variants. The key comes
    // first and the value last.
    std::vector<Variant> putArgs{S("c"), D(3.5)};
    d->invoke(DISPID_VALUE, InvokePropertyPut, putArgs);  // d("c") = 3.5 creates
    EXPECT_EQ(keysOf(d), (QStringList{"a", "b", "c"}));
    get(d, "Remove", {S("b")});
    EXPECT_EQ(keysOf(d), (QStringList{"a", "c"}));
    // Removing a missing key is an error, whereas reading one adds it.
    EXPECT_EQ(errorOf([&] { get(d, "Remove", {S("b")}); }), kNotFound);
    const Variant items = get(d, "Items");
    // Items follow the order of the keys: "a" holds 10 and "c" holds 3.5 once "b" is gone.
    EXPECT_TRUE(items.identical(Arr({I(10), D(3.5)})));
    get(d, "RemoveAll");
    EXPECT_TRUE(get(d, "Count").identical(L(0)));
    EXPECT_TRUE(get(d, "Keys").identical(Arr({})));
    // An empty dictionary gives a real array without elements, so UBound answers -1 and a script's
    // loop from 0 to UBound does not run.
    EXPECT_EQ(call("UBound", {get(d, "Items")}).longValue(), -1);
}

TEST(RuntimeDictionary, ReadingAMissingKeyAddsIt)
{
    DispatchPtr d = dictionary();
    // This read is what changes the dictionary: the key is stored with Empty as its value. Code
    // that only wants to know whether a key is there has to use Exists.
    EXPECT_TRUE(item(d, S("ghost")).isEmpty());
    EXPECT_TRUE(get(d, "Exists", {S("ghost")}).boolValue());
    EXPECT_TRUE(get(d, "Count").identical(L(1)));
}

TEST(RuntimeDictionary, KeyKinds)
{
    DispatchPtr d = dictionary();
    get(d, "Add", {I(1), S("int")});
    get(d, "Add", {S("1"), S("text")});  // a string key differs from a number
    EXPECT_TRUE(get(d, "Count").identical(L(2)));
    EXPECT_TRUE(item(d, D(1.0)).identical(S("int")));  // numbers compare by value
    EXPECT_TRUE(item(d, L(1)).identical(S("int")));
    // Currency is an integer scaled by 10000, so this is the value 1 and finds the Integer key.
    EXPECT_TRUE(item(d, Cur(10000)).identical(S("int")));
    EXPECT_EQ(errorOf([&] { get(d, "Add", {Variant(uint8_t(1)), S("byte")}); }), kKeyExists);
    EXPECT_TRUE(item(d, S("1")).identical(S("text")));
    get(d, "Add", {D(1.5), S("real")});
    // 1.5 is exact in both Single and Double, so the two compare equal.
    EXPECT_TRUE(item(d, F(1.5f)).identical(S("real")));
    get(d, "Add", {Empty(), S("empty")});
    EXPECT_TRUE(item(d, Empty()).identical(S("empty")));
    // Objects by identity.
    DispatchPtr other = dictionary();
    get(d, "Add", {Variant(other), S("object")});
    EXPECT_TRUE(item(d, Variant(other)).identical(S("object")));
    // A new dictionary is just as empty as the stored one but is another object, so it is not
    // found.
    EXPECT_FALSE(get(d, "Exists", {Variant(dictionary())}).boolValue());
    EXPECT_EQ(errorOf([&] { get(d, "Add", {Arr({I(1)}), S("array")}); }), kTypeMismatch);
    // The keys come back as they were given.
    const Variant keys = get(d, "Keys");
    // The key is still the Integer it was added as, although it was looked up as Double, Long and
    // Currency in between.
    EXPECT_TRUE(keys.deref().arrayRef()->data()[0].identical(I(1)));
    EXPECT_TRUE(keys.deref().arrayRef()->data()[1].identical(S("1")));
}

TEST(RuntimeDictionary, TextCompareMode)
{
    DispatchPtr d = dictionary();
    EXPECT_TRUE(get(d, "CompareMode").identical(L(0)));
    put(d, "CompareMode", {I(1)});
    get(d, "Add", {S("Key"), I(1)});
    EXPECT_TRUE(get(d, "Exists", {S("KEY")}).boolValue());
    EXPECT_EQ(errorOf([&] { get(d, "Add", {S("key"), I(2)}); }), kKeyExists);
    // Text compare affects only the lookup, and the key keeps the spelling it was added with.
    EXPECT_EQ(keysOf(d), (QStringList{"Key"}));
    // The mode cannot change once the dictionary holds something.
    EXPECT_EQ(errorOf([&] { put(d, "CompareMode", {I(0)}); }), kInvalidCall);
    get(d, "RemoveAll");
    // Once emptied, the dictionary accepts a new mode again.
    put(d, "CompareMode", {I(0)});
    EXPECT_TRUE(get(d, "CompareMode").identical(L(0)));
}

TEST(RuntimeDictionary, KeyRenames)
{
    DispatchPtr d = dictionary();
    get(d, "Add", {S("a"), I(1)});
    get(d, "Add", {S("b"), I(2)});
    get(d, "Add", {S("c"), I(3)});
    // Takes the old key as the index and the new key as the value.
    put(d, "Key", {S("b"), S("z")});
    EXPECT_EQ(keysOf(d), (QStringList{"a", "z", "c"}));  // the place is kept
    EXPECT_TRUE(item(d, S("z")).identical(I(2)));
    EXPECT_FALSE(get(d, "Exists", {S("b")}).boolValue());
    // A rename never merges two entries or creates one: a new key already in use raises 457 and a
    // missing old key raises 32811.
    EXPECT_EQ(errorOf([&] { put(d, "Key", {S("a"), S("c")}); }), kKeyExists);
    EXPECT_EQ(errorOf([&] { put(d, "Key", {S("nope"), S("x")}); }), kNotFound);
    // Key can only be assigned. The name itself is known, so the error is an invalid call and not
    // 438.
    EXPECT_EQ(errorOf([&] { get(d, "Key", {S("a")}); }), kInvalidCall);
}

TEST(RuntimeDictionary, ForEachGivesTheKeys)
{
    DispatchPtr d = dictionary();
    // The keys are added as strings because str() below would show a number as its type name.
    for (int i = 0; i < 5; ++i)
        get(d, "Add", {S(QString::number(i).toUtf8().constData()), I(i)});
    auto e = d->newEnum();
    ASSERT_TRUE(e);
    QStringList seen;
    Variant v;
    while (e->next(v))
        seen << str(v);
    EXPECT_EQ(seen, (QStringList{"0", "1", "2", "3", "4"}));
}

TEST(RuntimeDictionary, OrderSurvivesManyRemovals)
{
    DispatchPtr d = dictionary();
    for (int i = 0; i < 200; ++i)
        get(d, "Add", {L(i), L(i * 10)});
    // Takes out the 100 even keys. The next loop takes the odd multiples of 3 below 150, which are
    // 3, 9 up to 147, 25 in all, so 75 keys remain.
    for (int i = 0; i < 200; i += 2)
        get(d, "Remove", {L(i)});
    // The even multiples of 3 are already gone, and removing one again would raise 32811.
    for (int i = 0; i < 150; i += 3)
        if (i % 2)
            get(d, "Remove", {L(i)});
    QStringList expected;
    for (int i = 0; i < 200; ++i)
        if (i % 2 && !(i < 150 && i % 3 == 0))
            expected << QString::number(i);
    EXPECT_EQ(keysOf(d), expected);
    EXPECT_TRUE(get(d, "Count").identical(L(int32_t(expected.size()))));
    // Looks each survivor up as well, since the order could be right while a key leads to another
    // entry's value.
    for (const QString& k : expected)
        EXPECT_TRUE(item(d, L(k.toInt())).identical(L(k.toInt() * 10))) << k.toStdString();
}

TEST(RuntimeDictionary, ArgumentCounts)
{
    DispatchPtr d = dictionary();
    EXPECT_EQ(errorOf([&] { get(d, "Add", {S("a")}); }), kWrongArgs);
    EXPECT_EQ(errorOf([&] { get(d, "Count", {S("a")}); }), kWrongArgs);
    // Count exists but takes no assignment, and this is reported as a wrong number of arguments.
    EXPECT_EQ(errorOf([&] { put(d, "Count", {I(1)}); }), kWrongArgs);
    EXPECT_EQ(errorOf([&] { get(d, "Exists"); }), kWrongArgs);
    EXPECT_EQ(d->memberId(QStringLiteral("Nope")), DISPID_UNKNOWN);
}

}  // namespace
