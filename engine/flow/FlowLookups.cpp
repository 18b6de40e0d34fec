/*
 * Looks things up in the model by walking to the first match, so table order decides which of
 * several is told. check_outputRules passes the destinations of each element to
 * repeatedDestination, which asks find_repeatedDest for a second mention and shows the message. A
 * repeat ends the inner walk and with it the outer one, so one call shows at most one message.
 */
#include "engine/flow/FlowLookups.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowState.h"
#include "engine/model/ModelTree.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_continuos {

using namespace Model_base;

QString ruleKind_name(int kind)
{
    switch (kind) {
    case OutKind::Flow_to:
        return QStringLiteral("Flow_to");
    case OutKind::Connect_with_to:
        return QStringLiteral("Connect_with_to");
    case OutKind::Connect_with_from:
        return QStringLiteral("Connect_with_from");
    case OutKind::Flow_from:
        return QStringLiteral("Flow_from");
    default:
        return QString();
    }
}

void find_repeatedDest(int e, int m, int d, int element, int& matchEntry, int& matchDest, int& result)
{
    result = 0;
    const pipe* p = pipe_At(element);
    if (!p)
        return;
    // The position asked about is skipped, or each destination would match itself. With
    // destination 5 in entries 1 and 2, asking from entry 1 finds entry 2 and gives result 1.
    for_EachOutDest(*p, [&](const OutDest& o) {
        if (o.dest != d || (o.entry == e && o.slot == m))
            return true;
        matchEntry = o.entry;
        matchDest = o.dest;
        result = o.entry != e ? 1 : 2;
        return false;
    });
}

namespace {
// The message of a repeated destination d of entry e of element p; false when there is none.
bool repeatedDestination(const pipe& p, const OutDest& d)
{
    int matchEntry = 0, matchDest = 0, result = 0;
    find_repeatedDest(d.entry, d.slot, d.dest, p.mac_ID, matchEntry, matchDest, result);
    if (result == 0)
        return false;
    QString text = get_pipeFullName(p.mac_ID) + QStringLiteral("元素第") + entry_Text(d.entry) + QStringLiteral("条")
                   + ruleKind_name(d.kind);
    if (result == 1) {
        int count = 0, matchKind = 0;
        p.get_pipeOutDest(matchEntry, count, matchKind);
        text += QStringLiteral("输出规则 与来自") + get_pipeFullName(d.dest) + QStringLiteral("的")
                + ruleKind_name(matchKind) + QStringLiteral("规则冲突，请核查！");
    } else {
        text += QStringLiteral("输出规则中输出目的地") + get_pipeFullName(d.dest) + QStringLiteral("重复出现，请核查！");
    }
    desktop().msgBox(text);
    return true;
}
}  // namespace

int check_outputRules()
{
    const bool clean = for_EachPipe([](const pipe& p) {
        return for_EachOutDest(p, [&](const OutDest& d) { return !repeatedDestination(p, d); });
    });
    return clean ? 1 : 0;
}

QString get_pipeFullName(int id)
{
    for (int32_t i = 1; i <= n_Node; ++i) {
        const ModelPtr& node = all_Node[i];
        // The element number alone is not enough: a node outside this range of kinds is passed
        // over even if its ele_ID is the same.
        if (node && node->ele_ID == id && node->type_ID >= NodeKind::Pipe && node->type_ID <= NodeKind::Processor)
            return node->fullName();
    }
    return QString();
}

QString get_fluidName(int id)
{
    if (id == 1)
        return QStringLiteral("MM_Mixture");
    const fluid* f = fluid_At(id);
    return f ? f->name : QString();
}

int find_fluidID(const QString& text)
{
    int id = 0;
    for_EachFluid([&](const fluid& f) {
        if (f.name.compare(text, Qt::CaseInsensitive) != 0)
            return true;
        id = f.p_ID;
        return false;
    });
    return id;
}

float get_pauseOverlap(float now, float since, float start, float length)
{
    // With since 10, now 20 and a pause from 15 lasting 8, the overlap runs from 15 to 20 and
    // gives 5. A pause from 2 lasting 4 gives 10 to 6, which is no overlap.
    const float from = std::max(since, start);
    const float to = std::min(now, start + length);
    return to > from ? to - from : 0.0f;
}

}  // namespace kova::Model_continuos
