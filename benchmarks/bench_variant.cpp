// Variant arithmetic on the script engine's hot paths: every simulation event evaluates rule
// expressions through these operators.
#include "platform/automation/Convert.h"
#include "platform/automation/Operators.h"
#include "platform/automation/Variant.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kova;

namespace {

// Values per pass of the array cases. It must stay at or below 32768 for BM_AddInteger, which
// casts each index to int16_t.
constexpr int kBatch = 1024;

// Gives 1, 8, 15 and so on up to 1023 * 7 + 1 = 7162, so adding or multiplying by 3 stays far
// inside 32 bits (at most 21486).
std::vector<Variant> longs()
{
    std::vector<Variant> v;
    for (int i = 0; i < kBatch; ++i)
        v.emplace_back(int32_t(i * 7 + 1));
    return v;
}

// Gives 0.5, 0.87 and so on up to about 379.01.
std::vector<Variant> doubles()
{
    std::vector<Variant> v;
    for (int i = 0; i < kBatch; ++i)
        v.emplace_back(double(i) * 0.37 + 0.5);
    return v;
}

// The operator is a template argument, so each case gets its own instance of the loop with the
// operator fixed at compile time. The callers build the operands before the loop starts, so their
// construction is not timed.
template <Variant (*Op)(const Variant&, const Variant&)>
void binary(benchmark::State& state, const std::vector<Variant>& values, const Variant& other)
{
    for (auto _ : state) {
        for (const Variant& v : values) {
            Variant r = Op(v, other);
            // Without this the compiler could drop a result nobody reads, and the operation with
            // it.
            benchmark::DoNotOptimize(r);
        }
    }
    // One iteration is a whole pass over the values, so items are single operations and their rate
    // compares with the cases that do one per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void BM_AddLong(benchmark::State& state) { binary<vb::add>(state, longs(), Variant(int32_t(3))); }
void BM_MulLong(benchmark::State& state) { binary<vb::mul>(state, longs(), Variant(int32_t(3))); }
void BM_AddDouble(benchmark::State& state) { binary<vb::add>(state, doubles(), Variant(1.25)); }
void BM_MulDouble(benchmark::State& state) { binary<vb::mul>(state, doubles(), Variant(1.25)); }
void BM_AddLongDouble(benchmark::State& state) { binary<vb::add>(state, longs(), Variant(0.5)); }
void BM_AddInteger(benchmark::State& state)
{
    std::vector<Variant> v;
    // The values run from 0 to 1023, so adding 1 gives at most 1024, inside the 16-bit range.
    for (int i = 0; i < kBatch; ++i)
        v.emplace_back(int16_t(i));
    binary<vb::add>(state, v, Variant(int16_t(1)));
}

void BM_CompareLong(benchmark::State& state)
{
    const std::vector<Variant> values = longs();
    // Splits the values: indexes 0 to 428 lie below it (428 * 7 + 1 = 2997), the other 595 above,
    // so both outcomes are timed.
    const Variant limit(int32_t(3000));
    for (auto _ : state) {
        for (const Variant& v : values) {
            auto r = vb::compare(v, false, limit, true);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void BM_CompareDouble(benchmark::State& state)
{
    const std::vector<Variant> values = doubles();
    // Indexes 0 to 268 lie below the limit (268 * 0.37 + 0.5 = 99.66), the other 755 above.
    const Variant limit(100.0);
    for (auto _ : state) {
        for (const Variant& v : values) {
            auto r = vb::compare(v, false, limit, true);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

// The monitor pattern: a text property against a literal number.
void BM_CompareTextToNumber(benchmark::State& state)
{
    const Variant text("12");
    const Variant zero(int32_t(0));
    for (auto _ : state) {
        auto r = vb::compare(text, false, zero, true);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConcatStrings(benchmark::State& state)
{
    const Variant a(QStringLiteral("MM_Model_machine"));
    const Variant b(QStringLiteral(".status"));
    for (auto _ : state) {
        Variant r = vb::concat(a, b);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConcatNumber(benchmark::State& state)
{
    const Variant a(QStringLiteral("count = "));
    const Variant b(12.25);
    for (auto _ : state) {
        Variant r = vb::concat(a, b);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatDouble(benchmark::State& state)
{
    double x = 1.0 / 3;
    for (auto _ : state) {
        QString s = vb::formatDouble(x);
        benchmark::DoNotOptimize(s);
        // Moves on to a new value each time, so the digits formatted change from 0.333... to
        // 1.333... and so on.
        x += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseNumber(benchmark::State& state)
{
    // The blanks on both sides make the parser deal with surrounding space as well as the digits.
    const QString text = QStringLiteral(" 12345.678 ");
    for (auto _ : state) {
        double d = 0;
        bool ok = vb::parseNumber(text, d);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_AddLong);
BENCHMARK(BM_MulLong);
BENCHMARK(BM_AddDouble);
BENCHMARK(BM_MulDouble);
BENCHMARK(BM_AddLongDouble);
BENCHMARK(BM_AddInteger);
BENCHMARK(BM_CompareLong);
BENCHMARK(BM_CompareDouble);
BENCHMARK(BM_CompareTextToNumber);
BENCHMARK(BM_ConcatStrings);
BENCHMARK(BM_ConcatNumber);
BENCHMARK(BM_FormatDouble);
BENCHMARK(BM_ParseNumber);

BENCHMARK_MAIN();
