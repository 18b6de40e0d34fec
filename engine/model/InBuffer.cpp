#include "engine/model/InBuffer.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/NodeChain.h"
#include "platform/desktop/Desktop.h"

namespace kova {

in_buffer::in_buffer() : head(std::make_shared<Part>()) {}

void in_buffer::add_Node(const PartPtr& part)
{
    Model_base::set_CurPart(part);
    tail = part;
    if (!part)
        return;
    (last_ ? last_->NextNode : head->NextNode) = part;
    Part* p = part.get();
    for (++queued_; p->NextNode; ++queued_)
        p = p->NextNode.get();
    last_ = p;
}

PartPtr in_buffer::popup_Node()
{
    PartPtr part = head->NextNode;
    if (!part)
        return part;
    Model_base::cur_Part = part;
    head->NextNode = std::move(part->NextNode);
    --queued_;
    if (!head->NextNode)
        last_ = nullptr;
    return part;
}

PartPtr in_buffer::take_Queue()
{
    queued_ = 0;
    last_ = nullptr;
    return std::move(head->NextNode);
}

PartPtr in_buffer::take_BehindFirst()
{
    Part* first = head->NextNode.get();
    if (!first)
        return PartPtr();
    queued_ = 1;
    last_ = first;
    tail = head->NextNode;
    return std::move(first->NextNode);
}

PartPtr in_buffer::tail_Node() const
{
    return NodeChain::last(*head);
}

void in_buffer::del_Node(const PartPtr& part)
{
    if (NodeChain::unlink(*head, part))
        --queued_;
    NodeChain::keepTail(tail, *head);
    last_ = tail.get();
}

void in_buffer::dis_Buf() const
{
    for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
        desktop().msgBox(QStringLiteral("prt_arriveT ==") + QString::number(p->arrive_T)
                         + QStringLiteral("  serial ==") + QString::number(p->serial) + QStringLiteral("  bf_ID ==")
                         + QString::number(bf_ID));
}

HandlerResult in_buffer::exit_Action(int partType, int32_t serial)
{
    for (PartPtr p = head->NextNode; p; p = p->NextNode) {
        if (p->cre_ID == partType && p->serial == serial) {
            Model_base::cur_Part = p;
            break;
        }
    }
    return HandlerResult::Done;
}

void in_buffer::destroy_Node(const PartPtr& part)
{
    del_Node(part);
}

}  // namespace kova
