// The sources of pull rules (machines, buffers, part sources and their groups), the assembly
// store count, the count and take pairs of the match rules and the hand over of a called unit.
#include "engine/elements/PullTakes.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/Operators.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

int32_t last_AssID = 0;

namespace {
bool holdsFinished(const machine& m)
{
    return m.status_ID == MachineStatus::Finished || m.status_ID == MachineStatus::Blocked;
}

int memberSlot(const model& group, int i)
{
    return static_cast<int>(vb::val(group.get_eleID(i)));
}

bool isGroup(const model& node)
{
    return node.Qty > 1;
}

// A machine member a take finds a part at. A finished member with an empty queue counts as ready
// but has nothing to give: the take goes on to the next member.
bool machineGives(const machine& m)
{
    const in_buffer* q = inBuffer_At(m.mac_ID);
    return machine_Ready(m) && q && q->head->NextNode;
}

// The first member of a group that can give a part (slot), 0 when none.
int givingMember(const model& group)
{
    for (int i = 1; i <= group.Qty && i <= model::kMaxGroupIds; ++i) {
        const int s = memberSlot(group, i);
        if (group.type_ID == NodeKind::Machine) {
            if (const machine* m = machine_At(s); m && machineGives(*m))
                return s;
        } else if (const buffer* b = buffer_At(s); b && buffer_Ready(*b)) {
            return s;
        }
    }
    return 0;
}

int machineCount(int slot)
{
    const machine* m = machine_At(slot);
    const in_buffer* q = inBuffer_At(slot);
    return m && q && holdsFinished(*m) ? q->Nparts() : 0;
}

int bufferCount(int slot)
{
    buffer* b = buffer_At(slot);
    if (!b)
        return 0;
    return b->bf_Type == BufferMode::Default || b->bf_Type == BufferMode::Max ? b->Nparts() : b->Nparts_exit();
}

// Takes the first part of a machine's queue and runs its after-output bookkeeping.
void takeFromMachine(int slot, PartPtr& out)
{
    in_buffer* q = inBuffer_At(slot);
    if (!q)
        return;
    if (PartPtr p = q->popup_Node()) {
        out = p;
        machine_after_output(slot);
    }
}

void takeFromBuffer(int slot, PartPtr& out)
{
    if (buffer* b = buffer_At(slot))
        if (PartPtr p = b->popup_Node())
            out = p;
}

// ---- the count and take pairs ----

bool satisfies(int code, const Variant& key, float value)
{
    if (code != MatchCode::Equal && code != MatchCode::Greater && code != MatchCode::Less)
        return false;
    const vb::CompareResult r = vb::compare(key, false, Variant(value), false);
    switch (code) {
    case MatchCode::Equal:
        return r == vb::CompareResult::Equal;
    case MatchCode::Greater:
        return r == vb::CompareResult::Greater;
    default:
        return r == vb::CompareResult::Less;
    }
}

bool satisfies(int code, float key, float value)
{
    switch (code) {
    case MatchCode::Equal:
        return key == value;
    case MatchCode::Greater:
        return key > value;
    case MatchCode::Less:
        return key < value;
    default:
        return false;
    }
}

// The queue a pair reads (a finished or blocked machine's, or a buffer's), nullptr when the node
// gives nothing now; buffer set for a buffer source.
Part* pairQueue(const model& node, buffer*& b)
{
    b = nullptr;
    if (node.type_ID == NodeKind::Machine) {
        const machine* m = machine_At(node.ele_ID);
        in_buffer* q = inBuffer_At(node.ele_ID);
        return m && q && holdsFinished(*m) ? q->head.get() : nullptr;
    }
    b = buffer_At(node.ele_ID);
    return b ? b->head.get() : nullptr;
}

// In modes other than Default and Max only parts marked ready may leave.
bool onlyReady(const buffer* b)
{
    return b && b->bf_Type != BufferMode::Default && b->bf_Type != BufferMode::Max;
}

template <class Key>
int countIn(const model& node, bool readyOnly, Key key)
{
    buffer* b = nullptr;
    const Part* head = pairQueue(node, b);
    int n = 0;
    for (const Part* p = head ? head->NextNode.get() : nullptr; p; p = p->NextNode.get())
        if ((!readyOnly || p->exit_ID == 1) && key(*p))
            ++n;
    return n;
}

// The last satisfying part in queue order is taken: unlinked, made cur_Part, and the source's
// bookkeeping run (a machine's after-output, a buffer's output rule).
template <class Key>
void takeIn(const model& node, bool readyOnly, Key key, PartPtr& out)
{
    buffer* b = nullptr;
    Part* head = pairQueue(node, b);
    if (!head)
        return;
    PartPtr choice;
    for (PartPtr p = head->NextNode; p; p = p->NextNode)
        if ((!readyOnly || p->exit_ID == 1) && key(*p))
            choice = p;
    if (!choice)
        return;
    if (node.type_ID == NodeKind::Machine) {
        inBuffer_At(node.ele_ID)->del_Node(choice);
        cur_Part = choice;
        out = choice;
        machine_after_output(node.ele_ID);
        return;
    }
    // The buffer's output rule runs while the part is still queued, then it is unlinked; a
    // pending timed exit finds no part later and does nothing.
    cur_Part = choice;
    b->action_on_Output();
    b->del_Node(choice);
    out = choice;
}

bool isMachineOrBuffer(const model* node)
{
    return node && (node->type_ID == NodeKind::Machine || node->type_ID == NodeKind::Buffer);
}

// A source that is no machine or buffer stops the run after its message (the pairs by field).
const model* fieldSource(const QString& source)
{
    ModelPtr node = node_ByFullName(source);
    if (isMachineOrBuffer(node.get()))
        return node.get();
    desktop().msgBox(QStringLiteral("Nparts函数输入参数：") + source + QStringLiteral("为非Machine或Buffer类型，请核查！"));
    run_OK = 0;
    return nullptr;
}

using FieldKey = float (*)(const Part&);
float inoutKey(const Part& p) { return p.inout; }
float shipKey(const Part& p) { return static_cast<float>(p.ship_ID); }
float tankerKey(const Part& p) { return static_cast<float>(p.tanker_Type); }

int countByField(int code, float value, const QString& source, FieldKey key)
{
    const model* node = fieldSource(source);
    if (!node)
        return 0;
    return countIn(*node, false, [&](const Part& p) { return satisfies(code, key(p), value); });
}

void takeByField(int code, float value, const QString& source, FieldKey key, PartPtr& out)
{
    if (const model* node = fieldSource(source))
        takeIn(*node, false, [&](const Part& p) { return satisfies(code, key(p), value); }, out);
}
}  // namespace

