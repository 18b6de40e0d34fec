// The statistics rows of a model as its element statistics operations fill the tables: every
// machine, part source and buffer of the flat node list, kind by kind, each kind after a header
// of its report's column heads, then the clock. kovarun prints them; the window's run is checked
// against them.
#pragma once

#include <QString>
#include <QStringList>

namespace kova::Model_base {

// One line per row, fields separated by tabs: the kind word ("machine", "part", "buffer"), the
// element's full name and the columns its operation writes; a kind's header is the kind word, the
// report's row-head caption and its column heads; the last line "clock" and the clock. A kind
// without rows has no header either.
QStringList statistics_Lines();

}  // namespace kova::Model_base
