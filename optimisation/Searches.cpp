#include "optimisation/Searches.h"

#include "optimisation/SearchSteps.h"

#include "engine/run/RunControl.h"
#include "engine/script/RandomNumbers.h"
#include "optimisation/OptSetup.h"
#include "optimisation/TrialRun.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova {

namespace {

class ProgramRandom final : public SearchRandom {
public:
    int64_t intUniform(int64_t a, int64_t b) override
    {
        const uint64_t span = uint64_t(b) - uint64_t(a) + 1;
        if (span <= (uint64_t(1) << 24))
            return static_cast<int64_t>(Model_base::rnd_IntUniform(double(a), double(b)));
        // 64 bits of three draws of 24 (the last one's lowest 8 dropped), scaled to the span.
        uint64_t k[3];
        for (uint64_t& d : k)
            d = static_cast<uint64_t>(Model_base::rnd_Draw() * 16777216.0f);
        const uint64_t x = (k[0] << 40) | (k[1] << 16) | (k[2] >> 8);
        __extension__ typedef unsigned __int128 Wide;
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
    if (frmMDI::fast_runID != 1 || total <= 0)
        return;
    frmMDI::run_View().progress = std::clamp(static_cast<int>(static_cast<float>(done / total * 100.0)), 0, 100);
    frmMDI::view_Changed();
}

SearchStatus evaluate(TrialRunner& trials, int r, const std::function<void(float)>& beforeRecord)
{
    const TrialResult result = trials.run(frmMDI::trial_Request(r));
    switch (result.outcome) {
    case TrialOutcome::Good:
        break;
    case TrialOutcome::Stopped:
        return SearchStatus::Stopped;
    case TrialOutcome::Failed:
        return SearchStatus::Failed;
    }
    Model_base::trial_Value = result.value;
    if (beforeRecord)
        beforeRecord(result.value);
    frmMDI::record_Trial(frmMDI::opt_Panel().goal);
    return SearchStatus::Done;
}

bool feasible(int64_t s)
{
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
    for (int64_t s = 1; s <= S; ++s) {
        pace();
        if (Model_base::opt_StopID > 0)
            return SearchStatus::Stopped;
        if (feasible(s))
            if (const SearchStatus status = evaluate(trials, r); status != SearchStatus::Done)
                return status;
        showProgress(double(s), double(S));
    }
    return SearchStatus::Done;
}

SearchStatus opt_Random(int64_t S, int64_t F, const SearchTools& tools)
{
    TrialRunner& trials = trialsOf(tools);
    SearchRandom& random = randomOf(tools);
    const int r = repeats();
    if (F <= 0 || S <= 0)
        return SearchStatus::Done;
    Pacer pace;
    for (int64_t n = 0;;) {
        const int64_t x = random.intUniform(1, S);
        pace();
        if (Model_base::opt_StopID > 0)
            return SearchStatus::Stopped;
        if (!feasible(x))
            continue;
        ++n;
        if (const SearchStatus status = evaluate(trials, r); status != SearchStatus::Done)
            return status;
        showProgress(double(n), double(F));
        if (n == F)
            return SearchStatus::Done;
    }
}

}  // namespace frmMDI

}  // namespace kova
