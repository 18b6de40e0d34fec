// The genetic and the annealing search. Their settings are the search settings of
// persistence/SystemDefaults.h (ga_ and sa_), set to their defaults with every new or opened model.
#pragma once

#include "optimisation/OptSetup.h"
#include "optimisation/Searches.h"

#include <array>
#include <cstdint>

namespace kova {

namespace Model_base {

inline constexpr int kMaxPopulation = 300;
inline constexpr int kMaxHistory = 10000;

// gene_Table(k, v): the level of variable v in individual k (an index into the variable's
// levels, so only values of its set are ever tried); gene_LevelCount(k, v) its level count.
extern std::array<std::array<int64_t, kOptVarCapacity + 1>, kMaxPopulation + 1> gene_Table;
extern std::array<std::array<int64_t, kOptVarCapacity + 1>, kMaxPopulation + 1> gene_LevelCount;
// The best value so far after each generation (or annealing stage), from entry 1.
extern std::array<float, kMaxHistory + 1> best_History;

void reset_Genetic();

}  // namespace Model_base

namespace frmMDI {

// "Genetic": generations of ga_PopSize individuals drawn distinct and feasible from the F feasible
// scenarios of 1..S, ranked, thinned and varied; an offspring that breaks a constraint is given
// up and its parent kept, so only feasible solutions are evaluated. Done after ga_MaxGen
// generations, Stopped by the no-improvement rule (its message shown) or the stop request.
SearchStatus opt_Genetic(int64_t S, int64_t F, const SearchTools& tools = {});

// "Annealing": from a feasible start, one variable's level moved at a time, accepted when it
// improves by more than 0.001 or passes the Metropolis test. Ends Stopped: after the last stage,
// by the no-improvement rule, at the stop request, or when no feasible start is found (message).
SearchStatus opt_Annealing(int64_t S, int64_t F, const SearchTools& tools = {});

}  // namespace frmMDI

}  // namespace kova
