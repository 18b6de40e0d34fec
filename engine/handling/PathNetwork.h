// Path groups: their builder, and the path network built from them at run preparation (links by
// the full names of their start and end elements).
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kova::Model_base {

// Start and end lists of a Path group hold at most this many names.
inline constexpr int kMaxPathEnds = 100;

// Appends the link from the node of one full name to the node of another (path element: the
// path buffer's id, negative for the way back; the group's list position). Refused with a
// message: a name no node holds (naming the Path group and the name), and a start and end pair
// some link has already.
bool add_pathLink(const QString& startName, const QString& endName, int pathElement, float length,
                  int32_t groupNode);

// Run preparation of a Path group at list position: its path buffer's id and role, its links
// (every start to every end, then every end to every start), the text copies of its counts.
void init_Path(model& group, int32_t position);

// Builds the children of a group node of kind "Path": its variables and its path buffer (role 3)
// with capacity, length and rules. The palette and the creation dialog give "1000", "100" and
// three empty rules. All or nothing, as the conveyor's.
bool create_PathGroup(model& group, const QString& capacity, const QString& length, const QString& onJoin,
                      const QString& onLeave, const QString& push);

// The Path dialog's lists without the window. Adds the full name of a machine or buffer to a start
// or end list; refused with the dialog's messages: no such node or another kind, a name the list
// has, a 101st name.
enum class PathEnd { Start, End };
bool add_PathEnd(QStringList& list, const QString& fullName, PathEnd which);
// Writes the lists into the group's variables (counts with their texts, entries 1..n, the list
// nodes' initial value 3); entries past the new counts keep their texts. False when a list holds
// more than 100 names (message shown) or a variable is missing.
bool write_PathLists(model& group, const QStringList& starts, const QStringList& ends);

void reset_PathNetwork();

}  // namespace kova::Model_base
