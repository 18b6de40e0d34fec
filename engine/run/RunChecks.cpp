/*
 * Readies the model's rule texts, arrival batches, path links and labour places for a run. Rule
 * texts are cut into tokens, and a token that is a full name is looked up in the model tree and
 * refused if its element cannot serve there. Links gathered by add_pathLink in path_Links are
 * sorted by start node into g_outLinks, from which path_OutLink reads, so the index has to be
 * built after the last link is added. Labour places get their machine lists in two walks over the
 * nodes, the first sizing what the second fills. A failure ends the check in hand at once, leaving
 * what was already set in place.
 */
#include "engine/run/RunChecks.h"
#include "engine/run/RunPrepare.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"

#include <cmath>

namespace kova::Model_base {

std::vector<PathLink> path_Links(1);
int n_pathLink = 0;

namespace {
// 50 entries per node position, position p at (p - 1) * 50, entry e at e - 1.
std::vector<int16_t> g_outLinks;

// Only A to Z in either case open a token; digits, underscores and Chinese characters do not,
// though they may stand inside one.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparatorChar(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'.': case u'=': case u'(': case u',': case u')': case u'/': case u'+': case u'-':
    case u'*': case u';': case u'"': case 13: case 10:
        return true;
    default:
        return false;
    }
}

bool isCompositeParent(const model& node)
{
    return node.parent && is_Composite(*node.parent);
}

// The range test leans on the order of the NodeKind enumerators: a kind placed between Fluid and
// Processor counts as an element kind too.
bool isElementKind(NodeKind typeID)
{
    return typeID == NodeKind::Machine || typeID == NodeKind::Buffer || typeID == NodeKind::Part
           || (typeID >= NodeKind::Fluid && typeID <= NodeKind::Processor);
}

// One token of a rule text: false (message shown) when it is refused.
bool checkToken(const QString& token, int ownerKind, int ruleCode)
{
    if (!token.startsWith(QLatin1String("MM_")))
        return true;
    // A name that leads to no node passes, as does a token without the prefix: only names found in
    // the tree are judged here.
    ModelPtr node = node_ByFullName(token);
    if (!node)
        return true;
    // Modules, variables and functions have no element record of their own; a composite group
    // without its insides (ele_ID 0) is as undefined as an element without its record.
    if (node->ele_ID == 0 && (isElementKind(node->type_ID) || is_Composite(*node))) {
        desktop().msgBox(QStringLiteral("元素：") + node->fullName() + QStringLiteral("实体未定义，请先定义实体元素内容！"));
        return false;
    }
    if (node->type_ID == NodeKind::Buffer) {
        const buffer* b = buffer_At(node->ele_ID);
        // WorkPlace is a role that init_macLabor gives, so this test sees the roles as they stand
        // when the check runs.
        if (b && (b->used_ID == BufferRole::LaborCamp || b->used_ID == BufferRole::WorkPlace)) {
            // Stays empty for an owner and rule pair not listed below, and the token then passes;
            // the pairs health_Check uses are all listed.
            QString why;
            if (ownerKind == RuleOwner::Machine && (ruleCode == RuleCode::MachinePull || ruleCode == RuleCode::MachinePush))
                why = QStringLiteral("不能用作机器制造零件的输入或输出目的地，请核查！");
            else if (ownerKind == RuleOwner::Buffer && ruleCode == RuleCode::Push)
                why = QStringLiteral("不能用作库存零件的输出目的地，请核查！");
            else if (ownerKind == RuleOwner::Part && ruleCode == RuleCode::Push)
                why = QStringLiteral("不能用作零件的输出目的地，请核查！");
            if (!why.isEmpty()) {
                desktop().msgBox(QStringLiteral("人工的营地:") + token + why);
                return false;
            }
        }
    }
    return true;
}

// Answers null unless the search reports exactly 1 in found, so callers have to test the node
// before using it.
ModelPtr nodeOf(int slot, NodeKind typeID)
{
    ModelPtr node;
    int16_t found = 0;
    find_NodeByEle(slot, typeID, nullptr, node, found);
    return found == 1 ? node : nullptr;
}
}  // namespace

