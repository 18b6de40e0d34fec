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
    if (found_ == part.get())
        found_ = nullptr;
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
    found_ = nullptr;
    return head ? std::move(head->NextNode) : PartPtr();
}

PartPtr buffer::queued_Part(int partType, int32_t serial)
{
    auto is = [partType, serial](const PartPtr& p) { return p && p->cre_ID == partType && p->serial == serial; };
    const PartPtr* at = &head->NextNode;
    // Only a typed part's serial is its own (each part of a type takes the next); the first,
    // the last and the one after the last found are then the first match as well.
    if (partType >= 1 && partType <= Model_base::kMaxPartTypes) {
        if (is(tail) && !is(*at))
            at = &tail;
        else if (found_ && !is(*at) && is(found_->NextNode))
            at = &found_->NextNode;
    }
    while (*at && !is(*at))
        at = &(*at)->NextNode;
    found_ = at->get();
    return *at;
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
