// What every search method does around its candidates: the runner and the random stream it was
// given (or the program's), the repeat count of the panel, the progress bar, the paced turn of the
// window system, and one candidate evaluated and recorded.
#pragma once

#include "optimisation/Searches.h"
#include "optimisation/TrialRun.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kova::searching {

TrialRunner& trialsOf(const SearchTools& t);
SearchRandom& randomOf(const SearchTools& t);
// The panel's repeat count as a whole number (halves to even).
int repeats();
// The progress window's bar at done / total (only while the window is up).
void showProgress(double done, double total);
// The current solution's trial; when good, trial_Value and the record (with the ranking step of
// the genetic search first). Done when the search may go on.
SearchStatus evaluate(TrialRunner& trials, int repeats, const std::function<void(float)>& beforeRecord = {});
// Candidates chosen one at a time as the runner has room for them (next: the request of the
// solution chosen, or nothing when the search has no more), run side by side where the runner
// can and recorded in order as evaluate records one, with afterRecord told each recorded index;
// the stop request is tested between them. Done when the search may go on.
SearchStatus evaluate_Stream(TrialRunner& trials, const TrialRunner::Next& next,
                             const std::function<void(size_t, float)>& beforeRecord = {},
                             const std::function<void(size_t)>& afterRecord = {});
// Candidates chosen ahead (each request made from the solution when it was chosen), as a stream.
SearchStatus evaluate_Batch(TrialRunner& trials, const std::vector<TrialRequest>& requests,
                            const std::function<void(size_t, float)>& beforeRecord = {},
                            const std::function<void(size_t)>& afterRecord = {});
// Decodes scenario s and tests it.
bool feasible(int64_t s);

// The window system's turn between trials and in long stretches without one: paced, like the
// loop of a run nobody watches.
class Pacer {
public:
    void operator()();

private:
    bool turned_ = false;
    uint32_t last_ = 0;
};

}  // namespace kova::searching
