/*
 * Walks or draws scenario numbers, tests them for feasibility and records the trials of the
 * feasible ones. A search gives evaluate_Stream a function that chooses the next request; the
 * runner pulls requests from it and hands results back through a callback, so choosing can run
 * ahead of recording. Each request therefore carries its own variable values, which are put back
 * as the current solution before its trial is recorded. The stop request is polled both while
 * choosing and between results.
 */
#include "optimisation/Searches.h"

#include "optimisation/SearchSteps.h"

#include "engine/run/RunControl.h"
#include "engine/script/RandomNumbers.h"
#include "optimisation/OptSetup.h"
#include "optimisation/TrialRun.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace kova {

namespace {

// Holds no state of its own: both kinds of draw advance the Model_base stream, so the order of
// calls decides which numbers a search gets.
class ProgramRandom final : public SearchRandom {
public:
    int64_t intUniform(int64_t a, int64_t b) override
    {
        // Taken in unsigned arithmetic so that a wide range does not overflow a signed difference;
        // 1..10 gives 10.
        const uint64_t span = uint64_t(b) - uint64_t(a) + 1;
        if (span <= (uint64_t(1) << 24))
            return static_cast<int64_t>(Model_base::rnd_IntUniform(double(a), double(b)));
        // 64 bits of three draws of 24 (the last one's lowest 8 dropped), scaled to the span.
        uint64_t k[3];
        for (uint64_t& d : k)
            d = static_cast<uint64_t>(Model_base::rnd_Draw() * 16777216.0f);
        const uint64_t x = (k[0] << 40) | (k[1] << 16) | (k[2] >> 8);
        __extension__ typedef unsigned __int128 Wide;
        // The high half of the 128-bit product is x / 2^64 of the span, from 0 to span - 1: x =
        // 2^63 with a span of 2^30 gives 2^29. A 64-bit product would lose that half.
        return a + static_cast<int64_t>((Wide(x) * span) >> 64);
    }
    double uniform(double a, double b) override
    {
        return Model_base::rnd_Uniform(static_cast<float>(a), static_cast<float>(b));
    }
};

}  // namespace

namespace searching {

void Pacer::operator()()
{
    Desktop& d = desktop();
    const uint32_t now = d.tickCount();
    // turned_ lets the first call through whatever the tick count is; later calls yield only after
    // 20 ticks, also across a wrap of the counter.
    if (turned_ && now - last_ < 20)
        return;
    turned_ = true;
    last_ = now;
    d.doEvents();
}

TrialRunner& trialsOf(const SearchTools& t)
{
    return t.trials ? *t.trials : local_Trials();
}

SearchRandom& randomOf(const SearchTools& t)
{
    return t.random ? *t.random : program_Random();
}

int repeats()
{
    return static_cast<int>(vb::roundBankers(vb::val(frmMDI::opt_Panel().repeats)));
}

void showProgress(double done, double total)
{
    // The test of total also keeps the division below from a zero divisor. The percentage is cut,
    // not rounded: 2 of 3 shows 66.
    if (frmMDI::fast_runID != 1 || total <= 0)
        return;
    frmMDI::run_View().progress = std::clamp(static_cast<int>(static_cast<float>(done / total * 100.0)), 0, 100);
    frmMDI::view_Changed();
}

namespace {

SearchStatus statusOf(TrialOutcome outcome)
{
    switch (outcome) {
    case TrialOutcome::Good:
        return SearchStatus::Done;
    case TrialOutcome::Stopped:
        return SearchStatus::Stopped;
    case TrialOutcome::Failed:
        break;
    }
    return SearchStatus::Failed;
}

// A good answer into the record, with the values of its request as the current solution.
SearchStatus record(const TrialRequest& request, const TrialResult& result, const std::function<void(float)>& beforeRecord)
{
    if (const SearchStatus status = statusOf(result.outcome); status != SearchStatus::Done)
        return status;
    using namespace Model_base;
    // The request's values count from 0 and opt_varValue from 1. The loop stops at the smallest of
    // the three limits, so a short request leaves the remaining variables as they were.
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity && size_t(i) <= request.values.size(); ++i)
        opt_varValue[size_t(i)] = request.values[size_t(i - 1)];
    // Set before beforeRecord and record_Trial, since record_Trial is passed only the goal and not
    // the value.
    trial_Value = result.value;
    if (beforeRecord)
        beforeRecord(result.value);
    frmMDI::record_Trial(frmMDI::opt_Panel().goal);
    return SearchStatus::Done;
}

}  // namespace

SearchStatus evaluate(TrialRunner& trials, int r, const std::function<void(float)>& beforeRecord)
{
    // The request is made from the current solution, so the caller has to set the variables first.
    const TrialRequest request = frmMDI::trial_Request(r);
    return record(request, trials.run(request), beforeRecord);
}

