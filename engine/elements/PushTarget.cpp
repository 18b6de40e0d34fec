/*
 * Turns the destination text of a push rule into a code or a tree node, and finds the group member
 * that can take a part. A text is looked up among the kept answers first and decoded from scratch
 * only on a miss; an answer counts only for the node list generation it was made under. A target
 * with a member expression still has to pass resolve_PushMember, which runs script for the number
 * and then goes from the group's element id to the member's node. Bad texts and script errors are
 * thrown as VbError, while the group searches report a member without element in a message box.
 */
#include "engine/elements/PushTarget.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <array>

namespace kova::Model_base {

namespace {
PushTarget decodeFresh(const QString& text)
{
    PushTarget t;
    const qsizetype cut = text.indexOf(QLatin1Char('\\'));
    // Only the part before the first backslash is read as a number, so "-1" and "-1\" both give -1
    // and ship.
    const int k = vb::roundToInt16(vb::val(cut < 0 ? text : text.left(cut)));
    if (k == -2 || k == -1) {
        t.code = k;
        return t;
    }
    if (cut >= 0) {
        // A first piece without a number reads as 0 and ends here too, before the list is indexed.
        if (k < 1 || k > NodeList::kCapacity)
            throw VbError(vberr::SubscriptOutOfRange);
        t.node = all_Node[k];
        if (!t.node)
            throw VbError(vberr::ObjectVariableNotSet);
        // A member expression only when exactly one more piece follows.
        const QStringView rest = QStringView(text).mid(cut + 1);
        // "12\3" keeps "3" as the expression; "12\" and "12\3\4" both mean node 12 alone.
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('\\'))) {
            t.memberGiven = true;
            t.memberText = rest.toString();
        }
        return t;
    }
    // Without a backslash even "12" is a full name, not a position.
    t.node = node_ByFullName(text);
    if (!t.node)
        throw VbError(vberr::ObjectVariableNotSet);
    return t;
}
}  // namespace

namespace {
// Rules hand over the same few texts at every event: the decoder keeps the last ones with their
// answers.
std::array<KeptTarget, 4> g_kept;
// The entry the next miss overwrites: 0, 1, 2, 3, then 0 again, whatever was used last.
size_t g_nextKept = 0;
}  // namespace

const PushTarget& decode_PushTarget(const QString& text)
{
    std::array<KeptTarget, 4>& last = g_kept;
    const uint64_t generation = all_Node.generation();
    // The same text data first (a rule handing back its literal), then equal texts.
    for (const KeptTarget& e : last) {
        if (keeps_Answer(e, generation, text))
            return e.target;
    }
    for (const KeptTarget& e : last) {
        // Catches an equal text held in other storage, which the pointer comparison above misses.
        // Entries not yet filled have a null text and never match.
        if (e.generation == generation && e.text.size() == text.size() && !e.text.isNull() && e.text == text)
            return e.target;
    }
    KeptTarget& e = last[g_nextKept];
    // The decoding runs before the assignment, so a throw leaves the old entry and the index as
    // they were. Failures are therefore not kept and throw again at the next call.
    e = KeptTarget{text, generation, decodeFresh(text)};
    g_nextKept = (g_nextKept + 1) % last.size();
    return e.target;
}

const PushTarget& decode_Kept(const QString& text, KeptTarget& kept)
{
    const uint64_t generation = all_Node.generation();
    const PushTarget& t = decode_PushTarget(text);
    // The answer is copied because the decoder's own entry may be overwritten by a later text.
    // Replacing the whole record also clears the reached buffer notes, which belonged to the
    // former target.
    kept = KeptTarget{text, generation, t};
    return kept.target;
}

void reset_PushTargets()
{
    // Empty entries release the node pointers, which would otherwise keep nodes of a dropped model
    // alive.
    g_kept = {};
    g_nextKept = 0;
}

PushTarget decode_PushArray(const Variant& pushTo)
{
    QString s;
    vbs::ScriptError err;
    if (!rule_ArrayHead(pushTo, s, err))
        throw VbError(err.number, err.description, err.source);
    // Returned by value, so the result outlives later calls of the decoder.
    return decode_PushTarget(s);
}

int group_MemberSlot(const model& group, int i)
{
    return static_cast<int>(vb::val(group.get_eleID(i)));
}

void group_MemberUndefined(const model& group, int i)
{
    desktop().msgBox(QStringLiteral("成组元素") + group.fullName() + QStringLiteral("第") + QString::number(i)
                     + QStringLiteral("元素的设备未定义，请核查！"));
}

