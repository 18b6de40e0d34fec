// Conversion, Hex/Oct, math and random functions of the run-time library.
#include "runtime_call.h"

#include "platform/vbscript/runtime/Random.h"

#include <cmath>

using namespace kova;
using namespace kova::vbs::test;

namespace {


// Conversions, number formatting in other bases, rounding, elementary functions and the random
// generator are checked for both value and subtype, since a script can observe the difference
// between an Integer, a Long and a Double. The stateless functions run from tables of arguments
// and expected results or error codes. The random tests instead keep one run-time state across
// several calls, because the generator's position lives there, and so the order of their draws
// matters.
TEST(RuntimeConversion, CFunctionsGiveTheirSubtype)
{
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2. Cur takes
    // ten-thousandths, so 1.23456 is expected as 12346, meaning 1.2346. CBool tests for non-zero
    // without rounding first, which is why 0.1 is True.
    runCases({
        {"CInt", {D(2.5)}, I(2)},
        {"CInt", {D(3.5)}, I(4)},
        {"CInt", {S("12")}, I(12)},
        {"CInt", {D(32768)}, {}, kOverflow},
        {"CLng", {D(-2.5)}, L(-2)},
        {"CLng", {S("&H10")}, L(16)},
        {"CByte", {I(255)}, Variant(uint8_t(255))},
        {"CByte", {I(256)}, {}, kOverflow},
        {"CByte", {I(-1)}, {}, kOverflow},
        {"CDbl", {S("1.5")}, D(1.5)},
        {"CDbl", {S("abc")}, {}, kTypeMismatch},
        {"CSng", {D(0.5)}, F(0.5f)},
        {"CBool", {I(0)}, B(false)},
        {"CBool", {S("True")}, B(true)},
        {"CBool", {D(0.1)}, B(true)},
        {"CCur", {D(1.23456)}, Cur(12346)},
        {"CStr", {I(-5)}, S("-5")},
        {"CStr", {D(0.5)}, S("0.5")},
        {"CStr", {B(true)}, S("True")},
        {"CStr", {Empty()}, S("")},
        {"CStr", {Dt(2024, 1, 1)}, S("2024/1/1")},
        {"CDate", {S("2024-1-1")}, Dt(2024, 1, 1)},
        {"CInt", {Null()}, {}, kInvalidNull},
        {"CStr", {Null()}, {}, kInvalidNull},
        {"CLng", {Arr({I(1)})}, {}, kTypeMismatch},
    });
}

TEST(RuntimeConversion, HexAndOctFollowTheSubtypesWidth)
{
    // Negative numbers show their two's complement bits, so the subtype decides the length: -1 is
    // FFFF as a 16-bit Integer and FFFFFFFF as a Long. A Double is taken as a Long, and 5e9
    // overflows because it does not fit in 32 bits. Null passes through, while Empty counts as 0.
    runCases({
        {"Hex", {I(255)}, S("FF")},
        {"Hex", {I(0)}, S("0")},
        {"Hex", {I(-1)}, S("FFFF")},
        {"Hex", {L(-1)}, S("FFFFFFFF")},
        {"Hex", {L(65536)}, S("10000")},
        {"Hex", {D(-1)}, S("FFFFFFFF")},
        {"Hex", {D(10.5)}, S("A")},   // rounds half to even
        {"Hex", {D(11.5)}, S("C")},
        {"Hex", {S("255")}, S("FF")},
        {"Hex", {Variant(uint8_t(16))}, S("10")},
        {"Hex", {Empty()}, S("0")},
        {"Hex", {Null()}, Null()},
        {"Hex", {D(5e9)}, {}, kOverflow},
        {"Hex", {S("x")}, {}, kTypeMismatch},
        {"Oct", {I(8)}, S("10")},
        {"Oct", {I(-1)}, S("177777")},
        {"Oct", {L(-1)}, S("37777777777")},
        {"Oct", {Null()}, Null()},
        {"Oct", {Empty()}, S("0")},
    });
}

TEST(RuntimeMath, IntFixAbsSgnKeepTheSubtype)
{
    // Int goes down and Fix goes towards zero, which differs for negative values: -1.5 in
    // Currency, stored as -15000, becomes -20000 or -10000. Abs of -32768 must widen to Long
    // because an Integer ends at 32767. Numeric text becomes a Double and Empty an Integer 0. Sgn
    // refuses Null, unlike the other three.
    runCases({
        {"Int", {D(2.7)}, D(2)},
        {"Int", {D(-2.7)}, D(-3)},
        {"Fix", {D(-2.7)}, D(-2)},
        {"Int", {I(5)}, I(5)},
        {"Int", {F(-1.5f)}, F(-2.0f)},
        {"Int", {Cur(-15000)}, Cur(-20000)},
        {"Fix", {Cur(-15000)}, Cur(-10000)},
        {"Int", {S("2.5")}, D(2)},
        {"Int", {Empty()}, I(0)},
        {"Int", {Null()}, Null()},
        {"Fix", {Null()}, Null()},
        {"Int", {S("a")}, {}, kTypeMismatch},
        {"Abs", {I(-3)}, I(3)},
        {"Abs", {D(-2.5)}, D(2.5)},
        {"Abs", {L(-7)}, L(7)},
        {"Abs", {I(-32768)}, L(32768)},
        {"Abs", {Cur(-5)}, Cur(5)},
        {"Abs", {S("-4")}, D(4)},
        {"Abs", {Null()}, Null()},
        {"Abs", {Empty()}, I(0)},
        {"Sgn", {D(-0.1)}, I(-1)},
        {"Sgn", {I(0)}, I(0)},
        {"Sgn", {S("5")}, I(1)},
        {"Sgn", {Null()}, {}, kInvalidNull},
    });
}

TEST(RuntimeMath, RoundIsBankersAndKeepsTheSubtype)
{
    // The Currency rows work on exact decimals: 1.2250 to two places is a true half and goes to
    // the even 1.22, 1.2350 goes to 1.24, and 1.2251 is just past the half and goes up to 1.23. A
    // Null value is returned as Null, but a Null digit count is an error.
    runCases({
        {"Round", {D(2.5)}, D(2)},
        {"Round", {D(3.5)}, D(4)},
        {"Round", {D(-2.5)}, D(-2)},
        {"Round", {D(2.567), I(2)}, D(2.57)},
        {"Round", {D(1.25), I(1)}, D(1.2)},
        {"Round", {D(1.35), I(1)}, D(1.4)},
        {"Round", {I(7)}, I(7)},
        {"Round", {F(2.5f)}, F(2.0f)},
        {"Round", {Cur(25000)}, Cur(20000)},
        {"Round", {Cur(12250), I(2)}, Cur(12200)},
        {"Round", {Cur(12350), I(2)}, Cur(12400)},
        {"Round", {Cur(12251), I(2)}, Cur(12300)},
        {"Round", {S("2.5")}, D(2)},
        {"Round", {Null()}, Null()},
        {"Round", {B(true)}, B(true)},
        {"Round", {D(1.5), I(-1)}, {}, kInvalidCall},
        {"Round", {D(1.5), Null()}, {}, kInvalidNull},
    });
}

TEST(RuntimeMath, TranscendentalFunctions)
{
    // Arguments outside a function's domain must raise an error rather than yield an infinity or a
    // NaN: Log of 0 is an invalid call, and Exp of 1000 overflows because the result exceeds the
    // Double range.
    runCases({
        {"Sqr", {I(16)}, D(4)},
        {"Sqr", {I(0)}, D(0)},
        {"Sqr", {I(-1)}, {}, kInvalidCall},
        {"Log", {D(1)}, D(0)},
        {"Log", {I(0)}, {}, kInvalidCall},
        {"Log", {I(-1)}, {}, kInvalidCall},
        {"Exp", {I(0)}, D(1)},
        {"Exp", {I(1000)}, {}, kOverflow},
        {"Sin", {I(0)}, D(0)},
        {"Cos", {I(0)}, D(1)},
        {"Tan", {I(0)}, D(0)},
        {"Atn", {I(1)}, D(std::atan(1.0))},
        {"Sqr", {Null()}, {}, kInvalidNull},
        {"Sqr", {S("x")}, {}, kTypeMismatch},
    });
}

TEST(RuntimeMath, RGBClampsAndRefusesNegatives)
{
    // Red is the low byte, then green, then blue. A part above 255 is cut to 255 so that it cannot
    // spill into the next byte: 300, 1, 1 gives 255 + 256 + 65536 = 66047. Negative parts are
    // refused, not raised to 0.
    runCases({
        {"RGB", {I(255), I(0), I(0)}, L(255)},
        {"RGB", {I(0), I(255), I(0)}, L(65280)},
        {"RGB", {I(0), I(0), I(255)}, L(16711680)},
        {"RGB", {I(300), I(1), I(1)}, L(255 + 256 + 65536)},
        {"RGB", {I(-1), I(0), I(0)}, {}, kInvalidCall},
    });
}

// Formats a Single as text, so a test can compare with a printed number instead of its exact bits.
// The type check is non-fatal because a fatal one cannot be used in a function that returns a
// value.
QString singleText(const Variant& v)
{
    EXPECT_EQ(v.type(), Variant::Type::Single);
    return vb::formatSingle(v.singleValue());
}

TEST(RuntimeRandom, UnseededSequenceIsTheClassicOne)
{
    // The published first ten numbers of an unseeded generator, as the language prints them.
    vbs::RuntimeState st;
    const double expected[] = {0.7055475, 0.533424, 0.5795186, 0.2895625, 0.301948,
                               0.7747401, 1.401764E-02, 0.7607236, 0.81449, 0.7090379};
    for (double e : expected) {
        const Variant r = call(st, "Rnd", {});
        ASSERT_EQ(r.type(), Variant::Type::Single);
        // The tolerance is relative, since the expected numbers carry at most seven significant
        // digits; for 0.01401764 it shrinks to about 1.4e-8.
        EXPECT_NEAR(r.singleValue(), e, e * 1e-6);
    }
}

TEST(RuntimeRandom, ZeroRepeatsAndNegativeReseeds)
{
    vbs::RuntimeState st;
    // Before any draw Rnd(0) shows the start state.
    EXPECT_EQ(call(st, "Rnd", {I(0)}).singleValue(), 327680.0f / 16777216.0f);
    // A positive argument draws the next number, and the two calls with 0 after it must repeat
    // that number without moving on.
    const float first = call(st, "Rnd", {I(1)}).singleValue();
    EXPECT_EQ(call(st, "Rnd", {I(0)}).singleValue(), first);
    EXPECT_EQ(call(st, "Rnd", {I(0)}).singleValue(), first);
    EXPECT_EQ(singleText(call(st, "Rnd", {I(-1)})), QStringLiteral("0.224007"));
    // The number following the reseed is kept to show below that the same negative argument
    // restores the whole sequence, not just its first value.
    const float second = call(st, "Rnd", {}).singleValue();
    EXPECT_EQ(call(st, "Rnd", {I(-1)}).singleValue(), 3758214.0f / 16777216.0f);
    EXPECT_EQ(call(st, "Rnd", {}).singleValue(), second);
    // The order in which these two draws are evaluated does not matter, because a negative
    // argument sets the state regardless of what came before.
    EXPECT_NE(call(st, "Rnd", {D(-2.5)}).singleValue(), call(st, "Rnd", {I(-1)}).singleValue());
}

TEST(RuntimeRandom, RandomizeKeepsTheLowByte)
{
    // From the start state (low byte 0) Randomize 0 leaves state 0: the next number is 0xC39EC3 / 2^24.
    vbs::RuntimeState st;
    const Variant zero = I(0);
    vbs::randomize(st, &zero);
    EXPECT_EQ(singleText(call(st, "Rnd", {})), QStringLiteral("0.7641413"));
    EXPECT_EQ(singleText(call(st, "Rnd", {})), QStringLiteral("0.3576428"));
}

TEST(RuntimeRandom, RndNegativeThenRandomizeRepeatsASequence)
{
    vbs::RuntimeState st;
    const Variant seed = I(42);
    // Rnd(-1) must come first: it puts the generator into a known state, and the part of it that
    // Randomize keeps is then equal in both runs. The five draws have to match exactly.
    auto run = [&] {
        call(st, "Rnd", {I(-1)});
        vbs::randomize(st, &seed);
        std::vector<float> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(call(st, "Rnd", {}).singleValue());
        return v;
    };
    const auto a = run();
    const auto b = run();
    EXPECT_EQ(a, b);
    // Randomize with the same number alone does not repeat the sequence.
    vbs::randomize(st, &seed);
    const float x = call(st, "Rnd", {}).singleValue();
    // Without a preceding Rnd(-1), this call starts from the state the last draw left, so the low
    // byte it keeps can differ from before.
    vbs::randomize(st, &seed);
    const float y = call(st, "Rnd", {}).singleValue();
    EXPECT_NE(x, y);
}

TEST(RuntimeRandom, ValuesStayInTheUnitInterval)
{
    vbs::RuntimeState st;
    // A null pointer stands for Randomize without a number; the range check below does not depend
    // on the seed it picks.
    vbs::randomize(st, nullptr);
    for (int i = 0; i < 10000; ++i) {
        const float r = call(st, "Rnd", {}).singleValue();
        ASSERT_GE(r, 0.0f);
        // The upper limit is strict: the largest 24-bit state over 2^24 is just below 1 and still
        // exact in a Single.
        ASSERT_LT(r, 1.0f);
    }
}

}  // namespace
