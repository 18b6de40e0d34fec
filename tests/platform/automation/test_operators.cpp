// Operators: result subtypes, overflow promotion, Null/Empty rules, the hard/soft comparison.
#include "platform/automation/Dispatch.h"
#include "platform/automation/Operators.h"
#include "platform/automation/SafeArray.h"
#include "VbErrorExpect.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kova;
using namespace kova::vb;

namespace {

using BinOp = Variant (*)(const Variant&, const Variant&);

Variant I(int v) { return Variant(int16_t(v)); }
Variant L(int32_t v) { return Variant(v); }
Variant B(int v) { return Variant(uint8_t(v)); }
Variant D(double v) { return Variant(v); }
Variant F(float v) { return Variant(v); }
Variant Cy(double v) { return Variant::currency(int64_t(v * 10000)); }
Variant Dt(double v) { return Variant::date(v); }
Variant Null() { return Variant::null(); }
Variant Str(const char* s) { return Variant(QString::fromUtf8(s)); }

std::string describe(const Variant& v)
{
    if (v.isNull())
        return "Null";
    if (v.isEmpty())
        return "Empty";
    QString text;
    switch (v.type()) {
    case Variant::Type::Boolean: text = v.boolValue() ? "True" : "False"; break;
    case Variant::Type::Byte: text = QString::number(v.byteValue()); break;
    case Variant::Type::Integer: text = QString::number(v.intValue()); break;
    case Variant::Type::Long: text = QString::number(v.longValue()); break;
    case Variant::Type::Single: text = QString::number(v.singleValue(), 'g', 9); break;
    case Variant::Type::Double:
    case Variant::Type::Date: text = QString::number(v.doubleValue(), 'g', 17); break;
    case Variant::Type::Currency: text = QString::number(v.currencyValue()); break;
    case Variant::Type::String: text = '"' + v.stringValue() + '"'; break;
    default: text = "?"; break;
    }
    return (v.typeName() + "(" + text + ")").toStdString();
}

struct OpCase {
    const char* label;
    BinOp op;
    Variant a;
    Variant b;
    Variant expected;
    int error = 0;
};

void runCases(const std::vector<OpCase>& cases)
{
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.error) {
            EXPECT_VBERR(c.op(c.a, c.b), c.error);
            continue;
        }
        const Variant r = c.op(c.a, c.b);
        EXPECT_TRUE(r.identical(c.expected)) << "got " << describe(r) << ", expected " << describe(c.expected);
    }
}

TEST(Operators, AdditionSubtypesAndPromotion)
{
    runCases({
        {"long+long", add, L(2), L(3), L(5)},
        {"long overflow to double", add, L(2147483647), L(1), D(2147483648.0)},
        {"byte+byte", add, B(100), B(100), B(200)},
        {"byte overflow to integer", add, B(200), B(100), I(300)},
        {"integer+integer", add, I(1), I(2), I(3)},
        {"integer overflow to long", add, I(32767), I(1), L(32768)},
        {"byte+integer", add, B(1), I(2), I(3)},
        {"integer+long", add, I(1), L(2), L(3)},
        {"boolean+boolean is integer", add, Variant(true), Variant(true), I(-2)},
        {"single+single", add, F(1.5f), F(2.25f), F(3.75f)},
        {"single+integer", add, F(1.5f), I(1), F(2.5f)},
        {"single+long is double", add, F(1.5f), L(1), D(2.5)},
        {"single+double", add, F(0.5f), D(0.25), D(0.75)},
        {"single overflow to double", add, F(3e38f), F(3e38f), D(double(3e38f) * 2)},
        {"double+long", add, D(0.5), L(1), D(1.5)},
        {"double overflow", add, D(1e308), D(1e308), Variant(), 6},
        {"currency+double", add, Cy(1.5), D(0.25), Cy(1.75)},
        {"currency+long", add, Cy(1.5), L(2), Cy(3.5)},
        {"date+number", add, Dt(45292), L(1), Dt(45293)},
        {"number+date", add, D(0.5), Dt(45292), Dt(45292.5)},
        {"date range", add, Dt(2958465), L(10), Variant(), 6},
        {"string+string concatenates", add, Str("1"), Str("2"), Str("12")},
        {"string+number converts", add, Str("1.5"), L(1), D(2.5)},
        {"number+string", add, I(1), Str(" 2 "), D(3)},
        {"string not numeric", add, Str("abc"), L(1), Variant(), 13},
        {"empty+empty", add, Variant(), Variant(), I(0)},
        {"empty+byte unchanged", add, Variant(), B(5), B(5)},
        {"empty+string unchanged", add, Variant(), Str("a"), Str("a")},
        {"empty+long", add, L(7), Variant(), L(7)},
        {"null+1", add, Null(), L(1), Null()},
        {"1+null", add, D(1), Null(), Null()},
        {"null+string", add, Null(), Str("a"), Null()},
        {"array", add, Variant(SafeArray::fromValues({})), L(1), Variant(), 13},
    });
}

