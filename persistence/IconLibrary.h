// The icon and table library file (.KVicon): one slot of the grid store as plain lines: counts
// and settings, every cell (picture paths stored below the program folder), the rows' line counts
// and, for a paged table, the page table.
#pragma once

#include <QString>

namespace kova {

// The library file each icon window works on (its current file).
namespace init_ICON {
extern QString filestr;
}
namespace init_prtICON {
extern QString filestr;
}

namespace Model_base {

// Writes slot `table` (1..12) to path through the atomic writer. A paged slot's cell-line and row
// counts are recomputed first (and kept). False after a message naming the path when the file
// could not be written; the old file is then left as it was.
bool save_ICON(const QString& path, int table);

// Reads path into slot `table` when the file's table id is `table`: status 1. Another table id:
// status 0, the slot unchanged, no message. A file that cannot be opened or read to its end: the
// system's message, status not written, the slot unchanged (the file is read into a fresh slot
// that replaces the old one only when complete).
void open_ICON(const QString& path, int table, int& status);

// The two libraries of the program folder into tables 6 and 7, as a new or opened model and
// start-up read them (status not looked at).
void open_DefaultIcons();

// The grid store emptied and the windows' library files forgotten.
void reset_IconLibraries();

}  // namespace Model_base
}  // namespace kova
