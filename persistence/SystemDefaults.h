// What every new or opened model starts from before any file is read: the system elements
// (buffers 1 to 5, part sources 1 to 3, the fluid "Mixture" and the sink, pipe 1), the optimiser's
// search settings and the direction table of the part animation. Test fixtures and benchmarks
// build their models on the same defaults.
#pragma once

namespace kova::Model_base {

// ---- settings of the genetic and annealing searches (stored in no file) ----
extern int ga_PopSize;
extern float ga_CrossRate;
extern float ga_MutateRate;
extern float ga_ElimRate;
extern int ga_MaxGen;
extern int ga_StopGens;
extern float ga_MinGain;
extern float sa_StartT;
extern float sa_CoolRate;
extern int sa_TriesPerT;
extern int sa_MaxReject;
extern int sa_MaxIter;
extern int sa_StopIters;
extern float sa_MinGain;

// The defaults above, the system elements in the first free slots of their arrays (emptied
// arrays give buffers 1..5, part sources 1..3, fluid 1 and pipe 1) and the direction table.
// Buffers: Default mode, threshold "0", capacity 1000. Part sources: Active, first arrival 1, no
// limit, the animation interval as their interval, the push rule "ship" (runnable: "-1"), so
// every part they make leaves at once. "Mixture": Passive, its own mixture entry, RGB(191,191,0).
// The sink: a tank of capacity "100000000", initial volume "0", no initial fluid.
void reset_SystemDefaults();

// Before the element arrays of the old model are emptied: the pictures of the parts still waiting
// in its queues leave the layout and free their picture slots (the parts stay queued).
void clear_PartImages();

// The search settings back to their defaults (process reset).
void reset_SearchSettings();

}  // namespace kova::Model_base
