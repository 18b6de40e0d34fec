#include "engine/handling/Route.h"

#include "engine/elements/ElementHooks.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// The search is the depth-first search with backtracking over the out-lists (ascending link
// rows), which decides ties between routes of equal length: its answer is the first simple route
// in that order whose length, summed link by link in single precision, is the least (a later one
// replaces it only when strictly shorter). Alone it walks every simple route no longer than the
// best one found, which on a grid of equal lengths is exponential. So, when no length is
// negative, each search first finds that least single-precision length itself (a shortest-path
// pass from the start with the same sums) and the least remaining length from every node to the
// target (a reverse pass in double precision); the depth-first search then leaves out every
// partial route that cannot end at the least length and stops at the first route of exactly that
// length. The leave-out test allows for the rounding of single-precision sums only (a relative
// 2.5 x 2^-24 per link), so a route only slightly longer is never taken for a shortest one. With a
// negative length the bounds do not hold and the plain search runs. The links ending at each node
// are indexed once per run, when the out-lists are built. Benchmark: benchmarks/bench_route.cpp
// (30 x 30 grid).

namespace kova::Model_base {

int n_bestRoute = 0;
float best_RouteLength = 0.0f;
int n_dfsStack = 0;

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// The rounding of one single-precision addition, relative, with a margin for the double pass.
constexpr double kRoundingPerLink = 2.5 / 16777216.0;

struct StackEntry {
    int link = 0;
    int position = 0;  // in the out-list of the link's end node, of the link tried above it
};

// Per-node values of one search, valid where their stamp is the search's.
template <class T>
struct Stamped {
    std::vector<T> value;
    std::vector<uint32_t> stamp;
    uint32_t current = 0;
    void begin(size_t n)
    {
        if (value.size() < n) {
            value.resize(n);
            stamp.resize(n, 0);
        }
        if (++current == 0) {  // wrapped: every old stamp could match again
            std::fill(stamp.begin(), stamp.end(), 0);
            current = 1;
        }
    }
    bool has(int32_t i) const { return i >= 0 && static_cast<size_t>(i) < value.size() && stamp[i] == current; }
    void set(int32_t i, T v)
    {
        value[i] = v;
        stamp[i] = current;
    }
};

struct RouteState {
    std::vector<int> best = std::vector<int>(kMaxRouteLinks + 1, 0);
    std::vector<StackEntry> stack = std::vector<StackEntry>(kMaxDfsStack + 1);
    std::vector<float> prefix = std::vector<float>(kMaxDfsStack + 1, 0.0f);  // length of entries 1..d
    // Built once per run with the out-lists: the links ending at each node position (the links a
    // route can take), and whether no length is negative (the bounds hold).
    std::vector<int> inStart;
    std::vector<int> inLinks;
    bool boundsHold = true;
    // Of one search: the least remaining length to the target by node position (none: the node
    // cannot reach it), the least single-precision length from the start, the kept heaps.
    Stamped<double> toTarget;
    Stamped<float> fromStart;
    std::vector<std::pair<double, int32_t>> open;
    std::vector<std::pair<float, int32_t>> openF;
    std::vector<int> winner;  // the best route across the start links (plain search)
    float leastLength = 0.0f;  // the least single-precision length of a route to the target
    double slack = 0.0;        // what rounding may add to a remaining length
    std::vector<int16_t> laborRoute = std::vector<int16_t>(static_cast<size_t>(kLaborRoutes) * kLaborRouteLinks, 0);
};
RouteState g;

const PathLink& linkRow(int link)
{
    static const PathLink none;
    return link >= 1 && link <= n_pathLink && link < static_cast<int>(path_Links.size()) ? path_Links[link] : none;
}

int32_t endNode(int link)
{
    return static_cast<int32_t>(std::lround(linkRow(link).endNode));
}

int32_t startNode(int link)
{
    return static_cast<int32_t>(std::lround(linkRow(link).startNode));
}

int outCount(int32_t node)
{
    return path_OutLink(node, 1);
}

int outLink(int32_t node, int position)
{
    return path_OutLink(node, position + 1);
}

QString nodeName(int32_t position)
{
    if (position >= 1 && position <= n_Node && all_Node[position])
        return all_Node[position]->fullName();
    return QString();
}

double remaining(int32_t node)
{
    return g.toTarget.has(node) ? g.toTarget.value[node] : kInfinite;
}

// Least remaining lengths to the target over the links of the out-lists (reverse Dijkstra).
void computeBounds(int32_t target)
{
    g.toTarget.begin(static_cast<size_t>(n_Node) + 1);
    if (target < 1 || target > n_Node || static_cast<size_t>(target) + 1 >= g.inStart.size())
        return;
    // A min-heap in kept storage: a search allocates nothing once the tables have grown.
    const auto later = [](const auto& a, const auto& b) { return a > b; };
    g.open.clear();
    g.toTarget.set(target, 0.0);
    g.open.emplace_back(0.0, target);
    while (!g.open.empty()) {
        std::pop_heap(g.open.begin(), g.open.end(), later);
        const auto [d, w] = g.open.back();
        g.open.pop_back();
        if (d > remaining(w))
            continue;
        for (int i = g.inStart[w]; i < g.inStart[w + 1]; ++i) {
            const int link = g.inLinks[static_cast<size_t>(i)];
            const int32_t u = startNode(link);
            // Negative lengths: only reachability counts, so every length is taken as 0.
            const double len = g.boundsHold ? static_cast<double>(path_Links[link].travelT) : 0.0;
            if (u >= 1 && u <= n_Node && d + len < remaining(u)) {
                g.toTarget.set(u, d + len);
                g.open.emplace_back(d + len, u);
                std::push_heap(g.open.begin(), g.open.end(), later);
            }
        }
    }
}

// The least single-precision length from one node to another (lengths summed in route order), by
// a shortest-path pass over the out-lists; infinite when none reaches it. A sum never falls as a
// link is added and never rises when its left side falls, so the pass finds the least route's.
float leastLength(int32_t from, int32_t to)
{
    g.fromStart.begin(static_cast<size_t>(n_Node) + 1);
    const auto later = [](const auto& a, const auto& b) { return a > b; };
    const float none = std::numeric_limits<float>::infinity();
    const auto dist = [](int32_t v) { return g.fromStart.has(v) ? g.fromStart.value[v] : std::numeric_limits<float>::infinity(); };
    g.openF.clear();
    g.fromStart.set(from, 0.0f);
    g.openF.emplace_back(0.0f, from);
    while (!g.openF.empty()) {
        std::pop_heap(g.openF.begin(), g.openF.end(), later);
        const auto [d, u] = g.openF.back();
        g.openF.pop_back();
        if (d > dist(u))
            continue;
        if (u == to)
            return d;
        for (int k = 1, c = outCount(u); k <= c; ++k) {
            const int link = outLink(u, k);
            const int32_t w = endNode(link);
            const float total = d + linkRow(link).travelT;
            if (w >= 1 && w <= n_Node && total < dist(w)) {
                g.fromStart.set(w, total);
                g.openF.emplace_back(total, w);
                std::push_heap(g.openF.begin(), g.openF.end(), later);
            }
        }
    }
    return none;
}

// A partial route ending at node that cannot lead to the target, or, with the bounds, only to a
// route longer than the least.
bool hopeless(int32_t node)
{
    const double rest = remaining(node);
    if (rest == kInfinite)
        return true;
    return g.boundsHold
           && static_cast<double>(sum_stackLength()) + rest > static_cast<double>(g.leastLength) + g.slack;
}

void storeStack()
{
    for (int i = 1; i <= n_dfsStack; ++i)
        g.best[i] = g.stack[i].link;
    n_bestRoute = n_dfsStack;
    best_RouteLength = sum_stackLength();
}

void reportDepth(int startLink, int32_t target)
{
    desktop().msgBox(QStringLiteral("findDFS报警：寻找从节点 ") + nodeName(startNode(startLink)) + QStringLiteral(" 至节点")
                     + nodeName(target) + QStringLiteral(" 之间的路径失败，请核查！") + QStringLiteral(" path_NMID ==")
                     + QString::number(n_pathLink));
}

// The depth-first search from one start link (findDFS). 1 route found, 0 none; -1 when a table
// bound was met (the caller reports it). With the bounds it looks for a route of the least
// length only and stops at the first.
int searchFrom(int startLink, int32_t target)
{
    n_dfsStack = 0;
    n_bestRoute = 0;
    best_RouteLength = 0.0f;
    float bound = 0.0f;
    bool found = false;
    push_dfsLink(startLink);
    while (n_dfsStack <= n_pathLink) {
        if (n_dfsStack > kMaxDfsStack)
            return -1;
        const int top = g.stack[n_dfsStack].link;
        const int32_t e = endNode(top);
        bool back = false;
        if (e == target && g.boundsHold) {
            if (sum_stackLength() == g.leastLength) {
                if (n_dfsStack > kMaxRouteLinks)
                    return -1;
                storeStack();
                return 1;  // the first route of the least length in the search's order
            }
            back = true;  // longer: a route of the least length exists
        } else if (e == target) {
            const float length = sum_stackLength();
            if (!found || length < best_RouteLength) {
                if (n_dfsStack > kMaxRouteLinks)
                    return -1;
                storeStack();
            }
            bound = best_RouteLength;
            found = true;
            back = true;
        } else if (check_Revisit(top) == 1 || outCount(e) == 0 || hopeless(e)) {
            back = true;
        } else if (found && sum_stackLength() > bound) {
            back = true;
        }
        if (!back) {
            if (n_dfsStack >= kMaxDfsStack)
                return -1;
            push_dfsLink(outLink(e, 1));
            continue;
        }
        if (next_dfsLink() == 0)
            return found ? 1 : 0;
    }
    reportDepth(startLink, target);
    n_bestRoute = 0;
    return 0;
}

}  // namespace

