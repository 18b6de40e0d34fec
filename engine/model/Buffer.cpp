#include "engine/model/Buffer.h"

#include "engine/model/Model.h"
#include "engine/model/SleepingStarts.h"

namespace kova {

buffer::buffer() : head(std::make_shared<Part>()) {}

void buffer::set_machineID(int idd, int macId)
{
    if (idd < 1)
        return;
    if (static_cast<int>(machineIds_.size()) <= idd)
        machineIds_.resize(idd + 1, 0);
    machineIds_[idd] = macId;
}

int buffer::get_machineID(int idd) const
{
    return idd >= 1 && idd < static_cast<int>(machineIds_.size()) ? machineIds_[idd] : 0;
}

void buffer::add_Node(const PartPtr& part)
{
    Model_base::set_CurPart(part);
    const int n = queued_ + 1;
    if (n > max_Length)
        max_Length = n;
    if (part) {
        // Linked at the kept tail: walking the queue to its end read every part queued.
        (tail ? tail->NextNode : head->NextNode) = part;
        const PartPtr* last = &part;
        for (++queued_; (*last)->NextNode; ++queued_)
            last = &(*last)->NextNode;
        tail = *last;
    }
    Model_base::sleeping_Starts().gained(bf_ID);
}

void buffer::del_Node(const PartPtr& part)
{
    const PartPtr* before = nullptr;  // the link that holds p (none for the head)
    Part* p = head.get();
    while (p->NextNode && p->NextNode != part) {
        before = &p->NextNode;
        p = p->NextNode.get();
    }
    if (!p->NextNode)
        return;
    if (tail == p->NextNode)
        tail = before ? *before : PartPtr();
    // Through p's own link: part may be that very link.
    p->NextNode = std::move(p->NextNode->NextNode);
    --queued_;
}

void buffer::destroy_Node(const PartPtr& part)
{
    del_Node(part);
}

PartPtr buffer::take_Queue()
{
    queued_ = 0;
    tail.reset();
    return head ? std::move(head->NextNode) : PartPtr();
}

PartPtr buffer::tail_Node() const
{
    return tail;
}

int buffer::Nlabor() const
{
    int n = 0;
    for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
        if (p->used_ID == PartRole::LaborUnit)
            ++n;
    return n;
}

int buffer::Nparts_exit() const
{
    int n = 0;
    for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
        if (p->exit_ID == 1)
            ++n;
    return n;
}

}  // namespace kova
