// The machine's pull rules: the first ready source of a list (pull_from), and the match family,
// which counts every source before it takes anything and stages the parts it takes in a reserved
// buffer that the start then reads.
#include "engine/model/Machine.h"

#include "engine/elements/ElementScript.h"
#include "engine/elements/PullTakes.h"
#include "engine/elements/PushTarget.h"
#include "engine/elements/RuleArguments.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace kova {

using namespace Model_base;

namespace {
inline constexpr int kMaxMatchSources = 200;

// A source text of a rule array: n the leading number before the first "\", k the number of
// "\", member the text behind the only one.
struct SourceText {
    QString text;
    int n = 0;
    int k = 0;
    QString member;
};

SourceText sourceText(const Variant& element)
{
    SourceText s;
    s.text = vb::toString(element);
    s.k = static_cast<int>(s.text.count(QLatin1Char('\\')));
    const qsizetype cut = s.text.indexOf(QLatin1Char('\\'));
    s.n = vb::roundToInt16(vb::val(cut < 0 ? s.text : s.text.left(cut)));
    if (s.k == 1)
        s.member = s.text.mid(cut + 1);
    return s;
}

// The node at a position of a translated rule: a position that names no node is the rule's
// run-time error.
const ModelPtr& nodeAt(int n)
{
    if (n < 1 || n > NodeList::kCapacity)
        throw VbError(vberr::SubscriptOutOfRange);
    const ModelPtr& node = all_Node[n];
    if (!node)
        throw VbError(vberr::ObjectVariableNotSet);
    return node;
}

// Member m of a group of machines or buffers; member 0 or one without element names nothing.
ModelPtr memberOf(const ModelPtr& group, int m)
{
    if (group->type_ID != NodeKind::Machine && group->type_ID != NodeKind::Buffer)
        return group;
    ModelPtr node = member_Node(*group, m);
    if (!node)
        throw VbError(vberr::ObjectVariableNotSet);
    return node;
}

bool isTagged(const model& node, const char* kind)
{
    return node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String(kind);
}

bool is_Device(const model& node)
{
    return node.type_ID == NodeKind::Machine || node.type_ID == NodeKind::Buffer || node.type_ID == NodeKind::Part
           || isTagged(node, "Path") || isTagged(node, "Conveyor");
}

// A path's buffer may give its first part once that part has travelled.
bool pathReady(const buffer& b)
{
    const Part* first = b.head->NextNode.get();
    return first && first->exit_ID == 1;
}

// A source a sleeping start may watch is a single buffer, empty now: it can be ready only once a
// part enters it.
template <class Ticket>
void noteSource(Ticket& ticket, const model& node)
{
    const buffer* b = node.type_ID == NodeKind::Buffer && node.Qty < 2 ? buffer_At(node.ele_ID) : nullptr;
    if (b && b->bf_ID == node.ele_ID && b->Nparts() == 0)
        ticket.watch(node.ele_ID);
    else
        ticket.valid = false;
}

// A match starts with nothing to take: its arguments and their number.
const SafeArray& matchArguments(machine& m, const Variant& args, int32_t& count)
{
    m.input_Type = 0;
    m.input_Index = 0;
    const SafeArray& a = rule_Array(args);
    count = rule_UBound(a) + 1;
    return a;
}

void append(buffer* staging, const PartPtr& part)
{
    if (staging && part)
        staging->add_Node(part);
}

using Staged = std::vector<std::pair<ModelPtr, int>>;

// Every source can give its quantity: the input is reserved buffer 1, where the parts go one by
// one as take(source) gives them.
template <class Take>
void stageInBufferOne(machine& m, const Staged& staged, Take take)
{
    m.input_Type = 2;
    m.input_Index = 1;
    buffer* staging = buffer_At(1);
    for (const auto& [node, qty] : staged) {
        for (int j = 0; j < qty; ++j) {
            PartPtr part = take(*node);
            if (!part)
                break;
            append(staging, part);
        }
    }
}
}  // namespace

int machine::pull_from(const Variant& sources)
{
    return pull_From(sources, nullptr);
}

