/*
 * Searches the variables' levels for the best trial value in two ways: by breeding a population
 * and by a cooling random walk. Both work on the shared current solution (opt_varLevel and
 * opt_varValue), which has to be set before it is checked or turned into a trial request. The
 * genetic search keeps its individuals in gene_Table and expresses one at a time; annealing
 * changes the current solution in place and undoes rejected moves. After each generation or stage
 * the best value goes into best_History, from which both judge whether to end early. Variables,
 * individuals, ranks and history entries count from 1.
 */
#include "optimisation/GeneticAnnealing.h"

#include "engine/run/RunControl.h"
#include "optimisation/Sampling.h"
#include "optimisation/SearchSteps.h"
#include "persistence/SystemDefaults.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kova {

namespace Model_base {
std::array<std::array<int64_t, kOptVarCapacity + 1>, kMaxPopulation + 1> gene_Table{};
std::array<std::array<int64_t, kOptVarCapacity + 1>, kMaxPopulation + 1> gene_LevelCount{};
std::array<float, kMaxHistory + 1> best_History{};

namespace {
// The rows of the gene tables a search has filled since the reset: the reset clears only those,
// so a process that runs no genetic search never writes the tables' 970 KB (a page fault every
// 4 KB at each program's start).
int gene_Rows = 0;
}  // namespace
}  // namespace Model_base

