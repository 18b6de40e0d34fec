// The production lines the benchmarks and the profile's training run, built in code in a fresh
// state and run headless with the real run command:
// - the store line: an Active source with exponential inter-arrival times of mean 1, a buffer in
//   Max mode whose dwell is uniform on 0..2, shipping;
// - the machine line: an Active source with exponential inter-arrival times of mean 2, a buffer, a
//   machine that pulls from it with cycle time 1 + Rnd, a buffer, an assembly machine that pulls
//   two parts from it, makes one product of them in 1 and ships it.
#pragma once

#include <cstdint>

namespace kova::bench {

struct ProductionVariant {
    const char* name;
    const char* interval;
    const char* threshold;
};
// The numbers drawn in script text, and drawn through the built-in distribution services.
extern const ProductionVariant kScriptVariant;
extern const ProductionVariant kServiceVariant;

struct ProductionRun {
    int64_t events = 0;
    int32_t shipped = 0;
    double seconds = 0;
    bool toRunLength = false;  // false: the run ended before its run length (printed)
};

// Resets everything and builds the store line; the run length is set in the run-length box.
void buildProductionLine(const ProductionVariant& v, float runLength);

struct MachineLineVariant {
    const char* name;
    const char* interval;
    const char* cycle;
};
extern const MachineLineVariant kMachineScriptVariant;
extern const MachineLineVariant kMachineServiceVariant;
// Resets everything and builds the machine line; runProductionLine runs it (the parts counted are
// the source's parts the assembly consumed).
void buildMachineLine(const MachineLineVariant& v, float runLength);
// Resets everything and builds the line that piles up: a part every 1 from 0 into a buffer in Max
// mode (threshold 0) that pushes into a machine without a pull rule, cycle 1.25, which ships; the
// machine takes 0.8 parts a time unit, so a fifth of the parts stay in the buffer, each with its
// blocked exit (10 000 at 50 000). Answers the source's slot.
int buildPileUpLine(float runLength);
// Runs the line built last, with its preparation, to the run length (wall time measured).
ProductionRun runProductionLine();
// The services variant needs the distribution services wired.
bool productionServicesWired();

}  // namespace kova::bench
