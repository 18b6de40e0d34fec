// Diagnostics of a run for the model builder: the retry list written to \Data\failEvent_list.txt,
// the look-up of a machine, buffer or part, and the route between two points of the path network.
// No command of the windows binds them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kova {

namespace frmMDI {

// Writes one line per retry-list entry; false after a message when the file cannot be written.
bool get_eventlist();
// The line of one entry: "Event_Type ==" class "ele_ID＝＝" element "act_ID＝＝" sub-kind "evt_T＝＝" time.
QString failEvent_Line(int pos);
// mode 1 machine (by element id), 2 buffer (by element id), 3 part (by name).
void query_Element(int mode);
void query_Path();

}  // namespace frmMDI

namespace Model_base {
// The route search of the path network (start and end node positions): the number of links and
// their rows in travel order. The material handling elements install it; unset: no route.
using PathRouteSearch = std::function<int(int32_t startPos, int32_t endPos, std::vector<int>& links)>;
PathRouteSearch& path_RouteSearch();
}  // namespace Model_base

}  // namespace kova
