#include "engine/services/ServicesElements.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/RuleArguments.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"

#include <functional>

namespace kova::Model_function {

namespace {
using namespace Model_base;

// A service's element: its node when found and of the kind asked for; nullptr after the message
// (-1, run_OK cleared). notFound holds %1 for the argument's text.
const model* serviceNode(const QString& arg, NodeKind kind, const QString& notFound, const QString& wrongKind)
{
    ModelPtr node;
    int flag = 0;
    find_ArgNode(arg, node, flag);
    if (flag != 1 || !node) {
        fail_Service(QString(notFound).replace(QStringLiteral("%1"), get_ArgName(arg)));
        return nullptr;
    }
    if (node->type_ID != kind) {
        fail_Service(QString(wrongKind).replace(QStringLiteral("%1"), node->fullName()));
        return nullptr;
    }
    return node.get();  // listed in the tree, which keeps it
}

// The wrong-kind message of the family: the service's own name, the full name.
QString wrongKindOf(int id)
{
    return QStringLiteral("KOVA_") + service_Name(id) + QStringLiteral("：%1 有误类型不匹配，请核查！");
}

QString machineNotFound(int number)
{
    return QStringLiteral("机器名称") + QString::number(number) + QStringLiteral("：%1 有误，找不到该机器节点，请核查！");
}

const QString kBufferNotFound = QStringLiteral("库存名称：%1 有误，找不到该库存节点，请核查！");

// One member of the family: the kind it needs, its not-found message and its answer.
void family(int id, NodeKind kind, const QString& notFound, const std::function<Variant(const model&)>& answerOf)
{
    register_Service(id, [=] {
        if (const model* node = serviceNode(para_Text(), kind, notFound, wrongKindOf(id)))
            answer(answerOf(*node));
    });
}

const Part* firstPart(const model& node)
{
    const in_buffer* q = inBuffer_At(node.ele_ID);
    return q ? q->head->NextNode.get() : nullptr;
}

// The time a machine (and, for a group, each member) spent in a state, or its operations (k 7),
// through the statistics rows; -1 with the system's message at clock 0 (the run goes on).
float get_MacStat(const model& node, int k)
{
    if (simu_Clock == 0.0f || node.ele_ID == 0) {
        desktop().msgBox(QStringLiteral("当前仿真时间为0，没有统计数据！"));
        return -1.0f;
    }
    // The sum needs every row: a full table stops the run.
    const StaWholeTable whole;
    n_staMacRow = 0;
    if (machine* m = machine_At(node.ele_ID))
        m->get_machineSta();
    if (node.Qty > 1) {
        for (int32_t pos = 1; pos <= n_Node; ++pos) {
            const model& member = *all_Node[pos];
            if (member.instance_Father == node.fullName())
                if (machine* m = machine_At(member.ele_ID))
                    m->get_machineSta();
        }
    }
    float sum = 0.0f;
    for (int r = 1; r <= n_staMacRow; ++r)
        sum += k <= 6 ? simu_Clock * sta_MacCell(r, k) / 100.0f : sta_MacCell(r, k);
    n_staMacRow = 0;
    return sum;
}

// The n-th part of a queue behind its head, nullptr when the queue holds fewer (or n below 1).
Part* nthPart(Part* head, int n)
{
    Part* p = head;
    for (int i = 1; p && i <= n; ++i)
        p = p->NextNode.get();
    return n >= 1 ? p : nullptr;
}

struct AttrService {
    int id;
    NodeKind kind;
    bool set;
    QString notFound;
    QString wrongKind;
    bool wrongKindByArg;  // the wrong-kind message names the argument's text, not the full name
};

void attributeService(const AttrService& s)
{
    register_Service(s.id, [s] {
        const Variant para = para_Value();
        const SafeArray& a = rule_Array(para);
        if (rule_UBound(a) != (s.set ? 3 : 2)) {
            fail_Service(QStringLiteral("函数调用参数不完整，请核查！"));
            return;
        }
        const QString arg = vb::toString(rule_Element(a, 0));
        const int n = vb::toInteger(rule_Element(a, 1));
        const QString attName = vb::toString(rule_Element(a, 2));
        const QString wrongKind = s.wrongKindByArg ? QString(s.wrongKind).replace(QStringLiteral("%1"), get_ArgName(arg))
                                                   : s.wrongKind;
        const model* node = serviceNode(arg, s.kind, s.notFound, wrongKind);
        if (!node)
            return;
        Part* head = nullptr;
        if (s.kind == NodeKind::Machine) {
            if (in_buffer* q = inBuffer_At(node->ele_ID))
                head = q->head.get();
        } else if (buffer* b = buffer_At(node->ele_ID)) {
            head = b->head.get();
        }
        Part* part = head ? nthPart(head, n) : nullptr;
        if (!part) {
            answer(Variant(int16_t(-1)));  // no n-th part: no message, the run goes on
            return;
        }
        if (!s.set) {
            answer(part->get_Attr(attName));
            return;
        }
        part->set_Attr(attName, rule_Element(a, 3));
        answer(Variant(int16_t(1)));
    });
}

void svc_ShiftStatus()
{
    const model* node = serviceNode(para_Text(), NodeKind::Shift,
                                    QStringLiteral("Shift名称：%1 有误，找不到该Shift节点，请核查！"), wrongKindOf(5));
    if (!node)
        return;
    const auto& status = element_Hooks().shiftStatus;
    answer(Variant(int16_t(status ? status(node->ele_ID) : 1)));
}
}  // namespace

void register_ElementServices()
{
    family(7, NodeKind::Machine, machineNotFound(17), [](const model& n) {
        const machine* m = machine_At(n.ele_ID);
        return Variant(int16_t(m ? m->status_ID : 0));
    });
    family(8, NodeKind::Machine, machineNotFound(7), [](const model& n) {
        const in_buffer* q = inBuffer_At(n.ele_ID);
        return Variant(int16_t(q ? q->Nparts() : 0));
    });
    family(9, NodeKind::Buffer, QStringLiteral("KOVA_Buffer_nparts：输入参数非法，找不到该库存节点，请核查！"),
           [](const model& n) {
               const buffer* b = buffer_At(n.ele_ID);
               return Variant(int16_t(b ? b->Nparts() : 0));
           });
    family(41, NodeKind::Buffer, kBufferNotFound, [](const model& n) {
        const bool listed = n.ele_ID >= 1 && n.ele_ID < static_cast<int>(buf_lastPrt.size());
        return Variant(listed ? buf_lastPrt[n.ele_ID] : QString());
    });
    // A machine whose queue is empty has no part to name: the empty text.
    family(45, NodeKind::Machine, machineNotFound(12), [](const model& n) {
        const Part* p = firstPart(n);
        return Variant(p ? p->name : QString());
    });
    const int statNotFound[] = {22, 25, 28, 31, 34, 37, 40};
    const int statOf[] = {2, 1, 3, 4, 5, 6, 7};  // services 47..53: work, wait, blocked, labour, setup, breakdown, operations
    for (int i = 0; i < 7; ++i) {
        const int k = statOf[i];
        family(47 + i, NodeKind::Machine, machineNotFound(statNotFound[i]),
               [k](const model& n) { return Variant(get_MacStat(n, k)); });
    }
    family(54, NodeKind::Machine, machineNotFound(43), [](const model& n) { return Variant(int16_t(n.Qty)); });
    family(55, NodeKind::Part, QStringLiteral("Part名称：%1 有误，模型上找不到该Part节点，请核查！"), [](const model& n) {
        const bool type = n.ele_ID >= 1 && n.ele_ID < static_cast<int>(prt_Shipped.size());
        return Variant(int32_t(type ? prt_Shipped[n.ele_ID] : 0));
    });
    register_Service(5, svc_ShiftStatus);
    attributeService({10, NodeKind::Machine, false, machineNotFound(45), QStringLiteral("KOVA_Mac_getAttr：%1 不是机器元素，请核查！"), true});
    attributeService({12, NodeKind::Buffer, false, kBufferNotFound, QStringLiteral("KOVA_Buffer_getAttr：%1 不是库存元素，请核查！"), true});
    attributeService({11, NodeKind::Machine, true, QStringLiteral("KOVA_Mac_setAttr：输入参数非法，请核查！"),
                      QStringLiteral("KOVA_Mac_setAttr：%1 不是机器元素，请核查！"), false});
    attributeService({13, NodeKind::Buffer, true, kBufferNotFound, QStringLiteral("元素名称：%1 不是库存元素，请核查！"), true});
}

}  // namespace kova::Model_function
