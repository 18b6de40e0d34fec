/*
 * Answers scripts' questions about flow equipment, composite groups and labour crews, each by a
 * service number. Registration ties a number to a Family, which decides the nodes it accepts and
 * words the refusals, and to a function that computes the answer. At call time familyNode turns
 * the script's argument into a node or reports why it cannot, so an answer function runs only on
 * an accepted node. Pipe answers then go on to the element found by ele_ID, while group answers
 * look up a child with a fixed name. The labour sums pass through the shared statistics table,
 * which has to be emptied before each use.
 */
#include "engine/services/ServicesHandling.h"

#include "engine/elements/ElementScript.h"
#include "engine/elements/RuleArguments.h"
#include "engine/handling/CompositeStatus.h"
#include "engine/handling/Labor.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

#include <functional>

namespace kova::Model_function {

namespace {
using namespace Model_base;

// What a family of services needs of its element and says when it is not found or not of it.
struct Family {
    // A refusal is put together as prefix, then the name the script gave, then one of the tails
    // below or kNoElement.
    QString prefix;
    QString notFound;
    QString wrongKind;
    std::function<bool(const model&)> accepts;
    // The element the family's answers read; unset: the node alone is enough.
    std::function<bool(const model&)> hasElement;
};

// A composite is a Module node whose initial_ValueS spells its kind; the comparison is
// case-sensitive.
bool isGroup(const model& n, const char* kind)
{
    return n.type_ID == NodeKind::Module && n.initial_ValueS == QLatin1String(kind);
}
bool isKind(const model& n, NodeKind k)
{
    return n.type_ID == k;
}
bool isPipeFamily(const model& n)
{
    return n.type_ID == NodeKind::Pipe || n.type_ID == NodeKind::Tank || n.type_ID == NodeKind::Processor;
}
bool hasPipe(const model& n)
{
    return pipe_At(n.ele_ID) != nullptr;
}

const QString kNoEquipment = QStringLiteral(" 有误，找不到该设备节点，请核查！");
const QString kNoMachine = QStringLiteral(" 有误，找不到该机器节点，请核查！");
const QString kNoPath = QStringLiteral(" 有误，找不到路径节点，请核查！");
const QString kNoLabor = QStringLiteral(" 有误，模型上找不到该Labor节点，请核查！");
const QString kMismatch = QStringLiteral(" 有误，类型不匹配，请核查！");

const QString kNoElement = QStringLiteral(" 实体未定义，请先定义实体元素内容！");

// The pipe family: a pipe, tank or processor node that has its element.
Family equipment(const QString& wrongKind, std::function<bool(const model&)> accepts)
{
    // Passing hasPipe here is what lets the answer functions dereference pipeOf without testing
    // it. A family built without it would need its own null test.
    return {QStringLiteral("设备名称："), kNoEquipment, wrongKind, std::move(accepts), hasPipe};
}
Family group(const char* prefix, const QString& notFound, const char* kind)
{
    // The lambda keeps only the pointer kind, so the text must live as long as the registration,
    // as a string literal does. hasElement stays empty: a group is accepted on its node alone.
    return {QString::fromUtf8(prefix), notFound, kMismatch, [kind](const model& n) { return isGroup(n, kind); }, {}};
}

// The service's node: found and of the family's kind; nullptr after the message (run stopped, the
// failure value written: -1, or with text the text "-1").
const model* familyNode(const QString& arg, const Family& f, bool text = false)
{
    ModelPtr node;
    int flag = 0;
    find_ArgNode(arg, node, flag);
    const bool found = flag == 1 && node;
    // accepts dereferences the node, so it may run only after found is known to be true.
    const bool accepted = found && f.accepts(*node);
    if (accepted && (!f.hasElement || f.hasElement(*node)))
        return node.get();
    // Three cases: accepted but without its element gives kNoElement, found but of another kind
    // gives wrongKind, otherwise notFound. With text set the numeric failure value is switched
    // off, and the text "-1" is written instead.
    fail_Service(f.prefix + get_ArgName(arg) + (accepted ? kNoElement : found ? f.wrongKind : f.notFound), !text);
    if (text)
        answer_Str(QStringLiteral("-1"));
    return nullptr;
}

// Both arguments are captured by value because the families are locals of
// register_HandlingServices and are gone when a script calls. For a refused node answerOf is not
// run; familyNode has then already written the failure value.
void serve(int id, const Family& f, const std::function<Variant(const model&)>& answerOf)
{
    register_Service(id, [f, answerOf] {
        if (const model* node = familyNode(para_Text(), f))
            answer(answerOf(*node));
    });
}

kova::pipe* pipeOf(const model& n)
{
    return pipe_At(n.ele_ID);
}

// Scripts get a 16-bit integer, so a value outside -32768 to 32767 does not survive the
// conversion.
Variant status16(int v)
{
    return Variant(int16_t(v));
}

// The name of the first part waiting for the group's routing machine; empty when none waits.
Variant firstRoutedPart(const model& group)
{
    ModelPtr routing;
    find_ChildByName(group, QStringLiteral("GPBrouting_Mac"), routing);
    const in_buffer* q = routing ? inBuffer_At(routing->ele_ID) : nullptr;
    // The queue's head is not a waiting part itself; the first one hangs on its NextNode, which is
    // null for an empty queue. A missing routing child or queue also ends in the empty name.
    const Part* p = q ? q->head->NextNode.get() : nullptr;
    return Variant(p ? p->name : QString());
}

Variant lastPathExit(const model& group)
{
    ModelPtr b;
    find_ChildByName(group, QStringLiteral("GPBpath_bf"), b);
    // Ids count from 1 and must lie inside the table: with a table of size 5, ids 1 to 4 are read,
    // while 0 and 5 give an empty name.
    const bool listed = b && b->ele_ID >= 1 && b->ele_ID < static_cast<int>(buf_lastPrt.size());
    return Variant(listed ? buf_lastPrt[b->ele_ID] : QString());
}

const QString kClockZero = QStringLiteral("当前仿真时间 = 0 没有统计数据！");

// Services 56 to 58: a column of the group's labour statistics summed over its units.
void laborSum(int id, int column, const Family& f)
{
    register_Service(id, [column, f] {
        // At clock 0 the user sees a message and the script gets -1, but fail_Service is not
        // called, unlike in svc_LaborNum. The clock is tested before the name, so a wrong name
        // goes unnoticed at time 0.
        if (simu_Clock == 0.0f) {
            desktop().msgBox(kClockZero);
            answer(status16(-1));
            return;
        }
        const model* crew = familyNode(para_Text(), f);
        if (!crew)
            return;
        // The sum needs every line: a full table stops the run.
        const StaWholeTable whole;
        // The table and its counters are shared with other statistics queries. Without zeroing
        // them first, rows of an earlier query could enter this crew's sum.
        n_staRow = 0;
        n_staItem = 0;
        get_campSta(*crew);
        float sum = 0.0f;
        for (int r = 1; r <= n_staRow; ++r)
            sum += static_cast<float>(vb::val(sta_Cell(r, column)));
        // The cells hold text that vb::val turns into numbers, an empty one counting as 0: "2.5",
        // "" and "3" add up to 5.5.
        answer(Variant(sum));
    });
}

void svc_LaborNum(const Family& f)
{
    if (simu_Clock == 0.0f) {
        fail_Service(kClockZero);
        return;
    }
    const model* crew = familyNode(para_Text(), f);
    if (!crew)
        return;
    ModelPtr source;
    find_ChildByName(*crew, QStringLiteral("GPBlabor_Prt"), source);
    // The crew's size is the Max_num of its labour part. Without that child or its part element
    // the answer is 0, not a failure.
    const Part* p = source ? part_At(source->ele_ID) : nullptr;
    answer(Variant(static_cast<float>(p ? p->Max_num : 0)));
}

void svc_PipeFTYPE(const Family& f)
{
    // The argument is an array: element 0 names the pipe, element 1 is the position along it. The
    // answer is text, so familyNode is asked for the text form of failure.
    const SafeArray& a = rule_Array(para_Value());
    const QString arg = vb::toString(rule_Element(a, 0));
    const float position = vb::toSingle(rule_Element(a, 1));
    if (const model* node = familyNode(arg, f, true))
        answer_Str(pipeOf(*node)->FTYPE(position));
}
}  // namespace

void register_HandlingServices()
{
    serve(21, group("机器名称1：", kNoMachine, "Conveyor"), [](const model& n) { return status16(conveyor_Status(n)); });
    serve(22, group("机器名称2：", kNoMachine, "Conveyor"), [](const model& n) { return status16(conveyor_Nparts(n)); });
    serve(23, group("机器名称4：", kNoMachine, "Track"), [](const model& n) { return status16(track_Status(n)); });
    serve(24, group("机器名称6：", kNoMachine, "Track"), [](const model& n) { return status16(track_Nparts(n)); });
    serve(25, group("路径名称：", kNoPath, "Path"), [](const model& n) { return status16(path_Nparts(n)); });
    serve(42, group("机器名称5：", kNoMachine, "Track"), firstRoutedPart);
    serve(43, group("路径名称：", kNoPath, "Path"), lastPathExit);
    serve(44, group("机器名称3：", kNoMachine, "Conveyor"), firstRoutedPart);

    const auto is = [](NodeKind k) { return [k](const model& n) { return isKind(n, k); }; };
    const Family tank = equipment(QStringLiteral(" 有误，需要Tank设备名称，请核查！"), is(NodeKind::Tank));
    const Family processor = equipment(QStringLiteral(" 有误，需要Processor设备名称，请核查！"), is(NodeKind::Processor));
    const Family anyPipe = equipment(QStringLiteral(" 有误，需要Pipe/Tank/Processor类型的设备名称，请核查！"), isPipeFamily);
    const Family pipeOnly = equipment(QStringLiteral(" 有误，需要Pipe设备名称，请核查！"), is(NodeKind::Pipe));
    // Room left is capacity less contents: 100 with 35 inside answers 65.
    const auto freeVolume = [](const model& n) {
        kova::pipe& p = *pipeOf(n);
        return Variant(p.capacity() - p.Vconts());
    };
    serve(27, tank, freeVolume);
    serve(28, processor, freeVolume);
    register_Service(29, [pipeOnly] { svc_PipeFTYPE(pipeOnly); });
    // A status_ID of 1 or more wins over the flow status; with status_ID 0 and status_flowID 3 the
    // answer is 3.
    serve(30, anyPipe, [](const model& n) {
        const kova::pipe& p = *pipeOf(n);
        return status16(p.status_ID >= 1 ? p.status_ID : p.status_flowID);
    });
    // For a tank only Setup and Breakdown hide the flow status; with another status_ID the answer
    // is status_flowID.
    serve(31, tank, [](const model& n) {
        const kova::pipe& p = *pipeOf(n);
        const bool held = p.status_ID == PipeStatus::Setup || p.status_ID == PipeStatus::Breakdown;
        return status16(held ? p.status_ID : p.status_flowID);
    });
    // A processor also reports Processing as its own status, before the flow status is considered.
    serve(32, processor, [](const model& n) {
        const kova::pipe& p = *pipeOf(n);
        const bool own = p.status_ID == PipeStatus::Processing || p.status_ID == PipeStatus::Setup || p.status_ID == PipeStatus::Breakdown;
        return status16(own ? p.status_ID : p.status_flowID);
    });
    // Three numbers share one answer, the raw status_fullID, so the caller has to interpret the
    // value for the service it used.
    for (int id : {33, 34, 35})
        serve(id, anyPipe, [](const model& n) { return status16(pipeOf(n)->status_fullID); });

    const Family labor = group("Labor名称：", kNoLabor, "Labor");
    // The middle argument is the column in the table get_campSta fills; the two must change
    // together. The columns do not rise with the service numbers.
    laborSum(56, 5, labor);
    laborSum(57, 6, labor);
    laborSum(58, 4, labor);
    // Not wired through serve, because the clock has to be tested before the name is looked up.
    register_Service(59, [labor] { svc_LaborNum(labor); });
}

}  // namespace kova::Model_function
