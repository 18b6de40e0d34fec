// The search methods over scenario numbers: all combinations in scenario order, and random draws
// until as many feasible draws as there are feasible solutions; the count of feasible solutions
// they start from. Each candidate is evaluated through a TrialRunner and recorded; the random
// numbers come from a SearchRandom, the program's stream unless a test gives its own.
#pragma once

#include <cstdint>
#include <optional>

namespace kova {

class TrialRunner;

// Where a search draws its random numbers.
class SearchRandom {
public:
    virtual ~SearchRandom() = default;
    // A whole number in a..b (a <= b), each equally likely.
    virtual int64_t intUniform(int64_t a, int64_t b) = 0;
    // A real number in [a, b).
    virtual double uniform(double a, double b) = 0;
};
// The program's one uniform stream: spans up to 2^24 take one draw, as rnd_IntUniform does;
// larger spaces take three draws, so that every 64-bit scenario number can come up.
SearchRandom& program_Random();

enum class SearchStatus : int {
    Done = 0,     // ran to its end
    Stopped = 1,  // the stop request, or a stop rule of the method (its message shown)
    Failed = 3,   // a trial failed (its message shown): not recorded
};

// What a search works with; unset members are the program's own.
struct SearchTools {
    TrialRunner* trials = nullptr;
    SearchRandom* random = nullptr;
};

namespace Model_base {
// The feasible scenarios among 1..S (every one decoded and tested), yielding to the window
// system as the searches do; nothing when the stop request came first.
std::optional<int64_t> count_Feasible(int64_t S);
}  // namespace Model_base

namespace frmMDI {

// "ALL_Combination": every feasible scenario 1..S once, in order.
SearchStatus opt_AllCombination(int64_t S, const SearchTools& tools = {});
// "Random": scenarios drawn from 1..S with repetition until F draws were feasible, each a trial.
// With F = 0 nothing can be drawn: it ends at once.
SearchStatus opt_Random(int64_t S, int64_t F, const SearchTools& tools = {});

}  // namespace frmMDI

}  // namespace kova