int machine::pull_From(const Variant& sources, PullTicket* ticket)
{
    const SafeArray& a = rule_Array(sources);
    const int32_t last = rule_UBound(a);
    for (int32_t e = 0; e <= last; ++e) {
        // The texts of a rule are the same at every attempt: decoded once while the node list
        // stands (the decoder keeps its last answers), read in place.
        const Variant& element = rule_Element(a, e);
        QString scratch;
        const QString& text = element.type() == Variant::Type::String ? element.stringValue()
                                                                        : (scratch = vb::toString(element));
        ModelPtr d;
        // A text the rule kept decoded holds its backslash (the kept text shares its data): not read again.
        KeptTarget& kept = statements().pullTarget;
        if (keeps_Answer(kept, text) || text.contains(QLatin1Char('\\'))) {
            const PushTarget& t = decode_PushTarget(text, kept);
            if (t.code == -2) {
                input_Type = 0;
                input_Index = 0;
                return 1;
            }
            if (t.code == -1)
                throw VbError(vberr::SubscriptOutOfRange);  // "ship" names no source
            d = t.node;
            const bool member = t.memberGiven;
            // The expression may decode other texts; an absent one is not read (a line of its own).
            const QString memberText = member ? t.memberText : QString();
            if (member && ticket)
                ticket->valid = false;  // its number is script
            if (!is_Device(*d)) {
                desktop().msgBox(QStringLiteral("pull_from 设备名称：") + d->fullName() + QStringLiteral(" 为非法输入源，请核查！"));
                return 0;
            }
            if (member) {
                const int m = eval_MemberNumber(memberText);
                if (m > d->Qty || m < 0) {
                    desktop().msgBox(QStringLiteral("设备") + d->fullName() + QStringLiteral("的pull_from 规则：成组元素")
                                     + d->fullName() + QStringLiteral("第") + QString::number(m)
                                     + QStringLiteral("元素的设备未定义，请核查！"));
                    return 0;
                }
                d = memberOf(d, m);
            }
        } else {
            if (vb::roundToInt16(vb::val(text)) == -2) {
                input_Type = 0;
                input_Index = 0;
                return 1;
            }
            d = node_ByFullName(text);
            if (!d || !is_Device(*d)) {
                desktop().msgBox(QStringLiteral("pull_from 设备名称：") + (d ? d->fullName() : text)
                                 + QStringLiteral(" 为非法输入源，请核查！"));
                return 0;
            }
        }
        const model& node = *d;
        if (ticket)
            noteSource(*ticket, node);
        if (isTagged(node, "Path")) {
            const int slot = path_BufferOf(node);
            if (const buffer* b = buffer_At(slot); b && pathReady(*b)) {
                input_Type = 2;
                input_Index = slot;
                return 1;
            }
            continue;
        }
        if (isTagged(node, "Conveyor")) {
            ModelPtr routing;
            find_ChildByName(node, QStringLiteral("GPBrouting_Mac"), routing);
            if (const machine* m = routing ? machine_At(routing->ele_ID) : nullptr; m && machine_Ready(*m)) {
                input_Type = 3;
                input_Index = routing->ele_ID;
                return 1;
            }
            input_Type = 0;
            input_Index = 0;
            continue;
        }
        if (node.type_ID == NodeKind::Part) {
            input_Type = 4;
            input_Index = node.ele_ID;
            return 1;
        }
        const bool machines = node.type_ID == NodeKind::Machine;
        auto ready = [machines, &kept](int id) {
            if (machines) {
                const machine* m = machine_At(id);
                return m && machine_Ready(*m);
            }
            const buffer* b = buffer_At(id);
            if (!b)
                return false;
            note_Reached(kept, b, b->head.get());
            return buffer_Ready(*b);
        };
        // A group's members first, then the node's own element.
        for (int i = 1; node.Qty > 1 && i <= node.Qty && i <= model::kMaxGroupIds; ++i) {
            const int id = static_cast<int>(vb::val(node.get_eleID(i)));
            if (id == 0) {
                desktop().msgBox(QStringLiteral("成组元素") + node.fullName() + QStringLiteral("第") + QString::number(i)
                                 + QStringLiteral("元素的设备未定义，请核查！"));
                return 0;
            }
            if (ready(id)) {
                input_Type = machines ? 3 : 2;
                input_Index = id;
                return 1;
            }
        }
        if (ready(node.ele_ID)) {
            input_Type = machines ? 3 : 2;
            input_Index = node.ele_ID;
            return 1;
        }
    }
    input_Type = 0;
    input_Index = 0;
    return 1;
}

