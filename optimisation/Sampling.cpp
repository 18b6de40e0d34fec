/*
 * Keeps one generation's trial values sorted as they arrive, and draws distinct scenario numbers
 * into a sorted list. The arrays are shared and counted from 1, with entry 0 left unused.
 * rank_Insert has to be called with positions 1, 2, 3 in turn, because each call takes the entries
 * before its position as already sorted.
 */
#include "optimisation/Sampling.h"

#include "optimisation/OptSetup.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialRun.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_base {

std::array<float, kRankCapacity + 1> rank_Value{};
std::array<int, kRankCapacity + 1> rank_Trial{};
std::array<int64_t, kRankCapacity + 1> pick_Scenario{};
int n_Pick = 0;

namespace {

// Where the pair of this value goes among positions 1 .. position - 1: before the first entry
// at least as good (ties: the later trial stands before, as the worse).
int insertionPoint(int position, float value, Goal goal)
{
    for (int i = 1; i < position; ++i) {
        const float v = rank_Value[size_t(i)];
        if ((goal == Goal::Maximise && v >= value) || (goal == Goal::Minimise && v <= value))
            return i;
    }
    return position;
}

void insertPick(int64_t x)
{
    const auto first = pick_Scenario.begin() + 1;
    const auto last = first + n_Pick;
    const auto at = std::upper_bound(first, last, x);
    // Moved from the back because the ranges overlap. Entry n_Pick + 1 exists, as picking goes on
    // only while n_Pick is below wanted, at most kRankCapacity.
    std::move_backward(at, last, last + 1);
    *at = x;
    ++n_Pick;
}

bool picked(int64_t x)
{
    const auto first = pick_Scenario.begin() + 1;
    return std::binary_search(first, first + n_Pick, x);
}

}  // namespace

int rnd_Accept(float p, SearchRandom& random)
{
    // With p = 0.25, k is 250 and the draws 1..250 accept. The draw starts at 1, so p = 0 never
    // accepts, and p = 1 always does.
    const double k = vb::roundBankers(double(p) * 1000.0);
    const int64_t d = random.intUniform(1, 1000);
    return double(d) <= k ? 1 : 0;
}

void rank_Insert(int position, float value, const QString& goalText)
{
    if (position < 1 || position > kRankCapacity)
        return;
    if (position == 1) {
        rank_Value[1] = value;
        rank_Trial[1] = 1;
        return;
    }
    const Goal goal = goal_Of(goalText);
    if (goal == Goal::Other)
        return;
    const int i = insertionPoint(position, value, goal);
    // Under Maximise the values 5, 3, 5 give 3, 5, 5 with trials 2, 3, 1: the third stops at the
    // equal 5 and pushes it up.
    for (int k = position; k > i; --k) {
        rank_Value[size_t(k)] = rank_Value[size_t(k - 1)];
        rank_Trial[size_t(k)] = rank_Trial[size_t(k - 1)];
    }
    rank_Value[size_t(i)] = value;
    rank_Trial[size_t(i)] = position;
}

int pick_Scenarios(int64_t S, int count, bool feasibleOnly, int64_t available, SearchRandom& random)
{
    n_Pick = 0;
    const int64_t wanted = std::clamp<int64_t>(std::min<int64_t>(count, available), 1, kRankCapacity);
    if (S < 1 || available < 1)
        return 0;
    uint32_t last = desktop().tickCount();
    while (n_Pick < wanted) {
        const int64_t x = random.intUniform(1, S);
        // The unsigned difference stays right when the tick counter wraps. The stop request is
        // tested only on these turns, and the picks made so far then stay in the array.
        if (const uint32_t now = desktop().tickCount(); now - last >= 20) {
            last = now;
            desktop().doEvents();
            if (opt_StopID > 0)
                return 0;
        }
        if (feasibleOnly) {
            set_scenario_values(x);
            if (check_OPTsolution() != 1)
                continue;
        }
        // A repeated number is drawn again, so the loop ends only if available does not exceed the
        // acceptable numbers in 1..S.
        if (!picked(x))
            insertPick(x);
    }
    return n_Pick;
}

void reset_Sampling()
{
    rank_Value.fill(0.0f);
    rank_Trial.fill(0);
    pick_Scenario.fill(0);
    n_Pick = 0;
}

}  // namespace kova::Model_base
