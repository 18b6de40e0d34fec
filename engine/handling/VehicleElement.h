// The vehicle: one active part source whose released parts carry speeds, capacity and delays, and
// the headless half of its definition dialog (load and confirm).
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// What a vehicle is made with (the palette's defaults) and its three rules.
struct VehicleSettings {
    QString number = QStringLiteral("1");
    QString speed = QStringLiteral("10");  // unloaded speed
    QString capacity = QStringLiteral("1");
    QString loadedSpeed = QStringLiteral("8");
    QString stopDelay = QStringLiteral("0");
    QString startDelay = QStringLiteral("0");
    QString onCreate, onExit, push;
};

// The vehicle's part source for node: all its vehicles start at time 0 (interval "0"). Its
// element name is the node's full name, which the vehicle statistics look its units up by. False,
// after the message, when no part slot is free.
bool create_VehicleEle(model& node, const VehicleSettings& s);

// The boxes of the vehicle dialog and its working rule texts with their rich-text copies.
struct VehicleForm {
    QString Text1;  // the element's name (locked)
    QString Text2 = QStringLiteral("1");   // number
    QString Text3 = QStringLiteral("10");  // unloaded speed
    QString Text4 = QStringLiteral("1");   // capacity
    QString Text5 = QStringLiteral("8");   // loaded speed
    QString Text6 = QStringLiteral("0");   // stop delay
    QString Text7 = QStringLiteral("0");   // start delay
    QString actOnCre, actOnCre_RTF, actOnExit, actOnExit_RTF, pushStr, pushStr_RTF;
};

// The dialog's fields for node: the defaults with the node's full name when it has no element,
// else the element's values.
VehicleForm vehicle_Load(const model& node);

// The dialog's confirm: checks the boxes in order (the first failure shows its message and
// changes nothing), then writes the element, making it when the node has none. Either way its
// source starts again: its arrival goes to the clock (0 between runs) and to time 0 of the
// initial-event list.
bool vehicle_confirm(model& node, const VehicleForm& f);

// The vehicle statistics: one row of sta_Table per place that holds units of the vehicle (a
// Track group over all its hidden queues, a Path or Conveyor group, a machine outside a Track or
// Conveyor, an ordinary buffer), one line per unit: 1 the vehicle, 2 vehicles created of its
// type, 3 the place, 4 the unit's serial, 5 to 7 its loading, unloading and on-track times.
void collect_vehicle_statistics(const model& vehicle);

}  // namespace kova::Model_base
