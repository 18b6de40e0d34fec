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
    NodeChain::append(*head, part);
}

PartPtr in_buffer::popup_Node()
{
    PartPtr part = head->NextNode;
    if (!part)
        return part;
    Model_base::cur_Part = part;
    head->NextNode = part->NextNode;
    part->NextNode.reset();
    return part;
}

PartPtr in_buffer::tail_Node() const
{
    return NodeChain::last(*head);
}

void in_buffer::del_Node(const PartPtr& part)
{
    NodeChain::unlink(*head, part);
    NodeChain::keepTail(tail, *head);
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