int best_RouteAt(int i)
{
    return i >= 1 && i <= n_bestRoute ? g.best[i] : 0;
}

void push_dfsLink(int link)
{
    ++n_dfsStack;
    g.stack[n_dfsStack] = {link, 1};
    g.prefix[n_dfsStack] = g.prefix[n_dfsStack - 1] + linkRow(link).travelT;
}

int next_dfsLink()
{
    for (;;) {
        g.stack[n_dfsStack] = {};
        --n_dfsStack;
        if (n_dfsStack <= 0) {
            n_dfsStack = 0;
            return 0;
        }
        StackEntry& t = g.stack[n_dfsStack];
        const int32_t c = endNode(t.link);
        if (t.position >= outCount(c))
            continue;
        ++t.position;
        const int position = t.position;
        push_dfsLink(outLink(c, position));
        return 1;
    }
}

int check_Revisit(int link)
{
    const int32_t e = endNode(link);
    for (int i = 1; i < n_dfsStack; ++i) {
        const int below = g.stack[i].link;
        if (below == link || startNode(below) == e || endNode(below) == e)
            return 1;
    }
    return 0;
}

float sum_stackLength()
{
    return g.prefix[n_dfsStack];
}

float sum_routeLength()
{
    float sum = 0.0f;
    for (int i = 1; i <= n_bestRoute; ++i)
        sum += linkRow(g.best[i]).travelT;
    return sum;
}