bool machine_Ready(const machine& m)
{
    if (m.status_ID == MachineStatus::Finished)
        return true;
    const in_buffer* q = inBuffer_At(m.mac_ID);
    return m.status_ID == MachineStatus::Blocked && q && q->head->NextNode;
}

bool buffer_Ready(const buffer& b)
{
    // Outside Min mode by the kept count: the queue's head is a record of its own.
    if (b.bf_Type != BufferMode::Min)
        return b.Nparts() > 0;
    const Part* first = b.head->NextNode.get();
    return first && first->exit_ID == 1;
}

void machine_after_output(int i)
{
    if (machine* m = machine_At(i))
        m->after_Taken();
}

int Mparts_byNode(const model& node)
{
    switch (node.type_ID) {
    case NodeKind::Part:
        return -1;
    case NodeKind::Machine:
    case NodeKind::Buffer: {
        const bool mac = node.type_ID == NodeKind::Machine;
        if (!isGroup(node))
            return mac ? machineCount(node.ele_ID) : bufferCount(node.ele_ID);
        int n = 0;
        for (int i = 1; i <= node.Qty && i <= model::kMaxGroupIds; ++i)
            n += mac ? machineCount(memberSlot(node, i)) : bufferCount(memberSlot(node, i));
        return n;
    }
    default:
        desktop().msgBox(QStringLiteral("Mparts_byNode函数输入参数：") + node.fullName()
                         + QStringLiteral(" 为非Machine或Buffer类型，请核查！"));
        run_OK = 0;
        return 0;
    }
}

void pull_part_from_source(const model& node, PartPtr& out)
{
    switch (node.type_ID) {
    case NodeKind::Machine:
        if (!isGroup(node))
            takeFromMachine(node.ele_ID, out);
        else if (const int s = givingMember(node))
            takeFromMachine(s, out);
        return;
    case NodeKind::Buffer:
        if (!isGroup(node))
            takeFromBuffer(node.ele_ID, out);
        else if (const int s = givingMember(node))
            takeFromBuffer(s, out);
        return;
    case NodeKind::Part:
        if (Part* src = part_At(node.ele_ID))
            out = src->make_Part();
        return;
    default:
        return;
    }
}

