/*
 * Answers diagnostic questions about a run through message boxes and one text file. get_eventlist
 * writes the retry list, after putting the entries that were set aside back into it. query_Element
 * walks the node tree and uses each node's ele_ID to reach the machine or buffer record with its
 * queue of parts. query_Path turns two full names into nodes and passes their ids to the route
 * search that path_RouteSearch holds.
 */
#include "engine/run/FailedEvents.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/RetryAside.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"

#include <cmath>
#include <vector>

namespace kova {

namespace Model_base {
// Returns a reference so that the search can be installed by assignment. It starts empty, and
// calling an empty std::function throws, so callers test it first.
PathRouteSearch& path_RouteSearch()
{
    static PathRouteSearch search;
    return search;
}
}  // namespace Model_base

namespace frmMDI {

namespace {
QString num(float x)
{
    return vb::formatSingle(x);
}

// The head is only an anchor: its own name is not compared, and a null head or an empty queue
// gives false. The name must match exactly, including case.
bool holdsPart(const PartPtr& head, const QString& name)
{
    for (const Part* p = head ? head->NextNode.get() : nullptr; p; p = p->NextNode.get())
        if (p->name == name)
            return true;
    return false;
}

void tellWriteFailure(const textfile::FileResult& r)
{
    desktop().msgBox(QStringLiteral("阻塞事件列表文件") + r.path + QStringLiteral("写入失败：") + r.description()
                     + QStringLiteral("，请核查！"));
}
}  // namespace

// pos counts from 1, so pos 1 reads index 0. A pos of 0 would turn into a huge index, so callers
// stay within 1 to n_retryEvent().
QString failEvent_Line(int pos)
{
    const EventRecord& e = Model_base::event_retryList.at(static_cast<size_t>(pos - 1)).event;
    return QStringLiteral("Event_Type ==") + num(static_cast<float>(e.eventClass)) + QStringLiteral("ele_ID＝＝")
           + num(static_cast<float>(e.element)) + QStringLiteral("act_ID＝＝") + num(static_cast<float>(e.subKind))
           + QStringLiteral("evt_T＝＝") + num(e.time);
}

bool get_eventlist()
{
    // The path is settled first, so a failure here returns before the retry list is touched.
    const textfile::FileResult where = textfile::writePath(QStringLiteral("\\Data\\failEvent_list.txt"));
    if (!where.ok()) {
        tellWriteFailure(where);
        return false;
    }
    // Every entry in its place, also those a run set aside (they are set aside again when met).
    Model_base::retry_PutBackAll();
    textfile::Writer w;
    textfile::FileResult r = w.open(where.path);
    if (r.ok()) {
        for (int pos = 1; pos <= Model_base::n_retryEvent(); ++pos)
            if (!w.writeLine(failEvent_Line(pos)))
                break;
        // The loop stops at the first line that fails, and commit is called only if the writer's
        // status is still good. Otherwise that status becomes the result, so the message gives the
        // cause of the failed write.
        r = w.status().ok() ? w.commit() : w.status();
    }
    if (!r.ok()) {
        // A result without a path gets the target path, so the message can name the file.
        if (r.path.isEmpty())
            r.path = where.path;
        tellWriteFailure(r);
        return false;
    }
    return true;
}

void query_Element(int mode)
{
    using namespace Model_base;
    Desktop& d = desktop();
    std::optional<QString> answer;
    if (mode == 1)
        answer = d.inputBox(QStringLiteral("请输入查询Machine ele_ID"), QStringLiteral("查询机器"));
    else if (mode == 2)
        answer = d.inputBox(QStringLiteral("请输入查Buffer ele_ID"), QStringLiteral("查询buffer"));
    else if (mode == 3)
        answer = d.inputBox(QStringLiteral("请输入查询机器ele_ID"), QStringLiteral("查询机器"));
    else
        return;
    // A cancelled input box counts as empty text and the search still runs. Modes 1 and 2 compare
    // the number in id, where a fraction such as 12.5 equals no element id, while mode 3 compares
    // the text itself with part names.
    const QString text = answer.value_or(QString());
    const double id = vb::val(text);

    if (model_Root) {
        WalkQueue q;  // its own queue: the message boxes may let other code walk the tree
        q.start(model_Root);
        ModelPtr node;
        while (q.next(node)) {
            if (node->type_ID == NodeKind::Machine) {
                const machine* m = machine_At(node->ele_ID);
                if (mode == 1 && node->ele_ID == id && m)
                    d.msgBox(QStringLiteral("find Mac Name ==") + node->fullName() + QStringLiteral(" input_Type ==")
                             + QString::number(m->input_Type));
                // A machine's input queue is stored under the same element number as the machine,
                // so one ele_ID reaches both records.
                const in_buffer* ib = inBuffer_At(node->ele_ID);
                if (mode == 3 && ib && holdsPart(ib->head, text))
                    d.msgBox(QStringLiteral("find Part at Machine ele_ID  ==") + QString::number(node->ele_ID)
                             + QStringLiteral(" Machine Name ==") + node->fullName());
            } else if (node->type_ID == NodeKind::Buffer) {
                if (mode == 2 && node->ele_ID == id)
                    d.msgBox(QStringLiteral("find Buffer Name ==") + node->fullName());
                const buffer* b = buffer_At(node->ele_ID);
                if (mode == 3 && b && holdsPart(b->head, text))
                    d.msgBox(QStringLiteral("find Part at Buffer ele_ID  ==") + QString::number(node->ele_ID)
                             + QStringLiteral(" Buffer Name ==") + node->fullName());
            }
        }
    }
    if (mode == 3) {
        // The reserved buffers have no node; they are named as the system names them.
        for (int slot = 1; slot <= 5; ++slot) {
            const buffer* b = buffer_At(slot);
            if (b && holdsPart(b->head, text))
                d.msgBox(QStringLiteral("find Part at Buffer ele_ID  ==") + QString::number(slot)
                         + QStringLiteral(" Buffer Name ==") + QStringLiteral("系统保留buffer") + QString::number(slot));
        }
    }
    // This box also appears when nothing matched, and is then the only reply.
    d.msgBox(QStringLiteral("User action Finished!"));
}

void query_Path()
{
    using namespace Model_base;
    Desktop& d = desktop();
    const QString startName = d.inputBox(QStringLiteral("请输入路径起点名称"), QStringLiteral("起点名称=")).value_or(QString());
    const QString endName = d.inputBox(QStringLiteral("请输入路径终点名称"), QStringLiteral("终点名称=")).value_or(QString());
    ModelPtr start = node_ByFullName(startName);
    ModelPtr end = node_ByFullName(endName);
    if (!start || !end) {
        // When both names are unknown, the message reports the start name only.
        d.msgBox(QStringLiteral("路径") + (start ? QStringLiteral("终点名称：") + endName : QStringLiteral("起点名称：") + startName)
                 + QStringLiteral("没有找到相应的模型节点，请核查！"));
        return;
    }
    std::vector<int> links;
    const int n = path_RouteSearch() ? path_RouteSearch()(start->id, end->id, links) : 0;
    // The loop is bounded by the returned count and by the size of links, so a search that reports
    // more links than it filled in cannot cause a read past the end.
    for (int k = 1; k <= n && k <= static_cast<int>(links.size()); ++k) {
        const int row = links[k - 1];
        QString from, to;
        // A row or node position out of range leaves its name empty, and the box for that link is
        // still shown.
        if (row >= 1 && row <= n_pathLink) {
            // lround takes the nearest whole position: 11.9999 gives 12, where a plain cast would
            // give 11.
            const auto a = static_cast<int32_t>(std::lround(path_Links[row].startNode));
            const auto b = static_cast<int32_t>(std::lround(path_Links[row].endNode));
            if (a >= 1 && a <= n_Node)
                from = all_Node[a]->fullName();
            if (b >= 1 && b <= n_Node)
                to = all_Node[b]->fullName();
        }
        d.msgBox(QStringLiteral("路径段数num_path ==") + QString::number(n) + QStringLiteral("ii ==") + QString::number(k)
                 + QStringLiteral("起点 ==") + from + QStringLiteral("终点 ==") + to);
    }
    d.msgBox(QStringLiteral("User action Finished! num_Event ==") + QString::number(n_Event));
}

}  // namespace frmMDI
}  // namespace kova