int machine::match_any(const Variant& pairs)
{
    int32_t count = 0;
    const SafeArray& a = matchArguments(*this, pairs, count);
    if (count % 2 != 0 || count < 2) {
        desktop().msgBox(QStringLiteral("match_any:参数数量不完整，请查阅"));
        return 0;
    }
    const QString own = own_FullName();
    int result = 1;
    Staged staged;
    int quantity = 0;
    for (int32_t i = 0; i < count; i += 2) {
        const SourceText s = sourceText(rule_Element(a, i));
        ModelPtr d;
        if (s.k == 1 && s.n < 1) {
            desktop().msgBox(own + QStringLiteral(" 设备的match_any输入规则非法，请查阅"));
            return 0;
        }
        if (s.k > 0) {
            d = nodeAt(s.n);
            if (s.k == 1 && !s.member.isEmpty()) {
                const int m = eval_MemberNumber(s.member);
                if (m > d->Qty || m < 0) {
                    desktop().msgBox(own + QStringLiteral(" 设备的match_any输入规则非法：成组元素") + d->fullName()
                                     + QStringLiteral("第") + QString::number(m) + QStringLiteral("下标越界，请核查！"));
                    return 0;
                }
                d = memberOf(d, m);
            }
            if (d->type_ID != NodeKind::Machine && d->type_ID != NodeKind::Buffer && d->type_ID != NodeKind::Part) {
                desktop().msgBox(own + QStringLiteral(" 设备的match_any输入目的地非法，请查阅"));
                result = 0;
            }
        } else {
            d = node_ByFullName(s.text);
            if (!d) {
                desktop().msgBox(own + QStringLiteral(" 设备的match_any输入目的地：") + s.text + QStringLiteral(" 非法，请查阅"));
                return 0;
            }
        }
        if (static_cast<int>(staged.size()) >= kMaxMatchSources)
            throw VbError(vberr::SubscriptOutOfRange);
        const Variant& q = rule_Element(a, i + 1);
        const SourceText qs = sourceText(q);
        if (qs.k == 0) {
            quantity = vb::toInteger(q);
        } else if (qs.k == 1) {
            const ModelPtr& v = nodeAt(qs.n);
            if (v->type_ID != NodeKind::VarInteger && v->type_ID != NodeKind::VarReal) {
                desktop().msgBox(own + QStringLiteral(" 设备的match_any输入规则, 零件输入数量非法，请查阅"));
                result = 0;
            }
            quantity = eval_MemberNumber(v->fullName());
        }  // more "\": the previous pair's quantity again
        staged.emplace_back(d, quantity);
        const int available = Mparts_byNode(*d);
        if (available >= 0 && available < quantity)
            return result;  // nothing taken
    }
    // A refused argument takes nothing: parts staged for a start that stops would be stranded.
    if (result == 0)
        return 0;
    stageInBufferOne(*this, staged, [](const model& node) {
        PartPtr part;
        pull_part_from_source(node, part);
        if (part) {
            int icon = 0, kind = 0;
            get_SourceIcon(node, icon, kind);
            part->source_drawID = icon;
            part->source_TYPE = kind;
        }
        return part;
    });
    return result;
}

