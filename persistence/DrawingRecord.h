// The drawing record of the model file: one layout item as lines, written inside the node record
// of the node that shows it (and, in the short layout, in the trailer). The record holds what the
// drawing item's data model holds; everything of it is written and read here and nowhere else.
#pragma once

namespace kova {
class drawings;
namespace files {
class LineReader;
class LineWriter;
}  // namespace files

namespace Model_files {

// The record of the item at pool index `index` (an empty slot writes a fresh item's values):
// the index, the visible flag, then the item's fields. An icon item's picture path is stored
// relative to the program folder.
void write_DrawingRecord(files::LineWriter& w, int index);

// The record after its index line: the visible flag into visible and the fields into item (a
// fresh item). An icon item's stored path gets the program folder in front again. A point count
// beyond the item's 500 vertices stops the read.
void read_DrawingRecord(files::LineReader& r, int& visible, drawings& item);

}  // namespace Model_files
}  // namespace kova