TEST(Operators, SubtractionAndMultiplication)
{
    runCases({
        {"long-long", sub, L(2), L(3), L(-1)},
        {"long underflow", sub, L(-2147483647 - 1), L(1), D(-2147483649.0)},
        {"byte-byte negative is integer", sub, B(1), B(2), I(-1)},
        {"integer underflow", sub, I(-32768), I(1), L(-32769)},
        {"date-date is double", sub, Dt(45293.5), Dt(45292), D(1.5)},
        {"date-number is date", sub, Dt(45293), L(1), Dt(45292)},
        {"string-string is double", sub, Str("5"), Str("2"), D(3)},
        {"empty-byte", sub, Variant(), B(5), I(-5)},
        {"null-1", sub, Null(), L(1), Null()},
        {"long*long", mul, L(6), L(7), L(42)},
        {"long*long overflow", mul, L(65536), L(65536), D(4294967296.0)},
        {"integer*integer overflow", mul, I(200), I(200), L(40000)},
        {"byte*byte overflow", mul, B(16), B(16), I(256)},
        {"double*long", mul, D(0.5), L(3), D(1.5)},
        {"currency*currency", mul, Cy(1.5), Cy(1.5), Cy(2.25)},
        {"currency rounding to even", mul, Variant::currency(1), Variant::currency(5000), Variant::currency(0)},
        {"date*number is double", mul, Dt(2), L(3), D(6)},
        {"string*string", mul, Str("2"), Str("4"), D(8)},
        {"empty*long", mul, Variant(), L(5), L(0)},
        {"double overflow", mul, D(1e200), D(1e200), Variant(), 6},
    });
}

TEST(Operators, Division)
{
    runCases({
        {"integers give double", div, I(1), I(2), D(0.5)},
        {"longs give double", div, L(7), L(2), D(3.5)},
        {"single/single", div, F(1.0f), F(4.0f), F(0.25f)},
        {"single/integer", div, F(1.0f), I(4), F(0.25f)},
        {"single/long is double", div, F(1.0f), L(4), D(0.25)},
        {"currency/currency is double", div, Cy(3), Cy(2), D(1.5)},
        {"string/number", div, Str("9"), L(2), D(4.5)},
        {"by zero", div, L(1), L(0), Variant(), 11},
        {"by zero double", div, D(-2.5), D(0), Variant(), 11},
        {"by empty", div, L(1), Variant(), Variant(), 11},
        {"zero by zero is overflow", div, L(0), L(0), Variant(), 6},
        {"null", div, Null(), L(0), Null()},
        {"overflow", div, D(1e308), D(1e-10), Variant(), 6},
    });
}