void index_Routes()
{
    // The links ending at each node, from the out-lists.
    const int32_t n = n_Node;
    g.inStart.assign(static_cast<size_t>(n) + 2, 0);
    g.inLinks.assign(static_cast<size_t>(std::max(n_pathLink, 1)), 0);
    const int32_t last = std::min<int32_t>(n, kOutLinkNodes);
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t u = 1; u <= last; ++u) {
            for (int k = 1, c = outCount(u); k <= c; ++k) {
                const int link = outLink(u, k);
                const int32_t w = endNode(link);
                if (w < 1 || w > n)
                    continue;
                if (pass == 0)
                    ++g.inStart[w + 1];
                else
                    g.inLinks[static_cast<size_t>(g.inStart[w]++)] = link;
            }
        }
        if (pass == 0) {
            for (int32_t w = 1; w <= n + 1; ++w)
                g.inStart[w] += g.inStart[w - 1];
        } else {
            // The fill moved every start one list further: shift back.
            for (int32_t w = n + 1; w >= 1; --w)
                g.inStart[w] = g.inStart[w - 1];
            g.inStart[0] = 0;
        }
    }
    g.boundsHold = true;
    for (int link = 1; link <= n_pathLink; ++link)
        if (!(path_Links[link].travelT >= 0.0f))
            g.boundsHold = false;
}

