// The conveyor at run time and its run preparation: the entry test every push into a conveyor
// asks, the move step and the sensor scan its monitor part drives, the sorted insertions they
// use, the lookups of its hidden elements, and the preparation that links the group.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova::Model_base {

// "传送带移动精度" of the settings dialog: a sensor counts as ahead of a part only when it is
// more than this far ahead. 0.01 at start and for a new or opened model.
extern float conv_Precision;

// Parts at a distance below this from the band end, or from a sensor, are there.
inline constexpr double kConveyorTolerance = 0.01;
// The scan's list of distances holds this many (two for each of 2500 parts on one band).
inline constexpr int kMaxSensorDist = 5000;

// 1 when a part may join the band now: the band is empty, or the last part's rear has passed
// the distribution distance and the band holds fewer parts than its limit.
int check_ConveyorEntry(int pathBuffer, int baseMachine);

// One move step of a band (the node positions are those of sensor_Pos(100), sensor_Status(100),
// monitor_T and move_T).
void step_Conveyor(int pathBuffer, int baseMachine, int pullMachine, int numSensor, int32_t sensorPos,
                   int32_t sensorStatus, int32_t monitorT, int32_t moveT);
// Sets monitor_T to the length of the next step: until the nearest front or rear of a part
// reaches a sensor or the band end, at most 1. False after a refusal (message shown, run_OK
// cleared): a speed of 0 or less, or more distances than the list holds.
bool scan_ConveyorSensors(int pathBuffer, int baseMachine, int pullMachine, int numSensor, int32_t sensorPos,
                          int32_t monitorT);
// The step and the scan of a conveyor group with its run-time links (the conveyorStep hook).
void run_ConveyorStep(const model& conveyor);

// The scan's sorted distances (entries 1..n_sensorDist; equal values in insertion order).
extern int n_sensorDist;
float sensor_DistAt(int i);
bool insert_SensorDist(float distance);  // false when the list is full
void clear_SensorDist();

// Stores x into entry index of a one-dimensional array variable keeping entries 1..index in
// ascending order (its table and the script host alike). Refused with a message: an array of two
// or more dimensions, an index above its size.
void set_arrayItem(const model& node, int index, float x);

// The hidden elements of a conveyor group, by exact name: element id (0 when none), full name.
int base_macID(const model& group);
int pull_macID(const model& group);
int path_bfID(const model& group);
QString path_bfName(const model& group);
int monitor_prtID(const model& group);

// Run preparation of a conveyor group at list position: sensor layout, element ids in its
// variables, roles and node links. Refusals clear run_OK (message shown).
void init_conveyor(model& group, int32_t position);
// The sensor positions in ascending order with the band length last, the sensors' states 0.
void init_ConvSensorPos(model& group);

// Builds the children of a group node of kind "Conveyor": its variables, monitor part, routing
// machine, path buffer, base machine and pull machine with their generated rules. The palette
// and the creation dialog give "Fixed", "100", "10", "10", "1", "1" and four empty rules. All or
// nothing: false after the message when a child cannot be made (the group stays unbuilt).
bool create_ConveyorGroup(model& group, const QString& mode, const QString& length, const QString& maxParts,
                          const QString& speed, const QString& distance, const QString& spacing, const QString& onJoin,
                          const QString& onFront, const QString& push, const QString& pull);

void reset_Conveyors();

}  // namespace kova::Model_base