bool add_pathLink(const PathLink& link)
{
    if (n_pathLink >= kMaxPathLinks) {
        desktop().msgBox(QStringLiteral("路径网络的路段数量超过系统上限") + QString::number(kMaxPathLinks)
                         + QStringLiteral("，请核查！"));
        run_OK = 0;
        return false;
    }
    // Rows count from 1, so the vector needs n_pathLink + 1 places: the first link raises the
    // count to 1, grows the vector from 1 to 2 and goes into row 1.
    ++n_pathLink;
    if (static_cast<int>(path_Links.size()) <= n_pathLink)
        path_Links.resize(n_pathLink + 1);
    path_Links[n_pathLink] = link;
    return true;
}

int path_OutLink(int32_t position, int entry)
{
    if (position < 1 || position > kOutLinkNodes || entry < 1 || entry > kOutLinkEntries || g_outLinks.empty())
        return 0;
    // Position 2, entry 1 reads index 1 * 50 + 0 = 50, the link count of the second node. The test
    // above also answers 0 while no index has been built.
    return g_outLinks[static_cast<size_t>(position - 1) * kOutLinkEntries + (entry - 1)];
}

int is_TokenSeparator(const QString& c)
{
    if (c == QLatin1String("\r\n"))
        return 1;
    if (c.size() != 1)
        return 0;
    return isSeparatorChar(c.at(0)) ? 1 : 0;
}

// Walks the text once, with s marking where the open token began. In "MM_A1, 2" the first M sets s
// to 1, the underscore and the digit leave it open, and the comma at 6 closes it with e = 5, so
// "MM_A1" is checked. The closing 2 finds no open token and is passed by.
bool check_RuleRefs(const QString& text, int ownerKind, int ruleCode)
{
    const int len = static_cast<int>(text.size());
    int s = 0;  // token start (1-based), 0 when none is open
    for (int i = 1; i <= len; ++i) {
        const QChar c = text.at(i - 1);
        const bool last = i == len;
        if (isAsciiLetter(c) && !last) {
            if (s == 0)
                s = i;
            continue;
        }
        int e = 0;
        if (isSeparatorChar(c)) {
            if (s > 0)
                e = i - 1;
        } else if (s == 0) {
            continue;
        } else if (last && (isAsciiLetter(c) || isAsciiDigit(c))) {
            // No separator follows the last character, so a letter or digit there ends the token
            // and belongs to it.
            e = i;
        }
        if (e > 0) {
            if (!checkToken(text.mid(s - 1, e - s + 1), ownerKind, ruleCode))
                return false;
            s = 0;
        }
    }
    return true;
}

bool health_Check()
{
    for (int slot : parts_InUse(3)) {
        Part* p = part_At(slot);
        ModelPtr node = nodeOf(slot, NodeKind::Part);
        if (!p || !node)
            continue;
        // Stored before the skip and the check below, so parts inside a composite get their node
        // as well. After a refusal the elements not yet reached are not given theirs by this call.
        p->prt_Node = node;
        if (isCompositeParent(*node))
            continue;
        if (!check_RuleRefs(p->pushStr, RuleOwner::Part, RuleCode::Push))
            return false;
    }
    for (int slot : machines_InUse()) {
        machine* m = machine_At(slot);
        ModelPtr node = nodeOf(slot, NodeKind::Machine);
        if (!m || !node)
            continue;
        m->mac_Node = node;
        // Machines have no composite test, unlike parts and buffers: the rules of a machine inside
        // a composite are checked too.
        if (!check_RuleRefs(m->pullStr, RuleOwner::Machine, RuleCode::MachinePull))
            return false;
        if (!check_RuleRefs(m->pushStr, RuleOwner::Machine, RuleCode::MachinePush))
            return false;
    }
    for (int slot : buffers_InUse(6)) {
        buffer* b = buffer_At(slot);
        ModelPtr node = nodeOf(slot, NodeKind::Buffer);
        if (!b || !node)
            continue;
        b->buf_Node = node;
        if (isCompositeParent(*node))
            continue;
        if (!check_RuleRefs(b->pushStr, RuleOwner::Buffer, RuleCode::Push))
            return false;
    }
    return true;
}

