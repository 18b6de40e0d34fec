// What the pull rules of machines take from: the parts a source node (machine, buffer, part
// source, or a group of machines or buffers) can give and the take of the next one, the parts an
// assembly holds in the assembly store, the count and take pairs of the match rules, and the hand
// over of a called labour unit from its camp. A take from a machine runs that machine's
// after-output bookkeeping (machine::after_Taken).
#pragma once

#include "engine/model/Model.h"
#include "engine/model/Part.h"

#include <QString>

#include <cstdint>

namespace kova {
class buffer;
class machine;
}  // namespace kova

namespace kova::Model_base {

// The last assembly id given out, by assemblies and by pushes with labour. A model reset keeps it
// (ids grow over every run of a session); reset_All starts it again.
extern int32_t last_AssID;

// Condition codes of the match rules: the part's key equals, is greater than, is less than the
// condition value; any other code matches no part.
namespace MatchCode {
inline constexpr int Equal = 1;
inline constexpr int Greater = 2;
inline constexpr int Less = 3;
}  // namespace MatchCode

// A machine that holds finished parts a pull may take: finished, or blocked with parts.
bool machine_Ready(const machine& m);
// A buffer whose first part a pull may take: it holds parts, and in Min mode the first is marked.
bool buffer_Ready(const buffer& b);

// The after-output bookkeeping of machine i after another element took one of its parts.
void machine_after_output(int i);

// Parts the source node can give now: a machine's queue while it is finished or blocked, a
// buffer's parts (in Min, Path and Conveyor mode those marked ready), a group's sum; -1 for a part
// source (no limit). Any other node: message, run_OK 0, 0.
int Mparts_byNode(const model& node);
// Takes the next part of a source node (a new one from a part source); out stays as it was when
// nothing could be taken.
void pull_part_from_source(const model& node, PartPtr& out);
// The icon item and kind (2 machine, 3 buffer, 4 part source) a part taken from node is shown
// leaving from; icon 0 and kind unchanged when no group member can give.
void get_SourceIcon(const model& node, int& icon, int& kind);
// The parts of the assembly store under a part's assembly id: count_AssParts (Buffer.h).

// The attribute pair: parts of a machine (finished or blocked) or of a buffer whose attribute
// satisfies the condition. The count answers -1 after its message for another kind of node; the
// take shows its message and clears run_OK then.
int Mparts_attribute(int code, float value, const QString& attName, const model& source);
void take_byAttribute(int code, float value, const QString& attName, const model& source, PartPtr& out);
// The pairs by a part field, the source named by its full name. A name that is no machine or
// buffer shows its message and stops the run (count 0, nothing taken).
int count_byInout(int code, float value, const QString& source);
void take_byInout(int code, float value, const QString& source, PartPtr& out);
int count_byShipID(int code, float value, const QString& source);
void take_byShipID(int code, float value, const QString& source, PartPtr& out);
int count_byTanker(int code, float value, const QString& source);
void take_byTanker(int code, float value, const QString& source, PartPtr& out);
// The pair by creating part source (its full name first). A first name that is no part node
// shows its message and stops the run.
int Mparts_name(const QString& partSource, const QString& source);
void take_byName(const QString& partSource, const QString& source, PartPtr& out);

// Hands the unit of the Labor group called with serial out of the camp's queue (it becomes
// cur_Part, the camp's output rule runs); flag 1 when there was one.
void answer_part_call(const model& camp, const model& group, int32_t serial, PartPtr& out, int& flag);

// last_AssID back to 0 (reset_All: a fresh session).
void reset_PullTakes();

}  // namespace kova::Model_base
