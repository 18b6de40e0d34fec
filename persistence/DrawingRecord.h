// The drawing record of the model file: one layout item as lines, written inside the node record
// of the node that shows it (and, in the short layout, in the trailer). The record holds what the
// drawing item's data model holds; everything of it is written and read here and nowhere else.
#pragma once

#include <QString>

namespace kova {
class drawings;
namespace files {
class LineReader;
class LineWriter;
}  // namespace files

namespace Model_files {

// The record of the item at pool index `index` (an empty slot writes a fresh item's values):
// the index, the visible flag, then the item's fields. An icon item's picture below the program
// folder is stored with the folder cut off ("\Data\ICON\x.png"); a picture anywhere else is
// stored as its full path.
void write_DrawingRecord(files::LineWriter& w, int index);

// The record after its index line: the visible flag into visible and the fields into item (a
// fresh item). An icon item holds its picture as held_IconPath gives it. A point count beyond the
// item's 500 vertices stops the read.
void read_DrawingRecord(files::LineReader& r, int& visible, drawings& item);

// The picture an icon item holds for the stored text: a full path (one that starts with "/", as
// the writer stores a picture outside the program folder) as it stands, "\" read as "/"; any
// other text below the program folder: the folder, a separator unless the text begins with one,
// and the text.
QString held_IconPath(const QString& stored);

// The existing file a picture read with a model may be taken from, empty when there is none:
// the picture below the program folder (letter case ignored, ".." refused), or a full path
// without "." or ".." steps; a regular file either way (model files are outside input: no
// device, pipe or folder is ever opened as a picture).
QString icon_File(const QString& held);
// Whether the held picture path names anything that is there (a file of any kind, a folder, a
// device), by the same rules; nothing is opened.
bool icon_Named(const QString& held);

}  // namespace Model_files
}  // namespace kova
