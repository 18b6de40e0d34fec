// The continuous step: one advance of every fluid source and every pipe, tank and processor over
// one step length, in a fixed order of stages. It runs as the on-create action of reserved part
// source 2, whose next arrival follows one step length later.
#pragma once

namespace kova::Model_continuos {

// One step: 1 when it completed, 0 after a reported error of a rule, of the output check or of
// the rate stages (the run then stops after the current event).
int run_continuousStep();

// ---- the stages, in the order the step runs them ----
// Outputs and rates of the step back to nothing; the contents at the start of the step noted.
void reset_continuousStep();
// Breakdowns, then setups by value change, that fall due now begin.
void check_pipeBreakdowns();
void check_pipeSetups();
// The rules of the step: fluid sources, then the flow rules, then the fill rules of the elements
// that take part; 0 at the first rule that failed.
int run_fluidRules();
int run_flowRules();
int run_fillRules();
// Every fluid source assigns the real rates of its entries.
void assign_fluidOutRates();
// Every element's outputs get assigned rates; 0 after the message when the assignment cannot
// finish (elements waiting for each other).
int assign_pipeOutRates();
// Every element gets its balanced rate; 0 after the message when the balance cannot finish.
int balance_pipeRates();
// The step ends at the first moment an element fills, empties or hands over its outlet segment,
// at most 1.0 time unit.
void choose_stepLength();
void book_fluidVolumeIn();
// Every element with inputs works out the composition of its inflow.
void mix_pipeInflows();
void move_fluids();
void check_levelAlarms();
void book_rejectedVolumes();
void book_fullEmptyTime();

// ---- pieces of the rate stages ----
// The elements with outputs of which some rate is unassigned; the elements not yet balanced.
int count_unsetOutRates();
int count_unbalanced();
// Balances one element: a pipe (or a full tank), a tank with room or a processor.
void balance_pipe(int id);
void balance_vessel(int id);
// Splits again the outputs of element id after one of its rates was cut.
void reassign_pipeOut(int id);

// Wires the step into the reserved part source, the run preparation and the event dispatch
// (reset_Flow calls it).
void install_ContinuousStep();

}  // namespace kova::Model_continuos