bool eval_prtBatch()
{
    // A freed slot keeps its old source; its batch text must not block the run.
    for (int slot : parts_InUse(3)) {
        Part* p = part_At(slot);
        if (!p)
            continue;
        if (p->is_ChartSampler()) {
            p->N = 1;
            continue;
        }
        // The default is written into the part itself, so an empty batch text reads "1" from here
        // on.
        if (p->element_Name.isEmpty())
            p->element_Name = QStringLiteral("1");
        Variant value;
        vbs::ScriptError err;
        bool ok = eval_Slot(QStringLiteral("prt_batch = "), p->element_Name, QStringLiteral("prt_batch"), value, err);
        if (ok) {
            try {
                p->N = vb::toInteger(value);
            } catch (const VbError& e) {
                // A result that evaluates but does not convert to an integer is turned into a
                // script error, so both failures share the message below.
                err = conversion_Error(e.number, e.description, e.source);
                ok = false;
            }
        }
        if (!ok) {
            ModelPtr node = nodeOf(slot, NodeKind::Part);
            const QString name = node ? node->fullName() : QStringLiteral("系统保留prt");
            desktop().msgBox(script_ErrorText(QStringLiteral("元素：") + name + QStringLiteral(" 的到达批量描述错误，请核查: 错误描述"),
                                              err, false));
            return false;
        }
    }
    return true;
}

// Sorts the links by counting. With two nodes and rows 1, 2, 3 starting at nodes 2, 1, 2, first
// becomes 0, 1, 3 for p = 1, 2, 3, and rows becomes 2, 1, 3. Node p then owns rows[first[p]] up
// to, but not including, rows[first[p + 1]].
bool index_PathLinks()
{
    // Allocated once and overwritten by later calls. Entries beyond a node's count may hold older
    // rows, so readers must go by the count in entry 1.
    if (g_outLinks.empty())
        g_outLinks.assign(static_cast<size_t>(kOutLinkNodes) * kOutLinkEntries, 0);
    // The link rows by start node, in row order: one pass over the links, not one per node.
    std::vector<int32_t> first(static_cast<size_t>(n_Node) + 2, 0);
    std::vector<int> rows(static_cast<size_t>(n_pathLink));
    const auto startOf = [](int row) { return static_cast<int32_t>(std::lround(path_Links[row].startNode)); };
    for (int row = 1; row <= n_pathLink; ++row) {
        const int32_t p = startOf(row);
        // Counted one place further on, so that the running sum turns counts into start offsets.
        // The filling loop must use the same range test, or offsets and rows would disagree.
        if (p >= 1 && p <= n_Node)
            ++first[p + 1];
    }
    for (int32_t p = 1; p <= n_Node + 1; ++p)
        first[p] += first[p - 1];
    // A moving copy: first must keep its offsets, since the counts and rows below are still taken
    // from it.
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int row = 1; row <= n_pathLink; ++row) {
        const int32_t p = startOf(row);
        if (p >= 1 && p <= n_Node)
            rows[static_cast<size_t>(fill[p]++)] = row;
    }
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& node = *all_Node[pos];
        if (node.type_ID != NodeKind::Machine && node.type_ID != NodeKind::Buffer)
            continue;
        const int32_t p = node.id;
        const int count = p >= 1 && p <= n_Node ? first[p + 1] - first[p] : 0;
        if (count == 0 && (p < 1 || p > kOutLinkNodes))
            continue;  // nothing to note for a node beyond the index
        // Entry 1 holds the count, which leaves 49 of the 50 entries for links; a node with 50 is
        // refused.
        if (p < 1 || p > kOutLinkNodes || count > kOutLinkEntries - 1) {
            desktop().msgBox(QStringLiteral("元素：") + node.fullName() + QStringLiteral(" 的路径连接超出系统上限（节点序号最大")
                             + QString::number(kOutLinkNodes) + QStringLiteral("，每个节点最多")
                             + QString::number(kOutLinkEntries - 1) + QStringLiteral("条路段），请核查！"));
            return false;
        }
        int16_t* entries = &g_outLinks[static_cast<size_t>(p - 1) * kOutLinkEntries];
        // Row numbers fit 16 bits because add_pathLink stops at 10000.
        for (int k = 0; k < count; ++k)
            entries[k + 1] = static_cast<int16_t>(rows[static_cast<size_t>(first[p] + k)]);
        entries[0] = static_cast<int16_t>(count);
    }
    // Called last, when the out-links of all nodes are in place; it may be left unset.
    if (const auto& index = prepare_Calls().index_Routes)
        index();
    return true;
}

