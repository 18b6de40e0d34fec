// The production-line build of every run preparation: the factory's bill of materials and the
// stations' tables checked row by row and turned into the material catalogue and its index cells,
// the station buffers pointed at the planning tables, the station machines' breakdown and setup
// rules, the kitting links between stations, the push stations' plans and the planned stops.
// The first failed check shows its message and ends the run preparation.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// True when the build passed (also for a factory without products: nothing is built).
bool build_StationLine();
// 0 when a station has this id, with its input buffer's full name in name; 1 when none has it
// (name then that of the last station walked).
int find_StationByID(int id, QString& name);
// 1 when the material is the finished product of a product group of the station's Sta_infoStr
// other than g.
int check_innerLoop(const model& staInfoStr, int g, const QString& material);
// Breakdown rule 1 of a station's work machine by the station's mode (1 none, 2 MTBF / MTBR;
// others leave the machine's rules); setup rule 1 from the station's set-up time.
void set_StationBreak(const model& workM, int mode);
void set_StationSetup(const model& workM);

// Installs the build as the run preparation's station call.
void reset_StationLine();

}  // namespace kova::Model_base
