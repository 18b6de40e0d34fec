// Where each station's kitting tables sit, by station id, and the booking of a kit delivered to a
// station's input buffer: the receipt record of the station, the remaining quantity of the kit in
// the sender's kitting table and the material quantities of the receiving station. The
// production-line build fills the tables; the reset installs the booking as the station-receipt
// hook.
#pragma once

#include <cstdint>
#include <vector>

namespace kova {

class buffer;
class Part;

namespace Model_base {

inline constexpr int kMaxStationIDs = 2000;
// Entries 1..2000 by station id: the node-list index of the station's Peipan_info and
// Peipan_INDEX nodes; 0 for a station that sends no kitting.
extern std::vector<int32_t> sta_PeipanInfoID;
extern std::vector<int32_t> sta_PeipanIndexID;

// Books a kit that has reached its destination station's input buffer (its destination already
// checked). An index that leaves the station tables stops the run with a message naming the
// input buffer and books nothing more.
void book_StationReceipt(buffer& input, Part& kit);

// The tables emptied and the booking installed as the station-receipt hook (after the element
// hooks' reset).
void reset_StationReceipt();

}  // namespace Model_base
}  // namespace kova
