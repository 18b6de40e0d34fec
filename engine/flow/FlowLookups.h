// Small lookups the flow shares: the names of out-table kinds, elements and fluids, a fluid by
// name, the check that no element sends to one destination twice, and the part of a setup or
// breakdown that falls into a filling or emptying time.
#pragma once

#include <QString>

namespace kova::Model_continuos {

// "Flow_to", "Connect_with_to", "Connect_with_from", "Flow_from" for kinds 1..4; empty otherwise.
QString ruleKind_name(int kind);

// Where else element's out-table names destination d (given as entry e, position m): result 1
// with the other entry, 2 with another position of entry e, 0 when nowhere (outs untouched).
void find_repeatedDest(int e, int m, int d, int element, int& matchEntry, int& matchDest, int& result);

// No element names one destination twice in this step's out-tables: 1, or 0 after the message
// (the step ends with 0 and the run stops).
int check_outputRules();

// The full name of the first node of kind pipe, tank or processor with this element id; empty
// when none.
QString get_pipeFullName(int id);
// "MM_Mixture" for fluid 1, otherwise that fluid's name; empty for an id without a fluid.
QString get_fluidName(int id);
// The first fluid in use whose name equals text without regard to letter case; 0 when none.
int find_fluidID(const QString& text);

// The part of the pause [start, start + length] that lies within [since, now]; 0 when none.
float get_pauseOverlap(float now, float since, float start, float length);

}  // namespace kova::Model_continuos