int eval_MemberNumber(const QString& text)
{
    Variant v;
    vbs::ScriptError err;
    if (!eval_Slot(QStringLiteral("VBS_value  = "), text, QStringLiteral("VBS_value"), v, err))
        throw VbError(err.number, err.description, err.source);
    return vb::toInteger(v);
}

ModelPtr member_Node(const model& group, int m)
{
    if (group.type_ID != NodeKind::Machine && group.type_ID != NodeKind::Buffer)
        return nullptr;
    // The ids are read only for 0 to kMaxGroupIds; any other number becomes slot 0.
    const int slot = m >= 0 && m <= model::kMaxGroupIds ? group_MemberSlot(group, m) : 0;
    ModelPtr node;
    if (group.type_ID == NodeKind::Machine) {
        if (machine* mac = machine_At(slot))
            node = mac->mac_Node;
        else
            return nullptr;
    } else if (buffer* buf = buffer_At(slot)) {
        node = buf->buf_Node;
    } else {
        return nullptr;
    }
    if (!node) {
        // Not linked yet (no run preparation): the member's node by its element.
        int16_t found = 0;
        // The lookup may leave node empty, which the caller has to test.
        find_NodeByEle(slot, group.type_ID, nullptr, node, found);
    }
    return node;
}

model* resolve_PushMember(const PushTarget& t)
{
    // The expression runs script, which may decode other texts over the decoder's kept answer t.
    const ModelPtr group = t.node;
    const int m = eval_MemberNumber(t.memberText);
    model& b = *group;
    // With Qty 4, the numbers 5 and -1 get the message; 0 passes here and throws below for want of
    // a node.
    if (m > b.Qty || m < 0) {
        desktop().msgBox(QStringLiteral("设备") + b.fullName() + QStringLiteral("的push规则：成组元素") + b.fullName()
                         + QStringLiteral("第") + QString::number(m) + QStringLiteral("元素的设备未定义，请核查！"));
        return nullptr;
    }
    if (b.type_ID != NodeKind::Machine && b.type_ID != NodeKind::Buffer)
        return &b;
    ModelPtr node = member_Node(b, m);
    if (!node)
        throw VbError(vberr::ObjectVariableNotSet);
    return node.get();  // listed in the tree, which keeps it
}

// True with slot 0 means that no member looked at was waiting; callers must test both the answer
// and the slot.
bool waiting_GroupMachine(const model& group, int& slot)
{
    slot = 0;
    for (int i = 1; i <= group.Qty && i <= model::kMaxGroupIds; ++i) {
        const int s = group_MemberSlot(group, i);
        machine* m = s > 0 ? machine_At(s) : nullptr;
        // Only members before the first waiting one are checked: with busy, waiting, undefined the
        // second is taken and no message appears.
        if (!m) {
            group_MemberUndefined(group, i);
            return false;
        }
        if (m->status_ID == 0) {
            slot = s;
            return true;
        }
    }
    return true;
}

bool roomy_GroupBuffer(const model& group, int& slot)
{
    slot = 0;
    for (int i = 1; i <= group.Qty && i <= model::kMaxGroupIds; ++i) {
        const int s = group_MemberSlot(group, i);
        buffer* b = s > 0 ? buffer_At(s) : nullptr;
        if (!b) {
            group_MemberUndefined(group, i);
            return false;
        }
        // A limit of 1000 leaves room at 999 parts and none at 1000.
        if (b->Nparts() < b->num_limit) {
            slot = s;
            return true;
        }
    }
    return true;
}

int path_BufferOf(const model& group)
{
    ModelPtr child;
    find_ChildByName(group, QStringLiteral("GPBpath_bf"), child);
    return child ? child->ele_ID : 0;
}

int route_PathBuffer(int step, int route)
{
    const ElementHooks& h = element_Hooks();
    const int link = h.routeLink ? h.routeLink(step, route) : 0;
    // An unset hook counts as 0 in either step, and an empty node entry gives buffer 0.
    const ModelPtr& path = all_Node[h.linkPathNode ? h.linkPathNode(link) : 0];
    return path ? path_BufferOf(*path) : 0;
}

int conveyor_Entry(const model& conveyor)
{
    // An installed hook decides alone. Without one only the room in the path buffer counts, and
    // the base machine is not looked at.
    auto& h = element_Hooks().checkConveyorEntry;
    if (h)
        return h(conveyor.path_ID, conveyor.base_ID);
    buffer* b = buffer_At(conveyor.path_ID);
    return b && b->Nparts() < b->num_limit ? 1 : 0;
}

}  // namespace kova::Model_base
