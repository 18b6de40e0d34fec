// The route search over the path network: the route of least total length between two nodes as
// an ordered list of link rows (Model_base::path_Links), and the route store of the labour units.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova {
class Part;
}

namespace kova::Model_base {

inline constexpr int kMaxRouteLinks = 500;   // best_Route
inline constexpr int kMaxDfsStack = 10000;   // dfs_Stack
inline constexpr int kLaborRoutes = 500;     // labor_Route rows (one per unit of a run)
inline constexpr int kLaborRouteLinks = 50;  // links per stored route

// The result of the last search: link rows 1..n_bestRoute in travel order (0: no route), valid
// until the next search.
int best_RouteAt(int i);
extern int n_bestRoute;
extern float best_RouteLength;

// The route from one node to another: empty (count 0) for the same node; otherwise the shortest,
// among equal ones the one whose first link is the lower-numbered, then the first in out-list
// order. No route: count 0 and the "DFS警告" line in panel 5 (not while optimising).
void find_PathRoute(const model& from, const model& to, int16_t& count);

// The stack of the search (entries 1..n_dfsStack: link row and the out-list position of the link
// tried above it), and its helpers.
extern int n_dfsStack;
void push_dfsLink(int link);
int next_dfsLink();             // 0 when the stack has emptied
int check_Revisit(int link);    // 1 when the top link repeats a link or reaches a node of the stack
float sum_stackLength();
float sum_routeLength();

// The labour units' routes: row 1..500, link k 1..50 (0 outside or never written).
int labor_RouteLink(int row, int k);
// Copies best_Route into a row and answers its length; a row outside 1..500 or a route of more
// than 50 links is refused with a message naming the owner (a crew), run_OK cleared, answer 0.
int store_Route(int row, const QString& owner);
// The findRoute hook: the route for a unit, stored in its row (Part.path_IDD).
int find_UnitRoute(const model& from, const model& to, const Part& unit);

// The route search's index of the network, built with the out-lists (once per run): the links
// ending at each node and whether every length is at least 0.
void index_Routes();

// Installs findRoute, routeLink, linkPathNode and index_Routes and empties the tables.
void reset_Route();

}  // namespace kova::Model_base
