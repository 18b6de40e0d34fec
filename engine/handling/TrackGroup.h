// The Track composite: a path buffer the vehicles travel on, one-place unload and load queues and
// the routing, load, reassembly, sort and unload machines, wired by generated rules that read the
// group's variables, so a changed destination or quantity needs no new rule.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The settings a Track is built with (the palette's defaults) and its five user rules.
struct TrackSettings {
    QString length = QStringLiteral("100");
    QString unloadTime = QStringLiteral("0");
    QString capacity = QStringLiteral("1");
    QString unloadTo;
    QString loadTime = QStringLiteral("0");
    QString unloadQty = QStringLiteral("All");
    QString loadQty = QStringLiteral("1");
    QString loadFrom;
    QString onArrive, onLeave, push, onUnloading, onLoading;
};

// The mode text (key_in) from the unload destination, the load source and the push rule: "0" no
// exit, "1" pass, "2" unload, "3" load, "4" unload then load; empty for a destination or source
// without a push rule.
QString track_Mode(const QString& unloadTo, const QString& loadFrom, const QString& push);

// The generated rules T1 to T10 (and T4a, the load machine's input quantity) for a Track group.
struct TrackRules {
    QString t1, t2, t3, t4a, t4, t5, t6, t7, t8, t9, t10;
};
TrackRules track_Rules(const model& group);

// Builds the group's variables and hidden elements (all or nothing); false after the message.
bool create_TrackGroup(model& group, const TrackSettings& s);

// Run preparation: the role marks of every child named like a station, without regard to case.
// A Track that lacks one of its hidden elements fails the preparation with a message naming it.
void init_track(model& group);

// Installs the Track's run preparation call.
void reset_Tracks();

}  // namespace kova::Model_base