TEST(Operators, IntegerDivisionModAndPower)
{
    runCases({
        {"long\\long", intDiv, L(7), L(2), L(3)},
        {"negative truncates", intDiv, L(-7), L(2), L(-3)},
        {"integer stays integer", intDiv, I(7), I(2), I(3)},
        {"byte stays byte", intDiv, B(7), B(2), B(3)},
        {"double operands rounded to even", intDiv, D(5.5), D(2.5), L(3)},  // 6 \ 2
        {"integer overflow promotes", intDiv, I(-32768), I(-1), L(32768)},
        {"long overflow", intDiv, L(-2147483647 - 1), L(-1), Variant(), 6},
        {"by zero", intDiv, L(1), L(0), Variant(), 11},
        {"by rounded zero", intDiv, L(1), D(0.4), Variant(), 11},
        {"text", intDiv, Str("10"), L(3), L(3)},
        {"null", intDiv, L(1), Null(), Null()},
        {"mod", mod, L(7), L(3), L(1)},
        {"mod sign of dividend", mod, L(-7), L(3), L(-1)},
        {"mod integer stays integer", mod, I(7), I(4), I(3)},
        {"mod byte", mod, B(7), B(4), B(3)},
        {"mod rounds operands", mod, D(4.5), D(2.5), L(0)},  // 4 Mod 2
        {"mod by zero", mod, I(1), I(0), Variant(), 11},
        {"mod long min", mod, L(-2147483647 - 1), L(-1), L(0)},
        {"power is double", pow, I(2), I(10), D(1024)},
        {"power fraction", pow, L(4), D(0.5), D(2)},
        {"power negative base whole exponent", pow, L(-2), L(3), D(-8)},
        {"power negative base fraction", pow, L(-8), D(1.0 / 3), Variant(), 5},
        {"zero to negative", pow, L(0), L(-1), Variant(), 5},
        {"power overflow", pow, L(10), L(400), Variant(), 6},
        {"power null", pow, Null(), L(2), Null()},
        {"power of empty", pow, Variant(), L(0), D(1)},
    });
}

TEST(Operators, Negation)
{
    const std::pair<Variant, Variant> cases[] = {
        {L(5), L(-5)},
        {L(-2147483647 - 1), D(2147483648.0)},
        {I(-32768), L(32768)},
        {I(3), I(-3)},
        {B(3), I(-3)},
        {Variant(true), I(1)},
        {Variant(), I(0)},
        {D(1.5), D(-1.5)},
        {F(1.5f), F(-1.5f)},
        {Cy(2), Cy(-2)},
        {Str("2.5"), D(-2.5)},
        {Null(), Null()},
    };
    for (const auto& [in, out] : cases) {
        const Variant r = neg(in);
        EXPECT_TRUE(r.identical(out)) << describe(in) << " -> " << describe(r);
    }
    EXPECT_VBERR(neg(Str("x")), 13);
}

TEST(Operators, Concatenation)
{
    runCases({
        {"strings", concat, Str("a"), Str("b"), Str("ab")},
        {"null & a", concat, Null(), Str("a"), Str("a")},
        {"a & null", concat, Str("a"), Null(), Str("a")},
        {"null & null", concat, Null(), Null(), Null()},
        {"empty", concat, Variant(), Str("x"), Str("x")},
        {"empty & empty", concat, Variant(), Variant(), Str("")},
        {"numbers", concat, L(1), D(0.5), Str("10.5")},
        {"boolean", concat, Variant(true), Str("!"), Str("True!")},
        {"single", concat, F(float(1.0 / 3)), Str(""), Str("0.3333333")},
        {"date", concat, Dt(45292), Str(""), Str("2024/1/1")},
        {"array", concat, Variant(SafeArray::fromValues({})), Str(""), Variant(), 13},
    });
}