void find_PathRoute(const model& from, const model& to, int16_t& count)
{
    count = 0;
    n_bestRoute = 0;
    if (&from == &to || from.id == to.id)
        return;
    computeBounds(to.id);
    std::vector<int>& winner = g.winner;
    winner.clear();
    float winnerLength = 0.0f;
    bool failed = false;
    // With the bounds, a target nobody reaches needs no search.
    bool search = remaining(from.id) != kInfinite || !g.boundsHold;
    if (g.boundsHold && search) {
        g.leastLength = leastLength(from.id, to.id);
        search = std::isfinite(g.leastLength);
        g.slack = search ? kRoundingPerLink * std::max(1, n_pathLink) * static_cast<double>(g.leastLength) : 0.0;
    }
    for (int k = 1, c = search ? outCount(from.id) : 0; k <= c && !failed; ++k) {
        const int link = outLink(from.id, k);
        const int result = searchFrom(link, to.id);
        if (result < 0) {
            failed = true;
        } else if (result == 1 && (winner.empty() || best_RouteLength < winnerLength)) {
            winner.assign(g.best.begin() + 1, g.best.begin() + 1 + n_bestRoute);
            winnerLength = best_RouteLength;
            if (g.boundsHold)
                break;  // a route of the least length: no later start link has a shorter one
        }
    }
    if (failed) {
        desktop().msgBox(QStringLiteral("DFS报警：寻找从路径节点") + from.fullName() + QStringLiteral("到") + to.fullName()
                         + QStringLiteral("之间路径失败，请核查路网信息！"));
        winner.clear();
    }
    n_bestRoute = static_cast<int>(winner.size());
    std::copy(winner.begin(), winner.end(), g.best.begin() + 1);
    best_RouteLength = winnerLength;
    count = static_cast<int16_t>(n_bestRoute);
    if (n_bestRoute == 0 && !failed && opt_Running == 0) {
        frmMDI::run_View().panel5 = QStringLiteral("信息提示：") + QStringLiteral("DFS警告：从") + from.fullName()
                                    + QStringLiteral("到") + to.fullName() + QStringLiteral("之间找不到连通路径！")
                                    + QStringLiteral("\r\n");
        frmMDI::view_Changed();
    }
}

int labor_RouteLink(int row, int k)
{
    if (row < 1 || row > kLaborRoutes || k < 1 || k > kLaborRouteLinks)
        return 0;
    return g.laborRoute[static_cast<size_t>(row - 1) * kLaborRouteLinks + (k - 1)];
}

int store_Route(int row, const QString& owner)
{
    if (row < 1 || row > kLaborRoutes || n_bestRoute > kLaborRouteLinks) {
        const QString why = row < 1 || row > kLaborRoutes
                                ? QStringLiteral("的人工单元数量超过系统上限") + QString::number(kLaborRoutes)
                                : QStringLiteral("的行走路径路段数量") + QString::number(n_bestRoute)
                                      + QStringLiteral("超过系统上限") + QString::number(kLaborRouteLinks);
        desktop().msgBox(QStringLiteral("人工：") + owner + why + QStringLiteral("，请核查！"));
        run_OK = 0;
        return 0;
    }
    int16_t* entries = &g.laborRoute[static_cast<size_t>(row - 1) * kLaborRouteLinks];
    for (int k = 1; k <= n_bestRoute; ++k)
        entries[k - 1] = static_cast<int16_t>(g.best[k]);
    return n_bestRoute;
}

int find_UnitRoute(const model& from, const model& to, const Part& unit)
{
    int16_t count = 0;
    find_PathRoute(from, to, count);
    return count > 0 ? store_Route(unit.path_IDD, unit.name) : 0;
}

void reset_Route()
{
    g = RouteState();
    n_bestRoute = 0;
    best_RouteLength = 0.0f;
    n_dfsStack = 0;
    ElementHooks& h = element_Hooks();
    h.findRoute = find_UnitRoute;
    h.routeLink = [](int step, int route) { return labor_RouteLink(route, step); };
    h.linkPathNode = [](int link) { return static_cast<int>(std::lround(linkRow(link).groupNode)); };
    prepare_Calls().index_Routes = index_Routes;
}

}  // namespace kova::Model_base
