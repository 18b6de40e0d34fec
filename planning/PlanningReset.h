// Planning's part of the program reset: the shift calendars' status hook and preparation calls,
// the station receipt and its tables, the production-line build, the palette's stations.
#pragma once

namespace kova::Model_base {

// After the element hooks' reset, which clears the hooks planning fills in.
void reset_Planning();

}  // namespace kova::Model_base
