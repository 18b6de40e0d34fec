// The sampling helpers of the genetic search: an acceptance draw with a probability, the ranking
// of one generation's trial values worst first, and distinct (optionally feasible) scenario
// numbers for an initial population.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kova {

class SearchRandom;

namespace Model_base {

inline constexpr int kRankCapacity = 1000;

// The generation's values worst first, and the position of each one's trial in the generation.
extern std::array<float, kRankCapacity + 1> rank_Value;
extern std::array<int, kRankCapacity + 1> rank_Trial;
// Distinct scenario numbers, ascending, entries 1..n_Pick.
extern std::array<int64_t, kRankCapacity + 1> pick_Scenario;
extern int n_Pick;

// 1 with probability p, in steps of 1/1000 (p x 1000 rounded half to even, against a whole draw
// in 1..1000).
int rnd_Accept(float p, SearchRandom& random);

// Enters the value of the trial at position (1, 2, ... in turn; 1 starts a new ranking). Under
// "Maxmize" ascending, under "Minimize" descending; on a tie the later trial counts as worse.
// Another goal ranks nothing above position 1. Positions outside 1..1000 are refused.
void rank_Insert(int position, float value, const QString& goal);

// count distinct scenario numbers of 1..S (only feasible ones with feasibleOnly; the variables
// then hold the scenario drawn last). available is how many acceptable numbers the space holds
// (S, or the feasible count): the picks stop there, so a space that cannot supply count numbers
// still ends. At least one number is picked; at most 1000. Answers n_Pick, or 0 when the stop
// request came first.
int pick_Scenarios(int64_t S, int count, bool feasibleOnly, int64_t available, SearchRandom& random);

void reset_Sampling();

}  // namespace Model_base
}  // namespace kova