namespace {

using namespace Model_base;
using namespace searching;

int numVar()
{
    return std::min(opt_numVar, kOptVarCapacity);
}

// The individual's genes as the current solution (levels and their values).
void express(int k)
{
    for (int v = 1; v <= numVar(); ++v) {
        opt_varLevel[size_t(v)] = gene_Table[size_t(k)][size_t(v)];
        set_variable_level(v, opt_varLevel[size_t(v)]);
    }
}

// Leaves individual k as the current solution, whatever the answer.
bool feasibleIndividual(int k)
{
    express(k);
    return check_OPTsolution() == 1;
}

float bestSoFar(Goal goal)
{
    return goal == Goal::Minimise ? best_Min : best_Max;
}

// An equal value counts as good, so a standstill is recorded as the current best.
bool atLeastAsGood(float b, float before, Goal goal)
{
    return goal == Goal::Minimise ? b <= before : b >= before;
}

// best_History(i) for generation (or stage) i: the best so far, never worse than before.
void keepHistory(int i, Goal goal)
{
    // Entries have to be written in ascending order, since entry i falls back on entry i - 1;
    // entry 1 has no predecessor and takes the best as it is.
    if (i < 1 || i > kMaxHistory)
        return;
    const float b = bestSoFar(goal);
    if (i == 1 || atLeastAsGood(b, best_History[size_t(i - 1)], goal))
        best_History[size_t(i)] = b;
    else
        best_History[size_t(i)] = best_History[size_t(i - 1)];
}

// The no-improvement rule over the window of n entries ending at i.
bool noImprovement(int i, int n, float gain, Goal goal)
{
    if (n < 1 || i < n || i > kMaxHistory)
        return false;
    // The window's two ends are compared: with i = 10 and n = 5, entry 10 against entry 6. If
    // entry 6 is 200 and gain is 0.01, the threshold is 2, so a change of 1 ends the search and a
    // change of 2 does not. A gain of 0 never ends it, because the comparison is strict.
    const float h = best_History[size_t(i - n + 1)];
    const float d = std::fabs(best_History[size_t(i)] - h);
    const float threshold = goal == Goal::Minimise ? std::fabs(gain * h) : gain * h;
    return threshold > d;
}

void endProgress()
{
    if (frmMDI::fast_runID == 1)
        showProgress(1, 1);
}

// Only the levels are copied; the row keeps its own gene_LevelCount.
void copyGenes(int from, int to)
{
    gene_Table[size_t(to)] = gene_Table[size_t(from)];
}

void swapGene(int j, int v)
{
    std::swap(gene_Table[size_t(j)][size_t(v)], gene_Table[size_t(j + 1)][size_t(v)]);
}

// Redraws every gene of the individual, not just one. The upper bound is held at 1 or more, so a
// level count of 0 still gives a valid range.
void mutate(int k, SearchRandom& random)
{
    for (int v = 1; v <= numVar(); ++v)
        gene_Table[size_t(k)][size_t(v)] = random.intUniform(1, std::max<int64_t>(1, gene_LevelCount[size_t(k)][size_t(v)]));
}

// An offspring that breaks a constraint is given up: the individual keeps its genes from before.
void keepFeasible(int k, const std::array<int64_t, kOptVarCapacity + 1>& before)
{
    if (!feasibleIndividual(k))
        gene_Table[size_t(k)] = before;
}

// Pairs neighbouring rows: with pop = 5 the pairs are 1-2 and 3-4, and row 5 stays as it is. A
// pair is mutated only when it was not chosen for crossover.
void vary(int pop, SearchRandom& random)
{
    for (int j = 1; j + 1 <= pop; j += 2) {
        // Both parents are copied before any gene moves, because keepFeasible() needs them to undo
        // a change made in place.
        const auto first = gene_Table[size_t(j)];
        const auto second = gene_Table[size_t(j + 1)];
        const bool cross = rnd_Accept(ga_CrossRate, random) == 1;
        // Drawn even when the pair is not crossed, so moving it into the branch would shift all
        // later random draws.
        const float s = static_cast<float>(random.uniform(0.4, 0.8));
        if (cross) {
            for (int v = 1; v <= numVar(); ++v)
                if (rnd_Accept(s, random) == 1)
                    swapGene(j, v);
        } else if (rnd_Accept(ga_MutateRate, random) == 1) {
            mutate(j, random);
            mutate(j + 1, random);
        }
        // Each offspring is judged alone: one of the pair may go back to its parent's genes while
        // the other keeps its new ones.
        keepFeasible(j, first);
        keepFeasible(j + 1, second);
    }
}

// Overwrites the individuals at the first d ranks with random picks from the last d, so it relies
// on rank_Trial listing the worst first. With pop = 30 and a rate of 0.25, 7.5 is floored to 7:
// ranks 1 to 7 are replaced from ranks 24 to 30. At least one rank is always handled, even at a
// rate of 0.
void eliminate(int pop, SearchRandom& random)
{
    int d = static_cast<int>(std::floor(float(pop) * ga_ElimRate));
    if (d < 1)
        d = 1;
    d = std::min(d, pop);
    for (int r = 1; r <= d; ++r) {
        const int q = static_cast<int>(random.intUniform(pop - d + 1, pop));
        copyGenes(rank_Trial[size_t(q)], rank_Trial[size_t(r)]);
    }
}

// The initial population: distinct feasible scenarios decoded into levels.
int populate(int64_t S, int64_t F, SearchRandom& random)
{
    const int wanted = std::clamp(ga_PopSize, 1, kMaxPopulation);
    // May be fewer than wanted; the count returned here, not ga_PopSize, is the population size
    // from here on.
    const int pop = pick_Scenarios(S, wanted, true, F, random);
    // Raised before the rows are written and never lowered here, so reset_Genetic() also clears
    // rows left by an earlier, larger population.
    gene_Rows = std::max(gene_Rows, pop);
    for (int k = 1; k <= pop; ++k) {
        // Decodes the scenario number into opt_varLevel, from which the genes are then copied.
        set_scenario_values(pick_Scenario[size_t(k)]);
        for (int v = 1; v <= numVar(); ++v) {
            gene_Table[size_t(k)][size_t(v)] = opt_varLevel[size_t(v)];
            gene_LevelCount[size_t(k)][size_t(v)] = opt_numLevel[size_t(v)];
        }
    }
    return pop;
}

// ---- annealing ----

inline constexpr int kStartDraws = 100000;

// Maps x onto 1..m in a circle: with m = 5, 6 becomes 1, 5 stays 5, 0 becomes 5 and -1 becomes 4.
// An m below 1 gives 1.
int64_t wrap(int64_t x, int64_t m)
{
    if (m < 1)
        return 1;
    const int64_t r = x % m;
    return r <= 0 ? r + m : r;
}

// A random feasible start: at most kStartDraws draws (none when the count says there is none).
bool feasibleStart(int64_t S, int64_t F, SearchRandom& random)
{
    if (F > 0) {
        Pacer pace;
        for (int k = 0; k < kStartDraws; ++k) {
            pace();
            if (opt_StopID > 0)
                return false;
            // The scenario accepted here is left as the current solution, and that is where the
            // walk begins; nothing is returned but the success.
            if (feasible(random.intUniform(1, S)))
                return true;
        }
    }
    desktop().msgBox(QStringLiteral("找不到满足约束条件的退火初始方案（抽样") + QString::number(F > 0 ? kStartDraws : 0)
                     + QStringLiteral("次），方案空间搜索结束！"));
    return false;
}

// The Metropolis test at temperature t (at t <= 0 its limit: no worse is accepted).
bool metropolis(float delta, float t, SearchRandom& random)
{
    // Written as a negation so that a temperature that is not a number is treated like zero.
    if (!(t > 0.0f))
        return delta >= 0.0f;
    // A positive delta is an improvement. A loss of 1 at temperature 2 gives exp(-0.5), about
    // 0.607, so it is accepted when the draw is below about 0.606.
    return std::exp(double(delta) / double(t)) - random.uniform(0.0, 1.0) > 0.0001;
}

// One annealing search's moving state.
struct Walk {
    float current = 0.0f;
    int64_t p = 1;  // scan start
    int64_t s = 1;  // step
    int tries = 0;
    int rejectRun = 0;
    int rejectStart = 0;
};

enum class Move { Next, Accepted, StageOver, Stop, Fail };

// One move of variable v at scan position i.
Move moveAt(Walk& w, int64_t i, int v, float t, TrialRunner& trials, int r, SearchRandom& random, Goal goal)
{
    // The step runs round the variable's levels: level 4 of 5 with a step of 3 gives 7, which
    // wraps to level 2.
    const int64_t level = wrap(opt_varLevel[size_t(v)] + w.s, opt_numLevel[size_t(v)]);
    const float remembered = opt_varValue[size_t(v)];
    set_variable_level(v, level);
    // Only the value is put back: opt_varLevel is not assigned until a move is accepted, so it
    // still holds the old level.
    auto restore = [&] { opt_varValue[size_t(v)] = remembered; };
    // An infeasible move costs no try and leaves the run of rejections unbroken.
    if (check_OPTsolution() != 1) {
        restore();
        return Move::Next;
    }
    // With sa_TriesPerT = 10, ten moves are evaluated and the eleventh feasible one ends the stage
    // untested. The larger step makes the next stage begin with a different move.
    if (++w.tries > sa_TriesPerT) {
        restore();
        ++w.s;
        return Move::StageOver;
    }
    if (const SearchStatus status = evaluate(trials, r); status != SearchStatus::Done)
        return status == SearchStatus::Stopped ? Move::Stop : Move::Fail;
    // Signed so that positive means better for either goal: minimising from 10 to 8 gives 2.
    const float delta = goal == Goal::Minimise ? w.current - trial_Value : trial_Value - w.current;
    if (delta > 0.001f || metropolis(delta, t, random)) {
        opt_varLevel[size_t(v)] = level;
        w.current = trial_Value;
        // Has to come before p is changed. Success at the scan's first variable lengthens the
        // step; success further on sets it back to 1. The next scan starts at the accepted
        // variable.
        w.s = i == w.p ? w.s + 1 : 1;
        w.p = i;
        return Move::Accepted;
    }
    restore();
    if (w.rejectRun == 0) {
        w.rejectRun = 1;
        w.rejectStart = w.tries;
        return Move::Next;
    }
    ++w.rejectRun;
    // Detects an accepted move between two rejections. Rejections at tries 3 and 4 span 2 tries
    // for a run of 2; if try 5 is accepted and 6 rejected, the span is 4 against a run of 3, so
    // the run starts again at 1.
    if (w.tries - w.rejectStart + 1 > w.rejectRun) {
        w.rejectRun = 1;
        w.rejectStart = w.tries;
    }
    if (w.rejectRun == sa_MaxReject) {
        ++w.s;
        return Move::StageOver;
    }
    return Move::Next;
}

// One temperature stage: scans from p until the stage ends; Done when the next stage follows.
SearchStatus stage(Walk& w, float t, TrialRunner& trials, int r, SearchRandom& random, Goal goal)
{
    const int n = numVar();
    w.tries = 0;
    w.rejectRun = 0;
    Pacer pace;
    for (;;) {
        // An accepted position can lie beyond n. With n = 3 and p = 2 the scan visits variables 2,
        // 3 and 1 as positions 2 to 4; acceptance at position 4 makes the next scan start at
        // variable 1.
        w.p = wrap(w.p, n);
        bool accepted = false;
        for (int64_t i = w.p; i <= w.p + n - 1 && !accepted; ++i) {
            pace();
            if (opt_StopID > 0)
                return SearchStatus::Stopped;
            switch (moveAt(w, i, static_cast<int>(wrap(i, n)), t, trials, r, random, goal)) {
            case Move::Next:
                break;
            case Move::Accepted:
                accepted = true;
                break;
            case Move::StageOver:
                return SearchStatus::Done;
            case Move::Stop:
                return SearchStatus::Stopped;
            case Move::Fail:
                return SearchStatus::Failed;
            }
        }
        // No variable could be moved with this step, so the whole scan is repeated with a longer
        // one.
        if (!accepted)
            ++w.s;
    }
}

}  // namespace