int machine::match_attribute(const Variant& args)
{
    int32_t count = 0;
    const SafeArray& a = matchArguments(*this, args, count);
    const QString own = own_FullName();
    if (count % 2 == 0 || count < 5) {
        desktop().msgBox(own + QStringLiteral(" ：match_attribute:参数数量不完整，请核查"));
        return 0;
    }
    auto refuse = [&own] {
        desktop().msgBox(own + QStringLiteral("：match_attribute: 输入参数非法，请核查"));
        return 0;
    };
    int code = 0, f1 = 0, f2 = 0, f3 = 0;
    float value = 0.0f;
    QString attName;
    get_ArgInt(vb::toString(rule_Element(a, 0)), code, f1);
    decode_rule_argument(vb::toString(rule_Element(a, 1)), value, f2);
    get_ArgText(vb::toString(rule_Element(a, 2)), attName, f3);
    if (f1 == 0 || f2 == 0 || f3 == 0)
        return refuse();
    Staged staged;
    for (int32_t i = 3; i + 1 < count; i += 2) {
        ModelPtr d;
        int flag = 0, quantity = 0, qFlag = 0;
        find_ArgSource(vb::toString(rule_Element(a, i)), d, flag);
        get_ArgInt(vb::toString(rule_Element(a, i + 1)), quantity, qFlag);
        if (flag == 0 || qFlag == 0)
            return refuse();
        if (static_cast<int>(staged.size()) >= kMaxMatchSources)
            throw VbError(vberr::SubscriptOutOfRange);
        staged.emplace_back(d, quantity);
        const int available = Mparts_attribute(code, value, attName, *d);
        if (available < 0)
            return 0;
        if (available < quantity)
            return 1;
    }
    stageInBufferOne(*this, staged, [&](const model& node) {
        PartPtr part;
        take_byAttribute(code, value, attName, node, part);
        return part;
    });
    return 1;
}

namespace {
using FieldCount = int (*)(int, float, const QString&);
using FieldTake = void (*)(int, float, const QString&, PartPtr&);

// A single-source match by a part field, staged in reserved buffer `staging`.
void matchField(machine& m, int code, float value, const QString& source, int quantity, FieldCount count,
                FieldTake take, int staging)
{
    m.input_Type = 0;
    m.input_Index = 0;
    if (count(code, value, source) < quantity)
        return;
    m.input_Type = 2;
    m.input_Index = staging;
    buffer* b = buffer_At(staging);
    for (int j = 0; j < quantity; ++j) {
        PartPtr part;
        take(code, value, source, part);
        if (!part)
            break;
        append(b, part);
    }
}
}  // namespace

void machine::match_inout(int code, float value, const QString& source, int quantity)
{
    matchField(*this, code, value, source, quantity, count_byInout, take_byInout, 2);
}

void machine::match_shipID(int code, float value, const QString& source, int quantity)
{
    matchField(*this, code, value, source, quantity, count_byShipID, take_byShipID, 5);
}

void machine::match_tanker(int code, float value, const QString& source, int quantity)
{
    matchField(*this, code, value, source, quantity, count_byTanker, take_byTanker, 5);
}

void machine::match_byname(const Variant& triples)
{
    int32_t count = 0;
    const SafeArray& a = matchArguments(*this, triples, count);
    if (count % 3 != 0 || count < 3) {
        // A modelling mistake: told, and the run stops (the model stays).
        desktop().msgBox(QStringLiteral("match_byname:参数数量不完整，请查阅"));
        run_OK = 0;
        return;
    }
    for (int32_t i = 0; i < count; i += 3) {
        const int available =
            Mparts_name(vb::toString(rule_Element(a, i)), vb::toString(rule_Element(a, i + 1)));
        if (run_OK == 0 || available < vb::toInteger(rule_Element(a, i + 2)))
            return;
    }
    input_Type = 2;
    input_Index = 3;
    buffer* staging = buffer_At(3);
    for (int32_t i = 0; i < count; i += 3) {
        const QString part = vb::toString(rule_Element(a, i));
        const QString source = vb::toString(rule_Element(a, i + 1));
        const int quantity = vb::toInteger(rule_Element(a, i + 2));
        for (int j = 0; j < quantity; ++j) {
            PartPtr p;
            take_byName(part, source, p);
            if (!p)
                break;
            append(staging, p);
        }
    }
}

}  // namespace kova