void get_SourceIcon(const model& node, int& icon, int& kind)
{
    icon = 0;
    switch (node.type_ID) {
    case NodeKind::Machine:
    case NodeKind::Buffer: {
        const bool mac = node.type_ID == NodeKind::Machine;
        const int slot = isGroup(node) ? givingMember(node) : node.ele_ID;
        if (slot == 0)
            return;
        if (mac) {
            if (const machine* m = machine_At(slot))
                icon = m->icon_ID;
            kind = 2;
        } else {
            if (const buffer* b = buffer_At(slot))
                icon = b->icon_ID;
            kind = 3;
        }
        return;
    }
    case NodeKind::Part:
        if (const Part* p = part_At(node.ele_ID))
            icon = p->icon_ID;
        kind = 4;
        return;
    default:
        return;
    }
}

int Mparts_attribute(int code, float value, const QString& attName, const model& source)
{
    if (!isMachineOrBuffer(&source)) {
        desktop().msgBox(QStringLiteral("Mparts_attribute函数输入参数：") + source.fullName()
                         + QStringLiteral("为非Machine或Buffer类型，请核查！"));
        return -1;
    }
    buffer* b = nullptr;
    pairQueue(source, b);
    return countIn(source, onlyReady(b), [&](const Part& p) { return satisfies(code, p.get_Attr(attName), value); });
}

void take_byAttribute(int code, float value, const QString& attName, const model& source, PartPtr& out)
{
    if (!isMachineOrBuffer(&source)) {
        desktop().msgBox(QStringLiteral("Nparts函数输入参数：") + source.fullName()
                         + QStringLiteral("为非Machine或Buffer类型，请核查！"));
        run_OK = 0;
        return;
    }
    // Only among the parts the count promised: in Min, Path and Conveyor mode those marked ready.
    buffer* b = nullptr;
    pairQueue(source, b);
    takeIn(source, onlyReady(b), [&](const Part& p) { return satisfies(code, p.get_Attr(attName), value); }, out);
}

int count_byInout(int code, float value, const QString& source)
{
    return countByField(code, value, source, inoutKey);
}

void take_byInout(int code, float value, const QString& source, PartPtr& out)
{
    takeByField(code, value, source, inoutKey, out);
}

int count_byShipID(int code, float value, const QString& source)
{
    return countByField(code, value, source, shipKey);
}

void take_byShipID(int code, float value, const QString& source, PartPtr& out)
{
    takeByField(code, value, source, shipKey, out);
}

int count_byTanker(int code, float value, const QString& source)
{
    return countByField(code, value, source, tankerKey);
}

void take_byTanker(int code, float value, const QString& source, PartPtr& out)
{
    takeByField(code, value, source, tankerKey, out);
}

int Mparts_name(const QString& partSource, const QString& source)
{
    ModelPtr part = node_ByFullName(partSource);
    if (!part || part->type_ID != NodeKind::Part) {
        desktop().msgBox(QStringLiteral("Mparts_name: 输入为非零件名，请检查！"));
        run_OK = 0;
        return 0;
    }
    const model* node = fieldSource(source);
    if (!node)
        return 0;
    const int type = part->ele_ID;
    return countIn(*node, false, [type](const Part& p) { return p.cre_ID == type; });
}

void take_byName(const QString& partSource, const QString& source, PartPtr& out)
{
    ModelPtr part = node_ByFullName(partSource);
    const int type = part ? part->ele_ID : 0;
    if (const model* node = fieldSource(source))
        takeIn(*node, false, [type](const Part& p) { return p.cre_ID == type; }, out);
}

void answer_part_call(const model& camp, const model& group, int32_t serial, PartPtr& out, int& flag)
{
    flag = 0;
    out.reset();
    buffer* b = buffer_At(camp.ele_ID);
    if (!b)
        return;
    PartPtr unit;
    for (PartPtr p = b->head->NextNode; p; p = p->NextNode) {
        if (p->name == group.fullName() && p->calling_Serial == serial && p->occupied_ID > 0) {
            unit = p;
            break;
        }
    }
    if (!unit)
        return;
    b->del_Node(unit);
    cur_Part = unit;
    b->dest_Type = 0;
    b->action_on_Output();
    out = unit;
    flag = 1;
}

void reset_PullTakes()
{
    last_AssID = 0;
}

}  // namespace kova::Model_base
