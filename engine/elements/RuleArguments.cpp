#include "engine/elements/RuleArguments.h"

#include "engine/elements/ElementScript.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

namespace kova::Model_base {

namespace {
// A text split at its backslashes: k their number, n the leading number of the first piece
// (halves to even), member the text behind the only backslash (empty unless k is 1).
struct ArgText {
    bool empty = true;
    int k = 0;
    int n = 0;
    QString member;
};

ArgText split(const QString& text)
{
    ArgText a;
    if (text.isEmpty())
        return a;
    a.empty = false;
    a.k = static_cast<int>(text.count(QLatin1Char('\\')));
    const qsizetype cut = text.indexOf(QLatin1Char('\\'));
    a.n = vb::roundToInt16(vb::val(cut < 0 ? text : text.left(cut)));
    if (a.k == 1)
        a.member = text.mid(cut + 1);
    return a;
}

// The value of text evaluated in the main engine ("VBS_value  = " + text).
Variant evaluate(const QString& text)
{
    Variant v;
    vbs::ScriptError err;
    if (!eval_Slot(QStringLiteral("VBS_value  = "), text, QStringLiteral("VBS_value"), v, err))
        throw VbError(err.number, err.description, err.source);
    return v;
}

bool isVariable(NodeKind t)
{
    return t == NodeKind::VarInteger || t == NodeKind::VarReal;
}
}  // namespace

void find_ArgNode(const QString& text, ModelPtr& node, int& flag)
{
    flag = 0;
    const ArgText a = split(text);
    if (a.empty || (a.k == 1 && a.n <= 0))
        return;
    if (a.k == 0) {
        int16_t found = 0;
        find_Node(text, nullptr, node, found);
        flag = found;
        return;
    }
    const ModelPtr& at = all_Node[a.n];
    if (!at)
        return;  // a position that names no node decodes to nothing
    node = at;
    if (a.k == 1 && !a.member.isEmpty()) {
        const int m = eval_MemberNumber(a.member);
        if (m > at->Qty || m < 0)
            return;  // the group stays the out node
        if (at->type_ID == NodeKind::Machine || at->type_ID == NodeKind::Buffer) {
            ModelPtr member = member_Node(*at, m);
            if (!member)
                return;  // member 0, or a member without element
            node = member;
        }
    }
    flag = 1;
}

void find_ArgSource(const QString& text, ModelPtr& node, int& flag)
{
    find_ArgNode(text, node, flag);
    if (flag == 1 && node->type_ID != NodeKind::Machine && node->type_ID != NodeKind::Buffer
        && node->type_ID != NodeKind::Part)
        flag = 0;
}

QString get_ArgName(const QString& text)
{
    const ArgText a = split(text);
    if (a.empty || a.k == 0)
        return text;
    const ModelPtr& at = all_Node[a.n];
    return at ? at->fullName() : text;
}

namespace {
// The value decoders' common form: an empty text does not decode; a plain text gives plain(); a
// position gives what position(node at it, possibly none) answers as the flag; more backslashes
// leave the output as it was.
template <class Plain, class Position>
void decodeValue(const QString& text, int& flag, Plain plain, Position position)
{
    flag = 0;
    const ArgText a = split(text);
    if (a.empty)
        return;
    flag = 1;
    if (a.k == 0)
        plain();
    else if (a.k == 1)
        flag = position(all_Node[a.n].get());
}

int untouched(const model*)
{
    return 1;
}
}  // namespace

void decode_rule_argument(const QString& text, float& value, int& flag)
{
    decodeValue(
        text, flag, [&] { value = vb::toSingle(evaluate(text)); },
        [&](const model* at) {
            if (!at)
                return 0;
            // Evaluated also when it is no numeric variable (the flag tells).
            value = vb::toSingle(evaluate(at->fullName()));
            return isVariable(at->type_ID) ? 1 : 0;
        });
}

void get_ArgInt(const QString& text, int& value, int& flag)
{
    decodeValue(text, flag, [&] { value = vb::toInteger(Variant(text)); }, untouched);
}

void get_ArgNum(const QString& text, double& value, int& flag)
{
    decodeValue(text, flag, [&] { value = vb::toDouble(Variant(text)); }, untouched);
}

void get_ArgText(const QString& text, QString& value, int& flag)
{
    decodeValue(
        text, flag, [&] { value = text; },
        [&](const model* at) {
            if (at && at->type_ID == NodeKind::VarText) {
                value = vb::toString(evaluate(at->fullName()));
                return 1;
            }
            if (at && at->type_ID >= NodeKind::AttrInteger && at->type_ID <= NodeKind::AttrText) {
                value = at->fullName();
                return 1;
            }
            return 0;
        });
}

void get_FlowTarget(const QString& text, NodeKind& kind, int& eleID)
{
    kind = NodeKind(0);
    eleID = 0;
    const ArgText a = split(text);
    if (a.empty)
        return;
    if (a.n == -1) {
        kind = NodeKind::Tank;
        eleID = 1;
        return;
    }
    if (a.k == 0 || a.n == 0)
        return;
    const ModelPtr& node = all_Node[a.n];
    if (!node)
        throw VbError(a.n < 1 || a.n > all_Node.count() ? vberr::SubscriptOutOfRange : vberr::ObjectVariableNotSet);
    if (node->type_ID >= NodeKind::Fluid && node->type_ID <= NodeKind::Processor) {
        kind = node->type_ID;
        eleID = node->ele_ID;
    }
}

}  // namespace kova::Model_base
