// The statistics of pull and push stations: what a station holds in stock, the kitting jobs it
// has sent and received, and how a push station's daily plans have gone. Each appends rows to
// the text statistics table (engine/model/StatTables.h) from the station's variables as they
// stand in the running script.
#pragma once

#include "engine/model/Model.h"

namespace kova::Model_base {

// One row of the station (no lines when it holds nothing): 1 the station, 2 its number of lines,
// then per material in stock 3 its name, 4 "输入物料" or "制成品物料", 5 the quantity; the input
// stock first, each in material order.
void collect_station_stock(const model& station);
// One row of the station: 1 the station, 2 its number of lines, then one line per send job (3
// "发出包裹", 4 destination station, 5 the job's number, 6 packages sent) and per receipt (3
// "收到包裹", 4 source station, 5 kitting job, 6 packages received).
void collect_kitting_statistics(const model& station);
// One row per completed day of the push station's plan and one for the current day once begun:
// 1 the number of products of the day, then per product 2 its name, 3 planned and 4 actual
// output. The variable report's title names the station.
void collect_plan_statistics(const model& station);

}  // namespace kova::Model_base
