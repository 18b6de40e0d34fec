// The short paths of + - * / for the common numeric subtypes against the general rules: over a
// grid of values of every subtype pair the operators must give the same subtype, the same bits
// and the same error as the general path. Also the one-store constructors and the representation
// test the script engine uses to reuse its literal arrays.
#include "platform/automation/Operators.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kova;

namespace {

using BinOp = Variant (*)(const Variant&, const Variant&);

struct Outcome {
    bool raised = false;
    int error = 0;
    Variant value;
};

Outcome run(BinOp op, const Variant& a, const Variant& b)
{
    Outcome o;
    try {
        o.value = op(a, b);
    } catch (const VbError& e) {
        o.raised = true;
        o.error = e.number;
    }
    return o;
}

std::string show(const Variant& v)
{
    if (v.type() == Variant::Type::Single)
        return "Single(" + std::to_string(double(v.singleValue())) + ")";
    if (v.type() == Variant::Type::Double)
        return "Double(" + std::to_string(v.doubleValue()) + ")";
    return v.typeName().toStdString();
}

std::vector<Variant> gridValues()
{
    std::vector<Variant> v;
    for (int x : {0, 1, -1, 2, 3, 181, 182, 255, 32767, -32768, -32767})
        v.emplace_back(int16_t(x));
    for (int32_t x : {0, 1, -1, 7, 40000, 46340, 46341, 65536, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::min()})
        v.emplace_back(x);
    for (float x : {0.0f, -0.0f, 0.5f, -1.5f, 1.0f / 3.0f, 0.999999f, 1e-30f, 1e-45f, FLT_MIN, 16777217.0f,
                    3e38f, FLT_MAX, -FLT_MAX, 1e20f})
        v.emplace_back(x);
    for (double x : {0.0, -0.0, 0.1, -2.5, 1.0 / 3.0, 1e-308, 5e-324, 1e308, DBL_MAX, -DBL_MAX, 3.5e38, 1e-40})
        v.emplace_back(x);
    // Subtypes outside the short paths meet them too.
    v.emplace_back(uint8_t(200));
    v.emplace_back(true);
    v.emplace_back(Variant());
    v.push_back(Variant::null());
    v.push_back(Variant::currency(15000));
    v.push_back(Variant::date(45292.5));
    v.emplace_back(QStringLiteral("2.5"));
    return v;
}

TEST(OperatorPaths, ShortPathsGiveTheGeneralResults)
{
    const struct {
        const char* name;
        BinOp fast;
        BinOp general;
    } ops[] = {
        {"+", vb::add, vb::addGeneral},
        {"-", vb::sub, vb::subGeneral},
        {"*", vb::mul, vb::mulGeneral},
        {"/", vb::div, vb::divGeneral},
    };
    const std::vector<Variant> values = gridValues();
    int compared = 0;
    for (const auto& op : ops) {
        for (size_t i = 0; i < values.size(); ++i) {
            for (size_t j = 0; j < values.size(); ++j) {
                const Variant& a = values[i];
                const Variant& b = values[j];
                SCOPED_TRACE(std::string(op.name) + " of " + show(a) + " #" + std::to_string(i) + " and " + show(b) + " #"
                             + std::to_string(j));
                const Outcome fast = run(op.fast, a, b);
                const Outcome general = run(op.general, a, b);
                ASSERT_EQ(fast.raised, general.raised);
                if (fast.raised) {
                    EXPECT_EQ(fast.error, general.error);
                    continue;
                }
                EXPECT_TRUE(fast.value.identical(general.value))
                    << show(fast.value) << " against " << show(general.value);
                // By reference (a variable passed on) it is the same.
                Variant ra = a;
                const Outcome byRef = run(op.fast, Variant::byRef(&ra), b);
                ASSERT_FALSE(byRef.raised);
                EXPECT_TRUE(byRef.value.identical(general.value));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 4000);
}

// The subtypes the rules give for the mixed numbers, spelled out.
TEST(OperatorPaths, MixedSingleResults)
{
    const struct {
        const char* label;
        BinOp op;
        Variant a, b;
        Variant::Type type;
        double value;
        int error;
    } cases[] = {
        {"Integer - Single is Single", vb::sub, Variant(int16_t(1)), Variant(0.25f), Variant::Type::Single, 0.75, 0},
        {"Integer * Single is Single", vb::mul, Variant(int16_t(2)), Variant(0.75f), Variant::Type::Single, 1.5, 0},
        {"Single + Single is Single", vb::add, Variant(0.5f), Variant(0.25f), Variant::Type::Single, 0.75, 0},
        {"Long - Single is Double", vb::sub, Variant(int32_t(1)), Variant(0.25f), Variant::Type::Double, 0.75, 0},
        {"Single * Double is Double", vb::mul, Variant(0.5f), Variant(0.1), Variant::Type::Double, 0.05, 0},
        {"Single past its range is Double", vb::mul, Variant(int16_t(10)), Variant(FLT_MAX), Variant::Type::Double,
         double(FLT_MAX) * 10, 0},
        {"Double past its range overflows", vb::mul, Variant(DBL_MAX), Variant(2.0f), Variant::Type::Empty, 0, 6},
        {"Integer / Single is Single", vb::div, Variant(int16_t(1)), Variant(4.0f), Variant::Type::Single, 0.25, 0},
        {"Single / Long is Double", vb::div, Variant(1.0f), Variant(int32_t(4)), Variant::Type::Double, 0.25, 0},
        {"Single / 0 is division by zero", vb::div, Variant(1.0f), Variant(int16_t(0)), Variant::Type::Empty, 0, 11},
        {"0 / Single 0 is overflow", vb::div, Variant(int16_t(0)), Variant(0.0f), Variant::Type::Empty, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome o = run(c.op, c.a, c.b);
        if (c.error) {
            EXPECT_TRUE(o.raised);
            EXPECT_EQ(o.error, c.error);
            continue;
        }
        ASSERT_FALSE(o.raised);
        EXPECT_EQ(o.value.type(), c.type);
        const double got = o.value.type() == Variant::Type::Single ? double(o.value.singleValue()) : o.value.doubleValue();
        if (c.type == Variant::Type::Single)
            EXPECT_EQ(got, double(float(c.value)));
        else
            EXPECT_DOUBLE_EQ(got, c.value);
    }
}

TEST(VariantRepresentation, NarrowValuesReadBackWhole)
{
    EXPECT_EQ(Variant(int16_t(-1)).intValue(), -1);
    EXPECT_EQ(Variant(int16_t(-32768)).intValue(), -32768);
    EXPECT_EQ(Variant(int32_t(-5)).longValue(), -5);
    EXPECT_EQ(Variant(-0.5f).singleValue(), -0.5f);
    EXPECT_TRUE(Variant(true).boolValue());
    EXPECT_FALSE(Variant(false).boolValue());
    EXPECT_EQ(Variant(uint8_t(255)).byteValue(), 255);
    EXPECT_EQ(Variant::error(-2147352572).errorValue(), -2147352572);
    EXPECT_TRUE(Variant::missing().isMissing());
}

TEST(VariantRepresentation, SameRepresentationOnlyForTheVeryValue)
{
    const QString text = QStringLiteral("NULL");
    const Variant s(text);
    const Variant copy = s;
    const Variant equalText(QString::fromUtf8("NULL"));
    auto arr = SafeArray::fromValues({Variant(int16_t(1))});
    const struct {
        const char* label;
        Variant a, b;
        bool same;
    } cases[] = {
        {"copied text shares its buffer", s, copy, true},
        {"equal text in another buffer", s, equalText, false},
        {"same Integer", Variant(int16_t(-1)), Variant(int16_t(-1)), true},
        {"Integer and Long of one value", Variant(int16_t(1)), Variant(int32_t(1)), false},
        {"other Single", Variant(0.5f), Variant(0.25f), false},
        {"zero and minus zero", Variant(0.0), Variant(-0.0), false},
        {"True and True", Variant(true), Variant(true), true},
        {"Empty and Null", Variant(), Variant::null(), false},
        {"one array", Variant(arr), Variant(arr), true},
        {"an equal array", Variant(arr), Variant(SafeArray::fromValues({Variant(int16_t(1))})), false},
        {"Nothing and Nothing", Variant::nothing(), Variant::nothing(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.sameRepresentation(c.b), c.same);
        EXPECT_EQ(c.b.sameRepresentation(c.a), c.same);
    }
}

}  // namespace
