// The checks and indexes of run preparation: node links and rule references of part sources,
// machines and buffers; arrival batches; the out-links of the path network; the machines of the
// labour work places. Each shows its own message and answers false on a failure.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kova::Model_base {

// Element kind and rule codes of check_RuleRefs.
namespace RuleOwner {
inline constexpr int Machine = 101;
inline constexpr int Buffer = 201;
inline constexpr int Part = 301;
}  // namespace RuleOwner
namespace RuleCode {
inline constexpr int Push = 3;  // push rule of a part source or a buffer
inline constexpr int MachinePull = 5;
inline constexpr int MachinePush = 6;
}  // namespace RuleCode

// The path network: one row per directed link (start node position, end node position, path
// element id (negative: reverse direction), travel time, owning Path group position). Emptied by
// run preparation, filled by the set-up of the Path groups.
inline constexpr int kMaxPathLinks = 10000;
struct PathLink {
    float startNode = 0.0f;
    float endNode = 0.0f;
    float pathID = 0.0f;
    float travelT = 0.0f;
    float groupNode = 0.0f;
};
extern std::vector<PathLink> path_Links;  // rows 1..n_pathLink (row 0 unused)
extern int n_pathLink;
// Appends a link; false (message shown, run_OK cleared) when the network is full.
bool add_pathLink(const PathLink& link);

// Out-links by node position 1..20000: entry 1 the count c, entries 2..c+1 the link rows.
inline constexpr int kOutLinkNodes = 20000;
inline constexpr int kOutLinkEntries = 50;
int path_OutLink(int32_t position, int entry);  // 0 outside the table

// 1 for the characters that end a token of a rule text (blank . = ( , ) / + - * ; " CR LF, and
// the pair CR LF), else 0.
int is_TokenSeparator(const QString& c);

// Scans a rule text as typed for full names ("MM_...") and refuses one that names an element node
// without element, or a labour work place or Labor camp used as a destination. Message shown.
bool check_RuleRefs(const QString& text, int ownerKind, int ruleCode);

// Sets prt_Node, mac_Node and buf_Node and checks the push and pull rules; stops at the first
// refusal (run preparation goes on anyway).
bool health_Check();
// Evaluates every part source's batch expression into Part.N in the main engine.
bool eval_prtBatch();
// Rebuilds the out-link index for the machine and buffer nodes; false when a node position or
// its number of links passes the index (message shown).
bool index_PathLinks();
// Registers the machines in the labour work places their labour entries name.
bool init_macLabor();

void reset_RunChecks();

}  // namespace kova::Model_base