namespace Model_base {
void reset_Genetic()
{
    // The bound is inclusive because rows count from 1; row 0 is cleared along with them.
    for (int k = 0; k <= gene_Rows; ++k) {
        gene_Table[size_t(k)].fill(0);
        gene_LevelCount[size_t(k)].fill(0);
    }
    gene_Rows = 0;
    best_History.fill(0.0f);
}
}  // namespace Model_base

namespace frmMDI {

SearchStatus opt_Genetic(int64_t S, int64_t F, const SearchTools& tools)
{
    TrialRunner& trials = trialsOf(tools);
    SearchRandom& random = randomOf(tools);
    if (F <= 0)
        return SearchStatus::Done;
    const int pop = populate(S, F, random);
    if (pop < 1)
        return SearchStatus::Stopped;
    const int r = repeats();
    // The limit keeps g within best_History; 0 generations ends the search as Done without a
    // trial.
    const int generations = std::clamp(ga_MaxGen, 0, kMaxHistory);
    for (int g = 1; g <= generations; ++g) {
        // A generation's individuals are independent trials: one batch.
        std::vector<TrialRequest> generation;
        for (int k = 1; k <= pop; ++k) {
            if (opt_StopID > 0)
                return SearchStatus::Stopped;
            // The request is built from the current solution, so individual k has to be expressed
            // just before it.
            express(k);
            generation.push_back(trial_Request(r));
        }
        const SearchStatus status = evaluate_Batch(trials, generation, [pop](size_t, float value) {
            // Folds the trial number into 1..pop: with pop = 30, n_Trial = 0 gives 1, 29 gives 30
            // and 30 gives 1 again. These positions have to match the rows, because eliminate()
            // uses the ranked entries as row numbers.
            const int position = static_cast<int>((n_Trial + 1) % pop == 0 ? pop : (n_Trial + 1) % pop);
            rank_Insert(position, value, opt_Panel().goal);
        });
        if (status != SearchStatus::Done)
            return status;
        const Goal goal = goal_Of(opt_Panel().goal);
        keepHistory(g, goal);
        if (noImprovement(g, ga_StopGens, ga_MinGain, goal)) {
            desktop().msgBox(QStringLiteral("触发连续N代终止条件，当前迭代次数 N = ") + QString::number(g)
                             + QStringLiteral(", 方案空间搜索结束！"));
            endProgress();
            return SearchStatus::Stopped;
        }
        showProgress(g, generations);
        // Runs before vary(), while the rows still hold the genes that were just ranked.
        eliminate(pop, random);
        vary(pop, random);
    }
    return SearchStatus::Done;
}

SearchStatus opt_Annealing(int64_t S, int64_t F, const SearchTools& tools)
{
    TrialRunner& trials = trialsOf(tools);
    SearchRandom& random = randomOf(tools);
    const int r = repeats();
    if (!feasibleStart(S, F, random))
        return SearchStatus::Stopped;
    // The start is run once and not recorded.
    TrialRequest start = trial_Request(1);
    const TrialResult first = trials.run(start);
    if (first.outcome != TrialOutcome::Good)
        return first.outcome == TrialOutcome::Stopped ? SearchStatus::Stopped : SearchStatus::Failed;
    Walk w;
    w.current = first.value;
    // Stages 0 to last are run, so sa_MaxIter = 3 allows four. The clamp keeps k within
    // best_History.
    const int last = std::clamp(sa_MaxIter, 0, kMaxHistory);
    for (int k = 0;; ++k) {
        if (k > last) {
            desktop().msgBox(QStringLiteral("触发退火迭代次数终止条件， 方案空间搜索结束！"));
            return SearchStatus::Stopped;
        }
        const Goal goal = goal_Of(opt_Panel().goal);
        // Entry k holds the best after k finished stages, so there is nothing to record at k = 0.
        if (k >= 1)
            keepHistory(k, goal);
        if (k >= 1 && noImprovement(k, sa_StopIters, sa_MinGain, goal)) {
            desktop().msgBox(QStringLiteral("触发连续N次退火终止条件，当前退火次数 N = ") + QString::number(k + 1)
                             + QStringLiteral(", 方案空间搜索结束！"));
            endProgress();
            return SearchStatus::Stopped;
        }
        showProgress(k, last);
        // The first two stages both run at the start temperature. With a start of 100 and a rate
        // of 0.9, k = 0 and 1 give 100, k = 2 gives 90 and k = 3 gives 81.
        const float t = k >= 2 ? static_cast<float>(double(sa_StartT) * std::pow(double(sa_CoolRate), k - 1)) : sa_StartT;
        if (const SearchStatus status = stage(w, t, trials, r, random, goal); status != SearchStatus::Done)
            return status;
    }
}

}  // namespace frmMDI

}  // namespace kova