TEST(Operators, LogicalOperators)
{
    const Variant T(true), Fa(false);
    runCases({
        {"and bool", opAnd, T, Fa, Fa},
        {"or bool", opOr, T, Fa, T},
        {"xor bool", opXor, T, T, Fa},
        {"eqv bool", opEqv, Fa, Fa, T},
        {"imp bool", opImp, T, Fa, Fa},
        {"imp false anything", opImp, Fa, Fa, T},
        {"and integers bitwise", opAnd, I(12), I(10), I(8)},
        {"or longs", opOr, L(0x10000), L(1), L(0x10001)},
        {"xor bytes", opXor, B(0xF0), B(0xFF), B(0x0F)},
        {"eqv bytes", opEqv, B(0xF0), B(0x0F), B(0)},
        {"and bool and integer", opAnd, T, I(6), I(6)},
        {"and double rounds to long", opAnd, D(6.5), L(3), L(2)},  // 6 And 3
        {"and text true", opAnd, Str("True"), T, T},
        {"and text number", opAnd, Str("7"), L(2), L(2)},
        {"and text mismatch", opAnd, Str("x"), T, Variant(), 13},
        {"null and false", opAnd, Null(), Fa, Fa},
        {"false and null", opAnd, Fa, Null(), Fa},
        {"null and true", opAnd, Null(), T, Null()},
        {"null and 0", opAnd, Null(), I(0), I(0)},
        {"null or true", opOr, Null(), T, T},
        {"true or null", opOr, T, Null(), T},
        {"null or false", opOr, Null(), Fa, Null()},
        {"null or -1", opOr, Null(), L(-1), L(-1)},
        {"null xor true", opXor, Null(), T, Null()},
        {"null eqv false", opEqv, Fa, Null(), Null()},
        {"null imp true", opImp, Null(), T, T},
        {"null imp false", opImp, Null(), Fa, Null()},
        {"false imp null", opImp, Fa, Null(), T},
        {"true imp null", opImp, T, Null(), Null()},
        {"null and null", opAnd, Null(), Null(), Null()},
        {"byte imp null: Not of the byte", opImp, B(170), Null(), B(85)},
        {"all-ones byte imp null: Not of the byte too", opImp, B(0xFF), Null(), B(0)},
        {"empty and integer: a Long", opAnd, Variant(), I(5), L(0)},
        {"empty or empty", opOr, Variant(), Variant(), L(0)},
        {"empty xor true", opXor, Variant(), T, L(-1)},
        {"empty eqv byte", opEqv, Variant(), B(1), L(-2)},
        {"empty imp empty", opImp, Variant(), Variant(), L(-1)},
    });
    EXPECT_TRUE(opNot(Variant(true)).identical(Variant(false)));
    EXPECT_TRUE(opNot(I(0)).identical(I(-1)));
    EXPECT_TRUE(opNot(B(0x0F)).identical(B(0xF0)));
    EXPECT_TRUE(opNot(L(5)).identical(L(-6)));
    EXPECT_TRUE(opNot(D(1.5)).identical(L(-3)));  // 2 rounded, then every bit flipped
    EXPECT_TRUE(opNot(Variant()).identical(L(-1)));
    EXPECT_TRUE(opNot(Null()).isNull());
}

// ---- comparison --------------------------------------------------------------------------------

constexpr bool kHard = true;
constexpr bool kSoft = false;

struct CmpCase {
    const char* label;
    Variant a;
    bool aHard;
    Variant b;
    bool bHard;
    CompareResult expected;
    bool text = false;
};