SearchStatus evaluate_Stream(TrialRunner& trials, const TrialRunner::Next& next,
                             const std::function<void(size_t, float)>& beforeRecord,
                             const std::function<void(size_t)>& afterRecord)
{
    SearchStatus status = SearchStatus::Done;
    Pacer pace;
    // The requests chosen and not yet recorded: chosen[k] is request recorded + k.
    std::deque<TrialRequest> chosen;
    // Keeps a copy of each request handed out, because the solution may have moved on by the time
    // its result arrives.
    const TrialRunner::Next choose = [&]() -> std::optional<TrialRequest> {
        std::optional<TrialRequest> request = next();
        if (request)
            chosen.push_back(*request);
        return request;
    };
    trials.run_Stream(choose, [&](size_t i, const TrialResult& result) {
        // The first result is recorded without a stop test; from the second on, a stop request
        // drops the result in hand.
        if (i > 0) {
            pace();
            if (Model_base::opt_StopID > 0) {
                status = SearchStatus::Stopped;
                return false;
            }
        }
        std::function<void(float)> before;
        if (beforeRecord)
            before = [&](float value) { beforeRecord(i, value); };
        // Results have to arrive in the order of choosing, as each one is paired with the oldest
        // request still waiting.
        const TrialRequest request = std::move(chosen.front());
        chosen.pop_front();
        status = record(request, result, before);
        if (status != SearchStatus::Done)
            return false;
        if (afterRecord)
            afterRecord(i);
        return true;
    });
    // Stays Done when no result came at all, so a search without candidates ends normally.
    return status;
}

SearchStatus evaluate_Batch(TrialRunner& trials, const std::vector<TrialRequest>& requests,
                            const std::function<void(size_t, float)>& beforeRecord,
                            const std::function<void(size_t)>& afterRecord)
{
    return evaluate_Stream(trials, listed_Requests(requests), beforeRecord, afterRecord);
}

bool feasible(int64_t s)
{
    // Leaves s as the current solution even when it is infeasible; the searches rely on this when
    // they make the request right after a successful test.
    Model_base::set_scenario_values(s);
    return Model_base::check_OPTsolution() == 1;
}

}  // namespace searching

using namespace searching;

SearchRandom& program_Random()
{
    static ProgramRandom random;
    return random;
}

namespace Model_base {

std::optional<int64_t> count_Feasible(int64_t S)
{
    Pacer pace;
    int64_t n = 0;
    for (int64_t s = 1; s <= S; ++s) {
        pace();
        // A stop discards the partial count, so a caller cannot take it for the full one.
        if (opt_StopID > 0)
            return std::nullopt;
        n += feasible(s) ? 1 : 0;
    }
    return n;
}

}  // namespace Model_base

namespace frmMDI {

SearchStatus opt_AllCombination(int64_t S, const SearchTools& tools)
{
    TrialRunner& trials = trialsOf(tools);
    const int r = repeats();
    Pacer pace;
    bool stopped = false;
    int64_t s = 0;
    // Needed for the progress bar, because s may be far ahead of the trial being recorded. With 3,
    // 7 and 12 chosen, the first result shows 3 of S.
    std::deque<int64_t> scenario;  // of the trials chosen and not yet recorded
    const TrialRunner::Next next = [&]() -> std::optional<TrialRequest> {
        while (s < S) {
            // Advanced before the test, so the next call goes on after the scenario just returned.
            ++s;
            pace();
            if (Model_base::opt_StopID > 0) {
                // An empty answer also means that the scenarios have run out; the flag tells the
                // two apart after the stream ends.
                stopped = true;
                return std::nullopt;
            }
            if (feasible(s)) {
                scenario.push_back(s);
                return frmMDI::trial_Request(r);
            }
        }
        return std::nullopt;
    };
    const SearchStatus status = evaluate_Stream(trials, next, {}, [&](size_t) {
        showProgress(double(scenario.front()), double(S));
        scenario.pop_front();
    });
    // A failed trial or a stop seen while recording is reported ahead of a stop seen while
    // choosing.
    if (status != SearchStatus::Done)
        return status;
    if (stopped)
        return SearchStatus::Stopped;
    // The last feasible scenario may lie below S, which would leave the bar short of its end.
    showProgress(double(S), double(S));
    return SearchStatus::Done;
}

SearchStatus opt_Random(int64_t S, int64_t F, const SearchTools& tools)
{
    TrialRunner& trials = trialsOf(tools);
    SearchRandom& random = randomOf(tools);
    const int r = repeats();
    // Also keeps the draw from an empty range 1..S. A positive F needs at least one feasible
    // scenario, or the drawing goes on until the stop request.
    if (F <= 0 || S <= 0)
        return SearchStatus::Done;
    Pacer pace;
    bool stopped = false;
    // Raised only for feasible draws, and ahead of recording; progress therefore uses the recorded
    // index instead: with F = 40, i = 9 shows 25.
    int64_t n = 0;  // candidates chosen
    const TrialRunner::Next next = [&]() -> std::optional<TrialRequest> {
        while (n < F) {
            const int64_t x = random.intUniform(1, S);
            pace();
            if (Model_base::opt_StopID > 0) {
                stopped = true;
                return std::nullopt;
            }
            if (feasible(x)) {
                ++n;
                return frmMDI::trial_Request(r);
            }
        }
        return std::nullopt;
    };
    const SearchStatus status = evaluate_Stream(trials, next, {}, [&](size_t i) {
        showProgress(double(i + 1), double(F));
    });
    if (status != SearchStatus::Done)
        return status;
    return stopped ? SearchStatus::Stopped : SearchStatus::Done;
}

}  // namespace frmMDI

}  // namespace kova