bool init_macLabor()
{
    // The number of machines that may call labour, used below as the size of each work place's
    // list.
    int ordinary = 0;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& node = *all_Node[pos];
        if (node.type_ID == NodeKind::Machine) {
            const machine* m = machine_At(node.ele_ID);
            // Stations' work machines call labour as ordinary machines do.
            if (m && (m->used_ID == MachineRole::Ordinary || m->used_ID == MachineRole::StationWork))
                ++ordinary;
        } else if (node.type_ID == NodeKind::Buffer) {
            // Zeroed on every buffer first, because the second walk takes 0 to mean that the list
            // has not been sized yet.
            if (buffer* b = buffer_At(node.ele_ID))
                b->num_Mac = 0;
        }
    }
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& node = *all_Node[pos];
        if (node.type_ID != NodeKind::Machine)
            continue;
        const int m = node.ele_ID;
        const machine* mac = machine_At(m);
        if (!mac)
            continue;
        for (int k = 1; k <= mac->num_Labor; ++k) {
            QString laborName, location;
            int quantity = 0;
            mac->get_Labor(k, laborName, quantity, location);
            ModelPtr place = node_ByFullName(location);
            buffer* b = place && place->type_ID == NodeKind::Buffer ? buffer_At(place->ele_ID) : nullptr;
            if (!b) {
                const QString why = !place ? QStringLiteral("没有找到相应的模型节点")
                                           : QStringLiteral("不是已定义的库存(buffer)元素");
                desktop().msgBox(QStringLiteral("init_macLabor: 机器：") + node.fullName() + QStringLiteral("的Labor工作地点：")
                                 + location + why + QStringLiteral("，请核查！"));
                return false;
            }
            b->used_ID = BufferRole::WorkPlace;
            if (b->num_Mac == 0) {
                b->dim_machineID(ordinary);
                b->num_Mac = 0;  // room for every ordinary machine, none listed yet
            }
            // A machine whose labour entries name the same place twice is listed there once.
            bool listed = false;
            for (int i = 1; i <= b->num_Mac && !listed; ++i)
                listed = b->get_machineID(i) == m;
            if (listed)
                continue;
            ++b->num_Mac;
            // The second walk takes machines of any role, while the size counts two roles only.
            // With a size of 2, a third machine is refused before anything is written past the
            // list.
            if (b->num_Mac > ordinary) {
                desktop().msgBox(QStringLiteral("init_macLabor: 营地：") + place->fullName()
                                 + QStringLiteral("为机器设备共用的Labor营地，其服务的机器数量超限，请核查！"));
                return false;
            }
            b->set_MachineID(b->num_Mac, m);
        }
    }
    return true;
}

void reset_RunChecks()
{
    path_Links.assign(1, PathLink{});
    n_pathLink = 0;
    // Emptied, not zeroed: path_OutLink answers 0 until index_PathLinks allocates the table again.
    g_outLinks.clear();
}

}  // namespace kova::Model_base