TEST(Operators, CompareHardSoftTable)
{
    using R = CompareResult;
    const CmpCase cases[] = {
        // the monitor line: IF Func_monitor.text = 0 Then, with the text "0"
        {"soft '0' vs hard 0", Str("0"), kSoft, L(0), kHard, R::Equal},
        {"soft '10' vs hard 9", Str("10"), kSoft, I(9), kHard, R::Greater},
        {"hard 9 vs soft '10'", I(9), kHard, Str("10"), kSoft, R::Less},
        {"soft '0.5' vs hard 0", Str("0.5"), kSoft, I(0), kHard, R::Greater},
        {"two soft: number less than text", L(9), kSoft, Str("10"), kSoft, R::Less},
        {"two soft: text greater than number", Str("1"), kSoft, D(100), kSoft, R::Greater},
        {"two soft even when equal-looking", Str("0"), kSoft, L(0), kSoft, R::Greater},
        {"hard text vs soft number: as texts", Str("10"), kHard, L(9), kSoft, R::Less},
        {"hard text vs soft number equal", Str("9"), kHard, L(9), kSoft, R::Equal},
        {"soft number vs hard text", L(10), kSoft, Str("9"), kHard, R::Less},
        {"two hard compare as numbers", Str("10"), kHard, L(9), kHard, R::Greater},
        {"two hard, number left", L(10), kHard, Str("10"), kHard, R::Equal},
        {"hard True vs soft text", Variant(true), kHard, Str("True"), kSoft, R::Equal},
        {"hard text vs soft True", Str("True"), kHard, Variant(true), kSoft, R::Equal},
        {"hard True meets text as its own text, by case", Variant(true), kHard, Str("true"), kSoft, R::Less},
        {"two hard: a Boolean still as text", Str("true"), kHard, Variant(true), kHard, R::Greater},
        {"hard False vs text that is a number: \"False\" > \"0\"", Variant(false), kHard, Str("0"), kSoft, R::Greater},
        {"hard date vs soft date text", Dt(45292), kHard, Str("2024-1-1"), kSoft, R::Equal},
        {"hard single vs soft text", F(0.5f), kHard, Str(".5"), kSoft, R::Equal},
        {"empty vs 0", Variant(), kSoft, L(0), kSoft, R::Equal},
        {"empty vs empty text", Variant(), kSoft, Str(""), kSoft, R::Equal},
        {"empty vs text", Variant(), kSoft, Str("a"), kSoft, R::Less},
        {"empty vs empty", Variant(), kSoft, Variant(), kSoft, R::Equal},
        {"null", Null(), kSoft, L(1), kHard, R::Null},
        {"null vs null", Null(), kSoft, Null(), kSoft, R::Null},
        {"numbers of mixed types", I(3), kSoft, D(3.0), kSoft, R::Equal},
        {"long vs double", L(2), kSoft, D(2.5), kSoft, R::Less},
        {"byte vs boolean", B(0), kSoft, Variant(true), kSoft, R::Greater},
        {"currency vs long exact", Variant::currency(10001), kSoft, L(1), kSoft, R::Greater},
        // A Single against a Double compares at the Single's precision.
        {"single at its precision", F(0.1f), kSoft, D(0.1), kSoft, R::Equal},
        {"single of a product", F(float(0.001 * 0.001)), kSoft, D(0.000001), kSoft, R::Equal},
        {"double left of a single", D(0.000001), kSoft, F(1e-6f), kSoft, R::Equal},
        {"single apart at its precision", F(0.1f), kSoft, D(0.1000001), kSoft, R::Less},
        {"double beyond the single's range", F(3e38f), kSoft, D(1e300), kSoft, R::Less},
        {"date vs number", Dt(45292), kSoft, L(45292), kSoft, R::Equal},
        {"strings binary", Str("a"), kSoft, Str("B"), kSoft, R::Greater},
        {"strings text compare", Str("a"), kSoft, Str("B"), kSoft, R::Less, true},
        {"strings equal ignoring case", Str("Abc"), kSoft, Str("aBC"), kSoft, R::Equal, true},
        {"strings differ by case", Str("Abc"), kSoft, Str("aBC"), kSoft, R::Less},
        {"string prefix", Str("ab"), kSoft, Str("abc"), kSoft, R::Less},
    };
    for (const CmpCase& c : cases) {
        EXPECT_EQ(compare(c.a, c.aHard, c.b, c.bHard, c.text), c.expected) << c.label;
    }
    EXPECT_VBERR(compare(Variant(SafeArray::fromValues({})), kSoft, L(1), kHard), 13);
    // A hard number turns the text into a number: a text that is none is a type mismatch.
    EXPECT_VBERR(compare(Str("abc"), kSoft, L(5), kHard), 13);
    EXPECT_VBERR(compare(D(2.5), kHard, Str("x"), kHard), 13);
}

TEST(Operators, CompareObjectsByDefaultValue)
{
    auto text = std::make_shared<HostObject>(QStringLiteral("TextBox"));
    text->setDefaultMember(text->addProperty(QStringLiteral("text"), [] { return Variant("0"); }));
    // The object's value is soft: against a hard 0 it is read as a number.
    EXPECT_EQ(compare(Variant(DispatchPtr(text)), kHard, L(0), kHard), CompareResult::Equal);
    EXPECT_VBERR(compare(Variant::nothing(), kSoft, L(0), kHard), 91);
}

TEST(Operators, ByRefOperandsAreFollowed)
{
    Variant x(int32_t(40));
    Variant y(int32_t(2));
    EXPECT_TRUE(add(Variant::byRef(&x), Variant::byRef(&y)).identical(L(42)));
    EXPECT_EQ(compare(Variant::byRef(&x), kSoft, L(40), kHard), CompareResult::Equal);
    EXPECT_TRUE(concat(Variant::byRef(&x), Str("")).identical(Str("40")));
}

TEST(Operators, Truth)
{
    EXPECT_TRUE(truth(Variant(true)));
    EXPECT_FALSE(truth(Null()));
    EXPECT_FALSE(truth(Variant()));
    EXPECT_TRUE(truth(L(2)));
    EXPECT_FALSE(truth(D(0.0)));
    EXPECT_TRUE(truth(Str("True")));
    EXPECT_TRUE(truth(Str("1")));
    EXPECT_FALSE(truth(Str("0")));
    EXPECT_VBERR(truth(Str("abc")), 13);
    Variant flag(false);
    EXPECT_FALSE(truth(Variant::byRef(&flag)));
}

}  // namespace
