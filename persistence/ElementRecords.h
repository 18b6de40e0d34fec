// The kind record of a node record: the shift plan of a shift node, the value table of a variable
// node, or the settings and rule texts of a machine, pipe, tank, processor, buffer, part source or
// fluid source. Written from the element arrays; read into fresh slots behind those in use.
#pragma once

#include "engine/model/Model.h"

#include <vector>

namespace kova {
namespace files {
class LineReader;
class LineWriter;
}  // namespace files

namespace Model_base {
// Stored id -> new id of the machines, buffers and part sources read last (never cleared).
extern std::vector<int> mac_NewID;  // 1..5000
extern std::vector<int> buf_NewID;  // 1..5000
extern std::vector<int> prt_NewID;  // 1..1000
}  // namespace Model_base

namespace Model_files {

class ReadContext;

// Which record a node carries (the tests in their stored order).
enum class KindRecord { None, Shift, Variable, Machine, PipeFamily, Buffer, Part, Fluid };
KindRecord kind_Record(const model& node);

// The node's kind record; withRtf false writes the short layout (no rich-text copies).
void write_KindRecord(files::LineWriter& w, const model& node, bool withRtf);

// Reads the node's kind record into a new element in the slot after the highest in use of its
// kind (the node gets its element id), or into a new table object for a variable. Machines get
// their start event and Active sources their first arrival, in the calendar and the initial list.
// Throws files::ReadStop when the record does not fit (full array, stored id out of range, too
// few cells, a number too large ...).
void read_KindRecord(files::LineReader& r, model& node, ReadContext& tx);

}  // namespace Model_files
}  // namespace kova
