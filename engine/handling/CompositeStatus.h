// What a Track, Conveyor or Path reports from its hidden machines and belt at the current clock:
// a status number, the parts on it now and its row of the machine statistics table.
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// 0 at clock 0; 2 while the routing machine is blocked; else 1. A Conveyor whose routing machine
// is not blocked answers 3 while its pull machine is in breakdown.
int track_Status(const model& group);
int conveyor_Status(const model& group);
// The parts in the path buffer (belt); -1 at clock 0.
int track_Nparts(const model& group);
int conveyor_Nparts(const model& group);
int path_Nparts(const model& group);
// One row of sta_MacTable (n_staMacRow + 1); none at clock 0 or when the table is full.
// Track: empty, move and blocked shares. Conveyor: moving, blocked and breakdown shares, parts
// that entered and parts on it now. Path: parts in, out and on it now, working and idle shares.
void get_trackSta(const model& group);
void get_conveyorSta(const model& group);
void get_pathSta(const model& group);

}  // namespace kova::Model_base
