// The grid floor's state back to a fresh start: the table editor, the variable dialog and view,
// the shift table, the report and icon windows' grids.
#pragma once

namespace kova::grid {
void reset_Grids();
}
